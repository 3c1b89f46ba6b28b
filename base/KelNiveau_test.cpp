#include "base/KelNiveau.h"

#include "base/AideTestsReplique.h"
#include "foundation/Octets.h"
#include "foundation/Traduc.h"

#include <gtest/gtest.h>

using namespace aide_replique;

namespace {

std::string Nom() { return LireChaineCourte(TableNiveau::Courant().Nom, 10); }

class NiveauxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreerParDefautNiveau();
        ASSERT_TRUE(base_.Relire(RepliqueDeTest::Ecrire()));
    }
    RepliqueDeTest base_;
};

TEST_F(NiveauxTest, TheDefaultLevelsBeginWithThePlaceholder)
{
    std::vector<std::string> noms;
    ParcourirNiveaux([&] {
        noms.push_back(Nom());
        EXPECT_EQ(TableNiveau::Courant().Modifiable, 0);
        return false;
    });
    EXPECT_EQ(noms, (std::vector<std::string>{"", "6EME", "5EME", "4EME", "3EME", "2NDE", "1ERE", "TERMINALE"}));
    EXPECT_TRUE(ChercherNiveauParNom("terminale"));
    EXPECT_EQ(TableNiveau::Numero(), 8u);
    EXPECT_FALSE(ChercherNiveauParNom("BTS"));
}

TEST_F(NiveauxTest, NamesAreUniqueIgnoringCaseAndCutToTenCharacters)
{
    const uint32_t compteur = IdentifiantsBase[0][1];
    EXPECT_FALSE(CreerNiveau("6eme", true));
    EXPECT_EQ(IdentifiantsBase[0][1], compteur);
    ASSERT_TRUE(CreerNiveau("PREMIERE ANNEE", true));
    EXPECT_EQ(Nom(), "PREMIERE A");
    EXPECT_EQ(TableNiveau::Courant().Modifiable, 1);
    EXPECT_FALSE(CreerNiveau("premiere autre", true)) << "cut to 10 characters before the test";
    EXPECT_EQ(IdentifiantsBase[0][1], compteur + 1);
}

TEST(NiveauTest, LevelDigitsGiveTranslatedNames)
{
    EXPECT_EQ(LibelleNiveauDeChiffre("6"), Traduire("KelNiveau6EME"));
    EXPECT_EQ(LibelleNiveauDeChiffre("T"), Traduire("KelNiveauTERMINALE"));
    EXPECT_FALSE(LibelleNiveauDeChiffre("1").empty());
    for (const char *autre : {"t", "6A", "", "7"})
        EXPECT_EQ(LibelleNiveauDeChiffre(autre), autre);
}

} // namespace
