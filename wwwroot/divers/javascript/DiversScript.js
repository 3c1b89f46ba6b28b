// Readers of the data texts that the server gives to the pages, and the
// helpers every page uses to show them.
//
// A data text is cut into items by separators: "^%" between the items of a
// list, "\xA7|" between fields and "@\xA3" between records; each page says
// which level uses which. A reader takes the items from the front of its
// text, one call per item; a number, a boolean or a date that cannot be
// read makes the call answer null (the item is consumed all the same).
//
// Texts read from the data are shown as text only (AjouterTexte), never
// as markup; a value typed by the user is stripped of the separators before
// it is sent (NettoyerSaisie).
"use strict";

var SeparateurListe = "^%";
var SeparateurChamp = "\xA7|";
var SeparateurEnregistrement = "@\xA3";
// Every separator sequence of the data texts, the longest first.
var SeparateursDonnees = ["?#?", "/#/", "\xB5$", "$*", "^%", "\xA7|", "@\xA3", "!#", "\xB5", "*"];

function LecteurDonnees(ATexte) {
  var LNul = String(ATexte === undefined || ATexte === null ? "" : ATexte).indexOf("\x00");
  this.Texte = LNul < 0 ? String(ATexte === undefined || ATexte === null ? "" : ATexte)
                        : String(ATexte).substr(0, LNul);
}

// The text before the first separator; the rest stays. Without the
// separator, the whole text, and nothing stays.
LecteurDonnees.prototype.Champ = function (ASeparateur) {
  var LPosition = ASeparateur ? this.Texte.indexOf(ASeparateur) : -1;
  var LChamp;
  if (LPosition < 0) {
    LChamp = this.Texte;
    this.Texte = "";
  } else {
    LChamp = this.Texte.substr(0, LPosition);
    this.Texte = this.Texte.substr(LPosition + ASeparateur.length);
  }
  return LChamp;
};

LecteurDonnees.prototype.Chaine = function (ASeparateur) { return this.Champ(ASeparateur); };

// A decimal integer with an optional sign; null when it is not one.
LecteurDonnees.prototype.Entier = function (ASeparateur) {
  var LChamp = this.Champ(ASeparateur);
  if (!/^[+-]?[0-9]+$/.test(LChamp)) return null;
  var LValeur = parseInt(LChamp, 10);
  return LValeur >= -2147483648 && LValeur <= 2147483647 ? LValeur : null;
};

LecteurDonnees.prototype.EntierPositif = function (ASeparateur) {
  var LValeur = this.Entier(ASeparateur);
  return LValeur !== null && LValeur >= 0 ? LValeur : null;
};

// 0 for an empty text, without consuming anything.
LecteurDonnees.prototype.EntierPositifOuZero = function (ASeparateur) {
  return this.Texte == "" ? 0 : this.EntierPositif(ASeparateur);
};

// The default when the next item equals the marker (not consumed).
LecteurDonnees.prototype.EntierOuDefaut = function (ASeparateur, AMarqueur, ADefaut) {
  var LCopie = new LecteurDonnees(this.Texte);
  if (LCopie.Champ(ASeparateur) == AMarqueur) return ADefaut;
  return this.EntierPositif(ASeparateur);
};

// "1" or "true" (any case) true, "0" or "false" false, else null.
LecteurDonnees.prototype.Booleen = function (ASeparateur) {
  var LChamp = this.Champ(ASeparateur).toLowerCase();
  if (LChamp == "1" || LChamp == "true") return true;
  if (LChamp == "0" || LChamp == "false") return false;
  return null;
};

// A date written day, month, year separated by "/" or "."; null when the
// date does not exist.
LecteurDonnees.prototype.Date = function (ASeparateur) {
  var LParties = this.Champ(ASeparateur).split(/[\/.]/);
  if (LParties.length != 3) return null;
  for (var i = 0; i < 3; i++)
    if (!/^[0-9]+$/.test(LParties[i])) return null;
  var j = parseInt(LParties[0], 10), m = parseInt(LParties[1], 10), a = parseInt(LParties[2], 10);
  var LDate = new Date(a, m - 1, j);
  if (a < 1 || LDate.getFullYear() != a || LDate.getMonth() != m - 1 || LDate.getDate() != j) return null;
  return LDate;
};

LecteurDonnees.prototype.Vide = function () { return this.Texte == ""; };

// Every item of a text cut by one separator.
function ChampsDonnees(ATexte, ASeparateur) {
  var LLecteur = new LecteurDonnees(ATexte), LChamps = [];
  while (!LLecteur.Vide()) LChamps.push(LLecteur.Champ(ASeparateur));
  return LChamps;
}

// A typed value without any separator of the data texts.
function NettoyerSaisie(AValeur) {
  var LTexte = String(AValeur);
  for (var i = 0; i < SeparateursDonnees.length; i++)
    LTexte = LTexte.split(SeparateursDonnees[i]).join("");
  return LTexte;
}

// Shows a text in an element, as text.
function AjouterTexte(AElement, ATexte) {
  AElement.appendChild(document.createTextNode(ATexte === undefined || ATexte === null ? "" : String(ATexte)));
  return AElement;
}

function RemplacerTexte(AElement, ATexte) {
  while (AElement.firstChild) AElement.removeChild(AElement.firstChild);
  return AjouterTexte(AElement, ATexte);
}

// The two-digit form of a day, a month, an hour or a minute.
function DeuxChiffres(ANombre) { return (ANombre < 10 ? "0" : "") + ANombre; }

// dd/mm/yyyy.
function DateVersTexte(ADate) {
  return DeuxChiffres(ADate.getDate()) + "/" + DeuxChiffres(ADate.getMonth() + 1) + "/" + ADate.getFullYear();
}

// A person's name that the server signed with the session key (the pages
// of an identified session): the name, or "" when the signature does not
// hold. The key is the one the connection frame read at login. The name is
// followed by the separator and the filling, which holds letters and
// digits only: a name that holds the separator stays whole.
function DonneeNominative(AHexa) {
  var LCle = "";
  try {
    LCle = top.enteteconnexion.cle1 || "";
  } catch (e) {
    LCle = "";
  }
  if (LCle == "" || typeof DechiffrerDonneeSession != "function") return "";
  var LTexte = new LecteurDonnees(DechiffrerDonneeSession(AHexa, LCle, false, Cryptage_ModeSigne)).Texte;
  var LFin = LTexte.lastIndexOf(SeparateurListe);
  return LFin < 0 ? "" : LTexte.substr(0, LFin);
}

// In a script expression.
function afficherdonneesnominativesjavascript(AHexa) { return DonneeNominative(AHexa); }

// A node at the place of the script being read (a script of the page
// body calls it), or at the end of the body.
function InsererALaPlaceDuScript(ANoeud) {
  var LScript = document.currentScript;
  if (LScript && LScript.parentNode) LScript.parentNode.insertBefore(ANoeud, LScript);
  else if (document.body) document.body.appendChild(ANoeud);
  return ANoeud;
}

// In the page body, at the place of the script that calls it, as text.
function afficherdonneesnominatives(AHexa) { InsererALaPlaceDuScript(document.createTextNode(DonneeNominative(AHexa))); }

if (typeof module !== "undefined" && module.exports)
  module.exports = {
    LecteurDonnees: LecteurDonnees, ChampsDonnees: ChampsDonnees, NettoyerSaisie: NettoyerSaisie,
    DateVersTexte: DateVersTexte, SeparateurListe: SeparateurListe, SeparateurChamp: SeparateurChamp,
    SeparateurEnregistrement: SeparateurEnregistrement
  };
