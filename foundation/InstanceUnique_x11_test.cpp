#include "foundation/InstanceUnique.h"

#include "foundation/Messages.h"
#include "foundation/aide/ProcessusAide.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

const std::string Refus = std::string("refuse application d\xE9j\xE0 en cours");

// On a display the marker is an X selection: a second instance is refused
// with the message while the first lives, the first is not disturbed, and
// an instance killed with kill -9 does not keep the next one out.
TEST(InstanceUniqueX11, SecondeInstanceEtArretBrutal)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    std::vector<std::string> messages;
    PuitsMessages ancien = DefinirPuitsMessages([&messages](const DemandeMessage &d) {
        messages.push_back(d.Texte);
        return ResultatValider;
    });
    const std::string titre = "VARENTO.net test " + std::to_string(getpid());

    ProcessusAide premier(titre);
    ASSERT_TRUE(premier.Lance());
    ASSERT_EQ(premier.Ligne(), "accepte");
    {
        ProcessusAide second(titre);
        EXPECT_EQ(second.Ligne(), Refus);
        EXPECT_EQ(second.Attendre(), 1);
    }
    EXPECT_TRUE(VerifierInstanceUnique(titre));
    EXPECT_EQ(messages, std::vector<std::string>{"application d\xE9j\xE0 en cours"});

    // The first instance still holds the marker after the refusals.
    {
        ProcessusAide troisieme(titre);
        EXPECT_EQ(troisieme.Ligne(), Refus);
    }

    premier.Tuer();
    premier.Attendre();
    // The X server drops the dead client's connection, and its selection
    // with it, once it sees the socket closed.
    bool libre = false;
    for (int essai = 0; essai < 100 && !libre; ++essai) {
        libre = !VerifierInstanceUnique(titre);
        if (!libre)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(libre) << "the killed instance keeps the program out";
    {
        ProcessusAide autre(titre);
        EXPECT_EQ(autre.Ligne(), Refus);
    }
    LibererInstanceUnique();

    // After a normal end, a new instance starts.
    {
        ProcessusAide normal(titre);
        EXPECT_EQ(normal.Ligne(), "accepte");
        normal.Terminer();
        EXPECT_EQ(normal.Attendre(), 0);
    }
    ProcessusAide suivant(titre);
    EXPECT_EQ(suivant.Ligne(), "accepte");
    DefinirPuitsMessages(ancien);
}

} // namespace
