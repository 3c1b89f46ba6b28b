// The web service of the main window: the HTTP service with its request
// table, the web-file catalogue, the event journal, the site flags, the
// activation and deactivation of the service and the health check. The
// main window (app/EcnPrincipalServeurHttp) owns one and shows its state.
//
// Site flags, read by the page handlers in the order maintenance, blocked
// (or no base loaded: SiteBloque), published:
//   SiteDisponible  0 while the main server is in exclusive mode;
//   ServeurBloque   1 while the link has a socket error or delivered web
//                   files are altered or missing (set by the health check,
//                   every ten minutes, the first ten minutes after start);
//   ServicePublie   1 while the service is activated. Deactivating leaves
//                   the listener open: pages then answer "unavailable".
//
// The request table holds the 27 keywords of the two spaces: the page
// requests are bound to their validations and dispatch
// (KelPrincipalServeurHttpRequetes.h), the others here (blank pages,
// refused test tools, the loopback-only pages).
//
// It also owns the request ring and the writer thread that applies its
// entries (FileRequetes, Ecriture). The writer applies entries only while
// the link is usable: the main window says when a base is loaded through
// a working link (DefinirLiaisonEtablie), and the main server's exclusive
// mode (SiteDisponible 0) holds the entries too. A page composition pauses
// the writer with a GardePauseEcriture on Ecriture; the first site made
// also pauses its writer while a synchronous request of the main thread
// waits for its answer (the link's request hooks), since the commands of an
// entry taken then would be refused at once. Entries that a handler
// refuses are written to the event journal, one line each.
//
// The entries a user typed are kept on disk before their page answers
// (SaisiesConservees, in the site's directory; http/entries/SaisiesConservees.h)
// and taken off once applied or refused. While those files cannot be read
// whole (another user's, a disk that fails), they are left untouched and
// the service is not started. Those a previous run left are
// queued again when the first base is loaded through the link, and checked
// as any entry is when the writer takes them. Closing waits for the
// waiting entries at most "DelaiMaxFermeture" seconds from the stop asked,
// a request to the main server still unanswered then included (left
// without its answer, its entry kept); each entry left is written once to
// the event journal, and the kept ones stay on disk. Every
// entry names its records by their identifiers too (the ring's Referencer,
// http/entries/ReferencesSaisies.h) and is rewritten with the numbers of the base
// when the writer takes it, and when a base has been read again through
// the link (the waiting ones). The first site made also keeps the refusals
// still to tell beside them (http/entries/RefusSaisies.h), reads back those a
// previous run left, and tells the authors of the kept entries that could
// not be read back.
//
// Main thread only.
#pragma once

#include "http/kit/Balisage.h"
#include "http/entries/ContratPage.h"
#include "http/kit/TypesPages.h"
#include "http/entries/BufferRequetesVarento.h"
#include "http/door/JournalEvenementsHttp.h"
#include "http/entries/KelThreadEcritureSurServeur.h"
#include "http/soap/KelWebService.h"
#include "http/entries/SaisiesConservees.h"
#include "http/door/SondeServiceWeb.h"
#include "http/door/VCLServiceWeb.h"
#include "http/door/VclInternetGestionFichierJS.h"
#include "base/KelPeriode.h"
#include "base/KelRelationClasseEleve.h"
#include "foundation/Calendrier.h"
#include "foundation/Crochets.h"
#include "foundation/Minuteries.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class TParametresServeurHTTP;
struct CertificatHttps;

extern uint8_t SiteDisponible;
extern uint8_t ServeurBloque;
extern uint8_t ServicePublie;
// The page text and the journal text used while ServeurBloque is set.
extern std::string TexteSiteIndisponible;
extern std::string TexteCauseIndisponibilite;
void DefinirSiteDisponible(bool disponible);
// After the mirror of the main server's reference site changed: the
// program's site (the first made) serves the mirror as it is now. Nothing
// while there is no site.
void RafraichirRepertoireWeb();
// The site answers no page now: blocked (ServeurBloque), or no base loaded
// (BaseChargee: at start, and from the loss of the link until a base has
// been read again). Gives the page text and the journal text.
bool SiteBloque(std::string &texte, std::string &cause);

constexpr int64_t IntervalleVerificationSiteMs = 600000;
// A certificate served over HTTPS that ends within this many days is told.
constexpr int JoursAvisFinCertificat = 30;
// The peer address of the operator's own browser.
extern const char AdresseBoucleLocale[]; // "127.0.0.1"
// A request of the operator's own browser: from the loopback address, which
// is not a declared proxy, and carrying no header a proxy adds when it
// forwards a request (a proxy on this machine would otherwise make every
// outside request look local).
bool RequeteDeLaBoucleLocale(const TConnexionHttp &client);

// The three states the main window shows, tested in this order: blocked
// (ServeurBloque, or published without a base loaded), in service, stopped.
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
    // The entries kept on disk; it outlives the ring that calls it.
    TSaisiesConservees SaisiesConservees;
    TBufferRequetesVarento FileRequetes;
    TThreadEcritureSurServeur Ecriture;
    // The SOAP page service on its own port (PortWS): started with the web
    // service when the setting PublierPourENT is on, stopped with it.
    TKelWebService WebService;

    // The link's socket error code (0 when the link is sound).
    Crochet<int()> CodeErreurLiaison{"TPrincipalServeurHttp.CodeErreurLiaison"};
    // Told after every change of the state shown.
    Crochet<void()> SurChangementEtat{"TPrincipalServeurHttp.SurChangementEtat"};
    // The pages of the users connected now and of the blacklist, for the
    // operator's browser.
    Crochet<std::string()> ComposerPageConnexionsEnCours{"TPrincipalServeurHttp.ComposerPageConnexionsEnCours"};
    Crochet<std::string()> ComposerPageListeNoire{"TPrincipalServeurHttp.ComposerPageListeNoire"};

    // Called when a base has been loaded: forced, `actif` decides; else the
    // setting AutoPublication does. A service that serves already with the
    // settings it was started with (a base read again once the link is made
    // again) goes on as it is: on its port, its connections and the
    // requests handed to the main thread kept (started again, it would
    // answer those « Erreur interne ! », posted entries among them, and
    // refuse connections meanwhile).
    void Activation(bool force, bool actif);
    // Opens the listener on the setting "Port" and publishes; when the port
    // cannot be opened, or the HTTP library loaded is not the one the
    // service is written for (RefusBibliothequeHttp, also journalled when
    // the site is created), or a file of the kept entries cannot be read
    // whole (tried again here; what it holds is read once it can be), the
    // operator is told and the service stays stopped, nothing listening.
    // The SOAP service is restarted on "PortWS" when "PublierPourENT" is on
    // (a port it cannot open is told to the operator; the pages go on).
    void ActivationServiceWeb();
    void DesActivationServiceWeb();

    // The health check (every ten minutes): the link, the delivered files,
    // and, while the service is published, its certificate
    // (SuivreCertificatHttps) and a probe of the service from inside
    // (SonderServiceWeb).
    void VerifierSite();
    // While the service is published over HTTPS: the certificate and key
    // the settings name are read again; a new pair (renewed on disk, in
    // place or by a rename) that serves as well as the one in use (valid
    // now, its chain leading to the same authority, a handshake with it
    // made as browsers make it: ExaminerRenouvellement) is shown by both
    // services to every new connection from then on, without a stop
    // (connections under way keep theirs), and journalled with its end, and
    // with what could not be checked of it. A pair that cannot be read or
    // used, or does not serve as well, leaves the one in use served, and
    // each such pair of files is told once (journal and a message: the
    // file, the cause, what to do, and what the next start of the service
    // would do with them), another pair refused for the same cause too. A
    // key file that others may read is journalled once each time it becomes
    // so. Then the certificate served is told when it ends within
    // JoursAvisFinCertificat days, has ended or has not begun (journal,
    // and AvisCertificat): the site keeps serving.
    void SuivreCertificatHttps();
    // What the main window shows of the certificate served: the renewal
    // refused, its end near or past (or its start to come), a key others
    // may read; empty when there is nothing to tell.
    std::string AvisCertificat() const;
    // What the main window shows of the settings, whatever the state of the
    // service: the lines of ServeurHTTP.ini that name a setting but are not
    // taken (journalled at the start, each with the line to write in its
    // place); and, while the service serves plain HTTP, that such lines name
    // a certificate or a key (journalled at each start of the service).
    // Empty when there is nothing to tell.
    std::string AvisParametres() const;
    // Asks a page of the service on its own port, in its scheme (HTTP or
    // HTTPS), as the service's own probe, which its door lets in whatever
    // it holds (TServiceWeb::AttendreSonde). A failure is journalled with
    // what the service saw of it. When the connection was refused, or the
    // service saw neither the probe nor any other connection meanwhile,
    // in this probe and in one more asked at once (`confirmation`: this is
    // that one), it is kept as the listener's error (CodeErreurSocket),
    // which the idle pass tells the operator before stopping the service; a
    // service that took the probe or served others (its door full, its main
    // thread busy) is never stopped by it.
    void SonderServiceWeb(bool confirmation = false);
    bool SondeEnCours() const { return sonde_.EnCours(); }
    EtatServeurHttp Etat() const;
    // Why the service cannot be started, in a line for the main window
    // (the operator was told the whole of it when it was activated): the
    // HTTP library loaded, or the files of the kept entries that cannot be
    // read. Empty when nothing keeps it stopped.
    std::string CauseArret() const;
    // The altered and the missing files for the operator, while the site is
    // blocked by them; False when there is nothing to show.
    bool TexteFichiersDefectueux(std::string &texte, std::string &titre) const;

    // The settings the site was made with.
    TParametresServeurHTTP &Parametres() { return parametres_; }

    // Rebuilds the accepted paths and the static files from the catalogue.
    void ActualiserCheminsAcceptes();
    // The files of the mirror of the main server's reference site declared
    // again and served (HttpFichiersExternes.h DeclarerFichiersMiroir).
    void RafraichirRepertoireWeb();

    // Told with the number of waiting entries, before and after each entry applied.
    Crochet<void(uint32_t enAttente)> SurActivite{"TPrincipalServeurHttp.SurActivite"};
    // A base is loaded through a working link (the writer may apply entries
    // while the main server is not in exclusive mode). The loss of the link
    // after a base was loaded, and the return of a base, are journalled and
    // shown.
    void DefinirLiaisonEtablie(bool etablie);
    // Closing: the ring refuses new entries; with `appliquer`, the waiting
    // entries are applied while the event loop runs, for as long as the
    // link stays usable and until the closing's bound (DebuterFermeture),
    // the parents' visits only until DelaiFermetureVisitesMs; then the
    // writer stops and every entry left is written to the event journal
    // once, with the reason (a kept one stays on disk for the next start;
    // one whose request was left without its answer says that its outcome
    // is unknown), and the visits left are counted in one line of the
    // program's journal. Answers the number of entries left (visits not
    // counted); a second call does nothing more and answers the same.
    // Never from inside a page composition or a handler.
    uint32_t FermerFileRequetes(bool appliquer);
    // The closing's bound, "DelaiMaxFermeture" seconds, runs from the first
    // call (a stop asked, then FermerFileRequetes, counts from the stop).
    void DebuterFermeture();
    // Once that bound is past, a request still waiting for the main
    // server's answer is left without it (link/NetClient.h
    // AbandonnerRequeteSansReponse: its outcome unknown, the link given
    // up): the entry that sent it goes back to the ring, kept on disk for
    // the next start, which plans it anew and applies it once; the closing
    // journals it as sent without an answer. The parents' visits hold a
    // closing DelaiFermetureVisitesMs at most: past it, a request of a visit
    // with no entry waiting behind it is given up so (the visits are not
    // kept, only counted as not sent). True once the bound is past.
    // Called while a closing waits, from the event loop.
    bool BornerFermeture();
    static constexpr int64_t DelaiFermetureVisitesMs = 1000;
    // One event-journal line for an entry that was not applied (without its
    // texts: the entry's kind and numbers only).
    void JournaliserRequeteNonAppliquee(const TypeEnregistrementRequeteHttp &requete, std::string_view motif,
                                        bool avecTextes = true);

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
// The site answers no page now: blocked (ServeurBloque), or no base loaded
// (BaseChargee: at start, and from the loss of the link until a base has
// been read again). Gives the page text and the journal text.
bool SiteBloque(std::string &texte, std::string &cause);
    void DefinirRequetes();
    // The entries and refusals kept on disk opened, and what a previous
    // run left there read back: its refusals kept to tell (the program's
    // site only), its entries queued again once a base is read. False
    // while a file of them cannot be read whole (SaisiesConservees tells
    // which): nothing of them is read then, and the service stays stopped.
    bool OuvrirSaisiesConservees();
    // The refusals kept on disk wired to the store of refusals (the
    // program's site only); those a previous run left read back.
    void BrancherRefus();
    void ReprendreRefus();
    // The entries a previous run left queued again (once a base is read).
    void ReprendreSaisies();
    // An entry a previous version kept (no References): refused and told,
    // never queued; then taken off the disk.
    void RefuserSaisieAncienne(SaisieConservee &saisie);
    void Signaler() const;
    void ActualiserLiaison();
    // A port of the setting `parametre` that the service could not listen
    // on: told with the cause (a text that is no port told as such).
    void SignalerErreurPort(const char *parametre, const std::string &port, int erreur) const;
    void ActiverWebServiceENT();
    // The end of the certificate served, near or past, or its start to
    // come: journalled, kept for the main window.
    void AvertirFinCertificat();
    // The key file read lets others read it: journalled once (droitsCle_
    // until its rights are mended).
    void SuivreDroitsCle(const CertificatHttps &lu);

    TParametresServeurHTTP &parametres_;
    TMinuterie verification_;
    // The files of the waiting entries checked often, what could not be
    // written tried again (TSaisiesConservees::Verifier).
    TMinuterie verificationSaisies_;
    TSondeServiceWeb sonde_;
    uint16_t portSonde_ = 0; // the port the service was published on
    std::string certificatSonde_; // the certificate it shows over HTTPS (empty: plain HTTP)
    std::string cheminCertificat_; // its file
    std::string refusCertificat_;  // the renewed pair refused, as told (empty: none)
    std::string refusEmpreinte_;   // and its files (CertificatHttps::Empreinte)
    std::string finCertificat_;    // its end near or past, as told (empty: none)
    std::string droitsCle_;        // its key readable by others, as told (empty: none)
    std::string avisLignes_;       // the settings lines not taken, as told at the start
    std::string httpSimple_;       // plain HTTP while lines name a certificate, as told (empty: none)
    bool liaisonEtablie_ = false;
    bool basePerdue_ = false; // the loss of the link was journalled
    bool saisiesReprises_ = false; // the entries kept by a previous run were queued
    std::string reglagesServiceWeb_; // the settings the service was started with
    // Every setting by name and value, to tell whether they changed.
    std::string ReglagesServiceWeb() const;
    bool fileFermee_ = false;
    uint32_t restantesFermeture_ = 0;
    std::optional<std::chrono::steady_clock::time_point> debutFermeture_;
    bool requeteAbandonneeFermeture_ = false; // journalled once
    // The entry whose request the closing left without its answer: its
    // kind, its first numbers and its number on disk (0: not kept).
    struct SaisieSansReponse {
        uint8_t Genre = 0, SousGenre = 0;
        uint32_t N1 = 0, N2 = 0, N3 = 0;
        uint64_t Numero = 0;
    };
    std::optional<SaisieSansReponse> saisieSansReponse_;
    // The entry being applied now, when the writer's handler runs (nothing
    // of its texts kept).
    std::optional<SaisieSansReponse> SaisieEnCours() const;
    // A failure of the refusals' file was journalled, until a write succeeds
    // again: a file that cannot be written is told once, not per refusal.
    bool refusNonConserveDit_ = false, refusNonRetireDit_ = false;
};

// ================================================================ common page helpers
//
// What every page of both spaces shares: the page kinds with their names
// and titles, the head block, the small pages (unavailable, redirection,
// common page), two school-year date helpers and the averages context.
// Every generated line ends with CR LF. The builders take markup and
// script as the types of Balisage.h: a text from the base or the settings
// reaches them escaped (TexteHtml, AppelScript), never as it is.
//
// The composers of the pages follow the contract of ContratPage.h.

// Page kinds (kit/TypesPages.h): the numbers the ring's records carry.
static_assert(PageInconnue == TypePageInconnue);

// The kind of a page name of the space (exact, case included); PageInconnue otherwise.
uint8_t PageParentDepuisNom(std::string_view nom);
uint8_t PageProfesseurDepuisNom(std::string_view nom);
// The name of a kind (empty for PageInconnue and above).
std::string NomPage(uint8_t genre);
// The title of the kind given by the low 7 bits; a value above
// PageInconnue leaves `titre` as it was.
void TitrePage(uint8_t genre, std::string &titre);
// The background colour of the pages of a kind (kinds 0 to 25).
std::string CouleurFondPage(uint8_t genre);

// The titles of the small pages below, of the connection frame's page and
// of the blank page a frame shows before its first page.
constexpr char TitrePageMessage[] = "Message";
constexpr char TitrePageTraitementEnCours[] = "Traitement en cours";
constexpr char TitrePageSaisieRefusee[] = "Saisie non enregistr\xE9" "e";
constexpr char TitrePageExpiree[] = "Session expir\xE9" "e";
constexpr char TitrePageSessionRefusee[] = "Session refus\xE9" "e";
constexpr char TitrePageInformationsConnexion[] = "Connexion";
constexpr char PageBlancheCadre[] = "<html lang=\"fr\"><head><title>Chargement</title></head></html>";

// A head block of ComposerEnteteHtml for a page shown from another site
// (the frames the SOAP page service hands out): a base address first, so
// that its scripts load from `base` (an absolute address ending with "/",
// a text: escaped here, once).
Html EnteteHtmlAvecBase(Html entete, std::string_view base);
Html ComposerPageIndisponible();
// The small pages: the message and texts are markup, the scripts script;
// the colour is kept to the characters a colour may hold. Each page
// refreshes the access number of the connection frame with the page key
// of the session ("0" without one).
Html ComposerPageMessage(uint32_t session, VueHtml message, std::string_view couleur, VueScript scriptChargement,
                         VueScript scriptClic);
// The page answered once an entry is queued: the two texts, and
// `script` run after `delaiSecondes` (none when either is empty or 0).
Html ComposerPageTraitementEnCours(uint32_t session, std::string_view couleur, VueHtml texte1, VueHtml texte2,
                                   uint32_t delaiSecondes, VueScript script, VueScript scriptChargement);
// The page answered to an entry refused when it was posted (the ring
// saturated, closing or unable to keep it; the post refused when read):
// `message` as an alert, in sight until the user acts, never replaced by a
// timer; what the page that posted left with the connection frame listed
// and kept (DiversScript.js, MontrerSaisieRefusee); and, with `relance`, a
// button that runs it to show that page again as it now stands, where
// what still applies is put back to be validated anew.
Html ComposerPageSaisieRefusee(uint32_t session, std::string_view couleur, VueHtml message, VueScript relance);
// The page of an expired session, in the colour of the kind: the entry its
// window posted is kept for its author's next login, and a button opens a
// new session (DiversScript_PageExpiree.js).
Html ComposerPageExpiree(bool parents, uint8_t genre);
// The same page for a session refused to the request (another address's,
// or the other space's): `message` (a text) said in place of the expiry,
// the entry posted kept and the way to log in again offered all the same.
Html ComposerPageSessionRefusee(bool parents, uint8_t genre, std::string_view message);
// A page that appends `suffixe` (a keyword of the request table) to its address.
Html ComposerPageRedirection(std::string_view suffixe);
// The answer of "commune" from the three settings PublierPageCommune,
// PublierProfesseur and PublierParent.
Html ComposerPageCommune(bool pageCommune, bool professeur, bool parent);
// The version the common page shows.
extern const char VersionPageCommune[]; // "7.0.2.12"

// Today within the school year of the current base: not before its first
// day, not after its first day + JoursPorteeAnnee.
TDateTime DateCouranteAnneeScolaire();

// The weeks of the agenda and the canteen menus (doc/pages.md). Week 1
// starts on the first day of the week that holds the year's first date, at
// most six days before it, as the timetable's places do; week w starts
// (w - 1) weeks later. A week page takes any week from 0 on: when the first
// date is not the grid's first weekday, the year's last days fall in the
// week after the 52nd.
constexpr uint32_t JoursSemaineAnnee = 7;
// The week of today that the frames open on: 1 before the year starts or
// when the base has no slot in its week, never after this one.
constexpr uint32_t DerniereSemaineCourante = 52;
uint32_t SemaineCourante();
// The timetable's weeks: the 52 weeks of the places.
constexpr uint32_t DerniereSemaineEmploiDuTemps = 52;
// The first day of a week.
TDateTime DebutSemaineAnnee(uint32_t semaine);
// The week that a page's data ask ("<week>^%", an empty field for the
// first). False for empty data, a field that is no number or a negative
// one, and a week whose last day is after the last date the calendar
// writes (31/12/9999).
bool LireSemainePage(std::string_view donnees, uint32_t &semaine);

// The context of the averages computations: the connected user and the
// current period with its filter. A page that computes for another period
// saves it first and restores it when it is composed (GardeContexteGlobal).
struct ContexteGlobal {
    uint32_t UtilisateurConnecte = 0;
    uint8_t GenrePeriode = 0;
    uint32_t Periode = 0;
    uint8_t SystemePeriodes = 0;
    BornesDePeriode Filtre;
};
void SauverContexteGlobal(ContexteGlobal &contexte);
void RestaurerContexteGlobal(const ContexteGlobal &contexte);
class GardeContexteGlobal {
public:
    GardeContexteGlobal() { SauverContexteGlobal(contexte_); }
    ~GardeContexteGlobal() { RestaurerContexteGlobal(contexte_); }
    GardeContexteGlobal(const GardeContexteGlobal &) = delete;
    GardeContexteGlobal &operator=(const GardeContexteGlobal &) = delete;

private:
    ContexteGlobal contexte_;
};
