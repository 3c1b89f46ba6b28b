// Stops of the HTTP service while clients keep sending what the library
// refuses by itself (a request line or a head too large for its buffer, a
// Content-Length it cannot read) beside ordinary requests, over HTTP and
// HTTPS, for a service with a request table and for one with its own
// handler (the SOAP service's kind): no stop may bring the process down.
#include "http/door/VCLServiceWeb.h"

#include "http/door/AideTestsHttp.h"
#include "http/tls/AideTestsTls.h"
#include "testing/RepertoireTemporaire.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Horloge = std::chrono::steady_clock;

// Stops asked of each kind of service in each scheme: enough for a fault
// of the stop under such clients to show in every run.
constexpr int ArretsParCas = 150;
// Answers the clients read between a start and its stop, at most ...
constexpr int ReponsesParDemarrage = 4;
// ... or this long, whichever comes first.
constexpr auto AttenteReponsesMax = std::chrono::milliseconds(500);
constexpr int Assaillants = 6;
// The longest wait of a client's socket for the service.
constexpr int AttenteSocketMs = 2000;

// The requests the clients send in turn: the library answers the first
// three itself (414, 431, 400); the last is an ordinary request, handed to
// the main thread.
std::vector<std::string> Requetes()
{
    const std::string trop(40000, 'a');
    return {
        "GET /" + trop + " HTTP/1.1\r\nHost: x\r\n\r\n",
        "GET /page HTTP/1.1\r\nHost: x\r\nX-Trop: " + trop + "\r\n\r\n",
        "POST /poste HTTP/1.1\r\nHost: x\r\nContent-Length: abc\r\n\r\n",
        "GET /page HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
    };
}

// Clients on their own threads: each connects to the port announced (none
// while it is 0), sends its next request, reads what comes back to the
// close, and starts again, until the end.
class Assaut {
public:
    explicit Assaut(bool tls)
    {
        for (int i = 0; i < Assaillants; ++i)
            fils_.emplace_back([this, tls, i] { Client(tls, i); });
    }
    ~Assaut()
    {
        fin_ = true;
        for (std::thread &f : fils_)
            f.join();
    }
    Assaut(const Assaut &) = delete;
    Assaut &operator=(const Assaut &) = delete;

    void Annoncer(uint16_t port) { port_ = port; }
    int Reponses() const { return reponses_; }

private:
    void Client(bool tls, int rang)
    {
        const std::vector<std::string> requetes = Requetes();
        for (size_t n = static_cast<size_t>(rang); !fin_; ++n) {
            const uint16_t port = port_;
            if (port == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            const int s = aide_http::Connecter(port);
            if (s < 0)
                continue;
            timeval delai{AttenteSocketMs / 1000, 0};
            ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &delai, sizeof delai);
            ::setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &delai, sizeof delai);
            const std::string &requete = requetes[n % requetes.size()];
            std::string recu;
            if (tls) {
                aide_http::ClientTls client(s);
                if (client.Negocier() && client.Envoyer(requete))
                    recu = client.LireJusquALaFin();
            } else {
                if (::send(s, requete.data(), requete.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(requete.size())) {
                    char tampon[4096];
                    for (ssize_t lus; (lus = ::recv(s, tampon, sizeof tampon, 0)) > 0;)
                        recu.append(tampon, static_cast<size_t>(lus));
                }
                ::close(s);
            }
            if (recu.starts_with("HTTP/1."))
                ++reponses_;
        }
    }

    std::atomic<uint16_t> port_{0};
    std::atomic<int> reponses_{0};
    std::atomic<bool> fin_{false};
    std::vector<std::thread> fils_;
};

void Pomper(int ms)
{
    const auto fin = Horloge::now() + std::chrono::milliseconds(ms);
    while (Horloge::now() < fin)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

TEST(ArretsSousAssaut, NoStopFallsWhateverTheClientsSend)
{
    const bool tlsDisponible = TServiceWeb::TlsDisponible();
    RepertoireTemporaire repertoire;
    std::string certificat, cle;
    ASSERT_TRUE(!tlsDisponible || aide_http::CreerCertificat(repertoire.Chemin(), &certificat, &cle));
    for (const bool traitementPropre : {false, true})
        for (const bool https : {false, true}) {
            if (https && !tlsDisponible)
                continue;
            SCOPED_TRACE(std::string(traitementPropre ? "its own handler" : "a request table") +
                         (https ? ", HTTPS" : ", HTTP"));
            TServiceWeb service;
            if (traitementPropre) {
                service.DefinirTraitement([](TConnexionHttp &, TReponseHttp &reponse) {
                    reponse.Statut = 200;
                    reponse.Corps = "soap";
                });
            } else {
                service.Requetes.push_back({false, true, true, "page", "", "page", RequeteGet, nullptr});
                service.Requete("page", RequeteGet)->OnComposePageHtml =
                    [](TServiceWeb &, TConnexionHttp &, std::string &p) { p = "page"; };
                service.DefinirCheminsAcceptes("GET/page#POST/poste#");
            }
            service.DefinirPort("0");
            service.DefinirTls(https ? certificat : "", https ? cle : "");
            Assaut assaut(https);
            int lues = 0;
            for (int arret = 0; arret < ArretsParCas; ++arret) {
                ASSERT_EQ(service.DefinirActivation(true), 0) << "start " << arret;
                const int avant = assaut.Reponses();
                assaut.Annoncer(service.PortEcoute());
                const auto fin = Horloge::now() + AttenteReponsesMax;
                while (assaut.Reponses() - avant < ReponsesParDemarrage && Horloge::now() < fin)
                    Pomper(1);
                service.DefinirActivation(false);
                assaut.Annoncer(0);
                lues += assaut.Reponses() - avant;
            }
            // The clients were answered between the stops: the stops met them.
            EXPECT_GE(lues, ArretsParCas);
        }
}

} // namespace
