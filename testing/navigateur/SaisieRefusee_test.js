// A refused entry told to its author, in a real browser against the demo:
// the same teacher has the appreciation sheet of her class open twice
// (two windows, two sessions). The first window validates a text; the
// second, from its older page, validates another text for the same pupil
// and column. The second is answered "Validation en cours !" like any
// entry, then refused when applied (the text changed meanwhile): the page
// that comes back to the second window says so, and the first text stays.
// That page, once displayed, says so to the server, once: the window's
// next page tells nothing more. Then a second refusal whose page cannot
// say it was displayed (its acknowledgement blocked): the window's next
// pages tell it again, until one of them says it was displayed.
// Any page error, console error or dialog fails the test (but the blocked
// acknowledgement's own).
"use strict";

const assert = require("assert");
const path = require("path");
const N = require("./Navigateur.js");

const P = N.ESPACES.professeur;
const PROFESSEUR = { login: "SMARTIN", motDePasse: "sophie2025" };
const ZONE = "#listeappreciations textarea[aria-label=\"Benali Yasmine - Appr\xE9" + "ciation A Comportement\"]";
const ATTENTE_MS = 30000;

// The acknowledgement a page that tells refused entries posts once displayed.
const ACCUSE = "/accuseavisprofesseur.htm";
const AVIS = ".RefusSaisies";

// The menu page of the window's grade tab (the next page of its header).
async function Menu(fenetre) {
  await N.PageDemandee(fenetre.page, P, () => fenetre.entete.click("#Onglet2"));
  const menu = await N.Cadre(fenetre.page, P.page);
  await menu.waitForSelector("#menuchoix", { timeout: 15000 });
  return menu;
}

// The appreciation sheet of French in 3A in the window, from its menu page.
async function OuvrirFeuille(fenetre, menu) {
  await menu.selectOption("#menuclasse", { label: "3A" });
  await menu.selectOption("#menuchoix", { label: "Fran\xE7" + "ais" });
  fenetre.detail = await N.Cadre(fenetre.page, "detailvarlix");
  await fenetre.detail.waitForSelector(ZONE, { timeout: 15000 });
}

// A window of the teacher on that sheet; it counts the acknowledgements
// its pages post.
async function Feuille(navigateur, demo) {
  const page = await N.NouvellePage(navigateur);
  const fenetre = { page, accuses: 0 };
  page.on("request", (r) => { if (r.url().endsWith(ACCUSE)) fenetre.accuses++; });
  await page.goto(demo.adresse + P.adresse);
  await N.EnteteChargee(page, P, false);
  await (await N.Cadre(page, P.page)).waitForSelector("#accueil");
  await N.PageDemandee(page, P, () => N.Connecter(page, P, PROFESSEUR.login, PROFESSEUR.motDePasse));
  fenetre.entete = await N.EnteteChargee(page, P, true);
  await N.attendre(N.DELAI_SESSION_MS);
  await OuvrirFeuille(fenetre, await Menu(fenetre));
  return fenetre;
}

// The acknowledgement the window's page posts, answered by the server.
function Accuse(fenetre) {
  const reponse = fenetre.page.waitForResponse((r) => r.url().endsWith(ACCUSE), { timeout: ATTENTE_MS });
  reponse.catch(() => {});
  return reponse;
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

  const accuse = Accuse(seconde);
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

  // Displayed, its page said so, once; the window's next page tells nothing.
  assert.strictEqual((await accuse).status(), 200);
  assert.strictEqual(seconde.accuses, 1, "one acknowledgement");
  let menu = await Menu(seconde);
  assert.strictEqual(await menu.$(AVIS), null, "taken off once displayed");
  await OuvrirFeuille(seconde, menu);
  assert.strictEqual(await seconde.detail.$(AVIS), null, "taken off once displayed");
  N.VerifierSansFaute(seconde.page, "the notice taken off");

  // A second refusal, its page unable to say it was displayed.
  await Valider(premiere, "Deuxi\xE8me texte de la premi\xE8re fen\xEAtre");
  await seconde.page.route("**" + ACCUSE, (r) => r.abort());
  const bloque = seconde.page.waitForEvent("requestfailed", (r) => r.url().endsWith(ACCUSE));
  await Valider(seconde, "Deuxi\xE8me texte de la seconde fen\xEAtre");
  assert.ok(await (await seconde.detail.waitForSelector(AVIS, { timeout: ATTENTE_MS })).isVisible());
  await bloque;
  assert.strictEqual(seconde.page.fautes.length, 1, seconde.page.fautes.join("\n"));
  assert.ok(seconde.page.fautes[0].includes(ACCUSE), seconde.page.fautes[0]);
  seconde.page.fautes.length = 0;
  await seconde.page.unroute("**" + ACCUSE);

  // Told again on the window's next pages (its menu page holds it out of
  // sight, below what the frame shows), until the sheet shows it and says so.
  const encore = Accuse(seconde);
  menu = await Menu(seconde);
  assert.ok(/modifi\xE9e par ailleurs/.test(await menu.textContent(AVIS)), "told again");
  await OuvrirFeuille(seconde, menu);
  assert.ok(await (await seconde.detail.waitForSelector(AVIS)).isVisible(), "told again, and shown");
  assert.strictEqual((await encore).status(), 200);
  menu = await Menu(seconde);
  assert.strictEqual(await menu.$(AVIS), null, "taken off once displayed");
  N.VerifierSansFaute(seconde.page, "the notice told again");
  N.VerifierSansFaute(premiere.page, "the first window");
});
