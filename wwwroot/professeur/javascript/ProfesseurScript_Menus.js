// The teachers' canteen menus: the frame with its week selector
// (DiversScript_Domaine.js), and the week page drawn by
// DiversScript_Menus_Affichage.js. Needs DiversScript.js.
"use strict";

var Menus_Page = "varlixmenus";
var Menus_Cadre = "detailmenus";

function Menus_Initialisation(ACle, ADonnees) { Domaine_CadreSemaines(ACle, ADonnees, Menus_Page, Menus_Cadre); }

function MenusDetail_Initialisation(ACle, ADonnees) {
  RecevoirCleDePage(ACle);
  Menus_AfficherSemaine(Menus_LireSemaine(DonneesDePage(ADonnees)));
}
