// The parents' account: the frame (the frame of the account page, asked at
// once) and the account page, where a parent changes his password and his
// contact details. A change goes to the server, whose wait page asks the
// page again from the frame: after a password change with the new
// password (Compte_AffichePageDetailApresSaisie), which the server checks;
// after the contact details plainly (Compte_AffichePageDetail). Passwords
// are sent ciphered, never kept beyond that check. A wrong entry is told
// (an alert, the field marked, the focus on it); when the page comes back
// after a change, its answer is told and has the focus, and contact
// details changed, sent, then found as they were sent are said to be
// saved (contact details validated unchanged are not sent: told so). Only
// what the parent changed is written: the page compares those fields, and
// names the others that come back with newer values (saved from another
// window meanwhile), which it did not write.
// What is typed and not validated makes the page ask before it is left
// (SuivreSaisies); the contact details sent after the session's end, or
// refused when sent, are given back to the page once the parent has
// logged in again or shown the page again (GarderSaisie, ReprendreChamps;
// passwords never). Needs DiversScript.js and DiversScript_Cryptage.js.
//
// The account page's data, each field ended by "^%": the message (HTML
// text), the check's result (1/0), the action, the SMS option (1/0), the
// login, the name, the address (HTML text), the town, " checked" when the
// parent receives e-mails, the e-mail; with the SMS option " checked" when
// he accepts SMS, the mobile number; an empty field.
"use strict";

var Compte_Page = "compte";
var Compte_Cadre = "detailcompte";
var Compte_ActionMotDePasse = 1, Compte_ActionCoordonnees = 2, Compte_ActionVerifier = 3;
var Compte_NouveauMotDePasse = "";
// The contact details sent, until the page that follows them is shown.
var Compte_CoordonneesEnvoyees = null;

var Compte_Textes = {
  Identifiant: "Identifiant : ", MotDePasse: "Modifier votre mot de passe", Actuel: "Mot de passe actuel",
  Nouveau: "Nouveau mot de passe", Confirmation: "Confirmation du nouveau mot de passe", Valider: "Valider",
  Differents: "Les deux saisies du nouveau mot de passe sont diff\xE9rentes.",
  Longueur: "Le mot de passe doit compter de 1 \xE0 12 caract\xE8res.",
  Coordonnees: "Vos coordonn\xE9es", Courriel: "Adresse \xE9lectronique",
  RecevoirCourriel: "Recevoir les informations par courrier \xE9lectronique", Portable: "T\xE9l\xE9phone portable",
  RecevoirSms: "Recevoir des SMS", CoordonneesEnregistrees: "Vos coordonn\xE9" + "es ont \xE9t\xE9 enregistr\xE9" + "es.",
  CoordonneesInchangees: "Vous n'avez modifi\xE9 aucune de vos coordonn\xE9" + "es : rien n'a \xE9t\xE9 envoy\xE9.",
  PlusRecentes: "Ces champs, que vous n'aviez pas modifi\xE9s, montrent des valeurs plus r\xE9" + "centes, " +
                "enregistr\xE9" + "es depuis une autre fen\xEAtre : "
};
var Compte_LongueurMaxMotDePasse = 12;
// What names the contact details' entry kept past the session's end: the
// account's, whatever pupil is chosen.
var Compte_FeuilleCoordonnees = "coordonnees", Compte_TitreCoordonnees = "Compte - Vos coordonn\xE9" + "es";

// ---------------------------------------------------------------- the frame

function Compte_Initialisation(ACle, ADonnees) {
  RecevoirCleDePage(ACle);
  InsererALaPlaceDuScript(CreerCadreDetail(null, Compte_Cadre, "Compte_Cadre", "Compte"));
  setTimeout(Compte_AffichePageDetail, 0);
}

function Compte_AffichePageDetail() {
  Compte_NouveauMotDePasse = "";
  DemanderPageDetail(Compte_Cadre, Compte_Page, 0, SeparateurListe, false);
}

// After a password change: the server says whether the new one took.
function Compte_AffichePageDetailApresSaisie() {
  if (Compte_NouveauMotDePasse == "") return Compte_AffichePageDetail();
  // Kept until the check is answered: while the change waits, the server
  // answers the wait page, which asks again.
  var LDonnees = Compte_NouveauMotDePasse + SeparateurListe;
  DemanderPageDetail(Compte_Cadre, Compte_Page, Compte_ActionVerifier, LDonnees, true);
}

// ---------------------------------------------------------------- the account page

function CompteDetail_Initialisation(ACle, ADonnees) {
  RecevoirCleDePage(ACle);
  // The check is answered (or was not asked): the new password is forgotten.
  parent.Compte_NouveauMotDePasse = "";
  var LEnvoyees = parent.Compte_CoordonneesEnvoyees;
  parent.Compte_CoordonneesEnvoyees = null;
  var LChamps = ChampsTermines(DonneesDePage(ADonnees), SeparateurListe);
  if (LChamps.length < 10) return;
  var LSms = LChamps[3] == "1" && LChamps.length >= 12;
  // Contact details sent and now shown as they were sent, the fields the
  // parent changed: saved. The others he sent as his page showed them,
  // and were not written: shown otherwise now, another window saved them.
  if (LChamps[0] == "" && LEnvoyees) {
    var LChampsCoordonnees = [
      { Cle: "email", Nom: Compte_Textes.Courriel, Envoye: LEnvoyees.Courriel, Montre: LChamps[9] },
      { Cle: "destinataireemail", Nom: Compte_Textes.RecevoirCourriel, Envoye: LEnvoyees.Recevoir,
        Montre: LChamps[8] != "" }
    ];
    if (LSms)
      LChampsCoordonnees.push({ Cle: "portable", Nom: Compte_Textes.Portable, Envoye: LEnvoyees.Portable,
                                Montre: LChamps[11] },
                              { Cle: "smsautorise", Nom: Compte_Textes.RecevoirSms, Envoye: LEnvoyees.Sms,
                                Montre: LChamps[10] != "" });
    var LModifie = function (C) { return LEnvoyees.Modifies.indexOf(C.Cle) >= 0; };
    var LModifies = LChampsCoordonnees.filter(LModifie);
    if (LModifies.length > 0 && LModifies.every(function (C) { return C.Envoye === C.Montre; })) {
      var LPlusRecents = LChampsCoordonnees.filter(function (C) { return !LModifie(C) && C.Envoye !== C.Montre; });
      // The page's own texts: no markup in them but the line break.
      LChamps[0] = Compte_Textes.CoordonneesEnregistrees +
                   (LPlusRecents.length == 0 ? ""
                    : "<br>" + Compte_Textes.PlusRecentes + LPlusRecents.map(function (C) { return C.Nom; }).join(", ") +
                      ".");
      LChamps[1] = "1";
    }
  }
  var LCadre = CreerElement("div", "Compte_Page");
  LCadre.id = "compte";
  var LMessage = CreerElement("div", "Compte_Message" + (LChamps[1] == "1" ? " Compte_Reussi" : " Erreur"), "", LCadre);
  LMessage.id = "message";
  AnnoncerMessage(LMessage, LChamps[1] != "1");
  AjouterTexteHtml(LMessage, LChamps[0]);
  var LIdentite = CreerElement("div", "Compte_Identite", "", LCadre);
  CreerElement("div", "Compte_Login", Compte_Textes.Identifiant + LChamps[4], LIdentite).id = "login";
  CreerElement("div", "Compte_Nom", LChamps[5], LIdentite);
  AjouterTexteHtml(CreerElement("div", "Compte_Adresse", "", LIdentite), LChamps[6]);
  CreerElement("div", "Compte_Ville", LChamps[7], LIdentite).id = "ville";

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
    // Passwords go as typed (MotDePasseSaisi, DiversScript_Cryptage.js).
    var LActuelle = MotDePasseSaisi(LActuel, LErreur, false);
    var LNouvelle = LActuelle === null ? null : MotDePasseSaisi(LNouveau, LErreur, true);
    if (LNouvelle === null) return;
    if (LNouveau.value != LConfirmation.value)
      return SignalerErreurChamp(LConfirmation, LErreur, Compte_Textes.Differents);
    if (LNouvelle.length < 1 || LNouvelle.length > Compte_LongueurMaxMotDePasse)
      return SignalerErreurChamp(LNouveau, LErreur, Compte_Textes.Longueur);
    if (!AutresSaisiesAbandonnees(LSuivi, LMotDePasse)) return;
    // Kept by the frame for the check that follows the change.
    parent.Compte_NouveauMotDePasse = LNouvelle;
    MarquerSaisiesNonValidees(false);
    DemanderPageDetail("_self", Compte_Page, Compte_ActionMotDePasse,
                       LActuelle + SeparateurListe + LNouvelle + SeparateurListe, true);
  });

  var LCoordonnees = CreerElement("fieldset", "Compte_Bloc", "", LCadre);
  CreerElement("legend", "", Compte_Textes.Coordonnees, LCoordonnees);
  var LCourriel = CreerSaisie(LCoordonnees, Compte_Textes.Courriel, "text", "email", LChamps[9]);
  LCourriel.maxLength = 50;
  var LRecevoir = CreerCase(LCoordonnees, Compte_Textes.RecevoirCourriel, "checkbox", "destinataireemail", "",
                            LChamps[8] != "");
  var LPortable = null, LSmsCase = null;
  if (LSms) {
    LPortable = CreerSaisie(LCoordonnees, Compte_Textes.Portable, "text", "portable", LChamps[11]);
    LPortable.maxLength = 20;
    LSmsCase = CreerCase(LCoordonnees, Compte_Textes.RecevoirSms, "checkbox", "smsautorise", "", LChamps[10] != "");
  }
  var LErreurCoordonnees = CreerElement("div", "Erreur", "", LCoordonnees);
  LErreurCoordonnees.id = "erreurcoordonnees";
  CreerBouton(LCoordonnees, "validercoordonnees", Compte_Textes.Valider, function () {
    var LCourrielSaisi = SaisieLatin1(LCourriel, LErreurCoordonnees, LCourriel.maxLength);
    var LPortableSaisi = LCourrielSaisi === null || !LSms ? "" : SaisieLatin1(LPortable, LErreurCoordonnees, LPortable.maxLength);
    if (LCourrielSaisi === null || LPortableSaisi === null) return;
    if (!AutresSaisiesAbandonnees(LSuivi, LCoordonnees)) return;
    // Nothing changed: nothing is sent, and nothing is said saved.
    var LChangements = LSuivi.Changements(LCoordonnees);
    if (LChangements.length == 0) {
      LMessage.className = "Compte_Message";
      AnnoncerMessage(LMessage, false);
      RemplacerTexte(LMessage, Compte_Textes.CoordonneesInchangees);
      return;
    }
    var LDonnees = (LRecevoir.checked ? "1" : "0") + SeparateurListe + LCourrielSaisi + SeparateurListe;
    if (LSms) LDonnees += (LSmsCase.checked ? "1" : "0") + SeparateurListe + LPortableSaisi + SeparateurListe;
    // Kept by the frame: the page that follows says whether they were saved.
    parent.Compte_CoordonneesEnvoyees = {
      Courriel: LCourrielSaisi, Recevoir: LRecevoir.checked, Portable: LPortableSaisi, Sms: LSms && LSmsCase.checked,
      Modifies: LChangements.map(function (I) { return I.Cle; })
    };
    GarderSaisie(Compte_Page, Compte_FeuilleCoordonnees, Compte_TitreCoordonnees, LChangements, "");
    MarquerSaisiesNonValidees(false);
    DemanderPageDetail("_self", Compte_Page, Compte_ActionCoordonnees, LDonnees, false);
  });
  InsererALaPlaceDuScript(LCadre);
  LSuivi = SuivreSaisies(LCadre);
  ReprendreChamps(LCadre, Compte_Page, Compte_FeuilleCoordonnees, "");
  // Back from a change in the frame that holds the focus: its answer is read.
  if (LChamps[0] != "" && document.hasFocus()) FocaliserMessage(LMessage);
}
