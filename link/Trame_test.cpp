#include "link/Trame.h"

#include "foundation/Fichiers.h"
#include "link/AideTestsLiaison.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>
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

// Messages of every kind: empty, small, compressible, random, large.
std::vector<std::string> MessagesVaries()
{
    std::mt19937 gen(11);
    std::string aleatoire(5000, '\0'), grand(300000, '\0');
    for (char &c : aleatoire)
        c = static_cast<char>(gen());
    for (size_t i = 0; i < grand.size(); ++i)
        grand[i] = static_cast<char>(i % 251 < 20 ? gen() : 'a' + i % 7);
    return {"", "x", std::string(4123, 'z'), aleatoire, grand, "fin de la suite"};
}

std::string Compress2(const std::string &message)
{
    uLongf n = compressBound(static_cast<uLong>(message.size()));
    std::string corps(n, '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef *>(corps.data()), &n, reinterpret_cast<const Bytef *>(message.data()),
                        static_cast<uLong>(message.size()), Z_DEFAULT_COMPRESSION),
              Z_OK);
    corps.resize(n);
    return corps;
}

// The states kept from frame to frame change nothing on the wire: every
// frame is the one complete zlib stream a fresh compression gives, which a
// plain inflate decodes; and one inflate state decodes any sequence of
// frames, whatever failed before.
TEST(Trame, EtatsGardesDUneTrameALAutre)
{
    TCompresseurTrame compresseur;
    TDecompresseurTrame decompresseur;
    for (int tour = 0; tour < 2; ++tour) {
        for (const std::string &message : MessagesVaries()) {
            std::string trame;
            ASSERT_TRUE(compresseur.Encoder(message.data(), message.size(), trame));
            const std::string corps = Compress2(message);
            EXPECT_EQ(trame, EnteteTrame(ModeTrameCompressee, static_cast<uint32_t>(corps.size())) + corps);

            std::string sortie(message.size(), '\0');
            uLongf n = sortie.size();
            ASSERT_EQ(uncompress(reinterpret_cast<Bytef *>(sortie.data()), &n,
                                 reinterpret_cast<const Bytef *>(trame.data() + 6), trame.size() - 6),
                      Z_OK);
            EXPECT_EQ(sortie, message);

            std::string inflate = "avant";
            ASSERT_TRUE(decompresseur.Decompresser(trame.data() + 6, trame.size() - 6, message.size(), inflate));
            EXPECT_EQ(inflate, message);
            if (!message.empty()) {
                // Above the cap, cut short, corrupt: refused, and the next frame still decodes.
                EXPECT_FALSE(decompresseur.Decompresser(trame.data() + 6, trame.size() - 6, message.size() - 1, inflate));
                EXPECT_TRUE(inflate.empty());
                EXPECT_FALSE(decompresseur.Decompresser(trame.data() + 6, trame.size() - 7, message.size(), inflate));
                std::string corrompu = trame.substr(6);
                corrompu[corrompu.size() / 2] ^= 0x55;
                EXPECT_FALSE(decompresseur.Decompresser(corrompu.data(), corrompu.size(), message.size(), inflate));
            }
        }
    }
}

// Data compressed already: the stored level still writes one zlib stream,
// the one a fresh compression at that level gives, which the frame
// inflater reads like any other.
TEST(Trame, UnCompresseurSansCompressionEcritDesBlocsStockes)
{
    TCompresseurTrame compresseur(NiveauSansCompression);
    TDecompresseurTrame decompresseur;
    for (int tour = 0; tour < 2; ++tour)
        for (const std::string &message : MessagesVaries()) {
            std::string trame;
            ASSERT_TRUE(compresseur.Encoder(message.data(), message.size(), trame));
            std::string corps(compressBound(static_cast<uLong>(message.size())), '\0');
            uLongf n = corps.size();
            ASSERT_EQ(compress2(reinterpret_cast<Bytef *>(corps.data()), &n,
                                reinterpret_cast<const Bytef *>(message.data()), message.size(), Z_NO_COMPRESSION),
                      Z_OK);
            corps.resize(n);
            EXPECT_EQ(trame, EnteteTrame(ModeTrameCompressee, static_cast<uint32_t>(corps.size())) + corps);
            EXPECT_GT(trame.size(), message.size());
            std::string inflate;
            ASSERT_TRUE(decompresseur.Decompresser(trame.data() + 6, trame.size() - 6, message.size(), inflate));
            EXPECT_EQ(inflate, message);
        }
}

// The whole stream, into pages: room from an estimate of 8 times the input,
// grown when the output is larger; the same refusals as DecompresserZlib.
TEST(Trame, DecompressionDUnFluxEntierDansDesPages)
{
    for (const std::string &contenu : {std::string("abc"), std::string(3000000, '\0'), MessagesVaries()[4]}) {
        const std::string z = Compress2(contenu);
        TFluxPages pages;
        ASSERT_TRUE(DecompresserZlib(z.data(), z.size(), contenu.size(), pages));
        ASSERT_EQ(pages.Taille(), static_cast<int64_t>(contenu.size()));
        EXPECT_EQ(std::string_view(reinterpret_cast<const char *>(pages.Donnees()), contenu.size()), contenu);
        EXPECT_EQ(pages.Position(), 0);

        EXPECT_FALSE(DecompresserZlib(z.data(), z.size(), contenu.size() - 1, pages));
        EXPECT_EQ(pages.Taille(), 0);
        EXPECT_FALSE(DecompresserZlib(z.data(), z.size() - 1, contenu.size(), pages));
        EXPECT_EQ(pages.Taille(), 0);
    }
    const std::string suivi = ZlibStocke("abcdefghij") + "reste";
    TFluxPages pages;
    EXPECT_TRUE(DecompresserZlib(suivi.data(), suivi.size(), 100, pages));
    EXPECT_EQ(pages.Taille(), 10);
    EXPECT_FALSE(DecompresserZlib("pas du zlib", 11, 100, pages));
}

// The same stream given in pieces of any size, as its blocks come.
TEST(Trame, DecompressionDUnFluxParMorceaux)
{
    const std::string contenu = MessagesVaries()[4] + std::string(500000, 'q');
    const std::string z = Compress2(contenu);
    for (size_t morceau : {size_t{1}, size_t{7}, size_t{4096}, z.size()}) {
        SCOPED_TRACE(morceau);
        TDecompresseurFlux d;
        d.Commencer(z.size(), contenu.size());
        for (size_t fait = 0; fait < z.size(); fait += morceau)
            d.Ajouter(z.data() + fait, std::min(morceau, z.size() - fait));
        d.Ajouter("bytes after the end", 19);
        TFluxPages pages;
        ASSERT_TRUE(d.Terminer(pages));
        EXPECT_EQ(std::string_view(reinterpret_cast<const char *>(pages.Donnees()), contenu.size()), contenu);
        EXPECT_EQ(pages.Taille(), static_cast<int64_t>(contenu.size()));
        EXPECT_FALSE(d.Terminer(pages)) << "the state went with the first end";
        EXPECT_EQ(pages.Taille(), 0);
    }
    // Cut short, corrupt in its middle, beyond the cap, never begun: no content.
    std::string corrompu = z;
    corrompu[z.size() / 2] ^= 0x20;
    const struct {
        std::string octets;
        size_t plafond;
    } refus[] = {{z.substr(0, z.size() - 1), contenu.size()}, {corrompu, contenu.size()}, {z, contenu.size() - 1}};
    for (const auto &r : refus) {
        TDecompresseurFlux d;
        d.Commencer(r.octets.size(), r.plafond);
        for (size_t fait = 0; fait < r.octets.size(); fait += 4096)
            d.Ajouter(r.octets.data() + fait, std::min<size_t>(4096, r.octets.size() - fait));
        TFluxPages pages;
        EXPECT_FALSE(d.Terminer(pages));
        EXPECT_EQ(pages.Taille(), 0);
    }
    TDecompresseurFlux jamais;
    jamais.Ajouter(z.data(), z.size());
    TFluxPages pages;
    EXPECT_FALSE(jamais.Terminer(pages));
}

} // namespace
