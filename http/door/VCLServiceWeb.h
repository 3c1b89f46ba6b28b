// The HTTP service of the parents' and teachers' spaces, on libmicrohttpd.
//
// Its threads read each request and answer what needs nothing of the
// program; everything else is one job for the Qt main thread:
//   - the path is decoded by the service itself ("%00" stays as it is
//     written), every "\" read as "/", and tested against the
//     exact set of accepted paths: "GET/name" as it stands, "POST/name"
//     without regard to ASCII case. Anything else is answered 404 with a
//     fixed page that never repeats the path;
//   - an accepted GET of a static file of the catalogue is served from the
//     HTTP thread, out of an immutable snapshot of the served names (the
//     request path is never joined to a directory);
//   - any other accepted GET, and every accepted POST once its whole body
//     is read, is handed to the main thread, which walks the request table
//     (keyword and method, ASCII case ignored) and calls the bound handler;
//     the page it composes is the answer ("200 OK", text/html). A composed
//     GET page closes its connection. No match at that point: 404.
//   - a target in absolute form ("http://host/path") is taken as its path
//     when its scheme is the service's and its host the Host of the request
//     or the local address and port of the connection; any other is
//     answered 400 and its connection closed;
//   - a body is taken by its length (Content-Length) only: a request that
//     carries Transfer-Encoding (whatever its coding, beside a length or
//     not, HTTP/1.0 as well) is answered 411 as soon as its head is read,
//     before any byte of its body, and its connection closed: nothing after
//     its head is read;
//   - a body larger than the limit (a GET's as a POST's) is refused with
//     413 before it is read. An empty POST is handled like any other;
//   - HEAD is answered as GET, the same head without the body;
//   - methods other than GET, HEAD and POST get 501;
//   - before any of this, a head that two readers could frame in two ways
//     is answered 400 and its connection closed, nothing after it read: a
//     zero byte or a control byte in the method or the target (a method
//     that is no token), a header name with a blank (before its colon),
//     Content-Length twice or not all digits, Host twice, or none from
//     HTTP/1.1 on, a line folded onto the one before, a zero byte inside a
//     value (the request line and the head read where the library left
//     them, TeteEnPlace.h, which names the three lines that cannot be seen
//     there). (A length that does not read as a number, or a version other
//     than "HTTP/d.d", the library refuses itself, with 400 and a close,
//     before the request reaches the service; so it answers 413 a length
//     past 64 bits, 414 a request line and 431 a head too large for its
//     buffer. Each of these answers of its own is journalled with its
//     status, told by the library's log, and followed by the close in two
//     steps. After a length it cannot read, this version of the library
//     writes its head twice before its body.)
//   - every answer given before the request is read whole (400, 411, 413,
//     429, 503 above, the 404 or 501 of a path or a method refused at its head,
//     and the library's own answers: the library closes the connection
//     after any of them, whatever the request) is followed by a close in
//     two steps
//     (FermetureEnDeuxTemps.h): what the client still sends is read and
//     dropped for a while, so that a client still sending its body reads
//     the answer instead of a reset. At most FermeturesMax connections are
//     held so, FermeturesParAdresse from one address
//     (FermeturesParAdresseLarge from a privileged address); past its
//     address's share, or when every place is held and none can be taken
//     from an address holding more (FermetureEnDeuxTemps.h), the
//     connection is closed at once.
// Every request leaves one line in the event journal (when one is given):
// status 200 when a page or a file was answered, 404 otherwise (501
// answers included), 400 for a refused head, 411 for a body without a
// length, 413 for a refused body, 429 for a body refused for its
// address's share of the bodies' budget, 503 for a body refused for want
// of memory, 408 for a connection cut for its slowness; the library's own
// answers (400, 413, 414, 431) with their status, no method nor path.
//
// Slow and greedy clients (LimitesServiceWeb, before activation):
//   - at most ConnexionsMax connections at once, and ConnexionsParAdresse
//     from one address (ConnexionsParAdresseLarge from a privileged
//     address): a connection beyond takes the place of its own address's
//     oldest waiting connection (no request line or no whole head yet: an
//     idle kept-alive connection, a silent socket), which is closed; with
//     none, it is closed as it is accepted. Only
//     open connections count: one gives its place back as soon as either
//     side closes it (its last answer sent on a closing connection, the
//     client gone, an error, a cut);
//   - a connection that has not sent a whole request line within
//     DelaiReposSecondes of its start (or of the end of its previous
//     request), or whose head is not complete DelaiEnteteSecondes after
//     its request line, is cut; so is a body that has not come at
//     DebitCorpsMin bytes a second after DelaiCorpsSecondes;
//     When every place is taken, a connection from an address that holds
//     fewer places than another (for their shares) takes the place of the
//     oldest waiting connection (no request line or no whole head yet) of
//     the address that holds the most; failing one, of the oldest body of
//     such an address that has not come at DebitCorpsMin from its head
//     (its first second granted, not DelaiCorpsSecondes): a crowd of
//     addresses never keeps another out while it holds waiting
//     connections or late bodies;
//   - bodies declared, being read or handled, share BudgetCorps bytes, and
//     those of one address BudgetCorpsParAdresse (BudgetCorpsParAdresseLarge
//     from a privileged address): a request whose declared body does not
//     fit beside the bodies its address holds is answered 429, beside the
//     bodies of all 503, before it is read. A body is refused only beside
//     bodies held already: alone, it is taken whatever its size against
//     the share or the budget (within the limit). A body of at most
//     TaillePetitCorps (a login, a form) is never refused so: one a
//     connection, they hold at most ConnexionsMax times that beside the
//     budget. Memory freed after a burst is given back to the system;
//   - descriptors: the soft limit of open files is raised to hold the
//     places of every service of the process together (their connections
//     and their connections closing in two steps), and 256 more for the
//     program's own files (journals, kept files, the base, the
//     link: about 50 at rest), so that at least 100 stay free with every
//     place of every service taken. When the hard limit does not allow it,
//     the room left beside that reserve is shared between the services of
//     the process in proportion to the places each asks, whichever starts
//     first; a service given fewer places has smaller shares of them by
//     address, and journals it under its name.
// An address filter (DefinirAdressesAdmises) closes at the accept every
// connection from another address, before anything is read.
//
// Every answer carries "X-Content-Type-Options: nosniff" and
// "Referrer-Policy: same-origin", and the headers given by
// DefinirEntetesReponses; composed pages also "Cache-Control: no-store".
//
// TLS: with a certificate and its key (PEM, DefinirTls before
// activation), the service speaks HTTPS only (TLS 1.2 and 1.3). A client
// silent inside its handshake costs no CPU while it is silent (the HTTP
// threads wait for its bytes), as after it. A pair given while the
// service speaks HTTPS (a renewed certificate) is shown from then on to
// every new connection, without a stop: a connection keeps the pair it
// came under for as long as it lives. A plain HTTP request on a service
// speaking HTTPS (an address typed with http://) is answered in clear, 400,
// with a short page saying to write https:// (with the link to follow
// when its Host and path are plain), and its connection ends; it is a line
// of the event journal, and told once in the diagnostic journal from each
// activation.
//
// The library: the reading of requests in its buffer is written for one
// version of libmicrohttpd (VersionBibliothequeHttpAttendue); the shared
// library keeps its name across versions, so the one loaded is checked at
// every activation, and a service is never activated on another.
//
// Nothing in an HTTP thread touches tables, sessions, settings or the
// request table; the handlers run on the main thread and may pump events
// (a synchronous request to the main server), so another job may run
// inside a handler. Connections wait suspended while their job is queued:
// no HTTP thread ever waits for the main thread.
//
// A service given its own handler (DefinirTraitement) has no request table
// and no accepted paths: every GET (HEAD) and every POST, whatever its path, is
// handed to that handler once its body is read (within the body limit),
// and answered with the status, type and headers the handler gives; its
// connection is closed after the answer. The journal line then carries
// the status the handler gives. The second server, of the SOAP service,
// is such a service.
//
// Stopping (switching Activation off, or destroying the service): no new
// connection is taken, new requests are answered 503 at once, the queued
// jobs are answered 503; once every suspended connection has had its
// answer, every connection is cut, and the daemon stops once the library
// has closed them all (whatever a client sends meanwhile). It may be done
// from inside a handler; that handler's page is then dropped.
#pragma once

#include "http/kit/ChampsFormulaire.h"


#include <atomic>
#include <condition_variable>
#include <deque>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

struct MHD_Daemon;

// The version of libmicrohttpd the reading of requests in its buffer
// (TeteEnPlace.h) is written for.
inline constexpr char VersionBibliothequeHttpAttendue[] = "0.9.75";
// The version text of the library loaded (MHD_get_version()), or the one a
// test gives: DefinirVersionBibliothequeHttp answers the previous one, an
// empty text gives the library's own back. Main thread only.
std::string VersionBibliothequeHttp();
std::string DefinirVersionBibliothequeHttp(std::string version);
// Why the library loaded cannot carry the services, for the operator;
// empty when it is the expected one.
std::string RefusBibliothequeHttp();
class QSocketNotifier;
class TCertificatTls;
class TFermetureEnDeuxTemps;
class TJournalEvenements;
class TServiceWeb;

enum TTypeRequete : uint8_t { RequeteGet = 0, RequetePost = 1 };

// What a handler sees of its request, and the fields it fills for the journal.
class TConnexionHttp {
public:
    std::string Methode;     // "GET", "HEAD" or "POST"
    std::string Chemin;      // decoded, "\" read as "/", from its leading "/"
    std::string Version;     // "HTTP/1.1" ...
    std::string AdressePair; // the peer's IPv4 address as text
    std::string AdresseLocale; // the local end, "address:port" (handler services only)
    bool Chiffree = false;   // came over HTTPS
    std::vector<std::pair<std::string, std::string>> Entetes; // request headers, in order
    std::string Corps;       // the posted body (bytes)
    std::vector<ChampFormulaire> Champs; // its URL-encoded fields

    // Journal: the status written (200 when a handler was found) and the four
    // last arguments of the line (see JournalEvenementsHttp.h).
    int Statut = 404;
    std::string SuiviConnexion;
    bool PageDeConnexion = false; // a login page: counted in a flood (TJournalEvenements::Journaliser)

    // A request header (name without regard to ASCII case); empty when absent.
    std::string Entete(std::string_view nom) const;
};

// What a service's own handler answers.
struct TReponseHttp {
    unsigned Statut = 404;
    std::string TypeContenu; // the Content-Type header (HTML in ISO-8859-1 when empty)
    std::vector<std::pair<std::string, std::string>> Entetes;
    std::string Corps;
};
using TraitementHttp = std::function<void(TConnexionHttp &client, TReponseHttp &reponse)>;

using TypePageHTML = std::function<void(TServiceWeb &sender, TConnexionHttp &client, std::string &pageHtml)>;

// One entry of the request table. Dispatch reads only TypeRequete, MotCle
// and OnComposePageHtml; the other fields are kept for the operator.
struct TRequete {
    bool Default = false;
    bool Enabled = true;
    bool Visible = true;
    std::string Name;
    std::string Commentaire;
    std::string MotCle; // the request path without its leading "/"
    TTypeRequete TypeRequete = RequeteGet;
    TypePageHTML OnComposePageHtml;
};

// A declared body of at most this many bytes is never refused for want of
// room in the bodies' budget.
inline constexpr uint64_t TaillePetitCorps = 4096;

struct LimitesServiceWeb {
    unsigned ConnexionsMax = 1024;
    unsigned ConnexionsParAdresse = 64;
    unsigned ConnexionsParAdresseLarge = 512;
    // Connections answered before their request was read whole, held
    // while they close in two steps: in all, and from one address (a
    // privileged address).
    unsigned FermeturesMax = 128;
    unsigned FermeturesParAdresse = 16;
    unsigned FermeturesParAdresseLarge = 64;
    unsigned DelaiReposSecondes = 30;
    unsigned DelaiEnteteSecondes = 10;
    unsigned DelaiCorpsSecondes = 10;
    unsigned DebitCorpsMin = 4096;         // bytes a second
    uint64_t BudgetCorps = 64ULL << 20;    // bytes
    // Bytes of that budget one address may hold (a privileged address).
    uint64_t BudgetCorpsParAdresse = 4ULL << 20;
    uint64_t BudgetCorpsParAdresseLarge = 32ULL << 20;
};

class TServiceWeb {
public:
    static constexpr int DelaiInactiviteSecondes = 30;
    static constexpr unsigned FilsHttp = 4;

    // Created on the main thread, whose event loop runs the jobs.
    TServiceWeb();
    ~TServiceWeb();
    TServiceWeb(const TServiceWeb &) = delete;
    TServiceWeb &operator=(const TServiceWeb &) = delete;

    // The request table; main thread only.
    std::vector<TRequete> Requetes;
    // The entry of a keyword and method (exact keyword), or nullptr.
    TRequete *Requete(std::string_view motCle, TTypeRequete type);

    // Listening on all IPv4 addresses of the port. Switching on answers 0,
    // or the system's error code when the port cannot be opened (13 access
    // refused, 98 address in use, 22 for a port text that is no port ...),
    // ELIBBAD when the library loaded is not the expected one; the service
    // then stays off.
    int DefinirActivation(bool active);
    bool Activation() const { return daemon_ != nullptr; }
    // The port as text ("80" at creation); taken at the next activation.
    void DefinirPort(std::string port) { port_ = std::move(port); }
    const std::string &Port() const { return port_; }
    // The port actually listened on (the one the system chose for "0").
    uint16_t PortEcoute() const { return portEcoute_; }
    // The pending error of the listening socket (its SO_ERROR), 0 when
    // there is none or nothing listens.
    int ErreurEcoute() const;

    // Replaces the accepted paths by the "#"-separated list of elements
    // "GET/" or "POST/" + path (every "\" read as "/").
    void DefinirCheminsAcceptes(std::string_view liste);
    // Replaces the accepted paths and the static files (served name -> full
    // path) in one swap: no request sees the new paths with the old files.
    void DefinirCheminsEtFichiers(std::string_view liste, const std::map<std::string, std::string> &fichiers);
    // The largest posted body taken (1 MiB at creation).
    void DefinirTailleMaxCorps(uint64_t octets);
    // The handler of every request (see above), given before activation;
    // main thread only.
    void DefinirTraitement(TraitementHttp traitement);
    // The event journal (none at creation); given before activation.
    void DefinirJournal(TJournalEvenements *journal) { journal_ = journal; }
    // The bounds against slow and greedy clients, taken at the next activation.
    void DefinirLimites(const LimitesServiceWeb &limites);
    // Those in force: an activation under a limit of open files too low for
    // every place gives fewer places, and smaller shares of them by address,
    // until the next activation.
    const LimitesServiceWeb &Limites() const { return limites_; }
    // The name that begins the service's lines in the diagnostic journal
    // ("Service web" at creation).
    void DefinirNom(std::string nom) { nom_ = std::move(nom); }
    // The addresses that get the larger share of connections (privileged
    // addresses); any thread may read them, the main thread gives them.
    void DefinirAdressesLarges(const std::vector<std::string> &adresses);
    // Only these addresses may connect (none when the list is empty);
    // without a filter (nullopt, at creation), every address may.
    void DefinirAdressesAdmises(std::optional<std::vector<std::string>> adresses);
    // Headers added to every answer (a framing policy ...).
    void DefinirEntetesReponses(std::vector<std::pair<std::string, std::string>> entetes);
    // HTTPS with this certificate (chain) and private key, both PEM texts
    // (CertificatTls.h), from the next activation; two empty texts give
    // plain HTTP back. A pair that cannot be read keeps the next
    // activation from starting (EPROTO).
    void DefinirTls(std::string certificat, std::string cle);
    // HTTPS with this pair (nullptr: plain HTTP) from the next activation,
    // and at once for every new connection while the service speaks HTTPS.
    void DefinirTls(std::shared_ptr<const TCertificatTls> certificat);
    bool Tls() const { return tls_; }
    // The pair new connections are shown while the service speaks HTTPS
    // (nullptr otherwise); any thread.
    std::shared_ptr<const TCertificatTls> CertificatMontre() const;
    // The library can speak TLS.
    static bool TlsDisponible();

    // The value of a posted field (ASCII case of the name ignored); empty when absent.
    static std::string ValeurChampPoste(const TConnexionHttp &client, std::string_view nom);

    // Jobs waiting for the main thread (tests).
    size_t TachesEnAttente() const;
    // Told on the main thread after each job handed to it: the
    // milliseconds it waited for the main thread, then those the main
    // thread spent on it (bench).
    std::function<void(double attenteMs, double traitementMs)> SurTacheTraitee;
    // Connections open now (neither side closed them), and bytes of bodies
    // held now (tests, bench).
    size_t ConnexionsOuvertes() const;
    uint64_t CorpsRetenus() const { return corpsRetenus_.load(); }

    // The service's own probe (SondeServiceWeb.h), told before it connects
    // the source port it holds on the loopback address: that one
    // connection, from 127.0.0.1 and that port, is admitted whatever the
    // door holds (beyond its address's share and the whole count, by one),
    // and its place is never taken by a newcomer. No other connection
    // passes as it: the probe's socket holds its port (bound without
    // sharing), and only the loopback address is taken. Any thread.
    void AttendreSonde(uint16_t portSource);
    // How far the probe's connection went in the service.
    enum EtapeSonde : uint8_t {
        SondeNonVue,   // never reached the service
        SondeAcceptee, // accepted, its request not read whole
        SondeRecue,    // its request read, being answered (the main thread's job)
        SondeRepondue, // its answer sent
    };
    struct VueSonde {
        EtapeSonde Etape = SondeNonVue;
        // Connections offered at the door and requests ended, others than
        // the probe's, since it was told: the service's threads at work.
        uint64_t Activite = 0;
        size_t Ouvertes = 0;      // connections open now
        size_t Max = 0;           // of the places of the door
        size_t TachesEnAttente = 0; // jobs waiting for the main thread
    };
    // What the service saw of the probe told last, which it then forgets
    // (its port no longer passes).
    VueSonde FinSonde();

private:
    struct Tache;
    struct Contexte;
    struct Instantane;
    struct Suivi;
    friend struct AppelsMhd;

    void Arreter();
    // No pair is shown once nothing listens.
    void OublierCertificatMontre();
    void FermerConnexions();
    void Surveiller();
    // A body's room in the bodies' budget: taken, or refused for its
    // address's share or for the whole budget.
    enum class Reservation : uint8_t { Faite, PartTenue, BudgetTenu };
    Reservation ReserverCorps(const std::string &adresse, uint64_t octets, uint64_t part);
    void RendreCorps(const std::string &adresse, uint64_t octets);
    void TraiterFile();
    void Traiter(const std::shared_ptr<Tache> &tache);
    void Repondre(const std::shared_ptr<Tache> &tache, unsigned statut, std::string corps, bool fermer,
                  std::string type = std::string(), std::vector<std::pair<std::string, std::string>> entetes = {});
    void Journaliser(const TConnexionHttp &connexion, const std::string &methode) const;
    std::shared_ptr<const Instantane> InstantaneCourant() const;
    void RemplacerInstantane(std::shared_ptr<const Instantane> instantane);

    std::string nom_ = "Service web";
    std::string port_ = "80";
    uint16_t portEcoute_ = 0;
    int socketEcoute_ = -1;
    MHD_Daemon *daemon_ = nullptr;
    TJournalEvenements *journal_ = nullptr;
    TraitementHttp traitement_;
    // Jobs reach the main thread through a queue; an eventfd watched on the
    // main thread's event loop wakes it.
    int reveil_ = -1;
    std::unique_ptr<QSocketNotifier> notificateur_;
    std::deque<std::shared_ptr<Tache>> file_;

    mutable std::mutex verrou_;
    std::condition_variable changement_;
    std::shared_ptr<const Instantane> instantane_;
    std::set<std::shared_ptr<Tache>> enAttente_;
    size_t suspendues_ = 0;
    bool fermeture_ = false;
    // From the start of a stop to its end, the accept refuses every
    // newcomer. (The library's own way of closing its door, on epoll with
    // a pool of threads, races with those threads and may abort the
    // process; the library closes the listening socket as it stops.)
    std::atomic<bool> porteFermee_{false};

    LimitesServiceWeb limites_, limitesDemandees_;
    // HTTPS asked, with the pair of the next activation (nullptr when the
    // texts given could not be read); main thread only.
    bool tls_ = false;
    std::shared_ptr<const TCertificatTls> certificatTls_;
    // The pair shown to new connections, from an activation under TLS to
    // the stop; guarded by verrouTls_.
    mutable std::mutex verrouTls_;
    std::shared_ptr<const TCertificatTls> certificatMontre_;
    // A plain HTTP request was told in the diagnostic journal since the
    // activation.
    std::atomic<bool> httpSurHttpsDit_{false};
    // The connections open, for their limits and their deadlines; guarded
    // by verrouSuivi_ (a connection's record lives from its start to its
    // close; its HTTP thread updates its phase without the lock).
    mutable std::mutex verrouSuivi_;
    std::set<Suivi *> suivis_;
    // The connections neither side has closed yet, in all and by address:
    // the shares of the accept.
    size_t ouvertes_ = 0;
    uint64_t arrivees_ = 0; // connections started so far, their order of arrival
    size_t admises_ = 0;    // admitted at the accept, their start not told yet
    std::unordered_map<std::string, unsigned> parAdresse_;
    uint64_t coupees_ = 0, refusees_ = 0; // told by the watch, then reset
    // The probe told (AttendreSonde), guarded by verrouSuivi_: its source
    // port until it is admitted, then until its record is made; its number
    // (its record's, 0 for any other connection), how far it went, and the
    // activity counted when it was told.
    uint16_t portSonde_ = 0, sondeAdmise_ = 0;
    uint64_t numeroSonde_ = 0;
    EtapeSonde etapeSonde_ = SondeNonVue;
    uint64_t activiteAvantSonde_ = 0;
    std::atomic<uint64_t> activite_{0};
    std::atomic<uint64_t> corpsRetenus_{0};
    // Bytes of the bodies' budget held by address; guarded by verrouCorps_.
    std::mutex verrouCorps_;
    std::unordered_map<std::string, uint64_t> corpsParAdresse_;
    // The connections answered before their request was read whole, closed
    // in two steps, from activation to stop.
    std::unique_ptr<TFermetureEnDeuxTemps> enDeuxTemps_;
    // The descriptors counted for this service's places, from activation
    // to stop, among those of every service of the process.
    uint64_t descripteurs_ = 0;
    // The watch of the deadlines, from activation to stop.
    std::thread veille_;
    std::mutex verrouVeille_;
    std::condition_variable reveilVeille_;
    bool finVeille_ = false;
};
