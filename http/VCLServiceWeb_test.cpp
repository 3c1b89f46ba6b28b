// The HTTP service with real clients: jobs answered on the main thread,
// handlers that pump events, and stops while jobs wait.
#include "http/VCLServiceWeb.h"

#include "http/AideTestsHttp.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace {

using aide_http::Curl;

// Each test gets its own running service. Its jobs run when the main thread processes events, so a
// test picks the moment by pumping or by holding back.
struct ServiceEssai : ::testing::Test {
    TServiceWeb service;
    std::string url;

    void SetUp() override
    {
        // Tests later fetch these entries by name and method and assign their handlers after the
        // start, so a handler must be looked up when its job runs.
        service.Requetes.push_back({false, true, true, "lent", "", "lent", RequeteGet, nullptr});
        service.Requetes.push_back({false, true, true, "vite", "", "vite", RequeteGet, nullptr});
        service.Requetes.push_back({false, true, true, "poste", "", "poste", RequetePost, nullptr});
        service.DefinirCheminsAcceptes("GET/lent#GET/vite#POST/poste#");
        // Port 0 lets the system pick a free port, so PortEcoute means something only once the
        // start has succeeded.
        service.DefinirPort("0");
        ASSERT_EQ(service.DefinirActivation(true), 0);
        url = "http://127.0.0.1:" + std::to_string(service.PortEcoute());
    }

    // Runs curl on its own thread without turning the event loop.
    std::future<aide_http::ReponseCurl> CurlSansBoucle(const std::string &chemin)
    {
        // The future comes from std::async, so its destructor waits for curl to end. A test must
        // get the request answered, or the wait lasts until curl's own time limit.
        return std::async(std::launch::async, [this, chemin] {
            return aide_http::ExecuterCurl({url + chemin});
        });
    }
};

// Turns the main thread's events until the condition holds. It returns silently at the deadline,
// so the caller has to check the outcome itself.
void Pomper(const std::function<bool()> &condition, int delaiMs = 5000)
{
    const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(delaiMs);
    while (!condition() && std::chrono::steady_clock::now() < fin)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

TEST_F(ServiceEssai, PostedFieldsReachTheHandlerOnTheMainThread)
{
    std::thread::id fil;
    service.Requete("poste", RequetePost)->OnComposePageHtml = [&](TServiceWeb &, TConnexionHttp &c, std::string &page) {
        fil = std::this_thread::get_id();
        page = "<p>" + TServiceWeb::ValeurChampPoste(c, "Donnees") + "|" + c.Entete("user-agent") + "|" + c.AdressePair;
    };
    // The body decodes once: %5E gives ^, %25 gives % and + gives a space, hence "a^%b c". The
    // path and the field name differ in case from the names used by the service and the handler,
    // and must still match.
    const auto r = Curl({"-A", "essai/1", "--data", "donnees=a%5E%25b+c", url + "/POSTE"});
    EXPECT_EQ(r.Code, 200);
    EXPECT_EQ(r.Corps, "<p>a^%b c|essai/1|127.0.0.1");
    // Curl blocks a second thread and pumps here, so the handler's thread must be this one.
    EXPECT_EQ(fil, std::this_thread::get_id());
    EXPECT_EQ(aide_http::Entete(r, "Content-Type"), "text/html; charset=ISO-8859-1");
}

// A handler that waits for the main server pumps events: a second request
// is answered inside it.
TEST_F(ServiceEssai, AHandlerThatPumpsEventsLetsAnotherRequestThrough)
{
    bool viteServi = false;
    service.Requete("vite", RequeteGet)->OnComposePageHtml = [&](TServiceWeb &, TConnexionHttp &, std::string &page) {
        viteServi = true;
        page = "vite";
    };
    std::future<aide_http::ReponseCurl> second;
    service.Requete("lent", RequeteGet)->OnComposePageHtml = [&](TServiceWeb &, TConnexionHttp &, std::string &page) {
        // Started from inside the handler, this request can be answered only by the nested Pomper.
        // Without reentry viteServi would stay false for the whole 5 s.
        second = CurlSansBoucle("/vite");
        Pomper([&] { return viteServi; });
        page = "lent";
    };
    const auto r = Curl({url + "/lent"});
    EXPECT_EQ(r.Code, 200);
    EXPECT_EQ(r.Corps, "lent");
    EXPECT_EQ(aide_http::Entete(r, "Connection"), "close");
    // A default-constructed future has no state and get() on it is undefined, so a handler that
    // never ran must stop the test here.
    ASSERT_TRUE(second.valid());
    EXPECT_EQ(second.get().Corps, "vite");
}

// Stopping answers the jobs still queued; none of them blocks the stop.
TEST_F(ServiceEssai, AStopAnswersTheQueuedJobs)
{
    int appels = 0;
    service.Requete("vite", RequeteGet)->OnComposePageHtml = [&](TServiceWeb &, TConnexionHttp &, std::string &) {
        ++appels;
    };
    // Nothing pumps events from here to the stop, so the job stays in the queue.
    auto attente = CurlSansBoucle("/vite");
    const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Sleeping rather than calling Pomper matters: processing events would run the job that must
    // still be waiting.
    while (service.TachesEnAttente() == 0 && std::chrono::steady_clock::now() < fin)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(service.TachesEnAttente(), 1u);
    EXPECT_EQ(service.DefinirActivation(false), 0);
    // This blocks the main thread without turning events, so it ends promptly only if the stop
    // itself has answered the client.
    const auto r = attente.get();
    EXPECT_EQ(r.Code, 503);
    // An event posted for the job before the stop may still be pending; turning the loop once
    // gives it the chance to run wrongly.
    QCoreApplication::processEvents();
    EXPECT_EQ(appels, 0) << "the cancelled job is not run afterwards";
    EXPECT_FALSE(service.Activation());
}

TEST_F(ServiceEssai, AStopFromInsideAHandlerDropsItsPage)
{
    service.Requete("vite", RequeteGet)->OnComposePageHtml = [&](TServiceWeb &s, TConnexionHttp &, std::string &page) {
        // The stop happens while this very job is being composed. The page set afterwards must not
        // go out, and the client gets 503.
        s.DefinirActivation(false);
        page = "perdue";
    };
    const auto r = Curl({url + "/vite"});
    EXPECT_EQ(r.Code, 503);
    EXPECT_FALSE(service.Activation());
    // Started again, it answers.
    service.Requete("vite", RequeteGet)->OnComposePageHtml = nullptr;
    // The handler was removed first, or it would stop the service again. With port 0 the restart
    // may listen elsewhere, so the address is built anew instead of using url.
    ASSERT_EQ(service.DefinirActivation(true), 0);
    EXPECT_EQ(Curl({"http://127.0.0.1:" + std::to_string(service.PortEcoute()) + "/vite"}).Code, 200);
}

// A handler that must know its answer reached the client (a page that
// tells notices, taken off once delivered) is told on the main thread,
// once, when its answer was sent whole; never when the client reset its
// connection before the answer was written, for HEAD (no body goes), nor
// when the service stopped before the answer went.
TEST_F(ServiceEssai, AHandlerIsToldOnlyOfAnAnswerSentWhole)
{
    enum Fin { LueEntiere, CoupeeAvantLaReponse, Tete, ArretDansLeGestionnaire };
    // Dits is the number of times ApresEnvoi must be called. Each POST row announces 3 bytes, the
    // length of "a=1", so its request is complete when the job is queued.
    const struct {
        const char *Nom;
        Fin Quoi;
        const char *Requete;
        int Dits;
    } cas[] = {
        {"read whole", LueEntiere, "POST /poste HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 3\r\n"
                                   "Connection: close\r\n\r\na=1", 1},
        {"reset before the answer", CoupeeAvantLaReponse, "POST /poste HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                                          "Content-Length: 3\r\n\r\na=1", 0},
        {"HEAD", Tete, "HEAD /vite HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n", 0},
        {"stopped inside the handler", ArretDansLeGestionnaire,
         "GET /vite HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n", 0},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Nom);
        // The row that stops the service leaves it off, so a row placed after it needs this
        // restart.
        if (!service.Activation()) {
            ASSERT_EQ(service.DefinirActivation(true), 0);
        }
        int composees = 0, dits = 0;
        std::thread::id fil;
        const TypePageHTML gestionnaire = [&](TServiceWeb &s, TConnexionHttp &client, std::string &page) {
            ++composees;
            page = "<html><body>avis</body></html>";
            // Each row sets the callback, even those expecting 0, so a count of 0 shows that it
            // was not called rather than not set. It is set before the stop below for the same
            // reason.
            client.ApresEnvoi = [&] {
                ++dits;
                fil = std::this_thread::get_id();
            };
            if (c.Quoi == ArretDansLeGestionnaire)
                s.DefinirActivation(false);
        };
        service.Requete("poste", RequetePost)->OnComposePageHtml = gestionnaire;
        // The HEAD row is served through the GET entry, and its page is composed too: composees
        // must be 1 there as well.
        service.Requete("vite", RequeteGet)->OnComposePageHtml = gestionnaire;
        const int client = aide_http::EnvoyerRequete(service.PortEcoute(), c.Requete);
        ASSERT_GE(client, 0);
        // The job waits for the main thread, which does not turn yet.
        const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (service.TachesEnAttente() == 0 && std::chrono::steady_clock::now() < fin)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(service.TachesEnAttente(), 1u);
        // The reset comes while the job is still queued, so the page is composed for a connection
        // already gone.
        if (c.Quoi == CoupeeAvantLaReponse)
            aide_http::CouperConnexion(client);
        Pomper([&] { return composees == 1 && service.TachesEnAttente() == 0; });
        // CouperConnexion has already closed the descriptor, so only the other rows may read it.
        // Even the stopped service must send a status line.
        if (c.Quoi != CoupeeAvantLaReponse) {
            EXPECT_NE(aide_http::LireJusquALaFin(client).find("HTTP/1.1 "), std::string::npos);
        }
        // Time for the library to end the request and say how.
        Pomper([&] { return dits > 0; }, c.Dits > 0 ? 5000 : 300);
        EXPECT_EQ(composees, 1);
        EXPECT_EQ(dits, c.Dits);
        if (dits > 0) {
            EXPECT_EQ(fil, std::this_thread::get_id()) << "on the main thread";
        }
    }
}

TEST(ServiceWeb, APortInUseOrNoPortIsTold)
{
    TServiceWeb premier, second;
    premier.DefinirPort("0");
    ASSERT_EQ(premier.DefinirActivation(true), 0);
    second.DefinirPort(std::to_string(premier.PortEcoute()));
    EXPECT_EQ(second.DefinirActivation(true), EADDRINUSE);
    EXPECT_FALSE(second.Activation());
    second.DefinirPort("http");
    EXPECT_EQ(second.DefinirActivation(true), EINVAL);
    // 65536 is one above the highest port, 65535. Cut to 16 bits it would become 0 and start on a
    // free port, so it has to be refused before any conversion.
    second.DefinirPort("65536");
    EXPECT_EQ(second.DefinirActivation(true), EINVAL);
}

} // namespace
