// The teachers' agenda: the frame with its week selector
// (DiversScript_Domaine.js), and the week page drawn by
// DiversScript_Agenda_Affichage.js. Needs DiversScript.js.
"use strict";

var Agenda_Page = "varlixagenda";
var Agenda_Cadre = "detailagenda";

function Agenda_Initialisation(ACle, ADonnees) { Domaine_CadreSemaines(ACle, ADonnees, Agenda_Page, Agenda_Cadre); }

function AgendaDetail_Initialisation(ACle, ADonnees) {
  RecevoirCleDePage(ACle);
  Agenda_AfficherSemaine(Agenda_LireSemaine(DonneesDePage(ADonnees)));
}
