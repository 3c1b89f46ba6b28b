// The appreciation entry pages in a real browser, against the demo: a
// demo teacher opens the report cards' tab, chooses a class and her
// service, types an appreciation as a word processor writes it (with its
// typographic characters, which are saved as Latin-1 writes them, and
// markup, which stays text) and an emoji: "Valider" tells the emoji,
// marks the text invalid, gives it the focus and sends nothing; the emoji
// removed, she validates, gets the wait page and sees her text, mapped,
// when the page comes back; as principal teacher of a class she types
// the class council's attendance text the same way; the parents of both
// pupils find the texts on the first term's report card. Any page error,
// console error or dialog fails the test.
"use strict";

const assert = require("assert");
const path = require("path");
const N = require("./Navigateur.js");

const P = N.ESPACES.professeur;
const PROFESSEUR = { login: "SMARTIN", motDePasse: "sophie2025" };
const TEXTE_TAPE = "Tr\xE8s bon trimestre \u2019 <b>bravo</b> & \u201Cmerci\u201D \u2014 \u0153uvre\u2026 5 \u20AC";
// What the page keeps of it: the typographic characters as Latin-1 writes them.
const TEXTE_GARDE = "Tr\xE8s bon trimestre ' <b>bravo</b> & \"merci\" - oeuvre... 5 EUR";
const EMOJI = "\u{1F642}";
const TEXTE_EMOJI = "Ce caract\xE8re ne peut pas \xEAtre enregistr\xE9 : " + EMOJI + ". Retirez-le ou remplacez-le.";
const TEXTE_PIED = "Assiduit\xE9 exemplaire <img src=x onerror=alert(1)>";
const ATTENTE_MS = 30000;
// A header's next request waits until the frames' own requests are
// answered (each hands the next page key on): half a second without any.
const CALMES = 10;

// The menu of the page frame, once its lists are there.
async function Menu(page) {
  const menu = await N.Cadre(page, P.page);
  await menu.waitForSelector("#menuchoix", { timeout: 15000 });
  return menu;
}

// Types a text in the text area of a list of the detail frame named by
// its label, and another in the first and the last other text areas that
// take one (the page posts them in its own order, which the server
// checks), validates, waits for the wait page and for the list to come
// back; the named text area's value then. With `refuse`, the text is
// first validated followed by it: told under the list (an alert that the
// area is described by), the area invalid with the focus, nothing sent.
async function SaisirEtValider(page, liste, libelle, bouton, texte, refuse) {
  const detail = await N.Cadre(page, "detailvarlix");
  const zone = liste + " textarea[aria-label=\"" + libelle + "\"]";
  await detail.waitForSelector(zone, { timeout: 15000 });
  const autres = await detail.$$eval(liste + " textarea", (zones, nom) =>
    zones.filter((z) => z.getAttribute("aria-label") !== nom && !z.disabled && !z.readOnly)
         .map((z) => z.getAttribute("aria-label")), libelle);
  assert.ok(autres.length >= 2, JSON.stringify(autres));
  for (const autre of [autres[0], autres[autres.length - 1]])
    await detail.fill(liste + " textarea[aria-label=\"" + autre + "\"]", "Ensemble correct.");
  if (refuse) {
    await detail.fill(zone, texte + " " + refuse.texte);
    const envois = [];
    const envoi = (r) => { if (r.method() === "POST") envois.push(r.url()); };
    page.on("request", envoi);
    await detail.click(bouton);
    await N.Calme(page, CALMES);
    page.off("request", envoi);
    assert.deepStrictEqual(envois, [], "a text with " + refuse.texte + " sends nothing");
    assert.deepStrictEqual(await detail.$eval(zone, (z) => {
      const m = document.getElementById(z.getAttribute("aria-describedby"));
      return [z.getAttribute("aria-invalid"), m && m.getAttribute("role"), m && m.textContent, document.activeElement === z];
    }), ["true", "alert", refuse.message, true], "a text with " + refuse.texte);
  }
  await detail.fill(zone, texte);
  await detail.click(bouton);
  await detail.waitForSelector("text=Validation en cours", { timeout: ATTENTE_MS });
  await detail.waitForSelector(zone, { timeout: ATTENTE_MS });
  return detail.inputValue(zone);
}

// A parent's report card of the first term for the child chosen first:
// the texts it shows.
async function BulletinParent(navigateur, demo, login, motDePasse) {
  const P = N.ESPACES.parent;
  const page = await N.NouvellePage(navigateur);
  await page.goto(demo.adresse + P.adresse);
  await N.EnteteChargee(page, P, false);
  await (await N.Cadre(page, P.page)).waitForSelector("#accueil");
  await N.PageDemandee(page, P, () => N.Connecter(page, P, login, motDePasse));
  const entete = await N.EnteteChargee(page, P, true);
  await N.Calme(page, CALMES);
  await N.PageDemandee(page, P, () => entete.click("#Onglet2"));
  await N.Calme(page, CALMES);
  await N.PageDemandee(page, P, () => entete.click("#btnNotes_bulletin"));
  const onglet = await N.Cadre(page, P.page);
  await onglet.waitForSelector("#Periode", { timeout: 15000 });
  await N.Calme(page, CALMES);
  await onglet.selectOption("#Periode", { label: "1er trimestre" });
  const detail = await N.Cadre(page, "bulletindetail");
  await detail.waitForFunction(() => document.body && document.body.textContent.includes("Absences"), null, { timeout: 30000 });
  const cellules = await detail.$$eval("td", (c) => c.map((e) => e.textContent.trim()));
  await page.screenshot({ path: path.join(demo.travail, "saisie-appreciations-" + login + ".png"), fullPage: true });
  N.VerifierSansFaute(page, "the report card of " + login);
  await page.close();
  return cellules;
}

N.Executer("saisie-appreciations", async (demo, navigateur) => {
  const page = await N.NouvellePage(navigateur);
  await page.goto(demo.adresse + P.adresse);
  await N.EnteteChargee(page, P, false);
  await (await N.Cadre(page, P.page)).waitForSelector("#accueil");
  await N.PageDemandee(page, P, () => N.Connecter(page, P, PROFESSEUR.login, PROFESSEUR.motDePasse));
  const entete = await N.EnteteChargee(page, P, true);
  await N.Calme(page, CALMES);

  // The report cards' tab opens on the appreciations of a class.
  let demande = await N.PageDemandee(page, P, () => entete.click("#Onglet2"));
  assert.strictEqual(demande.page, "varlixsaisieappreciationclasse");
  let menu = await Menu(page);
  await menu.selectOption("#menuclasse", { label: "3A" });
  await menu.selectOption("#menuchoix", { label: "Fran\xE7" + "ais" });
  const detail = await N.Cadre(page, "detailvarlix");
  await detail.waitForSelector("#listeappreciations textarea", { timeout: 15000 });
  const titres = await detail.$$eval("#listeappreciations th", (c) => c.map((e) => e.textContent));
  assert.deepStrictEqual(titres.slice(0, 3), ["\xC9l\xE8ve", "Notes", "Moyenne"]);
  // Nothing changed: nothing posted, the page says so.
  await detail.click("#validerappreciations");
  await detail.waitForSelector(".Liste_Message");
  assert.strictEqual(await SaisirEtValider(page, "#listeappreciations", "Benali Yasmine - Appr\xE9" + "ciation A Comportement",
                                           "#validerappreciations", TEXTE_TAPE, { texte: EMOJI, message: TEXTE_EMOJI }),
                     TEXTE_GARDE);
  await page.screenshot({ path: path.join(demo.travail, "saisie-appreciations-classe.png") });
  N.VerifierSansFaute(page, "appreciations of a class");

  // The footer of the class she leads: the council's slots under each pupil.
  await N.Calme(page, CALMES);
  demande = await N.PageDemandee(page, P, () => entete.click("#btnbulletin_varlixsaisieappreciationpiedpage"));
  assert.strictEqual(demande.page, "varlixsaisieappreciationpiedpage");
  menu = await Menu(page);
  await menu.selectOption("#menuclasse", { label: "6A" });
  await menu.selectOption("#menuchoix", { label: "Conseil de classe" });
  assert.strictEqual(await SaisirEtValider(page, "#listeappreciationspiedpage", "Dupont L\xE9" + "a - Assiduit\xE9",
                                           "#validerappreciationspiedpage", TEXTE_PIED), TEXTE_PIED);
  await page.screenshot({ path: path.join(demo.travail, "saisie-appreciations-pied.png") });
  N.VerifierSansFaute(page, "footer appreciations");
  await page.close();

  // The parents: Yasmine Benali's report card has the French text, L\xE9a
  // Dupont's the council's attendance text.
  await N.attendre(N.DELAI_SESSION_MS);
  const benali = await BulletinParent(navigateur, demo, "SBENALI", "samira2025");
  assert.ok(benali.includes(TEXTE_GARDE), JSON.stringify(benali));
  await N.attendre(N.DELAI_SESSION_MS);
  const dupont = await BulletinParent(navigateur, demo, "MDUPONT", "marie2025");
  assert.ok(dupont.includes(TEXTE_PIED), JSON.stringify(dupont));
});
