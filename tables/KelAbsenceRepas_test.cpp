// Missed meals: the file's records, the current pupil's walk and the count
// of missed meals between two dates.
#include "tables/KelAbsenceRepas.h"

#include "base/KelParametre.h"
#include "foundation/Octets.h"
#include "tables/AideTestsReferences.h"
#include "tables/AideTestsVieScolaire.h"
#include "tables/KelEleve.h"

#include <gtest/gtest.h>

#include <vector>

using namespace aide_references;
using aide_vie_scolaire::Eleve;
using aide_replique::BlocDeTable;
using aide_replique::VerifierBlocRelu;

namespace {

// Day serials are whole days, so adding 2 to this constant means two days later. The fixture uses
// it as the first day of the school year and places its records by their distance from it.
constexpr TDateTime DebutAnneeRepas = 45901; // Monday 1 September 2025

// A record as the file holds it: identifier, pupil identifier, day, meal
// bits, seven reserved bytes.
std::string DisqueAbsenceRepas(uint32_t identifiant, uint32_t eleve, double date, uint8_t repas)
{
    EcrivainOctets d(24);
    d.U32A(0, identifiant);
    d.U32A(4, eleve);
    d.F64A(8, date);
    d.U8A(16, repas);
    return d.Prendre();
}

TEST(AbsenceRepasOctetsTest, TheBlockOfTheFileReadsAndWritesBackByteForByte)
{
    BaseReferences base;
    // The pupils go in before the block is read, because a meal record's pupil identifier is
    // turned into a record number on loading: 42 is the second pupil loaded, so it must become 2.
    Charger(FichierEleve, {Eleve(41, "ALAIN"), Eleve(42, "BEA")});
    VerifierBlocRelu(FichierAbsenceRepas,
                     BlocDeTable(FichierAbsenceRepas, {DisqueAbsenceRepas(7, 42, 46000, RepasSoirNonPris)}), [&] {
                         ASSERT_TRUE(TableAbsenceRepas::ChercherParIdentifiant(7));
                         EXPECT_EQ(TableAbsenceRepas::Courant().Eleve, 2u);
                         EXPECT_EQ(TableAbsenceRepas::Courant().Date, 46000);
                         EXPECT_EQ(TableAbsenceRepas::Courant().Repas, RepasSoirNonPris);
                     });
}

TEST(AbsenceRepasOctetsTest, AnUnknownPupilIsZeroInMemoryAndWrittenBackAsZero)
{
    BaseReferences base;
    Charger(FichierEleve, {Eleve(41, "ALAIN")});
    // File numbers start at 1 and this array at 0, hence the subtraction.
    ElementRegistreFichiers *element = ElementRegistre(NumerosRegistre[FichierAbsenceRepas - 1]);
    ASSERT_NE(element, nullptr);
    // Pupil 99 is not among the loaded pupils, yet the block must still load with result 0.
    ASSERT_EQ(LireBlocTable(*element, BlocDeTable(FichierAbsenceRepas,
                                                  {DisqueAbsenceRepas(8, 99, 46001, RepasMidiNonPris)})),
              0u);
    ASSERT_TRUE(TableAbsenceRepas::ChercherParIdentifiant(8));
    EXPECT_EQ(TableAbsenceRepas::Courant().Eleve, 0u);
    // Memory keeps only pupil number 0, so identifier 99 cannot come back. The expected block
    // therefore differs from the one read, which is why this test compares the two itself instead
    // of using VerifierBlocRelu.
    EXPECT_EQ(EcrireBlocTable(*element),
              BlocDeTable(FichierAbsenceRepas, {DisqueAbsenceRepas(8, 0, 46001, RepasMidiNonPris)}));
}

class AbsencesRepasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The walk is bounded by the first date of the year, so it must be set for record 1, three
        // days earlier, to be left out.
        ParametresCourants().PremiereDate = DebutAnneeRepas;
        Charger(FichierEleve, {Eleve(1, "ALAIN"), Eleve(2, "BEA")});
        const uint8_t deux = RepasMidiNonPris | RepasSoirNonPris;
        // Identifiers and days are deliberately out of step: record 3 is on day 0 and record 2 on
        // day 2, so a walk by identifier would show. Record 4 has no meal bit, which makes it
        // visited but worth 0, and record 6 belongs to the other pupil.
        Charger(FichierAbsenceRepas, {
                                         DisqueAbsenceRepas(1, 1, DebutAnneeRepas - 3, deux), // before the year
                                         DisqueAbsenceRepas(2, 1, DebutAnneeRepas + 2, deux),
                                         DisqueAbsenceRepas(3, 1, DebutAnneeRepas, RepasMidiNonPris),
                                         DisqueAbsenceRepas(4, 1, DebutAnneeRepas + 9, 0),
                                         DisqueAbsenceRepas(5, 1, DebutAnneeRepas + 10, RepasSoirNonPris),
                                         DisqueAbsenceRepas(6, 2, DebutAnneeRepas + 2, deux),
                                     });
        // The walk and the count take no pupil argument. They work on the current pupil, so one
        // must be selected here.
        ASSERT_TRUE(TableEleve::ChercherParIdentifiant(1));
    }
    BaseReferences base_;
};

TEST_F(AbsencesRepasTest, TheWalkVisitsThePupilsDaysOfTheYearInOrderAndKeepsThePosition)
{
    // Starting on a record of the other pupil, which the walk does not visit, shows that the
    // position is put back afterwards.
    ASSERT_TRUE(TableAbsenceRepas::ChercherParIdentifiant(6));
    std::vector<uint32_t> vus;
    EXPECT_FALSE(ParcourirAbsencesRepasEleve([&] {
        vus.push_back(TableAbsenceRepas::Courant().Identifiant);
        return false;
    }));
    EXPECT_EQ(vus, (std::vector<uint32_t>{3, 2, 4, 5}));
    EXPECT_EQ(TableAbsenceRepas::Courant().Identifiant, 6u);
    vus.clear();
    // Returning true from the callback stops the walk and becomes its result; returning false goes
    // on to the next record.
    EXPECT_TRUE(ParcourirAbsencesRepasEleve([&] {
        vus.push_back(TableAbsenceRepas::Courant().Identifiant);
        return vus.size() == 2;
    }));
    EXPECT_EQ(vus, (std::vector<uint32_t>{3, 2}));
}

TEST_F(AbsencesRepasTest, MissedMealsAreCountedBetweenDatesBothIncluded)
{
    // Each set bit counts as one meal, so day 2 alone gives 2. The third case ends on day 9, whose
    // record has no bit, and gives 0; the last starts on day 10 and still counts its single meal.
    struct Cas {
        TDateTime debut, fin;
        uint32_t attendu;
    } cas[] = {
        {DebutAnneeRepas, DebutAnneeRepas + 10, 4}, // 1 + 2 + 0 + 1
        {DebutAnneeRepas + 2, DebutAnneeRepas + 2, 2},
        {DebutAnneeRepas + 3, DebutAnneeRepas + 9, 0},
        {DebutAnneeRepas - 5, DebutAnneeRepas - 1, 0}, // before the year: never visited
        {DebutAnneeRepas + 10, DebutAnneeRepas + 30, 1},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(NombreAbsencesRepasDeLEleveEntreDates(c.debut, c.fin), c.attendu) << c.debut << ".." << c.fin;
}

// A record whose pupil was not found holds pupil 0: with no current pupil
// (a pupil the page did not find), the walk and the count find nothing.
TEST_F(AbsencesRepasTest, NoCurrentPupilVisitsNoOrphanRecord)
{
    // Only the identifier, day and meals are filled after the clearing, so the record goes in with
    // pupil 0.
    TableAbsenceRepas::Vider();
    TableAbsenceRepas::Courant().Identifiant = 30;
    TableAbsenceRepas::Courant().Date = DebutAnneeRepas + 4;
    TableAbsenceRepas::Courant().Repas = RepasMidiNonPris | RepasSoirNonPris;
    ASSERT_TRUE(InsererEnregistrement(TableAbsenceRepas::Table()).Reussi);
    // A failed search leaves no current pupil, and the table's number becomes 0, the same value
    // the orphan record holds. A plain search on that key would match it.
    EXPECT_FALSE(TableEleve::ChercherParIdentifiant(77));
    ASSERT_EQ(TableEleve::Numero(), 0u);
    uint32_t vus = 0;
    EXPECT_FALSE(ParcourirAbsencesRepasEleve([&] {
        ++vus;
        return false;
    }));
    EXPECT_EQ(vus, 0u);
    EXPECT_EQ(NombreAbsencesRepasDeLEleveEntreDates(DebutAnneeRepas, DebutAnneeRepas + 30), 0u);
}

TEST_F(AbsencesRepasTest, ASecondRecordForTheSamePupilAndDayIsRefused)
{
    // Record 2 already holds pupil 1 on day 2. A new identifier and different meal bits do not
    // help: the pair of pupil and day must be unique.
    TableAbsenceRepas::Courant() = {
        .PositionDansFichier = 0, .Identifiant = 20, .Eleve = 1, .Date = DebutAnneeRepas + 2, .Repas = 1};
    EXPECT_FALSE(InsererEnregistrement(TableAbsenceRepas::Table()).Reussi);
}

} // namespace
