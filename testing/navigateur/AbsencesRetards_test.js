// The parents' absences and lateness page in a real browser, against the
// demo: a parent opens the school-life tab and its absences page (the
// current month, which outside the demo's school year is its first
// month), chooses November (Léa's absence from the 27th) and opens the
// window of an event, then the whole school year and a window of it; a
// mother whose child's name holds markup sees her page the same way. Any
// page error, console error or dialog fails the test.
"use strict";

const assert = require("assert");
const path = require("path");
const N = require("./Navigateur.js");

const P = N.ESPACES.parent;
const CADRE_DETAIL = "absencesretardsdetail";

// The absences page of the logged-in parent: the frame and its detail frame.
async function OuvrirAbsences(page, entete) {
  const onglets = await N.Onglets(entete);
  const vieScolaire = onglets.indexOf("VIE SCOLAIRE");
  assert.ok(vieScolaire >= 0, "no school-life tab: " + JSON.stringify(onglets));
  const onglet = await N.PageDemandee(page, P, () => entete.click("#Onglet" + (vieScolaire + 1)));
  // On the timetable, which asks for its week's page, the next request
  // follows that page.
  if (onglet.page === "vek")
    await (await N.Cadre(page, "detailvek")).waitForSelector("table", { timeout: 20000 });
  const demande = await N.PageDemandee(page, P, () => entete.click("#btnvs_retard"));
  assert.strictEqual(demande.page, "retard");
  const cadre = await N.Cadre(page, P.page);
  await cadre.waitForSelector("#idperiode");
  const detail = await N.Cadre(page, CADRE_DETAIL);
  await detail.waitForSelector("#grilleabsences table", { timeout: 15000 });
  return { cadre, detail };
}

// Chooses a period by its label and waits for its grid.
async function Choisir(cadre, detail, libelle, attendu) {
  const valeur = await cadre.$eval("#idperiode", (s, l) => {
    const o = Array.from(s.options).find((x) => x.textContent === l);
    return o ? o.value : null;
  }, libelle);
  assert.ok(valeur !== null, "no period " + libelle);
  await cadre.selectOption("#idperiode", valeur);
  await detail.waitForFunction((t) => document.body && document.body.textContent.includes(t), attendu,
                               { timeout: 15000 });
}

// A click on a cell with events opens their window; its button closes it.
async function OuvrirFenetre(detail, selecteur) {
  await detail.click(selecteur);
  await detail.waitForSelector("#fenetreabsences", { state: "visible" });
  const texte = await detail.textContent("#fenetreabsences");
  await detail.click("#fermerfenetreabsences");
  await detail.waitForSelector("#fenetreabsences", { state: "detached" });
  return texte;
}

N.Executer("absences-retards", async (demo, navigateur) => {
  const page = await N.NouvellePage(navigateur);
  await page.goto(demo.adresse + P.adresse);
  await N.Connecter(page, P, "MDUPONT", "marie2025");
  let entete = await N.EnteteChargee(page, P, true);
  const { cadre, detail } = await OuvrirAbsences(page, entete);
  const titre = await cadre.textContent(".AbsencesRetards_Titre");
  assert.ok(titre.startsWith("Absences/Retards/Repas/Exclusions de "), titre);
  assert.ok((await detail.textContent("#grilleabsences")).includes("Lundi"));
  N.VerifierSansFaute(page, "the first month");

  // November: Léa's absence from the 27th.
  await Choisir(cadre, detail, "Nov.   2025", "Novembre 2025");
  const fenetre = await OuvrirFenetre(detail, "td[data-fenetre]");
  assert.ok(/Motif/.test(fenetre), fenetre);
  await page.screenshot({ path: path.join(demo.travail, "absences-mois.png") });
  N.VerifierSansFaute(page, "November");

  // The whole year, and a window of one of its days.
  await Choisir(cadre, detail, "Ann\xE9e complete ", "Totaux");
  assert.ok((await detail.$$("td[data-fenetre]")).length > 0, "the year shows events");
  assert.ok(/Absence|Retard|Exclusion/.test(await OuvrirFenetre(detail, "td[data-fenetre]")));
  await page.screenshot({ path: path.join(demo.travail, "absences-annee.png") });
  N.VerifierSansFaute(page, "the year");

  // A child whose name holds markup: shown as text, nothing runs.
  await N.Deconnecter(page, P);
  await N.attendre(N.DELAI_SESSION_MS);
  await N.Connecter(page, P, "ALEMAIRE", "agnes2025");
  entete = await N.EnteteChargee(page, P, true);
  const hostile = await OuvrirAbsences(page, entete);
  assert.ok((await hostile.cadre.textContent(".AbsencesRetards_Titre")).includes("</script>"));
  assert.strictEqual(await hostile.cadre.$$eval("img[src=x]", (e) => e.length), 0);
  await Choisir(hostile.cadre, hostile.detail, "Ann\xE9e complete ", "Totaux");
  N.VerifierSansFaute(page, "ALEMAIRE");
});
