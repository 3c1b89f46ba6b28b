// Suspect addresses and their quarantine, and the connection journal.
//
// Every peer address that talks to the web spaces has a running score:
// public pages (+20), refused private pages (+100) and refused logins
// (+200) raise it; accepted private pages (-10) and logins (-100) lower it,
// never below 0. Above 800 the address is in quarantine: while the setting
// "QuarantaineIPSuspecte" is on, its requests are refused until the
// duration chosen by "DureeQuarantaineIPSuspecte" has passed since its last
// event (a refused request records none); the quarantine then ends with 300
// points off. Listed proxies are refused while "QuarantaineProxySuspect" is
// on. Privileged addresses are never refused.
//
// The table keeps MaxAdressesSuspectes addresses, and one more: before each
// event, a table holding more gives up the address whose last event is the
// latest. So an address met before a crowd of new ones keeps its score
// (one failure from quarantine stays one failure from it): each newcomer
// to a full table lives until the next event, and the crowd gives up its
// own.
//
// Once a minute at most, the refusal test appends a snapshot of the
// sessions and of the day's suspect addresses to the day's connection
// journal, "journaux/connexions/connexionblacklistyyyy-mm-dd.log" of the
// program directory: an HTML page whose head (written with the day's first
// snapshot) collects the snapshots' script calls and shows them with a
// filter form. Every argument of a call is one escaped script string (a
// name or an address can never end the call), texts are cut to 255
// characters first, and the viewer puts every text in the page as text.
// Both stay bounded whatever the sessions and addresses held: the sessions
// of each space are counted, logged in or not, and the logged-in ones
// listed under their own space, at most ConnexionsListeesParEspaceMax
// (latest request first); logged-out ones are neither. At most
// AdressesListeesMax addresses are listed, those in quarantine first, then
// the latest met. The day's file stops at TailleMaxJournalConnexionsJour
// bytes, one last line saying so (a restart may say it once more).
//
// Main thread only; the clock in force gives every time.
#pragma once

#include "foundation/Calendrier.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class TConnexionHttp;

enum EvenementAdresse : uint8_t {
    EvenementPagePublique = 0,
    EvenementPagePriveeRefusee = 1,
    EvenementPagePrivee = 2,
    EvenementIdentification = 3,
    EvenementIdentificationRefusee = 4,
    EvenementDeconnexion = 5,
};

constexpr uint32_t ScoreQuarantaine = 800;     // above it: quarantine
constexpr uint32_t PenaliteFinQuarantaine = 300;
constexpr size_t MaxAdressesSuspectes = 2000;
constexpr size_t LongueurMaxTexteJournal = 255;
constexpr size_t ConnexionsListeesParEspaceMax = 100;
constexpr size_t AdressesListeesMax = 200;
constexpr uint64_t TailleMaxJournalConnexionsJour = 64ULL << 20;
// The last line of a day's file grown to its bound.
extern const char LigneJournalConnexionsPlein[];

struct TypeEnregistrementAdresseSuspecte {
    std::string Adresse;
    uint32_t Score = 0;
    uint32_t NombreSuspensions = 0;
    TDateTime DernierEvenement = 0;
    uint8_t EnQuarantaine = 0;
    uint32_t NombreAccesPagePublique = 0;
    uint32_t NombreAccesPagePriveeRefuses = 0;
    uint32_t NombreAccesPagePrivee = 0;
    uint32_t NombreAuthentifications = 0;
    uint32_t NombreAuthentificationsRefusees = 0;
};

// Empties the table; the last snapshot is now (start-up, tests).
void InitialiserAdressesSuspectes();

void EnregistrerEvenementAdresse(const TConnexionHttp &client, uint8_t evenement);
void EnregistrerEvenementAdresse(std::string_view adresse, uint8_t evenement);
// Requests from this address are to be refused now. Also writes the
// snapshot when due.
bool AdresseRefusee(const TConnexionHttp &client);
bool AdresseRefusee(std::string_view adresse);
// The minutes of a "DureeQuarantaineIPSuspecte" choice (0..6: 1, 5, 10, 30,
// 60, 720, 1440; any other: 1).
uint32_t DureeQuarantaineEnMinutes(uint32_t choix);

// The entry of an address; False when it has none.
bool ChercherAdresseSuspecte(std::string_view adresse, TypeEnregistrementAdresseSuspecte &entree);
size_t NombreAdressesSuspectes();

// Appends the snapshot to the day's journal of the folder (ending with
// "/"; the program's "journaux/connexions/" when empty) unless one was
// written less than a minute ago, or the file would grow past its bound.
// False when no snapshot was written.
bool EcrireJournalConnexions(const std::string &repertoire = std::string());
std::string FichierJournalConnexions(const std::string &repertoire = std::string());

// The pieces of the journal (lines ended by CR LF).
std::string EnteteJournalConnexions();
std::string ScriptInformationsJournal();
std::string ScriptConnexionsJournal();
// The suspect addresses whose last event is today, or all of them (at
// most AdressesListeesMax).
std::string ScriptBlacklistJournal(bool duJourSeulement = true);

// The operator's pages (loopback only): the viewer with one snapshot of
// the sessions, or of every suspect address.
std::string ComposerPageConnexionsEnCours();
std::string ComposerPageListeNoire();
