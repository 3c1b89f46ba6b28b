// The news of the parents' space on screen: the list of the frame, by
// category, and one item with its questionnaire. The item's texts are
// HTML text that the server escaped: shown as text with their line
// breaks; every other text is shown as text. Needs DiversScript.js and
// ParentScript_Actualites_Structure.js.
"use strict";

var Actualites_TexteAucune = "Aucune actualit\xE9 pour le moment.";
var Actualites_TexteRepondu = "R\xE9pondu";
var Actualites_TexteLu = "J'ai pris connaissance de cette information";
var Actualites_TexteDejaLu = "Vous avez pris connaissance de cette information.";
var Actualites_TexteValider = "Valider";
var Actualites_TexteReponseEnregistree = "Votre r\xE9ponse est enregistr\xE9e. Vous pouvez la modifier.";
var Actualites_TexteChoisir = "Choisissez une r\xE9ponse.";
var Actualites_TexteSaisir = "Saisissez une r\xE9ponse.";
var Actualites_LongueurMaxTexte = 2000;

// The list: one block per category that holds items, each item a button
// (a Tab stop, Enter and Space choose it, named by its title and, when it
// is answered, "R\xE9pondu"). ASurChoix(number) is called when an item is
// chosen.
function Actualites_AfficherListe(AListe, ASurChoix) {
  var LCadre = CreerElement("div", "Actualites_Liste");
  LCadre.id = "actualites";
  CreerElement("div", "TitrePage", AListe.Titre, LCadre);
  if (AListe.Informations.length == 0) CreerElement("div", "Actualites_Vide", Actualites_TexteAucune, LCadre);
  var LLiens = {};
  for (var c = 0; c < AListe.Categories.length; c++) {
    var LCategorie = AListe.Categories[c];
    var LDansCategorie = AListe.Informations.filter(function (AInfo) { return AInfo.Categorie == LCategorie.Numero; });
    if (LDansCategorie.length == 0) continue;
    var LBloc = CreerElement("div", "Actualites_Categorie", "", LCadre);
    var LEntete = CreerElement("div", "Actualites_NomCategorie", "", LBloc);
    if (LCategorie.Image) {
      var LImage = document.createElement("img");
      LImage.className = "Actualites_Image";
      LImage.alt = "";
      LImage.src = LCategorie.Image;
      LEntete.appendChild(LImage);
    }
    AjouterTexte(LEntete, LCategorie.Nom);
    for (var i = 0; i < LDansCategorie.length; i++) {
      var LInfo = LDansCategorie[i];
      var LLien = CreerElement("div", "Actualites_Lien avecmain", LInfo.Titre, LBloc);
      LLien.id = "actualite" + LInfo.Numero;
      if (LInfo.Repondu) Actualites_MarquerRepondu(LLien);
      LLien.onclick = (function (ANumero) { return function () { ASurChoix(ANumero); }; })(LInfo.Numero);
      RendreBouton(LLien);
      LLiens[LInfo.Numero] = LLien;
    }
  }
  return { Cadre: LCadre, Liens: LLiens };
}

// An item of the list said answered (once).
function Actualites_MarquerRepondu(ALien) {
  if (ALien && !ALien.querySelector(".Actualites_Repondu"))
    CreerElement("span", "Actualites_Repondu", " " + Actualites_TexteRepondu, ALien);
}

// The item chosen in the list, for screen readers too.
function Actualites_MarquerChoisie(ALien, AChoisie) {
  ALien.className = "Actualites_Lien avecmain" + (AChoisie ? " Actualites_Choisie" : "");
  if (AChoisie) ALien.setAttribute("aria-current", "true");
  else ALien.removeAttribute("aria-current");
}

// One item: AEnvoyer(answer text) posts the answer. Its title (id
// "titreactualite") is where the focus goes when the item is opened from
// the list; the answer saved (id "reponseenregistree") is a status, named
// by its text, where the focus goes when the page comes back after an
// answer. The text box, or the group of the choices, is named by the
// question (by the item's title when the question has none). "Valider"
// with no answer tells why (an alert), marks the box or the group invalid
// and gives the focus to the box or to the first choice; a text answer
// holding a character it cannot keep, or "^%", which ends its field, is
// told the same way (SaisieLatin1), and nothing is sent; the rest goes as
// typed.
function Actualites_AfficherActualite(AInfo, AEnvoyer) {
  var LCadre = CreerElement("div", "Actualites_Detail");
  LCadre.id = "actualite";
  AjouterTexteHtml(CreerElement("div", "StyleTitreMessage", "", LCadre), AInfo.Titre).id = "titreactualite";
  AjouterTexteHtml(CreerElement("div", "StyleContenuMessage", "", LCadre), AInfo.Texte);
  AjouterTexteHtml(CreerElement("div", "StyleSignatureMessage", "", LCadre), AInfo.Signataire);
  var LQuestion = CreerElement("div", "Actualites_Question", "", LCadre);
  LQuestion.id = "questionnaire";
  var LChamp = null;
  var LFocus = null;
  var LTexteVide = Actualites_TexteChoisir;
  var LLire = null;
  var LTitreQuestion = null;
  if (AInfo.Genre == Actualites_GenreTexte || AInfo.Genre == Actualites_GenreOuiNon || AInfo.Genre == Actualites_GenreListe) {
    LTitreQuestion = AjouterTexteHtml(CreerElement("div", "StyleTitreReponse", "", LQuestion), AInfo.TitreQuestion);
    LTitreQuestion.id = "titrequestion";
  }
  switch (AInfo.Genre) {
  case Actualites_GenreInformation:
    if (AInfo.Repondu) {
      Actualites_ReponseEnregistree(LQuestion, "StyleBoutonLu", Actualites_TexteDejaLu);
      break;
    }
    CreerBouton(LQuestion, "valider", Actualites_TexteLu, function () { AEnvoyer(""); }).className = "StyleBoutonLu";
    break;
  case Actualites_GenreTexte:
    var LZone = CreerElement("textarea", "StyleTexteReponse", "", LQuestion);
    LZone.id = "reponsetexte";
    Actualites_NommerParQuestion(LZone, LTitreQuestion);
    LZone.setAttribute("rows", "4");
    LZone.maxLength = Actualites_LongueurMaxTexte;
    LZone.value = AInfo.Reponse;
    LChamp = LZone;
    LTexteVide = Actualites_TexteSaisir;
    // The text as typed, made Latin-1; null once told why it cannot be posted.
    LLire = function (AMessage) { return SaisieLatin1(LZone, AMessage, Actualites_LongueurMaxTexte); };
    break;
  case Actualites_GenreOuiNon:
  case Actualites_GenreListe:
    var LGroupe = CreerElement("div", "Actualites_Choix", "", LQuestion);
    LGroupe.id = "choixreponse";
    LGroupe.setAttribute("role", AInfo.Multiple ? "group" : "radiogroup");
    Actualites_NommerParQuestion(LGroupe, LTitreQuestion);
    var LType = AInfo.Multiple ? "checkbox" : "radio";
    var LCases = [];
    for (var r = 0; r < AInfo.Reponses.length; r++)
      LCases.push(CreerCase(LGroupe, AInfo.Reponses[r], LType, "reponse", r + 1, AInfo.Choix.indexOf(r + 1) >= 0));
    LChamp = LGroupe;
    LFocus = LCases[0];
    LLire = function () {
      var LChoix = [];
      for (var i = 0; i < LCases.length; i++)
        if (LCases[i].checked) LChoix.push(i + 1);
      return LChoix.length == 0 ? "" : Actualites_EcrireChoix(LChoix);
    };
    break;
  default:
    break;
  }
  if (LLire) {
    if (AInfo.Repondu)
      Actualites_ReponseEnregistree(LQuestion, "Actualites_Enregistree", Actualites_TexteReponseEnregistree);
    // Empty until there is something to tell: an alert already in place is told.
    var LMessage = AnnoncerMessage(CreerElement("div", "Actualites_Message Erreur", "", LQuestion), true);
    LMessage.id = "messagereponse";
    CreerBouton(LQuestion, "valider", Actualites_TexteValider, function () {
      var LReponse = LLire(LMessage);
      if (LReponse === null) return;
      if (LReponse === "") {
        SignalerErreurChamp(LChamp, LMessage, LTexteVide, LFocus);
        return;
      }
      AEnvoyer(LReponse);
    });
  }
  InsererALaPlaceDuScript(LCadre);
  return LCadre;
}

// A field, or a group of choices, named by the question's title
// (ATitreQuestion), or by the item's title when the question has none.
function Actualites_NommerParQuestion(AChamp, ATitreQuestion) {
  AChamp.setAttribute("aria-labelledby", ATitreQuestion.textContent.trim() != "" ? ATitreQuestion.id : "titreactualite");
  return AChamp;
}

// The answer saved: a status named by its text, since it takes the focus.
function Actualites_ReponseEnregistree(AQuestion, AClasse, ATexte) {
  var LMessage = AnnoncerMessage(CreerElement("div", AClasse, ATexte, AQuestion));
  LMessage.id = "reponseenregistree";
  LMessage.setAttribute("aria-labelledby", LMessage.id);
  return LMessage;
}
