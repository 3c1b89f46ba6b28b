// The holidays as the server gives them: "<first day>@\xA3<last day>^%" of the
// school year, then one item per holiday ended by "^%": its label, its
// wording ("Du 20 d\xE9cembre au 4 janvier"), its first and last days, joined
// by "@\xA3". Needs DiversScript.js.
"use strict";

function Vacances_LireListe(ATexte) {
  var LItems = ChampsTermines(ATexte, SeparateurListe);
  var LAnnee = LItems.length > 0 ? LItems[0].split(SeparateurEnregistrement) : [];
  var LListe = { Debut: LAnnee[0] || "", Fin: LAnnee[1] || "", Vacances: [] };
  for (var i = 1; i < LItems.length; i++) {
    var LChamps = LItems[i].split(SeparateurEnregistrement);
    if (LChamps.length < 4) continue;
    LListe.Vacances.push({ Libelle: LChamps[0], Texte: LChamps[1], Debut: LChamps[2], Fin: LChamps[3] });
  }
  return LListe;
}
