// The page requests of the two web spaces: the validations that run before
// any page is composed, the composition, and the dispatch of a page kind to
// its composer. Every answer is a page with "200 OK", refusals included;
// each request leaves one text in its connection for the event journal.
//
// Validations, in order (each refusal stops and gives its page):
//   - a refused address (quarantine, declared proxy) is refused first;
//   - the site: the main server in exclusive mode (maintenance texts), the
//     site blocked by the health check, the service or the space not
//     published. The header pages (entete*.htm) are refused the same way;
//     an entry posted refused so gets the refusal page of an entry, which
//     keeps what was typed (none of it was read);
//   - frame, menu and detail pages: the field "page" names a page of the
//     space (the other space's names are unknown here) and an action
//     number; the field "entete" carries the session. Every request but a
//     home request must come from the session's own address and space,
//     detail pages included (refused as another station's session, in a
//     page that lets its window keep an entry it posted and log in again,
//     as the expired page does); the session is then checked (identified,
//     not expired, the page key moved on);
//   - header pages: "seconnecter" asks a login ("1"), a logout ("0"), the
//     end of the session ("3" identified, "2" not yet); a session is only
//     ever ended by a request from its own address and space.
//
// The composition (GardeComposition): the writer is paused, every table
// position and the averages context saved for the life of the guard;
// compositions nest (a request to the main server pumps events, so another
// page may be composed inside the first), and the last one to end lets the
// writer go on.
//
// Composers follow the contract of ContratPage.h; they are found by page
// kind in ComposeursPages(), which the program fills once (the page
// registration of pages/). The dispatcher turns a composer's result into
// the answer: the page, or the data-error, not-allowed, unavailable or
// wait page; a kind without composer, or a composer that throws, answers
// the unavailable page. Refusals are journalled with their reason, and
// every answer of an identified session hands the next page key to the
// connection frame, so that the session's next request is accepted.
//
// Main thread only.
#pragma once

#include "base/ToutesTables.h"
#include "http/entries/ContratPage.h"
#include "http/KelPrincipalServeurHttp.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

// The space of a request: the common page, or a session's space (EspaceWeb).
constexpr uint8_t EspacePageCommune = 0;

// The posted fields of the page requests.
extern const char ChampPage[];          // "page"
extern const char ChampEntete[];        // "entete"
extern const char ChampDonnees[];       // "donnees"
extern const char ChampSeConnecter[];   // "seconnecter"
extern const char ChampCompatibilite[]; // "compatibilite"

// The refusal of a malformed page request.
extern const char TexteErreurRequete[]; // "Erreur sur la requête"

// A composer of a page kind, with the delivered files its page names (by
// catalogue name, in the order of their tags).
struct TPageEnregistree {
    ComposeurPage Composeur;
    std::span<const std::string_view> Fichiers;

    explicit operator bool() const { return static_cast<bool>(Composeur); }
};

// The check every teachers' menu (`detail` False) and detail request of
// kinds 13 to 24 passes before its composer: False refuses the request
// (the data-error answer) with the reason, and, for an entry posted, the
// words its author is told (`message`; the data-error text when empty).
using ControlePageProfesseur =
    std::function<bool(const TContextePage &contexte, bool detail, std::string &motif, std::string &message)>;
// For a detail request that check refused, or that the site refused before
// reading it (an address refused, the main server's exclusive mode, the
// site blocked or not published): the script that shows the page again
// when the request posted an entry (its refusal page then keeps what was
// typed, as any entry refused when posted), empty otherwise.
using RelanceSaisieProfesseur = std::function<Script(const TContextePage &contexte)>;

struct TComposeursPages {
    // Detail pages (kinds 0..11 and 13..24) and frame or menu pages (0..25).
    std::array<TPageEnregistree, PageInconnue> Detail, Cadre;
    // The teacher's allowed sets; while none is installed, every teachers'
    // menu and detail request of kinds 13 to 24 is refused.
    ControlePageProfesseur ControleProfesseur;
    RelanceSaisieProfesseur RelanceRefusProfesseur;
    // The first pages of the spaces (their framesets) and their headers.
    TPageEnregistree CadresParent, CadresProfesseur;
    TPageEnregistree EnteteParent, EnteteProfesseur;
};
TComposeursPages &ComposeursPages();

// The composition of a page, for the life of the guard.
class GardeComposition {
public:
    explicit GardeComposition(TThreadEcritureSurServeur &ecriture) : pause_(ecriture) {}

private:
    GardePauseEcriture pause_;
    GardePositionToutesTables positions_;
    GardeContexteGlobal contexte_;
};

// The connection's journal text: the number, the system and the browser of
// the request, then the text; the user agent is added (cut, control
// characters removed) when the browser or the system is not recognised.
void DefinirLigneJournalConnexion(TConnexionHttp &client, uint32_t numero, std::string_view texte);
constexpr size_t LongueurMaxLigneJournalConnexion = 255;
constexpr size_t LongueurMaxUserAgentJournal = 160;

// The connection-information frame of the spaces.
std::string ComposerPageInformationsConnexion();

// What the frame, menu and detail validation gives.
struct TypeRequeteAiguillage {
    uint8_t Genre = PageInconnue;
    uint32_t Action = 0;
    uint32_t Session = 0;
    uint32_t Contexte = 0;
    std::string Texte1, Texte2;
};
// What the header validation gives.
struct TypeRequeteOnglets {
    uint32_t Session = 0;
    uint32_t Contexte = 0;
    std::string Cle;
    std::string Message;
    std::string Texte1, Texte2;
};

// The validations (the page is emptied first, then holds the refusal); the
// site gives the settings and the request ring.
bool LaRequetePageEstValide(TPrincipalServeurHttp &site, TConnexionHttp &client, uint8_t espace, std::string &page);
bool LeNavigateurEstCompatible(TConnexionHttp &client, uint8_t famille, std::string &page);
bool LaRequeteAiguillageEstValide(TPrincipalServeurHttp &site, TConnexionHttp &client, uint8_t espace, bool detail,
                                  std::string &page, TypeRequeteAiguillage &requete);
// A login of a teacher queues the teacher's connection.
bool LaRequeteOngletsEstValide(TPrincipalServeurHttp &site, TConnexionHttp &client, uint8_t espace,
                               std::string &page, TypeRequeteOnglets &requete);

// The answer of a page: the registered composer run with the context
// (its files set from the registration), its result turned into the page;
// `motif` receives the reason of a refusal (empty for a page). With
// `cleSuivante`, an identified session's page gets the script that hands
// the next page key to the connection frame, and the notices of its
// user's refused entries (RefusSaisies.h) with the script that says, once
// the page is displayed, what it showed (AccusesAvis.h): they are taken
// off only then.
std::string RepondrePage(const TPageEnregistree &page, TContextePage &contexte, bool cleSuivante, std::string &motif);

// The dispatchers: the parents' frame pages (kinds 0 to 12), the teachers'
// menu pages (13 to 25), the detail pages (0 to 11 and 13 to 24); another
// kind gives an empty page. The context's kind chooses. A teachers' menu or
// detail request of kinds 13 to 24 passes the teacher's check
// (ControleProfesseur) before its composer, whether it has one or not.
std::string ComposerPageCadreParent(TContextePage &contexte, std::string &motif);
std::string ComposerPageMenuProfesseur(TContextePage &contexte, std::string &motif);
std::string ComposerPageDetail(TContextePage &contexte, std::string &motif);

// Binds the handlers of the page requests to the site's request table.
void LierRequetesPages(TPrincipalServeurHttp &site);
