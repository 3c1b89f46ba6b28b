// What the pages of the teachers' space share: the connection frame and
// the building of a page's blocks, every text shown as text. Needs
// DiversScript.js, which every page loads first.
"use strict";

// The connection object of the space (DiversScript_Connexion.js), or null
// when the page is shown outside its frameset.
function Professeur_Connexion() {
  try {
    return top.enteteconnexion || null;
  } catch (e) {
    return null;
  }
}

// An element with a class and a text (AjouterTexte, DiversScript.js),
// appended to a parent when given.
function Professeur_Element(ABalise, AClasse, ATexte, AParent) {
  var LElement = document.createElement(ABalise);
  if (AClasse) LElement.className = AClasse;
  if (ATexte !== undefined && ATexte !== null && ATexte !== "") AjouterTexte(LElement, ATexte);
  if (AParent) AParent.appendChild(LElement);
  return LElement;
}

// A text the server wrote as HTML text (entities, line breaks as <br>)
// appended to an element as text: the markup is read by an inert parser
// (nothing is loaded or run), and only its text and its line breaks are
// kept.
function Professeur_AjouterTexteHtml(AElement, AHtml) {
  var LCorps = new DOMParser().parseFromString("<!DOCTYPE html><body>" + String(AHtml), "text/html").body;
  var LNoeuds = LCorps ? LCorps.childNodes : [];
  for (var i = 0; i < LNoeuds.length; i++) {
    if (LNoeuds[i].nodeName == "BR") AElement.appendChild(document.createElement("br"));
    else AjouterTexte(AElement, LNoeuds[i].textContent);
  }
  return AElement;
}

// Whether the page shown holds changes not saved: while it does, a change
// of tab, of the menu's choice or a logout asks first.
function Professeur_PageModifiee(AModifiee) {
  var LConnexion = Professeur_Connexion();
  if (LConnexion) LConnexion.PageModifiee = !!AModifiee;
}

// An entry page of texts (DiversScript_Liste.js, which the page loads)
// followed from its start: it holds changes not saved while one of its
// texts differs from the one it was given, and is guarded (GarderSaisies,
// DiversScript.js).
function Professeur_SuivreModifications(ACadre) {
  Professeur_PageModifiee(false);
  GarderSaisies(window);
  ACadre.addEventListener("input", function () { Professeur_PageModifiee(Liste_Modifiees(ACadre).length > 0); });
}
