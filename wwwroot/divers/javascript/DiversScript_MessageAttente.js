// The wait page answered while a session of this address was opened less
// than a second ago: a small window shows the message, then the space is
// asked for again.
//
// creerfenetre (AMessage, AChemin): AMessage is a fixed text of the
// server whose lines are separated by "<br>"; each line is shown as text.
// AChemin is the space to ask for again ("/parent" or "/professeur");
// any other value (the empty text included) asks for nothing.
"use strict";

var MessageAttente_DelaiMs = 1500;
var MessageAttente_Espaces = ["/parent", "/professeur"];

function creerfenetre(AMessage, AChemin) {
  var LFenetre = document.createElement("div");
  LFenetre.className = "FenetreAttente";
  var LMessage = document.createElement("div");
  LMessage.className = "FenetreAttente_Message";
  var LLignes = String(AMessage === undefined || AMessage === null ? "" : AMessage).split(/<br\s*\/?>/i);
  for (var i = 0; i < LLignes.length; i++) {
    if (i > 0) LMessage.appendChild(document.createElement("br"));
    LMessage.appendChild(document.createTextNode(LLignes[i]));
  }
  LFenetre.appendChild(LMessage);
  var LPatience = document.createElement("div");
  LPatience.className = "FenetreAttente_Patience";
  LFenetre.appendChild(LPatience);
  (document.body || document.documentElement).appendChild(LFenetre);

  if (MessageAttente_Espaces.indexOf(AChemin) >= 0)
    window.setTimeout(function () { window.location.replace(AChemin); }, MessageAttente_DelaiMs);
  return LFenetre;
}

if (typeof module !== "undefined" && module.exports)
  module.exports = { creerfenetre: creerfenetre, MessageAttente_Espaces: MessageAttente_Espaces };
