// The news of the parents' space as the server gives them. Needs
// DiversScript.js.
//
// The frame: "<title>^%", the categories "<number>\xA7|<name>\xA7|<picture>"
// joined by "@\xA3" (the first one "0", "En bref...", no picture) then "^%",
// the items offered "<number>\xA7|<category>\xA7|<title>\xA7|<answered 1/0>"
// joined by "@\xA3" then "^%".
//
// An item: fields joined by "@\xA3": its number, its title, its text, its
// signatory and its question title (these four as HTML text), answered
// (1/0), the kind of answer (0 information, 1 free text, 2 yes or no, 3 a
// list), then the answer part: the answers offered joined by "\xA7|" and
// the answer given (a free text, or the set of the positions chosen), and
// for a list whether several answers may be chosen.
"use strict";

var Actualites_GenreInformation = 0, Actualites_GenreTexte = 1, Actualites_GenreOuiNon = 2, Actualites_GenreListe = 3;

function Actualites_LireListe(ATexte) {
  var LItems = ChampsTermines(ATexte, SeparateurListe);
  var LListe = { Titre: LItems[0] || "", Categories: [], Informations: [] };
  var LCategories = LItems.length > 1 ? LItems[1].split(SeparateurEnregistrement) : [];
  for (var i = 0; i < LCategories.length; i++) {
    var LChamps = LCategories[i].split(SeparateurChamp);
    if (LChamps.length < 2) continue;
    LListe.Categories.push({ Numero: LChamps[0], Nom: LChamps[1], Image: LChamps[2] || "" });
  }
  var LInformations = LItems.length > 2 && LItems[2] != "" ? LItems[2].split(SeparateurEnregistrement) : [];
  for (var j = 0; j < LInformations.length; j++) {
    var LInfo = LInformations[j].split(SeparateurChamp);
    if (LInfo.length < 4 || !/^[0-9]+$/.test(LInfo[0])) continue;
    LListe.Informations.push({ Numero: LInfo[0], Categorie: LInfo[1], Titre: LInfo[2], Repondu: LInfo[3] == "1" });
  }
  return LListe;
}

// The positions chosen (1, 2 ...) of a set as the server writes it: the
// sum of 2^(n-1) for the positions 1 to 32, then "_" and the sum of
// 2^(n-33) for the positions 33 to 52 when there are any.
function Actualites_LireChoix(ATexte) {
  var LParties = String(ATexte).split("_"), LChoix = [];
  for (var p = 0; p < LParties.length && p < 2; p++) {
    var LValeur = /^[0-9]+$/.test(LParties[p]) ? parseInt(LParties[p], 10) : 0;
    for (var n = 0; n < 32; n++)
      if (Math.floor(LValeur / Math.pow(2, n)) % 2 == 1) LChoix.push(32 * p + n + 1);
  }
  return LChoix;
}

function Actualites_EcrireChoix(AChoix) {
  var LBas = 0, LHaut = 0;
  for (var i = 0; i < AChoix.length; i++) {
    var n = AChoix[i];
    if (n >= 1 && n <= 32) LBas += Math.pow(2, n - 1);
    else if (n >= 33 && n <= 52) LHaut += Math.pow(2, n - 33);
  }
  return String(LBas) + (LHaut > 0 ? "_" + LHaut : "");
}

function Actualites_LireActualite(ATexte) {
  var LEnregistrement = ChampsTermines(ATexte, SeparateurListe)[0] || "";
  var LChamps = LEnregistrement.split(SeparateurEnregistrement);
  if (LChamps.length < 9) return null;
  var LInfo = {
    Numero: LChamps[0], Titre: LChamps[1], Texte: LChamps[2], Signataire: LChamps[3], TitreQuestion: LChamps[4],
    Repondu: LChamps[5] == "1", Genre: parseInt(LChamps[6], 10), Reponses: [], Reponse: "", Choix: [],
    Multiple: false
  };
  if (LInfo.Genre == Actualites_GenreTexte) LInfo.Reponse = TexteSaisiDonnees(LChamps[8]);
  if (LInfo.Genre == Actualites_GenreOuiNon || LInfo.Genre == Actualites_GenreListe) {
    LInfo.Reponses = LChamps[7] == "" ? [] : LChamps[7].split(SeparateurChamp);
    LInfo.Choix = LInfo.Repondu ? Actualites_LireChoix(LChamps[8]) : [];
    LInfo.Multiple = LInfo.Genre == Actualites_GenreListe && LChamps[9] == "1";
  }
  return LInfo;
}

if (typeof module !== "undefined" && module.exports)
  module.exports = { Actualites_LireChoix: Actualites_LireChoix, Actualites_EcrireChoix: Actualites_EcrireChoix };
