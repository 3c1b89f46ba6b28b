// The orientation wishes of a pupil, the parents' frame page: the pupil's
// title, the text of his level, and the button that shows the wishes page
// in the frame below (OrientationsSaisies_Initialisation: title "^%"
// button label "^%" level text "^%"). The wishes page asks for itself
// again through OrientationsSaisies_AffichePageDetail. Every text as
// text. Needs DiversScript.js and ParentScript.js.
"use strict";

var OrientationsSaisies_CadreDetail = "detailorientationssaisies";
var OrientationsSaisies_Page = "orientationsaisie";
var OrientationsSaisies_BoutonParDefaut = "Souhaits d'orientation";

function OrientationsSaisies_AffichePageDetail() {
  Parent_DemanderDetail(OrientationsSaisies_Page, "0", "", OrientationsSaisies_CadreDetail);
}

// A text shown with its line breaks.
function OrientationsSaisies_Lignes(AElement, ATexte) {
  String(ATexte || "").split(/\r\n|\r|\n/).forEach(function (ALigne, AIndex) {
    if (AIndex > 0) AElement.appendChild(document.createElement("br"));
    AjouterTexte(AElement, ALigne);
  });
  return AElement;
}

function OrientationsSaisies_Initialisation(ACle, ADonnees) {
  Parent_ChangerCle(ACle);
  var L = new LecteurDonnees(Parent_LireDonnees(ADonnees));
  var LTitre = L.Champ(SeparateurListe), LBouton = L.Champ(SeparateurListe), LNiveau = L.Champ(SeparateurListe);
  var LCadre = Parent_Element("div", "OrientationsSaisies_Cadre");
  Parent_Element("div", "TitrePage", LTitre, LCadre);
  if (LNiveau) OrientationsSaisies_Lignes(Parent_Element("div", "OrientationsSaisies_Niveau", "", LCadre), LNiveau);
  var LBoutonElement = document.createElement("input");
  LBoutonElement.type = "button";
  LBoutonElement.id = "afficherorientations";
  LBoutonElement.className = "OrientationsSaisies_Bouton";
  LBoutonElement.value = LBouton || OrientationsSaisies_BoutonParDefaut;
  LBoutonElement.addEventListener("click", OrientationsSaisies_AffichePageDetail);
  LCadre.appendChild(LBoutonElement);
  InsererALaPlaceDuScript(LCadre);
  var LDetail = document.createElement("iframe");
  LDetail.name = OrientationsSaisies_CadreDetail;
  LDetail.id = OrientationsSaisies_CadreDetail;
  LDetail.className = "OrientationsSaisies_Detail";
  LDetail.setAttribute("frameborder", "0");
  document.body.appendChild(LDetail);
  TitrerCadre(LDetail, "Saisie des orientations");
}
