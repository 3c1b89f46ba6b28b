// Readers of the data texts that the server gives to the pages, and the
// helpers every page uses to show them.
//
// A data text is cut into items by separators: "^%" between the items of a
// list, "\xA7|" between fields and "@\xA3" between records; each page says
// which level uses which. A reader takes the items from the front of its
// text, one call per item; a number, a boolean or a date that cannot be
// read makes the call answer null (the item is consumed all the same). An
// item may end with the first characters of its separator ("x?#" before
// "?#?"): the readers here find the separator as PositionSeparateur says,
// and a list whose separator overlaps itself ("?#?", "/#/") is cut by
// CouperDonnees, not String.split (which is right for the others).
//
// Texts read from the data are shown as text only (AjouterTexte), never
// as markup. A text typed by the user goes as typed: what its post cannot
// carry is told (SaisieLatin1, DiversScript_Cryptage.js), never taken out.
"use strict";

var SeparateurListe = "^%";
var SeparateurChamp = "\xA7|";
var SeparateurEnregistrement = "@\xA3";
// Every separator sequence of the data texts, the longest first.
var SeparateursDonnees = ["?#?", "/#/", "\xB5$", "$*", "^%", "\xA7|", "@\xA3", "!#", "\xB5", "*"];
// The separators that cut a typed text where its post puts it, so that
// the text cannot hold them: a field of a list (contact details, an
// answer, the statement's appreciation), the text of a record of fields
// (the appreciation lists).
var SeparateursSaisieListe = [SeparateurListe];
var SeparateursSaisieEnregistrement = [SeparateurListe, SeparateurEnregistrement, SeparateurChamp];

// The frames of the spaces' framesets, titled for screen readers by
// their names (the first frame is named after the platform's ticket when
// there is one, so it is known by its page).
var TitresCadres = {
  espace: "Jeton de connexion", enteteconnexion: "Connexion",
  entete: "En-t\xEAte de l'espace", entetevarlix: "En-t\xEAte de l'espace",
  onglet: "Page de l'onglet", ongletvarlix: "Page de l'onglet"
};
var PageCadreEspace = "espace.htm";

// In a frameset, each frame has its title, and a frame that is zero high
// takes no Tab stop.
function PreparerCadres() {
  var LCadres = document.getElementsByTagName("frame");
  var LHauteurs = LCadres.length > 0 && LCadres[0].parentNode.rows ? LCadres[0].parentNode.rows.split(",") : [];
  for (var i = 0; i < LCadres.length; i++) {
    var LTitre = TitresCadres[LCadres[i].name] ||
                 (String(LCadres[i].getAttribute("src")).endsWith(PageCadreEspace) ? TitresCadres.espace : "");
    if (LTitre && !LCadres[i].title) LCadres[i].title = LTitre;
    if (String(LHauteurs[i]).trim() == "0") LCadres[i].tabIndex = -1;
  }
}
// Every page is French.
if (typeof document !== "undefined" && document.documentElement) {
  if (!document.documentElement.lang) document.documentElement.lang = "fr";
  if (typeof document.addEventListener == "function") {
    document.addEventListener("DOMContentLoaded", PreparerCadres);
    document.addEventListener("DOMContentLoaded", TitrerEspace);
  }
  if (typeof window !== "undefined" && typeof window.addEventListener == "function")
    window.addEventListener("load", function () { ArretTabulationCadre(window); });
}

// ------------------------------------------------------------ for the keyboard and screen readers

// The page frames of the spaces' framesets.
var CadresPagesEspaces = ["onglet", "ongletvarlix"];
var SeparateurTitres = " - ";

// The window's title tells the page shown: a page of the page frame puts
// its own title (or ATitre, the title of the page it shows in a frame of
// its own) before the space's, the parts they share said once.
function TitrerEspace(ATitre) {
  try {
    var LTitre = typeof ATitre == "string" && ATitre ? ATitre : document.title;
    if (window.parent !== window.top || CadresPagesEspaces.indexOf(window.name) < 0 || !LTitre) return;
    var LHaut = window.top;
    if (LHaut.TitreEspaceInitial === undefined) LHaut.TitreEspaceInitial = LHaut.document.title;
    var LEspace = String(LHaut.TitreEspaceInitial).split(SeparateurTitres);
    var LPage = String(LTitre).split(SeparateurTitres).filter(function (APartie) {
      return LEspace.indexOf(APartie) < 0;
    });
    LHaut.document.title = LPage.concat(LEspace).join(SeparateurTitres);
  } catch (e) {
    // Another site's frameset: its title is its own.
  }
}

// What takes the focus from the keyboard.
var SelecteurFocalisables = "a[href], area[href], button, input:not([type=hidden]), select, textarea, iframe, " +
                            "[tabindex], [contenteditable=true]";

function Focalisable(AElement) {
  if (!AElement || AElement.disabled || AElement.tabIndex < 0) return false;
  if (AElement.getClientRects && AElement.getClientRects().length == 0) return false;
  var LStyle = window.getComputedStyle ? window.getComputedStyle(AElement) : null;
  return !LStyle || LStyle.visibility != "hidden";
}

// The first element of AParent that takes the focus from the keyboard, or null.
function PremierFocalisable(AParent) {
  var LElements = AParent.querySelectorAll(SelecteurFocalisables);
  for (var i = 0; i < LElements.length; i++) if (Focalisable(LElements[i])) return LElements[i];
  return null;
}

// A frame of a page is a Tab stop only when it holds something to reach
// (a control, or a page that scrolls): Chromium stops on the document of
// a frame that holds nothing to focus, a stop that does nothing. A frame
// nobody sees is never a stop, nor anything in it. Settled for the frame
// of the page once it is loaded, then for the frames that hold it (what
// they hold has changed).
function ArretTabulationCadre(AFenetre) {
  for (var LFenetre = AFenetre; LFenetre && LFenetre !== LFenetre.parent; LFenetre = LFenetre.parent) {
    var LCadre = null;
    try {
      LCadre = LFenetre.frameElement;
    } catch (e) {
      return;
    }
    if (!LCadre || !/^I?FRAME$/.test(LCadre.tagName) || !LFenetre.document.documentElement) return;
    // The hidden frames of a frameset (PreparerCadres) stay as they are.
    if (LCadre.tagName == "FRAME" && !(LCadre.offsetHeight > 0)) return;
    var LRacine = LFenetre.document.documentElement;
    var LVu = LCadre.getClientRects().length > 0 && LCadre.offsetWidth > 0 && LCadre.offsetHeight > 0 &&
              LFenetre.parent.getComputedStyle(LCadre).visibility != "hidden";
    var LDefile = String(LCadre.getAttribute("scrolling")).toLowerCase() != "no" &&
                  (LRacine.scrollHeight > LRacine.clientHeight + 1 || LRacine.scrollWidth > LRacine.clientWidth + 1);
    var LUtile = LVu && (LDefile || (LFenetre.document.body && PremierFocalisable(LFenetre.document.body) !== null));
    if (LUtile) LCadre.removeAttribute("tabindex");
    else LCadre.tabIndex = -1;
  }
}

// A table's heading row(s) and heading column told to screen readers as
// such, the layout kept: the cells stay as they are drawn (their style
// sheets style them as cells) and take the role of column or row headers.
// ALignes: the number of heading rows; AColonne: whether the first cell of
// every other row heads its row. An empty cell heads nothing, nor does a
// row's only cell (a row that spans the table).
function MarquerEntetesTableau(ATable, ALignes, AColonne) {
  if (!ATable || !ATable.rows) return ATable;
  for (var r = 0; r < ATable.rows.length; r++) {
    var LCellules = ATable.rows[r].cells;
    if (LCellules.length < 2) continue;
    for (var c = 0; c < LCellules.length; c++) {
      var LEntete = r < ALignes || (AColonne && c == 0);
      if (!LEntete || LCellules[c].tagName == "TH" || LCellules[c].textContent.trim() == "") continue;
      LCellules[c].setAttribute("role", r < ALignes ? "columnheader" : "rowheader");
    }
  }
  return ATable;
}

// A window of the page shown as a dialog: named by its title element, the
// focus moved in (AFocus, else its first control), Escape closes it
// (AFermer), and once closed the focus goes back where it was opened from
// (FermerDialogue).
var DialogueOuvert = null;

function OuvrirDialogue(AFenetre, ATitre, AFermer, AFocus) {
  // Opened from a control outside it, or again from inside (the origin kept).
  var LOrigine = document.activeElement;
  if (!LOrigine || LOrigine === document.body || AFenetre.contains(LOrigine))
    LOrigine = DialogueOuvert && DialogueOuvert.Fenetre === AFenetre ? DialogueOuvert.Origine : null;
  AFenetre.setAttribute("role", "dialog");
  if (ATitre) {
    if (!ATitre.id) ATitre.id = (AFenetre.id || "fenetre") + "_titre";
    AFenetre.setAttribute("aria-labelledby", ATitre.id);
  }
  DialogueOuvert = { Fenetre: AFenetre, Fermer: AFermer, Origine: LOrigine };
  var LFocus = AFocus || PremierFocalisable(AFenetre);
  if (!LFocus) {
    AFenetre.tabIndex = -1;
    LFocus = AFenetre;
  }
  LFocus.focus();
}

// The dialog is closed: the focus goes back to ARetour (an element, or
// the id of one), else to where it was opened from; an element the page
// drew again since is found again by its id; when none is left, to
// ARepli (an element or an id).
function FermerDialogue(AFenetre, ARetour, ARepli) {
  if (!DialogueOuvert || DialogueOuvert.Fenetre !== AFenetre) return;
  var LOrigine = DialogueOuvert.Origine;
  DialogueOuvert = null;
  var LElement = function (A) { return typeof A == "string" ? document.getElementById(A) : A; };
  var LPresent = function (E) { return E && document.documentElement.contains(E); };
  var LRetour = LElement(ARetour) || LOrigine;
  if (LRetour && !LPresent(LRetour) && LRetour.id) LRetour = document.getElementById(LRetour.id);
  if (!LPresent(LRetour)) LRetour = LElement(ARepli);
  if (LPresent(LRetour) && LRetour.focus) LRetour.focus();
}

if (typeof document !== "undefined" && typeof document.addEventListener == "function")
  document.addEventListener("keydown", function (AEvenement) {
    if (AEvenement.key != "Escape" || !DialogueOuvert) return;
    AEvenement.preventDefault();
    DialogueOuvert.Fermer();
  });

// An element that answers a click made a button for the keyboard and
// screen readers: a Tab stop, Enter and Space click it; named ANom when
// its content does not name it.
function RendreBouton(AElement, ANom) {
  AElement.setAttribute("role", "button");
  AElement.tabIndex = 0;
  if (ANom) AElement.setAttribute("aria-label", ANom);
  AElement.addEventListener("keydown", function (AEvenement) {
    if (AEvenement.key != "Enter" && AEvenement.key != " ") return;
    AEvenement.preventDefault();
    AElement.click();
  });
  return AElement;
}

// A message the page shows as an answer, told by screen readers when it
// appears or changes: an alert (an error) or a status.
function AnnoncerMessage(AElement, AAlerte) {
  AElement.setAttribute("role", AAlerte ? "alert" : "status");
  return AElement;
}

// A field in error: the message (AMessage, within the field's block)
// says why and is told at once, the field is marked invalid and described
// by it, and takes the focus; what the block marked before is cleared.
// A group of fields in error is marked as a field is, and its field
// AFocus takes the focus.
function SignalerErreurChamp(AChamp, AMessage, ATexte, AFocus) {
  var LMarques = AMessage.parentNode ? AMessage.parentNode.querySelectorAll("[aria-invalid]") : [];
  for (var i = 0; i < LMarques.length; i++) {
    LMarques[i].removeAttribute("aria-invalid");
    LMarques[i].removeAttribute("aria-describedby");
  }
  AnnoncerMessage(AMessage, true);
  RemplacerTexte(AMessage, ATexte);
  AChamp.setAttribute("aria-invalid", "true");
  if (AMessage.id) AChamp.setAttribute("aria-describedby", AMessage.id);
  (AFocus || AChamp).focus();
  return AMessage;
}

// A page shown in a frame that holds the focus (the user acted in the page
// it replaces: he validated it) gives the focus back where he acted: the
// element of that id, when it can take it.
function FocusApresRetour(AId) {
  if (typeof document.hasFocus != "function" || !document.hasFocus()) return;
  if (document.activeElement && document.activeElement !== document.body) return;
  var LElement = document.getElementById(AId);
  if (LElement && !LElement.disabled && LElement.focus) LElement.focus();
}

// The focus on an element that is no control (a message), for screen
// readers to read it.
function FocaliserMessage(AElement) {
  if (!AElement) return;
  if (!AElement.hasAttribute("tabindex")) AElement.tabIndex = -1;
  AElement.focus();
}

// A frame the script makes, with its title; while it shows nothing yet,
// its empty document is French, has the same title (now, or once the
// frame is put in the page) and is no Tab stop (the page it shows next
// says whether it is one: ArretTabulationCadre).
function TitrerCadre(ACadre, ATitre) {
  ACadre.title = ATitre;
  var LTitrerVide = function () {
    try {
      var LDocument = ACadre.contentDocument;
      if (LDocument && LDocument.URL == "about:blank" && LDocument.documentElement) {
        LDocument.documentElement.lang = "fr";
        LDocument.title = ATitre;
        ACadre.tabIndex = -1;
      }
    } catch (e) {
      // Another site's page: it has its own.
    }
  };
  LTitrerVide();
  if (typeof ACadre.addEventListener == "function") ACadre.addEventListener("load", LTitrerVide);
  return ACadre;
}

function LecteurDonnees(ATexte) {
  var LNul = String(ATexte === undefined || ATexte === null ? "" : ATexte).indexOf("\x00");
  this.Texte = LNul < 0 ? String(ATexte === undefined || ATexte === null ? "" : ATexte)
                        : String(ATexte).substr(0, LNul);
}

// Where the separator that closes the field beginning at ADebut stands in
// ATexte, -1 when none does. The server keeps a separator whole out of a
// value, not its first characters: a value may end with "?#" and be
// followed by "?#?" ("x?#?#?"). The separator is then the last occurrence
// that overlaps the first one (a value never holds a whole one); for a
// separator that cannot overlap itself ("^%", "\xA7|", "\xB5$" ...), the first.
function PositionSeparateur(ATexte, ASeparateur, ADebut) {
  var LPremiere = ATexte.indexOf(ASeparateur, ADebut || 0);
  if (LPremiere < 0) return -1;
  var LPosition = LPremiere;
  for (var p = LPremiere + 1; p < LPremiere + ASeparateur.length; p++)
    if (ATexte.startsWith(ASeparateur, p)) LPosition = p;
  return LPosition;
}

// The text before its first separator (PositionSeparateur); the rest
// stays. Without the separator, the whole text, and nothing stays.
LecteurDonnees.prototype.Champ = function (ASeparateur) {
  var LPosition = ASeparateur ? PositionSeparateur(this.Texte, ASeparateur, 0) : -1;
  var LChamp;
  if (LPosition < 0) {
    LChamp = this.Texte;
    this.Texte = "";
  } else {
    LChamp = this.Texte.substr(0, LPosition);
    this.Texte = this.Texte.substr(LPosition + ASeparateur.length);
  }
  return LChamp;
};

LecteurDonnees.prototype.Chaine = function (ASeparateur) { return this.Champ(ASeparateur); };

// A decimal integer with an optional sign; null when it is not one.
LecteurDonnees.prototype.Entier = function (ASeparateur) {
  var LChamp = this.Champ(ASeparateur);
  if (!/^[+-]?[0-9]+$/.test(LChamp)) return null;
  var LValeur = parseInt(LChamp, 10);
  return LValeur >= -2147483648 && LValeur <= 2147483647 ? LValeur : null;
};

LecteurDonnees.prototype.EntierPositif = function (ASeparateur) {
  var LValeur = this.Entier(ASeparateur);
  return LValeur !== null && LValeur >= 0 ? LValeur : null;
};

// 0 for an empty text, without consuming anything.
LecteurDonnees.prototype.EntierPositifOuZero = function (ASeparateur) {
  return this.Texte == "" ? 0 : this.EntierPositif(ASeparateur);
};

// The default when the next item equals the marker (not consumed).
LecteurDonnees.prototype.EntierOuDefaut = function (ASeparateur, AMarqueur, ADefaut) {
  var LCopie = new LecteurDonnees(this.Texte);
  if (LCopie.Champ(ASeparateur) == AMarqueur) return ADefaut;
  return this.EntierPositif(ASeparateur);
};

// "1" or "true" (any case) true, "0" or "false" false, else null.
LecteurDonnees.prototype.Booleen = function (ASeparateur) {
  var LChamp = this.Champ(ASeparateur).toLowerCase();
  if (LChamp == "1" || LChamp == "true") return true;
  if (LChamp == "0" || LChamp == "false") return false;
  return null;
};

// A date written day, month, year separated by "/" or "."; null when the
// date does not exist.
LecteurDonnees.prototype.Date = function (ASeparateur) {
  var LParties = this.Champ(ASeparateur).split(/[\/.]/);
  if (LParties.length != 3) return null;
  for (var i = 0; i < 3; i++)
    if (!/^[0-9]+$/.test(LParties[i])) return null;
  var j = parseInt(LParties[0], 10), m = parseInt(LParties[1], 10), a = parseInt(LParties[2], 10);
  var LDate = new Date(a, m - 1, j);
  if (a < 1 || LDate.getFullYear() != a || LDate.getMonth() != m - 1 || LDate.getDate() != j) return null;
  return LDate;
};

LecteurDonnees.prototype.Vide = function () { return this.Texte == ""; };

// Every item of a text cut by one separator.
function ChampsDonnees(ATexte, ASeparateur) {
  var LLecteur = new LecteurDonnees(ATexte), LChamps = [];
  while (!LLecteur.Vide()) LChamps.push(LLecteur.Champ(ASeparateur));
  return LChamps;
}

// The items of a text cut by one separator, as String.split cuts it (an
// empty text is one empty item), each separator found as a reader finds
// it (PositionSeparateur): the reader of the lists of items ("?#?") and of
// sections ("/#/") of the page data.
function CouperDonnees(ATexte, ASeparateur) {
  var LTexte = String(ATexte === undefined || ATexte === null ? "" : ATexte);
  if (!ASeparateur) return [LTexte];
  var LChamps = [], LDebut = 0;
  for (var p = PositionSeparateur(LTexte, ASeparateur, 0); p >= 0; p = PositionSeparateur(LTexte, ASeparateur, LDebut)) {
    LChamps.push(LTexte.substring(LDebut, p));
    LDebut = p + ASeparateur.length;
  }
  LChamps.push(LTexte.substring(LDebut));
  return LChamps;
}

// The items of a text each ended by the separator. What follows the last
// separator is no item: sealed data are filled up to whole blocks.
function ChampsTermines(ATexte, ASeparateur) {
  var LChamps = CouperDonnees(ATexte, ASeparateur);
  LChamps.pop();
  return LChamps;
}

// A value without any separator of the data texts (a mark or a number
// of the grade sheet, read before it is posted); never a text the user
// typed: taking a sequence out can join what surrounds it into another.
function NettoyerSaisie(AValeur) {
  var LTexte = String(AValeur);
  for (var i = 0; i < SeparateursDonnees.length; i++)
    LTexte = LTexte.split(SeparateursDonnees[i]).join("");
  return LTexte;
}

// A text a user typed, as the data carry it whole: the server writes a
// backslash and each character that begins a separator as a backslash and
// the character's two upper-case hexadecimal digits (a micro sign as "B5"
// after the backslash); read back here.
function TexteSaisiDonnees(ATexte) {
  return String(ATexte === undefined || ATexte === null ? "" : ATexte).replace(/\\([0-9A-F]{2})/g, function (A, AHexa) {
    return String.fromCharCode(parseInt(AHexa, 16));
  });
}

// Shows a text in an element, as text.
function AjouterTexte(AElement, ATexte) {
  AElement.appendChild(document.createTextNode(ATexte === undefined || ATexte === null ? "" : String(ATexte)));
  return AElement;
}

// An element with a class and a text, appended to a parent when given.
function CreerElement(ABalise, AClasse, ATexte, AParent) {
  var LElement = document.createElement(ABalise);
  if (AClasse) LElement.className = AClasse;
  if (ATexte !== undefined && ATexte !== null && ATexte !== "") AjouterTexte(LElement, ATexte);
  if (AParent) AParent.appendChild(LElement);
  return LElement;
}

// The frame a page asks its detail page into (DemanderPageDetail), named
// ANom, titled ATitre.
function CreerCadreDetail(AParent, ANom, AClasse, ATitre) {
  var LFrame = CreerElement("iframe", AClasse, "", AParent);
  LFrame.name = ANom;
  LFrame.id = ANom;
  LFrame.setAttribute("frameborder", "0");
  return TitrerCadre(LFrame, ATitre);
}

// A field of a form after its label, on a line of its own.
function CreerSaisie(AParent, ALibelle, AType, AId, AValeur) {
  var LLigne = CreerElement("div", "Formulaire_Ligne", "", AParent);
  CreerElement("label", "Formulaire_Libelle", ALibelle, LLigne).htmlFor = AId;
  var LChamp = CreerElement("input", "Formulaire_Saisie", "", LLigne);
  LChamp.type = AType;
  LChamp.id = AId;
  if (AValeur !== undefined) LChamp.value = AValeur;
  return LChamp;
}

// A check box (or a radio button, AType) and its label.
function CreerCase(AParent, ALibelle, AType, ANom, AValeur, ACoche) {
  var LLigne = CreerElement("label", "Formulaire_Case", "", AParent);
  var LCase = document.createElement("input");
  LCase.type = AType;
  LCase.name = ANom;
  LCase.id = ANom + AValeur;
  LCase.value = String(AValeur);
  LCase.checked = !!ACoche;
  LLigne.appendChild(LCase);
  AjouterTexte(LLigne, " " + ALibelle);
  return LCase;
}

function CreerBouton(AParent, AId, ALibelle, ASurClic) {
  var LBouton = CreerElement("input", "Formulaire_Bouton", "", AParent);
  LBouton.type = "button";
  LBouton.id = AId;
  LBouton.value = ALibelle;
  LBouton.onclick = ASurClic;
  return LBouton;
}

// A colour of the data ("#RRGGBB"), or "" for anything else.
function CouleurDonnees(ATexte) { return /^#[0-9A-Fa-f]{6}$/.test(String(ATexte)) ? String(ATexte) : ""; }

// The relative luminance of a colour "#RRGGBB" (WCAG 2.1), null for any
// other text.
function LuminanceCouleur(ACouleur) {
  var LCouleur = /^#([0-9A-Fa-f]{2})([0-9A-Fa-f]{2})([0-9A-Fa-f]{2})$/.exec(String(ACouleur));
  if (!LCouleur) return null;
  var LCanal = function (AHexa) {
    var c = parseInt(AHexa, 16) / 255;
    return c <= 0.03928 ? c / 12.92 : Math.pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * LCanal(LCouleur[1]) + 0.7152 * LCanal(LCouleur[2]) + 0.0722 * LCanal(LCouleur[3]);
}

// The contrast ratio of two colours "#RRGGBB" (WCAG 2.1), null when one
// is no such colour.
function ContrasteCouleurs(A, B) {
  var LA = LuminanceCouleur(A), LB = LuminanceCouleur(B);
  if (LA === null || LB === null) return null;
  return (Math.max(LA, LB) + 0.05) / (Math.min(LA, LB) + 0.05);
}

// Black or white, whichever contrasts more with the background "#RRGGBB"
// (at least 4.58:1 either way); "" for any other text, so that the style
// sheet's colour stays.
function CouleurTexteContrastee(AFond) {
  if (LuminanceCouleur(AFond) === null) return "";
  return ContrasteCouleurs(AFond, "#000000") >= ContrasteCouleurs(AFond, "#FFFFFF") ? "#000000" : "#FFFFFF";
}

// The contrast a text needs on its background (WCAG 2.1 AA, normal text).
var ContrasteTexteMinimal = 4.5;

// The colour of a text on a background the data give: the text's colour
// the data give (ATexte, else ADefaut, the style sheet's) when it reads on
// that background, else black or white, whichever reads better
// (CouleurTexteContrastee); ATexte when the background is no colour.
function CouleurTexteLisible(AFond, ATexte, ADefaut) {
  if (LuminanceCouleur(AFond) === null) return ATexte || "";
  var LTexte = ATexte || ADefaut || "";
  var LContraste = ContrasteCouleurs(AFond, LTexte);
  return LContraste !== null && LContraste >= ContrasteTexteMinimal ? LTexte : CouleurTexteContrastee(AFond);
}

// The name of a control from the caption shown before it ("P\xE9riode : ").
function NomDeLibelle(ALibelle) { return String(ALibelle).replace(/\s*:\s*$/, "").trim(); }

function RemplacerTexte(AElement, ATexte) {
  while (AElement.firstChild) AElement.removeChild(AElement.firstChild);
  return AjouterTexte(AElement, ATexte);
}

// The entities of the characters 160 to 255, as the server writes them.
var EntitesLatin1 = [
  "nbsp", "iexcl", "cent", "pound", "curren", "yen", "brvbar", "sect", "uml", "copy", "ordf", "laquo", "not",
  "shy", "reg", "macr", "deg", "plusmn", "sup2", "sup3", "acute", "micro", "para", "middot", "cedil", "sup1",
  "ordm", "raquo", "frac14", "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc", "Atilde", "Auml",
  "Aring", "AElig", "Ccedil", "Egrave", "Eacute", "Ecirc", "Euml", "Igrave", "Iacute", "Icirc", "Iuml", "ETH",
  "Ntilde", "Ograve", "Oacute", "Ocirc", "Otilde", "Ouml", "times", "Oslash", "Ugrave", "Uacute", "Ucirc",
  "Uuml", "Yacute", "THORN", "szlig", "agrave", "aacute", "acirc", "atilde", "auml", "aring", "aelig", "ccedil",
  "egrave", "eacute", "ecirc", "euml", "igrave", "iacute", "icirc", "iuml", "eth", "ntilde", "ograve", "oacute",
  "ocirc", "otilde", "ouml", "divide", "oslash", "ugrave", "uacute", "ucirc", "uuml", "yacute", "thorn", "yuml"
];
var EntitesAutres = { quot: "\"", amp: "&", lt: "<", gt: ">", apos: "'" };

// The text of an HTML text: entities read back; an unknown one stays.
function DecoderEntites(ATexte) {
  return String(ATexte).replace(/&(#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6}|[A-Za-z][A-Za-z0-9]*);/g, function (AEntite, ANom) {
    if (ANom.charAt(0) == "#") {
      var LCode = /^#[xX]/.test(ANom) ? parseInt(ANom.substr(2), 16) : parseInt(ANom.substr(1), 10);
      return LCode > 0 && LCode <= 0x10FFFF ? String.fromCodePoint(LCode) : AEntite;
    }
    var LPlace = EntitesLatin1.indexOf(ANom);
    if (LPlace >= 0) return String.fromCharCode(160 + LPlace);
    return Object.prototype.hasOwnProperty.call(EntitesAutres, ANom) ? EntitesAutres[ANom] : AEntite;
  });
}

// A text the server wrote as HTML text (its values escaped, line breaks as
// <br>) shown as text: the line breaks become elements, any other tag is
// left out, nothing is read as markup.
function AjouterTexteHtml(AElement, AHtml) {
  var LLignes = String(AHtml === undefined || AHtml === null ? "" : AHtml).split(/<br\s*\/?>/i);
  for (var i = 0; i < LLignes.length; i++) {
    if (i > 0) AElement.appendChild(document.createElement("br"));
    AjouterTexte(AElement, DecoderEntites(LLignes[i].replace(/<[^>]*>/g, "")));
  }
  return AElement;
}

// The connection frame of the space, or null outside its frameset.
function ConnexionDeLEspace() {
  try {
    return top.enteteconnexion || null;
  } catch (e) {
    return null;
  }
}

// ------------------------------------------------------------ entries not validated

// Whether the page shown holds what its user typed and did not validate:
// the connection frame's PageModifiee, which the entry page sets, and
// clears just before it sends its entries. While it holds, the header asks
// before a change of tab, of pupil or a logout, and a page's own list or
// menu before another choice (QuitterSaisies); the browser asks, with its
// own question, before the page is left any other way (GarderSaisies).
function SaisiesNonValidees() {
  var LConnexion = ConnexionDeLEspace();
  return !!(LConnexion && LConnexion.PageModifiee);
}
function MarquerSaisiesNonValidees(AModifiees) {
  var LConnexion = ConnexionDeLEspace();
  if (LConnexion) LConnexion.PageModifiee = !!AModifiees;
}

// The header's question before the entry page is replaced by a choice of
// the page (another item, another choice of a menu): true when nothing
// was typed, or when the user agrees, his entries then given up; true
// outside the frameset.
var CadresEntetes = ["entetevarlix", "entete"];
function QuitterSaisies() {
  var LEntete = null;
  for (var i = 0; i < CadresEntetes.length && !LEntete; i++) {
    try {
      LEntete = top.frames[CadresEntetes[i]] || null;
    } catch (e) {
      LEntete = null;
    }
  }
  if (!LEntete || typeof LEntete.ChangementOngletImpossible != "function") return true;
  if (LEntete.ChangementOngletImpossible()) return false;
  MarquerSaisiesNonValidees(false);
  return true;
}

// An entry page (AFenetre, its window) left by the browser while it holds
// entries not validated: a reload of the window or of its frame, Back,
// the window closed. The frame being left asks (the browser's question;
// it asks only for a page the user acted on, which typing is); the page
// left all the same takes its entries with it.
function GarderSaisies(AFenetre) {
  if (!AFenetre || typeof AFenetre.addEventListener != "function") return;
  AFenetre.addEventListener("beforeunload", function (AEvenement) {
    if (!SaisiesNonValidees()) return;
    AEvenement.preventDefault();
    AEvenement.returnValue = "";
  });
  AFenetre.addEventListener("pagehide", function () { MarquerSaisiesNonValidees(false); });
}

// The fields of an entry page's block (ARacine) followed from the values
// they hold now: the page holds entries not validated while one of them
// differs from it (its text, or whether it is checked). The page is
// guarded (GarderSaisies). Answers whether a field changed outside a part
// of the block (AutresSaisies: a page of several forms).
function SuivreSaisies(ARacine) {
  MarquerSaisiesNonValidees(false);
  if (typeof ARacine.querySelectorAll != "function" || typeof ARacine.addEventListener != "function")
    return function () { return false; };
  var LChamps = Array.prototype.filter.call(ARacine.querySelectorAll("input, textarea, select"), function (AChamp) {
    return ["hidden", "button", "submit", "reset", "image"].indexOf(AChamp.type) < 0;
  });
  var LValeur = function (AChamp) {
    return AChamp.type == "checkbox" || AChamp.type == "radio" ? AChamp.checked : AChamp.value;
  };
  var LOrigines = LChamps.map(LValeur);
  var LSuivre = function () {
    MarquerSaisiesNonValidees(LChamps.some(function (AChamp, i) { return LValeur(AChamp) !== LOrigines[i]; }));
  };
  ARacine.addEventListener("input", LSuivre);
  ARacine.addEventListener("change", LSuivre);
  GarderSaisies(ARacine.ownerDocument ? ARacine.ownerDocument.defaultView : null);
  var LSuivi = function (APartie) {
    return LChamps.some(function (AChamp, i) { return !APartie.contains(AChamp) && LValeur(AChamp) !== LOrigines[i]; });
  };
  // The fields of APartie changed, as the items of an entry kept past the
  // session's end (GarderSaisie): by their id, never a password. The
  // button of a single choice that another one checked unchecks is kept
  // (its value is given back too) but not listed (Masque): the one
  // checked tells the choice.
  LSuivi.Changements = function (APartie) {
    var LItems = [];
    LChamps.forEach(function (AChamp, i) {
      if (!APartie.contains(AChamp) || AChamp.id == "" || AChamp.type == "password" || LValeur(AChamp) === LOrigines[i])
        return;
      LItems.push({ Cle: AChamp.id, Libelle: NomDuChamp(AChamp), Texte: TexteDuChamp(AChamp),
                    Origine: ValeurDuChamp(LOrigines[i]), Valeur: ValeurDuChamp(LValeur(AChamp)),
                    Masque: AChamp.type == "radio" && !AChamp.checked && GroupeDuChamp(AChamp) !== null });
    });
    return LItems;
  };
  return LSuivi;
}

// ------------------------------------------------------------ entries kept past the session's end

// A session ends six hours after its login: an entry posted later is
// answered the expired page, and the server read nothing of it. So an
// entry page leaves what its author changed with the connection frame
// before it posts (GarderSaisie); the expired page shows it
// (MontrerSaisiesGardees) and the window keeps it, in memory only, until
// its author logs in again: the same page, shown again for the same
// records (the pupil chosen, the class, the period, the service...), puts
// it back as changes not validated (ReprendreSaisie), each value only
// where the page still shows what it showed then (else it is told, not
// put back), and tells so (AnnoncerSaisieReprise), with the entries the
// window still keeps for other pages. That page showing other records
// gets nothing of it, and says for which records it is kept
// (AnnoncerSaisieAutreFiche). The window keeps every entry so, each for
// its own page and records: entries posted meanwhile for other records
// leave it as it is. Nothing is sent without a validation.
// An item: { Cle: what names the value in its page, Libelle and Texte:
// what the author reads, Origine: the value the page showed, Valeur: the
// value changed }.

// What a field holds, and its name, for an item: the name its user reads
// (its label, or the title it is labelled by: a questionnaire's answer by
// its question); a choice among others, by the name of its group: a
// button of a single choice (AChamp.type "radio") is named by the group,
// and holds the name of the choice checked; a box of a multiple choice
// by the group and its own name.
function ValeurDuChamp(AValeur) { return AValeur === true ? "1" : AValeur === false ? "0" : String(AValeur); }
function NomAccessible(AElement) {
  var LNom = AElement.getAttribute("aria-label") || "";
  var LIds = AElement.getAttribute("aria-labelledby");
  if (LNom == "" && LIds && AElement.ownerDocument)
    LNom = LIds.split(/\s+/).map(function (AId) {
      var E = AElement.ownerDocument.getElementById(AId);
      return E ? E.textContent : "";
    }).join(" ");
  if (LNom == "" && AElement.labels && AElement.labels[0]) LNom = AElement.labels[0].textContent;
  return String(LNom).replace(/\s+/g, " ").replace(/^ | $/g, "");
}
function GroupeDuChamp(AChamp) {
  if ((AChamp.type != "checkbox" && AChamp.type != "radio") || typeof AChamp.closest != "function") return null;
  var LGroupe = AChamp.closest("[role=radiogroup], [role=group]");
  return LGroupe && NomAccessible(LGroupe) != "" ? LGroupe : null;
}
function NomDuChamp(AChamp) {
  var LGroupe = GroupeDuChamp(AChamp), LNom = NomAccessible(AChamp);
  if (LGroupe) LNom = NomAccessible(LGroupe) + (AChamp.type == "radio" ? "" : " - " + LNom);
  return LNom || AChamp.id;
}
var TexteCaseCochee = "oui", TexteCaseNonCochee = "non";
function TexteDuChamp(AChamp) {
  if (AChamp.type == "radio" && GroupeDuChamp(AChamp)) return AChamp.checked ? NomAccessible(AChamp) : TexteCaseNonCochee;
  if (AChamp.type == "checkbox" || AChamp.type == "radio") return AChamp.checked ? TexteCaseCochee : TexteCaseNonCochee;
  return String(AChamp.value);
}

// What names to the user the records a page shows: in the teachers' space,
// the menu's choice of the page shown (class or group, period, service or
// pupil); "" elsewhere.
function FicheDuMenu() {
  try {
    return top.ongletvarlix && typeof top.ongletvarlix.Menu_NomChoixAffiche == "function"
           ? String(top.ongletvarlix.Menu_NomChoixAffiche()) : "";
  } catch (e) {
    return "";
  }
}
// In the parents' space, the pupil chosen in the header ("" when none).
function FicheEleveChoisi() {
  var LConnexion = ConnexionDeLEspace();
  if (!LConnexion || typeof LConnexion.Connexion_EleveChoisi != "function") return "";
  var LEleve = String(LConnexion.Connexion_EleveChoisi());
  return LEleve == LConnexion.Connexion_AucunEleve ? "" : LEleve;
}

// An entry kept (AGarde: Titre, Fiche) named to its author: its page, and
// for which records when the page may show others (its title does not
// name them already).
function NomSaisieGardee(AGarde) {
  return "\xAB " + AGarde.Titre + " \xBB" + (AGarde.Fiche != AGarde.Titre ? SaisiePour(AGarde) : "");
}
// Entries kept named together: "de la page \xAB A \xBB", "des pages \xAB A
// \xBB et \xAB B \xBB"...
function NomSaisiesGardees(AGardes) {
  var LNoms = AGardes.map(NomSaisieGardee);
  return (LNoms.length > 1 ? "des pages " : "de la page ") +
         (LNoms.length > 1 ? LNoms.slice(0, -1).join(", ") + " et " + LNoms[LNoms.length - 1] : LNoms[0]);
}

// Before an entry of the page APage (the page kind it posts to) showing
// AFeuille (what names its records as the page compares them: a period
// and a service, a pupil...) is posted from this frame, what its author
// changed (AItems) is left with the connection frame, ATitre naming the
// page to him and AFiche the records (FicheDuMenu when not given); the
// teachers' menu gives the choice that shows it again.
function GarderSaisie(APage, AFeuille, ATitre, AItems, AFiche) {
  var LConnexion = ConnexionDeLEspace();
  if (!LConnexion || typeof LConnexion.Connexion_GarderSaisie != "function" || !AItems || AItems.length == 0) return;
  var LMenu = null;
  try {
    LMenu = top.ongletvarlix && typeof top.ongletvarlix.Menu_ChoixAffiche == "function" ? top.ongletvarlix.Menu_ChoixAffiche()
                                                                                          : null;
  } catch (e) {
    LMenu = null;
  }
  LConnexion.Connexion_GarderSaisie({ Page: String(APage), Feuille: String(AFeuille), Titre: String(ATitre),
                                      Fiche: String(AFiche === undefined ? FicheDuMenu() : AFiche), Items: AItems,
                                      Menu: LMenu }, window.frameElement);
}

// The entry kept for this page (APage, AFeuille), its author logged in
// again: each item given to ARendre, which puts it back and answers true,
// or answers false when the page no longer shows its Origine (or no longer
// has its value). { Rendus, Ecartes, Titre, Fiche }, or null when none
// waits. One kept for this page showing other records is not given: it is
// told at the top of AParent, AFiche naming the records shown
// (FicheDuMenu when not given).
function ReprendreSaisie(APage, AFeuille, ARendre, AParent, AFiche) {
  var LConnexion = ConnexionDeLEspace();
  var G = LConnexion && typeof LConnexion.Connexion_ReprendreSaisie == "function"
        ? LConnexion.Connexion_ReprendreSaisie(String(APage), String(AFeuille), document) : null;
  if (!G) {
    if (AParent) AnnoncerSaisieAutreFiche(AParent, APage, AFeuille, AFiche);
    return null;
  }
  // Why it was kept: refused when posted, its refusal page kept it
  // (Refusee); its session refused to this window, seen from another
  // address (AutreAdresse); else at the session's end. Autres: the entries
  // the window still keeps.
  var R = { Rendus: [], Ecartes: [], Refusee: G.Refusee, AutreAdresse: G.Cause == LConnexion.Connexion_CauseAutreAdresse,
            Titre: G.Titre, Fiche: G.Fiche, Autres: LConnexion.Connexion_SaisiesEnAttente() };
  for (var i = 0; i < G.Items.length; i++) (ARendre(G.Items[i]) ? R.Rendus : R.Ecartes).push(G.Items[i]);
  return R;
}

// The fields of ARacine, followed by SuivreSaisies, given the entry kept
// for this page (ReprendreSaisie), by their id; told at the top of ARacine.
// Each is compared with what the page shows before any is put back (a
// choice put back unchecks the others of its group).
function ReprendreChamps(ARacine, APage, AFeuille, AFiche) {
  var LMontre = {};
  if (ARacine.querySelectorAll)
    Array.prototype.forEach.call(ARacine.querySelectorAll("input, textarea, select"), function (AChamp) {
      if (AChamp.id != "")
        LMontre[AChamp.id] = ValeurDuChamp(AChamp.type == "checkbox" || AChamp.type == "radio" ? AChamp.checked : AChamp.value);
    });
  var R = ReprendreSaisie(APage, AFeuille, function (I) {
    var LChamp = ARacine.querySelector ? ARacine.querySelector("#" + CSS.escape(I.Cle)) : null;
    if (!LChamp || LChamp.type == "password" || LChamp.disabled) return false;
    var LCase = LChamp.type == "checkbox" || LChamp.type == "radio";
    if (LMontre[LChamp.id] !== I.Origine) return false;
    if (LCase) LChamp.checked = I.Valeur == "1";
    else LChamp.value = I.Valeur;
    LChamp.dispatchEvent(new Event("input", { bubbles: true }));
    LChamp.dispatchEvent(new Event("change", { bubbles: true }));
    return true;
  }, ARacine, AFiche);
  if (R) AnnoncerSaisieReprise(ARacine, R);
  return R;
}

var TexteSaisieGardee = ["Vos saisies de la page ", " n'ont pas \xE9t\xE9 enregistr\xE9" + "es."];
// What gives it back: a page of a teachers' menu opens by itself after the
// login (its menu's choice kept with the entry); another is to be opened
// (for its records: TexteSaisiePour).
var TexteSaisieGardeeSuite = ["Elles sont gard\xE9" + "es dans cette fen\xEAtre : connectez-vous de nouveau avec le m\xEAme " +
  "compte et ouvrez cette page", ", elles y seront remises pour que vous les validiez."];
var TexteSaisieGardeeSuiteMenu = "Elles sont gard\xE9" + "es dans cette fen\xEAtre : connectez-vous de nouveau avec le " +
  "m\xEAme compte, cette page s'ouvrira d'elle-m\xEAme et elles y seront remises pour que vous les validiez.";
var TexteSaisieGardeeEffacee = "Fermer la fen\xEAtre ou vous connecter avec un autre compte les efface.";
var TexteSaisieGardeeOuvrir = ["Ouvrez cette page", " : elles y seront remises pour que vous les validiez."];
var TexteSaisiePour = " pour ";
var TexteSaisieReprise = ["Vos saisies non enregistr\xE9" + "es \xE0 la fin de votre session ont \xE9t\xE9 remises dans " +
  "la page", " : v\xE9rifiez-les, puis validez-les."];
// Kept when the server refused the session to this window, its requests
// coming from another address than the one it was opened from.
var TexteSaisieRepriseAutreAdresse = ["Vos saisies non enregistr\xE9" + "es quand le serveur a refus\xE9 votre session " +
  "(vos pages lui parvenaient d'une autre adresse) ont \xE9t\xE9 remises dans la page", " : v\xE9rifiez-les, puis " +
  "validez-les."];
var TexteSaisieRepriseRefusee = ["Vos saisies qui n'avaient pas \xE9t\xE9 enregistr\xE9" + "es ont \xE9t\xE9 remises dans " +
  "la page", ", telle qu'elle est maintenant : v\xE9rifiez-les, puis validez-les."];
// An entry kept for the page shown, typed for other records than those it
// shows: named, and how to get it back.
var TexteSaisieAutreFiche = [" n'ont pas \xE9t\xE9 remises dans cette page, qui montre ",
  " : elles restent gard\xE9" + "es. Affichez cette page", " : elles y seront remises pour que vous les validiez."];
var TexteSaisieAutreFicheSansNom = "d'autres donn\xE9" + "es";
var TexteSaisieEcartee = "Celles-ci n'ont pas \xE9t\xE9 remises, car la page ne montre plus la valeur qu'elles " +
  "modifiaient (elle a chang\xE9 depuis) :";
// The entries the window keeps besides, told where one is given back.
var TexteSaisiesAutres = ["Cette fen\xEAtre garde aussi vos saisies ",
  " : elles y seront remises quand vous l'ouvrirez.", " : elles y seront remises quand vous les ouvrirez."];

// The block that tells an entry kept: in the colours of a notice, black
// on a light yellow, whatever the page's own sheet.
function BlocSaisieGardee(AId) {
  var LBloc = document.createElement("div");
  LBloc.className = "SaisieGardee";
  LBloc.id = AId;
  LBloc.style.border = "1px solid #996600";
  LBloc.style.backgroundColor = "#FFF8E0";
  LBloc.style.color = "#000000";
  LBloc.style.padding = "4px 8px";
  LBloc.style.margin = "8px 0";
  LBloc.style.textAlign = "left";
  return AnnoncerMessage(LBloc, false);
}

// A list of items (Libelle : Texte) in AParent, but those not to be listed
// (Masque).
function ListeItemsSaisis(AParent, AItems) {
  var LListe = document.createElement("ul");
  LListe.className = "SaisieGardee_Liste";
  for (var i = 0; i < AItems.length; i++) {
    if (AItems[i].Masque) continue;
    var LItem = document.createElement("li");
    AjouterTexte(LItem, AItems[i].Libelle + (AItems[i].Texte !== "" ? " : " + AItems[i].Texte : ""));
    LListe.appendChild(LItem);
  }
  AParent.appendChild(LListe);
  return LListe;
}

// " pour <records>" of an entry kept (AGarde: Fiche), "" when it names none.
function SaisiePour(AGarde) { return AGarde.Fiche ? TexteSaisiePour + AGarde.Fiche : ""; }

// An entry kept (AGarde: Titre, Fiche, Items) told in a block of that id,
// put in AParent: what was not saved, then ASuite, how to get it back.
function BlocSaisieNonEnregistree(AParent, AId, AGarde, ASuite) {
  var LBloc = BlocSaisieGardee(AId);
  var LTitre = document.createElement("p");
  LTitre.className = "SaisieGardee_Titre";
  AjouterTexte(LTitre, TexteSaisieGardee[0] + NomSaisieGardee(AGarde) + TexteSaisieGardee[1]);
  LBloc.appendChild(LTitre);
  ListeItemsSaisis(LBloc, AGarde.Items);
  AjouterTexte(LBloc.appendChild(document.createElement("p")), ASuite);
  AParent.appendChild(LBloc);
  return LBloc;
}

// The entries kept past the session's end (AGardes, in order: each Titre,
// Items, Menu, Reconnu) shown in AParent, each as a status (the first of
// id "saisiegardee"): what was not saved and how to get it back. After
// the login, the first teachers' menu page opens the page of the first
// kept from a menu; the others are to be opened.
function MontrerSaisiesGardees(AParent, AGardes) {
  var LSOuvrira = AGardes.filter(function (G) { return G.Menu; })[0];
  return AGardes.map(function (G, i) {
    // Its author logged in again: only the page is left to open.
    return BlocSaisieNonEnregistree(AParent, "saisiegardee" + (i > 0 ? "-" + (i + 1) : ""), G,
                                    G.Reconnu ? TexteSaisieGardeeOuvrir.join(SaisiePour(G))
                                              : (G === LSOuvrira ? TexteSaisieGardeeSuiteMenu
                                                                 : TexteSaisieGardeeSuite.join(SaisiePour(G))) +
                                                  " " + TexteSaisieGardeeEffacee);
  });
}

// The entries the window keeps past the session's end, shown in AParent
// (the home page) while they wait for their author.
function MontrerSaisieEnAttente(AParent) {
  var LConnexion = ConnexionDeLEspace();
  var LGardes = LConnexion && typeof LConnexion.Connexion_SaisiesGardees == "function"
              ? LConnexion.Connexion_SaisiesGardees(null) : [];
  return MontrerSaisiesGardees(AParent, LGardes);
}

// The entry kept, given back to its page (AReprise from ReprendreSaisie),
// told at the top of AParent: what was put back (and why it had been
// kept), what was not and why; then what else the window keeps.
function AnnoncerSaisieReprise(AParent, AReprise) {
  var LBloc = BlocSaisieGardee("saisiereprise");
  if (AReprise.Rendus.length > 0) {
    var LTexte = document.createElement("p");
    AjouterTexte(LTexte, (AReprise.Refusee ? TexteSaisieRepriseRefusee
                          : AReprise.AutreAdresse ? TexteSaisieRepriseAutreAdresse
                                                             : TexteSaisieReprise).join(SaisiePour(AReprise)));
    LBloc.appendChild(LTexte);
  }
  if (AReprise.Ecartes.length > 0) {
    var LEcartes = document.createElement("p");
    AjouterTexte(LEcartes, TexteSaisieEcartee);
    LBloc.appendChild(LEcartes);
    ListeItemsSaisis(LBloc, AReprise.Ecartes);
  }
  if (AReprise.Autres && AReprise.Autres.length > 0)
    AjouterTexte(LBloc.appendChild(document.createElement("p")),
                 TexteSaisiesAutres[0] + NomSaisiesGardees(AReprise.Autres) +
                 TexteSaisiesAutres[AReprise.Autres.length > 1 ? 2 : 1]);
  AParent.insertBefore(LBloc, AParent.firstChild);
  return LBloc;
}

// The entries kept for the page APage typed for other records than
// AFeuille, their author logged in again, the page showing AFiche
// (FicheDuMenu when not given): told at the top of AParent (also on a page
// that takes no entry), given nothing of them. The block, or null when
// there is none.
function AnnoncerSaisieAutreFiche(AParent, APage, AFeuille, AFiche) {
  var LConnexion = ConnexionDeLEspace();
  var LGardes = LConnexion && typeof LConnexion.Connexion_SaisiesAutresFeuilles == "function"
              ? LConnexion.Connexion_SaisiesAutresFeuilles(String(APage), String(AFeuille)) : [];
  if (LGardes.length == 0 || !AParent) return null;
  var LFiche = AFiche === undefined ? FicheDuMenu() : String(AFiche);
  var LBloc = BlocSaisieGardee("saisieautrefiche");
  LGardes.forEach(function (G) {
    AjouterTexte(LBloc.appendChild(document.createElement("p")),
                 TexteSaisieGardee[0] + NomSaisieGardee(G) + TexteSaisieAutreFiche[0] +
                 (LFiche ? LFiche : TexteSaisieAutreFicheSansNom) + TexteSaisieAutreFiche[1] + SaisiePour(G) +
                 TexteSaisieAutreFiche[2]);
    ListeItemsSaisis(LBloc, G.Items);
  });
  AParent.insertBefore(LBloc, AParent.firstChild);
  return LBloc;
}

// The questions before what the window keeps of an entry refused at the
// session's end (or when posted: ARefusee) is lost, naming it (AGarde:
// Titre, Fiche): the page given it left while it holds it not validated
// (AAutres: the entries the window still keeps for other pages or
// records, which stay kept: only this page's changes would go), or a
// logout while the window keeps entries (AGardes; APageModifiee: the page
// shown holds other changes not validated).
function QuestionSaisieReprise(AGarde, ARefusee, AAutres) {
  var LAutres = AAutres && AAutres.length > 0
              ? "\nCette fen\xEAtre garde toujours vos saisies " + NomSaisiesGardees(AAutres) + " pour vous les " +
                "rendre : quitter cette page ne les efface pas, seules les modifications de cette page seraient perdues."
              : "";
  return TexteSaisieGardee[0] + NomSaisieGardee(AGarde) + ", remises dans cette page apr\xE8s " +
         (ARefusee ? "le refus de leur envoi" : "votre reconnexion") + ", n'ont pas encore " +
         "\xE9t\xE9 enregistr\xE9" + "es et seront perdues." + LAutres +
         "\nVoulez-vous quitter la page sans les enregistrer ?";
}
// The question before the refusal page of an entry (AGarde: Titre, Fiche)
// is left: the window keeps it all the same, to give it back to its page.
function QuestionSaisieRefuseeGardee(AGarde) {
  return TexteSaisieGardee[0] + NomSaisieGardee(AGarde) + TexteSaisieGardee[1] + " Cette fen\xEAtre les garde : " +
         "quitter cette page ne les efface pas, elles seront remises dans leur page quand vous l'ouvrirez de nouveau." +
         "\nVoulez-vous quitter cette page ?";
}
function QuestionDeconnexionSaisieGardee(AGardes, APageModifiee) {
  return "Vos saisies " + NomSaisiesGardees(AGardes) + TexteSaisieGardee[1] +
         " Cette fen\xEAtre les garde pour vous les rendre : vous d\xE9" + "connecter les efface." +
         (APageModifiee ? "\nLes modifications de cette page n'ont pas \xE9t\xE9 enregistr\xE9" + "es non plus." : "") +
         "\nVoulez-vous vous d\xE9" + "connecter quand m\xEAme ?";
}

// ------------------------------------------------------------ entries refused when posted

// The refusal page of an entry (the server's answer to a post it refused
// there and then: the queue full, the server stopping, the entry not kept,
// the post refused when read) says why as an alert, and keeps what the page
// that posted left with the connection frame (Connexion_SaisieRefusee):
// listed in AParent, it is given back to that page when its author shows
// it again with the refusal page's button (RendreSaisieRefusee, then the
// page's own script), as changes not validated, each value only where the
// page still shows what it changed (ReprendreSaisie). Until then the
// refusal page holds changes not validated: leaving it another way asks
// first, and the window keeps them all the same (given back when that page
// is shown again, told on the home page) until a logout or another
// account: entries posted meanwhile for other records leave them kept.
var TexteSaisieRefuseeSuite = "Elles sont gard\xE9" + "es dans cette fen\xEAtre : \xAB Afficher la page de nouveau \xBB " +
  "montre la page telle qu'elle est maintenant, o\xF9 celles qui s'y appliquent encore sont remises pour que vous " +
  "les validiez.";
// A refusal page without that button (an entry the site refused before
// reading it, on a page that has no way to ask itself again).
var IdBoutonReafficher = "reafficherpage";
var TexteSaisieRefuseeOuvrir = "Elles sont gard\xE9" + "es dans cette fen\xEAtre : ouvrez de nouveau cette page, " +
  "elles y seront remises pour que vous les validiez.";

function MontrerSaisieRefusee(AParent) {
  var LConnexion = ConnexionDeLEspace();
  var LGarde = LConnexion && typeof LConnexion.Connexion_SaisieRefusee == "function"
             ? LConnexion.Connexion_SaisieRefusee(window) : null;
  if (!LGarde || !AParent) return null;
  var LBloc = BlocSaisieNonEnregistree(AParent, "saisierefusee", LGarde,
                                       document.getElementById(IdBoutonReafficher) ? TexteSaisieRefuseeSuite
                                                                                   : TexteSaisieRefuseeOuvrir);
  GarderSaisies(window);
  MarquerSaisiesNonValidees(true);
  return LBloc;
}

// The refusal page's button, before its page is asked again: leaving the
// refusal page that way gives nothing up (the page asked takes the entry).
function RendreSaisieRefusee() { MarquerSaisiesNonValidees(false); }

// One form of a page of several (APartie) about to be sent, the page then
// coming back anew without what was typed in the others (ASuivi, from
// SuivreSaisies): true when nothing was, or when the user agrees to give
// it up.
var QuestionAutresSaisies = "Les autres modifications de cette page n'ont pas \xE9t\xE9 enregistr\xE9" +
  "es et seront perdues.\nVoulez-vous valider celle-ci sans les enregistrer ?";
function AutresSaisiesAbandonnees(ASuivi, APartie) {
  return !ASuivi || !ASuivi(APartie) || window.confirm(QuestionAutresSaisies);
}

// The page key a page was given, handed to the connection frame at once:
// a request the page makes next carries it.
function RecevoirCleDePage(ACle) {
  var LConnexion = ConnexionDeLEspace();
  if (LConnexion && typeof LConnexion.ChangerNumeroAcces == "function") LConnexion.ChangerNumeroAcces(ACle);
}

// The data a page was given, read with the session key ("" without it).
function DonneesDePage(ADonnees) {
  var LConnexion = ConnexionDeLEspace();
  var LCle = LConnexion ? LConnexion.cle1 || "" : "";
  if (LCle == "" || typeof DechiffrerDonneeSession != "function") return "";
  return DechiffrerDonneeSession(ADonnees, LCle, false, Cryptage_ModeSigne);
}

// Asks a detail page of the space into the frame or window ACible ("_self"
// for the page's own): the page name with its action, the request header
// of the connection frame, the data sealed with the session key (ciphered
// with interleaving when AChiffrer, as the entries of passwords go;
// signed otherwise). False outside the frameset.
function DemanderPageDetail(ACible, APage, AAction, ADonnees, AChiffrer) {
  var LConnexion = ConnexionDeLEspace();
  if (!LConnexion || !LConnexion.cle1 || typeof LConnexion.RecupererEntete != "function") return false;
  var LProfesseurs = false;
  try {
    LProfesseurs = !!top.frames["entetevarlix"];
  } catch (e) {
    LProfesseurs = false;
  }
  var LFormulaire = document.createElement("form");
  LFormulaire.method = "post";
  LFormulaire.action = LProfesseurs ? "aiguillageprofesseurdetail.htm" : "aiguillageparentdetail.htm";
  LFormulaire.target = ACible;
  LFormulaire.acceptCharset = "ISO-8859-1";
  LFormulaire.style.display = "none";
  var LChamps = {
    page: String(APage) + (AAction ? SeparateurListe + AAction : ""),
    entete: "",
    donnees: ChiffrerDonneeSession(String(ADonnees), LConnexion.cle1, !!AChiffrer,
                                   AChiffrer ? Cryptage_ModeChiffre : Cryptage_ModeSigne)
  };
  for (var LNom in LChamps) {
    var LChamp = document.createElement("input");
    LChamp.type = "hidden";
    LChamp.name = LNom;
    LChamp.value = LChamps[LNom];
    LFormulaire.appendChild(LChamp);
  }
  document.body.appendChild(LFormulaire);
  LConnexion.RecupererEntete(LFormulaire);
  if (typeof LFormulaire.submit != "function") return false;
  LFormulaire.submit();
  return true;
}

// The two-digit form of a day, a month, an hour or a minute.
function DeuxChiffres(ANombre) { return (ANombre < 10 ? "0" : "") + ANombre; }

// dd/mm/yyyy.
function DateVersTexte(ADate) {
  return DeuxChiffres(ADate.getDate()) + "/" + DeuxChiffres(ADate.getMonth() + 1) + "/" + ADate.getFullYear();
}

// A person's name that the server signed with the session key (the pages
// of an identified session): the name, or "" when the signature does not
// hold. The key is the one the connection frame read at login. The name is
// followed by the separator and the filling, which holds letters and
// digits only: a name that holds the separator stays whole.
function DonneeNominative(AHexa) {
  var LCle = "";
  try {
    LCle = top.enteteconnexion.cle1 || "";
  } catch (e) {
    LCle = "";
  }
  if (LCle == "" || typeof DechiffrerDonneeSession != "function") return "";
  var LTexte = new LecteurDonnees(DechiffrerDonneeSession(AHexa, LCle, false, Cryptage_ModeSigne)).Texte;
  var LFin = LTexte.lastIndexOf(SeparateurListe);
  return LFin < 0 ? "" : LTexte.substr(0, LFin);
}

// In a script expression.
function afficherdonneesnominativesjavascript(AHexa) { return DonneeNominative(AHexa); }

// A node at the place of the script being read (a script of the page
// body calls it), or at the end of the body.
function InsererALaPlaceDuScript(ANoeud) {
  var LScript = document.currentScript;
  if (LScript && LScript.parentNode) LScript.parentNode.insertBefore(ANoeud, LScript);
  else if (document.body) document.body.appendChild(ANoeud);
  return ANoeud;
}

// In the page body, at the place of the script that calls it, as text.
function afficherdonneesnominatives(AHexa) { InsererALaPlaceDuScript(document.createTextNode(DonneeNominative(AHexa))); }

if (typeof module !== "undefined" && module.exports)
  module.exports = {
    LecteurDonnees: LecteurDonnees, ChampsDonnees: ChampsDonnees, NettoyerSaisie: NettoyerSaisie,
    ChampsTermines: ChampsTermines, CouperDonnees: CouperDonnees, DecoderEntites: DecoderEntites,
    DateVersTexte: DateVersTexte, SeparateurListe: SeparateurListe, SeparateurChamp: SeparateurChamp,
    SeparateurEnregistrement: SeparateurEnregistrement, ContrasteCouleurs: ContrasteCouleurs,
    CouleurTexteLisible: CouleurTexteLisible, TexteSaisiDonnees: TexteSaisiDonnees
  };
