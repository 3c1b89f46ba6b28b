// The orientation wishes page: its data read into plain objects.
//
// The data: phase, period system, the flags F1 (wishes taken on the web),
// F2 and F3 (answers of the first and second steps published), four dates
// (the first step's answer, the decision, the ends of the two entries;
// empty for teachers), then the list of the wishes and answers shown
// ("vide" when there are none), each field followed by "^%". An item of
// the list starts with its code (1 provisional wishes, 2 the first
// answer, 3 definitive wishes, 4 the decision, 5 the definitive decision),
// its other fields each preceded by "\xB5"; a comment is carried whole
// (TexteSaisiDonnees). Needs DiversScript.js.
"use strict";

var OrientationsSaisies_Codes = { Provisoires: "1", PremiereReponse: "2", Definitifs: "3", Decision: "4",
                                  DecisionDefinitive: "5" };

function OrientationsSaisies_LireDonnees(ATexte) {
  var L = new LecteurDonnees(ATexte);
  var D = { Phase: L.EntierPositif(SeparateurListe) || 0, Systeme: L.EntierPositif(SeparateurListe) || 0,
            F1: L.Champ(SeparateurListe) == "1", F2: L.Champ(SeparateurListe) == "1",
            F3: L.Champ(SeparateurListe) == "1" };
  D.DateReponse = L.Champ(SeparateurListe);
  D.DateDecision = L.Champ(SeparateurListe);
  D.FinPremiereSaisie = L.Champ(SeparateurListe);
  D.FinSecondeSaisie = L.Champ(SeparateurListe);
  D.Voeux = OrientationsSaisies_LireVoeux(L.Champ(SeparateurListe));
  return D;
}

// The fields of an item by its code.
function OrientationsSaisies_LireVoeux(ATexte) {
  if (!ATexte || ATexte == "vide") return [];
  return CouperDonnees(ATexte, "?#?").map(function (AItem) {
    var C = AItem.split("\xB5"), V = { Code: C[0] };
    switch (V.Code) {
      case OrientationsSaisies_Codes.Provisoires:
        V.Rang = C[1]; V.Orientation = C[2]; V.Specialite = C[4]; V.Option = C[6]; V.Commentaire = TexteSaisiDonnees(C[8]);
        V.Avis = C[9];
        break;
      case OrientationsSaisies_Codes.Definitifs:
        V.Rang = C[1]; V.Orientation = C[2]; V.Specialite = C[3]; V.Option = C[4]; V.Commentaire = TexteSaisiDonnees(C[5]);
        V.Avis = C[6];
        break;
      case OrientationsSaisies_Codes.PremiereReponse:
        V.Orientation = C[1]; V.Specialite = C[2]; V.Option = C[3]; V.Commentaire = TexteSaisiDonnees(C[4]); V.Nature = C[5];
        break;
      default:
        V.Orientation = C[1]; V.Specialite = C[2]; V.Option = C[3]; V.Etablissement = C[4]; V.Zone = C[5];
        V.Nature = C[6];
        break;
    }
    return V;
  });
}

// The wishes that may still be changed (TraitementModif): code, rank,
// orientation, speciality, option and comment.
function OrientationsSaisies_LireModifiables(ATexte) {
  if (!ATexte || ATexte == "vide") return [];
  return CouperDonnees(ATexte, "?#?").map(function (AItem) {
    var C = AItem.split("\xB5");
    return { Code: C[0], Rang: parseInt(C[1], 10) || 0, Orientation: parseInt(C[2], 10) || 0,
             Specialite: parseInt(C[3], 10) || 0, Option: parseInt(C[4], 10) || 0, Commentaire: TexteSaisiDonnees(C[5]) };
  });
}
