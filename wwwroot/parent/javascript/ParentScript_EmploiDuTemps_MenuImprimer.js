// The print menu of the parents' timetable: a button that opens a choice
// of scales; the grid of the week chosen is asked for print at that scale
// into a hidden frame, which prints itself once loaded. Needs
// ParentScript.js and ParentScript_EmploiDuTemps.js.
"use strict";

var EmploiDuTemps_CadreImpression = "impressionvek";
var EmploiDuTemps_TexteImprimer = "Imprimer";
var EmploiDuTemps_Echelles = [50, 75, 100, 125];

function EmploiDuTemps_Imprimer(APourcentage) {
  var LMenu = document.getElementById("menuimprimer");
  if (LMenu) LMenu.className = "EmploiDuTemps_Menu hide";
  var LCadre = document.getElementById(EmploiDuTemps_CadreImpression);
  if (!LCadre) return;
  LCadre.onload = function () {
    try {
      LCadre.contentWindow.focus();
      LCadre.contentWindow.print();
    } catch (e) {
      // A page that did not load as the grid (an error page) is not printed.
    }
  };
  EmploiDuTemps_Demander(true, APourcentage, EmploiDuTemps_CadreImpression);
}

function EmploiDuTemps_MenuImprimer(AParent) {
  var LBloc = Parent_Element("span", "EmploiDuTemps_Impression", "", AParent);
  var LBouton = EmploiDuTemps_Bouton(EmploiDuTemps_TexteImprimer, function () {
    var LMenu = document.getElementById("menuimprimer");
    if (LMenu) LMenu.className = LMenu.className.indexOf("hide") >= 0 ? "EmploiDuTemps_Menu" : "EmploiDuTemps_Menu hide";
  }, LBloc);
  LBouton.id = "boutonimprimer";
  var LMenu = Parent_Element("span", "EmploiDuTemps_Menu hide", "", LBloc);
  LMenu.id = "menuimprimer";
  EmploiDuTemps_Echelles.forEach(function (APourcentage) {
    EmploiDuTemps_Bouton(APourcentage + " %", function () { EmploiDuTemps_Imprimer(APourcentage); }, LMenu);
  });
  var LCadre = Parent_CadreDetail(EmploiDuTemps_CadreImpression, LBloc, "Version imprimable");
  LCadre.className = "EmploiDuTemps_CadreImpression";
}
