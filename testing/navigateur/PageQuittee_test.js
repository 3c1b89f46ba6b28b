// What a teacher or a parent typed and did not validate, left by the ways
// the browser offers, in a real browser against the demo. A grade sheet,
// an appreciation list, a parent's account page and a questionnaire's
// answer, each with a text typed: a reload of its frame, a reload of the
// window, Back and the window closed each ask the browser's question
// once; given up, the page stays with what was typed. So does the grade
// sheet's window of a new assessment with a comment typed and not
// validated in it (a tab of the header asks too); opened, nothing typed,
// it asks nothing. A tab of the
// header, another item of the news, a logout ask the page's question
// once (a logout agreed asks nothing more); one form of the account page
// validated while the other holds a text asks before it is lost. Agreed,
// the page goes; a page where nothing was typed asks nothing. Any page
// error, console error or dialog other than the questions expected fails
// the test.
"use strict";

const assert = require("assert");
const N = require("./Navigateur.js");

const PA = N.ESPACES.parent;
const PR = N.ESPACES.professeur;
const MERE = { login: "MDUPONT", motDePasse: "marie2025" };
const MARTIN = { login: "SMARTIN", motDePasse: "sophie2025" };
const QUESTION = "Les modifications de cette page n'ont pas \xE9t\xE9 enregistr\xE9" + "es.\n" +
                 "Voulez-vous quitter la page sans les enregistrer ?";
const QUESTION_AUTRES = "Les autres modifications de cette page n'ont pas \xE9t\xE9 enregistr\xE9" +
                        "es et seront perdues.\nVoulez-vous valider celle-ci sans les enregistrer ?";
const NAVIGATEUR = N.QUESTION_NAVIGATEUR, PAGE = "confirm";
// How long a question may take to come after the action that asks it.
const ATTENTE_QUESTION_MS = 1500;
// A navigation given up never ends: its wait is cut short.
const ATTENTE_NAVIGATION_MS = 3000;

// The questions an action asks (N.Demandees), answered `reponse`.
function Demandees(q, reponse, action) { return N.Demandees(q, reponse, action, ATTENTE_QUESTION_MS); }

// The ways the browser offers to leave the page of a frame.
const MANIERES = [
  { quoi: "a reload of its frame", action: (page, cadre) => cadre.evaluate(() => { location.reload(); }).catch(() => {}) },
  { quoi: "a reload of the window", action: (page) => { page.reload({ timeout: ATTENTE_NAVIGATION_MS }).catch(() => {}); } },
  { quoi: "Back", action: (page) => { page.goBack({ timeout: ATTENTE_NAVIGATION_MS }).catch(() => {}); } },
  { quoi: "the window closed", action: (page) => page.close({ runBeforeUnload: true }) },
];

const { MarquerDocument: Marquer, MemeDocument, PageModifiee, Taper } = N;

// Each way of the browser given up on the page of `nom`, which holds
// `tape` typed in `selecteur`: the browser's question once, the same page
// with the text.
async function ManieresRefusees(page, q, nom, selecteur, tape, etape) {
  for (const m of MANIERES) {
    const cadre = page.frame({ name: nom });
    assert.deepStrictEqual(await Demandees(q, false, () => m.action(page, cadre)), [[NAVIGATEUR, ""]],
                           etape + ", " + m.quoi + ": asked once");
    assert.ok(!page.isClosed(), etape + ", " + m.quoi + ": the window stays");
    assert.ok(await MemeDocument(page.frame({ name: nom })), etape + ", " + m.quoi + ": the page stays");
    assert.strictEqual(await page.frame({ name: nom }).inputValue(selecteur), tape, etape + ", " + m.quoi + ": the text stays");
    assert.ok(await PageModifiee(page), etape + ", " + m.quoi + ": still a change");
  }
  N.VerifierSansFaute(page, etape);
}

async function FeuilleDeNotes(page) {
  const menu = await N.Cadre(page, PR.page);
  await N.ChoisirOption(menu, "menuclasse", "4A");
  await N.ChoisirOption(menu, "menuperiode", "1er trimestre");
  await N.ChoisirOption(menu, "menuchoix", /^Fran/);
  const feuille = await N.CadreMontrant(page, "detailvarlix", "#tableaunotes");
  await N.Calme(page);
  const id = await feuille.evaluate(() => {
    const d = SaisieNote_Devoirs().find((x) => SaisieNote_DevoirModifiable(x) && !x.verrouille &&
                                              document.getElementById("note_0_" + x.index));
    return d ? "#note_0_" + d.index : null;
  });
  assert.ok(id, "a mark the teacher may change");
  return { feuille, id };
}

N.Executer("page-quittee", async (demo, navigateur) => {
  // ------------------------------------------------------------ teachers
  let page = await N.NouvellePage(navigateur);
  let q = N.Questions(page);
  let entete = await N.Identifier(page, demo, PR, MARTIN);
  let { feuille, id } = await FeuilleDeNotes(page);

  // Nothing typed (the sheet clicked): the window reloads without a question.
  await feuille.click(id);
  assert.deepStrictEqual(await Demandees(q, false, () => page.reload()), [], "nothing typed, nothing asked");
  await N.EnteteChargee(page, PR, false);
  N.VerifierSansFaute(page, "nothing typed");

  entete = await N.Identifier(page, demo, PR, MARTIN);
  ({ feuille, id } = await FeuilleDeNotes(page));
  const stockee = await feuille.inputValue(id);
  const note = stockee === "7" ? "8" : "7";
  await Taper(feuille, id, note);
  await Marquer(feuille);
  await ManieresRefusees(page, q, "detailvarlix", id, note, "a typed mark");

  // A logout given up keeps the sheet; agreed, it asks once and goes.
  assert.deepStrictEqual(await Demandees(q, false, () => entete.click("#idbouton")), [[PAGE, QUESTION]],
                         "a logout given up");
  assert.ok(await MemeDocument(page.frame({ name: "detailvarlix" })), "the sheet stays");
  assert.deepStrictEqual(await Demandees(q, true, () => entete.click("#idbouton")), [[PAGE, QUESTION]],
                         "a logout agreed asks once");
  await N.EnteteChargee(page, PR, false);
  assert.ok(!(await PageModifiee(page)), "the changes given up with the logout");
  N.VerifierSansFaute(page, "the logout");

  // The window of a new assessment: opened, nothing asked; a comment typed
  // in it and not validated, every way asks and keeps it.
  entete = await N.Identifier(page, demo, PR, MARTIN);
  ({ feuille } = await FeuilleDeNotes(page));
  await feuille.click("#creerundevoir");
  await feuille.waitForSelector("#devoircommentaire");
  assert.ok(!(await PageModifiee(page)), "the window opened: nothing typed");
  await N.PageDemandee(page, PR, async () => {
    assert.deepStrictEqual(await Demandees(q, false, () => entete.click("#Onglet2")), [], "nothing typed in the window");
  });
  await N.OngletDeLibelle(page, PR, entete, (await N.Onglets(entete))[0]);
  ({ feuille } = await FeuilleDeNotes(page));
  await feuille.click("#creerundevoir");
  const commentaire = "Contr\xF4le tap\xE9";
  await Taper(feuille, "#devoircommentaire", commentaire);
  await Marquer(feuille);
  await ManieresRefusees(page, q, "detailvarlix", "#devoircommentaire", commentaire, "a comment typed in the window");
  assert.deepStrictEqual(await Demandees(q, false, () => entete.click("#Onglet2")), [[PAGE, QUESTION]],
                         "a tab given up");
  assert.ok(await MemeDocument(page.frame({ name: "detailvarlix" })), "the sheet stays");
  assert.strictEqual(await feuille.inputValue("#devoircommentaire"), commentaire, "the comment stays");
  await N.PageDemandee(page, PR, async () => {
    assert.deepStrictEqual(await Demandees(q, true, () => entete.click("#Onglet2")), [[PAGE, QUESTION]], "agreed");
  });
  N.VerifierSansFaute(page, "the assessment window");

  // An appreciation list: a text typed.
  await N.Calme(page);
  await N.PageDemandee(page, PR, () => entete.click("#Onglet2"));
  const menu = await N.Cadre(page, PR.page);
  await N.ChoisirOption(menu, "menuclasse", "3A");
  await N.ChoisirOption(menu, "menuchoix", /^Fran/);
  const zone = "#listeappreciations textarea";
  const liste = await N.CadreMontrant(page, "detailvarlix", zone);
  await N.Calme(page);
  const appreciation = "Un texte tap\xE9 et pas encore valid\xE9";
  await Taper(liste, zone, appreciation);
  await Marquer(liste);
  await ManieresRefusees(page, q, "detailvarlix", zone, appreciation, "a typed appreciation");
  // Agreed: the window goes back to its first page.
  assert.deepStrictEqual(await Demandees(q, true, () => page.reload()), [[NAVIGATEUR, ""]], "a reload agreed");
  await N.EnteteChargee(page, PR, false);
  N.VerifierSansFaute(page, "the reload agreed");
  await page.context().close();

  // ------------------------------------------------------------ parents
  page = await N.NouvellePage(navigateur);
  q = N.Questions(page);
  entete = await N.Identifier(page, demo, PA, MERE);
  await N.OngletDeLibelle(page, PA, entete, "COMPTE");
  const compte = await N.CadreMontrant(page, "detailcompte", "#email");
  await N.Calme(page);
  const courriel = "autre.adresse@exemple.fr";
  await Taper(compte, "#email", courriel);
  await Marquer(compte);
  await ManieresRefusees(page, q, "detailcompte", "#email", courriel, "a typed e-mail");
  // The password's block validated while the e-mail is typed in the other:
  // the page would come back without it, so it asks; given up, nothing is
  // sent and both stay.
  const nouveau = "neuf2025";
  await Taper(compte, "#motdepasseactuel", MERE.motDePasse);
  await Taper(compte, "#nouveaumotdepasse", nouveau);
  await Taper(compte, "#confirmationmotdepasse", nouveau);
  assert.deepStrictEqual(await Demandees(q, false, () => compte.click("#validermotdepasse")), [[PAGE, QUESTION_AUTRES]],
                         "another block validated with the e-mail typed");
  assert.ok(await MemeDocument(page.frame({ name: "detailcompte" })), "the account page stays");
  assert.strictEqual(await compte.inputValue("#email"), courriel, "the e-mail stays");
  assert.strictEqual(await compte.inputValue("#nouveaumotdepasse"), nouveau, "the new password stays");
  // A tab of the header: the page's question, once; agreed, the tab's page.
  const informations = (await N.Onglets(entete)).indexOf("INFORMATIONS") + 1;
  assert.ok(informations > 0);
  assert.deepStrictEqual(await Demandees(q, false, () => entete.click("#Onglet" + informations)), [[PAGE, QUESTION]],
                         "a tab given up");
  assert.ok(await MemeDocument(page.frame({ name: "detailcompte" })), "the account page stays");
  assert.strictEqual(await compte.inputValue("#email"), courriel);
  // Another pupil in the header: given up, the selector back on the pupil
  // shown; agreed, asked once, the account page again without the e-mail.
  const eleves = await N.Selecteur(entete);
  assert.strictEqual(eleves.noms.length, 2, JSON.stringify(eleves.noms));
  const autreEleve = { index: 1 - eleves.choisi };
  assert.deepStrictEqual(await Demandees(q, false, () => entete.selectOption("#idselectcombo", autreEleve)),
                         [[PAGE, QUESTION]], "another pupil given up");
  assert.strictEqual((await N.Selecteur(entete)).choisi, eleves.choisi, "the selector back on the pupil shown");
  assert.ok(await MemeDocument(page.frame({ name: "detailcompte" })), "the account page stays");
  let posees = null;
  await N.PageDemandee(page, PA, async () => {
    posees = await Demandees(q, true, () => entete.selectOption("#idselectcombo", autreEleve));
  });
  assert.deepStrictEqual(posees, [[PAGE, QUESTION]], "another pupil agreed asks once");
  const compteAutre = await N.CadreMontrant(page, "detailcompte", "#email");
  await N.Calme(page);
  assert.ok(!(await PageModifiee(page)), "the e-mail given up");
  await Taper(compteAutre, "#email", courriel);
  await N.PageDemandee(page, PA, async () => {
    assert.deepStrictEqual(await Demandees(q, true, () => entete.click("#Onglet" + informations)), [[PAGE, QUESTION]],
                           "a tab agreed asks once");
  });
  assert.ok(!(await PageModifiee(page)), "the e-mail given up");
  N.VerifierSansFaute(page, "the account page");

  // A questionnaire's answer typed.
  await N.PageDemandee(page, PA, () => entete.click("#btninfosgen_infodiv"));
  const onglet = await N.Cadre(page, PA.page);
  await onglet.waitForSelector(".Actualites_Lien");
  const items = await onglet.$$eval(".Actualites_Lien", (liens) => liens.map((l) => ({ id: l.id, titre: l.firstChild.textContent })));
  const questionnaire = items.find((i) => i.titre === "Restauration scolaire");
  const autre = items.find((i) => i !== questionnaire);
  assert.ok(questionnaire && autre, JSON.stringify(items));
  await onglet.click("#" + questionnaire.id);
  const detail = await N.CadreMontrant(page, "detailactualite", "#reponsetexte");
  await N.Calme(page);
  const reponse = "Une r\xE9ponse tap\xE9" + "e";
  await Taper(detail, "#reponsetexte", reponse);
  await Marquer(detail);
  await ManieresRefusees(page, q, "detailactualite", "#reponsetexte", reponse, "a typed answer");
  assert.deepStrictEqual(await Demandees(q, false, () => onglet.click("#" + autre.id)), [[PAGE, QUESTION]],
                         "another item given up");
  assert.ok(await MemeDocument(page.frame({ name: "detailactualite" })), "the questionnaire stays");
  assert.strictEqual(await detail.inputValue("#reponsetexte"), reponse);
  N.VerifierSansFaute(page, "the questionnaire");
  // Agreed, the window closes.
  assert.deepStrictEqual(await Demandees(q, true, () => page.close({ runBeforeUnload: true })), [[NAVIGATEUR, ""]],
                         "the window closed, agreed");
  assert.ok(page.isClosed(), "the window closed");
}, { jourBase: N.Aujourdhui() });
