// The HTTP service with real clients: jobs answered on the main thread,
// handlers that pump events, and stops while jobs wait.
#include "http/door/VCLServiceWeb.h"

#include "http/door/AideTestsHttp.h"
#include "testing/Sanitiseurs.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

using aide_http::Curl;

// Each test gets its own started service with three routes. The handlers run on the thread that
// turns the event loop, here the test's own, so a test decides when a job may run by turning the
// loop or leaving it still.
struct ServiceEssai : ::testing::Test {
    TServiceWeb service;
    std::string url;

    // Routes, accepted paths and port are set before the start. The address is built last, because
    // with port "0" the system picks a free port and PortEcoute knows it only once the service
    // listens.
    void SetUp() override
    {
        service.Requetes.push_back({false, true, true, "lent", "", "lent", RequeteGet, nullptr});
        service.Requetes.push_back({false, true, true, "vite", "", "vite", RequeteGet, nullptr});
        service.Requetes.push_back({false, true, true, "poste", "", "poste", RequetePost, nullptr});
        service.DefinirCheminsAcceptes("GET/lent#GET/vite#POST/poste#");
        service.DefinirPort("0");
        ASSERT_EQ(service.DefinirActivation(true), 0);
        url = "http://127.0.0.1:" + std::to_string(service.PortEcoute());
    }

    // Runs curl on its own thread without turning the event loop.
    std::future<aide_http::ReponseCurl> CurlSansBoucle(const std::string &chemin)
    {
        // The thread reads url through this, so a test must not change url while a request is
        // under way. A future from std::async also waits in its destructor until curl has ended.
        return std::async(std::launch::async, [this, chemin] {
            return aide_http::ExecuterCurl({url + chemin});
        });
    }
};

// Gives up silently after delaiMs, so the caller has to check the condition itself. Each pass
// turns the loop for at most about 5 ms, then looks at the condition and the clock again.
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
    // The path and the field name differ in case from the route "poste" and the name "Donnees",
    // and both must still match. Decoding turns %5E into ^, %25 into % and + into a space, so
    // a%5E%25b+c arrives as "a^%b c".
    const auto r = Curl({"-A", "essai/1", "--data", "donnees=a%5E%25b+c", url + "/POSTE"});
    EXPECT_EQ(r.Code, 200);
    EXPECT_EQ(r.Corps, "<p>a^%b c|essai/1|127.0.0.1");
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
    // Kept outside the handler so that the second answer can be read after the first one is
    // complete.
    std::future<aide_http::ReponseCurl> second;
    service.Requete("lent", RequeteGet)->OnComposePageHtml = [&](TServiceWeb &, TConnexionHttp &, std::string &page) {
        second = CurlSansBoucle("/vite");
        // The handler for "vite" runs nested in this call, on the same thread, so a plain bool is
        // enough. Were it held back until "lent" returned, this wait would run its full 5 seconds
        // and viteServi would stay false.
        Pomper([&] { return viteServi; });
        page = "lent";
    };
    const auto r = Curl({url + "/lent"});
    EXPECT_EQ(r.Code, 200);
    EXPECT_EQ(r.Corps, "lent");
    EXPECT_EQ(aide_http::Entete(r, "Connection"), "close");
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
    auto attente = CurlSansBoucle("/vite");
    const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Sleeps instead of pumping: turning the loop here would run the job, and there would be
    // nothing left in the queue to cancel.
    while (service.TachesEnAttente() == 0 && std::chrono::steady_clock::now() < fin)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(service.TachesEnAttente(), 1u);
    EXPECT_EQ(service.DefinirActivation(false), 0);
    // This blocks the main thread without turning the loop, so it can only end because the stop
    // has already answered the job.
    const auto r = attente.get();
    EXPECT_EQ(r.Code, 503);
    // Gives an event left over from the cancelled job its chance to reach the handler before the
    // calls are counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(appels, 0) << "the cancelled job is not run afterwards";
    EXPECT_FALSE(service.Activation());
}

TEST_F(ServiceEssai, AStopFromInsideAHandlerDropsItsPage)
{
    service.Requete("vite", RequeteGet)->OnComposePageHtml = [&](TServiceWeb &s, TConnexionHttp &, std::string &page) {
        s.DefinirActivation(false);
        page = "perdue";
    };
    const auto r = Curl({url + "/vite"});
    EXPECT_EQ(r.Code, 503);
    EXPECT_FALSE(service.Activation());
    // Started again, it answers.
    service.Requete("vite", RequeteGet)->OnComposePageHtml = nullptr;
    // The port is still "0", so the new start may listen elsewhere; the next request asks
    // PortEcoute again instead of using url.
    ASSERT_EQ(service.DefinirActivation(true), 0);
    EXPECT_EQ(Curl({"http://127.0.0.1:" + std::to_string(service.PortEcoute()) + "/vite"}).Code, 200);
}

// A start the library refuses (a certificate it cannot read) leaves every
// other descriptor of the process alone: while it fails again and again,
// the files another thread opens stay open.
TEST(ServiceWeb, AStartThatFailsClosesNoOtherDescriptor)
{
    if (!TServiceWeb::TlsDisponible())
        GTEST_SKIP() << "libmicrohttpd without TLS";
    if (SousThreadSanitizer)
        GTEST_SKIP() << "the library closes the socket where ThreadSanitizer cannot see it, and this test has "
                        "another thread take its number at once on purpose";
    constexpr int Essais = 300;
    std::atomic<bool> fin{false};
    std::atomic<int> fermesAilleurs{0};
    // The system hands out the lowest free descriptor number, so this thread soon takes one that a
    // failed start has just released. A second close of that number would then hit this thread's
    // file.
    std::thread autre([&] {
        while (!fin) {
            const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            struct stat avant {};
            ::fstat(fd, &avant);
            std::this_thread::yield();
            struct stat apres {};
            // A failed fstat means the descriptor was closed; another inode or device means its
            // number was reused since. In both cases it is not closed here, as the number may now
            // belong to someone else.
            if (::fstat(fd, &apres) != 0 || apres.st_ino != avant.st_ino || apres.st_dev != avant.st_dev)
                ++fermesAilleurs;
            else
                ::close(fd);
        }
    });
    TServiceWeb service;
    service.DefinirPort("0");
    service.DefinirTls("pas un certificat", "pas une cle");
    // EXPECT and not ASSERT: leaving the test early would destroy a thread not yet joined, which
    // ends the process.
    for (int i = 0; i < Essais; ++i)
        EXPECT_NE(service.DefinirActivation(true), 0);
    fin = true;
    autre.join();
    EXPECT_EQ(fermesAilleurs, 0);
}

TEST(ServiceWeb, APortInUseOrNoPortIsTold)
{
    TServiceWeb premier, second;
    premier.DefinirPort("0");
    ASSERT_EQ(premier.DefinirActivation(true), 0);
    // The first service still holds this port, so the second start must return the system's own
    // error code.
    second.DefinirPort(std::to_string(premier.PortEcoute()));
    EXPECT_EQ(second.DefinirActivation(true), EADDRINUSE);
    EXPECT_FALSE(second.Activation());
    second.DefinirPort("http");
    EXPECT_EQ(second.DefinirActivation(true), EINVAL);
    // One above 65535, the highest TCP port. As with "http", the error is looked for at the start
    // and not when the port is set.
    second.DefinirPort("65536");
    EXPECT_EQ(second.DefinirActivation(true), EINVAL);
}

} // namespace
