// The teachers' menus: the class or group list of the menu's data.
//
// A class list is "1@\xA3" then items "record\xB5name\xB5system text" joined by
// "?#?"; a group list "0@\xA3" then items "record\xB5name\xB5system text\xB5T*S*Y"
// whose three flags tell which period systems the group's pupils follow.
// An empty text is an empty list. Needs DiversScript.js.
"use strict";

var Menu_SeparateurEntete = "@\xA3";
var Menu_SeparateurItems = "?#?";
var Menu_SeparateurChamps = "\xB5";
var Menu_SeparateurSousValeurs = "*";
var Menu_SystemesPeriodes = { "Trimestrielle": 1, "Semestrielle": 2, "Annuelle": 3 };

// The items of a list text: its header and the fields of each item.
function Menu_LireListe(ATexte) {
  var LTexte = String(ATexte === undefined || ATexte === null ? "" : ATexte);
  var LPosition = LTexte.indexOf(Menu_SeparateurEntete);
  if (LPosition < 0) return { Entete: "", Items: [] };
  var LCorps = LTexte.substr(LPosition + Menu_SeparateurEntete.length);
  var LItems = LCorps == "" ? [] : CouperDonnees(LCorps, Menu_SeparateurItems);
  return {
    Entete: LTexte.substr(0, LPosition),
    Items: LItems.map(function (AItem) { return AItem.split(Menu_SeparateurChamps); })
  };
}

// Classes and groups alike: number, name, and the period systems (1 to 3)
// their pupils follow.
function Menu_LireClassesGroupes(ATexte) {
  var LListe = Menu_LireListe(ATexte);
  var LGroupes = LListe.Entete == "0";
  return LListe.Items.map(function (AChamps) {
    var LSystemes = [];
    if (LGroupes) {
      var LDrapeaux = String(AChamps[3] || "").split(Menu_SeparateurSousValeurs);
      for (var i = 0; i < 3; i++) if (LDrapeaux[i] == "1") LSystemes.push(i + 1);
    } else if (Menu_SystemesPeriodes[AChamps[2]]) {
      LSystemes.push(Menu_SystemesPeriodes[AChamps[2]]);
    }
    return { Numero: parseInt(AChamps[0], 10) || 0, Nom: AChamps[1] || "", Systemes: LSystemes, Groupe: LGroupes };
  });
}

if (typeof module !== "undefined" && module.exports)
  module.exports = { Menu_LireListe: Menu_LireListe, Menu_LireClassesGroupes: Menu_LireClassesGroupes };
