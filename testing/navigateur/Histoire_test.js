// A school's day in one browser: the story against a demo base made on a
// day of its first term (the week shown is that day's week, whatever the
// day the test runs: the first term's report cards are published by
// then), then today's news and account and the tour against the demo made
// on today's date (the news current, some of them answered).
//
// The story: the French teacher of 6A opens the class's grade sheet,
// creates an assessment, types marks and validates; the mathematics
// teacher writes an appreciation on her report-card sheet; the principal
// teacher of 6A writes the council's appreciation in the report-card
// footer. Then a mother of a pupil of 6A finds it all: the new mark in the
// grade statement, the French average of the teacher's sheet and both
// appreciations on the report card, her daughter's absence on the
// absences calendar, and the week's timetable, canteen menus and agenda.
//
// Today: a mother reads the news (some of them answered) and saves her
// contact details; the page that says so is audited too.
//
// The tour: three parents (the families whose names hold quotes, a
// backslash and markup) and three teachers open every tab and every
// sub-tab their header offers (found in the header itself), and a
// teacher's menu picks its first class and first choice so that a detail
// page comes too. Any page error, console error, dialog, refusal page
// (data error, not allowed, unavailable, expired) or refusal line in the
// event journal fails the test. A screenshot of every page goes to the
// test's folder.
"use strict";

const assert = require("assert");
const fs = require("fs");
const path = require("path");
const N = require("./Navigateur.js");

const PA = N.ESPACES.parent;
const PR = N.ESPACES.professeur;
const ATTENTE_MS = 30000;
// A look while waiting for a frame's text (settling: N.Calme).
const PAS_CALME_MS = 50;

// The demo base's day, a Wednesday, and the Monday of its week.
const JOUR_BASE = "2025-10-15";
const LUNDI_BASE = "13/10/2025";
const CLASSE = "6A";
const PERIODE = "1er trimestre";
const ELEVE = "Dupont L\xE9" + "a";
const MERE = { login: "MDUPONT", motDePasse: "marie2025" };
const PROFESSEUR_NOTES = { login: "JLEFEVRE", motDePasse: "julien2025" };
const PROFESSEUR_APPRECIATIONS = { login: "IBERNARD", motDePasse: "isabelle2025" };
const PROFESSEUR_PRINCIPAL = { login: "SMARTIN", motDePasse: "sophie2025" };
const COMMENTAIRE_DEVOIR = "R\xE9" + "citation";
// Léa's mark, typed with a point, stored and shown with the comma.
const NOTE_TAPEE = "17.25";
const NOTE_LUE = "17,25";
const APPRECIATION = "Bon trimestre en calcul mental, \xE0 poursuivre";
const APPRECIATION_CONSEIL = "Conseil : f\xE9licitations pour un trimestre tr\xE8s r\xE9gulier";
const COURRIEL = "marie.dupont@exemple.fr";

const PARENTS_VISITEURS = [
  { login: "ALEMAIRE", motDePasse: "agnes2025" },
  { login: "SOBRIEN", motDePasse: "siobhan2025" },
  { login: "ADSOUZA", motDePasse: "ana2025" },
];
const PROFESSEURS_VISITEURS = [PROFESSEUR_PRINCIPAL, PROFESSEUR_NOTES, PROFESSEUR_APPRECIATIONS];

// What a refused page says, in any frame.
const TEXTES_REFUS = [
  "Les donn\xE9" + "es de la page sont incorrectes",
  "Vous n'\xEAtes pas autoris\xE9",
  "Impossible d'afficher la page",
  "momentan\xE9ment indisponible",
  "Votre session a expir\xE9",
  "Votre connexion a \xE9t\xE9 refus\xE9" + "e",
  "Erreur sur la requ\xEAte",
  "Erreur sur l'en-t\xEAte",
];
// What the event journal says of a refused page.
const JOURNAL_REFUS = /Donn\xE9es incorrectes|Non autoris\xE9|Indisponible/;

// ---------------------------------------------------------------- pages

// No refusal page in any frame, no page error, console error or dialog,
// and every frame accessible (Navigateur.js: VerifierAccessibilite).
async function VerifierPage(page, etape) {
  for (const cadre of page.frames()) {
    const texte = await cadre.evaluate(() => (document.body ? document.body.innerText : "")).catch(() => "");
    for (const refus of TEXTES_REFUS)
      assert.ok(!texte.includes(refus), etape + ": the frame \"" + cadre.name() + "\" says \"" + refus + "\"");
  }
  N.VerifierSansFaute(page, etape);
  await N.VerifierAccessibilite(page, etape);
}

// A new session is opened at most once a second per address and space.
const DerniereSession = new Map();
async function AttendreSession(espace) {
  const reste = (DerniereSession.get(espace) || 0) + N.DELAI_SESSION_MS - Date.now();
  if (reste > 0) await N.attendre(reste);
  DerniereSession.set(espace, Date.now());
}

// A new page logged in the space; its header once the first page settled.
async function SeConnecter(navigateur, demo, espace, compte) {
  await AttendreSession(espace);
  const page = await N.NouvellePage(navigateur);
  await page.goto(demo.adresse + espace.adresse);
  await N.EnteteChargee(page, espace, false);
  await (await N.Cadre(page, espace.page)).waitForSelector("#accueil");
  await N.Calme(page);
  await N.PageDemandee(page, espace, () => N.Connecter(page, espace, compte.login, compte.motDePasse));
  const entete = await N.EnteteChargee(page, espace, true);
  await N.Calme(page);
  return { page, entete };
}

// A page asked through the header, accepted, and settled.
async function Ouvrir(page, espace, action) {
  const demande = await N.PageDemandee(page, espace, action);
  await N.Calme(page);
  return demande.page;
}

// The rows of the tables of a frame that hold no table, as the texts of their cells.
function LignesTableau(cadre) {
  return cadre.$$eval("tr", (lignes) => lignes.filter((l) => l.querySelector("tr") === null)
    .map((l) => Array.from(l.cells).map((c) => c.innerText.trim())));
}

async function Capture(page, demo, nom) {
  await page.screenshot({ path: path.join(demo.travail, nom + ".png"), fullPage: true });
}

// The option of a menu's list whose label matches, chosen; the page settled.
async function Choisir(page, cadre, id, libelle) {
  await N.ChoisirOption(cadre, id, libelle);
  await N.Calme(page);
}

// ---------------------------------------------------------------- the story

// The French teacher: a new assessment on 6A's sheet of the first term,
// Léa's mark and two others typed, validated; the sheet as it comes back:
// Léa's mark and her average.
async function SaisirNotes(navigateur, demo) {
  const { page } = await SeConnecter(navigateur, demo, PR, PROFESSEUR_NOTES);
  const menu = await N.Cadre(page, PR.page);
  await Choisir(page, menu, "menuclasse", new RegExp("^" + CLASSE + "$"));
  await Choisir(page, menu, "menuperiode", new RegExp("^" + PERIODE + "$"));
  await Choisir(page, menu, "menuchoix", /^Fran/);
  let feuille = await N.Cadre(page, "detailvarlix");
  await feuille.waitForSelector("#tableaunotes", { timeout: ATTENTE_MS });
  const eleve = await feuille.evaluate((nom) => listeeleve.indexOf(nom) - 1, ELEVE);
  assert.ok(eleve >= 0, ELEVE + " is not on the sheet");
  const avant = await feuille.evaluate(() => SaisieNote_Devoirs().length);
  // A date of the term: beside the term's first assessment, in its year.
  const premiere = await feuille.evaluate(() => SaisieNote_Devoirs()[0].date);
  const date = "14/10/" + premiere.slice(-4);

  await feuille.click("#creerundevoir");
  await feuille.fill("#devoirdate", date);
  await feuille.fill("#devoircommentaire", COMMENTAIRE_DEVOIR);
  await feuille.click("#devoirvalider");
  const index = await feuille.evaluate(() => liste_de_devoirs.length - 1);
  const autres = [0, 1, 2].filter((e) => e !== eleve);
  const notes = new Map([[eleve, NOTE_TAPEE], [autres[0], "12"], [autres[1], "abs"]]);
  for (const [e, note] of notes) {
    await feuille.fill("#note_" + e + "_" + index, note);
    await feuille.dispatchEvent("#note_" + e + "_" + index, "change");
  }
  await Capture(page, demo, "histoire-1-notes-saisies");
  await VerifierPage(page, "the marks typed");

  // Validated: the wait page, then the sheet with the new assessment.
  await feuille.click("#boutonvalidation1");
  const limite = Date.now() + ATTENTE_MS;
  let lu = null;
  while (lu === null) {
    assert.ok(Date.now() < limite, "the new assessment never came back");
    await N.attendre(PAS_CALME_MS);
    feuille = page.frame({ name: "detailvarlix" });
    lu = feuille ? await feuille.evaluate(([c, e]) => {
      if (typeof SaisieNote_Devoirs !== "function" || !document.getElementById("moyenne_" + e)) return null;
      const d = SaisieNote_Devoirs().find((x) => x.commentaire === c && x.numero !== "0");
      return d ? { date: d.date, note: d.notes[e], moyenne: document.getElementById("moyenne_" + e).textContent } : null;
    }, [COMMENTAIRE_DEVOIR, eleve]).catch(() => null) : null;
  }
  await N.Calme(page);
  assert.strictEqual(await feuille.evaluate(() => SaisieNote_Devoirs().length), avant + 1);
  assert.strictEqual(lu.date, date);
  assert.strictEqual(lu.note, NOTE_LUE);
  assert.match(lu.moyenne, /^\d+,\d\d$/);
  await Capture(page, demo, "histoire-2-notes-validees");
  await VerifierPage(page, "the marks validated");
  await page.close();
  return { date: date, moyenne: lu.moyenne };
}

// Types a text in the text area of a list of the detail frame named by its
// label, validates, and waits for the list to come back with it.
async function SaisirTexte(page, liste, libelle, bouton, texte) {
  let detail = await N.Cadre(page, "detailvarlix");
  const zone = liste + " textarea[aria-label=\"" + libelle + "\"]";
  await detail.waitForSelector(zone, { timeout: ATTENTE_MS });
  await detail.fill(zone, texte);
  await detail.click(bouton);
  await detail.waitForSelector("text=Validation en cours", { timeout: ATTENTE_MS });
  detail = await N.Cadre(page, "detailvarlix");
  await detail.waitForSelector(zone, { timeout: ATTENTE_MS });
  await N.Calme(page);
  return detail.inputValue(zone);
}

// The mathematics teacher: Léa's appreciation on her report-card sheet.
async function SaisirAppreciation(navigateur, demo) {
  const { page, entete } = await SeConnecter(navigateur, demo, PR, PROFESSEUR_APPRECIATIONS);
  // The report cards' tab opens on the appreciations of a class.
  assert.strictEqual(await OngletDeLibelle(page, PR, entete, "BULLETINS"), "varlixsaisieappreciationclasse");
  const menu = await N.Cadre(page, PR.page);
  await Choisir(page, menu, "menuclasse", new RegExp("^" + CLASSE + "$"));
  await Choisir(page, menu, "menuchoix", /^Math/);
  assert.strictEqual(await SaisirTexte(page, "#listeappreciations", ELEVE + " - Appr\xE9" + "ciation A Comportement",
                                       "#validerappreciations", APPRECIATION), APPRECIATION);
  await Capture(page, demo, "histoire-3-appreciation");
  await VerifierPage(page, "the report-card appreciation");
  await page.close();
}

// The principal teacher: the council's overall appreciation of Léa.
async function SaisirAppreciationConseil(navigateur, demo) {
  const { page, entete } = await SeConnecter(navigateur, demo, PR, PROFESSEUR_PRINCIPAL);
  await OngletDeLibelle(page, PR, entete, "BULLETINS");
  assert.strictEqual(await Ouvrir(page, PR, () => entete.click("#btnbulletin_varlixsaisieappreciationpiedpage")),
                     "varlixsaisieappreciationpiedpage");
  const menu = await N.Cadre(page, PR.page);
  await Choisir(page, menu, "menuclasse", new RegExp("^" + CLASSE + "$"));
  await Choisir(page, menu, "menuperiode", new RegExp("^" + PERIODE + "$"));
  await Choisir(page, menu, "menuchoix", /^Conseil de classe$/);
  assert.strictEqual(await SaisirTexte(page, "#listeappreciationspiedpage", ELEVE + " - Appr\xE9" + "ciation globale",
                                       "#validerappreciationspiedpage", APPRECIATION_CONSEIL), APPRECIATION_CONSEIL);
  await Capture(page, demo, "histoire-4-conseil");
  await VerifierPage(page, "the council's appreciation");
  await page.close();
}

// Clicks a header's tab by its caption; the page it opens.
async function OngletDeLibelle(page, espace, entete, libelle) {
  const onglets = await N.Onglets(entete);
  const i = onglets.indexOf(libelle);
  assert.ok(i >= 0, "no tab " + libelle + " in " + JSON.stringify(onglets));
  return Ouvrir(page, espace, () => entete.click("#Onglet" + (i + 1)));
}

// The week of the base's day chosen in a week list of the page frame;
// its detail frame once it shows `selecteur` (the week chosen, once it is
// loaded there).
async function SemaineDeLaBase(page, liste, nom, selecteur) {
  const onglet = await N.Cadre(page, PA.page);
  await onglet.waitForSelector("#" + liste);
  const valeur = await onglet.$eval("#" + liste, (l, lundi) => {
    const o = Array.from(l.options).find((x) => x.text.includes(lundi));
    return o ? o.value : null;
  }, LUNDI_BASE.slice(0, 5));
  assert.ok(valeur, liste + ": no week of " + LUNDI_BASE);
  if ((await onglet.inputValue("#" + liste)) === valeur) return N.CadreMontrant(page, nom, selecteur);
  const semaine = await N.PageDuCadre(page, nom, () => onglet.selectOption("#" + liste, valeur), selecteur);
  await N.Calme(page);
  return semaine;
}

// A page of the parents with a period list (`ouvrir` opens it) and the
// detail frame `nom` of the period chosen: the page of the period shown
// first, then, when it is another one, that of `periode` chosen in the
// list; each once it is loaded in the frame (the list stays usable while
// it loads: the page is what a change really produces).
async function PeriodeChoisie(page, nom, selecteur, ouvrir, periode) {
  let detail = await N.PageDuCadre(page, nom, ouvrir, selecteur);
  const onglet = await N.Cadre(page, PA.page);
  const valeur = await onglet.$eval("#Periode", (s, libelle) => {
    const o = Array.from(s.options).find((x) => x.text === libelle);
    return o ? o.value : null;
  }, periode);
  assert.ok(valeur, "no " + periode + " in the list of " + nom);
  if ((await onglet.inputValue("#Periode")) !== valeur)
    detail = await N.PageDuCadre(page, nom, () => onglet.selectOption("#Periode", valeur), selecteur);
  await N.Calme(page);
  return detail;
}

// The mother: everything the teachers typed, and the week of her daughter.
async function Mere(navigateur, demo, saisie) {
  const { page, entete } = await SeConnecter(navigateur, demo, PA, MERE);
  const selecteur = await N.Selecteur(entete);
  assert.ok(selecteur.noms[selecteur.choisi].startsWith(ELEVE), JSON.stringify(selecteur));

  // The statement of the first term: the new assessment and its mark.
  const releve = await PeriodeChoisie(page, "detailreleve", "table, .Message",
    async () => assert.strictEqual(await OngletDeLibelle(page, PA, entete, "NOTES"), "releve"), PERIODE);
  // The French row: the pupil's average is that of the teacher's sheet,
  // and under the new assessment's date stands Léa's mark.
  const francais = (await LignesTableau(releve)).find((l) => /^Fran\xE7ais\n/.test(l[1] || ""));
  assert.ok(francais, "no French row on the statement");
  assert.strictEqual(francais[2], saisie.moyenne, JSON.stringify(francais));
  const dateCourte = saisie.date.slice(0, 6) + saisie.date.slice(-2);
  assert.strictEqual(await releve.evaluate(([date, note]) => {
    const dates = Array.from(document.querySelectorAll("td")).filter((c) => c.innerText.trim() === date);
    if (dates.length !== 1) return "the date " + date + " shows " + dates.length + " times";
    const d = dates[0].getBoundingClientRect();
    // The cells of its column below it, down to the next row of dates.
    const sous = Array.from(document.querySelectorAll("td")).filter((c) => {
      const r = c.getBoundingClientRect();
      return r.top >= d.bottom && r.left < d.right && r.right > d.left && c.querySelector("td") === null;
    }).sort((x, y) => x.getBoundingClientRect().top - y.getBoundingClientRect().top).map((c) => c.innerText.trim());
    const fin = sous.findIndex((t) => /^\d\d\/\d\d\/\d\d$/.test(t));
    return sous.slice(0, fin < 0 ? sous.length : fin).find((t) => t !== "") || "nothing under " + date;
  }, [dateCourte, NOTE_LUE]), NOTE_LUE);
  await Capture(page, demo, "histoire-5-releve");
  await VerifierPage(page, "the statement");

  // The report card of the first term: the French average of the
  // teacher's sheet, both appreciations.
  const bulletin = await PeriodeChoisie(page, "bulletindetail", "table",
    async () => assert.strictEqual(await Ouvrir(page, PA, () => entete.click("#btnNotes_bulletin")), "bulletin"),
    PERIODE);
  await bulletin.waitForFunction(() => document.body && document.body.textContent.includes("Absences"), null, { timeout: ATTENTE_MS });
  const lignes = await LignesTableau(bulletin);
  const entetes = lignes.find((l) => l.includes("Rang"));
  assert.ok(entetes, "no header on the report card");
  const ligneMatiere = (motif) => {
    const l = lignes.find((x) => motif.test(x[1] || ""));
    assert.ok(l, "no row " + motif + " on the report card");
    return l;
  };
  // The pupil's average comes right after the rank.
  assert.strictEqual(ligneMatiere(/^Fran\xE7ais\n/)[entetes.indexOf("Rang") + 1], saisie.moyenne);
  assert.ok(ligneMatiere(/^Math\xE9matiques\n/).includes(APPRECIATION));
  assert.ok(lignes.some((l) => l.some((c) => c.includes(APPRECIATION_CONSEIL))), "the council's appreciation");
  await Capture(page, demo, "histoire-6-bulletin");
  await VerifierPage(page, "the report card");

  // School life: the absences of November, then the week's timetable.
  await OngletDeLibelle(page, PA, entete, "VIE SCOLAIRE");
  assert.strictEqual(await Ouvrir(page, PA, () => entete.click("#btnvs_retard")), "retard");
  const cadreAbsences = await N.Cadre(page, PA.page);
  await cadreAbsences.waitForSelector("#idperiode");
  const novembre = await cadreAbsences.$eval("#idperiode", (s) => {
    const o = Array.from(s.options).find((x) => x.textContent.startsWith("Nov."));
    return o ? o.value : null;
  });
  assert.ok(novembre, "no November in the absences' periods");
  await cadreAbsences.selectOption("#idperiode", novembre);
  await N.Calme(page);
  const absences = await N.CadreMontrant(page, "absencesretardsdetail", "#grilleabsences table");
  await absences.waitForFunction(() => document.body && /Novembre/.test(document.body.textContent), null, { timeout: ATTENTE_MS });
  // Léa away from the 27th, ill: a block of days with its reason.
  const absence = await absences.$$eval("td[data-fenetre]", (cellules) => cellules.map((c) => ({
    jours: Array.from(c.querySelectorAll(".ab_date")).map((j) => j.textContent.trim()),
    texte: c.innerText,
  })).find((c) => c.jours.includes("27")));
  assert.ok(absence && /MALADIE AVEC CERTIFICAT/.test(absence.texte), JSON.stringify(absence));
  await Capture(page, demo, "histoire-7-absences");
  await VerifierPage(page, "the absences");

  assert.strictEqual(await Ouvrir(page, PA, () => entete.click("#btnvs_vek")), "vek");
  const vek = await SemaineDeLaBase(page, "Semaine", "detailvek", "td[onclick^='FicheCours']");
  const semaine = await vek.innerText("body");
  assert.ok(semaine.includes("lundi " + LUNDI_BASE.slice(0, 5)) && /FRANC - Fran\xE7ais/.test(semaine), semaine);
  // One account of who teaches what: the week's French lessons are given
  // by the statement's French teacher.
  const professeurFrancais = francais[1].split("\n").slice(1).join(" ").trim();
  const coursFrancais = await vek.$$eval("td[onclick^='FicheCours']", (cs) =>
    cs.map((c) => c.innerText).filter((t) => /FRANC - Fran\xE7ais/.test(t)));
  assert.ok(professeurFrancais && coursFrancais.length > 0 && coursFrancais.every((t) => t.includes(professeurFrancais)),
            JSON.stringify({ professeurFrancais, coursFrancais }));
  await Capture(page, demo, "histoire-8-emploi-du-temps");
  await VerifierPage(page, "the timetable");

  // Information: the week's agenda (the school's events around the base's
  // day) and the canteen's menus.
  await OngletDeLibelle(page, PA, entete, "INFORMATIONS");
  assert.strictEqual(await Ouvrir(page, PA, () => entete.click("#btninfosgen_agenda")), "agenda");
  const agenda = await SemaineDeLaBase(page, "domainesemaine", "detailagenda", "#agenda .Agenda_Evenement");
  assert.ok((await agenda.innerText(".Agenda_Entete")).includes(LUNDI_BASE));
  assert.ok((await agenda.innerText("#agenda")).includes("Semaine du go\xFBt"));
  await Capture(page, demo, "histoire-9-agenda");
  assert.strictEqual(await Ouvrir(page, PA, () => entete.click("#btninfosgen_menus")), "menus");
  const menus = await SemaineDeLaBase(page, "domainesemaine", "detailmenus", "#menus .Menus_Nom");
  assert.ok((await menus.innerText(".Menus_Entete")).includes(LUNDI_BASE));
  assert.ok((await menus.$$(".Menus_Aliment")).length > 0, "the dishes of the menus");
  await Capture(page, demo, "histoire-10-menus");
  await VerifierPage(page, "the agenda and menus");
  await page.close();
}

// ---------------------------------------------------------------- today

// The mother on today's demo: the news, whose answered items say so; her
// contact details saved, and the page that says so.
async function MereAujourdhui(navigateur, demo) {
  const { page, entete } = await SeConnecter(navigateur, demo, PA, MERE);
  assert.strictEqual(await OngletDeLibelle(page, PA, entete, "INFORMATIONS"), "infodiv");
  const onglet = await N.Cadre(page, PA.page);
  await N.CadreMontrant(page, "detailactualite", "#actualite");
  await N.Calme(page);
  assert.ok((await onglet.$$(".Actualites_Repondu")).length > 0, "no answered item in today's news");
  await Capture(page, demo, "aujourdhui-1-actualites");
  await VerifierPage(page, "today's news");

  assert.strictEqual(await OngletDeLibelle(page, PA, entete, "COMPTE"), "compte");
  const compte = await N.CadreMontrant(page, "detailcompte", "#validercoordonnees");
  await compte.fill("#email", COURRIEL);
  // The account page again, once loaded, saying they are saved.
  const enregistre = await N.PageDuCadre(page, "detailcompte", () => compte.click("#validercoordonnees"),
    "#message.Compte_Reussi");
  assert.match(await enregistre.textContent("#message"), /enregistr/);
  await N.Calme(page);
  assert.strictEqual(await enregistre.inputValue("#email"), COURRIEL);
  await Capture(page, demo, "aujourdhui-2-compte");
  await VerifierPage(page, "the contact details saved");
  await page.close();
}

// ---------------------------------------------------------------- the tour

// A teacher's menu: its first class (or group) and its first choice, so
// that its detail page comes.
async function PremiersChoix(page, espace) {
  const menu = page.frame({ name: espace.page });
  if (!menu) return;
  for (const id of ["menuclasse", "menuchoix"]) {
    const premier = await menu.$eval("#" + id, (l) =>
      (!l.disabled && l.selectedIndex <= 0 && l.options.length > 1 ? l.options[1].value : null)).catch(() => null);
    if (premier === null) continue;
    await menu.selectOption("#" + id, premier);
    await N.Calme(page);
  }
}

// Every tab and sub-tab the header of a user offers; the pages opened.
async function Visiter(navigateur, demo, espace, compte) {
  const { page, entete } = await SeConnecter(navigateur, demo, espace, compte);
  const onglets = await N.Onglets(entete);
  assert.ok(onglets.length > 1, compte.login + ": " + JSON.stringify(onglets));
  let pages = 0;
  const vue = async (nom) => {
    if (espace === PR) await PremiersChoix(page, espace);
    const etape = compte.login + " " + nom;
    await VerifierPage(page, etape);
    await Capture(page, demo, "tour-" + compte.login.toLowerCase() + "-" + String(++pages).padStart(2, "0") + "-" + nom);
  };
  for (let i = 0; i < onglets.length; i++) {
    const premiere = await Ouvrir(page, espace, () => entete.click("#Onglet" + (i + 1)));
    const sousOnglets = await entete.$$eval("[id^=btn]", (cellules) => cellules
      .filter((c) => c.className !== "hide")
      .map((c) => ({ id: c.id, choisi: c.className === "Onglet_SousOngletSelectionne" })));
    if (sousOnglets.length === 0) await vue(premiere);
    for (const s of sousOnglets) {
      const nom = s.choisi ? premiere : await Ouvrir(page, espace, () => entete.click("#" + s.id));
      await vue(nom);
    }
  }
  await page.close();
  return pages;
}

// The refusals the event journal holds.
function RefusJournalises(demo) {
  const dossier = path.join(demo.travail, "programme", "journaux", "evenements");
  const refus = [];
  for (const f of fs.existsSync(dossier) ? fs.readdirSync(dossier) : [])
    for (const ligne of fs.readFileSync(path.join(dossier, f), "latin1").split("\n"))
      if (ligne.startsWith("<SCRIPT>AjouterEvenement") && JOURNAL_REFUS.test(ligne)) refus.push(ligne);
  return refus;
}

// The story, on the demo made on the base's day (stopped afterwards: what
// went wrong with its programs fails the test too).
async function Histoire(navigateur) {
  const demo = await N.DemarrerDemo("histoire-jour-de-la-base", { jourBase: JOUR_BASE });
  let fautes = [];
  try {
    const saisie = await SaisirNotes(navigateur, demo);
    await SaisirAppreciation(navigateur, demo);
    await SaisirAppreciationConseil(navigateur, demo);
    await Mere(navigateur, demo, saisie);
    assert.deepStrictEqual(RefusJournalises(demo), []);
  } finally {
    fautes = await demo.arreter();
  }
  assert.deepStrictEqual(fautes, [], "the story's demo when it stopped; journals: " + demo.travail);
}

N.Executer("histoire", async (demo, navigateur) => {
  await Histoire(navigateur);
  await MereAujourdhui(navigateur, demo);

  // Parents and teachers in turn: the sessions of one space a second apart.
  let pages = 0;
  for (let i = 0; i < PARENTS_VISITEURS.length; i++) {
    pages += await Visiter(navigateur, demo, PA, PARENTS_VISITEURS[i]);
    pages += await Visiter(navigateur, demo, PR, PROFESSEURS_VISITEURS[i]);
  }
  console.log("histoire: " + pages + " pages opened by three parents and three teachers");
  assert.deepStrictEqual(RefusJournalises(demo), []);
}, { jourBase: N.Aujourdhui() });
