// The footer appreciation entry page of a class (a principal teacher's
// class council, comments and school-life appreciations): its data, read
// from the text the server sealed for the session.
//
// The data, items each followed by "^%": the class, the period, the
// period closed flag, the title of the column, the rows ("@\xA3" between
// them, each field closed by "\xA7|": pupil, slot (0 on a pupil's heading
// row), the pupil's name or the slot's label, "1" on a row to type in,
// the pupil's general average (heading rows and rows of a single slot),
// the text).
// Needs DiversScript.js and DiversScript_Cryptage.js.
"use strict";

function SaisieAppreciationPiedPage_Texte(ADonnees) {
  var LConnexion = typeof Professeur_Connexion == "function" ? Professeur_Connexion() : null;
  var LCle = LConnexion && LConnexion.cle1 ? LConnexion.cle1 : "";
  if (!LCle || typeof DechiffrerDonneeSession != "function") return "";
  return DechiffrerDonneeSession(ADonnees, LCle, false, Cryptage_ModeSigne);
}

function SaisieAppreciationPiedPage_LireDonnees(ATexte) {
  var L = new LecteurDonnees(ATexte);
  var LDonnees = {
    Classe: L.EntierPositif(SeparateurListe) || 0, Periode: L.EntierPositif(SeparateurListe) || 0,
    Cloture: L.Booleen(SeparateurListe) === true, Titre: L.Champ(SeparateurListe), Lignes: []
  };
  var LLignes = new LecteurDonnees(L.Champ(SeparateurListe));
  while (!LLignes.Vide()) {
    var R = new LecteurDonnees(LLignes.Champ(SeparateurEnregistrement));
    var LLigne = {
      Eleve: R.EntierPositif(SeparateurChamp), Emplacement: R.EntierPositif(SeparateurChamp),
      Libelle: R.Champ(SeparateurChamp), Saisie: R.Booleen(SeparateurChamp) === true,
      Moyenne: R.Champ(SeparateurChamp), Texte: R.Champ(SeparateurChamp)
    };
    if (LLigne.Eleve !== null && LLigne.Emplacement !== null) LDonnees.Lignes.push(LLigne);
  }
  return LDonnees;
}

if (typeof module !== "undefined" && module.exports)
  module.exports = { SaisieAppreciationPiedPage_LireDonnees: SaisieAppreciationPiedPage_LireDonnees };
