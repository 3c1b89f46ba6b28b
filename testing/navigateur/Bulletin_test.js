// The report card in a real browser, against the demo: a parent opens the
// report-card sub-tab, the period list shows and the report card of the
// last published period comes in its frame, with its evolution pictures;
// another period is chosen and its report card comes; a parent whose
// children's names hold quotes,
// backslashes and markup opens it too. Any page error, console error or
// dialog fails the test; screenshots go to the test's folder.
"use strict";

const assert = require("assert");
const path = require("path");
const N = require("./Navigateur.js");

const P = N.ESPACES.parent;
const CADRE_DETAIL = "bulletindetail";
// Half a second without a request under way: a frame's detail page is asked
// after its own load.
const CALMES = 10;

// The report card an action brings into its frame, once loaded there (the
// period list stays usable while it loads: the new report card is what
// the change produces); its cells.
async function BulletinAffiche(page, action) {
  const detail = await N.PageDuCadre(page, CADRE_DETAIL, action, "table");
  return detail.$$eval("td", (cellules) => cellules.map((c) => c.textContent.trim()));
}

// A page asked through the header, once answered and once whatever it
// asks by itself (a menu's detail page) is answered too: the next request
// then carries the last page key.
async function PageChargee(page, espace, action) {
  const demande = await N.PageDemandee(page, espace, action);
  await N.Calme(page, CALMES);
  return demande;
}

async function NouvellePage(navigateur, demo) {
  const page = await N.NouvellePage(navigateur);
  page.demo = demo;
  return page;
}

// The login once the visitor's home page is there; the header once the
// first page of the space is answered.
async function SeConnecter(page, espace, login, motDePasse) {
  await page.goto(page.demo.adresse + espace.adresse);
  await N.EnteteChargee(page, espace, false);
  await (await N.Cadre(page, espace.page)).waitForSelector("#accueil");
  await PageChargee(page, espace, () => N.Connecter(page, espace, login, motDePasse));
  return N.EnteteChargee(page, espace, true);
}

// The report-card sub-tab opened: its page frame and the cells of the
// report card it shows first.
async function OuvrirBulletin(page, login, motDePasse) {
  const entete = await SeConnecter(page, P, login, motDePasse);
  await PageChargee(page, P, () => entete.click("#Onglet2"));
  const cellules = await BulletinAffiche(page, async () => {
    const demande = await N.PageDemandee(page, P, () => entete.click("#btnNotes_bulletin"));
    assert.strictEqual(demande.page, "bulletin");
  });
  const onglet = await N.Cadre(page, P.page);
  await onglet.waitForSelector("#Periode", { timeout: 15000 });
  return { onglet, cellules };
}

N.Executer("bulletin", async (demo, navigateur) => {
  const page = await NouvellePage(navigateur, demo);
  const ouvert = await OuvrirBulletin(page, "MDUPONT", "marie2025");
  const onglet = ouvert.onglet;
  const periodes = await onglet.$eval("#Periode", (s) => Array.from(s.options).map((o) => o.text));
  assert.ok(periodes.includes("1er trimestre"), JSON.stringify(periodes));
  assert.ok(periodes.some((p) => p.startsWith("* ")), "the free periods: " + JSON.stringify(periodes));
  let cellules = ouvert.cellules;
  for (const entete of ["Mati\xE8res", "Moyennes", "\xC9l\xE8ve", "Classe"])
    assert.ok(cellules.includes(entete), entete + " in " + JSON.stringify(cellules.slice(0, 20)));
  assert.ok(cellules.some((c) => c.startsWith("Moyennes g")), "the general averages");
  // The evolution pictures, shown at the size they are drawn.
  const images = await (await N.Cadre(page, CADRE_DETAIL)).$$eval("img", (is) =>
    is.map((i) => ({ source: i.getAttribute("src"), largeur: i.naturalWidth, hauteur: i.naturalHeight })));
  assert.ok(images.length > 0, "no evolution picture");
  for (const i of images) assert.deepStrictEqual([i.largeur, i.hauteur], [16, 16], JSON.stringify(i));
  await page.screenshot({ path: path.join(demo.travail, "bulletin-parent.png"), fullPage: true });
  N.VerifierSansFaute(page, "the report card of the last period");

  // The first term: its appreciations are there.
  assert.notStrictEqual(await onglet.$eval("#Periode", (s) => s.options[s.selectedIndex].text), "1er trimestre",
                        "the report card shown first is the last period's");
  cellules = await BulletinAffiche(page, () => onglet.selectOption("#Periode", { label: "1er trimestre" }));
  const detail = await N.Cadre(page, CADRE_DETAIL);
  await detail.waitForFunction(() => document.body && document.body.textContent.includes("Absences"), null, { timeout: 15000 });
  await page.screenshot({ path: path.join(demo.travail, "bulletin-parent-trimestre1.png"), fullPage: true });
  N.VerifierSansFaute(page, "the first term");
  await N.Deconnecter(page, P);

  // Names that hold quotes, a backslash and markup: shown as text.
  await N.attendre(N.DELAI_SESSION_MS);
  const hostile = await NouvellePage(navigateur, demo);
  await OuvrirBulletin(hostile, "ALEMAIRE", "agnes2025");
  await hostile.screenshot({ path: path.join(demo.travail, "bulletin-hostile.png"), fullPage: true });
  N.VerifierSansFaute(hostile, "the report card of a family with hostile names");

  // A teacher: the report-card menu, a class and a pupil; the report card
  // in the menu's detail frame.
  const T = N.ESPACES.professeur;
  const professeur = await NouvellePage(navigateur, demo);
  const entete = await SeConnecter(professeur, T, "SMARTIN", "sophie2025");
  await PageChargee(professeur, T, () => entete.click("#Onglet2"));
  const demande = await N.PageDemandee(professeur, T, () => entete.click("#btnbulletin_varlixbulletin"));
  assert.strictEqual(demande.page, "varlixbulletin");
  const menu = await N.Cadre(professeur, T.page);
  await menu.waitForSelector("#menuclasse", { timeout: 15000 });
  const classes = await menu.$eval("#menuclasse", (s) => Array.from(s.options).map((o) => o.text));
  const classe = classes.find((c) => c.startsWith("3"));
  assert.ok(classe, "a class she teaches: " + JSON.stringify(classes));
  await menu.selectOption("#menuclasse", { label: classe });
  // The class chosen, the menu stands on the current term.
  assert.strictEqual(await menu.$eval("#menuperiode", (s) => s.options[s.selectedIndex].text), "1er trimestre");
  await menu.selectOption("#menuperiode", { label: "1er trimestre" });
  await menu.waitForFunction(() => {
    const s = document.getElementById("menuchoix");
    return s && !s.disabled && s.options.length > 1;
  }, null, { timeout: 15000 });
  await menu.selectOption("#menuchoix", { index: 1 });
  const detailProfesseur = await N.Cadre(professeur, "detailvarlix");
  await detailProfesseur.waitForFunction(() => document.body && document.body.textContent.includes("Moyennes g"), null,
                               { timeout: 30000 });
  const cellulesProfesseur = await detailProfesseur.$$eval("td", (cs) => cs.map((c) => c.textContent.trim()));
  await professeur.screenshot({ path: path.join(demo.travail, "bulletin-professeur.png"), fullPage: true });
  assert.ok(cellulesProfesseur.some((c) => /^\*{10,}$/.test(c)), "a colleague's appreciation masked: " +
            JSON.stringify(cellulesProfesseur));
  N.VerifierSansFaute(professeur, "the teacher's report card");
});
