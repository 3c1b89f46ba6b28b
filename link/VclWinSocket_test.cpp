#include "link/VclWinSocket.h"

#include "link/AideTestsReseau.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

using aide_reseau::AttendreQue;

namespace {

TEST(AdresseIPv4Pointee, FourNumbersOfAtMost255WithBlanksAroundTheDigits)
{
    struct Cas {
        const char *Texte;
        bool Pointee;
        uint32_t Adresse;
    };
    const Cas cas[] = {
        {" 10.0.0.1", true, 0x0A000001},
        {"192.168. 1 .254 ", true, 0xC0A801FE},
        {"255.255.255.255", true, 0xFFFFFFFF},
        {"010.0.0.1", true, 0x0A000001},
        {"10.0.0.256", false, 0},
        {"10.0.0", false, 0},
        {"1.2.3.4.5", false, 0},
        {"1..3.4", false, 0},
        {"1.2.3.", false, 0},
        {"1.2.3.4a", false, 0},
        {"1.2.3.-4", false, 0},
        {"", false, 0},
        {"localhost", false, 0},
    };
    for (const Cas &c : cas) {
        uint32_t adresse = 0;
        EXPECT_EQ(AdresseIPv4Pointee(c.Texte, adresse), c.Pointee) << c.Texte;
        if (c.Pointee) {
            EXPECT_EQ(adresse, c.Adresse) << c.Texte;
        }
    }
    EXPECT_EQ(TexteAdresseIPv4(0xC0A801FE), "192.168.1.254");
}

std::string MessageResolution(const std::string &hote, const std::string &port)
{
    try {
        ResoudreAdresseSocket(hote, port, "tcp");
    } catch (const ESocketException &e) {
        return e.what();
    }
    return "ok";
}

TEST(ResoudreAdresseSocket, ResolvesDottedAddressesAndNumericPortsAndReportsErrorsInTheSocketTexts)
{
    AdresseSocket a = ResoudreAdresseSocket(" 127.0.0.1", "049200", "tcp");
    EXPECT_EQ(a.Famille, 2);
    EXPECT_EQ(a.AdresseIPv4, 0x7F000001u);
    EXPECT_EQ(a.Port, 49200);

    EXPECT_EQ(MessageResolution("127.0.0.1", ""), "IcsSocketResolvePort: Invalid Port.");
    EXPECT_EQ(MessageResolution("127.0.0.1", std::string(32, '1')), "IcsSocketResolvePort: Invalid Port.");
    EXPECT_EQ(MessageResolution("127.0.0.1", "65536"),
              "IcsSocketResolvePort: Cannot convert port '65536', Error #" + std::to_string(EINVAL));
    EXPECT_EQ(MessageResolution("127.0.0.1", "pas-un-service-connu").rfind(
                  "IcsSocketResolvePort: Cannot convert port 'pas-un-service-connu', Error #", 0),
              0u);
    EXPECT_EQ(MessageResolution("", "80"), "IcsSocketResolveHost: '' Invalid Hostname.");
    const std::string long257(257, 'a');
    EXPECT_EQ(MessageResolution(long257, "80"), "IcsSocketResolveHost: '" + long257 + "' Invalid Hostname.");
    // Not dotted: resolved as a name, which does not exist.
    EXPECT_EQ(MessageResolution("10.0.0.256", "80").rfind(
                  "IcsSocketResolveHost: Cannot convert host address '10.0.0.256', Error #", 0),
              0u);
}

TEST(TCustomWinSocket, ConnectsExchangesBytesAndIsToldOfTheClose)
{
    QTcpServer serveur;
    ASSERT_TRUE(serveur.listen(QHostAddress::LocalHost, 0));
    QTcpSocket *pair = nullptr;
    QObject::connect(&serveur, &QTcpServer::newConnection, [&] { pair = serveur.nextPendingConnection(); });

    TCustomWinSocket socket;
    std::vector<std::string> evenements;
    std::string recu;
    socket.SurConnexion = [&] {
        evenements.push_back("connexion");
        EXPECT_EQ(socket.AdresseDistante(), "127.0.0.1");
    };
    socket.SurDonnees = [&] {
        std::string morceau(socket.OctetsEnAttente(), '\0');
        morceau.resize(static_cast<size_t>(socket.Recevoir(morceau.data(), morceau.size())));
        recu += morceau;
    };
    socket.SurDeconnexion = [&] {
        evenements.push_back("deconnexion");
        EXPECT_TRUE(socket.Connecte()); // cleared after the handler
    };
    socket.SurErreur = [&](int genre, int) { evenements.push_back("erreur " + std::to_string(genre)); };

    EXPECT_EQ(socket.Envoyer("x", 1), -1); // not connected
    socket.Connecter("127.0.0.1", std::to_string(serveur.serverPort()));
    EXPECT_TRUE(socket.Valide());
    ASSERT_TRUE(AttendreQue([&] { return socket.Connecte() && pair; }));
    EXPECT_EQ(socket.AdresseSocketDistante().Port, serveur.serverPort());

    EXPECT_EQ(socket.Envoyer("bonjour", 7), 7);
    ASSERT_TRUE(AttendreQue([&] { return pair->bytesAvailable() >= 7; }));
    EXPECT_EQ(pair->readAll(), QByteArray("bonjour"));
    pair->write("salut");
    ASSERT_TRUE(AttendreQue([&] { return recu == "salut"; }));

    pair->disconnectFromHost();
    ASSERT_TRUE(AttendreQue([&] { return evenements.size() >= 2; }));
    EXPECT_EQ(evenements, (std::vector<std::string>{"connexion", "deconnexion"}));
    EXPECT_FALSE(socket.Connecte());
}

TEST(TCustomWinSocket, ARefusedConnectionIsAConnectKindError)
{
    const aide_reseau::PortSansEcoute ferme;
    ASSERT_NE(ferme.Port(), 0);
    const std::string port = ferme.Texte();

    TCustomWinSocket socket;
    int genre = -1, code = 0;
    bool connecte = false;
    socket.SurConnexion = [&] { connecte = true; };
    socket.SurErreur = [&](int g, int c) {
        genre = g;
        code = c;
    };
    socket.Connecter("127.0.0.1", port);
    ASSERT_TRUE(AttendreQue([&] { return genre >= 0; }));
    EXPECT_EQ(genre, ErreurConnexion);
    EXPECT_EQ(code, ECONNREFUSED);
    EXPECT_EQ(socket.DerniereErreur(), ECONNREFUSED);
    EXPECT_FALSE(connecte);
    EXPECT_FALSE(socket.Connecte());

    EXPECT_THROW(socket.Connecter("127.0.0.1", ""), ESocketException);
}

// A proxy the environment names, HTTP or SOCKS, under every variable a
// system sets: the socket reaches a peer on another address of this machine
// straight (the system's proxy lookup exempts the loopback address by
// itself, which would show nothing), and no connection reaches the proxy.
TEST(TCustomWinSocket, ReachesItsPeerStraightWhateverProxyTheEnvironmentNames)
{
    const std::string adresse = aide_reseau::AdresseHorsBoucleLocale();
    if (adresse.empty())
        GTEST_SKIP() << "this machine has no address but the loopback one";
    for (const char *schema : {"http", "socks5"}) {
        SCOPED_TRACE(schema);
        aide_reseau::PairTcp pair(QHostAddress(QString::fromStdString(adresse)));
        aide_reseau::MandataireMuet mandataire(schema);
        ASSERT_NE(mandataire.Port(), 0);
        TCustomWinSocket socket;
        int erreur = 0;
        socket.SurErreur = [&](int, int code) { erreur = code; };
        socket.Connecter(adresse, pair.Port());
        EXPECT_TRUE(pair.AttendreConnexion());
        EXPECT_TRUE(AttendreQue([&] { return socket.Connecte(); }));
        EXPECT_EQ(erreur, 0);
        EXPECT_EQ(mandataire.ConnexionsRecues(), 0u);
    }
}

// A connection to that address and port fails with that cause, whose text
// for the operator begins so.
void VerifierCauseConnexion(const char *adresse, const std::string &port, int cause, const char *texte)
{
    TCustomWinSocket socket;
    int genre = -1, code = 0;
    socket.SurErreur = [&](int g, int e) {
        genre = g;
        code = e;
    };
    socket.Connecter(adresse, port);
    ASSERT_TRUE(AttendreQue([&] { return genre >= 0; }));
    EXPECT_EQ(genre, ErreurConnexion);
    EXPECT_EQ(code, cause);
    EXPECT_EQ(TexteCauseConnexion(code).find(texte), 0u) << TexteCauseConnexion(code);
}

// A connection that cannot be made gives the system's cause, which Qt
// folds into fewer kinds (a network error for no route): refused, and no
// route to a network (a multicast address is never one a connection
// reaches); each has its text for the operator.
TEST(TCustomWinSocket, AConnectionNotMadeGivesTheSystemsCause)
{
    const aide_reseau::PortSansEcoute ferme;
    ASSERT_NE(ferme.Port(), 0);
    const struct {
        const char *Adresse;
        std::string Port;
        int Code;
        const char *Texte;
    } cas[] = {
        {"127.0.0.1", ferme.Texte(), ECONNREFUSED, "connexion refus\xE9" "e (aucun programme n'\xE9" "coute sur ce port"},
        {"224.0.0.1", "49200", ENETUNREACH, "r\xE9seau injoignable (aucune route vers cette adresse)"},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Adresse);
        VerifierCauseConnexion(c.Adresse, c.Port, c.Code, c.Texte);
    }
    EXPECT_EQ(TexteCauseConnexion(ETIMEDOUT).find("aucune r\xE9ponse"), 0u);
    EXPECT_EQ(TexteCauseConnexion(EHOSTUNREACH).find("h\xF4te injoignable"), 0u);
    EXPECT_EQ(TexteCauseConnexion(EPROTO), "erreur syst\xE8me " + std::to_string(EPROTO));
}

// A network of its own for the test, on the main thread only (the sockets
// it makes while it lasts are made there), given back at its end. Needs the
// right to make one (root) and the "ip" command.
class ReseauPropre {
public:
    ReseauPropre() : origine_(::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC))
    {
        if (origine_ < 0 || std::system("command -v ip >/dev/null 2>&1") != 0 || ::unshare(CLONE_NEWNET) != 0)
            return;
        pret_ = true;
        pret_ = Commande("ip link set lo up");
    }
    ~ReseauPropre()
    {
        if (origine_ >= 0) {
            ::setns(origine_, CLONE_NEWNET);
            ::close(origine_);
        }
    }
    bool Pret() const { return pret_; }
    bool Commande(const std::string &commande) const
    {
        return pret_ && std::system((commande + " 2>/dev/null").c_str()) == 0;
    }

private:
    int origine_;
    bool pret_ = false;
};

// The routing table of this machine refuses the main server before
// anything is sent: Qt tells a "blackhole" route as a refusal by the peer
// (nobody listening), an "unreachable" one as a host that does not answer.
// The cause told is the route's; a peer that refuses, and a network with no
// route, keep theirs.
TEST(TCustomWinSocket, AConnectionTheRoutingTableRefusesIsToldAsTheRoutes)
{
    ReseauPropre reseau;
    if (!reseau.Pret())
        GTEST_SKIP() << "no network of the test's own here (root and the ip command are needed)";
    const struct {
        const char *Route;
        const char *Adresse;
        int Code;
        const char *Texte;
    } cas[] = {
        {"blackhole", "10.9.9.1", CauseRoute + EINVAL,
         "rejet\xE9" "e par la table de routage de cette machine (une route \xAB blackhole \xBB"},
        {"unreachable", "10.9.9.2", CauseRoute + EHOSTUNREACH,
         "rejet\xE9" "e par la table de routage de cette machine (une route \xAB unreachable \xBB"},
        {"prohibit", "10.9.9.3", CauseRoute + EACCES,
         "rejet\xE9" "e par la table de routage de cette machine (une route \xAB prohibit \xBB"},
        {nullptr, "10.9.9.4", ENETUNREACH, "r\xE9seau injoignable (aucune route vers cette adresse)"},
        {nullptr, "127.0.0.1", ECONNREFUSED, "connexion refus\xE9" "e (aucun programme n'\xE9" "coute"},
    };
    for (const auto &c : cas) {
        if (c.Route != nullptr) {
            ASSERT_TRUE(reseau.Commande(std::string("ip route add ") + c.Route + " " + c.Adresse)) << c.Route;
        }
    }
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Adresse);
        VerifierCauseConnexion(c.Adresse, "49200", c.Code, c.Texte);
    }
}

TEST(TCustomWinSocket, OwnCloseHandsOverTheLastBytesThenReportsTheDisconnection)
{
    QTcpServer serveur;
    ASSERT_TRUE(serveur.listen(QHostAddress::LocalHost, 0));
    QTcpSocket *pair = nullptr;
    QByteArray recu;
    QObject::connect(&serveur, &QTcpServer::newConnection, [&] {
        pair = serveur.nextPendingConnection();
        QObject::connect(pair, &QTcpSocket::readyRead, [&] { recu += pair->readAll(); });
    });
    TCustomWinSocket socket;
    bool deconnecte = false;
    socket.SurDeconnexion = [&] { deconnecte = true; };
    socket.Connecter("127.0.0.1", std::to_string(serveur.serverPort()));
    ASSERT_TRUE(AttendreQue([&] { return socket.Connecte() && pair; }));
    const std::string dernier(100000, 'z');
    EXPECT_EQ(socket.Envoyer(dernier.data(), dernier.size()), static_cast<int64_t>(dernier.size()));
    socket.Fermer();
    EXPECT_FALSE(socket.Connecte());
    ASSERT_TRUE(AttendreQue([&] { return deconnecte && recu.size() == static_cast<int>(dernier.size()); }));
}

// A connection given up: what its peer has not taken yet is dropped, never
// delivered later (a peer that stalls, then reads again, gets the reset
// after what it held already); the close by hand-over would deliver it.
TEST(TCustomWinSocket, AResetDropsWhatThePeerHasNotTakenYet)
{
    // More than the two systems' buffers hold between them: the rest waits
    // in the socket's own buffer.
    constexpr size_t Envoyes = 16 * 1024 * 1024;
    constexpr int TamponPair = 4096;
    uint16_t port = 0;
    const int ecoute = aide_reseau::SocketBoucleLocale(true, port);
    ASSERT_GE(ecoute, 0);
    ::setsockopt(ecoute, SOL_SOCKET, SO_RCVBUF, &TamponPair, sizeof TamponPair);
    TCustomWinSocket socket;
    bool deconnecte = false, erreur = false;
    socket.SurDeconnexion = [&] { deconnecte = true; };
    socket.SurErreur = [&](int, int) { erreur = true; };
    socket.Connecter("127.0.0.1", std::to_string(port));
    ASSERT_TRUE(AttendreQue([&] { return socket.Connecte(); }));
    const int pair = ::accept4(ecoute, nullptr, nullptr, SOCK_CLOEXEC);
    ASSERT_GE(pair, 0);
    const std::string octets(Envoyes, 'r');
    EXPECT_EQ(socket.Envoyer(octets.data(), octets.size()), static_cast<int64_t>(octets.size()));
    aide_reseau::Pomper(200);
    socket.Rompre();
    EXPECT_FALSE(socket.Connecte());
    EXPECT_FALSE(socket.Valide());

    // The peer reads again: what it held, then the reset (the event loop
    // runs meanwhile, as it would for a close that hands its bytes over).
    ASSERT_EQ(::fcntl(pair, F_SETFL, ::fcntl(pair, F_GETFL) | O_NONBLOCK), 0);
    size_t recus = 0;
    int fin = EAGAIN;
    std::string tampon(1 << 16, '\0');
    AttendreQue(
        [&] {
            for (;;) {
                const ssize_t n = ::recv(pair, tampon.data(), tampon.size(), 0);
                if (n > 0) {
                    recus += static_cast<size_t>(n);
                    continue;
                }
                fin = n == 0 ? 0 : errno;
                return fin != EAGAIN && fin != EINTR;
            }
        },
        20000);
    EXPECT_EQ(fin, ECONNRESET) << "a reset, not an end after every byte";
    EXPECT_LT(recus, Envoyes);
    aide_reseau::Pomper(100);
    EXPECT_FALSE(deconnecte) << "the owner ends the link itself";
    EXPECT_FALSE(erreur);
    ::close(pair);
    ::close(ecoute);
}

} // namespace
