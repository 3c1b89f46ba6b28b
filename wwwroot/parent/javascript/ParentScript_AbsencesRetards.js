// The parents' absences and lateness page.
//
// The frame (AbsencesRetards_Initialisation): the pupil's title and the
// periods the server offers (the current month, the whole school year,
// each month of the year), and a frame of its own where the chosen
// period's grid is asked from the server: the period's value goes as the
// page data, signed with the session key, with the page key of the
// connection frame.
//
// The detail page (AbsencesRetardsDetail_Initialisation): the grid of the
// period, drawn by ParentScript_AbsencesRetards_Affichage.js; a click on
// an event opens its window (ParentScript_AbsencesRetards_Fenetre.js).
//
// Data (read with the session key; DiversScript.js readers):
//   frame:  title ^% (value @\xA3 label @\xA3)... ^%
//   detail: the grid text (see the display script) ^%
// Every text is shown as text. Needs DiversScript.js, the crypto scripts
// and ParentScript.js.
"use strict";

var AbsencesRetards_NomPage = "retard";
var AbsencesRetards_PageDetail = "aiguillageparentdetail.htm";
var AbsencesRetards_CadreDetail = "absencesretardsdetail";
var AbsencesRetards_LibellePeriode = "P\xE9riode : ";

// The session key the connection frame holds ("" outside the frameset).
function AbsencesRetards_CleSession() {
  var LConnexion = Parent_Connexion();
  return LConnexion && LConnexion.cle1 ? String(LConnexion.cle1) : "";
}

// The page data read with the session key; "" when they do not read.
function AbsencesRetards_LireDonnees(ADonnees) {
  var LCle = AbsencesRetards_CleSession();
  if (LCle == "" || typeof DechiffrerDonneeSession != "function") return "";
  return DechiffrerDonneeSession(String(ADonnees === undefined || ADonnees === null ? "" : ADonnees), LCle, false,
                                 Cryptage_ModeSigne);
}

function AbsencesRetards_ChampCache(AFormulaire, ANom, AValeur) {
  var LChamp = document.createElement("input");
  LChamp.type = "hidden";
  LChamp.name = ANom;
  LChamp.value = AValeur;
  AFormulaire.appendChild(LChamp);
  return LChamp;
}

// Asks the grid of a period in the detail frame.
function AbsencesRetards_DemanderPeriode(AValeur) {
  var LConnexion = Parent_Connexion();
  var LCle = AbsencesRetards_CleSession();
  if (!LConnexion || LCle == "" || typeof ChiffrerDonneeSession != "function") return;
  var LAncien = document.getElementById("formabsencesretards");
  if (LAncien && LAncien.parentNode) LAncien.parentNode.removeChild(LAncien);
  var LFormulaire = document.createElement("form");
  LFormulaire.id = "formabsencesretards";
  LFormulaire.method = "post";
  LFormulaire.action = AbsencesRetards_PageDetail;
  LFormulaire.target = AbsencesRetards_CadreDetail;
  LFormulaire.acceptCharset = "ISO-8859-1";
  LFormulaire.className = "hide";
  AbsencesRetards_ChampCache(LFormulaire, "page", AbsencesRetards_NomPage);
  AbsencesRetards_ChampCache(LFormulaire, "entete", "");
  AbsencesRetards_ChampCache(LFormulaire, "donnees",
                             ChiffrerDonneeSession(String(AValeur) + SeparateurListe, LCle, false, Cryptage_ModeSigne));
  document.body.appendChild(LFormulaire);
  LConnexion.RecupererEntete(LFormulaire);
  LFormulaire.submit();
}

// The frame: ACle, the page key (the connection frame has it already);
// ADonnees, the title and the periods.
function AbsencesRetards_Initialisation(ACle, ADonnees) {
  var LLecteur = new LecteurDonnees(AbsencesRetards_LireDonnees(ADonnees));
  var LTitre = LLecteur.Champ(SeparateurListe);
  var LPeriodes = new LecteurDonnees(LLecteur.Champ(SeparateurListe));

  var LCadre = Parent_Element("div", "AbsencesRetards_Cadre");
  LCadre.id = "absencesretards";
  Parent_Element("div", "TitrePage AbsencesRetards_Titre", LTitre, LCadre);
  var LChoix = Parent_Element("div", "AbsencesRetards_Choix", AbsencesRetards_LibellePeriode, LCadre);
  var LListe = document.createElement("select");
  LListe.id = "idperiode";
  LListe.setAttribute("aria-label", NomDeLibelle(AbsencesRetards_LibellePeriode));
  LListe.className = "Texte11 AbsencesRetards_Periodes";
  var LValeurs = [];
  while (!LPeriodes.Vide()) {
    var LValeur = LPeriodes.Entier(SeparateurEnregistrement);
    var LLibelle = LPeriodes.Champ(SeparateurEnregistrement);
    if (LValeur === null) continue;
    LValeurs.push(String(LValeur));
    LListe.appendChild(new Option(LLibelle, String(LValeur)));
  }
  LChoix.appendChild(LListe);
  LListe.addEventListener("change", function () { AbsencesRetards_DemanderPeriode(LListe.value); });

  var LDetail = document.createElement("iframe");
  LDetail.name = AbsencesRetards_CadreDetail;
  LDetail.id = AbsencesRetards_CadreDetail;
  LDetail.className = "AbsencesRetards_Detail";
  LDetail.setAttribute("frameborder", "0");
  LCadre.appendChild(LDetail);
  TitrerCadre(LDetail, "Absences et retards");
  InsererALaPlaceDuScript(LCadre);

  // The first period (the current month) once the page is read: its
  // last script hands the page key on, which the request carries.
  if (LValeurs.length > 0)
    document.addEventListener("DOMContentLoaded", function () { AbsencesRetards_DemanderPeriode(LValeurs[0]); });
}

// The detail page: the grid of the period.
function AbsencesRetardsDetail_Initialisation(ACle, ADonnees) {
  var LLecteur = new LecteurDonnees(AbsencesRetards_LireDonnees(ADonnees));
  var LCadre = Parent_Element("div", "AbsencesRetards_Grille");
  LCadre.id = "grilleabsences";
  InsererALaPlaceDuScript(LCadre);
  AbsencesRetards_ComposerGrille(LLecteur.Texte, LCadre);
}
