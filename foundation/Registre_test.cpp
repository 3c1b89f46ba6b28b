#include "foundation/Registre.h"

#include "foundation/Fichiers.h"
#include "testing/RepertoireTemporaire.h"

#include <gtest/gtest.h>

#include <QVariant>
#include <filesystem>

namespace {

std::string Contenu(const std::string &chemin)
{
    std::string c;
    EXPECT_TRUE(LireFichier(chemin, c));
    return c;
}

class RegistreProgramme : public ::testing::Test {
protected:
    RegistreProgramme() : repertoire_(true) {}
    ~RegistreProgramme() override
    {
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
    LireValeurClient("Port UDP Envoi", v);
    EXPECT_EQ(v, "5012");
    EXPECT_FALSE(RegistreCourant()->Erreur());
}

TEST_F(RegistreProgramme, NombreBasesMemorisees)
{
    const std::string section = "[Software\\Orvelle\\VARENTO Monoposte\\7.0\\Session]\n";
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
        NombreBasesMemorisees = -1;
        InitialiserRegistre(RemplirVersionProgramme);
        EXPECT_EQ(NombreBasesMemorisees, c.nombre);
        EXPECT_EQ(Contenu(Ini()), c.reecrit ? section + "NombreBasesMemorisees=5\n" : avant);
        LibererRegistre();
    }
}

TEST(Registre, LecturesEtErreurs)
{
    RepertoireTemporaire repertoire;
    const std::string ini = repertoire / "orvelle.ini";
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
        EXPECT_TRUE(r.EcrireChaineRegistre("Cle\\Deux", "Texte", "ligne 1\r\nligne 2\n[Cle\\Un]\nValeur=3"));
    }
    EXPECT_EQ(Contenu(ini), "[Cle\\Un]\nValeur=2\n\n[Cle\\Deux]\nTexte=ligne 1  ligne 2 [Cle\\Un] Valeur=3\n");
    TRegistre relu(ini);
    std::string v;
    relu.LireChaineRegistre("cle\\un", "VALEUR", v);
    EXPECT_EQ(v, "2");
    EXPECT_EQ(std::filesystem::status(ini).permissions() & std::filesystem::perms::others_read,
              std::filesystem::perms::none);

    // A file that cannot be written: the write says so.
    TRegistre impossible(repertoire / "absent/orvelle.ini");
    EXPECT_FALSE(impossible.EcrireChaineRegistre("A", "B", "C"));
}

TEST(Registre, Composant)
{
    TRegistreComposant composant;
    EXPECT_TRUE(composant.setProperty("Racine", QVariant(QString("Software\\Orvelle"))));
    EXPECT_EQ(composant.Racine(), "Software\\Orvelle");
}

} // namespace
