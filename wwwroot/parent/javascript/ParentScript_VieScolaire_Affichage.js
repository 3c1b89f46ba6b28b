// Shows the school-life data read by ParentScript_VieScolaire_Structure.js:
// the year's counts, then each file (its title, the people involved, its
// text) with its elements in a table. Every text is inserted as text.
// Needs DiversScript.js and ParentScript.js.
"use strict";

var VieScolaire_TexteRecu = "re\xE7u";

function VieScolaire_Cellule(ALigne, AClasse, ATexte) {
  var LCellule = ALigne.insertCell(-1);
  LCellule.className = AClasse;
  AjouterTexte(LCellule, ATexte);
  return LCellule;
}

function VieScolaire_Recapitulatif(ADonnees, AParent) {
  Parent_Element("div", "VieScolaire_Titre", ADonnees.TitreRecapitulatif, AParent);
  var LListe = Parent_Element("div", "VieScolaire_Recapitulatif", "", AParent);
  for (var i = 0; i < ADonnees.Recapitulatif.length; i++) {
    var LItem = ADonnees.Recapitulatif[i];
    var LCase = Parent_Element("span", "VieScolaire_Nombre", LItem.Texte, LListe);
    LCase.style.backgroundColor = LItem.Couleur;
  }
}

function VieScolaire_Dossier(ADonnees, ADossier, AParent) {
  var LBloc = Parent_Element("div", "VieScolaire_Dossier", "", AParent);
  if (!ADossier.SansDossier) {
    var LEntete = Parent_Element("div", "VieScolaire_EnteteDossier", "", LBloc);
    LEntete.style.borderLeftColor = ADossier.Couleur;
    Parent_Element("div", "VieScolaire_TitreDossier", ADossier.Titre, LEntete);
    if (ADossier.Genre) Parent_Element("div", "VieScolaire_GenreDossier", ADossier.Genre, LEntete);
    if (ADossier.Personnes) Parent_Element("div", "VieScolaire_Personnes", ADossier.Personnes, LEntete);
    if (ADossier.Texte) Parent_Element("div", "VieScolaire_TexteDossier", ADossier.Texte, LEntete);
  }
  if (ADossier.Elements.length == 0) return;
  var LTable = Parent_Element("table", "VieScolaire_Elements", "", LBloc);
  var LTitres = LTable.insertRow(-1);
  for (var c = 0; c < ADonnees.Colonnes.length; c++) VieScolaire_Cellule(LTitres, "VieScolaire_Colonne", ADonnees.Colonnes[c]);
  for (var i = 0; i < ADossier.Elements.length; i++) {
    var e = ADossier.Elements[i];
    var LLigne = LTable.insertRow(-1);
    var LEvenement = VieScolaire_Cellule(LLigne, "VieScolaire_Evenement", e.Lettre + " - " + e.Libelle);
    LEvenement.style.backgroundColor = e.Couleur;
    VieScolaire_Cellule(LLigne, "VieScolaire_Date", e.Date);
    VieScolaire_Cellule(LLigne, "VieScolaire_Responsable", e.Personne);
    VieScolaire_Cellule(LLigne, "VieScolaire_Interlocuteur", e.Texte + (e.Reception && e.Texte ? " (" + VieScolaire_TexteRecu + ")" : ""));
    VieScolaire_Cellule(LLigne, "VieScolaire_Commentaire", e.Commentaire);
  }
  // The titles head their columns, each element its row.
  MarquerEntetesTableau(LTable, 1, true);
}

// The whole page, as one block.
function VieScolaire_Afficher(ADonnees) {
  var LPage = Parent_Element("div", "VieScolaire_Page");
  LPage.id = "viescolaire";
  VieScolaire_Recapitulatif(ADonnees, LPage);
  Parent_Element("div", "VieScolaire_Titre", ADonnees.TitreDossiers, LPage);
  for (var i = 0; i < ADonnees.Dossiers.length; i++) VieScolaire_Dossier(ADonnees, ADonnees.Dossiers[i], LPage);
  return LPage;
}
