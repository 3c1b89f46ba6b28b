/*
 * Runs an embedded HTTP server: libmicrohttpd threads receive requests, and handlers run on the
 * main thread, that of the Qt notifier. An HTTP thread checks method, path and body size against
 * an immutable snapshot of the settings, and sends registered files itself. Other accepted
 * requests become jobs: the connection is suspended, the job queued, and an eventfd wakes the main
 * thread, which runs the handler, stores the answer and resumes the connection; the HTTP thread
 * then sends it. One lock, verrou_, covers the snapshot pointer, the queue and the shared fields
 * of the jobs. A stop answers the waiting jobs itself before it ends the daemon.
 */
#include "http/VCLServiceWeb.h"

#include "foundation/Collation.h"
#include "foundation/Utilitaires.h"
#include "http/JournalEvenementsHttp.h"

#include <microhttpd.h>

#include <QSocketNotifier>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <chrono>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace {

// The limit until DefinirTailleMaxCorps sets another. It is inclusive: a POST declaring 1048576
// bytes passes, one declaring 1048577 gets a 413.
constexpr uint64_t TailleMaxCorpsInitiale = 1048576;
// Bounds the wait in Arreter, so that a client slow to take its answer cannot hold the main thread
// longer.
constexpr auto AttenteArretMax = std::chrono::seconds(2);
constexpr int FileEcoute = 256;

constexpr char PageIntrouvable[] =
    "<HTML><HEAD><TITLE>404 Not Found</TITLE></HEAD><BODY><H1>Not Found</H1>"
    "The requested URL / was not found on this server.<P></BODY></HTML>";
constexpr char PageTropGrande[] =
    "<HTML><HEAD><TITLE>413 Request Entity Too Large</TITLE></HEAD><BODY><H1>Request Entity Too Large</H1>"
    "</BODY></HTML>";
constexpr char PageNonGeree[] =
    "<HTML><HEAD><TITLE>501 Unimplemented</TITLE></HEAD><BODY><H1>Unimplemented</H1></BODY></HTML>";
constexpr char PageErreurInterne[] = "Erreur interne !";
constexpr char TypeHtml[] = "text/html; charset=ISO-8859-1";

bool EgauxSansCasseAscii(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal reads as many characters of b as a holds.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), CaracteresEgauxSansCasse);
}

std::string TypeContenu(std::string_view nom)
{
    const size_t point = nom.rfind('.');
    // The extension runs from the last dot, in lower case: "photo.min.JPG" gives ".jpg". Without a
    // dot it stays empty, matches no case below and falls to application/octet-stream.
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
    // Only IPv4 is handled: the address is read into a sockaddr_in, so another family gives an
    // empty string rather than misread bytes.
    if (info == nullptr || ::getsockname(info->connect_fd, reinterpret_cast<sockaddr *>(&locale), &taille) != 0 ||
        locale.sin_family != AF_INET)
        return std::string();
    char texte[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &locale.sin_addr, texte, sizeof texte);
    return std::string(texte) + ":" + std::to_string(ntohs(locale.sin_port));
}

// The address of the peer without its port; empty when the library does not know it or when it is
// not IPv4.
std::string AdressePair(MHD_Connection *connexion)
{
    const MHD_ConnectionInfo *info = MHD_get_connection_info(connexion, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    if (info == nullptr || info->client_addr == nullptr || info->client_addr->sa_family != AF_INET)
        return std::string();
    char texte[INET_ADDRSTRLEN] = {};
    const auto *ipv4 = reinterpret_cast<const sockaddr_in *>(info->client_addr);
    inet_ntop(AF_INET, &ipv4->sin_addr, texte, sizeof texte);
    return texte;
}

// Called by libmicrohttpd once per header; MHD_YES asks for the next one. `cls` must point to a
// vector of exactly this pair type. Repeated headers are kept, one entry each.
MHD_Result AjouterEntete(void *cls, MHD_ValueKind, const char *nom, const char *valeur)
{
    auto *entetes = static_cast<std::vector<std::pair<std::string, std::string>> *>(cls);
    // A header may come without a value, and a std::string cannot be built from a null pointer.
    entetes->emplace_back(nom != nullptr ? nom : "", valeur != nullptr ? valeur : "");
    return MHD_YES;
}

using EntetesHttp = std::vector<std::pair<std::string, std::string>>;

MHD_Result RepondreTexte(MHD_Connection *connexion, unsigned statut, std::string_view corps, bool fermer,
                         const char *type = TypeHtml, const EntetesHttp &entetes = {})
{
    // The body is copied because it often lives in a local of the caller, while the library sends
    // it after this function has returned.
    MHD_Response *reponse =
        MHD_create_response_from_buffer(corps.size(), const_cast<char *>(corps.data()), MHD_RESPMEM_MUST_COPY);
    if (reponse == nullptr)
        return MHD_NO;
    // A null or empty type leaves the Content-Type header out altogether.
    if (type != nullptr && *type != '\0')
        MHD_add_response_header(reponse, MHD_HTTP_HEADER_CONTENT_TYPE, type);
    for (const auto &[nom, valeur] : entetes)
        MHD_add_response_header(reponse, nom.c_str(), valeur.c_str());
    if (fermer) {
        MHD_add_response_header(reponse, MHD_HTTP_HEADER_CONNECTION, "close");
        MHD_add_response_header(reponse, "Proxy-Connection", "Close");
    }
    const MHD_Result r = MHD_queue_response(connexion, statut, reponse);
    // Drops only this function's reference; a queued response keeps its own until it is sent.
    MHD_destroy_response(reponse);
    return r;
}

// The port text: decimal digits, at most 65535.
bool LirePort(const std::string &texte, uint16_t &port)
{
    unsigned valeur = 0;
    const char *fin = texte.data() + texte.size();
    const auto r = std::from_chars(texte.data(), fin, valeur);
    // The whole text must be consumed: "80a" stops at the "a" and is refused, as are "", "-1" and
    // "70000". "0" passes and lets the system choose the port. On failure `port` is left
    // untouched.
    if (texte.empty() || r.ec != std::errc() || r.ptr != fin || valeur > 65535)
        return false;
    port = static_cast<uint16_t>(valeur);
    return true;
}

} // namespace

// ---------------------------------------------------------------- shared state

struct TServiceWeb::Instantane {
    // Keys of both sets keep their leading "/", as the request path has it.
    std::unordered_set<std::string> Get;  // exact paths
    std::unordered_set<std::string> Post; // ASCII lower case
    struct Fichier {
        std::string Chemin;
        std::string Type;
    };
    std::unordered_map<std::string, Fichier> Fichiers; // "/" + served name
    uint64_t TailleMaxCorps = TailleMaxCorpsInitiale;
    bool ToutAccepter = false; // a service with its own handler
};

// One job for the main thread, and its answer.
// Locking: the service's lock guards every field but Connexion (the main
// thread's); no libmicrohttpd function is called while it is held.
struct TServiceWeb::Tache {
    // Filled by the HTTP thread in Confier before the job is shared; from then on the HTTP threads
    // leave it alone.
    TConnexionHttp Connexion;
    MHD_Connection *Mhd = nullptr; // until the request is completed
    bool Suspendue = false;        // its connection was suspended, until the request completes
    // Goes from false to true once: the first answer, from Repondre or from Arreter, is the one
    // sent.
    bool Repondue = false;
    unsigned StatutHttp = 0;
    std::string CorpsReponse;
    bool Fermer = false;
    std::string TypeReponse = TypeHtml;
    EntetesHttp EntetesReponse;
};

// The state of one request on its HTTP thread.
struct TServiceWeb::Contexte {
    // libmicrohttpd calls Requete several times for one request: with the headers, with each piece
    // of body, then with no data left. This marks the first call as done.
    bool Entame = false;
    std::string Chemin;
    // A copy, so that it stays valid if the settings are replaced before the request ends.
    std::optional<TServiceWeb::Instantane::Fichier> Fichier; // an accepted GET of a static file
    std::string Corps;
    // Set once the request is handed over. The job is shared with the queue, so it outlives this
    // context when the connection ends first.
    std::shared_ptr<TServiceWeb::Tache> Travail;
};

// The value of the first header of that name, whatever its case. An absent header and an empty one
// both give an empty string.
std::string TConnexionHttp::Entete(std::string_view nom) const
{
    for (const auto &[n, v] : Entetes)
        if (EgauxSansCasseAscii(n, nom))
            return v;
    return std::string();
}

// ---------------------------------------------------------------- HTTP threads

struct AppelsMhd {
    // The decoding of paths, in place.
    static size_t Decoder(void *, MHD_Connection *, char *texte)
    {
        const std::string chemin = DecoderChemin(texte);
        // Written back over the library's own buffer: the decoded path must not be longer than the
        // text it came from. The size returned is the new length, without the closing zero.
        std::memcpy(texte, chemin.data(), chemin.size());
        texte[chemin.size()] = '\0';
        return chemin.size();
    }

    // Called by the library at the end of a request, however it ended. It frees the context and
    // cuts the job's link to the connection, so that an answer coming later from the main thread
    // does not resume a connection that is gone.
    static void Terminee(void *cls, MHD_Connection *, void **conCls, MHD_RequestTerminationCode)
    {
        auto *service = static_cast<TServiceWeb *>(cls);
        auto *contexte = static_cast<TServiceWeb::Contexte *>(*conCls);
        // No context exists when the request ended before Requete was ever called.
        if (contexte == nullptr)
            return;
        if (contexte->Travail) {
            std::lock_guard<std::mutex> garde(service->verrou_);
            contexte->Travail->Mhd = nullptr;
            // Counts the connection out and wakes Arreter, which waits for the count to reach
            // zero.
            if (contexte->Travail->Suspendue) {
                contexte->Travail->Suspendue = false;
                --service->suspendues_;
                service->changement_.notify_all();
            }
        }
        delete contexte;
        *conCls = nullptr;
    }

    // Logs what an HTTP thread settles by itself; jobs handled by the main thread are logged by
    // TServiceWeb::Journaliser.
    static void Journal(TServiceWeb &service, MHD_Connection *connexion, const char *methode, std::string chemin,
                        int statut)
    {
        if (service.journal_ == nullptr)
            return;
        EvenementHttp e;
        e.Adresse = AdressePair(connexion);
        e.Methode = methode;
        e.Chemin = std::move(chemin);
        e.Statut = statut;
        service.journal_->Journaliser(e);
    }

    static MHD_Result ServirFichier(TServiceWeb &service, MHD_Connection *connexion, const std::string &chemin,
                                    const TServiceWeb::Instantane::Fichier &fichier)
    {
        const int fd = ::open(fichier.Chemin.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat etat {};
        MHD_Response *reponse = nullptr;
        // Opening a directory read-only succeeds, hence the test for a regular file. Once the
        // response is created it owns the descriptor and closes it when destroyed.
        if (fd >= 0 && ::fstat(fd, &etat) == 0 && S_ISREG(etat.st_mode))
            reponse = MHD_create_response_from_fd64(static_cast<uint64_t>(etat.st_size), fd);
        // Covers a failed open, a failed fstat, something other than a regular file and a failed
        // creation. In these cases the descriptor, if there is one, still belongs to this
        // function.
        if (reponse == nullptr) {
            if (fd >= 0)
                ::close(fd);
            Journal(service, connexion, MHD_HTTP_METHOD_GET, chemin, MHD_HTTP_NOT_FOUND);
            return RepondreTexte(connexion, MHD_HTTP_NOT_FOUND, PageIntrouvable, false);
        }
        MHD_add_response_header(reponse, MHD_HTTP_HEADER_CONTENT_TYPE, fichier.Type.c_str());
        const MHD_Result r = MHD_queue_response(connexion, MHD_HTTP_OK, reponse);
        MHD_destroy_response(reponse);
        Journal(service, connexion, MHD_HTTP_METHOD_GET, chemin, MHD_HTTP_OK);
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
        // The local address costs a system call and is filled only for a service with its own
        // handler.
        if (service.InstantaneCourant()->ToutAccepter)
            c.AdresseLocale = AdresseLocale(connexion);
        MHD_get_connection_values(connexion, MHD_HEADER_KIND, AjouterEntete, &c.Entetes);
        c.Corps = std::move(contexte.Corps);
        // Decoded from the job's copy: the body has just been moved out of the context.
        c.Champs = DecoderChampsFormulaire(c.Corps);
        tache->Mhd = connexion;
        {
            // The closing flag is tested and the job registered under one lock: either Arreter
            // finds the job in enAttente_ and answers it, or the job is refused here. None can
            // slip in after Arreter has emptied the set.
            std::lock_guard<std::mutex> garde(service.verrou_);
            if (!service.fermeture_) {
                contexte.Travail = tache;
                service.enAttente_.insert(tache);
            }
        }
        if (!contexte.Travail)
            return RepondreTexte(connexion, MHD_HTTP_SERVICE_UNAVAILABLE, PageErreurInterne, true);
        // Called without the lock, and before Suspendue is set: the other threads resume only a
        // connection marked Suspendue, so no resume can come ahead of the suspension.
        MHD_suspend_connection(connexion);
        bool dejaRepondue;
        {
            std::lock_guard<std::mutex> garde(service.verrou_);
            // Mark, count and reading of Repondue go together. If Arreter answered before this
            // point it saw Suspendue false and left the resume to this thread; if it comes later,
            // it sees true and resumes the connection itself.
            tache->Suspendue = true;
            ++service.suspendues_;
            dejaRepondue = tache->Repondue;
        }
        // Answered meanwhile by a stop of the service: take the answer now.
        if (dejaRepondue) {
            MHD_resume_connection(connexion);
        } else {
            {
                std::lock_guard<std::mutex> garde(service.verrou_);
                // Queued only now, so that the main thread finds the connection already suspended
                // when it answers. A stop may have answered the job just before; Traiter then
                // skips it.
                service.file_.push_back(tache);
            }
            // Sent after the push, so that the woken thread finds the job. Several writes may add
            // up to a single wake-up, which is enough because TraiterFile empties the queue.
            const uint64_t un = 1;
            [[maybe_unused]] const ssize_t n = ::write(service.reveil_, &un, sizeof un);
        }
        return MHD_YES;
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
            // The texts are moved out, as an answer is sent once, and the lock is released before
            // the library is called.
            statut = contexte.Travail->StatutHttp;
            corps = std::move(contexte.Travail->CorpsReponse);
            fermer = contexte.Travail->Fermer;
            type = std::move(contexte.Travail->TypeReponse);
            entetes = std::move(contexte.Travail->EntetesReponse);
        }
        return RepondreTexte(connexion, statut, corps, fermer, type.c_str(), entetes);
    }

    // The library's entry point for a request. The first call accepts or refuses it, the next ones
    // gather the body, and the call without data serves the file or creates the job. After the job
    // is answered, the resumed connection comes here once more to send the answer.
    static MHD_Result Requete(void *cls, MHD_Connection *connexion, const char *url, const char *methode,
                              const char *version, const char *donnees, size_t *tailleDonnees, void **conCls)
    {
        auto &service = *static_cast<TServiceWeb *>(cls);
        auto *contexte = static_cast<TServiceWeb::Contexte *>(*conCls);
        if (contexte == nullptr) {
            contexte = new TServiceWeb::Contexte;
            *conCls = contexte;
        }
        // Must come first: the call after a resume also carries no data, and would otherwise hand
        // the same request over a second time.
        if (contexte->Travail)
            return RendreReponse(service, connexion, *contexte);

        const std::string_view m = methode;
        const bool get = m == MHD_HTTP_METHOD_GET;
        const bool post = m == MHD_HTTP_METHOD_POST;
        if (!contexte->Entame) {
            contexte->Entame = true;
            std::string chemin = url;
            if (!get && !post) {
                Journal(service, connexion, methode, chemin, MHD_HTTP_NOT_FOUND);
                return RepondreTexte(connexion, MHD_HTTP_NOT_IMPLEMENTED, PageNonGeree, false);
            }
            // The lists of paths get the same change in RemplirChemins, so both sides compare with
            // forward slashes.
            for (char &c : chemin)
                if (c == '\\')
                    c = '/';
            // Holding the pointer keeps these settings alive and unchanged through this call, even
            // if the main thread replaces them meanwhile.
            const std::shared_ptr<const TServiceWeb::Instantane> instantane = service.InstantaneCourant();
            // With its own handler the service takes any path. Otherwise a GET must match exactly,
            // while a POST ignores case: "POST/Envoi" is stored as "/envoi" and accepts "/ENVOI".
            const bool accepte = instantane->ToutAccepter || (get ? instantane->Get.count(chemin) != 0
                                                                  : instantane->Post.count(MinusculesLatin1(chemin)) != 0);
            if (!accepte) {
                Journal(service, connexion, methode, chemin, MHD_HTTP_NOT_FOUND);
                return RepondreTexte(connexion, MHD_HTTP_NOT_FOUND, PageIntrouvable, false);
            }
            contexte->Chemin = chemin;
            // Accepted requests are answered once wholly received, which
            // keeps their connection open for the next one.
            if (get) {
                // Looked up only once the path is accepted: a file whose path is not listed gets a
                // 404. A registered file is served from disk even when the service has its own
                // handler.
                const auto fichier = instantane->Fichiers.find(chemin);
                if (fichier != instantane->Fichiers.end())
                    contexte->Fichier = fichier->second;
                return MHD_YES;
            }
            // A POST: its declared body must fit.
            const char *longueur = MHD_lookup_connection_value(connexion, MHD_HEADER_KIND,
                                                               MHD_HTTP_HEADER_CONTENT_LENGTH);
            // Stays zero for a body without Content-Length, such as a chunked one; its size is
            // then checked as the pieces arrive.
            uint64_t annoncee = 0;
            if (longueur != nullptr) {
                const std::string_view l = longueur;
                const auto r = std::from_chars(l.data(), l.data() + l.size(), annoncee);
                // A number too large for 64 bits is reported by from_chars as an error, and so is
                // refused like any other excess.
                if (r.ec != std::errc() || annoncee > instantane->TailleMaxCorps) {
                    Journal(service, connexion, methode, chemin, MHD_HTTP_CONTENT_TOO_LARGE);
                    return RepondreTexte(connexion, MHD_HTTP_CONTENT_TOO_LARGE, PageTropGrande, true);
                }
                // Comes after the check, so a request cannot reserve more than the limit.
                contexte->Corps.reserve(static_cast<size_t>(annoncee));
            }
            return MHD_YES;
        }
        if (*tailleDonnees > 0) {
            // Body bytes; a body sent without a length stops at the limit.
            if (contexte->Corps.size() + *tailleDonnees > service.InstantaneCourant()->TailleMaxCorps) {
                // No page can be queued in the middle of a body: MHD_NO makes the library close
                // the connection, and the 413 appears only in the journal.
                Journal(service, connexion, methode, contexte->Chemin, MHD_HTTP_CONTENT_TOO_LARGE);
                return MHD_NO;
            }
            // The pieces are joined in order of arrival. Setting the size to zero then tells the
            // library they were consumed; bytes left over would be presented again.
            contexte->Corps.append(donnees, *tailleDonnees);
            *tailleDonnees = 0;
            return MHD_YES;
        }
        if (contexte->Fichier)
            return ServirFichier(service, connexion, contexte->Chemin, *contexte->Fichier);
        return Confier(service, connexion, *contexte, methode, version);
    }
};

// ---------------------------------------------------------------- main thread

TServiceWeb::TServiceWeb() : instantane_(std::make_shared<const Instantane>())
{
    // Non-blocking, so that a read with nothing pending returns at once instead of freezing the
    // main thread.
    reveil_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // The notifier fires in the thread that builds it, so the service must be created in the
    // thread meant to run the handlers, with a Qt event loop.
    notificateur_ = std::make_unique<QSocketNotifier>(reveil_, QSocketNotifier::Read);
    QObject::connect(notificateur_.get(), &QSocketNotifier::activated, [this] {
        uint64_t n = 0;
        // The read resets the counter and must precede the emptying of the queue: a job pushed
        // later makes the descriptor readable again. The other way round, its wake-up could be
        // swallowed.
        [[maybe_unused]] const ssize_t lus = ::read(reveil_, &n, sizeof n);
        TraiterFile();
    });
}

TServiceWeb::~TServiceWeb()
{
    // The order matters: the HTTP threads, which write to reveil_, end first, then the notifier
    // that watches it goes, and the descriptor is closed last.
    Arreter();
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
            // Taken off the queue before it is handled, so a nested call cannot run it twice. The
            // lock is released first, since Traiter takes it again and the handler may be long.
            tache = std::move(file_.front());
            file_.pop_front();
        }
        Traiter(tache);
    }
}

// Compares the keyword with its case, unlike Traiter. The pointer leads into Requetes and holds
// only as long as that element stays in place; null when none matches.
TRequete *TServiceWeb::Requete(std::string_view motCle, TTypeRequete type)
{
    for (TRequete &r : Requetes)
        if (r.TypeRequete == type && r.MotCle == motCle)
            return &r;
    return nullptr;
}

// The lock covers only the copy of the pointer; the caller then reads the snapshot without it, as
// a published snapshot is never modified.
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

// Replaces both sets from a list separated by "#". "GET/a.htm#POST/Envoi" gives "/a.htm" in the
// first and "/envoi" in the second: the method is cut off, its slash kept. Elements that are empty
// or begin otherwise are ignored, and the method must be in capitals.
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
        // After the last element this goes beyond the end of the text, which ends the loop.
        debut = fin + 1;
    }
}

} // namespace

// Copies the current snapshot, changes the copy and publishes it, as the other setters do. Reading
// and replacing are two separate locks, so two setters run at once from different threads would
// lose one of the changes.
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
    // The files given replace the former ones; they are not added to them.
    nouveau->Fichiers.clear();
    for (const auto &[nom, chemin] : fichiers)
        nouveau->Fichiers["/" + nom] = Instantane::Fichier{chemin, TypeContenu(nom)};
    RemplacerInstantane(std::move(nouveau));
}

void TServiceWeb::DefinirTraitement(TraitementHttp traitement)
{
    // Traiter reads traitement_ without the lock, so this belongs to the main thread. The HTTP
    // threads see only ToutAccepter; an empty handler brings back the lists of paths.
    traitement_ = std::move(traitement);
    auto nouveau = std::make_shared<Instantane>(*InstantaneCourant());
    nouveau->ToutAccepter = static_cast<bool>(traitement_);
    RemplacerInstantane(std::move(nouveau));
}

// Applies at once to bodies being received too, since each piece is checked against the current
// snapshot.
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

// Counts the jobs not yet answered, including one whose handler is running and which has already
// left the queue.
size_t TServiceWeb::TachesEnAttente() const
{
    std::lock_guard<std::mutex> garde(verrou_);
    return enAttente_.size();
}

// Starts or stops the service and returns 0 or an errno value. Starting an active service changes
// nothing, so a new port_ takes effect only after a stop.
int TServiceWeb::DefinirActivation(bool active)
{
    if (!active) {
        Arreter();
        return 0;
    }
    if (daemon_ != nullptr)
        return 0;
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
        // Saved before close, which may change errno.
        const int erreur = errno;
        ::close(s);
        return erreur;
    }
    // Reads the address back for the port really bound: with port "0", this is how portEcoute_
    // gets the one the system chose.
    socklen_t taille = sizeof adresse;
    ::getsockname(s, reinterpret_cast<sockaddr *>(&adresse), &taille);
    // MHD_ALLOW_SUSPEND_RESUME is what permits the suspension done in Confier. The port argument
    // is 0 because the socket is already bound and listening.
    daemon_ = MHD_start_daemon(
        MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME, 0, nullptr, nullptr,
        &AppelsMhd::Requete, this, MHD_OPTION_LISTEN_SOCKET, s, MHD_OPTION_THREAD_POOL_SIZE, FilsHttp,
        MHD_OPTION_CONNECTION_TIMEOUT, static_cast<unsigned>(DelaiInactiviteSecondes),
        MHD_OPTION_PER_IP_CONNECTION_LIMIT, ConnexionsParAdresse, MHD_OPTION_UNESCAPE_CALLBACK, &AppelsMhd::Decoder,
        this, MHD_OPTION_NOTIFY_COMPLETED, &AppelsMhd::Terminee, this, MHD_OPTION_END);
    if (daemon_ == nullptr) {
        // The caller takes 0 for success, so a failure that left errno at zero is given a value.
        const int erreur = errno != 0 ? errno : EINVAL;
        ::close(s);
        return erreur;
    }
    socketEcoute_ = s;
    portEcoute_ = ntohs(adresse.sin_port);
    return 0;
}

int TServiceWeb::ErreurEcoute() const
{
    if (socketEcoute_ < 0)
        return 0;
    int erreur = 0;
    socklen_t taille = sizeof erreur;
    // Reading SO_ERROR also clears it: an error is reported once, and the next call may return 0.
    if (::getsockopt(socketEcoute_, SOL_SOCKET, SO_ERROR, &erreur, &taille) != 0)
        return errno;
    return erreur;
}

void TServiceWeb::Arreter()
{
    if (daemon_ == nullptr)
        return;
    // Stops accepting new connections while those already open go on. It also gives the listening
    // socket back to this service, which closes it below.
    MHD_quiesce_daemon(daemon_);
    std::vector<MHD_Connection *> areprendre;
    {
        std::lock_guard<std::mutex> garde(verrou_);
        fermeture_ = true;
        // This set holds only unanswered jobs, as Repondre removes those it answers. A job not yet
        // marked Suspendue is answered but not resumed here: Confier will see the answer and do
        // it.
        for (const std::shared_ptr<Tache> &tache : enAttente_) {
            tache->Repondue = true;
            tache->StatutHttp = MHD_HTTP_SERVICE_UNAVAILABLE;
            tache->CorpsReponse = PageErreurInterne;
            tache->Fermer = true;
            if (tache->Suspendue && tache->Mhd != nullptr)
                areprendre.push_back(tache->Mhd);
        }
        // A handler still running may call Repondre later; it finds Repondue set and does nothing.
        enAttente_.clear();
        file_.clear();
    }
    for (MHD_Connection *connexion : areprendre)
        MHD_resume_connection(connexion);
    {
        // Every connection that waited has sent its answer before the daemon stops.
        std::unique_lock<std::mutex> verrou(verrou_);
        // The wait releases the lock, which Terminee needs to count the connections out.
        changement_.wait_for(verrou, AttenteArretMax, [this] { return suspendues_ == 0; });
    }
    // Ends the HTTP threads, and requires that no connection is still suspended, hence the resumes
    // above.
    MHD_stop_daemon(daemon_);
    daemon_ = nullptr;
    ::close(socketEcoute_);
    socketEcoute_ = -1;
    portEcoute_ = 0;
    std::lock_guard<std::mutex> garde(verrou_);
    // Lifted only after the daemon has ended, so that the service can be started again.
    fermeture_ = false;
    suspendues_ = 0;
}

// Stores the answer and resumes the connection; does nothing if the job was already answered, by a
// stop for instance. An empty type becomes the HTML one.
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
        // The pointer is taken under the lock and used after it. It is null when the request has
        // already ended, and the answer is then simply not sent.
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
    journal_->Journaliser(e);
}

void TServiceWeb::Traiter(const std::shared_ptr<Tache> &tache)
{
    {
        std::lock_guard<std::mutex> garde(verrou_);
        // A stop may have answered the job after it left the queue, or just before it entered it;
        // its handler must not run then.
        if (tache->Repondue)
            return;
    }
    TConnexionHttp &c = tache->Connexion;
    if (traitement_) {
        // The handler may pump events or stop the service: it works on copies.
        const TraitementHttp traitement = traitement_;
        TReponseHttp reponse;
        traitement(c, reponse);
        c.Statut = static_cast<int>(reponse.Statut);
        // With the service's own handler, the connection is closed after each answer.
        Repondre(tache, reponse.Statut, std::move(reponse.Corps), true, std::move(reponse.TypeContenu),
                 std::move(reponse.Entetes));
        Journaliser(c, c.Methode);
        return;
    }
    // Requete lets only GET and POST through, so anything but POST is a GET here.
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
        // An entry without a handler answers 200 with an empty page.
        if (gestionnaire)
            gestionnaire(*this, c, page);
        // The connection is closed after a GET and kept open after a POST.
        Repondre(tache, MHD_HTTP_OK, std::move(page), type == RequeteGet);
    }
    Journaliser(c, c.Methode);
}
