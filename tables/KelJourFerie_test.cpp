/*
 * Checks the holiday table from its registration to its use by the school calendar. Holidays enter
 * a test replica as orders of 112 bytes, or as a whole disk block, and EstJourFerie is then asked
 * about dates inside, outside and on the bounds of the spans. The units must be registered before
 * any replica is used, because registration also installs the calendar's hook.
 */
#include "tables/KelJourFerie.h"

#include "base/AideTestsReplique.h"
#include "base/KelParametre.h"
#include "foundation/Octets.h"
#include "link/AideTestsTables.h"
#include "tables/UnitesTables.h"

#include <gtest/gtest.h>

using namespace aide_replique;
using namespace aide_tables;

namespace {

struct Inscription {
    Inscription() { InscrireUnitesTables(); }
};

class JoursFeriesTest : public ::testing::Test {
protected:
    // A holiday as the main server's order brings it.
    void Ajouter(uint32_t identifiant, TDateTime debut, TDateTime fin, const char *libelle)
    {
        EcrivainOctets d(112);
        d.U32A(0, identifiant);
        d.F64A(8, debut);
        d.F64A(16, fin);
        d.ChaineCourteA(24, libelle, 80);
        // Multiplying by the record size gives each identifier a position of its own.
        EnvoyerOrdre(Ordre(0, TableJourFerie::NumeroRegistre(), identifiant * 112, d.Octets()));
    }
    Inscription inscription_;
    RepliqueDeTest base_;
};

TEST_F(JoursFeriesTest, TheUnitTakesItsPlaceInTheRegistrationOrder)
{
    EXPECT_STREQ(OperationsDeLigne(49).Description->Unite, "KelJourFerie");
    EXPECT_FALSE(OperationsDeLigne(49).Description->Brute);
    EXPECT_EQ(TableJourFerie::NumeroRegistre(), 49u);
    EXPECT_EQ(ElementRegistre(49)->Extension, ".JFE");
    EXPECT_EQ(NombreFichiersRegistre(), NombreLignesRegistre);
}

TEST_F(JoursFeriesTest, ADiskRecordOfEveryTableRoundTripsWithTheUnitsOfThisFolder)
{
    // The fixed seed makes the random records the same on every run, so a failure can be repeated.
    std::mt19937 alea(13);
    for (uint32_t ligne = 1; ligne <= NombreLignesRegistre; ++ligne)
        VerifierAllerRetour(ligne, alea);
}

TEST_F(JoursFeriesTest, BoundsAreInclusiveAndTheTimeOfDayCounts)
{
    const TDateTime toussaint = 46318, finToussaint = 46325;
    // Asked before any holiday is added, to cover the early return for an empty table.
    EXPECT_FALSE(EstJourFerie(toussaint)) << "an empty table has no holiday";
    Ajouter(1, toussaint, finToussaint, "Toussaint");
    Ajouter(2, 46375, 46390, "No\xEBl");
    ASSERT_EQ(TableJourFerie::Nombre(), 2u);
    EXPECT_TRUE(EstJourFerie(toussaint));
    EXPECT_TRUE(EstJourFerie(toussaint + 3.5));
    EXPECT_TRUE(EstJourFerie(finToussaint));
    // The last day is held as its midnight, 46325, and noon is 46325.5, which is greater.
    EXPECT_FALSE(EstJourFerie(finToussaint + 0.5)) << "noon of the last day is after it";
    EXPECT_FALSE(EstJourFerie(toussaint - 0.01));
    EXPECT_TRUE(EstJourFerie(46380));
    EXPECT_FALSE(EstJourFerie(46350));
}

TEST_F(JoursFeriesTest, OverlappingHolidaysAndUniqueBounds)
{
    JournalEnregistre journal;
    Ajouter(1, 100, 110, "A");
    Ajouter(2, 105, 120, "B");
    // Holiday 3 repeats first day 100 and holiday 4 last day 120, so the unique indexes refuse
    // both. A and B merely overlap from 105 to 110, which is allowed.
    Ajouter(3, 100, 130, "same first day");
    Ajouter(4, 90, 120, "same last day");
    EXPECT_EQ(TableJourFerie::Nombre(), 2u);
    EXPECT_EQ(journal.Lignes.size(), 2u) << "each refused order is journalled";
    // 115 lies in B alone and 102 in A alone, so both records have to be reachable by the walk.
    EXPECT_TRUE(EstJourFerie(115));
    EXPECT_TRUE(EstJourFerie(102));
    ASSERT_TRUE(TableJourFerie::AllerA(2));
    // Day 50 is in no holiday, so the position is also checked after an unsuccessful search.
    EXPECT_TRUE(EstJourFerie(50) == false);
    EXPECT_EQ(TableJourFerie::Numero(), 2u) << "the position is kept";
}

TEST_F(JoursFeriesTest, HolidaysSurviveABaseWrittenAndReadAgain)
{
    Ajouter(1, 100, 110, "Hiver");
    const std::string blocs = RepliqueDeTest::Ecrire();
    ASSERT_TRUE(base_.Relire(blocs));
    EXPECT_TRUE(EstJourFerie(105));
    ASSERT_TRUE(TableJourFerie::ChercherParIdentifiant(1));
    EXPECT_EQ(LireChaineCourte(TableJourFerie::Courant().Libelle, 80), "Hiver");
    // Writing again after the reading must give the very same bytes.
    EXPECT_EQ(RepliqueDeTest::Ecrire(), blocs);
}

} // namespace

namespace {

// Holidays (112 bytes): identifier 0, reserved 4-7, first day 8, last day
// 16, label string[80] at 24, padding 105-111.
TEST(JourFerieOctetsTest, TheBlockOfTheFileReadsAndWritesBackByteForByte)
{
    Inscription inscription;
    RepliqueDeTest base;
    const std::string libelle(80, 'v');
    // The label fills its field: length byte at 24, characters at 25 to 104, padding from 105.
    EcrivainOctets noel(112);
    noel.U32A(0, 3);
    noel.F64A(8, 46376);
    noel.F64A(16, 46391);
    noel.ChaineCourteA(24, libelle, 80);
    VerifierBlocRelu(FichierJourFerie, BlocDeTable(FichierJourFerie, {noel.Prendre()}), [&] {
        ASSERT_TRUE(TableJourFerie::ChercherParIdentifiant(3));
        EXPECT_EQ(TableJourFerie::Courant().DateDebut, 46376);
        EXPECT_EQ(TableJourFerie::Courant().DateFin, 46391);
        EXPECT_EQ(LireChaineCourte(TableJourFerie::Courant().Libelle, 80), libelle);
    });
}

TEST(JourFerieInscriptionTest, TheUnitInstallsTheHolidayTestOfTheCalendarWhenItRegisters)
{
    // The hook is global and may remain from an earlier test; clearing it proves that this
    // registration sets it.
    CrochetsParametres.EstJourFerie = nullptr;
    InscrireUnitesTables();
    ASSERT_TRUE(CrochetsParametres.EstJourFerie);
    RepliqueDeTest base;
    ParametresCourants().PremiereDate = EncoderDate(2025, 9, 1);
    EcrivainOctets toussaint(112);
    toussaint.U32A(0, 1);
    toussaint.F64A(8, EncoderDate(2025, 10, 18));
    toussaint.F64A(16, EncoderDate(2025, 11, 2));
    EnvoyerOrdre(Ordre(0, TableJourFerie::NumeroRegistre(), 112, toussaint.Octets()));
    EXPECT_FALSE(EstJourScolaire(EncoderDate(2025, 10, 20))) << "a Monday of the holiday";
    // Also a Monday, the day after the holiday ends, so only the holiday can explain the different
    // answers.
    EXPECT_TRUE(EstJourScolaire(EncoderDate(2025, 11, 3)));
}

} // namespace
