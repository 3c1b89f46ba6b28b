// The week of the canteen menus (DiversScript_Menus_Structure.js) as a
// table: one column a day shown, the meal's label then its courses. Every
// text is shown as text. Needs DiversScript.js.
"use strict";

var Menus_LibellesPlats = ["Entr\xE9e", "Plat principal", "Accompagnement", "Produit laitier", "Dessert"];
var Menus_TexteAucunRepas = "Aucun repas publi\xE9 cette semaine.";
var Menus_TextePasDeRepas = "Pas de menu publi\xE9";

function Menus_AfficherSemaine(ASemaine) {
  var LCadre = CreerElement("div", "Menus_Semaine");
  LCadre.id = "menus";
  CreerElement("div", "Menus_Entete", ASemaine.Titre, LCadre);
  if (ASemaine.Jours.length == 0) {
    CreerElement("div", "Menus_Vide", Menus_TexteAucunRepas, LCadre);
    InsererALaPlaceDuScript(LCadre);
    return;
  }
  var LTable = CreerElement("table", "Menus_Tableau", "", LCadre);
  var LEntete = LTable.insertRow(-1);
  LEntete.insertCell(-1).className = "Menus_Jour";
  for (var j = 0; j < ASemaine.Jours.length; j++) {
    var LJour = LEntete.insertCell(-1);
    LJour.className = "Menus_Jour";
    AjouterTexte(LJour, ASemaine.Jours[j].Libelle);
  }
  var LNoms = LTable.insertRow(-1);
  LNoms.insertCell(-1).className = "Menus_Jour";
  for (var n = 0; n < ASemaine.Jours.length; n++) {
    var LNom = LNoms.insertCell(-1);
    LNom.className = ASemaine.Jours[n].Repas ? "Menus_Nom" : "Menus_SansRepas";
    AjouterTexte(LNom, ASemaine.Jours[n].Repas ? ASemaine.Jours[n].Nom : Menus_TextePasDeRepas);
  }
  for (var p = 0; p < Menus_LibellesPlats.length; p++) {
    var LLigne = LTable.insertRow(-1);
    var LPlat = LLigne.insertCell(-1);
    LPlat.className = "Menus_Jour";
    AjouterTexte(LPlat, Menus_LibellesPlats[p]);
    for (var d = 0; d < ASemaine.Jours.length; d++) {
      var LCellule = LLigne.insertCell(-1);
      LCellule.className = "Menus_Plat";
      var LAliments = ASemaine.Jours[d].Plats[p] || [];
      for (var a = 0; a < LAliments.length; a++) CreerElement("div", "Menus_Aliment", LAliments[a], LCellule);
    }
  }
  // The days head their columns, the courses their rows.
  MarquerEntetesTableau(LTable, 1, true);
  InsererALaPlaceDuScript(LCadre);
}
