// What a teacher typed and did not validate, in a real browser against the
// demo. On her grade sheet a typed mark makes every way of the menu to
// another page ask first, as a change of tab does: another period,
// another class and then its service; given up, the sheet stays with the
// mark and the lists come back to the sheet's choice; agreed, the other
// period's sheet comes. In the service window a coefficient the server
// cannot read is told there, once its field is left and again at the
// validation (the window opened again), the field marked and focused,
// nothing sent, the mark typed kept. In the assessment's window a scale
// under a mark the assessment holds is refused there, named, the field
// marked and focused, the sheet unchanged. A mark typed then set back to
// what it was is no change; an assessment's coefficient typed in its
// window and not validated makes another period ask, the window kept with
// it; set back, nothing is asked. On an appreciation sheet a typed text
// makes a change of period and a change of tab ask as well. Any page
// error, console error or dialog other than the questions expected fails
// the test.
"use strict";

const assert = require("assert");
const path = require("path");
const N = require("./Navigateur.js");

const P = N.ESPACES.professeur;
const PROFESSEUR = { login: "SMARTIN", motDePasse: "sophie2025" };
const FEUILLE = { classe: "4A", periode: "1er trimestre", service: "Fran\xE7" + "ais" };
const AUTRE_PERIODE = "2\xE8me trimestre";
const AUTRE_CLASSE = "3A";
const QUESTION = "Les modifications de cette page n'ont pas \xE9t\xE9 enregistr\xE9" + "es.\n" +
                 "Voulez-vous quitter la page sans les enregistrer ?";
const BAREME_TROP_BAS = "5";
const COEFFICIENT = "#servicecoefficient";
const COEFFICIENT_ILLISIBLE = "1*5";
const MODE_MOYENNES_PERIODES = 1;
const MESSAGE_COEFFICIENT = /^Coefficient du service : \xAB 1\*5 \xBB n'est pas un nombre de 0 \xE0 255,99 /;
const ATTENTE_MS = 30000;

// The questions an action asks (N.Questions, N.Demandees), answered
// `reponse`: the page's own by their text, any other by its type too.
const ATTENTE_QUESTION_MS = 500;
async function Demandees(q, reponse, action) {
  return (await N.Demandees(q, reponse, action, ATTENTE_QUESTION_MS))
    .map(([type, message]) => type === "confirm" ? message : type + ": " + message);
}

// The labels the menu's three lists show.
function Choix(menu) {
  return menu.evaluate(() => ["menuclasse", "menuperiode", "menuchoix"].map((id) => {
    const l = document.getElementById(id);
    return l.options[l.selectedIndex].text;
  }));
}

const { MarquerDocument: Marquer, MemeDocument, PageModifiee } = N;

N.Executer("saisie-non-validee", async (demo, navigateur) => {
  const page = await N.NouvellePage(navigateur);
  const q = N.Questions(page);
  await page.goto(demo.adresse + P.adresse);
  await N.Connecter(page, P, PROFESSEUR.login, PROFESSEUR.motDePasse);
  const entete = await N.EnteteChargee(page, P, true);
  const menu = await N.Cadre(page, P.page);
  await N.ChoisirOption(menu, "menuclasse", FEUILLE.classe);
  await N.ChoisirOption(menu, "menuperiode", FEUILLE.periode);
  let feuille = await N.PageDuCadre(page, "detailvarlix", () => N.ChoisirOption(menu, "menuchoix", FEUILLE.service),
                                    "#tableaunotes");
  const leChoix = [FEUILLE.classe, FEUILLE.periode, FEUILLE.service];
  assert.deepStrictEqual(await Choix(menu), leChoix);

  // A mark typed, not validated.
  const cellule = await feuille.evaluate(() => document.querySelector("input.champnote").id);
  const stockee = await feuille.inputValue("#" + cellule);
  const tapee = stockee === "7" ? "8" : "7";
  await feuille.fill("#" + cellule, tapee);
  await feuille.dispatchEvent("#" + cellule, "change");
  await Marquer(feuille);

  // Each way of the menu to another page, given up: asked once, the sheet
  // kept with the mark, the lists back on its choice.
  // (A class whose list does not offer the sheet's service leaves
  // nothing until its service is chosen.)
  const manieres = [
    { quoi: "another period", action: () => N.ChoisirOption(menu, "menuperiode", AUTRE_PERIODE) },
    { quoi: "another class, then its service", avant: () => N.ChoisirOption(menu, "menuclasse", AUTRE_CLASSE),
      action: () => N.ChoisirOption(menu, "menuchoix", FEUILLE.service) },
  ];
  for (const m of manieres) {
    if (m.avant) {
      assert.deepStrictEqual(await Demandees(q, false, m.avant), [], m.quoi + ": nothing left yet, nothing asked");
      assert.ok(await MemeDocument(feuille), m.quoi + ": the sheet stays while no service is chosen");
    }
    assert.deepStrictEqual(await Demandees(q, false, m.action), [QUESTION], m.quoi + ": asked once");
    assert.ok(await MemeDocument(feuille), m.quoi + ": the sheet stays");
    assert.strictEqual(await feuille.inputValue("#" + cellule), tapee, m.quoi + ": the mark stays");
    assert.deepStrictEqual(await Choix(menu), leChoix, m.quoi + ": the lists back on the sheet's choice");
    assert.ok(await PageModifiee(page), m.quoi + ": the sheet still holds its change");
  }
  await page.screenshot({ path: path.join(demo.travail, "saisie-non-validee-gardee.png") });
  N.VerifierSansFaute(page, "the changes of the menu given up");

  // Agreed: the other period's sheet; back on the first, nothing is asked
  // and the mark given up is gone.
  let posees = [];
  feuille = await N.PageDuCadre(page, "detailvarlix", async () => {
    posees = await Demandees(q, true, () => N.ChoisirOption(menu, "menuperiode", AUTRE_PERIODE));
  }, "#tableaunotes");
  assert.deepStrictEqual(posees, [QUESTION]);
  assert.deepStrictEqual(await Choix(menu), [FEUILLE.classe, AUTRE_PERIODE, FEUILLE.service]);
  assert.ok((await feuille.textContent("#divpourtitre")).includes(AUTRE_PERIODE), "the other period's sheet");
  feuille = await N.PageDuCadre(page, "detailvarlix", async () => {
    posees = await Demandees(q, false, () => N.ChoisirOption(menu, "menuperiode", FEUILLE.periode));
  }, "#tableaunotes");
  assert.deepStrictEqual(posees, [], "nothing typed on that sheet: nothing asked");
  assert.strictEqual(await feuille.inputValue("#" + cellule), stockee);
  N.VerifierSansFaute(page, "the change of period agreed");

  // A scale under a mark the assessment holds: refused in its window.
  const devoir = await feuille.evaluate(() => {
    const d = SaisieNote_Devoirs().find((x) => SaisieNote_DevoirModifiable(x) && !x.verrouille &&
                                                document.getElementById("boutondevoir_" + x.index) &&
                                                x.notes.some((n) => ValeurCellule(n) !== null && ValeurCellule(n) > 5));
    return d ? { index: d.index, bareme: d.bareme } : null;
  });
  assert.ok(devoir, "an assessment with a mark above " + BAREME_TROP_BAS);
  const entetes = "#boutondevoir_" + devoir.index;
  const titre = await feuille.textContent(entetes);
  await Marquer(feuille);
  await feuille.click(entetes);
  await feuille.fill("#devoirbareme", BAREME_TROP_BAS);
  await feuille.click("#devoirvalider");
  const fenetre = await feuille.evaluate(() => {
    const message = document.getElementById("messagedevoir"), bareme = document.getElementById("devoirbareme");
    return {
      ouverte: /fenetredevoirvisible/.test(document.getElementById("fenetrepourdevoir").className),
      role: message && message.getAttribute("role"), message: message ? message.textContent : "",
      invalide: bareme && bareme.getAttribute("aria-invalid"), decrit: bareme && bareme.getAttribute("aria-describedby"),
      focus: document.activeElement ? document.activeElement.id : "",
    };
  });
  assert.deepStrictEqual([fenetre.ouverte, fenetre.role, fenetre.invalide, fenetre.decrit, fenetre.focus],
                         [true, "alert", "true", "messagedevoir", "devoirbareme"], JSON.stringify(fenetre));
  assert.ok(/^Le bar\xE8me ne peut pas \xEAtre inf\xE9rieur \xE0 la note de .+ \([0-9]+,[0-9]{2}\)\.$/.test(fenetre.message),
            fenetre.message);
  await page.screenshot({ path: path.join(demo.travail, "saisie-non-validee-bareme.png") });
  await feuille.click("#devoirfermer");
  assert.ok(await MemeDocument(feuille));
  assert.strictEqual(await feuille.evaluate((i) => liste_de_devoirs[i].bareme, devoir.index), devoir.bareme);
  assert.strictEqual(await feuille.textContent(entetes), titre, "the sheet unchanged");
  assert.ok(!(await PageModifiee(page)), "nothing changed on the sheet");
  N.VerifierSansFaute(page, "the scale refused in its window");

  // The service window's coefficient typed "1*5" on a sheet that holds a
  // typed mark: told in the window once the field is left, and at the
  // validation with the window closed (it opens again); each time the
  // field marked, described by the message and focused; nothing sent, the
  // sheet and its mark kept; Escape gives the coefficient back. (The sheet
  // is asked with the averages of the periods, whose service window offers
  // the parameters: the menu asks the sheet without, mode 0.)
  feuille = await N.PageDuCadre(page, "detailvarlix", () => menu.evaluate((mode) => {
    Menu_Envoyer("0", Menu_Selection().replace(/[0-9]+\^%$/, mode + "^%"));
  }, MODE_MOYENNES_PERIODES), COEFFICIENT);
  const champNote = await feuille.evaluate(() => document.querySelector("input.champnote").id);
  const noteTapee = (await feuille.inputValue("#" + champNote)) === "7" ? "8" : "7";
  await feuille.fill("#" + champNote, noteTapee);
  await feuille.dispatchEvent("#" + champNote, "change");
  await Marquer(feuille);
  const envois = [];
  const compter = (r) => { if (r.method() === "POST" && r.url().includes("aiguillageprofesseurdetail")) envois.push(r.url()); };
  page.on("request", compter);
  const coefficientMontre = await feuille.inputValue(COEFFICIENT);
  const service = () => feuille.evaluate((id) => {
    const champ = document.querySelector(id), message = document.getElementById("messageservice");
    return {
      ouverte: document.getElementById("fenetrepourservice").className === "fenetreservicevisible",
      role: message && message.getAttribute("role"), message: message ? message.textContent : "",
      invalide: champ.getAttribute("aria-invalid"), decrit: champ.getAttribute("aria-describedby"),
      focus: document.activeElement ? "#" + document.activeElement.id : "",
    };
  }, COEFFICIENT);
  const dit = [true, "alert", "true", "messageservice", COEFFICIENT];
  await feuille.fill(COEFFICIENT, COEFFICIENT_ILLISIBLE);
  await feuille.press(COEFFICIENT, "Tab");
  await N.attendre(300);
  let etat = await service();
  assert.deepStrictEqual([etat.ouverte, etat.role, etat.invalide, etat.decrit, etat.focus], dit,
                         "the field left: " + JSON.stringify(etat));
  assert.ok(MESSAGE_COEFFICIENT.test(etat.message), etat.message);
  await feuille.click("#imageservice");
  assert.ok(!(await service()).ouverte, "the window closed");
  await feuille.click("#boutonvalidation1");
  await N.attendre(500);
  etat = await service();
  assert.deepStrictEqual([etat.ouverte, etat.role, etat.invalide, etat.decrit, etat.focus], dit,
                         "the validation: " + JSON.stringify(etat));
  assert.ok(MESSAGE_COEFFICIENT.test(etat.message), etat.message);
  assert.deepStrictEqual(envois, [], "nothing sent");
  assert.ok(await MemeDocument(feuille), "the sheet stays");
  assert.strictEqual(await feuille.inputValue("#" + champNote), noteTapee, "the mark typed stays");
  assert.strictEqual(await feuille.inputValue(COEFFICIENT), COEFFICIENT_ILLISIBLE, "the coefficient as typed");
  await page.screenshot({ path: path.join(demo.travail, "saisie-non-validee-coefficient.png") });
  await feuille.press(COEFFICIENT, "Escape");
  etat = await service();
  assert.deepStrictEqual([await feuille.inputValue(COEFFICIENT), etat.invalide, etat.message], [coefficientMontre, null, ""],
                         "Escape");
  page.off("request", compter);
  N.VerifierSansFaute(page, "the service coefficient told in its window");
  // The rounding of the average changed alone is a change of the service,
  // posted with the sheet.
  const arrondi = await feuille.inputValue("#servicearrondi");
  const autreArrondi = await feuille.$$eval("#servicearrondi option", (o, v) => o.map((x) => x.value).find((x) => x !== v),
                                            arrondi);
  await feuille.selectOption("#servicearrondi", autreArrondi);
  const serviceChange = () => feuille.evaluate(() => transformerserviceentexte().startsWith("1" + Separateur2));
  assert.ok(await serviceChange(),
            "the rounding changed is posted");
  await feuille.selectOption("#servicearrondi", arrondi);
  assert.ok(!(await serviceChange()),
            "set back, nothing of the service is posted");
  // The sheet left, agreed: the mark given up.
  feuille = await N.PageDuCadre(page, "detailvarlix", async () => {
    posees = await Demandees(q, true, () => menu.evaluate(() => { if (Menu_QuitterDetail()) Menu_AffichePageDetail(); }));
  }, "#tableaunotes");
  assert.deepStrictEqual(posees, [QUESTION]);
  assert.ok(!(await PageModifiee(page)));

  // A mark typed then set back: no change.
  const champRetour = await feuille.evaluate(() => document.querySelector("input.champnote").id);
  const montree = await feuille.inputValue("#" + champRetour);
  await feuille.fill("#" + champRetour, montree === "7" ? "8" : "7");
  assert.ok(await PageModifiee(page), "a mark typed");
  await feuille.fill("#" + champRetour, montree);
  await feuille.dispatchEvent("#" + champRetour, "change");
  assert.ok(!(await PageModifiee(page)), "the mark set back");
  // An assessment's coefficient typed in its window, not validated.
  const modifiable = await feuille.evaluate(() => {
    const d = SaisieNote_Devoirs().find((x) => SaisieNote_DevoirModifiable(x) && document.getElementById("boutondevoir_" + x.index));
    return d ? "#boutondevoir_" + d.index : null;
  });
  assert.ok(modifiable, "an assessment the teacher may change");
  await feuille.click(modifiable);
  const coefficient = await feuille.inputValue("#devoircoefficient");
  await feuille.fill("#devoircoefficient", coefficient === "3" ? "4" : "3");
  assert.ok(await PageModifiee(page), "a coefficient typed in the window");
  await Marquer(feuille);
  assert.deepStrictEqual(await Demandees(q, false, () => N.ChoisirOption(menu, "menuperiode", AUTRE_PERIODE)), [QUESTION],
                         "another period with the window typed in");
  assert.ok(await MemeDocument(feuille), "the sheet stays");
  assert.strictEqual(await feuille.inputValue("#devoircoefficient"), coefficient === "3" ? "4" : "3", "the window keeps it");
  await feuille.fill("#devoircoefficient", coefficient);
  assert.ok(!(await PageModifiee(page)), "the coefficient set back");
  feuille = await N.PageDuCadre(page, "detailvarlix", async () => {
    posees = await Demandees(q, false, () => N.ChoisirOption(menu, "menuperiode", AUTRE_PERIODE));
  }, "#tableaunotes");
  assert.deepStrictEqual(posees, [], "nothing to lose: nothing asked");
  N.VerifierSansFaute(page, "values set back");

  // An appreciation sheet: a typed text, then a change of period and a
  // change of tab, each given up.
  await N.PageDemandee(page, P, async () => {
    posees = await Demandees(q, false, () => entete.click("#Onglet2"));
  });
  assert.deepStrictEqual(posees, []);
  const menuAppreciations = await N.Cadre(page, P.page);
  await menuAppreciations.waitForSelector("#menuchoix", { timeout: 15000 });
  await N.ChoisirOption(menuAppreciations, "menuclasse", AUTRE_CLASSE);
  const appreciations = await N.PageDuCadre(page, "detailvarlix",
                                            () => N.ChoisirOption(menuAppreciations, "menuchoix", FEUILLE.service),
                                            "#listeappreciations textarea");
  const choixAppreciations = await Choix(menuAppreciations);
  const zone = "#listeappreciations textarea";
  const texte = "Un texte tap\xE9 et pas encore valid\xE9";
  await appreciations.fill(zone, texte);
  await Marquer(appreciations);
  assert.ok(await PageModifiee(page), "a typed text is a change");
  assert.deepStrictEqual(await Demandees(q, false, () => N.ChoisirOption(menuAppreciations, "menuperiode", AUTRE_PERIODE)),
                         [QUESTION], "another period");
  assert.deepStrictEqual(await Choix(menuAppreciations), choixAppreciations);
  assert.deepStrictEqual(await Demandees(q, false, () => entete.click("#Onglet1")), [QUESTION], "another tab");
  assert.ok(await MemeDocument(appreciations), "the appreciation sheet stays");
  assert.strictEqual(await appreciations.inputValue(zone), texte);
  await page.screenshot({ path: path.join(demo.travail, "saisie-non-validee-appreciations.png") });
  N.VerifierSansFaute(page, "the appreciation sheet");
});
