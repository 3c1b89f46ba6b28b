// The common page of the site: the establishment's name, the way into the
// teachers' and the parents' spaces, and the version of the program.
//
// Commune_Initialisation (AVersion, AEtablissement): both are shown as
// text.
"use strict";

var Commune_Espaces = [
  { Titre: "Espace Professeurs", Chemin: "professeur", Classe: "Commune_Espace Commune_EspaceProfesseurs" },
  { Titre: "Espace Parents", Chemin: "parent", Classe: "Commune_Espace Commune_EspaceParents" }
];

function Commune_Element(ABalise, AClasse, ATexte) {
  var LElement = document.createElement(ABalise);
  LElement.className = AClasse;
  if (ATexte !== undefined) LElement.appendChild(document.createTextNode(String(ATexte)));
  return LElement;
}

function Commune_Initialisation(AVersion, AEtablissement) {
  var LPage = Commune_Element("div", "Commune");
  LPage.appendChild(Commune_Element("div", "Commune_Bandeau", "VARENTO.net"));
  var LEtablissement = AEtablissement === undefined || AEtablissement === null ? "" : String(AEtablissement);
  LPage.appendChild(Commune_Element("h1", "Commune_Etablissement", LEtablissement));

  var LListe = Commune_Element("div", "Commune_Espaces");
  for (var i = 0; i < Commune_Espaces.length; i++) {
    var LLien = Commune_Element("a", Commune_Espaces[i].Classe, Commune_Espaces[i].Titre);
    LLien.href = Commune_Espaces[i].Chemin;
    LListe.appendChild(LLien);
  }
  LPage.appendChild(LListe);
  LPage.appendChild(Commune_Element("div", "Commune_Version", "Version " + String(AVersion === undefined ? "" : AVersion)));
  (document.body || document.documentElement).appendChild(LPage);
  if (LEtablissement != "") document.title = LEtablissement;
  return LPage;
}

if (typeof module !== "undefined" && module.exports)
  module.exports = { Commune_Initialisation: Commune_Initialisation };
