// What a teacher or a parent validates after the session's end (six hours
// after its login, whatever he does), in a real browser against the demo
// whose clock is moved past that end (libfaketime). A mark of a grade
// sheet, an appreciation and a parent's e-mail, typed then validated too
// late (the mark once another visitor opened a session meanwhile): the
// expired page tells what was not saved and how it comes back, and the
// window keeps it (leaving the window asks first); the button opens a new
// session in the same window, whose home page still shows it. Back from
// the expired page loses nothing: a tab of the header is answered the
// expired page again, with its button, and its logout opens the login
// without a question, the entry kept. The same account logged in again,
// its login or password typed in another case, gets it back on its page
// (a teacher's page opens by itself, whatever its tab), as changes not
// validated, told; picking that page or another choice again asks a
// question that names it, and given up loses nothing; one validation
// saves it, once. A logout while it waits for its page asks the same way.
// The new session opened for the login given up meanwhile (the login page
// opened from many addresses): the login is followed by the expired page,
// which still tells what is kept, and its button opens another session.
// Another account logged in instead never sees it nor gets it, and it is
// gone for its author too. The orientation wishes (the demo of the
// default day, whose class is in its first entry): a comment typed then
// erased asks nothing; one validated after the end is given back as well.
// The browser's address changed between a page and its validation (a
// forwarder that reaches the program from 127.0.0.1, then from
// 127.0.0.3): the session stays refused as someone else's, but that page
// keeps what was posted, a mark of a live session and an e-mail of a
// session ended by its time, and gives the way to log in again, after
// which its author gets it back, told why it had not been saved, and
// saves it.
// Any page error, console error or dialog other than the questions
// expected fails the test.
"use strict";

const assert = require("assert");
const http = require("http");
const net = require("net");
const path = require("path");
const N = require("./Navigateur.js");

const PA = N.ESPACES.parent;
const PR = N.ESPACES.professeur;
const MARTIN = { login: "SMARTIN", motDePasse: "sophie2025" };
const MERE = { login: "MDUPONT", motDePasse: "marie2025" };
const BENALI = { login: "SBENALI", motDePasse: "samira2025" };
// Past the six hours of a session.
const FIN_DE_SESSION_MS = (6 * 60 + 1) * 60 * 1000;
const NAVIGATEUR = N.QUESTION_NAVIGATEUR;
const ATTENTE_QUESTION_MS = 1500;
const ATTENTE_NAVIGATION_MS = 3000;
const ATTENTE_MS = 30000;
const EXPIREE = "Votre session a expir\xE9.";
const AUTRE_POSTE = "Cette session n'est pas la v\xF4tre. Veuillez vous reconnecter.";
// What the kept entry says of the way back: a teachers' menu page opens by
// itself after the login, another is to be opened.
const S_OUVRE_SEULE = "cette page s'ouvrira d'elle-m\xEAme";
const A_OUVRIR = "connectez-vous de nouveau avec le m\xEAme compte et ouvrez cette page";
const DECONNEXION = "vous d\xE9" + "connecter";
const QUESTION_REPRISE = "remises dans cette page apr\xE8s votre reconnexion, n'ont pas encore \xE9t\xE9 enregistr\xE9" +
                         "es et seront perdues";
// Why what is given back had not been saved: the session's end, or the
// session refused (the window's requests seen from another address).
const REPRISE_FIN = "Vos saisies non enregistr\xE9" + "es \xE0 la fin de votre session ont \xE9t\xE9 remises";
const REPRISE_AUTRE_ADRESSE = "Vos saisies non enregistr\xE9" + "es quand le serveur a refus\xE9 votre session (vos pages " +
                              "lui parvenaient d'une autre adresse) ont \xE9t\xE9 remises";
// What a given-back page says of why, checked against `attendu`.
async function ReprisePour(cadre, attendu) {
  const texte = await Texte(cadre, "#saisiereprise");
  assert.ok(texte.includes(attendu) && [REPRISE_FIN, REPRISE_AUTRE_ADRESSE].filter((t) => texte.includes(t)).length === 1,
            texte);
}

// The sessions not logged in that the server holds at most in a space
// (SessionsNonIdentifieesParEspaceMax): as many opened after a session,
// each from an address of its own (none holding more than it), give it up.
const SESSIONS_NON_IDENTIFIEES_MAX = 50000;
const VISITEURS_SIMULTANES = 16;

// The teachers' login page opened `nombre` times, each from an address of
// its own (127.2.0.1 on, 250 to a third number), on a connection of its own.
async function OuvrirSessions(demo, nombre) {
  let suivant = 0, ouvertes = 0;
  const corps = "entete=%5E%25%5E%25%5E%25&seconnecter=";
  const ouvrir = (i) => new Promise((ok, ko) => {
    const requete = http.request(demo.adresse + "/entetevarlix.htm", {
      method: "POST", localAddress: "127.2." + Math.floor(i / 250) + "." + (1 + (i % 250)), agent: false,
      headers: { "Content-Type": "application/x-www-form-urlencoded", "Content-Length": corps.length,
                 "Connection": "close" },
    }, (reponse) => {
      let page = "";
      reponse.setEncoding("latin1");
      reponse.on("data", (d) => { page += d; });
      reponse.on("end", () => ok(page.includes("ChangerEtatConnexion")));
    });
    requete.on("error", ko);
    requete.end(corps);
  });
  const visiteur = async () => {
    while (suivant < nombre)
      if (await ouvrir(suivant++)) ++ouvertes;
  };
  await Promise.all(Array.from({ length: VISITEURS_SIMULTANES }, visiteur));
  assert.strictEqual(ouvertes, nombre, "every login page opened a session");
}

function Demandees(q, reponse, action) { return N.Demandees(q, reponse, action, ATTENTE_QUESTION_MS); }
const { MarquerDocument: Marquer, MemeDocument, PageModifiee, Gardee, Taper } = N;
function Texte(cadre, selecteur) { return cadre.$eval(selecteur, (e) => e.textContent); }

// The entry validated once the session is over: the expired page in its
// frame, which tells what was kept.
async function ValiderApresLaFin(demo, page, nom, cadre, bouton) {
  await demo.AvancerHorloge(FIN_DE_SESSION_MS);
  const expiree = await N.PageDuCadre(page, nom, () => cadre.click(bouton), "#saisiegardee");
  await N.Calme(page);
  assert.ok((await Texte(expiree, "body")).includes(EXPIREE), "the expired page");
  assert.ok(await Gardee(page), "the window keeps the entry");
  return expiree;
}

// Back in the window from the expired page (the frame then shows the
// browser's own page of a post that would be sent again): nothing asked,
// the entry still kept.
async function Retour(page, q, expiree) {
  await Marquer(expiree);
  assert.deepStrictEqual(await Demandees(q, false, () => page.goBack({ waitUntil: "commit", timeout: ATTENTE_NAVIGATION_MS })
                                                                .catch(() => {})), [], "Back asks nothing");
  assert.ok(!(await MemeDocument(expiree)), "Back left the expired page");
  assert.ok(await Gardee(page), "still kept after Back");
}

// The header's selected sub-tab (its cell).
function SousOngletChoisi(entete) { return entete.$("td[id^=btn].Onglet_SousOngletSelectionne"); }

// A choice that would leave the page given back asks a question that names
// it; given up, the page stays with what was given back.
async function ChoixAbandonne(page, q, cadre, titre, action, selecteur, valeur) {
  await Marquer(cadre);
  const posees = await Demandees(q, false, action);
  assert.strictEqual(posees.length, 1, JSON.stringify(posees));
  assert.ok(posees[0][0] === "confirm" && posees[0][1].includes(QUESTION_REPRISE) && posees[0][1].includes(titre),
            JSON.stringify(posees));
  assert.ok(await MemeDocument(cadre), "the page stays");
  assert.strictEqual(await cadre.inputValue(selecteur), valeur);
  assert.ok(await PageModifiee(page));
}

// The expired page's button: a new session in the same window, whose home
// page still tells what is kept.
async function Reconnecter(page, espace, expiree) {
  await N.attendre(N.DELAI_SESSION_MS);
  await expiree.click(".PageExpiree_Bouton");
  await N.EnteteChargee(page, espace, false);
  const accueil = await N.CadreMontrant(page, espace.page, "#accueil #saisiegardee");
  await N.Calme(page);
  return accueil;
}

async function FeuilleDeNotes(page) {
  const menu = await N.Cadre(page, PR.page);
  await N.ChoisirOption(menu, "menuclasse", "4A");
  await N.ChoisirOption(menu, "menuperiode", "1er trimestre");
  await N.ChoisirOption(menu, "menuchoix", /^Fran/);
  const feuille = await N.CadreMontrant(page, "detailvarlix", "#tableaunotes");
  await N.Calme(page);
  const cellule = await feuille.evaluate(() => {
    const d = SaisieNote_Devoirs().find((x) => SaisieNote_DevoirModifiable(x) && !x.verrouille &&
                                              document.getElementById("note_0_" + x.index));
    return d ? { id: "#note_0_" + d.index, eleve: listeeleve[1] } : null;
  });
  assert.ok(cellule, "a mark the teacher may change");
  return { feuille, cellule };
}

// The wait page of an entry validated, then its page again.
async function Enregistree(page, nom, cadre, bouton, selecteur) {
  const attente = await N.PageDuCadre(page, nom, () => cadre.click(bouton), "body");
  await attente.waitForFunction(() => /Validation en cours/.test(document.body.textContent), null, { timeout: ATTENTE_MS });
  assert.ok(!(await Gardee(page)), "the entry answered is no longer kept");
  return N.CadreMontrant(page, nom, selecteur);
}

// Yasmine's wishes page (her class in its first entry).
async function Voeux(page, entete) {
  const eleves = (await N.Selecteur(entete)).noms;
  const yasmine = eleves.findIndex((n) => n.includes("Yasmine"));
  assert.ok(yasmine >= 0, JSON.stringify(eleves));
  if ((await N.Selecteur(entete)).choisi !== yasmine)
    await N.PageDemandee(page, PA, () => entete.selectOption("#idselectcombo", { index: yasmine }));
  await N.PageDemandee(page, PA, () => entete.click("#Onglet2"));
  await N.PageDemandee(page, PA, () => entete.click("#btnNotes_orientationsaisie"));
  const onglet = await N.Cadre(page, PA.page);
  await onglet.waitForSelector("#afficherorientations", { timeout: ATTENTE_MS });
  const voeux = await N.PageDuCadre(page, "detailorientationssaisies", () => onglet.click("#afficherorientations"),
                                    "#voeu3commentaire");
  await N.Calme(page);
  return voeux;
}

// A forwarder between the browser and the program, which it reaches from
// the loopback address it is given (Source): as a phone gone from Wi-Fi to
// mobile data, the connections made from the former one are cut.
// { adresse } stands for the demo's address (N.Identifier).
async function Relais(demo) {
  const port = Number(new URL(demo.adresse).port);
  const r = { source: "127.0.0.1", paires: new Set() };
  r.serveur = net.createServer((client) => {
    const programme = net.connect({ host: "127.0.0.1", port, localAddress: r.source });
    const paire = [client, programme];
    r.paires.add(paire);
    const fermer = () => {
      for (const s of paire) s.destroy();
      r.paires.delete(paire);
    };
    for (const s of paire) {
      s.on("error", fermer);
      s.on("close", fermer);
    }
    client.pipe(programme);
    programme.pipe(client);
  });
  await new Promise((resolu) => r.serveur.listen(0, "127.0.0.1", resolu));
  r.adresse = "http://127.0.0.1:" + r.serveur.address().port;
  r.Source = (source) => {
    r.source = source;
    for (const paire of r.paires) for (const s of paire) s.destroy();
    r.paires.clear();
  };
  r.Fermer = () => new Promise((resolu) => {
    r.Source(r.source);
    r.serveur.close(resolu);
  });
  return r;
}

// An entry validated from another address: refused as someone else's
// session, in a page that keeps it, says so and offers the way back.
async function ValiderDAilleurs(page, relais, nom, cadre, bouton, attendu) {
  relais.Source("127.0.0.3");
  const refusee = await N.PageDuCadre(page, nom, () => cadre.click(bouton), "#saisiegardee");
  await N.Calme(page);
  const texte = await Texte(refusee, "body");
  assert.ok(texte.includes(AUTRE_POSTE) && !texte.includes(EXPIREE), texte);
  assert.ok((await Texte(refusee, "#saisiegardee")).includes(attendu), "the entry listed");
  assert.ok(await Gardee(page), "the window keeps the entry");
  assert.ok(await refusee.$(".PageExpiree_Bouton"), "the way back");
  return refusee;
}

N.Executer("saisies-gardees", async (demo, navigateur) => {
  // ------------------------------------------------------------ parents: a wish's comment typed then erased
  let page = await N.NouvellePage(navigateur);
  let q = N.Questions(page);
  let entete = await N.Identifier(page, demo, PA, BENALI);
  let voeux = await Voeux(page, entete);
  const commentaire = await voeux.inputValue("#voeu3commentaire");
  await Taper(voeux, "#voeu3commentaire", "Un commentaire");
  assert.ok(await PageModifiee(page), "a comment typed is a change");
  await Taper(voeux, "#voeu3commentaire", commentaire);
  if (commentaire === "") await voeux.press("#voeu3commentaire", "Backspace");
  assert.strictEqual(await voeux.inputValue("#voeu3commentaire"), commentaire);
  assert.ok(!(await PageModifiee(page)), "the comment as it was: no change");
  assert.deepStrictEqual(await Demandees(q, false, () => page.reload()), [], "nothing to lose, nothing asked");
  await N.EnteteChargee(page, PA, false);
  N.VerifierSansFaute(page, "the wishes");
  if (!demo.horlogeDeplacable) {
    console.log("saisies-gardees: the program's clock cannot be moved under this build's sanitizer: " +
                "the entries kept past the session's end are not tried");
    return;
  }
  // A comment validated after the session's end, given back.
  entete = await N.Identifier(page, demo, PA, BENALI);
  voeux = await Voeux(page, entete);
  const commentaireGarde = "Souhait gard\xE9 \xE0 la fin";
  await Taper(voeux, "#voeu3commentaire", commentaireGarde);
  let expiree = await ValiderApresLaFin(demo, page, "detailorientationssaisies", voeux, "#validerorientations");
  assert.ok((await Texte(expiree, "#saisiegardee")).includes(commentaireGarde));
  await Reconnecter(page, PA, expiree);
  await N.PageDemandee(page, PA, () => N.Connecter(page, PA, BENALI.login, BENALI.motDePasse));
  entete = await N.EnteteChargee(page, PA, true);
  await N.Calme(page);
  voeux = await Voeux(page, entete);
  await voeux.waitForSelector("#saisiereprise");
  assert.strictEqual(await voeux.inputValue("#voeu3commentaire"), commentaireGarde, "the comment given back");
  assert.ok(await PageModifiee(page));
  N.VerifierSansFaute(page, "the wishes given back");
  await page.context().close();

  // ------------------------------------------------------------ teachers: a mark
  page = await N.NouvellePage(navigateur);
  q = N.Questions(page);
  entete = await N.Identifier(page, demo, PR, MARTIN);
  let { feuille, cellule } = await FeuilleDeNotes(page);
  const stockee = await feuille.inputValue(cellule.id);
  const note = stockee === "7" ? "8" : "7";
  await Taper(feuille, cellule.id, note);
  // Past the end, another visitor opens a session (which clears the
  // sessions ended) before the mark is validated.
  await demo.AvancerHorloge(FIN_DE_SESSION_MS);
  const visiteur = await N.NouvellePage(navigateur);
  await N.attendre(N.DELAI_SESSION_MS);
  await visiteur.goto(demo.adresse + PR.adresse);
  await (await N.Cadre(visiteur, PR.page)).waitForSelector("#accueil");
  await visiteur.context().close();
  expiree = await N.PageDuCadre(page, "detailvarlix", () => feuille.click("#boutonvalidation1"), "#saisiegardee");
  await N.Calme(page);
  assert.ok((await Texte(expiree, "body")).includes(EXPIREE), "the expired page, the session's end cleared");
  const gardee = await Texte(expiree, "#saisiegardee");
  assert.ok(gardee.includes(cellule.eleve) && gardee.includes(" : " + note), gardee);
  assert.ok(gardee.includes(S_OUVRE_SEULE) && !gardee.includes(DECONNEXION), gardee);
  await page.screenshot({ path: path.join(demo.travail, "saisies-gardees-expiree.png") });
  // Leaving the window asks; given up, the page stays.
  await Marquer(expiree);
  assert.deepStrictEqual(await Demandees(q, false, () => { page.reload({ timeout: ATTENTE_NAVIGATION_MS }).catch(() => {}); }),
                         [[NAVIGATEUR, ""]], "a reload of the window asks");
  assert.ok(await MemeDocument(expiree), "the expired page stays");
  N.VerifierSansFaute(page, "the mark kept");

  // Back, then a tab of the header still shown: the expired page again,
  // the mark kept and the way back offered.
  await Retour(page, q, expiree);
  expiree = await N.PageDuCadre(page, PR.page, () => entete.click("#Onglet2"), "#saisiegardee .SaisieGardee_Liste");
  await N.Calme(page);
  assert.ok((await Texte(expiree, "body")).includes(EXPIREE));
  assert.ok((await Texte(expiree, "#saisiegardee")).includes(" : " + note));
  assert.ok(await expiree.$(".PageExpiree_Bouton"), "the way back");

  // The same teacher again, his login typed in small letters: the menu
  // opens the sheet, the mark back on it.
  await Reconnecter(page, PR, expiree);
  feuille = await N.PageDuCadre(page, "detailvarlix", () => N.Connecter(page, PR, "smartin", MARTIN.motDePasse),
                                "#saisiereprise");
  await N.Calme(page);
  entete = await N.EnteteChargee(page, PR, true);
  assert.strictEqual(await feuille.inputValue(cellule.id), note, "the mark given back");
  await ReprisePour(feuille, REPRISE_FIN);
  assert.ok(await PageModifiee(page), "a change not validated");
  assert.ok(!(await Gardee(page)), "given back once");
  await page.screenshot({ path: path.join(demo.travail, "saisies-gardees-reprise.png") });
  // Its sub-tab picked again, another period chosen: each asks, naming it.
  const titreNotes = gardee.slice(gardee.indexOf("\xAB ") + 2, gardee.indexOf(" \xBB"));
  const sousOnglet = await SousOngletChoisi(entete);
  assert.ok(sousOnglet, "a sub-tab chosen");
  await ChoixAbandonne(page, q, feuille, titreNotes, () => sousOnglet.click(), cellule.id, note);
  const menuNotes = await N.Cadre(page, PR.page);
  const periode = await menuNotes.$eval("#menuperiode", (l) => l.value);
  const autrePeriode = await menuNotes.$eval("#menuperiode", (l) => l.options[(l.selectedIndex + 1) % l.options.length].value);
  await ChoixAbandonne(page, q, feuille, titreNotes, () => menuNotes.selectOption("#menuperiode", autrePeriode), cellule.id,
                       note);
  assert.strictEqual(await menuNotes.$eval("#menuperiode", (l) => l.value), periode, "the menu back on its choice");
  N.VerifierSansFaute(page, "the mark given back, choices given up");
  feuille = await Enregistree(page, "detailvarlix", feuille, "#boutonvalidation1", "#tableaunotes");
  await N.Calme(page);
  // (shown by the server with its hundredths)
  assert.strictEqual(parseFloat((await feuille.inputValue(cellule.id)).replace(",", ".")), Number(note), "the mark saved");
  assert.strictEqual(await feuille.$("#saisiereprise"), null);
  N.VerifierSansFaute(page, "the mark saved after a new login");

  // ------------------------------------------------------------ teachers: an appreciation
  await N.PageDemandee(page, PR, () => entete.click("#Onglet2"));
  let menu = await N.Cadre(page, PR.page);
  await N.ChoisirOption(menu, "menuclasse", "3A");
  await N.ChoisirOption(menu, "menuchoix", /^Fran/);
  const zone = "#listeappreciations textarea";
  let liste = await N.CadreMontrant(page, "detailvarlix", zone);
  await N.Calme(page);
  const appreciation = "Un travail s\xE9rieux, gard\xE9 \xE0 la fin de la session";
  await Taper(liste, zone, appreciation);
  expiree = await ValiderApresLaFin(demo, page, "detailvarlix", liste, "#validerappreciations");
  assert.ok((await Texte(expiree, "#saisiegardee")).includes(appreciation));
  // Back, then the header's logout: the session is over, nothing is lost
  // nor asked; the login comes, the home page telling what is kept.
  await Retour(page, q, expiree);
  assert.deepStrictEqual(await Demandees(q, false, () => entete.click("#idbouton")), [], "a logout of an ended session");
  entete = await N.EnteteChargee(page, PR, false);
  const accueil = await N.CadreMontrant(page, PR.page, "#accueil #saisiegardee");
  await N.Calme(page);
  assert.ok((await Texte(accueil, "#saisiegardee")).includes(appreciation));
  assert.ok(await Gardee(page));
  // That session given up for newer ones before the login: the expired
  // page follows the login, the appreciation still kept and told.
  await OuvrirSessions(demo, SESSIONS_NON_IDENTIFIEES_MAX);
  expiree = await N.PageDuCadre(page, PR.page, () => N.Connecter(page, PR, MARTIN.login, MARTIN.motDePasse),
                                "#saisiegardee");
  await N.Calme(page);
  assert.ok((await Texte(expiree, "body")).includes(EXPIREE), "the expired page after a login on a session given up");
  assert.ok((await Texte(expiree, "#saisiegardee")).includes(appreciation));
  assert.ok(await Gardee(page));
  N.VerifierSansFaute(page, "a login on a session given up");
  await Reconnecter(page, PR, expiree);
  // His password typed in capitals: the appreciation's page opens by itself
  // (its tab is not the first), the text back in it.
  liste = await N.PageDuCadre(page, "detailvarlix", () => N.Connecter(page, PR, MARTIN.login, MARTIN.motDePasse.toUpperCase()),
                              "#saisiereprise");
  await N.Calme(page);
  entete = await N.EnteteChargee(page, PR, true);
  assert.strictEqual(await liste.inputValue(zone), appreciation, "the appreciation given back");
  assert.ok(await PageModifiee(page));
  liste = await Enregistree(page, "detailvarlix", liste, "#validerappreciations", zone);
  await N.Calme(page);
  assert.strictEqual(await liste.inputValue(zone), appreciation, "the appreciation saved");
  N.VerifierSansFaute(page, "the appreciation saved after a new login");
  await page.context().close();

  // ------------------------------------------------------------ parents: an e-mail
  page = await N.NouvellePage(navigateur);
  q = N.Questions(page);
  entete = await N.Identifier(page, demo, PA, MERE);
  await N.OngletDeLibelle(page, PA, entete, "COMPTE");
  let compte = await N.CadreMontrant(page, "detailcompte", "#email");
  await N.Calme(page);
  const courriel = "gardee.apres.la.fin@exemple.fr";
  await Taper(compte, "#email", courriel);
  expiree = await ValiderApresLaFin(demo, page, "detailcompte", compte, "#validercoordonnees");
  const gardeeParent = await Texte(expiree, "#saisiegardee");
  assert.ok(gardeeParent.includes(courriel) && gardeeParent.includes(A_OUVRIR) && !gardeeParent.includes(DECONNEXION),
            gardeeParent);
  await Reconnecter(page, PA, expiree);
  // Logged in again (login and password in other cases), before the page
  // is opened: a logout asks, naming what it would lose.
  await N.PageDemandee(page, PA, () => N.Connecter(page, PA, "mDupont", "MARIE2025"));
  entete = await N.EnteteChargee(page, PA, true);
  await N.Calme(page);
  const titreCompte = gardeeParent.slice(gardeeParent.indexOf("\xAB "), gardeeParent.indexOf(" \xBB") + 2);
  const deconnexion = await Demandees(q, false, () => entete.click("#idbouton"));
  assert.strictEqual(deconnexion.length, 1, JSON.stringify(deconnexion));
  assert.ok(deconnexion[0][0] === "confirm" && deconnexion[0][1].includes(titreCompte) &&
            deconnexion[0][1].includes(DECONNEXION + " les efface"), JSON.stringify(deconnexion));
  assert.ok(await Gardee(page), "the logout given up");
  await N.EnteteChargee(page, PA, true);
  await N.OngletDeLibelle(page, PA, entete, "COMPTE");
  compte = await N.CadreMontrant(page, "detailcompte", "#saisiereprise");
  assert.strictEqual(await compte.inputValue("#email"), courriel, "the e-mail given back");
  assert.ok(await PageModifiee(page));
  compte = await Enregistree(page, "detailcompte", compte, "#validercoordonnees", "#email");
  await compte.waitForFunction(() => /enregistr/.test(document.getElementById("message").textContent), null,
                               { timeout: ATTENTE_MS });
  assert.strictEqual(await compte.inputValue("#email"), courriel, "the e-mail saved");
  N.VerifierSansFaute(page, "the e-mail saved after a new login");

  // Kept again, then another parent logs in on that window: he is shown
  // nothing of it, his page gets nothing, and it is gone for its author.
  const courrielAutre = "second.essai@exemple.fr";
  await Taper(compte, "#email", courrielAutre);
  expiree = await ValiderApresLaFin(demo, page, "detailcompte", compte, "#validercoordonnees");
  await Reconnecter(page, PA, expiree);
  await N.PageDemandee(page, PA, () => N.Connecter(page, PA, BENALI.login, BENALI.motDePasse));
  entete = await N.EnteteChargee(page, PA, true);
  await N.Calme(page);
  assert.ok(!(await Gardee(page)), "forgotten at another account's login");
  assert.strictEqual(await (await N.Cadre(page, PA.page)).$("#saisiegardee"), null);
  await N.OngletDeLibelle(page, PA, entete, "COMPTE");
  compte = await N.CadreMontrant(page, "detailcompte", "#email");
  await N.Calme(page);
  assert.strictEqual(await compte.$("#saisiereprise"), null, "nothing given to another account");
  assert.notStrictEqual(await compte.inputValue("#email"), courrielAutre);
  assert.ok(!(await PageModifiee(page)));
  // Its author on the same window: nothing left either.
  await N.Deconnecter(page, PA);
  await N.Calme(page);
  await N.PageDemandee(page, PA, () => N.Connecter(page, PA, MERE.login, MERE.motDePasse));
  entete = await N.EnteteChargee(page, PA, true);
  await N.Calme(page);
  await N.OngletDeLibelle(page, PA, entete, "COMPTE");
  compte = await N.CadreMontrant(page, "detailcompte", "#email");
  await N.Calme(page);
  assert.strictEqual(await compte.$("#saisiereprise"), null, "nothing left for its author");
  assert.strictEqual(await compte.inputValue("#email"), courriel, "the e-mail as saved before");
  N.VerifierSansFaute(page, "another account's login");
  await page.context().close();

  // ------------------------------------------------------------ another address between the page and its post
  const relais = await Relais(demo);
  try {
    // A mark, the session live: refused from the new address, kept; a tab
    // is refused the same way, the mark still kept. The same teacher
    // logged in again from there gets it back on its sheet, and saves it.
    page = await N.NouvellePage(navigateur);
    q = N.Questions(page);
    entete = await N.Identifier(page, relais, PR, MARTIN);
    ({ feuille, cellule } = await FeuilleDeNotes(page));
    const noteAilleurs = parseFloat((await feuille.inputValue(cellule.id)).replace(",", ".")) === 12 ? "13" : "12";
    await Taper(feuille, cellule.id, noteAilleurs);
    let refusee = await ValiderDAilleurs(page, relais, "detailvarlix", feuille, "#boutonvalidation1", " : " + noteAilleurs);
    N.VerifierSansFaute(page, "the mark refused from another address");
    refusee = await N.PageDuCadre(page, PR.page, () => entete.click("#Onglet2"), "#saisiegardee .SaisieGardee_Liste");
    assert.ok((await Texte(refusee, "body")).includes(AUTRE_POSTE));
    assert.ok((await Texte(refusee, "#saisiegardee")).includes(" : " + noteAilleurs));
    await Reconnecter(page, PR, refusee);
    feuille = await N.PageDuCadre(page, "detailvarlix", () => N.Connecter(page, PR, MARTIN.login, MARTIN.motDePasse),
                                  "#saisiereprise");
    await N.Calme(page);
    assert.strictEqual(await feuille.inputValue(cellule.id), noteAilleurs, "the mark given back");
    await ReprisePour(feuille, REPRISE_AUTRE_ADRESSE);
    feuille = await Enregistree(page, "detailvarlix", feuille, "#boutonvalidation1", "#tableaunotes");
    await N.Calme(page);
    assert.strictEqual(parseFloat((await feuille.inputValue(cellule.id)).replace(",", ".")), Number(noteAilleurs),
                       "the mark saved");
    N.VerifierSansFaute(page, "the mark saved after a login from the new address");
    await page.context().close();

    // An e-mail, the session ended by its time before it is validated from
    // the new address: the same refusal, the e-mail kept and given back.
    relais.Source("127.0.0.1");
    page = await N.NouvellePage(navigateur);
    q = N.Questions(page);
    entete = await N.Identifier(page, relais, PA, MERE);
    await N.OngletDeLibelle(page, PA, entete, "COMPTE");
    compte = await N.CadreMontrant(page, "detailcompte", "#email");
    await N.Calme(page);
    const courrielAilleurs = "gardee.ailleurs@exemple.fr";
    await Taper(compte, "#email", courrielAilleurs);
    await demo.AvancerHorloge(FIN_DE_SESSION_MS);
    refusee = await ValiderDAilleurs(page, relais, "detailcompte", compte, "#validercoordonnees", courrielAilleurs);
    await Reconnecter(page, PA, refusee);
    await N.PageDemandee(page, PA, () => N.Connecter(page, PA, MERE.login, MERE.motDePasse));
    entete = await N.EnteteChargee(page, PA, true);
    await N.Calme(page);
    await N.OngletDeLibelle(page, PA, entete, "COMPTE");
    compte = await N.CadreMontrant(page, "detailcompte", "#saisiereprise");
    assert.strictEqual(await compte.inputValue("#email"), courrielAilleurs, "the e-mail given back");
    await ReprisePour(compte, REPRISE_AUTRE_ADRESSE);
    compte = await Enregistree(page, "detailcompte", compte, "#validercoordonnees", "#email");
    await compte.waitForFunction(() => /enregistr/.test(document.getElementById("message").textContent), null,
                                 { timeout: ATTENTE_MS });
    assert.strictEqual(await compte.inputValue("#email"), courrielAilleurs, "the e-mail saved");
    N.VerifierSansFaute(page, "the e-mail saved after a login from the new address");
    await page.context().close();
  } finally {
    await relais.Fermer();
  }
}, { horloge: true });
