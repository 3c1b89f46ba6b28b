// The list of the holidays (DiversScript_Vacances_Structure.js) as a
// table. Every text is shown as text. Needs DiversScript.js.
"use strict";

var Vacances_TexteAnnee = "Ann\xE9e scolaire du ";
var Vacances_TexteAu = " au ";
var Vacances_TexteAucune = "Aucune p\xE9riode de vacances n'est enregistr\xE9e.";

function Vacances_AfficherListe(AListe) {
  var LCadre = CreerElement("div", "Vacances_Liste");
  LCadre.id = "vacances";
  CreerElement("div", "Vacances_Annee", Vacances_TexteAnnee + AListe.Debut + Vacances_TexteAu + AListe.Fin, LCadre);
  if (AListe.Vacances.length == 0) {
    CreerElement("div", "Vacances_Vide", Vacances_TexteAucune, LCadre);
  } else {
    var LTable = CreerElement("table", "Vacances_Tableau", "", LCadre);
    for (var i = 0; i < AListe.Vacances.length; i++) {
      var LLigne = LTable.insertRow(-1);
      LLigne.className = "Vacances_Ligne";
      var LLibelle = LLigne.insertCell(-1);
      LLibelle.className = "Vacances_Libelle";
      AjouterTexte(LLibelle, AListe.Vacances[i].Libelle);
      var LTexte = LLigne.insertCell(-1);
      LTexte.className = "Vacances_Dates";
      AjouterTexte(LTexte, AListe.Vacances[i].Texte);
    }
    // Each holiday's name heads its row.
    MarquerEntetesTableau(LTable, 0, true);
  }
  InsererALaPlaceDuScript(LCadre);
}
