/*
 * Checks the key comparisons on hand-built fields and the Latin-1 case and accent functions on
 * short texts. Text cases list both expected results, without and with case, and the case-blind
 * one is also run with its operands swapped.
 */
#include "foundation/Collation.h"
#include "foundation/Comparai.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Builds a length-prefixed field; the length must fit one byte, so at most 255 characters.
std::string Court(const std::string &s)
{
    return std::string(1, static_cast<char>(s.size())) + s;
}

struct CasTexte {
    const char *a;
    const char *b;
    int sansCasse;
    int avecCasse;
};

TEST(Comparaison, ChainesLatin1)
{
    const CasTexte cas[] = {
        {"abc", "ABC", 0, -1},          // case alone: equal ignoring case, small first
        {"ABC", "abc", 0, 1},
        {"abc", "abd", -1, -1},
        {"abc", "ab", 1, 1},            // a prefix sorts first
        {"", "a", -1, -1},
        {"e", "\xE9", -1, -1},          // e before é
        {"\xE9", "\xE8", -1, -1},       // é before è
        {"\xC9T\xC9", "\xE9t\xE9", 0, 1}, // ÉTÉ and été
        {"\xE9t\xE9", "etz", -1, -1},   // base letters before accents
        {"\xC7" "a", "ca", 1, 1},      // Ça after ca (cedilla)
        {"Zoe", "\xE9mile", 1, 1},     // Émile sorts with the E
        {"9", "a", -1, -1},             // digits before letters
        {"_", "a", -1, -1},
        {"a b", "ab", -1, -1},
    };
    // The size 31 passed below has no effect, since the string comparisons go by the length byte.
    for (const auto &c : cas) {
        std::string a = Court(c.a), b = Court(c.b);
        EXPECT_EQ(ComparaisonString(a.data(), b.data(), 31), c.sansCasse) << c.a << " / " << c.b;
        EXPECT_EQ(ComparaisonStringAvecMajuscules(a.data(), b.data(), 31), c.avecCasse) << c.a << " / " << c.b;
        // Swapping the operands must flip the sign, or an index would have no consistent order.
        EXPECT_EQ(ComparaisonString(b.data(), a.data(), 31), -c.sansCasse) << c.b << " / " << c.a;
    }
}

TEST(Comparaison, LongueurDeLaChaineCourteSeuleCompte)
{
    // Bytes past the length byte's count are not compared.
    const char a[] = "\x02" "abXYZ";
    // The literal is split so that the hexadecimal escape does not swallow the a and b that
    // follow.
    const char b[] = "\x02" "abQRS";
    EXPECT_EQ(ComparaisonString(a, b, 6), 0);
    EXPECT_EQ(ComparaisonStringAvecMajuscules(a, b, 6), 0);
}

TEST(Comparaison, Nombres)
{
    // All bits set is the largest uint32 but -1 as int32, so the same bytes sort last in one
    // comparison and first in the other.
    uint32_t grand = 0xFFFFFFFF, un = 1;
    EXPECT_EQ(ComparaisonCardinaux(&grand, &un, 4), 1);
    EXPECT_EQ(ComparaisonCardinauxInverses(&grand, &un, 4), -1);
    EXPECT_EQ(ComparaisonEntiersLongs(&grand, &un, 4), -1); // -1 before 1
    EXPECT_EQ(ComparaisonEntiers(&un, &un, 4), 0);

    uint8_t vrai = 1, faux = 0;
    EXPECT_EQ(ComparaisonBooleens(&faux, &vrai, 1), -1);
    EXPECT_EQ(ComparaisonBooleensInverses(&faux, &vrai, 1), 1);

    const uint8_t x[] = {0x01, 0x80}, y[] = {0x01, 0x7F};
    EXPECT_EQ(ComparaisonCaracteres(x, y, 2), 1); // above 127 after below 128
    // One byte is compared, and both start with 0x01.
    EXPECT_EQ(ComparaisonCaracteres(x, y, 1), 0);
    EXPECT_EQ(ComparaisonCaracteres(x, y, 0), 0);

    double d1[2] = {10.0, 1.5}, d2[2] = {10.0, 2.5};
    EXPECT_EQ(ComparaisonDates(d1, d2, 16), -1); // the second pair decides
    // Eight bytes cover only the first pair, which is equal.
    EXPECT_EQ(ComparaisonDates(d1, d2, 8), 0);
    EXPECT_EQ(ComparaisonDatesInverses(d1, d2, 16), 1);
    EXPECT_EQ(ComparaisonDoubles(d2, d1, 16), 1);
}

TEST(Collation, CasseLatin1)
{
    // The last two characters, ÿ and ß, stay as they are; the spaces and the apostrophe do too.
    EXPECT_EQ(MajusculesLatin1("\xE9t\xE9 \xE0 l'\xEEle \xFF\xDF"), "\xC9T\xC9 \xC0 L'\xCELE \xFF\xDF");
    // 0xD7 is the multiplication sign: it lies among the accented capitals but has no small form.
    EXPECT_EQ(MinusculesLatin1("\xC9T\xC9 \xD7"), "\xE9t\xE9 \xD7");
    EXPECT_EQ(SansAccentLatin1('\xE9'), 'e');
    EXPECT_EQ(SansAccentLatin1('\xC7'), 'C');
    EXPECT_EQ(SansAccentLatin1('#'), '#');
    EXPECT_TRUE(TextesEgauxSansCasse("Cl\xE9", "CL\xC9"));
    // Ignoring case does not ignore accents: e and É share a base letter but differ at the accent
    // level.
    EXPECT_FALSE(TextesEgauxSansCasse("Cle", "CL\xC9"));
}

} // namespace
