// AES-128 (FIPS-197) on single 16-byte blocks, the way the server uses it:
// block by block, the key being 16 bytes. Blocks and keys are arrays of
// byte values.
"use strict";

var AES_SBox = new Array(256), AES_SBoxInverse = new Array(256);
(function () {
  // The S-box from the inverse in GF(2^8) and the affine transform.
  var LPuissances = new Array(256), LLogarithmes = new Array(256);
  for (var i = 0, x = 1; i < 255; i++) {
    LPuissances[i] = x;
    LLogarithmes[x] = i;
    x ^= (x << 1) ^ ((x & 0x80) ? 0x11B : 0); // x * 3
    x &= 0xFF;
  }
  for (var v = 0; v < 256; v++) {
    var LInverse = v == 0 ? 0 : LPuissances[(255 - LLogarithmes[v]) % 255];
    var s = LInverse;
    for (var k = 1; k <= 4; k++)
      s ^= ((LInverse << k) | (LInverse >> (8 - k))) & 0xFF;
    s ^= 0x63;
    AES_SBox[v] = s;
    AES_SBoxInverse[s] = v;
  }
})();

function AES_Fois2(x) { return ((x << 1) ^ ((x & 0x80) ? 0x1B : 0)) & 0xFF; }
function AES_Fois(x, y) {
  var r = 0;
  while (y) {
    if (y & 1) r ^= x;
    x = AES_Fois2(x);
    y >>= 1;
  }
  return r;
}

// The 11 round keys of a 16-byte key, as one array of 176 bytes.
function AES_ClesTours(ACle) {
  var LCles = ACle.slice(0, 16);
  var LRcon = 1;
  for (var i = 16; i < 176; i += 4) {
    var t = LCles.slice(i - 4, i);
    if (i % 16 == 0) {
      t = [AES_SBox[t[1]] ^ LRcon, AES_SBox[t[2]], AES_SBox[t[3]], AES_SBox[t[0]]];
      LRcon = AES_Fois2(LRcon);
    }
    for (var j = 0; j < 4; j++) LCles.push(LCles[i - 16 + j] ^ t[j]);
  }
  return LCles;
}

function AES_AjouterCle(AEtat, ACles, ATour) {
  for (var i = 0; i < 16; i++) AEtat[i] ^= ACles[ATour * 16 + i];
}

// The state is kept column by column: byte i is row i % 4 of column i >> 2.
function AES_DecalerLignes(AEtat, AInverse) {
  var LCopie = AEtat.slice();
  for (var colonne = 0; colonne < 4; colonne++)
    for (var ligne = 0; ligne < 4; ligne++) {
      var LSource = AInverse ? (colonne - ligne + 4) % 4 : (colonne + ligne) % 4;
      AEtat[colonne * 4 + ligne] = LCopie[LSource * 4 + ligne];
    }
}

function AES_MelangerColonnes(AEtat, AInverse) {
  var m = AInverse ? [14, 11, 13, 9] : [2, 3, 1, 1];
  for (var c = 0; c < 4; c++) {
    var a = AEtat.slice(c * 4, c * 4 + 4);
    for (var l = 0; l < 4; l++)
      AEtat[c * 4 + l] = AES_Fois(a[l], m[0]) ^ AES_Fois(a[(l + 1) % 4], m[1]) ^
                         AES_Fois(a[(l + 2) % 4], m[2]) ^ AES_Fois(a[(l + 3) % 4], m[3]);
  }
}

function AES_ChiffrerBloc(ACle, ABloc) {
  var LCles = AES_ClesTours(ACle);
  var LEtat = ABloc.slice(0, 16);
  AES_AjouterCle(LEtat, LCles, 0);
  for (var tour = 1; tour <= 10; tour++) {
    for (var i = 0; i < 16; i++) LEtat[i] = AES_SBox[LEtat[i]];
    AES_DecalerLignes(LEtat, false);
    if (tour < 10) AES_MelangerColonnes(LEtat, false);
    AES_AjouterCle(LEtat, LCles, tour);
  }
  return LEtat;
}

function AES_DechiffrerBloc(ACle, ABloc) {
  var LCles = AES_ClesTours(ACle);
  var LEtat = ABloc.slice(0, 16);
  AES_AjouterCle(LEtat, LCles, 10);
  for (var tour = 9; tour >= 0; tour--) {
    AES_DecalerLignes(LEtat, true);
    for (var i = 0; i < 16; i++) LEtat[i] = AES_SBoxInverse[LEtat[i]];
    AES_AjouterCle(LEtat, LCles, tour);
    if (tour > 0) AES_MelangerColonnes(LEtat, true);
  }
  return LEtat;
}

if (typeof module !== "undefined" && module.exports)
  module.exports = { AES_ChiffrerBloc: AES_ChiffrerBloc, AES_DechiffrerBloc: AES_DechiffrerBloc };
