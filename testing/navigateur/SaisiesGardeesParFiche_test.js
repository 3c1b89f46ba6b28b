// A window keeps every entry it holds, each for its own records, in a real
// browser against the demo. A table of cases, each a window of its own: an
// entry typed on a page that keeps work is kept (refused when posted, the
// queue saturated while the main server is paused; or validated after
// the session's end, six hours after its login), then another page of the
// same window, for other records, posts an entry first, which is saved;
// then the page of the kept entry, shown again for its records, gets it
// back, and one validation saves it. Every page that keeps work is on each
// side: a parent's questionnaire answer, contact details and orientation
// wishes; a teacher's grade sheet (an assessment's comment), appreciations,
// statement and footer appreciations. One teacher's window keeps two at
// once (a grade sheet refused, then appreciations validated after the
// session's end): logged in again, each is given back to its own page and
// saved, the first telling the other. Each text typed is unique: once a
// case is done, the main server's base file holds its kept text and its
// posted text once each, and the window posted each page as many times as
// it was validated. A page is left by the header's tabs and lists, as its
// author would; no question may name an entry given back (agreed, it
// would be given up).
//
// The outcome of every case is printed before the cases are checked. On
// the way: what a kept free answer is listed as (its question's name),
// on the refusal page, the expired page and the page that tells it after
// the login. The wishes need a demo of the default day (its third-year
// class is in its first entry then), the questionnaire today's demo (its
// news current): the wishes' cases run on a second demo. Any page error,
// console error or dialog other than the questions expected fails the test.
"use strict";

const assert = require("assert");
const fs = require("fs");
const path = require("path");
const util = require("util");
const N = require("./Navigateur.js");

const PA = N.ESPACES.parent;
const PR = N.ESPACES.professeur;
const MARTIN = { login: "SMARTIN", motDePasse: "sophie2025" };
const MERE = { login: "MDUPONT", motDePasse: "marie2025" };
const PERE = { login: "JDUPONT", motDePasse: "jean2025" };
const BENALI = { login: "SBENALI", motDePasse: "samira2025" };
const KBENALI = { login: "KBENALI", motDePasse: "karim2025" };
// The parent whose contact details fill the queue: no case is his.
const NGUYEN = { login: "LNGUYEN", motDePasse: "linh2025" };
const FIN_DE_SESSION_MS = (6 * 60 + 1) * 60 * 1000;
const SATUREE = /Le serveur est satur\xE9 !/;
const EXPIREE = "Votre session a expir\xE9.";
const ATTENTE_MS = 30000;
// How long a page shown again is watched for what it is given back.
const ATTENTE_REPRISE_MS = 5000;
// How long the main server may take to write its base file.
const ATTENTE_BASE_MS = 5000;
const PAS_MS = 200;
const QUESTIONNAIRE = "Restauration scolaire";
const AUSSI_GARDEE = "Cette fen\xEAtre garde aussi vos saisies de la page \xAB ";

const { Taper } = N;
function Texte(cadre, selecteur) { return cadre.$eval(selecteur, (e) => e.textContent); }

// ---------------------------------------------------------------- the base file

// How many times the main server's base file holds the text (Latin-1).
function FoisDansLaBase(demo, texte) {
  const octets = fs.readFileSync(path.join(demo.travail, "demo.base"));
  const motif = Buffer.from(texte, "latin1");
  let fois = 0;
  for (let i = octets.indexOf(motif); i >= 0; i = octets.indexOf(motif, i + 1)) fois++;
  return fois;
}

// The same, once the main server had the time to write what it applied.
async function CompterDansLaBase(demo, texte) {
  for (const limite = Date.now() + ATTENTE_BASE_MS; ;) {
    const fois = FoisDansLaBase(demo, texte);
    if (fois > 0 || Date.now() >= limite) return fois;
    await N.attendre(PAS_MS);
  }
}

// ---------------------------------------------------------------- a window

// A window of its own, logged in.
async function Fenetre(navigateur, demo, espace, compte) {
  const page = await N.NouvellePage(navigateur);
  const t = { page, espace, compte, q: N.Questions(page), envois: N.CompterEnvois(page) };
  t.entete = await N.Identifier(page, demo, espace, compte);
  return t;
}

// An action that may leave a refusal page (its question agreed: the
// window keeps what it lists), or nothing. No question may name an entry
// given back to the page left: agreed, it would be given up.
const QUESTION_REPRISE = "remises dans cette page apr\xE8s";
async function EnQuittant(t, action) {
  t.q.posees = [];
  t.q.reponse = true;
  try {
    return await action();
  } finally {
    t.q.reponse = null;
    assert.ok(!t.q.posees.some(([, texte]) => texte.includes(QUESTION_REPRISE)), JSON.stringify(t.q.posees));
  }
}

// ---------------------------------------------------------------- the pages that keep work

// The pupil of that first name chosen in a parent's header.
async function Enfant(t, prenom) {
  const eleves = (await N.Selecteur(t.entete)).noms;
  const i = eleves.findIndex((n) => n.includes(prenom));
  assert.ok(i >= 0, prenom + " in " + JSON.stringify(eleves));
  if ((await N.Selecteur(t.entete)).choisi !== i)
    await EnQuittant(t, () => N.PageDemandee(t.page, PA, () => t.entete.selectOption("#idselectcombo", { index: i })));
  await N.Calme(t.page);
}

// A teacher's page of a sub-tab, for the records its menu chooses: its
// tab opened unless it shows the sub-tab, the sub-tab unless it is the
// one chosen (a menu page that opens with an entry kept for it chooses
// its records and gives it back).
function PageProfesseur(onglet, sousOnglet) {
  const choisi = (t) => t.entete.$eval(sousOnglet, (c) => c.classList.contains("Onglet_SousOngletSelectionne"));
  return async (t, genre, fiche) => {
    await EnQuittant(t, async () => {
      if (!(await N.SousOngletVisible(t.entete, sousOnglet.slice(1))))
        await N.PageDemandee(t.page, PR, () => t.entete.click(onglet));
      await N.Calme(t.page);
      if (!(await choisi(t))) await N.PageDemandee(t.page, PR, () => t.entete.click(sousOnglet));
      await N.Calme(t.page);
      await N.ChoisirMenu(t.page, fiche.menu);
    });
    const cadre = await N.CadreMontrant(t.page, genre.cadre, genre.pret);
    await N.Calme(t.page);
    return cadre;
  };
}

// The first text area of the page the teacher may change: its selector.
async function ZoneModifiable(cadre, selecteur) {
  const zone = await cadre.$$eval(selecteur, (zones) => {
    const z = zones.find((e) => !e.disabled && !e.readOnly);
    if (!z) return null;
    return z.id ? "#" + z.id : "textarea[aria-label=" + JSON.stringify(z.getAttribute("aria-label")) + "]";
  });
  assert.ok(zone, "a text the teacher may change in " + selecteur);
  return zone;
}

// Each page that keeps work: its frame, what shows it ready (`pret`),
// how it is opened for the records of a case (`ouvrir`), how a text is
// typed on it (`taper`, answering what reads it back: `lire`), its
// validation, and what shows it again once its entry is saved (`fait`).
const GENRES = {
  questionnaire: {
    page: "infodiv", nom: "questionnaire answer", espace: PA, cadre: "detailactualite", pret: "#reponsetexte",
    valider: "#valider", fait: "#reponseenregistree",
    ouvrir: async (t, genre, fiche) => {
      await EnQuittant(t, async () => {
        await N.OngletDeLibelle(t.page, PA, t.entete, "INFORMATIONS");
        await N.PageDemandee(t.page, PA, () => t.entete.click("#btninfosgen_infodiv"));
      });
      await Enfant(t, fiche.enfant);
      const onglet = await N.Cadre(t.page, PA.page);
      await onglet.waitForSelector(".Actualites_Lien", { timeout: ATTENTE_MS });
      const item = await onglet.$$eval(".Actualites_Lien", (liens, titre) =>
        (liens.find((l) => l.firstChild.textContent === titre) || {}).id, QUESTIONNAIRE);
      assert.ok(item, "no questionnaire " + QUESTIONNAIRE);
      const cadre = await N.PageDuCadre(t.page, "detailactualite", () => onglet.click("#" + item), "#reponsetexte");
      await N.Calme(t.page);
      return cadre;
    },
    taper: async (cadre, texte) => {
      await Taper(cadre, "#reponsetexte", texte);
      // What names the answer to its author: the question's title.
      const question = await Texte(cadre, "#titrequestion");
      return { lire: (c) => c.inputValue("#reponsetexte"), libelle: question.trim() };
    },
  },
  coordonnees: {
    page: "compte", nom: "contact details", espace: PA, cadre: "detailcompte", pret: "#email",
    valider: "#validercoordonnees", fait: "#email",
    ouvrir: async (t) => {
      await EnQuittant(t, () => N.OngletDeLibelle(t.page, PA, t.entete, "COMPTE"));
      const cadre = await N.CadreMontrant(t.page, "detailcompte", "#email");
      await N.Calme(t.page);
      return cadre;
    },
    taper: async (cadre, texte) => {
      await Taper(cadre, "#email", texte);
      return { lire: (c) => c.inputValue("#email") };
    },
  },
  voeux: {
    page: "orientationsaisie", nom: "orientation wishes", espace: PA, cadre: "detailorientationssaisies",
    pret: "#voeu3commentaire", valider: "#validerorientations", fait: "#voeu3commentaire",
    ouvrir: async (t, genre, fiche) => {
      await EnQuittant(t, async () => {
        await N.PageDemandee(t.page, PA, () => t.entete.click("#Onglet2"));
        await N.Calme(t.page);
        await N.PageDemandee(t.page, PA, () => t.entete.click("#btnNotes_orientationsaisie"));
      });
      await Enfant(t, fiche.enfant);
      const onglet = await N.Cadre(t.page, PA.page);
      await onglet.waitForSelector("#afficherorientations", { timeout: ATTENTE_MS });
      const cadre = await N.PageDuCadre(t.page, "detailorientationssaisies", () => onglet.click("#afficherorientations"),
                                        "#voeu3commentaire");
      await N.Calme(t.page);
      return cadre;
    },
    taper: async (cadre, texte) => {
      await Taper(cadre, "#voeu3commentaire", texte);
      return { lire: (c) => c.inputValue("#voeu3commentaire") };
    },
  },
  notes: {
    page: "varlixsaisieclasse", nom: "grade sheet", espace: PR, cadre: "detailvarlix", pret: "#tableaunotes",
    valider: "#boutonvalidation1", fait: "#tableaunotes",
    ouvrir: PageProfesseur("#Onglet1", "#btnNotes_varlixsaisieclasse"),
    // The comment of the first assessment the teacher may change, typed in
    // its window.
    taper: async (cadre, texte) => {
      const numero = await cadre.evaluate(() => {
        const d = SaisieNote_Devoirs().find((x) => x.numero != "0" && x.modifiable && !x.verrouille);
        return d ? d.numero : null;
      });
      assert.ok(numero, "an assessment the teacher may change");
      await cadre.evaluate((n) => SaisieNote_OuvrirDevoir(liste_de_devoirs.find((x) => x.numero == n).index)(), numero);
      await cadre.waitForSelector("#devoircommentaire");
      await cadre.fill("#devoircommentaire", texte);
      await cadre.click("#devoirvalider");
      assert.strictEqual(await cadre.$("#devoircommentaire"), null, "the assessment's window took the comment");
      return { lire: (c) => c.evaluate((n) => liste_de_devoirs.find((x) => x.numero == n).commentaire, numero) };
    },
  },
  appreciations: {
    page: "varlixsaisieappreciationclasse", nom: "appreciations", espace: PR, cadre: "detailvarlix",
    pret: "#listeappreciations textarea", valider: "#validerappreciations", fait: "#listeappreciations textarea",
    ouvrir: PageProfesseur("#Onglet2", "#btnbulletin_varlixsaisieappreciationclasse"),
    taper: async (cadre, texte) => {
      const zone = await ZoneModifiable(cadre, "#listeappreciations textarea");
      await Taper(cadre, zone, texte);
      return { lire: (c) => c.inputValue(zone) };
    },
  },
  releve: {
    page: "varlixreleve", nom: "statement", espace: PR, cadre: "detailvarlix", pret: "#texteappreciationreleve",
    valider: "#validerappreciationreleve", fait: "#texteappreciationreleve",
    ouvrir: PageProfesseur("#Onglet1", "#btnNotes_varlixreleve"),
    taper: async (cadre, texte) => {
      await Taper(cadre, "#texteappreciationreleve", texte);
      return { lire: (c) => c.inputValue("#texteappreciationreleve") };
    },
  },
  piedDePage: {
    page: "varlixsaisieappreciationpiedpage", nom: "footer appreciations", espace: PR, cadre: "detailvarlix",
    pret: "#listeappreciationspiedpage textarea", valider: "#validerappreciationspiedpage",
    fait: "#listeappreciationspiedpage textarea",
    ouvrir: PageProfesseur("#Onglet2", "#btnbulletin_varlixsaisieappreciationpiedpage"),
    taper: async (cadre, texte) => {
      const zone = await ZoneModifiable(cadre, "#listeappreciationspiedpage textarea");
      await Taper(cadre, zone, texte);
      return { lire: (c) => c.inputValue(zone) };
    },
  },
};
// The group pages are the class pages' own scripts.
GENRES.notesGroupe = Object.assign({}, GENRES.notes, {
  page: "varlixsaisiegroupe", nom: "grade sheet of a group",
  ouvrir: PageProfesseur("#Onglet1", "#btnNotes_varlixsaisiegroupe") });
GENRES.appreciationsGroupe = Object.assign({}, GENRES.appreciations, {
  page: "varlixsaisieappreciationgroupe", nom: "appreciations of a group",
  ouvrir: PageProfesseur("#Onglet2", "#btnbulletin_varlixsaisieappreciationgroupe") });

const T1 = "1er trimestre", T2 = "2\xE8me trimestre";
function Menu(classe, periode, choix) {
  return { menu: [["menuclasse", classe], ["menuperiode", periode], ["menuchoix", choix]] };
}

// ---------------------------------------------------------------- the cases

// Each case: its account, the entry kept (its kind, its records, how it
// is kept: "refus" refused when posted, "fin" validated after the
// session's end), the entry posted first (its kind and records; or, with
// `aussiGardee`, one validated after the session's end and kept too).
const CAS_DU_JOUR = [
  { nom: "a parent's answer kept at the session's end, then his e-mail", compte: MERE,
    gardee: { genre: "questionnaire", fiche: { enfant: "Hugo" }, par: "fin" },
    postee: { genre: "coordonnees", fiche: {} } },
  { nom: "a parent's e-mail kept at the session's end, then an answer", compte: PERE,
    gardee: { genre: "coordonnees", fiche: {}, par: "fin" },
    postee: { genre: "questionnaire", fiche: { enfant: "L\xE9a" } } },
  { nom: "a parent's answer refused, then his e-mail", compte: BENALI,
    gardee: { genre: "questionnaire", fiche: { enfant: "Yasmine" }, par: "refus" },
    postee: { genre: "coordonnees", fiche: {} } },
  { nom: "a parent's e-mail refused, then an answer", compte: KBENALI,
    gardee: { genre: "coordonnees", fiche: {}, par: "refus" },
    postee: { genre: "questionnaire", fiche: { enfant: "Rayan" } } },
  { nom: "appreciations refused, then a grade sheet", compte: MARTIN,
    gardee: { genre: "appreciations", fiche: Menu("3A", T1, /^Fran/), par: "refus" },
    postee: { genre: "notes", fiche: Menu("3A", T1, /^Fran/) } },
  { nom: "a grade sheet refused, then a statement", compte: MARTIN,
    gardee: { genre: "notes", fiche: Menu("4A", T1, /^Fran/), par: "refus" },
    postee: { genre: "releve", fiche: Menu("6A", T1, /^Benali R/) } },
  { nom: "a statement refused, then footer appreciations", compte: MARTIN,
    gardee: { genre: "releve", fiche: Menu("6A", T1, /^Dupont L/), par: "refus" },
    postee: { genre: "piedDePage", fiche: Menu("6A", T1, "Conseil de classe") } },
  { nom: "footer appreciations refused, then appreciations", compte: MARTIN,
    gardee: { genre: "piedDePage", fiche: Menu("6A", T2, "Conseil de classe"), par: "refus" },
    postee: { genre: "appreciations", fiche: Menu("4A", T1, /^Fran/) } },
  { nom: "a group's grade sheet refused, then a group's appreciations kept at the session's end", compte: MARTIN,
    gardee: { genre: "notesGroupe", fiche: Menu("ESP2 3A-B", T1, null), par: "refus" },
    postee: { genre: "appreciationsGroupe", fiche: Menu("ESP2 6A-B", T1, null), aussiGardee: true } },
];
const CAS_VOEUX = [
  { nom: "a parent's wishes kept at the session's end, then his e-mail", compte: BENALI,
    gardee: { genre: "voeux", fiche: { enfant: "Yasmine" }, par: "fin" },
    postee: { genre: "coordonnees", fiche: {} } },
  { nom: "a parent's e-mail kept at the session's end, then the wishes", compte: KBENALI,
    gardee: { genre: "coordonnees", fiche: {}, par: "fin" },
    postee: { genre: "voeux", fiche: { enfant: "Yasmine" } } },
];

// The texts of a case, each its own: an e-mail, or a few words (an
// assessment's comment takes 20 characters).
function Textes(c, rang) {
  const marque = (sens, genre) => sens + rang + (GENRES[genre].nom === "contact details" ? "x@exemple.fr" : "x fiche");
  c.texteGarde = marque("gardee", c.gardee.genre);
  c.textePoste = marque("postee", c.postee.genre);
}

// ---------------------------------------------------------------- each step

// The entry validated and refused: the refusal page, which lists it.
async function Refusee(c, cadre) {
  const g = GENRES[c.gardee.genre];
  const refus = await N.PageDuCadre(c.t.page, g.cadre, () => cadre.click(g.valider), "body > div.Message[role=alert]");
  await N.Calme(c.t.page);
  assert.ok(SATUREE.test(await Texte(refus, "body > div.Message")), c.nom + ": " + (await Texte(refus, "body")));
  c.listes.push(["the refusal page", await Texte(refus, "#saisierefusee")]);
}

// The entry validated after the session's end: the expired page, which
// lists it.
async function Expiree(c, cadre, genre) {
  const g = GENRES[genre];
  const expiree = await N.PageDuCadre(c.t.page, g.cadre, () => cadre.click(g.valider), "#saisiegardee");
  await N.Calme(c.t.page);
  assert.ok((await Texte(expiree, "body")).includes(EXPIREE), c.nom + ": the expired page");
  c.listes.push(["the expired page", await Texte(expiree, "body")]);
  c.expiree = expiree;
}

// Logged in again from the expired page, in the same window.
async function Reconnecter(c) {
  const { t } = c;
  await N.attendre(N.DELAI_SESSION_MS);
  await c.expiree.click(".PageExpiree_Bouton");
  await N.EnteteChargee(t.page, t.espace, false);
  await N.CadreMontrant(t.page, t.espace.page, "#accueil #saisiegardee");
  await N.Calme(t.page);
}

// One validation, accepted and applied.
function Enregistree(t, genre, cadre) {
  const g = GENRES[genre];
  return N.SaisieEnregistree(t.page, g.cadre, cadre, g.valider, g.fait);
}

// The entry posted first, for other records, saved.
async function PosteeDAbord(c) {
  const g = GENRES[c.postee.genre];
  const cadre = await g.ouvrir(c.t, g, c.postee.fiche);
  await g.taper(cadre, c.textePoste);
  await Enregistree(c.t, c.postee.genre, cadre);
}

// The page of an entry kept, shown again for its records: whether it got
// it back (told, its text in place); then validated once and saved.
async function RendueEtEnregistree(c, genre, fiche, texte, lire, cadre) {
  const g = GENRES[genre];
  cadre = cadre || (await g.ouvrir(c.t, g, fiche));
  let rendue = false;
  for (const limite = Date.now() + ATTENTE_REPRISE_MS; !rendue && Date.now() < limite; await N.attendre(PAS_MS))
    rendue = (await cadre.$("#saisiereprise").catch(() => null)) !== null;
  c.reprises = c.reprises || [];
  c.reprises.push(rendue ? await Texte(cadre, "#saisiereprise") : null);
  if (!rendue || (await lire(cadre)) !== texte) return false;
  await Enregistree(c.t, genre, cadre);
  return true;
}

// ---------------------------------------------------------------- the runs

// The cases of a demo: each window opened on the page of its kept entry;
// those refused, refused while the main server is paused and the queue
// full, then each posts first and gets its kept entry back; those kept at
// the session's end typed, the clock moved past it, validated, each
// logged in again, posts first and gets it back.
async function Executer(demo, navigateur, cas, rangs) {
  cas.forEach((c, i) => {
    Textes(c, rangs + i);
    c.listes = [];
  });
  const refus = cas.filter((c) => c.gardee.par === "refus");
  for (const c of refus) {
    c.t = await Fenetre(navigateur, demo, GENRES[c.gardee.genre].espace, c.compte);
    const g = GENRES[c.gardee.genre];
    c.cadre = await g.ouvrir(c.t, g, c.gardee.fiche);
  }
  if (refus.length > 0) {
    const visiteur = (await N.FenetreCompteParent(navigateur, demo, NGUYEN)).page;
    demo.SuspendreServeurPrincipal();
    try {
      const saturee = await N.PosterCoordonnees(visiteur, Infinity);
      assert.strictEqual(saturee.fin, "saturee", JSON.stringify(saturee));
      for (const c of refus) {
        Object.assign(c.gardee, await GENRES[c.gardee.genre].taper(c.cadre, c.texteGarde));
        await Refusee(c, c.cadre);
      }
    } finally {
      demo.ReprendreServeurPrincipal();
    }
    await visiteur.context().close();
    for (const c of refus.filter((x) => !x.postee.aussiGardee)) {
      await PosteeDAbord(c);
      c.rendue = await RendueEtEnregistree(c, c.gardee.genre, c.gardee.fiche, c.texteGarde, c.gardee.lire);
      await Bilan(demo, c);
      N.VerifierSansFaute(c.t.page, c.nom);
      await c.t.page.context().close();
    }
  }

  // Typed before the session's end: the cases kept then, and the second
  // entry of those that keep two.
  const fin = cas.filter((c) => c.gardee.par === "fin" || c.postee.aussiGardee);
  if (fin.length === 0) return;
  if (!demo.horlogeDeplacable) {
    console.log("saisies-gardees-par-fiche: the program's clock cannot be moved under this build's sanitizer: " +
                fin.map((c) => c.nom).join("; ") + ": not tried");
    return;
  }
  for (const c of fin) {
    const genre = c.postee.aussiGardee ? c.postee.genre : c.gardee.genre;
    const fiche = c.postee.aussiGardee ? c.postee.fiche : c.gardee.fiche;
    const texte = c.postee.aussiGardee ? c.textePoste : c.texteGarde;
    if (!c.t) c.t = await Fenetre(navigateur, demo, GENRES[genre].espace, c.compte);
    const g = GENRES[genre];
    c.cadre = await g.ouvrir(c.t, g, fiche);
    Object.assign(c.postee.aussiGardee ? c.postee : c.gardee, await g.taper(c.cadre, texte));
  }
  await demo.AvancerHorloge(FIN_DE_SESSION_MS);
  for (const c of fin) await Expiree(c, c.cadre, c.postee.aussiGardee ? c.postee.genre : c.gardee.genre);
  for (const c of fin) {
    await Reconnecter(c);
    if (c.postee.aussiGardee) await DeuxGardees(c);
    else await UneGardee(c);
    await Bilan(demo, c);
    N.VerifierSansFaute(c.t.page, c.nom);
    await c.t.page.context().close();
  }
}

// A parent logged in again: the page that tells what is kept, then the
// entry posted first, then the kept one's page.
async function UneGardee(c) {
  const { t } = c;
  await N.PageDemandee(t.page, t.espace, () => N.Connecter(t.page, t.espace, t.compte.login, t.compte.motDePasse));
  t.entete = await N.EnteteChargee(t.page, t.espace, true);
  await N.Calme(t.page);
  const onglet = await N.Cadre(t.page, t.espace.page);
  const annonce = await onglet.$eval("#saisiegardee", (e) => e.textContent).catch(() => null);
  if (annonce !== null) c.listes.push(["the page after the login", annonce]);
  await PosteeDAbord(c);
  c.rendue = await RendueEtEnregistree(c, c.gardee.genre, c.gardee.fiche, c.texteGarde, c.gardee.lire);
}

// A teacher logged in again while his window keeps two entries: the page
// that opens by itself gets one back, saved; then the other's page.
async function DeuxGardees(c) {
  const { t } = c;
  const cadre = await N.PageDuCadre(t.page, "detailvarlix",
                                    () => N.Connecter(t.page, t.espace, t.compte.login, t.compte.motDePasse), "body");
  t.entete = await N.EnteteChargee(t.page, t.espace, true);
  await N.Calme(t.page);
  const gardees = [
    { genre: c.gardee.genre, fiche: c.gardee.fiche, texte: c.texteGarde, lire: c.gardee.lire, cle: "rendue" },
    { genre: c.postee.genre, fiche: c.postee.fiche, texte: c.textePoste, lire: c.postee.lire, cle: "renduePostee" },
  ];
  // The page that opened by itself: the one whose own frame it shows.
  const ouverte = await N.CadreMontrant(t.page, "detailvarlix", "#saisiereprise").catch(() => null);
  let premiere = null;
  if (ouverte) {
    for (const x of gardees)
      if (premiere === null && (await ouverte.$(GENRES[x.genre].pret)) !== null && (await x.lire(ouverte)) === x.texte)
        premiere = x;
  }
  if (premiere) c[premiere.cle] = await RendueEtEnregistree(c, premiere.genre, premiere.fiche, premiere.texte,
                                                            premiere.lire, cadre && ouverte);
  for (const x of gardees)
    if (x !== premiere) c[x.cle] = await RendueEtEnregistree(c, x.genre, x.fiche, x.texte, x.lire);
}

// What the main server's base holds of a case's texts, and what its
// window posted.
async function Bilan(demo, c) {
  c.base = { garde: await CompterDansLaBase(demo, c.texteGarde), poste: await CompterDansLaBase(demo, c.textePoste) };
  c.posts = Object.assign({}, c.t.envois.parPage);
}

// The line printed for a case.
function Ligne(c) {
  const kept = c.gardee.par === "refus" ? "refused when posted" : "validated after the session's end";
  const given = c.postee.aussiGardee ? "given back " + (c.rendue ? "yes" : "NO") + " and " + (c.renduePostee ? "yes" : "NO")
                                     : "given back " + (c.rendue ? "yes" : "NO");
  return "saisies-gardees-par-fiche: " + c.nom + " (" + GENRES[c.gardee.genre].nom + " " + kept + ", then " +
         GENRES[c.postee.genre].nom + (c.postee.aussiGardee ? " kept too" : " posted first") + "): " + given +
         "; the base holds the kept text " + c.base.garde + " time(s), the posted one " + c.base.poste +
         " time(s); posts " + JSON.stringify(c.posts);
}

// What each case must give: both entries saved, once each; each page
// posted as many times as it was validated (the kept one twice).
function Fautes(cas) {
  const fautes = [];
  for (const c of cas) {
    if (!c.base) {
      fautes.push(c.nom + ": not tried");
      continue;
    }
    if (!c.rendue || (c.postee.aussiGardee && !c.renduePostee)) fautes.push(c.nom + ": the kept entry was not given back");
    if (c.base.garde !== 1 || c.base.poste !== 1) fautes.push(c.nom + ": the base holds " + JSON.stringify(c.base));
    const envois = { [GENRES[c.gardee.genre].page]: 2, [GENRES[c.postee.genre].page]: c.postee.aussiGardee ? 2 : 1 };
    if (!util.isDeepStrictEqual(c.posts, envois)) fautes.push(c.nom + ": posts " + JSON.stringify(c.posts));
    for (const r of c.reprises || [])
      if (r !== null && !r.includes("remises dans la page")) fautes.push(c.nom + ": given back as " + JSON.stringify(r));
    // The first given back of two says that the window keeps the other.
    if (c.postee.aussiGardee && c.reprises && c.reprises[0] !== null && !c.reprises[0].includes(AUSSI_GARDEE))
      fautes.push(c.nom + ": the first given back does not tell the other: " + JSON.stringify(c.reprises[0]));
    // A kept answer is listed by its question's name, never by its field.
    for (const [ou, liste] of c.listes)
      if (c.gardee.libelle && !liste.includes(c.gardee.libelle + " : " + c.texteGarde))
        fautes.push(c.nom + ": " + ou + " lists it as " + JSON.stringify(liste));
  }
  return fautes;
}

N.Executer("saisies-gardees-par-fiche", async (demo, navigateur) => {
  const tous = [];
  await Executer(demo, navigateur, CAS_DU_JOUR, 1);
  tous.push(...CAS_DU_JOUR);

  // The wishes on a demo of the default day.
  const autre = await N.DemarrerDemo("saisies-gardees-par-fiche-voeux", { horloge: true });
  try {
    await Executer(autre, navigateur, CAS_VOEUX, CAS_DU_JOUR.length + 1);
    tous.push(...CAS_VOEUX);
  } finally {
    const arret = await autre.arreter();
    assert.deepStrictEqual(arret, [], "the second demo's stop");
  }
  for (const c of tous) if (c.base) console.log(Ligne(c));
  const fautes = Fautes(tous);
  assert.deepStrictEqual(fautes, [], fautes.join("\n"));
}, { jourBase: N.Aujourdhui(), horloge: true });
