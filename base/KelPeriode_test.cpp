/*
 * Exercises the period functions against a school year that starts on a fixed date, so every
 * expected bound is an offset in days from that date. The fixture sets the parameters, creates the
 * nine default periods and passes them through a written and reread base before each test body.
 * The tests then cover the records, date spans, date lookup, conversion between kinds, the period
 * filter and the current week. The period context is process-wide, so the fixture holds a guard
 * that puts it back. A separate test at the end reads two hand-built records to pin the byte
 * layout.
 */
#include "base/KelPeriode.h"

#include "base/AideTestsReplique.h"
#include "base/KelParametre.h"
#include "foundation/Horloge.h"
#include "foundation/Octets.h"
#include "foundation/Traduc.h"

#include <gtest/gtest.h>

using namespace aide_replique;

namespace {

class PeriodesTest : public ::testing::Test {
protected:
    // The first date has to be set before InitialiserDatesPeriodes, which derives the period dates
    // from it. A failed reread is fatal here, so the test body is then skipped.
    void SetUp() override
    {
        ParametresCourants() = TypeParametresBase();
        ParametresCourants().PremiereDate = F;
        InitialiserDatesPeriodes();
        CreerPeriodesParDefaut();
        // The nine rows come back from a base written and read again.
        ASSERT_TRUE(base_.Relire(RepliqueDeTest::Ecrire()));
    }
    static constexpr TDateTime F = 46266; // 1 September 2026
    RepliqueDeTest base_;
    // Saves the context when the fixture is constructed, before SetUp runs. Declared after base_,
    // it is destroyed first.
    GardeContextePeriode contexte_;
};

TEST_F(PeriodesTest, TheNineDefaultPeriodsAreRecordsOneToNine)
{
    ASSERT_EQ(TablePeriode::Nombre(), 9u);
    // Labels are cut to the 20 characters the field can hold, so the translation is cut the same
    // way before comparing.
    EXPECT_EQ(LibellePeriodeParNumero(1), Traduire("KelConstTrimestre1").substr(0, 20));
    EXPECT_EQ(LibellePeriodeParNumero(5), Traduire("KelConstSemestre2").substr(0, 20));
    EXPECT_EQ(LibellePeriodeParNumero(6), Traduire("KelPeriodeAnnuelle").substr(0, 20));
    EXPECT_EQ(LibellePeriodeParNumero(9), Traduire("KelPeriodeHorsPeriode").substr(0, 20));
    EXPECT_FALSE(LibellePeriodeParNumero(1).empty());
    EXPECT_EQ(LibellePeriodeParNumero(10), "");
    ASSERT_TRUE(TablePeriode::AllerA(8));
    EXPECT_EQ(TablePeriode::Courant().HorsCycle, 1);
    // Record n stands at n times the 28-byte record size, so record 8 is at 224.
    EXPECT_EQ(TablePeriode::Courant().PositionDansFichier, 8 * 28u) << "positions come from the stream";

    // Running the defaults again adds nothing and gives every identifier back.
    const uint32_t compteur = IdentifiantsBase[0][33];
    CreerPeriodesParDefaut();
    EXPECT_EQ(TablePeriode::Nombre(), 9u);
    EXPECT_EQ(IdentifiantsBase[0][33], compteur);
}

TEST_F(PeriodesTest, BoundsOfTrimestersSemestersAndTheYear)
{
    struct Cas {
        uint32_t Periode;
        uint8_t Mode;
        TDateTime Debut, Fin;
    };
    // Trimesters last 91 days and semesters 182. Three trimesters end at F + 272, so F + 273 to F
    // + 363 belong to semester 2 but to no trimester. Record 6 is a cycle period with mode 2,
    // while 0 stands for no period and gives mode 1 over the same days.
    const Cas cas[] = {
        {1, 2, F, F + 90},       {2, 2, F + 91, F + 181}, {3, 2, F + 182, F + 272}, {4, 2, F, F + 181},
        {5, 2, F + 182, F + 363}, {6, 2, F, F + 364},     {7, 4, F, F + 364},       {0, 1, F, F + 364},
    };
    for (const Cas &c : cas) {
        BornesDePeriode b;
        BornesPeriode(c.Periode, b);
        EXPECT_EQ(b.Mode, c.Mode) << c.Periode;
        EXPECT_EQ(b.Debut, c.Debut) << c.Periode;
        EXPECT_EQ(b.Fin, c.Fin) << c.Periode;
        EXPECT_EQ(b.Periode, c.Periode) << c.Periode;
    }
    BornesDePeriode b;
    for (uint8_t mode : {0, 1}) {
        // Modes 0 and 1 ignore both the period and the dates passed in; mode 3 below keeps the
        // dates but still drops the period.
        RemplirBornes(mode, 4, b, F + 10, F + 20);
        EXPECT_EQ(b.Periode, 0u) << int{mode};
        EXPECT_EQ(b.Debut, F) << int{mode};
        EXPECT_EQ(b.Fin, F + 364) << int{mode} << ": the whole year's bounds reach a day past the school year";
    }
    RemplirBornes(3, 4, b, F + 10, F + 20);
    EXPECT_EQ(b.Mode, 3);
    EXPECT_EQ(b.Periode, 0u);
    EXPECT_EQ(b.Debut, F + 10);
}

TEST_F(PeriodesTest, PeriodOfADateHasInclusiveUpperBounds)
{
    // The index starts at 9, which no case expects, so an output left unwritten would show.
    uint8_t genre = 0, index = 9;
    PeriodeDeDate(1, F + 91, genre, index);
    EXPECT_EQ(index, 0) << "F + 91 opens trimester 2 in the bounds but closes trimester 1 here";
    PeriodeDeDate(1, F + 92, genre, index);
    EXPECT_EQ(index, 1);
    PeriodeDeDate(2, F + 183, genre, index);
    EXPECT_EQ(genre, 2);
    EXPECT_EQ(index, 1);
    // The year's last day at any time of day; the day after from its midnight.
    const struct {
        TDateTime Date;
        uint8_t Genre, Index;
    } bords[] = {
        {F + 363, 1, 2}, {F + 363.5, 1, 2}, {F + 363.999, 1, 2}, {F + 364, 0, 0}, {F + 364.5, 0, 0},
        {F, 1, 0},       {F - 0.5, 0, 0},   {F - 1, 0, 0},
    };
    for (const auto &b : bords) {
        // Trimester 3 runs to the end of the year here, past the F + 272 where its bounds stop.
        PeriodeDeDate(1, b.Date, genre, index);
        EXPECT_EQ(genre, b.Genre) << b.Date - F;
        EXPECT_EQ(index, b.Index) << b.Date - F;
    }
}

TEST_F(PeriodesTest, CorrespondingPeriods)
{
    uint32_t periode = 3;
    EXPECT_TRUE(PeriodeCorrespondante(periode, 2, 0));
    EXPECT_EQ(periode, 5u) << "trimester 3 corresponds to semester 2";
    // The argument is both input and output, so it is set again before each call.
    periode = 4;
    EXPECT_TRUE(PeriodeCorrespondante(periode, 1, 0));
    EXPECT_EQ(periode, 1u);
    periode = 1;
    // A date above 0 decides instead of the starting period: trimester 1 alone would point to
    // semester 1, but F + 200 falls in semester 2.
    EXPECT_TRUE(PeriodeCorrespondante(periode, 2, F + 200));
    EXPECT_EQ(periode, 5u) << "by the date";
    periode = 1;
    EXPECT_FALSE(PeriodeCorrespondante(periode, 1, F + 400)) << "a date outside the year finds nothing";
}

TEST_F(PeriodesTest, SmallHelpers)
{
    // The argument is not a rank to be read back: 1 gives 1 mod 3 + 1 = 2, and 3 wraps to 1. Above
    // 6 the answer is 0.
    const std::pair<uint32_t, uint32_t> rangs[] = {{6, 1}, {7, 0}, {3, 1}, {4, 2}, {1, 2}, {2, 3}};
    for (auto [n, rang] : rangs)
        EXPECT_EQ(RangPeriodeDansCycle(n), rang) << n;
    EXPECT_EQ(PremierePeriodeDuSysteme(2), 4u);
    EXPECT_EQ(PremierePeriodeDuSysteme(3), 6u);
    EXPECT_EQ(PremierePeriodeDuSysteme(9), 1u);
    EXPECT_TRUE(PeriodeFinDeCycle(3));
    EXPECT_TRUE(PeriodeFinDeCycle(5));
    EXPECT_FALSE(PeriodeFinDeCycle(2));
    EXPECT_FALSE(PeriodeFinDeCycle(6));
    TDateTime debut = 0, fin = 0;
    BornesAnneeScolaire(debut, fin);
    EXPECT_EQ(debut, F);
    // One day shorter than the F + 364 that BornesPeriode gives for the whole year.
    EXPECT_EQ(fin, F + 363);
    EXPECT_EQ(fin, EncoderDate(2027, 8, 30)) << "two days before the same date a year later";
}

TEST_F(PeriodesTest, TheDefaultContextAndThePeriodFilter)
{
    EnsembleEntiers ensemble;
    AjouterEnFinEnsemble(5, ensemble);
    InitialiserPeriodeCourante(ensemble);
    EXPECT_EQ(PeriodeCourante, 5u);
    EXPECT_EQ(SystemePeriodesCourant, 2);
    // The stored choice is the period's index plus 2: semester 2 has index 1, hence 3.
    EXPECT_EQ(ParametresCourants().ChoixParNotation[2], 3u);
    EXPECT_EQ(FiltrePeriode.Mode, 2);
    EXPECT_EQ(FiltrePeriode.Debut, F + 182);

    // Semester 2 in the filter: trimesters pass when their index is the
    // chosen one of the current system, unless strict.
    EXPECT_TRUE(PeriodeNumeroDansFiltre(5, 0));
    EXPECT_FALSE(PeriodeNumeroDansFiltre(4, 0));
    EXPECT_TRUE(PeriodeNumeroDansFiltre(2, 0)) << "index 1 = choice 3 - 2";
    EXPECT_FALSE(PeriodeNumeroDansFiltre(2, 1));
    EXPECT_FALSE(PeriodeNumeroDansFiltre(6, 0)) << "the year passes only when it is the current period";
    EXPECT_FALSE(PeriodeNumeroDansFiltre(7, 0));
    EXPECT_FALSE(PeriodeNumeroDansFiltre(0, 0));

    // Only the mode changes; the other filter fields still describe semester 2. Mode 1 admits the
    // year even when strict but refuses an out-of-cycle period, which mode 0 lets through.
    FiltrePeriode.Mode = 1;
    EXPECT_TRUE(PeriodeNumeroDansFiltre(6, 1));
    EXPECT_FALSE(PeriodeNumeroDansFiltre(8, 1));
    FiltrePeriode.Mode = 0;
    EXPECT_TRUE(PeriodeNumeroDansFiltre(8, 1));

    // Without emptying the set, 5 would still be there to fall back on. Alone, the out-of-cycle
    // record 9 is not accepted and the context goes to trimester 1.
    ReinitialiserEnsemble(ensemble);
    AjouterEnFinEnsemble(9, ensemble);
    InitialiserPeriodeCourante(ensemble);
    EXPECT_EQ(PeriodeCourante, 1u);
    EXPECT_EQ(SystemePeriodesCourant, 1);
}

TEST_F(PeriodesTest, TheContextGuardPutsTheContextBack)
{
    PeriodeCourante = 2;
    FiltrePeriode.Mode = 3;
    {
        GardeContextePeriode garde;
        PeriodeCourante = 6;
        FiltrePeriode.Mode = 0;
    }
    EXPECT_EQ(PeriodeCourante, 2u);
    EXPECT_EQ(FiltrePeriode.Mode, 3);
}

TEST_F(PeriodesTest, TheCurrentWeekStaysInsideTheSchoolYear)
{
    DebutPremiereSemaine[0] = F - 1; // Monday 31 August 2026
    PremierJourDeLaSemaine = 2;
    // 362.5 days after the week-aligned start is 51 full weeks, so the 52nd week begins at F - 1 +
    // 357 = F + 356 and ends six days later.
    HorlogeManuelle horloge(F + 361.5); // Saturday of the last week
    GardeHorloge garde(&horloge);
    TDateTime debut = 0, fin = 0;
    SemaineCourante(debut, fin);
    EXPECT_EQ(debut, F + 356);
    EXPECT_EQ(fin, F - 1 + 363);
    // Past the 52 weeks, the answer stays on that same last week.
    horloge.DefinirDate(F + 500);
    SemaineCourante(debut, fin);
    EXPECT_EQ(debut, F - 1 + 357);
    EXPECT_EQ(fin, F - 1 + 363);
    // The time of day is dropped as well: a quarter past the day's start still gives the Monday as
    // a whole date.
    horloge.DefinirDate(F + 2.25); // Thursday
    EXPECT_EQ(DebutSemaineAujourdhui(), F - 1);
}

} // namespace

namespace {

// Period records laid out by hand: identifier 0, label string[20] at 4,
// kind 25, index 26, out of cycle 27.
TEST(PeriodeOctetsTest, TheBlockOfTheFileReadsAndWritesBackByteForByte)
{
    RepliqueDeTest base;
    // The 28 bytes hold no position field: the identifier comes first, and PositionDansFichier is
    // filled when the block is read.
    EcrivainOctets trimestre(28);
    trimestre.U32A(0, 41);
    // Exactly 20 characters, so with its length byte the label fills offsets 4 to 24 and touches
    // the kind at 25.
    trimestre.ChaineCourteA(4, "Deuxieme trimestre A", 20);
    trimestre.U8A(25, PeriodeTrimestre);
    trimestre.U8A(26, 2);
    EcrivainOctets brevet(28);
    brevet.U32A(0, 47);
    brevet.ChaineCourteA(4, "Brevet blanc", 20);
    // The kind is left unwritten and must read back as 0, PeriodeHorsCycle.
    brevet.U8A(27, 1);
    VerifierBlocRelu(FichierPeriode, BlocDeTable(FichierPeriode, {trimestre.Prendre(), brevet.Prendre()}), [] {
        ASSERT_TRUE(TablePeriode::ChercherParIdentifiant(41));
        const EnregistrementPeriode &p = TablePeriode::Courant();
        EXPECT_EQ(LireChaineCourte(p.Libelle, 20), "Deuxieme trimestre A");
        EXPECT_EQ(p.Genre, PeriodeTrimestre);
        EXPECT_EQ(p.Index, 2);
        EXPECT_EQ(p.HorsCycle, 0);
        ASSERT_TRUE(TablePeriode::ChercherParIdentifiant(47));
        EXPECT_EQ(TablePeriode::Courant().Genre, PeriodeHorsCycle);
        EXPECT_EQ(TablePeriode::Courant().HorsCycle, 1);
        // Second record, so 2 × 28.
        EXPECT_EQ(TablePeriode::Courant().PositionDansFichier, 56u);
    });
}

} // namespace
