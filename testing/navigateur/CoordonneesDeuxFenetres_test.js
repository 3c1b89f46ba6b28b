// A parent's contact details changed in two windows (two sessions), in a
// real browser against the demo: the mother has her account page open in
// window A and in window B. While another parent's change is being sent
// to the main server, which is paused (SIGSTOP: it answers nothing), she
// types a new e-mail in A and validates, then another in B and validates:
// both are answered « Validation en cours ! ». Once the main server
// resumes, both are applied as she made them: the main server's base holds
// B's e-mail, never A's, and a new window shows B's. Then she changes the
// e-mail again in a third window; in the window that still shows B's, she
// changes only her mobile: B's e-mail is not written back, the third's
// stays, and the mobile is saved: the window says so, and names the
// e-mail as showing a newer value saved from another window. The same
// window then ticks only the box of the e-mails after the third window
// changed the e-mail again: saved and said so. Any page error, console
// error or dialog fails the test.
"use strict";

const assert = require("assert");
const fs = require("fs");
const path = require("path");
const N = require("./Navigateur.js");

const MERE = { login: "MDUPONT", motDePasse: "marie2025" };
const NGUYEN = { login: "LNGUYEN", motDePasse: "linh2025" };
const COURRIELS = ["fenetre.a@exemple.fr", "fenetre.b@exemple.fr"];
const TROISIEME = "troisieme.fenetre@exemple.fr";
const PORTABLE = "07 11 22 33 44";
const QUATRIEME = "quatrieme.fenetre@exemple.fr";
const ENREGISTREES = "Vos coordonn\xE9es ont \xE9t\xE9 enregistr\xE9es.";
const PLUS_RECENTES = "Ces champs, que vous n'aviez pas modifi\xE9s, montrent des valeurs plus r\xE9centes, " +
                      "enregistr\xE9es depuis une autre fen\xEAtre : ";
// Long enough for the writer to send the other parent's change.
const EN_VOL_MS = 1500;
const ATTENTE_MS = 30000;
const PAS_MS = 200;

// The validation of the contact details typed: the wait page.
async function Valider(fenetre) {
  const attente = await N.PageDuCadre(fenetre.page, "detailcompte",
                                      () => fenetre.cadre.click("#validercoordonnees"), "body");
  await attente.waitForFunction(() => /Validation en cours/.test(document.body.textContent), null,
                                { timeout: ATTENTE_MS });
}

// The account page back in the window once its change is applied.
async function Revenue(fenetre) {
  for (const limite = Date.now() + ATTENTE_MS; ;) {
    const c = fenetre.page.frame({ name: "detailcompte" });
    if (c && (await c.evaluate(() => document.readyState === "complete" && document.querySelector("#email") !== null)
      .catch(() => false))) break;
    assert.ok(Date.now() < limite, "the account page never came back after its validation");
    await N.attendre(PAS_MS);
  }
  await N.Calme(fenetre.page);
  fenetre.cadre = fenetre.page.frame({ name: "detailcompte" });
}

// How many times the main server's base file holds a text.
function DansLaBase(demo, texte) {
  return fs.readFileSync(path.join(demo.travail, "demo.base")).toString("latin1").split(texte).length - 1;
}

N.Executer("CoordonneesDeuxFenetres", async (demo, navigateur) => {
  const autre = await N.FenetreCompteParent(navigateur, demo, NGUYEN);
  const fenetres = [];
  for (let i = 0; i < COURRIELS.length; i++) fenetres.push(await N.FenetreCompteParent(navigateur, demo, MERE));

  // ------------------------------------------------------------ both validated behind another parent's change
  demo.SuspendreServeurPrincipal();
  assert.deepStrictEqual(await N.PosterCoordonnees(autre.page, 1), { acceptees: 1, fin: null });
  await N.attendre(EN_VOL_MS);
  for (let i = 0; i < fenetres.length; i++) {
    await N.Taper(fenetres[i].cadre, "#email", COURRIELS[i]);
    await Valider(fenetres[i]);
  }
  await fenetres[1].page.screenshot({ path: path.join(demo.travail, "coordonnees-deux-fenetres.png") });
  demo.ReprendreServeurPrincipal();
  for (const f of fenetres) await Revenue(f);
  assert.strictEqual(DansLaBase(demo, COURRIELS[1]), 1, "the newer e-mail on the main server");
  assert.strictEqual(DansLaBase(demo, COURRIELS[0]), 0, "the older one never kept");
  const ancienne = await N.FenetreCompteParent(navigateur, demo, MERE);
  assert.strictEqual(await ancienne.cadre.inputValue("#email"), COURRIELS[1], "a new window shows the newer");

  // ------------------------------------------------------------ a window shown before: only what she changes
  const recente = await N.FenetreCompteParent(navigateur, demo, MERE);
  await N.Taper(recente.cadre, "#email", TROISIEME);
  await Valider(recente);
  await Revenue(recente);
  assert.strictEqual(DansLaBase(demo, TROISIEME), 1);
  await N.Taper(ancienne.cadre, "#portable", PORTABLE);
  await Valider(ancienne);
  await Revenue(ancienne);
  assert.strictEqual(DansLaBase(demo, TROISIEME), 1, "the e-mail of the newer change stays");
  assert.strictEqual(DansLaBase(demo, COURRIELS[1]), 0, "the e-mail the older page showed is not written back");
  assert.strictEqual(await ancienne.cadre.inputValue("#portable"), PORTABLE, "the mobile saved");
  assert.strictEqual(await ancienne.cadre.inputValue("#email"), TROISIEME);
  let message = await ancienne.cadre.$eval("#message", (e) => e.innerText);
  assert.ok(message.includes(ENREGISTREES), message);
  assert.ok(message.includes(PLUS_RECENTES + "Adresse \xE9lectronique."), message);
  assert.ok(!message.includes("T\xE9l\xE9phone portable"), message);

  // ------------------------------------------------------------ the older window ticks only the box
  await N.Taper(recente.cadre, "#email", QUATRIEME);
  await Valider(recente);
  await Revenue(recente);
  const coche = await ancienne.cadre.isChecked("#destinataireemail");
  await ancienne.cadre.setChecked("#destinataireemail", !coche);
  await Valider(ancienne);
  await Revenue(ancienne);
  assert.strictEqual(DansLaBase(demo, QUATRIEME), 1, "the e-mail of the newer change stays");
  assert.strictEqual(await ancienne.cadre.isChecked("#destinataireemail"), !coche, "the box saved");
  message = await ancienne.cadre.$eval("#message", (e) => e.innerText);
  assert.ok(message.includes(ENREGISTREES) && message.includes(PLUS_RECENTES + "Adresse \xE9lectronique."), message);
  for (const f of [autre, ...fenetres, ancienne, recente]) N.VerifierSansFaute(f.page, "the contact details");
});
