// The web service of the main window: the HTTP service with its request
// table, the web-file catalogue, the event journal, the site flags, the
// activation and deactivation of the service and the health check. The
// main window (app/EcnPrincipalServeurHttp) owns one and shows its state.
//
// Site flags, read by the page handlers in the order maintenance, blocked,
// published:
//   SiteDisponible  0 while the main server is in exclusive mode;
//   ServeurBloque   1 while the link has a socket error or delivered web
//                   files are altered or missing (set by the health check,
//                   every ten minutes, the first ten minutes after start);
//   ServicePublie   1 while the service is activated. Deactivating leaves
//                   the listener open: pages then answer "unavailable".
//
// The request table holds the 27 keywords of the two spaces; the handlers
// that need nothing else are bound here (blank pages, refused test tools,
// the loopback-only pages), the others answer an empty page until their
// composers are bound (ServiceWeb.Requete(...)->OnComposePageHtml).
//
// Main thread only.
#pragma once

#include "http/JournalEvenementsHttp.h"
#include "http/VCLServiceWeb.h"
#include "http/VclInternetGestionFichierJS.h"
#include "foundation/Minuteries.h"

#include <cstdint>
#include <functional>
#include <string>

class TParametresServeurHTTP;

extern uint8_t SiteDisponible;
extern uint8_t ServeurBloque;
extern uint8_t ServicePublie;
// The page text and the journal text used while ServeurBloque is set.
extern std::string TexteSiteIndisponible;
extern std::string TexteCauseIndisponibilite;
void DefinirSiteDisponible(bool disponible);

constexpr int64_t IntervalleVerificationSiteMs = 600000;
// The peer address of the operator's own browser.
extern const char AdresseBoucleLocale[]; // "127.0.0.1"

// The three states the main window shows, tested in this order.
enum class EtatServeurHttp { Bloque, EnService, Arrete };

class TPrincipalServeurHttp {
public:
    // The request table, the catalogue of the delivered files with the
    // request keywords, the accepted paths, the privileged addresses and
    // the proxies of `repertoire` (the program directory when empty); the
    // health check is started. Nothing listens yet.
    explicit TPrincipalServeurHttp(TParametresServeurHTTP &parametres, std::string repertoire = std::string());
    ~TPrincipalServeurHttp();

    TServiceWeb ServiceWeb;
    TGestionFichierjs Catalogue;
    TJournalEvenements Journal;

    // The link's socket error code (0 when the link is sound).
    std::function<int()> CodeErreurLiaison;
    // Told after every change of the state shown.
    std::function<void()> SurChangementEtat;
    // The pages of the users connected now and of the blacklist, for the
    // operator's browser (empty until built).
    std::function<std::string()> ComposerPageConnexionsEnCours;
    std::function<std::string()> ComposerPageListeNoire;

    // Called when a base has been loaded: forced, `actif` decides; else the
    // setting AutoPublication does.
    void Activation(bool force, bool actif);
    // Opens the listener on the setting "Port" and publishes; when the port
    // cannot be opened, the operator is told and the service stays stopped.
    void ActivationServiceWeb();
    void DesActivationServiceWeb();

    // The health check (every ten minutes).
    void VerifierSite();
    EtatServeurHttp Etat() const;
    // The altered and the missing files for the operator, while the site is
    // blocked by them; False when there is nothing to show.
    bool TexteFichiersDefectueux(std::string &texte, std::string &titre) const;

    // Rebuilds the accepted paths and the static files from the catalogue.
    void ActualiserCheminsAcceptes();

private:
    void DefinirRequetes();
    void Signaler() const;

    TParametresServeurHTTP &parametres_;
    TMinuterie verification_;
};
