#include "foundation/Aleatoire.h"
#include "foundation/Messages.h"

#include <gtest/gtest.h>

#include <cstring>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(Aleatoire, RejetDesValeursBiaisees)
{
    // A source that first gives the largest value (above the last multiple
    // of 10 below 2^32, so drawn again), then 1234.
    std::vector<uint32_t> valeurs = {0xFFFFFFFFu, 1234u};
    size_t i = 0;
    auto ancienne = DefinirSourceAleatoire([&](void *d, size_t n) {
        ASSERT_EQ(n, 4u);
        std::memcpy(d, &valeurs[i++], 4);
    });
    EXPECT_EQ(EntierAleatoire(10), 4u);
    EXPECT_EQ(i, 2u);
    DefinirSourceAleatoire(ancienne);
    EXPECT_EQ(EntierAleatoire(1), 0u);
    for (int k = 0; k < 100; ++k)
        EXPECT_LT(EntierAleatoire(7), 7u);
    EXPECT_NE(OctetsAleatoires(16), OctetsAleatoires(16));
}

// Small draws come from a reserve refilled as it runs out: draws of every
// size, across several refills and on two threads, never repeat.
TEST(Aleatoire, DrawsThroughTheReserveNeverRepeat)
{
    auto tirer = [](std::set<std::string> &vus) {
        for (size_t taille : {8u, 13u, 255u, 256u, 300u})
            for (int k = 0; k < 200; ++k)
                vus.insert(OctetsAleatoires(taille));
    };
    std::set<std::string> ici, ailleurs;
    std::thread autre([&] { tirer(ailleurs); });
    tirer(ici);
    autre.join();
    EXPECT_EQ(ici.size(), 1000u);
    EXPECT_EQ(ailleurs.size(), 1000u);
    for (const std::string &s : ici)
        EXPECT_EQ(ailleurs.count(s), 0u);
}

TEST(Messages, PuitsEtReponseParDefaut)
{
    std::vector<DemandeMessage> vus;
    auto ancien = DefinirPuitsMessages([&](const DemandeMessage &d) {
        vus.push_back(d);
        return ResultatNon;
    });
    EXPECT_EQ(EnvoyerMessage({"texte", "titre", GenreConfirmation, BoutonOui | BoutonNon, 0}), ResultatNon);
    ASSERT_EQ(vus.size(), 1u);
    EXPECT_EQ(vus[0].Texte, "texte");
    DefinirPuitsMessages(ancien);
    EXPECT_EQ(ResultatParDefaut(BoutonOui | BoutonNon), ResultatOui);
    EXPECT_EQ(ResultatParDefaut(BoutonValider), ResultatValider);
    EXPECT_EQ(ResultatParDefaut(BoutonAnnuler | BoutonValider), ResultatValider);
}

} // namespace
