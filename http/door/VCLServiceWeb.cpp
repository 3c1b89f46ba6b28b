// The room http/door/: the door of the two HTTP services (the event loop over
// libmicrohttpd, requests read in place, the closing in two steps, the
// probe, the event journal, the authentication headers, the catalogue of
// the delivered web files). It includes the kit and tls.

#include "http/door/VCLServiceWeb.h"

#include "foundation/Collation.h"
#include "foundation/Journal.h"
#include "foundation/Utilitaires.h"
#include "http/tls/CertificatTls.h"
#include "http/door/FermetureEnDeuxTemps.h"
#include "http/door/JournalEvenementsHttp.h"
#include "http/door/TeteEnPlace.h"
#include "http/door/WebServiceAuthentification.h"
#include "link/CryptageClientServeur.h"

#include <gnutls/abstract.h>
#include <gnutls/gnutls.h>
#include <microhttpd.h>

#include <QSocketNotifier>

#include <arpa/inet.h>
#include <fcntl.h>
#include <malloc.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdarg>
#include <cstring>
#include <chrono>
#include <optional>
#include <unordered_map>
#include <unordered_set>

// The checks of the request line and the head read them where this
// version of the library leaves them in its buffer (TeteEnPlace.h):
// another version must be checked against them first. The header pins the
// build; the library loaded is checked at each activation.
static_assert(MHD_VERSION == 0x00097500, "the in-place head checks of TeteEnPlace.h are made for libmicrohttpd 0.9.75");
static_assert(std::string_view(VersionBibliothequeHttpAttendue) == "0.9.75");

namespace {

constexpr uint64_t TailleMaxCorpsInitiale = 1048576;
constexpr auto AttenteArretMax = std::chrono::seconds(2);
// A stop waits this long at most for the library to close every
// connection before its own stop begins, looking this often.
constexpr auto AttenteFermetureMax = std::chrono::seconds(2);
constexpr auto PasFermeture = std::chrono::milliseconds(1);
// The queue of connections not yet accepted: room for a burst of them (the
// system caps it at its own maximum), so that a flood of connections closed
// at the accept does not make a normal client's connection wait for a retry.
constexpr int FileEcoute = 4096;
// Room taken at once for a body; the rest as it comes.
constexpr size_t ReserveInitialeCorps = 65536;
// The watch of the deadlines wakes this often.
constexpr auto PeriodeVeille = std::chrono::milliseconds(200);
// Counts of cut and refused connections go to the diagnostic journal at most this often.
constexpr int64_t PeriodeBilanMs = 60000;
// Memory held for a connection by the library (its buffer pool).
constexpr uint64_t MemoireParConnexion = 32768;
// Memory given back to the system once what connections and bodies hold
// has fallen this much below its peak.
constexpr uint64_t SeuilRenduMemoire = 8ULL << 20;
// Descriptors kept for the program's own files (journals, kept files, the
// base, the link, the services' own: about 50 at rest) beside the places of
// every service, so that at least 100 stay free with every place taken.
constexpr rlim_t DescripteursReserves = 256;
// Every place taken, a body counts as late once it has not come at the
// minimum rate from its head, this first part of a second granted (not the
// first seconds of its deadline): a newcomer may then take its place.
constexpr int64_t GraceCorpsPorteePleineMs = 1000;
constexpr char TexteServeurSature[] = "Le serveur est satur\xE9 ! Veuillez r\xE9it\xE9rer votre demande plus tard";
// A body refused for its address's share of the bodies' budget: the
// address's own bodies being sent hold it.
constexpr char TextePartAdresse[] = "Trop d'envois en cours depuis votre adresse ! Veuillez r\xE9it\xE9rer votre "
                                    "demande lorsqu'ils seront termin\xE9s";

enum PhaseConnexion : uint8_t {
    PhaseRepos,      // before a request line
    PhaseEntete,     // from the request line to the end of the head
    PhaseCorps,      // a body being read
    PhaseTraitement, // being answered
};

int64_t MaintenantMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The answers the HTTP library gives on its own, before the service sees
// the request (a request line too long or that it cannot read, a head too
// large, a Content-Length it cannot read), are told by its log: their
// statuses, on the thread of their connection, until they are matched to
// it when its request ends or when it closes. A few at most, each matched
// within moments (the answer is sent, then the connection closed).
constexpr std::string_view MessageRefusBibliotheque = "Error processing request (HTTP response code is %u";
constexpr size_t RefusEnAttenteMax = 16;
constexpr int64_t AgeMaxRefusEnAttenteMs = 2000;

struct RefusBibliotheque {
    unsigned Statut = 0;
    int64_t Instant = 0; // ms of the steady clock
};
thread_local std::vector<RefusBibliotheque> RefusEnAttente;

// The service whose accept admitted a connection on this thread, until the
// library tells that connection's start (on the same thread, moments
// later); nullptr when there is none.
thread_local const TServiceWeb *AdmissionEnCours = nullptr;

void JournalBibliotheque(void *, const char *format, va_list arguments)
{
    if (format == nullptr || !std::string_view(format).starts_with(MessageRefusBibliotheque))
        return;
    va_list copie;
    va_copy(copie, arguments);
    const unsigned statut = va_arg(copie, unsigned);
    va_end(copie);
    if (RefusEnAttente.size() >= RefusEnAttenteMax)
        RefusEnAttente.erase(RefusEnAttente.begin());
    RefusEnAttente.push_back({statut, MaintenantMs()});
}

// The oldest answer of the library on this thread still to match (with
// `statut`, of any status when 0), taken out; 0 when there is none. Those
// too old to be matched any more are dropped.
unsigned PrendreRefusEnAttente(unsigned statut = 0)
{
    const int64_t maintenant = MaintenantMs();
    std::erase_if(RefusEnAttente,
                  [maintenant](const RefusBibliotheque &r) { return maintenant - r.Instant > AgeMaxRefusEnAttenteMs; });
    const auto it = std::find_if(RefusEnAttente.begin(), RefusEnAttente.end(),
                                 [statut](const RefusBibliotheque &r) { return statut == 0 || r.Statut == statut; });
    if (it == RefusEnAttente.end())
        return 0;
    const unsigned pris = it->Statut;
    RefusEnAttente.erase(it);
    return pris;
}

constexpr char PageIntrouvable[] =
    "<HTML><HEAD><TITLE>404 Not Found</TITLE></HEAD><BODY><H1>Not Found</H1>"
    "The requested URL / was not found on this server.<P></BODY></HTML>";
constexpr char PageTropGrande[] =
    "<HTML><HEAD><TITLE>413 Request Entity Too Large</TITLE></HEAD><BODY><H1>Request Entity Too Large</H1>"
    "</BODY></HTML>";
constexpr char PageNonGeree[] =
    "<HTML><HEAD><TITLE>501 Unimplemented</TITLE></HEAD><BODY><H1>Unimplemented</H1></BODY></HTML>";
constexpr char PageRequeteInvalide[] =
    "<HTML><HEAD><TITLE>400 Bad Request</TITLE></HEAD><BODY><H1>Bad Request</H1></BODY></HTML>";
constexpr char PageLongueurRequise[] =
    "<HTML><HEAD><TITLE>411 Length Required</TITLE></HEAD><BODY><H1>Length Required</H1></BODY></HTML>";
constexpr char SchemaHttp[] = "http";
constexpr char SchemaHttps[] = "https";
constexpr std::string_view SeparateurSchema = "://";
constexpr char PortParDefautHttp[] = ":80";
constexpr char PortParDefautHttps[] = ":443";
constexpr char PageErreurInterne[] = "Erreur interne !";
constexpr char TypeHtml[] = "text/html; charset=ISO-8859-1";

bool EgauxSansCasseAscii(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), CaracteresEgauxSansCasse);
}

std::string TypeContenu(std::string_view nom)
{
    const size_t point = nom.rfind('.');
    const std::string extension = point == std::string_view::npos ? std::string() : MinusculesLatin1(nom.substr(point));
    if (extension == ".js")
        return "application/javascript; charset=ISO-8859-1";
    if (extension == ".css")
        return "text/css; charset=ISO-8859-1";
    if (extension == ".gif")
        return "image/gif";
    if (extension == ".jpg" || extension == ".jpeg")
        return "image/jpeg";
    if (extension == ".png")
        return "image/png";
    if (extension == ".ico")
        return "image/x-icon";
    if (extension == ".txt")
        return "text/plain; charset=ISO-8859-1";
    if (extension == ".htm" || extension == ".html")
        return TypeHtml;
    return "application/octet-stream";
}

// The local end of the connection, "address:port"; empty when unknown.
std::string AdresseLocale(MHD_Connection *connexion)
{
    const MHD_ConnectionInfo *info = MHD_get_connection_info(connexion, MHD_CONNECTION_INFO_CONNECTION_FD);
    sockaddr_in locale{};
    socklen_t taille = sizeof locale;
    if (info == nullptr || ::getsockname(info->connect_fd, reinterpret_cast<sockaddr *>(&locale), &taille) != 0 ||
        locale.sin_family != AF_INET)
        return std::string();
    char texte[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &locale.sin_addr, texte, sizeof texte);
    return std::string(texte) + ":" + std::to_string(ntohs(locale.sin_port));
}

std::string TexteAdresse(const sockaddr *adresse)
{
    if (adresse == nullptr || adresse->sa_family != AF_INET)
        return std::string();
    char texte[INET_ADDRSTRLEN] = {};
    const auto *ipv4 = reinterpret_cast<const sockaddr_in *>(adresse);
    inet_ntop(AF_INET, &ipv4->sin_addr, texte, sizeof texte);
    return texte;
}

std::string AdressePair(MHD_Connection *connexion)
{
    const MHD_ConnectionInfo *info = MHD_get_connection_info(connexion, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    return info == nullptr ? std::string() : TexteAdresse(info->client_addr);
}

// The descriptors of the places of the services of the process: those the
// active services count on, and those every service asks (active or not).
struct DescripteursRetenus {
    std::mutex Verrou;
    rlim_t Retenus = 0;
    rlim_t Demandes = 0;
};

DescripteursRetenus &Descripteurs()
{
    static DescripteursRetenus descripteurs;
    return descripteurs;
}

rlim_t PlacesDemandees(const LimitesServiceWeb &limites)
{
    return rlim_t{limites.ConnexionsMax} + limites.FermeturesMax;
}

// A service of the process asks `apres` places where it asked `avant`.
void DemanderDescripteurs(rlim_t avant, rlim_t apres)
{
    DescripteursRetenus &d = Descripteurs();
    std::lock_guard<std::mutex> garde(d.Verrou);
    d.Demandes = d.Demandes - std::min(avant, d.Demandes) + apres;
}

// Room in the process's table of descriptors for the `besoin` places of a
// service, beside the places the active services hold and the reserve of
// the program's own files: the soft limit is raised towards the hard one.
// When the hard limit is too low, the room beside the reserve (half the
// limit when it is below twice the reserve) is shared in proportion to the
// places every service of the process asks, so that the one started last
// finds its part whichever it is. Answers how many are counted for the
// caller (all of them when the limit allows it), given back by
// RendreDescripteurs.
rlim_t RetenirDescripteurs(rlim_t besoin)
{
    DescripteursRetenus &d = Descripteurs();
    std::lock_guard<std::mutex> garde(d.Verrou);
    rlim_t accordes = besoin;
    rlimit limite{};
    if (::getrlimit(RLIMIT_NOFILE, &limite) == 0 && limite.rlim_cur != RLIM_INFINITY) {
        const rlim_t voulu = d.Retenus + besoin + DescripteursReserves;
        if (limite.rlim_cur < voulu) {
            rlimit nouvelle = limite;
            nouvelle.rlim_cur = limite.rlim_max == RLIM_INFINITY ? voulu : std::min(voulu, limite.rlim_max);
            if (::setrlimit(RLIMIT_NOFILE, &nouvelle) == 0)
                limite = nouvelle;
        }
        if (limite.rlim_cur < voulu) {
            const rlim_t salle = limite.rlim_cur > 2 * DescripteursReserves ? limite.rlim_cur - DescripteursReserves
                                                                            : limite.rlim_cur / 2;
            const rlim_t libres = salle > d.Retenus ? salle - d.Retenus : 0;
            const rlim_t part = salle * besoin / std::max(d.Demandes, besoin);
            accordes = std::min({besoin, libres, part});
        }
    }
    d.Retenus += accordes;
    return accordes;
}

void RendreDescripteurs(rlim_t nombre)
{
    DescripteursRetenus &d = Descripteurs();
    std::lock_guard<std::mutex> garde(d.Verrou);
    d.Retenus -= std::min(nombre, d.Retenus);
}

MHD_Result AjouterEntete(void *cls, MHD_ValueKind, const char *nom, const char *valeur)
{
    auto *entetes = static_cast<std::vector<std::pair<std::string, std::string>> *>(cls);
    entetes->emplace_back(nom != nullptr ? nom : "", valeur != nullptr ? valeur : "");
    return MHD_YES;
}

using EntetesHttp = std::vector<std::pair<std::string, std::string>>;

// A head whose body or target two readers could take in two ways: a name
// that is no token (a blank before its colon ...), a value holding a lone
// carriage return, several lengths or a length that is not all digits (read
// as the library reads it: its blanks before it skipped, those after it
// kept, "3 " is no length), several Host, or none in HTTP/1.1.
bool CadrageAmbigu(const EntetesHttp &entetes, std::string_view version)
{
    size_t longueurs = 0, hotes = 0;
    for (const auto &[nom, valeur] : entetes) {
        if (nom.empty() || !std::all_of(nom.begin(), nom.end(), CaractereJeton) ||
            valeur.find('\r') != std::string::npos)
            return true;
        if (EgauxSansCasseAscii(nom, MHD_HTTP_HEADER_CONTENT_LENGTH)) {
            const auto chiffre = [](char c) { return c >= '0' && c <= '9'; };
            if (++longueurs > 1 || valeur.empty() || !std::all_of(valeur.begin(), valeur.end(), chiffre))
                return true;
        } else if (EgauxSansCasseAscii(nom, MHD_HTTP_HEADER_HOST)) {
            ++hotes;
        }
    }
    return hotes > 1 || (hotes == 0 && version != MHD_HTTP_VERSION_1_0);
}

// A body announced by a transfer coding (whatever it is), not by its length.
bool CorpsSansLongueur(const EntetesHttp &entetes)
{
    return std::any_of(entetes.begin(), entetes.end(), [](const auto &entete) {
        return EgauxSansCasseAscii(entete.first, MHD_HTTP_HEADER_TRANSFER_ENCODING);
    });
}

// The first value of a header (name without regard to ASCII case); empty when absent.
std::string_view ValeurEntete(const EntetesHttp &entetes, std::string_view nom)
{
    for (const auto &[n, v] : entetes)
        if (EgauxSansCasseAscii(n, nom))
            return v;
    return {};
}

MHD_Result AjouterChampEnPlace(void *cls, MHD_ValueKind, const char *nom, size_t tailleNom, const char *valeur,
                               size_t tailleValeur)
{
    static_cast<std::vector<ChampEnPlace> *>(cls)->push_back({nom, tailleNom, valeur, tailleValeur});
    return MHD_YES;
}

// The request line and the head of the request, where the library left
// them, hide a line or a byte from the method, the target, the version and
// the fields it gives (TeteEnPlace.h).
bool TeteDissimuleeMhd(MHD_Connection *connexion, const char *methode, const CibleBrute &cible, const char *version)
{
    const MHD_ConnectionInfo *info = MHD_get_connection_info(connexion, MHD_CONNECTION_INFO_REQUEST_HEADER_SIZE);
    if (info == nullptr || methode == nullptr || version == nullptr || LigneDissimulee(methode, cible, version))
        return true;
    std::vector<ChampEnPlace> champs;
    MHD_get_connection_values_n(connexion, MHD_HEADER_KIND, AjouterChampEnPlace, &champs);
    return TeteDissimule(methode, info->header_size, version, champs);
}

bool CaractereDeSchema(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '+' || c == '-' ||
           c == '.';
}

// The scheme of a request target in absolute form ("http://host/path");
// empty for any other target (a path ...).
std::string_view SchemaCible(std::string_view cible)
{
    const size_t separateur = cible.find(SeparateurSchema);
    if (separateur == std::string_view::npos || separateur == 0 ||
        !std::isalpha(static_cast<unsigned char>(cible[0])))
        return {};
    const std::string_view schema = cible.substr(0, separateur);
    return std::all_of(schema.begin(), schema.end(), CaractereDeSchema) ? schema : std::string_view();
}

// A target in absolute form names this service when its scheme is the
// service's and its authority (no user, nothing escaped) is the Host of the
// request or the local end of the connection ("address:port", the address
// alone on the scheme's own port): the length of its "scheme://authority"
// part, which the path follows; nullopt for any other host.
std::optional<size_t> PrefixeCibleAbsolue(std::string_view cible, bool tls, std::string_view hote,
                                          std::string_view adresseLocale)
{
    const std::string_view schema = SchemaCible(cible);
    const size_t debut = schema.size() + SeparateurSchema.size();
    const std::string_view autorite = cible.substr(debut, cible.find_first_of("/?#", debut) - debut);
    if (!EgauxSansCasseAscii(schema, tls ? SchemaHttps : SchemaHttp) || autorite.empty() ||
        autorite.find_first_of("@%") != std::string_view::npos)
        return std::nullopt;
    const std::string_view portParDefaut = tls ? PortParDefautHttps : PortParDefautHttp;
    const std::string_view adresseSeule = adresseLocale.substr(0, adresseLocale.size() - portParDefaut.size());
    const bool propre = (!hote.empty() && EgauxSansCasseAscii(autorite, hote)) || autorite == adresseLocale ||
                        (adresseLocale.ends_with(portParDefaut) && autorite == adresseSeule);
    return propre ? std::optional<size_t>(debut + autorite.size()) : std::nullopt;
}

// The headers of every answer.
void AjouterEntetesCommunes(MHD_Response *reponse, const EntetesHttp &entetes)
{
    MHD_add_response_header(reponse, "X-Content-Type-Options", "nosniff");
    MHD_add_response_header(reponse, "Referrer-Policy", "same-origin");
    for (const auto &[nom, valeur] : entetes)
        MHD_add_response_header(reponse, nom.c_str(), valeur.c_str());
}

MHD_Result RepondreTexte(MHD_Connection *connexion, unsigned statut, std::string_view corps, bool fermer,
                         const char *type = TypeHtml, const EntetesHttp &entetes = {},
                         const EntetesHttp &communes = {})
{
    MHD_Response *reponse =
        MHD_create_response_from_buffer(corps.size(), const_cast<char *>(corps.data()), MHD_RESPMEM_MUST_COPY);
    if (reponse == nullptr)
        return MHD_NO;
    AjouterEntetesCommunes(reponse, communes);
    if (type != nullptr && *type != '\0')
        MHD_add_response_header(reponse, MHD_HTTP_HEADER_CONTENT_TYPE, type);
    for (const auto &[nom, valeur] : entetes)
        MHD_add_response_header(reponse, nom.c_str(), valeur.c_str());
    if (fermer) {
        MHD_add_response_header(reponse, MHD_HTTP_HEADER_CONNECTION, "close");
        MHD_add_response_header(reponse, "Proxy-Connection", "Close");
    }
    const MHD_Result r = MHD_queue_response(connexion, statut, reponse);
    MHD_destroy_response(reponse);
    return r;
}

// The port text: decimal digits, at most 65535.
bool LirePort(const std::string &texte, uint16_t &port)
{
    unsigned valeur = 0;
    const char *fin = texte.data() + texte.size();
    const auto r = std::from_chars(texte.data(), fin, valeur);
    if (texte.empty() || r.ec != std::errc() || r.ptr != fin || valeur > 65535)
        return false;
    port = static_cast<uint16_t>(valeur);
    return true;
}

} // namespace

// ---------------------------------------------------------------- the library

namespace {

std::string &VersionBibliothequeDonnee()
{
    static std::string version;
    return version;
}

} // namespace

std::string VersionBibliothequeHttp()
{
    const std::string &donnee = VersionBibliothequeDonnee();
    if (!donnee.empty())
        return donnee;
    const char *version = MHD_get_version();
    return version != nullptr ? version : "";
}

std::string DefinirVersionBibliothequeHttp(std::string version)
{
    std::string precedente = std::move(VersionBibliothequeDonnee());
    VersionBibliothequeDonnee() = std::move(version);
    return precedente;
}

std::string RefusBibliothequeHttp()
{
    const std::string version = VersionBibliothequeHttp();
    if (version == VersionBibliothequeHttpAttendue)
        return std::string();
    return "La biblioth\xE8que HTTP charg\xE9" "e est libmicrohttpd " + version +
           " ; le programme est fait pour la " + VersionBibliothequeHttpAttendue;
}

// ---------------------------------------------------------------- shared state

struct TServiceWeb::Instantane {
    std::unordered_set<std::string> Get;  // exact paths
    std::unordered_set<std::string> Post; // ASCII lower case
    struct Fichier {
        std::string Chemin;
        std::string Type;
    };
    std::unordered_map<std::string, Fichier> Fichiers; // "/" + served name
    uint64_t TailleMaxCorps = TailleMaxCorpsInitiale;
    bool ToutAccepter = false; // a service with its own handler
    std::unordered_set<std::string> Larges;  // addresses with the larger share
    bool Filtre = false;                     // only Admises may connect
    std::unordered_set<std::string> Admises;
    EntetesHttp EntetesCommunes;             // added to every answer
};

// One connection, from its start to its close. Its HTTP thread moves its
// phase on; the watch reads it under verrouSuivi_, which also guards
// Coupee and the membership of the service's set.
struct TServiceWeb::Suivi {
    int Fd = -1;
    std::string Adresse;
    std::atomic<uint8_t> Phase{PhaseRepos};
    std::atomic<int64_t> Debut{0}; // ms of the steady clock, when the phase began
    uint64_t Arrivee = 0; // its rank among the service's connections, of the oldest first
    std::atomic<uint64_t> Octets{0}; // body bytes come
    bool Coupee = false;
    // Counted among the open connections (and its address's), until
    // either side closes it.
    bool Comptee = true;
    // Answered before its request was read whole: closed in two steps.
    std::atomic<bool> EnDeuxTemps{false};
    // A request line has come since the last request ended (its HTTP
    // thread's only).
    bool RequeteVue = false;
    // Under TLS, the pair its handshake shows: the one in force when it
    // came, kept for as long as it lives.
    std::shared_ptr<const TCertificatTls> Certificat;
    // The service's own probe: its number (AttendreSonde), 0 for any other.
    uint64_t Sonde = 0;
    // Under TLS: its service, and whether its first byte was looked at
    // (its HTTP thread's only).
    TServiceWeb *Service = nullptr;
    bool PremierOctetVu = false;
};

// One job for the main thread, and its answer.
// Locking: the service's lock guards every field but Connexion (the main
// thread's); no libmicrohttpd function is called while it is held.
struct TServiceWeb::Tache {
    TConnexionHttp Connexion;
    MHD_Connection *Mhd = nullptr; // until the request is completed
    bool Suspendue = false;        // its connection was suspended, until the request completes
    bool Repondue = false;
    unsigned StatutHttp = 0;
    std::string CorpsReponse;
    bool Fermer = false;
    std::string TypeReponse = TypeHtml;
    EntetesHttp EntetesReponse;
    std::chrono::steady_clock::time_point Confiee; // handed to the main thread
};

// The state of one request on its HTTP thread.
struct TServiceWeb::Contexte {
    bool Entame = false;
    std::string Cible; // the request target as it came
    CibleBrute Brute;  // where it lies in the library's buffer, read before the library decodes it
    std::string Chemin;
    std::optional<TServiceWeb::Instantane::Fichier> Fichier; // an accepted GET of a static file
    std::string Corps;
    uint64_t Annoncee = 0; // the body's declared length
    uint64_t Reserve = 0;  // bytes of the body budget held by this request (none for a small body)
    std::string Adresse;   // the peer, whose share holds them
    std::shared_ptr<TServiceWeb::Tache> Travail;
    bool Fermer = false; // the connection closes once this request is answered
};

std::string TConnexionHttp::Entete(std::string_view nom) const { return std::string(ValeurEntete(Entetes, nom)); }

// ---------------------------------------------------------------- plain HTTP on HTTPS

namespace {

// What is read of a plain HTTP request on the HTTPS port, at most.
constexpr size_t TeteHttpSurHttpsMax = 4096;
constexpr size_t LongueurMaxMethode = 16;
constexpr size_t LongueurMaxHote = 255;
constexpr size_t LongueurMaxCheminLien = 255;

struct RequeteEnClair {
    std::string Methode; // capital letters, else empty
    std::string Chemin;  // the target as it came, up to its query
    std::string Hote;    // a Host of letters, digits, "-", ".", ":", "[" and "]", else empty
};

RequeteEnClair LireRequeteEnClair(std::string_view recu)
{
    RequeteEnClair requete;
    const std::string_view ligne = recu.substr(0, recu.find_first_of("\r\n"));
    const size_t espace = ligne.find(' ');
    const std::string_view methode = ligne.substr(0, std::min(espace, ligne.size()));
    if (!methode.empty() && methode.size() <= LongueurMaxMethode &&
        std::all_of(methode.begin(), methode.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
        requete.Methode = methode;
    if (espace != std::string_view::npos) {
        const std::string_view cible = ligne.substr(espace + 1);
        requete.Chemin = cible.substr(0, cible.find_first_of(" ?"));
    }
    for (size_t debut = recu.find('\n'); debut != std::string_view::npos; debut = recu.find('\n', debut + 1)) {
        const std::string_view entete = recu.substr(debut + 1, recu.find_first_of("\r\n", debut + 1) - debut - 1);
        if (entete.size() < 5 || !EgauxSansCasseAscii(entete.substr(0, 5), "host:"))
            continue;
        const size_t valeur = entete.find_first_not_of(" \t", 5);
        const std::string_view hote = valeur == std::string_view::npos ? std::string_view() : entete.substr(valeur);
        if (!hote.empty() && hote.size() <= LongueurMaxHote &&
            std::all_of(hote.begin(), hote.end(), [](char c) {
                return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("-.:[]", c) != nullptr;
            }))
            requete.Hote = hote;
        break;
    }
    return requete;
}

// The page: to write https://, and the address to follow when it is
// plain (no character of it then needs escaping in the page).
std::string ReponseHttpSurHttps(const RequeteEnClair &requete, const EntetesHttp &communes)
{
    const bool cheminSimple =
        requete.Chemin.starts_with('/') && requete.Chemin.size() <= LongueurMaxCheminLien &&
        std::all_of(requete.Chemin.begin(), requete.Chemin.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("/._~%-", c) != nullptr;
        });
    const std::string lien =
        requete.Hote.empty() ? std::string() : "https://" + requete.Hote + (cheminSimple ? requete.Chemin : "/");
    const std::string corps =
        "<!DOCTYPE html>\r\n<html lang=\"fr\"><head><meta charset=\"ISO-8859-1\"><title>Adresse en https://</title>"
        "</head>\r\n<body><p>Ce site se consulte en HTTPS, chiffr\xE9 : \xE9" "crivez son adresse avec https:// au "
        "lieu de http://" +
        (lien.empty() ? std::string() : std::string(", ici <a href=\"") + lien + "\">" + lien + "</a>") +
        ".</p></body></html>\r\n";
    std::string reponse = "HTTP/1.1 400 Bad Request\r\nContent-Type: text/html; charset=ISO-8859-1\r\n"
                          "Content-Length: " + std::to_string(corps.size()) + "\r\nConnection: close\r\n"
                          "Cache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\n"
                          "Referrer-Policy: same-origin\r\n";
    for (const auto &[nom, valeur] : communes)
        reponse += nom + ": " + valeur + "\r\n";
    reponse += "\r\n";
    if (requete.Methode != "HEAD")
        reponse += corps;
    return reponse;
}

} // namespace

// ---------------------------------------------------------------- HTTP threads

struct AppelsMhd {
    // An answer with the service's common headers.
    static MHD_Result RepondreService(TServiceWeb &service, MHD_Connection *connexion, unsigned statut,
                                      std::string_view corps, bool fermer, const char *type = TypeHtml,
                                      const EntetesHttp &entetes = {})
    {
        return RepondreTexte(connexion, statut, corps, fermer, type, entetes,
                             service.InstantaneCourant()->EntetesCommunes);
    }

    // The decoding of paths, in place.
    static size_t Decoder(void *, MHD_Connection *, char *texte)
    {
        const std::string chemin = DecoderChemin(texte);
        std::memcpy(texte, chemin.data(), chemin.size());
        texte[chemin.size()] = '\0';
        return chemin.size();
    }

    static TServiceWeb::Suivi *SuiviDe(MHD_Connection *connexion)
    {
        const MHD_ConnectionInfo *info = MHD_get_connection_info(connexion, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
        return info == nullptr ? nullptr : static_cast<TServiceWeb::Suivi *>(info->socket_context);
    }

    static void Phase(MHD_Connection *connexion, PhaseConnexion phase)
    {
        if (TServiceWeb::Suivi *suivi = SuiviDe(connexion)) {
            suivi->Debut = MaintenantMs();
            suivi->Phase = phase;
        }
    }

    // The loopback address and source port of a peer; 0 for another address.
    static uint16_t PortBoucleLocale(const sockaddr *adresse)
    {
        if (adresse == nullptr || adresse->sa_family != AF_INET)
            return 0;
        const auto *ipv4 = reinterpret_cast<const sockaddr_in *>(adresse);
        return ipv4->sin_addr.s_addr == htonl(INADDR_LOOPBACK) ? ntohs(ipv4->sin_port) : 0;
    }

    // The probe told reached the service so far (verrouSuivi_ held).
    static void SondeVue(TServiceWeb &service, const TServiceWeb::Suivi *suivi, TServiceWeb::EtapeSonde etape)
    {
        if (suivi != nullptr && suivi->Sonde != 0 && suivi->Sonde == service.numeroSonde_)
            service.etapeSonde_ = std::max(service.etapeSonde_, etape);
    }

    static void SondeVue(TServiceWeb &service, MHD_Connection *connexion, TServiceWeb::EtapeSonde etape)
    {
        const TServiceWeb::Suivi *suivi = SuiviDe(connexion);
        if (suivi == nullptr || suivi->Sonde == 0)
            return;
        std::lock_guard<std::mutex> garde(service.verrouSuivi_);
        SondeVue(service, suivi, etape);
    }

    // At the accept, before anything is read: the address filter, then the
    // connection budget and the address's share.
    static MHD_Result Admettre(void *cls, const sockaddr *adresse, socklen_t)
    {
        auto &service = *static_cast<TServiceWeb *>(cls);
        if (service.porteFermee_)
            return MHD_NO;
        const std::string texte = TexteAdresse(adresse);
        const std::shared_ptr<const TServiceWeb::Instantane> instantane = service.InstantaneCourant();
        if (instantane->Filtre && instantane->Admises.count(texte) == 0) {
            JournalAdresse(service, texte, "", "", MHD_HTTP_FORBIDDEN);
            return MHD_NO;
        }
        const LimitesServiceWeb &limites = service.limites_;
        const unsigned part = PartConnexions(service, *instantane, texte);
        std::string evincee;
        {
            std::lock_guard<std::mutex> garde(service.verrouSuivi_);
            // The service's own probe passes whatever the door holds, once.
            if (const uint16_t port = PortBoucleLocale(adresse); port != 0 && port == service.portSonde_) {
                service.portSonde_ = 0;
                service.sondeAdmise_ = port;
                NoterAdmission(service);
                return MHD_YES;
            }
            ++service.activite_;
            const auto it = service.parAdresse_.find(texte);
            const unsigned ouvertes = it == service.parAdresse_.end() ? 0 : it->second;
            if (ouvertes < part && service.ouvertes_ < limites.ConnexionsMax) {
                NoterAdmission(service);
                return MHD_YES;
            }
            // At its share, an address gives its own oldest waiting place to
            // its newcomer; below it, every place taken, the newcomer takes
            // one of an address holding more.
            TServiceWeb::Suivi *place = ouvertes < part ? PlaceEnAttente(service, *instantane, ouvertes + 1, part)
                                                        : PlaceDeLAdresse(service, texte);
            ++service.refusees_;
            if (place != nullptr) {
                // The library sees the end of the stream and closes that connection.
                ::shutdown(place->Fd, SHUT_RDWR);
                place->Coupee = true;
                LibererPlace(service, *place);
                evincee = place->Adresse;
                NoterAdmission(service);
            }
        }
        if (!evincee.empty()) {
            JournalAdresse(service, std::move(evincee), "", "", MHD_HTTP_SERVICE_UNAVAILABLE);
            return MHD_YES;
        }
        JournalAdresse(service, texte, "", "", MHD_HTTP_SERVICE_UNAVAILABLE);
        return MHD_NO;
    }

    // A connection admitted at the accept counts until the library tells
    // its start, so that a stop waits for it as for those open (called with
    // verrouSuivi_ held). Should the library fail to start it, the count
    // is set right at this thread's next admission, or at the end of the
    // stop.
    static void NoterAdmission(TServiceWeb &service)
    {
        if (AdmissionEnCours != &service) {
            AdmissionEnCours = &service;
            ++service.admises_;
        }
    }

    // An address's share of something: `large` for a privileged address,
    // `part` for another.
    template <class T>
    static T PartDe(const TServiceWeb::Instantane &instantane, const std::string &adresse, T part, T large)
    {
        return instantane.Larges.count(adresse) != 0 ? large : part;
    }

    // The share of connections of an address.
    static unsigned PartConnexions(const TServiceWeb &service, const TServiceWeb::Instantane &instantane,
                                   const std::string &adresse)
    {
        return PartDe(instantane, adresse, service.limites_.ConnexionsParAdresse,
                      service.limites_.ConnexionsParAdresseLarge);
    }

    // A connection whose place may be taken: open, neither the probe nor
    // cut, and waiting (no request line, or no whole head, yet) or, with
    // `corps`, reading a body that has not come at the minimum rate from
    // its head (GraceCorpsPorteePleineMs granted).
    static bool PlacePrenable(const TServiceWeb &service, const TServiceWeb::Suivi &suivi, bool corps,
                              int64_t maintenant)
    {
        if (suivi.Coupee || !suivi.Comptee || suivi.Fd < 0 || suivi.Sonde != 0)
            return false;
        const uint8_t phase = suivi.Phase.load();
        if (!corps)
            return phase == PhaseRepos || phase == PhaseEntete;
        const int64_t attendu =
            static_cast<int64_t>(suivi.Octets.load() * 1000 / std::max(service.limites_.DebitCorpsMin, 1u));
        return phase == PhaseCorps && maintenant - suivi.Debut.load() > GraceCorpsPorteePleineMs + attendu;
    }

    // Of two that began waiting within the same millisecond, the first come.
    static std::pair<int64_t, uint64_t> Age(const TServiceWeb::Suivi &suivi)
    {
        return {suivi.Debut.load(), suivi.Arrivee};
    }

    // Every place is taken: the place a newcomer that would hold `tenues`
    // of its share `part` may take. It is the oldest waiting connection (no
    // request line, or no whole head, yet) of the addresses that hold the
    // most for their share, when they hold more than the newcomer would;
    // failing one, the oldest late body of such addresses; nullptr when
    // there is none. Called with verrouSuivi_ held.
    static TServiceWeb::Suivi *PlaceEnAttente(TServiceWeb &service, const TServiceWeb::Instantane &instantane,
                                              uint64_t tenues, uint64_t part)
    {
        const int64_t maintenant = MaintenantMs();
        TServiceWeb::Suivi *place = PlaceParmi(service, instantane, tenues, part, false, maintenant);
        return place != nullptr ? place : PlaceParmi(service, instantane, tenues, part, true, maintenant);
    }

    // The place of PlaceEnAttente among the waiting connections, or with
    // `corps` among the late bodies.
    static TServiceWeb::Suivi *PlaceParmi(TServiceWeb &service, const TServiceWeb::Instantane &instantane,
                                          uint64_t tenues, uint64_t part, bool corps, int64_t maintenant)
    {
        PlaceLaPlusChargee<TServiceWeb::Suivi *, std::pair<int64_t, uint64_t>> choix(tenues, part);
        for (TServiceWeb::Suivi *suivi : service.suivis_) {
            if (!PlacePrenable(service, *suivi, corps, maintenant))
                continue;
            const auto it = service.parAdresse_.find(suivi->Adresse);
            choix.Proposer(suivi, it == service.parAdresse_.end() ? 0 : it->second,
                           PartConnexions(service, instantane, suivi->Adresse), Age(*suivi));
        }
        return choix.Choisie().value_or(nullptr);
    }

    // An address at its share: its own oldest waiting connection (an idle
    // kept-alive connection, a silent socket), nullptr when it has none.
    // Called with verrouSuivi_ held.
    static TServiceWeb::Suivi *PlaceDeLAdresse(TServiceWeb &service, const std::string &adresse)
    {
        TServiceWeb::Suivi *choisie = nullptr;
        for (TServiceWeb::Suivi *suivi : service.suivis_)
            if (suivi->Adresse == adresse && PlacePrenable(service, *suivi, false, 0) &&
                (choisie == nullptr || Age(*suivi) < Age(*choisie)))
                choisie = suivi;
        return choisie;
    }

    static void Connexion(void *cls, MHD_Connection *connexion, void **contexteSocket,
                          MHD_ConnectionNotificationCode code)
    {
        auto &service = *static_cast<TServiceWeb *>(cls);
        if (code == MHD_CONNECTION_NOTIFY_STARTED) {
            auto *suivi = new TServiceWeb::Suivi;
            const MHD_ConnectionInfo *info = MHD_get_connection_info(connexion, MHD_CONNECTION_INFO_CONNECTION_FD);
            suivi->Fd = info != nullptr ? info->connect_fd : -1;
            suivi->Adresse = AdressePair(connexion);
            suivi->Debut = MaintenantMs();
            suivi->Certificat = service.CertificatMontre();
            suivi->Service = &service;
            *contexteSocket = suivi;
            // Under TLS, its first bytes are looked at before the handshake
            // reads them (LireTls); what it sends goes as the library sends it.
            const MHD_ConnectionInfo *tls = MHD_get_connection_info(connexion, MHD_CONNECTION_INFO_GNUTLS_SESSION);
            if (suivi->Certificat && tls != nullptr && tls->tls_session != nullptr && suivi->Fd >= 0) {
                auto session = static_cast<gnutls_session_t>(tls->tls_session);
                gnutls_transport_set_ptr2(session, suivi, reinterpret_cast<gnutls_transport_ptr_t>(
                                                              static_cast<intptr_t>(suivi->Fd)));
                gnutls_transport_set_pull_function(session, &AppelsMhd::LireTls);
                gnutls_transport_set_pull_timeout_function(session, &AppelsMhd::AttendreTls);
            }
            const MHD_ConnectionInfo *pair = MHD_get_connection_info(connexion, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
            const uint16_t portPair = pair == nullptr ? 0 : PortBoucleLocale(pair->client_addr);
            std::lock_guard<std::mutex> garde(service.verrouSuivi_);
            if (AdmissionEnCours == &service) {
                AdmissionEnCours = nullptr;
                --service.admises_;
            }
            suivi->Arrivee = ++service.arrivees_;
            if (portPair != 0 && portPair == service.sondeAdmise_) {
                service.sondeAdmise_ = 0;
                suivi->Sonde = service.numeroSonde_;
                SondeVue(service, suivi, TServiceWeb::SondeAcceptee);
            }
            service.suivis_.insert(suivi);
            ++service.ouvertes_;
            ++service.parAdresse_[suivi->Adresse];
            // Admitted just before a stop closed the door: cut as those
            // the stop found open.
            if (service.porteFermee_ && suivi->Fd >= 0) {
                ::shutdown(suivi->Fd, SHUT_RDWR);
                suivi->Coupee = true;
            }
            return;
        }
        auto *suivi = static_cast<TServiceWeb::Suivi *>(*contexteSocket);
        if (code != MHD_CONNECTION_NOTIFY_CLOSED || suivi == nullptr)
            return;
        bool coupee;
        {
            // Before the library closes the socket: the watch no longer sees it.
            std::lock_guard<std::mutex> garde(service.verrouSuivi_);
            service.suivis_.erase(suivi);
            LibererPlace(service, *suivi);
            coupee = suivi->Coupee;
        }
        // Closed by the library after an answer of its own to a request
        // line (too long, or that it cannot read): no request reached the
        // service, the library's log told the status.
        if (!suivi->RequeteVue && !coupee)
            if (const unsigned statut = PrendreRefusEnAttente(); statut != 0) {
                JournalAdresse(service, suivi->Adresse, "", "", static_cast<int>(statut));
                suivi->EnDeuxTemps = true;
            }
        // The library closes its descriptor once this returns; a copy keeps
        // the socket for its close in two steps, within its address's share.
        if (suivi->EnDeuxTemps && suivi->Fd >= 0 && service.enDeuxTemps_) {
            const LimitesServiceWeb &limites = service.limites_;
            const unsigned part = PartDe(*service.InstantaneCourant(), suivi->Adresse, limites.FermeturesParAdresse,
                                         limites.FermeturesParAdresseLarge);
            service.enDeuxTemps_->Confier(::fcntl(suivi->Fd, F_DUPFD_CLOEXEC, 0), suivi->Adresse, part);
        }
        delete suivi;
        *contexteSocket = nullptr;
    }

    // What a TLS session reads: a plain HTTP request among its first bytes
    // (the capital letter of a method, where a TLS record begins with its
    // type, 20 to 24) is answered and ends the connection (the library
    // then sees its handshake fail); any other bytes are TLS's, read as
    // the library reads them without this.
    static ssize_t LireTls(gnutls_transport_ptr_t ptr, void *donnees, size_t taille)
    {
        auto *suivi = static_cast<TServiceWeb::Suivi *>(ptr);
        if (!suivi->PremierOctetVu) {
            char premier = 0;
            const ssize_t n = ::recv(suivi->Fd, &premier, 1, MSG_PEEK);
            if (n <= 0)
                return n;
            suivi->PremierOctetVu = true;
            if (premier >= 'A' && premier <= 'Z') {
                RepondreHttpSurHttps(*suivi);
                errno = ECONNRESET;
                return -1;
            }
        }
        return ::recv(suivi->Fd, donnees, taille, 0);
    }

    static int AttendreTls(gnutls_transport_ptr_t ptr, unsigned int ms)
    {
        pollfd attente{static_cast<TServiceWeb::Suivi *>(ptr)->Fd, POLLIN, 0};
        return ::poll(&attente, 1, ms == GNUTLS_INDEFINITE_TIMEOUT ? -1 : static_cast<int>(ms));
    }

    // The answer to a plain HTTP request on the HTTPS port, in clear; its
    // connection is then closed in two steps (its request may not have
    // come whole).
    static void RepondreHttpSurHttps(TServiceWeb::Suivi &suivi)
    {
        TServiceWeb &service = *suivi.Service;
        std::string recu;
        char tampon[TeteHttpSurHttpsMax];
        for (ssize_t n; recu.size() < TeteHttpSurHttpsMax &&
                        (n = ::recv(suivi.Fd, tampon, TeteHttpSurHttpsMax - recu.size(), MSG_DONTWAIT)) > 0;)
            recu.append(tampon, static_cast<size_t>(n));
        const RequeteEnClair requete = LireRequeteEnClair(recu);
        const std::string reponse = ReponseHttpSurHttps(requete, service.InstantaneCourant()->EntetesCommunes);
        for (size_t envoye = 0; envoye < reponse.size();) {
            const ssize_t n = ::send(suivi.Fd, reponse.data() + envoye, reponse.size() - envoye, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n <= 0)
                break;
            envoye += static_cast<size_t>(n);
        }
        suivi.EnDeuxTemps = true;
        JournalAdresse(service, suivi.Adresse, requete.Methode.c_str(), requete.Chemin, MHD_HTTP_BAD_REQUEST);
        sockaddr_in locale{};
        socklen_t taille = sizeof locale;
        const uint16_t port = ::getsockname(suivi.Fd, reinterpret_cast<sockaddr *>(&locale), &taille) == 0
                                  ? ntohs(locale.sin_port)
                                  : 0;
        if (!service.httpSurHttpsDit_.exchange(true))
            ::Journaliser(service.nom_ + " sur le port " + std::to_string(port) +
                          " : une requ\xEAte en HTTP simple (http://) de " + suivi.Adresse +
                          ", sur ce port qui sert HTTPS, a re\xE7u une page lui disant d'\xE9" "crire https:// ; "
                          "les suivantes sont dans le journal des \xE9v\xE9nements (statut 400)");
    }

    // The certificate chain and key a TLS handshake shows: those of its
    // connection (GnuTLS hands the session, whose pointer is the connection).
    static int CertificatMontre(gnutls_session_t session, const gnutls_datum_t *, int, const gnutls_pk_algorithm_t *,
                                int, gnutls_pcert_st **certificats, unsigned int *nombre, gnutls_privkey_t *cle)
    {
        auto *connexion = static_cast<MHD_Connection *>(gnutls_session_get_ptr(session));
        const TServiceWeb::Suivi *suivi = connexion != nullptr ? SuiviDe(connexion) : nullptr;
        if (suivi == nullptr || !suivi->Certificat)
            return -1;
        *certificats = suivi->Certificat->Certificats();
        *nombre = suivi->Certificat->NombreCertificats();
        *cle = suivi->Certificat->Cle();
        return 0;
    }

    // The request line has come: the head must follow within its deadline.
    // The request starts its state here, with its target as it came (the
    // library decodes it in place afterwards).
    static void *DebutRequete(void *, const char *cible, MHD_Connection *connexion)
    {
        Phase(connexion, PhaseEntete);
        if (TServiceWeb::Suivi *suivi = SuiviDe(connexion)) {
            suivi->RequeteVue = true;
            // The body's rate is that of this request's body alone.
            suivi->Octets = 0;
        }
        auto *contexte = new TServiceWeb::Contexte;
        contexte->Cible = cible != nullptr ? cible : "";
        contexte->Brute = LireCibleBrute(cible);
        return contexte;
    }

    // The connection no longer counts among the open ones (called with
    // verrouSuivi_ held; once only).
    static void LibererPlace(TServiceWeb &service, TServiceWeb::Suivi &suivi)
    {
        if (!suivi.Comptee)
            return;
        suivi.Comptee = false;
        --service.ouvertes_;
        const auto it = service.parAdresse_.find(suivi.Adresse);
        if (it != service.parAdresse_.end() && --it->second == 0)
            service.parAdresse_.erase(it);
    }

    // The client asks that its connection be closed after this request.
    static bool FermetureDemandee(MHD_Connection *connexion, const char *version)
    {
        const char *valeur = MHD_lookup_connection_value(connexion, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONNECTION);
        const std::string connexionEntete = MinusculesLatin1(valeur != nullptr ? valeur : "");
        if (connexionEntete.find("close") != std::string::npos)
            return true;
        return version != nullptr && std::string_view(version) == MHD_HTTP_VERSION_1_0 &&
               connexionEntete.find("keep-alive") == std::string::npos;
    }

    // A request whose head the service never saw ended with an answer:
    // the library gave it on its own (a head too large, a Content-Length it
    // cannot read). Journalled with its status, and its connection closed
    // in two steps as after the service's own answers at the head.
    static void RefusDeLaBibliotheque(TServiceWeb &service, MHD_Connection *connexion)
    {
        const MHD_ConnectionInfo *info = MHD_get_connection_info(connexion, MHD_CONNECTION_INFO_HTTP_STATUS);
        if (info == nullptr || info->http_status < MHD_HTTP_BAD_REQUEST)
            return;
        PrendreRefusEnAttente(info->http_status);
        Journal(service, connexion, "", std::string(), static_cast<int>(info->http_status));
        if (TServiceWeb::Suivi *suivi = SuiviDe(connexion))
            suivi->EnDeuxTemps = true;
    }

    static void Terminee(void *cls, MHD_Connection *connexion, void **conCls, MHD_RequestTerminationCode code)
    {
        auto *service = static_cast<TServiceWeb *>(cls);
        Phase(connexion, PhaseRepos);
        if (code == MHD_REQUEST_TERMINATED_COMPLETED_OK)
            SondeVue(*service, connexion, TServiceWeb::SondeRepondue);
        if (const TServiceWeb::Suivi *suivi = SuiviDe(connexion); suivi == nullptr || suivi->Sonde == 0)
            ++service->activite_;
        auto *contexte = static_cast<TServiceWeb::Contexte *>(*conCls);
        if (contexte != nullptr && !contexte->Entame)
            RefusDeLaBibliotheque(*service, connexion);
        if (TServiceWeb::Suivi *suivi = SuiviDe(connexion))
            suivi->RequeteVue = false;
        // A request ended by an error, or answered on a connection that
        // closes: the answer is sent, the connection is closing now, and
        // its place goes back at once (the library tells the close itself
        // a little later, when a client may already have opened the next).
        if (code != MHD_REQUEST_TERMINATED_COMPLETED_OK || (contexte != nullptr && contexte->Fermer))
            if (TServiceWeb::Suivi *suivi = SuiviDe(connexion)) {
                std::lock_guard<std::mutex> garde(service->verrouSuivi_);
                LibererPlace(*service, *suivi);
            }
        if (contexte == nullptr)
            return;
        service->RendreCorps(contexte->Adresse, contexte->Reserve);
        if (contexte->Travail) {
            std::lock_guard<std::mutex> garde(service->verrou_);
            contexte->Travail->Mhd = nullptr;
            if (contexte->Travail->Suspendue) {
                contexte->Travail->Suspendue = false;
                --service->suspendues_;
                service->changement_.notify_all();
            }
        }
        delete contexte;
        *conCls = nullptr;
    }

    static void JournalAdresse(TServiceWeb &service, std::string adresse, const char *methode, std::string chemin,
                               int statut)
    {
        if (service.journal_ == nullptr)
            return;
        EvenementHttp e;
        e.Adresse = std::move(adresse);
        e.Methode = methode;
        e.Chemin = std::move(chemin);
        e.Statut = statut;
        service.journal_->Journaliser(e);
    }

    static void Journal(TServiceWeb &service, MHD_Connection *connexion, const char *methode, std::string chemin,
                        int statut)
    {
        JournalAdresse(service, AdressePair(connexion), methode, std::move(chemin), statut);
    }

    static MHD_Result ServirFichier(TServiceWeb &service, MHD_Connection *connexion, const char *methode,
                                    const std::string &chemin, const TServiceWeb::Instantane::Fichier &fichier)
    {
        const int fd = ::open(fichier.Chemin.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat etat {};
        MHD_Response *reponse = nullptr;
        if (fd >= 0 && ::fstat(fd, &etat) == 0 && S_ISREG(etat.st_mode))
            reponse = MHD_create_response_from_fd64(static_cast<uint64_t>(etat.st_size), fd);
        if (reponse == nullptr) {
            if (fd >= 0)
                ::close(fd);
            Journal(service, connexion, methode, chemin, MHD_HTTP_NOT_FOUND);
            return RepondreService(service, connexion, MHD_HTTP_NOT_FOUND, PageIntrouvable, false);
        }
        MHD_add_response_header(reponse, MHD_HTTP_HEADER_CONTENT_TYPE, fichier.Type.c_str());
        AjouterEntetesCommunes(reponse, service.InstantaneCourant()->EntetesCommunes);
        const MHD_Result r = MHD_queue_response(connexion, MHD_HTTP_OK, reponse);
        MHD_destroy_response(reponse);
        Journal(service, connexion, methode, chemin, MHD_HTTP_OK);
        return r;
    }

    // Hands the request to the main thread and suspends its connection.
    static MHD_Result Confier(TServiceWeb &service, MHD_Connection *connexion, TServiceWeb::Contexte &contexte,
                              const char *methode, const char *version)
    {
        auto tache = std::make_shared<TServiceWeb::Tache>();
        TConnexionHttp &c = tache->Connexion;
        c.Methode = methode;
        c.Chemin = contexte.Chemin;
        c.Version = version != nullptr ? version : "";
        c.AdressePair = AdressePair(connexion);
        c.Chiffree = service.Tls();
        if (service.InstantaneCourant()->ToutAccepter)
            c.AdresseLocale = AdresseLocale(connexion);
        MHD_get_connection_values(connexion, MHD_HEADER_KIND, AjouterEntete, &c.Entetes);
        c.Corps = std::move(contexte.Corps);
        c.Champs = DecoderChampsFormulaire(c.Corps);
        tache->Mhd = connexion;
        Phase(connexion, PhaseTraitement);
        {
            std::lock_guard<std::mutex> garde(service.verrou_);
            if (!service.fermeture_) {
                contexte.Travail = tache;
                service.enAttente_.insert(tache);
            }
        }
        if (!contexte.Travail) {
            contexte.Fermer = true;
            return RepondreService(service, connexion, MHD_HTTP_SERVICE_UNAVAILABLE, PageErreurInterne, true);
        }
        MHD_suspend_connection(connexion);
        bool dejaRepondue;
        {
            std::lock_guard<std::mutex> garde(service.verrou_);
            tache->Suspendue = true;
            ++service.suspendues_;
            dejaRepondue = tache->Repondue;
        }
        // Answered meanwhile by a stop of the service: take the answer now.
        if (dejaRepondue) {
            MHD_resume_connection(connexion);
        } else {
            tache->Confiee = std::chrono::steady_clock::now();
            {
                std::lock_guard<std::mutex> garde(service.verrou_);
                service.file_.push_back(tache);
            }
            const uint64_t un = 1;
            [[maybe_unused]] const ssize_t n = ::write(service.reveil_, &un, sizeof un);
        }
        return MHD_YES;
    }

    // An answer given at the head, before any byte of a body is read: at
    // the library's first call, an answer queued gets none of the body
    // handed out and closes the connection after it, nothing after the
    // head read, whatever the request (a body announced or not). So it is
    // always followed by the close in two steps (FermetureEnDeuxTemps.h): a
    // client still sending its body, or requests behind it, reads the
    // answer instead of a reset. The journal line is `statutJournal`.
    static MHD_Result RepondreALaTete(TServiceWeb &service, MHD_Connection *connexion, TServiceWeb::Contexte &contexte,
                                      const char *methode, const std::string &chemin, unsigned statut,
                                      std::string_view page, int statutJournal)
    {
        Journal(service, connexion, methode, chemin, statutJournal);
        contexte.Fermer = true;
        if (TServiceWeb::Suivi *suivi = SuiviDe(connexion))
            suivi->EnDeuxTemps = true;
        return RepondreService(service, connexion, statut, page, true);
    }

    // A request refused at its head (a head two readers could take in two
    // ways, a body without a length, past the bound or beyond the budget):
    // journalled with its status, answered at the head.
    static MHD_Result Refuser(TServiceWeb &service, MHD_Connection *connexion, TServiceWeb::Contexte &contexte,
                              const char *methode, const std::string &chemin, unsigned statut, std::string_view page)
    {
        return RepondreALaTete(service, connexion, contexte, methode, chemin, statut, page, static_cast<int>(statut));
    }

    // After the main thread answered.
    static MHD_Result RendreReponse(TServiceWeb &service, MHD_Connection *connexion, TServiceWeb::Contexte &contexte)
    {
        unsigned statut;
        std::string corps;
        bool fermer;
        std::string type;
        EntetesHttp entetes;
        {
            std::lock_guard<std::mutex> garde(service.verrou_);
            // A connection is resumed only once its job is answered.
            if (!contexte.Travail->Repondue)
                return MHD_YES;
            statut = contexte.Travail->StatutHttp;
            corps = std::move(contexte.Travail->CorpsReponse);
            fermer = contexte.Travail->Fermer;
            type = std::move(contexte.Travail->TypeReponse);
            entetes = std::move(contexte.Travail->EntetesReponse);
        }
        contexte.Fermer = contexte.Fermer || fermer;
        return RepondreService(service, connexion, statut, corps, fermer, type.c_str(), entetes);
    }

    static MHD_Result Requete(void *cls, MHD_Connection *connexion, const char *url, const char *methode,
                              const char *version, const char *donnees, size_t *tailleDonnees, void **conCls)
    {
        auto &service = *static_cast<TServiceWeb *>(cls);
        auto *contexte = static_cast<TServiceWeb::Contexte *>(*conCls);
        if (contexte == nullptr) {
            contexte = new TServiceWeb::Contexte;
            *conCls = contexte;
        }
        if (contexte->Travail)
            return RendreReponse(service, connexion, *contexte);

        const std::string_view m = methode;
        // HEAD is GET without the body (the library sends none).
        const bool get = m == MHD_HTTP_METHOD_GET || m == MHD_HTTP_METHOD_HEAD;
        const bool post = m == MHD_HTTP_METHOD_POST;
        if (!contexte->Entame) {
            contexte->Entame = true;
            contexte->Fermer = FermetureDemandee(connexion, version);
            Phase(connexion, post ? PhaseCorps : PhaseTraitement);
            SondeVue(service, connexion, TServiceWeb::SondeRecue);
            std::string chemin = url;
            EntetesHttp entetes;
            MHD_get_connection_values(connexion, MHD_HEADER_KIND, AjouterEntete, &entetes);
            if (CadrageAmbigu(entetes, version != nullptr ? version : "") ||
                TeteDissimuleeMhd(connexion, methode, contexte->Brute, version))
                return Refuser(service, connexion, *contexte, methode, chemin, MHD_HTTP_BAD_REQUEST,
                               PageRequeteInvalide);
            if (CorpsSansLongueur(entetes))
                return Refuser(service, connexion, *contexte, methode, chemin, MHD_HTTP_LENGTH_REQUIRED,
                               PageLongueurRequise);
            // A method not handled: 501, journalled 404.
            if (!get && !post)
                return RepondreALaTete(service, connexion, *contexte, methode, chemin, MHD_HTTP_NOT_IMPLEMENTED,
                                       PageNonGeree, MHD_HTTP_NOT_FOUND);
            if (!SchemaCible(contexte->Cible).empty()) {
                // A target in absolute form is served as its path when it names this service.
                const std::string_view hote = RognerValeurEntete(ValeurEntete(entetes, MHD_HTTP_HEADER_HOST));
                const std::optional<size_t> prefixe =
                    PrefixeCibleAbsolue(contexte->Cible, service.Tls(), hote, AdresseLocale(connexion));
                if (!prefixe || chemin.size() < *prefixe || (chemin.size() > *prefixe && chemin[*prefixe] != '/'))
                    return Refuser(service, connexion, *contexte, methode, chemin, MHD_HTTP_BAD_REQUEST,
                               PageRequeteInvalide);
                chemin.erase(0, *prefixe);
                if (chemin.empty())
                    chemin = "/";
            }
            for (char &c : chemin)
                if (c == '\\')
                    c = '/';
            const std::shared_ptr<const TServiceWeb::Instantane> instantane = service.InstantaneCourant();
            const bool accepte = instantane->ToutAccepter || (get ? instantane->Get.count(chemin) != 0
                                                                  : instantane->Post.count(MinusculesLatin1(chemin)) != 0);
            if (!accepte)
                return RepondreALaTete(service, connexion, *contexte, methode, chemin, MHD_HTTP_NOT_FOUND,
                                       PageIntrouvable, MHD_HTTP_NOT_FOUND);
            contexte->Chemin = chemin;
            // Accepted requests are answered once wholly received, which
            // keeps their connection open for the next one.
            if (get) {
                const auto fichier = instantane->Fichiers.find(chemin);
                if (fichier != instantane->Fichiers.end())
                    contexte->Fichier = fichier->second;
            }
            // A declared body, a GET's as a POST's, must fit.
            const char *longueur = MHD_lookup_connection_value(connexion, MHD_HEADER_KIND,
                                                               MHD_HTTP_HEADER_CONTENT_LENGTH);
            uint64_t annoncee = 0;
            if (longueur != nullptr) {
                const std::string_view l = longueur;
                const auto r = std::from_chars(l.data(), l.data() + l.size(), annoncee);
                if (r.ec != std::errc() || annoncee > instantane->TailleMaxCorps)
                    return Refuser(service, connexion, *contexte, methode, chemin, MHD_HTTP_CONTENT_TOO_LARGE,
                                   PageTropGrande);
                // The whole declared body must fit in the bodies' budget
                // and in its address's share of it; a small one always fits.
                contexte->Annoncee = annoncee;
                if (annoncee > TaillePetitCorps) {
                    std::string adresse = AdressePair(connexion);
                    const uint64_t part = PartDe(*instantane, adresse, service.limites_.BudgetCorpsParAdresse,
                                                 service.limites_.BudgetCorpsParAdresseLarge);
                    switch (service.ReserverCorps(adresse, annoncee, part)) {
                    case TServiceWeb::Reservation::Faite:
                        break;
                    case TServiceWeb::Reservation::PartTenue:
                        return Refuser(service, connexion, *contexte, methode, chemin, MHD_HTTP_TOO_MANY_REQUESTS,
                                       TextePartAdresse);
                    case TServiceWeb::Reservation::BudgetTenu:
                        return Refuser(service, connexion, *contexte, methode, chemin, MHD_HTTP_SERVICE_UNAVAILABLE,
                                       TexteServeurSature);
                    }
                    contexte->Reserve = annoncee;
                    contexte->Adresse = std::move(adresse);
                }
                contexte->Corps.reserve(static_cast<size_t>(std::min<uint64_t>(annoncee, ReserveInitialeCorps)));
                // A GET's body too must come at the minimum rate.
                if (get && annoncee > 0)
                    Phase(connexion, PhaseCorps);
            }
            return MHD_YES;
        }
        if (*tailleDonnees > 0) {
            // Body bytes: the library hands out no more than the length
            // declared, checked against the limit and reserved at the head.
            // More would be a fault of that reading: the connection is
            // closed, nothing taken past the reservation.
            const size_t n = *tailleDonnees;
            if (contexte->Corps.size() + n > contexte->Annoncee)
                return MHD_NO;
            contexte->Corps.append(donnees, n);
            if (TServiceWeb::Suivi *suivi = SuiviDe(connexion))
                suivi->Octets += n;
            *tailleDonnees = 0;
            return MHD_YES;
        }
        if (contexte->Fichier)
            return ServirFichier(service, connexion, methode, contexte->Chemin, *contexte->Fichier);
        return Confier(service, connexion, *contexte, methode, version);
    }
};

// ---------------------------------------------------------------- main thread

TServiceWeb::TServiceWeb() : instantane_(std::make_shared<const Instantane>())
{
    DemanderDescripteurs(0, PlacesDemandees(limitesDemandees_));
    reveil_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    notificateur_ = std::make_unique<QSocketNotifier>(reveil_, QSocketNotifier::Read);
    QObject::connect(notificateur_.get(), &QSocketNotifier::activated, [this] {
        uint64_t n = 0;
        [[maybe_unused]] const ssize_t lus = ::read(reveil_, &n, sizeof n);
        TraiterFile();
    });
}

TServiceWeb::~TServiceWeb()
{
    Arreter();
    DemanderDescripteurs(PlacesDemandees(limitesDemandees_), 0);
    notificateur_.reset();
    ::close(reveil_);
}

void TServiceWeb::TraiterFile()
{
    // One job at a time: a handler that pumps events takes the next ones.
    for (;;) {
        std::shared_ptr<Tache> tache;
        {
            std::lock_guard<std::mutex> garde(verrou_);
            if (file_.empty())
                return;
            tache = std::move(file_.front());
            file_.pop_front();
        }
        Traiter(tache);
    }
}

TRequete *TServiceWeb::Requete(std::string_view motCle, TTypeRequete type)
{
    for (TRequete &r : Requetes)
        if (r.TypeRequete == type && r.MotCle == motCle)
            return &r;
    return nullptr;
}

std::shared_ptr<const TServiceWeb::Instantane> TServiceWeb::InstantaneCourant() const
{
    std::lock_guard<std::mutex> garde(verrou_);
    return instantane_;
}

void TServiceWeb::RemplacerInstantane(std::shared_ptr<const Instantane> instantane)
{
    std::lock_guard<std::mutex> garde(verrou_);
    instantane_ = std::move(instantane);
}

namespace {

void RemplirChemins(std::unordered_set<std::string> &get, std::unordered_set<std::string> &post, std::string_view liste)
{
    get.clear();
    post.clear();
    std::string texte(liste);
    for (char &c : texte)
        if (c == '\\')
            c = '/';
    size_t debut = 0;
    while (debut < texte.size()) {
        size_t fin = texte.find('#', debut);
        if (fin == std::string::npos)
            fin = texte.size();
        const std::string_view element = std::string_view(texte).substr(debut, fin - debut);
        if (element.starts_with("GET/"))
            get.insert(std::string(element.substr(3)));
        else if (element.starts_with("POST/"))
            post.insert(MinusculesLatin1(element.substr(4)));
        debut = fin + 1;
    }
}

} // namespace

void TServiceWeb::DefinirCheminsAcceptes(std::string_view liste)
{
    auto nouveau = std::make_shared<Instantane>(*InstantaneCourant());
    RemplirChemins(nouveau->Get, nouveau->Post, liste);
    RemplacerInstantane(std::move(nouveau));
}

void TServiceWeb::DefinirCheminsEtFichiers(std::string_view liste, const std::map<std::string, std::string> &fichiers)
{
    auto nouveau = std::make_shared<Instantane>(*InstantaneCourant());
    RemplirChemins(nouveau->Get, nouveau->Post, liste);
    nouveau->Fichiers.clear();
    for (const auto &[nom, chemin] : fichiers)
        nouveau->Fichiers["/" + nom] = Instantane::Fichier{chemin, TypeContenu(nom)};
    RemplacerInstantane(std::move(nouveau));
}

void TServiceWeb::DefinirTraitement(TraitementHttp traitement)
{
    traitement_ = std::move(traitement);
    auto nouveau = std::make_shared<Instantane>(*InstantaneCourant());
    nouveau->ToutAccepter = static_cast<bool>(traitement_);
    RemplacerInstantane(std::move(nouveau));
}

void TServiceWeb::DefinirAdressesLarges(const std::vector<std::string> &adresses)
{
    auto nouveau = std::make_shared<Instantane>(*InstantaneCourant());
    nouveau->Larges = std::unordered_set<std::string>(adresses.begin(), adresses.end());
    RemplacerInstantane(std::move(nouveau));
}

void TServiceWeb::DefinirAdressesAdmises(std::optional<std::vector<std::string>> adresses)
{
    auto nouveau = std::make_shared<Instantane>(*InstantaneCourant());
    nouveau->Filtre = adresses.has_value();
    nouveau->Admises.clear();
    if (adresses)
        nouveau->Admises.insert(adresses->begin(), adresses->end());
    RemplacerInstantane(std::move(nouveau));
}

void TServiceWeb::DefinirEntetesReponses(std::vector<std::pair<std::string, std::string>> entetes)
{
    auto nouveau = std::make_shared<Instantane>(*InstantaneCourant());
    nouveau->EntetesCommunes = std::move(entetes);
    RemplacerInstantane(std::move(nouveau));
}

void TServiceWeb::DefinirTls(std::string certificat, std::string cle)
{
    if (certificat.empty() || cle.empty()) {
        EffacerTexte(cle);
        DefinirTls(nullptr);
        return;
    }
    TCertificatTls::Defaut defaut;
    std::shared_ptr<const TCertificatTls> paire = TCertificatTls::Lire(certificat, cle, defaut);
    EffacerTexte(cle);
    DefinirTls(std::move(paire));
    tls_ = true;
}

void TServiceWeb::DefinirTls(std::shared_ptr<const TCertificatTls> certificat)
{
    tls_ = certificat != nullptr;
    certificatTls_ = std::move(certificat);
    std::lock_guard<std::mutex> garde(verrouTls_);
    if (certificatMontre_ && certificatTls_)
        certificatMontre_ = certificatTls_;
}

std::shared_ptr<const TCertificatTls> TServiceWeb::CertificatMontre() const
{
    std::lock_guard<std::mutex> garde(verrouTls_);
    return certificatMontre_;
}

void TServiceWeb::OublierCertificatMontre()
{
    std::lock_guard<std::mutex> garde(verrouTls_);
    certificatMontre_.reset();
}

bool TServiceWeb::TlsDisponible()
{
    return MHD_is_feature_supported(MHD_FEATURE_TLS) == MHD_YES &&
           MHD_is_feature_supported(MHD_FEATURE_HTTPS_CERT_CALLBACK) == MHD_YES;
}

size_t TServiceWeb::ConnexionsOuvertes() const
{
    std::lock_guard<std::mutex> garde(verrouSuivi_);
    return ouvertes_;
}

void TServiceWeb::AttendreSonde(uint16_t portSource)
{
    std::lock_guard<std::mutex> garde(verrouSuivi_);
    portSonde_ = portSource;
    sondeAdmise_ = 0;
    ++numeroSonde_;
    etapeSonde_ = SondeNonVue;
    activiteAvantSonde_ = activite_.load();
}

TServiceWeb::VueSonde TServiceWeb::FinSonde()
{
    VueSonde vue;
    {
        std::lock_guard<std::mutex> garde(verrouSuivi_);
        vue.Etape = etapeSonde_;
        vue.Activite = activite_.load() - activiteAvantSonde_;
        vue.Ouvertes = ouvertes_;
        vue.Max = limites_.ConnexionsMax;
        portSonde_ = sondeAdmise_ = 0;
        ++numeroSonde_;
        etapeSonde_ = SondeNonVue;
    }
    vue.TachesEnAttente = TachesEnAttente();
    return vue;
}

// A body within the limit is refused only beside bodies held already: its
// address's share refuses it only beside that address's own bodies (which
// end), the whole budget only beside any; a lone body is always taken.
TServiceWeb::Reservation TServiceWeb::ReserverCorps(const std::string &adresse, uint64_t octets, uint64_t part)
{
    std::lock_guard<std::mutex> garde(verrouCorps_);
    uint64_t &deLAdresse = corpsParAdresse_[adresse];
    const uint64_t retenus = corpsRetenus_.load();
    const Reservation r = deLAdresse > 0 && deLAdresse + octets > part               ? Reservation::PartTenue
                          : retenus > 0 && retenus + octets > limites_.BudgetCorps ? Reservation::BudgetTenu
                                                                                   : Reservation::Faite;
    if (r != Reservation::Faite) {
        if (deLAdresse == 0)
            corpsParAdresse_.erase(adresse);
        return r;
    }
    deLAdresse += octets;
    corpsRetenus_ += octets;
    return r;
}

void TServiceWeb::RendreCorps(const std::string &adresse, uint64_t octets)
{
    if (octets == 0)
        return;
    std::lock_guard<std::mutex> garde(verrouCorps_);
    const auto it = corpsParAdresse_.find(adresse);
    if (it != corpsParAdresse_.end() && (it->second -= std::min(octets, it->second)) == 0)
        corpsParAdresse_.erase(it);
    corpsRetenus_ -= octets;
}

// The watch: cuts the connections past their deadline, tells the counts,
// and gives memory back after a burst.
void TServiceWeb::Surveiller()
{
    int64_t dernierBilan = MaintenantMs();
    uint64_t pic = 0;
    std::unique_lock<std::mutex> veille(verrouVeille_);
    while (!finVeille_) {
        reveilVeille_.wait_for(veille, PeriodeVeille);
        if (finVeille_)
            break;
        const int64_t maintenant = MaintenantMs();
        std::vector<std::string> coupees;
        uint64_t connexions = 0, refusees = 0, totalCoupees = 0;
        {
            std::lock_guard<std::mutex> garde(verrouSuivi_);
            for (Suivi *suivi : suivis_) {
                if (suivi->Coupee)
                    continue;
                const int64_t ecoule = maintenant - suivi->Debut.load();
                int64_t delai;
                switch (suivi->Phase.load()) {
                case PhaseRepos:
                    delai = int64_t{limites_.DelaiReposSecondes} * 1000;
                    break;
                case PhaseEntete:
                    delai = int64_t{limites_.DelaiEnteteSecondes} * 1000;
                    break;
                case PhaseCorps:
                    delai = int64_t{limites_.DelaiCorpsSecondes} * 1000 +
                            static_cast<int64_t>(suivi->Octets.load() * 1000 / std::max(limites_.DebitCorpsMin, 1u));
                    break;
                default:
                    continue;
                }
                if (ecoule <= delai || suivi->Fd < 0)
                    continue;
                // The library sees the end of the stream and closes the connection.
                ::shutdown(suivi->Fd, SHUT_RDWR);
                suivi->Coupee = true;
                AppelsMhd::LibererPlace(*this, *suivi);
                ++coupees_;
                coupees.push_back(suivi->Adresse);
            }
            connexions = suivis_.size();
            if (maintenant - dernierBilan >= PeriodeBilanMs) {
                refusees = refusees_;
                totalCoupees = coupees_;
                refusees_ = coupees_ = 0;
            }
        }
        veille.unlock();
        for (std::string &adresse : coupees)
            AppelsMhd::JournalAdresse(*this, std::move(adresse), "", "", MHD_HTTP_REQUEST_TIMEOUT);
        if (maintenant - dernierBilan >= PeriodeBilanMs) {
            dernierBilan = maintenant;
            if (refusees + totalCoupees > 0)
                ::Journaliser(nom_ + " sur le port " + std::to_string(portEcoute_) + " : " +
                              std::to_string(totalCoupees) + " connexions trop lentes coup\xE9" "es, " +
                              std::to_string(refusees) + " connexions refus\xE9" "es (trop nombreuses)");
        }
        // After a burst, the memory the connections and bodies held goes back.
        const uint64_t charge = connexions * MemoireParConnexion + corpsRetenus_.load();
        pic = std::max(pic, charge);
        if (pic - charge > SeuilRenduMemoire && charge < pic / 2) {
            ::malloc_trim(0);
            pic = charge;
        }
        veille.lock();
    }
}

void TServiceWeb::DefinirLimites(const LimitesServiceWeb &limites)
{
    DemanderDescripteurs(PlacesDemandees(limitesDemandees_), PlacesDemandees(limites));
    limitesDemandees_ = limites_ = limites;
}

void TServiceWeb::DefinirTailleMaxCorps(uint64_t octets)
{
    auto nouveau = std::make_shared<Instantane>(*InstantaneCourant());
    nouveau->TailleMaxCorps = octets;
    RemplacerInstantane(std::move(nouveau));
}

std::string TServiceWeb::ValeurChampPoste(const TConnexionHttp &client, std::string_view nom)
{
    return ValeurChamp(client.Champs, nom);
}

size_t TServiceWeb::TachesEnAttente() const
{
    std::lock_guard<std::mutex> garde(verrou_);
    return enAttente_.size();
}

int TServiceWeb::DefinirActivation(bool active)
{
    if (!active) {
        Arreter();
        return 0;
    }
    if (daemon_ != nullptr)
        return 0;
    // The requests are read where this library's version leaves them.
    if (!RefusBibliothequeHttp().empty())
        return ELIBBAD;
    uint16_t port = 0;
    if (!LirePort(port_, port))
        return EINVAL;
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return errno;
    const int oui = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &oui, sizeof oui);
    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    adresse.sin_addr.s_addr = htonl(INADDR_ANY);
    adresse.sin_port = htons(port);
    if (::bind(s, reinterpret_cast<sockaddr *>(&adresse), sizeof adresse) != 0 || ::listen(s, FileEcoute) != 0) {
        const int erreur = errno;
        ::close(s);
        return erreur;
    }
    socklen_t taille = sizeof adresse;
    ::getsockname(s, reinterpret_cast<sockaddr *>(&adresse), &taille);
    // Every connection needs a descriptor, and so does every socket closing
    // in two steps; they are counted with the places of the other services
    // of the process. The library splits its own limit between its threads:
    // each may take them all, the budget being kept at the accept (a
    // connection the library leaves unaccepted would wait, where one refused
    // at the accept is closed at once).
    // Each activation starts again from the places asked.
    limites_ = limitesDemandees_;
    const rlim_t besoin = PlacesDemandees(limites_);
    const rlim_t place = RetenirDescripteurs(besoin);
    descripteurs_ = place;
    if (place < besoin) {
        // Fewer places, shared as asked, and the shares of one address
        // smaller in the same measure (one at least).
        const rlim_t connexions = place * limites_.ConnexionsMax / std::max<rlim_t>(besoin, 1);
        limites_.ConnexionsMax = static_cast<unsigned>(connexions);
        limites_.FermeturesMax = static_cast<unsigned>(place - connexions);
        const auto reduire = [](unsigned part, unsigned places, unsigned demandees) {
            const uint64_t reduite = uint64_t{part} * places / std::max(demandees, 1u);
            return static_cast<unsigned>(std::clamp<uint64_t>(reduite, 1, std::max(places, 1u)));
        };
        const LimitesServiceWeb &d = limitesDemandees_;
        limites_.ConnexionsParAdresse = reduire(d.ConnexionsParAdresse, limites_.ConnexionsMax, d.ConnexionsMax);
        limites_.ConnexionsParAdresseLarge =
            reduire(d.ConnexionsParAdresseLarge, limites_.ConnexionsMax, d.ConnexionsMax);
        limites_.FermeturesParAdresse = reduire(d.FermeturesParAdresse, limites_.FermeturesMax, d.FermeturesMax);
        limites_.FermeturesParAdresseLarge =
            reduire(d.FermeturesParAdresseLarge, limites_.FermeturesMax, d.FermeturesMax);
        ::Journaliser(nom_ + " : " + std::to_string(limites_.ConnexionsMax) + " connexions (" +
                      std::to_string(limites_.ConnexionsParAdresse) + " par adresse) et " +
                      std::to_string(limites_.FermeturesMax) + " fermetures en deux temps (" +
                      std::to_string(limites_.FermeturesParAdresse) +
                      " par adresse) au plus (limite des descripteurs)");
    }
    // The library's log tells the answers it gives on its own (JournalBibliotheque).
    unsigned drapeaux = MHD_USE_INTERNAL_POLLING_THREAD | MHD_ALLOW_SUSPEND_RESUME | MHD_USE_ERROR_LOG;
    std::vector<MHD_OptionItem> tls;
    // Over epoll this library keeps a connection whose TLS handshake waits
    // for the client's bytes among those ready to read, and turns on it
    // without waiting: one thread spins as long as a handshake stalls. Over
    // poll, each turn waits for the bytes the handshake needs.
    drapeaux |= Tls() ? MHD_USE_POLL : MHD_USE_EPOLL;
    if (Tls()) {
        // The library, and a pair it can show.
        const int refus = !TlsDisponible() ? ENOTSUP : !certificatTls_ ? EPROTO : 0;
        if (refus != 0) {
            RendreDescripteurs(descripteurs_);
            descripteurs_ = 0;
            ::close(s);
            return refus;
        }
        drapeaux |= MHD_USE_TLS;
        // Each handshake shows the pair in force when its connection came
        // (CertificatMontre), so that a new pair takes effect without a stop.
        tls.push_back({MHD_OPTION_HTTPS_CERT_CALLBACK, 0, reinterpret_cast<void *>(&AppelsMhd::CertificatMontre)});
        tls.push_back({MHD_OPTION_HTTPS_PRIORITIES, 0, const_cast<char *>(PrioritesTls)});
        std::lock_guard<std::mutex> garde(verrouTls_);
        certificatMontre_ = certificatTls_;
    }
    tls.push_back({MHD_OPTION_END, 0, nullptr});
    TFermetureEnDeuxTemps::Limites enDeuxTemps;
    enDeuxTemps.PlacesMax = limites_.FermeturesMax;
    enDeuxTemps_ = std::make_unique<TFermetureEnDeuxTemps>(enDeuxTemps);
    // The library takes the listening socket: it closes it as it stops,
    // and on most of the ways a start fails.
    struct stat ecoute {};
    ::fstat(s, &ecoute);
    httpSurHttpsDit_ = false;
    daemon_ = MHD_start_daemon(
        drapeaux, 0, &AppelsMhd::Admettre, this, &AppelsMhd::Requete, this, MHD_OPTION_LISTEN_SOCKET, s,
        MHD_OPTION_THREAD_POOL_SIZE, FilsHttp, MHD_OPTION_CONNECTION_TIMEOUT,
        static_cast<unsigned>(DelaiInactiviteSecondes), MHD_OPTION_CONNECTION_LIMIT, limites_.ConnexionsMax * FilsHttp,
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, static_cast<size_t>(MemoireParConnexion), MHD_OPTION_UNESCAPE_CALLBACK,
        &AppelsMhd::Decoder, this, MHD_OPTION_NOTIFY_COMPLETED, &AppelsMhd::Terminee, this,
        MHD_OPTION_NOTIFY_CONNECTION, &AppelsMhd::Connexion, this, MHD_OPTION_URI_LOG_CALLBACK,
        &AppelsMhd::DebutRequete, this, MHD_OPTION_EXTERNAL_LOGGER, &JournalBibliotheque, nullptr, MHD_OPTION_ARRAY,
        tls.data(), MHD_OPTION_END);
    if (daemon_ == nullptr) {
        const int erreur = Tls() ? EPROTO : errno != 0 ? errno : EINVAL;
        // Closed only while it is still that socket: once the library has
        // closed it, its number may already be another thread's file.
        struct stat encore {};
        if (::fstat(s, &encore) == 0 && encore.st_ino == ecoute.st_ino && encore.st_dev == ecoute.st_dev)
            ::close(s);
        enDeuxTemps_.reset();
        OublierCertificatMontre();
        RendreDescripteurs(descripteurs_);
        descripteurs_ = 0;
        return erreur;
    }
    socketEcoute_ = s;
    portEcoute_ = ntohs(adresse.sin_port);
    {
        std::lock_guard<std::mutex> garde(verrouVeille_);
        finVeille_ = false;
    }
    veille_ = std::thread([this] { Surveiller(); });
    return 0;
}

int TServiceWeb::ErreurEcoute() const
{
    if (socketEcoute_ < 0)
        return 0;
    int erreur = 0;
    socklen_t taille = sizeof erreur;
    if (::getsockopt(socketEcoute_, SOL_SOCKET, SO_ERROR, &erreur, &taille) != 0)
        return errno;
    return erreur;
}

void TServiceWeb::Arreter()
{
    if (daemon_ == nullptr)
        return;
    {
        std::lock_guard<std::mutex> garde(verrouVeille_);
        finVeille_ = true;
    }
    reveilVeille_.notify_all();
    if (veille_.joinable())
        veille_.join();
    porteFermee_ = true;
    std::vector<MHD_Connection *> areprendre;
    {
        std::lock_guard<std::mutex> garde(verrou_);
        fermeture_ = true;
        for (const std::shared_ptr<Tache> &tache : enAttente_) {
            tache->Repondue = true;
            tache->StatutHttp = MHD_HTTP_SERVICE_UNAVAILABLE;
            tache->CorpsReponse = PageErreurInterne;
            tache->Fermer = true;
            if (tache->Suspendue && tache->Mhd != nullptr)
                areprendre.push_back(tache->Mhd);
        }
        enAttente_.clear();
        file_.clear();
    }
    for (MHD_Connection *connexion : areprendre)
        MHD_resume_connection(connexion);
    {
        // Every connection that waited has sent its answer before the daemon stops.
        std::unique_lock<std::mutex> verrou(verrou_);
        changement_.wait_for(verrou, AttenteArretMax, [this] { return suspendues_ == 0; });
    }
    FermerConnexions();
    // The library closes the listening socket it was given.
    MHD_stop_daemon(daemon_);
    daemon_ = nullptr;
    OublierCertificatMontre();
    porteFermee_ = false;
    {
        std::lock_guard<std::mutex> garde(verrouSuivi_);
        admises_ = 0;
    }
    // What is still closing in two steps is closed now.
    enDeuxTemps_.reset();
    RendreDescripteurs(descripteurs_);
    descripteurs_ = 0;
    socketEcoute_ = -1;
    portEcoute_ = 0;
    std::lock_guard<std::mutex> garde(verrou_);
    fermeture_ = false;
    suspendues_ = 0;
}

// Once the library's stop has begun, its own answer to a request it refuses
// (a request line or a head too large for its buffer, a length it cannot
// read) is queued as done without being set, and the head it then builds
// from no answer brings the process down. So no connection is left to it
// by then: with the door closed, every open connection is cut, and the
// library, not stopping yet, closes each (an answer of its own meanwhile
// is sent, or fails, as at any time).
void TServiceWeb::FermerConnexions()
{
    const auto fin = std::chrono::steady_clock::now() + AttenteFermetureMax;
    std::unique_lock<std::mutex> verrou(verrouSuivi_);
    for (Suivi *suivi : suivis_)
        if (!suivi->Coupee && suivi->Fd >= 0) {
            ::shutdown(suivi->Fd, SHUT_RDWR);
            suivi->Coupee = true;
        }
    while ((!suivis_.empty() || admises_ > 0) && std::chrono::steady_clock::now() < fin) {
        verrou.unlock();
        std::this_thread::sleep_for(PasFermeture);
        verrou.lock();
    }
    if (!suivis_.empty() || admises_ > 0)
        ::Journaliser(nom_ + " : " + std::to_string(suivis_.size() + admises_) +
                      " connexions encore ouvertes \xE0 l'arr\xEAt du service");
}

void TServiceWeb::Repondre(const std::shared_ptr<Tache> &tache, unsigned statut, std::string corps, bool fermer,
                           std::string type, EntetesHttp entetes)
{
    MHD_Connection *connexion = nullptr;
    {
        std::lock_guard<std::mutex> garde(verrou_);
        if (tache->Repondue)
            return;
        tache->Repondue = true;
        tache->StatutHttp = statut;
        tache->CorpsReponse = std::move(corps);
        tache->Fermer = fermer;
        tache->TypeReponse = type.empty() ? std::string(TypeHtml) : std::move(type);
        tache->EntetesReponse = std::move(entetes);
        enAttente_.erase(tache);
        if (tache->Suspendue)
            connexion = tache->Mhd;
    }
    // Still suspended until this call, so still alive.
    if (connexion != nullptr)
        MHD_resume_connection(connexion);
}

void TServiceWeb::Journaliser(const TConnexionHttp &connexion, const std::string &methode) const
{
    if (journal_ == nullptr)
        return;
    EvenementHttp e;
    e.Adresse = connexion.AdressePair;
    e.Methode = methode;
    e.Chemin = connexion.Chemin;
    e.Statut = connexion.Statut;
    e.SuiviConnexion = connexion.SuiviConnexion;
    journal_->Journaliser(e, connexion.PageDeConnexion);
}

void TServiceWeb::Traiter(const std::shared_ptr<Tache> &tache)
{
    {
        std::lock_guard<std::mutex> garde(verrou_);
        if (tache->Repondue)
            return;
    }
    const auto debut = std::chrono::steady_clock::now();
    // Told once the job is answered: how long it waited for the main
    // thread, and how long the main thread spent on it.
    struct Mesure {
        const std::function<void(double, double)> &Rappel;
        std::chrono::steady_clock::time_point Confiee, Debut;
        ~Mesure()
        {
            if (!Rappel)
                return;
            using Ms = std::chrono::duration<double, std::milli>;
            Rappel(Ms(Debut - Confiee).count(), Ms(std::chrono::steady_clock::now() - Debut).count());
        }
    } mesure{SurTacheTraitee, tache->Confiee, debut};
    TConnexionHttp &c = tache->Connexion;
    if (traitement_) {
        // The handler may pump events or stop the service: it works on copies.
        const TraitementHttp traitement = traitement_;
        TReponseHttp reponse;
        traitement(c, reponse);
        c.Statut = static_cast<int>(reponse.Statut);
        Repondre(tache, reponse.Statut, std::move(reponse.Corps), true, std::move(reponse.TypeContenu),
                 std::move(reponse.Entetes));
        Journaliser(c, c.Methode);
        return;
    }
    const TTypeRequete type = c.Methode == MHD_HTTP_METHOD_POST ? RequetePost : RequeteGet;
    const TRequete *trouvee = nullptr;
    for (const TRequete &r : Requetes)
        if (r.TypeRequete == type && EgauxSansCasseAscii("/" + r.MotCle, c.Chemin)) {
            trouvee = &r;
            break;
        }
    if (trouvee == nullptr) {
        c.Statut = MHD_HTTP_NOT_FOUND;
        Repondre(tache, MHD_HTTP_NOT_FOUND, PageIntrouvable, false);
    } else {
        c.Statut = MHD_HTTP_OK;
        // The handler may pump events: it works on its own copy.
        const TypePageHTML gestionnaire = trouvee->OnComposePageHtml;
        std::string page;
        if (gestionnaire)
            gestionnaire(*this, c, page);
        // A composed page belongs to its visitor: no cache keeps it.
        Repondre(tache, MHD_HTTP_OK, std::move(page), type == RequeteGet, std::string(), {{"Cache-Control", "no-store"}});
    }
    Journaliser(c, c.Methode);
}
