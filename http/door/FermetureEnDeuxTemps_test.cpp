// The close in two steps, on socket pairs: the peer reads the end of the
// stream at once, what it sends is read and dropped, and the socket is
// closed when the peer closes, falls silent, or its span has passed; past
// its address's share of the places, or past the places when none may be
// taken, a socket is closed at once.
#include "http/door/FermetureEnDeuxTemps.h"

#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <iterator>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Horloge = std::chrono::steady_clock;

struct Paire {
    int Donnee = -1, Pair = -1;
    Paire()
    {
        int fds[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) == 0) {
            Donnee = fds[0];
            Pair = fds[1];
        }
    }
    ~Paire()
    {
        if (Pair >= 0)
            ::close(Pair);
    }
    bool Envoyer(size_t octets) const
    {
        const std::string texte(octets, 'a');
        return ::send(Pair, texte.data(), texte.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(texte.size());
    }
};

// `condition` holds within `delai`.
template <typename F> bool Avant(std::chrono::milliseconds delai, F condition)
{
    const auto fin = Horloge::now() + delai;
    while (!condition()) {
        if (Horloge::now() >= fin)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

TEST(FermetureEnDeuxTemps, ThePeerReadsTheEndAndMaySendUntilItCloses)
{
    TFermetureEnDeuxTemps fermeture({4, 5000ms, 30000ms});
    Paire paire;
    ASSERT_GE(paire.Donnee, 0);
    ASSERT_TRUE(fermeture.Confier(paire.Donnee, "a", 4));
    char octet;
    EXPECT_EQ(::recv(paire.Pair, &octet, 1, 0), 0) << "the end of the stream comes at once";
    // Far more than a socket buffer holds: it goes because it is read.
    for (int i = 0; i < 256; ++i)
        ASSERT_TRUE(paire.Envoyer(16384)) << i << ": " << std::strerror(errno);
    EXPECT_EQ(fermeture.EnCours(), 1u);
    ::shutdown(paire.Pair, SHUT_WR);
    EXPECT_TRUE(Avant(2000ms, [&] { return fermeture.EnCours() == 0; }));
}

TEST(FermetureEnDeuxTemps, ASilentPeerOrOneThatSendsOnIsClosedAtItsBound)
{
    // Silent: closed after the silence allowed.
    {
        TFermetureEnDeuxTemps fermeture({4, 300ms, 30000ms});
        Paire paire;
        ASSERT_TRUE(fermeture.Confier(paire.Donnee, "a", 4));
        EXPECT_TRUE(Avant(3000ms, [&] { return fermeture.EnCours() == 0; }));
        EXPECT_FALSE(paire.Envoyer(1)) << "closed";
    }
    // Sending on: held past the silence allowed while bytes come, closed
    // at the end of its span.
    TFermetureEnDeuxTemps fermeture({4, 500ms, 1500ms});
    Paire paire;
    const auto debut = Horloge::now();
    ASSERT_TRUE(fermeture.Confier(paire.Donnee, "a", 4));
    bool tenue = false;
    while (paire.Envoyer(100) && Horloge::now() < debut + 5000ms) {
        if (Horloge::now() >= debut + 1000ms && !tenue)
            tenue = fermeture.EnCours() == 1;
        std::this_thread::sleep_for(50ms);
    }
    const auto duree = Horloge::now() - debut;
    EXPECT_TRUE(tenue) << "held past the silence allowed";
    EXPECT_GE(duree, 1500ms);
    EXPECT_LT(duree, 5000ms);
    EXPECT_EQ(fermeture.EnCours(), 0u);
}

TEST(FermetureEnDeuxTemps, PastItsPlacesOrOnceDestroyedASocketIsClosedAtOnce)
{
    Paire premiere, seconde;
    {
        TFermetureEnDeuxTemps fermeture({1, 5000ms, 30000ms});
        ASSERT_TRUE(fermeture.Confier(premiere.Donnee, "a", 1));
        EXPECT_FALSE(fermeture.Confier(seconde.Donnee, "b", 1));
        EXPECT_EQ(fermeture.EnCours(), 1u);
        EXPECT_FALSE(seconde.Envoyer(1)) << "closed at once";
        EXPECT_TRUE(premiere.Envoyer(1));
        EXPECT_FALSE(fermeture.Confier(-1, "c", 1));
    }
    EXPECT_FALSE(premiere.Envoyer(1)) << "closed with the object";
}

// One address holds its share of the places, no more: the others still find
// theirs. Every place held, a socket takes the place of the oldest of the
// addresses holding the most for their share, when they hold more than its
// own would; a place given back is its address's again.
TEST(FermetureEnDeuxTemps, AnAddressHoldsItsShareOfThePlaces)
{
    TFermetureEnDeuxTemps fermeture({5, 5000ms, 30000ms});
    const struct {
        const char *Adresse;
        size_t Part;
        bool Tenue;
        int Prise; // the socket whose place it took, closed at once
    } cas[] = {
        {"x", 2, true, -1}, {"x", 2, true, -1}, {"x", 2, false, -1}, // past the share of x
        {"y", 2, true, -1}, {"z", 3, true, -1}, {"z", 3, true, -1},  // the others find theirs
        {"w", 3, true, 0},   // every place held: the oldest of x, full for its share
        {"y", 2, false, -1}, // none holds more for its share than y would
        {"v", 3, true, 4},   // z holds the most now
    };
    Paire paires[std::size(cas)];
    for (size_t i = 0; i < std::size(cas); ++i) {
        ASSERT_GE(paires[i].Donnee, 0);
        EXPECT_EQ(fermeture.Confier(paires[i].Donnee, cas[i].Adresse, cas[i].Part), cas[i].Tenue) << i;
        EXPECT_EQ(paires[i].Envoyer(1), cas[i].Tenue) << i << ": held, or closed at once";
        if (cas[i].Prise >= 0) {
            EXPECT_FALSE(paires[cas[i].Prise].Envoyer(1)) << i << ": the place taken was closed";
        }
        EXPECT_LE(fermeture.EnCours(), 5u) << i;
    }
    EXPECT_EQ(fermeture.EnCours(), 5u);
    // The last of x closes: x has a place again.
    ::shutdown(paires[1].Pair, SHUT_WR);
    ASSERT_TRUE(Avant(2000ms, [&] { return fermeture.EnCours() == 4; }));
    Paire encore;
    EXPECT_TRUE(fermeture.Confier(encore.Donnee, "x", 2));
    EXPECT_TRUE(encore.Envoyer(1));
}

} // namespace
