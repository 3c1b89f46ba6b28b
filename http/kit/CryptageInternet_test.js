// Run by CryptageInternet_test.cpp: node CryptageInternet_test.js <scripts> <vectors> <answers>
// Reads the vectors made by the server's codecs (one a line, hexadecimal
// fields: text, key, format A, format B, MD5 of the text), checks that the
// delivered scripts read them, and writes the scripts' own texts for the
// server to read (text, key, format A, format B, login answer).
// Also checks the data readers and the text colours of DiversScript.js.
// Any failure: exit 1.
"use strict";
const fs = require("fs");
const path = require("path");
const [dossier, fichierVecteurs, fichierReponses] = process.argv.slice(2);
const C = require(path.join(dossier, "DiversScript_Cryptage.js"));
const M = require(path.join(dossier, "DiversScript_MD5.js"));
const D = require(path.join(dossier, "DiversScript.js"));

let echecs = 0;
function verifier(condition, message) {
  if (!condition) {
    echecs++;
    console.error("FAIL: " + message);
  }
}
const deHexa = (h) => C.HexaVersTexte(h);

const reponses = [];
for (const ligne of fs.readFileSync(fichierVecteurs, "latin1").split("\n")) {
  if (ligne === "") continue;
  const [texteH, cleH, formatA, formatB, md5] = ligne.split(" ");
  const texte = deHexa(texteH), cle = deHexa(cleH);
  verifier(C.DechiffrerTexte(formatA, cle) === texte, "format A of " + texteH);
  verifier(C.DechiffrerTexte(formatA.toLowerCase(), cle) === texte, "format A in small letters of " + texteH);
  verifier(C.VerifierTexteSigne(formatB, cle) === texte, "format B of " + texteH);
  verifier(C.DechiffrerTexte(formatA, cle + "x") === "", "format A with another key of " + texteH);
  verifier(M.MD5Texte(texte) === md5, "MD5 of " + texteH);
  // An altered block, a length beyond the blocks, a character that is not hexadecimal.
  const altere = formatA.substr(0, 42) + (formatA.charAt(42) === "0" ? "1" : "0") + formatA.substr(43);
  verifier(C.DechiffrerTexte(altere, cle) === "", "altered format A of " + texteH);
  verifier(C.DechiffrerTexte(formatA.substr(0, 32) + "9999999999" + formatA.substr(42), cle) === "", "long length");
  verifier(C.VerifierTexteSigne(formatB.substr(0, 42) + "zz" + formatB.substr(44), cle) === "", "not hexadecimal");
  reponses.push([texteH, cleH, C.ChiffrerTexte(texte, cle), C.SignerTexte(texte, cle),
                 C.ChiffrerAvecIdentifiants(texte, cle, "m\xF4t de passe")].join(" "));
}
fs.writeFileSync(fichierReponses, reponses.join("\n") + "\n", "latin1");

// Padding and interleaving.
verifier(C.CompleterBloc("x".repeat(16)) === "x".repeat(16), "a whole block is left alone");
const complete = C.CompleterBloc("x".repeat(17));
verifier(complete.length === 32 && /^x{17}[A-Za-z0-9]{15}$/.test(complete), "17 characters filled up to 32");
const entrelace = C.EntrelacerAleatoire("abc");
verifier(entrelace.length === 6 && C.RetirerEntrelacement(entrelace) === "abc", "interleaving");
verifier(C.MajusculesLatin1("a\xE9\xFF\xDF\xF7z") === "A\xC9\xFF\xDF\xF7Z", "Latin-1 capitals");
verifier(C.TexteLatin1("a\u20ACb") === "a?b", "beyond Latin-1");

// Typed texts: the typographic characters written as Latin-1 writes them,
// what is left beyond Latin-1 named (each once, an emoji as one), a
// Latin-1 text left as it is.
const latin1 = Array.from({ length: 224 }, (_, i) => String.fromCharCode(i + 32)).join("");
for (const [tape, garde, refuses] of [
  ["l\u2019\xE9cole \u201Ccantine\u201D \u2014 menu\u2026 \u0153uf 5 \u20AC \u{1F642}",
   "l'\xE9cole \"cantine\" - menu... oeuf 5 EUR ?", ["\u{1F642}"]],
  ["\u2018a\u2019 \u201Ab\u201B 5\u2032 6\u2033 \u201Ec\u201F d\u02BCe", "'a' 'b' 5' 6\" \"c\" d'e", []],
  ["a\u2013b\u2014c\u2010d\u2011e\u2212f \u2022 g", "a-b-c-d-e-f - g", []],
  ["\u0152uvre \u0153uf \uFB01n \uFB02eur 3\u2122", "OEuvre oeuf fin fleur 3TM", []],
  // Spaces of word processors made blanks; the no-break space of Latin-1 stays.
  ["a\u202Fb\u2009c\u2002d\xA0e", "a b c d\xA0e", []],
  // Invisible characters left out (an emoji's presentation selector too).
  ["a\u200Bb\uFEFFc\u200E\xA9\uFE0F", "abc\xA9", []],
  // Accents typed apart put back on their letters.
  ["e\u0301te\u0301 A\u030A", "\xE9t\xE9 \xC5", []],
  [latin1, latin1, []],
  ["\u4E2D\u6587 \u2603 \u{1F642}\u{1F642}\u4E2D", "?? ? ???", ["\u4E2D", "\u6587", "\u2603", "\u{1F642}"]],
  ["q\u0301 a\uD83D", "q? a?", ["\u0301", "\uD83D"]],
]) {
  const lu = C.TexteSaisiLatin1(tape);
  verifier(lu.Texte === garde && JSON.stringify(lu.Refuses) === JSON.stringify(refuses),
           "typed " + JSON.stringify(tape) + ": " + JSON.stringify(lu));
}
verifier(C.MessageCaracteresRefuses(["\u{1F642}"]) ===
         "Ce caract\xE8re ne peut pas \xEAtre enregistr\xE9 : \u{1F642}. Retirez-le ou remplacez-le.", "one refused");
verifier(C.MessageCaracteresRefuses(["\u0301", "\u4E2D", "^%"]) ===
         "Ces caract\xE8res ne peuvent pas \xEAtre enregistr\xE9s : U+0301 \u4E2D ^%. Retirez-les ou remplacez-les.",
         "several refused, an accent alone by its code");
verifier(C.MessageCaracteresRefuses(["^%"]).startsWith("Ces caract\xE8res"), "a sequence is several characters");

// A typed text goes as typed: what its post cannot carry (the separators
// of the level it is posted at) is told, named as typed, never taken out;
// nothing is rebuilt ("^*%" stays, no "^%" is made of it). Its length
// counts each line break as the two characters it is stored as, and the
// message says so, and names typographic replacements only when there are.
const LISTE = ["^%"], ENREGISTREMENT = ["^%", "@\xA3", "\xA7|"], DEVOIR = ["^%", "\xB5$"];
const UNE = "Cette suite de caract\xE8res ne peut pas \xEAtre enregistr\xE9" + "e ici : ";
for (const [tape, separateurs, maximum, erreur] of [
  ["a*b\xB5c!#d?#?e/#/f\xB5$g$*h^*%i\xA7|j@\xA3k+", LISTE, 0, ""],
  ["06^*%86", LISTE, 0, ""],
  ["06^%86", LISTE, 0, UNE + "\xAB ^% \xBB. Retirez-la ou remplacez-la."],
  ["x\xB5$y", DEVOIR, 0, UNE + "\xAB \xB5$ \xBB. Retirez-la ou remplacez-la."],
  ["x\xB5$y", LISTE, 0, ""],
  ["a\xA7|b@\xA3c\xA7|^%", ENREGISTREMENT, 0,
   "Ces suites de caract\xE8res ne peuvent pas \xEAtre enregistr\xE9" + "es ici : \xAB \xA7| \xBB \xAB @\xA3 \xBB \xAB ^% \xBB. " +
   "Retirez-les ou remplacez-les."],
  // What cannot be kept beyond Latin-1 first.
  ["a^%\u{1F642}", LISTE, 0, "Ce caract\xE8re ne peut pas \xEAtre enregistr\xE9 : \u{1F642}. Retirez-le ou remplacez-le."],
  ["abcd", LISTE, 4, ""],
  ["abcde", LISTE, 4, "Ce texte compte 5 caract\xE8res, 4 au plus. Raccourcissez-le."],
  ["ab\u2026", LISTE, 4, "Ce texte compte 5 caract\xE8res (les caract\xE8res typographiques y sont remplac\xE9s : " +
   "\u2026 par ..., \u0153 par oe, \u20AC par EUR), 4 au plus. Raccourcissez-le."],
]) {
  const lu = C.TexteSaisiLatin1(tape);
  verifier(lu.Texte === tape.replace("\u2026", "...") || lu.Refuses.length > 0, "as typed: " + JSON.stringify(lu));
  const obtenue = C.ErreurSaisie(lu, maximum, separateurs);
  verifier(obtenue === erreur, "typed " + JSON.stringify(tape) + ": " + JSON.stringify(obtenue));
}
// A password or login typed: "^%", which ends its field, is told as the one
// sequence it is; a new one refuses what Latin-1 cannot keep as well (the
// current one goes as the login sends it).
global.SeparateurListe = D.SeparateurListe;
for (const [tape, nouveau, erreur] of [
  ["ab^%cd", true, UNE + "\xAB ^% \xBB. Retirez-la ou remplacez-la."],
  ["ab^%cd^%", false, UNE + "\xAB ^% \xBB. Retirez-la ou remplacez-la."],
  ["a\u4E2D^%", true, "Ces caract\xE8res ne peuvent pas \xEAtre enregistr\xE9s : \u4E2D ^%. Retirez-les ou remplacez-les."],
  ["a\u4E2D^%", false, UNE + "\xAB ^% \xBB. Retirez-la ou remplacez-la."],
  ["a\u4E2D", true, "Ce caract\xE8re ne peut pas \xEAtre enregistr\xE9 : \u4E2D. Retirez-le ou remplacez-le."],
  ["a\u4E2D", false, ""],
  ["a^*%b %^", true, ""],
]) {
  const obtenue = C.ErreurMotDePasse(tape, nouveau);
  verifier(obtenue === erreur, "password " + JSON.stringify(tape) + (nouveau ? " (new)" : "") + ": " + obtenue);
}
// Line breaks as CR LF, each two characters; the message says so.
const lignes = C.TexteLignesLatin1("a\nb\r\nc\rd");
verifier(lignes.Texte === "a\r\nb\r\nc\r\nd", "line breaks as CR LF: " + JSON.stringify(lignes.Texte));
// A pasted tab is kept, as the base keeps it; any other control character
// (C0, DEL, C1) is told, named by its code, never dropped or changed.
for (const [colle, refuses, erreur] of [
  ["a\tb\t", [], ""],
  ["a\x0Bb", ["\x0B"], "Ce caract\xE8re ne peut pas \xEAtre enregistr\xE9 : U+000B. Retirez-le ou remplacez-le."],
  ["\x00a\x0Bb\tc\x1F\x7F\x85d\u00E9\x0B", ["\x00", "\x0B", "\x1F", "\x7F", "\x85"],
   "Ces caract\xE8res ne peuvent pas \xEAtre enregistr\xE9s : U+0000 U+000B U+001F U+007F U+0085. " +
   "Retirez-les ou remplacez-les."],
  ["\u4E2D\x01", ["\u4E2D", "\x01"],
   "Ces caract\xE8res ne peuvent pas \xEAtre enregistr\xE9s : \u4E2D U+0001. Retirez-les ou remplacez-les."],
]) {
  const lu = C.TexteLignesLatin1(colle);
  verifier(lu.Texte === colle.replace("\u4E2D", "?") && JSON.stringify(lu.Refuses) === JSON.stringify(refuses),
           "control characters " + JSON.stringify(colle) + ": " + JSON.stringify(lu));
  verifier(C.ErreurSaisie(lu, 0, LISTE) === erreur, "told " + JSON.stringify(colle) + ": " + C.ErreurSaisie(lu, 0, LISTE));
}
verifier(C.ErreurSaisie(lignes, 9, LISTE) ===
         "Ce texte compte 10 caract\xE8res (chacun de ses 3 retours \xE0 la ligne y compte pour deux caract\xE8res), " +
         "9 au plus. Raccourcissez-le.", "line breaks counted: " + C.ErreurSaisie(lignes, 9, LISTE));
verifier(C.ErreurSaisie(C.TexteLignesLatin1("ab\ncd\u2026"), 7, LISTE).includes("son retour \xE0 la ligne y compte pour deux " +
         "caract\xE8res ; les caract\xE8res typographiques"), "one line break and a replacement");

// Data readers.
const l = new D.LecteurDonnees("releve^%3^%x");
verifier(l.Chaine("^%") === "releve" && l.Entier("^%") === 3 && l.Entier("^%") === null && l.Vide(), "readers");
const seul = new D.LecteurDonnees("sans separateur");
verifier(seul.Champ("^%") === "sans separateur" && seul.Vide(), "a text without its separator");
const debut = new D.LecteurDonnees("^%reste");
verifier(debut.Champ("^%") === "" && debut.Texte === "reste", "a text that begins with the separator");
verifier(new D.LecteurDonnees("a^b^%c").Champ("^%") === "a^b", "a lone ^ is no separator");
verifier(new D.LecteurDonnees("TRUE").Booleen("^%") === true && new D.LecteurDonnees("yes").Booleen("^%") === null, "booleans");
verifier(new D.LecteurDonnees("-3").EntierPositif("^%") === null, "a negative number is not positive");
const vide = new D.LecteurDonnees("");
verifier(vide.EntierPositifOuZero("^%") === 0, "empty text gives 0");
const defaut = new D.LecteurDonnees("");
verifier(defaut.EntierOuDefaut("^%", "", 1) === 1, "marker gives the default");
verifier(new D.LecteurDonnees("29/02/2023").Date("^%") === null, "29 February 2023 does not exist");
const date = new D.LecteurDonnees("1.9.2026").Date("^%");
verifier(date !== null && D.DateVersTexte(date) === "01/09/2026", "a date with one-digit day and month");
verifier(new D.LecteurDonnees("a\x00^%b").Texte === "a", "a zero byte ends the text");
verifier(D.NettoyerSaisie("a^%b\xA7|c@\xA3d?#?e\xB5$f*g") === "abcdefg", "separators stripped from a typed value");
verifier(D.ChampsDonnees("1@\xA32@\xA33", D.SeparateurEnregistrement).join(",") === "1,2,3", "records");
// A text's colour on a background the data give: kept when it reads
// (4.5:1), else black or white, whichever reads better.
for (const [fond, texte, defaut, attendue] of [
  ["#D04040", "#000000", "", "#FFFFFF"],   // black reads 4.49:1 on that red, white 4.68:1
  ["#D04040", "", "#000000", "#FFFFFF"],   // the style sheet's black alike
  ["#C0F0C0", "#000000", "", "#000000"],   // black kept on a light green
  ["#202080", "#FFFF00", "", "#FFFF00"],   // yellow kept on a dark blue
  ["#808080", "#FFFF00", "", "#000000"],   // yellow on grey does not read
  ["", "#123456", "", "#123456"],          // no background: the text's colour as it is
]) verifier(D.CouleurTexteLisible(fond, texte, defaut) === attendue, "the text's colour on " + fond + ": " +
            D.CouleurTexteLisible(fond, texte, defaut));
verifier(Math.abs(D.ContrasteCouleurs("#FFFFFF", "#000000") - 21) < 1e-9 && D.ContrasteCouleurs("x", "#000000") === null,
         "the contrast of two colours");

if (echecs > 0) process.exit(1);
console.log("ok");
