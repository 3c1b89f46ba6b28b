// The parents' holidays: the frame with its caption and the frame of the
// list (DiversScript_Domaine.js), and the list page drawn by
// DiversScript_Vacances_Affichage.js.
// Needs DiversScript.js.
"use strict";

var Vacances_Page = "vacances";
var Vacances_Cadre = "detailvacances";

function Vacances_Initialisation(ACle, ADonnees) { Domaine_CadreListe(ACle, ADonnees, Vacances_Page, Vacances_Cadre); }

function VacancesDetail_Initialisation(ACle, ADonnees) {
  RecevoirCleDePage(ACle);
  Vacances_AfficherListe(Vacances_LireListe(DonneesDePage(ADonnees)));
}
