// The footer appreciation entry page of a class: the list of its pupils
// with their general averages; under each pupil the slots of the kind
// chosen (or, for one slot, a row per pupil), each a text area while the
// period is open. Every text is inserted as text.
// While a text differs from the one the page was given, the page holds
// changes not saved: a change of tab or of the menu's choice asks first.
// Needs DiversScript.js, DiversScript_Liste.js, ProfesseurScript.js and
// the two other scripts of the page.
"use strict";

var SaisieAppreciationPiedPage_Textes = {
  eleve: "\xC9l\xE8ve", moyenne: "Moyenne g\xE9n\xE9rale", valider: "Valider",
  cloture: "La p\xE9riode est cl\xF4tur\xE9" + "e pour cette classe : les appr\xE9" + "ciations ne peuvent plus \xEAtre modifi\xE9" + "es."
};

var SaisieAppreciationPiedPage_Etat = null;

function SaisieAppreciationPiedPage_Afficher(ADonnees) {
  var LCadre = Professeur_Element("div", "Appreciation_Cadre");
  LCadre.id = "saisieappreciationpiedpage";
  if (ADonnees.Cloture) Professeur_Element("div", "Appreciation_Cloture", SaisieAppreciationPiedPage_Textes.cloture, LCadre);
  var LTable = Liste_Creer(LCadre, "Appreciation_Liste",
                           [SaisieAppreciationPiedPage_Textes.eleve, SaisieAppreciationPiedPage_Textes.moyenne,
                            ADonnees.Titre]);
  LTable.id = "listeappreciationspiedpage";
  var LNom = "";
  ADonnees.Lignes.forEach(function (L) {
    var LEntete = !L.Saisie;
    var LParEmplacement = LNom !== "";
    if (LEntete) {
      LNom = L.Libelle;
      var LLigne = Liste_Ligne(LTable, "Appreciation_Ligne");
      Liste_Cellule(LLigne, L.Libelle, "Appreciation_Nom");
      Liste_Cellule(LLigne, L.Moyenne, "Appreciation_Nombre");
      Liste_Cellule(LLigne, "", "Appreciation_Vide");
      return;
    }
    var LRangee = Liste_Ligne(LTable, LParEmplacement ? "Appreciation_SousLigne" : "Appreciation_Ligne");
    Liste_Cellule(LRangee, L.Libelle, "Appreciation_Nom");
    Liste_Cellule(LRangee, LParEmplacement ? "" : L.Moyenne, "Appreciation_Nombre");
    var LLibelle = (LParEmplacement ? LNom + " - " : "") + L.Libelle;
    if (ADonnees.Cloture) Liste_Cellule(LRangee, L.Texte, "Appreciation_Texte");
    else Liste_Zone(LRangee, L.Texte, LLibelle, { Eleve: L.Eleve, Emplacement: L.Emplacement });
  });
  if (!ADonnees.Cloture) {
    var LBoutons = Professeur_Element("div", "Appreciation_Boutons", "", LCadre);
    var LBouton = document.createElement("input");
    LBouton.type = "button";
    LBouton.id = "validerappreciationspiedpage";
    LBouton.className = "Appreciation_Bouton";
    LBouton.value = SaisieAppreciationPiedPage_Textes.valider;
    LBouton.addEventListener("click", SaisieAppreciationPiedPage_Valider);
    LBoutons.appendChild(LBouton);
  }
  return LCadre;
}

// The page: the key of the next request (handed on by the server's own
// script) and the data sealed for the session.
function SaisieAppreciationPiedPage_Initialisation(ACle, ADonnees) {
  var LDonnees = SaisieAppreciationPiedPage_LireDonnees(SaisieAppreciationPiedPage_Texte(ADonnees));
  SaisieAppreciationPiedPage_Etat = { Donnees: LDonnees, Envoyee: false };
  SaisieAppreciationPiedPage_Etat.Cadre = InsererALaPlaceDuScript(SaisieAppreciationPiedPage_Afficher(LDonnees));
  Professeur_SuivreModifications(SaisieAppreciationPiedPage_Etat.Cadre);
  Liste_Reprendre(SaisieAppreciationPiedPage_Etat.Cadre, SaisieAppreciationPiedPage_PageGardee,
                  SaisieAppreciationPiedPage_Feuille(SaisieAppreciationPiedPage_Etat.Donnees));
  if (document.body && document.body.addEventListener)
    document.body.addEventListener("click", SaisieAppreciationPiedPage_MasquerMenus);
  // The page again after its validation: the focus where the teacher left it.
  FocusApresRetour("validerappreciationspiedpage");
}
