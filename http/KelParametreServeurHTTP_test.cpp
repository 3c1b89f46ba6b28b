/*
 * Exercises the settings store on real files in temporary directories, and the port and address
 * checks on tables of texts. A store is built on a directory, changed or fed a prepared file, and
 * what reached the disk is checked by reading the file or by building a second store on the same
 * directory. Each test that needs a directory makes its own, so no settings pass from one test to
 * another.
 */
#include "http/KelParametreServeurHTTP.h"

#include "foundation/Fichiers.h"
#include "testing/RepertoireTemporaire.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

TEST(ParametresServeurHTTP, DefaultsWithoutAFileAndTheFileWrittenAtTheFirstChange)
{
    RepertoireTemporaire repertoire;
    TParametresServeurHTTP p(repertoire.Chemin());
    EXPECT_EQ(p.LireChaine("Port"), "8080");
    EXPECT_EQ(p.LireChaine("PortWS"), "8081");
    EXPECT_TRUE(p.LireBooleen("PublierParent"));
    EXPECT_FALSE(p.LireBooleen("AutoPublication"));
    // These two lines tie the default texts of the declarations to the numeric constants: changing
    // one without the other fails here.
    EXPECT_EQ(p.LireCardinal("TailleMaxCorpsPost"), TailleMaxCorpsPostParDefaut);
    EXPECT_EQ(p.LireCardinal("DelaiMaxFermeture"), DelaiMaxFermetureParDefaut);
    EXPECT_FALSE(p.LireBooleen("publierparent")) << "names are exact";
    EXPECT_EQ(p.LireChaine("PublierParent"), "") << "another type";
    EXPECT_FALSE(std::filesystem::exists(p.CheminFichier()));

    // False means here that nothing had to be written, which the absence of the file confirms.
    EXPECT_FALSE(p.EcrireChaine("Port", "8080")) << "same value";
    EXPECT_FALSE(std::filesystem::exists(p.CheminFichier()));
    EXPECT_FALSE(p.EcrireBooleen("Port", true)) << "another type";
    EXPECT_TRUE(p.EcrireChaine("Port", "9090"));
    std::string contenu;
    ASSERT_TRUE(LireFichier(p.CheminFichier(), contenu));
    // The first change writes all the settings, not just the changed one, so there are as many
    // lines as declarations.
    EXPECT_EQ(std::count(contenu.begin(), contenu.end(), '\n'), static_cast<long>(p.Parametres().size()));
    EXPECT_TRUE(contenu.starts_with("PublierProfesseur\tboolean\t7.0.0.0\ttrue\n"));
    // The leading line break in the searched text makes sure that the name starts a line. The next
    // check shows that an empty value still keeps the TAB before it.
    EXPECT_NE(contenu.find("\nPort\tstring\t7.0.0.0\t9090\n"), std::string::npos);
    EXPECT_NE(contenu.find("\nPortIPPublique\tstring\t7.0.2.0\t\n"), std::string::npos);

    // Read back by a new store: the same values.
    EXPECT_TRUE(p.EcrireBooleen("AutoPublication", true));
    EXPECT_TRUE(p.EcrireCardinal("DureeQuarantaineIPSuspecte", 4));
    TParametresServeurHTTP relu(repertoire.Chemin());
    // Comparing by index works because both stores declare the settings in the same order,
    // whatever the file holds.
    for (size_t i = 0; i < p.Parametres().size(); ++i)
        EXPECT_EQ(relu.Parametres()[i].Valeur, p.Parametres()[i].Valeur) << p.Parametres()[i].Nom;
}

// One file mixes good and bad lines, to show that a refused line leaves its setting at the default
// and does not stop the reading of the others.
TEST(ParametresServeurHTTP, LinesOfTheFile)
{
    RepertoireTemporaire repertoire;
    ASSERT_TRUE(EcrireFichierSur(repertoire / NomFichierParametresServeurHTTP,
                                 "PortIPPublique\tstring\t7.0.0.0\t99\n"      // another version
                                 "IPPublique\tstring\t7.0.0.0\t10.0.0.1\twith\ttabs\r\n"
                                 "BloquerCache\tboolean\t7.0.0.0\tTrue\n"     // True is not true
                                 "PublierParent\tBOOLEAN\t7.0.0.0\t1\n"       // the type word in any case
                                 "DureeQuarantaineIPSuspecte\tcardinal\t7.0.0.0\tabc\n"
                                 "Port\tcardinal\t7.0.0.0\t1\n"              // wrong type
                                 "Inconnu\tstring\t7.0.0.0\tx\n"
                                 "sans tabulation\n\n"));
    TParametresServeurHTTP p(repertoire.Chemin());
    EXPECT_EQ(p.LireChaine("PortIPPublique"), "");
    // Only the first three TABs separate fields; the later ones belong to the value, and the
    // carriage return at the end is removed.
    EXPECT_EQ(p.LireChaine("IPPublique"), "10.0.0.1\twith\ttabs");
    EXPECT_FALSE(p.LireBooleen("BloquerCache"));
    EXPECT_TRUE(p.LireBooleen("PublierParent"));
    // The line is taken, as its name, type and version match; it is the conversion to a number
    // that gives 0.
    EXPECT_EQ(p.LireCardinal("DureeQuarantaineIPSuspecte"), 0u);
    EXPECT_EQ(p.LireChaine("Port"), "8080");
}

// A line that names a setting but is not taken (pasted with an indent,
// typed with spaces, another version or type, fields missing, the name
// mistyped) is told once, with why and the line to write; what is taken
// stays as it was. Lines that name no setting, or one among several, are
// not told.
TEST(ParametresServeurHTTP, ALineNamingASettingButNotTakenIsToldWithTheLineToWrite)
{
    // The order matters: the case at index i becomes line i + 1 of the file, and the checks on
    // avis[0] and avis[4] rely on the first five cases all being told. The ten told cases must
    // also fit within MaxLignesNonPrises, or the last ones would only be counted.
    const struct {
        const char *Ligne;
        const char *Cause;    // empty: not told
        const char *AEcrire;
    } cas[] = {
        {"    CertificatHTTPS\tstring\t7.1.0.0\tcertificat.pem", "un blanc en t\xEAte de ligne",
         "CertificatHTTPS[tab]string[tab]7.1.0.0[tab]certificat.pem"},
        {"\tCleHTTPS\tstring\t7.1.0.0\tcle.pem", "un blanc en t\xEAte de ligne",
         "CleHTTPS[tab]string[tab]7.1.0.0[tab]cle.pem"},
        {"CertificatHTTPS string 7.1.0.0 mon certificat.pem",
         "des espaces entre les champs au lieu d'une tabulation",
         "CertificatHTTPS[tab]string[tab]7.1.0.0[tab]mon certificat.pem"},
        {"CleHTTPS\tstring\t7.0.0.0\tcle.pem", "la version \"7.0.0.0\" au lieu de \"7.1.0.0\"",
         "CleHTTPS[tab]string[tab]7.1.0.0[tab]cle.pem"},
        {"Port\tcardinal\t7.0.0.0\t9090", "le type \"cardinal\" au lieu de \"string\"",
         "Port[tab]string[tab]7.0.0.0[tab]9090"},
        {"portWS\tstring\t7.0.0.0\t9091", "le nom \"portWS\" au lieu de \"PortWS\"",
         "PortWS[tab]string[tab]7.0.0.0[tab]9091"},
        {"CertificatHTTP\tstring\t7.1.0.0\tc.pem", "le nom \"CertificatHTTP\", inconnu, au lieu de \"CertificatHTTPS\"",
         "CertificatHTTPS[tab]string[tab]7.1.0.0[tab]c.pem"},
        {"DelaiMaxFermeture\t10", "le type et la version manquent",
         "DelaiMaxFermeture[tab]cardinal[tab]7.1.0.0[tab]10"},
        {"IPPublique\tstring\t7.0.0.0", "pas de tabulation apr\xE8s la version",
         "IPPublique[tab]string[tab]7.0.0.0[tab]"},
        {"TailleMaxCorpsPost\t\tcardinal\t7.1.0.0\t1000", "plusieurs tabulations entre deux champs",
         "TailleMaxCorpsPost[tab]cardinal[tab]7.1.0.0[tab]1000"},
        {"Inconnu\tstring\t7.0.0.0\tx", "", ""},
        {"sans tabulation", "", ""},
        {"PublierProfesseurW\tboolean\t7.0.0.0\tfalse", "", ""}, // as near PublierProfesseur as ...WS
        {"Pot\tstring\t7.0.0.0\t1", "", ""},                     // too short to be taken for Port
        {"AutoPublication\tboolean\t7.0.0.0\ttrue", "", ""},     // taken
    };
    std::string fichier;
    for (const auto &c : cas)
        fichier += std::string(c.Ligne) + "\n";
    RepertoireTemporaire repertoire;
    ASSERT_TRUE(EcrireFichierSur(repertoire / NomFichierParametresServeurHTTP, fichier));
    TParametresServeurHTTP p(repertoire.Chemin());
    EXPECT_EQ(p.LireChaine("CertificatHTTPS"), "");
    EXPECT_EQ(p.LireChaine("CleHTTPS"), "");
    EXPECT_EQ(p.LireChaine("Port"), "8080");
    EXPECT_EQ(p.LireCardinal("DelaiMaxFermeture"), DelaiMaxFermetureParDefaut);
    EXPECT_TRUE(p.LireBooleen("AutoPublication"));
    const std::vector<std::string> avis = p.AvisLignesNonPrises();
    for (size_t i = 0; i < std::size(cas); ++i) {
        const auto &c = cas[i];
        SCOPED_TRACE(c.Ligne);
        const std::string ligne = p.CheminFichier() + ", ligne " + std::to_string(i + 1) + " non prise (";
        const auto dits = std::count_if(avis.begin(), avis.end(), [&](const std::string &a) { return a.starts_with(ligne); });
        if (*c.Cause == '\0') {
            EXPECT_EQ(dits, 0);
            continue;
        }
        // This has to stop the test when it fails, since the search below uses its result without
        // checking that something was found.
        ASSERT_EQ(dits, 1);
        const std::string &a = *std::find_if(avis.begin(), avis.end(), [&](const std::string &a) { return a.starts_with(ligne); });
        EXPECT_NE(a.find(c.Cause), std::string::npos) << a;
        // The closing quote and the words after it are part of the searched text, so the proposed
        // line must end exactly there. This matters for IPPublique, whose line ends with a TAB and
        // an empty value.
        EXPECT_NE(a.find("la ligne \"" + std::string(c.AEcrire) + "\" (chaque [tab] : une tabulation"), std::string::npos)
            << a;
    }
    EXPECT_NE(avis[0].find("CertificatHTTPS reste vide"), std::string::npos) << avis[0];
    EXPECT_NE(avis[4].find("Port garde la valeur \"8080\""), std::string::npos) << avis[4];

    // A file of junk tells its first lines, then how many more.
    std::string junk;
    // The leading blank makes each line refused while it still names a setting, so all of them
    // count towards the limit.
    for (size_t i = 0; i < MaxLignesNonPrises + 5; ++i)
        junk += " Port\tstring\t7.0.0.0\t" + std::to_string(9000 + i) + "\n";
    ASSERT_TRUE(EcrireFichierSur(repertoire / NomFichierParametresServeurHTTP, junk));
    const std::vector<std::string> borne = TParametresServeurHTTP(repertoire.Chemin()).AvisLignesNonPrises();
    // The extra notice is the summary, which gives the 5 lines beyond the limit.
    ASSERT_EQ(borne.size(), MaxLignesNonPrises + 1);
    EXPECT_NE(borne.back().find(": 5 autre(s) ligne(s) non prise(s)"), std::string::npos) << borne.back();
}

// A line break in a value would add setting lines to the file.
TEST(ParametresServeurHTTP, AValueWithALineBreakIsRefused)
{
    RepertoireTemporaire repertoire;
    TParametresServeurHTTP p(repertoire.Chemin());
    // If this were accepted, the text after the line break would be a well-formed line and would
    // turn AutoPublication on at the next reading.
    EXPECT_FALSE(p.EcrireChaine("IPPublique", "1.2.3.4\nAutoPublication\tboolean\t7.0.0.0\ttrue"));
    EXPECT_FALSE(p.EcrireChaine("IPPublique", "1.2.3.4\r"));
    // The length is given because a string built from the literal alone would end at the NUL and
    // hold just "a".
    EXPECT_FALSE(p.EcrireChaine("IPPublique", std::string("a\0b", 3)));
    EXPECT_EQ(p.LireChaine("IPPublique"), "");
    // Too long is not a reason for refusal: the value is cut, then written.
    EXPECT_TRUE(p.EcrireChaine("IPPublique", std::string(300, 'x')));
    EXPECT_EQ(p.LireChaine("IPPublique").size(), LongueurMaxValeurParametre);
    TParametresServeurHTTP relu(repertoire.Chemin());
    EXPECT_FALSE(relu.LireBooleen("AutoPublication"));
}

TEST(ParametresServeurHTTP, PortsAndPublicAddresses)
{
    // -1 marks a text that must be refused. "99999" passes the length limit and fails on the
    // value, "000080" fails on its length alone, and "8O" ends with the letter O.
    const std::pair<const char *, int> ports[] = {
        {"80", 80}, {"8080", 8080}, {"65535", 65535}, {"1", 1}, {"0", -1},    {"65536", -1}, {"99999", -1},
        {"-80", -1}, {"+80", -1},   {" 80", -1},      {"8O", -1}, {"", -1}, {"000080", -1}, {"0x50", -1},
    };
    for (const auto &[texte, attendu] : ports) {
        uint16_t port = 0;
        EXPECT_EQ(LireNumeroPort(texte, port), attendu >= 0) << texte;
        if (attendu >= 0)
            EXPECT_EQ(port, attendu) << texte;
    }
    const std::pair<const char *, bool> adresses[] = {
        {"192.168.1.20", true},
        {"lycee-exemple.fr", true},
        {"ent.ac-academie.fr", true},
        {"serveur", true},
        {"1.2.3", false},                        // numbers only: an IPv4 address or nothing
        {"256.1.1.1", false},
        {"exemple.fr.", false},
        {"-exemple.fr", false},
        {"exemple-.fr", false},
        {"exemple..fr", false},
        {"exemple.fr:8080", false},
        {"exemple.fr/espace", false},
        {"exemple.fr\" onload=\"alert(1)", false},
        {"ex ample.fr", false},
        {"[::1]", false},
        {"", false},
    };
    for (const auto &[texte, attendu] : adresses)
        EXPECT_EQ(AdressePubliqueValide(texte), attendu) << texte;
    // 63 is the longest label accepted; one more letter is refused although the whole name is
    // still short.
    EXPECT_TRUE(AdressePubliqueValide(std::string(63, 'a') + ".fr"));
    EXPECT_FALSE(AdressePubliqueValide(std::string(64, 'a') + ".fr"));
    std::string long253;
    // 126 times "a." makes 252 characters, and the last "a" brings the name to 253, the longest
    // accepted. Adding "d" gives 254 with a valid last label, "ad", so only the total length can
    // cause the refusal.
    for (int i = 0; i < 126; ++i)
        long253 += "a.";
    long253 += "a";
    EXPECT_TRUE(AdressePubliqueValide(long253));
    EXPECT_FALSE(AdressePubliqueValide(long253 + "d"));
}

} // namespace
