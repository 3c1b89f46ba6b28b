// The grade statement, the timetable and the school-life files in a real
// browser, against the demo: a parent opens the statement of a period, the
// week's timetable with a lesson's card and the next week, the print menu,
// and the school-life files of her second child; then the families whose
// names hold quotes, a backslash and markup open each page; then a
// principal teacher opens the statement of a pupil of her class and writes
// its general appreciation, which the page shows once the main server took
// it. Any page error, console error or dialog fails the test.
"use strict";

const assert = require("assert");
const path = require("path");
const N = require("./Navigateur.js");

const P = N.ESPACES.parent;

// A detail frame of the page frame once its page has come, and that page.
async function Detail(page, nom, selecteur) {
  const cadre = await N.Cadre(page, nom);
  await cadre.waitForSelector(selecteur, { timeout: 20000 });
  return cadre;
}

// A sub-tab of the header: its page frame's request accepted.
async function SousOnglet(page, entete, id) {
  const demande = await N.PageDemandee(page, P, () => entete.click("#" + id));
  return demande.page;
}

// The statement's sub-tab, then the first term chosen: the statement
// that choice brings, loaded in its frame (the period list stays usable
// while it loads).
async function Statement(page, entete) {
  await N.PageDuCadre(page, "detailreleve",
                      async () => assert.strictEqual(await SousOnglet(page, entete, "Onglet2"), "releve"),
                      "table, .Message");
  const onglet = await N.Cadre(page, P.page);
  const periodes = await onglet.$$eval("#Periode option", (o) => o.map((x) => x.value));
  assert.ok(periodes.includes("1*0") && periodes.includes("0*2"), JSON.stringify(periodes));
  assert.notStrictEqual(await onglet.inputValue("#Periode"), "1*0", "the statement shown first is the first term's");
  const reponse = page.waitForResponse((r) => r.url().endsWith("/aiguillageparentdetail.htm"));
  const detail = await N.PageDuCadre(page, "detailreleve", () => onglet.selectOption("#Periode", "1*0"),
                                     "table, .Message");
  assert.ok((await (await reponse).text()).includes("ChangerNumeroAcces"));
  return detail;
}

N.Executer("vie-scolaire-releve", async (demo, navigateur) => {
  const page = await N.NouvellePage(navigateur);
  await page.goto(demo.adresse + P.adresse);
  await N.Connecter(page, P, "MDUPONT", "marie2025");
  let entete = await N.EnteteChargee(page, P, true);
  assert.deepStrictEqual(await N.Onglets(entete), ["INFORMATIONS", "NOTES", "VIE SCOLAIRE", "COMPTE"]);
  await N.Cadre(page, P.page).then((f) => f.waitForSelector("body"));

  // The first term of Léa: her marks in a table, her French among them.
  const releve = await Statement(page, entete);
  const texte = await releve.textContent("body");
  assert.ok(/Fran\u00E7ais/.test(texte), texte.slice(0, 400));
  await page.screenshot({ path: path.join(demo.travail, "releve.png") });
  N.VerifierSansFaute(page, "statement");

  // The timetable: the current week, a lesson's card, the next week, the print menu.
  assert.strictEqual(await SousOnglet(page, entete, "Onglet3"), "vek");
  let vek = await Detail(page, "detailvek", "td[onclick^='FicheCours']");
  const onglet = await N.Cadre(page, P.page);
  // The seventh week of the year (the current one may be its last).
  // The week that list brings, once loaded (never the one it replaces).
  vek = await N.PageDuCadre(page, "detailvek", () => onglet.selectOption("#Semaine", "7"), "td[onclick^='FicheCours']");
  const semaine = await onglet.inputValue("#Semaine");
  assert.strictEqual(semaine, "7");
  await vek.click("td[onclick^='FicheCours']");
  await vek.waitForSelector("#fen1.StyleFen1");
  assert.ok((await vek.textContent("#fen1")).length > 0);
  await page.screenshot({ path: path.join(demo.travail, "emploi-du-temps.png") });
  await vek.click("#fen1 .Fermer");
  await vek.waitForSelector("#fen1.StyleFen1h", { state: "attached" });
  vek = await N.PageDuCadre(page, "detailvek", () => onglet.click(".EmploiDuTemps_Bouton >> nth=1"),
                            "td[onclick^='FicheCours']");
  await onglet.waitForFunction((s) => document.getElementById("Semaine").value === String(Number(s) + 1), semaine);
  await onglet.click("#boutonimprimer");
  assert.strictEqual(await onglet.$eval("#menuimprimer", (m) => m.className.includes("hide")), false);
  N.VerifierSansFaute(page, "timetable");

  // Hugo's school-life files: his published file and its elements.
  const demande = await N.PageDemandee(page, P, () => entete.selectOption("#idselectcombo", { index: 1 }));
  assert.strictEqual(demande.page, "vek");
  await Detail(page, "detailvek", "td[onclick^='FicheCours']");
  assert.strictEqual(await SousOnglet(page, entete, "btnvs_autres"), "autres");
  const dossiers = await Detail(page, "detailviescolaire", "#viescolaire, .Message");
  const contenu = await dossiers.textContent("body");
  assert.ok(/Retenue/.test(contenu) && /Insolence/.test(contenu), contenu.slice(0, 400));
  await page.screenshot({ path: path.join(demo.travail, "vie-scolaire.png") });
  N.VerifierSansFaute(page, "school-life files");
  await N.Deconnecter(page, P);

  // The families whose names would break a page written without escaping.
  for (const login of [["ALEMAIRE", "agnes2025"], ["SOBRIEN", "siobhan2025"], ["ADSOUZA", "ana2025"]]) {
    await N.attendre(N.DELAI_SESSION_MS);
    await N.Connecter(page, P, login[0], login[1]);
    entete = await N.EnteteChargee(page, P, true);
    await N.Cadre(page, P.page).then((f) => f.waitForSelector("body"));
    await Statement(page, entete);
    assert.strictEqual(await SousOnglet(page, entete, "Onglet3"), "vek");
    await Detail(page, "detailvek", "table");
    assert.strictEqual(await SousOnglet(page, entete, "btnvs_autres"), "autres");
    await Detail(page, "detailviescolaire", "#viescolaire, .Message");
    N.VerifierSansFaute(page, login[0]);
    await N.Deconnecter(page, P);
  }

  // The principal teacher of 6A: the statement of a pupil of her class
  // for the first term, and its general appreciation written.
  const T = N.ESPACES.professeur;
  const professeur = await N.NouvellePage(navigateur);
  await professeur.goto(demo.adresse + T.adresse);
  // The visitor's home page, then the login, which asks the first page of
  // the space: the next request follows it.
  await N.EnteteChargee(professeur, T, false);
  await (await N.Cadre(professeur, T.page)).waitForSelector("#accueil");
  await N.PageDemandee(professeur, T, () => N.Connecter(professeur, T, "SMARTIN", "sophie2025"));
  const enteteT = await N.EnteteChargee(professeur, T, true);
  assert.strictEqual((await N.PageDemandee(professeur, T, () => enteteT.click("#btnNotes_varlixreleve"))).page,
                     "varlixreleve");
  const menu = await N.Cadre(professeur, T.page);
  await menu.waitForSelector("#menuclasse");
  await menu.selectOption("#menuclasse", { label: "6A" });
  await menu.selectOption("#menuperiode", { label: "1er trimestre" });
  await menu.selectOption("#menuchoix", { index: 1 });
  let detail = await Detail(professeur, "detailvarlix", "#texteappreciationreleve");
  assert.ok(/Fran\u00E7ais/.test(await detail.textContent("body")));
  const appreciation = "Tr\u00E8s bon trimestre, \u0153uvre appliqu\u00E9e";
  await detail.fill("#texteappreciationreleve", appreciation);
  await detail.click("#validerappreciationreleve");
  // The wait page, then the statement again once the entry is applied.
  let valeur = null;
  for (let essai = 0; essai < 60 && valeur !== appreciation.replace("\u0153", "oe"); essai++) {
    await N.attendre(500);
    try {
      const cadre = professeur.frame({ name: "detailvarlix" });
      valeur = cadre ? await cadre.$eval("#texteappreciationreleve", (z) => z.value).catch(() => null) : null;
    } catch (e) {
      valeur = null;
    }
  }
  assert.strictEqual(valeur, appreciation.replace("\u0153", "oe"));
  await professeur.screenshot({ path: path.join(demo.travail, "releve-professeur.png") });
  N.VerifierSansFaute(professeur, "teacher's statement");
});
