// Ciphering helpers of the HTTP side: hexadecimal, MD5 digests of texts and
// files, and the three text formats that the server shares with the browser
// scripts (divers/javascript/DiversScript_Cryptage.js and its two helpers).
//
// Texts are byte strings (Latin-1). The cipher key of a key text is the MD5
// digest of its bytes; the cipher is AES-128 applied block by block (ECB).
// A plain text is cut into 16-byte blocks, the last one filled up with the
// character "0"; the length field (10 decimal digits) gives the true length.
//
//   format A (ciphered):  check(32) length(10) blocks ciphered, in hex (32 each)
//   format B (signed):    check(32) length(10) blocks in plain hex (32 each)
//     check = MD5(plain text + key text) in upper-case hex
//   format C (SOAP page service): check(32) length(10) Base64(ciphered blocks)
//     check = MD5(plain text) in lower-case hex
//
// The readers never throw: a malformed text, a length that the blocks do
// not hold, a character that is not a hexadecimal digit, a wrong key or an
// altered content all give the empty text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr size_t TailleBlocAes = 16;
constexpr size_t LongueurEmpreinteHexa = 32;
constexpr size_t LongueurChampLongueur = 10;
constexpr size_t LongueurEnteteTexteChiffre = LongueurEmpreinteHexa + LongueurChampLongueur; // 42
constexpr char CaractereRemplissageBloc = '0';

// ---------------------------------------------------------------- hexadecimal

// Two upper-case hexadecimal characters.
std::string OctetVersHexa(uint8_t octet);
// The value of a hexadecimal text (either case); False for an empty text, a
// character that is not a digit, or a value beyond 64 bits.
bool HexaVersEntier(std::string_view hexa, uint64_t &valeur);
std::string TexteVersHexa(std::string_view texte);
// One byte per pair of characters, either case; a trailing odd character is
// ignored. False (and an empty text) when a pair is not hexadecimal.
bool HexaVersTexte(std::string_view hexa, std::string &texte);

// ---------------------------------------------------------------- blocks

// A 16-byte block ciphered or deciphered under the key text; anything else
// than 16 bytes gives the empty text.
std::string ChiffrerBloc(std::string_view cleTexte, std::string_view bloc);
std::string DechiffrerBloc(std::string_view cleTexte, std::string_view bloc);
// The same in upper-case hexadecimal (32 characters in, 32 out).
std::string ChiffrerBlocHexa(std::string_view cleTexte, std::string_view bloc);
std::string DechiffrerBlocHexa(std::string_view cleTexte, std::string_view blocHexa);

// ---------------------------------------------------------------- comparison

// Equal texts, in a time that does not tell where they differ (digests,
// challenges, passwords); texts of different lengths are unequal.
bool TextesEgauxTempsConstant(std::string_view a, std::string_view b);

// ---------------------------------------------------------------- digests

std::string MD5TexteMajuscules(std::string_view texte);
std::string MD5Texte(std::string_view texte);
// The MD5 digest of the whole file as 32 upper-case hexadecimal characters;
// empty when the file does not exist or cannot be read to its end.
std::string CalculerMD5Fichier(const std::string &chemin);

// ---------------------------------------------------------------- formats

std::string ChiffrerTexte(std::string_view texte, std::string_view cleTexte);          // A
std::string DechiffrerTexte(std::string_view texte, std::string_view cleTexte);
std::string SignerTexte(std::string_view texte, std::string_view cleTexte);            // B
std::string VerifierTexteSigne(std::string_view texte, std::string_view cleTexte);
// Standard Base64 with "=" padding (HTTP Basic credentials).
std::string EnBase64(std::string_view octets);
std::string ChiffrerTexteBase64(std::string_view texte, std::string_view cleTexte);    // C
std::string DechiffrerTexteBase64(std::string_view texte, std::string_view cleTexte);
