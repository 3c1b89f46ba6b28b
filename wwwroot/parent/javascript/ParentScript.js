// What the pages of the parents' space share: the connection frame and
// the building of a page's blocks, every text shown as text.
"use strict";

// The connection object of the space (DiversScript_Connexion.js), or null
// when the page is shown outside its frameset.
function Parent_Connexion() {
  try {
    return top.enteteconnexion || null;
  } catch (e) {
    return null;
  }
}

// An element with a class and a text, appended to a parent when given.
function Parent_Element(ABalise, AClasse, ATexte, AParent) {
  var LElement = document.createElement(ABalise);
  if (AClasse) LElement.className = AClasse;
  if (ATexte !== undefined && ATexte !== null && ATexte !== "")
    LElement.appendChild(document.createTextNode(String(ATexte)));
  if (AParent) AParent.appendChild(LElement);
  return LElement;
}
