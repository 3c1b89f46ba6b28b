// Page data ciphered or signed with the session's key: the data text a
// composer hands to its page script, the names of persons shown in a page,
// the page key given to every page, the posted field "donnees" and the
// session key given to the browser at login. The browser side is
// DiversScript_Cryptage.js (same functions, same forms).
//
// Modes: 1 ciphers (format A of CryptageInternet under the session key),
// 2 signs (format B: the blocks in plain hexadecimal, the digest binding
// them to the key). Before either, the text is filled up to whole blocks
// with random characters and, when asked, interleaved with random
// characters (one after each character). A reader keeps the filling: the
// field readers stop at the last field they read.
//
// Without a session key (unknown session, logged out) nothing is written
// and nothing is read: anyone could forge a text checked with an empty key.
//
// Nominative values (names of persons) are written ciphered for the page
// script to show; a page without session gets them escaped for where they
// land (html or script string literal), never raw.
//
// Every random character comes from the cryptographic generator. Main
// thread only (session keys are read from the session table).
#pragma once

#include "http/kit/Balisage.h"

#include <cstdint>
#include <string>
#include <string_view>

enum ModeDonneeSession : uint8_t {
    ModeDonneeChiffree = 1, // format A
    ModeDonneeSignee = 2,   // format B
};

// Letters and digits: the random characters of filling and interleaving.
extern const char AlphabetAleatoire[]; // 62 characters

std::string ChiffrerDonneeSession(std::string_view texte, uint32_t session, bool entrelacer, uint8_t mode);
std::string DechiffrerDonneeSession(std::string_view texte, uint32_t session, bool entrelace, uint8_t mode);
// The page's data text: signed, not interleaved.
std::string CrypterPourSession(std::string_view texte, uint32_t session);
// The page key, first argument of every page's initialisation script: the
// session's page number followed by "^%", ciphered and interleaved; "0"
// without session or page number.
std::string CleSessionPourPage(uint32_t session);
// The page number a posted text carries (the page key the browser sends
// back, or the same form made by the browser): its first "^%" item; 0 when
// the text does not read.
uint32_t NumeroPageDechiffre(uint32_t session, std::string_view texte);
// A number carried by a key text that names its session: "session^%n^%"
// ciphered and interleaved; 0 unless it names this session and n > 0.
uint32_t NumeroDepuisCleSession(uint32_t session, std::string_view cle);

// A person's name for a page body or a script expression: the empty value
// gives '""'; with a session, a call of the page script function that
// shows the signed value; without, html(value) or a script string literal.
Html DonneeNominativeHtml(std::string_view valeur, uint32_t session);
Script DonneeNominativeJavascript(std::string_view valeur, uint32_t session);
// The data table line of the grade entry pages.
Script ScriptTableauDonnee(std::string_view texte, uint32_t session);

// Keyed by two identification texts (the lower-case concatenation, Latin-1
// case mapping): the text interleaved, then ciphered. Empty for an empty
// text or an empty first text.
std::string ChiffrerIdentification(std::string_view texte, std::string_view premier, std::string_view second);
std::string DechiffrerIdentification(std::string_view texte, std::string_view premier, std::string_view second);
// A login answer (format A) read with the login followed by the password,
// in Latin-1 capitals; empty when it does not verify.
std::string DechiffrerAvecIdentifiants(std::string_view texte, std::string_view login, std::string_view motDePasse);

// Filling up to whole blocks of 16 with random characters.
std::string CompleterBloc(std::string_view texte);
std::string EntrelacerAleatoire(std::string_view texte);
// The characters at positions 1, 3, 5 ... (1-based): half the length, rounded down.
std::string RetirerEntrelacement(std::string_view texte);
// Each character followed by the next character of the key, taken
// cyclically (nothing after it for an empty key).
std::string EntrelacerCle(std::string_view texte, std::string_view cle);
// The reverse: odd positions make the text; even ones fill the key up to
// its length, then must repeat it cyclically (False at the first mismatch).
bool SeparerCle(std::string_view texte, size_t longueurCle, std::string &partieTexte, std::string &partieCle);
std::string TexteAleatoire(size_t nombre);
