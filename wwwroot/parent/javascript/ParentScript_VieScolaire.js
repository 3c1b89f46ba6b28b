// The parents' school-life files. The frame page: the pupil's title and the
// files in a frame below it. The detail page: the year's counts and the
// files the school published (ParentScript_VieScolaire_Structure.js reads
// the data, ParentScript_VieScolaire_Affichage.js shows them, every text
// as text). Needs DiversScript.js and ParentScript.js.
"use strict";

var VieScolaire_NomPage = "autres";
var VieScolaire_CadreDetail = "detailviescolaire";

function VieScolaire_Cle() {
  var LConnexion = Parent_Connexion();
  return LConnexion && LConnexion.cle1 ? LConnexion.cle1 : "";
}

// The frame's data: the title.
function VieScolaire_Initialisation(AClePage, ADonnees) {
  var LLecteur = new LecteurDonnees(DechiffrerDonneeSession(ADonnees, VieScolaire_Cle(), false, Cryptage_ModeSigne));
  var LPage = Parent_Element("div", "VieScolaire_Cadre");
  Parent_Element("div", "TitrePage", LLecteur.Champ(SeparateurListe), LPage);
  Parent_CadreDetail(VieScolaire_CadreDetail, LPage, "Dossier de vie scolaire");
  InsererALaPlaceDuScript(LPage);
  Parent_AuChargement(function () {
    Parent_DemanderDetail(VieScolaire_NomPage, "0", "0" + SeparateurListe, VieScolaire_CadreDetail);
  });
}

function VieScolaireDetail_Initialisation(AClePage, ADonnees) {
  var LDonnees = VieScolaire_LireDonnees(DechiffrerDonneeSession(ADonnees, VieScolaire_Cle(), false, Cryptage_ModeSigne));
  InsererALaPlaceDuScript(VieScolaire_Afficher(LDonnees));
}
