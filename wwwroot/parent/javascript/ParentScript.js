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

// Asks a detail page of the space into a frame of the page: the page's
// name, the request header of the connection frame and the data signed
// with the session key. False when the page is shown outside its frameset
// or without a session key.
function Parent_DemanderDetail(ANomPage, ADonnees, ACadre) {
  var LConnexion = Parent_Connexion();
  if (!LConnexion || !LConnexion.cle1 || typeof LConnexion.RecupererEntete != "function") return false;
  var LFormulaire = document.createElement("form");
  LFormulaire.method = "post";
  LFormulaire.action = "aiguillageparentdetail.htm";
  LFormulaire.target = ACadre;
  LFormulaire.acceptCharset = "ISO-8859-1";
  LFormulaire.style.display = "none";
  var LChamps = { page: ANomPage, entete: "", donnees: "" };
  for (var LNom in LChamps) {
    var LChamp = document.createElement("input");
    LChamp.type = "hidden";
    LChamp.name = LNom;
    LChamp.value = LChamps[LNom];
    LFormulaire.appendChild(LChamp);
  }
  document.body.appendChild(LFormulaire);
  LConnexion.RecupererEntete(LFormulaire);
  LFormulaire.elements["donnees"].value =
    ChiffrerDonneeSession(ADonnees, LConnexion.cle1, false, Cryptage_ModeSigne);
  LFormulaire.submit();
  document.body.removeChild(LFormulaire);
  return true;
}

// Runs once the page is loaded: its scripts have all run then, the one
// that hands the page's key to the connection frame included, so that a
// request made there follows the page in the session's chain of keys.
function Parent_AuChargement(AFonction) {
  if (document.readyState === "complete") window.setTimeout(AFonction, 0);
  else if (typeof window.addEventListener == "function") window.addEventListener("load", AFonction);
}

// A frame of the page that shows the detail pages, named for the forms
// that post to it.
function Parent_CadreDetail(ANom, AParent) {
  var LCadre = document.createElement("iframe");
  LCadre.name = ANom;
  LCadre.id = ANom;
  LCadre.className = "Parent_CadreDetail";
  LCadre.setAttribute("frameborder", "0");
  if (AParent) AParent.appendChild(LCadre);
  return LCadre;
}
