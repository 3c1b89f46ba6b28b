// The HTTP service against slow and greedy clients, with real sockets: the
// deadlines of a head and of a body, the share of connections of an
// address and the whole budget, the memory budget of bodies, the address
// filter at the accept, the headers of every answer, request lines and
// heads two readers could frame in two ways, bodies without a length,
// targets in absolute form, the library version the services rest on, and
// HTTPS.
#include "http/door/VCLServiceWeb.h"

#include "foundation/Fichiers.h"
#include "http/door/AideTestsHttp.h"
#include "http/tls/AideTestsTls.h"
#include "http/door/JournalEvenementsHttp.h"
#include "http/soap/KelWebService.h"
#include "testing/JournalRetenu.h"
#include "testing/RepertoireTemporaire.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>

namespace {

using aide_http::Connecter;
using aide_http::Curl;
using aide_http::TempsProcesseurMs;
using Horloge = std::chrono::steady_clock;

void Pomper(int ms)
{
    const auto fin = Horloge::now() + std::chrono::milliseconds(ms);
    while (Horloge::now() < fin)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

bool Envoyer(int s, const std::string &octets)
{
    return ::send(s, octets.data(), octets.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(octets.size());
}

// What the service sent before it closed the connection, when it closed it
// within `ms` (the event loop turning meanwhile); nullopt when it is still open.
std::optional<std::string> FermeeAvant(int s, int ms)
{
    std::string recu;
    const auto fin = Horloge::now() + std::chrono::milliseconds(ms);
    while (Horloge::now() < fin) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        pollfd p{s, POLLIN, 0};
        if (::poll(&p, 1, 5) <= 0)
            continue;
        char tampon[4096];
        const ssize_t n = ::recv(s, tampon, sizeof tampon, 0);
        if (n <= 0)
            return recu;
        recu.append(tampon, static_cast<size_t>(n));
    }
    return std::nullopt;
}

// What came on a connection up to `fin` (within `ms`, the event loop
// turning meanwhile), the connection left open.
std::string LireJusqua(int s, std::string_view fin, int ms = 3000)
{
    std::string recu;
    const auto limite = Horloge::now() + std::chrono::milliseconds(ms);
    while (!recu.ends_with(fin) && Horloge::now() < limite) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        pollfd p{s, POLLIN, 0};
        if (::poll(&p, 1, 5) <= 0)
            continue;
        char tampon[4096];
        const ssize_t n = ::recv(s, tampon, sizeof tampon, 0);
        if (n <= 0)
            break;
        recu.append(tampon, static_cast<size_t>(n));
    }
    return recu;
}

struct Protections : ::testing::Test {
    TServiceWeb service;
    LimitesServiceWeb limites;
    std::string url;
    std::vector<int> sockets;

    void SetUp() override
    {
        service.Requetes.push_back({false, true, true, "page", "", "page", RequeteGet, nullptr});
        service.Requetes.push_back({false, true, true, "poste", "", "poste", RequetePost, nullptr});
        service.Requete("page", RequeteGet)->OnComposePageHtml = [](TServiceWeb &, TConnexionHttp &, std::string &p) {
            p = "page";
        };
        service.Requete("poste", RequetePost)->OnComposePageHtml = [](TServiceWeb &, TConnexionHttp &c,
                                                                       std::string &p) {
            p = std::to_string(c.Corps.size());
        };
        service.DefinirCheminsAcceptes("GET/page#POST/poste#");
        service.DefinirPort("0");
        limites.DelaiReposSecondes = 2;
        limites.DelaiEnteteSecondes = 1;
        limites.DelaiCorpsSecondes = 1;
        limites.DebitCorpsMin = 1000;
    }
    void Activer()
    {
        service.DefinirLimites(limites);
        ASSERT_EQ(service.DefinirActivation(true), 0);
        url = "http://127.0.0.1:" + std::to_string(service.PortEcoute());
    }
    void TearDown() override
    {
        for (int s : sockets)
            ::close(s);
    }
    int Ouvrir(const char *source = "127.0.0.1")
    {
        const int s = Connecter(service.PortEcoute(), source);
        if (s >= 0)
            sockets.push_back(s);
        return s;
    }
    // The service counts the connection once its library has it.
    void AttendreConnexions(size_t n)
    {
        const auto fin = Horloge::now() + std::chrono::seconds(5);
        while (service.ConnexionsOuvertes() < n && Horloge::now() < fin)
            Pomper(5);
    }
};

// A head that comes a line at a time (slow connections holding the
// service) is cut at its deadline, while other clients are answered.
TEST_F(Protections, AHeadThatComesTooSlowlyIsCut)
{
    Activer();
    const int lent = Ouvrir("127.0.0.2");
    ASSERT_GE(lent, 0);
    ASSERT_TRUE(Envoyer(lent, "GET /page HTTP/1.1\r\n"));
    const auto debut = Horloge::now();
    bool coupee = false;
    for (int i = 0; i < 12 && !coupee; ++i) {
        Envoyer(lent, "X-Lent-" + std::to_string(i) + ": a\r\n");
        coupee = FermeeAvant(lent, 250).has_value();
    }
    EXPECT_TRUE(coupee) << "a header line every quarter of a second for three seconds";
    const auto duree = std::chrono::duration_cast<std::chrono::milliseconds>(Horloge::now() - debut).count();
    EXPECT_GE(duree, 900);
    EXPECT_LT(duree, 2000);
    EXPECT_EQ(Curl({url + "/page"}).Code, 200);

    // A request line that never ends: cut at the deadline of a connection
    // without request.
    const int muet = Ouvrir("127.0.0.2");
    bool fermee = false;
    for (int i = 0; i < 16 && !fermee; ++i) {
        Envoyer(muet, "G");
        fermee = FermeeAvant(muet, 250).has_value();
    }
    EXPECT_TRUE(fermee);
}

// A body that comes slower than the minimum rate is cut; one at the rate goes through.
TEST_F(Protections, ABodySlowerThanTheMinimumRateIsCut)
{
    Activer();
    const int lent = Ouvrir("127.0.0.3");
    ASSERT_TRUE(Envoyer(lent, "POST /poste HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\n\r\n"));
    bool coupee = false;
    for (int i = 0; i < 12 && !coupee; ++i) {
        Envoyer(lent, std::string(100, 'a')); // 400 bytes a second, where 1000 are needed
        coupee = FermeeAvant(lent, 250).has_value();
    }
    EXPECT_TRUE(coupee);

    const int regulier = Ouvrir("127.0.0.3");
    ASSERT_TRUE(Envoyer(regulier,
                        "POST /poste HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: 3000\r\n\r\n"));
    for (int i = 0; i < 6; ++i) {
        Envoyer(regulier, std::string(500, 'a')); // 2000 bytes a second
        Pomper(250);
    }
    const std::optional<std::string> reponse = FermeeAvant(regulier, 2000);
    ASSERT_TRUE(reponse.has_value());
    EXPECT_TRUE(reponse->starts_with("HTTP/1.1 200")) << *reponse;
    EXPECT_TRUE(reponse->ends_with("3000")) << *reponse;

    // On a kept-alive connection, a body's rate is its own: the bodies
    // before it lend it no time.
    const int suivante = Ouvrir("127.0.0.3");
    ASSERT_TRUE(Envoyer(suivante, "POST /poste HTTP/1.1\r\nHost: x\r\nContent-Length: 20000\r\n\r\n" +
                                      std::string(20000, 'a')));
    ASSERT_FALSE(FermeeAvant(suivante, 500).has_value()) << "kept alive";
    ASSERT_TRUE(Envoyer(suivante, "POST /poste HTTP/1.1\r\nHost: x\r\nContent-Length: 20000\r\n\r\n"));
    EXPECT_TRUE(FermeeAvant(suivante, 5000).has_value()) << "cut at its own deadline (1 s), not 21 s";
}

// An address holds its share of connections, a privileged address a larger
// one, and all of them the budget; beyond its share, a connection takes the
// place of its address's oldest waiting one; beyond the budget, it takes the
// place of the oldest waiting connection of the addresses holding the most
// for their share; and the others are still answered.
TEST_F(Protections, SharesOfConnectionsPerAddressAndTheWholeBudget)
{
    limites.ConnexionsParAdresse = 3;
    limites.ConnexionsParAdresseLarge = 5;
    limites.ConnexionsMax = 10;
    limites.DelaiReposSecondes = 30;
    service.DefinirAdressesLarges({"127.0.0.5"});
    Activer();
    // Each opened once the one before is counted: the oldest first.
    std::vector<int> quatre, cinq;
    for (size_t i = 0; i < 3; ++i) {
        quatre.push_back(Ouvrir("127.0.0.4"));
        AttendreConnexions(i + 1);
    }
    const int quatrieme = Ouvrir("127.0.0.4");
    ASSERT_GE(quatrieme, 0);
    EXPECT_TRUE(FermeeAvant(quatre[0], 2000).has_value()) << "beyond the share, the address's oldest gives its place";
    EXPECT_FALSE(FermeeAvant(quatrieme, 200).has_value());
    quatre.erase(quatre.begin());
    quatre.push_back(quatrieme);
    for (size_t i = 0; i < 5; ++i) {
        cinq.push_back(Ouvrir("127.0.0.5"));
        AttendreConnexions(4 + i);
    }
    const int largeEnTrop = Ouvrir("127.0.0.5");
    EXPECT_TRUE(FermeeAvant(cinq[0], 2000).has_value()) << "beyond the larger share, the same";
    EXPECT_FALSE(FermeeAvant(largeEnTrop, 200).has_value());
    EXPECT_EQ(service.ConnexionsOuvertes(), 8u);
    // Two more from others fill the budget; the next one takes the place of
    // one of 127.0.0.4, which holds its whole share as 127.0.0.5 does, but
    // its oldest waiting connection began waiting first.
    ASSERT_GE(Ouvrir("127.0.0.6"), 0);
    const int septieme = Ouvrir("127.0.0.7");
    ASSERT_GE(septieme, 0);
    AttendreConnexions(10);
    const int enTrop = Ouvrir("127.0.0.8");
    EXPECT_TRUE(FermeeAvant(quatre[0], 2000).has_value()) << "the oldest, of 127.0.0.4, gives its place";
    EXPECT_FALSE(FermeeAvant(enTrop, 500).has_value()) << "beyond the budget, a place taken";
    EXPECT_EQ(service.ConnexionsOuvertes(), 10u);
    // Closing one gives its place back.
    ::close(septieme);
    sockets.erase(std::find(sockets.begin(), sockets.end(), septieme));
    const auto fin = Horloge::now() + std::chrono::seconds(5);
    while (service.ConnexionsOuvertes() > 9 && Horloge::now() < fin)
        Pomper(5);
    EXPECT_EQ(Curl({"--interface", "127.0.0.9", url + "/page"}).Code, 200);
}

// Composed pages close their connection, and a client opens the next one
// as soon as it has read the end of the answer: that connection is no
// longer counted against the address's share, whichever side closed it.
TEST_F(Protections, AClosedConnectionNoLongerCountsAgainstItsAddress)
{
    limites.ConnexionsParAdresse = 2;
    Activer();
    constexpr int Clients = 2, Pages = 300;
    std::atomic<int> refusees{0}, servies{0};
    const auto client = [&] {
        for (int i = 0; i < Pages; ++i) {
            const int s = Connecter(service.PortEcoute(), "127.0.0.4");
            if (s < 0 || !Envoyer(s, "GET /page HTTP/1.1\r\nHost: x\r\n\r\n")) {
                ++refusees;
                if (s >= 0)
                    ::close(s);
                continue;
            }
            std::string recu;
            char tampon[4096];
            for (ssize_t n; (n = ::recv(s, tampon, sizeof tampon, 0)) > 0;)
                recu.append(tampon, static_cast<size_t>(n));
            ::close(s);
            ++(recu.starts_with("HTTP/1.1 200") && recu.ends_with("page") ? servies : refusees);
        }
    };
    std::vector<std::thread> fils;
    for (int i = 0; i < Clients; ++i)
        fils.emplace_back(client);
    const auto fin = Horloge::now() + std::chrono::seconds(60);
    while (servies + refusees < Clients * Pages && Horloge::now() < fin)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    for (std::thread &f : fils)
        f.join();
    EXPECT_EQ(refusees, 0);
    EXPECT_EQ(servies, Clients * Pages);
}

// Bodies share a memory budget: a declared body that does not fit, a GET's
// as a POST's, is refused with 503 before it is read, and the budget comes
// back.
TEST_F(Protections, BodiesShareAMemoryBudget)
{
    limites.BudgetCorps = 10000;
    limites.DelaiCorpsSecondes = 30;
    Activer();
    const int premier = Ouvrir();
    ASSERT_TRUE(Envoyer(premier, "POST /poste HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: 8000\r\n\r\n" +
                                     std::string(100, 'a')));
    const auto fin = Horloge::now() + std::chrono::seconds(5);
    while (service.CorpsRetenus() == 0 && Horloge::now() < fin)
        Pomper(5);
    EXPECT_EQ(service.CorpsRetenus(), 8000u);
    const auto refuse = Curl({"--data-binary", std::string(5000, 'b'), url + "/poste"});
    EXPECT_EQ(refuse.Code, 503);
    EXPECT_EQ(refuse.Corps, "Le serveur est satur\xE9 ! Veuillez r\xE9it\xE9rer votre demande plus tard");
    const auto getRefuse = Curl({"-X", "GET", "--data-binary", std::string(5000, 'b'), url + "/page"});
    EXPECT_EQ(getRefuse.Code, 503);
    EXPECT_EQ(getRefuse.Corps, refuse.Corps);
    ASSERT_TRUE(Envoyer(premier, std::string(7900, 'a')));
    const std::optional<std::string> reponse = FermeeAvant(premier, 2000);
    ASSERT_TRUE(reponse.has_value());
    EXPECT_TRUE(reponse->ends_with("8000")) << *reponse;
    Pomper(100);
    EXPECT_EQ(service.CorpsRetenus(), 0u);
    EXPECT_EQ(Curl({"--data-binary", std::string(5000, 'b'), url + "/poste"}).Corps, "5000");
    EXPECT_EQ(Curl({"-X", "GET", "--data-binary", std::string(5000, 'b'), url + "/page"}).Corps, "page");
    Pomper(100);
    EXPECT_EQ(service.CorpsRetenus(), 0u);
}

// Bodies hold the budget by address as connections hold their places: an
// address holds its share, a privileged address a larger one, all of them
// the budget; past its share 429, past the budget 503, before the body is
// read, while another address still finds room. A small body (a login)
// fits even then.
TEST_F(Protections, BodiesShareTheBudgetByAddress)
{
    constexpr uint64_t Corps = 10000;
    limites.BudgetCorps = 6 * Corps;
    limites.BudgetCorpsParAdresse = 2 * Corps;
    limites.BudgetCorpsParAdresseLarge = 3 * Corps;
    limites.DelaiCorpsSecondes = 30;
    service.DefinirAdressesLarges({"127.0.0.5"});
    Activer();
    const std::string tete = "POST /poste HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: " +
                             std::to_string(Corps) + "\r\n\r\n";
    const struct {
        const char *Adresse;
        int Refus; // 0 when the body is taken
    } cas[] = {
        {"127.0.0.2", 0}, {"127.0.0.2", 0}, {"127.0.0.2", 429}, // past the share of an address
        {"127.0.0.5", 0}, {"127.0.0.5", 0}, {"127.0.0.5", 0},
        {"127.0.0.5", 429}, // past the larger share
        {"127.0.0.3", 0},   // another address finds room
        {"127.0.0.4", 503}, // past the budget
    };
    std::vector<int> admis;
    for (size_t i = 0; i < std::size(cas); ++i) {
        const uint64_t avant = service.CorpsRetenus();
        const int s = Ouvrir(cas[i].Adresse);
        ASSERT_TRUE(Envoyer(s, tete)) << i;
        if (cas[i].Refus == 0) {
            const auto fin = Horloge::now() + std::chrono::seconds(3);
            while (service.CorpsRetenus() < avant + Corps && Horloge::now() < fin)
                Pomper(5);
            EXPECT_EQ(service.CorpsRetenus(), avant + Corps) << i << " from " << cas[i].Adresse;
            admis.push_back(s);
        } else {
            const std::optional<std::string> refus = FermeeAvant(s, 2000);
            ASSERT_TRUE(refus.has_value()) << i << " from " << cas[i].Adresse;
            EXPECT_TRUE(refus->starts_with("HTTP/1.1 " + std::to_string(cas[i].Refus) + " ")) << i << "\n" << *refus;
        }
    }
    EXPECT_EQ(service.CorpsRetenus(), 6 * Corps);
    // A login's body fits while the budget is held.
    const auto petit = Curl({"--interface", "127.0.0.4", "--data", "login=a&mdp=b", url + "/poste"});
    EXPECT_EQ(petit.Code, 200);
    EXPECT_EQ(petit.Corps, "13");
    // A body done gives its room back to everyone.
    ASSERT_TRUE(Envoyer(admis.front(), std::string(Corps, 'a')));
    const std::optional<std::string> fait = FermeeAvant(admis.front(), 2000);
    ASSERT_TRUE(fait.has_value());
    EXPECT_TRUE(fait->ends_with("\r\n\r\n" + std::to_string(Corps))) << *fait;
    EXPECT_EQ(Curl({"--interface", "127.0.0.4", "--data-binary", std::string(Corps, 'b'), url + "/poste"}).Corps,
              std::to_string(Corps));
}

// A body within the limit is refused only beside bodies held already: a
// lone one is taken whatever its size against its address's share and the
// whole budget; beside its address's own bodies it is refused for that
// share (429, which says so), beside others' for the budget (503), and
// taken again once they are done.
TEST_F(Protections, ALoneBodyWithinTheLimitIsTakenWhateverTheShares)
{
    constexpr uint64_t Part = 10000;
    limites.BudgetCorps = 3 * Part;
    limites.BudgetCorpsParAdresse = Part;
    limites.DelaiCorpsSecondes = 30;
    service.DefinirTailleMaxCorps(4 * Part);
    Activer();
    const auto poster = [this](const char *source, uint64_t taille) {
        return Curl({"--interface", source, "--data-binary", std::string(taille, 'b'), url + "/poste"});
    };
    // Alone on the server: above the address's share, above the budget.
    for (const uint64_t taille : {2 * Part, 4 * Part}) {
        const auto seul = poster("127.0.0.2", taille);
        EXPECT_EQ(seul.Code, 200) << taille;
        EXPECT_EQ(seul.Corps, std::to_string(taille));
    }
    // 127.0.0.2 holds a body twice its share, being sent.
    const int tenu = Ouvrir("127.0.0.2");
    ASSERT_TRUE(Envoyer(tenu, "POST /poste HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: " +
                                  std::to_string(2 * Part) + "\r\n\r\n"));
    const auto fin = Horloge::now() + std::chrono::seconds(3);
    while (service.CorpsRetenus() < 2 * Part && Horloge::now() < fin)
        Pomper(5);
    ASSERT_EQ(service.CorpsRetenus(), 2 * Part);
    const struct {
        const char *Cas;
        const char *Source;
        uint64_t Taille;
        int Statut;
        const char *Texte;
    } cas[] = {
        {"beside its address's own body", "127.0.0.2", TaillePetitCorps + 1, 429,
         "Trop d'envois en cours depuis votre adresse ! Veuillez r\xE9it\xE9rer votre demande lorsqu'ils seront "
         "termin\xE9s"},
        {"past the budget beside another's", "127.0.0.3", 2 * Part, 503,
         "Le serveur est satur\xE9 ! Veuillez r\xE9it\xE9rer votre demande plus tard"},
        {"within the budget beside another's", "127.0.0.3", Part, 200, "10000"},
        {"a login beside its address's own body", "127.0.0.2", TaillePetitCorps, 200, "4096"},
    };
    for (const auto &c : cas) {
        const auto r = poster(c.Source, c.Taille);
        EXPECT_EQ(r.Code, c.Statut) << c.Cas;
        EXPECT_EQ(r.Corps, c.Texte) << c.Cas;
    }
    // Its body done, the address posts again.
    ASSERT_TRUE(Envoyer(tenu, std::string(2 * Part, 'a')));
    const std::optional<std::string> fait = FermeeAvant(tenu, 2000);
    ASSERT_TRUE(fait.has_value());
    EXPECT_TRUE(fait->ends_with(std::to_string(2 * Part))) << *fait;
    EXPECT_EQ(poster("127.0.0.2", 4 * Part).Corps, std::to_string(4 * Part));
}

// A crowd of addresses, each holding its share of connections that never
// finish their request line, cannot keep another address out: every place
// taken, a newcomer takes the place of the oldest waiting connection of
// the address holding the most, never one whose request is being read.
TEST_F(Protections, ACrowdOfAddressesLeavesOthersTheirPlace)
{
    limites.ConnexionsMax = 12;
    limites.ConnexionsParAdresse = 4;
    limites.DelaiReposSecondes = 30;
    limites.DelaiEnteteSecondes = 30;
    limites.DelaiCorpsSecondes = 30;
    Activer();
    const char *foule[] = {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"};
    // A body being read among the crowd's connections: never taken.
    const int poste = Ouvrir(foule[0]);
    constexpr size_t Corps = 6000;
    ASSERT_TRUE(Envoyer(poste, "POST /poste HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: " +
                                   std::to_string(Corps) + "\r\n\r\nabc"));
    const auto lu = Horloge::now() + std::chrono::seconds(3);
    while (service.CorpsRetenus() < Corps && Horloge::now() < lu)
        Pomper(5);
    ASSERT_EQ(service.CorpsRetenus(), Corps) << "its head read";
    // Each address of the crowd keeps its share open, a request line begun:
    // one more than the places.
    const auto tenir = [&] {
        for (const char *adresse : foule)
            for (int i = 0; i < 4; ++i) {
                const int s = Ouvrir(adresse);
                if (s >= 0)
                    Envoyer(s, "GET /pa");
            }
    };
    tenir();
    constexpr int Pages = 10;
    int servies = 0;
    for (int i = 0; i < Pages; ++i) {
        AttendreConnexions(limites.ConnexionsMax);
        const int s = Ouvrir("127.0.0.9");
        ASSERT_TRUE(Envoyer(s, "GET /page HTTP/1.1\r\nHost: x\r\n\r\n")) << i;
        const std::optional<std::string> page = FermeeAvant(s, 3000);
        servies += page && page->starts_with("HTTP/1.1 200 ") && page->ends_with("page") ? 1 : 0;
        tenir(); // the crowd opens again what was taken
    }
    EXPECT_EQ(servies, Pages);
    ASSERT_TRUE(Envoyer(poste, std::string(Corps - 3, 'a')));
    const std::optional<std::string> reponse = FermeeAvant(poste, 2000);
    ASSERT_TRUE(reponse.has_value());
    EXPECT_TRUE(reponse->starts_with("HTTP/1.1 200 ")) << *reponse;
    EXPECT_TRUE(reponse->ends_with("\r\n\r\n" + std::to_string(Corps))) << *reponse;
}

// An address at its share gives its newcomers the places of its own
// waiting connections (idle kept-alive, silent), the oldest first, never
// those whose body is being read, nor another address's; with none to
// give, its newcomer is closed as it is accepted.
TEST_F(Protections, AnAddressAtItsShareGivesItsOwnWaitingPlacesToItsNewcomers)
{
    limites.ConnexionsParAdresse = 3;
    limites.DelaiReposSecondes = 30;
    limites.DelaiCorpsSecondes = 30;
    Activer();
    const std::string petitPoste = "POST /poste HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\n";
    const int autreAdresse = Ouvrir("127.0.0.5");
    const int silencieuse = Ouvrir("127.0.0.4");
    AttendreConnexions(2);
    // Kept alive once its post is answered.
    const int gardee = Ouvrir("127.0.0.4");
    ASSERT_TRUE(Envoyer(gardee, petitPoste + "abc"));
    ASSERT_FALSE(FermeeAvant(gardee, 500).has_value()) << "kept alive";
    const int corps = Ouvrir("127.0.0.4");
    ASSERT_TRUE(Envoyer(corps, petitPoste + "a"));
    AttendreConnexions(4);

    // The oldest waiting place first, then the next.
    const int premier = Ouvrir("127.0.0.4");
    EXPECT_TRUE(FermeeAvant(silencieuse, 2000).has_value()) << "the silent one gives its place";
    EXPECT_FALSE(FermeeAvant(premier, 200).has_value());
    const int second = Ouvrir("127.0.0.4");
    EXPECT_TRUE(FermeeAvant(gardee, 2000).has_value()) << "the idle kept-alive one gives its place";
    EXPECT_FALSE(FermeeAvant(second, 200).has_value());
    // Both newcomers post: no place left to give, the next one is closed.
    ASSERT_TRUE(Envoyer(premier, petitPoste));
    ASSERT_TRUE(Envoyer(second, petitPoste));
    Pomper(100);
    const int refusee = Ouvrir("127.0.0.4");
    EXPECT_TRUE(FermeeAvant(refusee, 2000).has_value()) << "every place of the address reading a body";
    EXPECT_FALSE(FermeeAvant(autreAdresse, 200).has_value()) << "another address's place is never given";
    for (const int s : {corps, premier, second}) {
        ASSERT_TRUE(Envoyer(s, s == corps ? "bc" : "abc"));
        const std::string recu = LireJusqua(s, "\r\n\r\n3");
        EXPECT_TRUE(recu.starts_with("HTTP/1.1 200 ") && recu.ends_with("\r\n\r\n3")) << recu;
    }
}

// Every place taken by posts whose bodies do not come (each at most 4 KiB,
// left out of the bodies' budget), another address still gets its pages:
// a newcomer takes the place of the oldest late body of the addresses
// holding the most, never of a body coming at the minimum rate.
TEST_F(Protections, LateBodiesOfACrowdGiveTheirPlaceWhenEveryPlaceIsTaken)
{
    limites.ConnexionsMax = 8;
    limites.ConnexionsParAdresse = 4;
    limites.DelaiReposSecondes = 30;
    limites.DelaiCorpsSecondes = 30;
    limites.DebitCorpsMin = 1000;
    Activer();
    // Each address: two small posts whose body never comes, and two large
    // bodies all but their last byte sent, on time for a minute.
    constexpr size_t Grand = 60000;
    std::vector<int> aTemps;
    for (const char *adresse : {"127.0.0.2", "127.0.0.3"})
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(Envoyer(Ouvrir(adresse), "POST /poste HTTP/1.1\r\nHost: x\r\nContent-Length: 4000\r\n\r\n"));
            const int s = Ouvrir(adresse);
            ASSERT_TRUE(Envoyer(s, "POST /poste HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: " +
                                       std::to_string(Grand) + "\r\n\r\n" + std::string(Grand - 1, 'a')));
            aTemps.push_back(s);
        }
    AttendreConnexions(limites.ConnexionsMax);
    // Past the first second of the late bodies.
    Pomper(1500);
    // Four other addresses post, and keep their connection open.
    int servies = 0;
    for (const char *adresse : {"127.0.0.9", "127.0.0.10", "127.0.0.11", "127.0.0.12"}) {
        const int s = Ouvrir(adresse);
        ASSERT_TRUE(Envoyer(s, "POST /poste HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\nabc")) << adresse;
        const std::string recu = LireJusqua(s, "\r\n\r\n3");
        servies += recu.starts_with("HTTP/1.1 200 ") && recu.ends_with("\r\n\r\n3") ? 1 : 0;
    }
    EXPECT_EQ(servies, 4) << "each takes a late body's place";
    EXPECT_EQ(service.ConnexionsOuvertes(), limites.ConnexionsMax);
    const int enTrop = Ouvrir("127.0.0.13");
    EXPECT_TRUE(FermeeAvant(enTrop, 2000).has_value()) << "bodies on time are never taken";
    for (const int s : aTemps) {
        ASSERT_TRUE(Envoyer(s, "a"));
        const std::optional<std::string> reponse = FermeeAvant(s, 3000);
        ASSERT_TRUE(reponse.has_value());
        EXPECT_TRUE(reponse->starts_with("HTTP/1.1 200 ") && reponse->ends_with("\r\n\r\n" + std::to_string(Grand)))
            << *reponse;
    }
}

// The service's own probe, told by its source port before it connects,
// passes a full door and its place is never given to a newcomer; another
// connection of the loopback address does not pass as it.
TEST_F(Protections, TheServicesOwnProbePassesAFullDoorAndNoOneElsePassesAsIt)
{
    limites.ConnexionsMax = 4;
    limites.ConnexionsParAdresse = 1;
    limites.DelaiReposSecondes = 30;
    Activer();
    std::vector<int> foule;
    for (const char *adresse : {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"})
        foule.push_back(Ouvrir(adresse));
    AttendreConnexions(4);
    // The probe's socket holds its port from before it connects.
    const auto lier = [this] {
        const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in locale{};
        locale.sin_family = AF_INET;
        locale.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t taille = sizeof locale;
        ::bind(s, reinterpret_cast<sockaddr *>(&locale), sizeof locale);
        ::getsockname(s, reinterpret_cast<sockaddr *>(&locale), &taille);
        sockets.push_back(s);
        return std::pair(s, ntohs(locale.sin_port));
    };
    const auto connecter = [this](int s) {
        sockaddr_in service{};
        service.sin_family = AF_INET;
        service.sin_port = htons(this->service.PortEcoute());
        service.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return ::connect(s, reinterpret_cast<sockaddr *>(&service), sizeof service) == 0;
    };
    const auto [sonde, port] = lier();
    service.AttendreSonde(port);
    EXPECT_EQ(service.FinSonde().Etape, TServiceWeb::SondeNonVue);
    service.AttendreSonde(port);
    const int autre = Ouvrir("127.0.0.1");
    EXPECT_TRUE(FermeeAvant(autre, 2000).has_value()) << "the door is full for any other";
    ASSERT_TRUE(connecter(sonde));
    ASSERT_TRUE(Envoyer(sonde, "GET /page HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"));
    const std::optional<std::string> page = FermeeAvant(sonde, 3000);
    ASSERT_TRUE(page.has_value());
    EXPECT_TRUE(page->starts_with("HTTP/1.1 200 ") && page->ends_with("page")) << *page;
    TServiceWeb::VueSonde vue = service.FinSonde();
    EXPECT_EQ(vue.Etape, TServiceWeb::SondeRepondue);
    EXPECT_GE(vue.Activite, 1u) << "the other connection offered at the door";
    EXPECT_EQ(vue.Max, 4u);

    // The door free again, a probe told and connected, silent: a newcomer
    // of its address, at its share, never takes the probe's place.
    for (const int s : foule) {
        ::close(s);
        sockets.erase(std::find(sockets.begin(), sockets.end(), s));
    }
    const auto fin = Horloge::now() + std::chrono::seconds(5);
    while (service.ConnexionsOuvertes() > 0 && Horloge::now() < fin)
        Pomper(5);
    const auto [seconde, portSeconde] = lier();
    service.AttendreSonde(portSeconde);
    ASSERT_TRUE(connecter(seconde));
    AttendreConnexions(1);
    const int nouvelle = Ouvrir("127.0.0.1");
    EXPECT_TRUE(FermeeAvant(nouvelle, 2000).has_value());
    EXPECT_FALSE(FermeeAvant(seconde, 200).has_value()) << "the probe keeps its place";
    vue = service.FinSonde();
    EXPECT_EQ(vue.Etape, TServiceWeb::SondeAcceptee);
    EXPECT_EQ(vue.Ouvertes, 1u);
}

// Every answer carries the headers a browser uses to protect a page;
// composed pages are never kept in a cache.
TEST_F(Protections, HeadersOfEveryAnswer)
{
    RepertoireTemporaire repertoire;
    ASSERT_TRUE(EcrireFichierSur(repertoire / "f.js", "var a;"));
    service.DefinirCheminsEtFichiers("GET/page#POST/poste#GET/f.js#", {{"f.js", repertoire / "f.js"}});
    service.DefinirEntetesReponses({{"Content-Security-Policy", "frame-ancestors 'self'"}});
    Activer();
    const auto page = Curl({url + "/page"});
    const auto fichier = Curl({url + "/f.js"});
    const auto introuvable = Curl({url + "/nulle-part"});
    for (const auto *r : {&page, &fichier, &introuvable}) {
        EXPECT_EQ(aide_http::Entete(*r, "X-Content-Type-Options"), "nosniff");
        EXPECT_EQ(aide_http::Entete(*r, "Referrer-Policy"), "same-origin");
        EXPECT_EQ(aide_http::Entete(*r, "Content-Security-Policy"), "frame-ancestors 'self'");
    }
    EXPECT_EQ(aide_http::Entete(page, "Cache-Control"), "no-store");
    EXPECT_EQ(aide_http::Entete(fichier, "Cache-Control"), "") << "delivered files may be kept";
}

// An address filter closes other addresses' connections at the accept,
// before anything is read.
TEST_F(Protections, TheAddressFilterActsAtTheAccept)
{
    service.DefinirAdressesAdmises(std::vector<std::string>{"127.0.0.1"});
    Activer();
    const int autre = Ouvrir("127.0.0.10");
    ASSERT_GE(autre, 0);
    EXPECT_TRUE(FermeeAvant(autre, 2000).has_value());
    EXPECT_EQ(Curl({"--interface", "127.0.0.10", url + "/page"}).Code, 0);
    EXPECT_EQ(Curl({url + "/page"}).Code, 200);
    service.DefinirAdressesAdmises(std::vector<std::string>{});
    EXPECT_EQ(Curl({url + "/page"}).Code, 0) << "an empty list admits nobody";
}

// What a request sent whole on a fresh connection gets back before the
// service closes it (nullopt when it stays open).
std::optional<std::string> Echange(uint16_t port, const std::string &requete, int ms = 3000)
{
    const int s = Connecter(port);
    if (s < 0)
        return std::nullopt;
    std::optional<std::string> recu;
    if (Envoyer(s, requete))
        recu = FermeeAvant(s, ms);
    ::close(s);
    return recu;
}

size_t LignesDeStatut(const std::string &recu)
{
    size_t n = 0;
    for (size_t p = recu.find("HTTP/1."); p != std::string::npos; p = recu.find("HTTP/1.", p + 1))
        ++n;
    return n;
}

// A head whose framing two readers could take in two ways (two lengths, a
// name with blanks before its colon, no Host or two in HTTP/1.1, a length
// that is no number, a folded line, a zero byte inside a value, a zero byte
// or a control byte in the request line, a target naming another host)
// gets one answer, 400, and its connection is closed: what follows it is
// never read as another request.
void ExigerRefusCadrage(uint16_t port)
{
    using namespace std::string_literals;
    const std::string cache = "GET /page HTTP/1.1\r\nHost: x\r\n\r\n";
    const std::string corps60 = "a=1&b=" + std::string(60 - 6 - cache.size(), 'b') + cache;
    const struct {
        const char *Nom;
        std::string Requete;
        // A length that is no number the library refuses itself, before the
        // request reaches the service; its answer (libmicrohttpd 0.9.75)
        // writes its head twice, within the length it declares.
        bool ParLaBibliotheque = false;
        const char *Statut = "HTTP/1.1 400 ";
    } cas[] = {
        {"two lengths", "POST /poste HTTP/1.1\r\nHost: x\r\nContent-Length: 7\r\nContent-Length: 60\r\n\r\n" + corps60},
        {"two equal lengths", "POST /poste HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\nContent-Length: 3\r\n\r\na=1"},
        {"a list of lengths", "POST /poste HTTP/1.1\r\nHost: x\r\nContent-Length: 3, 3\r\n\r\na=1", true},
        {"a length with a sign", "POST /poste HTTP/1.1\r\nHost: x\r\nContent-Length: +3\r\n\r\na=1", true},
        {"a negative length", "POST /poste HTTP/1.1\r\nHost: x\r\nContent-Length: -1\r\n\r\n", true},
        {"a length on a GET", "GET /page HTTP/1.1\r\nHost: x\r\nContent-Length: x\r\n\r\n", true},
        {"a length on a GET, twice",
         "GET /page HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nContent-Length: 33\r\n\r\n" + cache},
        {"blank before the colon", "POST /poste HTTP/1.1\r\nHost: x\r\nContent-Length : 60\r\n\r\n" + corps60},
        {"tab before the colon", "GET /page HTTP/1.1\r\nHost\t: x\r\n\r\n"},
        {"a name that is no token", "POST /poste HTTP/1.1\r\nHost: x\r\nContent-Length\v: 60\r\n\r\n" + corps60},
        {"a lone carriage return", "POST /poste HTTP/1.1\r\nHost: x\r\nX-A: a\rContent-Length: 60\r\n\r\n" + corps60},
        {"no Host in HTTP/1.1", "GET /page HTTP/1.1\r\n\r\n"},
        {"two Host", "GET /page HTTP/1.1\r\nHost: x\r\nHost: y\r\n\r\n"},
        {"two Host in HTTP/1.0", "GET /page HTTP/1.0\r\nHost: x\r\nHost: y\r\n\r\n"},
        {"a refused path as well",
         "GET /ailleurs HTTP/1.1\r\nHost: x\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n"},
        {"a line folded into the length",
         "POST /poste HTTP/1.1\r\nHost: x\r\nContent-Length: 60\r\n 1\r\n\r\n" + corps60},
        {"a coding folded beside a length",
         "POST /poste HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\nTransfer-Encoding:\r\n chunked\r\n\r\n0\r\n\r\n" +
             cache},
        {"a coding folded before a length",
         "POST /poste HTTP/1.1\r\nHost: x\r\nTransfer-Encoding:\r\n chunked\r\nContent-Length: 5\r\n\r\n0\r\n\r\n" +
             cache},
        {"a line folded with a tab", "GET /page HTTP/1.1\r\nHost: x\r\nX-A: a\r\n\tb\r\n\r\n"},
        {"a folded line of blanks", "GET /page HTTP/1.1\r\nHost: x\r\nX-A: a\r\n \r\n\r\n"},
        {"a zero byte inside Host", "GET /page HTTP/1.1\r\nHost: x\0y\r\n\r\n"s},
        {"a zero byte inside the length",
         "POST /poste HTTP/1.1\r\nHost: x\r\nContent-Length: 6\0" "0\r\n\r\na=1&b="s + cache},
        {"a zero byte inside another value", "GET /page HTTP/1.1\r\nHost: x\r\nX-A: a\0b\r\n\r\n"s},
        {"a zero byte ending a value", "GET /page HTTP/1.1\r\nHost: x\r\nX-A: a\0\r\nX-B: b\r\n\r\n"s},
        {"a target of another host", "GET http://ailleurs/page HTTP/1.1\r\nHost: x\r\n\r\n"},
        {"a target of another scheme", "GET https://x/page HTTP/1.1\r\nHost: x\r\n\r\n"},
        {"a target with a user", "GET http://u@x/page HTTP/1.1\r\nHost: u@x\r\n\r\n"},
        // The length as the library reads it: a value keeps its trailing
        // blanks there.
        {"a length with a trailing blank", "POST /poste HTTP/1.1\r\nHost: x\r\nContent-Length: 3 \r\n\r\na=1", true},
        // A zero byte or a control byte in the request line.
        {"a zero byte in the method", "HEAD\0 /page HTTP/1.1\r\nHost: x\r\n\r\n"s},
        {"a control byte in the method", "GET\x01 /page HTTP/1.1\r\nHost: x\r\n\r\n"},
        {"a tab in the method", "GET\t /page HTTP/1.1\r\nHost: x\r\n\r\n"},
        {"a zero byte in the target", "GET /page\0/../x HTTP/1.1\r\nHost: x\r\n\r\n"s},
        {"a zero byte opening the target", "GET \0/page HTTP/1.1\r\nHost: x\r\n\r\n"s},
        {"a zero byte and a version in the target", "GET /page\0HTTP/1.1\0/x HTTP/1.1\r\nHost: x\r\n\r\n"s},
        {"a zero byte in the query", "GET /page?a=1\0b HTTP/1.1\r\nHost: x\r\n\r\n"s},
        {"a tab in the target", "GET /pa\tge HTTP/1.1\r\nHost: x\r\n\r\n"},
        {"a lone carriage return in the target", "GET /page\r HTTP/1.1\r\nHost: x\r\n\r\n"},
        {"a zero byte after the version", "GET /page HTTP/1.1\0\r\nHost: x\r\n\r\n"s, true},
    };
    for (const auto &c : cas) {
        const std::optional<std::string> recu = Echange(port, c.Requete);
        if (!recu.has_value()) {
            ADD_FAILURE() << c.Nom << ": the connection stays open";
            continue;
        }
        EXPECT_TRUE(recu->starts_with(c.Statut)) << c.Nom << "\n" << *recu;
        EXPECT_NE(recu->find("\r\nConnection: close\r\n"), std::string::npos) << c.Nom << "\n" << *recu;
        EXPECT_EQ(recu->find("HTTP/1.1 200"), std::string::npos) << c.Nom << "\n" << *recu;
        if (!c.ParLaBibliotheque) {
            EXPECT_EQ(LignesDeStatut(*recu), 1u) << c.Nom << "\n" << *recu;
        }
    }
}

// What a request sent in pieces on a fresh connection gets back. The pieces
// up to the one that ends its head (its first `tete` bytes) go one at a
// time, the event loop turning between them, so that the service reads
// them apart; then the service has to answer and close the connection
// before anything more is sent (`Recu`). When it keeps the connection open,
// the rest is sent after all, and what then comes is told (`Reste`).
struct ReponseEnMorceaux {
    std::optional<std::string> Recu;
    std::string Reste;
};
ReponseEnMorceaux EchangeEnMorceaux(uint16_t port, const std::vector<std::string> &morceaux, size_t tete)
{
    constexpr int PauseMs = 2;
    ReponseEnMorceaux r;
    const int s = Connecter(port);
    if (s < 0)
        return r;
    size_t envoyes = 0, i = 0;
    for (; i < morceaux.size() && envoyes < tete; ++i) {
        if (i > 0)
            Pomper(PauseMs);
        if (!Envoyer(s, morceaux[i]))
            break;
        envoyes += morceaux[i].size();
    }
    r.Recu = FermeeAvant(s, 3000);
    if (!r.Recu) {
        for (; i < morceaux.size(); ++i) {
            Pomper(PauseMs);
            Envoyer(s, morceaux[i]);
        }
        r.Reste = FermeeAvant(s, 3000).value_or("(still open)");
    }
    ::close(s);
    return r;
}

// A body is taken by its length only. A request that carries a transfer
// coding, whatever it is and whatever comes with it, is answered 411 and
// closed as soon as its head is read: before any byte of its body comes
// (the answer comes even when the body is sent later, in pieces or a byte
// at a time), whatever its chunks hold, and nothing sent behind it is
// answered. A POST framed by its length keeps its connection for the
// request behind it where the service keeps connections (`garde`).
void ExigerLongueurRequise(uint16_t port, bool garde)
{
    using namespace std::string_literals;
    const std::string enMorceaux = "POST /poste HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n";
    const std::string corps = "3\r\na=1\r\n0\r\nX-T: a\r\n\r\n";
    const std::string derriere = "GET /page HTTP/1.1\r\nHost: x\r\n\r\n";
    const std::string finales = "X-T: a\r\n\r\n";
    struct Cas {
        std::string Nom;
        std::vector<std::string> Morceaux;
        size_t Tete;
    };
    // A head sent with its body and a request behind, in one piece.
    const auto entier = [&](std::string nom, const std::string &tete, const std::string &suite) {
        return Cas{std::move(nom), {tete + suite + derriere}, tete.size()};
    };
    // A POST whose head holds these fields, then a sound chunked body.
    const auto poste = [&](std::string nom, const std::string &champs) {
        return entier(std::move(nom), "POST /poste HTTP/1.1\r\nHost: x\r\n" + champs + "\r\n", "3\r\na=1\r\n0\r\n\r\n");
    };
    std::vector<Cas> cas = {
        entier("a chunked POST in one piece", enMorceaux, corps),
        entier("a chunk-size line with a lone CR", enMorceaux,
               "3\r\na=1\r\nfffffff;\r\r\n" + std::string(60 * 1024, 'b') + "\r\n0\r\n\r\n"),
        entier("a last-chunk line with a zero byte", enMorceaux, "3\r\na=1\r\n0;\0\r\n\r\n"s),
        entier("a last-chunk extension quoting a zero byte", enMorceaux, "3\r\na=1\r\n0;x=\"\0\"\r\n\r\n"s),
        poste("the coding in capitals", "Transfer-Encoding: CHUNKED\r\n"),
        poste("the name in lower case", "transfer-encoding: chunked\r\n"),
        poste("a blank after the coding", "Transfer-Encoding: chunked \r\n"),
        poste("another coding", "Transfer-Encoding: gzip\r\n"),
        poste("a list of codings", "Transfer-Encoding: gzip, chunked\r\n"),
        poste("identity", "Transfer-Encoding: identity\r\n"),
        poste("an empty coding", "Transfer-Encoding:\r\n"),
        poste("the coding twice", "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n"),
        poste("a length after the coding", "Transfer-Encoding: chunked\r\nContent-Length: 5\r\n"),
        poste("a length before the coding", "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n"),
        poste("a continuation expected", "Expect: 100-continue\r\nTransfer-Encoding: chunked\r\n"),
        entier("HTTP/1.0", "POST /poste HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n", "3\r\na=1\r\n0\r\n\r\n"),
        entier("a GET", "GET /page HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n", corps),
        entier("a HEAD", "HEAD /page HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n", corps),
        entier("another method", "PUT /page HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n", corps),
        entier("a path not served", "POST /ailleurs HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n", corps),
    };
    // The same POST, its last bytes come in a second read; then a byte at a time.
    for (size_t k = 1; k <= finales.size(); ++k) {
        const size_t coupure = corps.size() - k;
        cas.push_back({"split " + std::to_string(k) + " bytes before its end",
                       {enMorceaux + corps.substr(0, coupure), corps.substr(coupure) + derriere},
                       enMorceaux.size()});
    }
    Cas octets{"byte by byte", {}, enMorceaux.size()};
    for (char c : enMorceaux + corps)
        octets.Morceaux.emplace_back(1, c);
    cas.push_back(std::move(octets));
    for (const Cas &c : cas) {
        const ReponseEnMorceaux r = EchangeEnMorceaux(port, c.Morceaux, c.Tete);
        if (!r.Recu.has_value()) {
            ADD_FAILURE() << c.Nom << ": open after its head; once the rest is sent:\n" << r.Reste;
            continue;
        }
        EXPECT_TRUE(r.Recu->starts_with("HTTP/1.1 411 ")) << c.Nom << "\n" << *r.Recu;
        EXPECT_NE(r.Recu->find("\r\nConnection: close\r\n"), std::string::npos) << c.Nom << "\n" << *r.Recu;
        EXPECT_EQ(LignesDeStatut(*r.Recu), 1u) << c.Nom << "\n" << *r.Recu;
    }
    // A body framed by its length.
    const std::optional<std::string> longueur =
        Echange(port, "POST /poste HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\na=1" + derriere);
    ASSERT_TRUE(longueur.has_value());
    EXPECT_EQ(LignesDeStatut(*longueur), garde ? 2u : 1u) << *longueur;
    if (garde) {
        EXPECT_NE(longueur->find("\r\n\r\n3HTTP/1.1 200 "), std::string::npos) << *longueur;
        EXPECT_TRUE(longueur->ends_with("\r\n\r\npage")) << *longueur;
    }
}

// A client that sends its whole body before it reads its answer, as most
// do, answered at its head: the head, then, once the answer has come and
// the service has closed its side, a body in pieces, then the answer read
// to its end; over TLS with `tls`, the client on the socket. The socket is
// left open (the service may hold it).
struct ApresReponse {
    bool Repondue = false; // an answer came to the head
    size_t Envoyes = 0;    // pieces of the body that went
    int ErreurEnvoi = 0, ErreurLecture = 0;
    std::string Recu;
    // Every piece went and the answer was read to the end of the stream,
    // never a reset.
    bool Lue() const { return Repondue && Envoyes == Morceaux && ErreurLecture == 0; }
    static constexpr size_t Morceau = 4096, Morceaux = 64;
};
ApresReponse EnvoyerApresReponse(int s, const std::string &tete, aide_http::ClientTls *tls = nullptr)
{
    constexpr int AttenteFermetureMs = 100;
    const auto envoyer = [s, tls](const std::string &octets) { return tls ? tls->Envoyer(octets) : Envoyer(s, octets); };
    ApresReponse r;
    if (s < 0 || !envoyer(tete))
        return r;
    pollfd p{s, POLLIN, 0};
    r.Repondue = ::poll(&p, 1, 3000) == 1;
    if (!r.Repondue)
        return r;
    std::this_thread::sleep_for(std::chrono::milliseconds(AttenteFermetureMs));
    const std::string morceau(ApresReponse::Morceau, 'a');
    while (r.Envoyes < ApresReponse::Morceaux && envoyer(morceau))
        ++r.Envoyes;
    r.ErreurEnvoi = r.Envoyes < ApresReponse::Morceaux ? errno : 0;
    if (tls) {
        r.Recu = tls->LireJusquALaFin();
        r.ErreurLecture = tls->Erreur();
        return r;
    }
    char tampon[4096];
    ssize_t n;
    while ((n = ::recv(s, tampon, sizeof tampon, 0)) > 0)
        r.Recu.append(tampon, static_cast<size_t>(n));
    r.ErreurLecture = n < 0 ? errno : 0;
    return r;
}

// Every answer given at the head, before a body is read (a refusal, a path
// not served, a method not handled, a body past the bound, a GET's as a
// POST's) reaches a client still sending its body: the service reads and
// drops that body, so that every piece goes and the answer is read, with
// the end of the stream after it, never a reset (a socket closed before
// its peer stopped sending answers it with a reset, which fails the
// client's next write). `tousLesChemins`: the service takes every path
// (the SOAP port), a path not served is refused for its body's size.
void ExigerFermetureEnDeuxTemps(uint16_t port, bool tousLesChemins)
{
    const char *inconnu = tousLesChemins ? "HTTP/1.1 413 " : "HTTP/1.1 404 ";
    const struct {
        const char *Nom;
        const char *Tete;
        const char *Statut;
    } cas[] = {
        {"a body without a length", "POST /poste HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n",
         "HTTP/1.1 411 "},
        {"a body past the bound", "POST /poste HTTP/1.1\r\nHost: x\r\nContent-Length: 1000000000\r\n\r\n",
         "HTTP/1.1 413 "},
        {"two lengths", "POST /poste HTTP/1.1\r\nHost: x\r\nContent-Length: 9\r\nContent-Length: 262144\r\n\r\n",
         "HTTP/1.1 400 "},
        {"a path not served", "POST /ailleurs HTTP/1.1\r\nHost: x\r\nContent-Length: 262144\r\n\r\n", inconnu},
        {"a GET of a path not served", "GET /ailleurs HTTP/1.1\r\nHost: x\r\nContent-Length: 262144\r\n\r\n",
         inconnu},
        {"a method not handled", "PUT /page HTTP/1.1\r\nHost: x\r\nContent-Length: 262144\r\n\r\n",
         "HTTP/1.1 501 "},
        {"a GET past the bound", "GET /page HTTP/1.1\r\nHost: x\r\nContent-Length: 1000000000\r\n\r\n",
         "HTTP/1.1 413 "},
        {"a HEAD past the bound", "HEAD /page HTTP/1.1\r\nHost: x\r\nContent-Length: 1000000000\r\n\r\n",
         "HTTP/1.1 413 "},
    };
    for (const auto &c : cas) {
        const int s = Connecter(port);
        ASSERT_GE(s, 0) << c.Nom;
        const ApresReponse r = EnvoyerApresReponse(s, c.Tete);
        ::close(s);
        EXPECT_TRUE(r.Repondue) << c.Nom << ": no answer";
        EXPECT_EQ(r.Envoyes, ApresReponse::Morceaux) << c.Nom << ": " << std::strerror(r.ErreurEnvoi);
        EXPECT_EQ(r.ErreurLecture, 0) << c.Nom << ": " << std::strerror(r.ErreurLecture);
        EXPECT_TRUE(r.Recu.starts_with(c.Statut)) << c.Nom << "\n" << r.Recu;
    }
}

// A target in absolute form that names this service (its Host, or its own
// address and port) is served as its path, on either service.
void ExigerCiblesAbsolues(uint16_t port, const std::string &chemin, const std::string &corpsAttendu)
{
    const std::string propre = "127.0.0.1:" + std::to_string(port);
    const struct {
        const char *Nom;
        std::string Requete;
    } cas[] = {
        {"its Host", "GET http://x" + chemin + " HTTP/1.1\r\nHost: x\r\n"},
        {"its Host, in capitals", "GET HTTP://X" + chemin + " HTTP/1.1\r\nHost: x\r\n"},
        {"its own address", "GET http://" + propre + chemin + " HTTP/1.1\r\nHost: " + propre + "\r\n"},
        {"its own address, another Host", "GET http://" + propre + chemin + " HTTP/1.1\r\nHost: x\r\n"},
        {"a query", "GET http://x" + chemin + "?a=1 HTTP/1.1\r\nHost: x\r\n"},
        {"HTTP/1.0 without Host", "GET http://" + propre + chemin + " HTTP/1.0\r\n"},
    };
    for (const auto &c : cas) {
        const std::optional<std::string> recu = Echange(port, c.Requete + "Connection: close\r\n\r\n");
        ASSERT_TRUE(recu.has_value()) << c.Nom;
        EXPECT_TRUE(recu->starts_with("HTTP/1.1 200 ")) << c.Nom << "\n" << *recu;
        EXPECT_TRUE(recu->ends_with("\r\n\r\n" + corpsAttendu)) << c.Nom << "\n" << *recu;
    }
}

TEST_F(Protections, AmbiguousFramingIsRefusedAndClosed)
{
    RepertoireTemporaire repertoire;
    TJournalEvenements journal(repertoire / "evenements/");
    service.DefinirJournal(&journal);
    Activer();
    // The service stops before its journal goes.
    const struct Arret {
        TServiceWeb &Service;
        ~Arret() { Service.DefinirActivation(false); }
    } arret{service};
    const uint16_t port = service.PortEcoute();
    ExigerRefusCadrage(port);
    ExigerLongueurRequise(port, true);
    ExigerFermetureEnDeuxTemps(port, false);
    // Sound heads are still served: a length, HTTP/1.0 without Host.
    const std::optional<std::string> longueur =
        Echange(port, "POST /poste HTTP/1.1\r\nhost: x\r\nConnection: close\r\ncontent-length: 3\r\n\r\na=1");
    ASSERT_TRUE(longueur.has_value());
    EXPECT_TRUE(longueur->ends_with("\r\n\r\n3")) << *longueur;
    const std::optional<std::string> ancien = Echange(port, "GET /page HTTP/1.0\r\n\r\n");
    ASSERT_TRUE(ancien.has_value());
    EXPECT_TRUE(ancien->starts_with("HTTP/1.1 200 ")) << *ancien;
    // A body without a length is journalled as the other refusals.
    std::string lignes;
    ASSERT_TRUE(LireFichier(journal.FichierDuJour(), lignes));
    EXPECT_NE(lignes.find("\"POST\", \"\\\\poste\", \"411\""), std::string::npos) << lignes;
}

// The answers the HTTP library gives on its own, before the service sees
// the request (a request line too long, a head too large, a Content-Length
// it cannot read), over HTTP as over HTTPS: each is journalled with its
// status and the client's address, and read by a client still sending its
// body, as the service's own answers at the head.
TEST_F(Protections, TheLibrarysOwnAnswersAreJournalledAndReadByAClientStillSending)
{
    if (!TServiceWeb::TlsDisponible())
        GTEST_SKIP() << "libmicrohttpd without TLS";
    RepertoireTemporaire repertoire;
    std::string certificat, cle;
    ASSERT_TRUE(aide_http::CreerCertificat(repertoire.Chemin(), &certificat, &cle));
    TJournalEvenements journal(repertoire / "evenements/");
    service.DefinirJournal(&journal);
    const struct Arret {
        TServiceWeb &Service;
        ~Arret() { Service.DefinirActivation(false); }
    } arret{service};
    const std::string trop(40000, 'a'); // more than the library's buffer holds
    const std::string poste = "POST /poste HTTP/1.1\r\nHost: x\r\n";
    const struct {
        const char *Nom;
        std::string Tete;
        int Statut;
        bool TeteRepetee; // the library writes its head twice after a length it cannot read
    } cas[] = {
        {"a request line too long", "POST /" + trop + " HTTP/1.1\r\nHost: x\r\nContent-Length: 262144\r\n\r\n", 414,
         false},
        {"a head too large", poste + "X-Trop: " + trop + "\r\nContent-Length: 262144\r\n\r\n", 431, false},
        {"a length of two values", poste + "Content-Length: 5, 5\r\n\r\n", 400, true},
        {"a length with a sign", poste + "Content-Length: +5\r\n\r\n", 400, true},
        {"a length that is no number", poste + "Content-Length: abc\r\n\r\n", 400, true},
        {"a length past 64 bits", poste + "Content-Length: 100000000000000000000000\r\n\r\n", 413, true},
    };
    int adresse = 10;
    for (const bool https : {false, true}) {
        SCOPED_TRACE(https ? "HTTPS" : "HTTP");
        service.DefinirActivation(false);
        service.DefinirTls(https ? certificat : "", https ? cle : "");
        Activer();
        for (const auto &c : cas) {
            SCOPED_TRACE(c.Nom);
            const std::string source = "127.0.0." + std::to_string(adresse++);
            const int s = Connecter(service.PortEcoute(), source.c_str());
            ASSERT_GE(s, 0);
            std::optional<aide_http::ClientTls> tls;
            if (https) {
                tls.emplace(s);
                ASSERT_TRUE(tls->Negocier());
            }
            const ApresReponse r = EnvoyerApresReponse(s, c.Tete, tls ? &*tls : nullptr);
            if (!tls)
                ::close(s);
            EXPECT_TRUE(r.Lue()) << r.Envoyes << " pieces sent, " << std::strerror(r.ErreurEnvoi) << ", "
                                 << std::strerror(r.ErreurLecture);
            const std::string statut = "HTTP/1.1 " + std::to_string(c.Statut) + " ";
            EXPECT_TRUE(r.Recu.starts_with(statut)) << r.Recu;
            if (!c.TeteRepetee) {
                EXPECT_EQ(r.Recu.find("HTTP/1.", 1), std::string::npos) << "one answer\n" << r.Recu;
            }
            std::string lignes;
            LireFichier(journal.FichierDuJour(), lignes);
            EXPECT_NE(lignes.find("\"" + source + "\", \"\", \"\", \"" + std::to_string(c.Statut) + "\""),
                      std::string::npos)
                << lignes;
        }
        // The service still serves.
        if (!https) {
            EXPECT_EQ(Curl({url + "/page"}).Code, 200);
        }
    }
}

// The connections closing in two steps are shared as the connections are:
// an address holds its share of them, a privileged address a larger one,
// all addresses the whole; past its share, a connection answered at its
// head is closed at once (its client, still sending, sees a reset), and a
// client of another address still finds its place and reads its answer,
// taking one from the address that holds the most when all are held.
TEST_F(Protections, ConnectionsClosingInTwoStepsAreSharedByAddress)
{
    limites.FermeturesMax = 6;
    limites.FermeturesParAdresse = 2;
    limites.FermeturesParAdresseLarge = 3;
    service.DefinirAdressesLarges({"127.0.0.5"});
    Activer();
    const std::string tete = "POST /poste HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n";
    const struct {
        const char *Adresse;
        bool Lue;
    } cas[] = {
        {"127.0.0.2", true}, {"127.0.0.2", true}, {"127.0.0.2", false}, // past the share of an address
        {"127.0.0.5", true}, {"127.0.0.5", true}, {"127.0.0.5", true},
        {"127.0.0.5", false}, // past the larger share
        {"127.0.0.3", true},  // another address finds its place
        // Every place held: the oldest of the addresses holding the most
        // for their share gives its place (the first of 127.0.0.2) ...
        {"127.0.0.4", true},
        // ... but not to an address that would then hold as much.
        {"127.0.0.2", false},
    };
    for (size_t i = 0; i < std::size(cas); ++i) {
        // Left open to the end: a socket held keeps its place.
        const ApresReponse r = EnvoyerApresReponse(Ouvrir(cas[i].Adresse), tete);
        EXPECT_TRUE(r.Repondue) << i;
        EXPECT_EQ(r.Lue(), cas[i].Lue) << i << " from " << cas[i].Adresse << ": " << r.Envoyes << " pieces sent, "
                                       << std::strerror(r.ErreurEnvoi) << ", " << std::strerror(r.ErreurLecture);
        if (cas[i].Lue) {
            EXPECT_TRUE(r.Recu.starts_with("HTTP/1.1 411 ")) << i << "\n" << r.Recu;
        }
    }
}

TEST_F(Protections, ATargetInAbsoluteFormNamingThisServiceIsServedAsItsPath)
{
    Activer();
    ExigerCiblesAbsolues(service.PortEcoute(), "/page", "page");
    const std::optional<std::string> poste =
        Echange(service.PortEcoute(),
                "POST http://x/poste HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: 3\r\n\r\na=1");
    ASSERT_TRUE(poste.has_value());
    EXPECT_TRUE(poste->ends_with("\r\n\r\n3")) << *poste;
}

// Two lines end the head unseen: a zero byte, or a colon, then a lone LF.
// The library writes a zero byte over each of their two bytes, which leaves
// what an empty line leaves, and takes the line for the end of the head;
// what follows is read as the next request of the connection, answered when
// the first answer leaves the connection open (a delivered file, a POST).
// After a line ended by a lone LF, these lines ended by CR LF, or with one
// more zero byte, leave as much as an empty line after CR LF. A proxy in
// front of the service must refuse them (doc/web-service.md). Any other
// byte on such a line, or one zero byte more than an empty line leaves,
// shows, and gets 400.
TEST_F(Protections, TheLinesThatEndTheHeadUnseen)
{
    using namespace std::string_literals;
    RepertoireTemporaire repertoire;
    ASSERT_TRUE(EcrireFichierSur(repertoire / "f.js", "var a;"));
    service.DefinirCheminsEtFichiers("GET/page#POST/poste#GET/f.js#", {{"f.js", repertoire / "f.js"}});
    Activer();
    const std::string derriere = "GET /page HTTP/1.1\r\nHost: x\r\n\r\n";
    const std::string code = "Transfer-Encoding: chunked\r\n\r\n3\r\na=1\r\n0\r\n\r\n";
    const struct {
        const char *Nom;
        std::string Requete;
        // The answers, in order, then whether the connection stays open.
        std::vector<const char *> Statuts;
        const char *Fin = nullptr;
    } cas[] = {
        {"a zero byte and a lone LF", "GET /f.js HTTP/1.1\r\nHost: x\r\n\0\n"s + derriere, {"200", "200"}, "page"},
        {"a colon and a lone LF", "GET /f.js HTTP/1.1\r\nHost: x\r\n:\n" + derriere, {"200", "200"}, "page"},
        // The coding after the colon line is no field of the POST, which
        // has no body; it is read as the next request line, which is none.
        {"a colon and a lone LF before a coding", "POST /poste HTTP/1.1\r\nHost: x\r\n:\n" + code,
         {"200", "400"}},
        {"a colon and CR LF after a lone LF", "GET /f.js HTTP/1.1\r\nHost: x\n:\r\n" + derriere, {"200", "200"},
         "page"},
        {"a zero byte and CR LF after a lone LF", "GET /f.js HTTP/1.1\r\nHost: x\n\0\r\n"s + derriere,
         {"200", "200"}, "page"},
        {"a colon, a zero byte and a lone LF after a lone LF",
         "GET /f.js HTTP/1.1\r\nHost: x\n:\0\n"s + derriere, {"200", "200"}, "page"},
        {"two zero bytes and a lone LF after a lone LF", "GET /f.js HTTP/1.1\r\nHost: x\n\0\0\n"s + derriere,
         {"200", "200"}, "page"},
        // A zero byte that ends a value just before a lone LF leaves what CR
        // LF leaves: the field is read whole, the head goes on.
        {"a zero byte ending a value before a lone LF", "GET /f.js HTTP/1.1\r\nHost: x\0\n\r\n"s + derriere,
         {"200", "200"}, "page"},
        {"a zero byte ending the length before a lone LF",
         "POST /poste HTTP/1.1\r\nHost: x\r\nContent-Length: 5\0\n\r\na=1&b"s + derriere,
         {"200", "200"}, "page"},
        // The zero-byte line as the first line of a head (HTTP/1.0, no Host
        // needed): the head ends at the request line; the connection of an
        // HTTP/1.0 request closes after its answer.
        {"a zero byte and a lone LF opening an HTTP/1.0 head", "GET /f.js HTTP/1.0\r\n\0\n"s + derriere, {"200"},
         "var a;"},
        {"a colon and CR LF", "GET /f.js HTTP/1.1\r\nHost: x\r\n:\r\n" + derriere, {"400"}},
        {"a zero byte and CR LF", "GET /f.js HTTP/1.1\r\nHost: x\r\n\0\r\n"s + derriere, {"400"}},
        {"a colon, a blank and a lone LF", "GET /f.js HTTP/1.1\r\nHost: x\r\n: \n" + derriere, {"400"}},
        {"a colon, a value and a lone LF", "GET /f.js HTTP/1.1\r\nHost: x\r\n:a\n" + derriere, {"400"}},
        {"a colon line first", "GET /f.js HTTP/1.1\r\n:\r\nHost: x\r\n\r\n" + derriere, {"400"}},
    };
    for (const auto &c : cas) {
        const std::optional<std::string> recu = Echange(service.PortEcoute(), c.Requete);
        ASSERT_TRUE(recu.has_value()) << c.Nom;
        EXPECT_EQ(LignesDeStatut(*recu), c.Statuts.size()) << c.Nom << "\n" << *recu;
        size_t pos = 0;
        for (const char *statut : c.Statuts) {
            pos = recu->find(std::string("HTTP/1.1 ") + statut + " ", pos);
            ASSERT_NE(pos, std::string::npos) << c.Nom << ": " << statut << "\n" << *recu;
            ++pos;
        }
        if (c.Fin != nullptr) {
            EXPECT_TRUE(recu->ends_with(std::string("\r\n\r\n") + c.Fin)) << c.Nom << "\n" << *recu;
        }
    }
}

// HEAD is answered wherever GET is, with the same status and headers and
// no body: a composed page, a delivered file, a refused path.
TEST_F(Protections, HeadIsAnsweredAsGetWithoutABody)
{
    RepertoireTemporaire repertoire;
    ASSERT_TRUE(EcrireFichierSur(repertoire / "f.js", "var a;"));
    service.DefinirCheminsEtFichiers("GET/page#POST/poste#GET/f.js#", {{"f.js", repertoire / "f.js"}});
    Activer();
    const struct {
        const char *Chemin;
        const char *Statut;
        const char *Longueur;
    } cas[] = {
        {"/page", "HTTP/1.1 200 ", "4"},
        {"/f.js", "HTTP/1.1 200 ", "6"},
        {"/ailleurs", "HTTP/1.1 404 ", nullptr},
        {"/poste", "HTTP/1.1 404 ", nullptr}, // a POST path is no GET path
    };
    for (const auto &c : cas) {
        const std::string tete = std::string("HEAD ") + c.Chemin + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
        const std::optional<std::string> recu = Echange(service.PortEcoute(), tete);
        ASSERT_TRUE(recu.has_value()) << c.Chemin;
        EXPECT_TRUE(recu->starts_with(c.Statut)) << c.Chemin << "\n" << *recu;
        EXPECT_TRUE(recu->ends_with("\r\n\r\n")) << c.Chemin << ": no body\n" << *recu;
        if (c.Longueur != nullptr) {
            EXPECT_NE(recu->find(std::string("\r\nContent-Length: ") + c.Longueur + "\r\n"), std::string::npos)
                << c.Chemin << "\n" << *recu;
        }
    }
    // Two HEADs on one connection, then a GET: each answered in turn.
    const std::optional<std::string> suite =
        Echange(service.PortEcoute(), "HEAD /f.js HTTP/1.1\r\nHost: x\r\n\r\n"
                                      "HEAD /f.js HTTP/1.1\r\nHost: x\r\n\r\n"
                                      "GET /f.js HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    ASSERT_TRUE(suite.has_value());
    EXPECT_EQ(LignesDeStatut(*suite), 3u) << *suite;
    EXPECT_TRUE(suite->ends_with("\r\n\r\nvar a;")) << *suite;
    EXPECT_EQ(Curl({"-X", "PUT", url + "/page"}).Code, 501);
}

// The SOAP service, started, for the one address 127.0.0.1.
struct ServiceSoapProtege : ::testing::Test {
    RepertoireTemporaire repertoire;
    TKelWebService soap{"0", "127.0.0.1", nullptr, nullptr, repertoire / "WebService/"};

    void SetUp() override
    {
        soap.TexteWsdl = "<definitions/>";
        soap.DefinirAutorise(true);
        ASSERT_EQ(soap.Demarrer(), 0);
    }
};

// The SOAP service serves one address: any other is closed at the accept,
// so that slow connections from elsewhere never hold it.
TEST_F(ServiceSoapProtege, OnlyTheAllowedAddressConnects)
{
    const std::string url = "http://127.0.0.1:" + std::to_string(soap.PortEcoute());
    std::vector<int> lents;
    for (int i = 0; i < 20; ++i) {
        const int s = Connecter(soap.PortEcoute(), "127.0.0.11");
        ASSERT_GE(s, 0);
        lents.push_back(s);
        Envoyer(s, "GET /wsdl HTTP/1.1\r\n");
    }
    for (int s : lents) {
        EXPECT_TRUE(FermeeAvant(s, 1000).has_value());
        ::close(s);
    }
    EXPECT_EQ(soap.ConnexionsOuvertes(), 0u);
    const auto r = Curl({url + "/wsdl"});
    EXPECT_EQ(r.Code, 200);
    EXPECT_EQ(r.Corps, "<definitions/>");
    soap.DefinirAdresseAutorisee("");
    EXPECT_EQ(Curl({url + "/wsdl"}).Code, 0) << "an empty allowed address refuses everyone";
}

// The SOAP port shares the door: the same framing is refused, a body
// without a length as well, and HEAD gets the head of the GET.
TEST_F(ServiceSoapProtege, AmbiguousFramingIsRefusedAndHeadIsAnswered)
{
    ExigerRefusCadrage(soap.PortEcoute());
    // Every answer of the SOAP port closes its connection.
    ExigerLongueurRequise(soap.PortEcoute(), false);
    ExigerFermetureEnDeuxTemps(soap.PortEcoute(), true);
    // A line the library takes for the end of the head: nothing after it
    // is answered, the connection closing after every answer.
    const std::optional<std::string> aveugle =
        Echange(soap.PortEcoute(), "GET /wsdl HTTP/1.1\r\nHost: x\r\n:\nGET /wsdl HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_TRUE(aveugle.has_value());
    EXPECT_EQ(LignesDeStatut(*aveugle), 1u) << *aveugle;
    ExigerCiblesAbsolues(soap.PortEcoute(), "/wsdl", "<definitions/>");
    const std::optional<std::string> tete =
        Echange(soap.PortEcoute(), "HEAD /wsdl HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    ASSERT_TRUE(tete.has_value());
    EXPECT_TRUE(tete->starts_with("HTTP/1.1 200 ")) << *tete;
    EXPECT_NE(tete->find("\r\nContent-Length: 14\r\n"), std::string::npos) << *tete;
    EXPECT_TRUE(tete->ends_with("\r\n\r\n")) << *tete;
}

// The open files: the soft limit is raised for the places of both services
// together (their connections and their connections closing in two steps),
// beside a reserve for the program's own files, so that with every place
// of both taken at least 100 descriptors stay free; started under the
// common soft limit of 1024.
TEST(DescripteursServices, EveryPlaceOfBothServicesTakenLeavesDescriptorsFree)
{
    constexpr rlim_t LimiteDepart = 1024, LibresMin = 100, DureeMin = 4096;
    rlimit avant{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &avant), 0);
    if (avant.rlim_max != RLIM_INFINITY && avant.rlim_max < DureeMin)
        GTEST_SKIP() << "a hard limit of open files below " << DureeMin;
    const struct Retour {
        rlimit Avant;
        ~Retour() { ::setrlimit(RLIMIT_NOFILE, &Avant); }
    } retour{avant};
    rlimit depart = avant;
    depart.rlim_cur = LimiteDepart;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &depart), 0);
    TServiceWeb web;
    web.DefinirPort("0");
    ASSERT_EQ(web.DefinirActivation(true), 0);
    RepertoireTemporaire repertoire;
    TKelWebService soap{"0", "127.0.0.1", nullptr, nullptr, repertoire / "WebService/"};
    ASSERT_EQ(soap.Demarrer(), 0);
    rlimit apres{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &apres), 0);
    rlim_t ouverts = 0;
    for ([[maybe_unused]] const auto &entree : std::filesystem::directory_iterator("/proc/self/fd"))
        ++ouverts;
    // Every place kept.
    const LimitesServiceWeb &w = web.Limites(), &s = soap.Limites();
    EXPECT_EQ(w.ConnexionsMax, LimitesServiceWeb{}.ConnexionsMax);
    EXPECT_EQ(w.FermeturesMax, LimitesServiceWeb{}.FermeturesMax);
    EXPECT_EQ(s.ConnexionsMax, ConnexionsMaxSoap);
    EXPECT_EQ(s.FermeturesMax, FermeturesMaxSoap);
    const rlim_t places = rlim_t{w.ConnexionsMax} + w.FermeturesMax + s.ConnexionsMax + s.FermeturesMax;
    EXPECT_GE(apres.rlim_cur, ouverts + places + LibresMin)
        << ouverts << " open at rest, " << places << " places, a soft limit of " << apres.rlim_cur;
}

// Under a hard limit of open files too low for every place, the room left
// beside the reserve of the program's own files is shared between the
// services of the process in proportion to their places, whichever starts
// first (here the web service, as the program does): with every place
// taken, at least 100 descriptors stay free from a limit of 1024; the shares
// of one address shrink with the places (one address never holds all the
// places closing in two steps, two never all the connections); each service
// journals its reduction under its own name. Run in a child process: a hard
// limit lowered cannot be raised again.
TEST(DescripteursServices, UnderALowHardLimitBothServicesShareTheRoomAndLeaveDescriptorsFree)
{
    // The child is this program started again, not a fork of a process
    // that may hold threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        rlim_t Limite;
        rlim_t LibresMin; // with every place taken
    } cas[] = {{1024, 100}, {256, 0}};
    for (const auto &c : cas) {
        const auto scenario = [&c] {
            const rlimit basse{c.Limite, c.Limite};
            if (::setrlimit(RLIMIT_NOFILE, &basse) != 0)
                std::_Exit(2);
            JournalRetenu journal;
            RepertoireTemporaire repertoire;
            TServiceWeb web;
            web.DefinirPort("0");
            TKelWebService soap{"0", "127.0.0.1", nullptr, nullptr, repertoire / "WebService/"};
            if (web.DefinirActivation(true) != 0 || soap.Demarrer() != 0)
                std::_Exit(3);
            rlim_t ouverts = 0;
            for ([[maybe_unused]] const auto &entree : std::filesystem::directory_iterator("/proc/self/fd"))
                ++ouverts;
            const LimitesServiceWeb &w = web.Limites(), &s = soap.Limites();
            const rlim_t places = rlim_t{w.ConnexionsMax} + w.FermeturesMax + s.ConnexionsMax + s.FermeturesMax;
            const rlim_t libres = c.Limite > ouverts + places ? c.Limite - ouverts - places : 0;
            std::fprintf(stderr,
                         "web %u connections (%u an address), %u closing (%u an address); SOAP %u and %u; "
                         "%lu open at rest, %lu free with every place taken\n%s",
                         w.ConnexionsMax, w.ConnexionsParAdresse, w.FermeturesMax, w.FermeturesParAdresse,
                         s.ConnexionsMax, s.FermeturesMax, static_cast<unsigned long>(ouverts),
                         static_cast<unsigned long>(libres), journal.Tout().c_str());
            const bool partage = w.ConnexionsMax < LimitesServiceWeb{}.ConnexionsMax && s.ConnexionsMax > 0 &&
                                 s.FermeturesMax > 0 && s.ConnexionsMax < ConnexionsMaxSoap;
            const bool parts = 2 * w.ConnexionsParAdresse < w.ConnexionsMax &&
                               w.FermeturesParAdresse < w.FermeturesMax &&
                               w.ConnexionsParAdresseLarge < w.ConnexionsMax;
            const bool noms = journal.Nombre("Service web : ") == 1 && journal.Nombre("Service SOAP : ") == 1;
            std::_Exit(partage && parts && noms && libres >= c.LibresMin ? 0 : 1);
        };
        EXPECT_EXIT(scenario(), ::testing::ExitedWithCode(0), "") << "a hard limit of " << c.Limite;
    }
}

// Under a limit of open files too low for every place, a service starts
// with fewer places, beside the part kept for the other service; once that
// one is gone, its next start has the room it gave back. Run in a child
// process: a hard limit lowered cannot be raised again.
TEST(DescripteursServices, FewerPlacesLastOnlyUntilTheNextStart)
{
    // The child is this program started again, not a fork of a process
    // that may hold threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr rlim_t LimiteBasse = 1024;
    const auto scenario = [] {
        const rlimit basse{LimiteBasse, LimiteBasse};
        if (::setrlimit(RLIMIT_NOFILE, &basse) != 0)
            std::_Exit(2);
        RepertoireTemporaire repertoire;
        auto soap = std::make_unique<TKelWebService>("0", "127.0.0.1", nullptr, nullptr, repertoire / "WebService/");
        TServiceWeb web;
        web.DefinirPort("0");
        if (soap->Demarrer() != 0 || web.DefinirActivation(true) != 0)
            std::_Exit(3);
        const unsigned aCote = web.Limites().ConnexionsMax;
        soap.reset();
        web.DefinirActivation(false);
        if (web.DefinirActivation(true) != 0)
            std::_Exit(4);
        const unsigned seul = web.Limites().ConnexionsMax;
        std::fprintf(stderr, "beside the other service %u connections, alone %u\n", aCote, seul);
        std::_Exit(aCote < LimitesServiceWeb{}.ConnexionsMax && seul > aCote ? 0 : 1);
    };
    EXPECT_EXIT(scenario(), ::testing::ExitedWithCode(0), "");
}

// The requests are read where one version of the HTTP library leaves them
// in its buffer: on any other version loaded, neither service starts.
TEST(BibliothequeHttp, NeitherServiceStartsOnAnotherVersion)
{
    EXPECT_EQ(VersionBibliothequeHttp(), VersionBibliothequeHttpAttendue) << "the library this machine loads";
    EXPECT_EQ(RefusBibliothequeHttp(), "");
    const aide_http::AutreBibliothequeHttp autre("1.0.1");
    EXPECT_EQ(RefusBibliothequeHttp(),
              "La biblioth\xE8que HTTP charg\xE9" "e est libmicrohttpd 1.0.1 ; le programme est fait pour la 0.9.75");
    TServiceWeb service;
    service.DefinirPort("0");
    EXPECT_EQ(service.DefinirActivation(true), ELIBBAD);
    EXPECT_FALSE(service.Activation());
    RepertoireTemporaire repertoire;
    TKelWebService soap{"0", "127.0.0.1", nullptr, nullptr, repertoire / "WebService/"};
    soap.DefinirAutorise(true);
    EXPECT_EQ(soap.Demarrer(), ELIBBAD);
    EXPECT_FALSE(soap.Actif());
    // The library's own version again: both start.
    DefinirVersionBibliothequeHttp("");
    EXPECT_EQ(service.DefinirActivation(true), 0);
    EXPECT_EQ(soap.Demarrer(), 0);
}

// HTTPS with a certificate made for the test.
TEST_F(Protections, HttpsWithACertificateAndItsKey)
{
    if (!TServiceWeb::TlsDisponible())
        GTEST_SKIP() << "libmicrohttpd without TLS";
    RepertoireTemporaire repertoire;
    std::string certificat, cle;
    ASSERT_TRUE(aide_http::CreerCertificat(repertoire.Chemin(), &certificat, &cle));
    service.DefinirTls(certificat, cle);
    Activer();
    const std::string https = "https://127.0.0.1:" + std::to_string(service.PortEcoute());
    const auto r = Curl({"--cacert", repertoire / "certificat.pem", https + "/page"});
    EXPECT_EQ(r.Code, 200);
    EXPECT_EQ(r.Corps, "page");
    EXPECT_EQ(Curl({"--data", "a=b", "--cacert", repertoire / "certificat.pem", https + "/poste"}).Corps, "3");
    const auto enMorceaux = Curl({"-H", "Transfer-Encoding: chunked", "--data", "a=b", "--cacert",
                                  repertoire / "certificat.pem", https + "/poste"});
    EXPECT_EQ(enMorceaux.Code, 411);
    EXPECT_EQ(aide_http::Entete(enMorceaux, "Connection"), "close");
    // A client still sending its body when it is refused reads the refusal.
    ASSERT_TRUE(EcrireFichierSur(repertoire / "corps", std::string(1 << 20, 'a')));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Curl({"-H", "Transfer-Encoding: chunked", "--data-binary", "@" + repertoire / "corps", "--cacert",
                        repertoire / "certificat.pem", https + "/poste"})
                      .Code,
                  411);
    }
    // So does a client still sending its body when a path not served or a
    // method not handled is answered at the head (the body sent as it
    // comes, at a rate that keeps it coming after the answer).
    const struct {
        std::vector<std::string> Requete;
        int Code;
    } aLaTete[] = {
        {{https + "/ailleurs"}, 404},
        {{"-X", "PUT", https + "/page"}, 501},
    };
    for (const auto &c : aLaTete) {
        std::vector<std::string> arguments = {"-H", "Expect:", "--limit-rate", "8M", "--data-binary",
                                              "@" + repertoire / "corps", "--cacert", repertoire / "certificat.pem"};
        arguments.insert(arguments.end(), c.Requete.begin(), c.Requete.end());
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Curl(arguments).Code, c.Code) << c.Requete.back() << ", run " << i;
    }
    EXPECT_EQ(Curl({"--tls-max", "1.1", "--cacert", repertoire / "certificat.pem", https + "/page"}).Code, 0)
        << "no TLS before 1.2";
    const auto enClair = Curl({url + "/page"});
    EXPECT_EQ(enClair.Code, 400) << "no plain HTTP on the port: a page to write https://";
    EXPECT_NE(enClair.Corps, "page");
    EXPECT_NE(enClair.Corps.find(https + "/page"), std::string::npos) << enClair.Corps;
    // A key that is not the certificate's: the service does not start.
    service.DefinirActivation(false);
    ASSERT_EQ(std::system(("openssl genrsa -out '" + repertoire / "autre.pem" + "' 2048 > /dev/null 2>&1").c_str()), 0);
    std::string autre;
    ASSERT_TRUE(LireFichier(repertoire / "autre.pem", autre));
    service.DefinirTls(certificat, autre);
    EXPECT_NE(service.DefinirActivation(true), 0);
    EXPECT_FALSE(service.Activation());
}

} // namespace

namespace {

// The service over HTTPS, with a certificate made for the test.
struct ProtectionsTls : Protections {
    RepertoireTemporaire repertoire;

    void SetUp() override
    {
        Protections::SetUp();
        if (!TServiceWeb::TlsDisponible())
            GTEST_SKIP() << "libmicrohttpd without TLS";
        std::string certificat, cle;
        ASSERT_TRUE(aide_http::CreerCertificat(repertoire.Chemin(), &certificat, &cle));
        service.DefinirTls(certificat, cle);
    }
};

// Clients that stop inside their TLS handshake (a ClientHello cut, or
// whole and then silence) or after it cost the service nothing while they
// are silent: its threads wait for their bytes. (A bound on the CPU the
// whole process spends while nothing comes, far above what waiting costs,
// far below one thread turning.)
TEST_F(ProtectionsTls, WaitingForAClientsBytesCostsNothingInTheHandshakeAsAfterIt)
{
    constexpr int Silencieux = 12;
    constexpr auto Fenetre = std::chrono::milliseconds(1500);
    constexpr double CoutMaxMs = 300;
    limites.DelaiReposSecondes = 20;
    Activer();
    std::vector<std::unique_ptr<aide_http::ClientTls>> clients;
    for (int i = 0; i < Silencieux; ++i) {
        auto client = std::make_unique<aide_http::ClientTls>(Connecter(service.PortEcoute()));
        ASSERT_GE(client->Socket(), 0);
        const std::string &bonjour = client->Bonjour();
        switch (i % 3) {
        case 0: // a ClientHello cut
            ASSERT_TRUE(client->EnvoyerBrut(bonjour.substr(0, bonjour.size() / 2)));
            break;
        case 1: // a whole one, then silence
            ASSERT_TRUE(client->EnvoyerBrut(bonjour));
            break;
        default: // a handshake completed, then silence
            ASSERT_TRUE(client->Negocier());
        }
        clients.push_back(std::move(client));
    }
    AttendreConnexions(Silencieux);
    ASSERT_EQ(service.ConnexionsOuvertes(), static_cast<size_t>(Silencieux));
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the service has read what came
    const double avant = TempsProcesseurMs();
    std::this_thread::sleep_for(Fenetre);
    EXPECT_LT(TempsProcesseurMs() - avant, CoutMaxMs) << Silencieux << " silent clients over " << Fenetre.count() << " ms";
    // They are still served once they speak.
    for (size_t i = 0; i < clients.size(); i += 3) {
        ASSERT_TRUE(clients[i]->Negocier(clients[i]->Bonjour().size() / 2));
        ASSERT_TRUE(clients[i]->Envoyer("GET /robots.txt HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"));
        EXPECT_TRUE(clients[i]->LireJusquALaFin().starts_with("HTTP/1.1 404")) << i;
    }
}

// A client that pauses inside its handshake (a slow mobile link) costs the
// service what one that does not pause costs.
TEST_F(ProtectionsTls, APauseInsideTheHandshakeCostsNothing)
{
    constexpr auto Pause = std::chrono::milliseconds(200);
    constexpr int Poignees = 3;
    constexpr double SurcoutMaxMs = 100; // over the three handshakes
    Activer();
    double cout[2] = {};
    for (const bool avecPause : {false, true})
        for (int i = 0; i < Poignees; ++i) {
            aide_http::ClientTls client(Connecter(service.PortEcoute()));
            const double avant = TempsProcesseurMs();
            ASSERT_TRUE(client.Negocier(0, avecPause ? Pause : std::chrono::milliseconds(0)));
            cout[avecPause] += TempsProcesseurMs() - avant;
        }
    EXPECT_LT(cout[1] - cout[0], SurcoutMaxMs)
        << Poignees << " handshakes: " << cout[0] << " ms of CPU without a pause, " << cout[1] << " ms with one of "
        << Pause.count() << " ms";
}

} // namespace
