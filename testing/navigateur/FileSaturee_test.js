// Entries the server refuses when they are posted, in a real browser
// against the demo. The main server paused and the queue filled past its
// saturation by a script (a parent's visits, each a page of his tab): a
// teacher validates three marks of her grade sheet, then an appreciation
// with accents, « » and a line break, and a parent his e-mail and mobile.
// Each is answered « Le serveur est saturé ! », an alert that is still
// there seconds later, over the list of what was typed, which the window
// keeps; leaving the refusal page by a tab asks first. The main server
// back, the refusal page's button (reached from the keyboard for the
// marks) shows the page again with the typed values on it, told, as
// changes not validated (leaving the sheet by a tab then asks, naming
// them); one validation saves them, each page posted
// twice in all. Then the entries file made unwritable (the file system's
// immutable attribute): a mark validated is refused, told in words its
// author can act on (the server's disk, his work kept, try again later)
// instead of « Erreur interne ! », kept the same way, and saved once the
// file can be written again. A
// parent's contact details validated unchanged send nothing and are not
// said saved. Any page error, console error or dialog other than the
// questions expected fails the test.
"use strict";

const assert = require("assert");
const fs = require("fs");
const path = require("path");
const { spawnSync } = require("child_process");
const N = require("./Navigateur.js");

const PA = N.ESPACES.parent;
const PR = N.ESPACES.professeur;
const MARTIN = { login: "SMARTIN", motDePasse: "sophie2025" };
const MERE = { login: "MDUPONT", motDePasse: "marie2025" };
const BENALI = { login: "SBENALI", motDePasse: "samira2025" };
// Past the queue's saturation (more than 500 entries waiting).
const VISITES = 520;
const PAGE_VISITEE = "vacances";
const SATUREE = /Le serveur est satur\xE9 !/;
const NON_CONSERVEE = /^Le serveur n'a pas pu enregistrer votre saisie : .*disque.* Elle est gard\xE9e dans cette fen\xEAtre : r\xE9essayez/;
// How long a refusal must stay (the wait page of the landed build went
// after 3 seconds).
const TENUE_MS = 5000;
// The entries file checked again every 5 seconds: twice.
const VERIFICATION_FICHIER_MS = 11000;
const ATTENTE_MS = 30000;
// The queue emptied of the visits once the main server is back (some
// 65 ms each here).
const ATTENTE_VIDANGE_MS = 120000;
const PAS_MS = 200;
const ATTENTE_QUESTION_MS = 1500;
const BOUTON = "#reafficherpage";
const ZONE = "#listeappreciations textarea";
const APPRECIATION = "Trimestre \xAB s\xE9rieux \xBB, \xE0 poursuivre.\nEncore un effort \xE0 l'oral.";
const DETAIL = /aiguillage(parent|professeur)detail\.htm$/;

const { MarquerDocument: Marquer, MemeDocument, PageModifiee, Taper } = N;
function Texte(cadre, selecteur) { return cadre.$eval(selecteur, (e) => e.textContent); }
function SansRetours(t) { return String(t).replace(/\r\n/g, "\n"); }

// The entries a window posts (a detail page asked with an action).
function CompterEnvois(page) {
  const envois = { nombre: 0 };
  page.on("request", (r) => {
    if (r.method() === "POST" && DETAIL.test(r.url()) && /^[a-z]+\^%[1-9]/.test(N.Champ(r, "page") || "")) envois.nombre++;
  });
  return envois;
}

// The visits of a parent's window, each a page of his tab asked by a script
// with the window's own session and page keys: each is queued, none
// applied while the main server is paused. The count answered.
function Visiter(page, nombre) {
  return page.mainFrame().evaluate(async ([n, nom]) => {
    const C = window.enteteconnexion;
    let faites = 0;
    for (let i = 0; i < n; i++) {
      const corps = "page=" + nom + "&entete=" + C.Connexion_EncoderLatin1(C.Connexion_Entete(""));
      const r = await fetch("/aiguillageparent.htm", {
        method: "POST", headers: { "Content-Type": "application/x-www-form-urlencoded" }, body: corps });
      const cle = /ChangerNumeroAcces \('([^']*)'\)/.exec(await r.text());
      if (!cle) break;
      C.ChangerNumeroAcces(cle[1]);
      faites++;
    }
    return faites;
  }, [nombre, PAGE_VISITEE]);
}

// The validation refused: the refusal page in its frame, the reason an
// alert there, what was typed listed; still the same page, the alert
// whole, TENUE_MS later.
async function Refusee(page, nom, cadre, bouton, motif, etape) {
  const refus = await N.PageDuCadre(page, nom, () => cadre.click(bouton), "body > div.Message[role=alert]");
  await N.Calme(page);
  assert.ok(motif.test(await Texte(refus, "body > div.Message")), etape + ": " + (await Texte(refus, "body")));
  await Marquer(refus);
  await N.attendre(TENUE_MS);
  assert.ok(await MemeDocument(refus), etape + ": the refusal page went by itself");
  const arbre = await N.ArbreAccessible(page, nom);
  assert.ok(arbre.some((n) => n.role === "alert" && motif.test(n.texte)), etape + ": no alert for screen readers");
  assert.ok(arbre.some((n) => n.role === "button" && n.nom === "Afficher la page de nouveau"), etape + ": no button named");
  assert.ok(await PageModifiee(page), etape + ": what was typed is held as not validated");
  assert.ok(await page.mainFrame().evaluate(() => window.enteteconnexion.Connexion_Garde !== null), etape + ": not kept");
  return refus;
}

// The refusal page's button: the page again, what still applies put back.
async function Reprise(page, nom, refus, selecteur) {
  const cadre = await N.PageDuCadre(page, nom, () => refus.click(BOUTON), selecteur);
  await cadre.waitForSelector("#saisiereprise", { timeout: ATTENTE_MS });
  await N.Calme(page);
  assert.ok(/remises dans la page/.test(await Texte(cadre, "#saisiereprise")), await Texte(cadre, "#saisiereprise"));
  assert.ok(await PageModifiee(page), "given back as changes not validated");
  return cadre;
}

// One validation, accepted: the wait page, then the page again once the
// entry is applied (behind what the queue still holds).
async function Enregistree(page, nom, cadre, bouton, selecteur) {
  const attente = await N.PageDuCadre(page, nom, () => cadre.click(bouton), "body");
  await attente.waitForFunction(() => /Validation en cours/.test(document.body.textContent), null, { timeout: ATTENTE_MS });
  for (const limite = Date.now() + ATTENTE_VIDANGE_MS; ;) {
    const c = page.frame({ name: nom });
    if (c && (await c.evaluate((s) => document.readyState === "complete" && document.querySelector(s) !== null, selecteur)
      .catch(() => false))) break;
    assert.ok(Date.now() < limite, "the page never came back after its validation");
    await N.attendre(PAS_MS);
  }
  await N.Calme(page);
  return page.frame({ name: nom });
}

// The grade sheet of French in 4A, first term, and three pupils' cells of
// an assessment the teacher may change, each with a mark other than its own.
async function FeuilleDeNotes(page) {
  const feuille = await N.FeuilleDeNotes(page, "4A");
  const cellules = await feuille.evaluate(() => {
    const d = SaisieNote_Devoirs().find((x) => SaisieNote_DevoirModifiable(x) && !x.verrouille &&
                                              [0, 1, 2].every((e) => document.getElementById("note_" + e + "_" + x.index)));
    return d ? [0, 1, 2].map((e) => ({ id: "#note_" + e + "_" + d.index, eleve: listeeleve[e + 1] })) : null;
  });
  assert.ok(cellules, "three marks the teacher may change");
  for (const [i, c] of cellules.entries()) {
    const stockee = parseFloat((await feuille.inputValue(c.id)).replace(",", "."));
    c.note = String(stockee === 11 + i ? 5 + i : 11 + i);
  }
  return { feuille, cellules };
}

async function MarquesStockees(feuille, cellules) {
  const lues = [];
  for (const c of cellules) lues.push(String(parseFloat((await feuille.inputValue(c.id)).replace(",", "."))));
  return lues;
}

// The immutable attribute of the file system (root, on a file system that
// has it): True once set or taken off.
function Immuable(fichier, oui) {
  return spawnSync("chattr", [oui ? "+i" : "-i", fichier], { encoding: "latin1" }).status === 0;
}

N.Executer("file-saturee", async (demo, navigateur) => {
  // ------------------------------------------------------------ the windows, before the pause
  const notes = { page: await N.NouvellePage(navigateur) };
  notes.questions = N.Questions(notes.page);
  notes.envois = CompterEnvois(notes.page);
  await N.Identifier(notes.page, demo, PR, MARTIN);
  Object.assign(notes, await FeuilleDeNotes(notes.page));

  const appreciations = { page: await N.NouvellePage(navigateur) };
  appreciations.envois = CompterEnvois(appreciations.page);
  appreciations.entete = await N.Identifier(appreciations.page, demo, PR, MARTIN);
  await N.PageDemandee(appreciations.page, PR, () => appreciations.entete.click("#Onglet2"));
  let menu = await N.Cadre(appreciations.page, PR.page);
  await N.ChoisirOption(menu, "menuclasse", "3A");
  await N.ChoisirOption(menu, "menuchoix", /^Fran/);
  appreciations.liste = await N.CadreMontrant(appreciations.page, "detailvarlix", ZONE);
  await N.Calme(appreciations.page);

  const compte = { page: await N.NouvellePage(navigateur) };
  compte.questions = N.Questions(compte.page);
  compte.envois = CompterEnvois(compte.page);
  compte.entete = await N.Identifier(compte.page, demo, PA, MERE);
  await N.OngletDeLibelle(compte.page, PA, compte.entete, "COMPTE");
  compte.cadre = await N.CadreMontrant(compte.page, "detailcompte", "#portable");
  await N.Calme(compte.page);
  compte.saisies = { "#email": "saturee.puis.reprise@exemple.fr", "#portable": "06 12 34 56 78" };

  const visiteur = await N.NouvellePage(navigateur);
  await N.Identifier(visiteur, demo, PA, BENALI);

  // ------------------------------------------------------------ the main server paused, the queue full
  demo.SuspendreServeurPrincipal();
  assert.strictEqual(await Visiter(visiteur, VISITES), VISITES, "each visit answered");

  for (const c of notes.cellules) await Taper(notes.feuille, c.id, c.note);
  let refus = await Refusee(notes.page, "detailvarlix", notes.feuille, "#boutonvalidation1", SATUREE, "the marks");
  const liste = await Texte(refus, "#saisierefusee");
  for (const c of notes.cellules)
    assert.ok(liste.includes(c.eleve) && liste.includes(" : " + c.note), "the marks listed: " + liste);
  await notes.page.screenshot({ path: path.join(demo.travail, "file-saturee-notes.png") });
  notes.refus = refus;

  await Taper(appreciations.liste, ZONE, APPRECIATION);
  appreciations.refus = await Refusee(appreciations.page, "detailvarlix", appreciations.liste, "#validerappreciations",
                                      SATUREE, "the appreciation");
  assert.ok(SansRetours(await Texte(appreciations.refus, "#saisierefusee")).includes(APPRECIATION.split("\n")[0]));

  for (const [id, valeur] of Object.entries(compte.saisies)) await Taper(compte.cadre, id, valeur);
  compte.refus = await Refusee(compte.page, "detailcompte", compte.cadre, "#validercoordonnees", SATUREE,
                               "the contact details");
  const coordonnees = await Texte(compte.refus, "#saisierefusee");
  for (const valeur of Object.values(compte.saisies)) assert.ok(coordonnees.includes(valeur), coordonnees);
  // Leaving it by a tab asks first; given up, it stays.
  await Marquer(compte.refus);
  const posees = await N.Demandees(compte.questions, false, () => compte.entete.click("#Onglet1"), ATTENTE_QUESTION_MS);
  assert.ok(posees.length === 1 && posees[0][0] === "confirm" && /n'ont pas \xE9t\xE9 enregistr/.test(posees[0][1]),
            "a tab asks first: " + JSON.stringify(posees));
  assert.ok(await MemeDocument(compte.refus), "the refusal page stays");
  for (const p of [notes.page, appreciations.page, compte.page]) N.VerifierSansFaute(p, "the refusals");

  // ------------------------------------------------------------ the main server back: each saved by one validation
  demo.ReprendreServeurPrincipal();

  // The marks: the button reached from the keyboard.
  await notes.refus.focus("body > div.Message");
  await notes.page.keyboard.press("Tab");
  assert.strictEqual(await notes.refus.evaluate(() => document.activeElement.id), BOUTON.slice(1), "the button from Tab");
  let feuille = await N.PageDuCadre(notes.page, "detailvarlix", () => notes.page.keyboard.press("Enter"), "#tableaunotes");
  await feuille.waitForSelector("#saisiereprise", { timeout: ATTENTE_MS });
  await N.Calme(notes.page);
  assert.ok(/remises dans la page/.test(await Texte(feuille, "#saisiereprise")));
  for (const c of notes.cellules) assert.strictEqual(await feuille.inputValue(c.id), c.note, "the mark given back " + c.id);
  assert.ok(await PageModifiee(notes.page));
  // Leaving the sheet by a tab asks a question that names what the refusal
  // gave back; given up, the sheet stays with the marks.
  const enteteNotes = await N.EnteteChargee(notes.page, PR, true);
  await Marquer(feuille);
  const question = await N.Demandees(notes.questions, false, () => enteteNotes.click("#Onglet2"), ATTENTE_QUESTION_MS);
  assert.ok(question.length === 1 && question[0][0] === "confirm" && /apr\xE8s le refus de leur envoi/.test(question[0][1]),
            "a tab asks, naming what was given back: " + JSON.stringify(question));
  assert.ok(await MemeDocument(feuille), "the sheet stays");
  for (const c of notes.cellules) assert.strictEqual(await feuille.inputValue(c.id), c.note, "still given back " + c.id);
  feuille = await Enregistree(notes.page, "detailvarlix", feuille, "#boutonvalidation1", "#tableaunotes");
  assert.deepStrictEqual(await MarquesStockees(feuille, notes.cellules), notes.cellules.map((c) => c.note), "the marks saved");
  assert.strictEqual(notes.envois.nombre, 2, "the sheet posted twice in all");

  let liste2 = await Reprise(appreciations.page, "detailvarlix", appreciations.refus, ZONE);
  assert.strictEqual(SansRetours(await liste2.inputValue(ZONE)), APPRECIATION, "the appreciation given back");
  liste2 = await Enregistree(appreciations.page, "detailvarlix", liste2, "#validerappreciations", ZONE);
  assert.strictEqual(SansRetours(await liste2.inputValue(ZONE)), APPRECIATION, "the appreciation saved");
  assert.strictEqual(appreciations.envois.nombre, 2, "the appreciations posted twice in all");

  let cadre = await Reprise(compte.page, "detailcompte", compte.refus, "#portable");
  for (const [id, valeur] of Object.entries(compte.saisies)) assert.strictEqual(await cadre.inputValue(id), valeur, id);
  assert.ok(!/enregistr\xE9es\./.test(await Texte(cadre, "#message")), "nothing said saved before it is");
  cadre = await Enregistree(compte.page, "detailcompte", cadre, "#validercoordonnees", "#portable");
  await cadre.waitForFunction(() => /ont \xE9t\xE9 enregistr\xE9es/.test(document.getElementById("message").textContent), null,
                              { timeout: ATTENTE_MS });
  for (const [id, valeur] of Object.entries(compte.saisies)) assert.strictEqual(await cadre.inputValue(id), valeur, id);
  assert.strictEqual(compte.envois.nombre, 2, "the contact details posted twice in all");
  // Validated again unchanged: nothing sent, nothing said saved.
  await Marquer(cadre);
  await cadre.click("#validercoordonnees");
  await N.attendre(ATTENTE_QUESTION_MS);
  assert.ok(await MemeDocument(cadre), "the page stays");
  const message = await Texte(cadre, "#message");
  assert.ok(/aucune de vos coordonn\xE9es/.test(message) && !/ont \xE9t\xE9 enregistr\xE9es/.test(message), message);
  assert.strictEqual(compte.envois.nombre, 2, "nothing sent unchanged");
  for (const p of [notes.page, appreciations.page, compte.page]) N.VerifierSansFaute(p, "each saved once");
  await appreciations.page.context().close();
  await compte.page.context().close();
  await visiteur.context().close();

  // ------------------------------------------------------------ the entries file unwritable
  const fichier = path.join(demo.travail, "programme", "SaisiesEnAttente.dat");
  assert.ok(fs.existsSync(fichier), "no entries file in " + path.dirname(fichier));
  if (!Immuable(fichier, true)) {
    console.log("file-saturee: the entries file cannot be made immutable here (not root, or a file system without " +
                "the attribute): the entry not kept is not tried");
    return;
  }
  let immuable = true;
  try {
    const cellule = notes.cellules[0];
    const note = cellule.note === "14" ? "15" : "14";
    await Taper(feuille, cellule.id, note);
    refus = await Refusee(notes.page, "detailvarlix", feuille, "#boutonvalidation1", NON_CONSERVEE, "the file unwritable");
    assert.ok(!/Erreur interne/.test(await Texte(refus, "body")), "not an internal error");
    assert.ok((await Texte(refus, "#saisierefusee")).includes(" : " + note));
    assert.ok(Immuable(fichier, false), "the immutable attribute taken off");
    immuable = false;
    await N.attendre(VERIFICATION_FICHIER_MS);
    feuille = await Reprise(notes.page, "detailvarlix", refus, "#tableaunotes");
    assert.strictEqual(await feuille.inputValue(cellule.id), note, "the mark given back");
    feuille = await Enregistree(notes.page, "detailvarlix", feuille, "#boutonvalidation1", "#tableaunotes");
    assert.strictEqual(String(parseFloat((await feuille.inputValue(cellule.id)).replace(",", "."))), note, "saved");
    assert.strictEqual(notes.envois.nombre, 4, "the sheet posted twice more");
  } finally {
    if (immuable) Immuable(fichier, false);
  }
  N.VerifierSansFaute(notes.page, "the entry not kept");
});
