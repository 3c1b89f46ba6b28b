// A refused entry told to its author, in a real browser against the demo:
// the same teacher has the appreciation sheet of her class open twice
// (two windows, two sessions). The first window validates a text; the
// second, from its older page, validates another text for the same pupil
// and column. The second is answered "Validation en cours !" like any
// entry, then refused when applied (the text changed meanwhile): the page
// that comes back to the second window says so, and the first text stays.
// Any page error, console error or dialog fails the test.
"use strict";

const assert = require("assert");
const path = require("path");
const N = require("./Navigateur.js");

const P = N.ESPACES.professeur;
const PROFESSEUR = { login: "SMARTIN", motDePasse: "sophie2025" };
const ZONE = "#listeappreciations textarea[aria-label=\"Benali Yasmine - Appr\xE9" + "ciation A Comportement\"]";
const ATTENTE_MS = 30000;

// A window of the teacher on the appreciation sheet of French in 3A.
async function Feuille(navigateur, demo) {
  const page = await N.NouvellePage(navigateur);
  await page.goto(demo.adresse + P.adresse);
  await N.EnteteChargee(page, P, false);
  await (await N.Cadre(page, P.page)).waitForSelector("#accueil");
  await N.PageDemandee(page, P, () => N.Connecter(page, P, PROFESSEUR.login, PROFESSEUR.motDePasse));
  const entete = await N.EnteteChargee(page, P, true);
  await N.attendre(N.DELAI_SESSION_MS);
  await N.PageDemandee(page, P, () => entete.click("#Onglet2"));
  const menu = await N.Cadre(page, P.page);
  await menu.waitForSelector("#menuchoix", { timeout: 15000 });
  await menu.selectOption("#menuclasse", { label: "3A" });
  await menu.selectOption("#menuchoix", { label: "Fran\xE7" + "ais" });
  const detail = await N.Cadre(page, "detailvarlix");
  await detail.waitForSelector(ZONE, { timeout: 15000 });
  return { page, detail };
}

// Types the text, validates, waits for the wait page and for the sheet.
async function Valider(fenetre, texte) {
  await fenetre.detail.fill(ZONE, texte);
  await fenetre.detail.click("#validerappreciations");
  await fenetre.detail.waitForSelector("text=Validation en cours", { timeout: ATTENTE_MS });
  await fenetre.detail.waitForSelector(ZONE, { timeout: ATTENTE_MS });
}

N.Executer("saisie-refusee", async (demo, navigateur) => {
  const seconde = await Feuille(navigateur, demo);
  await N.attendre(N.DELAI_SESSION_MS);
  const premiere = await Feuille(navigateur, demo);

  await Valider(premiere, "Texte de la premi\xE8re fen\xEAtre");
  assert.strictEqual(await premiere.detail.inputValue(ZONE), "Texte de la premi\xE8re fen\xEAtre");
  assert.strictEqual(await premiere.detail.$("[role=alert]"), null, "no refusal for the first window");

  await Valider(seconde, "Texte de la seconde fen\xEAtre");
  const avis = await seconde.detail.waitForSelector("[role=alert]", { timeout: ATTENTE_MS });
  const texte = await avis.textContent();
  assert.ok(/saisie des appr\xE9ciations/.test(texte), texte);
  assert.ok(/n'a pas \xE9t\xE9 enregistr\xE9e/.test(texte), texte);
  assert.ok(/modifi\xE9e par ailleurs/.test(texte), texte);
  assert.ok(await avis.isVisible(), "the notice is shown");
  assert.strictEqual(await seconde.detail.inputValue(ZONE), "Texte de la premi\xE8re fen\xEAtre",
                     "the sheet shows the text that stays");
  await seconde.page.screenshot({ path: path.join(demo.travail, "saisie-refusee.png") });
  N.VerifierSansFaute(seconde.page, "the refused entry told");
  N.VerifierSansFaute(premiere.page, "the first window");
});
