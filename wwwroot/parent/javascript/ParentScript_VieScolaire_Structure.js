// The data of the school-life detail page, read into plain objects:
//   titles    recap @£ files @£ the five column titles joined by §|  ^%
//   summary   six items count §| text §| colour, joined by @£         ^%
//   lines     joined by @£: a file "1" §| file §| title §| people §|
//             text §| kind §| colour; an element "0" §| file §| label
//             §| date §| person §| text §| comment §| colour §| letter
//             §| reception                                             ^%
// Needs DiversScript.js.
"use strict";

var VieScolaire_CouleurParDefaut = "#FFFFFF";

// A colour written by the server ("#" and six hexadecimal digits), or the default.
function VieScolaire_Couleur(ATexte) {
  return /^#[0-9A-Fa-f]{6}$/.test(ATexte) ? ATexte : VieScolaire_CouleurParDefaut;
}

function VieScolaire_LireDonnees(ATexte) {
  var LLecteur = new LecteurDonnees(ATexte);
  var LTitres = new LecteurDonnees(LLecteur.Champ(SeparateurListe));
  var LDonnees = {
    TitreRecapitulatif: LTitres.Champ(SeparateurEnregistrement),
    TitreDossiers: LTitres.Champ(SeparateurEnregistrement),
    Colonnes: ChampsDonnees(LTitres.Champ(SeparateurEnregistrement), SeparateurChamp),
    Recapitulatif: [],
    Dossiers: []
  };
  var LRecapitulatif = ChampsDonnees(LLecteur.Champ(SeparateurListe), SeparateurEnregistrement);
  for (var i = 0; i < LRecapitulatif.length; i++) {
    var LItem = new LecteurDonnees(LRecapitulatif[i]);
    var LNombre = LItem.EntierPositif(SeparateurChamp);
    LDonnees.Recapitulatif.push({ Nombre: LNombre === null ? 0 : LNombre, Texte: LItem.Champ(SeparateurChamp),
                                  Couleur: VieScolaire_Couleur(LItem.Champ(SeparateurChamp)) });
  }
  var LLignes = ChampsDonnees(LLecteur.Champ(SeparateurListe), SeparateurEnregistrement);
  var LDossier = null;
  for (var j = 0; j < LLignes.length; j++) {
    var LChamps = new LecteurDonnees(LLignes[j]);
    var LGenre = LChamps.Champ(SeparateurChamp);
    var LNumero = LChamps.EntierPositif(SeparateurChamp);
    if (LGenre == "1") {
      LDossier = { Numero: LNumero, Titre: LChamps.Champ(SeparateurChamp), Personnes: LChamps.Champ(SeparateurChamp),
                   Texte: LChamps.Champ(SeparateurChamp), Genre: LChamps.Champ(SeparateurChamp),
                   Couleur: VieScolaire_Couleur(LChamps.Champ(SeparateurChamp)), Elements: [] };
      LDonnees.Dossiers.push(LDossier);
    } else if (LGenre == "0") {
      var LElement = { Libelle: LChamps.Champ(SeparateurChamp), Date: LChamps.Champ(SeparateurChamp),
                       Personne: LChamps.Champ(SeparateurChamp), Texte: LChamps.Champ(SeparateurChamp),
                       Commentaire: LChamps.Champ(SeparateurChamp),
                       Couleur: VieScolaire_Couleur(LChamps.Champ(SeparateurChamp)),
                       Lettre: LChamps.Champ(SeparateurChamp), Reception: LChamps.Champ(SeparateurChamp) == "1" };
      // An element published in a file that is not: listed on its own.
      if (!LDossier || LDossier.Numero !== LNumero) {
        LDossier = { Numero: LNumero, Titre: "", Personnes: "", Texte: "", Genre: "", Couleur: VieScolaire_CouleurParDefaut,
                     Elements: [], SansDossier: true };
        LDonnees.Dossiers.push(LDossier);
      }
      LDossier.Elements.push(LElement);
    }
  }
  return LDonnees;
}

if (typeof module !== "undefined" && module.exports) module.exports = { VieScolaire_LireDonnees: VieScolaire_LireDonnees };
