// The teachers' grade statement: the table the server wrote, and below it
// the pupil's general appreciation, which the class's principal teacher
// with right 31 may write while the period is open. The appreciation is
// posted to the statement page (action 1) through the menu of the page
// frame (Menu_EnvoyerSaisie), made Latin-1, its line breaks as CR LF, as
// the main server keeps them (SaisieLatin1: a character it cannot keep,
// "^%", which ends its field, or a text beyond 255 characters, is told
// instead; nothing is taken out). Every text is inserted as text.
// Needs DiversScript.js, DiversScript_Cryptage.js and ProfesseurScript.js.
"use strict";

var Releve_LongueurMax = 255;
var Releve_Textes = {
  titre: "Appr\xE9" + "ciation g\xE9n\xE9rale",
  valider: "Valider",
  close: "La p\xE9riode est close pour cette classe.",
  aucune: "Aucune appr\xE9" + "ciation."
};
var Releve_Donnees = null;

// The data: pupil, class, period, the appreciation, the teacher may write
// it, the period is closed; each followed by "^%".
function ReleveDetail_Initialisation(AClePage, ADonnees) {
  var LConnexion = Professeur_Connexion();
  var LCle = LConnexion && LConnexion.cle1 ? LConnexion.cle1 : "";
  var L = new LecteurDonnees(DechiffrerDonneeSession(ADonnees, LCle, false, Cryptage_ModeSigne));
  Releve_Donnees = { Eleve: L.EntierPositif(SeparateurListe), Classe: L.EntierPositif(SeparateurListe),
                     Periode: L.EntierPositif(SeparateurListe), Appreciation: L.Champ(SeparateurListe),
                     Droit: L.Booleen(SeparateurListe) === true, Close: L.Booleen(SeparateurListe) === true };
  // Below the table, which the page writes after this script.
  if (document.readyState === "complete" || typeof window.addEventListener != "function") Releve_Afficher();
  else window.addEventListener("load", Releve_Afficher);
}

function Releve_Afficher() {
  var D = Releve_Donnees;
  if (!D || document.getElementById("appreciationreleve")) return;
  var LBloc = Professeur_Element("div", "Releve_Appreciation");
  LBloc.id = "appreciationreleve";
  Professeur_Element("div", "Releve_TitreAppreciation", Releve_Textes.titre, LBloc);
  var LModifiable = D.Droit && !D.Close && D.Eleve !== null && D.Classe !== null && D.Periode !== null && D.Periode > 0;
  if (LModifiable) {
    var LZone = document.createElement("textarea");
    LZone.id = "texteappreciationreleve";
    LZone.setAttribute("aria-label", Releve_Textes.titre);
    LZone.maxLength = Releve_LongueurMax;
    LZone.setAttribute("rows", "4");
    LZone.setAttribute("cols", "80");
    LZone.value = D.Appreciation;
    LBloc.appendChild(LZone);
    // What keeps the text from being posted, told (SaisieLatin1).
    var LMessage = Professeur_Element("div", "Releve_Message Erreur", "", LBloc);
    LMessage.id = "messageappreciationreleve";
    var LBouton = document.createElement("button");
    LBouton.type = "button";
    LBouton.id = "validerappreciationreleve";
    AjouterTexte(LBouton, Releve_Textes.valider);
    LBouton.addEventListener("click", Releve_Valider);
    LBloc.appendChild(LBouton);
    Releve_Suivi = { Suivi: SuivreSaisies(LBloc), Bloc: LBloc };
    ReprendreChamps(LBloc, Releve_Page, Releve_Feuille(D));
  } else {
    Professeur_Element("div", "Releve_TexteAppreciation", D.Appreciation || Releve_Textes.aucune, LBloc);
    if (D.Droit && D.Close) Professeur_Element("div", "Releve_Close", Releve_Textes.close, LBloc);
    // An appreciation kept for another statement is told here too.
    AnnoncerSaisieAutreFiche(LBloc, Releve_Page, Releve_Feuille(D));
  }
  document.body.appendChild(LBloc);
  // The statement again after its validation: the focus where the teacher left it.
  FocusApresRetour("validerappreciationreleve");
}

// The statement's appreciation kept past the session's end (GarderSaisie):
// its page, its sheet (the pupil, his class, the period) and its tracking.
var Releve_Page = "varlixreleve", Releve_Suivi = null;
function Releve_Feuille(D) { return [D.Eleve, D.Classe, D.Periode].join("/"); }

function Releve_Valider() {
  var D = Releve_Donnees, LZone = document.getElementById("texteappreciationreleve");
  if (!D || !LZone) return;
  var LTexte = SaisieLatin1(LZone, document.getElementById("messageappreciationreleve"), Releve_LongueurMax,
                            SeparateursSaisieListe, true);
  if (LTexte === null) return;
  var LMenu = null;
  try {
    LMenu = top.ongletvarlix;
  } catch (e) {
    LMenu = null;
  }
  if (!LMenu || typeof LMenu.Menu_EnvoyerSaisie != "function") return;
  if (Releve_Suivi) GarderSaisie(Releve_Page, Releve_Feuille(D), Releve_Textes.titre, Releve_Suivi.Suivi.Changements(Releve_Suivi.Bloc));
  MarquerSaisiesNonValidees(false);
  // Each field ends with its separator: the signed block's filling follows.
  LMenu.Menu_EnvoyerSaisie([D.Eleve, D.Classe, D.Periode, LTexte, ""].join(SeparateurListe));
}
