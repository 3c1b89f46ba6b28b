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
// named by its title (and "R\xE9pondu" when answered); a questionnaire of
// each kind (one choice, several, a free text) opened with Enter (the focus
// on its page, Shift+Tab back on its item), named by its question, an
// empty answer told and focused (and the free text typed with an emoji
// alike, nothing sent), answered and validated (the answer, then
// the page with the answer saved, focused and named, and the item said
// answered in the list), read at each step in Chromium's accessibility
// tree; another item opened with Space; the report card's period changed
// twice with the arrows (the list keeps the focus, the last period's report
// card comes); the absences of the year, a cell's window opened with Enter and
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
// appreciation typed and validated the same way. A second teacher, whose
// sheet has bonuses: a wrong bonus treated as a wrong mark; then his sheet
// made to scroll, a wrong mark and a wrong bonus kept through the scrolls
// and never counted nor posted (FeuilleQuiDefile).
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
// The teacher whose sheet has the demo's bonuses (3A, mathematics, first term).
const PROFESSEUR_BONUS = { espace: N.ESPACES.professeur, login: "KMOREAU", motDePasse: "karim2025" };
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
const DETAIL_PROFESSEUR = "/aiguillageprofesseurdetail.htm";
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

// The answer of a validation as screen readers are given it in the
// frame: the focus on a status that says "Validation en cours !" (put in
// the status once it is on the page, so that it is told).
async function LectureAttente(page, cadre, etape) {
  const limite = Date.now() + ATTENTE_MS;
  for (;;) {
    const f = N.FocusAccessible(await N.ArbreAccessible(page, cadre));
    if (f && f.role === "status" && f.texte === TEXTE_ATTENTE) return;
    assert.ok(Date.now() < limite, etape + ": the answer reads " + JSON.stringify(f));
    await N.attendre(PAS_MS);
  }
}

// An action that posts nothing to that address (the page settled after it).
async function SansEnvoi(page, adresse, action, etape) {
  const envois = [];
  const envoi = (r) => { if (r.method() === "POST" && r.url().endsWith(adresse)) envois.push(r.url()); };
  page.on("request", envoi);
  try {
    await action();
    await Calme(page);
  } finally {
    page.off("request", envoi);
  }
  assert.deepStrictEqual(envois, [], etape + " sends nothing");
}

// Waits until the focus is on that element (a page that comes back gives it).
async function AttendreFocus(page, cadre, element, etape) {
  const limite = Date.now() + ATTENTE_MS;
  for (let f = await Focus(page); TexteFocus(f) !== cadre + "#" + element; f = await Focus(page)) {
    assert.ok(Date.now() < limite, etape + ": the focus stays on " + TexteFocus(f));
    await N.attendre(PAS_MS);
  }
}

// Once the timers the frame's scripts set at zero delay so far have run
// (those they set in turn too): what a page does right after an action,
// such as a cell that takes the focus back once left, is then done. A
// timer set at the same delay after them runs after them.
async function TimersPasses(page, cadre) {
  for (let i = 0; i < 2; i++)
    await page.frame({ name: cadre }).evaluate(() => new Promise((fait) => setTimeout(fait, 0)));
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
// answered ones "R\xE9pondu" too; a questionnaire of each kind answered
// (Questionnaire); another item opened with Space.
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
  for (const i of avant) {
    assert.ok(i.role === "button" && i.stop, "the item " + JSON.stringify(i));
    const f = await TabulerJusqua(page, espace.page, i.id);
    assert.strictEqual(f.nom.replace(/\s+/g, " "), i.titre + (i.repondu ? " " + TEXTE_REPONDU : ""), "the item's name");
  }
  for (const q of QUESTIONNAIRES) {
    const item = avant.find((i) => i.titre === q.titre);
    assert.ok(item && item.repondu === q.repondu, "the questionnaire " + q.titre + ": " + JSON.stringify(avant));
    await Questionnaire(page, onglet, item, q);
    assert.ok((await items()).find((i) => i.id === item.id).repondu, "the list says " + q.titre + " is answered");
  }

  // Another item, opened with Space.
  const autre = avant.find((i) => !QUESTIONNAIRES.some((q) => q.titre === i.titre));
  await TabulerJusqua(page, espace.page, autre.id);
  await page.keyboard.press(" ");
  await AttendreFocus(page, "detailactualite", "titreactualite", "an item opened with Space");
  await Calme(page);
  assert.strictEqual(await page.frame({ name: "detailactualite" }).textContent("#titreactualite"), autre.titre);
}

// A questionnaire of each kind, as the demo's first pupil finds it (the
// yes or no not answered yet; the workshops, several choices, and the
// canteen, a free text, answered: their answer is emptied first). Each is
// named by its question: the group of the choices (each choice in it) or
// the text box. The free text is typed as a phone types it (its
// typographic characters saved as Latin-1 writes them), first with an
// emoji, which cannot be saved.
const QUESTIONNAIRES = [
  { titre: "Droit \xE0 l'image", question: "Autorisation", repondu: false, role: "radiogroup", choix: "radio" },
  { titre: "Ateliers du midi", question: "Vos choix", repondu: true, role: "group", choix: "checkbox" },
  { titre: "Restauration scolaire", question: "Vos remarques", repondu: true, role: "textbox",
    texte: "l\u2019\xE9cole \u201Ccantine\u201D \u2014 menu\u2026 \u0153uf 5 \u20AC", refuse: " \u{1F642}",
    garde: "l'\xE9cole \"cantine\" - menu... oeuf 5 EUR",
    refus: "Ce caract\xE8re ne peut pas \xEAtre enregistr\xE9 : \u{1F642}. Retirez-le ou remplacez-le." },
];
const TEXTE_CHOISIR = "Choisissez une r\xE9ponse.";
const TEXTE_SAISIR = "Saisissez une r\xE9ponse.";
const TEXTE_ENREGISTREE = "Votre r\xE9ponse est enregistr\xE9" + "e. Vous pouvez la modifier.";

// A questionnaire answered from the keyboard, with what screen readers
// are given at each step (Chromium's accessibility tree): opened from the
// list with Enter (the focus on its title, Shift+Tab back on its item,
// Enter again); its field or group named by its question; the answer
// emptied and "Valider" pressed: the message told (an alert), the group
// or the field invalid and described by it, the focus on the field or on
// the group's first choice; a text with an emoji validated: told the same
// way, and nothing sent until it is removed; answered (Space on that
// choice, or a text typed) and validated: the answer told, then the page
// again with the focus on the answer saved, a status named by its text,
// and the answer.
async function Questionnaire(page, onglet, item, q) {
  const espace = PARENT.espace;
  const detail = () => page.frame({ name: "detailactualite" });
  const arbre = () => N.ArbreAccessible(page, "detailactualite");
  const ouvrir = async (etape) => {
    await page.keyboard.press("Enter");
    await AttendreFocus(page, "detailactualite", "titreactualite", etape);
    await Calme(page);
    assert.strictEqual(await detail().textContent("#titreactualite"), q.titre);
    assert.strictEqual(await onglet.getAttribute("#" + item.id, "aria-current"), "true");
  };
  await TabulerJusqua(page, espace.page, item.id, "Shift+Tab");
  await ouvrir(q.titre + " opened");
  await page.keyboard.press("Shift+Tab");
  await VerifierFocus(page, espace.page, item.id, q.titre + ": Shift+Tab from its title");
  await ouvrir(q.titre + " opened again");

  let lu = await arbre();
  const champs = lu.filter((n) => n.role === q.role && n.nom === q.question);
  assert.strictEqual(champs.length, 1, q.titre + ": named by its question: " +
                     JSON.stringify(lu.filter((n) => [q.role, q.choix].includes(n.role)).map((n) => [n.role, n.nom])));
  for (const c of q.choix ? lu.filter((n) => n.role === q.choix) : [])
    assert.strictEqual(N.AncetreAccessible(lu, c, (n) => n.role === q.role), champs[0], q.titre + ": " + c.nom);
  await N.VerifierAccessibilite(page, q.titre);

  if (q.texte) {
    await TabulerJusqua(page, "detailactualite", "reponsetexte");
    await page.keyboard.press("Control+A");
    await page.keyboard.press("Delete");
  }
  for (const id of await detail().$$eval("input[name=reponse]:checked", (cases) => cases.map((c) => c.id))) {
    await TabulerJusqua(page, "detailactualite", id);
    await page.keyboard.press(" ");
  }
  // "Valider" pressed, refused: nothing sent, the message told, the box or
  // the group invalid and described by it, the focus on the box or the
  // first choice.
  const refuser = async (message, etape) => {
    await SansEnvoi(page, DETAIL_PARENT, async () => {
      await TabulerJusqua(page, "detailactualite", "valider");
      await page.keyboard.press("Enter");
    }, q.titre + ": " + etape);
    await VerifierFocus(page, "detailactualite", q.texte ? "reponsetexte" : "reponse1", q.titre + ": " + etape);
    lu = await arbre();
    const focus = N.FocusAccessible(lu);
    const invalide = q.texte ? focus : N.AncetreAccessible(lu, focus, (n) => n.role === q.role);
    const lecture = {
      alertes: lu.filter((n) => n.role === "alert" && n.texte).map((n) => n.texte),
      focus: focus && focus.role,
      invalide: invalide && [invalide.role, invalide.nom, invalide.invalide, invalide.description],
    };
    assert.deepStrictEqual(lecture, { alertes: [message], focus: q.choix || q.role,
                                      invalide: [q.role, q.question, true, message] }, q.titre + ": " + etape);
    await N.VerifierAccessibilite(page, q.titre + ": " + etape);
  };
  await refuser(q.texte ? TEXTE_SAISIR : TEXTE_CHOISIR, "an empty answer");

  if (q.texte) {
    await page.keyboard.type(q.texte + q.refuse);
    await refuser(q.refus, "an emoji");
    for (let i = 0; i < Array.from(q.refuse).length; i++) await page.keyboard.press("Backspace");
  } else {
    await page.keyboard.press(" ");
  }
  await TabulerJusqua(page, "detailactualite", "valider");
  await page.keyboard.press("Enter");
  await AttendreFocus(page, "detailactualite", "messagetraitement", q.titre + ": the answer sent");
  await LectureAttente(page, "detailactualite", q.titre);
  await AttendreFocus(page, "detailactualite", "reponseenregistree", q.titre + ": the questionnaire back");
  const enregistree = N.FocusAccessible(await arbre());
  assert.deepStrictEqual([enregistree.role, enregistree.nom], ["status", TEXTE_ENREGISTREE], q.titre + ": saved");
  if (q.texte) assert.strictEqual(await detail().inputValue("#reponsetexte"), q.garde, "the text saved");
  else assert.deepStrictEqual(await detail().$$eval("input[name=reponse]:checked", (c) => c.map((x) => x.id)),
                              ["reponse1"], "the choice saved");
  await Calme(page);
  await N.VerifierAccessibilite(page, q.titre + ": answered");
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
// the confirmation marked and focused), then taken out; the contact
// details saved with the keyboard: the answer, then the page again, which
// says they are saved, the focus on that message.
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
  // The password's change given up: both new passwords taken out, so that
  // the contact details go without a question on what the other form held.
  for (const champ of ["confirmationmotdepasse", "nouveaumotdepasse"]) {
    await TabulerJusqua(page, "detailcompte", champ, "Shift+Tab");
    await page.keyboard.press("Control+A");
    await page.keyboard.press("Delete");
  }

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

// What the grade sheet says of a wrong mark or bonus.
const TEXTE_SAISIE_INCORRECTE = "Saisie incorrecte... Corrigez la valeur ou videz la cellule ; " +
                                "la touche \xC9chap lui rend sa valeur pr\xE9" + "c\xE9" + "dente.";

// What screen readers are given on the grade sheet: the alerts that say
// something, and the control that has the focus (role, invalid, what
// describes it).
async function LectureFeuille(page) {
  const arbre = await N.ArbreAccessible(page, "detailvarlix");
  const f = N.FocusAccessible(arbre);
  return { alertes: arbre.filter((n) => n.role === "alert" && n.texte).map((n) => n.texte),
           focus: f && [f.role, f.invalide, f.description] };
}
// A wrong cell with the focus, as it is read.
const LECTURE_CELLULE_FAUSSE = { alertes: [TEXTE_SAISIE_INCORRECTE],
                                 focus: ["textbox", true, TEXTE_SAISIE_INCORRECTE] };

// The wait page of a validation has the focus on its answer; the page
// comes back with the focus on the button that validated it.
async function ReponseValidation(page, bouton, etape) {
  await AttendreFocus(page, "detailvarlix", "messagetraitement", etape + ": the answer");
  await LectureAttente(page, "detailvarlix", etape);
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
    await AttendreFocus(page, "detailvarlix", premiere, "a wrong mark left with " + touche);
    assert.deepStrictEqual(await erreur(), ["alert", TEXTE_SAISIE_INCORRECTE, "true"]);
  }
  await page.keyboard.press("Backspace");
  await page.keyboard.press("Backspace");
  await page.keyboard.press("Tab");
  await TimersPasses(page, "detailvarlix");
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
  assert.deepStrictEqual(await erreur(), ["alert", TEXTE_SAISIE_INCORRECTE, "true"]);
  await page.keyboard.press("Control+A");
  await page.keyboard.type("14");
  await page.keyboard.press("Tab");
  await TimersPasses(page, "detailvarlix");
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

// A wrong bonus, as a wrong mark: told once the cell is left, the cell
// invalid and described by the message, the focus kept on it (Tab and
// Shift+Tab alike); a validation clicked meanwhile gives it the focus and
// sends nothing. Corrected, the cell is left; validated with the keyboard:
// the answer, then the sheet with the bonus.
const BONUS_FAUX = "2x";
const BONUS_TROP_GRAND = "25";
const BONUS = "1,5";
async function BonusFaux(page, entete) {
  const espace = PROFESSEUR_BONUS.espace;
  await OuvrirParClavier(page, espace, await OngletDeLibelle(entete, "NOTES"));
  assert.strictEqual(await OuvrirParClavier(page, espace, "btnNotes_varlixsaisieclasse"), "varlixsaisieclasse");
  const cellule = await ChoisirParClavier(page, () => {
    const b = document.querySelector("input[id^='bonus_']:not([disabled])");
    return b ? b.id : false;
  }, "a bonus column");
  const feuille = () => page.frame({ name: "detailvarlix" });
  const lu = () => LectureFeuille(page);
  const faux = LECTURE_CELLULE_FAUSSE;

  await TabulerJusqua(page, "detailvarlix", cellule);
  await page.keyboard.press("Control+A");
  await page.keyboard.type(BONUS_FAUX);
  for (const touche of ["Tab", "Tab", "Shift+Tab"]) {
    await page.keyboard.press(touche);
    await AttendreFocus(page, "detailvarlix", cellule, "a wrong bonus left with " + touche);
    assert.deepStrictEqual(await lu(), faux, "a wrong bonus left with " + touche);
  }
  await page.keyboard.press("Control+A");
  await page.keyboard.type(BONUS_TROP_GRAND);
  await ValidationRefusee(page, cellule, "a validation with a bonus too large");
  assert.deepStrictEqual(await lu(), faux, "a validation with a bonus too large");

  await page.keyboard.press("Control+A");
  await page.keyboard.type(BONUS);
  await page.keyboard.press("Tab");
  await TimersPasses(page, "detailvarlix");
  assert.notStrictEqual((await Focus(page)).element, cellule, "the bonus corrected, the cell is left");
  assert.deepStrictEqual((await lu()).alertes, [], "the bonus corrected");
  assert.strictEqual(await feuille().getAttribute("#" + cellule, "aria-invalid"), null, "the bonus corrected");
  await TabulerJusqua(page, "detailvarlix", "boutonvalidation2");
  await page.keyboard.press("Enter");
  await ReponseValidation(page, "boutonvalidation2", "the bonus validated");
  assert.strictEqual(await feuille().evaluate((id) => NombreDeTexte(document.getElementById(id).value), cellule),
                     Number(BONUS.replace(",", ".")));
}

// The validation button clicked while a cell is wrong: nothing is sent,
// the focus goes to the cell of that id.
async function ValidationRefusee(page, cellule, etape) {
  await SansEnvoi(page, DETAIL_PROFESSEUR, async () => {
    await page.frame({ name: "detailvarlix" }).click("#boutonvalidation2");
    await AttendreFocus(page, "detailvarlix", cellule, etape);
  }, etape);
}

// A sheet that scrolls (assessments created until a mark can be scrolled
// out of sight): a wrong mark ("2x" typed over a mark) and a wrong bonus;
// while "2" is on its way to "2x" the averages count it, once "2x" they
// count the cell as empty. The sheet scrolled with the mouse both ways and
// drawn again: each wrong text stays, invalid and described by the
// message, told again; the focus stays on a scroll button, a click held
// while the wrong cell takes the focus back included. The validation, the wrong
// mark out of sight, sends nothing and brings the mark's column back with
// the focus on it; Escape gives each cell its mark back; validated: the
// sheet comes back with the marks and averages as they were, and the new
// assessments.
async function FeuilleQuiDefile(page) {
  const feuille = () => page.frame({ name: "detailvarlix" });
  // The first pupil's mark of an assessment, the bonus of another whose
  // average a bonus changes.
  const depart = await feuille().evaluate(() => {
    let e = 1;
    while (e < nombreeleve && !(listebonus[e] && listemoyenneeleve[e].moyenne !== null && listemoyenneeleve[e].moyenne < 18))
      e++;
    const d = SaisieNote_Devoirs().find((x) => x.numero != "0" && SaisieNote_NoteModifiable(x, 0) &&
                                              !x.facultatif && !x.facultatifvariante && ValeurCellule(x.notes[0]) !== null);
    return d && e < nombreeleve &&
      { date: d.date, numero: d.numero, note: "note_0_" + d.index, devoirs: SaisieNote_Devoirs().length,
        rang: SaisieNote_Devoirs().indexOf(d), eleve: e, stockees: [SaisieNote_TexteAffiche(d.notes[0]), listebonus[e].valeur] };
  });
  assert.ok(depart, "a mark of the first pupil and a bonus to change");
  const [note, bonus] = [depart.note, "bonus_" + depart.eleve];
  let crees = 0;
  while (await feuille().evaluate((rang) => SaisieNote_Devoirs().length <= rang + nombrededevoirsvisibles, depart.rang)) {
    assert.ok(crees < 10, "the sheet never scrolls");
    await feuille().click("#creerundevoir");
    await feuille().fill("#devoirdate", depart.date);
    await feuille().click("#devoirvalider");
    crees++;
  }
  while (!(await feuille().$eval("#gauche", (b) => b.disabled))) await feuille().click("#gauche");
  // The averages of the two pupils, of the class, and of the mark's
  // assessment while its column shows.
  const moyennes = () => feuille().evaluate(([rang, eleve]) => {
    const texte = (id) => (document.getElementById(id) || { textContent: null }).textContent;
    return { eleve: texte("moyenne_0"), bonus: texte("moyenne_" + eleve), classe: texte("moyenneclasse"),
             devoir: texte("moyennedevoir_" + rang) };
  }, [depart.rang, depart.eleve]);
  const valeurs = () => feuille().evaluate((ids) => ids.map((id) => {
    const c = document.getElementById(id);
    return c && [c.value, c.getAttribute("aria-invalid") === "true"];
  }), [note, bonus]);
  const avant = await moyennes();

  // Typed: emptied, then "2", then "2x"; the averages follow what the cell shows.
  const taper = async (id, moyenne) => {
    await feuille().focus("#" + id);
    await page.keyboard.press("Control+A");
    await page.keyboard.press("Delete");
    const vide = await moyennes();
    await page.keyboard.type("2");
    const deux = await moyennes();
    await page.keyboard.type("x");
    const faux = await moyennes();
    assert.notStrictEqual(deux[moyenne], vide[moyenne], id + ": \"2\" shown is counted");
    assert.deepStrictEqual(faux, vide, id + ": \"2x\" counts as empty");
    await page.keyboard.press("Tab");
    await AttendreFocus(page, "detailvarlix", id, id + " left wrong");
    assert.deepStrictEqual(await LectureFeuille(page), LECTURE_CELLULE_FAUSSE, id + " left wrong");
    return faux;
  };
  // Scrolled with the mouse: the wrong texts stay (the mark's while its
  // column shows), told again; the averages as they were; the focus on a
  // scroll button. A click held (`tenue`, the wrong cell focused) is
  // released once the cell took the focus back from the button, as a
  // hand's click usually is.
  const defiler = async (bouton, attendues, bonusAttendu, tenue) => {
    if (tenue) {
      await feuille().evaluate((id) => {
        window.repriseDuFocus = false;
        document.getElementById(id).addEventListener("focus", () => { window.repriseDuFocus = true; }, { once: true });
      }, tenue);
      const boite = await feuille().locator("#" + bouton).boundingBox();
      await page.mouse.move(boite.x + boite.width / 2, boite.y + boite.height / 2);
      await page.mouse.down();
      await feuille().waitForFunction(() => window.repriseDuFocus, null, { timeout: ATTENTE_MS });
      await page.mouse.up();
    } else {
      await feuille().click("#" + bouton);
    }
    await TimersPasses(page, "detailvarlix");
    const f = await Focus(page);
    assert.ok(f.cadre === "detailvarlix" && ["droite", "gauche"].includes(f.element), bouton + ": focus on " + TexteFocus(f));
    const [celluleNote, celluleBonus] = await valeurs();
    assert.ok(celluleNote === null || celluleNote.join() === "2x,true", "the mark after " + bouton + ": " + celluleNote);
    assert.deepStrictEqual(celluleBonus, bonusAttendu, "the bonus after " + bouton);
    const lues = await moyennes();
    assert.deepStrictEqual([lues.eleve, lues.bonus, lues.classe], [attendues.eleve, attendues.bonus, attendues.classe],
                           "the averages after " + bouton);
    assert.deepStrictEqual((await LectureFeuille(page)).alertes, [TEXTE_SAISIE_INCORRECTE], "told after " + bouton);
    const cellule = (await N.ArbreAccessible(page, "detailvarlix")).find((n) => n.role === "textbox" && n.invalide);
    assert.ok(cellule && cellule.description === TEXTE_SAISIE_INCORRECTE, "a wrong cell read after " + bouton);
  };
  // A wrong cell keeps the focus: the sheet is scrolled before the second one is typed.
  await defiler("droite", await taper(note, "devoir"), [depart.stockees[1], false], note);
  await defiler("gauche", await taper(bonus, "bonus"), ["2x", true]);
  assert.deepStrictEqual(await valeurs(), [["2x", true], ["2x", true]]);
  await N.VerifierAccessibilite(page, "a sheet scrolled with wrong cells");

  // The mark out of sight: the validation brings it back, with the focus.
  while ((await valeurs())[0] !== null) await feuille().click("#droite");
  await ValidationRefusee(page, note, "a validation with a wrong mark out of sight");
  assert.deepStrictEqual(await LectureFeuille(page), LECTURE_CELLULE_FAUSSE, "the wrong mark brought back");
  await page.keyboard.press("Escape");
  assert.deepStrictEqual((await valeurs())[0], [depart.stockees[0], false], "Escape gives the mark back");
  assert.deepStrictEqual((await LectureFeuille(page)).focus, ["textbox", false, ""], "the mark given back");
  await ValidationRefusee(page, bonus, "a validation with a wrong bonus");
  await page.keyboard.press("Escape");
  assert.deepStrictEqual((await valeurs())[1], [depart.stockees[1], false], "Escape gives the bonus back");
  assert.deepStrictEqual(await LectureFeuille(page), { alertes: [], focus: ["textbox", false, ""] }, "no wrong cell left");
  assert.deepStrictEqual(await moyennes(), avant, "the averages as they were");

  await feuille().click("#boutonvalidation2");
  await ReponseValidation(page, "boutonvalidation2", "the scrolled sheet validated");
  const apres = await feuille().evaluate(([numero, eleve]) => {
    const d = SaisieNote_Devoirs().find((x) => x.numero == numero);
    return { devoirs: SaisieNote_Devoirs().length, stockees: [SaisieNote_TexteAffiche(d.notes[0]), listebonus[eleve].valeur] };
  }, [depart.numero, depart.eleve]);
  assert.deepStrictEqual(apres, { devoirs: depart.devoirs + crees, stockees: depart.stockees }, "the sheet back");
  // (The new assessments may come before the mark's: its column is another.)
  const revenues = await moyennes();
  assert.deepStrictEqual([revenues.eleve, revenues.bonus, revenues.classe], [avant.eleve, avant.bonus, avant.classe],
                         "the averages back");
}

// Each account's journeys; the tabs of the first two crossed in full.
const PARCOURS = [
  { compte: PARENT, refuse: true, onglets: true,
    etapes: [Actualites, PeriodesDuBulletin, FenetreDAbsence, ImprimerEmploiDuTemps, Compte] },
  { compte: PROFESSEUR, onglets: true, etapes: [FeuilleDeNotes, Appreciation] },
  { compte: PROFESSEUR_BONUS, etapes: [BonusFaux, FeuilleQuiDefile] },
];

N.Executer("clavier", async (demo, navigateur) => {
  for (const { compte, refuse, onglets, etapes } of PARCOURS) {
    const page = await N.NouvellePage(navigateur);
    await page.goto(demo.adresse + compte.espace.adresse);
    const entete = await SeConnecter(page, compte, refuse);
    if (onglets) await Parcourir(page, compte, entete);
    for (const etape of etapes) await etape(page, entete);
    console.log("clavier: " + compte.login + "'s journeys passed");
    N.VerifierSansFaute(page, compte.login);
    await page.close();
  }
}, { jourBase: N.Aujourdhui() });
