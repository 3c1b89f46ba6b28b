/*
 * Compares sealed blocks byte for byte with one block written out in hexadecimal and with blocks
 * rebuilt by the BlocScelleMain helper, then opens them again, whole or altered. Since padding is
 * random, tests that need an exact result swap the global random source and must put the old one
 * back before they end. Later tests cover the work buffer's size, whole frames under an
 * EtatScellement, and the cutting of key texts.
 */
#include "link/CryptageClientServeur.h"

#include "foundation/Aleatoire.h"
#include "link/AideTestsLiaison.h"
#include "link/Trame.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace aide_liaison;

namespace {

// Random bytes all zero while alive (padding values of 0).
class SourceNulle {
public:
    // DefinirSourceAleatoire returns the source it replaces, which is kept here so that the
    // destructor can restore it.
    SourceNulle() : ancienne_(DefinirSourceAleatoire([](void *d, size_t n) { std::memset(d, 0, n); })) {}
    // Restoring in the destructor also covers an ASSERT that fails, since it returns from the test
    // early and later tests would otherwise draw zeros.
    ~SourceNulle() { DefinirSourceAleatoire(ancienne_); }

private:
    SourceAleatoire ancienne_;
};

// Seals and returns the block in one expression. It uses EXPECT because the ASSERT macros cannot
// be used in a function that returns a value, so a failed seal is reported and the test goes on.
std::string Sceller(TClassCryptageClientServeur &c, std::string_view cle, std::string_view clair)
{
    std::string bloc;
    EXPECT_TRUE(c.Sceller(cle, clair.data(), clair.size(), bloc));
    return bloc;
}

TEST(CryptageClientServeur, BlocScelleEcritALaMain)
{
    // The expected bytes below hold only for zero padding, so this must be in place before the
    // block is sealed.
    SourceNulle zeros;
    TClassCryptageClientServeur c;
    const std::string bloc = Sceller(c, "ABCDEFGHIJKLMNOP", "hello");
    // MD5("hello"), T = 40, L = 5, then "hello" and eleven zero bytes ciphered
    // with the first keystream block (computed apart from this code).
    EXPECT_EQ(bloc, Hex("5d41402abc4b2a76b9719d911017c592 28000000 05000000"
                        "8728dfe88af8901a0e14ed544a3ebda0"));
    // The same block built here from single AES blocks.
    EXPECT_EQ(bloc, BlocScelleMain("ABCDEFGHIJKLMNOP", "hello", std::string(11, '\0')));
    std::string clair;
    ASSERT_TRUE(c.Ouvrir("ABCDEFGHIJKLMNOP", bloc.data(), bloc.size(), clair));
    EXPECT_EQ(clair, "hello");
}

TEST(CryptageClientServeur, TaillesDesBlocsEtCompteurSurPlusieursBlocs)
{
    struct Cas {
        size_t clair;
        size_t total;
    };
    // The sizes sit on both sides of a block boundary: 15 bytes take 1 of padding (24 + 15 + 1 =
    // 40), while 16 take a whole extra block (24 + 16 + 16 = 56).
    const Cas cas[] = {{0, 40}, {1, 40}, {15, 40}, {16, 56}, {17, 56}, {48, 88}};
    SourceNulle zeros;
    TClassCryptageClientServeur c;
    for (const Cas &k : cas) {
        std::string clair(k.clair, '\0');
        for (size_t i = 0; i < clair.size(); ++i)
            clair[i] = static_cast<char>('a' + i % 26);
        const std::string bloc = Sceller(c, "cle de session!!", clair);
        ASSERT_EQ(bloc.size(), k.total) << k.clair;
        EXPECT_EQ(bloc.substr(16, 4), Le32(static_cast<uint32_t>(k.total))) << k.clair;
        EXPECT_EQ(bloc.substr(20, 4), Le32(static_cast<uint32_t>(k.clair))) << k.clair;
        // Up to four keystream blocks: the counter goes on block after block.
        EXPECT_EQ(bloc, BlocScelleMain("cle de session!!", clair, std::string(k.total - 24 - k.clair, '\0')))
            << k.clair;
        // Starts non-empty so that the case of zero plain bytes shows that opening replaces the
        // old content.
        std::string ouvert = "x";
        ASSERT_TRUE(c.Ouvrir("cle de session!!", bloc.data(), bloc.size(), ouvert)) << k.clair;
        EXPECT_EQ(ouvert, clair);
    }
}

TEST(CryptageClientServeur, UnOctetChangeFaitEchouerLOuverture)
{
    TClassCryptageClientServeur c;
    const std::string clair = "les notes du trimestre";
    const std::string bloc = Sceller(c, "ABCDEFGHIJKLMNOP", clair);
    // Digest, lengths and every ciphered byte of the plain data. (The padding
    // bytes are random and outside the digest: changing them goes unseen.)
    for (size_t i = 0; i < 24 + clair.size(); ++i) {
        std::string change = bloc;
        // One flipped bit can still pass the length checks: L going from 22 to 23 gives T = 24 +
        // 23 + 9 = 56, the same as before, so only the digest catches it. In the ciphered part,
        // counter mode turns the flip into the same flip in the plain byte, which the digest
        // covers.
        change[i] = static_cast<char>(change[i] ^ 0x01);
        std::string ouvert = "x";
        EXPECT_FALSE(c.Ouvrir("ABCDEFGHIJKLMNOP", change.data(), change.size(), ouvert)) << i;
        EXPECT_TRUE(ouvert.empty()) << i;
    }
    std::string ouvert;
    // The key differs by its last letter only. The lengths are not ciphered and still agree, so
    // the refusal comes from the digest.
    EXPECT_FALSE(c.Ouvrir("ABCDEFGHIJKLMNOQ", bloc.data(), bloc.size(), ouvert));
    EXPECT_TRUE(c.Ouvrir("ABCDEFGHIJKLMNOP", bloc.data(), bloc.size(), ouvert));
}

TEST(CryptageClientServeur, LongueursVerifieesAvantDechiffrement)
{
    TClassCryptageClientServeur c;
    const std::string bloc = Sceller(c, "k", "0123456789"); // T = 40, L = 10
    struct Cas {
        const char *nom;
        std::string octets;
    };
    // Returns a copy of the valid block with one 32-bit field overwritten: offset 16 is T, offset
    // 20 is L.
    auto avec = [&](size_t offset, uint32_t v) {
        std::string b = bloc;
        b.replace(offset, 4, Le32(v));
        return b;
    };
    // Each entry breaks one relation of a block where T = 40 and L = 10. With L = 16 the rule asks
    // for T = 56, not 40; with T = 39 the bytes are all present, but L = 10 still asks for 40.
    const Cas cas[] = {
        {"moins de 24 octets", bloc.substr(0, 23)},
        {"T au-dela des octets presents", bloc.substr(0, 39)},
        {"T negatif", avec(16, 0x80000000u)},
        {"L negatif", avec(20, 0xFFFFFFF0u)},
        {"L plus grand que T", avec(20, 100)},
        {"bourrage nul (L multiple de 16 sans bloc de plus)", avec(20, 16)},
        {"T hors de la regle du bourrage", avec(16, 39)},
    };
    for (const Cas &k : cas) {
        std::string ouvert;
        EXPECT_FALSE(c.Ouvrir("k", k.octets.data(), k.octets.size(), ouvert)) << k.nom;
    }
    // Bytes after T are not part of the block.
    const std::string suivi = bloc + "zz";
    std::string ouvert;
    EXPECT_TRUE(c.Ouvrir("k", suivi.data(), suivi.size(), ouvert));
    EXPECT_EQ(ouvert, "0123456789");
}

TEST(CryptageClientServeur, TexteCleBrutAvecOctetNul)
{
    SourceNulle zeros;
    TClassCryptageClientServeur c;
    // The explicit length keeps the bytes after the zero; built from the literal alone, the string
    // would stop at "AB".
    const std::string cle("AB\0CD", 5);
    const std::string bloc = Sceller(c, cle, "abc");
    EXPECT_EQ(bloc, BlocScelleMain(cle, "abc", std::string(13, '\0'))); // key = MD5 of all five bytes
    std::string ouvert;
    // "AB" is what a reader stopping at the zero byte would take as the key, so it must not open
    // the block.
    EXPECT_FALSE(c.Ouvrir("AB", bloc.data(), bloc.size(), ouvert));
    EXPECT_TRUE(c.Ouvrir(cle, bloc.data(), bloc.size(), ouvert));
}

TEST(CryptageClientServeur, DeuxScellementsNeDifferentQueParLeBourrage)
{
    TClassCryptageClientServeur c;
    const std::string clair(37, 'n'); // two whole blocks, then 5 bytes and 11 of padding
    const std::string a = Sceller(c, "cle", clair);
    const std::string b = Sceller(c, "cle", clair);
    ASSERT_EQ(a.size(), 72u);
    // Header and two whole blocks (24 + 32 = 56 bytes) match because each seal restarts from the
    // same initial counter under the same key.
    EXPECT_EQ(a.substr(0, 24 + 32), b.substr(0, 24 + 32));
    EXPECT_EQ(a.substr(56, 5), b.substr(56, 5));
    // The last 11 bytes are padding, drawn anew for each seal; equal draws are possible in theory
    // but far too rare to matter.
    EXPECT_NE(a.substr(61), b.substr(61));
    // Padding values stay within 0..254.
    const std::string flux = FluxCle("cle", 48);
    // XOR with the keystream byte at the same place in the ciphered part, hence i - 24, gives back
    // the plain padding value.
    for (size_t i = 24 + 37; i < a.size(); ++i)
        EXPECT_NE(static_cast<unsigned char>(a[i] ^ flux[i - 24]), 255u);
}

TEST(CryptageClientServeur, LeBourrageLaisseDeCoteLesOctets255)
{
    // Every other random byte is 255: the padding takes the others, in order.
    uint32_t tires = 0;
    // Yields 0, 255, 1, 255, 2 and so on. The count lives outside the lambda, so the sequence
    // carries on whatever number of bytes each call asks for.
    const SourceAleatoire ancienne = DefinirSourceAleatoire([&](void *d, size_t n) {
        auto *o = static_cast<uint8_t *>(d);
        for (size_t i = 0; i < n; ++i, ++tires)
            o[i] = tires % 2 ? 255 : static_cast<uint8_t>(tires / 2);
    });
    TClassCryptageClientServeur c;
    const std::string bloc = Sceller(c, "cle", std::string(32, 'n')); // 16 bytes of padding
    // Put back before the first ASSERT: the lambda refers to the local counter, and must not stay
    // installed once the test has returned.
    DefinirSourceAleatoire(ancienne);
    ASSERT_EQ(bloc.size(), 24u + 48u);
    const std::string flux = FluxCle("cle", 48);
    // The sixteen values kept are 0 to 15, so padding byte i must equal i.
    for (size_t i = 0; i < 16; ++i)
        EXPECT_EQ(static_cast<unsigned char>(bloc[24 + 32 + i] ^ flux[32 + i]), i) << i;
}

TEST(CryptageClientServeur, TamponDeTravailRenduApresCinquanteOperationsPlusPetites)
{
    TClassCryptageClientServeur c;
    std::string bloc;
    const std::string grand(1000, 'g');
    ASSERT_TRUE(c.Sceller("k", grand.data(), grand.size(), bloc));
    // 1000 mod 16 is 8, so the padded data takes 1000 + 8 = 1008 bytes; the 24 header bytes are
    // not counted in the work buffer.
    EXPECT_EQ(c.TailleTravail(), 1008u);
    for (int i = 0; i < 51; ++i)
        ASSERT_TRUE(c.Sceller("k", "p", 1, bloc));
    EXPECT_EQ(c.TailleTravail(), 1008u);
    ASSERT_TRUE(c.Sceller("k", "p", 1, bloc)); // the 52nd smaller one gives the buffer back
    EXPECT_EQ(c.TailleTravail(), 0u);
    // The next operation allocates only what it needs: 1 plain byte and 15 of padding.
    ASSERT_TRUE(c.Sceller("k", "p", 1, bloc));
    EXPECT_EQ(c.TailleTravail(), 16u);
    std::string ouvert;
    EXPECT_TRUE(c.Ouvrir("k", bloc.data(), bloc.size(), ouvert));
    EXPECT_EQ(ouvert, "p");
}

TEST(CryptageClientServeur, ScellementEtOuvertureDesTrames)
{
    SourceNulle zeros;
    TClassCryptageClientServeur c;
    EtatScellement etat;
    const std::string compressee = TrameMain(1, ZlibStocke("corps"));

    std::string trame = compressee;
    ASSERT_TRUE(ScellerTrame(c, etat, trame)); // plain: sent as it is
    EXPECT_EQ(trame, compressee);

    etat.DefinirCleSession("0123456789ABCDEF");
    ASSERT_TRUE(ScellerTrame(c, etat, trame));
    // The sealed length counts the compressed frame's own header, since the frame is sealed whole
    // and gets a new 6-byte header in front.
    const size_t t = TailleBlocScelle(compressee.size());
    ASSERT_EQ(trame.size(), 6 + t);
    EXPECT_EQ(trame.substr(0, 6), Hex("01 02") + Le32(static_cast<uint32_t>(t)));
    EXPECT_EQ(trame.substr(6), BlocScelleMain("0123456789ABCDEF", compressee,
                                              std::string(t - 24 - compressee.size(), '\0')));

    std::string ouvert;
    EXPECT_TRUE(OuvrirTrame(c, etat, 2, trame.data() + 6, trame.size() - 6, ouvert));
    EXPECT_EQ(ouvert, compressee);
    // The block itself is valid here; the refusal comes from a frame announced as mode 1 while the
    // state receives sealed ones.
    EXPECT_FALSE(OuvrirTrame(c, etat, 1, trame.data() + 6, trame.size() - 6, ouvert));
    EtatScellement enClair;
    EXPECT_FALSE(OuvrirTrame(c, enClair, 2, trame.data() + 6, trame.size() - 6, ouvert));

    // A sealed body above the largest frame body is not produced.
    // (T is 8 above a multiple of 16: the largest is 0xA00000 - 8.)
    std::string enorme(TailleMaximaleCorpsTrame - 32, 'x'); // T = 0xA00000 + 8
    EXPECT_FALSE(ScellerTrame(c, etat, enorme));
    // A refused frame must come back untouched, neither half sealed nor emptied.
    EXPECT_EQ(enorme, std::string(TailleMaximaleCorpsTrame - 32, 'x'));
    // One byte less makes L mod 16 equal 15, so the padding falls from 16 bytes to 1 and T drops
    // by 16, from 8 above the limit to 8 below it.
    std::string juste(TailleMaximaleCorpsTrame - 33, 'x'); // T = 0xA00000 - 8
    EXPECT_TRUE(ScellerTrame(c, etat, juste));
    EXPECT_EQ(juste.size(), 6 + TailleMaximaleCorpsTrame - 8);

    etat.Reinitialiser();
    EXPECT_EQ(etat.ModeEnvoi, ModeEnClair);
    EXPECT_EQ(etat.ModeReception, ModeEnClair);
    EXPECT_TRUE(etat.CleEnvoi.Vue().empty());
    EXPECT_TRUE(etat.CleReception.Vue().empty());
}

TEST(CryptageClientServeur, TextesDeCle)
{
    TexteCle cle;
    cle.Definir(std::string(70, 'k'));
    EXPECT_EQ(cle.Vue().size(), 60u);
    // The templates the main server uses too; the identity texts are cut.
    EXPECT_EQ(TexteCleIdentification("ABCD", "Durand"), "<ABC#Durand>");
    // The 15-character password is cut to 12 and the 31-character name to 30, while the shorter
    // "AB" and "x" are used as they are, without filling.
    EXPECT_EQ(TexteCleAuthentification("AB", "motdepasse12345", std::string(31, 'n'), "x"),
              "[AB#motdepasse12#" + std::string(30, 'n') + "#x]");
}

} // namespace
