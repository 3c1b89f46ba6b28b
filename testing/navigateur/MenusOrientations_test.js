// The teachers' menus and the orientation pages in a real browser, against
// the demo: two demo teachers open every menu their tabs offer, each sees
// his own classes and groups only, and every choice asks its detail page
// with a selection the server accepts; a teacher reads a pupil's
// orientation wishes. A parent of a class in its first entry reads the
// catalogue, types wishes, validates, and finds them on the page again; a
// parent of a class between its two entries gets no form, and a post made
// anyway is refused. Any page error, console error or dialog fails the test.
"use strict";

const assert = require("assert");
const path = require("path");
const N = require("./Navigateur.js");

const PR = N.ESPACES.professeur;
const PA = N.ESPACES.parent;
const DETAIL = { professeur: "/aiguillageprofesseurdetail.htm", parent: "/aiguillageparentdetail.htm" };
const REFUS_SAISIE = "vos souhaits n'ont pas";

// The teachers' menus: tab, sub-tab, and what the class list must and must
// not hold for each demo teacher.
const MENUS = [
  { onglet: 1, id: "btnNotes_varlixsaisieclasse" },
  { onglet: 1, id: "btnNotes_varlixsaisiegroupe" },
  { onglet: 1, id: "btnNotes_varlixreleve" },
  { onglet: 2, id: "btnbulletin_varlixsaisieappreciationclasse" },
  { onglet: 2, id: "btnbulletin_varlixsaisieappreciationgroupe" },
  { onglet: 2, id: "btnbulletin_varlixsaisieappreciationpiedpage" },
  { onglet: 2, id: "btnbulletin_varlixbulletin" },
  { onglet: 2, id: "btnbulletin_varlixorientationsaisie" },
];
const PROFESSEURS = [
  { login: "SMARTIN", motDePasse: "sophie2025",
    classes: { varlixsaisieclasse: { avec: ["3A", "4D"], sans: ["5A", "6A"] },
               varlixsaisieappreciationpiedpage: { avec: ["6A"], sans: ["3A", "6B"] } } },
  { login: "JLEFEVRE", motDePasse: "julien2025",
    classes: { varlixsaisieclasse: { avec: ["5A", "6D"], sans: ["4A", "4D"] },
               varlixsaisieappreciationpiedpage: { avec: ["6B"], sans: ["6A"] } } },
];

// A request the page makes to a keyword, once the server accepted it (the
// answer hands the next page key on).
async function Reponse(page, motCle, action) {
  const reponse = page.waitForResponse((r) => r.url().endsWith(motCle), { timeout: 20000 });
  await action();
  const texte = await (await reponse).text();
  assert.ok(texte.includes("ChangerNumeroAcces"), motCle + " refused:\n" + texte);
  return texte;
}

async function OptionsDe(cadre, selecteur) {
  return cadre.$$eval(selecteur + " option", (o) => o.map((x) => x.textContent));
}

async function Professeur(demo, navigateur, p) {
  const page = await N.NouvellePage(navigateur);
  await page.goto(demo.adresse + PR.adresse);
  const onglet = await N.Cadre(page, PR.page);
  await onglet.waitForSelector("#accueil", { timeout: 15000 });
  await N.PageDemandee(page, PR, () => N.Connecter(page, PR, p.login, p.motDePasse));
  const entete = await N.EnteteChargee(page, PR, true);
  for (const m of MENUS) {
    const nom = m.id.replace(/^btn[A-Za-z]+_/, "");
    if (!(await N.SousOngletVisible(entete, m.id)))
      await N.PageDemandee(page, PR, () => entete.click("#Onglet" + m.onglet));
    const demande = await N.PageDemandee(page, PR, () => entete.click("#" + m.id));
    assert.strictEqual(demande.page, nom);
    await onglet.waitForSelector("#menuclasse", { timeout: 15000 });
    const classes = (await OptionsDe(onglet, "#menuclasse")).slice(1);
    assert.ok(classes.length > 0, p.login + " " + nom + ": no class or group");
    const attendu = p.classes[nom];
    if (attendu) {
      for (const c of attendu.avec) assert.ok(classes.includes(c), p.login + " " + nom + " lacks " + c + ": " + classes);
      for (const c of attendu.sans) assert.ok(!classes.includes(c), p.login + " " + nom + " shows " + c + ": " + classes);
    }
    // A class, then the first choice it offers: the detail page of that
    // choice (a class that offers nothing for the period asks at once for
    // the page that says so).
    const envoiImmediat = page.waitForResponse((r) => r.url().endsWith(DETAIL.professeur), { timeout: 5000 })
      .catch(() => null);
    await onglet.selectOption("#menuclasse", { index: 1 });
    if (await onglet.$eval("#menuchoix", (s) => s.disabled)) {
      const reponse = await envoiImmediat;
      assert.ok(reponse && (await reponse.text()).includes("ChangerNumeroAcces"), p.login + " " + nom);
    } else {
      await Reponse(page, DETAIL.professeur, () => onglet.selectOption("#menuchoix", { index: 1 }));
    }
    N.VerifierSansFaute(page, p.login + " " + nom);
  }
  await page.screenshot({ path: path.join(demo.travail, "menus-" + p.login.toLowerCase() + ".png") });

  // A pupil's orientation wishes, read only.
  if (p.login === "SMARTIN") {
    await N.PageDemandee(page, PR, () => entete.click("#btnbulletin_varlixorientationsaisie"));
    await onglet.waitForSelector("#menuclasse");
    const classes = await OptionsDe(onglet, "#menuclasse");
    await onglet.selectOption("#menuclasse", { index: classes.indexOf("3A") });
    await Reponse(page, DETAIL.professeur, () => onglet.selectOption("#menuchoix", { index: 1 }));
    const detail = onglet.childFrames().find((f) => f.name() === "detailvarlix");
    await detail.waitForSelector("#orientationssaisies", { timeout: 15000 });
    assert.ok((await detail.textContent("#orientationssaisies")).includes("Souhaits provisoires de la famille"));
    assert.strictEqual(await detail.$("#validerorientations"), null, "teachers never enter wishes");
    // Its title names the teachers' space.
    assert.ok((await detail.title()).startsWith("Espace Professeurs - "), await detail.title());
    await page.screenshot({ path: path.join(demo.travail, "orientations-professeur.png") });
  }
  N.VerifierSansFaute(page, p.login);
  await page.context().close();
}

// The parent's page frame, on a sub-tab of the "Notes" tab.
async function SousOngletParent(page, entete, id) {
  const demande = await N.PageDemandee(page, PA, () => entete.click("#Onglet2"));
  // On the statement, which asks for its period's page, the next request
  // follows that page.
  if (demande.page === "releve")
    await (await N.Cadre(page, "detailreleve")).waitForSelector("table, .Message", { timeout: 20000 });
  await N.PageDemandee(page, PA, () => entete.click("#" + id));
  return N.Cadre(page, PA.page);
}

// The wishes page in the frame's detail frame.
async function PageVoeux(page, onglet) {
  await onglet.waitForSelector("#afficherorientations", { timeout: 15000 });
  await Reponse(page, DETAIL.parent, () => onglet.click("#afficherorientations"));
  const detail = onglet.childFrames().find((f) => f.name() === "detailorientationssaisies");
  await detail.waitForSelector("#orientationssaisies", { timeout: 15000 });
  return detail;
}

async function Parents(demo, navigateur) {
  const page = await N.NouvellePage(navigateur);
  await page.goto(demo.adresse + PA.adresse);
  await (await N.Cadre(page, PA.page)).waitForSelector("#accueil", { timeout: 15000 });
  await N.PageDemandee(page, PA, () => N.Connecter(page, PA, "SBENALI", "samira2025"));
  let entete = await N.EnteteChargee(page, PA, true);
  const eleves = (await N.Selecteur(entete)).noms;
  const yasmine = eleves.findIndex((n) => n.includes("Yasmine"));
  assert.ok(yasmine >= 0, JSON.stringify(eleves));
  if ((await N.Selecteur(entete)).choisi !== yasmine)
    await N.PageDemandee(page, PA, () => entete.selectOption("#idselectcombo", { index: yasmine }));

  // The catalogue of the last year's level.
  let onglet = await SousOngletParent(page, entete, "btnNotes_orientation");
  await onglet.waitForSelector("#niveau");
  const niveaux = await OptionsDe(onglet, "#niveau");
  await Reponse(page, DETAIL.parent, () => onglet.selectOption("#niveau", { index: niveaux.indexOf("3EME") }));
  const catalogue = onglet.childFrames().find((f) => f.name() === "detailorientations");
  await catalogue.waitForSelector("#catalogue", { timeout: 15000 });
  const texte = await catalogue.textContent("#catalogue");
  for (const t of ["2NDE GT", "2NDE PRO", "CAP", "Cuisine", "Lyc\xE9" + "e Carnot"])
    assert.ok(texte.includes(t), t + " not in " + texte);
  N.VerifierSansFaute(page, "catalogue");

  // Her class takes its first wishes: rank 3, typed and validated.
  onglet = await SousOngletParent(page, entete, "btnNotes_orientationsaisie");
  let detail = await PageVoeux(page, onglet);
  await detail.waitForSelector("#validerorientations");
  const orientations = await OptionsDe(detail, "#voeu3orientation");
  await detail.selectOption("#voeu3orientation", { index: orientations.indexOf("CAP") });
  const specialites = await OptionsDe(detail, "#voeu3specialite");
  await detail.selectOption("#voeu3specialite", { index: specialites.indexOf("Cuisine") });
  await detail.selectOption("#voeu3option", { index: 1 });
  const commentaire = "Cuisine \"gastronomique\" & <b>p\xE2tisserie</b>";
  await detail.fill("#voeu3commentaire", commentaire);
  // The wait page asks for the page again until the writer has applied the
  // wishes; then the page comes back with them.
  const pageRevenue = page.waitForResponse(async (r) => r.url().endsWith(DETAIL.parent) &&
    (await r.text()).includes("OrientationsSaisiesDetail_Initialisation"), { timeout: 30000 });
  await Reponse(page, DETAIL.parent, () => detail.click("#validerorientations"));
  await pageRevenue;
  await detail.waitForSelector("#validerorientations", { timeout: 15000 });
  const stocke = await detail.evaluate(() => {
    const s = document.getElementById("voeu3orientation");
    return { orientation: s.options[s.selectedIndex].textContent,
             commentaire: document.getElementById("voeu3commentaire").value };
  });
  assert.deepStrictEqual(stocke, { orientation: "CAP", commentaire: commentaire });
  await page.screenshot({ path: path.join(demo.travail, "orientations-saisie.png") });
  N.VerifierSansFaute(page, "wishes entered");
  await N.Deconnecter(page, PA);

  // A class between its two entries: no form; a post made anyway is refused.
  await N.attendre(N.DELAI_SESSION_MS);
  await N.PageDemandee(page, PA, () => N.Connecter(page, PA, "LNGUYEN", "linh2025"));
  entete = await N.EnteteChargee(page, PA, true);
  onglet = await SousOngletParent(page, entete, "btnNotes_orientationsaisie");
  detail = await PageVoeux(page, onglet);
  assert.strictEqual(await detail.$("#validerorientations"), null);
  const refus = await Reponse(page, DETAIL.parent, () => detail.evaluate(() => {
    Parent_DemanderDetail("orientationsaisie", "1", "x^%1@\xA30@\xA30@\xA3^%0@\xA30@\xA30@\xA3^%0@\xA30@\xA30@\xA3^%0@\xA30@\xA30@\xA3^%",
                          window.name);
  }));
  assert.ok(refus.includes(REFUS_SAISIE), refus);
  await page.screenshot({ path: path.join(demo.travail, "orientations-refus.png") });
  N.VerifierSansFaute(page, "post outside its phase");
  await page.context().close();
}

N.Executer("menus-orientations", async (demo, navigateur) => {
  for (const p of PROFESSEURS) await Professeur(demo, navigateur, p);
  await Parents(demo, navigateur);
});
