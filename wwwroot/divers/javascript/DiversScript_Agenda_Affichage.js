// The week of the agenda (DiversScript_Agenda_Structure.js) as a table:
// one column a day, five lines; an event spans its days on its line; the
// events that found no line are listed below their week. Every text is
// shown as text. Needs DiversScript.js.
"use strict";

var Agenda_TexteAucunEvenement = "Aucun \xE9v\xE9nement cette semaine.";
var Agenda_TexteAutres = "Autres \xE9v\xE9nements : ";

// The colour of an event's texts (the style sheet's).
var Agenda_CouleurTexte = "#000000";

// An event on its colour, its texts in the colour the data give when it
// reads there, else in black or white.
function Agenda_Evenement(AEvenement, AParent) {
  var LBloc = CreerElement("div", "Agenda_Evenement", "", AParent);
  if (AEvenement.Couleur) LBloc.style.backgroundColor = AEvenement.Couleur;
  var LTexte = CouleurTexteLisible(AEvenement.Couleur, AEvenement.CouleurTexte, Agenda_CouleurTexte);
  if (LTexte) LBloc.style.color = LTexte;
  var LTitre = CreerElement("div", "Agenda_Titre", "", LBloc);
  if (AEvenement.Avant) AjouterTexte(LTitre, "\u25C4 ");
  AjouterTexte(LTitre, AEvenement.Titre);
  if (AEvenement.Apres) AjouterTexte(LTitre, " \u25BA");
  if (AEvenement.Periode) CreerElement("div", "Agenda_Periode", AEvenement.Periode, LBloc);
  if (AEvenement.Commentaire) CreerElement("div", "Agenda_Commentaire", AEvenement.Commentaire, LBloc);
  return LBloc;
}

function Agenda_AfficherSemaine(ASemaine) {
  var LCadre = CreerElement("div", "Agenda_Semaine");
  LCadre.id = "agenda";
  CreerElement("div", "Agenda_Entete", ASemaine.Titre, LCadre);
  var LTable = CreerElement("table", "Agenda_Table", "", LCadre);
  var LEntete = LTable.insertRow(-1);
  for (var j = 0; j < Agenda_JoursParSemaine; j++) {
    var LJour = LEntete.insertCell(-1);
    LJour.className = "Agenda_Jour";
    AjouterTexte(LJour, ASemaine.Jours[j]);
  }
  // The event that begins at each line and day.
  var LPlaces = [];
  for (var l = 0; l < Agenda_LignesParJour; l++) LPlaces.push([]);
  var LAutres = [];
  for (var i = 0; i < ASemaine.Evenements.length; i++) {
    var LEvenement = ASemaine.Evenements[i];
    if (LEvenement.Ligne < 0 || LPlaces[LEvenement.Ligne][LEvenement.Jour]) LAutres.push(LEvenement);
    else LPlaces[LEvenement.Ligne][LEvenement.Jour] = LEvenement;
  }
  for (var ligne = 0; ligne < Agenda_LignesParJour; ligne++) {
    var LLigne = LTable.insertRow(-1);
    for (var jour = 0; jour < Agenda_JoursParSemaine;) {
      var LCellule = LLigne.insertCell(-1);
      LCellule.className = "Agenda_Case";
      var LPlace = LPlaces[ligne][jour];
      if (LPlace) {
        LCellule.colSpan = LPlace.Duree;
        Agenda_Evenement(LPlace, LCellule);
        jour += LPlace.Duree;
      } else {
        jour++;
      }
    }
  }
  // The day names head their columns.
  MarquerEntetesTableau(LTable, 1, false);
  if (ASemaine.Evenements.length == 0) CreerElement("div", "Agenda_Vide", Agenda_TexteAucunEvenement, LCadre);
  if (LAutres.length > 0) {
    var LListe = CreerElement("div", "Agenda_Autres", Agenda_TexteAutres, LCadre);
    for (var k = 0; k < LAutres.length; k++) {
      AjouterTexte(LListe, (k > 0 ? " ; " : "") + ASemaine.Jours[LAutres[k].Jour] + " : ");
      Agenda_Evenement(LAutres[k], LListe);
    }
  }
  InsererALaPlaceDuScript(LCadre);
}
