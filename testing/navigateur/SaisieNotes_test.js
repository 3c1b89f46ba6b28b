// Grade entry in a real browser, against the demo: a demo teacher opens
// the grade sheet of his class (class, term and service chosen in the
// menu), creates an assessment, types marks (the averages follow), then
// validates: the wait page, then his sheet again with the marks stored on
// the main server. Then the numbers of the service window from 100 up:
// shown again as stored (two decimals), left as they are when another
// field of the window changes, a service's coefficient from 128 up taken.
// Any page error, console error or dialog fails the test.
"use strict";

const assert = require("assert");
const path = require("path");
const N = require("./Navigateur.js");

const P = N.ESPACES.professeur;
const PROFESSEUR = { login: "SMARTIN", motDePasse: "sophie2025" };
const CLASSE = "4A";
const PERIODE = "1er trimestre";
const MATIERE = /fran/i;
const DATE_DEVOIR = "14/10/2025";
const COMMENTAIRE = "Dict\xE9" + "e";
const NOTES = ["15,5", "abs", "9.25"];
const ATTENTE_MS = 30000;

// The sheet in the menu's detail frame, once its table is built.
async function Feuille(page) {
  const detail = await N.Cadre(page, "detailvarlix");
  await detail.waitForSelector("#tableaunotes", { timeout: ATTENTE_MS });
  return detail;
}

// The sheet with the averages by period, which shows the service window's
// numbers: the menu's selection with its mode 1.
async function FeuilleAvecService(page, menu) {
  const feuille = await Feuille(page);
  const attente = feuille.waitForNavigation({ timeout: ATTENTE_MS });
  await menu.evaluate(() => Menu_Envoyer("0", Menu_Selection().replace(/[0-9]+\^%$/, "1^%")));
  await attente;
  return Feuille(page);
}

// The numbers of the service window, as shown.
const NOMBRES_SERVICE = ["#servicecoefficient", "#servicecoefhaute", "#servicecoefbasse"];
async function NombresService(feuille) {
  await feuille.evaluate(() => afficherleservice());
  const nombres = [];
  for (const id of NOMBRES_SERVICE) nombres.push(await feuille.inputValue(id));
  return nombres;
}

// Numbers typed in the service window (id: text), then the validation:
// the refusal page's message, or null once the sheet is back.
async function ValiderService(page, feuille, nombres) {
  await feuille.evaluate(() => afficherleservice());
  for (const [id, texte] of Object.entries(nombres)) {
    await feuille.fill(id, texte);
    await feuille.dispatchEvent(id, "change");
  }
  const attente = feuille.waitForNavigation({ timeout: ATTENTE_MS });
  await feuille.click("#boutonvalidation1");
  await attente;
  const detail = await N.Cadre(page, "detailvarlix");
  await detail.waitForSelector("#tableaunotes, body > div.Message", { timeout: ATTENTE_MS });
  const refus = await detail.$eval("body > div.Message", (e) => e.textContent).catch(() => null);
  return { refus };
}

N.Executer("saisie-notes", async (demo, navigateur) => {
  const page = await N.NouvellePage(navigateur);
  await page.goto(demo.adresse + P.adresse);
  await N.Connecter(page, P, PROFESSEUR.login, PROFESSEUR.motDePasse);
  await N.EnteteChargee(page, P, true);

  // The menu of grade entry by class: the class, the term, the service.
  const menu = await N.Cadre(page, P.page);
  await N.ChoisirOption(menu, "menuclasse", CLASSE);
  await N.ChoisirOption(menu, "menuperiode", PERIODE);
  await N.ChoisirOption(menu, "menuchoix", MATIERE);
  let feuille = await Feuille(page);
  N.VerifierSansFaute(page, "the grade sheet");
  const eleves = await feuille.evaluate(() => nombreeleve);
  assert.ok(eleves >= NOTES.length, "pupils on the sheet: " + eleves);
  const avant = await feuille.evaluate(() => SaisieNote_Devoirs().length);

  // A new assessment: its window, its date and comment.
  await feuille.click("#creerundevoir");
  await feuille.fill("#devoirdate", DATE_DEVOIR);
  await feuille.fill("#devoircommentaire", COMMENTAIRE);
  await feuille.click("#devoirvalider");
  const index = await feuille.evaluate(() => liste_de_devoirs.length - 1);
  assert.strictEqual(await feuille.evaluate(() => SaisieNote_Devoirs().length), avant + 1);

  // Marks typed in its column: the pupil's average follows.
  const moyenneAvant = await feuille.textContent("#moyenne_0");
  for (let e = 0; e < NOTES.length; e++) {
    await feuille.fill("#note_" + e + "_" + index, NOTES[e]);
    await feuille.dispatchEvent("#note_" + e + "_" + index, "change");
  }
  const moyenneApres = await feuille.textContent("#moyenne_0");
  assert.notStrictEqual(moyenneApres, moyenneAvant, "the average follows the typing");
  await page.screenshot({ path: path.join(demo.travail, "saisie-notes-saisie.png") });
  N.VerifierSansFaute(page, "typing");

  // Validation: the wait page, then the sheet again with the new assessment.
  const attente = feuille.waitForNavigation({ timeout: ATTENTE_MS });
  await feuille.click("#boutonvalidation1");
  await attente;
  const detail = await N.Cadre(page, "detailvarlix");
  await detail.waitForFunction(() => /Validation en cours/.test(document.body ? document.body.textContent : ""),
                               null, { timeout: ATTENTE_MS }).catch(() => {});
  await page.screenshot({ path: path.join(demo.travail, "saisie-notes-attente.png") });
  feuille = await Feuille(page);
  await feuille.waitForFunction((n) => SaisieNote_Devoirs().length === n, avant + 1, { timeout: ATTENTE_MS });
  const lu = await feuille.evaluate((c) => {
    const d = SaisieNote_Devoirs().find((x) => x.commentaire === c);
    return d ? { numero: d.numero, date: d.date, notes: d.notes.slice(0, 3) } : null;
  }, COMMENTAIRE);
  assert.ok(lu, "the new assessment comes back");
  assert.notStrictEqual(lu.numero, "0");
  assert.strictEqual(lu.date, DATE_DEVOIR);
  assert.deepStrictEqual(lu.notes, ["15,50", "Abs", "9,25"]);
  await page.screenshot({ path: path.join(demo.travail, "saisie-notes.png") });
  N.VerifierSansFaute(page, "after the validation");

  // The service window: typed -> shown again, each validation taken.
  feuille = await FeuilleAvecService(page, menu);
  const etapes = [
    { tape: { "#servicecoefficient": "100,05", "#servicecoefhaute": "127.99" }, montre: ["100,05", "127,99", null] },
    // Another field only: the two others stay as stored.
    { tape: { "#servicecoefbasse": "2" }, montre: ["100,05", "127,99", "2,00"] },
    { tape: { "#servicecoefficient": "200.5" }, montre: ["200,50", "127,99", "2,00"] },
  ];
  for (const etape of etapes) {
    const r = await ValiderService(page, feuille, etape.tape);
    assert.strictEqual(r.refus, null, "typed " + JSON.stringify(etape.tape) + ": refused " + r.refus);
    feuille = await FeuilleAvecService(page, menu);
    const montres = await NombresService(feuille);
    console.log("saisie-notes: service window " + JSON.stringify(etape.tape) + " -> shown " + JSON.stringify(montres));
    etape.montre.forEach((m, i) => {
      if (m !== null) assert.strictEqual(montres[i], m, NOMBRES_SERVICE[i] + " after " + JSON.stringify(etape.tape));
    });
  }
  N.VerifierSansFaute(page, "the service window");
});
