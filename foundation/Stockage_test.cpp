/*
 * Checks the order in which a queue and a stack give back items, then the zeroing, growth and
 * release of raw memory blocks.
 */
#include "foundation/Memoire.h"
#include "foundation/Stockage.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Stockage, FileEtPile)
{
    TStockage file(false);
    TPile pile;
    for (uint32_t i = 1; i <= 25; ++i) {
        file.Empiler(i);
        pile.Empiler(i);
    }
    // The queue drops its taken items at takes 13, 19, 22, 24 and 25 (at 13, 13 * 2 >= 25), so the
    // order is checked across each shift.
    for (uint32_t i = 1; i <= 25; ++i) {
        EXPECT_EQ(file.Depiler(), i);
        EXPECT_EQ(pile.Depiler(), 26 - i);
    }
    EXPECT_FALSE(file.NonVide());
    EXPECT_EQ(file.Depiler(), 0u);
    EXPECT_EQ(pile.Depiler(), 0u);

    // Interleaved use of a queue keeps its order.
    file.Empiler(1);
    file.Empiler(2);
    EXPECT_EQ(file.Depiler(), 1u);
    file.Empiler(3);
    EXPECT_EQ(file.Depiler(), 2u);
    EXPECT_EQ(file.Depiler(), 3u);
    EXPECT_FALSE(file.NonVide());
}

TEST(Memoire, Blocs)
{
    void *bloc = AllouerMemoire(8);
    ASSERT_NE(bloc, nullptr);
    const unsigned char zeros[12] = {};
    EXPECT_EQ(std::memcmp(bloc, zeros, 8), 0);
    // Non-zero bytes tell the kept part from the four new bytes, expected to be zero.
    std::memset(bloc, 0xAB, 8);
    ReallouerMemoire(bloc, 8, 12);
    const unsigned char *p = static_cast<unsigned char *>(bloc);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(p[i], 0xAB);
    for (int i = 8; i < 12; ++i)
        EXPECT_EQ(p[i], 0);
    // Size 0 is expected to leave the pointer nil, so nothing is released before its reuse.
    ReallouerMemoire(bloc, 12, 0);
    EXPECT_EQ(bloc, nullptr);
    EXPECT_EQ(AllouerMemoire(0), nullptr);
    bloc = AllouerMemoire(4);
    LibererMemoire(bloc);
    EXPECT_EQ(bloc, nullptr);
}

} // namespace
