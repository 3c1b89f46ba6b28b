// The frames of the pages whose detail is asked into a frame of their own:
// those that show the school year one week at a time (the agenda, the
// canteen menus: the title, the week selector and the frame where the
// week page is asked), and the lists (the holidays: a caption and the
// frame of the list). The server gives the frame, sealed
// with the session key, "<first day of week 1>^%<today's week>^%<caption>^%
// <title>^%". Weeks run from 1 to Domaine_NombreSemaines (the 53rd holds
// the year's last days when its first date is not the first day of its
// week); the week page is asked with "<week>^%". Needs DiversScript.js.
"use strict";

var Domaine_NombreSemaines = 53;
var Domaine_JoursParSemaine = 7;
var Domaine_Page = "";
var Domaine_Cible = "";
var Domaine_Semaine = 1;
var Domaine_Liste = null;
// The names of the week selector's controls.
var Domaine_TextesSelecteur = {
  precedente: "Semaine pr\xE9" + "c\xE9" + "dente", semaine: "Semaine", suivante: "Semaine suivante"
};

// The date of a day (0 to 6) of a week of the year.
function Domaine_Jour(APremierJour, ASemaine, AJour) {
  return new Date(APremierJour.getFullYear(), APremierJour.getMonth(),
                  APremierJour.getDate() + Domaine_JoursParSemaine * (ASemaine - 1) + AJour);
}

// "<caption> 12 : du 17/11 au 23/11/2025".
function Domaine_LibelleSemaine(APremierJour, ASemaine, ALibelle) {
  var LDebut = Domaine_Jour(APremierJour, ASemaine, 0);
  var LFin = Domaine_Jour(APremierJour, ASemaine, Domaine_JoursParSemaine - 1);
  return ALibelle + " " + ASemaine + " : du " + DeuxChiffres(LDebut.getDate()) + "/" +
         DeuxChiffres(LDebut.getMonth() + 1) + " au " + DateVersTexte(LFin);
}

// The week selector: the previous week, the list of the weeks, the next
// week. ASurChoix(week) is called on every change.
function Domaine_SelecteurSemaines(AParent, APremierJour, ASemaine, ALibelle, ASurChoix) {
  var LCadre = CreerElement("div", "Domaine_Selecteur", "", AParent);
  var LPrecedente = CreerElement("input", "Domaine_Bouton", "", LCadre);
  LPrecedente.type = "button";
  LPrecedente.id = "domaineprecedente";
  LPrecedente.value = "\u25C4";
  LPrecedente.setAttribute("aria-label", Domaine_TextesSelecteur.precedente);
  var LListe = CreerElement("select", "Domaine_Liste", "", LCadre);
  LListe.id = "domainesemaine";
  LListe.setAttribute("aria-label", Domaine_TextesSelecteur.semaine);
  for (var s = 1; s <= Domaine_NombreSemaines; s++) {
    var LOption = document.createElement("option");
    LOption.value = String(s);
    AjouterTexte(LOption, Domaine_LibelleSemaine(APremierJour, s, ALibelle));
    LListe.appendChild(LOption);
  }
  LListe.value = String(ASemaine);
  var LSuivante = CreerElement("input", "Domaine_Bouton", "", LCadre);
  LSuivante.type = "button";
  LSuivante.id = "domainesuivante";
  LSuivante.value = "\u25BA";
  LSuivante.setAttribute("aria-label", Domaine_TextesSelecteur.suivante);
  var LChoisir = function (ANouvelle) {
    if (ANouvelle < 1 || ANouvelle > Domaine_NombreSemaines) return;
    LListe.value = String(ANouvelle);
    ASurChoix(ANouvelle);
  };
  LListe.onchange = function () { LChoisir(parseInt(LListe.value, 10) || 1); };
  LPrecedente.onclick = function () { LChoisir((parseInt(LListe.value, 10) || 1) - 1); };
  LSuivante.onclick = function () { LChoisir((parseInt(LListe.value, 10) || 1) + 1); };
  return LListe;
}

// Asks the week page of a week into the frame.
function Domaine_AfficherSemaine(ASemaine) {
  Domaine_Semaine = ASemaine;
  DemanderPageDetail(Domaine_Cible, Domaine_Page, 0, ASemaine + SeparateurListe, false);
}

// The frame page: APage the page name of the week pages, ACible the name
// of their frame.
function Domaine_CadreSemaines(ACle, ADonnees, APage, ACible) {
  RecevoirCleDePage(ACle);
  var LChamps = ChampsTermines(DonneesDePage(ADonnees), SeparateurListe);
  var LPremierJour = LChamps.length > 0 ? new LecteurDonnees(LChamps[0]).Date("") : null;
  var LSemaine = LChamps.length > 1 ? parseInt(LChamps[1], 10) || 1 : 1;
  LSemaine = Math.min(Math.max(LSemaine, 1), Domaine_NombreSemaines);
  var LCadre = CreerElement("div", "Domaine_Page");
  LCadre.id = "domaine";
  var LTitre = CreerElement("div", "TitrePage", LChamps.length > 3 ? LChamps[3] : "", LCadre);
  LTitre.id = "titrepage";
  Domaine_Page = APage;
  Domaine_Cible = ACible;
  Domaine_Semaine = LSemaine;
  if (LPremierJour)
    Domaine_Liste = Domaine_SelecteurSemaines(LCadre, LPremierJour, LSemaine, LChamps[2] || "", Domaine_AfficherSemaine);
  CreerCadreDetail(LCadre, ACible, "Domaine_Cadre", LTitre.textContent);
  InsererALaPlaceDuScript(LCadre);
  // The week once the frame is in the page.
  setTimeout(function () { Domaine_AfficherSemaine(LSemaine); }, 0);
}

// The frame of a list: its caption, given sealed as "<caption>^%", and the
// frame ACible where the list page APage is asked at once.
function Domaine_CadreListe(ACle, ADonnees, APage, ACible) {
  RecevoirCleDePage(ACle);
  var LChamps = ChampsTermines(DonneesDePage(ADonnees), SeparateurListe);
  var LCadre = CreerElement("div", "Domaine_Page");
  LCadre.id = "domaine";
  var LTitre = CreerElement("div", "TitrePage", LChamps.length > 0 ? LChamps[0] : "", LCadre);
  LTitre.id = "titrepage";
  var LFrame = CreerCadreDetail(LCadre, ACible, "", LTitre.textContent);
  // The frame's size here: the list pages' frames load no style sheet of this script
  // (less the notice of refused entries that may top the page, --refus-saisies).
  LFrame.style.display = "block";
  LFrame.style.width = "100%";
  LFrame.style.height = "calc(100vh - 50px - var(--refus-saisies, 0px))";
  LFrame.style.border = "0";
  InsererALaPlaceDuScript(LCadre);
  setTimeout(function () { DemanderPageDetail(ACible, APage, 0, SeparateurListe, false); }, 0);
}
