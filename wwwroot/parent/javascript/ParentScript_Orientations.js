// The parents' orientation catalogue: the frame chooses a level
// (Orientations_Initialisation: the list "0@\xA3Choix du niveau@\xA3" then
// "level@\xA3label@\xA3" ...), the detail page shows the catalogue of that
// level (OrientationsDetail_Initialisation: catalogue "^%" level "^%"):
// each orientation with its specialities, their options and the host
// establishments, with the languages they teach. Every text as text.
// Needs DiversScript.js and ParentScript.js.
"use strict";

var Orientations_CadreDetail = "detailorientations";
var Orientations_Page = "orientation";
var Orientations_Textes = {
  niveau: "Niveau : ", specialites: "Sp\xE9" + "cialit\xE9s : ", options: "Options : ",
  etablissements: "\xC9tablissements d'accueil : ", langues: "LV1 : ", aucun: "aucun"
};

function Orientations_Initialisation(ACle, ADonnees) {
  Parent_ChangerCle(ACle);
  var LLecteur = new LecteurDonnees(Parent_LireDonnees(ADonnees));
  var LBarre = Parent_Element("div", "Orientations_Barre");
  Parent_Element("span", "Orientations_Libelle", Orientations_Textes.niveau, LBarre);
  var LListe = document.createElement("select");
  LListe.id = "niveau";
  LListe.setAttribute("aria-label", NomDeLibelle(Orientations_Textes.niveau));
  LListe.className = "Orientations_Liste";
  // Pairs of fields, each closed by its separator (what follows the last
  // one only fills the sealed text up).
  while (LLecteur.Texte.split(SeparateurEnregistrement).length > 2) {
    var LNumero = LLecteur.Champ(SeparateurEnregistrement);
    var LLibelle = LLecteur.Champ(SeparateurEnregistrement);
    LListe.appendChild(new Option(LLibelle, LNumero));
  }
  LBarre.appendChild(LListe);
  InsererALaPlaceDuScript(LBarre);
  var LCadre = document.createElement("iframe");
  LCadre.name = Orientations_CadreDetail;
  LCadre.id = Orientations_CadreDetail;
  LCadre.className = "Orientations_Detail";
  LCadre.setAttribute("frameborder", "0");
  document.body.appendChild(LCadre);
  TitrerCadre(LCadre, "Orientation");
  // The catalogue of the level chosen; the list stays usable meanwhile.
  Parent_ListeDeDetail(LListe, LCadre, function () {
    return Parent_DemanderDetail(Orientations_Page, "0", LListe.value + SeparateurListe, Orientations_CadreDetail);
  });
}

// The numbers after an item as the labels of their section.
function Orientations_Libelles(ASection, ANumeros) {
  return ANumeros.map(function (N) { return ASection.Items[N] ? ASection.Items[N].Libelle : ""; })
                 .filter(function (L) { return L != ""; });
}

function Orientations_Ligne(AParent, ATitre, ATexte) {
  var LLigne = Parent_Element("div", "Orientations_Ligne", "", AParent);
  Parent_Element("span", "Orientations_Titre", ATitre, LLigne);
  Parent_Element("span", "", ATexte, LLigne);
}

function OrientationsDetail_Initialisation(ACle, ADonnees) {
  Parent_ChangerCle(ACle);
  var LLecteur = new LecteurDonnees(Parent_LireDonnees(ADonnees));
  var C = Parent_LireCatalogue(LLecteur.Champ(SeparateurListe));
  var LCadre = Parent_Element("div", "Orientations_Catalogue");
  LCadre.id = "catalogue";
  C.Orientations.Ordre.forEach(function (N) {
    var O = C.Orientations.Items[N];
    var LBloc = Parent_Element("div", "Orientations_Bloc", "", LCadre);
    Parent_Element("div", "Orientations_Orientation", O.Libelle, LBloc);
    if (O.Suite == "S") {
      O.Numeros.forEach(function (S) {
        var LS = C.Specialites.Items[S];
        if (!LS) return;
        var LSpecialite = Parent_Element("div", "Orientations_Specialite", LS.Libelle, LBloc);
        if (LS.Suite == "O") {
          Orientations_Ligne(LSpecialite, Orientations_Textes.options, Orientations_Libelles(C.Options, LS.Numeros).join(", "));
          LS.Numeros.forEach(function (P) {
            var LP = C.Options.Items[P];
            if (LP && LP.Suite == "E")
              Orientations_Ligne(LSpecialite, LP.Libelle + " - " + Orientations_Textes.etablissements,
                                 Orientations_Libelles(C.Etablissements, LP.Numeros).join(", "));
          });
        } else if (LS.Suite == "E") {
          Orientations_Ligne(LSpecialite, Orientations_Textes.etablissements,
                             Orientations_Libelles(C.Etablissements, LS.Numeros).join(", "));
        }
      });
    } else if (O.Suite == "E") {
      Orientations_Ligne(LBloc, Orientations_Textes.etablissements,
                         Orientations_Libelles(C.Etablissements, O.Numeros).join(", "));
    }
  });
  if (C.Etablissements.Ordre.length > 0) {
    var LEtablissements = Parent_Element("div", "Orientations_Bloc", "", LCadre);
    Parent_Element("div", "Orientations_Orientation", Orientations_Textes.etablissements, LEtablissements);
    C.Etablissements.Ordre.forEach(function (N) {
      var E = C.Etablissements.Items[N];
      Orientations_Ligne(LEtablissements, E.Libelle + " (" + E.Court + " " + E.Long + ")",
                         E.Langues ? " " + Orientations_Textes.langues + E.Langues : "");
    });
  }
  InsererALaPlaceDuScript(LCadre);
}
