// The teachers' report card: the detail page the report-card menu asks
// for (the menu's scripts post the class, the pupil, the period and the
// report card's period selector). The page is the report card the server
// built; once it is loaded, the detail frame takes its height. Needs
// DiversScript.js.
"use strict";

// ACle: the page key; ADonnees: nothing for this page.
function BulletinDetail_Initialisation(ACle, ADonnees) {
  window.onload = BulletinProfesseur_AjusterHauteur;
}

function BulletinProfesseur_AjusterHauteur() {
  try {
    var LCadres = parent.document.getElementsByTagName("iframe");
    for (var i = 0; i < LCadres.length; i++)
      if (LCadres[i].contentWindow === window && document.documentElement)
        LCadres[i].style.height = (document.documentElement.scrollHeight + 20) + "px";
  } catch (e) {
    // A report card opened alone.
  }
}
