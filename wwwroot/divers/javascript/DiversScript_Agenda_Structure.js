// The week of the agenda as the server gives it: "Semaine du ... au
// ...^%", the seven day labels joined by "@\xA3" then "^%", then one item
// per event ended by "^%": first day (0 to 6), line (0 to 4, -1 for
// none), days, "<title>\xA7|<period>\xA7|<comment>", colour, text colour,
// begins before the week (1/0), ends after it (1/0), joined by "@\xA3".
// Needs DiversScript.js.
"use strict";

var Agenda_LignesParJour = 5;
var Agenda_JoursParSemaine = 7;

function Agenda_LireSemaine(ATexte) {
  var LItems = ChampsTermines(ATexte, SeparateurListe);
  var LSemaine = { Titre: LItems.length > 0 ? LItems[0] : "", Jours: [], Evenements: [] };
  if (LItems.length > 1) LSemaine.Jours = ChampsDonnees(LItems[1], SeparateurEnregistrement);
  while (LSemaine.Jours.length < Agenda_JoursParSemaine) LSemaine.Jours.push("");
  for (var i = 2; i < LItems.length; i++) {
    var LChamps = LItems[i].split(SeparateurEnregistrement);
    if (LChamps.length < 8) continue;
    var LTextes = LChamps[3].split(SeparateurChamp);
    var LJour = parseInt(LChamps[0], 10), LLigne = parseInt(LChamps[1], 10), LDuree = parseInt(LChamps[2], 10);
    if (!(LJour >= 0 && LJour < Agenda_JoursParSemaine) || !(LDuree >= 1)) continue;
    LSemaine.Evenements.push({
      Jour: LJour,
      Ligne: LLigne >= 0 && LLigne < Agenda_LignesParJour ? LLigne : -1,
      Duree: Math.min(LDuree, Agenda_JoursParSemaine - LJour),
      Titre: LTextes[0] || "",
      Periode: LTextes[1] || "",
      Commentaire: LTextes[2] || "",
      Couleur: CouleurDonnees(LChamps[4]),
      CouleurTexte: CouleurDonnees(LChamps[5]),
      Avant: LChamps[6] == "1",
      Apres: LChamps[7] == "1"
    });
  }
  return LSemaine;
}
