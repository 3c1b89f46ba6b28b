// The parents' timetable, the detail page: the grid the server wrote, and
// the card of a lesson (FicheCours, written by the server into the page,
// calls ecrire with the lesson's texts), shown in the window "fen1" over
// the grid, every text as text; the window can be moved with the mouse.
// The card is a dialog: the focus goes to its close button, Escape or the
// button closes it, and the focus comes back to the lesson.
// The page runs InitialisationVekDetail twice (when its script is read and
// when the page is loaded): it only sets the layout and closes the card.
// Needs DiversScript.js.
"use strict";

// The layout numbers of a standard browser (the page's initialiser reads
// this flag to choose them).
var N = true;
var dimensioncolonne = dimensioncolonne || 0;
var bordx = 0, bordy = 0, intervalle = 0;
var EmploiDuTemps_TexteFermer = "X";
var EmploiDuTemps_NomFermer = "Fermer";
var EmploiDuTemps_LargeurFiche = "220px";
var EmploiDuTemps_Deplacement = null;

function InitialisationVekDetail(AClePage) {
  if (typeof initialiser == "function") initialiser();
  var LFenetre = document.getElementById("fen1");
  if (LFenetre) LFenetre.className = "StyleFen1h";
}

function EmploiDuTemps_Ligne(AParent, ATexte, AClasse) {
  if (ATexte === undefined || ATexte === null || ATexte === "") return;
  var LLigne = document.createElement("div");
  if (AClasse) LLigne.className = AClasse;
  AjouterTexte(LLigne, ATexte);
  AParent.appendChild(LLigne);
}

function FermerFicheCours() {
  var LFenetre = document.getElementById("fen1");
  if (!LFenetre) return;
  LFenetre.className = "StyleFen1h";
  FermerDialogue(LFenetre);
}

// The card: open-day column, slot, length in slots, the number of texts,
// the background, the length as time, subject, teacher, group, three
// unused, the lesson's text, its date, its hours, one unused.
function ecrire(AColonne, ACreneau, ADuree, ANombre, AFond, ADureeTexte, AMatiere, AProfesseur, AGroupe,
                AInutile1, AInutile2, AInutile3, ATexte, ADate, AHoraire) {
  var LFenetre = document.getElementById("fen1");
  if (!LFenetre) return;
  while (LFenetre.firstChild) LFenetre.removeChild(LFenetre.firstChild);
  var LCarte = document.createElement("div");
  LCarte.className = "EmploiDuTemps_Fiche";
  LCarte.style.backgroundColor = /^#[0-9A-Fa-f]{6}$/.test(AFond) ? AFond : "#FFFFFF";
  LCarte.style.width = EmploiDuTemps_LargeurFiche;
  LCarte.style.padding = "4px";
  LCarte.style.font = "11px Verdana, Arial, sans-serif";
  LCarte.style.border = "1px solid #999999";
  var LFermer = document.createElement("button");
  LFermer.type = "button";
  LFermer.className = "Fermer";
  LFermer.setAttribute("aria-label", EmploiDuTemps_NomFermer);
  LFermer.style.cssFloat = "right";
  LFermer.style.padding = "0 4px";
  LFermer.style.border = "0";
  AjouterTexte(LFermer, EmploiDuTemps_TexteFermer);
  LFermer.addEventListener("click", FermerFicheCours);
  LCarte.appendChild(LFermer);
  var LMatiere = document.createElement("div");
  LMatiere.id = "fichecours_titre";
  LMatiere.style.fontWeight = "bold";
  AjouterTexte(LMatiere, AMatiere);
  LCarte.appendChild(LMatiere);
  EmploiDuTemps_Ligne(LCarte, ADate + " " + AHoraire + " (" + ADureeTexte + ")");
  EmploiDuTemps_Ligne(LCarte, AProfesseur);
  EmploiDuTemps_Ligne(LCarte, AGroupe);
  EmploiDuTemps_Ligne(LCarte, ATexte);
  LFenetre.appendChild(LCarte);
  LFenetre.style.left = (bordx + (parseInt(AColonne, 10) || 0) * dimensioncolonne) + "px";
  LFenetre.style.top = (bordy + (parseInt(ACreneau, 10) || 0) * intervalle) + "px";
  LFenetre.className = "StyleFen1";
  // Told whole when it opens: the lesson's day, hours, teacher, group and text.
  LCarte.id = "fichecours";
  LFenetre.setAttribute("aria-describedby", LCarte.id);
  OuvrirDialogue(LFenetre, LMatiere, FermerFicheCours, LFermer);
}

// Moving the card with the mouse.
function activerfenetre(AEvenement) {
  var LFenetre = document.getElementById("fen1");
  var e = AEvenement || window.event;
  if (!LFenetre || !e) return;
  EmploiDuTemps_Deplacement = { x: e.clientX - LFenetre.offsetLeft, y: e.clientY - LFenetre.offsetTop };
  document.onmousemove = function (m) {
    if (!EmploiDuTemps_Deplacement) return;
    LFenetre.style.left = (m.clientX - EmploiDuTemps_Deplacement.x) + "px";
    LFenetre.style.top = (m.clientY - EmploiDuTemps_Deplacement.y) + "px";
  };
  document.onmouseup = function () {
    EmploiDuTemps_Deplacement = null;
    document.onmousemove = null;
  };
}
