// The event journal of the HTTP server: one file a day under
// "journaux/evenements/" of the program directory, named "yyyy-mm-dd.log",
// which is at the same time an HTML page. The first event of a day creates
// the file with the page head (styles, the viewer script and its criteria
// form); every event is then appended as one script call
//
//   <SCRIPT>AjouterEvenement ("time", "address", "method", "path", "status",
//                             "session", "system", "browser", "message");</SCRIPT>
//
// that the viewer collects while the page loads. Every argument is one
// script string literal whatever it holds: backslashes, quotes, line breaks,
// "<" and control characters are escaped, so no request text can end the
// call or the script element. In the path each "/" is written as two
// backslashes (the viewer shows a backslash). The viewer puts every text in
// its table as text, never as markup.
//
// The last four arguments come from the connection's follow-up text
// (SuiviConnexion), which the page handlers fill with TexteSuiviConnexion;
// an empty one stands for four empty arguments.
//
// Bounds, so that no flood of requests fills the disk:
//   - the path is cut to LongueurMaxChamp bytes before it is escaped;
//   - lines of one address with one status are written up to
//     LignesParMinute in a minute; the others of that minute are counted
//     and told by one line (the address, the status and the message
//     "N requêtes semblables non écrites depuis hh:mm:ss") once the minute
//     has passed, at the next event or by Vider;
//   - login pages (`pageDeConnexion`: a header asked without a session,
//     which anyone may ask again and again) pay for their own lines: at most
//     PagesConnexionParAdresse of one address and PagesConnexionParMinute
//     in all are written in a minute; the others are counted and told by
//     one line a minute ("N pages de connexion non écrites depuis
//     hh:mm:ss, de M adresses", the address that asked most as its
//     address, with its count), so that a flood of them leaves room in the
//     day's file for the people's requests and every refusal;
//   - the day's file stops at TailleMaxJour bytes (one last line says so);
//   - when a day's file is created, the oldest files of the folder are
//     removed until the folder with a full new day stays within
//     TailleMaxDossier.
// The folder is created readable by its owner only (0700), each file
// 0600; an existing one with wider rights is narrowed.
//
// The day's file stays open between events; each line reaches it at once
// (one write). It is opened again at the change of day, after an error,
// and when the check made at most once a second of the clock finds it
// renamed or removed (a new file then starts with the page head); that
// check also narrows the rights of the folder and of the file again.
//
// Writing is safe from any thread (one lock, held for the count, then for
// the write: a line is formatted between the two, and only when it is to
// be written); a failure to write is told once in the diagnostic journal
// until a write succeeds again, and a line the file could not take whole
// (a full disk, the process's file-size limit) leaves nothing of it there.
#pragma once

#include "foundation/Calendrier.h"

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

struct EvenementHttp {
    std::string Adresse;   // the peer's IP address
    std::string Methode;   // "GET", "POST", "HEAD" ...
    std::string Chemin;    // the request path
    int Statut = 0;        // 200 or 404 as the request was answered
    std::string SuiviConnexion;
};

// One script string literal, quotes included.
std::string ArgumentJournal(std::string_view texte);
// The four last arguments of a line, each quoted, separated by ", ".
std::string TexteSuiviConnexion(std::string_view session, std::string_view systeme, std::string_view navigateur,
                                std::string_view message);
// The event line for a time of day "hh:mm:ss" (without its line feed).
std::string LigneEvenementHttp(std::string_view heure, const EvenementHttp &evenement);
// The page head written at the top of a new journal file (lines ended by CR LF).
std::string EnteteJournalHtml();

struct LimitesJournal {
    uint32_t LignesParMinute = 120;              // per address and status
    uint64_t TailleMaxJour = 64ULL << 20;        // bytes
    uint64_t TailleMaxDossier = 512ULL << 20;    // bytes
    size_t LongueurMaxChamp = 255;               // bytes of the path
    uint32_t PagesConnexionParAdresse = 2;       // login pages written per address and minute
    uint32_t PagesConnexionParMinute = 60;       // login pages written per minute in all
    size_t AdressesPagesConnexionMax = 10000;    // addresses counted apart in a minute
};

class TJournalEvenements {
public:
    // `repertoire`: the folder of the day files, ending with "/".
    explicit TJournalEvenements(std::string repertoire, LimitesJournal limites = LimitesJournal());
    ~TJournalEvenements();
    TJournalEvenements(const TJournalEvenements &) = delete;
    TJournalEvenements &operator=(const TJournalEvenements &) = delete;
    // The folder of the program's event journal.
    static std::string RepertoireEvenements();

    // Appends the event with the local time of the clock in force (or
    // counts it, see above); False when the file could not be written.
    bool Journaliser(const EvenementHttp &evenement, bool pageDeConnexion = false);
    // Writes the counts of the lines not written, whatever their minute.
    void Vider();
    // The file of the day of the clock in force.
    std::string FichierDuJour() const;

private:
    // The login pages of the minute begun at Debut.
    struct PagesConnexion {
        TDateTime Debut = 0;
        uint32_t Ecrites = 0;
        uint64_t Omises = 0;
        std::unordered_map<std::string, uint32_t> ParAdresse; // pages asked, by address
        uint64_t AutresAdresses = 0; // pages of addresses past AdressesPagesConnexionMax
        std::string PlusPresente;
        uint32_t PagesPlusPresente = 0;
    };
    struct Serie {
        TDateTime Debut = 0;
        uint32_t Ecrites = 0;
        uint32_t Omises = 0;
        std::string Adresse;
        int Statut = 0;
    };
    bool Ecrire(const std::string &ligne, TDateTime maintenant);
    bool Ouvrir(TDateTime maintenant);
    bool FichierRemplace(TDateTime maintenant);
    std::string NomFichier(TDateTime date) const;
    void EcrireOmises(const Serie &serie, TDateTime maintenant);
    void EcrirePagesConnexionOmises(TDateTime maintenant);
    // The login page is to be written (else counted).
    bool PageConnexionAEcrire(const std::string &adresse, TDateTime maintenant);
    void Balayer(TDateTime maintenant, bool tout);
    void Elaguer(const std::string &fichierDuJour);

    std::string repertoire_;
    LimitesJournal limites_;
    std::mutex verrou_;
    bool echecSignale_ = false;
    std::unordered_map<std::string, Serie> series_;
    PagesConnexion pagesConnexion_;
    TDateTime dernierBalayage_ = 0;
    std::string fichierOuvert_;   // the day's file whose size is known
    uint64_t tailleFichier_ = 0;
    bool jourPlein_ = false;
    // The open file, its day and its identity on the disk.
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> fichier_{nullptr, std::fclose};
    int64_t jourOuvert_ = -1;
    dev_t peripherique_ = 0;
    ino_t noeud_ = 0;
    TDateTime verification_ = 0; // the last check of the file on the disk
};
