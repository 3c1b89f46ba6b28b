#include "pages/TronquerTexteLargeur.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Cut at font size 9: the budget of a width W is W x 120 / 9.
TEST(TronquerTexteLargeur, TheTextIsCutAfterTheLastCharacterThatFitsAndOneMore)
{
    const struct {
        const char *Texte;
        int64_t Largeur;
        const char *Coupe;
    } coupes[] = {
        {"abc", 9, "ab"},
        {"ab", 9, "ab"},
        {"MMMMMMMMMMMM", 110, "MMMMMMMMMM"}, // 9 x 150 weigh below 1466, the tenth kept
        {"iiiiiiiiiiiiiiiiiiiiiiiiiiiiii", 110, "iiiiiiiiiiiiiiiiiiiiiiiiiiiiii"},
        {"", 110, ""},
        // A width whose budget passes 32 bits (20,000,000 x 120) keeps the whole text.
        {"iiiiiiiiiiiiiiiiiiiiiiiiiiiiii", 20000000, "iiiiiiiiiiiiiiiiiiiiiiiiiiiiii"},
    };
    for (const auto &c : coupes)
        EXPECT_EQ(TronquerTexteLargeur(c.Texte, c.Largeur, 9), c.Coupe) << c.Texte << " in " << c.Largeur;
}

} // namespace
