// The acknowledgements of the pages that tell refused entries.
//
// A refusal told to its author (RefusSaisies.h) is taken off only once the
// page that told it says it was displayed. That the HTTP library reports
// an answer sent means only that its bytes were handed to the kernel: a
// client that reads nothing, or a part, then resets (a phone losing its
// network, a tab closed while it loads) would have lost them. So a page
// that shows notices gets a mark of its own (random bytes of the
// cryptographic generator, in hexadecimal), under which the refusals it
// shows wait here for its session; its script, once the page is displayed,
// posts back the text TexteAccuse gives (the page's mark and the marks of
// its refusals), signed with the session key, apart from the page requests
// (it carries no page key and moves none). A tall notice is seen a part at
// a time: the script names only the refusals that were on screen (or all
// of them once its reader closed the notice), and posts again as more come
// into sight. An acknowledgement takes off only what that page of that
// session showed and it names, each refusal once: one of another session,
// one replayed (what it names is spent), one naming refusals the page did
// not show take nothing off; the page's mark is spent once all it showed
// was acknowledged. A refusal never acknowledged (its page left before it
// came into sight) is told again on the author's next page: told twice,
// never none.
//
// Bounded: at most NombrePagesAccusablesParSession pages of a session wait
// (past it the oldest is forgotten: its refusals are told again); a
// session's pages are forgotten with the session (logged out, expired,
// deleted: OublierSession, told by the sessions through their hook
// SurSessionOubliee, which RelierAccusesAuxSessions fills).
//
// Main thread only.
#pragma once

#include "http/entries/RefusSaisies.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// The pages of one session that wait for their acknowledgement, at most.
constexpr size_t NombrePagesAccusablesParSession = 16;
// The random bytes of a page's mark (twice as many hexadecimal digits).
constexpr size_t OctetsMarquePage = 16;
// The refusals one acknowledgement names, at most: a parent's page shows
// those of three authors (his account, his account for the pupil, the pupil).
constexpr size_t NombreMaxRefusAccuses = 3 * NombreMaxRefusParAuteur;

class TAccusesAvis {
public:
    // A page of the session shows these refusals: the page's mark.
    std::string Attendre(uint32_t session, RefusMontres montres);
    // The acknowledgement of a page of the session: of the refusals that
    // page showed and no acknowledgement named yet, those it names (each
    // is then spent; the page's mark once none is left). Nothing for a
    // mark unknown, spent or of another session.
    RefusMontres Accuser(uint32_t session, std::string_view marque, const std::vector<uint64_t> &refus);
    // The session can no longer post: its pages are forgotten.
    void OublierSession(uint32_t session);
    // The pages waiting, in all.
    size_t Nombre() const { return pages_.size(); }
    void Vider();

private:
    struct PageAccusable {
        uint32_t Session = 0;
        RefusMontres Montres;
    };
    void Retirer(std::map<std::string, PageAccusable>::iterator page);
    std::map<std::string, PageAccusable> pages_;
    // The marks of each session's pages, oldest first.
    std::map<uint32_t, std::deque<std::string>> parSession_;
};

// Fills the sessions' hook SurSessionOubliee (http/sessions/KelHttpConnexion.h)
// so that a session gone takes its pages with it from AccusesAvis(). Done by
// AccusesAvis() at every use while the hook is empty, and by the site when
// it is made.
void RelierAccusesAuxSessions();
// The program's store.
TAccusesAvis &AccusesAvis();

// The text a page's acknowledgement carries: the page's mark, the count of
// its refusals and the mark of each, every item followed by "^%". The
// marks go in the order of the notice's texts (the script names the
// refusals of the texts that were on screen by their rank).
std::string TexteAccuse(std::string_view marque, const RefusMontres &montres);
// Read back (the filling after its last item ignored): False when it does
// not read, or names more than NombreMaxRefusAccuses refusals.
bool LireTexteAccuse(std::string_view texte, std::string &marque, std::vector<uint64_t> &refus);
