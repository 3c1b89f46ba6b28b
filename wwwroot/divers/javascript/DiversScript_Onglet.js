// The header frame of both spaces: the title, the identification fields,
// the pupil selector and the tab bar. The server writes the tab functions
// and the values (Onglet_NomTitre, Onglet_FormNom and the others) into the
// header page; this script gives the functions that text calls.
//
// Three forms are made here, named after the values of the page:
//   - Onglet_FormNom (the page form): posts "page" and "entete" to
//     Onglet_FormAction in the frame of the sub-tab; the pupil selector
//     select_combo belongs to it;
//   - Onglet_FormNomEntete: posts "entete" and "seconnecter" to
//     Onglet_FormActionEntete, which rebuilds this header (login, logout);
//   - Onglet_FormIdentification: the account "compte", the password "pwd"
//     and the button "bouton".
// Every text is shown as text; only the two labels of the identification
// fields are markup, written by the server already escaped. Needs
// DiversScript.js.
//
// For the keyboard and screen readers: each bar of tabs and of sub-tabs is
// a tab list, each tab and sub-tab a tab that takes the focus, Enter and
// Space do what the click does, the arrow keys (and Home, End) move along
// the bar, and the selected one says so; each bar is named (the tabs'
// after the space, the sub-tabs after the tab they belong to); a sub-tab
// without a caption is
// named after its tab; the identification fields have their labels, the
// pupil selector its name, and a caption's colour is chosen from its
// background's brightness. Once a login is accepted the focus goes to the
// selected tab.
"use strict";

var Onglet_TexteSeConnecter = "Se connecter";
var Onglet_TexteSeDeconnecter = "Se d\xE9connecter";
var Onglet_TexteAucunEleve = "aucun \xE9l\xE8ve";
var Onglet_SeparateurEleves = "\xB5";
var Onglet_NomListeEleves = "\xC9l\xE8ve";
// The captions of the tabs, by the name of their function.
var Onglet_Libelles = {};
var Onglet_QuestionPageModifiee =
  "Les modifications de cette page n'ont pas \xE9t\xE9 enregistr\xE9es.\nVoulez-vous quitter la page sans les enregistrer ?";

function Onglet_Connexion() {
  try {
    return top.enteteconnexion || null;
  } catch (e) {
    return null;
  }
}

function Onglet_Element(ABalise, AClasse, ATexte) {
  var LElement = document.createElement(ABalise);
  if (AClasse) LElement.className = AClasse;
  if (ATexte !== undefined && ATexte !== null) LElement.appendChild(document.createTextNode(String(ATexte)));
  return LElement;
}

function Onglet_Champ(AFormulaire, AType, ANom) {
  var LChamp = document.createElement("input");
  LChamp.type = AType;
  LChamp.name = ANom;
  AFormulaire.appendChild(LChamp);
  return LChamp;
}

function Onglet_Formulaire(ANom, AAction) {
  var LFormulaire = document.createElement("form");
  LFormulaire.name = ANom;
  // The selector names its form by id.
  LFormulaire.id = ANom;
  LFormulaire.method = "post";
  LFormulaire.acceptCharset = "ISO-8859-1";
  if (AAction) LFormulaire.action = AAction;
  return LFormulaire;
}

function Onglet_FormulairePage() { return document.forms[Onglet_FormNom]; }
function Onglet_ListeEleves() {
  var LFormulaire = Onglet_FormulairePage();
  return LFormulaire ? LFormulaire.elements["select_combo"] : null;
}

// The two forms that post: the page form and the header form.
function Onglet_Initialisation() {
  var LPage = Onglet_Formulaire(Onglet_FormNom, Onglet_FormAction);
  LPage.className = "hide";
  Onglet_Champ(LPage, "hidden", "page");
  Onglet_Champ(LPage, "hidden", "entete");
  InsererALaPlaceDuScript(LPage);
  var LEntete = Onglet_Formulaire(Onglet_FormNomEntete, Onglet_FormActionEntete);
  LEntete.className = "hide";
  LEntete.target = "_self";
  Onglet_Champ(LEntete, "hidden", "entete");
  Onglet_Champ(LEntete, "hidden", "seconnecter");
  InsererALaPlaceDuScript(LEntete);
}

function Onglet_ComposeTitre() {
  var LTable = Onglet_Element("table", "Onglet_Titre");
  LTable.setAttribute("width", "100%");
  LTable.setAttribute("cellspacing", "0");
  LTable.setAttribute("cellpadding", "0");
  var LLigne = LTable.insertRow(-1);
  var LTitre = LLigne.insertCell(-1);
  LTitre.className = "Texte11 Onglet_NomTitre";
  LTitre.id = "idtitre";
  LTitre.appendChild(document.createTextNode(Onglet_NomTitre));
  var LEtablissement = LLigne.insertCell(-1);
  LEtablissement.className = "Texte11 Onglet_Etablissement";
  LEtablissement.id = "idetablissement";
  LEtablissement.setAttribute("align", "right");
  LEtablissement.appendChild(document.createTextNode(Onglet_NomEtablissement));
  InsererALaPlaceDuScript(LTable);
}

// An identification field (id "id" + its name) after its label, read only
// until the header's initialisation opens it.
function Onglet_Saisie(AFormulaire, ALibelle, AType, ANom, AClasse, ARemplissage) {
  var LLibelle = Onglet_Element("label", "Texte10 Onglet_Libelle");
  LLibelle.innerHTML = String(ALibelle);
  LLibelle.htmlFor = "id" + ANom;
  AFormulaire.appendChild(LLibelle);
  var LChamp = Onglet_Champ(AFormulaire, AType, ANom);
  LChamp.id = "id" + ANom;
  LChamp.className = AClasse;
  LChamp.readOnly = true;
  LChamp.autocomplete = ARemplissage;
  return LChamp;
}

// The labels are markup that the server escaped ("Identifiant&nbsp;:").
function Onglet_ComposeIdentification(ALibelleCompte, ALibelleMotDePasse) {
  var LFormulaire = Onglet_Formulaire(Onglet_FormIdentification, "");
  LFormulaire.className = "Onglet_Identification";
  LFormulaire.addEventListener("submit", function (AEvenement) {
    AEvenement.preventDefault();
    SeConnecter();
  });
  Onglet_Saisie(LFormulaire, ALibelleCompte, "text", "compte", "Texte10 Onglet_SaisieNom", "username");
  Onglet_Saisie(LFormulaire, ALibelleMotDePasse, "password", "pwd", "Texte10 OngletSaisieMotDePasse",
                "current-password");
  var LBouton = Onglet_Champ(LFormulaire, "submit", "bouton");
  LBouton.id = "idbouton";
  LBouton.className = "Texte10 Onglet_Bouton";
  LBouton.value = Onglet_EstConnecte ? Onglet_TexteSeDeconnecter : Onglet_TexteSeConnecter;
  LBouton.disabled = true;

  // The pupil selector, a field of the page form.
  var LListe = document.createElement("select");
  LListe.name = "select_combo";
  LListe.id = "idselectcombo";
  LListe.className = "Texte10 Onglet_ListeEleves";
  LListe.setAttribute("aria-label", Onglet_NomListeEleves);
  LListe.setAttribute("form", Onglet_FormNom);
  LListe.style.display = "none";
  LListe.appendChild(new Option(Onglet_TexteAucunEleve));
  LListe.addEventListener("change", Onglet_ChangerEleve);
  LFormulaire.appendChild(LListe);
  InsererALaPlaceDuScript(LFormulaire);
}

// A tab: its caption in the bar; a click opens the tab on its current
// sub-tab. `AAppel` is "name(posname)", as the server writes it.
function Onglet_ComposeOnglet(ANumero, AAppel, ALibelle, ALargeur) {
  var LTable = Onglet_Element("table", "Onglet_Cadre");
  LTable.setAttribute("cellspacing", "0");
  LTable.setAttribute("cellpadding", "0");
  var LLigne = LTable.insertRow(-1);
  var LGauche = LLigne.insertCell(-1);
  LGauche.className = "Onglet_Bord";
  var LImage = document.createElement("img");
  LImage.src = Onglet_ImageGauche;
  LImage.alt = "";
  LGauche.appendChild(LImage);
  var LCellule = LLigne.insertCell(-1);
  LCellule.id = "Onglet" + ANumero;
  LCellule.className = "Onglet_Onglet";
  Onglet_RendreActivable(LCellule);
  // Only the layout of the tab: nothing between the tab list and its tab.
  LTable.setAttribute("role", "presentation");
  LLigne.parentNode.setAttribute("role", "presentation");
  LLigne.setAttribute("role", "presentation");
  LGauche.setAttribute("role", "presentation");
  LCellule.style.width = (parseInt(ALargeur, 10) || 0) + "px";
  LCellule.appendChild(document.createTextNode(String(ALibelle)));
  var LDroite = LLigne.insertCell(-1);
  LDroite.className = "Onglet_Bord";
  LDroite.setAttribute("role", "presentation");
  LImage = document.createElement("img");
  LImage.src = Onglet_ImageDroite;
  LImage.alt = "";
  LDroite.appendChild(LImage);
  var LAppel = /^([A-Za-z0-9_]+)\(pos([A-Za-z0-9_]+)\)$/.exec(String(AAppel));
  if (LAppel) {
    Onglet_Libelles[LAppel[1]] = String(ALibelle);
    LTable.addEventListener("click", function () {
      var LFonction = window[LAppel[1]];
      if (typeof LFonction == "function") LFonction(window["pos" + LAppel[2]]);
    });
  }
  InsererALaPlaceDuScript(LTable);
  Onglet_ListeOnglets(LTable.parentNode);
}

// ------------------------------------------------------------ keyboard

// A tab or sub-tab: focusable, a tab for screen readers, Enter and Space
// click it, the arrow keys move the focus along its bar.
function Onglet_RendreActivable(AElement) {
  AElement.setAttribute("role", "tab");
  AElement.setAttribute("aria-selected", "false");
  AElement.tabIndex = 0;
  AElement.addEventListener("keydown", function (AEvenement) {
    if (AEvenement.key == "Enter" || AEvenement.key == " ") {
      AEvenement.preventDefault();
      AElement.click();
      return;
    }
    var LVoisin = Onglet_Voisin(AElement, AEvenement.key);
    if (!LVoisin) return;
    AEvenement.preventDefault();
    LVoisin.focus();
  });
}

// The tab of the bar that a key moves to from a tab: the next or previous
// one shown (round the bar), the first or the last; null for another key.
var Onglet_Deplacements = { ArrowRight: 1, ArrowDown: 1, ArrowLeft: -1, ArrowUp: -1 };
function Onglet_Voisin(AOnglet, ATouche) {
  var LBarre = AOnglet.closest ? AOnglet.closest("[role=tablist]") : null;
  if (!LBarre) return null;
  var LOnglets = Array.prototype.filter.call(LBarre.querySelectorAll("[role=tab]"), function (AAutre) {
    return AAutre.className != "hide";
  });
  var LPlace = LOnglets.indexOf(AOnglet);
  if (LPlace < 0 || LOnglets.length == 0) return null;
  if (ATouche == "Home") return LOnglets[0];
  if (ATouche == "End") return LOnglets[LOnglets.length - 1];
  if (!Onglet_Deplacements[ATouche]) return null;
  return LOnglets[(LPlace + Onglet_Deplacements[ATouche] + LOnglets.length) % LOnglets.length];
}

// The row of cells that holds the tabs (or sub-tabs) of `ACellule`: a tab
// list, in a table and cells that are only its layout. Called for each tab
// as the page is read: the cells read so far.
function Onglet_ListeOnglets(ACellule) {
  var LLigne = ACellule ? ACellule.parentNode : null;
  if (!LLigne || LLigne.tagName != "TR") return;
  LLigne.setAttribute("role", "tablist");
  for (var i = 0; i < LLigne.cells.length; i++)
    if (!LLigne.cells[i].hasAttribute("role")) LLigne.cells[i].setAttribute("role", "presentation");
  for (var LTable = LLigne.parentNode; LTable && LTable.tagName != "TABLE"; LTable = LTable.parentNode);
  if (!LTable) return;
  LTable.setAttribute("role", "presentation");
  for (var j = 0; j < LTable.rows.length; j++) {
    if (LTable.rows[j] == LLigne) continue;
    LTable.rows[j].setAttribute("role", "presentation");
    for (var k = 0; k < LTable.rows[j].cells.length; k++) LTable.rows[j].cells[k].setAttribute("role", "presentation");
  }
}

// Each tab list named: the bar of the tabs after the space (its title),
// the bar of the sub-tabs after the tab whose sub-tabs it shows.
function Onglet_NommerListes() {
  var LListes = document.querySelectorAll("[role=tablist]");
  for (var i = 0; i < LListes.length; i++) {
    var LNom = "";
    var LOnglets = LListes[i].querySelectorAll("[role=tab]");
    for (var j = 0; j < LOnglets.length && LNom == ""; j++) {
      if (/^Onglet[0-9]+$/.test(LOnglets[j].id) && typeof Onglet_NomTitre != "undefined") LNom = String(Onglet_NomTitre);
      var LSous = /^btn([A-Za-z0-9]+)_/.exec(LOnglets[j].id);
      if (LSous && LOnglets[j].className != "hide" && Onglet_Libelles[LSous[1]]) LNom = Onglet_Libelles[LSous[1]];
    }
    if (LNom != "") LListes[i].setAttribute("aria-label", LNom);
  }
}

// The sub-tabs the server wrote ("btn<tab>_<sub-tab>" cells that answer a
// click) and the spacer picture above them, once the header is read.
function Onglet_PreparerSousOnglets() {
  var LCellules = document.querySelectorAll("td[id^=btn][onclick]");
  for (var i = 0; i < LCellules.length; i++) {
    Onglet_RendreActivable(LCellules[i]);
    // "btn<tab>_<sub-tab>": a sub-tab shown without a caption opens its
    // tab's page, and is named after it.
    var LOnglet = /^btn([A-Za-z0-9]+)_/.exec(LCellules[i].id);
    if (LCellules[i].textContent.trim() == "" && LOnglet && Onglet_Libelles[LOnglet[1]])
      LCellules[i].setAttribute("aria-label", Onglet_Libelles[LOnglet[1]]);
    LCellules[i].setAttribute("aria-selected", String(LCellules[i].className == "Onglet_SousOngletSelectionne"));
    Onglet_ListeOnglets(LCellules[i]);
  }
  Onglet_NommerListes();
  var LImages = document.querySelectorAll("img:not([alt])");
  for (var j = 0; j < LImages.length; j++) LImages[j].alt = "";
}
document.addEventListener("DOMContentLoaded", Onglet_PreparerSousOnglets);

// The header page's initialisation ends by placing the focus in the
// identification fields (FocusSaisieConnection, written by the server):
// once a login is accepted, the header that follows it gives the focus to
// the selected tab instead of leaving it on the page's body; when it was
// refused, the home page that says why keeps the focus on its message.
function Onglet_FocusApresInitialisation() {
  if (!Onglet_EstConnecte) {
    var LMessage = Onglet_MessageAccueil();
    if (LMessage) LMessage.focus();
    return;
  }
  if (!document.hasFocus()) return;
  var LActif = document.activeElement;
  if (LActif && LActif !== document.body) return;
  var LChoisi = document.querySelector("[role=tab][aria-selected=true]");
  if (LChoisi) LChoisi.focus();
}

// The message of the home page in the page frame (a refused login), or null.
function Onglet_MessageAccueil() {
  try {
    var LFormulaire = Onglet_FormulairePage();
    var LCadre = LFormulaire ? window.parent.frames[LFormulaire.target] : null;
    var LMessage = LCadre ? LCadre.document.getElementById("messageaccueil") : null;
    return LMessage && LMessage.getAttribute("role") == "alert" ? LMessage : null;
  } catch (e) {
    return null;
  }
}
document.addEventListener("DOMContentLoaded", function () {
  var LServeur = window.FocusSaisieConnection;
  if (typeof LServeur != "function") return;
  window.FocusSaisieConnection = function () {
    LServeur();
    Onglet_FocusApresInitialisation();
  };
});

function changeclass(AId, AClasse) {
  var LElement = document.getElementById(AId);
  if (!LElement) return;
  LElement.className = AClasse;
  if (LElement.getAttribute("role") != "tab") return;
  LElement.setAttribute("aria-selected", String(/Selectionne$/.test(AClasse)));
  // Another tab's sub-tabs shown: their bar is named after it.
  Onglet_NommerListes();
}

function changecouleurcellule(AId, ACouleur) {
  var LElement = document.getElementById(AId);
  if (!LElement) return;
  LElement.style.backgroundColor = ACouleur;
  LElement.style.color = CouleurTexteContrastee(ACouleur);
}

function changecouleurbordure(AId, ACouleur) {
  var LElement = document.getElementById(AId);
  if (LElement) LElement.style.borderColor = ACouleur;
}

// A page with changes not saved is left only when the user agrees; when
// they hold the entry given back after the session's end, the question
// names it.
// The refusal page of an entry (which the window keeps all the same) says
// so; the page given an entry back names those the window still keeps.
function Onglet_QuitterPageModifiee() {
  var LConnexion = Onglet_Connexion();
  if (!LConnexion || !LConnexion.PageModifiee) return true;
  var LFonction = function (ANom) { return typeof LConnexion[ANom] == "function"; };
  var LRefus = LFonction("Connexion_SaisieDeLaPageRefus") ? LConnexion.Connexion_SaisieDeLaPageRefus() : null;
  if (LRefus !== null) return window.confirm(QuestionSaisieRefuseeGardee(LRefus));
  var LReprise = LFonction("Connexion_SaisieReprise") ? LConnexion.Connexion_SaisieReprise() : null;
  var LRefusee = LReprise !== null && LFonction("Connexion_SaisieRepriseRefusee") &&
                 LConnexion.Connexion_SaisieRepriseRefusee();
  var LAutres = LFonction("Connexion_SaisiesEnAttente") ? LConnexion.Connexion_SaisiesEnAttente() : [];
  return window.confirm(LReprise !== null ? QuestionSaisieReprise(LReprise, LRefusee, LAutres)
                                          : Onglet_QuestionPageModifiee);
}

function ChangementOngletImpossible() { return !Onglet_QuitterPageModifiee(); }
// A logout agreed gives the changes up at once: the header that follows
// it brings the home page without asking again. While the window keeps
// entries refused at the session's end, the question names them (a logout
// forgets them), unless that session is over: its logout then only brings
// the login, the entries kept (SeDeconnecter), and nothing is lost.
function DeconnexionImpossible() {
  var LConnexion = Onglet_Connexion();
  var LGardes = LConnexion && typeof LConnexion.Connexion_SaisiesGardees == "function"
              ? LConnexion.Connexion_SaisiesGardees(null) : [];
  var LTerminee = LGardes.length > 0 && typeof LConnexion.Connexion_SessionTerminee == "function" &&
                  LConnexion.Connexion_SessionTerminee();
  if (LGardes.length > 0 && !LTerminee) {
    if (!window.confirm(QuestionDeconnexionSaisieGardee(LGardes, !!LConnexion.PageModifiee))) return true;
  } else if (!Onglet_QuitterPageModifiee()) {
    return true;
  }
  PageModifiee(false);
  return false;
}

// The page of a sub-tab (its name, APage) opened as its tab and that
// sub-tab open it; false when this header has none of that name.
function Onglet_OuvrirPage(APage) {
  var LCellules = Array.prototype.slice.call(document.querySelectorAll("td[id^=btn][onclick]"));
  for (var i = 0; i < LCellules.length; i++) {
    var LNoms = /^btn([A-Za-z0-9]+)_(.+)$/.exec(LCellules[i].id);
    if (!LNoms || LNoms[2] != String(APage) || typeof window[LNoms[1]] != "function") continue;
    // Its rank among the sub-tabs of its tab.
    var LRang = LCellules.filter(function (C) { return C.id.indexOf("btn" + LNoms[1] + "_") == 0; })
                         .indexOf(LCellules[i]) + 1;
    var LFocus = document.activeElement && document.activeElement.getAttribute &&
                 document.activeElement.getAttribute("role") == "tab";
    window[LNoms[1]](LRang);
    var LChoisi = document.querySelector("[role=tab][aria-selected=true]");
    if (LFocus && LChoisi) LChoisi.focus();
    return true;
  }
  return false;
}

function PageModifiee(AModifiee) {
  var LConnexion = Onglet_Connexion();
  if (LConnexion) LConnexion.PageModifiee = !!AModifiee;
}

// The pupils of the parent, names joined by the separator; the one chosen
// before stays chosen, else the first, which the next requests then carry.
function remplircombo(AListe) {
  var LListe = Onglet_ListeEleves();
  if (!LListe) return;
  var LNoms = String(AListe === undefined || AListe === null ? "" : AListe).split(Onglet_SeparateurEleves)
    .filter(function (ANom) { return ANom != ""; });
  while (LListe.options.length > 0) LListe.remove(0);
  var LConnexion = Onglet_Connexion();
  if (LNoms.length == 0) {
    LListe.appendChild(new Option(Onglet_TexteAucunEleve));
    LListe.style.display = "none";
    return;
  }
  var LChoix = LConnexion ? LConnexion.Connexion_EleveChoisi() : "";
  var LIndex = 0;
  for (var i = 0; i < LNoms.length; i++) {
    LListe.appendChild(new Option(LNoms[i], LNoms[i]));
    if (LNoms[i] == LChoix) LIndex = i;
  }
  LListe.selectedIndex = LIndex;
  if (LConnexion) LConnexion.Connexion_ChoisirEleve(LNoms[LIndex]);
  LListe.style.display = "";
}

// Another pupil: the current page again, for that pupil (once agreed,
// the changes are given up: the tab it opens asks nothing again).
function Onglet_ChangerEleve() {
  var LListe = Onglet_ListeEleves();
  var LConnexion = Onglet_Connexion();
  if (!LListe || !LConnexion || LListe.selectedIndex < 0) return;
  if (ChangementOngletImpossible()) {
    var LChoix = LConnexion.Connexion_EleveChoisi();
    for (var i = 0; i < LListe.options.length; i++)
      if (LListe.options[i].value == LChoix) LListe.selectedIndex = i;
    return;
  }
  PageModifiee(false);
  LConnexion.Connexion_ChoisirEleve(LListe.options[LListe.selectedIndex].value);
  revenirsuronglet();
}
