// The teachers' menu pages (grade entry, statements, orientation wishes,
// appreciations, report cards): a bar of three choices (class or group,
// period, then service, pupil or appreciation) over the frame of the
// detail page, which each whole choice asks for.
//
// The page calls Menu_Initialisation (page key, data sealed for the
// session). The data: eight fields each followed by "^%": the page name,
// three display flags, the period field (the period the menu opens on,
// "@\xA3", the teacher's name), the class or group list, the period list and
// the fourth list. The flags: 1, the period is chosen (grades,
// statements, appreciations); 2, only the periods of the chosen class's
// own system (report cards, whose period is chosen too); 3, the fourth
// list is a pupil list.
//
// A choice that asks for another detail page while the one shown holds
// changes not saved (a grade sheet or an appreciation sheet typed in and
// not validated) asks first, with the question a change of tab asks (the
// header's): given up, the lists come back to the choice of the page
// shown, which keeps what was typed; agreed, the page is left and its
// changes given up.
//
// What the detail pages call here (as top.ongletvarlix....):
//   Menu_AffichePageDetail ()     the detail page of the choice, again;
//   Menu_EnvoyerSaisie (ADonnees) an entry page posts its entry (action 1)
//                                 to its own page kind, in the detail frame;
//   MasquerMenus ()               a click in the detail page closes the
//                                 list the menu left open (never moves
//                                 the focus out of the detail page);
//   Menu_NomChoixAffiche ()       that choice in words, which names the
//                                 records of an entry kept;
//   Menu_ChoixAffiche ()          the choice of the detail page shown,
//                                 kept with an entry it posts: a menu of
//                                 that page opened once its author logged
//                                 in again after an entry refused at the
//                                 session's end shows that choice's page,
//                                 which gives the entry back
//                                 (DiversScript.js, ReprendreSaisie);
//                                 the first menu page shown after
//                                 that login, when it is another
//                                 one, opens that page's sub-tab.
// Every text is inserted as text. Needs DiversScript.js,
// DiversScript_Cryptage.js (and its ciphers) and the three other menu scripts.
"use strict";

var Menu_CadreDetail = "detailvarlix";
var Menu_AiguillageDetail = "aiguillageprofesseurdetail.htm";
var Menu_ActionSaisie = "1";
var Menu_TexteAucun = "(aucun)";
var Menu_Textes = {
  classe: "Classe", groupe: "Groupe", periode: "P\xE9riode", service: "Service", eleve: "\xC9l\xE8ve",
  appreciation: "Appr\xE9" + "ciation", choisir: "Choisissez...", detail: "Page du choix"
};
// The fields of the choices each menu posts and their labels.
var Menu_Pages = {
  varlixsaisieclasse: "service", varlixsaisiegroupe: "service", varlixreleve: "eleve",
  varlixorientationsaisie: "eleve", varlixsaisieappreciationclasse: "service",
  varlixsaisieappreciationgroupe: "service", varlixsaisieappreciationpiedpage: "appreciation",
  varlixbulletin: "eleve"
};

var Menu_Etat = null;

function Menu_Connexion() {
  try {
    return top.enteteconnexion || null;
  } catch (e) {
    return null;
  }
}

// The menu's data, read from its sealed text with the session key.
function Menu_LireDonnees(ADonnees) {
  var LConnexion = Menu_Connexion();
  var LCle = LConnexion && LConnexion.cle1 ? LConnexion.cle1 : "";
  var LTexte = LCle && typeof DechiffrerDonneeSession == "function"
             ? DechiffrerDonneeSession(ADonnees, LCle, false, Cryptage_ModeSigne) : "";
  var L = new LecteurDonnees(LTexte);
  var LDonnees = { Page: L.Champ(SeparateurListe), Drapeaux: [L.Champ(SeparateurListe), L.Champ(SeparateurListe),
                   L.Champ(SeparateurListe)] };
  var LPeriode = new LecteurDonnees(L.Champ(SeparateurListe));
  LDonnees.PeriodeCourante = LPeriode.EntierPositif(Menu_SeparateurEntete) || 0;
  LDonnees.Professeur = LPeriode.Champ("");
  LDonnees.ClassesGroupes = Menu_LireClassesGroupes(L.Champ(SeparateurListe));
  LDonnees.Periodes = Menu_LirePeriodes(L.Champ(SeparateurListe));
  LDonnees.Quatrieme = L.Champ(SeparateurListe);
  return LDonnees;
}

function Menu_Liste(AParent, AIdentifiant, ALibelle) {
  var LBloc = Professeur_Element("span", "Menu_Bloc", "", AParent);
  Professeur_Element("label", "Menu_Libelle", ALibelle, LBloc).htmlFor = AIdentifiant;
  var LListe = document.createElement("select");
  LListe.id = AIdentifiant;
  LListe.className = "Menu_Liste";
  LBloc.appendChild(LListe);
  return LListe;
}

// The items of a list (label, value) with the value chosen; a list with no
// item says so and cannot be chosen.
function Menu_RemplirListe(AListe, AItems, AChoisi, AInvite) {
  while (AListe.firstChild) AListe.removeChild(AListe.firstChild);
  var LIndex = 0;
  if (AItems.length == 0) {
    AListe.appendChild(new Option(Menu_TexteAucun, ""));
    AListe.disabled = true;
    return;
  }
  AListe.disabled = false;
  if (AInvite) AListe.appendChild(new Option(Menu_Textes.choisir, ""));
  for (var i = 0; i < AItems.length; i++) {
    AListe.appendChild(new Option(AItems[i].Libelle, String(i)));
    if (i === AChoisi) LIndex = i + (AInvite ? 1 : 0);
  }
  AListe.selectedIndex = LIndex;
}

function Menu_ClasseChoisie() {
  var E = Menu_Etat;
  return E.Classe >= 0 && E.Classe < E.Donnees.ClassesGroupes.length ? E.Donnees.ClassesGroupes[E.Classe] : null;
}
function Menu_PeriodesOffertes() {
  var E = Menu_Etat, LClasse = Menu_ClasseChoisie();
  if (E.Donnees.Drapeaux[0] != "1" && E.Donnees.Drapeaux[1] != "1") return [];
  return Menu_PeriodesDe(E.Donnees.Periodes, LClasse ? LClasse.Systemes : [], E.Donnees.Drapeaux[1] != "1");
}
function Menu_ClePeriode(P) { return P.Genre + "/" + P.Id; }
function Menu_CleChoix(C) { return C.Second + "/" + C.Troisieme; }
// The index of the item whose key is the one chosen, -1 when none.
function Menu_Index(AItems, ACle, AFonctionCle) {
  for (var i = 0; i < AItems.length; i++) if (AFonctionCle(AItems[i]) === ACle) return i;
  return -1;
}
function Menu_PeriodeChoisie() {
  var LPeriodes = Menu_PeriodesOffertes();
  var LIndex = Menu_Index(LPeriodes, Menu_Etat.Periode, Menu_ClePeriode);
  return LIndex >= 0 ? LPeriodes[LIndex] : null;
}
function Menu_ChoixOfferts() {
  var E = Menu_Etat, LClasse = Menu_ClasseChoisie(), LPeriode = Menu_PeriodeChoisie();
  if (!LClasse) return [];
  switch (Menu_Pages[E.Donnees.Page]) {
    case "eleve": return Menu_ChoixEleves(E.Eleves, LClasse.Numero, LPeriode);
    case "appreciation": return Menu_ChoixPiedDePage(E.PiedDePage, LClasse.Numero, LPeriode);
    default: return Menu_ChoixServices(E.Services, LClasse.Numero, LPeriode, LClasse.Groupe);
  }
}

// The lists as the choices stand: the periods follow the class, the
// fourth list the class and the period. The period list shows the period
// chosen (the first one when the list does not offer it, which becomes the
// choice once a class is chosen); a choice that a new list no longer
// offers is dropped.
function Menu_Afficher() {
  var E = Menu_Etat;
  var LClasse = Menu_ClasseChoisie();
  Menu_RemplirListe(E.Listes.Classe, E.Donnees.ClassesGroupes.map(function (C) { return { Libelle: C.Nom }; }),
                    E.Classe, true);
  var LPeriodes = Menu_PeriodesOffertes();
  if (E.Listes.Periode) {
    var LPeriode = Menu_Index(LPeriodes, E.Periode, Menu_ClePeriode);
    if (LPeriode < 0 && LPeriodes.length > 0) {
      LPeriode = 0;
      // Before a class is chosen, a menu whose periods follow the class
      // offers only the free ones: the period it opens on waits for the
      // class's list.
      if (LClasse) E.Periode = Menu_ClePeriode(LPeriodes[0]);
    }
    Menu_RemplirListe(E.Listes.Periode, LPeriodes.map(function (P) {
      return { Libelle: Menu_LibellePeriode(P, LClasse ? LClasse.Systemes : []) };
    }), LPeriode, false);
  }
  var LChoix = Menu_ChoixOfferts();
  var LIndex = Menu_Index(LChoix, E.Choix, Menu_CleChoix);
  E.Choix = LIndex >= 0 ? Menu_CleChoix(LChoix[LIndex]) : "";
  Menu_RemplirListe(E.Listes.Choix, LChoix, LIndex, true);
}

// The selection the detail page reads: class or group, the second number
// (0 nothing chosen, -1 nothing offered for the period), a text, the
// period, the fifth number; the footer menu posts its kind and its slot.
function Menu_Selection() {
  var E = Menu_Etat, LClasse = Menu_ClasseChoisie(), LPeriode = Menu_PeriodeChoisie();
  var LChoix = Menu_ChoixOfferts();
  var LIndex = Menu_Index(LChoix, E.Choix, Menu_CleChoix);
  var LPied = E.Donnees.Page == "varlixsaisieappreciationpiedpage";
  var LPremier = LClasse ? LClasse.Numero : 0;
  var LSecond = 0, LTroisieme = 0;
  if (LClasse && LChoix.length == 0) LSecond = -1;
  else if (LIndex >= 0) {
    LSecond = LChoix[LIndex].Second;
    LTroisieme = LChoix[LIndex].Troisieme;
  }
  var LPeriodeId = LPeriode ? LPeriode.Id : 0, LCinquieme = 0;
  if (E.Donnees.Page == "varlixreleve" && LPeriode) LCinquieme = Menu_CodePeriodeReleve(LPeriode);
  if (E.Donnees.Page == "varlixbulletin" && LPeriode) LCinquieme = Menu_SelecteurBulletin(LPeriode, E.Donnees.Periodes);
  return [LPremier, LSecond, LPied ? LTroisieme : "", LPeriodeId, LCinquieme].join(SeparateurListe) + SeparateurListe;
}

// A request of the page kind in the detail frame, with its data signed
// for the session.
function Menu_Envoyer(AAction, ATexte) {
  var LConnexion = Menu_Connexion();
  if (!LConnexion || !LConnexion.cle1 || typeof ChiffrerDonneeSession != "function") return;
  var LFormulaire = document.createElement("form");
  LFormulaire.method = "post";
  LFormulaire.action = Menu_AiguillageDetail;
  LFormulaire.target = Menu_CadreDetail;
  LFormulaire.acceptCharset = "ISO-8859-1";
  LFormulaire.className = "hide";
  var LChamps = { page: Menu_Etat.Donnees.Page + SeparateurListe + AAction, entete: "",
                  donnees: ChiffrerDonneeSession(ATexte, LConnexion.cle1, false, Cryptage_ModeSigne) };
  for (var LNom in LChamps) {
    var LChamp = document.createElement("input");
    LChamp.type = "hidden";
    LChamp.name = LNom;
    LChamp.value = LChamps[LNom];
    LFormulaire.appendChild(LChamp);
  }
  document.body.appendChild(LFormulaire);
  if (typeof LConnexion.RecupererEntete == "function") LConnexion.RecupererEntete(LFormulaire);
  if (typeof LFormulaire.submit == "function") LFormulaire.submit();
  document.body.removeChild(LFormulaire);
}

// The detail page of the choice; the choice is kept as the one the
// detail frame shows.
function Menu_AffichePageDetail() {
  if (!Menu_Etat) return;
  Menu_Etat.Affiche = { Classe: Menu_Etat.Classe, Periode: Menu_Etat.Periode, Choix: Menu_Etat.Choix };
  Menu_Envoyer("0", Menu_Selection());
}

// Whether the detail page shown may be left: while it holds changes not
// saved, the header asks the question of a change of tab, and once the
// user agrees the changes are given up (as a change of tab gives them up).
// Outside the frameset nothing is asked.
function Menu_QuitterDetail() { return QuitterSaisies(); }

// The lists back on the choice of the detail page shown.
function Menu_RevenirAuDetail() {
  var A = Menu_Etat.Affiche;
  if (!A) return;
  Menu_Etat.Classe = A.Classe;
  Menu_Etat.Periode = A.Periode;
  Menu_Etat.Choix = A.Choix;
  Menu_Afficher();
}

function Menu_ChoixAffiche() {
  var A = Menu_Etat ? Menu_Etat.Affiche : null;
  var LClasse = A && A.Classe >= 0 ? Menu_Etat.Donnees.ClassesGroupes[A.Classe] : null;
  return LClasse ? { Page: Menu_Etat.Donnees.Page, Classe: LClasse.Numero, Periode: A.Periode, Choix: A.Choix } : null;
}

// The choice of the detail page shown in words, as the lists name it:
// "class, period, service" (or pupil, or appreciation); "" before one.
function Menu_NomChoixAffiche() {
  var E = Menu_Etat, A = E ? E.Affiche : null;
  if (!A) return "";
  var LEnCours = { Classe: E.Classe, Periode: E.Periode, Choix: E.Choix };
  E.Classe = A.Classe;
  E.Periode = A.Periode;
  E.Choix = A.Choix;
  try {
    var LClasse = Menu_ClasseChoisie(), LPeriode = Menu_PeriodeChoisie(), LChoix = Menu_ChoixOfferts();
    var LIndex = Menu_Index(LChoix, E.Choix, Menu_CleChoix);
    return [LClasse ? LClasse.Nom : "", LPeriode ? Menu_LibellePeriode(LPeriode, LClasse.Systemes) : "",
            LIndex >= 0 ? LChoix[LIndex].Libelle : ""].filter(function (T) { return T != ""; }).join(", ");
  } finally {
    E.Classe = LEnCours.Classe;
    E.Periode = LEnCours.Periode;
    E.Choix = LEnCours.Choix;
  }
}

// The choice of the first entry the window keeps for its author from this
// menu: chosen, and its page asked. Just after his login, when the first
// entry kept from a menu is another menu's: that menu opened, from the
// header (once the page is read).
function Menu_ReprendreSaisieGardee() {
  var LConnexion = Menu_Connexion();
  var LAOuvrir = LConnexion && typeof LConnexion.Connexion_PageSaisieGardeeAOuvrir == "function"
               ? LConnexion.Connexion_PageSaisieGardeeAOuvrir() : null;
  if (LAOuvrir && LAOuvrir != Menu_Etat.Donnees.Page) {
    setTimeout(function () {
      try {
        if (top.entetevarlix && typeof top.entetevarlix.Onglet_OuvrirPage == "function")
          top.entetevarlix.Onglet_OuvrirPage(LAOuvrir);
      } catch (e) {
        // Outside the frameset: the menu stays.
      }
    }, 0);
    return;
  }
  var G = LConnexion && typeof LConnexion.Connexion_MenuSaisieGardee == "function"
        ? LConnexion.Connexion_MenuSaisieGardee(Menu_Etat.Donnees.Page) : null;
  if (!G) return;
  var LClasse = Menu_Index(Menu_Etat.Donnees.ClassesGroupes, G.Classe, function (C) { return C.Numero; });
  if (LClasse < 0) return;
  Menu_Etat.Classe = LClasse;
  Menu_Etat.Periode = G.Periode;
  Menu_Etat.Choix = G.Choix;
  Menu_Afficher();
  if (Menu_Etat.Choix == G.Choix && Menu_Etat.Choix != "") Menu_AffichePageDetail();
}

function Menu_EnvoyerSaisie(ADonnees) {
  if (Menu_Etat) Menu_Envoyer(Menu_ActionSaisie, String(ADonnees));
}

// Only a list of the menu is closed: the focus is left where the user
// acts (in the detail page, the frame that holds it is this page's active
// element, and blurring it would throw the focus out of that page).
function MasquerMenus() {
  try {
    var LActif = document.activeElement;
    if (LActif && LActif.tagName == "SELECT" && LActif.blur) LActif.blur();
  } catch (e) {
    // Nothing to close.
  }
}

// A list changed: the key of the item now chosen.
function Menu_Changement(AChamp) {
  return function () {
    var LInvite = this.options && this.options.length > 0 && this.options[0].value === "";
    var LIndex = this.selectedIndex - (LInvite ? 1 : 0);
    if (AChamp == "Classe") {
      Menu_Etat.Classe = LIndex;
    } else if (AChamp == "Periode") {
      var LPeriodes = Menu_PeriodesOffertes();
      Menu_Etat.Periode = LIndex >= 0 && LIndex < LPeriodes.length ? Menu_ClePeriode(LPeriodes[LIndex]) : "";
    } else {
      var LChoix = Menu_ChoixOfferts();
      Menu_Etat.Choix = LIndex >= 0 && LIndex < LChoix.length ? Menu_CleChoix(LChoix[LIndex]) : "";
    }
    Menu_Afficher();
    // The detail page once the choice is whole, or when nothing is offered;
    // the page shown left only when the user agrees.
    if (!Menu_ClasseChoisie() || (Menu_Etat.Choix == "" && Menu_ChoixOfferts().length > 0)) return;
    if (Menu_QuitterDetail()) Menu_AffichePageDetail();
    else Menu_RevenirAuDetail();
  };
}

function Menu_Initialisation(ACle, ADonnees) {
  var LConnexion = Menu_Connexion();
  if (LConnexion && LConnexion.ChangerNumeroAcces) LConnexion.ChangerNumeroAcces(ACle);
  var LDonnees = Menu_LireDonnees(ADonnees);
  var LType = Menu_Pages[LDonnees.Page] || "service";
  var LGroupes = LDonnees.ClassesGroupes.length > 0 && LDonnees.ClassesGroupes[0].Groupe;
  Menu_Etat = { Donnees: LDonnees, Classe: -1, Periode: "", Choix: "", Affiche: null,
                Services: LType == "service" ? Menu_LireServices(LDonnees.Quatrieme) : [],
                Eleves: LType == "eleve" ? Menu_LireEleves(LDonnees.Quatrieme) : [],
                PiedDePage: LType == "appreciation" ? Menu_LirePiedDePage(LDonnees.Quatrieme) : { Triples: [], Items: [] },
                Listes: {} };
  // The period the menu opens on.
  LDonnees.Periodes.forEach(function (P) {
    if (P.Id == LDonnees.PeriodeCourante && P.Genre != Menu_PeriodeAnnee && P.Genre != Menu_PeriodeTousLesDevoirs)
      Menu_Etat.Periode = Menu_ClePeriode(P);
  });

  var LBarre = Professeur_Element("div", "Menu_Barre");
  LBarre.id = "menuvarlix";
  Menu_Etat.Listes.Classe = Menu_Liste(LBarre, "menuclasse", LGroupes ? Menu_Textes.groupe : Menu_Textes.classe);
  if (LDonnees.Drapeaux[0] == "1" || LDonnees.Drapeaux[1] == "1")
    Menu_Etat.Listes.Periode = Menu_Liste(LBarre, "menuperiode", Menu_Textes.periode);
  Menu_Etat.Listes.Choix = Menu_Liste(LBarre, "menuchoix", Menu_Textes[LType]);
  Professeur_Element("span", "Menu_Professeur", LDonnees.Professeur, LBarre);
  Menu_Etat.Listes.Classe.addEventListener("change", Menu_Changement("Classe"));
  if (Menu_Etat.Listes.Periode) Menu_Etat.Listes.Periode.addEventListener("change", Menu_Changement("Periode"));
  Menu_Etat.Listes.Choix.addEventListener("change", Menu_Changement("Choix"));
  InsererALaPlaceDuScript(LBarre);

  var LCadre = document.createElement("iframe");
  LCadre.name = Menu_CadreDetail;
  LCadre.id = Menu_CadreDetail;
  LCadre.className = "Menu_Detail";
  LCadre.setAttribute("frameborder", "0");
  document.body.appendChild(LCadre);
  TitrerCadre(LCadre, Menu_Textes.detail);
  // The window's title tells the page of the choice once it is shown.
  LCadre.addEventListener("load", function () {
    try {
      var LDocument = LCadre.contentDocument;
      TitrerEspace(LDocument && LDocument.URL != "about:blank" ? LDocument.title : "");
    } catch (e) {
      TitrerEspace();
    }
  });

  Menu_Afficher();
  Menu_ReprendreSaisieGardee();
}

if (typeof module !== "undefined" && module.exports)
  module.exports = { Menu_LireDonnees: Menu_LireDonnees, Menu_Selection: Menu_Selection };
