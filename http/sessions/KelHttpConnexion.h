// Sessions and identification of the teachers' and the parents' spaces.
//
// A visitor works inside a session: created on first contact (a random
// number and a random connection key, the challenge), checked on every
// page request, identified once the visitor proves who they are, logged
// out or dropped. No password travels: to log in, the browser posts the
// connection key ciphered (format A) under its login followed by its
// password in capitals, and the server looks for the user whose login and
// password read it back. Once identified, the session gets a session key
// (page data are ciphered with it; the browser receives it ciphered under
// its login and password, ChiffrerIdentificationSession) and a page number
// that moves on by a random step at every accepted page request: a page
// request carries it ciphered with the session key (the page key,
// CleSessionPourPage), so a replayed request no longer matches.
//
// What always holds:
//   - a session belongs to one space; every check and every
//     identification for the other space fails (the record number of a
//     parents record is never taken for a teacher, nor the reverse);
//   - a session expires 10 minutes after its creation while not identified
//     and 6 hours after its identification; this is checked at every use
//     (expired sessions are also purged at each creation);
//   - at most SessionsNonIdentifieesParEspaceMax sessions not identified
//     are held in each space: a creation beyond gives up one of that space,
//     chosen by address so that a flood pays for itself: the oldest of the
//     group of addresses (GroupeAdresses) that holds the most, the oldest
//     of all only when every group holds as many. A visitor's lone session
//     is never given up while a group holds more, nor for the other
//     space's visitors. A logged-out session (no space) ends with its day's
//     first ten minutes, when the purges drop it;
//   - at most SessionsParCompteMax identified sessions of one account (a
//     teacher, or one parent of a parents record): a login beyond gives up
//     the account's oldest, as a session ended by its time (its window is
//     told it expired, and keeps what it holds). No other identified
//     session is ever given up;
//   - a session ended by its time or given up: its number, its space and
//     its address are remembered for a day (the last 10,000 ended), so
//     that its own window is told it expired (SessionExpireeDuClient)
//     however long it waited, and whoever else opened a session meanwhile;
//   - no request walks the sessions: a session is found by its number, the
//     one-a-second rule by the address, the purge takes from the front of
//     the sessions ordered by their end (each session is looked at when it
//     ends, not at every request), and the bounds from the groups of
//     addresses ordered by what they hold and from the account's sessions;
//     only ParcourirSessions walks them all, and ParcourirSessionsIdentifiees
//     the identified ones (the journal of the connections, once a minute);
//   - a logout clears both keys: neither the connection key nor the
//     session key works afterwards;
//   - a session is marked identified only as the user that a login on
//     that very session proved (SessionIdentifiee); it keeps his record's
//     identifier and, at every use, follows his record when a base read
//     again moved it (a number may then name another user); a user gone
//     ends his sessions. While no base is loaded (BaseChargee false, from
//     the loss of the link until a base is read again) no user can be
//     found, and none is gone: whatever finds or walks a session then
//     keeps it as it stands (only its time ends it);
//   - what a session's pages showed (ValeursAffichees.h) is forgotten when
//     the session can no longer post: logged out, expired, deleted; then
//     SurSessionOubliee is told (the acknowledgements its pages wait for,
//     entries/AccusesAvis.h, are dropped with it);
//   - parents and teachers without a login or a password (an absent second
//     parent) are never candidates;
//   - failed logins are counted per session, per address (an IPv6 address
//     by its /64) and per network (/24 and /16; IPv6 /48 and /32). From
//     the fifth failure of an address (the hundredth of a privileged
//     address, a school's own network: its own bound, and its networks
//     not counted), the twentieth of a /24 or the hundredth of a /16, the
//     address is held back until a delay has passed since the last
//     failure (1 second, doubled at each further failure, at most 15
//     minutes; a count is forgotten an hour after its last failure, never
//     earlier: a full table of counts gives up the one with the fewest
//     failures, whose failures stay counted in its networks). A held-back
//     address still tries the accounts that logged in from it within
//     DureeComptesConnus (the regulars of a shared address are not locked
//     out by a stranger there), until its failures on them reach its own
//     bound in turn; any other account is not tried, and the session
//     tells how long to wait (AttenteConnexionSession). Tickets are tried
//     whatever the address. A session whose login failed five times takes
//     no more logins: a new session is needed. The login a failed answer
//     was meant for cannot be known (it is only inside the cipher key):
//     failures are counted by where they come from, never by account;
//   - passwords never leave this unit: identifications give back logins,
//     never passwords; the account pages check a typed password with
//     VerifierMotDePasseCompte, which counts a wrong one as a failed login;
//   - numbers, keys, page numbers and tickets come from the cryptographic
//     generator.
//
// SOAP tickets: single-use keys that stand for a teacher or a parent; the
// browser logs in with the ticket as login and an empty password. A
// ticket lives "DureeVieJetonConnexion" seconds (a setting).
//
// Identification results: 0 identified, 1 not identified (wrong answer,
// replayed page, expired session, address held back: then
// AttenteConnexionSession tells it), 2 session unknown or in
// the wrong state (other space, already identified, logged out), 3
// identified but the teacher's profile refuses the web space.
// The callers record the outcome for the address (EnregistrerEvenementAdresse).
//
// Main thread only; the clock in force gives every time. The walks keep
// the positions of the teachers, teacher information, parents and pupils
// tables.
#pragma once

#include "foundation/Calendrier.h"
#include "foundation/Crochets.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class TConnexionHttp;
class TGestionFichierjs;

enum EspaceWeb : uint8_t {
    SansEspaceWeb = 0,       // a session after its logout
    EspaceWebProfesseurs = 1,
    EspaceWebParents = 2,
};

// The space of a page of the site (a session after its logout has none).
constexpr bool EspaceWebValide(uint8_t espace) { return espace == EspaceWebProfesseurs || espace == EspaceWebParents; }

enum ResultatIdentification : uint8_t {
    IdentificationAcceptee = 0,
    IdentificationRefusee = 1,
    IdentificationSessionInvalide = 2,
    IdentificationNonAutorisee = 3,
};

constexpr double DureeSessionNonIdentifiee = 1.0 / 144; // 10 minutes, in days
constexpr double DureeSessionIdentifiee = 0.25;         // 6 hours
constexpr double DelaiCreationSession = 1.0 / 86400;    // one second
// Sessions not identified held at most in each space: a login page opened
// again and again from many addresses holds no more (about 0.5 KB each).
constexpr size_t SessionsNonIdentifieesParEspaceMax = 50000;
// Identified sessions of one account held at most (its windows, its
// browsers).
constexpr size_t SessionsParCompteMax = 10;
// The IPv6 prefix of one subscriber's network, in bits.
constexpr int PrefixeGroupeIpv6 = 64;
// How long a page request may still carry the page key of the number
// before the last move (a frame asking for its detail while the user
// clicks elsewhere): 30 seconds, in days.
constexpr double DelaiClePrecedente = 30.0 / 86400;
constexpr uint32_t VerificationsApprentissage = 3;
constexpr uint32_t NumeroPageInitialMax = 100000;
constexpr uint32_t PasNumeroPageMax = 1000;
constexpr size_t LongueurCleSession = 16;
constexpr uint32_t EchecsAvantDelai = 5;
constexpr uint32_t EchecsAvantDelaiAdressePrivilegiee = 100;
constexpr uint32_t EchecsReseauAvantDelai = 20;       // of a /24 (IPv6 /48)
constexpr uint32_t EchecsGrandReseauAvantDelai = 100; // of a /16 (IPv6 /32)
// How long an account that logged in from an address stays known there:
// 30 days, in days.
constexpr double DureeComptesConnus = 30;
constexpr uint32_t EchecsParSession = 5;
constexpr double DelaiEchecInitialSecondes = 1;
constexpr double DelaiEchecMaxSecondes = 900;
constexpr double OubliEchecsSecondes = 3600;

// Told with a session's number once it can no longer post (logged out,
// expired, deleted), after what its pages showed was forgotten. Filled by
// the acknowledgements of the pages (entries/AccusesAvis.h), which keep
// marks per session.
extern Crochet<void(uint32_t session)> SurSessionOubliee;

extern const char ChoixAucunEleve[]; // "aucun \xE9l\xE8ve"
extern const char ErreurJetonProfesseur[]; // "Erreur Numen"
extern const char ErreurJetonResponsable[]; // "Erreur Ident"

// What a session shows of itself (ParcourirSessions).
struct TypeEnregistrementSessionHttp {
    uint8_t Espace = SansEspaceWeb;
    uint32_t NumeroSession = 0;
    uint32_t NumeroPage = 0;       // 0 until identified
    std::string Adresse;           // the peer address at creation, then at identification
    uint8_t AdresseChangee = 0;    // the address changed during the learning checks
    uint32_t NombreVerifications = 0;
    std::string CleConnexion;      // the challenge; empty once used or logged out
    std::string CleSession;        // empty until identified and after logout
    uint32_t Utilisateur = 0;      // teacher or parents record number; 0 not identified
    uint32_t NumeroResponsable = 0; // which parent of the record (1 or 2)
    TDateTime DebutSession = 0;    // creation, then identification
    TDateTime DerniereOperation = 0;
};

// The posted field "entete": session number, ciphered page number,
// ciphered connection key, pupil choice (parents), separated by "^%".
struct TypeEnteteRequete {
    uint32_t NumeroSession = 0;
    std::string NumeroPageChiffre;
    std::string CleConnexionChiffree;
    std::string ChoixEleve;
};

// Who an identification found.
struct TypeUtilisateurIdentifie {
    uint32_t Utilisateur = 0;       // teacher record or parents record
    uint32_t NumeroResponsable = 0; // 0 for a teacher, 1 or 2 for a parent
    uint32_t Personne = 0;          // teacher record, or the pupil's identifier
    std::string Login{};            // as the user logged in (a parent's name, a ticket)
};

// Empties both tables and the failure counts (start-up, tests).
void InitialiserSessionsHttp();

// ------------------------------------------------------------ sessions

// A new session for the space (1 or 2); False, nothing made, for another
// space or when SessionNonIdentifieeRecente holds.
bool CreerSession(const TConnexionHttp &client, uint8_t espace, uint32_t &numero, std::string &cleConnexion);
// A session of the same address and space, not identified, made less than
// a second ago.
bool SessionNonIdentifieeRecente(std::string_view adresse, uint8_t espace);
// The request may use this session: known, not expired, of this space;
// during the first checks after creation or identification from any
// address (a change is noted), then from the same address unless one
// changed during them.
bool VerifierSession(const TConnexionHttp &client, uint8_t espace, uint32_t numero);
// A session of that number ended by its time (found so at a use or a
// purge) or given up for a newer one, at most a day ago, among the last
// ones remembered, that was of that space and last opened or identified
// from that address. A new session given the same number ends it being
// remembered.
bool SessionExpireeDuClient(std::string_view adresse, uint8_t espace, uint32_t numero);
// A session of that number ended (by its time, or given up) and still
// remembered, whoever's.
bool SessionExpireeConnue(uint32_t numero);
// Marks the session identified as the user that IdentifierUtilisateur just
// proved on it in login mode: a new session key (given back), a random
// page number, the address of now. False, nothing changed, otherwise.
bool SessionIdentifiee(const TConnexionHttp &client, uint8_t espace, uint32_t numero, std::string &cleSession,
                       uint32_t numeroResponsable, uint32_t utilisateur);
// Logout: not identified, no space, no key; the session stays until purged.
void DeconnecterSession(uint32_t numero);
// Deletes the session when its state matches: identified (flag True) or not.
void SupprimerSession(uint32_t numero, bool identifiee);
// Adds a random step to the page number and stamps the operation; the new
// number, 0 for an unknown session.
uint32_t AvancerNumeroPage(uint32_t numero);
// Empty / 0 for an unknown session.
std::string ChercherCleSession(uint32_t numero);
uint32_t NumeroPageSession(uint32_t numero);
// The identified user's login (a teacher's, or the parent's of the
// record); empty when the session is unknown or not identified.
std::string LoginUtilisateurSession(uint32_t numero);
// The text ciphered for the identified user (ChiffrerIdentification with
// the key text the user logged in with): how the browser receives the
// session key. Empty when the session is not identified.
std::string ChiffrerIdentificationSession(uint32_t numero, std::string_view texte);
// What names a session's account to its window (a teacher, or one parent
// of a parents record): the same text for every session of that account,
// whatever password or login it was opened with, another one for any
// other account; empty when the session is not identified. It is the
// HMAC-SHA256, in hexadecimal capitals (LongueurJetonCompte characters),
// of the account's identity (its space, its record's identifier, its
// parent number) under the server's secret (ChargerSecretJetonsComptes):
// no password goes into it, and no one can make it without the secret.
// The window compares the one under which it kept entries with the one of
// a new login, so that they go back to their account only.
constexpr size_t LongueurJetonCompte = 64;
std::string JetonCompteSession(uint32_t numero);
// The server's secret of the account tokens: read from the file `chemin`
// (LongueurSecretJetonsComptes random bytes, readable by its owner only,
// never read through a link); made from the cryptographic generator and
// written there (mode 0600) when there is none. A file readable by others
// is narrowed to 0600 and kept (said, and said too when it cannot be). A
// file of another size is kept aside (chemin + ".bad"...) and replaced. When the file can be
// neither read nor written, a secret for this run only is drawn: the
// tokens then change at the next start (kept entries of a window are not
// given back across it, never given to another account). Empty when all
// went well, what went wrong otherwise (for the journal). Without a call,
// a secret for the run is drawn at the first token.
constexpr size_t LongueurSecretJetonsComptes = 32;
extern const char NomFichierSecretJetonsComptes[]; // "JetonsComptes.cle"
std::string ChargerSecretJetonsComptes(const std::string &chemin);
// The typed password is the identified user's own (account pages).
bool MotDePasseSessionCorrect(uint32_t numero, std::string_view motDePasse);
// The account pages' check of a typed password against the identified
// user's stored one (constant time, capitals as at login). A wrong one is
// a failed login of the address and of the session; while the address is
// delayed, or once the session failed EchecsParSession times since its
// identification, nothing is tried (Retarde).
enum ResultatMotDePasseCompte : uint8_t {
    MotDePasseCompteCorrect = 0,
    MotDePasseCompteIncorrect = 1,
    MotDePasseCompteRetarde = 2,
};
uint8_t VerifierMotDePasseCompte(std::string_view adresse, uint32_t numero, std::string_view motDePasse);
// The last login on this session was refused without its password tried
// (its address held back after failed logins): the seconds still to wait
// (at least 1); 0 when it was tried, or for an unknown session.
uint32_t AttenteConnexionSession(uint32_t numero);
// "N secondes" under a minute, else "N minutes" (rounded up).
std::string TexteAttenteConnexion(uint32_t secondes);
// The session's user was identified by a platform ticket: he typed no
// password here, and may change neither his password nor his login.
bool SessionParJeton(uint32_t numero);
// Every session, in number order; the callback may delete the session it
// sees (SupprimerSession) and stops the walk by answering True. A walk of
// them all: never for one session.
void ParcourirSessions(const std::function<bool(const TypeEnregistrementSessionHttp &)> &rappel);
// The same for the identified sessions alone, in the order they end.
void ParcourirSessionsIdentifiees(const std::function<bool(const TypeEnregistrementSessionHttp &)> &rappel);
// The sessions not identified of a space held now (the bound counts them).
size_t NombreSessionsNonIdentifiees(uint8_t espace);
// The group of addresses whose sessions not identified are counted
// together: an IPv4 address alone (written as IPv6 too), an IPv6 address
// by its PrefixeGroupeIpv6 first bits ("2001:db8:1:2::/64"); any other
// text as it is.
std::string GroupeAdresses(std::string_view adresse);
// The session of that number as it stands, expired or not yet purged
// (following its user as the walk does); False when there is none.
bool ChercherSession(uint32_t numero, TypeEnregistrementSessionHttp &session);
size_t NombreSessions();
// The orders and the addresses of the sessions agree with the sessions
// (tests).
bool IndexSessionsCoherents();

// ------------------------------------------------------------ identification

// The posted field "entete" of the request, split. True when its four
// fields are there and the first is empty (0) or a number.
bool LireEnteteRequete(const TConnexionHttp &client, TypeEnteteRequete &entete);
bool DecouperEnteteRequete(std::string_view texte, TypeEnteteRequete &entete);

// The second text of a session's check: the identified account named by its
// records, "<teacher or parents record>/<0 for a teacher, parent 1 or 2>";
// empty for no account. Never a password: the session keeps the password
// to itself, and an entry names the one account it changes by this text
// (with the login, checked again when the entry is applied).
std::string TexteCompte(const TypeUtilisateurIdentifie &identifie);
// Reads it back; False for a text that names no account.
bool LireTexteCompte(std::string_view texte, uint32_t &utilisateur, uint32_t &numeroResponsable);

// Login mode (connexion True) proves who answers the challenge; the
// continuation mode checks the page number of a request on an identified
// session and moves it on. Space 1 for a teacher, 2 for a parent; any
// other space gives 2.
//
// With `clePrecedenteAdmise` (a request that posts no entry), the page
// number before the last move is accepted too, within DelaiClePrecedente
// of that move, and then the number does not move again: two requests of
// one page sent at once (a frame asking for its detail while the user
// clicks a tab) both pass, and both answers hand on the key of the same
// current number. An entry always needs the current number, so it is
// never applied twice.
uint8_t IdentifierUtilisateur(const TConnexionHttp &client, uint8_t espace, const TypeEnteteRequete &entete,
                              bool connexion, TypeUtilisateurIdentifie &identifie, bool clePrecedenteAdmise = false);
uint8_t IdentifierProfesseur(const TConnexionHttp &client, uint32_t numero, std::string_view numeroPageChiffre,
                             std::string_view cleChiffree, bool connexion, std::string &login, uint32_t &professeur,
                             bool clePrecedenteAdmise = false);
// The pupil choice: "aucun élève", empty, or a pupil's display name.
uint8_t IdentifierResponsable(const TConnexionHttp &client, uint32_t numero, std::string_view numeroPageChiffre,
                              std::string_view cleChiffree, bool connexion, std::string_view choixEleve,
                              uint32_t &responsable, uint32_t &parent, std::string &login, uint32_t &eleve,
                              bool clePrecedenteAdmise = false);

// The wait page answered when a creation is refused (its style sheet and
// script under their served names in the catalogue).
std::string PageConnexionEnCours(uint8_t espace, const TGestionFichierjs &catalogue);

// ------------------------------------------------------------ tickets

// A ticket for the teacher with this national number, or "Erreur Numen".
std::string CreerJetonProfesseur(std::string_view numen);
// "name%first names%code%..." (one or more pupil codes): a ticket for that
// parent, or "Erreur Ident".
std::string CreerJetonResponsable(std::string_view identifiant);
size_t NombreJetons();
