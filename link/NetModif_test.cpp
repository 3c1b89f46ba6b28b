/*
 * Sends wire orders through TraiterOrdreModification and checks what they do to the table, its
 * free places, its current record, the hooks and the journal. The fixture registers the test table
 * as entry 1, stores three records and marks the base as loaded, since orders have no effect
 * without that. It also replaces the message sink, so messages land in a vector instead of being
 * shown. The last test covers the change callbacks, which do not depend on orders.
 */
#include "link/NetModif.h"

#include "foundation/Messages.h"
#include "link/AideTestsTables.h"
#include "link/NetFile.h"
#include "testing/GardeCrochets.h"

#include <gtest/gtest.h>

using namespace aide_tables;

namespace {

class OrdresTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LibererRegistreFichiers();
        TableTest::Creer();
        numero_ = TableTest::Declarer();
        ASSERT_EQ(numero_, 1u);
        // Identifier, value and byte position. With 12-byte records the positions 12, 24 and 36
        // are places 1, 2 and 3, and 48 is the next place, 4.
        TableTest::Inserer(10, 100, 12);
        TableTest::Inserer(20, 200, 24);
        TableTest::Inserer(30, 300, 36);
        BaseChargee = true;
        // The sink captures this fixture, so TearDown has to put the former one back before the
        // fixture is destroyed.
        ancienPuits_ = DefinirPuitsMessages([this](const DemandeMessage &m) {
            messages_.push_back(m);
            return ResultatValider;
        });
    }
    void TearDown() override
    {
        DefinirPuitsMessages(ancienPuits_);
        BaseChargee = false;
        LibererRegistreFichiers();
        TableTest::Liberer();
    }
    void Appliquer(const std::string &ordre)
    {
        TraiterOrdreModification(reinterpret_cast<const uint8_t *>(ordre.data()), static_cast<uint32_t>(ordre.size()));
    }
    // Makes record 2 (identifier 20) current, as a walker would have it.
    void Positionner() { ASSERT_TRUE(AllerAEnregistrement(TableTest::Table, 2)); }

    uint32_t numero_ = 0;
    std::vector<DemandeMessage> messages_;
    PuitsMessages ancienPuits_;
    GardeCrochets<std::function<void()>> gardeApresOrdre_{CrochetApresOrdre};
};

TEST_F(OrdresTest, TheThreeKindsChangeTheTableAndKeepItsPosition)
{
    ElementRegistreFichiers &element = *ElementRegistre(numero_);
    // Place 4 is position 48 divided by 12. It is marked free beforehand so that the creation
    // below has something to take out of the set.
    AjouterAEnsemble(4, element.Libres);
    int apres = 0;
    // The hook refers to a local variable, so it must not be called once the test body has ended.
    CrochetApresOrdre = [&] { ++apres; };

    Positionner();
    Appliquer(Ordre(0, numero_, 48, DisqueTest(40, 400)));
    EXPECT_EQ(TableTest::Lire(40).Valeur, 400u);
    EXPECT_EQ(TableTest::Lire(40).PositionDansFichier, 48u);
    int32_t place = 0;
    EXPECT_FALSE(ChercherDansEnsemble(4, element.Libres, place)) << "a created place is no longer free";
    EXPECT_EQ(NumeroEnregistrementCourant(TableTest::Table), 2u);

    Appliquer(Ordre(1, numero_, 24, DisqueTest(20, 222)));
    EXPECT_EQ(TableTest::Lire(20).Valeur, 222u);
    EXPECT_EQ(NumeroEnregistrementCourant(TableTest::Table), 2u);
    EXPECT_EQ(TableTest::Courant().Valeur, 222u) << "the current record is loaded again";

    TableTest::Modes.clear();
    Appliquer(Ordre(2, numero_, 36, ""));
    // Reading an absent identifier gives a record whose identifier is 0. The count stays at 3
    // because one record was created and one deleted.
    EXPECT_EQ(TableTest::Lire(30).Identifiant, 0u);
    EXPECT_EQ(NombreEnregistrements(TableTest::Table), 3u);
    EXPECT_EQ(TableTest::Modes, std::vector<uint8_t>{2}) << "a deletion calls the converter with mode 2";
    EXPECT_TRUE(ChercherDansEnsemble(3, element.Libres, place)) << "a deleted place becomes free";
    EXPECT_EQ(NumeroEnregistrementCourant(TableTest::Table), 2u);

    EXPECT_TRUE(element.Modifie);
    EXPECT_EQ(TableTest::Avant, 3);
    EXPECT_EQ(TableTest::Apres, 3);
    EXPECT_EQ(apres, 3);
}

TEST_F(OrdresTest, ADeletionOfTheCurrentRecordLeavesNone)
{
    Positionner();
    // Position 24 is record 2, the one just made current, so there is nothing to return to
    // afterwards.
    Appliquer(Ordre(2, numero_, 24, ""));
    EXPECT_EQ(NumeroEnregistrementCourant(TableTest::Table), 0u);
    EXPECT_EQ(NombreEnregistrements(TableTest::Table), 2u);
}

TEST_F(OrdresTest, AnOrderForAnAbsentRecordChangesNothing)
{
    ElementRegistreFichiers &element = *ElementRegistre(numero_);
    Positionner();
    // Position 1188 holds no record. The search fails before the hooks and the converter are
    // reached.
    Appliquer(Ordre(1, numero_, 99 * 12, DisqueTest(99, 1)));
    Appliquer(Ordre(2, numero_, 99 * 12, ""));
    EXPECT_EQ(NombreEnregistrements(TableTest::Table), 3u);
    EXPECT_FALSE(element.Modifie);
    EXPECT_EQ(TableTest::Avant + TableTest::Apres, 0) << "no hook for an order whose record is absent";
    EXPECT_EQ(NumeroEnregistrementCourant(TableTest::Table), 2u);
}

TEST_F(OrdresTest, NothingChangesBeforeABaseIsLoaded)
{
    BaseChargee = false;
    // Both orders are well formed and name a registered file, so it is
    // AppliquerModificationDistante that stops them.
    Appliquer(Ordre(0, numero_, 48, DisqueTest(40, 400)));
    Appliquer(Ordre(2, numero_, 12, ""));
    EXPECT_EQ(NombreEnregistrements(TableTest::Table), 3u);
}

TEST_F(OrdresTest, BadOrdersChangeNothingAndWriteOneJournalLineEach)
{
    struct Cas {
        const char *Nom;
        // Each order breaks a single rule, so the one journal line comes from the check it is
        // meant for. The long record has 12 + 2037 = 2049 bytes, one above the limit.
        std::string Ordre;
    };
    const Cas cas[] = {
        {"payload below 9 bytes", Ordre(0, numero_, 48, "").substr(0, 8)},
        {"registry number 0", Ordre(0, 0, 48, DisqueTest(40, 1))},
        {"registry number beyond the count", Ordre(0, numero_ + 1, 48, DisqueTest(40, 1))},
        {"record above 2048 bytes", Ordre(0, numero_, 48, DisqueTest(40, 1) + std::string(2037, 'x'))},
        {"unknown kind", Ordre(3, numero_, 12, DisqueTest(10, 1))},
    };
    for (const Cas &c : cas) {
        JournalEnregistre journal;
        // Record 2 is made current again for each case, to show that a rejected order does not
        // move it.
        Positionner();
        Appliquer(c.Ordre);
        EXPECT_EQ(journal.Lignes.size(), 1u) << c.Nom;
        EXPECT_EQ(NombreEnregistrements(TableTest::Table), 3u) << c.Nom;
        EXPECT_EQ(TableTest::Lire(10).Valeur, 100u) << c.Nom;
        EXPECT_EQ(NumeroEnregistrementCourant(TableTest::Table), 2u) << c.Nom;
    }
    // A record part of exactly 2048 bytes is taken (the disk record size is used).
    Appliquer(Ordre(0, numero_, 48, DisqueTest(40, 400) + std::string(2048 - 12, '\0')));
    EXPECT_EQ(TableTest::Lire(40).Valeur, 400u);
}

TEST_F(OrdresTest, AShortRecordIsCompletedWithZeros)
{
    // The five bytes kept are the 4-byte identifier and the lowest byte of the value. The other
    // three are filled with zeros, so 0xFFFFFFFF becomes 0xFF.
    Appliquer(Ordre(0, numero_, 48, DisqueTest(40, 0xFFFFFFFF).substr(0, 5)));
    EXPECT_EQ(TableTest::Lire(40).Valeur, 0xFFu);
}

TEST_F(OrdresTest, ARecordTheConverterRefusesShowsTheMessageAndChangesNothing)
{
    TableTest::Refuser = true;
    // The converter fails before ModifierEnregistrement is called, so the stored value stays 100.
    Appliquer(Ordre(1, numero_, 12, DisqueTest(10, 111)));
    EXPECT_EQ(TableTest::Lire(10).Valeur, 100u);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].DelaiMs, 15000);
    EXPECT_FALSE(ElementRegistre(numero_)->Modifie);
}

TEST_F(OrdresTest, ACreationTheTableRefusesIsJournalled)
{
    JournalEnregistre journal;
    // Identifier 10 is already in the table. The converter accepts the record and the insertion
    // then fails on the duplicate key, which gives a journal line and not a message.
    Appliquer(Ordre(0, numero_, 48, DisqueTest(10, 1)));
    EXPECT_EQ(NombreEnregistrements(TableTest::Table), 3u);
    EXPECT_EQ(journal.Lignes.size(), 1u);
}

std::vector<std::tuple<uint8_t, uint32_t, uint32_t>> Appels;
void Rappel1(uint8_t g, uint32_t n, uint32_t v) { Appels.emplace_back(g, n, v); }
// Adds 10 to the kind so that the list shows which callback ran: kind 1 is noted as 1 by the first
// and 11 by the second.
void Rappel2(uint8_t g, uint32_t n, uint32_t v) { Appels.emplace_back(g + 10, n, v); }

TEST_F(OrdresTest, NotificationCallsBothCallbacksUnlessSuspended)
{
    Appels.clear();
    ElementRegistre(numero_)->Rappel1 = &Rappel1;
    ElementRegistre(numero_)->Rappel2 = &Rappel2;
    NotifierModificationFichier(1, numero_, 24);
    NotificationsSuspendues = true;
    NotifierModificationFichier(2, numero_, 36);
    NotificationsSuspendues = false;
    // No entry has this number, so the call returns without reaching a callback.
    NotifierModificationFichier(0, numero_ + 5, 0);
    using A = std::tuple<uint8_t, uint32_t, uint32_t>;
    EXPECT_EQ(Appels, (std::vector<A>{A{1, numero_, 24}, A{11, numero_, 24}}));
}

} // namespace
