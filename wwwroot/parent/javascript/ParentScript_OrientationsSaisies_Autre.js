// The orientation wishes page: its texts.
"use strict";

var OrientationsSaisies_Textes = {
  titre: "Souhaits d'orientation",
  listes: { "1": "Souhaits provisoires de la famille", "2": "R\xE9ponse du conseil de classe",
            "3": "Souhaits d\xE9" + "finitifs de la famille", "4": "D\xE9" + "cision d'orientation",
            "5": "D\xE9" + "cision d'orientation d\xE9" + "finitive" },
  colonnes: { rang: "Rang", orientation: "Orientation", specialite: "Sp\xE9" + "cialit\xE9", option: "Option",
              commentaire: "Commentaire", avis: "Avis", etablissement: "\xC9tablissement", zone: "Zone",
              nature: "Nature" },
  aucun: "Aucun souhait ni r\xE9ponse publi\xE9s pour l'instant.",
  aucuneOrientation: "Aucune orientation n'est propos\xE9" + "e pour le niveau de cet \xE9l\xE8ve.",
  choisir: "(aucun)",
  saisieProvisoire: "Saisissez vos souhaits provisoires, dans l'ordre de vos pr\xE9" + "f\xE9rences",
  saisieDefinitive: "Saisissez vos souhaits d\xE9" + "finitifs, dans l'ordre de vos pr\xE9" + "f\xE9rences",
  jusquAu: " (jusqu'au ", valider: "Valider les souhaits", rang: "Souhait "
};

// The sentence that tells where the calendar stands.
function OrientationsSaisies_TextePhase(D) {
  switch (D.Phase) {
    case 2: return D.DateReponse ? "R\xE9ponse du conseil de classe \xE0 partir du " + D.DateReponse + "." : "";
    case 3: return "La saisie des souhaits d\xE9" + "finitifs ouvrira prochainement.";
    case 5: return D.DateDecision ? "D\xE9" + "cision d'orientation le " + D.DateDecision + "." : "";
    default: return "";
  }
}
