/*
 * Tests the translation table on files written for each case, then the encoding conversions, the
 * filling of placeholders and the shipped translation file. The fixture replaces the message sink
 * and the stop function with recorders, so a failed load leaves its traces in two vectors and
 * control comes back to the test. The table under test is shared by the whole process, so a test
 * must force a load or release the table before it can see a file it has just rewritten. The last
 * test gathers the literal keys of the sources and looks each one up in the shipped file.
 */
#include "foundation/Traduc.h"

#include "foundation/Fichiers.h"
#include "foundation/Messages.h"
#include "foundation/Utilitaires.h"
#include "testing/RepertoireTemporaire.h"

#include <gtest/gtest.h>

#include <QString>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

namespace {

// Each test works on its own translation file in a fresh program directory,
// with the messages and the program end recorded.
class Traductions : public ::testing::Test {
protected:
    Traductions() : repertoire_(true)
    {
        // Each message gets the default answer for its buttons, so no test waits for a user. The
        // previous sink is kept for the destructor.
        anciennePuits_ = DefinirPuitsMessages([this](const DemandeMessage &d) {
            messages_.push_back(d.Texte);
            return ResultatParDefaut(d.Boutons);
        });
        // The recorder returns, so the code after a requested stop still runs in these tests.
        ancienArret_ = DefinirFonctionArret([this](int code) { codesArret_.push_back(code); });
        LibererTraductions();
    }
    // The recorders capture this object, so the previous functions must be back in place before
    // its members are destroyed.
    ~Traductions() override
    {
        LibererTraductions();
        DefinirFonctionArret(ancienArret_);
        DefinirPuitsMessages(anciennePuits_);
    }

    void Ecrire(const std::string &contenu)
    {
        // A fatal assertion leaves only this helper; the calling test goes on after the failure is
        // recorded.
        ASSERT_TRUE(EcrireFichierSur(repertoire_ / "KELT70FR", contenu));
    }

    RepertoireTemporaire repertoire_;
    std::vector<std::string> messages_;
    std::vector<int> codesArret_;
    PuitsMessages anciennePuits_;
    FonctionArret ancienArret_;
};

TEST_F(Traductions, FichiersEtRecherches)
{
    // Both lengths exceed their limits, 100 and 255. The lookup with 120 characters succeeds
    // because the searched key is cut like the stored one, while 99 characters make another key.
    const std::string cle120(120, 'k');
    const std::string texte300(300, 't');
    // One file and the lookups made on it. Among the cases, a capital and a small accented letter
    // name the same key, but "Resume" without accents is a separate one.
    struct Cas {
        const char *nom;
        std::string fichier;
        std::vector<std::pair<std::string, std::string>> recherches;
    } cas[] = {
        {"first occurrence wins, whatever the case",
         "en-tete\nA\ntexte 1\na\ntexte 2\nB\ntexte 3\nA\ntexte 4\n",
         {{"A", "texte 1"}, {"a", "texte 1"}, {"b", "texte 3"}, {"C", ""}}},
        {"key cut to 100, text cut to 255",
         "en-tete\n" + cle120 + "\n" + texte300 + "\n",
         {{cle120, std::string(255, 't')}, {std::string(100, 'k'), std::string(255, 't')}, {std::string(99, 'k'), ""}}},
        {"a key on the last line gets an empty text",
         "en-tete\nUn\nun\nDeux\n",
         {{"Un", "un"}, {"Deux", ""}}},
        {"a key line ending the file after its LF",
         "en-tete\nUn\n",
         {{"Un", ""}}},
        {"header only", "KELT70FR\n", {{"KELT70FR", ""}, {"", ""}}},
        {"empty file", "", {{"x", ""}}},
        {"CR LF lines and no final line end",
         "en-tete\r\nCle1\r\nTexte 1\r\nCle2\r\nTexte 2",
         {{"Cle1", "Texte 1"}, {"cle2", "Texte 2"}}},
        {"UTF-8 to Latin-1, blanks kept, accents distinguish keys",
         "en-tete\nR\xC3\xA9sum\xC3\xA9\n  L'ann\xC3\xA9" "e  \nResume\nsans accent\nEuro\n10 \xE2\x82\xAC\n",
         {{"R\xE9sum\xE9", "  L'ann\xE9" "e  "}, {"R\xC9SUM\xC9", "  L'ann\xE9" "e  "}, {"Resume", "sans accent"},
          {"Euro", "10 ?"}}},
        {"an empty key line is a key",
         "en-tete\n\nvide\nX\nx\n",
         {{"", "vide"}, {"X", "x"}}},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        Ecrire(c.fichier);
        // The load is forced because the table of the previous case is still in force and would
        // answer instead.
        ASSERT_TRUE(ChargerTraductions(true, false));
        for (const auto &[cle, texte] : c.recherches)
            EXPECT_EQ(Traduire(cle), texte) << cle;
    }
    EXPECT_TRUE(messages_.empty());
    EXPECT_TRUE(codesArret_.empty());
}

TEST_F(Traductions, Blancs)
{
    Ecrire("en-tete\nCle\nTexte\n");
    // The blanks surround whatever text is found: an absent key with 2 before gives two blanks,
    // and a count of -2 adds none.
    struct Cas {
        std::string cle;
        int32_t avant, apres;
        std::string attendu;
    } cas[] = {
        {"Cle", 0, 0, "Texte"},
        {"Absente", 2, 0, "  "},
        {"Cle", 3, 2, "   Texte  "},
        {"Cle", 0, 1, "Texte "},
        {"Absente", 0, 0, ""},
        {"Cle", -2, 0, "Texte"},
    };
    for (const auto &c : cas)
        EXPECT_EQ(Traduire(c.cle, c.avant, c.apres), c.attendu) << c.cle << " " << c.avant << " " << c.apres;
    EXPECT_EQ(TraduireAvecDefaut("Cle", "Chargement en cours ..."), "Chargement en cours ...");
}

TEST_F(Traductions, FichierAbsentArreteLeProgramme)
{
    // The lookup asks for a stop when the load fails. As the recorder returns, it goes on without
    // a table and gives the empty text.
    EXPECT_EQ(Traduire("Cle"), "");
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], "Impossible de charger le fichier \"" + repertoire_.Chemin() +
                                "KELT70FR\". L'installation est incompl\xE8te.");
    ASSERT_EQ(codesArret_.size(), 1u);
    // The exact code depends on the error of the read; what matters is that the program does not
    // end with 0, the code of success.
    EXPECT_NE(codesArret_[0], 0);

    // Without the stop, a failed reload keeps the translations in force.
    Ecrire("en-tete\nCle\nTexte\n");
    ASSERT_TRUE(ChargerTraductions(true, false));
    std::filesystem::remove(repertoire_ / "KELT70FR");
    // The file is gone, but the table loaded just before is replaced only after a successful read.
    EXPECT_FALSE(ChargerTraductions(true, false));
    EXPECT_EQ(messages_.size(), 2u);
    // Still one: the second failure showed its message but did not ask for a stop.
    EXPECT_EQ(codesArret_.size(), 1u);
    EXPECT_EQ(Traduire("Cle"), "Texte");
    EXPECT_TRUE(ChargerTraductions(false, true)); // loaded: nothing read
}

TEST_F(Traductions, RechargementApresLiberation)
{
    // The same key gets a new text on disk, so the text returned tells which version of the file
    // is in memory.
    Ecrire("en-tete\nCle\nAvant\n");
    EXPECT_EQ(Traduire("Cle"), "Avant");
    Ecrire("en-tete\nCle\nApres\n");
    EXPECT_EQ(Traduire("Cle"), "Avant"); // loaded once
    LibererTraductions();
    EXPECT_EQ(Traduire("Cle"), "Apres"); // the first lookup after a free loads again
    EXPECT_TRUE(messages_.empty());
}

TEST(Utf8VersLatin1, Conversions)
{
    EXPECT_EQ(Utf8VersLatin1("abc"), "abc");
    // C3 BF is FF, the last character of Latin-1 and the highest one kept as it is.
    EXPECT_EQ(Utf8VersLatin1("\xC3\xA9\xC3\xBF\xC2\xA0"), "\xE9\xFF\xA0");
    // A sequence of three bytes and one of four each give a single question mark. The expected
    // literal is split because two question marks and an exclamation mark together can be read as
    // a trigraph.
    EXPECT_EQ(Utf8VersLatin1("\xE2\x82\xAC\xF0\x9F\x98\x80!"), "?" "?!");
    // Bytes that start no well-formed sequence are taken as Latin-1.
    EXPECT_EQ(Utf8VersLatin1("caf\xE9"), "caf\xE9");
    EXPECT_EQ(Utf8VersLatin1("\xC3"), "\xC3");
    // The parenthesis is no continuation byte, so the lead byte stands alone and the parenthesis
    // is read for itself.
    EXPECT_EQ(Utf8VersLatin1("\xC3("), "\xC3(");
    // The sequence lacks its third byte, so its two bytes are each kept.
    EXPECT_EQ(Utf8VersLatin1("\xE2\x82"), "\xE2\x82");
}

TEST(Latin1VersUtf8, AllerRetour)
{
    EXPECT_EQ(Latin1VersUtf8("abc"), "abc");
    EXPECT_EQ(Latin1VersUtf8("\xE9\xFF\xA0\x80"), "\xC3\xA9\xC3\xBF\xC2\xA0\xC2\x80");
    // Every byte but zero goes through both conversions. The 128 values from 0x80 up become two
    // bytes each, so the 255 characters take 383 bytes in UTF-8.
    std::string tous;
    for (int c = 1; c < 256; ++c)
        tous += static_cast<char>(c);
    EXPECT_EQ(Utf8VersLatin1(Latin1VersUtf8(tous)), tous);
}

TEST(FormaterTexte, Cas)
{
    // Two cases show what takes no value: a percent sign at the end, and one before a letter other
    // than s or d, which leaves "y" for the specifier after it.
    const struct {
        const char *modele;
        std::initializer_list<std::string_view> valeurs;
        const char *attendu;
    } cas[] = {
        {"Champ \"%s\", fichier \"%s\".", {"NOM", "a.dbf"}, "Champ \"NOM\", fichier \"a.dbf\"."},
        {"%d sur %s", {"3", "5"}, "3 sur 5"},
        {"%s", {"%s%d"}, "%s%d"},          // an inserted value is not read again
        {"%s et %s", {"un"}, "un et %s"}, // a specifier without a value stays
        {"100 %% de %s", {"x"}, "100 % de x"},
        {"fin %", {"x"}, "fin %"},
        {"%x %s", {"y"}, "%x y"},
        {"", {"x"}, ""},
    };
    for (const auto &c : cas)
        EXPECT_EQ(FormaterTexte(c.modele, c.valeurs), c.attendu) << c.modele;
}

// Every key that the code looks up with a literal must be in the shipped
// translation file, and the copy beside the programs must be that file.
TEST(FichierTraductionsLivre, ContientToutesLesClesDuCode)
{
    namespace fs = std::filesystem;
    const fs::path racine = VARENTO_RACINE;
    // The name must be followed by the parenthesis, so TraduireAvecDefaut does not match. A key
    // computed at run time, or one holding a backslash, is not collected.
    const std::regex appel(R"re(\bTraduire\s*\(\s*"([^"\\]*)")re");
    std::set<std::string> cles;
    for (auto it = fs::recursive_directory_iterator(racine); it != fs::recursive_directory_iterator(); ++it) {
        const std::string nom = it->path().filename().string();
        if (it->is_directory()) {
            // Fuzz targets look up keys of their own too.
            if (nom.starts_with(".") || nom.starts_with("build") || nom == "fuzz")
                it.disable_recursion_pending();
            continue;
        }
        // Tests look up keys of their own fixture files.
        if (nom.ends_with("_test.cpp") || !(nom.ends_with(".cpp") || nom.ends_with(".h")))
            continue;
        std::string source;
        ASSERT_TRUE(LireFichier(it->path().string(), source));
        // The default-built iterator marks the end. Group 1 is the key without its quotes, and the
        // set keeps a repeated key once.
        for (std::sregex_iterator m(source.begin(), source.end(), appel), fin; m != fin; ++m)
            cles.insert((*m)[1].str());
    }

    const std::string livre = (racine / "foundation" / "KELT70FR").string();
    std::string contenuLivre, contenuInstalle;
    ASSERT_TRUE(LireFichier(livre, contenuLivre));
    // Must be read before the temporary directory below is made, since that one then takes the
    // place of the program directory.
    ASSERT_TRUE(LireFichier(RepertoireApplication() + "KELT70FR", contenuInstalle))
        << "KELT70FR is not installed beside the programs";
    EXPECT_TRUE(contenuInstalle == contenuLivre) << "the installed KELT70FR is not the one of the sources";
    // The file is UTF-8 (its texts become Latin-1 as they are read): a line
    // saved in another encoding would be read as something else.
    std::istringstream lignes(contenuLivre);
    size_t numero = 0;
    for (std::string ligne; std::getline(lignes, ligne);) {
        ++numero;
        // Decoding replaces a malformed byte with U+FFFD, so the line comes back changed: a lone
        // E9 returns as EF BF BD.
        EXPECT_TRUE(QString::fromUtf8(ligne).toUtf8().toStdString() == ligne)
            << "KELT70FR line " << numero << " is not UTF-8: " << ligne;
    }

    RepertoireTemporaire repertoire(true);
    ASSERT_TRUE(EcrireFichierSur(repertoire / "KELT70FR", contenuLivre));
    ASSERT_TRUE(ChargerTraductions(true, false));
    // The keys were read from UTF-8 sources, while the table compares Latin-1, hence the
    // conversion.
    for (const std::string &cle : cles)
        EXPECT_TRUE(CleTraductionPresente(Utf8VersLatin1(cle))) << "key missing from KELT70FR: " << cle;
    LibererTraductions();
}

} // namespace
