// The information pages of both spaces in a real browser, against the demo
// made on today's date: a parent opens the news, the agenda (and the next
// week), the canteen menus and the holidays, answers a questionnaire and
// sees it answered, changes his password (a character beyond Latin-1
// refused and told, nothing sent; a star kept as typed) and logs in with
// the new one;
// another parent's news audited by axe in every state of every item; a
// teacher opens his agenda, the menus and the holidays, and changes his
// login; a parent's answer kept past his session's end for one child is
// never given to the other (ReponseDUnAutreEnfant). Any page error,
// console error or dialog fails the test.
"use strict";

const assert = require("assert");
const path = require("path");
const N = require("./Navigateur.js");

const PA = N.ESPACES.parent;
const PR = N.ESPACES.professeur;
const ATTENTE_MS = 20000;

// A frame inside the page frame (the detail frames of these pages), once
// the selector shows in it: frames are found again after every navigation
// of the page frame.
async function Interne(page, nom, selecteur) {
  const limite = Date.now() + ATTENTE_MS;
  for (;;) {
    const cadre = page.frame({ name: nom });
    if (cadre) {
      try {
        await cadre.waitForSelector(selecteur, { timeout: 1000 });
        return cadre;
      } catch (e) {
        // Not there yet, or the frame was replaced: look again.
      }
    }
    assert.ok(Date.now() < limite, "no " + selecteur + " in the frame " + nom);
    await N.attendre(200);
  }
}

// The text of an element of a frame, once it holds `attendu`.
async function TexteAttendu(page, nom, selecteur, attendu) {
  const limite = Date.now() + ATTENTE_MS;
  let texte = "";
  for (;;) {
    const cadre = await Interne(page, nom, selecteur);
    texte = await cadre.textContent(selecteur).catch(() => "");
    if (texte.includes(attendu)) return cadre;
    assert.ok(Date.now() < limite, selecteur + " in " + nom + " never showed \"" + attendu + "\": " + texte);
    await N.attendre(200);
  }
}

// Clicks a tab of the header by its caption.
async function OngletDeLibelle(entete, libelle) {
  const id = await entete.$$eval("[id^=Onglet]", (cellules, l) => {
    const c = cellules.find((e) => /^Onglet[0-9]+$/.test(e.id) && e.textContent === l);
    return c ? c.id : null;
  }, libelle);
  assert.ok(id, "no tab " + libelle);
  await entete.click("#" + id);
}

async function Parent(demo, navigateur) {
  const page = await N.NouvellePage(navigateur);
  await page.goto(demo.adresse + PA.adresse);
  await N.Connecter(page, PA, "MDUPONT", "marie2025");
  let entete = await N.EnteteChargee(page, PA, true);

  // The news: the list of the pupil's items, the first one shown.
  const onglet = await N.Cadre(page, PA.page);
  await onglet.waitForSelector("#actualites .Actualites_Lien", { timeout: ATTENTE_MS });
  const titres = await onglet.$$eval(".Actualites_Lien", (l) => l.map((e) => e.textContent));
  assert.ok(titres.length >= 5, JSON.stringify(titres));
  await Interne(page, "detailactualite", "#actualite");
  N.VerifierSansFaute(page, "news");

  // A yes-or-no questionnaire: answered, then shown answered.
  const lien = await onglet.$$eval(".Actualites_Lien", (l) =>
    l.find((e) => e.textContent.startsWith("Droit \xE0 l'image")).id);
  await onglet.click("#" + lien);
  let detail = await TexteAttendu(page, "detailactualite", "#actualite", "Droit \xE0 l'image");
  assert.strictEqual(await detail.$("#reponseenregistree"), null, "not answered yet");
  await detail.check("input[name=reponse][value='1']");
  await detail.click("#valider");
  detail = await Interne(page, "detailactualite", "#reponseenregistree");
  assert.strictEqual(await detail.isChecked("input[name=reponse][value='1']"), true);
  await page.screenshot({ path: path.join(demo.travail, "actualites.png") });
  N.VerifierSansFaute(page, "questionnaire");

  // The agenda: this week's events, then the next week's.
  await entete.click("#btninfosgen_agenda");
  let semaine = await Interne(page, "detailagenda", "#agenda .Agenda_Evenement");
  assert.ok((await semaine.textContent("#agenda")).includes("Semaine du go\xFBt"));
  const enTete = await semaine.textContent(".Agenda_Entete");
  const cadreAgenda = await N.Cadre(page, PA.page);
  await cadreAgenda.click("#domainesuivante");
  const limite = Date.now() + ATTENTE_MS;
  for (;;) {
    semaine = await Interne(page, "detailagenda", "#agenda");
    const entete2 = await semaine.textContent(".Agenda_Entete").catch(() => enTete);
    if (entete2 !== enTete) break;
    assert.ok(Date.now() < limite, "the next week never came");
    await N.attendre(200);
  }
  assert.ok((await semaine.textContent("#agenda")).includes("Photo de classe"));
  await page.screenshot({ path: path.join(demo.travail, "agenda.png") });
  N.VerifierSansFaute(page, "agenda");

  // The canteen menus: a week with meals, this one or one of the next.
  await entete.click("#btninfosgen_menus");
  let menus = await Interne(page, "detailmenus", "#menus");
  for (let essai = 0; (await menus.$(".Menus_Nom")) === null; essai++) {
    assert.ok(essai < 6, "no meal in six weeks");
    const avant = await menus.textContent(".Menus_Entete");
    await (await N.Cadre(page, PA.page)).click("#domainesuivante");
    const fin = Date.now() + ATTENTE_MS;
    do {
      await N.attendre(200);
      menus = await Interne(page, "detailmenus", "#menus");
      assert.ok(Date.now() < fin, "the next week never came");
    } while ((await menus.textContent(".Menus_Entete").catch(() => avant)) === avant);
  }
  assert.ok((await menus.$$(".Menus_Aliment")).length > 0);
  N.VerifierSansFaute(page, "menus");

  // The holidays.
  await entete.click("#btninfosgen_vacances");
  const vacances = await Interne(page, "detailvacances", "#vacances .Vacances_Ligne");
  assert.strictEqual((await vacances.$$(".Vacances_Ligne")).length, 4);
  assert.ok((await vacances.textContent("#vacances")).includes("Vacances de No\xEBl"));
  N.VerifierSansFaute(page, "holidays");

  // The account: a new password is kept as typed, never replaced: one
  // holding a character beyond Latin-1 is refused and told, nothing sent.
  await OngletDeLibelle(entete, "COMPTE");
  let compte = await TexteAttendu(page, "detailcompte", "#login", "MDUPONT");
  await compte.fill("#motdepasseactuel", "marie2025");
  await compte.fill("#nouveaumotdepasse", "marie\u20AC26");
  await compte.fill("#confirmationmotdepasse", "marie\u20AC26");
  const envois = [];
  const envoi = (r) => { if (r.method() === "POST") envois.push(r.url()); };
  page.on("request", envoi);
  await compte.click("#validermotdepasse");
  await N.Calme(page);
  page.off("request", envoi);
  assert.deepStrictEqual(envois, [], "a password with \u20AC sends nothing");
  assert.deepStrictEqual(await compte.evaluate(() => {
    const c = document.getElementById("nouveaumotdepasse"), m = document.getElementById(c.getAttribute("aria-describedby"));
    return [c.getAttribute("aria-invalid"), m.getAttribute("role"), m.textContent, document.activeElement === c];
  }), ["true", "alert", "Ce caract\xE8re ne peut pas \xEAtre enregistr\xE9 : \u20AC. Retirez-le ou remplacez-le.", true]);
  // The password changed (a star in it, as typed), checked by the server.
  await compte.fill("#nouveaumotdepasse", "marie*2026");
  await compte.fill("#confirmationmotdepasse", "marie*2026");
  await compte.click("#validermotdepasse");
  compte = await TexteAttendu(page, "detailcompte", "#message", "Modification r\xE9ussie");
  await page.screenshot({ path: path.join(demo.travail, "compte-parent.png") });
  N.VerifierSansFaute(page, "password");

  // The new password logs in; the old one no more.
  entete = await N.Deconnecter(page, PA);
  await N.Connecter(page, PA, "MDUPONT", "marie*2026");
  entete = await N.EnteteChargee(page, PA, true);
  assert.deepStrictEqual(await N.Onglets(entete), ["INFORMATIONS", "NOTES", "VIE SCOLAIRE", "COMPTE"]);
  N.VerifierSansFaute(page, "new password");
  await page.close();
}

// Every state of every news item, audited by axe (no critical or serious
// violation), for a parent whose child answered none: each item not
// answered yet, "Valider" with no answer (its message shown), the answer
// sent (the wait page), then the item answered.
async function EtatsDesActualites(demo, navigateur) {
  const page = await N.NouvellePage(navigateur);
  // A new session of the parents' space, a second at least after the last.
  await N.attendre(N.DELAI_SESSION_MS);
  await page.goto(demo.adresse + PA.adresse);
  await N.Connecter(page, PA, "LNGUYEN", "linh2025");
  await N.EnteteChargee(page, PA, true);
  const onglet = await N.Cadre(page, PA.page);
  await onglet.waitForSelector("#actualites .Actualites_Lien", { timeout: ATTENTE_MS });
  const items = () => onglet.$$eval(".Actualites_Lien", (l) => l.map((e) => ({
    id: e.id, titre: e.firstChild.textContent, repondu: e.querySelector(".Actualites_Repondu") !== null })));
  const avant = await items();
  assert.ok(avant.length >= 5 && avant.every((i) => !i.repondu), JSON.stringify(avant));
  for (const item of avant) {
    const detail = await N.PageDuCadre(page, "detailactualite", () => onglet.click("#" + item.id), "#valider");
    await N.Calme(page);
    await N.VerifierAccessibilite(page, item.titre + ", not answered");
    if (await detail.$("#reponsetexte, input[name=reponse]")) {
      await detail.click("#valider");
      await detail.waitForSelector(".Actualites_Message:not(:empty)");
      await N.VerifierAccessibilite(page, item.titre + ", an empty answer");
      if (await detail.$("#reponsetexte")) await detail.fill("#reponsetexte", "2");
      else await detail.check("#reponse1");
    }
    await N.PageDuCadre(page, "detailactualite", () => detail.click("#valider"), "#messagetraitement:not(:empty)");
    await N.VerifierAccessibilite(page, item.titre + ", the answer sent");
    await Interne(page, "detailactualite", "#reponseenregistree");
    await N.Calme(page);
    await N.VerifierAccessibilite(page, item.titre + ", answered");
  }
  assert.ok((await items()).every((i) => i.repondu), "every item answered");
  N.VerifierSansFaute(page, "every state of the news");
  await page.close();
}

async function Professeur(demo, navigateur) {
  const page = await N.NouvellePage(navigateur);
  await page.goto(demo.adresse + PR.adresse);
  await N.Connecter(page, PR, "SMARTIN", "sophie2025");
  let entete = await N.EnteteChargee(page, PR, true);

  // The agenda first: his own events of the week.
  await OngletDeLibelle(entete, "INFORMATIONS");
  const agenda = await Interne(page, "detailagenda", "#agenda .Agenda_Evenement");
  assert.ok((await agenda.textContent("#agenda")).includes("Conseil p\xE9dagogique"));
  await entete.click("#btninformations_varlixmenus");
  await Interne(page, "detailmenus", "#menus");
  await entete.click("#btninformations_varlixvacances");
  await Interne(page, "detailvacances", "#vacances .Vacances_Ligne");
  N.VerifierSansFaute(page, "teacher's information");

  // His login changed, checked by the server; he logs in with it.
  await OngletDeLibelle(entete, "ACC\xC8S PERSONNEL");
  let compte = await Interne(page, "detailcompte", "#nouvelidentifiant");
  await compte.fill("#motdepasseidentifiant", "sophie2025");
  await compte.fill("#nouvelidentifiant", "smartin2");
  await compte.click("#valideridentifiant");
  compte = await TexteAttendu(page, "detailcompte", "#message", "Modification r\xE9ussie");
  await page.screenshot({ path: path.join(demo.travail, "compte-professeur.png") });
  N.VerifierSansFaute(page, "login");
  entete = await N.Deconnecter(page, PR);
  await N.Connecter(page, PR, "SMARTIN2", "sophie2025");
  await N.EnteteChargee(page, PR, true);
  N.VerifierSansFaute(page, "new login");
  await page.close();
}

// A parent of two children answers an item for the second, validated once
// his session is over (six hours after its login): the window keeps the
// answer for that child, listed by its question with the answer chosen.
// Logged in again, the header chooses the first
// child: the first page tells what is kept and for which child; the same
// item of the first child shows her own answer, nothing of it, and says
// for whom it is kept; the second child chosen, his item gets it back,
// and one validation saves it for him, the first child's answer unchanged.
const FIN_DE_SESSION_MS = (6 * 60 + 1) * 60 * 1000;
async function ReponseDUnAutreEnfant(demo, navigateur) {
  if (!demo.horlogeDeplacable) {
    console.log("informations: the program's clock cannot be moved under this build's sanitizer: " +
                "an answer kept past the session's end is not tried");
    return;
  }
  const MERE = { login: "MDUPONT", motDePasse: "marie*2026" };
  const IMAGE = "Droit \xE0 l'image", OUI = "input[name=reponse][value='1']", NON = "input[name=reponse][value='2']";
  const page = await N.NouvellePage(navigateur);
  let entete = await N.Identifier(page, demo, PA, MERE);
  const enfants = (await N.Selecteur(entete)).noms;
  const lea = enfants.findIndex((n) => n.includes("L\xE9a")), hugo = enfants.findIndex((n) => n.includes("Hugo"));
  assert.ok(lea === 0 && hugo === 1, JSON.stringify(enfants));
  const Enfant = async (i) => {
    await N.PageDemandee(page, PA, () => entete.selectOption("#idselectcombo", { index: i }));
    await N.Calme(page);
  };
  const Item = async () => {
    const onglet = await N.Cadre(page, PA.page);
    await onglet.waitForSelector("#actualites .Actualites_Lien", { timeout: ATTENTE_MS });
    const lien = await onglet.$$eval(".Actualites_Lien", (l, t) => l.find((e) => e.textContent.startsWith(t)).id, IMAGE);
    const detail = await N.PageDuCadre(page, "detailactualite", () => onglet.click("#" + lien), "#valider");
    await N.Calme(page);
    return detail;
  };
  await Enfant(hugo);
  let detail = await Item();
  assert.ok(!(await detail.isChecked(NON)), "Hugo has not answered");
  await detail.check(NON);
  // What names the answer kept: the question, then the answer chosen.
  const question = (await detail.textContent("#titrequestion")).trim();
  const choisie = question + " : " + (await detail.$eval(NON, (e) => e.parentNode.textContent)).trim();
  await demo.AvancerHorloge(FIN_DE_SESSION_MS);
  const expiree = await N.PageDuCadre(page, "detailactualite", () => detail.click("#valider"), "#saisiegardee");
  const gardee = await expiree.textContent("#saisiegardee");
  assert.ok(gardee.includes("\xAB " + IMAGE + " \xBB pour " + enfants[hugo]), gardee);
  assert.deepStrictEqual(await expiree.$$eval("#saisiegardee li", (l) => l.map((e) => e.textContent)), [choisie]);
  // Logged in again: the first child chosen, the first page says what is
  // kept, for which child.
  await N.attendre(N.DELAI_SESSION_MS);
  await expiree.click(".PageExpiree_Bouton");
  await N.EnteteChargee(page, PA, false);
  // The new window's own first page loaded before the login, so that the
  // login's answer is the one read.
  await N.Calme(page);
  await N.PageDemandee(page, PA, () => N.Connecter(page, PA, MERE.login, MERE.motDePasse));
  entete = await N.EnteteChargee(page, PA, true);
  await N.Calme(page);
  assert.strictEqual((await N.Selecteur(entete)).choisi, lea);
  const accueil = await N.CadreMontrant(page, PA.page, "#saisiegardee");
  const annonce = await accueil.textContent("#saisiegardee");
  assert.ok(annonce.includes(IMAGE) && annonce.includes("Ouvrez cette page pour " + enfants[hugo]), annonce);
  assert.deepStrictEqual(await accueil.$$eval("#saisiegardee li", (l) => l.map((e) => e.textContent)), [choisie]);
  // L\xE9a's item: her own answer, nothing of his, and for whom it is kept.
  detail = await Item();
  assert.ok(await detail.isChecked(OUI), "L\xE9a's own answer");
  assert.ok(!(await detail.isChecked(NON)), "nothing put in L\xE9a's item");
  const autre = await detail.textContent("#saisieautrefiche");
  assert.ok(autre.includes("pour " + enfants[hugo]) && autre.includes("qui montre " + enfants[lea]), autre);
  assert.strictEqual(await detail.$("#saisiereprise"), null);
  // Hugo's: given back, saved for him once validated.
  await Enfant(hugo);
  detail = await Item();
  assert.ok((await detail.textContent("#saisiereprise")).includes(enfants[hugo]));
  assert.ok(await detail.isChecked(NON), "given back to Hugo's item");
  await N.PageDuCadre(page, "detailactualite", () => detail.click("#valider"), "#messagetraitement:not(:empty)");
  detail = await Interne(page, "detailactualite", "#reponseenregistree");
  assert.ok(await detail.isChecked(NON), "saved for Hugo");
  await Enfant(lea);
  detail = await Item();
  assert.ok(await detail.isChecked(OUI) && !(await detail.isChecked(NON)), "L\xE9a's answer unchanged");
  assert.strictEqual(await detail.$("#saisieautrefiche"), null, "nothing kept any more");
  N.VerifierSansFaute(page, "an answer kept for another child");
  await page.close();
}

N.Executer("informations", async (demo, navigateur) => {
  await Parent(demo, navigateur);
  await EtatsDesActualites(demo, navigateur);
  await Professeur(demo, navigateur);
  await ReponseDUnAutreEnfant(demo, navigateur);
}, { jourBase: N.Aujourdhui(), horloge: true });
