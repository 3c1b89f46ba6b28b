// The page answered in place of a page of a space whose session has
// expired or was never identified: a message and a button that opens the
// space again, at the top of the window (the header and its frames go).
//
// PageExpiree_Initialisation (AEspace, AMessage): AEspace is "parent" or
// "professeur"; any other value gives the message without the button.
// AMessage, when given, is said (as text) in place of the expiry: the
// page then answers a session refused to this window (another address's),
// which ends it for this window all the same.
//
// The answer to an entry posted after the session's end (or refused so):
// the connection frame keeps the entry (DiversScript.js, "entries kept past
// the session's end"), which the page shows with the others the window
// keeps; the button then opens a new session in the header of the same
// window, which keeps them for their author's login.
"use strict";

var PageExpiree_Espaces = ["parent", "professeur"];

function PageExpiree_Initialisation(AEspace, AMessage) {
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
  var LRefus = typeof AMessage == "string" && AMessage != "";
  LTitre.appendChild(document.createTextNode(LRefus ? AMessage : "Votre session a expir\u00e9."));
  LCadre.appendChild(LTitre);

  if (!LRefus) {
    var LTexte = document.createElement("div");
    LTexte.className = "PageExpiree_Texte";
    LTexte.style.fontSize = "12px";
    LTexte.style.marginTop = "8px";
    LTexte.appendChild(document.createTextNode("Pour continuer, veuillez vous connecter de nouveau."));
    LCadre.appendChild(LTexte);
  }

  var LGardes = PageExpiree_SaisiesGardees(LRefus);
  if (LGardes.length > 0 && typeof MontrerSaisiesGardees == "function") {
    LCadre.style.width = "";
    LCadre.style.maxWidth = "560px";
    LCadre.style.textAlign = "left";
    MontrerSaisiesGardees(LCadre, LGardes);
  }
  if (PageExpiree_Espaces.indexOf(AEspace) >= 0) {
    var LBouton = document.createElement("button");
    LBouton.type = "button";
    LBouton.className = "PageExpiree_Bouton";
    LBouton.style.marginTop = "12px";
    LBouton.appendChild(document.createTextNode("Se reconnecter"));
    LBouton.onclick = function () {
      if (LGardes.length > 0 && PageExpiree_ReconnecterIci()) return;
      PageExpiree_Reconnecter(AEspace);
    };
    LCadre.appendChild(LBouton);
  }
  (document.body || document.documentElement).appendChild(LCadre);
  return LCadre;
}

// The entries the connection frame keeps, the one posted from this frame
// with them (kept because the session was refused to this window, seen
// from another address: AAutreAdresse; else at its end); the connection
// frame told that its session is over.
function PageExpiree_SaisiesGardees(AAutreAdresse) {
  try {
    var LConnexion = top.enteteconnexion;
    if (LConnexion && typeof LConnexion.Connexion_SessionExpiree == "function") LConnexion.Connexion_SessionExpiree();
    return LConnexion && typeof LConnexion.Connexion_SaisiesGardees == "function"
           ? LConnexion.Connexion_SaisiesGardees(window, AAutreAdresse ? LConnexion.Connexion_CauseAutreAdresse
                                                                       : LConnexion.Connexion_CauseFin) : [];
  } catch (e) {
    return [];
  }
}

// A new session in the header of this window, which keeps the entry: the
// focus on the login's field. False outside the frameset.
function PageExpiree_ReconnecterIci() {
  try {
    var LConnexion = top.enteteconnexion;
    if (!LConnexion || typeof LConnexion.Connexion_Reouvrir != "function") return false;
    LConnexion.Connexion_Reouvrir();
    return true;
  } catch (e) {
    return false;
  }
}

// Opens the space again in the whole window.
function PageExpiree_Reconnecter(AEspace) {
  if (PageExpiree_Espaces.indexOf(AEspace) < 0) return;
  var LFenetre = window.top || window;
  LFenetre.location.href = "/" + AEspace;
}

if (typeof module !== "undefined" && module.exports)
  module.exports = { PageExpiree_Initialisation: PageExpiree_Initialisation };
