/*
 * Checks the integer sets and lists through their contents, 1-based positions, capacity and packed
 * form. The sorted cases build their data with AjouterAEnsemble and the list cases with
 * AjouterEnFinEnsemble, so each search runs on the order it expects. Capacity is checked beside
 * the contents because growth and shrinking happen inside the additions and removals.
 */
#include "foundation/LongSet.h"
#include "foundation/Octets.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Leaves out the spare slots, whose zeros would otherwise look like items.
std::vector<uint32_t> Items(const EnsembleEntiers &e)
{
    return std::vector<uint32_t>(e.Elements.begin(), e.Elements.begin() + e.Nombre);
}

TEST(EnsembleEntiers, AjoutTrieEtCapacite)
{
    EnsembleEntiers e;
    InitialiserEnsemble(e);
    EXPECT_TRUE(AjouterAEnsemble(7, e));
    EXPECT_TRUE(AjouterAEnsemble(3, e));
    EXPECT_FALSE(AjouterAEnsemble(7, e));
    EXPECT_TRUE(AjouterAEnsemble(5, e));
    EXPECT_EQ(Items(e), (std::vector<uint32_t>{3, 5, 7}));
    EXPECT_EQ(e.Capacite, 5);
    AjouterAEnsemble(0xFFFFFFFF, e); // unsigned order: last
    AjouterAEnsemble(1, e);
    AjouterAEnsemble(4, e);
    // The sixth item finds the five slots full and adds five more.
    EXPECT_EQ(e.Capacite, 10);
    EXPECT_EQ(Items(e), (std::vector<uint32_t>{1, 3, 4, 5, 7, 0xFFFFFFFF}));

    // Removal shrinks when exactly five slots are spare, down to nothing.
    EXPECT_TRUE(RetirerDeEnsemble(4, e));
    EXPECT_EQ(e.Capacite, 5);
    EXPECT_FALSE(RetirerDeEnsemble(4, e));
    // The first four removals keep the capacity at 5; the last one leaves 0 items, which is 5 - 5,
    // and releases the slots.
    for (uint32_t v : {1u, 3u, 5u, 7u, 0xFFFFFFFFu})
        RetirerDeEnsemble(v, e);
    EXPECT_EQ(e.Nombre, 0);
    EXPECT_EQ(e.Capacite, 0);
    EXPECT_TRUE(AjouterAEnsemble(9, e));
    // Adding to a set with no slots left works, as a count equal to the capacity triggers growth.
    EXPECT_EQ(e.Capacite, 5);
}

TEST(EnsembleEntiers, Recherche)
{
    EnsembleEntiers e;
    InitialiserEnsemble(e);
    int32_t position = -1;
    EXPECT_FALSE(ChercherDansEnsemble(4, e, position));
    // On an empty set the answer is the place where a first item would go.
    EXPECT_EQ(position, 1);
    for (uint32_t v : {10u, 20u, 30u})
        AjouterAEnsemble(v, e);
    // For an absent value the expected position is its insertion point: 5 goes before 10, 25
    // before 30, and 99 after the last item.
    struct Cas {
        uint32_t valeur;
        bool trouve;
        int32_t position;
    } cas[] = {{5, false, 1}, {10, true, 1}, {25, false, 3}, {30, true, 3}, {99, false, 4}};
    for (const auto &c : cas) {
        EXPECT_EQ(ChercherDansEnsemble(c.valeur, e, position), c.trouve) << c.valeur;
        EXPECT_EQ(position, c.position) << c.valeur;
    }

    EnsembleEntiers liste;
    InitialiserEnsemble(liste);
    for (uint32_t v : {8u, 2u, 8u})
        EXPECT_TRUE(AjouterEnFinEnsemble(v, liste));
    EXPECT_EQ(Items(liste), (std::vector<uint32_t>{8, 2, 8}));
    // 77 is no valid position in this three-item list, so a write by the search would show.
    position = 77;
    EXPECT_TRUE(ChercherDansEnsembleNonTrie(8, liste, position));
    EXPECT_EQ(position, 1);
    position = 77;
    EXPECT_FALSE(ChercherDansEnsembleNonTrie(3, liste, position));
    EXPECT_EQ(position, 77); // untouched when absent
}

TEST(EnsembleEntiers, Fusion)
{
    // The first case goes straight to the copy of the source's tail. In the second, 2 is inserted,
    // 5 is matched and 10 and 11 are appended. The third inserts ahead of every old item, and the
    // fourth adds nothing.
    struct Cas {
        std::vector<uint32_t> destination, source, attendu;
    } cas[] = {
        {{}, {4, 6}, {4, 6}},
        {{1, 5, 9}, {2, 5, 10, 11}, {1, 2, 5, 9, 10, 11}},
        {{3, 4}, {1, 2}, {1, 2, 3, 4}},
        {{1, 2, 3}, {2}, {1, 2, 3}},
    };
    for (const auto &c : cas) {
        EnsembleEntiers d, s;
        InitialiserEnsemble(d);
        InitialiserEnsemble(s);
        for (auto v : c.destination)
            AjouterAEnsemble(v, d);
        for (auto v : c.source)
            AjouterAEnsemble(v, s);
        FusionnerEnsembles(s, d);
        EXPECT_EQ(Items(d), c.attendu);
        EXPECT_GE(d.Capacite, d.Nombre);
        EXPECT_EQ(d.Capacite % 5, 0);
    }
}

TEST(EnsembleEntiers, FormeCompacte)
{
    EnsembleEntiers e;
    InitialiserEnsemble(e);
    // Four different bytes in the first value expose the byte order, and the smaller 2 after it
    // would move if the items were sorted.
    for (uint32_t v : {0x01020304u, 2u, 0xFFFFFFFFu})
        AjouterEnFinEnsemble(v, e);
    std::string bloc = EnsembleVersBloc(e);
    // The length is given because the text holds zero bytes, which would end a plain C string.
    const std::string attendu("\x03\0\0\0" "\x04\x03\x02\x01" "\x02\0\0\0" "\xFF\xFF\xFF\xFF", 16);
    EXPECT_EQ(bloc, attendu);

    std::string avecSuite = bloc + "suite";
    EnsembleEntiers relu;
    // Only the packed set is taken, 4 x (3 + 1) = 16 bytes, and the five that follow are left for
    // the caller.
    EXPECT_EQ(BlocVersEnsemble(avecSuite.data(), avecSuite.size(), relu), 16);
    EXPECT_EQ(Items(relu), Items(e)); // order kept, no sorting

    // A count that does not fit the bytes present is refused.
    EXPECT_EQ(BlocVersEnsemble(bloc.data(), 15, relu), -1);
    // The items read earlier are gone too, as the set is reset before the count is checked.
    EXPECT_EQ(relu.Nombre, 0);
    // Three bytes cannot even hold the count.
    EXPECT_EQ(BlocVersEnsemble(bloc.data(), 3, relu), -1);
    // A count of 0x7FFFFFFF with no item behind it must fail before anything is allocated for it.
    const std::string enorme("\xFF\xFF\xFF\x7F", 4);
    EXPECT_EQ(BlocVersEnsemble(enorme.data(), enorme.size(), relu), -1);
    const std::string vide("\0\0\0\0", 4);
    EXPECT_EQ(BlocVersEnsemble(vide.data(), vide.size(), relu), 4);
    EXPECT_EQ(relu.Nombre, 0);
}

} // namespace
