// The teachers' home page: a welcome text, the last connection, the
// message of the last identification (a refused login, missing rights)
// and the version of the server. Needs ProfesseurScript.js.
"use strict";

var Accueil_Titre = "Bienvenue dans l'Espace Professeurs";
var Accueil_Texte = "Saisissez votre identifiant et votre mot de passe dans le bandeau ci-dessus, " +
  "puis cliquez sur \xAB Se connecter \xBB pour saisir vos notes et vos appr\xE9" + "ciations.";
var Accueil_TexteDerniereConnexion = "Derni\xE8re connexion : ";
var Accueil_TexteVersion = "Version ";

// AVersion: the server's version; AMessage: the message of the
// identification as HTML text, empty when there is none.
function Accueil_Initialisation(AVersion, AMessage) {
  var LCadre = Professeur_Element("div", "Accueil_Cadre");
  LCadre.id = "accueil";
  Professeur_Element("div", "Accueil_Titre", Accueil_Titre, LCadre);
  Professeur_Element("div", "Accueil_Texte", Accueil_Texte, LCadre);
  var LConnexion = Professeur_Connexion();
  var LDerniere = LConnexion && LConnexion.Connexion_MessageDAccueil ? LConnexion.Connexion_MessageDAccueil() : "";
  if (LDerniere) Professeur_Element("div", "Accueil_Texte", Accueil_TexteDerniereConnexion + LDerniere, LCadre);
  if (AMessage) {
    var LMessage = Professeur_AjouterTexteHtml(Professeur_Element("div", "Accueil_Message", "", LCadre), AMessage);
    LMessage.id = "messageaccueil";
    AnnoncerMessage(LMessage, true);
  }
  // What the window keeps of an entry refused at the session's end.
  MontrerSaisieEnAttente(LCadre);
  Professeur_Element("div", "Accueil_Version", Accueil_TexteVersion + AVersion, LCadre);
  InsererALaPlaceDuScript(LCadre);
  // The focus on the message (the header, which comes back with the login
  // refused, gives it back: Onglet_FocusApresInitialisation).
  if (AMessage) FocaliserMessage(document.getElementById("messageaccueil"));
}
