/*
 * Runs the registry on real files in temporary directories and compares the bytes on disk as well
 * as the values read. Tests on the fixture go through the global functions and the program's own
 * "orvelle.ini", where LibererRegistre followed by InitialiserRegistre stands for a restart; the
 * others build a TRegistre on a path of their own. Where the journal matters, a test puts in its
 * own sink and gives the former one back before it ends.
 */
#include "foundation/Registre.h"

#include "foundation/Fichiers.h"
#include "foundation/Journal.h"
#include "testing/RepertoireTemporaire.h"

#include <gtest/gtest.h>

#include <QVariant>
#include <filesystem>
#include <vector>

namespace {

std::string Contenu(const std::string &chemin)
{
    std::string c;
    EXPECT_TRUE(LireFichier(chemin, c));
    return c;
}

// InitialiserRegistre takes no path, so these tests rely on repertoire_ being the directory that
// RepertoireApplication answers.
class RegistreProgramme : public ::testing::Test {
protected:
    RegistreProgramme() : repertoire_(true) {}
    ~RegistreProgramme() override
    {
        // The registry object and the base key are global; clearing both keeps one test's state
        // out of the next.
        LibererRegistre();
        CleRegistreBase.clear();
    }
    std::string Ini() const { return repertoire_ / "orvelle.ini"; }

    RepertoireTemporaire repertoire_;
};

TEST_F(RegistreProgramme, PremierDemarrageCreeLeFichier)
{
    InitialiserRegistre(RemplirVersionProgramme);
    EXPECT_EQ(CleRegistreBase, "Software\\Orvelle\\VARENTO Monoposte\\7.0\\");
    EXPECT_EQ(NombreBasesMemorisees, 5);
    // Starting up is enough to create the file, because the missing value makes
    // InitialiserRegistre write the default.
    EXPECT_EQ(Contenu(Ini()), "[Software\\Orvelle\\VARENTO Monoposte\\7.0\\Session]\nNombreBasesMemorisees=5\n");
    EXPECT_FALSE(std::filesystem::exists(Ini() + ".tmp"));

    EcrireValeurClient("Port UDP Envoi", "5012");
    std::string v;
    LireValeurClient("port udp envoi", v);
    EXPECT_EQ(v, "5012");
    LibererRegistre();
    EXPECT_EQ(RegistreCourant(), nullptr);
    LireValeurClient("Port UDP Envoi", v); // no registry object: empty
    EXPECT_EQ(v, "");

    // The next start reads what the first one wrote.
    InitialiserRegistre(RemplirVersionProgramme);
    // A new object has taken over, so this value comes from the disk and not from memory.
    LireValeurClient("Port UDP Envoi", v);
    EXPECT_EQ(v, "5012");
    EXPECT_FALSE(RegistreCourant()->Erreur());
}

TEST_F(RegistreProgramme, NombreBasesMemorisees)
{
    const std::string section = "[Software\\Orvelle\\VARENTO Monoposte\\7.0\\Session]\n";
    // reecrit tells whether the start has to write the default back. "3x" fails on the character
    // left over, and "99999999999" exceeds 2147483647, the largest int32_t.
    struct Cas {
        std::string valeur;
        int32_t nombre;
        bool reecrit;
    } cas[] = {
        {"8", 8, false},
        {" 12 ", 12, false},
        {"abc", 5, true}, // not a number: the default, written back, no stop
        {"3x", 5, true},
        {"99999999999", 5, true},
        {"", 5, true},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.valeur);
        const std::string avant = section + "NombreBasesMemorisees=" + c.valeur + "\n";
        ASSERT_TRUE(EcrireFichierSur(Ini(), avant));
        // No case expects -1, so a start that left the variable alone would show.
        NombreBasesMemorisees = -1;
        InitialiserRegistre(RemplirVersionProgramme);
        EXPECT_EQ(NombreBasesMemorisees, c.nombre);
        // An accepted value leaves the file as it was to the byte, the blanks of " 12 " included.
        EXPECT_EQ(Contenu(Ini()), c.reecrit ? section + "NombreBasesMemorisees=5\n" : avant);
        LibererRegistre();
    }
}

TEST(Registre, LecturesEtErreurs)
{
    RepertoireTemporaire repertoire;
    const std::string ini = repertoire / "orvelle.ini";
    // Puts together what the parser has to cope with: CR LF line ends, blanks around a name and
    // its "=", a repeated name, a line without "=", and a header repeated in another case. Nothing
    // is written through r, so the odd line leads to no copy.
    ASSERT_TRUE(EcrireFichierSur(ini, "; comment\r\n"
                                      "[Software\\Orvelle\\A]\r\n"
                                      "  Nom = valeur avec blancs\r\n"
                                      "Vide=\r\n"
                                      "nom=second, ignored\r\n"
                                      "sans egal\r\n"
                                      "\r\n"
                                      "[software\\orvelle\\a]\r\n"
                                      "Autre=2\r\n"));
    TRegistre r(ini);
    std::string v = "x";
    struct Cas {
        const char *section, *nom, *valeur;
    } cas[] = {
        {"Software\\Orvelle\\A", "Nom", "valeur avec blancs"},
        {"SOFTWARE\\ORVELLE\\A", "NOM", "valeur avec blancs"},
        {"Software\\Orvelle\\A", "Vide", ""},
        {"Software\\Orvelle\\A", "Absent", ""},
        {"Software\\Orvelle\\A", "Autre", "2"}, // a section repeated in the file is one section
    };
    for (const auto &c : cas) {
        // v still holds the text of the case before, so the empty answer for "Vide" also shows
        // that a read clears it.
        r.LireChaineRegistre(c.section, c.nom, v);
        EXPECT_EQ(v, c.valeur) << c.section << " " << c.nom;
    }
    EXPECT_FALSE(r.Erreur()); // an absent name leaves the flag as it was
    EXPECT_EQ(r.DerniereErreur(), "");

    r.LireChaineRegistre("Software\\Orvelle\\B", "Nom", v);
    EXPECT_EQ(v, "");
    EXPECT_TRUE(r.Erreur());
    EXPECT_EQ(r.DerniereErreur(), "OpenKey failed for path \"Software\\Orvelle\\B\"");
    r.LireChaineRegistre("Software\\Orvelle\\A", "Nom", v);
    EXPECT_EQ(v, "valeur avec blancs");
    EXPECT_TRUE(r.Erreur()); // a later read does not clear it
}

TEST(Registre, EcrituresEnregistreesAussitot)
{
    RepertoireTemporaire repertoire;
    const std::string ini = repertoire / "orvelle.ini";
    {
        TRegistre r(ini);
        EXPECT_FALSE(std::filesystem::exists(ini)); // nothing written before the first write
        EXPECT_TRUE(r.EcrireChaineRegistre("Cle\\Un", "Valeur", "1"));
        EXPECT_TRUE(r.EcrireChaineRegistre("CLE\\UN", "valeur", "2")); // same section, same name
        // Left as they are, these breaks would put a header and a second "Valeur" into the file as
        // lines of their own.
        EXPECT_TRUE(r.EcrireChaineRegistre("Cle\\Deux", "Texte", "ligne 1\r\nligne 2\n[Cle\\Un]\nValeur=3"));
    }
    // The second write replaced the line of the first and kept its spelling, "Valeur". CR LF
    // became two blanks and each LF one, and an empty line parts the new section from the one
    // before.
    EXPECT_EQ(Contenu(ini), "[Cle\\Un]\nValeur=2\n\n[Cle\\Deux]\nTexte=ligne 1  ligne 2 [Cle\\Un] Valeur=3\n");
    TRegistre relu(ini);
    std::string v;
    relu.LireChaineRegistre("cle\\un", "VALEUR", v);
    EXPECT_EQ(v, "2");
    EXPECT_EQ(std::filesystem::status(ini).permissions() & std::filesystem::perms::others_read,
              std::filesystem::perms::none);

    // A file that cannot be written: the write says so.
    TRegistre impossible(repertoire / "absent/orvelle.ini");
    // The directory "absent" does not exist: loading takes that for a missing file, and only the
    // save fails.
    EXPECT_FALSE(impossible.EcrireChaineRegistre("A", "B", "C"));
}

// A file that does not read cleanly: what it held is still read, every line
// it held is written back, and it is copied aside (once) with a journal line
// before it is first rewritten.
TEST_F(RegistreProgramme, AFileThatDoesNotReadCleanlyIsKeptAsideBeforeItIsRewritten)
{
    const std::string session = "[Software\\Orvelle\\VARENTO Monoposte\\7.0\\Session]\n";
    const std::string bom = "\xEF\xBB\xBF";
    std::string aleatoire;
    // 73 is odd, so every run of 256 steps goes through all 256 byte values, line ends, brackets
    // and "=" among them. 631 bytes make more than two such rounds, the same at each run.
    for (int i = 0; i < 631; ++i)
        aleatoire += static_cast<char>((i * 73 + 11) % 256);
    struct Cas {
        const char *nom;
        std::string avant;      // the file
        int32_t nombre;         // NombreBasesMemorisees read
        std::string apres;      // the file once the client value is written
        bool copie;
    };
    const std::string client = "[Software\\Orvelle\\VARENTO Monoposte\\7.0\\Client]\nDerniere Base=B\n";
    // The client section goes at the end, after an empty line with a plain LF, hence "\r\n\n" in
    // the CR LF case. The byte-order mark is missing from the rewritten file and survives only in
    // the copy. The empty apres of the random bytes means that their exact result is not compared.
    const std::vector<Cas> cas = {
        {"propre", session + "NombreBasesMemorisees=8\n; note\n", 8,
         session + "NombreBasesMemorisees=8\n; note\n\n" + client, false},
        {"marque d'ordre des octets", bom + session + "NombreBasesMemorisees=8\n", 8,
         session + "NombreBasesMemorisees=8\n\n" + client, true},
        {"lignes hors section et sans egal", "avant tout\r\n" + session + "NombreBasesMemorisees=9\r\nsans egal\r\n", 9,
         "avant tout\r\n" + session + "NombreBasesMemorisees=9\r\nsans egal\r\n\n" + client, true},
        {"octets au hasard", aleatoire, 5, "", true},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        std::vector<std::string> journal;
        const PuitsJournal puits = DefinirPuitsJournal([&](const std::string &l) { journal.push_back(l); });
        // A ".bad" left by the case before would push the next copy to another name and upset the
        // checks below.
        for (const auto &e : std::filesystem::directory_iterator(repertoire_.Chemin()))
            std::filesystem::remove(e.path());
        ASSERT_TRUE(EcrireFichierSur(Ini(), c.avant));
        // For the random bytes the first rewrite, and so the copy, already happens here, because
        // the default is written back; in the other cases it waits for the client value.
        InitialiserRegistre(RemplirVersionProgramme);
        EXPECT_EQ(NombreBasesMemorisees, c.nombre);
        EXPECT_TRUE(EcrireValeurClient("Derniere Base", "B"));
        EXPECT_TRUE(EcrireValeurClient("Derniere Base", "B")); // one copy, one line
        LibererRegistre();
        // The sink refers to journal, which ends with this turn of the loop, so the former sink
        // has to come back first.
        DefinirPuitsJournal(puits);
        const std::string apres = Contenu(Ini());
        if (!c.apres.empty()) {
            EXPECT_EQ(apres, c.apres);
        }
        // Every line of the file is still there (the random bytes included).
        const std::string sansMarque = c.avant.rfind(bom, 0) == 0 ? c.avant.substr(bom.size()) : c.avant;
        // New sections are added after the old lines, so the old text must open the new file. The
        // comparison stops before its last LF, leaving out an unfinished last line.
        EXPECT_EQ(apres.find(sansMarque.substr(0, sansMarque.rfind('\n'))), 0u);
        EXPECT_EQ(std::filesystem::exists(Ini() + ".bad"), c.copie);
        if (c.copie) {
            EXPECT_EQ(Contenu(Ini() + ".bad"), c.avant);
            ASSERT_EQ(journal.size(), 1u);
            EXPECT_NE(journal[0].find("orvelle.ini.bad"), std::string::npos) << journal[0];
        } else {
            EXPECT_TRUE(journal.empty());
        }
    }

    // The same damage at the next start keeps no second copy; another gets its own name.
    for (const std::string &avant : {bom + session, bom + session, "x\n" + session}) {
        // The directory is not emptied here: ".bad" still holds the random bytes, so the first
        // start makes ".bad.1", the second finds the same content already kept, and the third,
        // damaged in another way, makes ".bad.2".
        ASSERT_TRUE(EcrireFichierSur(Ini(), avant));
        InitialiserRegistre(RemplirVersionProgramme);
        EXPECT_TRUE(EcrireValeurClient("Derniere Base", "C"));
        LibererRegistre();
    }
    EXPECT_EQ(Contenu(Ini() + ".bad.1"), bom + session);
    EXPECT_EQ(Contenu(Ini() + ".bad.2"), "x\n" + session);
    EXPECT_FALSE(std::filesystem::exists(Ini() + ".bad.3"));
}

TEST_F(RegistreProgramme, ALinkIsReplacedOnlyOnceItsContentIsKeptAndADirectoryIsNeverWritten)
{
    const std::string cible = repertoire_ / "ailleurs.ini";
    const std::string texte = "[Software\\Orvelle\\VARENTO Monoposte\\7.0\\Session]\nNombreBasesMemorisees=7\n";
    ASSERT_TRUE(EcrireFichierSur(cible, texte));
    std::filesystem::create_symlink(cible, Ini());
    std::vector<std::string> journal;
    const PuitsJournal puits = DefinirPuitsJournal([&](const std::string &l) { journal.push_back(l); });
    InitialiserRegistre(RemplirVersionProgramme);
    EXPECT_EQ(NombreBasesMemorisees, 7);
    EXPECT_TRUE(EcrireValeurClient("Derniere Base", "B"));
    LibererRegistre();
    // The save renames a new file over the link instead of writing through it, which is why the
    // target below keeps its text.
    EXPECT_FALSE(std::filesystem::is_symlink(Ini()));
    EXPECT_EQ(Contenu(cible), texte); // the link's target is left alone
    EXPECT_EQ(Contenu(Ini() + ".bad"), texte);
    // The start found a valid 7 and wrote nothing, so the only copy comes from the client value.
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_NE(journal[0].find("lien symbolique"), std::string::npos) << journal[0];

    // Nothing can be read, so nothing can be kept: never written over.
    journal.clear();
    // A directory under the file's name is not a regular file, so the load marks it unreadable and
    // each save is refused.
    std::filesystem::remove(Ini());
    std::filesystem::create_directory(Ini());
    InitialiserRegistre(RemplirVersionProgramme);
    EXPECT_FALSE(EcrireValeurClient("Derniere Base", "B"));
    LibererRegistre();
    DefinirPuitsJournal(puits);
    EXPECT_TRUE(std::filesystem::is_directory(Ini()));
    // Not an exact count: the start has already tried to write the default, so more than one
    // refusal is noted.
    ASSERT_FALSE(journal.empty());
    EXPECT_NE(journal[0].find("illisible"), std::string::npos) << journal[0];
}

TEST(Registre, Composant)
{
    TRegistreComposant composant;
    // setProperty answers true only for a property declared with Q_PROPERTY; an undeclared name
    // would become a dynamic property and give false.
    EXPECT_TRUE(composant.setProperty("Racine", QVariant(QString("Software\\Orvelle"))));
    EXPECT_EQ(composant.Racine(), "Software\\Orvelle");
}

} // namespace
