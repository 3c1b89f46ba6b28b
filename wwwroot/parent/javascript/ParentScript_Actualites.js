// The news of the parents' space: the frame (the list of the items the
// pupil is offered, and the frame where the chosen item is shown), and
// the item's page, where a parent answers its questionnaire. An answer
// goes to the server, whose wait page then asks the item again
// (Actualites_AffichePageDetail). An answer typed and not validated makes
// the item's page ask before it is left, for another item too
// (SuivreSaisies, QuitterSaisies). Needs DiversScript.js,
// ParentScript_Actualites_Structure.js and ParentScript_Actualites_Affichage.js.
//
// For the keyboard and screen readers: an item chosen in the list (Enter,
// Space or a click) gives the focus to its page once shown, on its title;
// the page that comes back after an answer (in the frame that holds the
// focus) gives it to the answer saved, and the list then says the item is
// answered. Shift+Tab from the title goes back to the item in the list.
"use strict";

var Actualites_Page = "infodiv";
var Actualites_Cadre = "detailactualite";
var Actualites_ActionReponse = 1;
var Actualites_Choisie = "0";
var Actualites_Liste = null;
// The page of the item chosen from the list takes the focus once shown.
var Actualites_FocusDetail = false;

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

// Another item: asked first while the item shown holds an answer typed
// and not validated (QuitterSaisies).
function Actualites_Choisir(ANumero) {
  if (!QuitterSaisies()) return;
  Actualites_Choisie = String(ANumero);
  Actualites_FocusDetail = true;
  Actualites_AffichePageDetail();
}

// The item's page is shown: the list says when it is answered; answers
// whether the page is to take the focus (it was chosen from the list).
function Actualites_DetailAffiche(ANumero, ARepondu) {
  if (Actualites_Liste && ARepondu) Actualites_MarquerRepondu(Actualites_Liste.Liens[ANumero]);
  var LFocus = Actualites_FocusDetail;
  Actualites_FocusDetail = false;
  return LFocus;
}

// The focus back on the item chosen, in the list; answers whether it took it.
function Actualites_FocusChoisie() {
  var LLien = Actualites_Liste ? Actualites_Liste.Liens[Actualites_Choisie] : null;
  if (!LLien) return false;
  LLien.focus();
  return true;
}

// Asks the item chosen; the wait page of an answer calls it too.
function Actualites_AffichePageDetail() {
  if (Actualites_Liste)
    for (var LNumero in Actualites_Liste.Liens)
      Actualites_MarquerChoisie(Actualites_Liste.Liens[LNumero], LNumero == Actualites_Choisie);
  DemanderPageDetail(Actualites_Cadre, Actualites_Page, 0, Actualites_Choisie + SeparateurListe + SeparateurListe, false);
}

// What names an item's answer kept past the session's end: its page is
// the item's, its records the pupil's.
function Actualites_PageGardee(ANumero) { return Actualites_Page + "/" + ANumero; }

// The item's page.
function ActualitesDetail_Initialisation(ACle, ADonnees) {
  RecevoirCleDePage(ACle);
  var LInfo = Actualites_LireActualite(DonneesDePage(ADonnees));
  if (!LInfo) return;
  var LSuivi = null;
  // An answer is the pupil's: kept for the item and the pupil chosen.
  var LEleve = FicheEleveChoisi();
  var LActualite = Actualites_AfficherActualite(LInfo, function (AReponse) {
    // Kept until answered: refused at the session's end, given back once
    // the parent has logged in again (GarderSaisie).
    var LTitre = document.getElementById("titreactualite");
    GarderSaisie(Actualites_PageGardee(LInfo.Numero), LEleve, LTitre ? LTitre.textContent : "",
                 LSuivi.Changements(LActualite), LEleve);
    MarquerSaisiesNonValidees(false);
    DemanderPageDetail("_self", Actualites_Page, Actualites_ActionReponse,
                       LInfo.Numero + SeparateurListe + AReponse + SeparateurListe, false);
  });
  LSuivi = SuivreSaisies(LActualite);
  ReprendreChamps(LActualite, Actualites_PageGardee(LInfo.Numero), LEleve, LEleve);
  var LChoisie = false;
  try {
    if (typeof parent.Actualites_DetailAffiche == "function")
      LChoisie = parent.Actualites_DetailAffiche(LInfo.Numero, LInfo.Repondu);
  } catch (e) {
    // An item's page shown alone.
  }
  var LTitre = document.getElementById("titreactualite");
  // Before the title in the page comes the item it was opened from (the
  // frame follows the whole list).
  LTitre.addEventListener("keydown", function (AEvenement) {
    if (AEvenement.key != "Tab" || !AEvenement.shiftKey) return;
    try {
      if (typeof parent.Actualites_FocusChoisie == "function" && parent.Actualites_FocusChoisie())
        AEvenement.preventDefault();
    } catch (e) {
      // An item's page shown alone.
    }
  });
  if (LChoisie) {
    FocaliserMessage(LTitre);
    return;
  }
  // Back after an answer in the frame that holds the focus.
  if (document.hasFocus() && (!document.activeElement || document.activeElement === document.body))
    FocaliserMessage(document.getElementById("reponseenregistree") || LTitre);
}
