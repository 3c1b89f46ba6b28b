// The footer appreciation entry page of a class: its validation. The
// texts changed since the page was shown are posted, through the menu
// page, as the entry of the page (action 1): the class, the period, then
// the records ("@\xA3" between them), each pupil, slot and text closed by
// "\xA7|". Nothing changed, nothing is posted.
// Needs DiversScript_Liste.js and the two other scripts of the page.
"use strict";

var SaisieAppreciationPiedPage_Messages = {
  aucune: "Aucune appr\xE9" + "ciation n'a \xE9t\xE9 modifi\xE9" + "e.",
  envoi: "Enregistrement en cours...",
  sansMenu: "La page doit \xEAtre ouverte depuis son menu."
};

function SaisieAppreciationPiedPage_Menu() {
  try {
    return top.ongletvarlix && typeof top.ongletvarlix.Menu_EnvoyerSaisie == "function" ? top.ongletvarlix : null;
  } catch (e) {
    return null;
  }
}

function SaisieAppreciationPiedPage_MasquerMenus() {
  var LMenu = SaisieAppreciationPiedPage_Menu();
  if (LMenu && typeof LMenu.MasquerMenus == "function") LMenu.MasquerMenus();
}

// What names the entry kept past the session's end (Liste_Garder).
var SaisieAppreciationPiedPage_PageGardee = "appreciationspiedpage";
var SaisieAppreciationPiedPage_TitreGarde = "Appr\xE9" + "ciations de bas de bulletin";
function SaisieAppreciationPiedPage_Feuille(ADonnees) { return ADonnees.Classe + "/" + ADonnees.Periode; }

// The entry's text, or null when nothing changed.
function SaisieAppreciationPiedPage_TexteSaisie(AModifiees, ADonnees) {
  if (AModifiees.length == 0) return null;
  var LEnregistrements = AModifiees.map(function (M) {
    return M.Valeurs.Eleve + SeparateurChamp + M.Valeurs.Emplacement + SeparateurChamp + M.Texte + SeparateurChamp;
  });
  return ADonnees.Classe + SeparateurListe + ADonnees.Periode + SeparateurListe +
         LEnregistrements.join(SeparateurEnregistrement) + SeparateurListe;
}

function SaisieAppreciationPiedPage_Valider() {
  var E = SaisieAppreciationPiedPage_Etat;
  if (!E || E.Envoyee) return;
  var LModifiees = Liste_Modifiees(E.Cadre);
  if (Liste_SignalerRefus(E.Cadre, LModifiees)) return;
  var LTexte = SaisieAppreciationPiedPage_TexteSaisie(LModifiees, E.Donnees);
  if (LTexte === null) {
    Liste_Message(E.Cadre, SaisieAppreciationPiedPage_Messages.aucune);
    return;
  }
  var LMenu = SaisieAppreciationPiedPage_Menu();
  if (!LMenu) {
    Liste_Message(E.Cadre, SaisieAppreciationPiedPage_Messages.sansMenu);
    return;
  }
  E.Envoyee = true;
  Liste_Garder(SaisieAppreciationPiedPage_PageGardee, SaisieAppreciationPiedPage_Feuille(E.Donnees),
               SaisieAppreciationPiedPage_TitreGarde, LModifiees);
  Professeur_PageModifiee(false);
  Liste_Message(E.Cadre, SaisieAppreciationPiedPage_Messages.envoi);
  LMenu.Menu_EnvoyerSaisie(LTexte);
}
