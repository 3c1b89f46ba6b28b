// The teachers' account: the frame (the frame of the account page, asked
// at once) and the account page, where a teacher changes his password or
// his login, typing his password each time. A change goes to the server,
// whose wait page asks the page again from the frame
// (Compte_AffichePageDetail1, Compte_AffichePageDetail2): the frame then
// asks the server to check the change it made, with the new password or
// login. Passwords are sent ciphered, never kept beyond that check. A
// wrong entry is told (an alert, the field marked, the focus on it): a new
// login is kept as typed, so one with blanks around it is told, never
// trimmed. When the page comes back after a change, its answer is told and
// has the focus. Needs DiversScript.js and DiversScript_Cryptage.js.
//
// The account page's data, each field ended by "^%": the message (HTML
// text), the check's result (1/0), the action, "1". Its initialisation
// function is CompteDetail_Intialisation, as the server names it.
"use strict";

var Compte_Page = "varlixcompte";
var Compte_Cadre = "detailcompte";
var Compte_ActionMotDePasse = 1, Compte_ActionIdentifiant = 2;
var Compte_ActionVerifierMotDePasse = 3, Compte_ActionVerifierIdentifiant = 4;
// The change waiting for its check: its action and the value to check.
var Compte_Verification = null;

var Compte_Textes = {
  MotDePasse: "Modifier votre mot de passe", Identifiant: "Modifier votre identifiant",
  Actuel: "Mot de passe actuel", Nouveau: "Nouveau mot de passe",
  Confirmation: "Confirmation du nouveau mot de passe", NouvelIdentifiant: "Nouvel identifiant", Valider: "Valider",
  Differents: "Les deux saisies du nouveau mot de passe sont diff\xE9rentes.",
  Longueur: "Le mot de passe doit compter de 1 \xE0 12 caract\xE8res.",
  LongueurIdentifiant: "L'identifiant doit compter de 1 \xE0 32 caract\xE8res.",
  BlancsIdentifiant: "L'identifiant ne peut ni commencer ni finir par un blanc : retirez-le."
};
var Compte_LongueurMaxMotDePasse = 12, Compte_LongueurMaxIdentifiant = 32;

// ---------------------------------------------------------------- the frame

function Compte_Initialisation(ACle, ADonnees) {
  RecevoirCleDePage(ACle);
  InsererALaPlaceDuScript(CreerCadreDetail(null, Compte_Cadre, "Compte_Cadre", "Compte"));
  setTimeout(Compte_AffichePageDetail, 0);
}

function Compte_AffichePageDetail() {
  Compte_Verification = null;
  DemanderPageDetail(Compte_Cadre, Compte_Page, 0, SeparateurListe, false);
}

// After a change (either kind): the server checks the change waiting.
function Compte_AffichePageDetail1() {
  // Kept until the check is answered: while the change waits, the server
  // answers the wait page, which asks again.
  var LVerification = Compte_Verification;
  if (!LVerification) return Compte_AffichePageDetail();
  DemanderPageDetail(Compte_Cadre, Compte_Page, LVerification.Action, LVerification.Valeur + SeparateurListe, true);
}

function Compte_AffichePageDetail2() { Compte_AffichePageDetail1(); }

// ---------------------------------------------------------------- the account page

// The change is sent; the frame keeps what the check will need.
function Compte_Envoyer(AAction, ADonnees, AVerification, AValeur) {
  parent.Compte_Verification = { Action: AVerification, Valeur: AValeur };
  MarquerSaisiesNonValidees(false);
  DemanderPageDetail("_self", Compte_Page, AAction, ADonnees, true);
}

function CompteDetail_Intialisation(ACle, ADonnees) {
  RecevoirCleDePage(ACle);
  // The check is answered (or was not asked): what it needed is forgotten.
  parent.Compte_Verification = null;
  var LChamps = ChampsTermines(DonneesDePage(ADonnees), SeparateurListe);
  if (LChamps.length < 4) return;
  var LCadre = CreerElement("div", "Compte_Page");
  LCadre.id = "compte";
  var LMessage = CreerElement("div", "Compte_Message" + (LChamps[1] == "1" ? " Compte_Reussi" : " Erreur"), "", LCadre);
  LMessage.id = "message";
  AnnoncerMessage(LMessage, LChamps[1] != "1");
  AjouterTexteHtml(LMessage, LChamps[0]);

  // What was typed, followed once the page is built (SuivreSaisies): a
  // block validated gives up what the other holds only when agreed.
  var LSuivi = null;
  var LMotDePasse = CreerElement("fieldset", "Compte_Bloc", "", LCadre);
  CreerElement("legend", "", Compte_Textes.MotDePasse, LMotDePasse);
  var LActuel = CreerSaisie(LMotDePasse, Compte_Textes.Actuel, "password", "motdepasseactuel");
  var LNouveau = CreerSaisie(LMotDePasse, Compte_Textes.Nouveau, "password", "nouveaumotdepasse");
  var LConfirmation = CreerSaisie(LMotDePasse, Compte_Textes.Confirmation, "password", "confirmationmotdepasse");
  var LErreur = CreerElement("div", "Erreur", "", LMotDePasse);
  LErreur.id = "erreurmotdepasse";
  CreerBouton(LMotDePasse, "validermotdepasse", Compte_Textes.Valider, function () {
    // Passwords and logins go as typed (MotDePasseSaisi, DiversScript_Cryptage.js).
    var LActuelle = MotDePasseSaisi(LActuel, LErreur, false);
    var LNouvelle = LActuelle === null ? null : MotDePasseSaisi(LNouveau, LErreur, true);
    if (LNouvelle === null) return;
    if (LNouveau.value != LConfirmation.value)
      return SignalerErreurChamp(LConfirmation, LErreur, Compte_Textes.Differents);
    if (LNouvelle.length < 1 || LNouvelle.length > Compte_LongueurMaxMotDePasse)
      return SignalerErreurChamp(LNouveau, LErreur, Compte_Textes.Longueur);
    if (!AutresSaisiesAbandonnees(LSuivi, LMotDePasse)) return;
    Compte_Envoyer(Compte_ActionMotDePasse, LActuelle + SeparateurListe + LNouvelle + SeparateurListe,
                   Compte_ActionVerifierMotDePasse, LNouvelle);
  });

  var LIdentifiant = CreerElement("fieldset", "Compte_Bloc", "", LCadre);
  CreerElement("legend", "", Compte_Textes.Identifiant, LIdentifiant);
  var LActuel2 = CreerSaisie(LIdentifiant, Compte_Textes.Actuel, "password", "motdepasseidentifiant");
  var LNouvel = CreerSaisie(LIdentifiant, Compte_Textes.NouvelIdentifiant, "text", "nouvelidentifiant");
  LNouvel.maxLength = Compte_LongueurMaxIdentifiant;
  var LErreur2 = CreerElement("div", "Erreur", "", LIdentifiant);
  LErreur2.id = "erreuridentifiant";
  CreerBouton(LIdentifiant, "valideridentifiant", Compte_Textes.Valider, function () {
    var LActuelle = MotDePasseSaisi(LActuel2, LErreur2, false);
    var LLogin = LActuelle === null ? null : MotDePasseSaisi(LNouvel, LErreur2, true);
    if (LLogin === null) return;
    if (LLogin != LLogin.replace(/^\s+|\s+$/g, ""))
      return SignalerErreurChamp(LNouvel, LErreur2, Compte_Textes.BlancsIdentifiant);
    if (LLogin.length < 1 || LLogin.length > Compte_LongueurMaxIdentifiant)
      return SignalerErreurChamp(LNouvel, LErreur2, Compte_Textes.LongueurIdentifiant);
    if (!AutresSaisiesAbandonnees(LSuivi, LIdentifiant)) return;
    Compte_Envoyer(Compte_ActionIdentifiant, LActuelle + SeparateurListe + SeparateurListe + LLogin + SeparateurListe,
                   Compte_ActionVerifierIdentifiant, LLogin);
  });
  InsererALaPlaceDuScript(LCadre);
  LSuivi = SuivreSaisies(LCadre);
  // Back from a change in the frame that holds the focus: its answer is read.
  if (LChamps[0] != "" && document.hasFocus()) FocaliserMessage(LMessage);
}
