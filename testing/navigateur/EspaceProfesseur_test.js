// The teachers' space in a real browser, against the demo: the home page
// of a visitor, a refused login and its message, the login of a demo
// teacher (the tabs of what he teaches, the sub-tabs of the tab opened
// first), the logout back to the home page. Any page error, console error
// or dialog fails the test.
"use strict";

const assert = require("assert");
const path = require("path");
const N = require("./Navigateur.js");

const MESSAGE_REFUS = "Identifiant ou mot de passe incorrect.";
const TEXTE_SE_CONNECTER = "Se connecter";
const TEXTE_SE_DECONNECTER = "Se d\xE9connecter";
// A demo teacher who teaches classes and a language group, with every
// right: every tab.
const PROFESSEUR = { login: "SMARTIN", motDePasse: "sophie2025", nom: "Martin Sophie" };
const ONGLETS_PROFESSEUR = ["NOTES", "BULLETINS", "INFORMATIONS", "ACC\xC8S PERSONNEL"];
// The sub-tabs of the tab opened first: the entry of grades.
const SOUS_ONGLETS_NOTES = ["SAISIE PAR CLASSE", "SAISIE PAR GROUPE", "RELEV\xC9S DE NOTES"];
// One new session a second per address and space: a logout opens one.
const DELAI_SESSION_MS = 1100;

// The tab captions of the header, in order.
function Onglets(entete) {
  return entete.$$eval("[id^=Onglet]", (cellules) =>
    cellules.filter((c) => /^Onglet[0-9]+$/.test(c.id)).map((c) => c.textContent));
}

// The captions of the sub-tabs shown, in order.
function SousOnglets(entete) {
  return entete.$$eval("[id^=btn]", (cellules) =>
    cellules.filter((c) => !c.classList.contains("hide")).map((c) => c.textContent));
}

// The header as it stands once its initialisation ran (the button enabled).
async function EnteteChargee(page, connecte) {
  const entete = await N.Cadre(page, "entetevarlix");
  const libelle = connecte ? TEXTE_SE_DECONNECTER : TEXTE_SE_CONNECTER;
  await entete.waitForFunction((l) => {
    const b = document.getElementById("idbouton");
    return b && !b.disabled && b.value === l;
  }, libelle, { timeout: 15000 });
  return entete;
}

async function Connecter(page, login, motDePasse) {
  const entete = await EnteteChargee(page, false);
  await entete.fill("#idcompte", login);
  await entete.fill("#idpwd", motDePasse);
  await entete.click("#idbouton");
}

N.Executer("espace-professeur", async (demo, navigateur) => {
  const page = await N.NouvellePage(navigateur);
  await page.goto(demo.adresse + "/professeur");

  // A visitor: one tab and the home page in the page frame.
  let entete = await EnteteChargee(page, false);
  assert.deepStrictEqual(await Onglets(entete), ["ACCUEIL"]);
  const onglet = await N.Cadre(page, "ongletvarlix");
  await onglet.waitForSelector("#accueil");
  assert.strictEqual(await onglet.$("#messageaccueil"), null);
  N.VerifierSansFaute(page, "home page");

  // A wrong password: refused, and the home page tells why.
  await Connecter(page, PROFESSEUR.login, "mauvais2025");
  await onglet.waitForSelector("#messageaccueil", { timeout: 15000 });
  assert.strictEqual(await onglet.textContent("#messageaccueil"), MESSAGE_REFUS);
  entete = await EnteteChargee(page, false);
  assert.deepStrictEqual(await Onglets(entete), ["ACCUEIL"]);
  N.VerifierSansFaute(page, "refused login");

  // The teacher: his tabs, the first tab open on its first sub-tab.
  await Connecter(page, PROFESSEUR.login, PROFESSEUR.motDePasse);
  entete = await EnteteChargee(page, true);
  assert.deepStrictEqual(await Onglets(entete), ONGLETS_PROFESSEUR);
  assert.deepStrictEqual(await SousOnglets(entete), SOUS_ONGLETS_NOTES);
  assert.notStrictEqual(await entete.inputValue("#idpwd"), PROFESSEUR.motDePasse, "the password is not shown again");
  await page.screenshot({ path: path.join(demo.travail, "espace-professeur.png") });
  N.VerifierSansFaute(page, "teacher logged in");

  // Logout: the visitor's header and the home page again.
  await N.attendre(DELAI_SESSION_MS);
  await entete.click("#idbouton");
  entete = await EnteteChargee(page, false);
  assert.deepStrictEqual(await Onglets(entete), ["ACCUEIL"]);
  await onglet.waitForSelector("#accueil", { timeout: 15000 });
  assert.strictEqual(await onglet.$("#messageaccueil"), null);
  await page.screenshot({ path: path.join(demo.travail, "espace-professeur-accueil.png") });
  N.VerifierSansFaute(page, "logout");
});
