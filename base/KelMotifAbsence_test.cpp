#include "base/KelMotifAbsence.h"

#include "base/AideTestsReplique.h"
#include "base/KelLettreType.h"
#include "foundation/Octets.h"

#include <gtest/gtest.h>

using namespace aide_replique;

namespace {

TEST(MotifsTest, TheDefaultReasonsAreCreatedOnlyIntoAnEmptyTable)
{
    RepliqueDeTest base;
    CreerParDefautMotifAbsence();
    CreerParDefautMotifRetard();
    ASSERT_TRUE(base.Relire(RepliqueDeTest::Ecrire()));
    ASSERT_EQ(TableMotifAbsence::Nombre(), 18u);
    ASSERT_EQ(TableMotifRetard::Nombre(), 13u);

    struct Attendu {
        uint32_t Numero;
        const char *Code, *Libelle;
        uint32_t Couleur;
        uint8_t Sante, Recevable, Hors;
    };
    const Attendu attendus[] = {
        {1, "99", "INFIRMERIE", 0x00FFFF00, 1, 1, 0},
        {2, "MA", "MALADIE AVEC CERTIFICAT", 0x00FF00FF, 1, 1, 1},
        {6, "CA", "CONVOCATION ADMINISTRATIV", 0x000000FF, 0, 1, 0},
        {13, "RE", "REUNION (AUTRE)", 0x00FFFF00, 0, 1, 1},
        {15, "RF", "REUNION FSE", 0x00FF0000, 0, 1, 0},
        {16, "SE", "SANS EXCUSES", 0x0000FFFF, 0, 0, 1},
    };
    for (const Attendu &a : attendus) {
        ASSERT_TRUE(TableMotifAbsence::AllerA(a.Numero));
        const EnregistrementMotifAbsence &m = TableMotifAbsence::Courant();
        EXPECT_EQ(LireChaineCourte(m.Code, 2), a.Code);
        EXPECT_EQ(LireChaineCourte(m.Libelle, 28), a.Libelle);
        EXPECT_EQ(m.Couleur, a.Couleur) << a.Libelle;
        EXPECT_EQ(m.CauseSante, a.Sante) << a.Libelle;
        EXPECT_EQ(m.Recevable, a.Recevable) << a.Libelle;
        EXPECT_EQ(m.HorsEtablissement, a.Hors) << a.Libelle;
        EXPECT_EQ(m.Dispense, 0);
    }
    ASSERT_TRUE(TableMotifRetard::AllerA(13));
    EXPECT_EQ(LireChaineCourte(TableMotifRetard::Courant().Code, 2), "SE");
    EXPECT_EQ(TableMotifRetard::Courant().Couleur, 0x00FFFF00u);

    // Not again into a table that holds reasons.
    base.Marques = 0;
    CreerParDefautMotifAbsence();
    EXPECT_EQ(TableMotifAbsence::Nombre(), 18u);
    EXPECT_EQ(base.Marques, 0);
}

TEST(MotifsTest, LabelsAreUniqueIgnoringCaseAndCutToTwentyEightCharacters)
{
    RepliqueDeTest base;
    ASSERT_TRUE(CreerMotifRetard("Panne de reveil"));
    EXPECT_FALSE(CreerMotifRetard("PANNE DE REVEIL"));
    EXPECT_EQ(IdentifiantsBase[0][59], 1u);
    ASSERT_TRUE(CreerMotifAbsence(std::string(40, 'A')));
    EXPECT_EQ(LireChaineCourte(TableMotifAbsence::Courant().Libelle, 28), std::string(28, 'A'));
}

TEST(MotifsTest, TemplateReferencesSurviveAReload)
{
    RepliqueDeTest base;
    CreerParDefautLettreType();
    ASSERT_TRUE(CreerMotifRetard("DIVERS"));
    EnregistrementMotifRetard motif = TableMotifRetard::Courant();
    motif.LettreType = 4;
    ASSERT_TRUE(ModifierMotifRetard(motif));
    ASSERT_TRUE(base.Relire(RepliqueDeTest::Ecrire()));
    ASSERT_TRUE(TableMotifRetard::AllerA(1));
    EXPECT_EQ(TableMotifRetard::Courant().LettreType, 4u);
    ASSERT_TRUE(TableLettreType::AllerA(4));
    EXPECT_EQ(LireChaineCourte(TableLettreType::Courant().Titre, 20), "1er envoi-Retard");
}

} // namespace
