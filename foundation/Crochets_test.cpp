#include "foundation/Crochets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace {

bool Installe(const char *nom)
{
    const auto crochets = CrochetsDeclares();
    const auto trouve = std::find_if(crochets.begin(), crochets.end(), [&](const EtatCrochet &e) { return e.Nom == nom; });
    if (trouve == crochets.end())
        throw std::runtime_error(std::string("hook not declared: ") + nom);
    return trouve->Installe;
}

// A hook given another hook takes its function, whatever the constness of
// the other: an empty one stays empty (a wrapped empty hook would be "set"
// and throw when called), a set one calls the same function.
TEST(Crochets, AHookGivenAHookTakesItsFunctionNeverWrapsIt)
{
    Crochet<void(int)> vide{"Essai.Vide"};
    Crochet<void(int)> cible{"Essai.Cible"};
    cible = [](int) {};
    cible = vide; // a non-const lvalue
    EXPECT_FALSE(cible);
    EXPECT_FALSE(Installe("Essai.Cible"));

    const Crochet<void(int)> &videConst = vide;
    cible = [](int) {};
    cible = videConst;
    EXPECT_FALSE(cible);

    int vu = 0;
    Crochet<void(int)> source{"Essai.Source"};
    source = [&vu](int n) { vu = n; };
    cible = source;
    ASSERT_TRUE(cible);
    cible(7);
    EXPECT_EQ(vu, 7);

    std::function<void(int)> fonction;
    cible = fonction;
    EXPECT_FALSE(cible);
    cible = {};
    EXPECT_FALSE(cible);
    cible = nullptr;
    EXPECT_FALSE(Installe("Essai.Cible"));
}

TEST(Crochets, TheRegistryFollowsEachHookFromItsMakingToItsEnd)
{
    {
        Crochet<int()> crochet{"Essai.Vivant"};
        EXPECT_FALSE(Installe("Essai.Vivant"));
        crochet = [] { return 1; };
        EXPECT_TRUE(Installe("Essai.Vivant"));
        const Crochet<int()> copie(crochet);
        ViderCrochetsDeclares();
        EXPECT_FALSE(crochet);
        EXPECT_FALSE(copie);
    }
    EXPECT_THROW(Installe("Essai.Vivant"), std::runtime_error);
}

} // namespace
