// Entries the server refuses when they are posted, in a real browser
// against the demo. The main server paused, a parent's window opens a page
// of his tab 600 times (a script): his visits wait apart and take none of
// the entries' room, so the 501 entries of the saturation threshold are
// still taken; then, the queue past its saturation by those entries (the
// same parent's contact details, posted by a script), a teacher validates
// three marks of her grade sheet, then an appreciation with accents, « »
// and a line break, and a parent his e-mail and mobile.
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
// file can be written again. A parent's contact details validated
// unchanged send nothing and are not said saved. Any page error, console
// error or dialog other than the questions expected fails the test.
//
// While the queue is full, each page that keeps work against a second
// record of the same kind (another class, group, period or pupil of a
// teacher's sheets, statement, appreciations and footer; another child of
// a parent for his account and the wishes): the work typed on the first
// record and refused is kept; the page of the second gets nothing of it,
// and a teacher's says for which records it is kept; the first record
// shown again gets it back (the account, the parent's own, is given back
// whichever child is chosen). A grade sheet's second class gets a mark
// refused too: the window keeps both; the first class's sheet, given its
// marks back, asks before a sub-tab of its tab is chosen, naming the other
// class's marks as still kept (only that page's changes would go); agreed,
// the other class's sheet gets its marks back.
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
// The parent whose visits and contact details fill the queue: no other
// window of this test is his, so none finds his own entries pending.
const NGUYEN = { login: "LNGUYEN", motDePasse: "linh2025" };
// A parent's tabs opened at once, more than the entries the queue takes.
const VISITES = 600;
const PAGE_VISITEE = "vacances";
// The entries the queue takes before its saturation (more than 500 waiting).
const SATURATION = 501;
const SATUREE = /Le serveur est satur\xE9 !/;
const NON_CONSERVEE = /^Le serveur n'a pas pu enregistrer votre saisie : .*disque.* Elle est gard\xE9e dans cette fen\xEAtre : r\xE9essayez/;
// How long a refusal must stay (the wait page of the landed build went
// after 3 seconds).
const TENUE_MS = 5000;
// The entries file checked again every 5 seconds: twice.
const VERIFICATION_FICHIER_MS = 11000;
const ATTENTE_MS = 30000;
const ATTENTE_QUESTION_MS = 1500;
const BOUTON = "#reafficherpage";
const ZONE = "#listeappreciations textarea";
const APPRECIATION = "Trimestre \xAB s\xE9rieux \xBB, \xE0 poursuivre.\nEncore un effort \xE0 l'oral.";

const { MarquerDocument: Marquer, MemeDocument, PageModifiee, Gardee, Taper } = N;
function Texte(cadre, selecteur) { return cadre.$eval(selecteur, (e) => e.textContent); }
function SansRetours(t) { return String(t).replace(/\r\n/g, "\n"); }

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
  assert.ok(await Gardee(page), etape + ": not kept");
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

// ------------------------------------------------------------ a second record of the same kind

// A field the teacher may change on the detail page shown: its selector.
async function ChampModifiable(cadre) {
  return cadre.evaluate(() => {
    if (typeof SaisieNote_Devoirs == "function") {
      const d = SaisieNote_Devoirs().find((x) => SaisieNote_DevoirModifiable(x) && !x.verrouille &&
                                                document.getElementById("note_0_" + x.index));
      return d ? "#note_0_" + d.index : null;
    }
    const z = Array.from(document.querySelectorAll("textarea")).find((t) => !t.disabled && !t.readOnly);
    if (!z) return null;
    return z.id ? "#" + z.id : "textarea[aria-label=" + JSON.stringify(z.getAttribute("aria-label")) + "]";
  });
}

// Typed on the detail page of the first record (`a`, its menu choices),
// refused; the second record's page (`b`) gets nothing of it and says for
// which records it is kept (`nomA`), what it shows (`nomB`); the first
// record's page shown again (`retour`, else `a`) gets it back.
async function SecondeFicheProfesseur(t, c) {
  const { page, q, entete } = t;
  q.reponse = true;
  await N.PageDemandee(page, PR, () => entete.click(c.onglet));
  await N.PageDemandee(page, PR, () => entete.click(c.sousOnglet));
  q.reponse = null;
  await N.Calme(page);
  await N.ChoisirMenu(page, c.a);
  let cadre = await N.CadreMontrant(page, "detailvarlix", c.pret);
  await N.Calme(page);
  const champ = await ChampModifiable(cadre);
  assert.ok(champ, c.quoi + ": a field the teacher may change");
  const valeur = c.valeur(await cadre.inputValue(champ));
  await Taper(cadre, champ, valeur);
  const refus = await N.PageDuCadre(page, "detailvarlix", () => cadre.click(c.valider), "body > div.Message[role=alert]");
  assert.ok(SATUREE.test(await Texte(refus, "body > div.Message")), c.quoi);
  assert.ok(await Gardee(page), c.quoi + ": kept");
  // The second record: leaving the refusal page asks first; agreed, the
  // window still keeps the work.
  await N.Demandees(q, true, () => N.ChoisirMenu(page, c.b), ATTENTE_QUESTION_MS);
  cadre = await N.CadreMontrant(page, "detailvarlix", "#saisieautrefiche");
  await N.Calme(page);
  const annonce = await Texte(cadre, "#saisieautrefiche");
  assert.ok(annonce.includes("n'ont pas \xE9t\xE9 remises dans cette page") && annonce.includes(c.nomA) &&
            annonce.includes(c.nomB), c.quoi + ": " + annonce);
  assert.strictEqual(await cadre.$("#saisiereprise"), null, c.quoi);
  const autre = await ChampModifiable(cadre);
  if (autre) assert.notStrictEqual(await cadre.inputValue(autre), valeur, c.quoi + ": nothing put in");
  assert.ok(await Gardee(page), c.quoi + ": still kept");
  let valeurB = null;
  if (c.deuxGardees) {
    // A change of the second record refused too: both kept.
    valeurB = c.valeur(await cadre.inputValue(autre));
    await Taper(cadre, autre, valeurB);
    const refusB = await N.PageDuCadre(page, "detailvarlix", () => cadre.click(c.valider),
                                       "body > div.Message[role=alert]");
    assert.ok(SATUREE.test(await Texte(refusB, "body > div.Message")), c.quoi + ": the second record");
    q.reponse = true;
  }
  // The first record again.
  await N.ChoisirMenu(page, c.retour || c.a);
  q.reponse = null;
  cadre = await N.CadreMontrant(page, "detailvarlix", "#saisiereprise");
  await N.Calme(page);
  assert.strictEqual(await cadre.inputValue(champ), valeur, c.quoi + ": given back");
  if (c.deuxGardees) {
    // A sub-tab of the same tab: the question names what this page was
    // given back, and the other record's changes as still kept.
    await N.MarquerDocument(cadre);
    const posees = await N.Demandees(q, false, () => entete.click(c.autreSousOnglet), ATTENTE_QUESTION_MS);
    assert.ok(posees.length === 1 && posees[0][0] === "confirm", JSON.stringify(posees));
    const question = posees[0][1];
    assert.ok(question.includes("apr\xE8s le refus de leur envoi") && question.includes(c.nomA), question);
    assert.ok(question.includes("Cette fen\xEAtre garde toujours vos saisies de la page") && question.includes(c.nomB) &&
              question.includes("quitter cette page ne les efface pas, seules les modifications de cette page seraient " +
                                "perdues"), question);
    assert.ok(await N.MemeDocument(cadre), c.quoi + ": the page stays");
    // Agreed (this page's changes go): the second record gets its own back.
    q.reponse = true;
    await N.ChoisirMenu(page, c.b);
    q.reponse = null;
    cadre = await N.CadreMontrant(page, "detailvarlix", "#saisiereprise");
    await N.Calme(page);
    assert.strictEqual(await cadre.inputValue(autre), valeurB, c.quoi + ": the second record's given back");
  }
  assert.ok(!(await Gardee(page)), c.quoi + ": given back once");
  N.VerifierSansFaute(page, c.quoi);
}

const NOTE = (v) => (v === "13,75" ? "13,5" : "13,75");
const TEXTE = () => "Gard\xE9" + "e pour sa fiche";
const CAS_PROFESSEUR = [
  { quoi: "a grade sheet, another class", onglet: "#Onglet1", sousOnglet: "#btnNotes_varlixsaisieclasse",
    a: [["menuclasse", "4A"], ["menuperiode", "1er trimestre"], ["menuchoix", /^Fran/]],
    b: [["menuclasse", "3A"], ["menuchoix", /^Fran/]], retour: [["menuclasse", "4A"], ["menuchoix", /^Fran/]],
    nomA: "4A", nomB: "3A", pret: "#tableaunotes", valeur: NOTE, valider: "#boutonvalidation1", deuxGardees: true,
    autreSousOnglet: "#btnNotes_varlixreleve" },
  { quoi: "a grade sheet of a group, another group", onglet: "#Onglet1", sousOnglet: "#btnNotes_varlixsaisiegroupe",
    a: [["menuclasse", "ESP2 3A-B"], ["menuperiode", "1er trimestre"], ["menuchoix", null]],
    b: [["menuclasse", "ESP2 6A-B"], ["menuchoix", null]], retour: [["menuclasse", "ESP2 3A-B"], ["menuchoix", null]],
    nomA: "ESP2 3A-B", nomB: "ESP2 6A-B", pret: "#tableaunotes", valeur: NOTE, valider: "#boutonvalidation1" },
  { quoi: "a statement, another pupil", onglet: "#Onglet1", sousOnglet: "#btnNotes_varlixreleve",
    a: [["menuclasse", "6A"], ["menuperiode", "1er trimestre"], ["menuchoix", /^Dupont L/]],
    b: [["menuchoix", /^Benali R/]], retour: [["menuchoix", /^Dupont L/]], nomA: "Dupont L\xE9a", nomB: "Benali Rayan",
    pret: "#texteappreciationreleve", valeur: TEXTE, valider: "#validerappreciationreleve" },
  { quoi: "appreciations of a class, another class", onglet: "#Onglet2",
    sousOnglet: "#btnbulletin_varlixsaisieappreciationclasse",
    a: [["menuclasse", "3A"], ["menuperiode", "1er trimestre"], ["menuchoix", /^Fran/]],
    b: [["menuclasse", "4A"], ["menuchoix", /^Fran/]], retour: [["menuclasse", "3A"], ["menuchoix", /^Fran/]],
    nomA: "3A", nomB: "4A", pret: ZONE, valeur: TEXTE, valider: "#validerappreciations" },
  { quoi: "appreciations of a group, another group", onglet: "#Onglet2",
    sousOnglet: "#btnbulletin_varlixsaisieappreciationgroupe",
    a: [["menuclasse", "ESP2 3A-B"], ["menuperiode", "1er trimestre"], ["menuchoix", null]],
    b: [["menuclasse", "ESP2 6A-B"], ["menuchoix", null]], retour: [["menuclasse", "ESP2 3A-B"], ["menuchoix", null]],
    nomA: "ESP2 3A-B", nomB: "ESP2 6A-B", pret: ZONE, valeur: TEXTE, valider: "#validerappreciations" },
  { quoi: "footer appreciations, another period", onglet: "#Onglet2",
    sousOnglet: "#btnbulletin_varlixsaisieappreciationpiedpage",
    a: [["menuclasse", "6A"], ["menuperiode", "1er trimestre"], ["menuchoix", "Conseil de classe"]],
    b: [["menuperiode", "2\xE8me trimestre"], ["menuchoix", "Conseil de classe"]],
    retour: [["menuperiode", "1er trimestre"], ["menuchoix", "Conseil de classe"]], nomA: "1er trimestre",
    nomB: "2\xE8me trimestre", pret: "#listeappreciationspiedpage textarea", valeur: TEXTE,
    valider: "#validerappreciationspiedpage" },
];

// A parent's entry typed for the first child, refused; the second child
// chosen in the header (which shows the same page for him: `montree`):
// his page gets it when it is the same record (the account, the parent's
// own whoever is chosen: `memeFiche`), nothing of it otherwise (the
// wishes, the child's own), until the first child is chosen again.
async function SecondeFicheParent(t, c) {
  const { page, q, entete } = t;
  const Enfant = async (i) => {
    if ((await N.Selecteur(entete)).choisi === i) return;
    await N.Demandees(q, true, () => N.PageDemandee(page, PA, () => entete.selectOption("#idselectcombo", { index: i })),
                      ATTENTE_QUESTION_MS);
    await N.Calme(page);
  };
  await Enfant(0);
  let cadre = await c.ouvrir(page, entete);
  await Taper(cadre, c.champ, c.valeur);
  const refus = await N.PageDuCadre(page, c.cadre, () => cadre.click(c.valider), "body > div.Message[role=alert]");
  assert.ok(SATUREE.test(await Texte(refus, "body > div.Message")), c.quoi);
  await Enfant(1);
  cadre = await c.montree(page);
  if (!c.memeFiche) {
    assert.strictEqual(await cadre.$("#saisiereprise"), null, c.quoi + ": nothing given to another child");
    assert.ok(await Gardee(page), c.quoi + ": still kept");
    await Enfant(0);
    cadre = await c.montree(page);
  }
  await cadre.waitForSelector("#saisiereprise", { timeout: ATTENTE_MS });
  assert.strictEqual(await cadre.inputValue(c.champ), c.valeur, c.quoi + ": given back");
  N.VerifierSansFaute(page, c.quoi);
}

async function CompteMontre(page) {
  const cadre = await N.CadreMontrant(page, "detailcompte", "#email");
  await N.Calme(page);
  return cadre;
}
async function VoeuxMontres(page) {
  const onglet = await N.Cadre(page, PA.page);
  await onglet.waitForSelector("#afficherorientations", { timeout: ATTENTE_MS });
  const cadre = await N.PageDuCadre(page, "detailorientationssaisies", () => onglet.click("#afficherorientations"), "body");
  await N.Calme(page);
  return cadre;
}

const CAS_PARENT = [
  { quoi: "the account, another child", memeFiche: true, cadre: "detailcompte", champ: "#email",
    valeur: "une.fiche@exemple.fr", valider: "#validercoordonnees",
    ouvrir: async (page, entete) => {
      await N.OngletDeLibelle(page, PA, entete, "COMPTE");
      return CompteMontre(page);
    },
    montree: CompteMontre },
  { quoi: "the wishes, another child", memeFiche: false, cadre: "detailorientationssaisies", champ: "#voeu3commentaire",
    valeur: "Un souhait pour sa fiche", valider: "#validerorientations",
    ouvrir: async (page, entete) => {
      await N.PageDemandee(page, PA, () => entete.click("#Onglet2"));
      await N.PageDemandee(page, PA, () => entete.click("#btnNotes_orientationsaisie"));
      return VoeuxMontres(page);
    },
    montree: VoeuxMontres },
];

// The immutable attribute of the file system (root, on a file system that
// has it): True once set or taken off.
function Immuable(fichier, oui) {
  return spawnSync("chattr", [oui ? "+i" : "-i", fichier], { encoding: "latin1" }).status === 0;
}

N.Executer("file-saturee", async (demo, navigateur) => {
  // ------------------------------------------------------------ the windows, before the pause
  const notes = { page: await N.NouvellePage(navigateur) };
  notes.questions = N.Questions(notes.page);
  notes.envois = N.CompterEnvois(notes.page);
  await N.Identifier(notes.page, demo, PR, MARTIN);
  Object.assign(notes, await FeuilleDeNotes(notes.page));

  const appreciations = { page: await N.NouvellePage(navigateur) };
  appreciations.envois = N.CompterEnvois(appreciations.page);
  appreciations.entete = await N.Identifier(appreciations.page, demo, PR, MARTIN);
  await N.PageDemandee(appreciations.page, PR, () => appreciations.entete.click("#Onglet2"));
  let menu = await N.Cadre(appreciations.page, PR.page);
  await N.ChoisirOption(menu, "menuclasse", "3A");
  await N.ChoisirOption(menu, "menuchoix", /^Fran/);
  appreciations.liste = await N.CadreMontrant(appreciations.page, "detailvarlix", ZONE);
  await N.Calme(appreciations.page);

  const compte = { page: await N.NouvellePage(navigateur) };
  compte.questions = N.Questions(compte.page);
  compte.envois = N.CompterEnvois(compte.page);
  compte.entete = await N.Identifier(compte.page, demo, PA, MERE);
  await N.OngletDeLibelle(compte.page, PA, compte.entete, "COMPTE");
  compte.cadre = await N.CadreMontrant(compte.page, "detailcompte", "#portable");
  await N.Calme(compte.page);
  compte.saisies = { "#email": "saturee.puis.reprise@exemple.fr", "#portable": "06 12 34 56 78" };

  const visiteur = (await N.FenetreCompteParent(navigateur, demo, NGUYEN)).page;

  // ------------------------------------------------------------ the main server paused, the queue full
  demo.SuspendreServeurPrincipal();
  assert.strictEqual(await Visiter(visiteur, VISITES), VISITES, "each visit answered");
  const saturee = await N.PosterCoordonnees(visiteur, Infinity);
  assert.deepStrictEqual(saturee, { acceptees: SATURATION, fin: "saturee" },
                         "the visits took none of the entries' room: " + JSON.stringify(saturee));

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
  // The window keeps them: the question says so, never that they go.
  assert.ok(posees[0][1].includes("Cette fen\xEAtre les garde : quitter cette page ne les efface pas") &&
            !posees[0][1].includes("sans les enregistrer"), "the question of a refusal page: " + posees[0][1]);
  assert.ok(await MemeDocument(compte.refus), "the refusal page stays");
  for (const p of [notes.page, appreciations.page, compte.page]) N.VerifierSansFaute(p, "the refusals");

  // ------------------------------------------------------------ each page that keeps work, a second record
  const professeur = { page: await N.NouvellePage(navigateur) };
  professeur.q = N.Questions(professeur.page);
  professeur.entete = await N.Identifier(professeur.page, demo, PR, MARTIN);
  for (const c of CAS_PROFESSEUR) await SecondeFicheProfesseur(professeur, c);
  await professeur.page.context().close();
  const parent = { page: await N.NouvellePage(navigateur) };
  parent.q = N.Questions(parent.page);
  parent.entete = await N.Identifier(parent.page, demo, PA, BENALI);
  for (const c of CAS_PARENT) await SecondeFicheParent(parent, c);
  await parent.page.context().close();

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
  feuille = await N.SaisieEnregistree(notes.page, "detailvarlix", feuille, "#boutonvalidation1", "#tableaunotes");
  assert.deepStrictEqual(await MarquesStockees(feuille, notes.cellules), notes.cellules.map((c) => c.note), "the marks saved");
  assert.strictEqual(notes.envois.nombre, 2, "the sheet posted twice in all");

  let liste2 = await Reprise(appreciations.page, "detailvarlix", appreciations.refus, ZONE);
  assert.strictEqual(SansRetours(await liste2.inputValue(ZONE)), APPRECIATION, "the appreciation given back");
  liste2 = await N.SaisieEnregistree(appreciations.page, "detailvarlix", liste2, "#validerappreciations", ZONE);
  assert.strictEqual(SansRetours(await liste2.inputValue(ZONE)), APPRECIATION, "the appreciation saved");
  assert.strictEqual(appreciations.envois.nombre, 2, "the appreciations posted twice in all");

  let cadre = await Reprise(compte.page, "detailcompte", compte.refus, "#portable");
  for (const [id, valeur] of Object.entries(compte.saisies)) assert.strictEqual(await cadre.inputValue(id), valeur, id);
  assert.ok(!/enregistr\xE9es\./.test(await Texte(cadre, "#message")), "nothing said saved before it is");
  cadre = await N.SaisieEnregistree(compte.page, "detailcompte", cadre, "#validercoordonnees", "#portable");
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
    feuille = await N.SaisieEnregistree(notes.page, "detailvarlix", feuille, "#boutonvalidation1", "#tableaunotes");
    assert.strictEqual(String(parseFloat((await feuille.inputValue(cellule.id)).replace(",", "."))), note, "saved");
    assert.strictEqual(notes.envois.nombre, 4, "the sheet posted twice more");
  } finally {
    if (immuable) Immuable(fichier, false);
  }
  N.VerifierSansFaute(notes.page, "the entry not kept");
});
