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
// Writing is safe from any thread (one lock); a failure to write is told
// once in the diagnostic journal until a write succeeds again.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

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

class TJournalEvenements {
public:
    // `repertoire`: the folder of the day files, ending with "/".
    explicit TJournalEvenements(std::string repertoire);
    // The folder of the program's event journal.
    static std::string RepertoireEvenements();

    // Appends the event with the local time of the clock in force; False
    // when the file could not be written.
    bool Journaliser(const EvenementHttp &evenement);
    // The file of the day of the clock in force.
    std::string FichierDuJour() const;

private:
    std::string repertoire_;
    std::mutex verrou_;
    bool echecSignale_ = false;
};
