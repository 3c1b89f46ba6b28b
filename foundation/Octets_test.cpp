/*
 * Checks the reader and the writer against bytes written by hand and against each other: byte
 * order, reads that run past the end, short strings cut to their capacity, and a round trip
 * through a growing buffer.
 */
#include "foundation/Octets.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(Octets, LectureLittleEndian)
{
    const std::string octets("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F", 15);
    LecteurOctets r(octets);
    EXPECT_EQ(r.U8(), 0x01);
    EXPECT_EQ(r.U16(), 0x0302);
    EXPECT_EQ(r.U32(), 0x07060504u);
    EXPECT_EQ(r.U64(), 0x0F0E0D0C0B0A0908ull);
    EXPECT_TRUE(r.Ok());
    EXPECT_EQ(r.Reste(), 0u);
    EXPECT_EQ(r.U8(), 0); // past the end: zero and failed
    EXPECT_FALSE(r.Ok());

    LecteurOctets a(octets);
    // The last four of the 15 bytes are 11 to 14, so 11 is the highest offset that a 4-byte read
    // accepts.
    EXPECT_EQ(a.U32A(11), 0x0F0E0D0Cu);
    EXPECT_EQ(a.Position(), 0u);
    EXPECT_TRUE(a.Ok());
    EXPECT_EQ(a.U32A(12), 0u); // one byte short
    EXPECT_FALSE(a.Ok());

    LecteurOctets court(octets.data(), 3);
    EXPECT_EQ(court.U32(), 0u);
    EXPECT_FALSE(court.Ok());
    EXPECT_EQ(court.Position(), 3u);
}

TEST(Octets, ChainesCourtes)
{
    EcrivainOctets w(12);
    // A string[5] takes 6 bytes: the second field starts at 6 and the two fill the record exactly.
    w.ChaineCourteA(0, "abcdefgh", 5); // cut at the capacity
    w.ChaineCourteA(6, "xy", 5);
    EXPECT_EQ(w.Octets(), std::string("\x05" "abcde" "\x02xy\0\0\0", 12));
    // Would need bytes 10 to 13 of a 12-byte record.
    EXPECT_THROW(w.U32A(10, 1), std::out_of_range);
    EXPECT_THROW(w.U8(1), std::out_of_range);

    LecteurOctets r(w.Octets());
    EXPECT_EQ(r.ChaineCourte(5), "abcde");
    EXPECT_EQ(r.ChaineCourte(5), "xy");
    EXPECT_TRUE(r.Ok());

    const std::string faux("\x09" "abc", 4); // length byte above the capacity
    LecteurOctets f(faux);
    EXPECT_EQ(f.ChaineCourteA(0, 3), "abc");
    EXPECT_EQ(f.ChaineCourte(4), ""); // needs 5 bytes
    EXPECT_FALSE(f.Ok());

    // An empty view without storage (a field never set) clears the field.
    EcrivainOctets vide(6);
    vide.ChaineCourteA(0, "xy", 5);
    vide.ChaineCourteA(0, std::string_view(), 5);
    EXPECT_EQ(vide.Octets(), std::string(6, '\0'));
}

TEST(Octets, EcritureEtRelecture)
{
    EcrivainOctets w;
    w.U8(0xFE);
    w.I16(-2);
    w.I32(-3);
    w.F64(1.5);
    w.ChaineCourte("ab", 3);
    // The appends end at 1 + 2 + 4 + 8 + 4 = 19, so byte 19 is a zero gap, read back below before
    // the value at 20.
    w.U32A(20, 0xAABBCCDD); // grows with zeros
    EXPECT_EQ(w.Taille(), 24u);
    LecteurOctets r(w.Octets());
    EXPECT_EQ(r.U8(), 0xFE);
    EXPECT_EQ(r.I16(), -2);
    EXPECT_EQ(r.I32(), -3);
    EXPECT_EQ(r.F64(), 1.5);
    EXPECT_EQ(r.ChaineCourte(3), "ab");
    EXPECT_EQ(r.U8(), 0u);
    EXPECT_EQ(r.U32(), 0xAABBCCDDu);
    EXPECT_TRUE(r.Ok());
}

} // namespace
