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
// It also owns the request ring and the writer thread that applies its
// entries (FileRequetes, Ecriture). The writer applies entries only while
// the link is usable: the main window says when a base is loaded through
// a working link (DefinirLiaisonEtablie), and the main server's exclusive
// mode (SiteDisponible 0) holds the entries too. A page composition pauses
// the writer with a GardePauseEcriture on Ecriture. Entries that a handler
// refuses, and entries still waiting when the ring is closed without a
// link, are written to the event journal, one line each.
//
// Main thread only.
#pragma once

#include "http/BufferRequetesVarento.h"
#include "http/JournalEvenementsHttp.h"
#include "http/KelThreadEcritureSurServeur.h"
#include "http/VCLServiceWeb.h"
#include "http/VclInternetGestionFichierJS.h"
#include "foundation/Minuteries.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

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
    TBufferRequetesVarento FileRequetes;
    TThreadEcritureSurServeur Ecriture;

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

    // Told with the number of waiting entries, before and after each entry applied.
    std::function<void(uint32_t enAttente)> SurActivite;
    // A base is loaded through a working link (the writer may apply entries
    // while the main server is not in exclusive mode).
    void DefinirLiaisonEtablie(bool etablie);
    // Closing: the ring refuses new entries; with `appliquer`, the waiting
    // entries are applied while the event loop runs, for as long as the
    // link stays usable; then the writer stops and every entry left is
    // written to the event journal with the reason. Answers the number of
    // entries left. Never from inside a page composition or a handler.
    uint32_t FermerFileRequetes(bool appliquer);
    // One event-journal line for an entry that was not applied.
    void JournaliserRequeteNonAppliquee(const TypeEnregistrementRequeteHttp &requete, std::string_view motif);

    // The last error of the listening socket (0 none); the idle pass
    // reports it once and stops the service.
    int CodeErreurSocket = 0;
    // The listener has stopped or failed with that system error code.
    void ServiceWebServerStopped(int code);
    // Reports the kept error (idle pass): a message naming the port, then
    // the service is marked stopped. False when there was none.
    bool SignalerErreurSocket();

private:
    friend void DefinirSiteDisponible(bool disponible);
    void DefinirRequetes();
    void Signaler() const;
    void ActualiserLiaison();
    void SignalerErreurPort(const std::string &port, int erreur) const;

    TParametresServeurHTTP &parametres_;
    TMinuterie verification_;
    bool liaisonEtablie_ = false;
};
