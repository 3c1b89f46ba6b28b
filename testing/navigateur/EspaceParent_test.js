// The parents' space in a real browser, against the demo: the home page of
// a visitor, a refused login and its message, the login of a parent of two
// children (the tabs, the pupil selector, a change of child that the next
// requests carry, another tab and a sub-tab, each request accepted in
// turn), the logout; then the parents whose children's names
// hold quotes, a backslash and markup: no dialog, no page error, the names
// shown as text. Any page error, console error or dialog fails the test.
"use strict";

const assert = require("assert");
const path = require("path");
const N = require("./Navigateur.js");

const MESSAGE_REFUS = "Identifiant ou mot de passe incorrect.";
// The tabs that the demo's parents'-site parameters publish.
const ONGLETS_PARENT = ["INFORMATIONS", "NOTES", "VIE SCOLAIRE", "COMPTE"];
const P = N.ESPACES.parent;
const { Onglets, Selecteur, SousOngletVisible } = N;

function EnteteChargee(page, connecte) { return N.EnteteChargee(page, P, connecte); }
function Connecter(page, login, motDePasse) { return N.Connecter(page, P, login, motDePasse); }
function Deconnecter(page) { return N.Deconnecter(page, P); }
function PageDemandee(page, action) { return N.PageDemandee(page, P, action); }
// The news frame, the first page of a parent, asks its item at once: the
// next request of the header waits until that page has handed the next
// page key on, so that the two never carry the same key.
async function DetailActualites(page) {
  const requete = await page.waitForRequest((r) => r.url().endsWith("/aiguillageparentdetail.htm"));
  const cle = (N.Champ(requete, "entete") || "").split("^%")[1];
  const connexion = await N.Cadre(page, "enteteconnexion");
  await connexion.waitForFunction((c) => Connexion_ClePage !== c, cle, { timeout: 15000 });
}

N.Executer("espace-parent", async (demo, navigateur) => {
  const page = await N.NouvellePage(navigateur);
  await page.goto(demo.adresse + P.adresse);

  // A visitor: one tab, the home page in the page frame, no selector.
  let entete = await EnteteChargee(page, false);
  assert.deepStrictEqual(await Onglets(entete), ["ACCUEIL"]);
  const onglet = await N.Cadre(page, P.page);
  await onglet.waitForSelector("#accueil");
  assert.strictEqual((await Selecteur(entete)).visible, false);
  N.VerifierSansFaute(page, "home page");

  // A wrong password: refused, and the home page tells why.
  await Connecter(page, "MDUPONT", "mauvais2025");
  await onglet.waitForSelector("#messageaccueil", { timeout: 15000 });
  assert.strictEqual(await onglet.textContent("#messageaccueil"), MESSAGE_REFUS);
  entete = await EnteteChargee(page, false);
  assert.deepStrictEqual(await Onglets(entete), ["ACCUEIL"]);
  N.VerifierSansFaute(page, "refused login");

  // A parent of two children: the parents' tabs and both children.
  let detail = DetailActualites(page);
  await Connecter(page, "MDUPONT", "marie2025");
  entete = await EnteteChargee(page, true);
  await detail;
  assert.deepStrictEqual(await Onglets(entete), ONGLETS_PARENT);
  assert.notStrictEqual(await entete.inputValue("#idpwd"), "marie2025", "the password is not shown again");
  let selecteur = await Selecteur(entete);
  assert.strictEqual(selecteur.visible, true);
  assert.strictEqual(selecteur.noms.length, 2, JSON.stringify(selecteur.noms));
  assert.ok(selecteur.noms.every((n) => n.startsWith("Dupont ") || n.startsWith("DUPONT ")), JSON.stringify(selecteur.noms));
  assert.strictEqual(selecteur.choisi, 0);

  // Switching child, back and forth: each request carries the child chosen.
  for (const index of [1, 0, 1]) {
    detail = DetailActualites(page);
    const demande = await PageDemandee(page, () => entete.selectOption("#idselectcombo", { index: index }));
    assert.strictEqual(demande.page, "infodiv");
    assert.strictEqual(demande.entete[3], selecteur.noms[index]);
    assert.strictEqual((await Selecteur(entete)).choisi, index);
    await detail;
  }

  // Another tab opens on its first sub-tab and hides the others' sub-tabs;
  // a sub-tab asks its page, for the child still chosen.
  let demande = await PageDemandee(page, () => entete.click("#Onglet2"));
  assert.strictEqual(demande.page, "releve");
  // The statement asks for its period's page: the next request follows it.
  await (await N.Cadre(page, "detailreleve")).waitForSelector("table, .Message", { timeout: 20000 });
  assert.strictEqual(await SousOngletVisible(entete, "btnNotes_releve"), true);
  assert.strictEqual(await SousOngletVisible(entete, "btninfosgen_infodiv"), false);
  demande = await PageDemandee(page, () => entete.click("#btnNotes_bulletin"));
  assert.strictEqual(demande.page, "bulletin");
  assert.strictEqual(demande.entete[3], selecteur.noms[1]);
  assert.strictEqual(await entete.$eval("#btnNotes_bulletin", (c) => c.className), "Onglet_SousOngletSelectionne");
  await page.screenshot({ path: path.join(demo.travail, "espace-parent.png") });
  N.VerifierSansFaute(page, "parent logged in");

  // Logout: the visitor's header again.
  entete = await Deconnecter(page);
  assert.deepStrictEqual(await Onglets(entete), ["ACCUEIL"]);
  assert.strictEqual((await Selecteur(entete)).visible, false);
  N.VerifierSansFaute(page, "logout");

  // Names that would break a page written without escaping.
  const familles = [
    { login: "ALEMAIRE", motDePasse: "agnes2025", nom: "<Lemaire " },
    { login: "SOBRIEN", motDePasse: "siobhan2025", nom: "O'Brien " },
    { login: "ADSOUZA", motDePasse: "ana2025", nom: "D\\Souza " },
  ];
  for (const f of familles) {
    await N.attendre(N.DELAI_SESSION_MS);
    detail = DetailActualites(page);
    await Connecter(page, f.login, f.motDePasse);
    entete = await EnteteChargee(page, true);
    await detail;
    selecteur = await Selecteur(entete);
    assert.ok(selecteur.noms.length >= 1 && selecteur.noms.every((n) => n.startsWith(f.nom)),
              f.login + ": " + JSON.stringify(selecteur.noms));
    assert.strictEqual(await entete.$$eval("img[src=x], script:not([src])", (e) =>
      e.filter((x) => x.tagName === "IMG" || /alert/.test(x.textContent)).length), 0);
    await page.screenshot({ path: path.join(demo.travail, "espace-parent-" + f.login.toLowerCase() + ".png") });
    N.VerifierSansFaute(page, f.login);
    await Deconnecter(page);
  }
  N.VerifierSansFaute(page, "end");
});
