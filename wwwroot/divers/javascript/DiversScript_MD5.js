// MD5 digests (RFC 1321) of byte texts: every character of a text is one
// byte (ISO-8859-1, codes 0 to 255), as on the server.
"use strict";

var MD5_Decalages = [7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                     5, 9, 14, 20, 5, 9, 14, 20, 5, 9, 14, 20, 5, 9, 14, 20,
                     4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                     6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21];
var MD5_Constantes = (function () {
  var LConstantes = new Array(64);
  for (var i = 0; i < 64; i++)
    LConstantes[i] = Math.floor(Math.abs(Math.sin(i + 1)) * 4294967296) >>> 0;
  return LConstantes;
})();

// The 16 bytes of the digest of a byte text.
function MD5_Octets(ATexte) {
  var LLongueur = ATexte.length;
  var LTotal = ((LLongueur + 8) >>> 6) + 1;
  var LMots = new Array(LTotal * 16);
  for (var i = 0; i < LMots.length; i++) LMots[i] = 0;
  for (var i = 0; i < LLongueur; i++)
    LMots[i >> 2] |= (ATexte.charCodeAt(i) & 0xFF) << ((i % 4) * 8);
  LMots[LLongueur >> 2] |= 0x80 << ((LLongueur % 4) * 8);
  // The length in bits, as a 64-bit little-endian number.
  LMots[LTotal * 16 - 2] = (LLongueur * 8) >>> 0;
  LMots[LTotal * 16 - 1] = Math.floor(LLongueur / 536870912) >>> 0;

  var a0 = 0x67452301, b0 = 0xEFCDAB89, c0 = 0x98BADCFE, d0 = 0x10325476;
  for (var bloc = 0; bloc < LTotal; bloc++) {
    var a = a0, b = b0, c = c0, d = d0;
    for (var j = 0; j < 64; j++) {
      var f, g;
      if (j < 16) { f = (b & c) | (~b & d); g = j; }
      else if (j < 32) { f = (d & b) | (~d & c); g = (5 * j + 1) % 16; }
      else if (j < 48) { f = b ^ c ^ d; g = (3 * j + 5) % 16; }
      else { f = c ^ (b | ~d); g = (7 * j) % 16; }
      var LSomme = (a + f + MD5_Constantes[j] + LMots[bloc * 16 + g]) | 0;
      a = d; d = c; c = b;
      b = (b + ((LSomme << MD5_Decalages[j]) | (LSomme >>> (32 - MD5_Decalages[j])))) | 0;
    }
    a0 = (a0 + a) | 0; b0 = (b0 + b) | 0; c0 = (c0 + c) | 0; d0 = (d0 + d) | 0;
  }
  var LOctets = [];
  var LEtat = [a0, b0, c0, d0];
  for (var k = 0; k < 4; k++)
    for (var o = 0; o < 4; o++)
      LOctets.push((LEtat[k] >>> (8 * o)) & 0xFF);
  return LOctets;
}

function MD5_Hexa(AOctets, AChiffres) {
  var LTexte = "";
  for (var i = 0; i < AOctets.length; i++)
    LTexte += AChiffres.charAt(AOctets[i] >> 4) + AChiffres.charAt(AOctets[i] & 15);
  return LTexte;
}

// The digest in lower-case hexadecimal.
function MD5Texte(ATexte) { return MD5_Hexa(MD5_Octets(ATexte), "0123456789abcdef"); }
// The digest in upper-case hexadecimal.
function MD5TexteMajuscules(ATexte) { return MD5_Hexa(MD5_Octets(ATexte), "0123456789ABCDEF"); }

if (typeof module !== "undefined" && module.exports)
  module.exports = { MD5_Octets: MD5_Octets, MD5Texte: MD5Texte, MD5TexteMajuscules: MD5TexteMajuscules };
