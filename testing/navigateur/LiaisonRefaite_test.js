// The people using the site keep their sessions through the link to the
// main server remade, in a real browser against the demo. Four windows
// logged in: a teacher on his grade sheet, a mother who validates her
// e-mail and is answered « Validation en cours ! », a father who opens
// tabs, and a mother who does nothing. Twice the link goes:
//   - the main server paused (SIGSTOP) while the e-mail waits for its
//     answer, until the program gives the link up and tries to make it
//     again, then resumed. The teacher typed a mark before the pause;
//   - the main server killed, for longer than the minute after which the
//     program journals the connections again, then started again.
// Meanwhile the parents open tabs and, the second time, the teacher asks
// his sheet again: each is answered the unavailable page. The journal of
// the connections and the operator's page of the connections under way
// walk the sessions while no base is loaded: the operator's page still
// counts the four. Once the base is back every window goes on where it
// was, logged in, with its session and page key: no page answers
// « Session expirée », the e-mail is recorded, the mark typed before the
// pause is validated from the sheet shown then and stored, and so is one
// typed after the second return. Any page error, console error or dialog
// fails the test.
"use strict";

const assert = require("assert");
const fs = require("fs");
const path = require("path");
const N = require("./Navigateur.js");

const PA = N.ESPACES.parent;
const PR = N.ESPACES.professeur;
const MARTIN = { login: "SMARTIN", motDePasse: "sophie2025" };
const MERE = { login: "MDUPONT", motDePasse: "marie2025" };
const BENALI = { login: "KBENALI", motDePasse: "karim2025" };
const NGUYEN = { login: "LNGUYEN", motDePasse: "linh2025" };
const COURRIEL = "liaison.refaite@exemple.fr";
// A request left without its answer gives the link up after 120 s.
const ATTENTE_ABANDON_MS = 150000;
const ATTENTE_BASE_MS = 60000;
const ATTENTE_MS = 30000;
const PAS_MS = 200;
// The journal of the connections is written at most once a minute, at a
// request: past that, the next request of the gap writes it.
const JOURNAL_CONNEXIONS_MS = 61000;
const PAGE_ESPACE = /\/aiguillage(parent|professeur)(detail)?\.htm$/;

// What the server answered a request of a space.
function Nature(texte) {
  if (/<title>Session expir/.test(texte)) return "expiree";
  if (/<title>Session refus/.test(texte)) return "refusee";
  if (/momentan(&eacute;|\xE9)ment indisponible/.test(texte)) return "indisponible";
  return "page";
}

// The answer to the first page request of the space that an action makes.
async function Reponse(page, action) {
  const reponse = page.waitForResponse((r) => PAGE_ESPACE.test(r.url()), { timeout: ATTENTE_MS });
  reponse.catch(() => {});
  await action();
  return Nature(await (await reponse).text());
}

// How many lines of the program's journal match.
function Lignes(demo, motif) {
  const journal = path.join(demo.travail, "varento-net.log");
  return (fs.readFileSync(journal, "latin1").match(new RegExp(motif.source, "g")) || []).length;
}

async function AttendreJournal(demo, motif, nombre, attenteMs, etape) {
  for (const limite = Date.now() + attenteMs; Lignes(demo, motif) < nombre;) {
    assert.ok(Date.now() < limite, etape + ": the journal never said " + motif);
    await N.attendre(PAS_MS);
  }
}
const SITE_INDISPONIBLE = /Site indisponible : plus de base/;
const BASE_REVENUE = /Base de nouveau charg/;

// Each window's gesture: the teacher asks his sheet again, a parent opens
// the tab that is not shown.
function Geste(f) {
  if (f.espace === PR)
    return () => f.menu.evaluate(() => Menu_Envoyer("0", Menu_Selection()));
  f.onglet = f.onglet === 1 ? 2 : 1;
  return () => f.entete.click("#Onglet" + f.onglet);
}

async function Gestes(fenetres, attendue, etape) {
  for (const f of fenetres) {
    if (f.inactive) continue;
    assert.strictEqual(await Reponse(f.page, Geste(f)), attendue, etape + ": " + f.nom);
    await N.Calme(f.page);
  }
}

// The logged-in sessions of each space that the operator's page of the
// connections under way counts (asked from this machine).
async function Connectes(demo) {
  const texte = await (await fetch(demo.adresse + "/connexionencours.htm")).text();
  const m = /AjouterNombreConnectes \("(\d+)", "(\d+)"/.exec(texte);
  assert.ok(m, "the page of the connections: " + texte.slice(0, 400));
  return { professeurs: Number(m[1]), parents: Number(m[2]) };
}

// Back from the gap: every window, those that did nothing included, is
// answered its page, still logged in (the teacher's sheet as he left it).
async function Reprises(fenetres, etape) {
  for (const f of fenetres) {
    if (f.reprise) await f.reprise();
    else assert.strictEqual(await Reponse(f.page, Geste(f)), "page", etape + ": " + f.nom);
    await N.Calme(f.page);
    await N.EnteteChargee(f.page, f.espace, true);
    N.VerifierSansFaute(f.page, etape + ": " + f.nom);
  }
}

// A mark of the teacher's sheet shown, one he may change, typed other than
// it is: its cell and the mark.
async function TaperNote(page) {
  const feuille = await N.CadreMontrant(page, "detailvarlix", "#tableaunotes");
  const cellule = await feuille.evaluate(() => {
    const d = SaisieNote_Devoirs().find((x) => SaisieNote_DevoirModifiable(x) && !x.verrouille &&
                                              document.getElementById("note_0_" + x.index));
    return d ? "#note_0_" + d.index : null;
  });
  assert.ok(cellule, "a mark the teacher may change");
  const note = parseFloat((await feuille.inputValue(cellule)).replace(",", ".")) === 12 ? "13" : "12";
  await N.Taper(feuille, cellule, note);
  return { feuille, cellule, note };
}

// The sheet validated: « Validation en cours ! », then the sheet again with
// the mark stored.
async function ValiderNote(page, { feuille, cellule, note }, etape) {
  const attente = await N.PageDuCadre(page, "detailvarlix", () => feuille.click("#boutonvalidation1"), "body");
  await attente.waitForFunction(() => /Validation en cours/.test(document.body.textContent), null, { timeout: ATTENTE_MS });
  const revue = await N.CadreMontrant(page, "detailvarlix", "#tableaunotes");
  await N.Calme(page);
  assert.strictEqual(String(parseFloat((await revue.inputValue(cellule)).replace(",", "."))), note, etape);
}

N.Executer("liaison-refaite", async (demo, navigateur) => {
  const fenetre = async (nom, espace, compte) => {
    const page = await N.NouvellePage(navigateur);
    return { nom, espace, page, entete: await N.Identifier(page, demo, espace, compte), onglet: 1 };
  };
  const professeur = await fenetre("the teacher", PR, MARTIN);
  await N.FeuilleDeNotes(professeur.page, "4A");
  professeur.menu = await N.Cadre(professeur.page, PR.page);
  const mere = await fenetre("the mother who validates", PA, MERE);
  await N.OngletDeLibelle(mere.page, PA, mere.entete, "COMPTE");
  const compte = await N.CadreMontrant(mere.page, "detailcompte", "#email");
  await N.Calme(mere.page);
  const pere = await fenetre("the father", PA, BENALI);
  const inactive = await fenetre("the mother who does nothing", PA, NGUYEN);
  inactive.inactive = true;
  const fenetres = [professeur, mere, pere, inactive];

  // ------------------------------------------------------------ the main server paused, the link given up
  const tapee = await TaperNote(professeur.page);
  professeur.inactive = true;
  professeur.reprise = () => ValiderNote(professeur.page, tapee, "the mark typed before the pause");
  demo.SuspendreServeurPrincipal();
  await N.Taper(compte, "#email", COURRIEL);
  const attente = await N.PageDuCadre(mere.page, "detailcompte", () => compte.click("#validercoordonnees"), "body");
  await attente.waitForFunction(() => /Validation en cours/.test(document.body.textContent), null, { timeout: ATTENTE_MS });
  await AttendreJournal(demo, SITE_INDISPONIBLE, 1, ATTENTE_ABANDON_MS, "the pause");
  await Gestes(fenetres, "indisponible", "the link given up");
  assert.deepStrictEqual(await Connectes(demo), { professeurs: 1, parents: 3 }, "the sessions held without a base");
  demo.ReprendreServeurPrincipal();
  await AttendreJournal(demo, BASE_REVENUE, 1, ATTENTE_BASE_MS, "the pause");
  await Reprises(fenetres, "after the pause");
  await N.OngletDeLibelle(mere.page, PA, mere.entete, "COMPTE");
  const relu = await N.CadreMontrant(mere.page, "detailcompte", "#email");
  assert.strictEqual(await relu.inputValue("#email"), COURRIEL, "the e-mail validated before the pause is recorded");

  // ------------------------------------------------------------ the main server killed for over a minute
  professeur.inactive = false;
  professeur.reprise = null;
  await demo.TuerServeurPrincipal();
  await AttendreJournal(demo, SITE_INDISPONIBLE, 2, ATTENTE_MS, "the kill");
  await Gestes(fenetres, "indisponible", "the main server killed");
  await N.attendre(JOURNAL_CONNEXIONS_MS);
  await Gestes(fenetres, "indisponible", "a minute later");
  await demo.RelancerServeurPrincipal();
  await AttendreJournal(demo, BASE_REVENUE, 2, ATTENTE_BASE_MS, "the restart");
  await Reprises(fenetres, "after the restart");

  // The sheet he asked again takes a mark.
  await ValiderNote(professeur.page, await TaperNote(professeur.page), "the mark typed after the restart");
  for (const f of fenetres) N.VerifierSansFaute(f.page, "the end: " + f.nom);
}, { reconnexionRapide: true });
