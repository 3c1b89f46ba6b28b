// The parents' report card, in two pages.
//
// The frame page (Bulletin_Initialisation) shows the pupil's title and the
// periods whose report card may be asked, and a frame where the report
// card of the chosen period is shown: the choice is posted as the detail
// request of the page, "<selector>*", signed with the session key. The
// data text: the title, "^%", then the periods, each "<selector>*<kind>@£
// <caption>@£" (kind 0 a trimester or a semester, 1 the year, 3 a free
// period), then "^%".
//
// The detail page (BulletinDetail_Initialisation) is the report card the
// server built. The period list stays usable while a report card loads
// (Parent_ListeDeDetail).
//
// Every text is shown as text. Needs DiversScript.js, DiversScript_Cryptage.js
// and ParentScript.js.
"use strict";

var Bulletin_NomPage = "bulletin";
var Bulletin_ActionDetail = "aiguillageparentdetail.htm";
var Bulletin_CadreDetail = "bulletindetail";
var Bulletin_TexteAucun = "Aucun bulletin n'est disponible actuellement.";
var Bulletin_TextePeriode = "P\xE9riode : ";
var Bulletin_GenreLibre = 3;

// The detail request's form and its fields.
var Bulletin_Formulaire = null;
var Bulletin_Champs = {};

// The periods of the data text: {Selecteur, Genre, Libelle}.
function Bulletin_LirePeriodes(ATexte) {
  var LLecteur = new LecteurDonnees(ATexte), LPeriodes = [];
  while (!LLecteur.Vide()) {
    var LSelecteur = LLecteur.EntierPositif("*");
    var LGenre = LLecteur.EntierPositif(SeparateurEnregistrement);
    var LLibelle = LLecteur.Champ(SeparateurEnregistrement);
    if (LSelecteur === null || LGenre === null) break;
    LPeriodes.push({ Selecteur: LSelecteur, Genre: LGenre, Libelle: LLibelle });
  }
  return LPeriodes;
}

// The period shown first: the last trimester, semester or year published,
// else the first period of the list.
function Bulletin_PeriodeInitiale(APeriodes) {
  for (var i = APeriodes.length - 1; i >= 0; i--)
    if (APeriodes[i].Genre != Bulletin_GenreLibre) return i;
  return 0;
}

function Bulletin_ListePeriodes() { return document.getElementById("Periode"); }

// The report card of the chosen period, asked in the detail frame; false
// when it cannot be.
function Bulletin_Demander() {
  var LListe = Bulletin_ListePeriodes();
  var LConnexion = Parent_Connexion();
  if (!Bulletin_Formulaire || !LConnexion) return false;
  var LDonnees = "";
  if (LListe && LListe.selectedIndex >= 0 && LListe.options.length > 0)
    LDonnees = ChiffrerDonneeSession(LListe.options[LListe.selectedIndex].value + "*", LConnexion.cle1, false,
                                     Cryptage_ModeSigne);
  Bulletin_Champs.page.value = Bulletin_NomPage + SeparateurListe;
  LConnexion.RecupererEntete(Bulletin_Formulaire);
  Bulletin_Champs.donnees.value = LDonnees;
  Bulletin_Formulaire.submit();
  return true;
}

function Bulletin_Champ(AFormulaire, ANom) {
  var LChamp = document.createElement("input");
  LChamp.type = "hidden";
  LChamp.name = ANom;
  AFormulaire.appendChild(LChamp);
  Bulletin_Champs[ANom] = LChamp;
  return LChamp;
}

// ACle: the page key; ADonnees: the data text signed for the session.
function Bulletin_Initialisation(ACle, ADonnees) {
  var LConnexion = Parent_Connexion();
  var LCle = LConnexion ? LConnexion.cle1 : "";
  // The page's key: the detail request goes with it.
  if (LConnexion) LConnexion.ChangerNumeroAcces(ACle);
  var LLecteur = new LecteurDonnees(DechiffrerDonneeSession(ADonnees, LCle, false, Cryptage_ModeSigne));
  var LTitre = LLecteur.Champ(SeparateurListe);
  var LPeriodes = Bulletin_LirePeriodes(LLecteur.Champ(SeparateurListe));

  var LCadre = Parent_Element("div", "Bulletin_Cadre");
  Parent_Element("div", "TitrePage", LTitre, LCadre);
  var LChoix = Parent_Element("div", "Bulletin_Choix", "", LCadre);
  if (LPeriodes.length == 0) {
    Parent_Element("div", "Message", Bulletin_TexteAucun, LCadre);
  } else {
    Parent_Element("span", "Bulletin_Libelle", Bulletin_TextePeriode, LChoix);
    var LListe = Parent_Element("select", "Bulletin_Periode", "", LChoix);
    LListe.id = "Periode";
    LListe.setAttribute("aria-label", NomDeLibelle(Bulletin_TextePeriode));
    LListe.name = "Periode";
    for (var i = 0; i < LPeriodes.length; i++)
      LListe.appendChild(new Option(LPeriodes[i].Libelle, String(LPeriodes[i].Selecteur)));
    LListe.selectedIndex = Bulletin_PeriodeInitiale(LPeriodes);
  }

  var LFormulaire = document.createElement("form");
  LFormulaire.method = "post";
  LFormulaire.action = Bulletin_ActionDetail;
  LFormulaire.target = Bulletin_CadreDetail;
  LFormulaire.acceptCharset = "ISO-8859-1";
  LFormulaire.className = "hide";
  Bulletin_Champ(LFormulaire, "page");
  Bulletin_Champ(LFormulaire, "entete");
  Bulletin_Champ(LFormulaire, "donnees");
  LCadre.appendChild(LFormulaire);
  Bulletin_Formulaire = LFormulaire;

  var LDetail = document.createElement("iframe");
  LDetail.name = Bulletin_CadreDetail;
  LDetail.id = Bulletin_CadreDetail;
  LDetail.className = "Bulletin_Detail";
  LDetail.setAttribute("frameborder", "0");
  LCadre.appendChild(LDetail);
  TitrerCadre(LDetail, "Bulletin");
  InsererALaPlaceDuScript(LCadre);

  // Once the page is loaded, the report card of the period shown.
  if (LPeriodes.length > 0) window.onload = Parent_ListeDeDetail(LListe, LDetail, Bulletin_Demander);
}

// The report card is shown; once the page is loaded, the frame takes the
// report card's height.
function BulletinDetail_Initialisation(ACle, ADonnees) {
  window.onload = Bulletin_AjusterHauteur;
}

function Bulletin_AjusterHauteur() {
  try {
    var LCadre = parent.document.getElementById(Bulletin_CadreDetail);
    if (LCadre && LCadre !== window && document.documentElement)
      LCadre.style.height = (document.documentElement.scrollHeight + 20) + "px";
  } catch (e) {
    // A report card opened alone.
  }
}
