// The report-card appreciation entry page of a service: its validation.
// The texts changed since the page was shown are posted, through the menu
// page, as the entry of the page (action 1): the period, the service,
// then the records ("@\xA3" between them), each pupil, service, class, column
// (1 to 3) and text separated by "\xA7|". Nothing changed, nothing is posted.
// Needs DiversScript_Liste.js and the two other scripts of the page.
"use strict";

var SaisieAppreciation_Messages = {
  aucune: "Aucune appr\xE9" + "ciation n'a \xE9t\xE9 modifi\xE9" + "e.",
  envoi: "Enregistrement en cours...",
  sansMenu: "La page doit \xEAtre ouverte depuis son menu."
};

// The menu page that holds this page (the page frame of the space).
function SaisieAppreciation_Menu() {
  try {
    return top.ongletvarlix && typeof top.ongletvarlix.Menu_EnvoyerSaisie == "function" ? top.ongletvarlix : null;
  } catch (e) {
    return null;
  }
}

function SaisieAppreciation_MasquerMenus() {
  var LMenu = SaisieAppreciation_Menu();
  if (LMenu && typeof LMenu.MasquerMenus == "function") LMenu.MasquerMenus();
}

// What names the entry kept past the session's end (Liste_Garder).
var SaisieAppreciation_PageGardee = "appreciations";
function SaisieAppreciation_Feuille(ADonnees) { return ADonnees.Periode + "/" + ADonnees.Service; }

// The entry's text, or null when nothing changed.
function SaisieAppreciation_TexteSaisie(AModifiees, ADonnees) {
  if (AModifiees.length == 0) return null;
  var LEnregistrements = AModifiees.map(function (M) {
    var V = M.Valeurs;
    return [V.Eleve, V.Service, V.Classe, V.Genre, M.Texte].join(SeparateurChamp);
  });
  return [ADonnees.Periode, ADonnees.Service, LEnregistrements.join(SeparateurEnregistrement)].join(SeparateurListe) +
         SeparateurListe;
}

function SaisieAppreciation_Valider() {
  var E = SaisieAppreciation_Etat;
  if (!E || E.Envoyee) return;
  var LModifiees = Liste_Modifiees(E.Cadre);
  if (Liste_SignalerRefus(E.Cadre, LModifiees)) return;
  var LTexte = SaisieAppreciation_TexteSaisie(LModifiees, E.Donnees);
  if (LTexte === null) {
    Liste_Message(E.Cadre, SaisieAppreciation_Messages.aucune);
    return;
  }
  var LMenu = SaisieAppreciation_Menu();
  if (!LMenu) {
    Liste_Message(E.Cadre, SaisieAppreciation_Messages.sansMenu);
    return;
  }
  E.Envoyee = true;
  Liste_Garder(SaisieAppreciation_PageGardee, SaisieAppreciation_Feuille(E.Donnees), SaisieAppreciation_Textes.titreGarde,
               LModifiees);
  Professeur_PageModifiee(false);
  Liste_Message(E.Cadre, SaisieAppreciation_Messages.envoi);
  LMenu.Menu_EnvoyerSaisie(LTexte);
}
