// The report-card appreciation entry page of a service (a class or a
// group): its data, read from the text the server sealed for the session.
//
// The data, items each followed by "^%": the group flag ("1" a group
// page), the period, the service, the averages ("@\xA3" between the group's,
// the lowest and the highest), the titles of the columns A, B and C ("@\xA3"
// between them), the lines ("@\xA3" between them, "\xA7|" between their
// fields: pupil, service, class, the class's period system, pupil's name
// (empty on the line of a sub-subject), class name, sub-subject, grade
// counts, average, modifiable flag, period closed flag, the three texts,
// the three used flags of the columns).
// Needs DiversScript.js and DiversScript_Cryptage.js.
"use strict";

var SaisieAppreciation_NombreColonnes = 3;

// The data text read with the session key (empty without it).
function SaisieAppreciation_Texte(ADonnees) {
  var LConnexion = typeof Professeur_Connexion == "function" ? Professeur_Connexion() : null;
  var LCle = LConnexion && LConnexion.cle1 ? LConnexion.cle1 : "";
  if (!LCle || typeof DechiffrerDonneeSession != "function") return "";
  return DechiffrerDonneeSession(ADonnees, LCle, false, Cryptage_ModeSigne);
}

// A text whose items are cut by one separator: exactly ANombre items, the
// missing ones empty.
function SaisieAppreciation_Items(ATexte, ASeparateur, ANombre) {
  var L = new LecteurDonnees(ATexte), LItems = [];
  for (var i = 0; i < ANombre; i++) LItems.push(L.Champ(ASeparateur));
  return LItems;
}

function SaisieAppreciation_LireLigne(ATexte) {
  var L = new LecteurDonnees(ATexte);
  var LLigne = {
    Eleve: L.EntierPositif(SeparateurChamp), Service: L.EntierPositif(SeparateurChamp),
    Classe: L.EntierPositif(SeparateurChamp), Systeme: L.EntierPositif(SeparateurChamp),
    Nom: L.Champ(SeparateurChamp), NomClasse: L.Champ(SeparateurChamp), SousMatiere: L.Champ(SeparateurChamp),
    Nombres: L.Champ(SeparateurChamp), Moyenne: L.Champ(SeparateurChamp),
    Modifiable: L.Booleen(SeparateurChamp) === true, Cloture: (L.EntierPositif(SeparateurChamp) || 0) != 0,
    Textes: [], Colonnes: []
  };
  for (var k = 0; k < SaisieAppreciation_NombreColonnes; k++) LLigne.Textes.push(L.Champ(SeparateurChamp));
  for (var c = 0; c < SaisieAppreciation_NombreColonnes; c++) LLigne.Colonnes.push(L.Booleen(SeparateurChamp) === true);
  return LLigne;
}

function SaisieAppreciation_LireDonnees(ATexte) {
  var L = new LecteurDonnees(ATexte);
  var LDonnees = {
    Groupe: L.Booleen(SeparateurListe) === true, Periode: L.EntierPositif(SeparateurListe) || 0,
    Service: L.EntierPositif(SeparateurListe) || 0
  };
  var LMoyennes = SaisieAppreciation_Items(L.Champ(SeparateurListe), SeparateurEnregistrement, 3);
  LDonnees.MoyenneGroupe = LMoyennes[0];
  LDonnees.MoyenneBasse = LMoyennes[1];
  LDonnees.MoyenneHaute = LMoyennes[2];
  LDonnees.Titres = SaisieAppreciation_Items(L.Champ(SeparateurListe), SeparateurEnregistrement,
                                             SaisieAppreciation_NombreColonnes);
  LDonnees.Lignes = [];
  var LLignes = new LecteurDonnees(L.Champ(SeparateurListe));
  while (!LLignes.Vide()) {
    var LLigne = SaisieAppreciation_LireLigne(LLignes.Champ(SeparateurEnregistrement));
    if (LLigne.Eleve !== null && LLigne.Service !== null && LLigne.Classe !== null) LDonnees.Lignes.push(LLigne);
  }
  return LDonnees;
}

if (typeof module !== "undefined" && module.exports)
  module.exports = { SaisieAppreciation_LireDonnees: SaisieAppreciation_LireDonnees };
