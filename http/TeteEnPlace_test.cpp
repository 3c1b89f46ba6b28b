// The chunk sizes read where the library lays a chunked body: the line that
// ends before the data handed out, held to digits, extensions and CR LF,
// and the digits that follow a head.
#include "http/TeteEnPlace.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

constexpr uint64_t Sature = std::numeric_limits<uint64_t>::max();

TEST(TeteEnPlace, TheSizeLineBeforeTheDataOfAChunk)
{
    using namespace std::string_literals;
    const struct {
        const char *Nom;
        std::string Avant; // the bytes the library took before the data
        std::optional<uint64_t> Taille;
    } cas[] = {
        {"CR LF", "80001\r\n", 0x80001},
        {"capitals", "1A\r\n", 0x1a},
        {"an extension", "10;nom=\"v;w\"\r\n", 0x10},
        {"extensions and blanks", "10 ; a = b ;c;d=\t\"\\\"\"\r\n", 0x10},
        {"behind the chunk before", "ab\r\n3\r\nxyz\r\n7\r\n", 7},
        {"behind a chunk ended by a lone LF", "ab\n7\r\n", 7},
        {"leading zeros", "0000000000000000000005\r\n", 5},
        {"past 64 bits", "1ffffffffffffffff\r\n", Sature},
        {"data going on", "", std::nullopt},
        {"data of the chunk before", "abc", std::nullopt},
        {"no digits", ";x\r\n", std::nullopt},
        {"not hexadecimal", "8g\r\n", std::nullopt},
        {"a blank after the size", "8 \r\n", std::nullopt},
        {"a lone LF", "1a\n", std::nullopt},
        {"a lone CR", "1a\r", std::nullopt},
        {"a lone CR before CR LF", "fffffff;\r\r\n", std::nullopt},
        {"a lone CR in an extension", "3;a\rb\r\n", std::nullopt},
        {"a zero byte in an extension", "3;a\0\r\n"s, std::nullopt},
        {"a zero byte in the size", "3\0\r\n"s, std::nullopt},
        {"an extension without a name", "3;\r\n", std::nullopt},
        {"an extension that is no token", "3;a b\r\n", std::nullopt},
        {"a blank at the end", "3;a \r\n", std::nullopt},
        {"a value missing", "3;a=\r\n", std::nullopt},
        {"a quoted value not closed", "3;a=\"b\r\n", std::nullopt},
        {"a control byte in a quoted value", "3;a=\"\x01\"\r\n", std::nullopt},
    };
    for (const auto &c : cas) {
        const std::string tampon = c.Avant + "donnees";
        EXPECT_EQ(TailleMorceauAvant(tampon.data(), tampon.data() + c.Avant.size()), c.Taille) << c.Nom;
    }
}

// After a head, the digits there are the least size of the first chunk;
// zero bytes are what has not come yet.
TEST(TeteEnPlace, TheSizeThatFollowsAHead)
{
    using namespace std::string_literals;
    const struct {
        std::string Suite;
        uint64_t Taille;
    } cas[] = {
        {"80001\r\n", 0x80001},
        {"800\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0"s, 0x800},
        {"ffffffffffffffff\r\n", Sature},
        {"fffffffffffffffffffffff", Sature},
        {std::string(LongueurLueTailleMorceau, '0') + "1\r\n", 0},
        {std::string(LongueurLueTailleMorceau, '\0'), 0},
    };
    for (const auto &c : cas)
        EXPECT_EQ(TailleMorceauDebutee(c.Suite.data()), c.Taille) << c.Suite;
}

} // namespace
