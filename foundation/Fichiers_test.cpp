#include "foundation/Fichiers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

std::string Bloc(int32_t n, const std::string &octets)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[static_cast<size_t>(i)] = static_cast<char>(static_cast<uint32_t>(n) >> (8 * i));
    return s + octets;
}

TEST(Flux, BlocsAvecTaille)
{
    TFluxMemoire source("abcdef"), destination;
    source.Positionner(3); // the copy starts from the start whatever the position
    EXPECT_TRUE(CopierFluxAvecTaille(source, destination));
    EXPECT_EQ(destination.Octets(), Bloc(6, "abcdef"));

    struct Cas {
        std::string flux;
        int64_t resultat;
        std::string copie;
    } cas[] = {
        {Bloc(0, "zzz"), 0, ""},
        {Bloc(3, "xyzw"), 3, "xyz"},
        {Bloc(5, "xy"), -1, "xy"},  // short source: what there is, reported
        {Bloc(-1, "xy"), -1, ""},   // negative length
        {std::string("\x01\x00", 2), -1, ""},
    };
    for (const auto &c : cas) {
        TFluxMemoire s(c.flux), d;
        EXPECT_EQ(LireFluxAvecTaille(s, d), c.resultat);
        EXPECT_EQ(d.Octets(), c.copie);
    }
}

TEST(Flux, Chaines)
{
    TFluxMemoire f;
    EcrireChaineDansFlux(f, "bonjour");
    EcrireChaineDansFlux(f, "");
    f.Positionner(0);
    std::string t;
    EXPECT_TRUE(LireChaineDeFlux(f, t));
    EXPECT_EQ(t, "bonjour");
    EXPECT_TRUE(LireChaineDeFlux(f, t));
    EXPECT_EQ(t, "");
    EXPECT_FALSE(LireChaineDeFlux(f, t)); // nothing left

    TFluxMemoire trop(Bloc(50, "court"));
    EXPECT_FALSE(LireChaineDeFlux(trop, t));
    EXPECT_EQ(t, "");
    TFluxMemoire negatif(Bloc(-4, "x"));
    EXPECT_TRUE(LireChaineDeFlux(negatif, t));
    EXPECT_EQ(t, "");
}

class FichiersSurDisque : public ::testing::Test {
protected:
    void SetUp() override
    {
        racine = std::filesystem::temp_directory_path() /
                 ("varento-fichiers-" + std::to_string(::getpid()));
        std::filesystem::remove_all(racine);
        std::filesystem::create_directories(racine);
    }
    void TearDown() override { std::filesystem::remove_all(racine); }
    std::filesystem::path racine;
};

TEST_F(FichiersSurDisque, Chemins)
{
    EXPECT_EQ(ConstruireCheminComplet("/tmp/", "a.txt"), "/tmp/a.txt");
    EXPECT_EQ(ConstruireCheminComplet("/tmp", "a.txt"), "/tmp/a.txt");
    EXPECT_EQ(ConstruireCheminComplet("", "a.txt"), "a.txt");

    std::string r = racine.string();
    EXPECT_TRUE(CreerArborescence(r + "/Un/Deux/Trois"));
    EXPECT_TRUE(RepertoireExiste(r + "/Un/Deux"));
    EXPECT_TRUE(RepertoireExiste(r + "/Un/DEUX  ")); // case of the last name, trailing blanks
    EXPECT_FALSE(RepertoireExiste(r + "/Un/Quatre"));
    EXPECT_TRUE(RepertoireExiste(r + "/Un/Quatre/"));
}

TEST_F(FichiersSurDisque, EcritureSure)
{
    std::string chemin = (racine / "f.ini").string();
    EXPECT_TRUE(EcrireFichierSur(chemin, "un"));
    EXPECT_TRUE(EcrireFichierSur(chemin, "deux", 0600));
    std::string contenu;
    EXPECT_TRUE(LireFichier(chemin, contenu));
    EXPECT_EQ(contenu, "deux");
    struct stat s;
    ASSERT_EQ(stat(chemin.c_str(), &s), 0);
    EXPECT_EQ(s.st_mode & 0777, 0600u);
    EXPECT_FALSE(std::filesystem::exists(chemin + ".tmp"));
    EXPECT_FALSE(EcrireFichierSur((racine / "absent" / "f").string(), "x"));
    EXPECT_FALSE(LireFichier((racine / "absent").string(), contenu));
}

} // namespace
