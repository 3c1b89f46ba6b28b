// Lists of entries: a table whose rows show a pupil's values and the
// texts the user may type (the appreciation entry pages), every value
// inserted as text; the texts changed since the page was shown, made fit
// to be posted.
//
// A list is a table of class "Liste"; its header row names the columns;
// each row holds cells of text and, where the user may type, a text area
// that keeps the text the page was given (Liste_Zone). Liste_Modifiees
// gives the areas whose text differs from it.
//
// An entry of texts changed that the session's end refuses is kept by the
// window and given back to the same list once its author has logged in
// again (Liste_Garder, Liste_Reprendre; DiversScript.js, GarderSaisie):
// each text by the values its area keeps, where the area still shows the
// text it changed.
//
// Needs DiversScript.js and DiversScript_Cryptage.js.
"use strict";

// The longest text a stored appreciation keeps.
var Liste_LongueurTexte = 255;

// A typed text as the server takes it (TexteLignesLatin1,
// DiversScript_Cryptage.js); a separator of the post it holds is told by
// Liste_SignalerRefus. Answers { Texte, Refuses, Allonge }.
function Liste_Saisie(ATexte) { return TexteLignesLatin1(ATexte); }

function Liste_TexteLatin1(ATexte) { return Liste_Saisie(ATexte).Texte; }

// A table of class "Liste" (and the class given) with a header row of
// the titles, appended to the parent.
function Liste_Creer(AParent, AClasse, ATitres) {
  var LTable = document.createElement("table");
  LTable.className = "Liste" + (AClasse ? " " + AClasse : "");
  var LEntete = document.createElement("tr");
  LEntete.className = "Liste_Entete";
  for (var i = 0; i < ATitres.length; i++) {
    var LCellule = document.createElement("th");
    AjouterTexte(LCellule, ATitres[i]);
    LEntete.appendChild(LCellule);
  }
  LTable.appendChild(LEntete);
  AParent.appendChild(LTable);
  return LTable;
}

function Liste_Ligne(ATable, AClasse) {
  var LLigne = document.createElement("tr");
  if (AClasse) LLigne.className = AClasse;
  ATable.appendChild(LLigne);
  return LLigne;
}

// A cell showing a text; over several columns when asked.
function Liste_Cellule(ALigne, ATexte, AClasse, AColonnes) {
  var LCellule = document.createElement("td");
  if (AClasse) LCellule.className = AClasse;
  if (AColonnes > 1) LCellule.setAttribute("colspan", String(AColonnes));
  AjouterTexte(LCellule, ATexte);
  ALigne.appendChild(LCellule);
  return LCellule;
}

// A cell holding a text area with the text the page was given; AValeurs
// are kept on the area for whoever posts it.
function Liste_Zone(ALigne, ATexte, ALibelle, AValeurs) {
  var LCellule = Liste_Cellule(ALigne, "", "Liste_CelluleSaisie");
  var LZone = document.createElement("textarea");
  LZone.className = "Liste_Zone";
  LZone.setAttribute("maxlength", String(Liste_LongueurTexte));
  LZone.setAttribute("rows", "2");
  if (ALibelle) LZone.setAttribute("aria-label", ALibelle);
  LZone.value = ATexte === undefined || ATexte === null ? "" : String(ATexte);
  LZone.Liste_Origine = Liste_TexteLatin1(LZone.value);
  LZone.Liste_Valeurs = AValeurs || {};
  LZone.addEventListener("input", function () {
    LCellule.className = Liste_TexteLatin1(LZone.value) === LZone.Liste_Origine ? "Liste_CelluleSaisie"
                                                                                 : "Liste_CelluleSaisie Liste_Modifiee";
  });
  LCellule.appendChild(LZone);
  return LZone;
}

// The text areas of the element whose text is not the one the page was
// given, in the order of the page: { Valeurs, Texte, Refuses, Allonge,
// Zone } each, the text as it is posted (Liste_Saisie).
function Liste_Modifiees(AElement) {
  var LModifiees = [];
  var LZones = AElement.getElementsByTagName ? AElement.getElementsByTagName("textarea") : [];
  for (var i = 0; i < LZones.length; i++) {
    var L = Liste_Saisie(LZones[i].value);
    if (L.Texte !== LZones[i].Liste_Origine)
      LModifiees.push({ Valeurs: LZones[i].Liste_Valeurs, Texte: L.Texte, Refuses: L.Refuses, Allonge: L.Allonge,
                        Zone: LZones[i] });
  }
  return LModifiees;
}

// What names an area's text in its list: the values it keeps.
function Liste_CleZone(AZone) { return JSON.stringify(AZone.Liste_Valeurs); }

// The texts changed (AModifiees, from Liste_Modifiees) of the page APage
// showing AFeuille left with the window before they are posted.
function Liste_Garder(APage, AFeuille, ATitre, AModifiees) {
  GarderSaisie(APage, AFeuille, ATitre, AModifiees.map(function (M) {
    return { Cle: Liste_CleZone(M.Zone), Libelle: M.Zone.getAttribute("aria-label") || "", Texte: M.Zone.value,
             Origine: M.Zone.Liste_Origine, Valeur: M.Zone.value };
  }));
}

// The texts kept for this list given back to its areas (AElement), told
// above them.
function Liste_Reprendre(AElement, APage, AFeuille) {
  var LZones = AElement.getElementsByTagName ? AElement.getElementsByTagName("textarea") : [];
  var R = ReprendreSaisie(APage, AFeuille, function (I) {
    for (var i = 0; i < LZones.length; i++) {
      var LZone = LZones[i];
      if (Liste_CleZone(LZone) != I.Cle) continue;
      if (LZone.Liste_Origine !== I.Origine || Liste_TexteLatin1(LZone.value) !== LZone.Liste_Origine) return false;
      LZone.value = I.Valeur;
      LZone.dispatchEvent(new Event("input", { bubbles: true }));
      return true;
    }
    return false;
  }, AElement);
  if (R) AnnoncerSaisieReprise(AElement, R);
  return R;
}

// The first of the texts changed that cannot be posted (a character it
// cannot keep, a separator of the records the list posts, "^%", "@\xA3" or
// "\xA7|", or longer than a stored text keeps, its line breaks two
// characters each), told under the list: the message names what is wrong
// as typed, the text area is marked invalid and described by it, and
// takes the focus. False when every one can be.
function Liste_SignalerRefus(AParent, AModifiees) {
  for (var i = 0; i < AModifiees.length; i++) {
    var M = AModifiees[i];
    var LErreur = ErreurSaisie(M, Liste_LongueurTexte, SeparateursSaisieEnregistrement);
    if (LErreur == "") continue;
    SignalerErreurChamp(M.Zone, Liste_Message(AParent, ""), LErreur);
    return true;
  }
  return false;
}

// A line of text under the list (a message of the page), replacing the last.
function Liste_Message(AParent, ATexte) {
  var LMessage = null;
  for (var i = 0; i < AParent.childNodes.length; i++)
    if (AParent.childNodes[i].className == "Liste_Message") LMessage = AParent.childNodes[i];
  if (!LMessage) {
    LMessage = document.createElement("div");
    LMessage.className = "Liste_Message";
    LMessage.id = "messageliste";
    AParent.appendChild(LMessage);
  }
  // Told by screen readers as it is written (an error makes it an alert,
  // whose marks go with it).
  AnnoncerMessage(LMessage, false);
  var LMarques = AParent.querySelectorAll ? AParent.querySelectorAll("[aria-invalid]") : [];
  for (var m = 0; m < LMarques.length; m++) {
    LMarques[m].removeAttribute("aria-invalid");
    LMarques[m].removeAttribute("aria-describedby");
  }
  RemplacerTexte(LMessage, ATexte);
  return LMessage;
}

if (typeof module !== "undefined" && module.exports)
  module.exports = { Liste_TexteLatin1: Liste_TexteLatin1 };
