#include "foundation/Cryptage.h"

#include "foundation/Aleatoire.h"
#include "foundation/Collation.h"
#include "foundation/Horloge.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <vector>

namespace {

// Random values taken from a list of 32-bit words, in a loop.
class GardeSource {
public:
    explicit GardeSource(std::vector<uint32_t> mots)
        : ancienne_(DefinirSourceAleatoire([mots, i = std::make_shared<size_t>(0)](void *d, size_t n) {
              // The source is copied for each draw: the position is shared.
              uint8_t *o = static_cast<uint8_t *>(d);
              for (size_t k = 0; k < n; k += 4, ++*i) {
                  uint32_t m = mots[*i % mots.size()];
                  std::memcpy(o + k, &m, std::min<size_t>(4, n - k));
              }
          }))
    {
    }
    ~GardeSource() { DefinirSourceAleatoire(ancienne_); }

private:
    SourceAleatoire ancienne_;
};

TEST(Brouillage, MotsDePasse)
{
    struct Cas {
        std::string motDePasse, relu;
    } cas[] = {
        {"Secret1", "Secret1"},
        {"", ""},
        {"douzecaracts", "douzecaracts"},
        {"quatorze-signes", "quatorze-sig"},
        {"\xE9t\xE9", "\xE9t\xE9"},
        {std::string("ab\0cd", 5), "ab"},
    };
    for (const auto &c : cas) {
        const BlocMotDePasse a = BrouillerMotDePasseTexte(c.motDePasse), b = BrouillerMotDePasseTexte(c.motDePasse);
        EXPECT_NE(a, b) << c.motDePasse; // a fresh prefix each time
        EXPECT_EQ(DebrouillerMotDePasse(a), c.relu);
        EXPECT_EQ(DebrouillerMotDePasse(b), c.relu);
        EXPECT_EQ(ComparerMotsDePasseBrouilles(a.data(), b.data(), 16), 0);
    }
    EXPECT_EQ(DebrouillerMotDePasse(BrouillerMotDePasse("quatorze-signes")), "quatorze-sig");
    EXPECT_EQ(DebrouillerMotDePasse(BrouillerMotDePasse(nullptr)), "");
    const BlocMotDePasse a = BrouillerMotDePasseTexte("abc"), b = BrouillerMotDePasseTexte("abd");
    EXPECT_EQ(ComparerMotsDePasseBrouilles(a.data(), b.data(), 16), -1);
    EXPECT_EQ(ComparerMotsDePasseBrouilles(b.data(), a.data(), 16), 1);
    const BlocMotDePasse m = BrouillerMotDePasseTexte("ABC");
    EXPECT_EQ(ComparerMotsDePasseBrouilles(a.data(), m.data(), 16), 1); // byte by byte: case counts
    // A block not made by the scrambler gives some text, never more than 12 characters.
    BlocMotDePasse bruit;
    bruit.fill(0xA5);
    EXPECT_LE(DebrouillerMotDePasse(bruit).size(), 12u);
}

TEST(Brouillage, Textes36)
{
    const std::string long40(40, 'x');
    for (const std::string &texte : {std::string("Dupont"), std::string(""), long40, std::string("\xC9lise")}) {
        const BlocTexte36 a = BrouillerTexte36(texte), b = BrouillerTexte36(texte);
        EXPECT_NE(a, b);
        EXPECT_EQ(DebrouillerTexte36(a), texte.substr(0, 32));
        EXPECT_EQ(ComparerTextes36Brouilles(a.data(), b.data(), 36), 0);
    }
    const BlocTexte36 e = BrouillerTexte36("\xC9lise"), z = BrouillerTexte36("Zoe"), m = BrouillerTexte36("elise");
    EXPECT_EQ(ComparerTextes36Brouilles(e.data(), z.data(), 36), -1); // collation: É with the E
    EXPECT_NE(ComparerTextes36Brouilles(e.data(), m.data(), 36), 0);  // case-sensitive
}

// Text blocks compared again and again, as an index search does, always
// order as their texts do: many more blocks than the comparison remembers,
// and blocks that share their prefix (a fixed clock and random source).
TEST(Brouillage, Textes36ComparesEnNombre)
{
    std::vector<std::string> textes;
    for (int i = 0; i < 700; ++i)
        textes.push_back((i % 3 == 0 ? "dupont" : i % 3 == 1 ? "Durand" : "\xC9lise") + std::to_string(i * 7919 % 701));
    std::vector<BlocTexte36> blocs;
    for (const std::string &t : textes)
        blocs.push_back(BrouillerTexte36(t));
    {
        HorlogeManuelle horloge(45000.5, 123456);
        GardeHorloge garde(&horloge);
        GardeSource source({0x5A5A5A5A});
        for (int i = 0; i < 50; ++i) {
            textes.push_back("meme prefixe " + std::to_string(i));
            blocs.push_back(BrouillerTexte36(textes.back()));
        }
    }
    auto signe = [](int r) { return r < 0 ? -1 : r > 0 ? 1 : 0; };
    for (int tour = 0; tour < 2; ++tour)
        for (size_t i = 0; i < blocs.size(); i += 3)
            for (size_t j = 0; j < blocs.size(); j += 5)
                ASSERT_EQ(signe(ComparerTextes36Brouilles(blocs[i].data(), blocs[j].data(), 36)),
                          signe(ComparerTextesLatin1(textes[i], textes[j], true)))
                    << textes[i] << " / " << textes[j];
}

// The bytes of a block for a given clock and random source. Both ends of the
// link read blocks with these constants: this fixture changes only when
// every end changes with it.
TEST(Brouillage, BlocDeReference)
{
    HorlogeManuelle horloge(45000.5, 123456);
    GardeHorloge garde(&horloge);
    GardeSource source({0x5A5A5A5A});
    const BlocMotDePasse attendu = {0x60, 0x05, 0x41, 0xE1, 0xFB, 0xCD, 0x28, 0x24,
                                    0xE8, 0x5B, 0xB4, 0x23, 0x72, 0x33, 0xF4, 0x7C};
    EXPECT_EQ(BrouillerMotDePasseTexte("Secret1"), attendu);
    EXPECT_EQ(DebrouillerMotDePasse(attendu), "Secret1");
}

TEST(CodeAleatoire, Alphabets)
{
    char code[13];
    for (int essai = 0; essai < 50; ++essai) {
        GenererCodeAleatoire(8, true, false, false, code);
        const std::string texte(code);
        ASSERT_EQ(texte.size(), 8u);
        EXPECT_EQ(std::set<char>(texte.begin(), texte.end()).size(), 8u) << texte;
        EXPECT_EQ(texte.find_first_not_of("ABCDEFHJKMNPQRSTUVWXYZ"), std::string::npos) << texte;
    }
    for (int essai = 0; essai < 50; ++essai) {
        GenererCodeAleatoire(12, false, true, true, code);
        EXPECT_EQ(std::string(code).find_first_not_of("ABCDEFHJKMNPQRSTUVWXYZ2345789abcdefhjkmnpqrstuvwxyz"),
                  std::string::npos)
            << code;
    }
    std::memset(code, 'Q', sizeof code);
    GenererCodeAleatoire(20, false, false, false, code); // at most 12
    EXPECT_EQ(std::strlen(code), 12u);
    GenererCodeAleatoire(0, true, false, false, code);
    EXPECT_EQ(std::string(code, 13), std::string(13, '\0'));
}

TEST(CodeAleatoire, RepetitionsTireesDeNouveau)
{
    char code[13];
    {
        GardeSource source({0, 0, 1, 1, 2});
        GenererCodeAleatoire(3, true, false, false, code);
        EXPECT_STREQ(code, "ABC");
    }
    {
        GardeSource source({0, 0, 1});
        GenererCodeAleatoire(3, false, false, false, code);
        EXPECT_STREQ(code, "AAB");
    }
    {
        GardeSource source({21, 22 + 7, 28});
        GenererCodeAleatoire(3, false, true, false, code); // 29 characters, digits last
        EXPECT_STREQ(code, "ZA9");
    }
}

} // namespace

// The cipher of what is kept on disk: a block opens with its key and its
// associated bytes only, and any byte changed or cut refuses it.
TEST(ChiffreAuthentifie, ABlockOpensWithItsKeyAndAssociatedBytesOnly)
{
    CleChiffrement cle{}, autre{};
    cle.fill(7);
    autre.fill(8);
    static constexpr char texte[] = "mot de passe \xE9t\xE9\0fin";
    const std::string clair(texte, sizeof texte - 1);
    const std::string bloc = ChiffrerAuthentifie(cle, clair, "n1");
    ASSERT_EQ(bloc.size(), TailleNonceChiffrement + clair.size() + TailleEtiquetteChiffrement);
    EXPECT_EQ(bloc.find("mot de passe"), std::string::npos);
    EXPECT_NE(ChiffrerAuthentifie(cle, clair, "n1"), bloc) << "a new nonce each time";
    std::string lu;
    ASSERT_TRUE(DechiffrerAuthentifie(cle, bloc, lu, "n1"));
    EXPECT_EQ(lu, clair);
    std::string change = bloc;
    change[TailleNonceChiffrement + 3] ^= 1;
    const struct {
        const char *Quoi;
        const CleChiffrement &Cle;
        std::string Bloc;
        std::string Associees;
    } refus[] = {
        {"another key", autre, bloc, "n1"},
        {"other associated bytes", cle, bloc, "n2"},
        {"a byte changed", cle, change, "n1"},
        {"cut", cle, bloc.substr(0, bloc.size() - 1), "n1"},
        {"shorter than nonce and tag", cle, bloc.substr(0, 20), "n1"},
    };
    for (const auto &r : refus) {
        EXPECT_FALSE(DechiffrerAuthentifie(r.Cle, r.Bloc, lu, r.Associees)) << r.Quoi;
        EXPECT_TRUE(lu.empty()) << r.Quoi;
    }
    ASSERT_TRUE(DechiffrerAuthentifie(cle, ChiffrerAuthentifie(cle, ""), lu));
    EXPECT_TRUE(lu.empty());
}
