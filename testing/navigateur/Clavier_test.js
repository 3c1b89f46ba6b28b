// Both spaces from the keyboard only: a parent and a teacher log in by
// typing their account and password and pressing Enter, then reach every
// tab and every sub-tab of their header with Tab, and open each with Enter
// or Space in turn; every page they ask is accepted, and axe finds no
// unlisted violation on it (Navigateur.js: VerifierAccessibilite). On the
// way, no Tab stop falls in a frame nobody sees (the hidden frames of the
// frameset).
// Any page error, console error or dialog fails the test.
"use strict";

const assert = require("assert");
const N = require("./Navigateur.js");

const COMPTES = [
  { espace: N.ESPACES.parent, login: "MDUPONT", motDePasse: "marie2025" },
  { espace: N.ESPACES.professeur, login: "SMARTIN", motDePasse: "sophie2025" },
];
// The frames of the frameset that are zero high.
const CADRES_CACHES = new Set(["espace", "enteteconnexion"]);
// Tab presses allowed to reach an element: more than any page has stops.
const TABULATIONS_MAX = 400;
const ATTENTE_MS = 30000;
const PAS_MS = 50;
const CALMES = 4;

// The page settled: every frame loaded and no request under way, seen a
// few times in a row.
async function Calme(page) {
  const limite = Date.now() + ATTENTE_MS;
  for (let calmes = 0; calmes < CALMES;) {
    assert.ok(Date.now() < limite, "the page never settled");
    await N.attendre(PAS_MS);
    let pret = page.enCours === 0;
    for (const cadre of pret ? page.frames() : [])
      pret = pret && (await cadre.evaluate(() => document.readyState).catch(() => "loading")) === "complete";
    calmes = pret ? calmes + 1 : 0;
  }
}

// The frame that holds the focus, and the id (or tag) of its focused element.
async function Focus(page) {
  for (const cadre of page.frames()) {
    const actif = await cadre.evaluate(() => {
      if (!document.hasFocus()) return null;
      const e = document.activeElement;
      // A frame element passes the focus on to its own document.
      if (!e || /^(I?FRAME|FRAMESET)$/.test(e.tagName)) return null;
      return e.id || e.tagName;
    }).catch(() => null);
    if (actif !== null) return { cadre: cadre.name(), element: actif };
  }
  return { cadre: null, element: null };
}

// Tab until the element of the header with that id holds the focus; no
// stop on the way in a hidden frame.
async function TabulerJusqua(page, espace, id) {
  const vus = [];
  for (let i = 0; i < TABULATIONS_MAX; i++) {
    const f = await Focus(page);
    assert.ok(!CADRES_CACHES.has(f.cadre), "a Tab stop in the hidden frame " + f.cadre + ": " + f.element);
    if (f.cadre === espace.entete && f.element === id) return;
    vus.push(f.cadre + "#" + f.element);
    await page.keyboard.press("Tab");
  }
  assert.fail("Tab never reaches " + id + "; stops: " + vus.slice(-40).join(" "));
}

// What the header's tab list holds: the tabs, or the sub-tabs shown.
function Cellules(entete, sousOnglets) {
  return entete.$$eval("[role=tab]", (cellules, sous) => cellules
    .filter((c) => (sous ? /^btn/ : /^Onglet[0-9]+$/).test(c.id) && c.className !== "hide")
    .map((c) => c.id), sousOnglets);
}

N.Executer("clavier", async (demo, navigateur) => {
  let touche = 0;
  const activer = (page) => page.keyboard.press(touche++ % 2 ? " " : "Enter");
  for (const compte of COMPTES) {
    const espace = compte.espace;
    const page = await N.NouvellePage(navigateur);
    page.enCours = 0;
    page.on("request", () => page.enCours++);
    page.on("requestfinished", () => page.enCours--);
    page.on("requestfailed", () => page.enCours--);
    await page.goto(demo.adresse + espace.adresse);
    let entete = await N.EnteteChargee(page, espace, false);
    await Calme(page);

    // The login: typed, then Enter.
    await TabulerJusqua(page, espace, "idcompte");
    await page.keyboard.type(compte.login);
    await TabulerJusqua(page, espace, "idpwd");
    await page.keyboard.type(compte.motDePasse);
    await N.PageDemandee(page, espace, () => page.keyboard.press("Enter"));
    entete = await N.EnteteChargee(page, espace, true);
    await Calme(page);

    const onglets = await Cellules(entete, false);
    assert.ok(onglets.length > 1, compte.login + ": " + JSON.stringify(onglets));
    const ouvertes = new Set();
    for (const onglet of onglets) {
      await TabulerJusqua(page, espace, onglet);
      ouvertes.add((await N.PageDemandee(page, espace, () => activer(page))).page);
      await Calme(page);
      assert.strictEqual(await entete.getAttribute("#" + onglet, "aria-selected"), "true", onglet);
      await N.VerifierAccessibilite(page, compte.login + " " + onglet);
      const sousOnglets = await Cellules(entete, true);
      for (const sousOnglet of sousOnglets) {
        await TabulerJusqua(page, espace, sousOnglet);
        const demande = await N.PageDemandee(page, espace, () => activer(page));
        assert.ok(sousOnglet.endsWith("_" + demande.page), sousOnglet + " asked " + demande.page);
        ouvertes.add(demande.page);
        await Calme(page);
        assert.strictEqual(await entete.getAttribute("#" + sousOnglet, "aria-selected"), "true", sousOnglet);
        await N.VerifierAccessibilite(page, compte.login + " " + demande.page);
      }
    }
    console.log("clavier: " + compte.login + " opened " + Array.from(ouvertes).join(", "));
    N.VerifierSansFaute(page, compte.login);
    await page.close();
  }
});
