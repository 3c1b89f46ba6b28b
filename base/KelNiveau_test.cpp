/*
 * Tests the level table on replica bases: the default rows, the naming rule of new levels, the
 * digit labels, the byte layout of a row and the rebuilding of the selection records. The fixture
 * makes the default rows, writes the base and reads it back, so its tests run on rows that went
 * through the file format. Searches and creations move the current row of TableNiveau, and the
 * checks read their results there.
 */
#include "base/KelNiveau.h"

#include "base/AideTestsReplique.h"
#include "base/SelectionBase.h"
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
    // Answering false keeps the walk going, so every name is collected.
    ParcourirNiveaux([&] {
        noms.push_back(Nom());
        EXPECT_EQ(TableNiveau::Courant().Modifiable, 0);
        return false;
    });
    EXPECT_EQ(noms, (std::vector<std::string>{"", "6EME", "5EME", "4EME", "3EME", "2NDE", "1ERE", "TERMINALE"}));
    EXPECT_TRUE(ChercherNiveauParNom("terminale"));
    // The placeholder holds number 1, which puts "TERMINALE" at 8.
    EXPECT_EQ(TableNiveau::Numero(), 8u);
    EXPECT_FALSE(ChercherNiveauParNom("BTS"));
}

TEST_F(NiveauxTest, NamesAreUniqueIgnoringCaseAndCutToTenCharacters)
{
    // Slot 1 is the table's Compteur; a refused creation must not use up an identifier.
    const uint32_t compteur = IdentifiantsBase[0][1];
    EXPECT_FALSE(CreerNiveau("6eme", true));
    EXPECT_EQ(IdentifiantsBase[0][1], compteur);
    ASSERT_TRUE(CreerNiveau("PREMIERE ANNEE", true));
    EXPECT_EQ(Nom(), "PREMIERE A");
    EXPECT_EQ(TableNiveau::Courant().Modifiable, 1);
    // Becomes "premiere a", which equals "PREMIERE A" when case is ignored.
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

namespace {

// Two level records laid out by hand: identifier 0, name string[10] at 4,
// modifiable at 15, informative text string[255] at 16, publish at 272,
// three unused bytes.
TEST(NiveauOctetsTest, TheBlockOfTheFileReadsAndWritesBackByteForByte)
{
    RepliqueDeTest base;
    // The longest text: its length byte at 16 and 255 characters end at 271, just before the
    // publish flag at 272.
    const std::string texte(255, 'x');
    EcrivainOctets premier(276);
    premier.U32A(0, 5);
    premier.ChaineCourteA(4, "6EME", 10);
    premier.U8A(15, 0);
    premier.ChaineCourteA(16, texte, 255);
    premier.U8A(272, 1);
    EcrivainOctets second(276);
    second.U32A(0, 9);
    second.ChaineCourteA(4, "PREMIERE A", 10);
    second.U8A(15, 1);
    VerifierBlocRelu(FichierNiveau, BlocDeTable(FichierNiveau, {premier.Prendre(), second.Prendre()}), [&] {
        ASSERT_TRUE(TableNiveau::ChercherParIdentifiant(5));
        // Positions are the row number times the row size, so the first row stands at 276, not 0.
        EXPECT_EQ(TableNiveau::Courant().PositionDansFichier, 276u);
        EXPECT_EQ(Nom(), "6EME");
        EXPECT_EQ(TableNiveau::Courant().Modifiable, 0);
        EXPECT_EQ(LireChaineCourte(TableNiveau::Courant().TexteInformatif, 255), texte);
        EXPECT_EQ(TableNiveau::Courant().PublierTexteInformatif, 1);
        ASSERT_TRUE(ChercherNiveauParNom("premiere a"));
        EXPECT_EQ(TableNiveau::Courant().Identifiant, 9u);
        EXPECT_EQ(TableNiveau::Courant().Modifiable, 1);
        EXPECT_EQ(TableNiveau::Courant().PublierTexteInformatif, 0);
    });
}

TEST(NiveauSelectionTest, ANewLevelRebuildsTheSelectionRecordsButTheDefaultRowsDoNot)
{
    RepliqueDeTest base;
    // Both selection records are globals, so they are emptied here lest an earlier test's levels
    // be counted.
    SelectionParDefaut = TypeSelection{};
    CriteresSelection = TypeCriteresSelection{};
    CreerParDefautNiveau();
    EXPECT_EQ(TableNiveau::Nombre(), 8u);
    EXPECT_EQ(SelectionParDefaut.Niveaux.Nombre, 0) << "no rebuild while the default rows are made";
    EXPECT_FALSE(CreationDefautsEnCours);
    ASSERT_TRUE(CreerNiveau("BTS", true));
    // Eight default rows, the placeholder included, and the new one.
    EXPECT_EQ(SelectionParDefaut.Niveaux.Nombre, 9);
    EXPECT_EQ(CriteresSelection.Niveaux.Nombre, 9);
    EXPECT_EQ(TableNiveau::Numero(), 9u) << "the new level stays current";
}

} // namespace
