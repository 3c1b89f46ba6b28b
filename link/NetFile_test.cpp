/*
 * Checks the registry of table files and the reading and writing of their on-disk blocks, singly
 * and as a framed stream. The helpers build the bytes: a block is an opening record of 0xFF bytes
 * followed by the given records, and a stream puts a length before each block. The fixtures empty
 * the registry and create the test table anew before each test, and the registered entries share
 * that one table. Because registry and table are global, a test declares its own entries before it
 * reads anything.
 */
#include "link/NetFile.h"

#include "link/AideTestsTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace aide_tables;

namespace {

// The opening record takes rank 0, so the first record given lands at byte 12 and the next at 24.
// An empty list still yields the opening record.
std::string Bloc(std::initializer_list<std::string> enregistrements)
{
    std::string bloc(TailleDisqueTest, '\xFF');
    for (const std::string &e : enregistrements)
        bloc += e;
    return bloc;
}

class RegistreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LibererRegistreFichiers();
        TableTest::Creer();
    }
    void TearDown() override
    {
        // The entries refer to the test table, so they are dropped before it is freed.
        LibererRegistreFichiers();
        TableTest::Liberer();
    }
};

TEST_F(RegistreTest, EntriesAreNumberedFromOneAndKeepFourCharactersOfTheExtension)
{
    EXPECT_EQ(TableTest::Declarer(".ABCDE"), 1u);
    EXPECT_EQ(TableTest::Declarer(".XY"), 2u);
    EXPECT_EQ(ElementRegistre(1)->Extension, ".ABC");
    EXPECT_EQ(ElementRegistre(2)->Extension, ".XY");
    EXPECT_EQ(ElementRegistre(0), nullptr);
    EXPECT_EQ(ElementRegistre(3), nullptr);
    LibererRegistreFichiers();
    EXPECT_EQ(NombreFichiersRegistre(), 0u);
    EXPECT_EQ(TableTest::Declarer(), 1u) << "numbering starts again after the registry is emptied";
}

TEST_F(RegistreTest, TheTwoHundredAndFirstFileIsRefused)
{
    // Captured before the loop, so the single line expected below also shows that accepted
    // registrations write none.
    JournalEnregistre journal;
    for (uint32_t i = 1; i <= CapaciteRegistreFichiers; ++i)
        ASSERT_EQ(TableTest::Declarer(), i);
    EXPECT_EQ(TableTest::Declarer(), 0u);
    EXPECT_EQ(NombreFichiersRegistre(), CapaciteRegistreFichiers);
    EXPECT_EQ(journal.Lignes.size(), 1u);
}

TEST_F(RegistreTest, ABlockSkipsFreePlacesAndKeepsPositionsExact)
{
    ElementRegistreFichiers &element = *ElementRegistre(TableTest::Declarer());
    const std::string libre(TailleDisqueTest, '\xFF');
    // Places of 12 bytes: opening record at 0, record 1 at 12, free place at 24, record 3 at 36.
    // The trailing "abc" is less than a record and does not count as a refusal.
    EXPECT_EQ(LireBlocTable(element, Bloc({DisqueTest(1, 10), libre, DisqueTest(3, 30)}) + "abc"), 0u);
    EXPECT_EQ(NombreEnregistrements(TableTest::Table), 2u);
    EXPECT_EQ(TableTest::Lire(1).PositionDansFichier, 12u);
    EXPECT_EQ(TableTest::Lire(3).PositionDansFichier, 36u);

    // Written back: the free place disappears and positions follow physical order.
    EXPECT_EQ(EcrireBlocTable(element), Bloc({DisqueTest(1, 10), DisqueTest(3, 30)}));
    EXPECT_EQ(TableTest::Lire(3).PositionDansFichier, 24u);
}

TEST_F(RegistreTest, ABlockWithTheOpeningRecordOnlyGivesAnEmptyTable)
{
    ElementRegistreFichiers &element = *ElementRegistre(TableTest::Declarer());
    EXPECT_EQ(LireBlocTable(element, Bloc({})), 0u);
    EXPECT_EQ(LireBlocTable(element, "short"), 0u);
    EXPECT_EQ(NombreEnregistrements(TableTest::Table), 0u);
}

// Records whose unique key an earlier one holds are refused, whether the
// indexes are built at the end of the block or as each record comes: the
// same records stored under the same numbers, the same count and the first
// refused position journalled (free places counted in the positions).
TEST_F(RegistreTest, RecordsTheTableRefusesAreCountedAndJournalledOnce)
{
    const std::string libre(TailleDisqueTest, '\xFF');
    // Positions: 5 at 12, free at 24, 2 at 36, 5 again at 48, free at 60, 2 again at 72, 7 at 84.
    // That gives two refusals, the first at 48, and three stored records in the order 5, 2, 7.
    const std::string bloc = Bloc({DisqueTest(5, 10), libre, DisqueTest(2, 20), DisqueTest(5, 11), libre,
                                   DisqueTest(2, 12), DisqueTest(7, 1)});
    for (bool enFinDeBloc : {true, false}) {
        SCOPED_TRACE(enFinDeBloc ? "indexes built at the end" : "indexes kept as records come");
        // The second pass would refuse these keys from the start if the records of the first were
        // still in the table.
        TableTest::Creer();
        LibererRegistreFichiers();
        IndexConstruitsEnFinDeBloc = enFinDeBloc;
        JournalEnregistre journal;
        ElementRegistreFichiers &element = *ElementRegistre(TableTest::Declarer());
        EXPECT_EQ(LireBlocTable(element, bloc), 2u);
        // This switch is global. It is put back before the first ASSERT, which on failure leaves
        // the test and would let the other setting reach later tests.
        IndexConstruitsEnFinDeBloc = true;
        ASSERT_EQ(NombreEnregistrements(TableTest::Table), 3u);
        const uint32_t identifiants[] = {5, 2, 7}, valeurs[] = {10, 20, 1};
        for (uint32_t n = 1; n <= 3; ++n) {
            ASSERT_TRUE(AllerAEnregistrement(TableTest::Table, n));
            EXPECT_EQ(TableTest::Courant().Identifiant, identifiants[n - 1]);
            EXPECT_EQ(TableTest::Courant().Valeur, valeurs[n - 1]);
        }
        ASSERT_EQ(journal.Lignes.size(), 1u);
        EXPECT_NE(journal.Lignes[0].find(".TST"), std::string::npos);
        EXPECT_NE(journal.Lignes[0].find(" 48)"), std::string::npos) << journal.Lignes[0];
    }
}

// The 125 blocks, each framed by its length.
std::string Blocs(const std::string &premier, int32_t longueurDernier = -2)
{
    std::string flux;
    // With -2 the last block gets its real length. Another value is written as the last length
    // while the block's bytes are still appended, so a caller who wants none must cut them off.
    for (uint32_t i = 0; i < NombreFichiersBase; ++i) {
        const std::string bloc = i == 0 ? premier : Bloc({});
        std::string longueur(4, '\0');
        EcrireU32LE(longueur.data(), static_cast<uint32_t>(i == NombreFichiersBase - 1 && longueurDernier != -2
                                                              ? longueurDernier
                                                              : static_cast<int32_t>(bloc.size())));
        flux += longueur + bloc;
    }
    return flux;
}

class BlocsTest : public RegistreTest {
protected:
    void SetUp() override
    {
        RegistreTest::SetUp();
        for (uint32_t i = 0; i < NombreFichiersBase; ++i)
            NumerosRegistre[i] = TableTest::Declarer();
    }
};

TEST_F(BlocsTest, BlocksReadAndWriteBackUnchanged)
{
    // Every entry shares the test table: only the first block holds records.
    const std::string flux = Blocs(Bloc({DisqueTest(1, 10), DisqueTest(2, 20)}));
    TFluxMemoire source(flux);
    std::vector<uint32_t> progression;
    uint32_t refus = 99;
    ASSERT_TRUE(LireBlocsTables(source, &refus, [&](uint32_t i) { progression.push_back(i); }));
    EXPECT_EQ(refus, 0u);
    EXPECT_EQ(progression.size(), NombreFichiersBase);
    EXPECT_EQ(progression.back(), NombreFichiersBase - 1);
    EXPECT_EQ(NombreEnregistrements(TableTest::Table), 2u);
    // Written: every entry writes the shared table, so compare the first block only.
    TFluxMemoire destination;
    ASSERT_TRUE(EcrireBlocsTables(destination));
    // This covers 40 bytes: a 4-byte length, the opening record and two records of 12 bytes.
    EXPECT_EQ(destination.Octets().substr(0, 4 + 3 * TailleDisqueTest), flux.substr(0, 4 + 3 * TailleDisqueTest));
}

TEST_F(BlocsTest, TruncatedStreamsAreRefused)
{
    const std::string flux = Blocs(Bloc({DisqueTest(1, 10)}));
    // The cuts fall before the first length, inside it, after the opening record of a block
    // announced as 24 bytes, and one byte before the end.
    for (size_t coupe : {size_t{0}, size_t{2}, size_t{4 + TailleDisqueTest}, flux.size() - 1}) {
        TableTest::Creer();
        JournalEnregistre journal;
        TFluxMemoire source(flux.substr(0, coupe));
        EXPECT_FALSE(LireBlocsTables(source)) << "cut at " << coupe;
        EXPECT_FALSE(journal.Lignes.empty());
    }
    // A missing registration stops the reading too.
    NumerosRegistre[7] = 0;
    TFluxMemoire source(flux);
    EXPECT_FALSE(LireBlocsTables(source));
}

// A source that tells what the reader did with its bytes.
struct SourceSuivie : TFluxMemoire {
    using TFluxMemoire::TFluxMemoire;
    const char *LireSurPlace(int64_t n) override
    {
        ++SurPlace;
        return TFluxMemoire::LireSurPlace(n);
    }
    // Records the offset without passing it on to TFluxMemoire, so no bytes are released here.
    // Offsets may repeat but must not go back.
    void Abandonner(int64_t jusqua) override
    {
        EXPECT_LE(jusqua, Position()) << "only bytes already read are let go";
        EXPECT_GE(jusqua, Abandons.empty() ? 0 : Abandons.back());
        Abandons.push_back(jusqua);
    }
    int SurPlace = 0;
    std::vector<int64_t> Abandons;
};

TEST_F(BlocsTest, BlocksAreReadInPlaceAndLetGoAsTheirRecordsAreRead)
{
    // A first block of 1.2 MB: its bytes are let go while it is read, not only after.
    std::string bloc(TailleDisqueTest, '\xFF');
    constexpr uint32_t Nombre = 100000;
    for (uint32_t i = 1; i <= Nombre; ++i)
        bloc += DisqueTest(i, i * 3);
    SourceSuivie source(Blocs(bloc));
    ASSERT_TRUE(LireBlocsTables(source));
    EXPECT_EQ(NombreEnregistrements(TableTest::Table), Nombre);
    EXPECT_EQ(TableTest::Lire(Nombre).Valeur, Nombre * 3);
    EXPECT_EQ(TableTest::Lire(Nombre).PositionDansFichier, Nombre * TailleDisqueTest);
    EXPECT_EQ(source.SurPlace, static_cast<int>(NombreFichiersBase));
    ASSERT_FALSE(source.Abandons.empty());
    // Counts offsets strictly inside the first block, after its 4-byte length and before its end
    // at 1200016. A reader letting go only between blocks would give 0.
    EXPECT_GT(std::count_if(source.Abandons.begin(), source.Abandons.end(),
                            [&](int64_t a) { return a > 4 && a < static_cast<int64_t>(4 + bloc.size()); }),
              0);
    EXPECT_EQ(source.Abandons.back(), source.Taille());
}

TEST_F(BlocsTest, ALengthOfZeroOrBelowIsAnEmptyBlock)
{
    // The last length is -1 and the 12 bytes of its block are cut off, so the stream ends right
    // after that length and the reader must not look for a body.
    TFluxMemoire source(Blocs(Bloc({}), -1).substr(0, Blocs(Bloc({})).size() - TailleDisqueTest));
    EXPECT_TRUE(LireBlocsTables(source));
}

} // namespace
