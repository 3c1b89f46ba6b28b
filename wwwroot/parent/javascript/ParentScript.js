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

// A detail request of the parents' space into a frame of the page: the
// page name and action, the session's request header (with the pupil
// chosen in the header), the data signed with the session key. False when
// the page stands outside an identified session. Needs
// DiversScript_Cryptage.js, which every page loads.
function Parent_DemanderDetail(APage, AAction, ADonnees, ACadre) {
  var LConnexion = Parent_Connexion();
  if (!LConnexion || !LConnexion.cle1 || typeof ChiffrerDonneeSession != "function") return false;
  var LFormulaire = document.createElement("form");
  LFormulaire.method = "post";
  LFormulaire.action = "aiguillageparentdetail.htm";
  LFormulaire.target = ACadre;
  LFormulaire.acceptCharset = "ISO-8859-1";
  LFormulaire.className = "hide";
  var LChamps = { page: APage + SeparateurListe + AAction, entete: "",
                  donnees: ChiffrerDonneeSession(String(ADonnees), LConnexion.cle1, false, Cryptage_ModeSigne) };
  for (var LNom in LChamps) {
    var LChamp = document.createElement("input");
    LChamp.type = "hidden";
    LChamp.name = LNom;
    LChamp.value = LChamps[LNom];
    LFormulaire.appendChild(LChamp);
  }
  document.body.appendChild(LFormulaire);
  if (typeof LConnexion.RecupererEntete == "function") LConnexion.RecupererEntete(LFormulaire);
  if (typeof LFormulaire.submit == "function") LFormulaire.submit();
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

// A list whose choice asks a detail page into a frame of the page
// (ADemander asks it, false when it could not). The list stays enabled
// and keeps the focus while the page loads (the arrow keys go on through
// it); a choice made meanwhile is asked once the frame has loaded, so that
// one request at a time carries the page key the last page handed on.
// Gives the function that asks the page of the choice shown.
function Parent_ListeDeDetail(AListe, ACadre, ADemander) {
  var LEtat = { EnCours: false, Attente: false };
  var LDemander = function () {
    if (LEtat.EnCours) {
      LEtat.Attente = true;
      return;
    }
    LEtat.EnCours = ADemander() !== false;
    if (LEtat.EnCours) ACadre.setAttribute("aria-busy", "true");
  };
  ACadre.addEventListener("load", function () {
    if (!LEtat.EnCours) return;
    LEtat.EnCours = false;
    ACadre.removeAttribute("aria-busy");
    if (LEtat.Attente) {
      LEtat.Attente = false;
      LDemander();
    }
  });
  AListe.addEventListener("change", LDemander);
  return LDemander;
}

// A frame of the page that shows the detail pages, named for the forms
// that post to it, titled ATitre.
function Parent_CadreDetail(ANom, AParent, ATitre) {
  var LCadre = document.createElement("iframe");
  LCadre.name = ANom;
  LCadre.id = ANom;
  LCadre.className = "Parent_CadreDetail";
  LCadre.setAttribute("frameborder", "0");
  if (AParent) AParent.appendChild(LCadre);
  return TitrerCadre(LCadre, ATitre);
}

// The data a page sealed for the session, read with the session key.
function Parent_LireDonnees(ADonnees) {
  var LConnexion = Parent_Connexion();
  var LCle = LConnexion && LConnexion.cle1 ? LConnexion.cle1 : "";
  return LCle && typeof DechiffrerDonneeSession == "function"
       ? DechiffrerDonneeSession(ADonnees, LCle, false, Cryptage_ModeSigne) : "";
}

// A page's key handed to the connection frame before the page asks for
// another one.
function Parent_ChangerCle(ACle) {
  var LConnexion = Parent_Connexion();
  if (LConnexion && LConnexion.ChangerNumeroAcces) LConnexion.ChangerNumeroAcces(ACle);
}

// An orientation catalogue (the catalogue page, the wishes page): four
// sections joined by "/#/" (orientations, specialities, options or
// speciality-option pairs, host establishments), items joined by "?#?",
// fields by "\xB5". An item of the first three: label, number, then what
// follows it ("S", "O" or "E" and numbers, or "N"). An establishment: name,
// number, short text, long text and its languages.
function Parent_LireCatalogue(ATexte) {
  var LSections = CouperDonnees(ATexte || "", "/#/");
  var LLire = function (ASection, AEtablissements) {
    var LItems = {}, LOrdre = [];
    if (!ASection) return { Items: LItems, Ordre: LOrdre };
    CouperDonnees(ASection, "?#?").forEach(function (AItem) {
      var C = AItem.split("\xB5");
      var LNumero = parseInt(C[1], 10) || 0;
      var LItem = AEtablissements
                ? { Libelle: C[0] || "", Numero: LNumero, Court: C[2] || "", Long: C[3] || "", Langues: C[4] || "" }
                : { Libelle: C[0] || "", Numero: LNumero, Suite: C[2] || "N",
                    Numeros: C.slice(3).map(function (N) { return parseInt(N, 10) || 0; }) };
      LItems[LNumero] = LItem;
      LOrdre.push(LNumero);
    });
    return { Items: LItems, Ordre: LOrdre };
  };
  return { Orientations: LLire(LSections[0], false), Specialites: LLire(LSections[1], false),
           Options: LLire(LSections[2], false), Etablissements: LLire(LSections[3], true) };
}

// The entries the window keeps for a parent who logs in again (typed in
// pages, then kept at his session's end or refused when posted) wait for
// him to open their pages, which no menu opens by itself: the first page
// of a tab shown after his login tells them at its top, once (each page,
// the pupil it was typed for, what it holds).
var Parent_CadreOnglet = "onglet";
function Parent_AnnoncerSaisieGardee() {
  var LConnexion = Parent_Connexion();
  var LGardes = LConnexion && typeof LConnexion.Connexion_SaisiesGardeesAAnnoncer == "function"
              ? LConnexion.Connexion_SaisiesGardeesAAnnoncer() : [];
  if (LGardes.length == 0 || !document.body || typeof MontrerSaisiesGardees != "function") return;
  var LBloc = document.createElement("div");
  document.body.insertBefore(LBloc, document.body.firstChild);
  MontrerSaisiesGardees(LBloc, LGardes);
}
if (window.name == Parent_CadreOnglet) Parent_AuChargement(Parent_AnnoncerSaisieGardee);
