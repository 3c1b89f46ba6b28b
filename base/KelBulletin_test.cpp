#include "base/KelBulletin.h"

#include "base/AideTestsReplique.h"
#include "base/KelPeriode.h"
#include "foundation/Octets.h"
#include "foundation/Traduc.h"

#include <gtest/gtest.h>

using namespace aide_replique;

namespace {

TEST(BulletinsTest, TheStandardLayoutRoundTripsThroughItsSeventeenHundredFortyFourBytes)
{
    RepliqueDeTest base;
    CreerParDefautBulletin();
    ASSERT_EQ(TableBulletin::Nombre(), 1u);
    // A few fields away from the defaults, at the far places of the record.
    EnregistrementBulletin b = TableBulletin::Courant();
    b.Rubriques[6].Valeur = 0x1234;
    b.Options[36] = 1;
    b.NoteReference = 125;
    b.OctetsAttestation[4] = 9;
    b.B2I.Valeur = 0xBEEF;
    b.B2I.Affiche = 1;
    TableBulletin::Courant() = b;
    ASSERT_TRUE(ModifierEnregistrement(TableBulletin::Table()));

    const std::string blocs = RepliqueDeTest::Ecrire();
    ASSERT_TRUE(base.Relire(blocs));
    ASSERT_TRUE(TableBulletin::AllerA(1));
    EnregistrementBulletin relu = TableBulletin::Courant();
    relu.PositionDansFichier = b.PositionDansFichier;
    EXPECT_EQ(std::memcmp(&relu, &b, sizeof b), 0);
    EXPECT_EQ(RepliqueDeTest::Ecrire(), blocs);

    const EnregistrementBulletin &r = TableBulletin::Courant();
    EXPECT_EQ(LireChaineCourte(r.Nom, 20), Traduire("KelBulletinStandard").substr(0, 20));
    EXPECT_EQ(r.NombreColonnes, 3u);
    EXPECT_EQ(LireChaineCourte(r.Colonnes[1].Titre, 127), Traduire("KelBulletinProgression"));
    EXPECT_EQ(r.Rubriques[3].Affiche, 0);
    EXPECT_EQ(r.Rubriques[6].Affiche, 1);
    EXPECT_EQ(r.Rubriques[5].Titre[0], 0);
    EXPECT_EQ(r.Options[31], 1);
    EXPECT_EQ(r.Options[30], 0);
    EXPECT_EQ(r.EtapesOrientation[4], 1);
    EXPECT_EQ(r.EtapesOrientation[5], 0);
}

TEST(BulletinsTest, TheDiskRecordHoldsTheFieldsAtTheirPlaces)
{
    RepliqueDeTest base;
    ASSERT_TRUE(CreerBulletin("Mod\xE8le"));
    EnregistrementBulletin &b = TableBulletin::Courant();
    b.Rubriques[1].Valeur = 0x0102;
    b.Options[35] = 7;
    b.NoteReference = 105;
    uint8_t disque[1744] = {};
    TableBulletin::MemoireVersDisque(TableBulletin::Table(), disque, 1744, 1);
    LecteurOctets l(disque, sizeof disque);
    EXPECT_EQ(l.ChaineCourteA(4, 20), "Mod\xE8le");
    EXPECT_EQ(l.U32A(28), 3u);
    EXPECT_EQ(l.U8A(32 + 128), 1) << "column 1 shown";
    EXPECT_EQ(l.U32A(428), 3u);
    EXPECT_EQ(l.U16A(436 + 131 + 129), 0x0102);
    EXPECT_EQ(l.U8A(1353 + 1), 1) << "orientation step 1";
    EXPECT_EQ(l.U8A(1360), 1) << "display option 0";
    EXPECT_EQ(l.U8A(1396), 7) << "display option 35";
    EXPECT_EQ(l.U32A(1400), 105u);
    EXPECT_EQ(l.ChaineCourteA(1404, 40), Traduire("KelBulletinResponsable").substr(0, 40));
    EXPECT_EQ(l.ChaineCourteA(1612, 127), Traduire("KelBulletinB2I"));
}

TEST(BulletinsTest, NamesAreUniqueIgnoringCase)
{
    RepliqueDeTest base;
    ASSERT_TRUE(CreerBulletin("Coll\xE8ge"));
    EXPECT_FALSE(CreerBulletin("COLL\xC8GE"));
    EXPECT_EQ(IdentifiantsBase[0][4], 1u);
}

TEST(BulletinsTest, OrientationStepsShowInTheirPeriods)
{
    RepliqueDeTest base;
    GardeContextePeriode contexte;
    CreerPeriodesParDefaut();
    const bool attendu[7][10] = {
        // periods 1 .. 9 (index 0 unused)
        {}, {0, 0, 1, 0, 1, 0, 0, 0, 0, 0}, {0, 0, 0, 1, 0, 1, 1, 0, 0, 0}, {0, 0, 1, 0, 1, 0, 0, 0, 0, 0},
        {0, 0, 0, 1, 0, 1, 1, 0, 0, 0},     {},                                {},
    };
    for (uint32_t etape = 0; etape < 7; ++etape)
        for (uint32_t periode = 1; periode <= 9; ++periode)
            EXPECT_EQ(EtapeOrientationDansPeriode(periode, etape), attendu[etape][periode])
                << "step " << etape << ", period " << periode;

    ASSERT_TRUE(CreerBulletin("B"));
    TableBulletin::Courant().EtapesOrientation[5] = 1;
    PeriodeCourante = 6;
    EXPECT_TRUE(EtapeOrientationVisibleBulletin(2));
    EXPECT_FALSE(EtapeOrientationVisibleBulletin(1));
    EXPECT_FALSE(EtapeOrientationVisibleBulletin(5)) << "step 5 is never shown";
    EXPECT_FALSE(EtapeOrientationVisibleBulletin(7));
}

} // namespace
