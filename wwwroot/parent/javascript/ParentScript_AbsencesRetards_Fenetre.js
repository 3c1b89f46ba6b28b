// The window of the events of a cell of the absences grids, opened by a
// click on the cell (or Enter on it) and closed by its button, the Escape
// key or a click on another cell. It is a dialog: the focus goes to its
// close button, and back to the cell once it is closed.
//
// Its content, as the server wrote it: "kind,colour" (absent, retard or
// exclu; noir, or rouge when an event waits for its reason), then lines,
// each opened by "$*": "style,colour,text" with further ",colour,text"
// pairs; a colour is six hexadecimal digits. Texts are shown as text
// ("&nbsp;" alone is an empty line).
"use strict";

var AbsencesRetards_TitresFenetre = { absent: "Absence", retard: "Retard", exclu: "Exclusion de cours" };
var AbsencesRetards_SeparateurLigne = "$*";
var AbsencesRetards_IdFenetre = "fenetreabsences";
var AbsencesRetards_TexteFermer = "Fermer";

function AbsencesRetards_FermerFenetre() {
  var LFenetre = document.getElementById(AbsencesRetards_IdFenetre);
  if (!LFenetre || !LFenetre.parentNode) return;
  LFenetre.parentNode.removeChild(LFenetre);
  FermerDialogue(LFenetre);
}

// The lines of the content: each { Classe, Morceaux: [{ Couleur, Texte }] }.
function AbsencesRetards_LignesFenetre(AContenu) {
  var LParties = String(AContenu).split(AbsencesRetards_SeparateurLigne);
  var LEntete = LParties[0].split(",");
  var LLignes = [];
  for (var i = 1; i < LParties.length; i++) {
    var LChamps = LParties[i].split(",");
    var LLigne = { Classe: /^[A-Za-z0-9_]{1,40}$/.test(LChamps[0]) ? LChamps[0] : "", Morceaux: [] };
    for (var j = 1; j + 1 < LChamps.length; j += 2)
      LLigne.Morceaux.push({ Couleur: /^[0-9A-Fa-f]{6}$/.test(LChamps[j]) ? LChamps[j] : "000000",
                             Texte: LChamps[j + 1] == "&nbsp;" ? "\xA0" : LChamps[j + 1] });
    LLignes.push(LLigne);
  }
  return { Genre: LEntete[0] || "", Rouge: LEntete[1] == "rouge", Lignes: LLignes };
}

function AbsencesRetards_OuvrirFenetre(AContenu) {
  var LOuverte = document.getElementById(AbsencesRetards_IdFenetre);
  if (LOuverte && LOuverte.parentNode) LOuverte.parentNode.removeChild(LOuverte);
  var LContenu = AbsencesRetards_LignesFenetre(AContenu);
  var LFenetre = Parent_Element("div", "AbsencesRetards_Fenetre" + (LContenu.Rouge ? " AbsencesRetards_FenetreRouge" : ""));
  LFenetre.id = AbsencesRetards_IdFenetre;
  var LTitre = Parent_Element("div", "AbsencesRetards_FenetreTitre", null, LFenetre);
  var LNom = Parent_Element("span", "", AbsencesRetards_TitresFenetre[LContenu.Genre] || "", LTitre);
  LNom.id = AbsencesRetards_IdFenetre + "_titre";
  var LFermer = Parent_Element("button", "AbsencesRetards_FenetreFermer avecmain", AbsencesRetards_TexteFermer, LTitre);
  LFermer.type = "button";
  LFermer.id = "fermerfenetreabsences";
  LFermer.addEventListener("click", AbsencesRetards_FermerFenetre);
  var LCorps = Parent_Element("div", "AbsencesRetards_FenetreCorps", null, LFenetre);
  for (var i = 0; i < LContenu.Lignes.length; i++) {
    var LLigne = Parent_Element("div", LContenu.Lignes[i].Classe, null, LCorps);
    for (var m = 0; m < LContenu.Lignes[i].Morceaux.length; m++) {
      var LMorceau = LContenu.Lignes[i].Morceaux[m];
      var LTexte = Parent_Element("span", "", LMorceau.Texte, LLigne);
      LTexte.style.color = "#" + LMorceau.Couleur;
    }
  }
  LCorps.id = AbsencesRetards_IdFenetre + "_corps";
  LFenetre.setAttribute("aria-describedby", LCorps.id);
  document.body.appendChild(LFenetre);
  // Escape closes it too (DiversScript.js).
  OuvrirDialogue(LFenetre, LNom, AbsencesRetards_FermerFenetre, LFermer);
  return LFenetre;
}

// What a screen reader says of a cell that opens a window, before its own
// text (the colour tells it on the screen): the kind of its events, and
// that they wait for their reason when the cell does not say so.
var AbsencesRetards_TexteAJustifier = " \xE0 justifier";
function AbsencesRetards_TexteCellule(AContenu, ATexteCellule) {
  var LContenu = AbsencesRetards_LignesFenetre(AContenu);
  var LTexte = AbsencesRetards_TitresFenetre[LContenu.Genre] || "";
  if (LContenu.Rouge && !/justifier/i.test(ATexteCellule)) LTexte += AbsencesRetards_TexteAJustifier;
  return LTexte;
}
