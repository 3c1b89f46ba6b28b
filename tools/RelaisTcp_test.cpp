// The relay of the link's tests between two plain sockets: what it holds,
// releases and delays, and what a graceful end and a reset of the sender
// do to what it holds.
#include "tools/RelaisTcp.h"

#include "link/AideTestsReseau.h"
#include "link/Trame.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace {

constexpr int AttenteRelaisMs = 5000;
constexpr int CalmeRelaisMs = 200;

// A frame of the link whose body is `corps` (a mode-1 header: the relay
// reads only the header).
std::string TrameRelais(const std::string &corps)
{
    return EnteteTrame(ModeTrameCompressee, static_cast<uint32_t>(corps.size())) + corps;
}

// A client and the target's side of one connection through the relay.
struct ConnexionRelayee {
    int Client = -1;
    int Cible = -1;
    ~ConnexionRelayee()
    {
        for (int s : {Client, Cible})
            if (s >= 0)
                ::close(s);
    }
};

struct Relais : ::testing::Test {
    uint16_t portCible = 0;
    int ecoute = aide_reseau::SocketBoucleLocale(true, portCible);
    TRelaisTcp relais;

    void SetUp() override
    {
        ASSERT_GE(ecoute, 0);
        std::string erreur;
        ASSERT_TRUE(relais.Demarrer("127.0.0.1", portCible, 0, &erreur)) << erreur;
    }
    void TearDown() override { ::close(ecoute); }

    void Ouvrir(ConnexionRelayee &c)
    {
        c.Client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in adresse{};
        adresse.sin_family = AF_INET;
        adresse.sin_port = htons(relais.Port());
        adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(c.Client, reinterpret_cast<sockaddr *>(&adresse), sizeof adresse), 0);
        c.Cible = ::accept4(ecoute, nullptr, nullptr, SOCK_CLOEXEC);
        ASSERT_GE(c.Cible, 0);
    }

    // Waits until the relay's state holds.
    bool Attendre(const std::function<bool(const EtatRelais &)> &condition)
    {
        const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(AttenteRelaisMs);
        while (!condition(relais.Etat())) {
            if (std::chrono::steady_clock::now() > limite)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
};

void Envoyer(int s, const std::string &octets)
{
    ASSERT_EQ(::send(s, octets.data(), octets.size(), MSG_NOSIGNAL), static_cast<ssize_t>(octets.size()));
}

// What the socket gives within `ms`, until its end or `attendus` bytes: the
// bytes, and how it ended: 0 its end, an error code, or EAGAIN when it is
// still open.
std::string Recevoir(int s, int &fin, int ms = CalmeRelaisMs, size_t attendus = std::string::npos)
{
    std::string recu;
    fin = EAGAIN;
    const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        const auto reste =
            std::chrono::duration_cast<std::chrono::milliseconds>(limite - std::chrono::steady_clock::now()).count();
        pollfd attente{s, POLLIN, 0};
        if (reste <= 0 || ::poll(&attente, 1, static_cast<int>(reste)) <= 0)
            return recu;
        char tampon[4096];
        const ssize_t n = ::recv(s, tampon, sizeof tampon, MSG_DONTWAIT);
        if (n > 0) {
            recu.append(tampon, static_cast<size_t>(n));
            if (recu.size() >= attendus)
                return recu;
            continue;
        }
        fin = n == 0 ? 0 : errno;
        if (fin == EAGAIN || fin == EINTR)
            continue;
        return recu;
    }
}

// Closed by a reset, as the program gives a link up.
void FermerParReset(int &s)
{
    const linger immediat{1, 0};
    ::setsockopt(s, SOL_SOCKET, SO_LINGER, &immediat, sizeof immediat);
    ::close(s);
    s = -1;
}

TEST_F(Relais, PassesBothWaysAndHoldsFromTheChosenFrameUntilReleased)
{
    ConnexionRelayee c;
    Ouvrir(c);
    const std::string a = TrameRelais("premiere"), b = TrameRelais("deuxieme trame"), d = TrameRelais(std::string(3000, 'd'));
    int fin = 0;
    Envoyer(c.Client, a);
    EXPECT_EQ(Recevoir(c.Cible, fin, AttenteRelaisMs, a.size()), a);
    Envoyer(c.Cible, "reponse");
    EXPECT_EQ(Recevoir(c.Client, fin, AttenteRelaisMs, 7), "reponse");

    // The next frame passes, the one after is held with all that follows
    // (its header split from its body on the way), the other way still flows.
    relais.Retenir(SensRelais::VersCible, 1);
    Envoyer(c.Client, b + d.substr(0, 3));
    Envoyer(c.Client, d.substr(3) + a);
    EXPECT_EQ(Recevoir(c.Cible, fin, AttenteRelaisMs, b.size()), b);
    ASSERT_TRUE(Attendre([&](const EtatRelais &e) { return e.Retenus[0] == d.size() + a.size(); }));
    EXPECT_EQ(relais.Etat().Livres[0], a.size() + b.size());
    Envoyer(c.Cible, "encore");
    EXPECT_EQ(Recevoir(c.Client, fin, AttenteRelaisMs, 6), "encore");

    relais.Liberer(SensRelais::VersCible);
    EXPECT_EQ(Recevoir(c.Cible, fin, AttenteRelaisMs, d.size() + a.size()), d + a);
    EXPECT_EQ(relais.Etat().Retenus[0], 0u);

    // Bytes that are not frames are held from the next byte.
    Envoyer(c.Client, "pas une trame");
    EXPECT_EQ(Recevoir(c.Cible, fin, AttenteRelaisMs, 13), "pas une trame");
    relais.Retenir(SensRelais::VersCible);
    Envoyer(c.Client, "retenu");
    EXPECT_EQ(Recevoir(c.Cible, fin), "");
    relais.Liberer(SensRelais::VersCible);
    EXPECT_EQ(Recevoir(c.Cible, fin, AttenteRelaisMs, 6), "retenu");

    // A connection taken after a hold is not held.
    relais.Retenir(SensRelais::VersCible);
    ConnexionRelayee nouvelle;
    Ouvrir(nouvelle);
    Envoyer(nouvelle.Client, a);
    EXPECT_EQ(Recevoir(nouvelle.Cible, fin, AttenteRelaisMs, a.size()), a);
    EXPECT_EQ(relais.Etat().Connexions, 2u);
}

// The sender's end after held bytes: they are delivered when released,
// then the end; its reset drops them, and resets the target at once: a
// release after it delivers nothing.
TEST_F(Relais, HeldBytesGoWithAGracefulEndAndAreDroppedByAReset)
{
    const std::string requete = TrameRelais("une requete");
    {
        ConnexionRelayee c;
        Ouvrir(c);
        relais.Retenir(SensRelais::VersCible);
        Envoyer(c.Client, requete);
        ::shutdown(c.Client, SHUT_WR);
        int fin = 0;
        EXPECT_EQ(Recevoir(c.Cible, fin), "");
        EXPECT_EQ(fin, EAGAIN) << "neither the bytes nor the end before the release";
        relais.Liberer(SensRelais::VersCible);
        EXPECT_EQ(Recevoir(c.Cible, fin, AttenteRelaisMs), requete);
        EXPECT_EQ(fin, 0) << "then the end";
    }
    {
        ConnexionRelayee c;
        Ouvrir(c);
        relais.Retenir(SensRelais::VersCible);
        Envoyer(c.Client, requete);
        ASSERT_TRUE(Attendre([&](const EtatRelais &e) { return e.Retenus[0] == requete.size(); }));
        FermerParReset(c.Client);
        int fin = 0;
        EXPECT_EQ(Recevoir(c.Cible, fin, AttenteRelaisMs), "");
        EXPECT_EQ(fin, ECONNRESET);
        relais.Liberer(SensRelais::VersCible);
        const EtatRelais etat = relais.Etat();
        EXPECT_EQ(etat.Jetes[0], requete.size());
        EXPECT_EQ(etat.Remises[0], 1u);
        EXPECT_TRUE(Attendre([](const EtatRelais &e) { return e.Ouvertes == 0; }));
    }
    EXPECT_EQ(relais.Etat().Livres[0], requete.size()) << "the first connection's alone";
}

// A direction the relay ends: its receiver gets the end at once, what it
// had not delivered is dropped; the other direction goes on, held bytes
// included, until its sender ends it (they are delivered, then the end)
// or resets it (they are dropped and the target reset).
TEST_F(Relais, ADirectionEndedByTheRelayLeavesTheOtherToItsSender)
{
    const std::string requete = TrameRelais("une requete"), reponse = TrameRelais("une reponse");
    struct Cas {
        const char *Nom;
        bool ParRemise; // the client answers the end by a reset, else by its own end
    };
    const Cas cas[] = {{"the client's end", false}, {"the client's reset", true}};
    uint64_t livresAvant = 0;
    for (const Cas &k : cas) {
        SCOPED_TRACE(k.Nom);
        ConnexionRelayee c;
        Ouvrir(c);
        const EtatRelais avant = relais.Etat();
        relais.Retenir(SensRelais::VersCible);
        relais.Retenir(SensRelais::VersClient);
        Envoyer(c.Client, requete);
        Envoyer(c.Cible, reponse);
        ASSERT_TRUE(Attendre([&](const EtatRelais &e) {
            return e.Retenus[0] == requete.size() && e.Retenus[1] == reponse.size();
        }));
        relais.Finir(SensRelais::VersClient);
        int fin = EAGAIN;
        EXPECT_EQ(Recevoir(c.Client, fin, AttenteRelaisMs), "") << "the held reply dropped";
        EXPECT_EQ(fin, 0) << "the end, at once";
        if (k.ParRemise)
            FermerParReset(c.Client);
        else
            ::shutdown(c.Client, SHUT_WR);
        relais.Liberer(SensRelais::VersCible);
        EXPECT_EQ(Recevoir(c.Cible, fin, AttenteRelaisMs), k.ParRemise ? "" : requete);
        EXPECT_EQ(fin, k.ParRemise ? ECONNRESET : 0);
        ASSERT_TRUE(Attendre([](const EtatRelais &e) { return e.Ouvertes == 0; }));
        const EtatRelais apres = relais.Etat();
        EXPECT_EQ(apres.Jetes[1] - avant.Jetes[1], reponse.size());
        EXPECT_EQ(apres.Fins[1] - avant.Fins[1], 1u);
        EXPECT_EQ(apres.Jetes[0] - avant.Jetes[0], k.ParRemise ? requete.size() : 0u);
        EXPECT_EQ(apres.Remises[0] - avant.Remises[0], k.ParRemise ? 1u : 0u);
        livresAvant = apres.Livres[0];
    }
    EXPECT_EQ(livresAvant, requete.size()) << "the first connection's request alone reached the target";
}

// A delayed direction delivers nothing before its delay, everything after
// it; the other one flows.
TEST_F(Relais, ADelayedDirectionDeliversEachByteThatLongAfterItCame)
{
    constexpr int64_t DelaiMs = 400;
    ConnexionRelayee c;
    Ouvrir(c);
    relais.Retarder(SensRelais::VersClient, DelaiMs);
    Envoyer(c.Cible, "lente");
    Envoyer(c.Client, "vive");
    int fin = 0;
    EXPECT_EQ(Recevoir(c.Cible, fin, AttenteRelaisMs, 4), "vive");
    EXPECT_EQ(Recevoir(c.Client, fin, DelaiMs / 4), "") << "not before its delay";
    EXPECT_EQ(Recevoir(c.Client, fin, AttenteRelaisMs, 5), "lente");
}

TEST(CommandesRelais, TheControlLanguage)
{
    TRelaisTcp relais;
    struct Cas {
        const char *Ligne;
        bool Compris;
    };
    const Cas cas[] = {
        {"hold up", true},       {"hold down 3", true}, {"release up", true}, {"delay down 2500", true},
        {"", true},              {"# a comment", true}, {"hold", false},      {"hold sideways", false},
        {"release up 2", false}, {"delay up", false},   {"hold up x", false}, {"drop up", false},
        {"hold up 1 2", false},  {"end down", true},    {"end up 3", false},
    };
    for (const Cas &c : cas) {
        std::string erreur;
        EXPECT_EQ(ExecuterCommandeRelais(relais, c.Ligne, &erreur), c.Compris) << c.Ligne;
        EXPECT_EQ(erreur.empty(), c.Compris) << c.Ligne << ": " << erreur;
    }
}

} // namespace
