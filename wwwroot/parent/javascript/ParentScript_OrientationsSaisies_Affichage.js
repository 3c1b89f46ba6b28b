// The orientation wishes page: what the calendar says and the lists of
// wishes and answers published (OrientationsSaisiesDetail_Initialisation:
// page key, data sealed for the session). Every text as text. Needs
// DiversScript.js, ParentScript.js and the other wishes scripts.
"use strict";

var OrientationsSaisies_Donnees = null;
var OrientationsSaisies_Zone = null;

// A table of the items of one code: its columns by the fields it has.
function OrientationsSaisies_Liste(AParent, ACode, AVoeux) {
  var T = OrientationsSaisies_Textes.colonnes;
  var LColonnes = [["Rang", T.rang], ["Orientation", T.orientation], ["Specialite", T.specialite],
                   ["Option", T.option], ["Commentaire", T.commentaire], ["Avis", T.avis],
                   ["Etablissement", T.etablissement], ["Zone", T.zone], ["Nature", T.nature]]
    .filter(function (C) { return AVoeux.some(function (V) { return V[C[0]] !== undefined; }); });
  Parent_Element("div", "OrientationsSaisies_TitreListe", OrientationsSaisies_Textes.listes[ACode], AParent);
  var LTable = Parent_Element("table", "OrientationsSaisies_Table", "", AParent);
  LTable.id = "voeux" + ACode;
  var LEntete = LTable.insertRow(-1);
  LColonnes.forEach(function (C) { Parent_Element("th", "", C[1], LEntete); });
  AVoeux.forEach(function (V) {
    var LLigne = LTable.insertRow(-1);
    LColonnes.forEach(function (C) { AjouterTexte(LLigne.insertCell(-1), V[C[0]] === undefined ? "" : V[C[0]]); });
  });
}

function OrientationsSaisiesDetail_Initialisation(ACle, ADonnees) {
  Parent_ChangerCle(ACle);
  var D = OrientationsSaisies_LireDonnees(Parent_LireDonnees(ADonnees));
  OrientationsSaisies_Donnees = D;
  var LCadre = Parent_Element("div", "OrientationsSaisies_Page");
  LCadre.id = "orientationssaisies";
  Parent_Element("div", "TitrePage", OrientationsSaisies_Textes.titre, LCadre);
  var LPhase = OrientationsSaisies_TextePhase(D);
  if (LPhase) Parent_Element("div", "OrientationsSaisies_Phase", LPhase, LCadre);
  // Where the entry form goes, when the page offers one.
  OrientationsSaisies_Zone = Parent_Element("div", "OrientationsSaisies_Saisie", "", LCadre);
  OrientationsSaisies_Zone.id = "saisieorientations";
  var LCodes = ["1", "2", "3", "4", "5"].filter(function (C) {
    return D.Voeux.some(function (V) { return V.Code == C; });
  });
  if (LCodes.length == 0 && (D.F2 || D.F3)) Parent_Element("div", "Message", OrientationsSaisies_Textes.aucun, LCadre);
  LCodes.forEach(function (C) {
    OrientationsSaisies_Liste(LCadre, C, D.Voeux.filter(function (V) { return V.Code == C; }));
  });
  InsererALaPlaceDuScript(LCadre);
  // A wish changed and not validated asks before the page is left.
  GarderSaisies(window);
}
