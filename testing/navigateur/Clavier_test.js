// Both spaces from the keyboard only (Tab, Shift+Tab, Enter, Space, the
// arrows, Escape), checking after each action where the focus is.
//
// Against the demo made on today's date, so that the parents' news are
// current.
//
// A parent: a refused login (the focus on the message that says why),
// then the login, which gives the focus to the selected tab; every tab and
// sub-tab of the header reached with Tab (and along the bar with the
// arrows) and opened with Enter or Space in turn, each page then crossed
// with Tab back to the header; the news: each item of the list a button
// named by its title (and "R\xE9pondu" when answered), a questionnaire
// opened with Enter (the focus on its page), answered and validated (the
// answer, then the page with the answer saved, focused, and the item said
// answered in the list), another item opened with Space; the report card's period changed twice with
// the arrows (the list keeps the focus, the last period's report card
// comes); the absences of the year, a cell's window opened with Enter and
// closed with Escape (the focus back on the cell); the timetable printed
// (the focus back on the print button, no stop in the hidden print frame)
// and a lesson's card opened and closed; on the account page, two new
// passwords that differ refused, the contact details saved (the answer,
// then the page that says so, with the focus).
// A teacher: the same walk; an existing assessment opened from its column
// header, its coefficient changed, marks typed (a wrong one told, and the
// focus kept on it until it is emptied or corrected; a validation clicked
// meanwhile gives it the focus), validated: the answer, then the sheet
// with what was typed; an
// appreciation typed and validated the same way.
//
// On the way, no Tab stop falls in a frame nobody sees (the hidden frames
// of the frameset, the print frame) or on a frame's document (a stop that
// does nothing), and axe finds no unlisted violation on any page,
// the login pages included (Navigateur.js: VerifierAccessibilite). Every
// page asked is accepted. Any page error, console error or dialog fails
// the test.
"use strict";

const assert = require("assert");
const N = require("./Navigateur.js");

const PARENT = { espace: N.ESPACES.parent, login: "MDUPONT", motDePasse: "marie2025" };
const PROFESSEUR = { espace: N.ESPACES.professeur, login: "SMARTIN", motDePasse: "sophie2025" };
const MOT_DE_PASSE_FAUX = "pas-le-bon";
// The frames nobody sees: those of the frameset that are zero high, the
// timetable's print frame.
const CADRES_CACHES = new Set(["espace", "enteteconnexion", "impressionvek"]);
// Tab presses allowed to reach an element: more than any page has stops.
const TABULATIONS_MAX = 400;
const ATTENTE_MS = 30000;
const PAS_MS = 50;
const CALMES = 4;
const DETAIL_PARENT = "/aiguillageparentdetail.htm";
const TEXTE_ATTENTE = "Validation en cours !";

// The page settled, seen four times in a row: a frame's scripts may ask
// more once it is loaded.
const Calme = (page) => N.Calme(page, CALMES);

// The frame that holds the focus, and its focused element: its id (or
// tag), its role and the name it is known by. Followed from the window
// down its frames (a frame element passes the focus on to its document).
async function Focus(page) {
  const actif = await page.evaluate(() => {
    let d = document, cadre = null;
    for (let e = d.activeElement; e; e = d.activeElement) {
      if (/^I?FRAME$/.test(e.tagName)) {
        cadre = e.name;
        d = e.contentDocument;
        if (!d) return null;
        continue;
      }
      if (cadre === null || e.tagName === "FRAMESET" || !d.hasFocus()) return null;
      return { cadre, element: e.id || e.tagName, role: e.getAttribute("role") || "",
               nom: (e.getAttribute("aria-label") || e.value || e.textContent || "").trim() };
    }
    return null;
  }).catch(() => null);
  return actif || { cadre: null, element: null, role: "", nom: "" };
}

function TexteFocus(f) { return f.cadre + "#" + f.element; }

async function VerifierFocus(page, cadre, element, etape) {
  const f = await Focus(page);
  assert.strictEqual(TexteFocus(f), cadre + "#" + element, etape + ": the focus is on " + TexteFocus(f));
  return f;
}

// Waits until the focus is on that element (a page that comes back gives it).
async function AttendreFocus(page, cadre, element, etape) {
  const limite = Date.now() + ATTENTE_MS;
  for (let f = await Focus(page); TexteFocus(f) !== cadre + "#" + element; f = await Focus(page)) {
    assert.ok(Date.now() < limite, etape + ": the focus stays on " + TexteFocus(f));
    await N.attendre(PAS_MS);
  }
}

// A stop of the Tab key: never in a frame nobody sees, never on a frame's
// document (it does nothing there).
function VerifierArret(f) {
  assert.ok(!CADRES_CACHES.has(f.cadre), "a Tab stop in the hidden frame " + f.cadre + ": " + f.element);
  assert.ok(f.element !== "BODY" && f.element !== "HTML", "a Tab stop on the document of the frame " + f.cadre);
}

// Tab (or Shift+Tab) until the focus is on the element of that id in that frame.
async function TabulerJusqua(page, cadre, id, touche) {
  const vus = [];
  for (let i = 0; i < TABULATIONS_MAX; i++) {
    const f = await Focus(page);
    if (f.cadre !== null) VerifierArret(f);
    if (f.cadre === cadre && f.element === id) return f;
    vus.push(TexteFocus(f));
    await page.keyboard.press(touche || "Tab");
  }
  assert.fail("Tab never reaches " + cadre + "#" + id + "; stops: " + vus.slice(-40).join(" "));
}

// Tab until the focus is on an element of that frame for which `choisi`
// (run in the frame on the focused element) holds.
async function TabulerVers(page, cadre, choisi, quoi) {
  for (let i = 0; i < TABULATIONS_MAX; i++) {
    await page.keyboard.press("Tab");
    const f = await Focus(page);
    if (f.cadre !== null) VerifierArret(f);
    if (f.cadre === cadre && (await page.frame({ name: cadre }).evaluate(choisi).catch(() => false))) return f;
  }
  assert.fail("Tab never reaches " + quoi + " in " + cadre);
}

// The page crossed with Tab from where the focus is until it is back in
// the header: every stop on the way is a control of a frame that is seen.
async function Traverser(page, espace) {
  let dansLaPage = false;
  for (let i = 0; i < TABULATIONS_MAX; i++) {
    await page.keyboard.press("Tab");
    const f = await Focus(page);
    if (f.cadre === null) continue;
    VerifierArret(f);
    if (f.cadre !== espace.entete) dansLaPage = true;
    else if (dansLaPage || f.element === "idcompte") return;
  }
  assert.fail("Tab never comes back to the header");
}

// What the header's tab list holds: the tabs, or the sub-tabs shown.
function Cellules(entete, sousOnglets) {
  return entete.$$eval("[role=tab]", (cellules, sous) => cellules
    .filter((c) => (sous ? /^btn/ : /^Onglet[0-9]+$/).test(c.id) && c.className !== "hide")
    .map((c) => c.id), sousOnglets);
}

// The headers of the tables of a frame, as screen readers know them.
function EntetesTableaux(cadre) {
  return cadre.evaluate(() => ({
    colonnes: document.querySelectorAll("th, [role=columnheader]").length,
    lignes: document.querySelectorAll("[role=rowheader]").length,
  }));
}

// The window's title tells the page of the page frame.
async function VerifierTitre(page, espace, etape) {
  const propre = await (await N.Cadre(page, espace.page)).title();
  const derniere = propre.split(" - ").pop();
  assert.ok((await page.title()).startsWith(derniere + " - "), etape + ": the title " + (await page.title()) +
            " does not tell " + propre);
}

// The tab of that caption.
async function OngletDeLibelle(entete, libelle) {
  const id = await entete.$$eval("[role=tab]", (cellules, l) => {
    const c = cellules.find((x) => /^Onglet[0-9]+$/.test(x.id) && x.textContent === l);
    return c ? c.id : null;
  }, libelle);
  assert.ok(id, "no tab " + libelle);
  return id;
}

// A tab (or sub-tab) of the header reached with Tab and opened with
// Enter; the page it asked, accepted and settled.
async function OuvrirParClavier(page, espace, id) {
  await TabulerJusqua(page, espace.entete, id);
  const demande = await N.PageDemandee(page, espace, () => page.keyboard.press("Enter"));
  await Calme(page);
  return demande.page;
}

// ---------------------------------------------------------------- login and tabs

// The login typed, then Enter: the focus on the selected tab. For the
// parent first a wrong password: the home page says why, with the focus.
async function SeConnecter(page, compte, refuse) {
  const espace = compte.espace;
  await N.EnteteChargee(page, espace, false);
  await Calme(page);
  await N.VerifierAccessibilite(page, compte.login + " login page");
  await TabulerJusqua(page, espace.entete, "idcompte");
  await page.keyboard.type(compte.login);
  await TabulerJusqua(page, espace.entete, "idpwd");
  if (refuse) {
    await page.keyboard.type(MOT_DE_PASSE_FAUX);
    await page.keyboard.press("Enter");
    await AttendreFocus(page, espace.page, "messageaccueil", "a refused login");
    await Calme(page);
    const f = await VerifierFocus(page, espace.page, "messageaccueil", "a refused login");
    assert.strictEqual(f.role, "alert", "the refusal is told at once");
    assert.ok(f.nom.length > 0, "the refusal says why");
    await TabulerJusqua(page, espace.entete, "idpwd");
  }
  await page.keyboard.type(compte.motDePasse);
  await N.PageDemandee(page, espace, () => page.keyboard.press("Enter"));
  const entete = await N.EnteteChargee(page, espace, true);
  await Calme(page);
  const f = await Focus(page);
  assert.ok(f.cadre === espace.entete && f.role === "tab" &&
            (await entete.getAttribute("#" + f.element, "aria-selected")) === "true",
            "after the login the focus is on " + TexteFocus(f));
  return entete;
}

// Every tab list is named: the bar of the tabs after the space (the
// header's title), the bar of the sub-tabs after the tab selected.
async function VerifierNomsListes(entete, onglet) {
  const listes = await entete.$$eval("[role=tablist]", (ls) => ls.map((l) => ({
    nom: l.getAttribute("aria-label") || "",
    onglets: Array.from(l.querySelectorAll("[role=tab]")).some((t) => /^Onglet[0-9]+$/.test(t.id)),
  })));
  const espace = await entete.textContent("#idtitre");
  const libelle = await entete.textContent("#" + onglet);
  assert.ok(listes.some((l) => l.onglets), "no bar of tabs");
  for (const l of listes)
    assert.strictEqual(l.nom, l.onglets ? espace : libelle, "the name of a tab list, " + onglet + " selected");
}

// Every tab and sub-tab, reached with Tab and opened with Enter or Space
// in turn; each page audited, then crossed with Tab; the tab lists named.
// The arrows move along the bar of tabs.
async function Parcourir(page, compte, entete) {
  const espace = compte.espace;
  let touche = 0;
  const activer = () => page.keyboard.press(touche++ % 2 ? " " : "Enter");
  const onglets = await Cellules(entete, false);
  assert.ok(onglets.length > 1, compte.login + ": " + JSON.stringify(onglets));
  // Along the bar: right from the first, left back to it, End to the last, Home back.
  await TabulerJusqua(page, espace.entete, onglets[0]);
  for (const [cle, attendu] of [["ArrowRight", onglets[1]], ["ArrowLeft", onglets[0]],
                                ["End", onglets[onglets.length - 1]], ["Home", onglets[0]]]) {
    await page.keyboard.press(cle);
    await VerifierFocus(page, espace.entete, attendu, cle + " along the tabs");
  }
  const ouvertes = new Set();
  for (const onglet of onglets) {
    await TabulerJusqua(page, espace.entete, onglet);
    ouvertes.add((await N.PageDemandee(page, espace, activer)).page);
    await Calme(page);
    assert.strictEqual(await entete.getAttribute("#" + onglet, "aria-selected"), "true", onglet);
    await VerifierNomsListes(entete, onglet);
    await N.VerifierAccessibilite(page, compte.login + " " + onglet);
    const sousOnglets = await Cellules(entete, true);
    for (const sousOnglet of sousOnglets) {
      await TabulerJusqua(page, espace.entete, sousOnglet);
      const demande = await N.PageDemandee(page, espace, activer);
      assert.ok(sousOnglet.endsWith("_" + demande.page), sousOnglet + " asked " + demande.page);
      ouvertes.add(demande.page);
      await Calme(page);
      assert.strictEqual(await entete.getAttribute("#" + sousOnglet, "aria-selected"), "true", sousOnglet);
      await VerifierTitre(page, espace, sousOnglet);
      await N.VerifierAccessibilite(page, compte.login + " " + demande.page);
      await Traverser(page, espace);
    }
  }
  console.log("clavier: " + compte.login + " opened " + Array.from(ouvertes).join(", "));
}

// ---------------------------------------------------------------- the parent

// The news: the items of the list, buttons named by their titles, the
// answered ones "R\xE9pondu" too; a yes-or-no questionnaire not answered
// yet reached with Tab and opened with Enter: the focus on the title of
// its page; its first answer checked with Space, validated with Enter: the
// answer, then the page again with the focus on the answer saved, and the
// item answered in the list; another item opened with Space.
const TITRE_QUESTIONNAIRE = "Droit \xE0 l'image";
const TEXTE_REPONDU = "R\xE9pondu";
async function Actualites(page, entete) {
  const espace = PARENT.espace;
  await OuvrirParClavier(page, espace, await OngletDeLibelle(entete, "INFORMATIONS"));
  assert.strictEqual(await OuvrirParClavier(page, espace, "btninfosgen_infodiv"), "infodiv");
  const onglet = await N.Cadre(page, espace.page);
  const items = () => onglet.$$eval(".Actualites_Lien", (liens) => liens.map((l) => ({
    id: l.id, role: l.getAttribute("role"), stop: l.tabIndex >= 0, titre: l.firstChild.textContent,
    repondu: l.querySelector(".Actualites_Repondu") !== null })));
  const avant = await items();
  assert.ok(avant.length >= 5 && avant.some((i) => i.repondu), "the news of today: " + JSON.stringify(avant));
  const questionnaire = avant.find((i) => i.titre === TITRE_QUESTIONNAIRE && !i.repondu);
  assert.ok(questionnaire, "no questionnaire to answer: " + JSON.stringify(avant));
  for (const i of avant) {
    assert.ok(i.role === "button" && i.stop, "the item " + JSON.stringify(i));
    const f = await TabulerJusqua(page, espace.page, i.id);
    assert.strictEqual(f.nom.replace(/\s+/g, " "), i.titre + (i.repondu ? " " + TEXTE_REPONDU : ""), "the item's name");
  }

  await TabulerJusqua(page, espace.page, questionnaire.id, "Shift+Tab");
  await page.keyboard.press("Enter");
  await AttendreFocus(page, "detailactualite", "titreactualite", "the questionnaire opened");
  const detail = () => page.frame({ name: "detailactualite" });
  assert.strictEqual(await detail().textContent("#titreactualite"), TITRE_QUESTIONNAIRE);
  assert.strictEqual(await onglet.getAttribute("#" + questionnaire.id, "aria-current"), "true");
  await TabulerJusqua(page, "detailactualite", "reponse1");
  await page.keyboard.press(" ");
  assert.strictEqual(await detail().isChecked("#reponse1"), true, "Space checks the answer");
  await TabulerJusqua(page, "detailactualite", "valider");
  await page.keyboard.press("Enter");
  await AttendreFocus(page, "detailactualite", "messagetraitement", "the answer sent");
  await AttendreFocus(page, "detailactualite", "reponseenregistree", "the questionnaire back");
  const enregistree = await Focus(page);
  assert.strictEqual(enregistree.role, "status", JSON.stringify(enregistree));
  assert.strictEqual(await detail().isChecked("#reponse1"), true, "the answer saved");
  await Calme(page);
  const repondu = (await items()).find((i) => i.id === questionnaire.id);
  assert.ok(repondu.repondu, "the list says the questionnaire is answered");
  await N.VerifierAccessibilite(page, "a questionnaire answered");

  // Another item, opened with Space.
  const autre = avant.find((i) => i.id !== questionnaire.id);
  await TabulerJusqua(page, espace.page, autre.id);
  await page.keyboard.press(" ");
  await AttendreFocus(page, "detailactualite", "titreactualite", "an item opened with Space");
  await Calme(page);
  assert.strictEqual(await detail().textContent("#titreactualite"), autre.titre);
}

// The detail requests of the parents' space answered from now on: each
// accepted (a refused one answers the expired page, without a page key).
function ReponsesDetail(page) {
  const reponses = [];
  page.on("response", (r) => {
    if (r.url().endsWith(DETAIL_PARENT)) reponses.push(r.text().then((t) => t.includes("ChangerNumeroAcces")));
  });
  return reponses;
}

// The report card: the period list reached with Tab, changed twice with
// the arrows; it keeps the focus, every report card asked is accepted and
// the last one is asked once the second key is pressed.
async function PeriodesDuBulletin(page, entete) {
  const espace = PARENT.espace;
  await OuvrirParClavier(page, espace, await OngletDeLibelle(entete, "NOTES"));
  assert.strictEqual(await OuvrirParClavier(page, espace, "btnNotes_bulletin"), "bulletin");
  const onglet = await N.Cadre(page, espace.page);
  await TabulerJusqua(page, espace.page, "Periode");
  const depart = await onglet.$eval("#Periode", (l) => ({ index: l.selectedIndex, nombre: l.options.length }));
  assert.ok(depart.nombre >= 3, "the report card offers " + depart.nombre + " periods");
  const pas = depart.index >= 2 ? -1 : 1;
  const reponses = ReponsesDetail(page);
  let derniereTouche = 0, derniereDemande = 0;
  page.on("request", (r) => { if (r.url().endsWith(DETAIL_PARENT)) derniereDemande = Date.now(); });
  // The report card the last key brings, once loaded (never one it
  // replaces); before its publication day (a demo made before its school
  // year begins), the message that says when it comes.
  const bulletin = await N.PageDuCadre(page, "bulletindetail", async () => {
    for (let i = 1; i <= 2; i++) {
      derniereTouche = Date.now();
      await page.keyboard.press(pas < 0 ? "ArrowUp" : "ArrowDown");
      await VerifierFocus(page, espace.page, "Periode", "the period changed with an arrow (" + i + ")");
      assert.strictEqual(await onglet.$eval("#Periode", (l) => l.selectedIndex), depart.index + i * pas);
    }
  }, "table, .Message");
  await Calme(page);
  await VerifierFocus(page, espace.page, "Periode", "the report card of the period shown");
  assert.ok(reponses.length >= 1 && reponses.length <= 2, reponses.length + " report cards asked");
  assert.deepStrictEqual(await Promise.all(reponses), reponses.map(() => true), "a report card was refused");
  assert.ok(derniereDemande >= derniereTouche, "the last period's report card was never asked");
  const message = await bulletin.$(".Message");
  if (message) {
    assert.match(await message.textContent(), /sera publi\xE9/);
    return;
  }
  // Its heading row and its subjects head the marks for screen readers.
  const entetes = await EntetesTableaux(bulletin);
  assert.ok(entetes.colonnes > 0 && entetes.lignes > 0, "the report card's headers: " + JSON.stringify(entetes));
}

// The absences of the year: a cell with events reached with Tab, its
// window opened with Enter (the focus on its close button, a dialog named
// by its kind), closed with Escape (the focus back on the cell).
async function FenetreDAbsence(page, entete) {
  const espace = PARENT.espace;
  await OuvrirParClavier(page, espace, await OngletDeLibelle(entete, "VIE SCOLAIRE"));
  assert.strictEqual(await OuvrirParClavier(page, espace, "btnvs_retard"), "retard");
  const onglet = await N.Cadre(page, espace.page);
  await TabulerJusqua(page, espace.page, "idperiode");
  const annee = await onglet.$eval("#idperiode", (l) => Array.from(l.options).findIndex((o) => o.value === "1") -
                                                   l.selectedIndex);
  assert.ok(annee > 0, "no whole year in the periods");
  for (let i = 0; i < annee; i++) await page.keyboard.press("ArrowDown");
  await VerifierFocus(page, espace.page, "idperiode", "the year chosen");
  await Calme(page);
  const grille = await N.Cadre(page, "absencesretardsdetail");
  await grille.waitForSelector("#grilleabsences td[data-fenetre]");
  // The days head their columns, the months their rows.
  const entetes = await EntetesTableaux(grille);
  assert.ok(entetes.colonnes >= 28 && entetes.lignes >= 10, "the year's headers: " + JSON.stringify(entetes));
  const cellule = await TabulerVers(page, "absencesretardsdetail", () => document.activeElement.hasAttribute("data-fenetre"),
                                    "a cell with events");
  assert.ok(/^(Absence|Retard|Exclusion)/.test(cellule.nom), "the cell tells its kind: " + cellule.nom);
  await grille.evaluate(() => document.activeElement.setAttribute("data-essai-clavier", "1"));
  await page.keyboard.press("Enter");
  await VerifierFocus(page, "absencesretardsdetail", "fermerfenetreabsences", "the window opened");
  const fenetre = await grille.$eval("#fenetreabsences", (f) => ({
    role: f.getAttribute("role"), nom: document.getElementById(f.getAttribute("aria-labelledby")).textContent }));
  assert.ok(fenetre.role === "dialog" && /^(Absence|Retard|Exclusion)/.test(fenetre.nom), JSON.stringify(fenetre));
  await N.VerifierAccessibilite(page, "an absence's window");
  await page.keyboard.press("Escape");
  assert.strictEqual(await grille.$("#fenetreabsences"), null, "Escape closes the window");
  assert.strictEqual(await grille.evaluate(() => document.hasFocus() &&
                                                 document.activeElement.getAttribute("data-essai-clavier")), "1",
                     "the focus is back on the cell");
}

// The timetable: printed from its menu (the focus in the menu, then back
// on the print button once the grid is asked for print), then Tab goes on
// to the lessons of the week shown, never into the print frame; a
// lesson's card opened with Enter (a dialog, the focus on its close
// button) and closed with Escape (the focus back on the lesson).
async function ImprimerEmploiDuTemps(page, entete) {
  const espace = PARENT.espace;
  assert.strictEqual(await OuvrirParClavier(page, espace, "btnvs_vek"), "vek");
  await (await N.Cadre(page, "detailvek")).waitForSelector("td[onclick^='FicheCours'] a");
  await TabulerJusqua(page, espace.page, "boutonimprimer");
  await page.keyboard.press("Enter");
  const echelle = await Focus(page);
  assert.ok(echelle.cadre === espace.page && / %$/.test(echelle.nom), "the menu opened: " + TexteFocus(echelle));
  const impression = page.waitForResponse((r) => r.url().endsWith(DETAIL_PARENT));
  await page.keyboard.press("Enter");
  await VerifierFocus(page, espace.page, "boutonimprimer", "a scale chosen");
  assert.ok((await (await impression).text()).includes("ChangerNumeroAcces"), "the print page was refused");
  await Calme(page);
  await VerifierFocus(page, espace.page, "boutonimprimer", "the print page loaded");
  await page.keyboard.press("Tab");
  const lecon = await Focus(page);
  assert.strictEqual(lecon.cadre, "detailvek", "after the print button, Tab goes to " + TexteFocus(lecon));
  await page.keyboard.press("Enter");
  const fermer = await Focus(page);
  assert.ok(fermer.cadre === "detailvek" && fermer.element === "BUTTON" && fermer.nom === "Fermer",
            "the lesson's card opened: " + TexteFocus(fermer));
  const semaine = page.frame({ name: "detailvek" });
  assert.strictEqual(await semaine.getAttribute("#fen1", "role"), "dialog");
  // The days head their columns, the hours their rows.
  const entetes = await EntetesTableaux(semaine);
  assert.ok(entetes.colonnes >= 5 && entetes.lignes >= 8, "the week's headers: " + JSON.stringify(entetes));
  await N.VerifierAccessibilite(page, "a lesson's card");
  await page.keyboard.press("Escape");
  await VerifierFocus(page, "detailvek", lecon.element, "the card closed");
  // On to the header: no stop in the print frame.
  await Traverser(page, espace);
}

// The account: a new password typed twice differently is refused (told,
// the confirmation marked and focused); the contact details saved with
// the keyboard: the answer, then the page again, which says they are
// saved, the focus on that message.
async function Compte(page, entete) {
  const espace = PARENT.espace;
  assert.strictEqual(await OuvrirParClavier(page, espace, await OngletDeLibelle(entete, "COMPTE")), "compte");
  const compte = await N.Cadre(page, "detailcompte");
  await compte.waitForSelector("#validercoordonnees");
  await TabulerJusqua(page, "detailcompte", "nouveaumotdepasse");
  await page.keyboard.type("nouveau1");
  await page.keyboard.press("Tab");
  await page.keyboard.type("nouveau2");
  await TabulerJusqua(page, "detailcompte", "validermotdepasse");
  await page.keyboard.press("Enter");
  await VerifierFocus(page, "detailcompte", "confirmationmotdepasse", "two new passwords that differ");
  assert.deepStrictEqual(await compte.evaluate(() => {
    const m = document.getElementById("erreurmotdepasse"), c = document.getElementById("confirmationmotdepasse");
    return [m.getAttribute("role"), m.textContent !== "", c.getAttribute("aria-invalid"), c.getAttribute("aria-describedby")];
  }), ["alert", true, "true", "erreurmotdepasse"]);

  await TabulerJusqua(page, "detailcompte", "email");
  await page.keyboard.type("marie.dupont@exemple.fr");
  await TabulerJusqua(page, "detailcompte", "validercoordonnees");
  await page.keyboard.press("Enter");
  await AttendreFocus(page, "detailcompte", "messagetraitement", "the contact details sent");
  await AttendreFocus(page, "detailcompte", "message", "the account page back");
  const message = await Focus(page);
  assert.ok(message.role === "status" && /enregistr/.test(message.nom), JSON.stringify(message));
  assert.strictEqual(await (await N.Cadre(page, "detailcompte")).inputValue("#email"), "marie.dupont@exemple.fr");
}

// ---------------------------------------------------------------- the teacher

// The teacher's menu reached with Tab: the first class or group whose
// choice (reached with Tab, chosen with the arrows) shows a detail page
// for which `convient` (run in the detail frame) holds.
async function ChoisirParClavier(page, convient, quoi) {
  const espace = PROFESSEUR.espace;
  const menu = await N.Cadre(page, espace.page);
  await menu.waitForSelector("#menuclasse");
  const classes = await menu.$eval("#menuclasse", (l) => l.options.length);
  for (let c = 1; c < classes; c++) {
    await TabulerJusqua(page, espace.page, "menuclasse", "Shift+Tab");
    await page.keyboard.press("ArrowDown");
    await Calme(page);
    const choix = await menu.$eval("#menuchoix", (l) => (l.disabled ? 0 : l.options.length));
    if (choix < 2) continue;
    await TabulerJusqua(page, espace.page, "menuchoix");
    for (let k = 1; k < choix; k++) {
      await page.keyboard.press("ArrowDown");
      await VerifierFocus(page, espace.page, "menuchoix", "a choice made with the arrows");
      await Calme(page);
      const detail = page.frame({ name: "detailvarlix" });
      const trouve = detail ? await detail.evaluate(convient).catch(() => null) : null;
      if (trouve !== null && trouve !== false) return trouve;
    }
  }
  assert.fail("no class offers " + quoi);
}

// The wait page of a validation has the focus on its answer; the page
// comes back with the focus on the button that validated it.
async function ReponseValidation(page, bouton, etape) {
  await AttendreFocus(page, "detailvarlix", "messagetraitement", etape + ": the answer");
  const reponse = await Focus(page);
  assert.ok(reponse.role === "status" && reponse.nom === TEXTE_ATTENTE, etape + ": " + JSON.stringify(reponse));
  await AttendreFocus(page, "detailvarlix", bouton, etape + ": the page back");
  await Calme(page);
}

// The grade sheet: an existing assessment opened from its column header
// (Enter), its coefficient changed in its window (the focus in it, then
// back on the header, which shows the new coefficient); a wrong mark
// typed (told, the cell marked; the validation gives it the focus), then
// right marks; validated with the keyboard: the answer, then the sheet
// with the coefficient and the marks.
async function FeuilleDeNotes(page, entete) {
  const espace = PROFESSEUR.espace;
  await OuvrirParClavier(page, espace, await OngletDeLibelle(entete, "NOTES"));
  assert.strictEqual(await OuvrirParClavier(page, espace, "btnNotes_varlixsaisieclasse"), "varlixsaisieclasse");
  // An assessment that may be changed, with two pupils' marks to type.
  const devoir = await ChoisirParClavier(page, () => {
    if (typeof SaisieNote_Devoirs != "function") return false;
    const d = SaisieNote_Devoirs().find((x) => SaisieNote_DevoirModifiable(x) && !x.verrouille &&
                                                document.getElementById("boutondevoir_" + x.index) &&
                                                document.querySelectorAll("input[id$='_" + x.index + "']").length >= 2);
    if (!d) return false;
    const cellules = Array.from(document.querySelectorAll("input.champnote[id$='_" + d.index + "']")).map((c) => c.id);
    return { index: d.index, coefficient: d.coefficient, cellules: cellules.slice(0, 2) };
  }, "an assessment to change");
  const feuille = () => page.frame({ name: "detailvarlix" });
  const entetes = "boutondevoir_" + devoir.index;
  const nom = (await TabulerJusqua(page, "detailvarlix", entetes)).nom;
  assert.ok(nom.startsWith("Modifier le devoir du "), "the header is named " + nom);

  await page.keyboard.press("Enter");
  await VerifierFocus(page, "detailvarlix", "devoirdate", "the assessment opened");
  assert.strictEqual(await feuille().getAttribute("#fenetrepourdevoir", "role"), "dialog");
  await N.VerifierAccessibilite(page, "an assessment's window");
  await TabulerJusqua(page, "detailvarlix", "devoircoefficient");
  const coefficient = devoir.coefficient === "3,00" ? "2" : "3";
  await page.keyboard.type(coefficient);
  await TabulerJusqua(page, "detailvarlix", "devoirvalider");
  await page.keyboard.press("Enter");
  await VerifierFocus(page, "detailvarlix", entetes, "the assessment changed");
  assert.ok((await feuille().textContent("#" + entetes)).includes("coef. " + coefficient + ",00"));

  // A wrong mark: told once the cell is left, the cell marked invalid, and
  // the focus kept on it (Tab and Shift+Tab alike) until it is emptied.
  const [premiere, seconde] = devoir.cellules;
  const erreur = () => feuille().evaluate((id) => {
    const m = document.getElementById("divsaisieincorrecte");
    return [m.getAttribute("role"), m.textContent, document.getElementById(id).getAttribute("aria-invalid")];
  }, premiere);
  await TabulerJusqua(page, "detailvarlix", premiere);
  await page.keyboard.press("Control+A");
  await page.keyboard.type("2x");
  for (const touche of ["Tab", "Tab", "Shift+Tab"]) {
    await page.keyboard.press(touche);
    await N.attendre(PAS_MS);
    await VerifierFocus(page, "detailvarlix", premiere, "a wrong mark left with " + touche);
    assert.deepStrictEqual(await erreur(), ["alert", "Saisie incorrecte...", "true"]);
  }
  await page.keyboard.press("Backspace");
  await page.keyboard.press("Backspace");
  await page.keyboard.press("Tab");
  await N.attendre(PAS_MS);
  const apres = await Focus(page);
  assert.ok(apres.cadre === "detailvarlix" && apres.element !== premiere, "the cell emptied is left: " + TexteFocus(apres));
  assert.strictEqual(await feuille().getAttribute("#" + premiere, "aria-invalid"), null, "the cell emptied");
  // The second mark, then a wrong one again: the validation, clicked
  // meanwhile, gives the wrong one the focus; then it is corrected.
  await TabulerJusqua(page, "detailvarlix", seconde);
  await page.keyboard.type("12");
  await TabulerJusqua(page, "detailvarlix", premiere, "Shift+Tab");
  await page.keyboard.type("vingt");
  await feuille().click("#boutonvalidation2");
  await AttendreFocus(page, "detailvarlix", premiere, "a validation with a wrong mark");
  assert.deepStrictEqual(await erreur(), ["alert", "Saisie incorrecte...", "true"]);
  await page.keyboard.press("Control+A");
  await page.keyboard.type("14");
  await page.keyboard.press("Tab");
  await N.attendre(PAS_MS);
  assert.notStrictEqual((await Focus(page)).element, premiere, "the mark corrected, the cell is left");
  assert.strictEqual(await feuille().getAttribute("#" + premiere, "aria-invalid"), null, "the mark typed again");

  await TabulerJusqua(page, "detailvarlix", "boutonvalidation2");
  await page.keyboard.press("Enter");
  await ReponseValidation(page, "boutonvalidation2", "the marks validated");
  const lu = await feuille().evaluate(([index, cellules]) => {
    const d = SaisieNote_Devoirs().find((x) => x.index === index);
    return { coefficient: d.coefficient, notes: cellules.map((id) => NombreDeTexte(document.getElementById(id).value)) };
  }, [devoir.index, devoir.cellules]);
  assert.deepStrictEqual(lu, { coefficient: coefficient + ",00", notes: [14, 12] });
}

// The report cards' appreciations: a text area reached with Tab, a text
// typed, validated with the keyboard: the answer, then the page with the
// text.
async function Appreciation(page, entete) {
  const espace = PROFESSEUR.espace;
  await OuvrirParClavier(page, espace, await OngletDeLibelle(entete, "BULLETINS"));
  assert.strictEqual(await OuvrirParClavier(page, espace, "btnbulletin_varlixsaisieappreciationclasse"),
                     "varlixsaisieappreciationclasse");
  await ChoisirParClavier(page, () => document.querySelectorAll("#listeappreciations textarea").length > 0,
                          "an appreciation to type");
  const zone = await TabulerVers(page, "detailvarlix", () => document.activeElement.tagName === "TEXTAREA",
                                 "a text area");
  const texte = "Travail s\xE9rieux, \xE0 poursuivre (" + Date.now() % 1000 + ")";
  await page.keyboard.press("Control+A");
  await page.keyboard.type(texte);
  await TabulerJusqua(page, "detailvarlix", "validerappreciations");
  await page.keyboard.press("Enter");
  await ReponseValidation(page, "validerappreciations", "the appreciation validated");
  const valeurs = await page.frame({ name: "detailvarlix" }).$$eval("#listeappreciations textarea",
    (zones, nom) => zones.filter((z) => z.getAttribute("aria-label") === nom).map((z) => z.value), zone.nom);
  assert.deepStrictEqual(valeurs, [texte], zone.nom);
}

N.Executer("clavier", async (demo, navigateur) => {
  for (const compte of [PARENT, PROFESSEUR]) {
    const page = await N.NouvellePage(navigateur);
    await page.goto(demo.adresse + compte.espace.adresse);
    const entete = await SeConnecter(page, compte, compte === PARENT);
    await Parcourir(page, compte, entete);
    if (compte === PARENT) {
      await Actualites(page, entete);
      await PeriodesDuBulletin(page, entete);
      await FenetreDAbsence(page, entete);
      await ImprimerEmploiDuTemps(page, entete);
      await Compte(page, entete);
    } else {
      await FeuilleDeNotes(page, entete);
      await Appreciation(page, entete);
    }
    console.log("clavier: " + compte.login + "'s journeys passed");
    N.VerifierSansFaute(page, compte.login);
    await page.close();
  }
}, { jourBase: N.Aujourdhui() });
