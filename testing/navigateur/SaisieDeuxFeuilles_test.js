// Two grade sheets of one teacher that show the same assessments, in a
// real browser against the demo, the main server slow: the teacher has the
// class sheet of her Spanish group in 3A open in one window and the
// group's sheet (3A and 3B) in another (two sessions). She creates an
// assessment on the first and validates (the wait page), then another on
// the second, validated while the first waits: both are answered
// "Validation en cours !" and both are applied; each window's sheet comes
// back with both assessments, and no refusal is told. Then she deletes an
// assessment on the group's sheet and types a mark in another on the class
// sheet, which still shows the deleted one: both applied likewise. Then
// she deletes another on the group's sheet, and, once that is applied,
// types marks in it and in a third on the class sheet, which still shows
// it: the class sheet's validation is refused there and then (the page
// changed), told as an alert that stays over the marks typed; the refusal
// page's button shows the sheet again as it now is, the third's mark put
// back, the deleted one's told as not put back; one validation saves it.
// Any page error, console error or dialog fails the test.
"use strict";

const assert = require("assert");
const path = require("path");
const N = require("./Navigateur.js");

const P = N.ESPACES.professeur;
const PROFESSEUR = { login: "SMARTIN", motDePasse: "sophie2025" };
const CLASSE = "3A";
const GROUPE = /^ESP2 3A/;
const PERIODE = "1er trimestre";
const MATIERE = /espagnol/i;
// Each synchronous request of the main server answered that late: an entry
// is applied seconds after it is queued.
const DELAI_SERVEUR_MS = 3000;
const ATTENTE_MS = 90000;
const AVIS = ".RefusSaisies";
// How long a refusal must stay in sight.
const TENUE_MS = 5000;

// The sheet in the window's detail frame, once its table is built.
async function Feuille(page) {
  const detail = await N.Cadre(page, "detailvarlix");
  await detail.waitForSelector("#tableaunotes", { timeout: ATTENTE_MS });
  return detail;
}

// A window of the teacher on a sheet of the group: her class's, or the group's.
async function Fenetre(navigateur, demo, groupe) {
  const page = await N.NouvellePage(navigateur);
  const entete = await N.Identifier(page, demo, P, PROFESSEUR);
  if (groupe) {
    await N.PageDemandee(page, P, () => entete.click("#btnNotes_varlixsaisiegroupe"));
    await N.Calme(page);
  }
  const menu = await N.Cadre(page, P.page);
  await N.ChoisirOption(menu, "menuclasse", groupe ? GROUPE : CLASSE);
  await N.ChoisirOption(menu, "menuperiode", PERIODE);
  await N.ChoisirOption(menu, "menuchoix", MATIERE);
  return { page, feuille: await Feuille(page) };
}

// The validation: the wait page (what is told when the entry is refused at
// once, the message page, fails).
async function Valider(fenetre) {
  const attente = fenetre.feuille.waitForNavigation({ timeout: ATTENTE_MS });
  await fenetre.feuille.click("#boutonvalidation1");
  await attente;
  const detail = await N.Cadre(fenetre.page, "detailvarlix");
  await detail.waitForFunction(() => document.body && (/Validation en cours/.test(document.body.textContent) ||
                                                       document.querySelector("body > div.Message")),
                               null, { timeout: ATTENTE_MS });
  const refus = await detail.$eval("body > div.Message", (e) => e.textContent).catch(() => null);
  assert.strictEqual(refus, null, "refused when posted");
}

// A new assessment on the sheet, a mark for its first pupil.
async function Creer(fenetre, date, commentaire, note) {
  const f = fenetre.feuille;
  await f.click("#creerundevoir");
  await f.fill("#devoirdate", date);
  await f.fill("#devoircommentaire", commentaire);
  await f.click("#devoirvalider");
  const index = await f.evaluate(() => liste_de_devoirs.length - 1);
  await f.fill("#note_0_" + index, note);
  await f.dispatchEvent("#note_0_" + index, "change");
}

// The window's sheet once back from its wait page (both entries applied:
// the page of a sheet waits while an entry of its service does): its
// assessments (number, comment, first pupil's cell), and the texts of a
// refusal it tells.
async function Retour(fenetre) {
  fenetre.feuille = await Feuille(fenetre.page);
  await N.Calme(fenetre.page);
  const devoirs = await fenetre.feuille.evaluate(() =>
    SaisieNote_Devoirs().map((d) => ({ numero: d.numero, commentaire: d.commentaire, note: d.notes[0] })));
  const avis = await fenetre.feuille.$$eval(AVIS + " p", (p) => p.map((x) => x.textContent));
  return { devoirs, avis };
}

N.Executer("saisie-deux-feuilles", async (demo, navigateur) => {
  const classe = await Fenetre(navigateur, demo, false);
  const groupe = await Fenetre(navigateur, demo, true);
  const avant = await classe.feuille.evaluate(() => SaisieNote_Devoirs().map((d) => d.numero));
  assert.deepStrictEqual(await groupe.feuille.evaluate(() => SaisieNote_Devoirs().map((d) => d.numero)), avant,
                         "both sheets show the same assessments");
  N.VerifierSansFaute(classe.page, "the class sheet");
  N.VerifierSansFaute(groupe.page, "the group's sheet");

  // An assessment created on each sheet, the second validated while the
  // first waits.
  await Creer(classe, "14/10/2025", "Oral 3A", "12");
  await Valider(classe);
  await Creer(groupe, "15/10/2025", "Oral groupe", "13");
  await Valider(groupe);
  await groupe.page.screenshot({ path: path.join(demo.travail, "saisie-deux-feuilles-attente.png") });
  for (const [nom, fenetre] of [["class sheet", classe], ["group's sheet", groupe]]) {
    const r = await Retour(fenetre);
    assert.deepStrictEqual(r.avis, [], nom + ": a refusal told");
    const crees = r.devoirs.filter((d) => !avant.includes(d.numero));
    assert.deepStrictEqual(crees.map((d) => d.commentaire).sort(), ["Oral 3A", "Oral groupe"], nom);
    assert.ok(crees.every((d) => d.numero !== "0"), nom + ": " + JSON.stringify(crees));
    assert.strictEqual(r.devoirs.length, avant.length + 2, nom);
  }
  await groupe.page.screenshot({ path: path.join(demo.travail, "saisie-deux-feuilles.png") });
  N.VerifierSansFaute(classe.page, "both assessments created");
  N.VerifierSansFaute(groupe.page, "both assessments created");

  // An assessment deleted on the group's sheet (which shows every pupil's
  // marks), a mark typed in another on the class sheet, which still shows
  // the deleted one: validated while the first waits.
  const libres = await groupe.feuille.evaluate(() =>
    SaisieNote_Devoirs().filter((d) => !d.verrouille && d.numero !== "0").map((d) => d.numero));
  assert.ok(libres.length >= 2, "unlocked assessments: " + JSON.stringify(libres));
  const [supprime, note] = libres;
  const i = await groupe.feuille.evaluate((n) => liste_de_devoirs.findIndex((d) => d.numero === n), supprime);
  await groupe.feuille.click("#entetedevoir_" + i);
  await groupe.feuille.click("#devoirsupprimer");
  const j = await classe.feuille.evaluate((n) => liste_de_devoirs.findIndex((d) => d.numero === n), note);
  await classe.feuille.fill("#note_0_" + j, "8");
  await classe.feuille.dispatchEvent("#note_0_" + j, "change");
  await Valider(groupe);
  await Valider(classe);
  for (const [nom, fenetre] of [["group's sheet", groupe], ["class sheet", classe]]) {
    const r = await Retour(fenetre);
    assert.deepStrictEqual(r.avis, [], nom + ": a refusal told");
    assert.ok(!r.devoirs.some((d) => d.numero === supprime), nom + ": " + supprime + " not deleted");
  }
  const marque = await classe.feuille.evaluate((n) => SaisieNote_Devoirs().find((d) => d.numero === n).notes[0], note);
  assert.strictEqual(marque, "8,00", "the mark typed on the class sheet");
  N.VerifierSansFaute(classe.page, "the deletion and the mark");
  N.VerifierSansFaute(groupe.page, "the deletion and the mark");

  // Another deleted on the group's sheet and applied; on the class sheet,
  // which still shows it, marks typed in it and in a third.
  const restants = await groupe.feuille.evaluate(() =>
    SaisieNote_Devoirs().filter((d) => !d.verrouille && d.numero !== "0").map((d) => d.numero));
  assert.ok(restants.length >= 2, "unlocked assessments: " + JSON.stringify(restants));
  const [efface, garde] = restants;
  await groupe.feuille.click("#entetedevoir_" + await groupe.feuille.evaluate((n) =>
    liste_de_devoirs.findIndex((d) => d.numero === n), efface));
  await groupe.feuille.click("#devoirsupprimer");
  await Valider(groupe);
  assert.ok(!(await Retour(groupe)).devoirs.some((d) => d.numero === efface), efface + " not deleted");
  const typees = {};
  for (const [numero, valeur] of [[efface, "6"], [garde, "17"]]) {
    typees[numero] = { id: "#note_0_" + await classe.feuille.evaluate((n) =>
      liste_de_devoirs.findIndex((d) => d.numero === n), numero), valeur };
    await N.Taper(classe.feuille, typees[numero].id, valeur);
  }
  const refus = await N.PageDuCadre(classe.page, "detailvarlix", () => classe.feuille.click("#boutonvalidation1"),
                                    "body > div.Message[role=alert]");
  await N.Calme(classe.page);
  const message = await refus.textContent("body > div.Message");
  assert.ok(/a chang\xE9 depuis l'affichage/.test(message), message);
  assert.ok(/ : 6(?![0-9])/.test(await refus.textContent("#saisierefusee")) &&
            / : 17(?![0-9])/.test(await refus.textContent("#saisierefusee")), await refus.textContent("#saisierefusee"));
  await N.MarquerDocument(refus);
  await N.attendre(TENUE_MS);
  assert.ok(await N.MemeDocument(refus), "the refusal page went by itself");
  const arbre = await N.ArbreAccessible(classe.page, "detailvarlix");
  assert.ok(arbre.some((n) => n.role === "alert" && /a chang\xE9/.test(n.texte)), "no alert for screen readers");
  await classe.page.screenshot({ path: path.join(demo.travail, "saisie-deux-feuilles-refus.png") });

  // Shown again: the third's mark put back, the deleted one's told.
  classe.feuille = await N.PageDuCadre(classe.page, "detailvarlix", () => refus.click("#reafficherpage"), "#saisiereprise");
  await N.Calme(classe.page);
  assert.ok(!(await classe.feuille.evaluate(() => SaisieNote_Devoirs().map((d) => d.numero))).includes(efface));
  const idGarde = "#note_0_" + await classe.feuille.evaluate((n) => liste_de_devoirs.findIndex((d) => d.numero === n), garde);
  assert.strictEqual(await classe.feuille.inputValue(idGarde), "17", "the mark of the assessment that stays, put back");
  const reprise = await classe.feuille.textContent("#saisiereprise");
  assert.ok(/n'ont pas \xE9t\xE9 remises/.test(reprise) && / : 6(?![0-9])/.test(reprise), reprise);
  assert.ok(await N.PageModifiee(classe.page), "put back as a change not validated");
  await Valider(classe);
  const r = await Retour(classe);
  assert.deepStrictEqual(r.avis, [], "a refusal told");
  assert.strictEqual(r.devoirs.find((d) => d.numero === garde).note, "17,00", "the mark put back, saved");
  N.VerifierSansFaute(classe.page, "the page changed");
  N.VerifierSansFaute(groupe.page, "the page changed");
}, { delaiReponse: DELAI_SERVEUR_MS });
