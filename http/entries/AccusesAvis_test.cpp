#include "http/entries/AccusesAvis.h"

#include <gtest/gtest.h>

namespace {

RefusMontres Montres(std::initializer_list<uint64_t> marques)
{
    RefusMontres m;
    for (uint64_t n : marques)
        m.Refus.emplace_back("P12", n);
    return m;
}

std::vector<uint64_t> Marques(const RefusMontres &m)
{
    std::vector<uint64_t> marques;
    for (const auto &r : m.Refus)
        marques.push_back(r.second);
    return marques;
}

// A session keeps at most its last pages waiting: past the bound its
// oldest is forgotten (its refusals stay to be told again), never a page
// of another session; a session that ends forgets its own.
TEST(AccusesAvis, ASessionKeepsItsLastPagesWaitingAndForgetsThemWhenItEnds)
{
    TAccusesAvis accuses;
    const std::string autre = accuses.Attendre(2, Montres({7}));
    std::vector<std::string> siennes;
    for (size_t i = 0; i <= NombrePagesAccusablesParSession; ++i)
        siennes.push_back(accuses.Attendre(1, Montres({i + 100})));
    EXPECT_EQ(accuses.Nombre(), NombrePagesAccusablesParSession + 1);
    EXPECT_TRUE(accuses.Accuser(1, siennes[0], {100}).Refus.empty()) << "the oldest forgotten";
    EXPECT_EQ(Marques(accuses.Accuser(1, siennes[1], {101})), std::vector<uint64_t>{101});
    EXPECT_EQ(Marques(accuses.Accuser(2, autre, {7})), std::vector<uint64_t>{7}) << "another session's page kept";

    accuses.OublierSession(1);
    EXPECT_EQ(accuses.Nombre(), 0u);
    EXPECT_TRUE(accuses.Accuser(1, siennes.back(), {100 + NombrePagesAccusablesParSession}).Refus.empty());
    EXPECT_NE(siennes[2], siennes[3]);
    EXPECT_EQ(siennes[2].size(), 2 * OctetsMarquePage);
}

// A tall notice is acknowledged a part at a time: each acknowledgement of
// the page takes off the refusals it names that the page showed and none
// named before; a replay, one naming another page's refusals, or one of
// another session, takes nothing; once all it showed were acknowledged
// the page's mark is spent.
TEST(AccusesAvis, APageIsAcknowledgedAPartAtATimeEachRefusalOnce)
{
    TAccusesAvis accuses;
    const std::string page = accuses.Attendre(1, Montres({3, 5, 8, 13}));
    const std::string autre = accuses.Attendre(1, Montres({21}));
    const struct {
        const char *Nom;
        uint32_t Session;
        std::vector<uint64_t> Nommes;
        std::vector<uint64_t> Accuses;
    } etapes[] = {
        {"the first in sight", 1, {3}, {3}},
        {"replayed", 1, {3}, {}},
        {"another session", 2, {5, 8, 13}, {}},
        {"another page's refusal", 1, {21}, {}},
        {"scrolled: the next two, with the first again", 1, {3, 5, 8}, {5, 8}},
        {"closed: all of them", 1, {3, 5, 8, 13}, {13}},
        {"the mark spent", 1, {3, 5, 8, 13}, {}},
    };
    for (const auto &e : etapes) {
        SCOPED_TRACE(e.Nom);
        EXPECT_EQ(Marques(accuses.Accuser(e.Session, page, e.Nommes)), e.Accuses);
    }
    EXPECT_EQ(accuses.Nombre(), 1u) << "only the other page waits";
    EXPECT_EQ(Marques(accuses.Accuser(1, autre, {21})), std::vector<uint64_t>{21});
}

// The text of an acknowledgement: what the page carries reads back, the
// filling the signature adds after it ignored; anything else does not.
TEST(AccusesAvis, TheTextOfAnAcknowledgementReadsBackOrNotAtAll)
{
    const std::string marque(2 * OctetsMarquePage, 'a');
    EXPECT_EQ(TexteAccuse(marque, Montres({3, 41})), marque + "^%2^%3^%41^%");
    const struct {
        const char *Nom;
        std::string Texte;
        bool Lu;
        std::vector<uint64_t> Refus;
    } cas[] = {
        {"as written", TexteAccuse(marque, Montres({3, 41})), true, {3, 41}},
        {"with the filling", TexteAccuse(marque, Montres({3})) + "Xy7", true, {3}},
        {"none shown", TexteAccuse(marque, Montres({})), true, {}},
        {"fewer than counted", marque + "^%2^%3^%", false, {}},
        {"a count too large", marque + "^%" + std::to_string(NombreMaxRefusAccuses + 1) + "^%", false, {}},
        {"a mark too short", marque.substr(1) + "^%0^%", false, {}},
        {"a mark not in hexadecimal", std::string(2 * OctetsMarquePage, 'g') + "^%0^%", false, {}},
        {"a refusal not a number", marque + "^%1^%-3^%", false, {}},
        {"nothing", "", false, {}},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Nom);
        std::string lue;
        std::vector<uint64_t> refus;
        EXPECT_EQ(LireTexteAccuse(c.Texte, lue, refus), c.Lu);
        if (c.Lu) {
            EXPECT_EQ(lue, marque);
            EXPECT_EQ(refus, c.Refus);
        }
    }
}

} // namespace
