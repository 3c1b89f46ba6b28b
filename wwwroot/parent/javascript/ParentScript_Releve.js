// The parents' grade statement. The frame page: the pupil's title, the
// periods offered (a selector, "Periode") and the statement of the period
// chosen in a frame below it. The detail page: the statement, a table the
// server wrote, and the general appreciation. The selector stays usable
// while a statement loads (Parent_ListeDeDetail). Needs DiversScript.js and
// ParentScript.js.
"use strict";

var Releve_NomPage = "releve";
var Releve_CadreDetail = "detailreleve";
var Releve_TexteChoixPeriode = "P\xE9riode : ";
var Releve_SeparateurNumeroCode = "*";

// The frame's data: the title, then the periods (number*code, label).
function Releve_Initialisation(AClePage, ADonnees) {
  var LConnexion = Parent_Connexion();
  var LCle = LConnexion && LConnexion.cle1 ? LConnexion.cle1 : "";
  var LLecteur = new LecteurDonnees(DechiffrerDonneeSession(ADonnees, LCle, false, Cryptage_ModeSigne));
  var LTitre = LLecteur.Champ(SeparateurListe);
  var LPage = Parent_Element("div", "Releve_Cadre");
  Parent_Element("div", "TitrePage", LTitre, LPage);
  var LSelection = Parent_Element("div", "Parent_Selection", Releve_TexteChoixPeriode, LPage);
  var LListe = document.createElement("select");
  LListe.id = "Periode";
  LListe.setAttribute("aria-label", NomDeLibelle(Releve_TexteChoixPeriode));
  LListe.name = "Periode";
  var LNombre = 0;
  while (!LLecteur.Vide()) {
    var LNumeroCode = LLecteur.Champ(SeparateurEnregistrement);
    var LLibelle = LLecteur.Champ(SeparateurEnregistrement);
    if (!/^[0-9]+\*[0-9]+$/.test(LNumeroCode)) continue;
    LListe.appendChild(new Option(LLibelle, LNumeroCode));
    LNombre++;
  }
  LSelection.appendChild(LListe);
  var LCadre = Parent_CadreDetail(Releve_CadreDetail, LPage, "Relev\xE9 de notes");
  var LAfficher = Parent_ListeDeDetail(LListe, LCadre, Releve_AfficherPeriode);
  InsererALaPlaceDuScript(LPage);
  if (LNombre > 0) Parent_AuChargement(LAfficher);
}

// The statement of the period chosen (Parent_ListeDeDetail: one at a time).
function Releve_AfficherPeriode() {
  var LListe = document.getElementById("Periode");
  if (!LListe || LListe.selectedIndex < 0) return false;
  return Parent_DemanderDetail(Releve_NomPage, "0", LListe.value + SeparateurListe, Releve_CadreDetail);
}

// The statement is the table the server wrote: nothing to do.
function ReleveDetail_Initialisation(AClePage, ADonnees) {}
