// The teachers' space in a real browser, against the demo: the home page
// of a visitor, a refused login and its message, the login of a demo
// teacher (the tabs of what he teaches, the first tab open on its first
// sub-tab, another tab and a sub-tab, each request accepted in turn), the
// logout back to the home page. Any page error, console error or dialog
// fails the test.
"use strict";

const assert = require("assert");
const path = require("path");
const N = require("./Navigateur.js");

const MESSAGE_REFUS = "Identifiant ou mot de passe incorrect.";
const P = N.ESPACES.professeur;
const { Onglets, SousOngletVisible } = N;
// A demo teacher who teaches classes and a language group, with every
// right: every tab.
const PROFESSEUR = { login: "SMARTIN", motDePasse: "sophie2025" };
const ONGLETS_PROFESSEUR = ["NOTES", "BULLETINS", "INFORMATIONS", "ACC\xC8S PERSONNEL"];
// The sub-tabs of the tab opened first: the entry of grades and the statements.
const SOUS_ONGLETS_NOTES = ["SAISIE PAR CLASSE", "SAISIE PAR GROUPE", "RELEV\xC9S DE NOTES"];

function EnteteChargee(page, connecte) { return N.EnteteChargee(page, P, connecte); }
function Connecter(page, login, motDePasse) { return N.Connecter(page, P, login, motDePasse); }
function PageDemandee(page, action) { return N.PageDemandee(page, P, action); }

// The captions of the sub-tabs shown, in order.
function SousOnglets(entete) {
  return entete.$$eval("[id^=btn]", (cellules) =>
    cellules.filter((c) => c.className !== "hide").map((c) => c.textContent));
}

N.Executer("espace-professeur", async (demo, navigateur) => {
  const page = await N.NouvellePage(navigateur);
  await page.goto(demo.adresse + P.adresse);

  // A visitor: one tab and the home page in the page frame.
  let entete = await EnteteChargee(page, false);
  assert.deepStrictEqual(await Onglets(entete), ["ACCUEIL"]);
  const onglet = await N.Cadre(page, P.page);
  await onglet.waitForSelector("#accueil");
  assert.strictEqual(await onglet.$("#messageaccueil"), null);
  // The home page's message comes as HTML text: shown as text, markup
  // included, with its line breaks (the parser makes CR LF a LF).
  const message = await onglet.evaluate(() => {
    const d = Professeur_AjouterTexteHtml(document.createElement("div"),
      "l&#39;&eacute;l&egrave;ve &lt;img src=x onerror=alert(1)&gt;<BR/>\r\n<img src=x onerror=alert(2)>fin");
    return { texte: d.textContent, balises: Array.from(d.children).map((e) => e.tagName) };
  });
  assert.deepStrictEqual(message, { texte: "l'\xE9l\xE8ve <img src=x onerror=alert(1)>\nfin", balises: ["BR"] });
  N.VerifierSansFaute(page, "home page");

  // A wrong password: refused, and the home page tells why.
  await Connecter(page, PROFESSEUR.login, "mauvais2025");
  await onglet.waitForSelector("#messageaccueil", { timeout: 15000 });
  assert.strictEqual(await onglet.textContent("#messageaccueil"), MESSAGE_REFUS);
  entete = await EnteteChargee(page, false);
  assert.deepStrictEqual(await Onglets(entete), ["ACCUEIL"]);
  N.VerifierSansFaute(page, "refused login");

  // The teacher: his tabs, the first tab open on its first sub-tab.
  const premiere = await PageDemandee(page, () => Connecter(page, PROFESSEUR.login, PROFESSEUR.motDePasse));
  assert.strictEqual(premiere.page, "varlixsaisieclasse");
  entete = await EnteteChargee(page, true);
  assert.deepStrictEqual(await Onglets(entete), ONGLETS_PROFESSEUR);
  assert.deepStrictEqual(await SousOnglets(entete), SOUS_ONGLETS_NOTES);
  assert.strictEqual(await entete.$eval("#btnNotes_varlixsaisieclasse", (c) => c.className),
                     "Onglet_SousOngletSelectionne");
  assert.notStrictEqual(await entete.inputValue("#idpwd"), PROFESSEUR.motDePasse, "the password is not shown again");

  // Another tab opens on its first sub-tab and hides the others' sub-tabs;
  // a sub-tab asks its page.
  let demande = await PageDemandee(page, () => entete.click("#Onglet3"));
  assert.strictEqual(demande.page, "varlixagenda");
  assert.strictEqual(await SousOngletVisible(entete, "btninformations_varlixvacances"), true);
  assert.strictEqual(await SousOngletVisible(entete, "btnNotes_varlixsaisieclasse"), false);
  demande = await PageDemandee(page, () => entete.click("#btninformations_varlixvacances"));
  assert.strictEqual(demande.page, "varlixvacances");
  await page.screenshot({ path: path.join(demo.travail, "espace-professeur.png") });
  N.VerifierSansFaute(page, "teacher logged in");

  // Logout: the visitor's header and the home page again.
  entete = await N.Deconnecter(page, P);
  assert.deepStrictEqual(await Onglets(entete), ["ACCUEIL"]);
  await onglet.waitForSelector("#accueil", { timeout: 15000 });
  assert.strictEqual(await onglet.$("#messageaccueil"), null);
  await page.screenshot({ path: path.join(demo.travail, "espace-professeur-accueil.png") });
  N.VerifierSansFaute(page, "logout");
});
