// The news of the parents' space: the frame (the list of the items the
// pupil is offered, and the frame where the chosen item is shown), and
// the item's page, where a parent answers its questionnaire. An answer
// goes to the server, whose wait page then asks the item again
// (Actualites_AffichePageDetail). Needs DiversScript.js,
// ParentScript_Actualites_Structure.js and ParentScript_Actualites_Affichage.js.
"use strict";

var Actualites_Page = "infodiv";
var Actualites_Cadre = "detailactualite";
var Actualites_ActionReponse = 1;
var Actualites_Choisie = "0";
var Actualites_Liste = null;

// The frame.
function Actualites_Initialisation(ACle, ADonnees) {
  RecevoirCleDePage(ACle);
  var LListe = Actualites_LireListe(DonneesDePage(ADonnees));
  var LTable = CreerElement("table", "Actualites_Page");
  LTable.setAttribute("width", "100%");
  var LLigne = LTable.insertRow(-1);
  var LGauche = LLigne.insertCell(-1);
  LGauche.className = "Actualites_Gauche";
  var LDroite = LLigne.insertCell(-1);
  LDroite.className = "Actualites_Droite";
  Actualites_Liste = Actualites_AfficherListe(LListe, Actualites_Choisir);
  LGauche.appendChild(Actualites_Liste.Cadre);
  CreerCadreDetail(LDroite, Actualites_Cadre, "Actualites_CadreDetail", "Actualit\xE9");
  InsererALaPlaceDuScript(LTable);
  if (LListe.Informations.length > 0) Actualites_Choisie = LListe.Informations[0].Numero;
}

// Once the frame is loaded: the item chosen (the first one).
function Actualites_SurChargement() { Actualites_AffichePageDetail(); }

function Actualites_Choisir(ANumero) {
  Actualites_Choisie = String(ANumero);
  Actualites_AffichePageDetail();
}

// Asks the item chosen; the wait page of an answer calls it too.
function Actualites_AffichePageDetail() {
  if (Actualites_Liste)
    for (var LNumero in Actualites_Liste.Liens)
      Actualites_Liste.Liens[LNumero].className =
        "Actualites_Lien avecmain" + (LNumero == Actualites_Choisie ? " Actualites_Choisie" : "");
  DemanderPageDetail(Actualites_Cadre, Actualites_Page, 0, Actualites_Choisie + SeparateurListe + SeparateurListe, false);
}

// The item's page.
function ActualitesDetail_Initialisation(ACle, ADonnees) {
  RecevoirCleDePage(ACle);
  var LInfo = Actualites_LireActualite(DonneesDePage(ADonnees));
  if (!LInfo) return;
  Actualites_AfficherActualite(LInfo, function (AReponse) {
    DemanderPageDetail("_self", Actualites_Page, Actualites_ActionReponse,
                       LInfo.Numero + SeparateurListe + AReponse + SeparateurListe, false);
  });
}
