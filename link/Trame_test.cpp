#include "link/Trame.h"

#include "link/AideTestsLiaison.h"

#include <gtest/gtest.h>

#include <random>
#include <zlib.h>

using namespace aide_liaison;

namespace {

TEST(Trame, EncodageEnModeUnAvecUnFluxZlib)
{
    const std::string message = "message de test, message de test, message de test";
    std::string trame;
    ASSERT_TRUE(EncoderTrame(message.data(), message.size(), trame));
    ASSERT_GE(trame.size(), 6u);
    EXPECT_EQ(trame.substr(0, 2), Hex("01 01"));
    EXPECT_EQ(trame.substr(2, 4), Le32(static_cast<uint32_t>(trame.size() - 6)));
    // The body is a zlib stream (RFC 1950) of the whole message.
    std::string sortie(message.size(), '\0');
    uLongf n = sortie.size();
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef *>(sortie.data()), &n,
                         reinterpret_cast<const Bytef *>(trame.data() + 6), trame.size() - 6),
              Z_OK);
    EXPECT_EQ(sortie, message);
}

TEST(Trame, UnCorpsCompresseTropGrandNEstPasEncode)
{
    // Random bytes do not compress: 0xA00000 of them give a larger body.
    std::string message(TailleMaximaleCorpsTrame, '\0');
    std::mt19937 gen(7);
    for (char &c : message)
        c = static_cast<char>(gen());
    std::string trame = "x";
    EXPECT_FALSE(EncoderTrame(message.data(), message.size(), trame));
    EXPECT_TRUE(trame.empty());
}

TEST(Trame, DecompressionBorneeEtFluxComplet)
{
    const std::string donnees = "abcdefghij";
    const std::string z = ZlibStocke(donnees);
    std::string sortie;
    EXPECT_TRUE(DecompresserZlib(z.data(), z.size(), 10, sortie));
    EXPECT_EQ(sortie, donnees);
    EXPECT_FALSE(DecompresserZlib(z.data(), z.size(), 9, sortie)); // above the cap
    EXPECT_TRUE(sortie.empty());
    EXPECT_FALSE(DecompresserZlib(z.data(), z.size() - 1, 100, sortie)); // stops before its end
    std::string corrompu = z;
    corrompu.back() ^= 1; // checksum
    EXPECT_FALSE(DecompresserZlib(corrompu.data(), corrompu.size(), 100, sortie));
    const std::string suivi = z + "reste";
    EXPECT_TRUE(DecompresserZlib(suivi.data(), suivi.size(), 100, sortie)); // bytes after the end ignored
    EXPECT_EQ(sortie, donnees);
}

} // namespace
