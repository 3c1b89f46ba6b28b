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
// A page acknowledges a text once it stayed a second on screen, which on
// a busy machine may come long after the test looked: every step waits
// for the acknowledgements, read as the browser posts them, that name
// what it saw in sight on that page, and those of the pages shown while
// the refusals are made never reach the server, however late they come.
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
// The signed form of a text (DiversScript_Cryptage.js): its digest, its
// length on so many digits, then its bytes in hexadecimal.
const LONGUEUR_EMPREINTE = 32;
const CHIFFRES_LONGUEUR = 10;
const SEPARATEUR = "^%";
// One look every so often while the test waits for the page.
const PAS_MS = 50;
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

// What an acknowledgement's text names: the page's mark and the marks of
// its refusals ("page^%count^%mark^%...^%"); null when it does not read.
function LireTexteAccuse(texte) {
  const items = String(texte).split(SEPARATEUR);
  const nombre = Number(items[1]);
  if (!items[0] || !Number.isInteger(nombre) || items.length < 2 + nombre) return null;
  return { page: items[0], refus: items.slice(2, 2 + nombre) };
}

// What an acknowledgement names, read from its posted body (its text is
// signed, not ciphered); null when it does not read.
function LireAccuse(corps) {
  const donnees = new URLSearchParams(corps || "").get("donnees") || "";
  const longueur = Number(donnees.substr(LONGUEUR_EMPREINTE, CHIFFRES_LONGUEUR));
  const octets = Buffer.from(donnees.slice(LONGUEUR_EMPREINTE + CHIFFRES_LONGUEUR), "hex");
  return Number.isInteger(longueur) ? LireTexteAccuse(octets.toString("latin1").slice(0, longueur)) : null;
}

// What the notice of the frame is to acknowledge (the script right after
// it hands it over): its page's mark and its refusals' marks in the order
// of its texts; null for a frame without a notice.
async function AccuseDuCadre(cadre) {
  const script = await cadre.$eval(AVIS + " + script", (s) => s.textContent).catch(() => null);
  if (script === null) return null;
  const appel = /AccuserAffichage \(window, [^']*'([^']*)'/.exec(script);
  assert.ok(appel, "the notice's script hands over nothing to acknowledge: " + script);
  const accuse = LireTexteAccuse(appel[1]);
  assert.ok(accuse, "the notice's acknowledgement does not read: " + appel[1]);
  return accuse;
}

// The acknowledgements of the page, watched from the start: each read as
// the browser posts it. Those of a page whose mark is held back (every
// page shown while `retenir` is set) are answered without reaching the
// server; the others reach it, each kept once answered, with its status
// (null: the request failed).
async function SuivreAccuses(page) {
  const suivi = { retenir: false, retenues: new Set(), recus: [] };
  const envoyes = new Map();
  const repondu = (requete, statut) => {
    if (!envoyes.has(requete)) return;
    suivi.recus.push(Object.assign({ statut }, envoyes.get(requete)));
    envoyes.delete(requete);
  };
  page.on("response", (r) => repondu(r.request(), r.status()));
  page.on("requestfailed", (r) => repondu(r, null));
  await page.route("**" + ACCUSE, (route) => {
    const accuse = LireAccuse(route.request().postData()) || { page: null, refus: [] };
    if (suivi.retenir && accuse.page !== null) suivi.retenues.add(accuse.page);
    if (suivi.retenir || suivi.retenues.has(accuse.page))
      return route.fulfill({ status: 200, contentType: "text/html", body: "" });
    envoyes.set(route.request(), accuse);
    return route.continue();
  });
  return suivi;
}

// Once the acknowledgements of the page that `accuse` names (AccuseDuCadre),
// answered by the server, name the refusals of its texts for which
// `choisi` holds (`textes`, TextesVus); each answered 200.
async function Accuses(suivi, accuse, textes, choisi, etape) {
  assert.strictEqual(accuse.refus.length, textes.length, etape + ": a mark for each text");
  const attendus = accuse.refus.filter((m, i) => choisi(textes[i]));
  const limite = Date.now() + ATTENTE_MS;
  for (;;) {
    const siens = suivi.recus.filter((a) => a.page === accuse.page);
    for (const a of siens) assert.strictEqual(a.statut, 200, etape + ": an acknowledgement answered " + a.statut);
    const nommes = new Set(siens.flatMap((a) => a.refus));
    const manquent = attendus.filter((m) => !nommes.has(m));
    if (manquent.length === 0) return;
    assert.ok(Date.now() < limite, etape + ": " + manquent.length + " of " + attendus.length + " not acknowledged");
    await N.attendre(PAS_MS);
  }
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
// The acknowledgements of the pages shown meanwhile never reach the
// server, the page shown last included, which may post after this.
async function Refuser(page, entete, demo, suivi, fois, etape) {
  suivi.retenir = true;
  await demo.Controler(REFUSER_RESPONSABLES);
  await N.PageDemandee(page, PA, () => entete.click("#Onglet4"));
  let compte = await N.CadreMontrant(page, "detailcompte", "#validercoordonnees");
  for (let i = 0; i < fois; i++) {
    await compte.fill("#email", "adresse." + etape + "." + i + "@exemple.fr");
    compte = await N.PageDuCadre(page, "detailcompte", () => compte.click("#validercoordonnees"),
                                 TEXTES + ":nth-of-type(" + (i + 1) + ")");
  }
  await demo.Controler(ACCEPTER_RESPONSABLES);
  for (const cadre of page.frames()) {
    const accuse = await AccuseDuCadre(cadre);
    if (accuse) suivi.retenues.add(accuse.page);
  }
  await N.Calme(page);
  suivi.retenir = false;
}

// The page of a tab: the frame whose notice has texts in sight, those
// texts read as the page first shows them, and what it acknowledges;
// once the server answered its acknowledgement of those in sight.
async function Onglet(page, entete, suivi, onglet) {
  await N.PageDemandee(page, PA, () => entete.click(onglet));
  await N.Calme(page);
  const cadres = [page.frame({ name: PA.page })].concat(page.frame({ name: PA.page }).childFrames());
  for (const cadre of cadres)
    if ((await cadre.$$(TEXTES).catch(() => [])).length > 0) {
      const textes = await TextesVus(cadre);
      if (textes.some((t) => t.etat === "vu")) {
        const accuse = await AccuseDuCadre(cadre);
        assert.ok(accuse, onglet + ": the notice hands over nothing to acknowledge");
        await Accuses(suivi, accuse, textes, (t) => t.etat === "vu", onglet + ": the texts in sight");
        await N.Calme(page);
        return { cadre, textes, accuse };
      }
    }
  return { cadre: null, textes: [] };
}

// The notice's texts of the frame once the reader's scroll came to rest
// (two looks alike in a row) with its last text in sight, or as they
// stand past ATTENTE_MS.
async function TextesApresDefilement(cadre) {
  const limite = Date.now() + ATTENTE_MS;
  let avant = null;
  for (;;) {
    const textes = await TextesVus(cadre);
    const arrete = avant !== null && JSON.stringify(textes) === JSON.stringify(avant);
    if ((arrete && textes[textes.length - 1].etat === "vu") || Date.now() >= limite) return textes;
    avant = textes;
    await N.attendre(PAS_MS);
  }
}

N.Executer("avis-refus-long", async (demo, navigateur) => {
  const page = await N.NouvellePage(navigateur);
  const suivi = await SuivreAccuses(page);
  await page.setViewportSize(CAS[0].fenetre);
  const entete = await N.Identifier(page, demo, PA, PARENT);

  for (const [rang, c] of CAS.entries()) {
    await page.setViewportSize(c.fenetre);
    if (c.sansObservateur) await page.addInitScript(() => { delete window.IntersectionObserver; });
    await Refuser(page, entete, demo, suivi, c.refus, rang);
    N.VerifierSansFaute(page, c.nom + ": the refusals made");

    // The news tab: the notice at the top of its page, a part in sight.
    const premier = await Onglet(page, entete, suivi, "#Onglet1");
    assert.strictEqual(premier.textes.length, c.refus, c.nom + ": every refusal told");
    assert.ok(premier.textes.some((t) => t.etat === "vu"), c.nom + ": none in sight");
    assert.ok(premier.textes.some((t) => t.etat === "cache"), c.nom + ": the notice is not taller than its place");
    await page.screenshot({ path: path.join(demo.travail, "avis-refus-long-" + rang + ".png") });

    // The next tab tells those never in sight, and not the others.
    const second = await Onglet(page, entete, suivi, "#Onglet2");
    Comparer(premier.textes, await TextesDeLaPage(page), c.nom + ", the news tab's page");
    assert.ok(second.cadre, c.nom + ": the next page shows none in sight");

    // Scrolled to its end within the notice: what comes into sight then
    // is acknowledged, the next page tells the others.
    const bloc = AVIS + " [role=alert]";
    if (c.defiler === "clavier") {
      await second.cadre.focus(bloc);
      await page.keyboard.press("End");
    } else {
      const [{ vue }] = await N.BoitesEnVue(second.cadre, bloc);
      await page.mouse.move((vue.gauche + vue.droite) / 2, (vue.haut + vue.bas) / 2);
      await page.mouse.wheel(0, 100 * c.fenetre.height);
    }
    const defile = Fusionner(second.textes, await TextesApresDefilement(second.cadre));
    assert.strictEqual(defile[defile.length - 1].etat, "vu", c.nom + ": the last text not brought into sight");
    await Accuses(suivi, second.accuse, defile, (t) => t.etat === "vu", c.nom + ": the texts scrolled to");
    await N.Calme(page);
    const troisieme = await Onglet(page, entete, suivi, "#Onglet3");
    Comparer(defile, await TextesDeLaPage(page), c.nom + ", scrolled");
    assert.ok(troisieme.cadre, c.nom + ": the page after the scroll shows none in sight");

    // Closed: all it tells goes (those out of sight acknowledged then),
    // and the next page tells nothing.
    const horsDeVue = troisieme.textes.some((t) => t.etat !== "vu");
    if (c.fermeHorsDeVue) assert.ok(horsDeVue, c.nom + ": nothing out of sight left to close");
    if (c.fermer === "clavier") {
      await troisieme.cadre.focus(FERMER);
      await page.keyboard.press("Enter");
    } else {
      await troisieme.cadre.click(FERMER);
    }
    assert.strictEqual(await troisieme.cadre.$(AVIS), null, c.nom + ": closed");
    await Accuses(suivi, troisieme.accuse, troisieme.textes, () => true, c.nom + ": closing acknowledges the rest");
    await N.Calme(page);
    await Onglet(page, entete, suivi, "#Onglet1");
    assert.deepStrictEqual(await TextesDeLaPage(page), [], c.nom + ": taken off once closed");
    await N.VerifierAccessibilite(page, c.nom);
    N.VerifierSansFaute(page, c.nom);
  }
}, { controle: true, jourBase: N.Aujourdhui() });
