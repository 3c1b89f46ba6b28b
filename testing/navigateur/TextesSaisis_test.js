// What is typed reaches the base as typed, or its author is told, in a real
// browser against the demo. A table of rows, each a field of either space
// and a text typed in it: a parent's e-mail and mobile (account page), a
// questionnaire's free answer, a teacher's appreciation of a service list,
// the comment of an assessment of the grade sheet, the comment of an
// orientation wish. The texts hold the separators of the pages' data
// ("*", "\xB5", "!#", "?#?", "/#/", "\xB5$", "$*", "^*%" of which taking
// "*" out would make "^%", "+", typographic quotes): what the post of
// the field can carry is saved as typed (read back from the main server's
// base file), and shown whole on the page shown again (a service list's
// line breaks too); a sequence its post cannot carry is told before anything
// is sent (an alert naming it as typed, the field marked invalid and
// focused), and the stored value stays. Besides: a teacher's new login
// with blanks around it is told, never trimmed; an appreciation made too
// long by its line breaks says so (not typographic characters); a post
// of the account page with a field too many is refused whole and told.
//
// Every row's outcome is printed (typed -> told, or saved and shown)
// before the rows are checked. The orientation wishes run on a demo of
// the default day (its third-year class is in its first entry then), the
// rest on today's demo (its news current). Any page error, console error
// or dialog fails the test.
"use strict";

const assert = require("assert");
const fs = require("fs");
const path = require("path");
const N = require("./Navigateur.js");

const PA = N.ESPACES.parent;
const PR = N.ESPACES.professeur;
const MERE = { login: "MDUPONT", motDePasse: "marie2025" };
const BENALI = { login: "SBENALI", motDePasse: "samira2025" };
const MARTIN = { login: "SMARTIN", motDePasse: "sophie2025" };
const MOREAU = { login: "KMOREAU", motDePasse: "karim2025" };
const ATTENTE_MS = 30000;
// How long a click that sends nothing is watched for a request.
const VEILLE_ENVOI_MS = 700;
const DETAIL = /\/aiguillage(parent|professeur)detail\.htm$/;

// ---------------------------------------------------------------- the rows

// Each field: how its post is cut, so what it cannot carry; what is stored
// of a text (a text area's line breaks as CR LF), when not the text itself.
// The page shown again shows the text as typed.
const CHAMPS = {
  courriel: { nom: "e-mail", refuses: ["^%"] },
  portable: { nom: "mobile", refuses: ["^%"] },
  reponse: { nom: "questionnaire answer", refuses: ["^%"] },
  appreciation: { nom: "appreciation", refuses: ["^%", "@\xA3", "\xA7|"], lignes: true, stocke: (t) => t.replace(/\n/g, "\r\n") },
  commentaire: { nom: "assessment comment", refuses: ["^%", "\xB5$"] },
  orientation: { nom: "orientation comment", refuses: ["^%", "@\xA3"] },
};

// Each text begins with a mark of its own, so that the base file shows
// whether it was stored, and as what.
const LIGNES = [
  { champ: "courriel", texte: "k1*\xB5!#\xA7|@\xA3?#?/#//\xB5$$*^*%@exemple.fr" },
  { champ: "courriel", texte: "k2.marie.dupont*ecole@exemple.fr" },
  { champ: "courriel", texte: "k3.a^%b@exemple.fr" },
  { champ: "portable", texte: "k4*\xB5!#\xA7|@\xA3?#?/#/$*" },
  { champ: "portable", texte: "k5 06^*%86" },
  { champ: "portable", texte: "k6 06^%86" },
  { champ: "reponse", texte: "k7 * \xB5 !# \xA7| @\xA3 ?#? /#/ \xB5$ $* ^*% +" },
  { champ: "reponse", texte: "k8 a^%b" },
  { champ: "appreciation", texte: "k9 * \xB5g !# ?#? /#/ \xB5$ $* ^*% + \u201Cc\u201D" },
  { champ: "appreciation", texte: "k10 a^%b" },
  { champ: "appreciation", texte: "k11 a@\xA3b" },
  { champ: "appreciation", texte: "k12 a\xA7|b" },
  // A 255-character text that ends with "*".
  { champ: "appreciation", texte: "k13 " + "x".repeat(250) + "*" },
  // Pasted from another program: a tab is saved; another control character told.
  { champ: "appreciation", texte: "k25 a\tb\t" },
  { champ: "appreciation", texte: "k26 a\x0Bb\tc" },
  { champ: "commentaire", texte: "k14 5*3 = 15" },
  { champ: "commentaire", texte: "k15x^*%y!#a+b" },
  { champ: "commentaire", texte: "k16\xB5g?#?/#/$*@\xA3\xA7|" },
  { champ: "commentaire", texte: "k17/#/I \xB5$J +K" },
  { champ: "commentaire", texte: "k18 a^%b" },
  { champ: "orientation", texte: "k19 * \xB5g !# \xA7| ?#? /#/ \xB5$ $* ^*% + \u201Cc\u201D" },
  { champ: "orientation", texte: "k20 a^%b" },
  { champ: "orientation", texte: "k21 a@\xA3b" },
  { champ: "orientation", texte: "k24 \u201Cc\u201D" },
  // Each shown without a sequence before (the service list's line break as a blank).
  { champ: "reponse", texte: "k27 oui\xA7|non" },
  { champ: "commentaire", texte: "k28 a@\xA3b" },
  { champ: "orientation", texte: "k29 5 \xB5g svp" },
  { champ: "appreciation", texte: "k30 Bon travail.\nContinuez." },
];

// The text as it is posted: typographic quotes as Latin-1 writes them.
function Latin1(ATexte) { return ATexte.replace(/[\u201C\u201D]/g, "\""); }

// What the row must give: told, the sequences it holds that its post
// cannot carry (in a text of several lines, a control character but tab
// and line breaks, by its code); otherwise saved as typed.
function Attendu(ligne) {
  const champ = CHAMPS[ligne.champ];
  const texte = Latin1(ligne.texte);
  const controles = champ.lignes ? Array.from(texte).filter((c) => /[\x00-\x08\x0B\x0C\x0E-\x1F\x7F-\x9F]/.test(c)) : [];
  if (controles.length > 0)
    return { dit: controles.map((c) => "U+" + c.charCodeAt(0).toString(16).toUpperCase().padStart(4, "0")), stocke: [] };
  const dits = champ.refuses.filter((s) => texte.includes(s));
  if (dits.length > 0) return { dit: dits, stocke: [] };
  return { dit: [], stocke: [champ.stocke ? champ.stocke(texte) : texte], affiche: texte };
}

// ---------------------------------------------------------------- the base file

// The short strings of the main server's base file that begin with the
// prefix (a length byte, then the characters, Latin-1) and hold only what
// a text typed on a page can hold (printable Latin-1, tabs and line
// breaks): the file also holds random bytes (scrambled passwords, keys),
// where a prefix as short as "k3" turns up by chance.
const TEXTE_TAPE = /^[\t\n\r\x20-\x7E\xA0-\xFF]*$/;
function Stockes(demo, prefixe) {
  const octets = fs.readFileSync(path.join(demo.travail, "demo.base"));
  const marque = Buffer.from(prefixe, "latin1");
  const trouves = [];
  for (let i = octets.indexOf(marque, 1); i >= 1; i = octets.indexOf(marque, i + 1)) {
    const n = octets[i - 1];
    if (n < marque.length || i + n > octets.length) continue;
    const texte = octets.toString("latin1", i, i + n);
    if (TEXTE_TAPE.test(texte)) trouves.push(texte);
  }
  return trouves;
}

// The mark a row's text begins with ("k7").
function Marque(texte) { return /^k[0-9]+/.exec(texte)[0]; }

// What the base file stores of a row: waited for a while when the row was
// sent (the main server writes its file once it applied the change).
async function StockeDe(demo, ligne, envoye) {
  const marque = Marque(ligne.texte);
  const chercher = () => Stockes(demo, marque).filter((s) => Marque(s) === marque);
  const limite = Date.now() + (envoye ? 5000 : 0);
  for (;;) {
    const trouves = chercher();
    if (trouves.length > 0 || Date.now() >= limite) return trouves;
    await N.attendre(100);
  }
}

// ---------------------------------------------------------------- typing and validating

// Clicks `bouton` of the frame `nom` (or runs it, a function) and watches: either something is told
// at once in `message` and nothing is sent (what is told, whether the
// field `champ` is marked invalid and has the focus), or the entry is
// sent, and then the frame's page again once it shows `retour` (the wait
// page before it left out), or the server's refusal page (its message in
// `refus`).
const MARQUE_AVANT = "textesSaisisAvant";
const PAGE_REFUS = "body > div.Message";
async function Valider(page, nom, bouton, message, champ, retour) {
  const cadre = page.frame({ name: nom });
  await cadre.evaluate((m) => { document[m] = true; }, MARQUE_AVANT);
  let envoye = false;
  const surRequete = (r) => { if (r.method() === "POST" && DETAIL.test(r.url())) envoye = true; };
  page.on("request", surRequete);
  try {
    await (typeof bouton === "function" ? bouton(cadre) : cadre.click(bouton));
    let dit = "";
    const limite = Date.now() + VEILLE_ENVOI_MS;
    while (!envoye && Date.now() < limite) {
      dit = await cadre.$eval(message, (e) => e.textContent).catch(() => "");
      await N.attendre(50);
    }
    if (!envoye) {
      const etat = await cadre.evaluate((c) => {
        const e = document.querySelector(c);
        return { invalide: e.getAttribute("aria-invalid") === "true", focus: document.activeElement === e };
      }, champ);
      return { dit, envoye: false, invalide: etat.invalide, focus: etat.focus };
    }
  } finally {
    page.off("request", surRequete);
  }
  // The page again, loaded, never the one the click was made on.
  const limite = Date.now() + ATTENTE_MS;
  for (;;) {
    const c = page.frame({ name: nom });
    const revenue = c ? await c.evaluate(([m, s]) => !document[m] && document.readyState === "complete" &&
      document.querySelector(s) !== null, [MARQUE_AVANT, retour + ", " + PAGE_REFUS]).catch(() => false) : false;
    if (revenue) break;
    assert.ok(Date.now() < limite, "no page showing " + retour + " in the frame " + nom + " after the entry");
    await N.attendre(100);
  }
  await N.Calme(page);
  const revenu = page.frame({ name: nom });
  const refus = await revenu.$eval(PAGE_REFUS, (e) => e.textContent).catch(() => null);
  return { dit: "", envoye: true, cadre: revenu, refus };
}

// A space logged in, on a fresh page.
async function SeConnecter(navigateur, demo, espace, compte) {
  const page = await N.NouvellePage(navigateur);
  return { page, entete: await N.Identifier(page, demo, espace, compte) };
}

// ---------------------------------------------------------------- each field

// The form of a session shown again when a refusal page replaced it.
async function Formulaire(session, nom, selecteur) {
  const cadre = session.page.frame({ name: nom });
  if (!cadre || !(await cadre.$(selecteur).catch(() => null))) await session.rouvrir();
  return N.CadreMontrant(session.page, nom, selecteur);
}

// The parent's account page: a field typed, the contact details validated
// (a text told is then taken back, so that the other field's rows post).
function Compte(session) {
  return async (ligne) => {
    const id = ligne.champ === "courriel" ? "#email" : "#portable";
    const compte = await Formulaire(session, "detailcompte", "#validercoordonnees");
    const avant = await compte.inputValue(id);
    await compte.fill(id, ligne.texte);
    const r = await Valider(session.page, "detailcompte", "#validercoordonnees", "#erreurcoordonnees", id,
                            "#validercoordonnees");
    if (r.envoye && !r.refus) r.affiche = await r.cadre.inputValue(id);
    if (!r.envoye) await compte.fill(id, avant);
    return r;
  };
}

// The free answer of the questionnaire "Restauration scolaire".
function Questionnaire(session) {
  return async (ligne) => {
    const onglet = await N.Cadre(session.page, PA.page);
    const item = await onglet.$$eval(".Actualites_Lien", (liens) =>
      (liens.find((l) => l.firstChild.textContent === "Restauration scolaire") || {}).id);
    assert.ok(item, "no questionnaire Restauration scolaire");
    await onglet.click("#" + item);
    const detail = await N.CadreMontrant(session.page, "detailactualite", "#reponsetexte");
    await N.Calme(session.page);
    const avant = await detail.inputValue("#reponsetexte");
    await detail.fill("#reponsetexte", ligne.texte);
    const r = await Valider(session.page, "detailactualite", "#valider", "#messagereponse", "#reponsetexte",
                            "#reponseenregistree");
    if (r.envoye && !r.refus) r.affiche = await r.cadre.inputValue("#reponsetexte");
    // A text told is taken back, so that the next item opens without a question.
    if (!r.envoye) await detail.fill("#reponsetexte", avant);
    return r;
  };
}

// Yasmine Benali's appreciation A of French in 3A.
const ZONE_APPRECIATION = "#listeappreciations textarea[aria-label=\"Benali Yasmine - Appr\xE9" +
                          "ciation A Comportement\"]";
function Appreciation(session) {
  return async (ligne) => {
    const detail = await Formulaire(session, "detailvarlix", ZONE_APPRECIATION);
    await detail.fill(ZONE_APPRECIATION, ligne.texte);
    const r = await Valider(session.page, "detailvarlix", "#validerappreciations", "#messageliste", ZONE_APPRECIATION,
                            ZONE_APPRECIATION);
    if (r.envoye && !r.refus) r.affiche = await r.cadre.inputValue(ZONE_APPRECIATION);
    return r;
  };
}

// The comment of the assessment `numero` of the grade sheet: its window
// opened, the comment typed, the window validated, then the sheet.
function Commentaire(session, numero) {
  return async (ligne) => {
    const feuille = await Formulaire(session, "detailvarlix", "#tableaunotes");
    await feuille.evaluate((n) => {
      const d = liste_de_devoirs.find((x) => x.numero == n);
      SaisieNote_OuvrirDevoir(d.index)();
    }, numero);
    await feuille.waitForSelector("#devoircommentaire");
    await feuille.fill("#devoircommentaire", ligne.texte);
    await feuille.click("#devoirvalider");
    const ouverte = await feuille.$("#devoircommentaire");
    if (ouverte) {
      // Told in the window: nothing is sent.
      const etat = await feuille.evaluate(() => {
        const e = document.getElementById("devoircommentaire");
        return { dit: document.getElementById("messagedevoir").textContent,
                 invalide: e.getAttribute("aria-invalid") === "true", focus: document.activeElement === e };
      });
      await feuille.click("#devoirfermer");
      // The sheet keeps the change it did not take: given up.
      await N.CadreMontrant(session.page, "detailvarlix", "#tableaunotes");
      return Object.assign({ envoye: false }, etat);
    }
    const r = await Valider(session.page, "detailvarlix", "#boutonvalidation1", "#messagedevoir", "#devoircommentaire",
                            "#tableaunotes");
    if (r.envoye && !r.refus)
      r.affiche = await r.cadre.evaluate((n) => liste_de_devoirs.find((x) => x.numero == n).commentaire, numero);
    return r;
  };
}

// Rank 3's comment of Yasmine Benali's wishes.
function Orientation(session) {
  return async (ligne) => {
    const detail = await Formulaire(session, "detailorientationssaisies", "#validerorientations");
    await detail.fill("#voeu3commentaire", ligne.texte);
    const r = await Valider(session.page, "detailorientationssaisies", "#validerorientations", "#messageorientations",
                            "#voeu3commentaire", "#validerorientations");
    if (r.envoye && !r.refus) r.affiche = await r.cadre.inputValue("#voeu3commentaire");
    return r;
  };
}

// ---------------------------------------------------------------- the sessions

async function SessionMere(navigateur, demo) {
  const s = await SeConnecter(navigateur, demo, PA, MERE);
  s.rouvrir = () => N.OngletDeLibelle(s.page, PA, s.entete, "COMPTE");
  await s.rouvrir();
  await N.CadreMontrant(s.page, "detailcompte", "#validercoordonnees");
  return s;
}

async function SessionQuestionnaire(navigateur, demo) {
  const s = await SeConnecter(navigateur, demo, PA, MERE);
  await N.OngletDeLibelle(s.page, PA, s.entete, "INFORMATIONS");
  await N.PageDemandee(s.page, PA, () => s.entete.click("#btninfosgen_infodiv"));
  await (await N.Cadre(s.page, PA.page)).waitForSelector(".Actualites_Lien");
  return s;
}

async function SessionAppreciations(navigateur, demo) {
  const s = await SeConnecter(navigateur, demo, PR, MARTIN);
  await N.PageDemandee(s.page, PR, () => s.entete.click("#Onglet2"));
  const menu = await N.Cadre(s.page, PR.page);
  await N.ChoisirOption(menu, "menuclasse", "3A");
  await N.ChoisirOption(menu, "menuchoix", /^Fran/);
  await N.CadreMontrant(s.page, "detailvarlix", ZONE_APPRECIATION);
  s.rouvrir = () => menu.evaluate(() => Menu_AffichePageDetail());
  return s;
}

// The grade sheet of French in 4A, first term; the first assessment the
// teacher may change.
async function SessionNotes(navigateur, demo) {
  const s = await SeConnecter(navigateur, demo, PR, MARTIN);
  const menu = await N.Cadre(s.page, PR.page);
  await N.ChoisirOption(menu, "menuclasse", "4A");
  await N.ChoisirOption(menu, "menuperiode", "1er trimestre");
  await N.ChoisirOption(menu, "menuchoix", /^Fran/);
  const feuille = await N.CadreMontrant(s.page, "detailvarlix", "#tableaunotes");
  s.rouvrir = () => menu.evaluate(() => Menu_AffichePageDetail());
  s.numero = await feuille.evaluate(() => {
    const d = SaisieNote_Devoirs().find((x) => x.numero != "0" && x.modifiable && !x.verrouille);
    return d ? d.numero : null;
  });
  assert.ok(s.numero, "no assessment the teacher may change");
  return s;
}

// Yasmine's wishes page, her class in its first entry.
async function SessionOrientations(navigateur, demo) {
  const s = await SeConnecter(navigateur, demo, PA, BENALI);
  const eleves = (await N.Selecteur(s.entete)).noms;
  const yasmine = eleves.findIndex((n) => n.includes("Yasmine"));
  assert.ok(yasmine >= 0, JSON.stringify(eleves));
  if ((await N.Selecteur(s.entete)).choisi !== yasmine)
    await N.PageDemandee(s.page, PA, () => s.entete.selectOption("#idselectcombo", { index: yasmine }));
  const demande = await N.PageDemandee(s.page, PA, () => s.entete.click("#Onglet2"));
  if (demande.page === "releve")
    await (await N.Cadre(s.page, "detailreleve")).waitForSelector("table, .Message", { timeout: ATTENTE_MS });
  await N.PageDemandee(s.page, PA, () => s.entete.click("#btnNotes_orientationsaisie"));
  const onglet = await N.Cadre(s.page, PA.page);
  await onglet.waitForSelector("#afficherorientations", { timeout: ATTENTE_MS });
  // The wishes shown, rank 3 given an orientation, so that its comment is a wish's.
  s.rouvrir = async () => {
    await onglet.click("#afficherorientations");
    const detail = await N.CadreMontrant(s.page, "detailorientationssaisies", "#validerorientations");
    const orientations = await detail.$$eval("#voeu3orientation option", (o) => o.map((x) => x.textContent));
    if (await detail.inputValue("#voeu3orientation") === "0")
      await detail.selectOption("#voeu3orientation", { index: orientations.indexOf("CAP") });
  };
  await s.rouvrir();
  return s;
}

// ---------------------------------------------------------------- running the rows

// Each row run with its field's typing; its outcome and what the base
// stores of it.
async function Executer(demo, lignes, saisir, resultats) {
  for (const ligne of lignes) {
    const r = await saisir(ligne);
    r.stocke = await StockeDe(demo, ligne, r.envoye);
    resultats.push({ ligne, r });
    const issue = r.refus ? "refused by the server " + JSON.stringify(r.refus.trim()) + ", stored " + JSON.stringify(r.stocke)
                : r.envoye ? "saved " + JSON.stringify(r.stocke) + ", shown " + JSON.stringify(r.affiche)
                           : "told " + JSON.stringify(r.dit) + (r.invalide ? ", marked" : "") + (r.focus ? ", focused" : "");
    console.log("textes-saisis: " + CHAMPS[ligne.champ].nom + " " + JSON.stringify(ligne.texte) + " -> " + issue);
  }
}

function Verifier(resultats) {
  const fautes = [];
  for (const { ligne, r } of resultats) {
    const a = Attendu(ligne);
    const nom = CHAMPS[ligne.champ].nom + " " + JSON.stringify(ligne.texte);
    if (a.dit.length > 0) {
      const nomme = a.dit.every((s) => r.dit.includes(/^U\+/.test(s) ? s : "\xAB " + s + " \xBB"));
      if (r.envoye || !nomme || !r.invalide || !r.focus)
        fautes.push(nom + ": must be told, naming " + a.dit.join(" ") + ", nothing sent: " + JSON.stringify(r));
    } else if (!r.envoye || r.dit || r.refus) {
      fautes.push(nom + ": must be saved: " + JSON.stringify(r));
    } else if (JSON.stringify(r.affiche) !== JSON.stringify(a.affiche)) {
      fautes.push(nom + ": shown " + JSON.stringify(r.affiche) + ", expected " + JSON.stringify(a.affiche));
    }
    if (JSON.stringify(r.stocke) !== JSON.stringify(a.stocke))
      fautes.push(nom + ": stored " + JSON.stringify(r.stocke) + ", expected " + JSON.stringify(a.stocke));
  }
  return fautes;
}

// ---------------------------------------------------------------- point by point

// A teacher's new login typed with blanks around it: told, nothing sent.
async function LoginAvecBlancs(navigateur, demo, fautes) {
  const s = await SeConnecter(navigateur, demo, PR, MOREAU);
  await N.OngletDeLibelle(s.page, PR, s.entete, "ACC\xC8S PERSONNEL");
  const compte = await N.CadreMontrant(s.page, "detailcompte", "#valideridentifiant");
  await compte.fill("#motdepasseidentifiant", MOREAU.motDePasse);
  await compte.fill("#nouvelidentifiant", " K*MOREAU ");
  const r = await Valider(s.page, "detailcompte", "#valideridentifiant", "#erreuridentifiant", "#nouvelidentifiant",
                          "#valideridentifiant");
  console.log("textes-saisis: login \" K*MOREAU \" -> " + JSON.stringify(r.envoye ? "sent" : r.dit));
  if (r.envoye || !/blanc/.test(r.dit) || !r.invalide || !r.focus)
    fautes.push("login with blanks: must be told, nothing sent: " + JSON.stringify(r));
  N.VerifierSansFaute(s.page, "the login");
  await s.page.context().close();
}

// An appreciation of 255 characters typed with two line breaks: it
// cannot be stored (a line break is kept as two characters); the message
// says so, and blames no typographic character.
async function AppreciationLignes(s, fautes) {
  const detail = await N.CadreMontrant(s.page, "detailvarlix", ZONE_APPRECIATION);
  const texte = "k22 " + "y".repeat(124) + "\n" + "z".repeat(124) + "\n" + "w";
  assert.strictEqual(texte.length, 255);
  await detail.fill(ZONE_APPRECIATION, texte);
  const r = await Valider(s.page, "detailvarlix", "#validerappreciations", "#messageliste", ZONE_APPRECIATION,
                          ZONE_APPRECIATION);
  console.log("textes-saisis: appreciation of 255 characters with 2 line breaks -> " +
              JSON.stringify(r.envoye ? "sent" : r.dit));
  if (r.envoye || !/retours? \xE0 la ligne/.test(r.dit) || /typographique/.test(r.dit) || !r.invalide)
    fautes.push("appreciation with line breaks: " + JSON.stringify(r));
}

// A post of the account page with a field too many (as a page that cut a
// text would send it): refused whole, told; nothing stored.
async function ChampDeTrop(s, demo, fautes) {
  await Formulaire(s, "detailcompte", "#validercoordonnees");
  const r = await Valider(s.page, "detailcompte", (cadre) => cadre.evaluate(() => {
    DemanderPageDetail("_self", "compte", 2, "1^%k23@exemple.fr^%1^%06^%86^%", false);
  }), "#erreurcoordonnees", "#email", "#validercoordonnees");
  const stocke = await StockeDe(demo, { texte: "k23" }, true);
  console.log("textes-saisis: account post with a field too many -> " +
              (r.refus ? "refused by the server " + JSON.stringify(r.refus.trim()) : "saved") +
              ", stored " + JSON.stringify(stocke));
  if (!r.refus || !/n'ont pas \xE9t\xE9 enregistr\xE9es/.test(r.refus) || stocke.length > 0)
    fautes.push("account post with a field too many: " + JSON.stringify(r.refus) + ", stored " + JSON.stringify(stocke));
}

N.Executer("textes-saisis", async (demo, navigateur) => {
  const resultats = [], fautes = [];
  const lignes = (champs) => LIGNES.filter((l) => champs.includes(l.champ));

  const mere = await SessionMere(navigateur, demo);
  await Executer(demo, lignes(["courriel", "portable"]), Compte(mere), resultats);
  await ChampDeTrop(mere, demo, fautes);
  N.VerifierSansFaute(mere.page, "the account page");
  await mere.page.context().close();

  const questionnaire = await SessionQuestionnaire(navigateur, demo);
  await Executer(demo, lignes(["reponse"]), Questionnaire(questionnaire), resultats);
  N.VerifierSansFaute(questionnaire.page, "the questionnaire");
  await questionnaire.page.context().close();

  const appreciations = await SessionAppreciations(navigateur, demo);
  await Executer(demo, lignes(["appreciation"]), Appreciation(appreciations), resultats);
  await AppreciationLignes(appreciations, fautes);
  N.VerifierSansFaute(appreciations.page, "the appreciations");
  await appreciations.page.context().close();

  const notes = await SessionNotes(navigateur, demo);
  await Executer(demo, lignes(["commentaire"]), Commentaire(notes, notes.numero), resultats);
  N.VerifierSansFaute(notes.page, "the grade sheet");
  await notes.page.context().close();

  await LoginAvecBlancs(navigateur, demo, fautes);

  // The wishes on a demo of the default day.
  const autre = await N.DemarrerDemo("textes-saisis-orientations");
  try {
    const orientations = await SessionOrientations(navigateur, autre);
    await Executer(autre, lignes(["orientation"]), Orientation(orientations), resultats);
    N.VerifierSansFaute(orientations.page, "the wishes");
    await orientations.page.context().close();
  } finally {
    const arret = await autre.arreter();
    assert.deepStrictEqual(arret, [], "the second demo's stop");
  }

  fautes.push(...Verifier(resultats));
  assert.deepStrictEqual(fautes, [], fautes.join("\n"));
}, { jourBase: N.Aujourdhui() });
