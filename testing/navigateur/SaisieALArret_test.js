// An entry validated while the program stops, in a real browser against
// the demo: the main server slow, so that entries wait (a parent's six
// changes of his e-mail, each sent apart; a parent's visits would not hold
// the stop), the program told to stop (SIGTERM), a teacher validates a mark
// of her grade sheet while the program applies what waits before it ends.
// It is answered « Le serveur est en cours de fermeture ! », an alert still
// there seconds later, over the mark typed, which the window keeps. The
// program ends cleanly once the entries are applied; started again, the refusal
// page's button meets a session the server no longer knows: the expired
// page, which lists the mark and asks for a new login; the same teacher
// logged in again gets her sheet with the mark back on it, told, as a
// change not validated; one validation saves it, the sheet posted twice in
// all. Any page error, console error or dialog fails the test.
"use strict";

const assert = require("assert");
const path = require("path");
const N = require("./Navigateur.js");

const PR = N.ESPACES.professeur;
const MARTIN = { login: "SMARTIN", motDePasse: "sophie2025" };
const BENALI = { login: "SBENALI", motDePasse: "samira2025" };
const FERMETURE = /Le serveur est en cours de fermeture !/;
const TENUE_MS = 5000;
// Each request of the main server answered that late: the parent's entries
// wait, and the stop closes the queue once the entry under way is applied.
const DELAI_SERVEUR_MS = 2000;
const SAISIES_PARENT = 6;
// The queue looked at every PAS_FERMETURE_MS after the stop, at most this
// many times, until it refuses the parent's next change.
const PAS_FERMETURE_MS = 250;
const ESSAIS_FERMETURE = 60;
const ATTENTE_MS = 30000;
const DETAIL = /aiguillageprofesseurdetail\.htm$/;

const { MarquerDocument: Marquer, MemeDocument, PageModifiee, Taper } = N;
function Texte(cadre, selecteur) { return cadre.$eval(selecteur, (e) => e.textContent); }
function Note(texte) { return String(parseFloat(String(texte).replace(",", "."))); }

N.Executer("saisie-a-l-arret", async (demo, navigateur) => {
  const page = await N.NouvellePage(navigateur);
  let envois = 0;
  page.on("request", (r) => {
    if (r.method() === "POST" && DETAIL.test(r.url()) && /\^%1$/.test(N.Champ(r, "page") || "")) envois++;
  });
  await N.Identifier(page, demo, PR, MARTIN);
  let feuille = await N.FeuilleDeNotes(page, "4A");
  const cellule = await feuille.evaluate(() => {
    const d = SaisieNote_Devoirs().find((x) => SaisieNote_DevoirModifiable(x) && !x.verrouille &&
                                              document.getElementById("note_0_" + x.index));
    return d ? { id: "#note_0_" + d.index, eleve: listeeleve[1] } : null;
  });
  assert.ok(cellule, "a mark the teacher may change");
  const note = Note(await feuille.inputValue(cellule.id)) === "9" ? "10" : "9";

  // Entries waiting (a parent's changes of his e-mail), then the stop.
  const visiteur = (await N.FenetreCompteParent(navigateur, demo, BENALI)).page;
  const postees = await N.PosterCoordonnees(visiteur, SAISIES_PARENT);
  assert.deepStrictEqual(postees, { acceptees: SAISIES_PARENT, fin: null }, "each change queued");
  await Taper(feuille, cellule.id, note);
  const arret = demo.ArreterProgramme();
  for (let essai = 0; (await N.PosterCoordonnees(visiteur, 1)).acceptees > 0; essai++) {
    assert.ok(essai < ESSAIS_FERMETURE, "the queue never closed");
    await N.attendre(PAS_FERMETURE_MS);
  }

  const refus = await N.PageDuCadre(page, "detailvarlix", () => feuille.click("#boutonvalidation1"),
                                    "body > div.Message[role=alert]");
  await N.Calme(page);
  assert.ok(FERMETURE.test(await Texte(refus, "body > div.Message")), await Texte(refus, "body"));
  const liste = await Texte(refus, "#saisierefusee");
  assert.ok(liste.includes(cellule.eleve) && liste.includes(" : " + note), liste);
  await Marquer(refus);
  await N.attendre(TENUE_MS);
  assert.ok(await MemeDocument(refus), "the refusal page went by itself");
  assert.ok(await PageModifiee(page), "the mark held as not validated");
  await page.screenshot({ path: path.join(demo.travail, "saisie-a-l-arret.png") });
  N.VerifierSansFaute(page, "the refusal at the stop");
  await visiteur.context().close();

  // What waited applied, the program ends cleanly, and starts again.
  assert.deepStrictEqual(await arret, [], "the program's stop");
  await demo.RelancerProgramme();

  // The refusal page's button: the session is gone, the expired page keeps
  // the mark for a new login.
  await N.attendre(N.DELAI_SESSION_MS);
  const expiree = await N.PageDuCadre(page, "detailvarlix", () => refus.click("#reafficherpage"), "#saisiegardee");
  await N.Calme(page);
  const gardee = await Texte(expiree, "#saisiegardee");
  assert.ok(gardee.includes(" : " + note) && /connectez-vous de nouveau/.test(gardee), gardee);
  await expiree.click(".PageExpiree_Bouton");
  await N.EnteteChargee(page, PR, false);
  await N.Calme(page);
  feuille = await N.PageDuCadre(page, "detailvarlix", () => N.Connecter(page, PR, MARTIN.login, MARTIN.motDePasse),
                                "#saisiereprise");
  await N.Calme(page);
  assert.strictEqual(await feuille.inputValue(cellule.id), note, "the mark given back");
  assert.ok(await PageModifiee(page), "a change not validated");

  const attente = await N.PageDuCadre(page, "detailvarlix", () => feuille.click("#boutonvalidation1"), "body");
  await attente.waitForFunction(() => /Validation en cours/.test(document.body.textContent), null, { timeout: ATTENTE_MS });
  feuille = await N.PageDuCadre(page, "detailvarlix", async () => {}, "#tableaunotes");
  await N.Calme(page);
  assert.strictEqual(Note(await feuille.inputValue(cellule.id)), note, "the mark saved");
  assert.strictEqual(envois, 2, "the sheet posted twice in all");
  N.VerifierSansFaute(page, "the mark saved after the program started again");
}, { delaiReponse: DELAI_SERVEUR_MS });
