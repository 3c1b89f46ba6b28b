// A tall notice of refused entries, in a real browser against the demo: a
// parent whose changes of contact details the main server refuses, 24 of
// them told at once in a 360 x 640 window, then 50 in a 1280 x 800 one,
// then 16 in the small window of a browser without IntersectionObserver.
// Only the refusals whose text came on screen are taken off: those never
// in sight are told again on the next page, in the same order, and the
// ones in sight are not; a text scrolled into sight is taken off then;
// closing the notice (from the keyboard, then with a click) takes off all
// it tells, and the next page tells nothing. Each step prints how many
// refusals were taken off without their text ever being on screen.
// Any page error, console error or dialog fails the test.
"use strict";

const assert = require("assert");
const path = require("path");
const N = require("./Navigateur.js");

const PA = N.ESPACES.parent;
const PARENT = { login: "MDUPONT", motDePasse: "marie2025" };
const ATTENTE_MS = 30000;

const ACCUSE = "/accuseavisparent.htm";
const AVIS = ".RefusSaisies";
const TEXTES = AVIS + " [role=alert] p";
const FERMER = AVIS + " button";
// The change of a parents record (main-server-sim's control language: the
// main server refuses it, then answers it again).
const REFUSER_RESPONSABLES = "reply 0x80260200 0";
const ACCEPTER_RESPONSABLES = "reply 0x80260200";
// The windows, how many refusals each is told at once, how the reader
// scrolls the notice (the End key or the wheel) and closes it (the Enter
// key or a click), and whether texts are still out of sight when he closes
// it. The last case in a browser without IntersectionObserver, from then
// on.
const CAS = [
  { nom: "360 x 640", fenetre: { width: 360, height: 640 }, refus: 24, defiler: "clavier", fermer: "clavier",
    fermeHorsDeVue: true },
  { nom: "1280 x 800", fenetre: { width: 1280, height: 800 }, refus: 50, defiler: "molette", fermer: "clic" },
  { nom: "360 x 640 without IntersectionObserver", fenetre: { width: 360, height: 640 }, refus: 16,
    defiler: "clavier", fermer: "clic", sansObservateur: true },
];
// What of a text must be in sight for the test to count it as shown: the
// page's own rule is half of it; a text with less than this and more than
// nothing in sight may go either way.
const PART_VUE = 0.5;

// The notice's texts in the frame, each with its part in sight in the
// window: "vu" (half of it at least), "cache" (none of it) or "entre".
async function TextesVus(cadre) {
  const boites = await N.BoitesEnVue(cadre, TEXTES);
  const textes = await cadre.$$eval(TEXTES, (ps) => ps.map((p) => p.textContent));
  return textes.map((texte, i) => {
    const { boite, vue } = boites[i];
    const hauteur = Math.max(0, vue.bas - vue.haut) * (vue.droite > vue.gauche ? 1 : 0);
    const etat = hauteur >= PART_VUE * (boite.bas - boite.haut) ? "vu" : hauteur <= 0 ? "cache" : "entre";
    return { texte, etat };
  });
}

// The notice's texts in whatever frame of the page shows it (none: []).
async function TextesDeLaPage(page) {
  for (const cadre of page.frames()) {
    const textes = await cadre.$$eval(TEXTES, (ps) => ps.filter((p) => p.getClientRects().length > 0)
      .map((p) => p.textContent)).catch(() => []);
    if (textes.length > 0) return textes;
  }
  return [];
}

// Two looks at the same notice merged: a text seen in either is seen,
// one hidden in both is hidden.
function Fusionner(avant, apres) {
  return avant.map((t, i) => ({ texte: t.texte, etat: t.etat === "vu" || apres[i].etat === "vu" ? "vu"
                                                   : t.etat === "cache" && apres[i].etat === "cache" ? "cache" : "entre" }));
}

// Whether the texts the next page tells are those this one showed, in
// their order, with every one never in sight and none seen (one partly in
// sight either way).
function Reste(avant, apres, i = 0, j = 0) {
  if (i === avant.length) return j === apres.length;
  const garde = j < apres.length && apres[j] === avant[i].texte && Reste(avant, apres, i + 1, j + 1);
  if (avant[i].etat === "cache") return garde;
  return (avant[i].etat === "entre" && garde) || Reste(avant, apres, i + 1, j);
}

// What the next page tells (`apres`), read against what this one showed:
// prints how many were taken off without ever being on screen, and fails
// unless none was and every one seen was.
function Comparer(avant, apres, etape) {
  const compter = (etat) => avant.filter((t) => t.etat === etat).length;
  const retires = avant.length - apres.length;
  const cachesRetires = Reste(avant, apres) ? 0 : Math.max(0, retires - compter("vu") - compter("entre"));
  console.log(etape + ": " + retires + " of " + avant.length + " taken off (" + compter("vu") + " seen, " +
              compter("entre") + " partly, " + compter("cache") + " never on screen); never on screen taken off: " +
              cachesRetires + " of " + avant.length);
  assert.ok(Reste(avant, apres), etape + ": the next page tells " + JSON.stringify(apres) + " after " +
                                  JSON.stringify(avant));
}

// The parent's account page, its contact details validated `fois` times
// (a new address each time): each refused by the main server, and told.
// The acknowledgements are answered without reaching the server meanwhile.
async function Refuser(page, entete, demo, fois, etape) {
  await page.route("**" + ACCUSE, (r) => r.fulfill({ status: 200, contentType: "text/html", body: "" }));
  await demo.Controler(REFUSER_RESPONSABLES);
  await N.PageDemandee(page, PA, () => entete.click("#Onglet4"));
  let compte = await N.CadreMontrant(page, "detailcompte", "#validercoordonnees");
  for (let i = 0; i < fois; i++) {
    await compte.fill("#email", "adresse." + etape + "." + i + "@exemple.fr");
    compte = await N.PageDuCadre(page, "detailcompte", () => compte.click("#validercoordonnees"),
                                 TEXTES + ":nth-of-type(" + (i + 1) + ")");
  }
  await demo.Controler(ACCEPTER_RESPONSABLES);
  await N.Calme(page);
  await page.unroute("**" + ACCUSE);
}

// The page of a tab: the frame whose notice has texts in sight, and those
// texts read as the page first shows them; once its acknowledgement of
// those in sight was answered.
async function Onglet(page, entete, onglet) {
  const accuse = page.waitForResponse((r) => r.url().endsWith(ACCUSE), { timeout: ATTENTE_MS });
  accuse.catch(() => {});
  await N.PageDemandee(page, PA, () => entete.click(onglet));
  await N.Calme(page);
  const cadres = [page.frame({ name: PA.page })].concat(page.frame({ name: PA.page }).childFrames());
  for (const cadre of cadres)
    if ((await cadre.$$(TEXTES).catch(() => [])).length > 0) {
      const textes = await TextesVus(cadre);
      if (textes.some((t) => t.etat === "vu")) {
        assert.strictEqual((await accuse).status(), 200, onglet + ": the texts in sight not acknowledged");
        await N.Calme(page);
        return { cadre, textes };
      }
    }
  return { cadre: null, textes: [] };
}

N.Executer("avis-refus-long", async (demo, navigateur) => {
  const page = await N.NouvellePage(navigateur);
  await page.setViewportSize(CAS[0].fenetre);
  const entete = await N.Identifier(page, demo, PA, PARENT);

  for (const [rang, c] of CAS.entries()) {
    await page.setViewportSize(c.fenetre);
    if (c.sansObservateur) await page.addInitScript(() => { delete window.IntersectionObserver; });
    await Refuser(page, entete, demo, c.refus, rang);
    N.VerifierSansFaute(page, c.nom + ": the refusals made");

    // The news tab: the notice at the top of its page, a part in sight.
    const premier = await Onglet(page, entete, "#Onglet1");
    assert.strictEqual(premier.textes.length, c.refus, c.nom + ": every refusal told");
    assert.ok(premier.textes.some((t) => t.etat === "vu"), c.nom + ": none in sight");
    assert.ok(premier.textes.some((t) => t.etat === "cache"), c.nom + ": the notice is not taller than its place");
    await page.screenshot({ path: path.join(demo.travail, "avis-refus-long-" + rang + ".png") });

    // The next tab tells those never in sight, and not the others.
    const second = await Onglet(page, entete, "#Onglet2");
    Comparer(premier.textes, await TextesDeLaPage(page), c.nom + ", the news tab's page");
    assert.ok(second.cadre, c.nom + ": the next page shows none in sight");

    // Scrolled to its end within the notice: what comes into sight then
    // is acknowledged, the next page tells the others.
    const accuse = page.waitForResponse((r) => r.url().endsWith(ACCUSE), { timeout: ATTENTE_MS });
    accuse.catch(() => {});
    const bloc = AVIS + " [role=alert]";
    if (c.defiler === "clavier") {
      await second.cadre.focus(bloc);
      await page.keyboard.press("End");
    } else {
      const [{ vue }] = await N.BoitesEnVue(second.cadre, bloc);
      await page.mouse.move((vue.gauche + vue.droite) / 2, (vue.haut + vue.bas) / 2);
      await page.mouse.wheel(0, 100 * c.fenetre.height);
    }
    assert.strictEqual((await accuse).status(), 200, c.nom + ": the texts scrolled to are acknowledged");
    await N.Calme(page);
    const defile = Fusionner(second.textes, await TextesVus(second.cadre));
    assert.strictEqual(defile[defile.length - 1].etat, "vu", c.nom + ": the last text not brought into sight");
    const troisieme = await Onglet(page, entete, "#Onglet3");
    Comparer(defile, await TextesDeLaPage(page), c.nom + ", scrolled");
    assert.ok(troisieme.cadre, c.nom + ": the page after the scroll shows none in sight");

    // Closed: all it tells goes (those out of sight acknowledged then),
    // and the next page tells nothing.
    const fermeture = page.waitForResponse((r) => r.url().endsWith(ACCUSE), { timeout: ATTENTE_MS });
    fermeture.catch(() => {});
    const horsDeVue = troisieme.textes.some((t) => t.etat !== "vu");
    if (c.fermeHorsDeVue) assert.ok(horsDeVue, c.nom + ": nothing out of sight left to close");
    if (c.fermer === "clavier") {
      await troisieme.cadre.focus(FERMER);
      await page.keyboard.press("Enter");
    } else {
      await troisieme.cadre.click(FERMER);
    }
    assert.strictEqual(await troisieme.cadre.$(AVIS), null, c.nom + ": closed");
    if (horsDeVue) assert.strictEqual((await fermeture).status(), 200, c.nom + ": closing acknowledges the rest");
    await N.Calme(page);
    await Onglet(page, entete, "#Onglet1");
    assert.deepStrictEqual(await TextesDeLaPage(page), [], c.nom + ": taken off once closed");
    await N.VerifierAccessibilite(page, c.nom);
    N.VerifierSansFaute(page, c.nom);
  }
}, { controle: true, jourBase: N.Aujourdhui() });
