// Identifier translation while a teacher's grade-book base is merged.
#include "tables/KelCorrespondanceIdentifiants.h"

#include "tables/AideTestsReferences.h"
#include "tables/KelDepartement.h"
#include "tables/KelLieu.h"
#include "tables/KelPays.h"

#include <gtest/gtest.h>

using namespace aide_references;

namespace {

// Countries 10 and 20 and departments 10 and 20 of the current base.
class FusionTest : public ::testing::Test {
protected:
    // Loaded before any merge starts, so these identifiers are stored as given. In both tables 10
    // becomes record 1 and 20 becomes record 2, the numbers the tests compare with.
    void SetUp() override
    {
        Charger(FichierPays, {Pays(10, "FRA", "France", "Fran\xE7" "aise"), Pays(20, "BEL", "Belgique", "Belge")});
        Charger(FichierDepartement, {Departement(10, "01", "Ain"), Departement(20, "02", "Aisne")});
    }
    // The correspondence table is static and would outlive a test that started a merge; ending it
    // here lets the next test begin outside one.
    void TearDown() override { LibererTableCorrespondanceIdentifiants(); }

    // The place as a converter reads it from a record of the imported base.
    const EnregistrementLieu &Lire(uint32_t departement, uint32_t pays)
    {
        // A fresh number for each place, since it serves as both record number and identifier. The
        // place's own identifier is not translated, so the search by it also works during a merge.
        ++n_;
        Creer(FichierLieu, n_, Lieu(n_, departement, pays, "Lieu " + std::to_string(n_)));
        EXPECT_TRUE(TableLieu::ChercherParIdentifiant(n_));
        return TableLieu::Courant();
    }

    BaseReferences base_;
    uint32_t n_ = 0;
};

TEST_F(FusionTest, OutsideAMergeIdentifiersAreResolvedAsStored)
{
    EXPECT_FALSE(ModeFusion());
    EXPECT_FALSE(AjouterCorrespondanceIdentifiant(FichierPays, 10, 20)) << "no translation outside a merge";
    uint32_t identifiant = 10;
    EXPECT_FALSE(TraduireIdentifiant(identifiant, FichierPays));
    EXPECT_EQ(identifiant, 10u);
    // With no merge on, identifier 10 resolves directly to record 1 and 20 to record 2.
    const EnregistrementLieu &l = Lire(10, 20);
    EXPECT_EQ(l.Departement, 1u);
    EXPECT_EQ(l.Pays, 2u);
}

TEST_F(FusionTest, DuringAMergeOnlyRecordedIdentifiersResolve)
{
    CreerTableCorrespondanceIdentifiants();
    ASSERT_TRUE(ModeFusion());
    ASSERT_TRUE(AjouterCorrespondanceIdentifiant(FichierPays, 5, 20));
    // Refused by the unique key; the checks below confirm that 5 still leads to 20 and not to 10.
    EXPECT_FALSE(AjouterCorrespondanceIdentifiant(FichierPays, 5, 10)) << "the first translation stays";
    // Country 5 is translated to 20, which is record 2. Department 10 has no translation, so it
    // reads as 0 even though that identifier exists in the current base.
    const EnregistrementLieu &l = Lire(10, 5);
    EXPECT_EQ(l.Pays, 2u) << "old 5 is country 20 of this base";
    EXPECT_EQ(l.Departement, 0u) << "department 10 exists here, but has no translation";
    uint32_t identifiant = 5;
    EXPECT_TRUE(TraduireIdentifiant(identifiant, FichierPays));
    EXPECT_EQ(identifiant, 20u);
}

TEST_F(FusionTest, TwoTablesKeepTheirOwnTranslationsOfOneOldIdentifier)
{
    CreerTableCorrespondanceIdentifiants();
    ASSERT_TRUE(AjouterCorrespondanceIdentifiant(FichierPays, 7, 10));
    ASSERT_TRUE(AjouterCorrespondanceIdentifiant(FichierDepartement, 7, 20));
    // The same old 7 gives country 10, record 1, and department 20, record 2, because the table's
    // registry place is part of the key.
    const EnregistrementLieu &l = Lire(7, 7);
    EXPECT_EQ(l.Pays, 1u);
    EXPECT_EQ(l.Departement, 2u);
    uint32_t identifiant = 7;
    EXPECT_FALSE(TraduireIdentifiant(identifiant, FichierLieu)) << "no translation for a third table";
    EXPECT_EQ(identifiant, 7u);
}

TEST_F(FusionTest, StartingAgainEmptiesTheTableAndEndingTwiceDoesNothing)
{
    CreerTableCorrespondanceIdentifiants();
    ASSERT_TRUE(AjouterCorrespondanceIdentifiant(FichierPays, 5, 20));
    // Starting again replaces the table, so the translation of 5 recorded above is lost.
    CreerTableCorrespondanceIdentifiants();
    uint32_t identifiant = 5;
    EXPECT_FALSE(TraduireIdentifiant(identifiant, FichierPays));
    LibererTableCorrespondanceIdentifiants();
    LibererTableCorrespondanceIdentifiants();
    EXPECT_FALSE(ModeFusion());
    // With the hook cleared, converters no longer translate, and country 20 resolves to record 2
    // without any recorded entry.
    EXPECT_EQ(TraductionFusion, nullptr);
    EXPECT_EQ(Lire(10, 20).Pays, 2u) << "references resolve as stored again";
}

} // namespace
