// The grade sheet of the teachers' grade entry pages (kinds 13 and 14):
// the pupils of a service for a period, the assessments of the service and
// of its sub-services, the grades, the bonuses and the parameters of the
// service, entered in the browser and posted back whole.
//
// The page calls SaisieNote_Initialisation (page key, page data sealed for
// the session, print style sheet). The data text (doc/saisie-notes.md) is
// read by the readers below (GetDonnee1 and the others), built into the
// page's lists by the constructors (creer_devoir, creer_service ...), and
// shown by the table builders. Every text is inserted as text. The averages
// follow the teacher as he types. The validation (validationecrannotes)
// posts the seven fields the server reads, the periods as period records,
// every cell as typed or as it came (a "?" cell, a pupil who does not
// follow the service that day, comes back as it came: no change). The
// assessment window checks its values before anything changes on the
// sheet (a date of the school year, positive numbers, a scale no lower
// than a mark the assessment holds, stored or typed), each error told in
// the window. The numbers of the service window (its coefficient, those of
// the best and the worst marks) are checked as the server reads them, when
// their field is left and again at validation, and posted as it reads
// them (see "the service window's numbers"). The page asks before it is
// left while it holds a value that is not the one it was given (a mark or
// a bonus typed, an assessment created, changed or deleted, a parameter of
// the service, a value typed in the assessment window and not validated
// yet): a value set back is no change (SaisieNote_Modifiee). A validation
// refused at the session's end is given back to the sheet once the
// teacher has logged in again (see "an entry kept past the session's end").
//
// For the keyboard and screen readers: each assessment's column header
// holds a button that opens its window; the assessment window is a dialog
// (the focus goes in, Escape or Fermer closes it, the focus comes back to
// the header or the button that opened it); a wrong mark is marked
// invalid and told, and kept as typed until it is corrected, emptied or
// given up with Escape (see "the cells typed in"); the print version and
// the service parameters' picture are buttons. When the sheet comes back
// in a frame that holds the focus (after its validation), the focus is on
// the validation button.
//
// Needs DiversScript.js and DiversScript_Cryptage.js (loaded by every page).
"use strict";

var Separateur1 = "!#";
var Separateur2 = "\xB5$";
var Separateur3 = "^%";
var SeparateurDevoirsSupprimes = "\xB5";
var SeparateurNumeros = "+";
var TexteCelluleVide = "&nbsp;";
var TexteCelluleNonSuivie = "?&nbsp;&nbsp;";
var TexteSaisieIncorrecte = "Saisie incorrecte... Corrigez la valeur ou videz la cellule ; " +
                            "la touche \xC9chap lui rend sa valeur pr\xE9" + "c\xE9" + "dente.";
var TexteValider = "Validez votre saisie";
var TexteCreerDevoir = "Cr\xE9" + "er un devoir";
var TexteTousLesEleves = "AFFICHER TOUS LES ELEVES";
var TexteVersionImprimable = "VERSION IMPRIMABLE";
var TexteModifierDevoir = "Modifier le devoir du ";
var TexteParametresService = "Param\xE8tres du service";
// What names the sheet's entry kept past the session's end (its records
// named by the menu's choice: class or group, period, service).
var TexteSaisieNotesGardee = "Saisie des notes";
var LargeurColonneDevoir = 62;
// The largest bonus, in points, either way.
var BonusMaximal = 20;

// ------------------------------------------------------------ page variables

var periode, service, saisiepargroupe;
var coefficient_moyenne_annuel;
var listeeleve = [], nombreeleve = 0, listenumeroarticleeleve = "", classedeeleve = [];
var listedenomdesclasses = [], listenumeroarticleclasse = [], nombreclasse = 0;
var periodecloturee = false, listeperiodeclotureeparclasse = [];
var nombredeservices = 0, liste_de_services = [];
var nombrededevoirs = 0, liste_de_devoirs = [], liste_de_devoirssupprimes = "";
var nombredebonus = 0, listebonus = [], listederelationeleveservice = "";
var tableaucontenucellule = [];
var periodeencours = 0, touslesdevoirs = 1;
var visiblemoyenne = 1, visiblemoyennebrute = 1, visibleclassement = 0, visiblenombrenotes = 0;
var visiblebonus = 0, visiblemoyennet1 = 0, visiblemoyennet2 = 0, visiblemoyennet3 = 0;
var visibletitresousservice = 0, visiblemoyennesousservice = 0, visibleclasse = 0;
var bonusensaisie = 0, texteensaisie = 0, devoirensaisie = 0, colonnemodifiable = 0, celluleencours = 0;
var parametre_affichage_service, saisienotepossible = false, creationpossible = false;
var premieredatebase = "", dernieredatebase = "";
var numeroarticleperiodesselectionnables = [], periodesselectionnables = [], numeropageperiodes = [];
var periodeseleves = [];
var texteimageboutonservicevoir = "", texteimageboutonservicecache = "";
var feuilleimpression = "";
var positionpremierdevoirvisible = 1, nombrededevoirsvisibles = 7, visiblebarrehorizontal = 1;
var listemoyenneeleve = [], listemoyennedevoir = [], moyenneclasse = "";
var devoir_affichage = null, devoirselectionne = 0, fenetremodificationcreationdevoir = 0;
var affichageparclassepargroupe = "classe";
var StyleImpression = "";

// ------------------------------------------------------------ readers

var SaisieNote_Lecteur = null, SaisieNote_Enregistrements = [], SaisieNote_Champs = [];

// The next "^%" item.
function GetDonnee1() { return SaisieNote_Lecteur.Champ(SeparateurListe); }
// The next item cut into "@£" records.
function GetTableauDonnee2() {
  var LItem = GetDonnee1();
  SaisieNote_Enregistrements = LItem == "" ? [] : LItem.split(SeparateurEnregistrement);
  return SaisieNote_Enregistrements.slice();
}
// The next record of the item read by GetTableauDonnee2.
function GetDonnee2() { return SaisieNote_Enregistrements.length ? SaisieNote_Enregistrements.shift() : ""; }
// The next record cut into "§|" fields.
function GetTableauDonnee3() {
  SaisieNote_Champs = GetDonnee2().split(SeparateurChamp);
  return SaisieNote_Champs.slice();
}
function GetDonnee3() { return SaisieNote_Champs.length ? SaisieNote_Champs.shift() : ""; }

// ------------------------------------------------------------ numbers and grades

// A number text of the server ("12,50") or typed ("12.5"): the number, or
// null.
function NombreDeTexte(ATexte) {
  var LTexte = String(ATexte).replace(/^\s+|\s+$/g, "").replace(",", ".");
  if (!/^-?[0-9]+(\.[0-9]{1,2})?$/.test(LTexte)) return null;
  return parseFloat(LTexte);
}
function TexteDeNombre(ANombre) { return ANombre === null ? "" : ANombre.toFixed(2).replace(".", ","); }

// The special marks as the server shows them, and what may be typed for them.
var SaisieNote_Codes = [
  { Libelle: "Abs", Saisies: ["a", "ab", "abs", "absent"] },
  { Libelle: "Disp", Saisies: ["d", "di", "disp", "dispense"] },
  { Libelle: "N.Not", Saisies: ["n", "nn", "n.not", "nnot", "non note"] },
  { Libelle: "Inap", Saisies: ["i", "inap", "inapte"] },
  { Libelle: "N.Rdu", Saisies: ["nr", "n.rdu", "nrdu", "non rendu"] }
];

// A typed grade read for a scale: { Texte: what is posted, Valeur: the
// number or null } ; null when it cannot be a grade. Only an empty cell
// posts the blank code: the code itself typed is no grade.
function LireSaisieNote(ATexte, ABareme) {
  var LTexte = String(ATexte).replace(/^\s+|\s+$/g, "");
  if (LTexte == "") return { Texte: TexteCelluleVide, Valeur: null };
  var LMinuscules = LTexte.toLowerCase();
  for (var i = 0; i < SaisieNote_Codes.length; i++)
    if (SaisieNote_Codes[i].Saisies.indexOf(LMinuscules) >= 0 || SaisieNote_Codes[i].Libelle.toLowerCase() == LMinuscules)
      return { Texte: SaisieNote_Codes[i].Libelle, Valeur: null };
  var LNombre = NombreDeTexte(LTexte);
  if (LNombre === null || LNombre < 0 || LNombre > ABareme) return null;
  return { Texte: LTexte, Valeur: LNombre };
}

// What a cell text of the server stands for: the number, or null.
function ValeurCellule(ATexte) { return NombreDeTexte(ATexte); }

// A mark or a bonus as it is posted: Latin-1 (TexteSaisiLatin1), the
// separators of the data texts taken out; each is read before (nothing
// beyond Latin-1, no separator, reads as one). The comment of an
// assessment goes as typed, checked in its window (SaisieLatin1: "^%" and
// "\xB5$", which cut the post there, are told); the service's numbers go
// as the server reads them, checked before (SaisieNote_LireNombreService).
function SaisieNote_TexteLatin1(ATexte) { return NettoyerSaisie(TexteSaisiLatin1(ATexte).Texte); }
// What cuts an assessment's text of the post: its comment cannot hold it.
var SaisieNote_SeparateursCommentaire = [Separateur3, Separateur2];

function DateDeTexte(ATexte) { return new LecteurDonnees(ATexte).Date(""); }

// ------------------------------------------------------------ constructors

function creer_coeff_moyenneannuelservice(AGeneral, A1, A2, A3) {
  return { General: AGeneral, Periodes: [A1, A2, A3] };
}
function creer_arrondi_moyenne_annuelle(A1, A2) { return { Premier: A1, Second: A2 }; }

function creer_service(AChamps) {
  var c = AChamps;
  return {
    numero: c[0], titreperiode: c[1], titre: c[2], sousservice: c[3] == "1", facultatif: c[4] == "1",
    libelle: c[5], moyennesousmatiere: c[6] == "1", notessup10: c[7] == "1", avecbonus: c[8] == "1",
    coefhaute: c[9], coefbasse: c[10], arrondi: [c[11], c[12]], arrondimontre: [c[11], c[12]],
    arrondiclasse: [c[17], c[18]],
    coefficient: c[23], refbulletin: c[26] == "1", arrondiannuel: [c[27], c[28]]
  };
}

// A link text of the server: for each link, class index, class, main and
// secondary period (page numbers), service, an empty item and the period
// system, each followed by "?".
function LireLiens(ATexte) {
  var LItems = String(ATexte).split("?"), LLiens = [];
  for (var i = 0; i + 7 <= LItems.length; i += 7)
    LLiens.push({ indexclasse: parseInt(LItems[i], 10) || 0, classe: LItems[i + 1],
                  principale: PeriodeDeNumeroPage(parseInt(LItems[i + 2], 10) || 0),
                  secondaire: PeriodeDeNumeroPage(parseInt(LItems[i + 3], 10) || 0),
                  service: LItems[i + 4], systeme: LItems[i + 6] });
  return LLiens;
}

function creer_devoir(AChamps) {
  var c = AChamps;
  var LDevoir = {
    numero: c[0] || "0", date: c[1] || "", libelle: c[2] || "", positionservice: c[3] || "0", service: c[4] || "0",
    coefficient: c[5] || "1,00", facultatifvariante: c[6] == "1", facultatif: c[7] == "1",
    couleurprincipale: c[8] || "", libelleprincipal: c[9] || "", couleur: c[10] || "", professeur: c[11] || "",
    commentaire: TexteSaisiDonnees(c[12]), verrouille: c[13] == "1", classe: c[14] || "", liens: LireLiens(c[16] || ""),
    bareme: c[17] || "20", ramenersur20: c[18] == "1", modifiable: c[19] == "1",
    devoirmodifie: false, notesmodifiees: false, supprime: false, notes: []
  };
  LDevoir.origine = { date: LDevoir.date, coefficient: LDevoir.coefficient, facultatifvariante: LDevoir.facultatifvariante,
                      facultatif: LDevoir.facultatif, commentaire: LDevoir.commentaire, verrouille: LDevoir.verrouille,
                      bareme: LDevoir.bareme, ramenersur20: LDevoir.ramenersur20,
                      liens: JSON.stringify(LDevoir.liens) };
  return LDevoir;
}

function creer_bonus(AChamps) { return { valeur: AChamps[0] || "", origine: AChamps[0] || "" }; }

function memoriser_parametre_affichage_service(ALecture, AVisible, ASousService, AValeurs) {
  return { lecture: ALecture, visible: AVisible, sousservice: ASousService, valeurs: AValeurs };
}

// The record number of a period page number, and back.
function PeriodeDeNumeroPage(ANumero) {
  for (var i = 0; i < numeropageperiodes.length; i++)
    if (numeropageperiodes[i] == ANumero) return numeroarticleperiodesselectionnables[i];
  return 0;
}

// ------------------------------------------------------------ reading the page data

function SaisieNote_Lire(ATexte) {
  SaisieNote_Lecteur = new LecteurDonnees(ATexte);
  periode = GetDonnee1();
  service = GetDonnee1();
  saisiepargroupe = GetDonnee1() == "1";
  GetTableauDonnee2();
  coefficient_moyenne_annuel = creer_coeff_moyenneannuelservice(GetDonnee2(), GetDonnee2(), GetDonnee2(), GetDonnee2());
  listeeleve = GetTableauDonnee2();
  nombreeleve = listeeleve.length - 1;
  listenumeroarticleeleve = GetDonnee1();
  classedeeleve = GetTableauDonnee2();
  listedenomdesclasses = GetTableauDonnee2();
  listenumeroarticleclasse = GetTableauDonnee2();
  nombreclasse = listenumeroarticleclasse.length - 1;
  periodecloturee = GetDonnee1() != "0";
  // Per class, per period in page order: "1" when the period is closed
  // (cut per class once the periods are read).
  listeperiodeclotureeparclasse = GetDonnee1().split("*");

  nombredeservices = parseInt(GetDonnee1(), 10) || 0;
  var LServices = GetTableauDonnee2();
  liste_de_services = [null];
  for (var i = 1; i <= nombredeservices && i <= LServices.length; i++) liste_de_services.push(creer_service(GetTableauDonnee3()));

  nombrededevoirs = parseInt(GetDonnee1(), 10) || 0;
  var LDevoirs = GetTableauDonnee2();
  // The whole page data is read before the links are made (they need the
  // periods, at the end): the records are kept for later.
  var LBonus = GetTableauDonnee2();
  listederelationeleveservice = GetDonnee1();
  var LCellules = GetDonnee1().split("*");
  var LAffichage = GetTableauDonnee2();
  var LFenetre = GetTableauDonnee2();
  var LBoutons = GetTableauDonnee2();
  var LAnnee = GetTableauDonnee2();
  var LPeriodes = GetTableauDonnee2();
  var LSpans = GetTableauDonnee2();
  var LImages = GetTableauDonnee2();

  numeropageperiodes = [];
  numeroarticleperiodesselectionnables = [];
  periodesselectionnables = [];
  for (var p = 0; p < LPeriodes.length; p++) {
    var LChamps = LPeriodes[p].split(SeparateurChamp);
    numeropageperiodes.push(parseInt(LChamps[0], 10) || 0);
    numeroarticleperiodesselectionnables.push(parseInt(LChamps[1], 10) || 0);
    periodesselectionnables.push(LChamps[2] || "");
  }
  initialiserlistedeperiodeparclasse();
  liste_de_devoirs = [];
  for (var d = 0; d < LDevoirs.length; d++) liste_de_devoirs.push(creer_devoir(LDevoirs[d].split(SeparateurChamp)));
  listebonus = [];
  for (var b = 0; b < LBonus.length; b++) listebonus.push(creer_bonus(LBonus[b].split(SeparateurChamp)));
  nombredebonus = listebonus.length;
  tableaucontenucellule = [];
  for (var e = 0; e < nombreeleve; e++)
    for (var k = 1; k < liste_de_devoirs.length; k++) liste_de_devoirs[k].notes[e] = LCellules[e * nombrededevoirs + (k - 1)];
  for (var r = 1; r < liste_de_devoirs.length; r++) {
    var LNotes = liste_de_devoirs[r].notes;
    liste_de_devoirs[r].origines = LNotes.slice();
    tableaucontenucellule.push(LNotes);
  }

  periodeencours = parseInt(LAffichage[0], 10) || 0;
  touslesdevoirs = LAffichage[1] == "1" ? 1 : 0;
  visiblebonus = LAffichage[2] == "1" ? 1 : 0;
  visiblemoyennet1 = LAffichage[3] == "1" ? 1 : 0;
  visiblemoyennet2 = LAffichage[4] == "1" ? 1 : 0;
  visiblemoyennet3 = LAffichage[5] == "1" ? 1 : 0;
  visibletitresousservice = LAffichage[6] == "1" ? 1 : 0;
  visiblemoyennesousservice = LAffichage[7] == "1" ? 1 : 0;
  visibleclasse = LAffichage[8] == "1" ? 1 : 0;
  affichageparclassepargroupe = saisiepargroupe ? "groupe" : "classe";
  var LValeurs = [];
  for (var v = 2; v < 13; v++) LValeurs.push(LFenetre[v] == "1");
  parametre_affichage_service = memoriser_parametre_affichage_service(LFenetre[0] == "1", true, LFenetre[1] == "1", LValeurs);
  saisienotepossible = LFenetre[13] == "1";
  creationpossible = LBoutons[0] == "1";
  saisienotepossible = saisienotepossible && LBoutons[1] == "1";
  premieredatebase = LAnnee[0] || "";
  dernieredatebase = LAnnee[1] || "";
  periodeseleves = [];
  for (var s = 0; s < LSpans.length; s++) {
    var LSpan = LSpans[s].split(SeparateurChamp);
    periodeseleves.push({ debut: DateDeTexte(LSpan[0]), fin: DateDeTexte(LSpan[1]) });
  }
  texteimageboutonservicevoir = LImages[0] || "";
  texteimageboutonservicecache = LImages[1] || "";
  devoir_affichage = liste_de_devoirs[0] || creer_devoir([]);
}

// The closed flags read as one list, cut into one list of booleans per
// class (index 1 for the first class), a flag per period in page order.
function initialiserlistedeperiodeparclasse() {
  var LPlat = listeperiodeclotureeparclasse, LParClasse = [null], n = numeropageperiodes.length;
  for (var c = 0; c < nombreclasse; c++)
    LParClasse.push(LPlat.slice(c * n, (c + 1) * n).map(function (x) { return x == "1"; }));
  listeperiodeclotureeparclasse = LParClasse;
}

// ------------------------------------------------------------ small DOM helpers

function SaisieNote_Element(ABalise, AClasse, ATexte, AParent) {
  var LElement = document.createElement(ABalise);
  if (AClasse) LElement.className = AClasse;
  if (ATexte !== undefined && ATexte !== null && ATexte !== "") AjouterTexte(LElement, ATexte);
  if (AParent) AParent.appendChild(LElement);
  return LElement;
}
function SaisieNote_Vider(AElement) {
  while (AElement && AElement.firstChild) AElement.removeChild(AElement.firstChild);
  return AElement;
}
function SaisieNote_Bouton(AId, ATexte, AClasse, AAction, AParent) {
  var LBouton = SaisieNote_Element("input", AClasse, null, AParent);
  LBouton.type = "button";
  LBouton.id = AId;
  LBouton.name = AId;
  LBouton.value = ATexte;
  if (AAction) LBouton.onclick = AAction;
  else LBouton.disabled = true;
  return LBouton;
}
// The name a screen reader gives a grade cell: the pupil, the assessment
// and its date.
function SaisieNote_NomCellule(AEleve, ADevoir) {
  return listeeleve[AEleve + 1] + " - " + (ADevoir.commentaire || ADevoir.libelle) + " du " + ADevoir.date;
}
// The controls of a window's table named by the caption of their row
// (several in a row numbered).
function SaisieNote_NommerChamps(ATable) {
  for (var i = 0; i < ATable.rows.length; i++) {
    var LCellules = ATable.rows[i].cells;
    if (LCellules.length < 2) continue;
    var LChamps = Array.prototype.filter.call(LCellules[1].children, function (AElement) {
      return AElement.tagName == "INPUT" || AElement.tagName == "SELECT";
    });
    for (var j = 0; j < LChamps.length; j++)
      LChamps[j].setAttribute("aria-label", LCellules[0].textContent + (LChamps.length > 1 ? " " + (j + 1) : ""));
  }
}
function SaisieNote_Champ(AValeur, ALargeur, AParent) {
  var LChamp = SaisieNote_Element("input", "champsaisie", null, AParent);
  LChamp.type = "text";
  LChamp.value = AValeur;
  LChamp.size = ALargeur;
  return LChamp;
}
function SaisieNote_Liste(AOptions, AValeur, AParent) {
  var LListe = SaisieNote_Element("select", "champsaisie", null, AParent);
  for (var i = 0; i < AOptions.length; i++) {
    var LOption = SaisieNote_Element("option", "", AOptions[i].texte, LListe);
    LOption.value = String(AOptions[i].valeur);
    if (String(AOptions[i].valeur) == String(AValeur)) LOption.selected = true;
  }
  LListe.value = String(AValeur);
  return LListe;
}
function changecellule(ANomDiv, AContenu) {
  var LDiv = document.getElementById(ANomDiv);
  if (!LDiv) return;
  SaisieNote_Vider(LDiv);
  if (AContenu) LDiv.appendChild(AContenu);
}

// ------------------------------------------------------------ page state

// The validation button used, kept by the connection frame while the sheet
// is asked again ("" once read).
function SaisieNote_MemoriserValidation(AId) {
  try {
    if (top.enteteconnexion) top.enteteconnexion.BoutonValidationNotes = AId;
  } catch (e) {
    // a page shown outside its frameset
  }
}
function SaisieNote_ValidationMemorisee() {
  var LId = "";
  try {
    LId = top.enteteconnexion ? top.enteteconnexion.BoutonValidationNotes || "" : "";
  } catch (e) {
    LId = "";
  }
  SaisieNote_MemoriserValidation("");
  return LId;
}

function modificationencours(AEnModification) {
  try {
    if (top.enteteconnexion) top.enteteconnexion.PageModifiee = !!AEnModification;
  } catch (e) {
    // a page shown outside its frameset
  }
}

function SaisieNote_DevoirModifiable(ADevoir) {
  return saisienotepossible && ADevoir.modifiable && !ADevoir.supprime;
}
function SaisieNote_NoteModifiable(ADevoir, AEleve) {
  return SaisieNote_DevoirModifiable(ADevoir) && !ADevoir.verrouille &&
         ADevoir.notes[AEleve] != TexteCelluleNonSuivie;
}
// The assessments shown, in page order: those of the page, then the new ones.
function SaisieNote_Devoirs() {
  var LDevoirs = [];
  for (var i = 1; i < liste_de_devoirs.length; i++) if (!liste_de_devoirs[i].supprime) LDevoirs.push(liste_de_devoirs[i]);
  return LDevoirs;
}

// ------------------------------------------------------------ averages

function SaisieNote_Bareme(ADevoir) { return NombreDeTexte(ADevoir.bareme) || 20; }
function SaisieNote_Coefficient(ADevoir) { var c = NombreDeTexte(ADevoir.coefficient); return c === null ? 1 : c; }

// The grades of a pupil on 20 with their coefficients: normal ones,
// optional ones (counted when they raise the average), bonus ones (the
// points above 10 added, divided by the normal coefficients).
function SaisieNote_MoyenneEleve(AEleve) {
  var LSomme = 0, LCoefficients = 0, LOptionnelles = [], LBonus = 0, LNombre = 0;
  var LDevoirs = SaisieNote_Devoirs();
  for (var i = 0; i < LDevoirs.length; i++) {
    var d = LDevoirs[i];
    var n = SaisieNote_ValeurMontree(SaisieNote_IdNote(AEleve, d), ValeurCellule(d.notes[AEleve]));
    if (n === null) continue;
    var LSur20 = n * 20 / SaisieNote_Bareme(d), c = SaisieNote_Coefficient(d);
    LNombre++;
    if (d.facultatifvariante) LBonus += Math.max(0, LSur20 - 10) * c;
    else if (d.facultatif) LOptionnelles.push({ note: LSur20, coefficient: c });
    else { LSomme += LSur20 * c; LCoefficients += c; }
  }
  if (LCoefficients == 0 && LOptionnelles.length == 0) return { moyenne: null, nombre: LNombre };
  for (var o = 0; o < LOptionnelles.length; o++) {
    var LAvec = (LSomme + LOptionnelles[o].note * LOptionnelles[o].coefficient) / (LCoefficients + LOptionnelles[o].coefficient);
    if (LCoefficients == 0 || LAvec > LSomme / LCoefficients) {
      LSomme += LOptionnelles[o].note * LOptionnelles[o].coefficient;
      LCoefficients += LOptionnelles[o].coefficient;
    }
  }
  var LMoyenne = LSomme / LCoefficients + (LCoefficients > 0 ? LBonus / LCoefficients / 10 : 0);
  return { moyenne: Math.min(20, LMoyenne), nombre: LNombre };
}

// A rounding of the service window's pair of texts ("0.5", "1", "0.1").
function SaisieNote_Arrondir(ANombre, AArrondi) {
  if (ANombre === null || !AArrondi) return ANombre;
  var LPas = { "0.5": 0.5, "1": 1, "0.1": 0.1 };
  if (LPas[AArrondi[1]]) return Math.min(20, Math.round(ANombre / LPas[AArrondi[1]]) * LPas[AArrondi[1]]);
  if (LPas[AArrondi[0]]) return Math.min(20, Math.ceil(ANombre / LPas[AArrondi[0]] - 1e-9) * LPas[AArrondi[0]]);
  return ANombre;
}

function calculmoyennepourtableau() {
  var LService = liste_de_services[1];
  listemoyenneeleve = [];
  for (var e = 0; e < nombreeleve; e++) {
    var r = SaisieNote_MoyenneEleve(e);
    var LMoyenne = r.moyenne;
    if (LMoyenne !== null && visiblebonus) {
      var LBonus = SaisieNote_ValeurMontree(SaisieNote_IdBonus(e), NombreDeTexte(listebonus[e] ? listebonus[e].valeur : ""));
      if (LBonus) LMoyenne = Math.max(0, Math.min(20, LMoyenne + LBonus));
    }
    listemoyenneeleve.push({ brute: r.moyenne, moyenne: SaisieNote_Arrondir(LMoyenne, LService ? LService.arrondi : null), nombre: r.nombre });
  }
}

function calcultouteslesmoyennespourlaclasse() {
  var LDevoirs = SaisieNote_Devoirs();
  listemoyennedevoir = [];
  for (var i = 0; i < LDevoirs.length; i++) {
    var LSomme = 0, LNombre = 0;
    for (var e = 0; e < nombreeleve; e++) {
      var n = SaisieNote_ValeurMontree(SaisieNote_IdNote(e, LDevoirs[i]), ValeurCellule(LDevoirs[i].notes[e]));
      if (n !== null) { LSomme += n; LNombre++; }
    }
    listemoyennedevoir.push(LNombre ? LSomme / LNombre : null);
  }
  var LTotal = 0, LEleves = 0;
  for (var m = 0; m < listemoyenneeleve.length; m++)
    if (listemoyenneeleve[m].moyenne !== null) { LTotal += listemoyenneeleve[m].moyenne; LEleves++; }
  moyenneclasse = LEleves ? TexteDeNombre(LTotal / LEleves) : "";
}

// The averages shown again after a change.
function SaisieNote_MettreAJourMoyennes() {
  calculmoyennepourtableau();
  calcultouteslesmoyennespourlaclasse();
  for (var e = 0; e < nombreeleve; e++) {
    var LCellule = document.getElementById("moyenne_" + e);
    if (LCellule) RemplacerTexte(LCellule, TexteDeNombre(listemoyenneeleve[e].moyenne));
    var LBrute = document.getElementById("moyennebrute_" + e);
    if (LBrute) RemplacerTexte(LBrute, TexteDeNombre(listemoyenneeleve[e].brute));
  }
  var LDevoirs = SaisieNote_Devoirs();
  for (var i = 0; i < LDevoirs.length; i++) {
    var LMoyenne = document.getElementById("moyennedevoir_" + i);
    if (LMoyenne) RemplacerTexte(LMoyenne, TexteDeNombre(listemoyennedevoir[i]));
  }
  var LClasse = document.getElementById("moyenneclasse");
  if (LClasse) RemplacerTexte(LClasse, moyenneclasse);
}

// ------------------------------------------------------------ the grade table

function SaisieNote_DevoirsVisibles() {
  var LDevoirs = SaisieNote_Devoirs();
  var LDebut = Math.max(0, Math.min(positionpremierdevoirvisible - 1, LDevoirs.length - nombrededevoirsvisibles));
  return { devoirs: LDevoirs.slice(LDebut, LDebut + nombrededevoirsvisibles), debut: LDebut };
}

function initialisertableau() {
  nombrededevoirsvisibles = 7 - 2 * visibleclasse - visibleclassement - visiblenombrenotes - visiblemoyennet1 -
    visiblemoyennet2 - visiblemoyennet3 - visiblebonus - visiblemoyennesousservice * (nombredeservices - 1);
  if (nombrededevoirsvisibles < 1) nombrededevoirsvisibles = 1;
  visiblebarrehorizontal = SaisieNote_Devoirs().length > nombrededevoirsvisibles ? 1 : 0;
}

function SaisieNote_TexteTitre() {
  var LService = liste_de_services[1] || { libelle: "", titreperiode: "" };
  var LClasses = listedenomdesclasses.slice(1).join(", ");
  return LService.libelle + " - " + LService.titreperiode + (LClasses ? " - " + LClasses : "");
}

function construiretableautitre() {
  var LService = liste_de_services[1] || { libelle: "", titreperiode: "" };
  var LTitre = SaisieNote_Element("div", "titretableau");
  AjouterTexte(LTitre, SaisieNote_TexteTitre());
  if (periodecloturee) SaisieNote_Element("span", "periodecloturee", " (p\xE9riode close)", LTitre);
  return LTitre;
}

// ------------------------------------------------------------ the cells typed in

// A cell of the sheet that may be typed in (a mark, a bonus) keeps its
// stored value, which the validation posts, apart from the text typed in
// it: that text is stored once the cell is left with the whole text
// reading as a mark (or a bonus), never at each key ("2" is on its way to
// "2x"). A text that does not read stays the cell's own, marked invalid,
// when the sheet is drawn again (a scroll, an assessment created, changed
// or deleted), until it is corrected, emptied, or given up with Escape,
// which gives the cell its stored value back; the validation sends
// nothing while one is left. The averages count what the cells show: the
// value of the text typed, nothing for a wrong one.
//
// A cell is an object: Id (its field's id), Classe (its field's class),
// Lire(text): { Texte: the value to store, Valeur: its number or null },
// or null when the text cannot be one; Stockee(): what the cell shows for
// its stored value; Stocker(value); Modifiable(); Devoir (a mark's).

// The texts typed and not stored, by cell id: { Cellule, Texte }.
var SaisieNote_Saisies = {};

function SaisieNote_IdNote(AEleve, ADevoir) { return "note_" + AEleve + "_" + ADevoir.index; }
function SaisieNote_IdBonus(AEleve) { return "bonus_" + AEleve; }

function SaisieNote_CelluleNote(ADevoir, AEleve) {
  return {
    Id: SaisieNote_IdNote(AEleve, ADevoir), Classe: "champnote", Devoir: ADevoir,
    Lire: function (ATexte) { return LireSaisieNote(ATexte, SaisieNote_Bareme(ADevoir)); },
    Stockee: function () { return SaisieNote_TexteAffiche(ADevoir.notes[AEleve]); },
    Stocker: function (AValeur) {
      ADevoir.notes[AEleve] = AValeur;
      ADevoir.notesmodifiees = true;
    },
    Modifiable: function () { return SaisieNote_NoteModifiable(ADevoir, AEleve); }
  };
}

// A bonus: a number of points, with at most two decimals, within
// BonusMaximal either way; empty for none.
function SaisieNote_CelluleBonus(AEleve) {
  return {
    Id: SaisieNote_IdBonus(AEleve), Classe: "champsaisie", Devoir: null,
    Lire: function (ATexte) {
      var LTexte = String(ATexte).replace(/^\s+|\s+$/g, "");
      var LNombre = LTexte == "" ? 0 : NombreDeTexte(LTexte);
      return LNombre === null || Math.abs(LNombre) > BonusMaximal ? null
           : { Texte: LTexte == "" ? "0,00" : LTexte, Valeur: LNombre };
    },
    Stockee: function () { return listebonus[AEleve] ? listebonus[AEleve].valeur : ""; },
    Stocker: function (AValeur) { listebonus[AEleve].valeur = AValeur; },
    Modifiable: function () {
      return !!visiblebonus && !!listebonus[AEleve] && saisienotepossible && !parametre_affichage_service.lecture;
    }
  };
}

// The text typed in a cell that is not stored, or null.
function SaisieNote_SaisieDe(AId) {
  var S = SaisieNote_Saisies[AId];
  return S && S.Cellule.Modifiable() ? S : null;
}

// The number a cell shows: that of the text typed in it (null for a wrong
// one), else AStockee, that of its stored value.
function SaisieNote_ValeurMontree(AId, AStockee) {
  var S = SaisieNote_SaisieDe(AId);
  if (!S) return AStockee;
  var LLu = S.Cellule.Lire(S.Texte);
  return LLu ? LLu.Valeur : null;
}

// The field of a cell as the sheet draws it: the text typed in it when
// there is one (marked invalid when it is wrong), else its stored value.
function SaisieNote_PreparerCellule(AChamp, ACellule) {
  var S = SaisieNote_SaisieDe(ACellule.Id);
  AChamp.id = ACellule.Id;
  AChamp.className = ACellule.Classe;
  AChamp.value = S ? S.Texte : ACellule.Stockee();
  if (S && !ACellule.Lire(S.Texte)) SaisieNote_MarquerInvalide(AChamp, ACellule.Classe, true);
  var LSaisie = SaisieNote_Saisie(AChamp, ACellule);
  AChamp.onchange = LSaisie;
  AChamp.oninput = LSaisie;
  // Left with a wrong value, it keeps the focus; Escape gives its text up.
  AChamp.onblur = SaisieNote_QuitterCellule(AChamp);
  AChamp.onkeydown = SaisieNote_Touche(AChamp, ACellule);
}

// A cell typed (AEvenement.type "input") or left ("change"): its text kept
// as the cell's own and read; a text that cannot be a value marks the
// cell invalid, and the message shows once the cell is left (not at each
// key: "12." is on its way to "12.5"); left with a text that reads, the
// value is stored.
function SaisieNote_Saisie(AChamp, ACellule) {
  return function (AEvenement) {
    var LLu = ACellule.Lire(AChamp.value);
    SaisieNote_Saisies[ACellule.Id] = { Cellule: ACellule, Texte: String(AChamp.value) };
    if (LLu && !(AEvenement && AEvenement.type == "input") && ACellule.Modifiable()) {
      ACellule.Stocker(LLu.Texte);
      delete SaisieNote_Saisies[ACellule.Id];
    }
    SaisieNote_Suivre();
    SaisieNote_ControlerCellule(AChamp, ACellule.Classe, LLu !== null, AEvenement);
    SaisieNote_MettreAJourMoyennes();
  };
}

// The keys of a cell: Enter does nothing (it would post the page); Escape
// gives up the text typed, the cell showing its stored value again.
function SaisieNote_Touche(AChamp, ACellule) {
  return function (AEvenement) {
    var LEvenement = AEvenement || window.event;
    if (!LEvenement || LEvenement.key != "Escape") return noEnter(LEvenement);
    delete SaisieNote_Saisies[ACellule.Id];
    AChamp.value = ACellule.Stockee();
    SaisieNote_ControlerCellule(AChamp, ACellule.Classe, true);
    SaisieNote_MettreAJourMoyennes();
    SaisieNote_Suivre();
    return true;
  };
}

// The texts typed that read, stored: a redraw or the validation may come
// before their cell is left.
function SaisieNote_StockerSaisies() {
  for (var LId in SaisieNote_Saisies) {
    var S = SaisieNote_SaisieDe(LId), LLu = S ? S.Cellule.Lire(S.Texte) : null;
    if (!LLu) continue;
    S.Cellule.Stocker(LLu.Texte);
    delete SaisieNote_Saisies[LId];
  }
}

// A cell read (AValide: whether its value is right): marked invalid, and
// told once changed (not while it is typed), or valid again, the message
// hidden when no cell is wrong any more. Answers AValide.
function SaisieNote_ControlerCellule(AChamp, AClasse, AValide, AEvenement) {
  SaisieNote_MarquerInvalide(AChamp, AClasse, !AValide);
  if (!AValide && (!AEvenement || AEvenement.type != "input")) SaisieNote_MontrerErreur(true);
  if (AValide && !SaisieNote_IlYAUneErreur()) SaisieNote_MontrerErreur(false);
  return AValide;
}

// A cell left while it holds a wrong mark or bonus: the message is told
// again and the focus comes back to the cell, until the value is corrected
// or emptied. Only when the focus went to another element of the sheet: a
// window of the sheet opened meanwhile, or another frame, keeps it.
function SaisieNote_QuitterCellule(AChamp) {
  return function () {
    if (AChamp.getAttribute("aria-invalid") != "true") return;
    SaisieNote_MontrerErreur(true);
    setTimeout(function () {
      if (AChamp.getAttribute("aria-invalid") != "true" || !document.documentElement.contains(AChamp)) return;
      if (!document.hasFocus() || document.activeElement === AChamp || DialogueOuvert) return;
      AChamp.focus();
    }, 0);
  };
}

// A field marked invalid (its class, and for screen readers aria-invalid
// and the message that says why), or valid again.
function SaisieNote_MarquerInvalide(AChamp, AClasse, AInvalide) {
  AChamp.className = AInvalide ? AClasse + " champnoteincorrect" : AClasse;
  if (AInvalide) {
    AChamp.setAttribute("aria-invalid", "true");
    AChamp.setAttribute("aria-describedby", "divsaisieincorrecte");
  } else {
    AChamp.removeAttribute("aria-invalid");
    AChamp.removeAttribute("aria-describedby");
  }
}

// The message of a wrong mark shown (an alert: its text is written again
// so that it is told each time) or hidden.
function SaisieNote_MontrerErreur(AVisible) {
  var LErreur = document.getElementById("divsaisieincorrecte");
  if (!LErreur) return;
  LErreur.className = AVisible ? "stylepoursaisieincorrectevisible" : "stylepoursaisieincorrecteinvisible";
  RemplacerTexte(LErreur, AVisible ? TexteSaisieIncorrecte : "");
}

// The first cell of the sheet whose text typed is wrong, row by row (the
// bonus, then the marks in the order of the assessments), shown or not;
// null when there is none.
function SaisieNote_PremiereErreur() {
  var LDevoirs = SaisieNote_Devoirs();
  for (var e = 0; e < nombreeleve; e++) {
    var LCellules = [SaisieNote_CelluleBonus(e)].concat(LDevoirs.map(function (d) { return SaisieNote_CelluleNote(d, e); }));
    for (var i = 0; i < LCellules.length; i++) {
      var S = SaisieNote_SaisieDe(LCellules[i].Id);
      if (S && !S.Cellule.Lire(S.Texte)) return S.Cellule;
    }
  }
  return null;
}

function SaisieNote_IlYAUneErreur() { return SaisieNote_PremiereErreur() !== null; }

function SaisieNote_TexteAffiche(ATexte) {
  if (ATexte == TexteCelluleVide || ATexte === undefined) return "";
  if (ATexte == TexteCelluleNonSuivie) return "?";
  return ATexte;
}

function construireuntableau() {
  var LTable = SaisieNote_Element("table", "tableaunotes");
  LTable.id = "tableaunotes";
  var LVisibles = SaisieNote_DevoirsVisibles();
  var LEntete = LTable.insertRow(-1);
  LEntete.className = "entetetableaunotes";
  SaisieNote_Element("th", "enteteeleve", "\xC9l\xE8ve", LEntete).setAttribute("scope", "col");
  if (visibleclasse) SaisieNote_Element("th", "enteteclasse", "Classe", LEntete).setAttribute("scope", "col");
  if (visiblemoyenne) SaisieNote_Element("th", "entetemoyenne", "Moy.", LEntete).setAttribute("scope", "col");
  if (visiblemoyennebrute) SaisieNote_Element("th", "entetemoyenne", "Moy. brute", LEntete).setAttribute("scope", "col");
  if (visiblebonus) SaisieNote_Element("th", "entetebonus", "Bonus", LEntete).setAttribute("scope", "col");
  for (var i = 0; i < LVisibles.devoirs.length; i++) {
    var d = LVisibles.devoirs[i];
    var LTete = SaisieNote_Element("th", "entetedevoir", null, LEntete);
    LTete.setAttribute("scope", "col");
    LTete.style.backgroundColor = /^#[0-9A-Fa-f]{6}$/.test(d.couleur) ? d.couleur : "";
    LTete.style.color = CouleurTexteContrastee(d.couleur);
    // The header's content in a button: the column keeps its header, the
    // keyboard opens the assessment (Enter, Space).
    // Named by what it shows, after what it does (read, not shown).
    var LBoutonDevoir = SaisieNote_Element("button", "boutondevoir", null, LTete);
    LBoutonDevoir.type = "button";
    LBoutonDevoir.id = "boutondevoir_" + d.index;
    SaisieNote_Element("span", "pourlecteur", TexteModifierDevoir, LBoutonDevoir);
    SaisieNote_Element("span", "datedevoir", d.date, LBoutonDevoir);
    SaisieNote_Element("span", "libelledevoir", " " + (d.commentaire || d.libelle), LBoutonDevoir);
    SaisieNote_Element("span", "coefdevoir", " coef. " + d.coefficient + " /" + d.bareme +
                       (d.verrouille ? " (verrouill\xE9)" : ""), LBoutonDevoir);
    LTete.id = "entetedevoir_" + d.index;
    LTete.onclick = SaisieNote_OuvrirDevoir(d.index);
  }
  for (var e = 0; e < nombreeleve; e++) {
    var LLigne = LTable.insertRow(-1);
    LLigne.className = e % 2 ? "ligneimpaire" : "lignepaire";
    SaisieNote_Element("td", "nomeleve", listeeleve[e + 1], LLigne).setAttribute("role", "rowheader");
    if (visibleclasse) SaisieNote_Element("td", "classeeleve", listedenomdesclasses[parseInt(classedeeleve[e + 1], 10) || 0] || "", LLigne);
    if (visiblemoyenne) SaisieNote_Element("td", "moyenneeleve", "", LLigne).id = "moyenne_" + e;
    if (visiblemoyennebrute) SaisieNote_Element("td", "moyenneeleve", "", LLigne).id = "moyennebrute_" + e;
    if (visiblebonus) {
      var LCelluleBonus = SaisieNote_Element("td", "bonuseleve", null, LLigne);
      var LBonus = SaisieNote_Champ("", 4, LCelluleBonus);
      SaisieNote_PreparerCellule(LBonus, SaisieNote_CelluleBonus(e));
      LBonus.setAttribute("aria-label", "Bonus - " + listeeleve[e + 1]);
      LBonus.disabled = !saisienotepossible || parametre_affichage_service.lecture;
    }
    for (var j = 0; j < LVisibles.devoirs.length; j++) {
      var LDevoir = LVisibles.devoirs[j];
      var LCellule = SaisieNote_Element("td", "cellulenote", null, LLigne);
      if (SaisieNote_NoteModifiable(LDevoir, e)) {
        var LChamp = SaisieNote_Champ("", 4, LCellule);
        SaisieNote_PreparerCellule(LChamp, SaisieNote_CelluleNote(LDevoir, e));
        LChamp.setAttribute("aria-label", SaisieNote_NomCellule(e, LDevoir));
      } else {
        var LTexte = SaisieNote_Element("span", LDevoir.notes[e] == TexteCelluleNonSuivie ? "notenonsuivie" : "notefixe",
                                        SaisieNote_TexteAffiche(LDevoir.notes[e]), LCellule);
        LTexte.id = SaisieNote_IdNote(e, LDevoir);
      }
    }
  }
  construireuntableaumoyennepardevoir(LTable);
  return LTable;
}

// The averages of the class and of each assessment shown: the last row of
// the grade table, under the columns it sums up.
function construireuntableaumoyennepardevoir(ATable) {
  var LTable = ATable || SaisieNote_Element("table", "tableaunotes");
  var LLigne = LTable.insertRow(-1);
  LLigne.className = "lignemoyennes";
  SaisieNote_Element("td", "libellemoyenneclasse", "Moyenne de la classe", LLigne);
  if (visibleclasse) SaisieNote_Element("td", "", "", LLigne);
  if (visiblemoyenne) SaisieNote_Element("td", "moyenneclasse", moyenneclasse, LLigne).id = "moyenneclasse";
  if (visiblemoyennebrute) SaisieNote_Element("td", "", "", LLigne);
  if (visiblebonus) SaisieNote_Element("td", "", "", LLigne);
  var LVisibles = SaisieNote_DevoirsVisibles();
  for (var i = 0; i < LVisibles.devoirs.length; i++)
    SaisieNote_Element("td", "moyennedevoir", "", LLigne).id = "moyennedevoir_" + (LVisibles.debut + i);
  return LTable;
}

function initialiseraffichage() { SaisieNote_MettreAJourMoyennes(); }

// The table built again (after a scroll, a new or a deleted assessment),
// the texts typed in its cells kept (a wrong one told again).
function SaisieNote_Redessiner() {
  SaisieNote_StockerSaisies();
  initialisertableau();
  changecellule("divpourtableau", construireuntableau());
  calculmoyennepourtableau();
  calcultouteslesmoyennespourlaclasse();
  changecellule("divpourtableaumoyennedevoir", null);
  SaisieNote_MettreAJourMoyennes();
  SaisieNote_MontrerErreur(SaisieNote_IlYAUneErreur());
  changeretatbouton();
}

// ------------------------------------------------------------ scrolling

// The scroll buttons enabled when there is a way to go. The one that had
// the focus and can no longer be used hands it to the other (else it
// would fall to the page).
function changeretatbouton() {
  var LGauche = document.getElementById("gauche"), LDroite = document.getElementById("droite");
  var LNombre = SaisieNote_Devoirs().length;
  var LDebut = SaisieNote_DevoirsVisibles().debut;
  var LActif = document.activeElement;
  if (LGauche) { LGauche.disabled = LDebut <= 0; LGauche.className = LGauche.disabled ? "boutondisabled" : "boutonenabled"; }
  if (LDroite) {
    LDroite.disabled = LDebut + nombrededevoirsvisibles >= LNombre;
    LDroite.className = LDroite.disabled ? "boutondisabled" : "boutonenabled";
  }
  if (LGauche && LDroite && LActif && LActif.disabled && (LActif === LGauche || LActif === LDroite)) {
    var LAutre = LActif === LGauche ? LDroite : LGauche;
    if (!LAutre.disabled) LAutre.focus();
  }
}
// The sheet drawn again after a scroll button was pressed (AId): the focus
// that fell to the page goes to that button (or to the other one when it
// can no longer be used). A click with a wrong cell focused gives the
// focus to the button when pressed, the cell takes it back before the
// button is released, and the redraw takes the cell away with the focus.
function SaisieNote_Defiler(AId) {
  SaisieNote_Redessiner();
  var LActif = document.activeElement;
  if (LActif && LActif !== document.body) return;
  var LBouton = document.getElementById(AId);
  var LAutre = document.getElementById(AId == "gauche" ? "droite" : "gauche");
  if (LBouton && !LBouton.disabled) LBouton.focus();
  else if (LAutre && !LAutre.disabled) LAutre.focus();
}
function affichageagauche() {
  if (positionpremierdevoirvisible > 1) positionpremierdevoirvisible = SaisieNote_DevoirsVisibles().debut;
  SaisieNote_Defiler("gauche");
}
function affichageadroite() {
  positionpremierdevoirvisible = SaisieNote_DevoirsVisibles().debut + 2;
  SaisieNote_Defiler("droite");
}

function activerdesactiveraffichertousleseleves() {
  var LTous = false;
  try { LTous = !!(top.enteteconnexion && top.enteteconnexion.ListeDeployee); } catch (e) { LTous = false; }
  var LDiv = document.getElementById("divpourtableau");
  if (LDiv) LDiv.className = LTous ? "stylepourtableau stylepourtableaudeploye" : "stylepourtableau";
  var LCase = document.getElementById("Deploiement");
  if (LCase) LCase.checked = LTous;
}

// ------------------------------------------------------------ the assessment window

function SaisieNote_OptionsPeriodes(AAucune) {
  var LOptions = AAucune ? [{ texte: "Aucune", valeur: 0 }] : [];
  for (var i = 0; i < numeroarticleperiodesselectionnables.length; i++)
    LOptions.push({ texte: periodesselectionnables[i], valeur: numeroarticleperiodesselectionnables[i] });
  return LOptions;
}

function initialiser_devoir_affichage(AIndex) {
  devoirselectionne = AIndex;
  devoir_affichage = AIndex > 0 ? liste_de_devoirs[AIndex] : null;
}

function SaisieNote_OuvrirDevoir(AIndex) {
  return function () {
    initialiser_devoir_affichage(AIndex);
    ecrire_tableau_devoir(AIndex);
  };
}

function entrerencreationdevoir() {
  if (!creationpossible || !saisienotepossible) return;
  initialiser_devoir_affichage(0);
  ecrire_tableau_devoir(0);
}

// The window of an assessment: its values, editable when the teacher may
// change it; 0 makes a new one from the page's model.
function ecrire_tableau_devoir(AIndex) {
  var LFenetre = document.getElementById("fenetrepourdevoir");
  if (!LFenetre) return;
  SaisieNote_Vider(LFenetre);
  if (AIndex === 0 && devoirselectionne === 0 && !fenetremodificationcreationdevoir) {
    fenetremodificationcreationdevoir = 0;
  }
  var LNouveau = AIndex === 0;
  var LModele = LNouveau ? liste_de_devoirs[0] : liste_de_devoirs[AIndex];
  if (!LModele || (LNouveau && !creationpossible)) { LFenetre.className = "fenetredevoirdiv"; return; }
  var LModifiable = LNouveau || SaisieNote_DevoirModifiable(LModele);
  LFenetre.className = "fenetredevoirdiv fenetredevoirvisible";
  var LTitre = SaisieNote_Element("div", "titrefenetre", LNouveau ? "Nouveau devoir" : "Devoir du " + LModele.date, LFenetre);
  var LTable = SaisieNote_Element("table", "tableaudevoir", null, LFenetre);
  function ligne(ALibelle) {
    var LLigne = LTable.insertRow(-1);
    SaisieNote_Element("td", "libellechamp", ALibelle, LLigne);
    return SaisieNote_Element("td", "valeurchamp", null, LLigne);
  }
  var LDate = SaisieNote_Champ(LModele.date, 10, ligne("Date"));
  LDate.id = "devoirdate";
  var LCommentaire = SaisieNote_Champ(LModele.commentaire, 20, ligne("Commentaire"));
  LCommentaire.id = "devoircommentaire";
  LCommentaire.maxLength = 20;
  var LCoefficient = SaisieNote_Champ(LModele.coefficient, 5, ligne("Coefficient"));
  LCoefficient.id = "devoircoefficient";
  var LBareme = SaisieNote_Champ(LModele.bareme, 5, ligne("Bar\xE8me"));
  LBareme.id = "devoirbareme";
  var LFacultatif = SaisieNote_Liste([{ texte: "Non", valeur: 0 }, { texte: "Oui", valeur: 1 }, { texte: "Bonus", valeur: 2 }],
                                     LModele.facultatifvariante ? 2 : LModele.facultatif ? 1 : 0, ligne("Facultatif"));
  LFacultatif.id = "devoirfacultatif";
  var LVerrou = SaisieNote_Element("input", "", null, ligne("Verrouill\xE9"));
  LVerrou.type = "checkbox";
  LVerrou.id = "devoirverrouille";
  LVerrou.checked = LModele.verrouille;
  var LSur20 = SaisieNote_Element("input", "", null, ligne("Ramener sur 20"));
  LSur20.type = "checkbox";
  LSur20.id = "devoirsur20";
  LSur20.checked = LModele.ramenersur20;
  var LPeriodes = [];
  for (var i = 0; i < LModele.liens.length; i++) {
    var LCellule = ligne("P\xE9riodes " + (listedenomdesclasses[LModele.liens[i].indexclasse] || ""));
    var LPrincipale = SaisieNote_Liste(SaisieNote_OptionsPeriodes(false), LModele.liens[i].principale, LCellule);
    LPrincipale.id = "devoirperiode_" + i;
    var LSecondaire = SaisieNote_Liste(SaisieNote_OptionsPeriodes(true), LModele.liens[i].secondaire, LCellule);
    LSecondaire.id = "devoirperiodesecondaire_" + i;
    LPeriodes.push([LPrincipale, LSecondaire]);
  }
  SaisieNote_NommerChamps(LTable);
  var LChamps = [LDate, LCommentaire, LCoefficient, LBareme, LFacultatif, LVerrou, LSur20];
  for (var c = 0; c < LChamps.length; c++) LChamps[c].disabled = !LModifiable;
  for (var p = 0; p < LPeriodes.length; p++) LPeriodes[p][0].disabled = LPeriodes[p][1].disabled = !LModifiable;
  SaisieNote_SuivreFenetreDevoir(LChamps.concat([].concat.apply([], LPeriodes)));
  var LMessage = AnnoncerMessage(SaisieNote_Element("div", "messagefenetre", null, LFenetre), true);
  LMessage.id = "messagedevoir";
  var LBoutons = SaisieNote_Element("div", "boutonsfenetre", null, LFenetre);
  if (LModifiable)
    SaisieNote_Bouton("devoirvalider", "Valider", "stylepourvalider", function () {
      var LLu = SaisieNote_LireFenetreDevoir(LChamps, LPeriodes, LModele, LMessage);
      if (!LLu) return;
      var LDevoir = SaisieNote_EnregistrerDevoir(LNouveau ? null : LModele, LLu);
      // Back to the assessment's header (drawn again), else to what opened the window.
      SaisieNote_FermerDevoir(document.getElementById("boutondevoir_" + LDevoir.index));
    }, LBoutons);
  if (!LNouveau && LModifiable && !LModele.verrouille)
    SaisieNote_Bouton("devoirsupprimer", "Supprimer", "stylepourvalider", function () {
      SaisieNote_SupprimerDevoir(LModele);
      SaisieNote_FermerDevoir(document.getElementById("creerundevoir"));
    }, LBoutons);
  SaisieNote_Bouton("devoirfermer", "Fermer", "stylepourvalider", function () { SaisieNote_FermerDevoir(); }, LBoutons);
  // A dialog: the focus on its first field that may be changed (its close
  // button when none), Escape closes it.
  var LPremier = LChamps.concat([].concat.apply([], LPeriodes)).filter(function (AChamp) { return !AChamp.disabled; })[0];
  OuvrirDialogue(LFenetre, LTitre, function () { SaisieNote_FermerDevoir(); },
                 LPremier || document.getElementById("devoirfermer"));
}

// The window closed; the focus goes to ARetour, else back to what opened
// the window (the header of an assessment drawn again is found by its id).
function SaisieNote_FermerDevoir(ARetour) {
  var LFenetre = document.getElementById("fenetrepourdevoir");
  if (!LFenetre) return;
  SaisieNote_Vider(LFenetre);
  LFenetre.className = "fenetredevoirdiv";
  FermerDialogue(LFenetre, ARetour, "creerundevoir");
  LFenetre.removeAttribute("role");
  SaisieNote_FenetreDevoir = null;
  SaisieNote_Suivre();
}

// The window's values, checked: an object; or null once what is wrong is
// told, the field marked invalid and described by AMessage, with the focus.
function SaisieNote_LireFenetreDevoir(AChamps, APeriodes, AModele, AMessage) {
  var LErreur = function (AChamp, ATexte) {
    SignalerErreurChamp(AChamp, AMessage, ATexte);
    return null;
  };
  var LDate = DateDeTexte(String(AChamps[0].value).replace(/^\s+|\s+$/g, ""));
  var LPremiere = DateDeTexte(premieredatebase), LDerniere = DateDeTexte(dernieredatebase);
  if (!LDate || (LPremiere && LDate < LPremiere) || (LDerniere && LDate > LDerniere))
    return LErreur(AChamps[0], "La date doit \xEAtre une date de l'ann\xE9e scolaire (jj/mm/aaaa).");
  var LCommentaire = SaisieLatin1(AChamps[1], AMessage, AChamps[1].maxLength, SaisieNote_SeparateursCommentaire);
  if (LCommentaire === null) return null;
  var LCoefficient = NombreDeTexte(AChamps[2].value), LBareme = NombreDeTexte(AChamps[3].value);
  if (LCoefficient === null || LCoefficient <= 0 || LCoefficient > 99)
    return LErreur(AChamps[2], "Le coefficient doit \xEAtre un nombre positif.");
  if (LBareme === null || LBareme <= 0 || LBareme > 99) return LErreur(AChamps[3], "Le bar\xE8me doit \xEAtre un nombre positif.");
  // A scale changed never goes under a mark the assessment holds.
  var LHaute = LBareme != SaisieNote_Bareme(AModele) ? SaisieNote_NoteLaPlusHaute(AModele) : null;
  if (LHaute && LHaute.Valeur > LBareme)
    return LErreur(AChamps[3], "Le bar\xE8me ne peut pas \xEAtre inf\xE9rieur \xE0 la note de " + LHaute.Eleve +
                               " (" + LHaute.Texte + ").");
  var LLiens = [];
  for (var i = 0; i < APeriodes.length; i++) {
    var LPrincipale = parseInt(APeriodes[i][0].value, 10) || 0, LSecondaire = parseInt(APeriodes[i][1].value, 10) || 0;
    if (LPrincipale == 0 || LPrincipale == LSecondaire) return LErreur(APeriodes[i][0], "Choisissez deux p\xE9riodes diff\xE9rentes.");
    var LLien = {};
    for (var k in AModele.liens[i]) LLien[k] = AModele.liens[i][k];
    LLien.principale = LPrincipale;
    LLien.secondaire = LSecondaire;
    LLiens.push(LLien);
  }
  var LFacultatif = parseInt(AChamps[4].value, 10) || 0;
  return {
    date: DateVersTexte(LDate), commentaire: LCommentaire,
    coefficient: TexteDeNombre(LCoefficient), bareme: TexteDeNombre(LBareme),
    facultatif: LFacultatif == 1, facultatifvariante: LFacultatif == 2,
    verrouille: !!AChamps[5].checked, ramenersur20: !!AChamps[6].checked, liens: LLiens
  };
}

// The highest mark an assessment holds: { Valeur, Texte as shown or
// typed, Eleve: the pupil's name }, or null. Every pupil's stored mark
// counts (stored from the main server, or typed and not yet validated),
// and so does a text typed in a cell and not stored yet: the one or the
// other may be posted.
function SaisieNote_NoteLaPlusHaute(ADevoir) {
  var LHaute = null;
  for (var e = 0; e < nombreeleve; e++) {
    var S = SaisieNote_SaisieDe(SaisieNote_IdNote(e, ADevoir));
    var LTextes = [SaisieNote_TexteAffiche(ADevoir.notes[e])].concat(S ? [S.Texte] : []);
    for (var i = 0; i < LTextes.length; i++) {
      var LValeur = NombreDeTexte(LTextes[i]);
      if (LValeur !== null && (!LHaute || LValeur > LHaute.Valeur))
        LHaute = { Valeur: LValeur, Texte: String(LTextes[i]).replace(/^\s+|\s+$/g, ""), Eleve: listeeleve[e + 1] };
    }
  }
  return LHaute;
}

function SaisieNote_EnregistrerDevoir(ADevoir, AValeurs) {
  var LDevoir = ADevoir;
  if (!LDevoir) {
    LDevoir = creer_devoir([]);
    var LModele = liste_de_devoirs[0];
    for (var k in LModele) if (k != "notes" && k != "origine") LDevoir[k] = LModele[k];
    LDevoir.numero = "0";
    LDevoir.notes = [];
    for (var e = 0; e < nombreeleve; e++) LDevoir.notes[e] = TexteCelluleVide;
    LDevoir.origines = LDevoir.notes.slice();
    LDevoir.modifiable = true;
    LDevoir.index = liste_de_devoirs.length;
    liste_de_devoirs.push(LDevoir);
    positionpremierdevoirvisible = SaisieNote_Devoirs().length;
  }
  for (var c in AValeurs) LDevoir[c] = AValeurs[c];
  LDevoir.devoirmodifie = true;
  if (LDevoir.numero == "0") {
    // Pupils who are not in their class on that day get no grade.
    var LJour = DateDeTexte(LDevoir.date);
    for (var i = 0; i < nombreeleve; i++) {
      var LSpan = periodeseleves[i];
      var LHors = LSpan && LSpan.debut && LSpan.fin && (LJour < LSpan.debut || LJour > LSpan.fin);
      if (LHors) LDevoir.notes[i] = TexteCelluleNonSuivie;
      else if (LDevoir.notes[i] == TexteCelluleNonSuivie) LDevoir.notes[i] = TexteCelluleVide;
    }
    LDevoir.notesmodifiees = true;
  }
  SaisieNote_Redessiner();
  SaisieNote_Suivre();
  return LDevoir;
}

function SaisieNote_SupprimerDevoir(ADevoir) {
  ADevoir.supprime = true;
  if (ADevoir.numero != "0") liste_de_devoirssupprimes += ADevoir.numero + SeparateurDevoirsSupprimes;
  positionpremierdevoirvisible = 1;
  SaisieNote_Redessiner();
  SaisieNote_Suivre();
}

// ------------------------------------------------------------ the service window

var SaisieNote_LibellesParametres = [
  "Coefficient du service", "Moyenne par sous-mati\xE8re", "Service facultatif", "Arrondi de la moyenne annuelle",
  "Avec bonus", "Uniquement les notes sup\xE9rieures \xE0 10", "Coefficients des meilleure et moins bonne notes",
  "Inclus dans le bulletin", "Arrondi de la moyenne", "Arrondi de la moyenne de la classe", "Coefficients annuels"
];
var SaisieNote_Arrondis = [
  { texte: "Aucun", valeur: "0|0" }, { texte: "0,5 sup\xE9rieur", valeur: "0.5|0" }, { texte: "1 sup\xE9rieur", valeur: "1|0" },
  { texte: "0,1 sup\xE9rieur", valeur: "0.1|0" }, { texte: "0,5 le plus proche", valeur: "0|0.5" },
  { texte: "1 le plus proche", valeur: "0|1" }, { texte: "0,1 le plus proche", valeur: "0|0.1" }
];

function initialiser_affichage_service(AParametres) { parametre_affichage_service = AParametres; }
function initialiser_affichage_service_sans_parametre() { initialiser_affichage_service(parametre_affichage_service); }

function ecrire_tableau_service(ATitre, AValeurs) {
  var LFenetre = document.getElementById("fenetrepourservice");
  var s = liste_de_services[1];
  if (!LFenetre || !s) return;
  SaisieNote_Vider(LFenetre);
  var v = AValeurs || parametre_affichage_service.valeurs;
  var LLecture = parametre_affichage_service.lecture || !saisienotepossible;
  SaisieNote_Element("div", "titrefenetre", s.libelle + " - " + ATitre, LFenetre);
  var LTable = SaisieNote_Element("table", "tableauservice", null, LFenetre);
  function ligne(AIndex) {
    var LLigne = LTable.insertRow(-1);
    SaisieNote_Element("td", "libellechamp", SaisieNote_LibellesParametres[AIndex], LLigne);
    return SaisieNote_Element("td", "valeurchamp", null, LLigne);
  }
  function caseACocher(AIndex, AId, AValeur) {
    var LCase = SaisieNote_Element("input", "", null, ligne(AIndex));
    LCase.type = "checkbox";
    LCase.id = AId;
    LCase.checked = AValeur;
    LCase.disabled = LLecture;
    LCase.onchange = SaisieNote_Suivre;
    return LCase;
  }
  function champ(AIndex, AId, AValeur) {
    var LChamp = SaisieNote_Champ(AValeur, 5, ligne(AIndex));
    LChamp.id = AId;
    LChamp.disabled = LLecture;
    SaisieNote_PreparerNombreService(LChamp, SaisieNote_NombreService(AId), AValeur);
    return LChamp;
  }
  function arrondi(AIndex, AId, AValeur) {
    var LListe = SaisieNote_Liste(SaisieNote_Arrondis, AValeur.join("|"), ligne(AIndex));
    LListe.id = AId;
    LListe.disabled = LLecture;
    LListe.onchange = function () {
      s.arrondi = String(document.getElementById("servicearrondi") ? document.getElementById("servicearrondi").value : s.arrondi.join("|")).split("|");
      SaisieNote_Suivre();
      SaisieNote_MettreAJourMoyennes();
    };
    return LListe;
  }
  if (v[0]) champ(0, "servicecoefficient", s.coefficient);
  if (v[1]) caseACocher(1, "servicemoyennesousmatiere", s.moyennesousmatiere);
  if (v[2]) caseACocher(2, "servicefacultatif", s.facultatif);
  if (v[3]) RemplacerTexte(ligne(3), (SaisieNote_Arrondis.filter(function (a) { return a.valeur == s.arrondiannuel.join("|"); })[0] || { texte: "" }).texte);
  if (v[4]) caseACocher(4, "serviceavecbonus", s.avecbonus);
  if (v[5]) caseACocher(5, "servicenotessup10", s.notessup10);
  if (v[6]) { champ(6, "servicecoefhaute", s.coefhaute); champ(6, "servicecoefbasse", s.coefbasse); }
  if (v[7]) caseACocher(7, "servicerefbulletin", s.refbulletin);
  if (v[8]) arrondi(8, "servicearrondi", s.arrondi);
  if (v[9]) arrondi(9, "servicearrondiclasse", s.arrondiclasse);
  if (v[10]) RemplacerTexte(ligne(10), [coefficient_moyenne_annuel.General].concat(coefficient_moyenne_annuel.Periodes)
    .filter(function (c) { return c; }).join(" / "));
  SaisieNote_NommerChamps(LTable);
  // What is wrong in a number of the window is told here.
  AnnoncerMessage(SaisieNote_Element("div", "messagefenetre", null, LFenetre), true).id = SaisieNote_IdMessageService;
}

// ------------------------------------------------------------ the service window's numbers

// The numbers of the service window as the server reads them (and takes
// them: a value it cannot read, or refuses, would refuse the whole
// validation, and the sheet with it): blanks around, a sign, digits with
// at most one decimal "," or "."; here with at most two decimals, the
// hundredths the server keeps (it would drop a third one without a word);
// below Limite, and not negative; the service's coefficient above 0 when
// it is written (its value changed: an unchanged 0 goes as it came). A
// field is checked once its text is not the one the page showed: a value
// the teacher did not type is never refused. Nom names it in the messages.
var SaisieNote_NombresService = [
  { Id: "servicecoefficient", Propriete: "coefficient", Nom: "Coefficient du service", Limite: 256, Nul: false },
  { Id: "servicecoefhaute", Propriete: "coefhaute", Nom: "Coefficient de la meilleure note", Limite: 128, Nul: true },
  { Id: "servicecoefbasse", Propriete: "coefbasse", Nom: "Coefficient de la moins bonne note", Limite: 128, Nul: true }
];
var SaisieNote_IdMessageService = "messageservice";
var SaisieNote_ChiffresCentiemes = 2, SaisieNote_CentiemesParUnite = 100;
var SaisieNote_FinMessageService = " Corrigez-le ; la touche \xC9chap lui rend sa valeur pr\xE9" + "c\xE9" + "dente.";

function SaisieNote_NombreService(AId) {
  return SaisieNote_NombresService.filter(function (N) { return N.Id == AId; })[0];
}

// A number of the window typed (ATexte) where the page showed AMontre:
// { Texte: what is posted }, or { Erreur: what is told }. A value that
// reads goes as the server reads it ("1.5" as "1,50"), the text shown
// when its value is the one shown.
function SaisieNote_LireNombreService(ANombre, ATexte, AMontre) {
  var LTexte = String(ATexte), LMontre = String(AMontre);
  if (LTexte == LMontre) return { Texte: LMontre };
  var LNombre = "un nombre de 0 \xE0 " + TexteDeNombre(ANombre.Limite - 1 / SaisieNote_CentiemesParUnite) +
                " (deux d\xE9" + "cimales au plus, apr\xE8s une virgule ou un point).";
  var LIllisible = {
    Erreur: ANombre.Nom + (/^[ \t]*$/.test(LTexte) ? " : il faut " : " : \xAB " + LTexte + " \xBB n'est pas ") + LNombre +
            SaisieNote_FinMessageService
  };
  var LLu = /^[ \t]*([+-]?)([0-9]*)(?:[.,]([0-9]*))?[ \t]*$/.exec(LTexte);
  var LDecimales = LLu ? LLu[3] || "" : "";
  if (!LLu || LLu[2] + LDecimales == "" || LDecimales.length > SaisieNote_ChiffresCentiemes) return LIllisible;
  var LCentiemes = parseInt(LLu[2] || "0", 10) * SaisieNote_CentiemesParUnite +
                   parseInt((LDecimales + "00").substr(0, SaisieNote_ChiffresCentiemes), 10);
  if ((LLu[1] == "-" && LCentiemes != 0) || !(LCentiemes < ANombre.Limite * SaisieNote_CentiemesParUnite))
    return LIllisible;
  var LValeurMontree = NombreDeTexte(LMontre);
  var LInchangee = LValeurMontree !== null && Math.round(LValeurMontree * SaisieNote_CentiemesParUnite) == LCentiemes;
  if (LInchangee) return { Texte: LMontre };
  if (!ANombre.Nul && LCentiemes == 0)
    return { Erreur: ANombre.Nom + " : il doit \xEAtre sup\xE9rieur \xE0 0." + SaisieNote_FinMessageService };
  return { Texte: TexteDeNombre(LCentiemes / SaisieNote_CentiemesParUnite) };
}

// A number field of the window read: marked invalid (and, when ADire, the
// message told, the field described by it and focused) or valid again,
// the message emptied once no field of the window is wrong. Answers
// whether it reads.
function SaisieNote_ControlerNombreService(AChamp, ANombre, AMontre, ADire) {
  var LLu = SaisieNote_LireNombreService(ANombre, AChamp.value, AMontre);
  var LMessage = document.getElementById(SaisieNote_IdMessageService);
  AChamp.className = LLu.Erreur ? "champsaisie champnoteincorrect" : "champsaisie";
  if (LLu.Erreur && ADire && LMessage) {
    SignalerErreurChamp(AChamp, LMessage, LLu.Erreur);
  } else if (LLu.Erreur) {
    AChamp.setAttribute("aria-invalid", "true");
  } else {
    AChamp.removeAttribute("aria-invalid");
    AChamp.removeAttribute("aria-describedby");
    if (LMessage && !SaisieNote_ErreurService()) RemplacerTexte(LMessage, "");
  }
  return !LLu.Erreur;
}

// A number field of the window, as a cell of the sheet: marked as it is
// typed, told once left with a text that does not read, and then given
// the focus back (but for a window of the sheet opened meanwhile, or
// another frame); Escape gives it the value the page showed; Enter posts
// nothing.
function SaisieNote_PreparerNombreService(AChamp, ANombre, AMontre) {
  AChamp.oninput = function () {
    SaisieNote_ControlerNombreService(AChamp, ANombre, AMontre, false);
    SaisieNote_Suivre();
  };
  AChamp.onchange = function () {
    SaisieNote_Suivre();
    SaisieNote_ControlerNombreService(AChamp, ANombre, AMontre, true);
    SaisieNote_MettreAJourMoyennes();
  };
  AChamp.onblur = function () {
    if (AChamp.getAttribute("aria-invalid") != "true") return;
    setTimeout(function () {
      if (AChamp.getAttribute("aria-invalid") != "true" || !document.documentElement.contains(AChamp)) return;
      if (!document.hasFocus() || document.activeElement === AChamp || DialogueOuvert) return;
      AChamp.focus();
    }, 0);
  };
  AChamp.onkeydown = function (AEvenement) {
    var LEvenement = AEvenement || window.event;
    if (!LEvenement || LEvenement.key != "Escape") return noEnter(LEvenement);
    AChamp.value = AMontre;
    SaisieNote_ControlerNombreService(AChamp, ANombre, AMontre, false);
    SaisieNote_Suivre();
    return true;
  };
}

// The first number field of the window that may be changed and does not
// read: { Champ, Nombre, Montre }, or null.
function SaisieNote_ErreurService() {
  var s = liste_de_services[1];
  for (var i = 0; s && i < SaisieNote_NombresService.length; i++) {
    var N = SaisieNote_NombresService[i], LChamp = document.getElementById(N.Id);
    if (LChamp && !LChamp.disabled && SaisieNote_LireNombreService(N, LChamp.value, s[N.Propriete]).Erreur)
      return { Champ: LChamp, Nombre: N, Montre: s[N.Propriete] };
  }
  return null;
}
function ecrire_tableau_service_sans_parametre() {
  if (liste_de_services[1]) ecrire_tableau_service(liste_de_services[1].titreperiode);
}

function afficherleservice() {
  var LFenetre = document.getElementById("fenetrepourservice");
  if (LFenetre) LFenetre.className = "fenetreservicevisible";
  var LImage = document.getElementById("imageservice");
  if (LImage && texteimageboutonservicecache) LImage.src = texteimageboutonservicecache;
  if (LImage) LImage.setAttribute("aria-expanded", "true");
}
function cacherleservice() {
  var LFenetre = document.getElementById("fenetrepourservice");
  if (!LFenetre) return;
  var LVisible = LFenetre.className == "fenetreservicevisible";
  LFenetre.className = LVisible ? "fenetreserviceinvisible" : "fenetreservicevisible";
  var LImage = document.getElementById("imageservice");
  if (LImage) LImage.src = LVisible ? texteimageboutonservicevoir : texteimageboutonservicecache;
  if (LImage) LImage.setAttribute("aria-expanded", String(!LVisible));
}

// ------------------------------------------------------------ print version

function ouvrirfenetreimpression(ANombreDevoirs, ANombreEleves) {
  var LFenetre = typeof window.open == "function" ? window.open("", "_blank") : null;
  if (!LFenetre || !LFenetre.document) return;
  var LDocument = LFenetre.document;
  var LLien = LDocument.createElement("link");
  LLien.rel = "stylesheet";
  LLien.href = StyleImpression;
  (LDocument.head || LDocument.body).appendChild(LLien);
  var LTable = LDocument.createElement("table");
  LTable.className = "tableauimpression";
  var LDevoirs = SaisieNote_Devoirs();
  var LEntete = LTable.insertRow(-1);
  function cellule(ALigne, ATexte) {
    var c = ALigne.insertCell(-1);
    c.appendChild(LDocument.createTextNode(ATexte));
  }
  cellule(LEntete, "\xC9l\xE8ve");
  cellule(LEntete, "Moyenne");
  for (var i = 0; i < LDevoirs.length && i < ANombreDevoirs + 100; i++) cellule(LEntete, LDevoirs[i].date + " " + LDevoirs[i].commentaire);
  for (var e = 0; e < ANombreEleves && e < nombreeleve; e++) {
    var LLigne = LTable.insertRow(-1);
    cellule(LLigne, listeeleve[e + 1]);
    cellule(LLigne, TexteDeNombre(listemoyenneeleve[e] ? listemoyenneeleve[e].moyenne : null));
    for (var j = 0; j < LDevoirs.length; j++) cellule(LLigne, SaisieNote_TexteAffiche(LDevoirs[j].notes[e]));
  }
  LDocument.body.appendChild(LTable);
}

// ------------------------------------------------------------ keys

function noEnter(AEvenement) {
  var LEvenement = AEvenement || window.event;
  if (LEvenement && (LEvenement.keyCode == 13 || LEvenement.key == "Enter")) {
    if (LEvenement.preventDefault) LEvenement.preventDefault();
    return false;
  }
  return true;
}
function validationsaisie() { return true; }

// ------------------------------------------------------------ the texts posted

function SupprimerDoublons(AChaine, ASeparateur) {
  var LItems = String(AChaine).split(ASeparateur), LGarde = [];
  for (var i = 0; i < LItems.length; i++) if (i == 0 || LItems[i] != LItems[i - 1]) LGarde.push(LItems[i]);
  return LGarde.join(ASeparateur);
}

function transformerbonusentexte() {
  var LTexte = "";
  for (var i = 0; i < listebonus.length; i++) LTexte += SaisieNote_TexteLatin1(listebonus[i].valeur) + Separateur1;
  return LTexte;
}

function SaisieNote_Case(AId, ADefaut) { var e = document.getElementById(AId); return e ? !!e.checked : ADefaut; }
function SaisieNote_Texte(AId, ADefaut) { var e = document.getElementById(AId); return e ? TexteSaisiLatin1(e.value).Texte : ADefaut; }
// A number of the service window as the server reads it (checked before:
// SaisieNote_ErreurService), the value shown when there is no field.
function SaisieNote_TexteNombreService(AId) {
  var N = SaisieNote_NombreService(AId), LMontre = liste_de_services[1][N.Propriete];
  var e = document.getElementById(AId);
  var LLu = e ? SaisieNote_LireNombreService(N, e.value, LMontre) : { Texte: LMontre };
  return LLu.Erreur ? TexteSaisiLatin1(e.value).Texte : LLu.Texte;
}

// The service parameters as the window holds them, null when they may not
// be changed: { v: the values, LArrondi, LArrondiClasse, LChange: whether
// one is not the one the page showed }. (The averages follow the rounding
// chosen, s.arrondi: the page's own is s.arrondimontre.)
function SaisieNote_ParametresService() {
  var s = liste_de_services[1];
  if (!s || parametre_affichage_service.lecture || !saisienotepossible) return null;
  var LArrondi = SaisieNote_Texte("servicearrondi", s.arrondimontre.join("|")).split("|");
  var LArrondiClasse = SaisieNote_Texte("servicearrondiclasse", s.arrondiclasse.join("|")).split("|");
  var v = {
    facultatif: SaisieNote_Case("servicefacultatif", s.facultatif),
    moyennesousmatiere: SaisieNote_Case("servicemoyennesousmatiere", s.moyennesousmatiere),
    notessup10: SaisieNote_Case("servicenotessup10", s.notessup10),
    avecbonus: SaisieNote_Case("serviceavecbonus", s.avecbonus),
    coefhaute: SaisieNote_TexteNombreService("servicecoefhaute"),
    coefbasse: SaisieNote_TexteNombreService("servicecoefbasse"),
    coefficient: SaisieNote_TexteNombreService("servicecoefficient"),
    refbulletin: SaisieNote_Case("servicerefbulletin", s.refbulletin)
  };
  var LChange = v.facultatif != s.facultatif || v.moyennesousmatiere != s.moyennesousmatiere ||
    v.notessup10 != s.notessup10 || v.avecbonus != s.avecbonus || v.coefhaute != s.coefhaute ||
    v.coefbasse != s.coefbasse || v.coefficient != s.coefficient || v.refbulletin != s.refbulletin ||
    LArrondi.join("|") != s.arrondimontre.join("|") || LArrondiClasse.join("|") != s.arrondiclasse.join("|");
  return { v: v, LArrondi: LArrondi, LArrondiClasse: LArrondiClasse, LChange: LChange };
}

// The service parameters: the changed flag, then, when something changed,
// the fourteen fields the server reads.
function transformerserviceentexte() {
  var s = liste_de_services[1], P = SaisieNote_ParametresService();
  if (!P || !P.LChange) return "0" + Separateur2;
  var v = P.v, LArrondi = P.LArrondi, LArrondiClasse = P.LArrondiClasse;
  var b = function (x) { return x ? "1" : "0"; };
  return ["1", s.numero, b(v.facultatif), b(v.moyennesousmatiere), b(v.notessup10), b(v.avecbonus), v.coefhaute,
          v.coefbasse, LArrondi[0], LArrondi[1] || "0", LArrondiClasse[0], LArrondiClasse[1] || "0",
          v.coefficient + Separateur1, b(v.refbulletin), "", ""].join(Separateur2) + Separateur2;
}

function SaisieNote_Change(ADevoir) {
  var o = ADevoir.origine;
  return ADevoir.numero == "0" || ADevoir.date != o.date || ADevoir.coefficient != o.coefficient ||
    ADevoir.facultatifvariante != o.facultatifvariante || ADevoir.facultatif != o.facultatif ||
    ADevoir.commentaire != o.commentaire || ADevoir.verrouille != o.verrouille || ADevoir.bareme != o.bareme ||
    ADevoir.ramenersur20 != o.ramenersur20 || JSON.stringify(ADevoir.liens) != o.liens;
}

// ------------------------------------------------------------ changes not validated

// Whether a mark or a bonus (ATexte, as typed or stored) says what the
// page gave (AOrigine): the same text, or the same number ("12,5" for
// "12,50"), a special mark or the blank read alike.
function SaisieNote_MemeValeur(ATexte, AOrigine, ALire) {
  var LTexte = String(ATexte === undefined ? TexteCelluleVide : ATexte).replace(/^\s+|\s+$/g, "");
  var LOrigine = String(AOrigine === undefined ? TexteCelluleVide : AOrigine).replace(/^\s+|\s+$/g, "");
  if (LTexte == LOrigine || SaisieNote_TexteAffiche(LTexte) == SaisieNote_TexteAffiche(LOrigine)) return true;
  var LLu = ALire(SaisieNote_TexteAffiche(LTexte)), LLuOrigine = ALire(SaisieNote_TexteAffiche(LOrigine));
  if (!LLu || !LLuOrigine) return false;
  return LLu.Valeur !== null || LLuOrigine.Valeur !== null ? LLu.Valeur === LLuOrigine.Valeur : LLu.Texte == LLuOrigine.Texte;
}

// Whether the cell (ACellule) shows another value than the one the page
// gave (AOrigine): the text typed in it, else its stored value.
function SaisieNote_CelluleChangee(ACellule, AStockee, AOrigine) {
  var S = SaisieNote_SaisieDe(ACellule.Id);
  return !SaisieNote_MemeValeur(S ? S.Texte : AStockee, AOrigine, ACellule.Lire);
}

// The assessment window's fields, followed from the values it opened
// with: { Champs, Origines }, null when it is closed.
var SaisieNote_FenetreDevoir = null;
function SaisieNote_ValeurChamp(AChamp) { return AChamp.type == "checkbox" ? AChamp.checked : AChamp.value; }
function SaisieNote_SuivreFenetreDevoir(AChamps) {
  SaisieNote_FenetreDevoir = { Champs: AChamps, Origines: AChamps.map(SaisieNote_ValeurChamp) };
  for (var i = 0; i < AChamps.length; i++) {
    AChamps[i].addEventListener("input", SaisieNote_Suivre);
    AChamps[i].addEventListener("change", SaisieNote_Suivre);
  }
}
function SaisieNote_FenetreDevoirChangee() {
  var F = SaisieNote_FenetreDevoir;
  return !!F && F.Champs.some(function (AChamp, i) { return SaisieNote_ValeurChamp(AChamp) !== F.Origines[i]; });
}

// Whether the sheet holds what the teacher changed and did not validate,
// compared with what the page gave: a mark or a bonus (typed or stored),
// an assessment created, changed or deleted, a parameter of the service,
// a value of the assessment window not validated yet. A value typed then
// set back is no change.
function SaisieNote_Modifiee() {
  if (!saisienotepossible) return false;
  if (liste_de_devoirssupprimes != "" || SaisieNote_FenetreDevoirChangee()) return true;
  var LDevoirs = SaisieNote_Devoirs();
  for (var i = 0; i < LDevoirs.length; i++) {
    var d = LDevoirs[i];
    if (d.numero == "0" || (d.devoirmodifie && SaisieNote_Change(d))) return true;
    for (var e = 0; e < nombreeleve; e++)
      if (SaisieNote_CelluleChangee(SaisieNote_CelluleNote(d, e), d.notes[e], d.origines[e])) return true;
  }
  for (var b = 0; b < listebonus.length; b++)
    if (SaisieNote_CelluleChangee(SaisieNote_CelluleBonus(b), listebonus[b].valeur, listebonus[b].origine)) return true;
  var P = SaisieNote_ParametresService();
  return !!P && P.LChange;
}

// The page marked as holding changes not validated, or not, as it stands.
function SaisieNote_Suivre() { modificationencours(SaisieNote_Modifiee()); }

// One assessment: sixteen fields, each closed by Separateur2; its links
// with their period records; one cell per pupil.
function transformerdevoirentexte(ADevoir) {
  var b = function (x) { return x ? "1" : "0"; };
  var LDevoirModifie = ADevoir.devoirmodifie && SaisieNote_Change(ADevoir);
  var LNotesModifiees = false;
  var LCellules = "";
  for (var e = 0; e < nombreeleve; e++) {
    var LTexte = ADevoir.notes[e] === undefined ? TexteCelluleVide : ADevoir.notes[e];
    if (LTexte != ADevoir.origines[e]) LNotesModifiees = true;
    LCellules += SaisieNote_TexteLatin1(LTexte) + Separateur1;
  }
  var LLiens = "";
  for (var i = 0; i < ADevoir.liens.length; i++) {
    var l = ADevoir.liens[i];
    LLiens += ["", l.classe, l.principale, l.secondaire, l.service, ""].join(Separateur1) + Separateur1;
  }
  return [b(LDevoirModifie), b(LNotesModifiees || ADevoir.numero == "0"), ADevoir.numero, ADevoir.date, ADevoir.service,
          ADevoir.coefficient, b(ADevoir.facultatifvariante), b(ADevoir.facultatif), ADevoir.commentaire,
          b(ADevoir.verrouille), "", String(ADevoir.liens.length), LLiens, LCellules, ADevoir.bareme,
          b(ADevoir.ramenersur20)].join(Separateur2) + Separateur2;
}

// The request of the page again, with its action and its data signed for
// the session: through the menu when the page is shown in it, else by a
// form of its own.
function EnvoieRequete(APage, AAction, ATexte) {
  var LMenu = null;
  try { LMenu = top.ongletvarlix || null; } catch (e) { LMenu = null; }
  if (LMenu && typeof LMenu.Menu_EnvoyerSaisie == "function" && String(AAction) == "1") {
    LMenu.Menu_EnvoyerSaisie(ATexte);
    return;
  }
  var LConnexion = null;
  try { LConnexion = top.enteteconnexion || null; } catch (e) { LConnexion = null; }
  var LFormulaire = document.createElement("form");
  LFormulaire.method = "post";
  LFormulaire.action = "aiguillageprofesseurdetail.htm";
  LFormulaire.target = "_self";
  LFormulaire.acceptCharset = "ISO-8859-1";
  LFormulaire.style.display = "none";
  var LChamps = {};
  function champ(ANom, AValeur) {
    var LChamp = document.createElement("input");
    LChamp.type = "hidden";
    LChamp.name = ANom;
    LChamp.value = AValeur;
    LFormulaire.appendChild(LChamp);
    LChamps[ANom] = LChamp;
  }
  champ("page", APage + SeparateurListe + AAction);
  champ("entete", "");
  champ("donnees", ChiffrerDonneeSession(ATexte, LConnexion ? LConnexion.cle1 : "", false, Cryptage_ModeSigne));
  LFormulaire.entete = LChamps.entete;
  if (LConnexion && typeof LConnexion.RecupererEntete == "function") LConnexion.RecupererEntete(LFormulaire);
  document.body.appendChild(LFormulaire);
  LFormulaire.submit();
}

function validationecrannotes() {
  if (!saisienotepossible) return;
  SaisieNote_StockerSaisies();
  var LErreur = SaisieNote_PremiereErreur();
  if (LErreur) {
    // Nothing is sent. The first wrong cell, its column brought into the
    // sheet when it is not shown, takes the focus, selected to be typed
    // again; the message describes it.
    if (!document.getElementById(LErreur.Id) && LErreur.Devoir) {
      positionpremierdevoirvisible = SaisieNote_Devoirs().indexOf(LErreur.Devoir) + 1;
      SaisieNote_Redessiner();
    }
    SaisieNote_MontrerErreur(true);
    var LPremiere = document.getElementById(LErreur.Id);
    if (LPremiere) {
      LPremiere.focus();
      if (LPremiere.select) LPremiere.select();
    }
    return;
  }
  // Nor while a number of the service window does not read: the window
  // opened, the field told and focused.
  var LErreurService = SaisieNote_ErreurService();
  if (LErreurService) {
    afficherleservice();
    SaisieNote_ControlerNombreService(LErreurService.Champ, LErreurService.Nombre, LErreurService.Montre, true);
    if (LErreurService.Champ.select) LErreurService.Champ.select();
    return;
  }
  var LBoutons = [document.getElementById("boutonvalidation1"), document.getElementById("boutonvalidation2")];
  // The button the teacher validated with takes the focus when the sheet comes back.
  var LActif = document.activeElement;
  SaisieNote_MemoriserValidation(LActif && LBoutons.indexOf(LActif) >= 0 ? LActif.id : "");
  for (var i = 0; i < LBoutons.length; i++) if (LBoutons[i]) LBoutons[i].disabled = true;
  modificationencours(false);
  // Kept until the server answers: refused at the session's end, it is
  // given back to the sheet once the teacher has logged in again.
  GarderSaisie(SaisieNote_Page(), SaisieNote_Feuille(), TexteSaisieNotesGardee, SaisieNote_Changements());
  var LBonus = transformerbonusentexte();
  var LService = transformerserviceentexte();
  var LDevoirs = listenumeroarticleeleve + Separateur2;
  var LListe = SaisieNote_Devoirs();
  for (var d = 0; d < LListe.length; d++) LDevoirs += transformerdevoirentexte(LListe[d]);
  var LTexte = [periode, service, listederelationeleveservice, LBonus, liste_de_devoirssupprimes, LService, LDevoirs]
    .join(Separateur3) + Separateur3;
  EnvoieRequete(saisiepargroupe ? "varlixsaisiegroupe" : "varlixsaisieclasse", 1, LTexte);
}

// ------------------------------------------------------------ an entry kept past the session's end

// What the teacher changed on the sheet, validated after the session's end,
// is kept by the window (GarderSaisie, DiversScript.js) as items named by
// what survives a new page: an assessment by its number, a pupil by his
// record and name, a parameter by its field. Given back to the same sheet
// once he has logged in again (SaisieNote_Reprendre), each value is put
// back only where the sheet still shows the value it changed; a new
// assessment is made again with its marks.

function SaisieNote_Page() { return saisiepargroupe ? "varlixsaisiegroupe" : "varlixsaisieclasse"; }
function SaisieNote_Feuille() { return periode + "/" + service; }
function SaisieNote_CleEleve(AEleve) {
  return (String(listenumeroarticleeleve).split(SeparateurNumeros)[AEleve] || "") + "/" + listeeleve[AEleve + 1];
}
function SaisieNote_IndexEleve(ACle) {
  for (var e = 0; e < nombreeleve; e++) if (SaisieNote_CleEleve(e) == ACle) return e;
  return -1;
}
function SaisieNote_DevoirNumero(ANumero) {
  for (var i = 1; i < liste_de_devoirs.length; i++) if (liste_de_devoirs[i].numero == ANumero) return liste_de_devoirs[i];
  return null;
}
function SaisieNote_NomDevoir(ADevoir) { return (ADevoir.commentaire || ADevoir.libelle) + " du " + ADevoir.date; }
function SaisieNote_TexteDevoir(ADevoir) {
  return "coef. " + ADevoir.coefficient + " /" + ADevoir.bareme + (ADevoir.verrouille ? " (verrouill\xE9)" : "");
}
// What the window of an assessment sets, as a text: of its values
// (AValeurs: the assessment, or its origin whose links are a text).
var SaisieNote_ProprietesDevoir = ["date", "commentaire", "coefficient", "bareme", "facultatif", "facultatifvariante",
                                   "verrouille", "ramenersur20", "liens"];
function SaisieNote_ValeursDevoir(AValeurs) {
  var LValeurs = {};
  for (var i = 0; i < SaisieNote_ProprietesDevoir.length; i++) {
    var k = SaisieNote_ProprietesDevoir[i];
    LValeurs[k] = k == "liens" && typeof AValeurs[k] == "string" ? JSON.parse(AValeurs[k]) : AValeurs[k];
  }
  return JSON.stringify(LValeurs);
}
// The fields of the service window kept, with the value the page showed.
var SaisieNote_ChampsService = [
  ["servicecoefficient", "coefficient"], ["servicecoefhaute", "coefhaute"], ["servicecoefbasse", "coefbasse"],
  ["servicemoyennesousmatiere", "moyennesousmatiere"], ["servicefacultatif", "facultatif"],
  ["serviceavecbonus", "avecbonus"], ["servicenotessup10", "notessup10"], ["servicerefbulletin", "refbulletin"],
  ["servicearrondi", "arrondimontre"], ["servicearrondiclasse", "arrondiclasse"]
];
function SaisieNote_ValeurMontreeService(APropriete) {
  var LValeur = liste_de_services[1][APropriete];
  return Array.isArray(LValeur) ? LValeur.join("|") : ValeurDuChamp(LValeur);
}
var SaisieNote_TexteNoteVide = "(vide)";
function SaisieNote_TexteNote(ATexte) { return SaisieNote_TexteAffiche(ATexte) || SaisieNote_TexteNoteVide; }

// The items of what the teacher changed (the cells typed stored first).
function SaisieNote_Changements() {
  var LItems = [];
  for (var i = 1; i < liste_de_devoirs.length; i++) {
    var d = liste_de_devoirs[i], LNom = SaisieNote_NomDevoir(d);
    if (d.numero == "0") {
      if (d.supprime) continue;
      var LNotes = {};
      for (var n = 0; n < nombreeleve; n++)
        if (d.notes[n] != TexteCelluleVide && d.notes[n] != TexteCelluleNonSuivie) LNotes[SaisieNote_CleEleve(n)] = d.notes[n];
      LItems.push({ Cle: "nouveau/" + d.index, Libelle: "Nouveau devoir " + LNom, Texte: SaisieNote_TexteDevoir(d),
                    Origine: "", Valeur: JSON.stringify({ Valeurs: JSON.parse(SaisieNote_ValeursDevoir(d)), Notes: LNotes }) });
      for (var k in LNotes)
        LItems.push({ Cle: "notenouveau/" + d.index, Libelle: listeeleve[SaisieNote_IndexEleve(k) + 1] + " - " + LNom,
                      Texte: SaisieNote_TexteNote(LNotes[k]), Origine: "", Valeur: "" });
      continue;
    }
    var LOrigine = SaisieNote_ValeursDevoir(d.origine);
    if (d.supprime) {
      LItems.push({ Cle: "supprime/" + d.numero, Libelle: "Devoir " + LNom, Texte: "supprim\xE9", Origine: LOrigine,
                    Valeur: "" });
      continue;
    }
    if (d.devoirmodifie && SaisieNote_Change(d))
      LItems.push({ Cle: "devoir/" + d.numero, Libelle: "Devoir " + LNom, Texte: SaisieNote_TexteDevoir(d), Origine: LOrigine,
                    Valeur: SaisieNote_ValeursDevoir(d) });
    for (var e = 0; e < nombreeleve; e++)
      if (!SaisieNote_MemeValeur(d.notes[e], d.origines[e], SaisieNote_CelluleNote(d, e).Lire))
        LItems.push({ Cle: "note/" + d.numero + "/" + SaisieNote_CleEleve(e), Libelle: listeeleve[e + 1] + " - " + LNom,
                      Texte: SaisieNote_TexteNote(d.notes[e]), Origine: d.origines[e], Valeur: d.notes[e] });
  }
  for (var b = 0; b < listebonus.length; b++)
    if (!SaisieNote_MemeValeur(listebonus[b].valeur, listebonus[b].origine, SaisieNote_CelluleBonus(b).Lire))
      LItems.push({ Cle: "bonus/" + SaisieNote_CleEleve(b), Libelle: "Bonus - " + listeeleve[b + 1], Texte: listebonus[b].valeur,
                    Origine: listebonus[b].origine, Valeur: listebonus[b].valeur });
  var P = SaisieNote_ParametresService();
  for (var c = 0; P && P.LChange && c < SaisieNote_ChampsService.length; c++) {
    var LChamp = document.getElementById(SaisieNote_ChampsService[c][0]);
    var LMontre = SaisieNote_ValeurMontreeService(SaisieNote_ChampsService[c][1]);
    if (!LChamp || LChamp.disabled || ValeurDuChamp(SaisieNote_ValeurChamp(LChamp)) === LMontre) continue;
    LItems.push({ Cle: "service/" + LChamp.id, Libelle: TexteParametresService + " - " + NomDuChamp(LChamp),
                  Texte: LChamp.tagName == "SELECT" ? LChamp.options[LChamp.selectedIndex].text : TexteDuChamp(LChamp),
                  Origine: LMontre, Valeur: ValeurDuChamp(SaisieNote_ValeurChamp(LChamp)) });
  }
  return LItems;
}

// An item kept put back on the sheet: true when it is, false when the
// sheet no longer shows what it changed (or no longer has it).
function SaisieNote_Rendre(AItem) {
  var LCle = String(AItem.Cle), LGenre = LCle.substr(0, LCle.indexOf("/")), LReste = LCle.substr(LGenre.length + 1);
  var LNumero = LReste.substr(0, LReste.indexOf("/")), LEleve = LReste.substr(LNumero.length + 1);
  var d = null, e = -1;
  switch (LGenre) {
    case "note":
      d = SaisieNote_DevoirNumero(LNumero);
      e = SaisieNote_IndexEleve(LEleve);
      if (!d || e < 0 || !SaisieNote_NoteModifiable(d, e) || d.origines[e] !== AItem.Origine) return false;
      d.notes[e] = AItem.Valeur;
      d.notesmodifiees = true;
      return true;
    case "bonus":
      e = SaisieNote_IndexEleve(LReste);
      if (e < 0 || !SaisieNote_CelluleBonus(e).Modifiable() || listebonus[e].origine !== AItem.Origine) return false;
      listebonus[e].valeur = AItem.Valeur;
      return true;
    case "devoir":
    case "supprime":
      d = SaisieNote_DevoirNumero(LReste);
      if (!d || !SaisieNote_DevoirModifiable(d) || SaisieNote_ValeursDevoir(d.origine) !== AItem.Origine) return false;
      if (LGenre == "supprime") {
        if (d.verrouille) return false;
        d.supprime = true;
        liste_de_devoirssupprimes += d.numero + SeparateurDevoirsSupprimes;
        return true;
      }
      var LValeurs = JSON.parse(AItem.Valeur);
      for (var k in LValeurs) d[k] = LValeurs[k];
      d.devoirmodifie = true;
      return true;
    case "nouveau":
      if (!creationpossible) return false;
      var N = JSON.parse(AItem.Valeur);
      d = SaisieNote_EnregistrerDevoir(null, N.Valeurs);
      for (var LCleEleve in N.Notes) {
        e = SaisieNote_IndexEleve(LCleEleve);
        if (e >= 0 && d.notes[e] != TexteCelluleNonSuivie) d.notes[e] = N.Notes[LCleEleve];
      }
      return true;
    case "notenouveau":
      // Told with its assessment, put back with it.
      return creationpossible;
    case "service":
      var LChamp = document.getElementById(LReste);
      if (!LChamp || LChamp.disabled || ValeurDuChamp(SaisieNote_ValeurChamp(LChamp)) !== AItem.Origine) return false;
      if (LChamp.type == "checkbox") LChamp.checked = AItem.Valeur == "1";
      else LChamp.value = AItem.Valeur;
      LChamp.dispatchEvent(new Event("change"));
      return true;
  }
  return false;
}

// The entry kept for this sheet given back, drawn and told above the sheet.
function SaisieNote_Reprendre() {
  // Told above the sheet; one kept for another sheet is told there too,
  // whether this one takes entries or not.
  var LTitre = document.getElementById("divpourtitre");
  if (!saisienotepossible) {
    AnnoncerSaisieAutreFiche(LTitre ? LTitre.parentNode : null, SaisieNote_Page(), SaisieNote_Feuille());
    return;
  }
  var R = ReprendreSaisie(SaisieNote_Page(), SaisieNote_Feuille(), SaisieNote_Rendre, LTitre ? LTitre.parentNode : null);
  if (!R) return;
  SaisieNote_Redessiner();
  SaisieNote_MettreAJourMoyennes();
  SaisieNote_Suivre();
  if (LTitre) AnnoncerSaisieReprise(LTitre.parentNode, R);
}

// ------------------------------------------------------------ the page

function SaisieNote_Structure() {
  var LCorps = document.body;
  SaisieNote_Element("div", "", null, LCorps).id = "divtestnotes";
  var LFocus = SaisieNote_Element("div", "divfocus", null, LCorps);
  var LRecuperation = SaisieNote_Element("input", "recuperationfocus", null, LFocus);
  LRecuperation.type = "button";
  LRecuperation.id = LRecuperation.name = "recuperationfocus";
  LRecuperation.value = "";
  // It only keeps the focus: named for screen readers, never a Tab stop.
  LRecuperation.setAttribute("aria-label", "Feuille de notes");
  LRecuperation.tabIndex = -1;

  var LEntete = SaisieNote_Element("table", "enteteSaisieNotes", null, LCorps);
  var LLigne = LEntete.insertRow(-1);
  SaisieNote_Bouton("creerundevoir", TexteCreerDevoir,
                    creationpossible && saisienotepossible ? "stylepourcreerdevoir" : "stylepourcreerdevoirdesactive",
                    creationpossible && saisienotepossible ? entrerencreationdevoir : null, LLigne.insertCell(-1));
  var LCaseCellule = LLigne.insertCell(-1);
  var LCase = SaisieNote_Element("input", "", null, LCaseCellule);
  LCase.type = "checkbox";
  LCase.id = "Deploiement";
  LCase.setAttribute("aria-label", TexteTousLesEleves);
  LCase.onclick = function () {
    try { if (top.enteteconnexion) top.enteteconnexion.ListeDeployee = !top.enteteconnexion.ListeDeployee; } catch (e) { /* outside the frameset */ }
    activerdesactiveraffichertousleseleves();
  };
  AjouterTexte(LCaseCellule, " " + TexteTousLesEleves);
  var LImprimer = SaisieNote_Element("span", "lienimpression", TexteVersionImprimable, LLigne.insertCell(-1));
  LImprimer.id = "versionimprimable";
  LImprimer.onclick = function () { ouvrirfenetreimpression(nombrededevoirs, nombreeleve); };
  RendreBouton(LImprimer);
  SaisieNote_Bouton("boutonvalidation1", TexteValider, saisienotepossible ? "stylepourvalider" : "stylepourcreerdevoirdesactive",
                    saisienotepossible ? validationecrannotes : null, LLigne.insertCell(-1));
  var LServiceCellule = LLigne.insertCell(-1);
  LServiceCellule.id = "boutonaffichageservice";
  var LImage = SaisieNote_Element("img", "imageservice", null, LServiceCellule);
  LImage.id = "imageservice";
  LImage.src = texteimageboutonservicecache;
  LImage.width = 18;
  LImage.height = 18;
  LImage.alt = TexteParametresService;
  LImage.onclick = cacherleservice;
  RendreBouton(LImage);
  LImage.setAttribute("aria-controls", "fenetrepourservice");

  var LZone = SaisieNote_Element("div", "zonetableaunotes", null, LCorps);
  var LTitre = SaisieNote_Element("div", "stylepourtableautitre", null, LZone);
  LTitre.id = "divpourtitre";
  var LErreur = AnnoncerMessage(SaisieNote_Element("div", "stylepoursaisieincorrecteinvisible", null, LZone), true);
  LErreur.id = "divsaisieincorrecte";
  var LTableau = SaisieNote_Element("div", "stylepourtableau", null, LZone);
  LTableau.id = "divpourtableau";
  var LMoyennes = SaisieNote_Element("div", "stylepourtableaumoyennepardevoirs", null, LZone);
  LMoyennes.id = "divpourtableaumoyennedevoir";
  var LBas = SaisieNote_Element("table", "basSaisieNotes", null, LZone);
  var LLigneBas = LBas.insertRow(-1);
  SaisieNote_Bouton("boutonvalidation2", TexteValider, saisienotepossible ? "stylepourvalider" : "stylepourcreerdevoirdesactive",
                    saisienotepossible ? validationecrannotes : null, LLigneBas.insertCell(-1));
  var LDefilement = LLigneBas.insertCell(-1);
  LDefilement.className = "celluledefilement";
  SaisieNote_Bouton("gauche", "<<", "boutondisabled", affichageagauche, LDefilement);
  SaisieNote_Bouton("droite", ">>", "boutonenabled", affichageadroite, LDefilement);

  SaisieNote_Element("div", "fenetreservicevisible", null, LCorps).id = "fenetrepourservice";
  SaisieNote_Element("div", "fenetredevoirdiv", null, LCorps).id = "fenetrepourdevoir";
  SaisieNote_Element("div", "fenetrepourselectionperiodediv", null, LCorps).id = "fenetrepourselectionperiode";
  LCorps.onclick = function () {
    try { parent.parent.ongletvarlix.MasquerMenus(); } catch (e) { /* no menu frame */ }
  };
}

// APage: the page key; ADonnees: the page data signed for the session;
// AImpression: the print style sheet.
function SaisieNote_Initialisation(APage, ADonnees, AImpression) {
  var LCle = "";
  try { LCle = top.enteteconnexion ? top.enteteconnexion.cle1 || "" : ""; } catch (e) { LCle = ""; }
  StyleImpression = feuilleimpression = String(AImpression || "");
  modificationencours(false);
  GarderSaisies(window);
  SaisieNote_Lire(LCle ? DechiffrerDonneeSession(ADonnees, LCle, false, Cryptage_ModeSigne) : "");
  for (var i = 0; i < liste_de_devoirs.length; i++) liste_de_devoirs[i].index = i;
  SaisieNote_Structure();
  changecellule("divpourtitre", construiretableautitre());
  SaisieNote_Redessiner();
  afficherleservice();
  ecrire_tableau_service_sans_parametre();
  initialiser_affichage_service_sans_parametre();
  initialiser_devoir_affichage(0);
  activerdesactiveraffichertousleseleves();
  SaisieNote_Reprendre();
  // The sheet again in the frame where the user acted (its validation):
  // the focus where he left it.
  FocusApresRetour(SaisieNote_ValidationMemorisee() || "boutonvalidation1");
}

if (typeof module !== "undefined" && module.exports)
  module.exports = { LireSaisieNote: LireSaisieNote, SupprimerDoublons: SupprimerDoublons };
