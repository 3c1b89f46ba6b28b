// The page answered in place of a page of a space whose session has
// expired or was never identified: a message and a button that opens the
// space again, at the top of the window (the header and its frames go).
//
// PageExpiree_Initialisation (AEspace): AEspace is "parent" or
// "professeur"; any other value gives the message without the button.
"use strict";

var PageExpiree_Espaces = ["parent", "professeur"];

function PageExpiree_Initialisation(AEspace) {
  var LCadre = document.createElement("div");
  LCadre.className = "PageExpiree";
  LCadre.style.margin = "60px auto";
  LCadre.style.width = "360px";
  LCadre.style.padding = "16px";
  LCadre.style.border = "1px solid #666666";
  LCadre.style.backgroundColor = "#FFFFFF";
  LCadre.style.textAlign = "center";
  LCadre.style.fontFamily = "Verdana, Arial, sans-serif";

  var LTitre = document.createElement("div");
  LTitre.className = "PageExpiree_Titre";
  LTitre.style.fontSize = "14px";
  LTitre.style.fontWeight = "bold";
  LTitre.appendChild(document.createTextNode("Votre session a expir\u00e9."));
  LCadre.appendChild(LTitre);

  var LTexte = document.createElement("div");
  LTexte.className = "PageExpiree_Texte";
  LTexte.style.fontSize = "12px";
  LTexte.style.marginTop = "8px";
  LTexte.appendChild(document.createTextNode("Pour continuer, veuillez vous connecter de nouveau."));
  LCadre.appendChild(LTexte);

  if (PageExpiree_Espaces.indexOf(AEspace) >= 0) {
    var LBouton = document.createElement("button");
    LBouton.type = "button";
    LBouton.className = "PageExpiree_Bouton";
    LBouton.style.marginTop = "12px";
    LBouton.appendChild(document.createTextNode("Se reconnecter"));
    LBouton.onclick = function () { PageExpiree_Reconnecter(AEspace); };
    LCadre.appendChild(LBouton);
  }
  (document.body || document.documentElement).appendChild(LCadre);
  return LCadre;
}

// Opens the space again in the whole window.
function PageExpiree_Reconnecter(AEspace) {
  if (PageExpiree_Espaces.indexOf(AEspace) < 0) return;
  var LFenetre = window.top || window;
  LFenetre.location.href = "/" + AEspace;
}

if (typeof module !== "undefined" && module.exports)
  module.exports = { PageExpiree_Initialisation: PageExpiree_Initialisation };
