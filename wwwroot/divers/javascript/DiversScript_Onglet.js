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
"use strict";

var Onglet_TexteSeConnecter = "Se connecter";
var Onglet_TexteSeDeconnecter = "Se d\xE9connecter";
var Onglet_TexteAucunEleve = "aucun \xE9l\xE8ve";
var Onglet_SeparateurEleves = "\xB5";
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
  var LLibelle = Onglet_Element("span", "Texte10 Onglet_Libelle");
  LLibelle.innerHTML = String(ALibelle);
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
  LCellule.style.width = (parseInt(ALargeur, 10) || 0) + "px";
  LCellule.appendChild(document.createTextNode(String(ALibelle)));
  var LDroite = LLigne.insertCell(-1);
  LDroite.className = "Onglet_Bord";
  LImage = document.createElement("img");
  LImage.src = Onglet_ImageDroite;
  LImage.alt = "";
  LDroite.appendChild(LImage);
  var LAppel = /^([A-Za-z0-9_]+)\(pos([A-Za-z0-9_]+)\)$/.exec(String(AAppel));
  if (LAppel) {
    LTable.addEventListener("click", function () {
      var LFonction = window[LAppel[1]];
      if (typeof LFonction == "function") LFonction(window["pos" + LAppel[2]]);
    });
  }
  InsererALaPlaceDuScript(LTable);
}

function changeclass(AId, AClasse) {
  var LElement = document.getElementById(AId);
  if (LElement) LElement.className = AClasse;
}

function changecouleurcellule(AId, ACouleur) {
  var LElement = document.getElementById(AId);
  if (LElement) LElement.style.backgroundColor = ACouleur;
}

function changecouleurbordure(AId, ACouleur) {
  var LElement = document.getElementById(AId);
  if (LElement) LElement.style.borderColor = ACouleur;
}

// A page with changes not saved is left only when the user agrees.
function Onglet_QuitterPageModifiee() {
  var LConnexion = Onglet_Connexion();
  if (!LConnexion || !LConnexion.PageModifiee) return true;
  return window.confirm(Onglet_QuestionPageModifiee);
}

function ChangementOngletImpossible() { return !Onglet_QuitterPageModifiee(); }
function DeconnexionImpossible() { return !Onglet_QuitterPageModifiee(); }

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

// Another pupil: the current page again, for that pupil.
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
  LConnexion.Connexion_ChoisirEleve(LListe.options[LListe.selectedIndex].value);
  revenirsuronglet();
}
