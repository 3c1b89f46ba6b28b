// The print menu of the parents' timetable: a button that opens a choice
// of scales; the grid of the week chosen is asked for print at that scale
// into a hidden frame, which prints itself once loaded. The hidden frame
// is never a Tab stop, nor anything in it; the menu takes the focus when
// it opens, and once a scale is chosen the focus is back on the print
// button. Needs ParentScript.js and ParentScript_EmploiDuTemps.js.
"use strict";

var EmploiDuTemps_CadreImpression = "impressionvek";
var EmploiDuTemps_TexteImprimer = "Imprimer";
var EmploiDuTemps_Echelles = [50, 75, 100, 125];
var EmploiDuTemps_ClasseMenu = "EmploiDuTemps_Menu";
var EmploiDuTemps_ClasseCache = "hide";

// The scale menu shown or hidden; the print button says which.
function EmploiDuTemps_MontrerMenu(AVisible) {
  var LMenu = document.getElementById("menuimprimer");
  var LBouton = document.getElementById("boutonimprimer");
  if (LMenu) LMenu.className = EmploiDuTemps_ClasseMenu + (AVisible ? "" : " " + EmploiDuTemps_ClasseCache);
  if (LBouton) LBouton.setAttribute("aria-expanded", String(!!AVisible));
}

function EmploiDuTemps_Imprimer(APourcentage) {
  EmploiDuTemps_MontrerMenu(false);
  var LBouton = document.getElementById("boutonimprimer");
  if (LBouton) LBouton.focus();
  var LCadre = document.getElementById(EmploiDuTemps_CadreImpression);
  if (!LCadre) return;
  LCadre.onload = function () {
    // Its page may have made it a stop: never, it is not seen.
    LCadre.tabIndex = -1;
    try {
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
    var LOuvrir = !!LMenu && LMenu.className.indexOf(EmploiDuTemps_ClasseCache) >= 0;
    EmploiDuTemps_MontrerMenu(LOuvrir);
    var LPremier = LOuvrir ? LMenu.querySelector("button") : null;
    if (LPremier) LPremier.focus();
  }, LBloc);
  LBouton.id = "boutonimprimer";
  LBouton.setAttribute("aria-controls", "menuimprimer");
  LBouton.setAttribute("aria-expanded", "false");
  var LMenu = Parent_Element("span", EmploiDuTemps_ClasseMenu + " " + EmploiDuTemps_ClasseCache, "", LBloc);
  LMenu.id = "menuimprimer";
  EmploiDuTemps_Echelles.forEach(function (APourcentage) {
    EmploiDuTemps_Bouton(APourcentage + " %", function () { EmploiDuTemps_Imprimer(APourcentage); }, LMenu);
  });
  // Escape closes the menu, the focus back on its button.
  LMenu.addEventListener("keydown", function (AEvenement) {
    if (AEvenement.key != "Escape") return;
    EmploiDuTemps_MontrerMenu(false);
    LBouton.focus();
  });
  var LCadre = Parent_CadreDetail(EmploiDuTemps_CadreImpression, LBloc, "Version imprimable");
  LCadre.className = "EmploiDuTemps_CadreImpression";
  LCadre.tabIndex = -1;
}
