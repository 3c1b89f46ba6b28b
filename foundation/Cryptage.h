// The program's own scrambling of passwords and short texts, shared by both
// ends of the link to the main server (the simulated main server uses these
// same routines): every block is a 4-byte prefix followed by the payload,
// zero-filled, combined 16 bits at a time with the words of a generator
// seeded from the prefix. The prefix is made afresh for each block, so two
// scrambles of one text differ; equality is tested on unscrambled texts.
//
// Scrambling hides a text from a casual look; it is no protection against
// anyone who has this code. What must stay secret on disk goes through the
// authenticated cipher at the end of this header instead.
#pragma once

#include "foundation/Comparai.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

constexpr size_t TaillePrefixeBrouillage = 4;
constexpr size_t LongueurMaxMotDePasse = 12;
constexpr size_t LongueurMaxTexte36 = 32;

// A password block (16 bytes) and a text block (36 bytes).
using BlocMotDePasse = std::array<uint8_t, TaillePrefixeBrouillage + LongueurMaxMotDePasse>;
using BlocTexte36 = std::array<uint8_t, TaillePrefixeBrouillage + LongueurMaxTexte36>;

// The password (up to its first zero byte, cut to 12 characters) into a block.
BlocMotDePasse BrouillerMotDePasse(const char *motDePasse);
BlocMotDePasse BrouillerMotDePasseTexte(std::string_view motDePasse);
// The password of a block: at most 12 characters, up to the first zero.
std::string DebrouillerMotDePasse(const BlocMotDePasse &bloc);
// The text (cut to 32 characters) into a block, and back.
BlocTexte36 BrouillerTexte36(std::string_view texte);
std::string DebrouillerTexte36(const BlocTexte36 &bloc);

// Comparison functions of index key parts over two blocks (the size is that
// of a block and is not used): the first compares the passwords byte by
// byte, the second the texts in the Latin-1 collation, case-sensitive.
int32_t ComparerMotsDePasseBrouilles(const void *premier, const void *second, int32_t taille);
int32_t ComparerTextes36Brouilles(const void *premier, const void *second, int32_t taille);
// Their clear forms (a length byte, then the text zero-filled), for the
// indexes built in one sort.
extern const FormeClaireCle FormeClaireMotsDePasse;
extern const FormeClaireCle FormeClaireTextes36;

// A random code of n characters (at most 12) into a zero-filled buffer,
// zero-terminated: capitals without G, I, L, O; with digits "2345789"; with
// the same small letters. With no repeat, a character already drawn is drawn
// again (when the alphabet is longer than n).
void GenererCodeAleatoire(int32_t n, bool sansRepetition, bool avecChiffres, bool avecMinuscules,
                          char (&tampon)[13]);

// ---------------------------------------------------------------- authenticated cipher
//
// What this program keeps secret on disk: AES-256 in GCM mode (OpenSSL),
// with a 32-byte key the caller keeps, a 12-byte nonce drawn afresh for each
// block (OctetsAleatoires), and the 16-byte tag after the cipher text. The
// associated bytes are authenticated with the block, not stored in it: a
// block opened with other associated bytes, another key, or altered in any
// byte, does not open.
constexpr size_t TailleCleChiffrement = 32;
constexpr size_t TailleNonceChiffrement = 12;
constexpr size_t TailleEtiquetteChiffrement = 16;
using CleChiffrement = std::array<uint8_t, TailleCleChiffrement>;

// The block: nonce, cipher text (as long as the plain text), tag. Empty
// when the library fails (never for a sound key and a text below 2 GiB).
std::string ChiffrerAuthentifie(const CleChiffrement &cle, std::string_view clair, std::string_view associees = {});
// The plain text of a block; False (and clair empty) when the block is cut
// or does not authenticate.
bool DechiffrerAuthentifie(const CleChiffrement &cle, std::string_view bloc, std::string &clair,
                           std::string_view associees = {});
