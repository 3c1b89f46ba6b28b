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
const TEXTE_SE_CONNECTER = "Se connecter";
const TEXTE_SE_DECONNECTER = "Se d\xE9connecter";
// The tabs that the demo's parents'-site parameters publish.
const ONGLETS_PARENT = ["INFORMATIONS", "NOTES", "COMPTE"];
// One new session a second per address and space: a logout opens one.
const DELAI_SESSION_MS = 1100;

// The tab captions of the header, in order.
function Onglets(entete) {
  return entete.$$eval("[id^=Onglet]", (cellules) =>
    cellules.filter((c) => /^Onglet[0-9]+$/.test(c.id)).map((c) => c.textContent));
}

// The header as it stands once its initialisation ran (the button enabled).
async function EnteteChargee(page, connecte) {
  const entete = await N.Cadre(page, "entete");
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

async function Deconnecter(page) {
  await N.attendre(DELAI_SESSION_MS);
  const entete = await EnteteChargee(page, true);
  await entete.click("#idbouton");
  return EnteteChargee(page, false);
}

// The pupils of the selector and whether it is shown.
function Selecteur(entete) {
  return entete.$eval("#idselectcombo", (s) => ({
    noms: Array.from(s.options).map((o) => o.text),
    choisi: s.selectedIndex,
    visible: s.style.display !== "none",
  }));
}

// A field of a page request, read back from its posted body (ISO-8859-1,
// percent-encoded).
function Champ(requete, nom) {
  for (const champ of (requete.postData() || "").split("&")) {
    const [n, valeur] = champ.split("=");
    if (n === nom) return unescape(valeur.replace(/\+/g, " "));
  }
  return null;
}

// What an action of the header asks in the page frame: the fields posted,
// once the server accepted the request (the page key chain holds: a
// refused one answers the expired page, without a next key).
async function PageDemandee(page, action) {
  const attendue = page.waitForRequest((r) => r.url().endsWith("/aiguillageparent.htm"));
  const reponse = page.waitForResponse((r) => r.url().endsWith("/aiguillageparent.htm"));
  await action();
  const requete = await attendue;
  const texte = await (await reponse).text();
  assert.ok(texte.includes("ChangerNumeroAcces"), "the page was refused:\n" + texte);
  return { page: Champ(requete, "page"), entete: Champ(requete, "entete").split("^%") };
}

// Whether a sub-tab cell is shown.
function SousOngletVisible(entete, id) {
  return entete.$eval("#" + id, (c) => c.className !== "hide");
}

N.Executer("espace-parent", async (demo, navigateur) => {
  const page = await N.NouvellePage(navigateur);
  await page.goto(demo.adresse + "/parent");

  // A visitor: one tab, the home page in the page frame, no selector.
  let entete = await EnteteChargee(page, false);
  assert.deepStrictEqual(await Onglets(entete), ["ACCUEIL"]);
  const onglet = await N.Cadre(page, "onglet");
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
  await Connecter(page, "MDUPONT", "marie2025");
  entete = await EnteteChargee(page, true);
  assert.deepStrictEqual(await Onglets(entete), ONGLETS_PARENT);
  assert.notStrictEqual(await entete.inputValue("#idpwd"), "marie2025", "the password is not shown again");
  let selecteur = await Selecteur(entete);
  assert.strictEqual(selecteur.visible, true);
  assert.strictEqual(selecteur.noms.length, 2, JSON.stringify(selecteur.noms));
  assert.ok(selecteur.noms.every((n) => n.startsWith("Dupont ") || n.startsWith("DUPONT ")), JSON.stringify(selecteur.noms));
  assert.strictEqual(selecteur.choisi, 0);

  // Switching child, back and forth: each request carries the child chosen.
  for (const index of [1, 0, 1]) {
    const demande = await PageDemandee(page, () => entete.selectOption("#idselectcombo", { index: index }));
    assert.strictEqual(demande.page, "infodiv");
    assert.strictEqual(demande.entete[3], selecteur.noms[index]);
    assert.strictEqual((await Selecteur(entete)).choisi, index);
  }

  // Another tab opens on its first sub-tab and hides the others' sub-tabs;
  // a sub-tab asks its page, for the child still chosen.
  let demande = await PageDemandee(page, () => entete.click("#Onglet2"));
  assert.strictEqual(demande.page, "releve");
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
    await N.attendre(DELAI_SESSION_MS);
    await Connecter(page, f.login, f.motDePasse);
    entete = await EnteteChargee(page, true);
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
