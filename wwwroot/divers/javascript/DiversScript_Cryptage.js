// The text formats shared with the server (needs DiversScript_MD5.js and
// DiversScript_AES.js). Texts are byte texts: every character is one byte
// of ISO-8859-1; characters beyond it are sent as "?" (TexteLatin1).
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
    TexteLatin1: TexteLatin1, MajusculesLatin1: MajusculesLatin1, TexteVersHexa: TexteVersHexa,
    HexaVersTexte: HexaVersTexte, TexteAleatoire: TexteAleatoire, CompleterBloc: CompleterBloc,
    EntrelacerAleatoire: EntrelacerAleatoire, RetirerEntrelacement: RetirerEntrelacement,
    ChiffrerTexte: ChiffrerTexte, DechiffrerTexte: DechiffrerTexte, SignerTexte: SignerTexte,
    VerifierTexteSigne: VerifierTexteSigne, ChiffrerAvecIdentifiants: ChiffrerAvecIdentifiants,
    MinusculesLatin1: MinusculesLatin1, ChiffrerIdentification: ChiffrerIdentification,
    DechiffrerIdentification: DechiffrerIdentification, ChiffrerDonneeSession: ChiffrerDonneeSession,
    DechiffrerDonneeSession: DechiffrerDonneeSession
  };
