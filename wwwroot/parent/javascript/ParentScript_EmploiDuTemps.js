// The parents' timetable, the frame page: the pupil's title, the week
// chosen (previous, a list of the year's weeks, next), the print menu
// (ParentScript_EmploiDuTemps_MenuImprimer.js) and the week's grid in a
// frame below. Weeks are numbered 1 to 52 from the Monday of the first
// week of the school year. Needs DiversScript.js and ParentScript.js.
"use strict";

var EmploiDuTemps_NomPage = "vek";
var EmploiDuTemps_CadreDetail = "detailvek";
var EmploiDuTemps_DerniereSemaine = 52;
var EmploiDuTemps_PourcentageEcran = 100;
var EmploiDuTemps_TexteSemaineDu = "Semaine du ";
var EmploiDuTemps_TextePrecedente = "\u25C4";
var EmploiDuTemps_TexteSuivante = "\u25BA";
var EmploiDuTemps_NomPrecedente = "Semaine pr\xE9" + "c\xE9" + "dente";
var EmploiDuTemps_NomSuivante = "Semaine suivante";
var EmploiDuTemps_Lundi = null;

function EmploiDuTemps_Cle() {
  var LConnexion = Parent_Connexion();
  return LConnexion && LConnexion.cle1 ? LConnexion.cle1 : "";
}

// The Monday of week n.
function EmploiDuTemps_DebutSemaine(ANumero) {
  var LDate = new Date(EmploiDuTemps_Lundi.getTime());
  LDate.setDate(LDate.getDate() + 7 * (ANumero - 1));
  return LDate;
}

function EmploiDuTemps_SemaineChoisie() {
  var LListe = document.getElementById("Semaine");
  var LNumero = LListe ? parseInt(LListe.value, 10) : 1;
  return LNumero >= 1 && LNumero <= EmploiDuTemps_DerniereSemaine ? LNumero : 1;
}

// The grid of the week chosen, for the screen or for print.
function EmploiDuTemps_Demander(AImpression, APourcentage, ACadre) {
  return Parent_DemanderDetail(EmploiDuTemps_NomPage, "0", [AImpression ? "1" : "0", String(APourcentage),
                               String(EmploiDuTemps_SemaineChoisie()), ""].join(SeparateurListe), ACadre);
}

function EmploiDuTemps_AfficherSemaine() { EmploiDuTemps_Demander(false, EmploiDuTemps_PourcentageEcran, EmploiDuTemps_CadreDetail); }

function EmploiDuTemps_Decaler(APas) {
  var LListe = document.getElementById("Semaine");
  if (!LListe) return;
  var LNumero = EmploiDuTemps_SemaineChoisie() + APas;
  if (LNumero < 1 || LNumero > EmploiDuTemps_DerniereSemaine) return;
  LListe.value = String(LNumero);
  EmploiDuTemps_AfficherSemaine();
}

// A button; ANom names it when its caption is a sign.
function EmploiDuTemps_Bouton(ATexte, AAction, AParent, ANom) {
  var LBouton = document.createElement("button");
  LBouton.type = "button";
  LBouton.className = "EmploiDuTemps_Bouton";
  if (ANom) LBouton.setAttribute("aria-label", ANom);
  AjouterTexte(LBouton, ATexte);
  LBouton.addEventListener("click", AAction);
  AParent.appendChild(LBouton);
  return LBouton;
}

// The data: first date of the year, current week, the week's caption, title.
function EmploiDuTemps_Initialisation(AClePage, ADonnees) {
  var LLecteur = new LecteurDonnees(DechiffrerDonneeSession(ADonnees, EmploiDuTemps_Cle(), false, Cryptage_ModeSigne));
  var LPremiere = LLecteur.Date(SeparateurListe);
  var LCourante = LLecteur.EntierPositif(SeparateurListe);
  var LLegende = LLecteur.Champ(SeparateurListe);
  var LTitre = LLecteur.Champ(SeparateurListe);
  var LPage = Parent_Element("div", "EmploiDuTemps_Cadre");
  Parent_Element("div", "TitrePage", LTitre, LPage);
  var LSelection = Parent_Element("div", "Parent_Selection", LLegende + " : ", LPage);
  EmploiDuTemps_Lundi = LPremiere || new Date();
  EmploiDuTemps_Lundi.setDate(EmploiDuTemps_Lundi.getDate() - (EmploiDuTemps_Lundi.getDay() + 6) % 7);
  EmploiDuTemps_Bouton(EmploiDuTemps_TextePrecedente, function () { EmploiDuTemps_Decaler(-1); }, LSelection,
                       EmploiDuTemps_NomPrecedente);
  var LListe = document.createElement("select");
  LListe.id = "Semaine";
  LListe.setAttribute("aria-label", EmploiDuTemps_TexteSemaineDu.trim());
  for (var n = 1; n <= EmploiDuTemps_DerniereSemaine; n++)
    LListe.appendChild(new Option(EmploiDuTemps_TexteSemaineDu + DateVersTexte(EmploiDuTemps_DebutSemaine(n)), String(n)));
  LListe.value = String(LCourante >= 1 && LCourante <= EmploiDuTemps_DerniereSemaine ? LCourante : 1);
  LListe.addEventListener("change", EmploiDuTemps_AfficherSemaine);
  LSelection.appendChild(LListe);
  EmploiDuTemps_Bouton(EmploiDuTemps_TexteSuivante, function () { EmploiDuTemps_Decaler(1); }, LSelection,
                       EmploiDuTemps_NomSuivante);
  EmploiDuTemps_MenuImprimer(LSelection);
  Parent_CadreDetail(EmploiDuTemps_CadreDetail, LPage, "Emploi du temps de la semaine");
  InsererALaPlaceDuScript(LPage);
  Parent_AuChargement(EmploiDuTemps_AfficherSemaine);
}
