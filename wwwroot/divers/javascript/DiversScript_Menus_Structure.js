// The week of the canteen menus as the server gives it: "Semaine du ... au
// ...^%", then one item per day shown, ended by "^%": the day's label, and
// when it has a published meal, the meal's label and the foods of each
// course (starter, main dish, side dish, dairy, dessert) joined by
// "\xA7|", all joined by "@\xA3". Needs DiversScript.js.
"use strict";

var Menus_NombrePlats = 5;

function Menus_LireSemaine(ATexte) {
  var LItems = ChampsTermines(ATexte, SeparateurListe);
  var LSemaine = { Titre: LItems.length > 0 ? LItems[0] : "", Jours: [] };
  for (var i = 1; i < LItems.length; i++) {
    var LChamps = LItems[i].split(SeparateurEnregistrement);
    var LJour = { Libelle: LChamps[0], Repas: LChamps.length > 2, Nom: "", Plats: [] };
    if (LJour.Repas) {
      LJour.Nom = LChamps[1];
      for (var p = 0; p < Menus_NombrePlats; p++)
        LJour.Plats.push(LChamps.length > p + 2 && LChamps[p + 2] != "" ? LChamps[p + 2].split(SeparateurChamp) : []);
    }
    LSemaine.Jours.push(LJour);
  }
  return LSemaine;
}
