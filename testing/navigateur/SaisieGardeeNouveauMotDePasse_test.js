// A parent's work kept past his session's end goes back to his account
// after he changed his password, in a real browser against today's demo
// (its questionnaire current) whose clock is moved past that end
// (libfaketime). The mother has her account page open in two windows, A
// then B. While the main server is paused (SIGSTOP: her changes wait in
// flight), A changes her password, then B: both are answered « Validation
// en cours ! »; once it resumes, B's password is in force, B is told
// « Modification réussie », and A is told that its change was applied then
// replaced by a newer one from another window, never that its password was
// invalid. Then B types Hugo's answer to « Restauration scolaire », A
// Léa's (A's own password is not the one in force: it was typed in B);
// both are validated after the session's end, kept by their windows; each
// window logs in again from its expired page with the password in force,
// gets its answer back on its page, told, and saves it once on the main
// server. Last, A keeps another answer past a second end, and the father
// (another account of the same family) logs in on that window: he is
// given nothing, sees nothing of it, and the main server never gets it.
// Nothing is ever written to cookies or the browser's storage. Any page
// error, console error or dialog other than the questions expected fails
// the test.
"use strict";

const assert = require("assert");
const fs = require("fs");
const path = require("path");
const N = require("./Navigateur.js");

const PA = N.ESPACES.parent;
const MERE = { login: "MDUPONT", motDePasse: "marie2025" };
const PERE = { login: "JDUPONT", motDePasse: "jean2025" };
// The passwords each window sets: B's is validated last, so in force.
const NOUVEAUX = ["fenetreA26", "fenetreB26"];
const FIN_DE_SESSION_MS = (6 * 60 + 1) * 60 * 1000;
const EXPIREE = "Votre session a expir\xE9.";
const QUESTIONNAIRE = "Restauration scolaire";
const REUSSIE = "Modification r\xE9ussie";
const REMPLACE = "Votre nouveau mot de passe a \xE9t\xE9 enregistr\xE9, puis remplac\xE9 par une modification plus " +
                 "r\xE9" + "cente faite depuis une autre fen\xEAtre";
const NON_VALIDE = "non valide";
const REPRISE = "Vos saisies non enregistr\xE9" + "es \xE0 la fin de votre session ont \xE9t\xE9 remises";
// The answers, each its own text.
const REPONSES = { hugo: "Hugo mange a la cantine, mot de passe change", lea: "Lea aussi, changement dans l'autre fenetre",
                   pere: "Reponse de la mere que le pere ne doit pas voir" };
const ATTENTE_MS = 30000;
// How long a page shown again is watched for what it is given back, and
// the main server for what it writes to its base file.
const ATTENTE_REPRISE_MS = 5000;
const ATTENTE_BASE_MS = 5000;
const PAS_MS = 200;

function Texte(cadre, selecteur) { return cadre.$eval(selecteur, (e) => e.textContent); }

// How many times the main server's base file holds the text (Latin-1),
// once it had the time to write what it applied when `attendu` > 0.
async function DansLaBase(demo, texte, attendu) {
  const motif = Buffer.from(texte, "latin1");
  for (const limite = Date.now() + ATTENTE_BASE_MS; ;) {
    const octets = fs.readFileSync(path.join(demo.travail, "demo.base"));
    let fois = 0;
    for (let i = octets.indexOf(motif); i >= 0; i = octets.indexOf(motif, i + 1)) fois++;
    if (fois >= attendu || Date.now() >= limite) return fois;
    await N.attendre(PAS_MS);
  }
}

// The account page back in the window after a change, its message told.
async function CompteRevenu(page) {
  for (const limite = Date.now() + ATTENTE_MS; ;) {
    const c = page.frame({ name: "detailcompte" });
    const message = c ? await c.evaluate(() => {
      const m = document.querySelector("#message");
      return document.readyState === "complete" && m && m.textContent !== "" ? m.textContent : null;
    }).catch(() => null) : null;
    if (message !== null) {
      await N.Calme(page);
      return message;
    }
    assert.ok(Date.now() < limite, "the account page never came back after the change");
    await N.attendre(PAS_MS);
  }
}

// The password changed from the account page: the wait page.
async function ChangerMotDePasse(fenetre, actuel, nouveau) {
  await N.Taper(fenetre.cadre, "#motdepasseactuel", actuel);
  await N.Taper(fenetre.cadre, "#nouveaumotdepasse", nouveau);
  await N.Taper(fenetre.cadre, "#confirmationmotdepasse", nouveau);
  const attente = await N.PageDuCadre(fenetre.page, "detailcompte", () => fenetre.cadre.click("#validermotdepasse"),
                                      "body");
  await attente.waitForFunction(() => /Validation en cours/.test(document.body.textContent), null,
                                { timeout: ATTENTE_MS });
}

// The questionnaire of the child of that first name, opened from the news
// tab: its frame.
async function Questionnaire(page, entete, prenom) {
  await N.OngletDeLibelle(page, PA, entete, "INFORMATIONS");
  await N.PageDemandee(page, PA, () => entete.click("#btninfosgen_infodiv"));
  const eleves = (await N.Selecteur(entete)).noms;
  const i = eleves.findIndex((n) => n.includes(prenom));
  assert.ok(i >= 0, prenom + " in " + JSON.stringify(eleves));
  if ((await N.Selecteur(entete)).choisi !== i)
    await N.PageDemandee(page, PA, () => entete.selectOption("#idselectcombo", { index: i }));
  await N.Calme(page);
  const onglet = await N.Cadre(page, PA.page);
  await onglet.waitForSelector(".Actualites_Lien", { timeout: ATTENTE_MS });
  const item = await onglet.$$eval(".Actualites_Lien", (liens, titre) =>
    (liens.find((l) => l.firstChild.textContent === titre) || {}).id, QUESTIONNAIRE);
  assert.ok(item, "no questionnaire " + QUESTIONNAIRE);
  const cadre = await N.PageDuCadre(page, "detailactualite", () => onglet.click("#" + item), "#reponsetexte");
  await N.Calme(page);
  return cadre;
}

// The answer validated after the session's end: the expired page, which
// lists it, the window keeping it.
async function ValideeApresLaFin(page, cadre, texte) {
  const expiree = await N.PageDuCadre(page, "detailactualite", () => cadre.click("#valider"), "#saisiegardee");
  await N.Calme(page);
  assert.ok((await Texte(expiree, "body")).includes(EXPIREE), "the expired page");
  assert.ok((await Texte(expiree, "#saisiegardee")).includes(texte), "the answer listed");
  assert.ok(await N.Gardee(page), "the window keeps the answer");
  return expiree;
}

// Logged in again from the expired page, in the same window: the header.
async function Reconnecter(page, expiree, compte) {
  await N.attendre(N.DELAI_SESSION_MS);
  await expiree.click(".PageExpiree_Bouton");
  await N.EnteteChargee(page, PA, false);
  await N.CadreMontrant(page, PA.page, "#accueil #saisiegardee");
  await N.Calme(page);
  await N.PageDemandee(page, PA, () => N.Connecter(page, PA, compte.login, compte.motDePasse));
  const entete = await N.EnteteChargee(page, PA, true);
  await N.Calme(page);
  return entete;
}

// Whether the page, shown again, is given an entry back (told).
async function Rendue(cadre) {
  for (const limite = Date.now() + ATTENTE_REPRISE_MS; Date.now() < limite; await N.attendre(PAS_MS))
    if ((await cadre.$("#saisiereprise").catch(() => null)) !== null) return true;
  return false;
}

// Nothing of the window in cookies or the browser's storage.
async function SansStockage(page) {
  assert.deepStrictEqual(await page.context().cookies(), [], "no cookie");
  const stockage = await page.mainFrame().evaluate(() => localStorage.length + sessionStorage.length);
  assert.strictEqual(stockage, 0, "nothing in the browser's storage");
}

N.Executer("saisie-gardee-nouveau-mot-de-passe", async (demo, navigateur) => {
  // ------------------------------------------------------------ two windows change the password
  const fenetres = [];
  for (let i = 0; i < NOUVEAUX.length; i++) fenetres.push(await N.FenetreCompteParent(navigateur, demo, MERE));
  demo.SuspendreServeurPrincipal();
  try {
    for (let i = 0; i < NOUVEAUX.length; i++) await ChangerMotDePasse(fenetres[i], MERE.motDePasse, NOUVEAUX[i]);
  } finally {
    demo.ReprendreServeurPrincipal();
  }
  const messages = [];
  for (const f of fenetres) messages.push(await CompteRevenu(f.page));
  assert.ok(messages[0].includes(REMPLACE) && !messages[0].includes(NON_VALIDE), "window A: " + messages[0]);
  assert.ok(messages[1].includes(REUSSIE), "window B: " + messages[1]);
  const motDePasse = NOUVEAUX[NOUVEAUX.length - 1];

  // ------------------------------------------------------------ each window keeps an answer past the end
  if (!demo.horlogeDeplacable) {
    console.log("saisie-gardee-nouveau-mot-de-passe: the program's clock cannot be moved under this build's " +
                "sanitizer: the entries kept past the session's end are not tried");
    return;
  }
  const cas = [
    { fenetre: fenetres[1], prenom: "Hugo", texte: REPONSES.hugo },
    { fenetre: fenetres[0], prenom: "L\xE9a", texte: REPONSES.lea },
  ];
  for (const c of cas) {
    c.entete = await N.EnteteChargee(c.fenetre.page, PA, true);
    c.cadre = await Questionnaire(c.fenetre.page, c.entete, c.prenom);
    await N.Taper(c.cadre, "#reponsetexte", c.texte);
  }
  await demo.AvancerHorloge(FIN_DE_SESSION_MS);
  for (const c of cas) c.expiree = await ValideeApresLaFin(c.fenetre.page, c.cadre, c.texte);

  // Her new password, typed in B: each answer back on its page, saved once.
  for (const c of cas) {
    const { page } = c.fenetre;
    c.entete = await Reconnecter(page, c.expiree, { login: MERE.login, motDePasse });
    assert.ok(await N.Gardee(page), c.prenom + ": her window still keeps her answer");
    const cadre = await Questionnaire(page, c.entete, c.prenom);
    assert.ok(await Rendue(cadre), c.prenom + ": her answer given back after the password change");
    assert.ok((await Texte(cadre, "#saisiereprise")).includes(REPRISE), await Texte(cadre, "#saisiereprise"));
    assert.strictEqual(await cadre.inputValue("#reponsetexte"), c.texte);
    await N.SaisieEnregistree(page, "detailactualite", cadre, "#valider", "#reponseenregistree");
    assert.strictEqual(await DansLaBase(demo, c.texte, 1), 1, c.prenom + ": saved once on the main server");
    assert.ok(!(await N.Gardee(page)), "nothing kept any more");
    N.VerifierSansFaute(page, c.prenom + "'s answer");
    await SansStockage(page);
  }

  // ------------------------------------------------------------ another account on the same window
  const { page } = fenetres[0];
  let cadre = await Questionnaire(page, await N.EnteteChargee(page, PA, true), "Hugo");
  await N.Taper(cadre, "#reponsetexte", REPONSES.pere);
  await demo.AvancerHorloge(FIN_DE_SESSION_MS);
  const expiree = await ValideeApresLaFin(page, cadre, REPONSES.pere);
  const entete = await Reconnecter(page, expiree, PERE);
  assert.ok(!(await N.Gardee(page)), "the window forgets what it kept for another account");
  assert.strictEqual(await (await N.Cadre(page, PA.page)).$("#saisiegardee"), null, "nothing told to the father");
  cadre = await Questionnaire(page, entete, "Hugo");
  assert.ok(!(await Rendue(cadre)), "nothing given back to the father");
  assert.notStrictEqual(await cadre.inputValue("#reponsetexte"), REPONSES.pere);
  assert.ok(!(await Texte(cadre, "body")).includes(REPONSES.pere), "nothing of it shown");
  assert.strictEqual(await DansLaBase(demo, REPONSES.pere, 0), 0, "never on the main server");
  N.VerifierSansFaute(page, "the father's login");
  await SansStockage(page);
}, { jourBase: N.Aujourdhui(), horloge: true });
