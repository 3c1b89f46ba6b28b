// A refused entry told to its author, in a real browser against the demo:
// the same teacher has the appreciation sheet of her class open twice
// (two windows, two sessions). The first window validates a text; the
// second, from its older page, validates another text for the same pupil
// and column. The second is answered "Validation en cours !" like any
// entry, then refused when applied (the text changed meanwhile): the page
// that comes back to the second window says so, in sight, giving its own
// text back whole (a line break, quotes, markup shown as text), and the
// first text stays. That page, once displayed, says so to the server, once: the
// window's next page tells nothing more. Then a second refusal whose page
// cannot say it was displayed (its acknowledgement blocked): the window's
// next page, the menu page of a tab, tells it again, in sight at the top of
// its frame (a frame that does not scroll), with the menu's lists and its
// detail frame still whole in the window; it says so, once, and the sheet
// that follows tells nothing. The notice is an alert for screen readers
// with a button named, which closes it from the keyboard (the focus then
// on the menu's first list). Then a parent, in a small window, whose
// change of contact details the main server refuses: told on the account
// page (its acknowledgement blocked), then on the page of the news tab, in
// sight at its top, not a second time in the news item that page shows,
// said displayed once, closed with a click, and gone from the next tab.
// Any page error, console error or dialog fails the test (but the blocked
// acknowledgements' own).
"use strict";

const assert = require("assert");
const path = require("path");
const N = require("./Navigateur.js");

const P = N.ESPACES.professeur;
const PA = N.ESPACES.parent;
const PROFESSEUR = { login: "SMARTIN", motDePasse: "sophie2025" };
const PARENT = { login: "MDUPONT", motDePasse: "marie2025" };
const ZONE = "#listeappreciations textarea[aria-label=\"Benali Yasmine - Appr\xE9" + "ciation A Comportement\"]";
// The second window's text: a line break, quotes, guillemets and markup.
const TEXTE_SECONDE = "Texte \xAB de la seconde \xBB fen\xEAtre,\n\"\xE0 fusionner\" <img src=x onerror=alert(1)>";
const ATTENTE_MS = 30000;
const PAS_FAUTE_MS = 50;

// The acknowledgement a page that tells refused entries posts once displayed.
const ACCUSE = "/accuseavisprofesseur.htm";
const ACCUSE_PARENT = "/accuseavisparent.htm";
const AVIS = ".RefusSaisies";
const FERMER = AVIS + " button";
// The windows: a large one for the teacher, a small one for the parent.
const GRANDE_FENETRE = { width: 1280, height: 800 };
const PETITE_FENETRE = { width: 1024, height: 600 };
// The change of a parents record (main-server-sim's control language: the
// main server refuses it, then answers it again).
const REFUSER_RESPONSABLES = "reply 0x80260200 0";
const ACCEPTER_RESPONSABLES = "reply 0x80260200";

// The box of what the selector names in the frame, in the window (through
// the frames that hold it), and its part in sight there: what each frame
// up the chain shows of it. `entier`: all of it in sight.
async function EnVue(cadre, selecteur) {
  const [{ boite, vue }] = await N.BoitesEnVue(cadre, selecteur);
  const arrondir = (b) => [b.gauche, b.haut, b.droite, b.bas].map(Math.round);
  return { boite: arrondir(boite), vue: arrondir(vue),
           entier: boite.bas > boite.haut && vue.bas - vue.haut >= boite.bas - boite.haut - 1 &&
                   vue.droite - vue.gauche >= boite.droite - boite.gauche - 1 };
}

// The frame page's own controls still reachable with the notice there:
// each in sight and under the pointer at its centre (nothing over it), and
// the page whole in its frame (nothing pushed below what it shows).
async function ControlesAccessibles(cadre, selecteurs, etape) {
  for (const s of selecteurs) {
    const v = await EnVue(cadre, s);
    assert.ok(v.entier, etape + ": " + s + " out of sight " + JSON.stringify(v));
    const dessus = await cadre.$eval(s, (e) => {
      const r = e.getBoundingClientRect();
      const touche = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
      return touche === e || e.contains(touche);
    });
    assert.ok(dessus, etape + ": " + s + " is covered");
  }
  const deborde = await cadre.evaluate(() => document.documentElement.scrollHeight - window.innerHeight);
  assert.ok(deborde <= 0, etape + ": the page runs " + deborde + " px below its frame");
}

// The notice in the frame: in sight whole, an alert read by screen readers
// with the text expected, and its close button named; the acknowledgement
// text's own button is the frame document's first control.
async function AvisEnVue(page, cadre, motif, etape) {
  const avis = await cadre.waitForSelector(AVIS, { timeout: ATTENTE_MS });
  const vue = await EnVue(cadre, AVIS);
  assert.ok(vue.entier, etape + ": the notice is not in sight " + JSON.stringify(vue));
  assert.ok(motif.test(await avis.textContent()), etape + ": " + (await avis.textContent()));
  const arbre = await N.ArbreAccessible(page, cadre.name());
  assert.ok(arbre.some((n) => n.role === "alert" && motif.test(n.texte)), etape + ": no alert for screen readers");
  assert.ok(arbre.some((n) => n.role === "button" && n.nom === "Fermer l'avis"), etape + ": no close button named");
  const premier = await cadre.evaluate(() => {
    const c = document.querySelector("a[href], button, input:not([type=hidden]), select, textarea, iframe");
    return c ? c.closest(".RefusSaisies") !== null : false;
  });
  assert.ok(premier, etape + ": the close button is not the page's first control");
}

// The menu page of the window's grade tab (the next page of its header).
async function Menu(fenetre) {
  await N.PageDemandee(fenetre.page, P, () => fenetre.entete.click("#Onglet2"));
  const menu = await N.Cadre(fenetre.page, P.page);
  await menu.waitForSelector("#menuchoix", { timeout: 15000 });
  return menu;
}

// The appreciation sheet of French in 3A in the window, from its menu page.
async function OuvrirFeuille(fenetre, menu) {
  await menu.selectOption("#menuclasse", { label: "3A" });
  await menu.selectOption("#menuchoix", { label: "Fran\xE7" + "ais" });
  fenetre.detail = await N.Cadre(fenetre.page, "detailvarlix");
  await fenetre.detail.waitForSelector(ZONE, { timeout: 15000 });
}

// A window of the teacher on that sheet; it counts the acknowledgements
// its pages post.
async function Feuille(navigateur, demo) {
  const page = await N.NouvellePage(navigateur);
  await page.setViewportSize(GRANDE_FENETRE);
  const fenetre = { page, accuses: 0 };
  page.on("request", (r) => { if (r.url().endsWith(ACCUSE)) fenetre.accuses++; });
  await page.goto(demo.adresse + P.adresse);
  await N.EnteteChargee(page, P, false);
  await (await N.Cadre(page, P.page)).waitForSelector("#accueil");
  await N.PageDemandee(page, P, () => N.Connecter(page, P, PROFESSEUR.login, PROFESSEUR.motDePasse));
  fenetre.entete = await N.EnteteChargee(page, P, true);
  await N.attendre(N.DELAI_SESSION_MS);
  await OuvrirFeuille(fenetre, await Menu(fenetre));
  return fenetre;
}

// The acknowledgement the window's page posts, answered by the server.
function Accuse(fenetre) {
  const reponse = fenetre.page.waitForResponse((r) => r.url().endsWith(ACCUSE), { timeout: ATTENTE_MS });
  reponse.catch(() => {});
  return reponse;
}

// The one fault of a blocked acknowledgement, which the browser reports
// after the request failed: waited for, checked, then cleared.
async function FauteDeLAccuse(page, adresse) {
  for (const limite = Date.now() + ATTENTE_MS; page.fautes.length === 0 && Date.now() < limite;)
    await N.attendre(PAS_FAUTE_MS);
  assert.strictEqual(page.fautes.length, 1, page.fautes.join("\n"));
  assert.ok(page.fautes[0].includes(adresse), page.fautes[0]);
  page.fautes.length = 0;
}

// Types the text, validates, waits for the wait page and for the sheet.
async function Valider(fenetre, texte) {
  await fenetre.detail.fill(ZONE, texte);
  await fenetre.detail.click("#validerappreciations");
  await fenetre.detail.waitForSelector("text=Validation en cours", { timeout: ATTENTE_MS });
  await fenetre.detail.waitForSelector(ZONE, { timeout: ATTENTE_MS });
}

N.Executer("saisie-refusee", async (demo, navigateur) => {
  const seconde = await Feuille(navigateur, demo);
  await N.attendre(N.DELAI_SESSION_MS);
  const premiere = await Feuille(navigateur, demo);

  await Valider(premiere, "Texte de la premi\xE8re fen\xEAtre");
  assert.strictEqual(await premiere.detail.inputValue(ZONE), "Texte de la premi\xE8re fen\xEAtre");
  assert.strictEqual(await premiere.detail.$("[role=alert]"), null, "no refusal for the first window");

  // Her own text given back in the notice, whole and as text, so that she
  // can put the two together.
  const accuse = Accuse(seconde);
  await Valider(seconde, TEXTE_SECONDE);
  const avis = await seconde.detail.waitForSelector("[role=alert]", { timeout: ATTENTE_MS });
  const texte = await avis.textContent();
  assert.ok(/saisie des appr\xE9ciations/.test(texte), texte);
  assert.ok(/n'a pas \xE9t\xE9 enregistr\xE9e/.test(texte), texte);
  assert.ok(/modifi\xE9e par ailleurs/.test(texte), texte);
  const lignes = TEXTE_SECONDE.split("\n");
  assert.ok(texte.includes("votre texte \xAB " + lignes[0]) && texte.includes(lignes[1] + " \xBB n'a pas"), texte);
  assert.ok((await avis.evaluate((a) => a.innerText)).includes(lignes[0] + "\n" + lignes[1]), "its line break kept");
  assert.strictEqual(await seconde.detail.$(AVIS + " img"), null, "markup shown as text");
  assert.ok(await avis.isVisible(), "the notice is shown");
  assert.ok((await EnVue(seconde.detail, AVIS)).entier, "the notice is in sight on the sheet");
  assert.strictEqual(await seconde.detail.inputValue(ZONE), "Texte de la premi\xE8re fen\xEAtre",
                     "the sheet shows the text that stays");
  await seconde.page.screenshot({ path: path.join(demo.travail, "saisie-refusee.png") });
  N.VerifierSansFaute(seconde.page, "the refused entry told");
  N.VerifierSansFaute(premiere.page, "the first window");

  // Displayed, its page said so, once; the window's next page tells nothing.
  assert.strictEqual((await accuse).status(), 200);
  assert.strictEqual(seconde.accuses, 1, "one acknowledgement");
  let menu = await Menu(seconde);
  assert.strictEqual(await menu.$(AVIS), null, "taken off once displayed");
  await OuvrirFeuille(seconde, menu);
  assert.strictEqual(await seconde.detail.$(AVIS), null, "taken off once displayed");
  N.VerifierSansFaute(seconde.page, "the notice taken off");

  // A second refusal, its page unable to say it was displayed.
  await Valider(premiere, "Deuxi\xE8me texte de la premi\xE8re fen\xEAtre");
  await seconde.page.route("**" + ACCUSE, (r) => r.abort());
  const bloque = seconde.page.waitForEvent("requestfailed", (r) => r.url().endsWith(ACCUSE));
  await Valider(seconde, "Deuxi\xE8me texte de la seconde fen\xEAtre");
  assert.ok(await (await seconde.detail.waitForSelector(AVIS, { timeout: ATTENTE_MS })).isVisible());
  await bloque;
  await FauteDeLAccuse(seconde.page, ACCUSE);
  await seconde.page.unroute("**" + ACCUSE);

  // Told again on the window's next page, the menu page of a tab, in
  // sight at the top of its frame: said displayed there, once; the menu's
  // lists and its detail frame whole in the window.
  const accusesAvant = seconde.accuses;
  const encore = Accuse(seconde);
  menu = await Menu(seconde);
  await AvisEnVue(seconde.page, menu, /modifi\xE9e par ailleurs/, "the menu page");
  assert.strictEqual((await encore).status(), 200);
  await ControlesAccessibles(menu, ["#menuclasse", "#menuchoix", "#detailvarlix"], "the menu page");
  await N.VerifierAccessibilite(seconde.page, "the notice on the menu page");
  await seconde.page.screenshot({ path: path.join(demo.travail, "saisie-refusee-menu.png") });
  // Closed from the keyboard: the focus on the menu's first list, the
  // detail frame back to its height.
  const hauteurCadre = await menu.$eval("#detailvarlix", (c) => c.getBoundingClientRect().height);
  await menu.focus(FERMER);
  await seconde.page.keyboard.press("Enter");
  assert.strictEqual(await menu.$(AVIS), null, "closed");
  assert.strictEqual(await menu.evaluate(() => document.activeElement && document.activeElement.id), "menuclasse");
  assert.ok(await menu.$eval("#detailvarlix", (c, h) => c.getBoundingClientRect().height > h, hauteurCadre),
            "the detail frame takes back the notice's height");
  await ControlesAccessibles(menu, ["#menuclasse", "#detailvarlix"], "the notice closed");
  await OuvrirFeuille(seconde, menu);
  assert.strictEqual(await seconde.detail.$(AVIS), null, "taken off once displayed");
  assert.strictEqual(seconde.accuses - accusesAvant, 1, "said displayed once, by the menu page");
  N.VerifierSansFaute(seconde.page, "the notice told again");
  N.VerifierSansFaute(premiere.page, "the first window");

  // A parent in a small window, whose change of contact details the main
  // server refuses: told on the account page, which cannot say so.
  const parent = await N.NouvellePage(navigateur);
  await parent.setViewportSize(PETITE_FENETRE);
  let accusesParent = 0;
  parent.on("request", (r) => { if (r.url().endsWith(ACCUSE_PARENT)) accusesParent++; });
  await parent.goto(demo.adresse + PA.adresse);
  await N.EnteteChargee(parent, PA, false);
  await (await N.Cadre(parent, PA.page)).waitForSelector("#accueil");
  await N.PageDemandee(parent, PA, () => N.Connecter(parent, PA, PARENT.login, PARENT.motDePasse));
  const entete = await N.EnteteChargee(parent, PA, true);
  await N.Calme(parent);
  await N.PageDemandee(parent, PA, () => entete.click("#Onglet4"));
  let compte = await N.CadreMontrant(parent, "detailcompte", "#validercoordonnees");
  await demo.Controler(REFUSER_RESPONSABLES);
  await parent.route("**" + ACCUSE_PARENT, (r) => r.abort());
  const bloqueParent = parent.waitForEvent("requestfailed", (r) => r.url().endsWith(ACCUSE_PARENT));
  await compte.fill("#email", "nouvelle.adresse@exemple.fr");
  compte = await N.PageDuCadre(parent, "detailcompte", () => compte.click("#validercoordonnees"), AVIS);
  await AvisEnVue(parent, compte, /n'a pas \xE9t\xE9 enregistr\xE9e : modification refus\xE9e/, "the account page");
  await bloqueParent;
  await FauteDeLAccuse(parent, ACCUSE_PARENT);
  await parent.unroute("**" + ACCUSE_PARENT);
  await demo.Controler(ACCEPTER_RESPONSABLES);

  // The news tab: told in sight at the top of its page. Its
  // acknowledgement is held until the news item that page asks has come
  // (composed meanwhile, it tells the refusal too): the item does not show
  // it a second time in the window. Said displayed once, by the tab's page.
  const avantParent = accusesParent;
  let libererAccuse = null;
  const accuseRetenu = new Promise((r) => { libererAccuse = r; });
  await parent.route("**" + ACCUSE_PARENT, async (r) => { await accuseRetenu; await r.continue(); });
  const accuseParent = parent.waitForResponse((r) => r.url().endsWith(ACCUSE_PARENT), { timeout: ATTENTE_MS });
  accuseParent.catch(() => {});
  const actualites = await N.PageDuCadre(parent, PA.page,
                                         () => N.PageDemandee(parent, PA, () => entete.click("#Onglet1")), AVIS);
  await AvisEnVue(parent, actualites, /modification refus\xE9e/, "the news tab's page");
  const item = await N.CadreMontrant(parent, "detailactualite", AVIS);
  assert.ok(/modification refus\xE9e/.test(await item.textContent(AVIS)), "the news item tells it too");
  assert.strictEqual(await item.$eval(AVIS, (a) => a.getClientRects().length), 0,
                     "but does not show it a second time in the window");
  libererAccuse();
  assert.strictEqual((await accuseParent).status(), 200);
  await N.Calme(parent);
  await parent.unroute("**" + ACCUSE_PARENT);
  await ControlesAccessibles(actualites, [".Actualites_Lien", "#detailactualite"], "the news tab's page");
  await N.VerifierAccessibilite(parent, "the notice on the news tab's page");
  await parent.screenshot({ path: path.join(demo.travail, "saisie-refusee-parent.png") });
  await actualites.click(FERMER);
  assert.strictEqual(await actualites.$(AVIS), null, "closed with a click");
  await ControlesAccessibles(actualites, [".Actualites_Lien", "#detailactualite"], "the notice closed");
  assert.strictEqual(accusesParent - avantParent, 1, "said displayed once, by the news tab's page");

  // The next tab: nothing more.
  await N.PageDemandee(parent, PA, () => entete.click("#Onglet2"));
  await N.Calme(parent);
  for (const cadre of parent.frame({ name: PA.page }).childFrames().concat([parent.frame({ name: PA.page })]))
    assert.strictEqual(await cadre.$(AVIS).catch(() => null), null, "taken off once displayed: " + cadre.name());
  assert.strictEqual(accusesParent - avantParent, 1);
  N.VerifierSansFaute(parent, "the parent's notice");
}, { controle: true, jourBase: N.Aujourdhui() });
