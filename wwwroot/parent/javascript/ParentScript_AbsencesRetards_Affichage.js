// The grids of the absences page: a month or the school year, drawn from
// the grid text the server composed.
//
// The text: table descriptions separated by "^%", the first the main
// table, each other one ("stable") nested in a cell; records separated by
// "@\xA3", fields by "\xA7|":
//   table  then the table's attributes (width="100%", bgcolor="#CC0000" ...)
//   stable the holder cell's address, "class = <name>[|attribute...]"
//   ligne  the row count[,colour], then "row,height" (percentages)
//   colonne the column count, then "column,width"
//   colspan "row,column,count" for each cell that spans columns
//   a cell: its address ("caro/row/column[/row/column...]", or "caro",
//          row, column), its text, its class, then words: onmouseOver,
//          onmouseout, title, onclick (followed, a field later, by the
//          content of the event's window), or further classes.
// Rows and columns count from 1; a spanned cell's followers do not exist,
// and a record naming a cell that does not exist is left aside.
//
// A cell's text is markup the server built with every value escaped; it is
// drawn here without ever being handed to the browser as markup: its
// character references become text, "<br>" a line break, <img src="...">
// a picture of this site, anything else stays text.
"use strict";

var AbsencesRetards_SeparateurTable = "^%";
var AbsencesRetards_AttributsTable = ["width", "height", "border", "cellspacing", "cellpadding", "bgcolor"];
var AbsencesRetards_MotsCellule = { onmouseOver: true, onmouseout: true, onclick: true, title: true };
var AbsencesRetards_ClasseSurvol = "AbsencesRetards_Survol";
var AbsencesRetards_LignesEntete = 2;

var AbsencesRetards_Entites = {
  amp: "&", lt: "<", gt: ">", quot: "\"", apos: "'"
};
(function () {
  var LNoms = ["nbsp", "iexcl", "cent", "pound", "curren", "yen", "brvbar", "sect", "uml", "copy", "ordf", "laquo",
               "not", "shy", "reg", "macr", "deg", "plusmn", "sup2", "sup3", "acute", "micro", "para", "middot",
               "cedil", "sup1", "ordm", "raquo", "frac14", "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc",
               "Atilde", "Auml", "Aring", "AElig", "Ccedil", "Egrave", "Eacute", "Ecirc", "Euml", "Igrave", "Iacute",
               "Icirc", "Iuml", "ETH", "Ntilde", "Ograve", "Oacute", "Ocirc", "Otilde", "Ouml", "times", "Oslash",
               "Ugrave", "Uacute", "Ucirc", "Uuml", "Yacute", "THORN", "szlig", "agrave", "aacute", "acirc",
               "atilde", "auml", "aring", "aelig", "ccedil", "egrave", "eacute", "ecirc", "euml", "igrave", "iacute",
               "icirc", "iuml", "eth", "ntilde", "ograve", "oacute", "ocirc", "otilde", "ouml", "divide", "oslash",
               "ugrave", "uacute", "ucirc", "uuml", "yacute", "thorn", "yuml"];
  for (var i = 0; i < LNoms.length; i++) AbsencesRetards_Entites[LNoms[i]] = String.fromCharCode(160 + i);
})();

// The character references of a text made text.
function AbsencesRetards_Decoder(ATexte) {
  return String(ATexte).replace(/&(#[0-9]{1,7}|#[xX][0-9A-Fa-f]{1,6}|[A-Za-z][A-Za-z0-9]{1,7});/g, function (ARef, ANom) {
    if (ANom.charAt(0) == "#") {
      var LCode = ANom.charAt(1) == "x" || ANom.charAt(1) == "X" ? parseInt(ANom.substr(2), 16) : parseInt(ANom.substr(1), 10);
      return LCode > 0 && LCode <= 0x10FFFF ? String.fromCodePoint(LCode) : ARef;
    }
    return Object.prototype.hasOwnProperty.call(AbsencesRetards_Entites, ANom) ? AbsencesRetards_Entites[ANom] : ARef;
  });
}

// A cell's markup drawn into an element: text, line breaks and pictures.
function AbsencesRetards_InsererTexte(AElement, ABalisage) {
  var LModele = /<br\s*\/?>|<img\s+src="([A-Za-z0-9_.\/-]+)"\s*\/?>/gi;
  var LTexte = String(ABalisage), LDebut = 0, LTrouve;
  while ((LTrouve = LModele.exec(LTexte)) !== null) {
    if (LTrouve.index > LDebut)
      AElement.appendChild(document.createTextNode(AbsencesRetards_Decoder(LTexte.substring(LDebut, LTrouve.index))));
    if (LTrouve[1] !== undefined) {
      var LImage = document.createElement("img");
      LImage.src = LTrouve[1];
      LImage.alt = "";
      AElement.appendChild(LImage);
    } else {
      AElement.appendChild(document.createElement("br"));
    }
    LDebut = LModele.lastIndex;
  }
  if (LDebut < LTexte.length) AElement.appendChild(document.createTextNode(AbsencesRetards_Decoder(LTexte.substring(LDebut))));
}

function AbsencesRetards_Vider(AElement) {
  while (AElement.firstChild) AElement.removeChild(AElement.firstChild);
}

// A number of the text (a count, a row, a percentage); null when it is not one.
function AbsencesRetards_Nombre(ATexte) {
  return /^[0-9]{1,6}(\.[0-9]{1,4})?$/.test(String(ATexte)) ? parseFloat(ATexte) : null;
}

// "row,column,..." as numbers; null when one is not a whole number.
function AbsencesRetards_Entiers(ATexte) {
  var LParties = String(ATexte).split(","), LNombres = [];
  for (var i = 0; i < LParties.length; i++) {
    if (!/^[0-9]{1,6}$/.test(LParties[i])) return null;
    LNombres.push(parseInt(LParties[i], 10));
  }
  return LNombres;
}

function AbsencesRetards_ClasseValide(AClasse) { return /^[A-Za-z0-9_ ]{1,80}$/.test(String(AClasse)); }

// An attribute of the table "name=\"value\"" kept when both are known forms.
function AbsencesRetards_Attribut(ATexte) {
  var LAttribut = /^\s*([A-Za-z]+)\s*=\s*"?([#0-9A-Za-z.%]{1,16})"?\s*$/.exec(String(ATexte));
  if (!LAttribut || AbsencesRetards_AttributsTable.indexOf(LAttribut[1].toLowerCase()) < 0) return null;
  return { Nom: LAttribut[1].toLowerCase(), Valeur: LAttribut[2] };
}

// The descriptions of the text: each table with its rows, columns and
// spans, and its cell records in order.
function AbsencesRetards_LireGrille(ATexte) {
  var LTableaux = [];
  var LDescriptions = String(ATexte).split(AbsencesRetards_SeparateurTable);
  for (var d = 0; d < LDescriptions.length; d++) {
    var LTableau = { Adresse: "caro", Classe: "", Attributs: [], Lignes: 0, CouleurLignes: "", Hauteurs: {},
                     Colonnes: 0, Largeurs: {}, Fusions: {}, Cellules: [], Imbrique: d > 0 };
    var LEnregistrements = ChampsDonnees(LDescriptions[d], SeparateurEnregistrement);
    var LValide = false;
    for (var e = 0; e < LEnregistrements.length; e++) {
      var LChamps = LEnregistrements[e].split(SeparateurChamp);
      var LMot = LChamps[0];
      if (LMot == "table" && d == 0) {
        LValide = true;
        for (var a = 1; a < LChamps.length; a++) {
          var LAttribut = AbsencesRetards_Attribut(LChamps[a]);
          if (LAttribut) LTableau.Attributs.push(LAttribut);
        }
      } else if (LMot == "stable" && d > 0 && LChamps.length >= 2) {
        LValide = true;
        LTableau.Adresse = LChamps[1];
        var LClasse = /^\s*class\s*=\s*(.*)$/.exec(LChamps[2] || "");
        if (LClasse) {
          var LParties = LClasse[1].split("|");
          LTableau.Classe = AbsencesRetards_ClasseValide(LParties[0]) ? LParties[0] : "";
          for (var p = 1; p < LParties.length; p++) {
            var LAutre = AbsencesRetards_Attribut(LParties[p]);
            if (LAutre) LTableau.Attributs.push(LAutre);
          }
        }
      } else if (LMot == "ligne" || LMot == "colonne") {
        var LEntete = String(LChamps[1] || "").split(",");
        var LNombre = AbsencesRetards_Nombre(LEntete[0]);
        if (LNombre === null) continue;
        if (LMot == "ligne") {
          LTableau.Lignes = LNombre;
          if (/^#[0-9A-Fa-f]{6}$/.test(LEntete[1] || "")) LTableau.CouleurLignes = LEntete[1];
        } else {
          LTableau.Colonnes = LNombre;
        }
        for (var r = 2; r < LChamps.length; r++) {
          var LTaille = String(LChamps[r]).split(",");
          var LRang = AbsencesRetards_Nombre(LTaille[0]), LValeur = AbsencesRetards_Nombre(LTaille[1]);
          if (LRang !== null && LValeur !== null) (LMot == "ligne" ? LTableau.Hauteurs : LTableau.Largeurs)[LRang] = LValeur;
        }
      } else if (LMot == "colspan") {
        for (var f = 1; f < LChamps.length; f++) {
          var LFusion = AbsencesRetards_Entiers(LChamps[f]);
          if (LFusion && LFusion.length == 3 && LFusion[2] >= 1) {
            var LCle = LFusion[0] + "/" + LFusion[1];
            if (!(LCle in LTableau.Fusions)) LTableau.Fusions[LCle] = LFusion[2];
          }
        }
      } else if (LMot == "caro" && LChamps.length >= 3) {
        LTableau.Cellules.push({ Adresse: "caro/" + LChamps[1] + "/" + LChamps[2], Champs: LChamps.slice(3) });
      } else if (/^caro(\/[0-9]+)+$/.test(LMot)) {
        LTableau.Cellules.push({ Adresse: LMot, Champs: LChamps.slice(1) });
      }
    }
    if (LValide || LTableau.Cellules.length > 0) LTableaux.push(LTableau);
  }
  return LTableaux;
}

// A table of the grid: its cells, by address, go into the register.
function AbsencesRetards_ConstruireTableau(ATableau, ARegistre) {
  var LTable = document.createElement("table");
  LTable.className = "AbsencesRetards_Tableau" + (ATableau.Classe ? " " + ATableau.Classe : "");
  for (var a = 0; a < ATableau.Attributs.length; a++)
    LTable.setAttribute(ATableau.Attributs[a].Nom, ATableau.Attributs[a].Valeur);
  var LCouvertes = {};
  for (var r = 1; r <= ATableau.Lignes; r++) {
    var LLigne = LTable.insertRow(-1);
    if (ATableau.Hauteurs[r] !== undefined) LLigne.style.height = ATableau.Hauteurs[r] + "%";
    if (ATableau.CouleurLignes) LLigne.style.backgroundColor = ATableau.CouleurLignes;
    for (var c = 1; c <= ATableau.Colonnes; c++) {
      if (LCouvertes[r + "/" + c]) continue;
      var LCellule = LLigne.insertCell(-1);
      var LEtendue = Math.min(ATableau.Fusions[r + "/" + c] || 1, ATableau.Colonnes - c + 1);
      var LLargeur = 0;
      for (var k = 0; k < LEtendue; k++) {
        LLargeur += ATableau.Largeurs[c + k] || 0;
        if (k > 0) LCouvertes[r + "/" + (c + k)] = true;
      }
      if (LEtendue > 1) LCellule.colSpan = LEtendue;
      if (LLargeur > 0) LCellule.style.width = LLargeur + "%";
      ARegistre[ATableau.Adresse + "/" + r + "/" + c] = LCellule;
    }
  }
  return LTable;
}

// A cell record: its text (when it has one), its class, its words.
function AbsencesRetards_AppliquerCellule(ACellule, AChamps) {
  var LTexte = AChamps[0] || "", LClasse = AChamps[1] || "";
  if (LTexte != "") {
    AbsencesRetards_Vider(ACellule);
    AbsencesRetards_InsererTexte(ACellule, LTexte);
  }
  if (LClasse != "" && AbsencesRetards_ClasseValide(LClasse)) ACellule.className = LClasse;
  var LClic = false;
  for (var i = 2; i < AChamps.length; i++) {
    var LMot = AChamps[i];
    if (LMot == "") continue;
    if (LMot == "onclick") {
      LClic = true;
    } else if (LMot == "onmouseOver") {
      ACellule.addEventListener("mouseover", function () { AbsencesRetards_Survol(this, true); });
    } else if (LMot == "onmouseout") {
      ACellule.addEventListener("mouseout", function () { AbsencesRetards_Survol(this, false); });
    } else if (LMot == "title") {
      ACellule.title = ACellule.textContent;
    } else if (LClic && !AbsencesRetards_MotsCellule[LMot] && LMot.indexOf(",") > 0) {
      AbsencesRetards_LierFenetre(ACellule, LMot);
      LClic = false;
    } else if (/^[A-Za-z0-9_]{1,40}$/.test(LMot)) {
      ACellule.className = (ACellule.className ? ACellule.className + " " : "") + LMot;
    }
  }
}

function AbsencesRetards_Survol(ACellule, ADessus) {
  var LClasses = String(ACellule.className || "").split(" ").filter(function (c) {
    return c != "" && c != AbsencesRetards_ClasseSurvol;
  });
  if (ADessus) LClasses.push(AbsencesRetards_ClasseSurvol);
  ACellule.className = LClasses.join(" ");
}

// A click on the cell, or Enter (or Space) once the keyboard reached it,
// opens the window of its events; the cell says their kind to screen
// readers, in a text that is not shown.
function AbsencesRetards_LierFenetre(ACellule, AContenu) {
  ACellule.className = (ACellule.className ? ACellule.className + " " : "") + "avecmain";
  ACellule.setAttribute("data-fenetre", "1");
  ACellule.tabIndex = 0;
  var LGenre = AbsencesRetards_TexteCellule(AContenu, ACellule.textContent);
  if (LGenre) {
    var LTexte = Parent_Element("span", "AbsencesRetards_PourLecteur", LGenre + " : ");
    ACellule.insertBefore(LTexte, ACellule.firstChild);
  }
  ACellule.addEventListener("click", function (AEvenement) {
    if (AEvenement && AEvenement.stopPropagation) AEvenement.stopPropagation();
    AbsencesRetards_OuvrirFenetre(AContenu);
  });
  ACellule.addEventListener("keydown", function (AEvenement) {
    if (AEvenement.key != "Enter" && AEvenement.key != " ") return;
    AEvenement.preventDefault();
    AbsencesRetards_OuvrirFenetre(AContenu);
  });
}

// The whole grid into the element.
function AbsencesRetards_ComposerGrille(ATexte, AConteneur) {
  var LRegistre = {};
  var LTableaux = AbsencesRetards_LireGrille(ATexte);
  var LPrincipale = null;
  for (var t = 0; t < LTableaux.length; t++) {
    var LTableau = LTableaux[t];
    if (!LTableau.Imbrique) {
      if (LTableau.Lignes > 0)
        LPrincipale = AConteneur.appendChild(AbsencesRetards_ConstruireTableau(LTableau, LRegistre));
    } else if (LTableau.Lignes > 0 && LRegistre[LTableau.Adresse]) {
      var LPorteuse = LRegistre[LTableau.Adresse];
      AbsencesRetards_Vider(LPorteuse);
      LPorteuse.appendChild(AbsencesRetards_ConstruireTableau(LTableau, LRegistre));
    }
    for (var c = 0; c < LTableau.Cellules.length; c++) {
      var LCellule = LRegistre[LTableau.Cellules[c].Adresse];
      if (LCellule) AbsencesRetards_AppliquerCellule(LCellule, LTableau.Cellules[c].Champs);
    }
  }
  // The main table's rows of day names (or numbers) head its columns, each
  // row's week (or month) heads its row: after a spacing row, the first two.
  if (LPrincipale && typeof MarquerEntetesTableau == "function")
    MarquerEntetesTableau(LPrincipale, AbsencesRetards_LignesEntete, true);
  return LRegistre;
}

if (typeof module !== "undefined" && module.exports)
  module.exports = { AbsencesRetards_LireGrille: AbsencesRetards_LireGrille, AbsencesRetards_Decoder: AbsencesRetards_Decoder };
