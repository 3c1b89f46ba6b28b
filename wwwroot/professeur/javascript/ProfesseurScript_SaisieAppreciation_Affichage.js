// The report-card appreciation entry page of a service: the averages of
// the class or group, then a list of its pupils (and their sub-subjects)
// with their grade counts, averages and the texts of the columns A, B and
// C; the texts the teacher may change are text areas. Every text is
// inserted as text.
// While a text differs from the one the page was given, the page holds
// changes not saved: a change of tab or of the menu's choice asks first.
// Needs DiversScript.js, DiversScript_Liste.js, ProfesseurScript.js and
// the two other scripts of the page.
"use strict";

var SaisieAppreciation_Textes = {
  eleve: "\xC9l\xE8ve", classe: "Classe", notes: "Notes", moyenne: "Moyenne",
  moyenneGroupe: "Moyenne du groupe : ", moyenneClasse: "Moyenne de la classe : ",
  basse: "Moyenne la plus basse : ", haute: "Moyenne la plus haute : ",
  valider: "Valider", cloture: "P\xE9riode cl\xF4tur\xE9" + "e",
  titreGarde: "Appr\xE9" + "ciations du bulletin"
};

var SaisieAppreciation_Etat = null;

// The columns shown: those that a line uses.
function SaisieAppreciation_ColonnesUtilisees(ADonnees) {
  var LColonnes = [];
  for (var k = 0; k < SaisieAppreciation_NombreColonnes; k++) {
    var LUtilisee = false;
    for (var i = 0; i < ADonnees.Lignes.length; i++) LUtilisee = LUtilisee || ADonnees.Lignes[i].Colonnes[k];
    if (LUtilisee) LColonnes.push(k);
  }
  return LColonnes;
}

function SaisieAppreciation_Afficher(ADonnees) {
  var LCadre = Professeur_Element("div", "Appreciation_Cadre");
  LCadre.id = "saisieappreciation";
  var LMoyennes = Professeur_Element("div", "Appreciation_Moyennes", "", LCadre);
  Professeur_Element("span", "Appreciation_Moyenne", (ADonnees.Groupe ? SaisieAppreciation_Textes.moyenneGroupe
                     : SaisieAppreciation_Textes.moyenneClasse) + ADonnees.MoyenneGroupe, LMoyennes);
  Professeur_Element("span", "Appreciation_Moyenne", SaisieAppreciation_Textes.basse + ADonnees.MoyenneBasse, LMoyennes);
  Professeur_Element("span", "Appreciation_Moyenne", SaisieAppreciation_Textes.haute + ADonnees.MoyenneHaute, LMoyennes);

  var LColonnes = SaisieAppreciation_ColonnesUtilisees(ADonnees);
  var LTitres = [SaisieAppreciation_Textes.eleve];
  if (ADonnees.Groupe) LTitres.push(SaisieAppreciation_Textes.classe);
  LTitres.push(SaisieAppreciation_Textes.notes, SaisieAppreciation_Textes.moyenne);
  LColonnes.forEach(function (k) { LTitres.push(ADonnees.Titres[k]); });
  var LTable = Liste_Creer(LCadre, "Appreciation_Liste", LTitres);
  LTable.id = "listeappreciations";
  var LNom = "";
  ADonnees.Lignes.forEach(function (L) {
    var LSousLigne = L.SousMatiere !== "" && L.Nom === "";
    if (!LSousLigne) LNom = L.Nom;
    var LLigne = Liste_Ligne(LTable, LSousLigne ? "Appreciation_SousLigne" : "Appreciation_Ligne");
    Liste_Cellule(LLigne, LSousLigne ? L.SousMatiere : L.Nom + (L.SousMatiere ? " - " + L.SousMatiere : ""),
                  "Appreciation_Nom");
    if (ADonnees.Groupe) Liste_Cellule(LLigne, L.NomClasse, "Appreciation_Classe");
    Liste_Cellule(LLigne, L.Nombres, "Appreciation_Nombre");
    Liste_Cellule(LLigne, L.Moyenne, "Appreciation_Nombre");
    LColonnes.forEach(function (k) {
      if (!L.Colonnes[k]) {
        Liste_Cellule(LLigne, "", "Appreciation_Inutilisee");
      } else if (L.Modifiable && !L.Cloture) {
        Liste_Zone(LLigne, L.Textes[k], LNom + " - " + ADonnees.Titres[k],
                   { Eleve: L.Eleve, Service: L.Service, Classe: L.Classe, Genre: k + 1 });
      } else {
        var LCellule = Liste_Cellule(LLigne, L.Textes[k], "Appreciation_Texte");
        if (L.Cloture) LCellule.setAttribute("title", SaisieAppreciation_Textes.cloture);
      }
    });
  });

  var LBoutons = Professeur_Element("div", "Appreciation_Boutons", "", LCadre);
  var LBouton = document.createElement("input");
  LBouton.type = "button";
  LBouton.id = "validerappreciations";
  LBouton.className = "Appreciation_Bouton";
  LBouton.value = SaisieAppreciation_Textes.valider;
  LBouton.addEventListener("click", SaisieAppreciation_Valider);
  LBoutons.appendChild(LBouton);
  return LCadre;
}

// The page: the key of the next request (handed on by the server's own
// script) and the data sealed for the session.
function SaisieAppreciation_Initialisation(ACle, ADonnees) {
  var LDonnees = SaisieAppreciation_LireDonnees(SaisieAppreciation_Texte(ADonnees));
  SaisieAppreciation_Etat = { Donnees: LDonnees, Envoyee: false };
  SaisieAppreciation_Etat.Cadre = InsererALaPlaceDuScript(SaisieAppreciation_Afficher(LDonnees));
  Professeur_SuivreModifications(SaisieAppreciation_Etat.Cadre);
  Liste_Reprendre(SaisieAppreciation_Etat.Cadre, SaisieAppreciation_PageGardee, SaisieAppreciation_Feuille(LDonnees));
  if (document.body && document.body.addEventListener)
    document.body.addEventListener("click", SaisieAppreciation_MasquerMenus);
  // The page again after its validation: the focus where the teacher left it.
  FocusApresRetour("validerappreciations");
}
