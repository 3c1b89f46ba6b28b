// The parents' home frame: a welcome text, the message of the last
// identification (a refused login) and the version of the server. Needs
// DiversScript.js and ParentScript.js.
"use strict";

var Accueil_Titre = "Bienvenue dans l'Espace Parents";
var Accueil_Texte = "Saisissez votre identifiant et votre mot de passe dans le bandeau ci-dessus, " +
  "puis cliquez sur \xAB Se connecter \xBB pour consulter les informations de vos enfants.";
var Accueil_TexteVersion = "Version ";

// AVersion: the server's version; AMessage: the message of the
// identification, empty when there is none.
function Accueil_Initialisation(AVersion, AMessage) {
  var LCadre = Parent_Element("div", "Accueil_Cadre");
  LCadre.id = "accueil";
  Parent_Element("div", "Accueil_Titre", Accueil_Titre, LCadre);
  Parent_Element("div", "Accueil_Texte", Accueil_Texte, LCadre);
  var LConnexion = Parent_Connexion();
  var LDerniere = LConnexion && LConnexion.Connexion_MessageDAccueil ? LConnexion.Connexion_MessageDAccueil() : "";
  if (LDerniere) Parent_Element("div", "Accueil_Texte", LDerniere, LCadre);
  if (AMessage) {
    var LMessage = Parent_Element("div", "Accueil_Message", AMessage, LCadre);
    LMessage.id = "messageaccueil";
    AnnoncerMessage(LMessage, true);
  }
  // What the window keeps of an entry refused at the session's end.
  MontrerSaisieEnAttente(LCadre);
  Parent_Element("div", "Accueil_Version", Accueil_TexteVersion + AVersion, LCadre);
  InsererALaPlaceDuScript(LCadre);
  // The focus on the message (the header, which comes back with the login
  // refused, gives it back: Onglet_FocusApresInitialisation).
  if (AMessage) FocaliserMessage(document.getElementById("messageaccueil"));
}
