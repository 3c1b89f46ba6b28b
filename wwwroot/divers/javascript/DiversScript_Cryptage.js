// The text formats shared with the server (needs DiversScript_MD5.js and
// DiversScript_AES.js). Texts are byte texts: every character is one byte
// of ISO-8859-1; characters beyond it are sent as "?" (TexteLatin1).
// A text the user typed is made Latin-1 before (TexteSaisiLatin1,
// SaisieLatin1): what it cannot keep is told, never sent as "?"; so is a
// separator of its post it holds, never taken out.
//
// The cipher key of a key text is the MD5 digest of its bytes; AES-128 is
// applied block by block. A plain text is cut into 16-byte blocks, the last
// one filled up with "0"; a 10-digit length field gives its true length.
//   format A (ciphered): MD5(text + key) upper-case hex, length, blocks ciphered in hex
//   format B (signed):   MD5(text + key) upper-case hex, length, blocks in plain hex
// The readers answer "" for a text that is malformed, altered or read
// with another key.
"use strict";

if (typeof require === "function" && typeof MD5TexteMajuscules === "undefined") {
  var MD5_Module = require("./DiversScript_MD5.js"), AES_Module = require("./DiversScript_AES.js");
  var MD5_Octets = MD5_Module.MD5_Octets, MD5TexteMajuscules = MD5_Module.MD5TexteMajuscules;
  var AES_ChiffrerBloc = AES_Module.AES_ChiffrerBloc, AES_DechiffrerBloc = AES_Module.AES_DechiffrerBloc;
}

var Cryptage_LongueurEmpreinte = 32;
var Cryptage_LongueurChampLongueur = 10;
var Cryptage_LongueurEntete = 42;
var Cryptage_TailleBloc = 16;
// Letters and digits, for the random characters of padding and interleaving.
var Cryptage_Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// A text reduced to ISO-8859-1: every character beyond it becomes "?".
function TexteLatin1(ATexte) {
  return String(ATexte).replace(/[^\x00-\xFF]/g, "?");
}

// ------------------------------------------------------------ typed texts

// What a phone or a word processor types outside Latin-1 for a character
// Latin-1 has (quotes, dashes, ellipsis, ligatures, the euro, spaces),
// written as Latin-1 writes it; the invisible ones (joiners, direction
// marks, the emoji presentation selectors) are left out.
var Saisie_Equivalents = {
  "\u2018": "'", "\u2019": "'", "\u201A": "'", "\u201B": "'", "\u2032": "'", "\u02BC": "'",
  "\u201C": "\"", "\u201D": "\"", "\u201E": "\"", "\u201F": "\"", "\u2033": "\"",
  "\u2010": "-", "\u2011": "-", "\u2012": "-", "\u2013": "-", "\u2014": "-", "\u2015": "-", "\u2212": "-",
  "\u2022": "-", "\u2026": "...", "\u0152": "OE", "\u0153": "oe", "\u20AC": "EUR", "\u2122": "TM",
  "\uFB00": "ff", "\uFB01": "fi", "\uFB02": "fl", "\uFB03": "ffi", "\uFB04": "ffl", "\uFB05": "st", "\uFB06": "st",
  "\u2002": " ", "\u2003": " ", "\u2004": " ", "\u2005": " ", "\u2006": " ", "\u2007": " ", "\u2008": " ",
  "\u2009": " ", "\u200A": " ", "\u202F": " ", "\u205F": " ",
  "\u200B": "", "\u200C": "", "\u200D": "", "\u200E": "", "\u200F": "", "\u2060": "", "\uFEFF": "",
  "\uFE0E": "", "\uFE0F": ""
};

// The characters of a text beyond Latin-1, each once in the order met (a
// character beyond the first plane, an emoji, as one), and the text with
// those of AEquivalents replaced, the others as "?". Answers { Texte,
// Refuses, Allonge }: Allonge, the characters the replacements added (an
// ellipsis made three points adds two).
function Saisie_Lire(ATexte, AEquivalents) {
  var LTexte = String(ATexte === undefined || ATexte === null ? "" : ATexte), LResultat = "", LRefuses = [];
  var LAllonge = 0;
  for (var i = 0; i < LTexte.length; i++) {
    var c = LTexte.charAt(i), n = LTexte.charCodeAt(i);
    if (n <= 0xFF) {
      LResultat += c;
      continue;
    }
    if (AEquivalents && AEquivalents.hasOwnProperty(c)) {
      LResultat += AEquivalents[c];
      LAllonge += Math.max(0, AEquivalents[c].length - 1);
      continue;
    }
    if (n >= 0xD800 && n <= 0xDBFF && /[\uDC00-\uDFFF]/.test(LTexte.charAt(i + 1))) c += LTexte.charAt(++i);
    LResultat += "?";
    if (LRefuses.indexOf(c) < 0) LRefuses.push(c);
  }
  return { Texte: LResultat, Refuses: LRefuses, Allonge: LAllonge };
}

// A typed text made Latin-1: the accents typed apart put back on their
// letters (Unicode's composed form, which leaves a Latin-1 text as it is),
// the usual typographic characters replaced (Saisie_Equivalents). What is
// still beyond Latin-1 (an emoji, another script) is in Refuses: such a
// text is told, never posted. Answers { Texte, Refuses, Allonge }
// (Saisie_Lire).
function TexteSaisiLatin1(ATexte) {
  var LTexte = String(ATexte === undefined || ATexte === null ? "" : ATexte);
  if (typeof LTexte.normalize == "function") LTexte = LTexte.normalize("NFC");
  return Saisie_Lire(LTexte, Saisie_Equivalents);
}

// A character named in a message: itself, or its code when it shows
// nothing alone (a control character, an accent, a mark of the text's
// direction, half of a pair).
function Saisie_NomCaractere(ACaractere) {
  var n = ACaractere.charCodeAt(0);
  if (ACaractere.length > 1 || !/[\x00-\x1F\x7F-\x9F\u0300-\u036F\u1AB0-\u1AFF\u1DC0-\u1DFF\u20D0-\u20FF\uFE20-\uFE2F\u2028-\u202E\u2061-\u206F\uD800-\uDFFF\uE000-\uF8FF]/.test(ACaractere))
    return ACaractere;
  var LCode = n.toString(16).toUpperCase();
  while (LCode.length < 4) LCode = "0" + LCode;
  return "U+" + LCode;
}

// The message that names the characters a text cannot keep (each a
// character, or a sequence of them).
function MessageCaracteresRefuses(ARefuses) {
  var LNoms = ARefuses.map(Saisie_NomCaractere).join(" ");
  return ARefuses.length == 1 && /^(.|[\uD800-\uDBFF][\uDC00-\uDFFF])$/.test(ARefuses[0])
    ? "Ce caract\xE8re ne peut pas \xEAtre enregistr\xE9 : " + LNoms + ". Retirez-le ou remplacez-le."
    : "Ces caract\xE8res ne peuvent pas \xEAtre enregistr\xE9s : " + LNoms + ". Retirez-les ou remplacez-les.";
}

// A typed text of several lines as the server takes it: made Latin-1
// (TexteSaisiLatin1: Refuses holds what it cannot keep), line breaks as
// CR LF, as the main server keeps them: each line break is two characters
// of what is stored. A tab is kept, as the base keeps it; any other
// control character (C0, DEL, C1: what a paste from another program may
// bring) is in Refuses too, to be told, as the server would refuse it.
// Every other character as typed (a separator of the post it holds is
// told by the caller). Answers { Texte, Refuses, Allonge }.
var CodeTabulation = 9, CodeRetourLigne = 10, PremierCodeImprimable = 32, CodeSuppression = 127,
    PremierCodeLatin1Imprimable = 160;
function TexteLignesLatin1(ATexte) {
  var L = TexteSaisiLatin1(String(ATexte === undefined || ATexte === null ? "" : ATexte).replace(/\r\n?/g, "\n"));
  var LResultat = "";
  for (var i = 0; i < L.Texte.length; i++) {
    var c = L.Texte.charAt(i), n = L.Texte.charCodeAt(i);
    if (n == CodeRetourLigne) {
      LResultat += "\r\n";
      continue;
    }
    var LControle = (n < PremierCodeImprimable && n != CodeTabulation) ||
                    (n >= CodeSuppression && n < PremierCodeLatin1Imprimable);
    if (LControle && L.Refuses.indexOf(c) < 0) L.Refuses.push(c);
    LResultat += c;
  }
  return { Texte: LResultat, Refuses: L.Refuses, Allonge: L.Allonge };
}

// The separators of ASeparateurs (the sequences that cut the post where
// the text goes) that a text holds, each once, in the order met.
function SeparateursContenus(ATexte, ASeparateurs) {
  var LTrouves = [];
  for (var i = 0; i < ATexte.length; i++)
    for (var s = 0; s < ASeparateurs.length; s++)
      if (ATexte.substr(i, ASeparateurs[s].length) == ASeparateurs[s] && LTrouves.indexOf(ASeparateurs[s]) < 0)
        LTrouves.push(ASeparateurs[s]);
  return LTrouves;
}

// The message that names the sequences a text cannot hold where it is
// posted, as typed.
function MessageSeparateursRefuses(ASequences) {
  var LNoms = ASequences.map(function (S) { return "\xAB " + S + " \xBB"; }).join(" ");
  return ASequences.length == 1
    ? "Cette suite de caract\xE8res ne peut pas \xEAtre enregistr\xE9" + "e ici : " + LNoms + ". Retirez-la ou remplacez-la."
    : "Ces suites de caract\xE8res ne peuvent pas \xEAtre enregistr\xE9" + "es ici : " + LNoms +
      ". Retirez-les ou remplacez-les.";
}

// The message of a text longer than what is kept once made Latin-1: what
// makes it longer than it looks is said, the line breaks (CR LF, two
// characters each) and the typographic characters replaced, when it holds some.
function MessageTexteTropLong(ALongueur, AMaximum, ALignes, AAllonge) {
  var LRaisons = [];
  if (ALignes > 0)
    LRaisons.push(ALignes == 1 ? "son retour \xE0 la ligne y compte pour deux caract\xE8res"
                               : "chacun de ses " + ALignes + " retours \xE0 la ligne y compte pour deux caract\xE8res");
  if (AAllonge > 0)
    LRaisons.push("les caract\xE8res typographiques y sont remplac\xE9s : \u2026 par ..., \u0153 par oe, \u20AC par EUR");
  return "Ce texte compte " + ALongueur + " caract\xE8res" + (LRaisons.length > 0 ? " (" + LRaisons.join(" ; ") + ")" : "") +
         ", " + AMaximum + " au plus. Raccourcissez-le.";
}

// Why a typed text made Latin-1 (ASaisie: { Texte, Refuses, Allonge }) cannot
// be posted: the characters it cannot keep, the separators of its post it
// holds (ASeparateurs: those of the level where it goes, SeparateurListe
// alone when none is given), or, with ALongueurMax, its length; "" when it can.
function ErreurSaisie(ASaisie, ALongueurMax, ASeparateurs) {
  var LTexte = ASaisie.Texte, LSequences = SeparateursContenus(LTexte, ASeparateurs || [SeparateurListe]);
  if (ASaisie.Refuses.length > 0) return MessageCaracteresRefuses(ASaisie.Refuses);
  if (LSequences.length > 0) return MessageSeparateursRefuses(LSequences);
  if (ALongueurMax && LTexte.length > ALongueurMax)
    return MessageTexteTropLong(LTexte.length, ALongueurMax, LTexte.split("\r\n").length - 1, ASaisie.Allonge || 0);
  return "";
}

// The text typed in a field as it is posted: made Latin-1
// (TexteSaisiLatin1; its line breaks as CR LF with ALignes,
// TexteLignesLatin1), every other character as typed; or null once told
// why it cannot be (ErreurSaisie, with the separators ASeparateurs of its
// post): the message in AMessage, the field invalid and described by it,
// the focus on it (SignalerErreurChamp, DiversScript.js).
function SaisieLatin1(AChamp, AMessage, ALongueurMax, ASeparateurs, ALignes) {
  var L = ALignes ? TexteLignesLatin1(AChamp.value) : TexteSaisiLatin1(AChamp.value);
  var LErreur = ErreurSaisie(L, ALongueurMax, ASeparateurs);
  if (LErreur == "") return L.Texte;
  SignalerErreurChamp(AChamp, AMessage, LErreur);
  return null;
}

// Passwords and logins keep their own rule: the login compares what is
// typed, byte for byte, with what was stored, so a new password or login
// is stored exactly as typed. Nothing is replaced (a "\u2019" made "'"
// would no longer be what the user types at the login), no separator is
// taken out; a character beyond Latin-1, or the separator "^%" that ends
// the field, is refused and told (ANouveau). A password typed to be
// checked (the current one) goes as the login sends it: each character
// beyond Latin-1 as "?" (TexteLatin1). Answers the text, or null once
// told (SignalerErreurChamp).
function MotDePasseSaisi(AChamp, AMessage, ANouveau) {
  var LTexte = String(AChamp.value), LErreur = ErreurMotDePasse(LTexte, ANouveau);
  if (LErreur == "") return TexteLatin1(LTexte);
  SignalerErreurChamp(AChamp, AMessage, LErreur);
  return null;
}

// What keeps a typed password or login from being posted, told as
// MotDePasseSaisi tells it ("^%" alone named as the one sequence it is);
// "" when nothing does.
function ErreurMotDePasse(ATexte, ANouveau) {
  var LRefuses = ANouveau ? Saisie_Lire(ATexte, null).Refuses : [];
  var LSeparateur = ATexte.indexOf(SeparateurListe) >= 0;
  if (LRefuses.length == 0) return LSeparateur ? MessageSeparateursRefuses([SeparateurListe]) : "";
  return MessageCaracteresRefuses(LSeparateur ? LRefuses.concat([SeparateurListe]) : LRefuses);
}

// Capitals of ISO-8859-1 as the server makes them: a-z and the accented
// small letters 224 to 254 but 247; the others stay.
function MajusculesLatin1(ATexte) {
  var LTexte = "";
  for (var i = 0; i < ATexte.length; i++) {
    var c = ATexte.charCodeAt(i);
    if ((c >= 97 && c <= 122) || (c >= 224 && c <= 254 && c != 247)) c -= 32;
    LTexte += String.fromCharCode(c);
  }
  return LTexte;
}

// Small letters of ISO-8859-1 as the server makes them: A-Z and the
// accented capitals 192 to 222 but 215; the others stay.
function MinusculesLatin1(ATexte) {
  var LTexte = "";
  for (var i = 0; i < ATexte.length; i++) {
    var c = ATexte.charCodeAt(i);
    if ((c >= 65 && c <= 90) || (c >= 192 && c <= 222 && c != 215)) c += 32;
    LTexte += String.fromCharCode(c);
  }
  return LTexte;
}

function TexteVersHexa(ATexte) {
  var LChiffres = "0123456789ABCDEF", LTexte = "";
  for (var i = 0; i < ATexte.length; i++) {
    var c = ATexte.charCodeAt(i) & 0xFF;
    LTexte += LChiffres.charAt(c >> 4) + LChiffres.charAt(c & 15);
  }
  return LTexte;
}

// One byte per pair of hexadecimal characters (either case); null when a
// pair is not hexadecimal. A trailing odd character is ignored.
function HexaVersTexte(AHexa) {
  var LTexte = "";
  for (var i = 0; i + 1 < AHexa.length; i += 2) {
    var LPaire = AHexa.substr(i, 2);
    if (!/^[0-9A-Fa-f]{2}$/.test(LPaire)) return null;
    LTexte += String.fromCharCode(parseInt(LPaire, 16));
  }
  return LTexte;
}

function Cryptage_Octets(ATexte) {
  var LOctets = new Array(ATexte.length);
  for (var i = 0; i < ATexte.length; i++) LOctets[i] = ATexte.charCodeAt(i) & 0xFF;
  return LOctets;
}

function Cryptage_Texte(AOctets) {
  var LTexte = "";
  for (var i = 0; i < AOctets.length; i++) LTexte += String.fromCharCode(AOctets[i]);
  return LTexte;
}

// A uniform random index below ABorne, from the browser's generator.
function Cryptage_Aleatoire(ABorne) {
  var LLimite = Math.floor(256 / ABorne) * ABorne, LOctet = new Uint8Array(1);
  do { crypto.getRandomValues(LOctet); } while (LOctet[0] >= LLimite);
  return LOctet[0] % ABorne;
}

function TexteAleatoire(ANombre) {
  var LTexte = "";
  for (var i = 0; i < ANombre; i++) LTexte += Cryptage_Alphabet.charAt(Cryptage_Aleatoire(Cryptage_Alphabet.length));
  return LTexte;
}

// The text filled up with random characters to a whole number of blocks.
function CompleterBloc(ATexte) {
  var LReste = ATexte.length % Cryptage_TailleBloc;
  return LReste == 0 ? ATexte : ATexte + TexteAleatoire(Cryptage_TailleBloc - LReste);
}

// After every character, one random character; and back.
function EntrelacerAleatoire(ATexte) {
  var LTexte = "";
  for (var i = 0; i < ATexte.length; i++) LTexte += ATexte.charAt(i) + TexteAleatoire(1);
  return LTexte;
}
function RetirerEntrelacement(ATexte) {
  var LTexte = "";
  for (var i = 0; i + 1 < ATexte.length; i += 2) LTexte += ATexte.charAt(i);
  return LTexte;
}

function Cryptage_ChampLongueur(ALongueur) {
  var LChamp = String(ALongueur);
  while (LChamp.length < Cryptage_LongueurChampLongueur) LChamp = "0" + LChamp;
  return LChamp;
}

function Cryptage_Ecrire(ATexte, ACle, AChiffrer) {
  ATexte = TexteLatin1(ATexte);
  ACle = TexteLatin1(ACle);
  var LCle = MD5_Octets(ACle);
  var LResultat = MD5TexteMajuscules(ATexte + ACle) + Cryptage_ChampLongueur(ATexte.length);
  for (var i = 0; i < ATexte.length; i += Cryptage_TailleBloc) {
    var LBloc = ATexte.substr(i, Cryptage_TailleBloc);
    while (LBloc.length < Cryptage_TailleBloc) LBloc += "0";
    var LOctets = Cryptage_Octets(LBloc);
    if (AChiffrer) LOctets = AES_ChiffrerBloc(LCle, LOctets);
    LResultat += TexteVersHexa(Cryptage_Texte(LOctets));
  }
  return LResultat;
}

function Cryptage_Lire(ATexte, ACle, ADechiffrer) {
  ATexte = String(ATexte);
  ACle = TexteLatin1(ACle);
  if (ATexte.length <= Cryptage_LongueurEntete || (ATexte.length - Cryptage_LongueurEntete) % 32 != 0) return "";
  var LChamp = ATexte.substr(Cryptage_LongueurEmpreinte, Cryptage_LongueurChampLongueur);
  if (!/^[0-9]{10}$/.test(LChamp)) return "";
  var LLongueur = parseInt(LChamp, 10);
  var LBlocs = HexaVersTexte(ATexte.substr(Cryptage_LongueurEntete));
  if (LLongueur == 0 || LBlocs === null || LLongueur > LBlocs.length) return "";
  if (ADechiffrer) {
    var LCle = MD5_Octets(ACle), LClair = "";
    for (var i = 0; i < LBlocs.length; i += Cryptage_TailleBloc)
      LClair += Cryptage_Texte(AES_DechiffrerBloc(LCle, Cryptage_Octets(LBlocs.substr(i, Cryptage_TailleBloc))));
    LBlocs = LClair;
  }
  var LTexte = LBlocs.substr(0, LLongueur);
  if (MD5TexteMajuscules(LTexte + ACle) != ATexte.substr(0, Cryptage_LongueurEmpreinte).toUpperCase()) return "";
  return LTexte;
}

function ChiffrerTexte(ATexte, ACle) { return Cryptage_Ecrire(ATexte, ACle, true); }
function DechiffrerTexte(ATexte, ACle) { return Cryptage_Lire(ATexte, ACle, true); }
function SignerTexte(ATexte, ACle) { return Cryptage_Ecrire(ATexte, ACle, false); }
function VerifierTexteSigne(ATexte, ACle) { return Cryptage_Lire(ATexte, ACle, false); }

// The login answer: the connection key ciphered (format A) under the login
// followed by the password, in capitals. The password never travels.
function ChiffrerAvecIdentifiants(ATexte, ALogin, AMotDePasse) {
  return ChiffrerTexte(ATexte, MajusculesLatin1(TexteLatin1(ALogin) + TexteLatin1(AMotDePasse)));
}

// Keyed by two identification texts (login and password): the server
// gives the session key this way once the login is accepted.
function ChiffrerIdentification(ATexte, APremier, ASecond) {
  if (ATexte == "" || APremier == "") return "";
  return ChiffrerTexte(EntrelacerAleatoire(ATexte), MinusculesLatin1(TexteLatin1(APremier) + TexteLatin1(ASecond)));
}
function DechiffrerIdentification(ATexte, APremier, ASecond) {
  if (APremier == "") return "";
  return RetirerEntrelacement(DechiffrerTexte(ATexte, MinusculesLatin1(TexteLatin1(APremier) + TexteLatin1(ASecond))));
}

// Page data with the session key: filled up to whole blocks, interleaved
// when asked, then ciphered (mode 1) or signed (mode 2). Nothing without a key.
var Cryptage_ModeChiffre = 1, Cryptage_ModeSigne = 2;
function ChiffrerDonneeSession(ATexte, ACle, AEntrelacer, AMode) {
  if (!ACle) return "";
  var LTexte = CompleterBloc(TexteLatin1(ATexte));
  if (AEntrelacer) LTexte = EntrelacerAleatoire(LTexte);
  if (AMode == Cryptage_ModeChiffre) return ChiffrerTexte(LTexte, ACle);
  if (AMode == Cryptage_ModeSigne) return SignerTexte(LTexte, ACle);
  return LTexte;
}
function DechiffrerDonneeSession(ATexte, ACle, AEntrelace, AMode) {
  ATexte = String(ATexte);
  if (!ACle || ATexte.length <= Cryptage_LongueurEntete || (ATexte.length - Cryptage_LongueurEntete) % 32 != 0) return "";
  var LTexte = AMode == Cryptage_ModeChiffre ? DechiffrerTexte(ATexte, ACle)
             : AMode == Cryptage_ModeSigne ? VerifierTexteSigne(ATexte, ACle) : ATexte;
  return AEntrelace ? RetirerEntrelacement(LTexte) : LTexte;
}

if (typeof module !== "undefined" && module.exports)
  module.exports = {
    TexteLatin1: TexteLatin1, TexteSaisiLatin1: TexteSaisiLatin1, MessageCaracteresRefuses: MessageCaracteresRefuses,
    TexteLignesLatin1: TexteLignesLatin1, SeparateursContenus: SeparateursContenus, ErreurSaisie: ErreurSaisie,
    ErreurMotDePasse: ErreurMotDePasse,
    MajusculesLatin1: MajusculesLatin1, TexteVersHexa: TexteVersHexa,
    HexaVersTexte: HexaVersTexte, TexteAleatoire: TexteAleatoire, CompleterBloc: CompleterBloc,
    EntrelacerAleatoire: EntrelacerAleatoire, RetirerEntrelacement: RetirerEntrelacement,
    ChiffrerTexte: ChiffrerTexte, DechiffrerTexte: DechiffrerTexte, SignerTexte: SignerTexte,
    VerifierTexteSigne: VerifierTexteSigne, ChiffrerAvecIdentifiants: ChiffrerAvecIdentifiants,
    MinusculesLatin1: MinusculesLatin1, ChiffrerIdentification: ChiffrerIdentification,
    DechiffrerIdentification: DechiffrerIdentification, ChiffrerDonneeSession: ChiffrerDonneeSession,
    DechiffrerDonneeSession: DechiffrerDonneeSession
  };
