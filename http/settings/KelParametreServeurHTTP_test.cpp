/*
 * Checks the store of HTTP server settings against real files in a temporary directory, then the
 * helpers that read a port number and judge a public address. The file tests put a settings file
 * in place, build a TParametresServeurHTTP on its directory, and compare the values read and the
 * messages of AvisLignesNonPrises with those expected. The file has to be written before the store
 * is built on it; a second store on the same directory then shows what a write really saved.
 * Expected messages are French text in Latin-1 bytes, hence the hex escapes.
 */
#include "http/settings/KelParametreServeurHTTP.h"

#include "foundation/Fichiers.h"
#include "testing/JournalRetenu.h"
#include "testing/RepertoireTemporaire.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

TEST(ParametresServeurHTTP, DefaultsWithoutAFileAndTheFileWrittenAtTheFirstChange)
{
    // Declared ahead of the store, the directory outlives it, since locals are destroyed in
    // reverse order.
    RepertoireTemporaire repertoire;
    TParametresServeurHTTP p(repertoire.Chemin());
    EXPECT_EQ(p.LireChaine("Port"), "8080");
    EXPECT_EQ(p.LireChaine("PortWS"), "8081");
    EXPECT_TRUE(p.LireBooleen("PublierParent"));
    EXPECT_FALSE(p.LireBooleen("AutoPublication"));
    EXPECT_EQ(p.LireCardinal("TailleMaxCorpsPost"), TailleMaxCorpsPostParDefaut);
    EXPECT_EQ(p.LireCardinal("DelaiMaxFermeture"), DelaiMaxFermetureParDefaut);
    EXPECT_FALSE(p.LireBooleen("publierparent")) << "names are exact";
    EXPECT_EQ(p.LireChaine("PublierParent"), "") << "another type";
    // Reading must leave the disk alone: the reads above, hits and misses alike, have made no
    // file.
    EXPECT_FALSE(std::filesystem::exists(p.CheminFichier()));

    // A write answers true when it stored a change, so false covers both an unchanged value and a
    // refused one.
    EXPECT_FALSE(p.EcrireChaine("Port", "8080")) << "same value";
    EXPECT_FALSE(std::filesystem::exists(p.CheminFichier()));
    EXPECT_FALSE(p.EcrireBooleen("Port", true)) << "another type";
    EXPECT_TRUE(p.EcrireChaine("Port", "9090"));
    std::string contenu;
    ASSERT_TRUE(LireFichier(p.CheminFichier(), contenu));
    // The file holds a line for each setting, not just for the one changed, so its line breaks
    // must number the settings exactly. The cast matches the signed count that std::count gives.
    EXPECT_EQ(std::count(contenu.begin(), contenu.end(), '\n'), static_cast<long>(p.Parametres().size()));
    EXPECT_TRUE(contenu.starts_with("PublierProfesseur\tboolean\t7.0.0.0\ttrue\n"));
    // The line break in front anchors the name at the start of a line, and the tab behind it keeps
    // Port from matching PortWS.
    EXPECT_NE(contenu.find("\nPort\tstring\t7.0.0.0\t9090\n"), std::string::npos);
    // An empty value still gets its line, which then ends with the tab after the version.
    EXPECT_NE(contenu.find("\nPortIPPublique\tstring\t7.0.2.0\t\n"), std::string::npos);

    // Read back by a new store: the same values.
    EXPECT_TRUE(p.EcrireBooleen("AutoPublication", true));
    EXPECT_TRUE(p.EcrireCardinal("DureeQuarantaineIPSuspecte", 4));
    TParametresServeurHTTP relu(repertoire.Chemin());
    // Values are compared by index, which relies on both stores listing the settings in the same
    // order. The loop covers the untouched defaults as well as the three changed values.
    for (size_t i = 0; i < p.Parametres().size(); ++i)
        EXPECT_EQ(relu.Parametres()[i].Valeur, p.Parametres()[i].Valeur) << p.Parametres()[i].Nom;
}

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
    // The first three tabs split the line and later ones belong to the value, so "with" and "tabs"
    // stay parted by theirs; the \r of the line end is removed.
    EXPECT_EQ(p.LireChaine("IPPublique"), "10.0.0.1\twith\ttabs");
    EXPECT_FALSE(p.LireBooleen("BloquerCache"));
    // For a boolean, 1 counts as true, and the type word BOOLEAN is accepted although setting
    // names must match exactly.
    EXPECT_TRUE(p.LireBooleen("PublierParent"));
    // A cardinal whose text is no number, here abc, reads as 0 and raises no error.
    EXPECT_EQ(p.LireCardinal("DureeQuarantaineIPSuspecte"), 0u);
    // Port is a string setting, so the line that calls it a cardinal leaves 8080 in place.
    EXPECT_EQ(p.LireChaine("Port"), "8080");
}

// Every line that is not taken is told once with its number and why: for
// the setting it stands for (pasted with an indent, typed with spaces or
// no-break spaces, written "name = value", another version or type, fields
// missing, the name mistyped or of the files of HTTPS), the line to write,
// and nothing else where no setting is sure (a name of no setting, or as
// near to two); what is taken stays as it was.
TEST(ParametresServeurHTTP, EveryLineNotTakenIsToldWithTheLineToWriteForTheSettingMeantOnly)
{
    // A row is one line of a settings file with the message expected for it. Several rows share a
    // file and may name the same setting, which works because the rows with a cause must leave the
    // values untouched.
    const struct {
        const char *Ligne;
        // Null when the line must raise no message. Some literals are split, as in "\xE9" "crite",
        // because c is a hex digit and would otherwise be read as part of the escape.
        const char *Cause;
        // Tabs are spelled [tab], as in the message itself, where a real tab could not be told
        // from spaces.
        const char *AEcrire; // empty: no line to write
        const char *Conseil; // what else is said (empty: nothing is checked)
        bool Https;          // a certificate or key of HTTPS
    } cas[] = {
        {"    CertificatHTTPS\tstring\t7.1.0.0\tcertificat.pem", "un blanc en t\xEAte de ligne",
         "CertificatHTTPS[tab]string[tab]7.1.0.0[tab]certificat.pem", "CertificatHTTPS reste vide", true},
        {"\tCleHTTPS\tstring\t7.1.0.0\tcle.pem", "un blanc en t\xEAte de ligne",
         "CleHTTPS[tab]string[tab]7.1.0.0[tab]cle.pem", "", true},
        {"CertificatHTTPS string 7.1.0.0 mon certificat.pem",
         "des espaces entre les champs au lieu d'une tabulation",
         "CertificatHTTPS[tab]string[tab]7.1.0.0[tab]mon certificat.pem", "", true},
        {"CleHTTPS\tstring\t7.0.0.0\tcle.pem", "la version \"7.0.0.0\" au lieu de \"7.1.0.0\"",
         "CleHTTPS[tab]string[tab]7.1.0.0[tab]cle.pem", "", true},
        {"Port\tcardinal\t7.0.0.0\t9090", "le type \"cardinal\" au lieu de \"string\"",
         "Port[tab]string[tab]7.0.0.0[tab]9090", "Port garde la valeur \"8080\"", false},
        {"portWS\tstring\t7.0.0.0\t9091", "le nom \"portWS\" au lieu de \"PortWS\"",
         "PortWS[tab]string[tab]7.0.0.0[tab]9091", "", false},
        {"CertificatHTTP\tstring\t7.1.0.0\tc.pem", "le nom \"CertificatHTTP\", inconnu, au lieu de \"CertificatHTTPS\"",
         "CertificatHTTPS[tab]string[tab]7.1.0.0[tab]c.pem", "", true},
        {"Prot\tstring\t7.0.0.0\t9090", "le nom \"Prot\", inconnu, au lieu de \"Port\"",
         "Port[tab]string[tab]7.0.0.0[tab]9090", "", false},
        {"DelaiMaxFermeture\t10", "le type et la version manquent",
         "DelaiMaxFermeture[tab]cardinal[tab]7.1.0.0[tab]10", "", false},
        {"IPPublique\tstring\t7.0.0.0", "pas de tabulation apr\xE8s la version",
         "IPPublique[tab]string[tab]7.0.0.0[tab]", "", false},
        {"TailleMaxCorpsPost\t\tcardinal\t7.1.0.0\t1000", "plusieurs tabulations entre deux champs",
         "TailleMaxCorpsPost[tab]cardinal[tab]7.1.0.0[tab]1000", "", false},
        // As other servers' files are written: the value is what follows "=".
        {"CertificatHTTPS=certificat.pem", "\xE9" "crite \"nom = valeur\"",
         "CertificatHTTPS[tab]string[tab]7.1.0.0[tab]certificat.pem", "", true},
        {"CertificatHTTPS = \"certificat.pem\" ", "\xE9" "crite \"nom = valeur\"",
         "CertificatHTTPS[tab]string[tab]7.1.0.0[tab]certificat.pem", "", true},
        // No-break spaces look like spaces: Latin-1, and UTF-8 from an editor.
        {"CleHTTPS\xA0string\xA0" "7.1.0.0\xA0" "cle.pem", "des espaces ins\xE9" "cables entre les champs",
         "CleHTTPS[tab]string[tab]7.1.0.0[tab]cle.pem", "", true},
        {"Port\xC2\xA0string\xC2\xA0" "7.0.0.0\xC2\xA0" "9090\xC2\xA0", "des espaces ins\xE9" "cables entre les champs",
         "Port[tab]string[tab]7.0.0.0[tab]9090", "", false},
        // Names of no setting that tell the file they give.
        {"CertificatTLS\tstring\t7.1.0.0\tcertificat.pem", "le nom \"CertificatTLS\", inconnu, au lieu de \"CertificatHTTPS\"",
         "CertificatHTTPS[tab]string[tab]7.1.0.0[tab]certificat.pem", "", true},
        {"CleTLS\tstring\t7.1.0.0\tcle.pem", "le nom \"CleTLS\", inconnu, au lieu de \"CleHTTPS\"",
         "CleHTTPS[tab]string[tab]7.1.0.0[tab]cle.pem", "", true},
        {"SSLCertificateKeyFile /etc/ssl/site.pem", "le nom \"SSLCertificateKeyFile\", inconnu, au lieu de \"CleHTTPS\"",
         "CleHTTPS[tab]string[tab]7.1.0.0[tab]/etc/ssl/site.pem", "", true},
        {"FichierTLS\tstring\t7.1.0.0\tsite.pem", "le nom \"FichierTLS\" n'est celui d'aucun param\xE8tre", "",
         "le certificat de HTTPS se donne par la ligne \"CertificatHTTPS[tab]string[tab]7.1.0.0[tab]<fichier>\", "
         "sa cl\xE9 par la ligne \"CleHTTPS[tab]string[tab]7.1.0.0[tab]<fichier>\"",
         true},
        // A name two letters off a short one is as near to others: no setting
        // is named for it, nor the other service's port for the web port.
        {"PortWeb\tstring\t7.0.0.0\t28884", "le nom \"PortWeb\" n'est celui d'aucun param\xE8tre", "",
         "le port du service web se donne par le param\xE8tre Port, celui du service SOAP par PortWS", false},
        {"PublierProfesseurW\tboolean\t7.0.0.0\tfalse",
         "n'est celui d'aucun param\xE8tre ; il est aussi proche de \"PublierProfesseur\" que de \"PublierProfesseurWS\"", "", "",
         false},
        {"Pot\tstring\t7.0.0.0\t1", "le nom \"Pot\" n'est celui d'aucun param\xE8tre", "", "", false},
        {"Inconnu\tstring\t7.0.0.0\tx", "le nom \"Inconnu\" n'est celui d'aucun param\xE8tre", "", "", false},
        {"sans tabulation", "le nom \"sans\" n'est celui d'aucun param\xE8tre", "", "", false},
        {"# CertificatHTTPS\tstring\t7.1.0.0\tancien.pem", "un commentaire", "", "", false},
        {"AutoPublication\tboolean\t7.0.0.0\ttrue", nullptr, "", "", false}, // taken
        {" \t ", nullptr, "", "", false},                                   // blank
    };
    // Files of a few lines each, well within the lines told.
    constexpr size_t LignesParFichier = 10;
    RepertoireTemporaire repertoire;
    // The rows go through in slices of ten, each slice in a fresh file read by a fresh store. With
    // 27 rows the slices are 0 to 9, 10 to 19 and 20 to 26; std::min keeps the last one within the
    // table.
    for (size_t debut = 0; debut < std::size(cas); debut += LignesParFichier) {
        const size_t fin = std::min(debut + LignesParFichier, std::size(cas));
        std::string fichier;
        for (size_t i = debut; i < fin; ++i)
            fichier += std::string(cas[i].Ligne) + "\n";
        ASSERT_TRUE(EcrireFichierSur(repertoire / NomFichierParametresServeurHTTP, fichier));
        TParametresServeurHTTP p(repertoire.Chemin());
        // A message may know which setting was meant and spell out the right line, yet the value
        // must stay at its default: the store suggests a correction and does not apply it.
        for (const char *chaine : {"CertificatHTTPS", "CleHTTPS", "IPPublique"})
            EXPECT_EQ(p.LireChaine(chaine), "") << chaine;
        EXPECT_EQ(p.LireChaine("Port"), "8080");
        EXPECT_EQ(p.LireChaine("PortWS"), "8081");
        EXPECT_EQ(p.LireCardinal("DelaiMaxFermeture"), DelaiMaxFermetureParDefaut);
        EXPECT_EQ(p.LireCardinal("TailleMaxCorpsPost"), TailleMaxCorpsPostParDefaut);
        // True is expected for the last file alone, so the AutoPublication row has to stay in the
        // last slice. It is row 25 now; with 31 rows in the table it would sit in the third of
        // four files and this check would fail.
        EXPECT_EQ(p.LireBooleen("AutoPublication"), fin == std::size(cas));
        const std::vector<std::string> avis = p.AvisLignesNonPrises();
        for (size_t i = debut; i < fin; ++i) {
            const auto &c = cas[i];
            SCOPED_TRACE(c.Ligne);
            const std::string ligne = p.CheminFichier() + ", ligne " + std::to_string(i - debut + 1) + " non prise (";
            const auto dits =
                std::count_if(avis.begin(), avis.end(), [&](const std::string &a) { return a.starts_with(ligne); });
            // A line that is taken and a blank one both stay silent, though they still count in
            // the numbering.
            if (c.Cause == nullptr) {
                EXPECT_EQ(dits, 0);
                continue;
            }
            // Exactly one message per line; the ASSERT also guards the search below, whose result
            // is dereferenced without a test for the end.
            ASSERT_EQ(dits, 1);
            const std::string &a =
                *std::find_if(avis.begin(), avis.end(), [&](const std::string &a) { return a.starts_with(ligne); });
            EXPECT_NE(a.find(c.Cause), std::string::npos) << a;
            // Where a correction is sure the message must quote it in full; otherwise it must not
            // contain the invitation to write another line at all.
            if (*c.AEcrire != '\0')
                EXPECT_NE(a.find("la ligne \"" + std::string(c.AEcrire) + "\" (chaque [tab] : une tabulation"),
                          std::string::npos)
                    << a;
            else
                EXPECT_EQ(a.find("crivez \xE0 sa place"), std::string::npos) << a;
            // An empty Conseil is found at position 0 of whatever message, so such rows pass here
            // without a condition around the check.
            EXPECT_NE(a.find(c.Conseil), std::string::npos) << a;
            // The structured list must agree with the messages: the same line is looked up by its
            // number to read its Https mark.
            const auto l = std::find_if(p.LignesNonPrises().begin(), p.LignesNonPrises().end(),
                                        [&](const LigneParametreNonPrise &l) { return l.Numero == i - debut + 1; });
            ASSERT_NE(l, p.LignesNonPrises().end());
            EXPECT_EQ(l->Https, c.Https);
        }
    }

    // A file of junk tells its first lines, then how many more.
    std::string junk;
    // The leading space makes each line one to refuse, and the growing port number makes each text
    // different.
    for (size_t i = 0; i < MaxLignesNonPrises + 5; ++i)
        junk += " Port\tstring\t7.0.0.0\t" + std::to_string(9000 + i) + "\n";
    ASSERT_TRUE(EcrireFichierSur(repertoire / NomFichierParametresServeurHTTP, junk));
    // The result is kept as a vector of its own, not a reference, because the store it comes from
    // is a temporary that is gone after this statement.
    const std::vector<std::string> borne = TParametresServeurHTTP(repertoire.Chemin()).AvisLignesNonPrises();
    // One message for each line up to the limit, plus a last one that counts the 5 left over.
    ASSERT_EQ(borne.size(), MaxLignesNonPrises + 1);
    EXPECT_NE(borne.back().find(": 5 autre(s) ligne(s) non prise(s)"), std::string::npos) << borne.back();
}

// The file as editors write it: a byte-order mark before the first line
// (skipped), line ends of two characters, blanks after a value (not part
// of it); saved in UTF-16, it is told whole, its settings keeping their
// defaults.
TEST(ParametresServeurHTTP, TheFileAsEditorsWriteIt)
{
    RepertoireTemporaire repertoire;
    // The byte-order mark stands in its own literal: the C that follows is a hex digit and would
    // be drawn into the \xBF escape.
    ASSERT_TRUE(EcrireFichierSur(repertoire / NomFichierParametresServeurHTTP,
                                 "\xEF\xBB\xBF" "CertificatHTTPS\tstring\t7.1.0.0\tcertificat.pem\r\n"
                                 "CleHTTPS\tstring\t7.1.0.0\tcle.pem \r\n"
                                 "Port\tstring\t7.0.0.0\t28884 \r\n"
                                 "PortWS\tstring\t7.0.0.0\t 28885\t\r\n"
                                 "AutoPublication\tboolean\t7.0.0.0\ttrue  \r\n"));
    const TParametresServeurHTTP p(repertoire.Chemin());
    EXPECT_EQ(p.LireChaine("CertificatHTTPS"), "certificat.pem");
    EXPECT_EQ(p.LireChaine("CleHTTPS"), "cle.pem");
    EXPECT_EQ(p.LireChaine("Port"), "28884");
    // The blank in front of the value goes too: " 28885" followed by a tab reads as 28885. Kept
    // blanks would matter for a port, as LireNumeroPort refuses " 80".
    EXPECT_EQ(p.LireChaine("PortWS"), "28885");
    EXPECT_TRUE(p.LireBooleen("AutoPublication"));
    // The streamed message is evaluated when the check fails, that is when the list has an entry,
    // so front() is not called on an empty list.
    EXPECT_TRUE(p.AvisLignesNonPrises().empty()) << p.AvisLignesNonPrises().front();

    // Builds little-endian UTF-16 by hand: the mark FF FE, then each ASCII character followed by a
    // zero byte, so P becomes 50 00. The braces make a string of two characters, the zero
    // included.
    std::string utf16 = "\xFF\xFE";
    for (char c : std::string("Port\tstring\t7.0.0.0\t9090\r\n"))
        utf16 += std::string{c, '\0'};
    ASSERT_TRUE(EcrireFichierSur(repertoire / NomFichierParametresServeurHTTP, utf16));
    const TParametresServeurHTTP unicode(repertoire.Chemin());
    EXPECT_EQ(unicode.LireChaine("Port"), "8080");
    // One message for the whole file, not one per line, since no line of it can be read.
    ASSERT_EQ(unicode.AvisLignesNonPrises().size(), 1u);
    EXPECT_EQ(unicode.AvisLignesNonPrises()[0],
              unicode.CheminFichier() + " est enregistr\xE9 en UTF-16 (\"Unicode\") : aucune de ses lignes n'est prise, "
                                        "chaque param\xE8tre garde sa valeur par d\xE9" "faut. Enregistrez-le en UTF-8 "
                                        "ou en ANSI");
}

// A setting given twice, as an operator adds lines above or below those
// of the file the program wrote (every setting on its line, the pair of
// HTTPS empty): the first line that gives a value is taken, whatever line
// of an empty value comes first; every other line of it is told with the
// line taken, as something to mend when it gives another value. The
// window's next rewrite keeps the value taken, on one line, and journals
// the lines it leaves out.
TEST(ParametresServeurHTTP, ASettingGivenTwiceTakesTheFirstValueAndTellsTheOther)
{
    RepertoireTemporaire repertoire;
    std::string programme;
    {
        TParametresServeurHTTP p(repertoire.Chemin());
        // The value must differ from the default 8080, or the write would change nothing and leave
        // no file to read back.
        ASSERT_TRUE(p.EcrireChaine("Port", "9090"));
        ASSERT_TRUE(LireFichier(p.CheminFichier(), programme));
    }
    const size_t lignesProgramme = static_cast<size_t>(std::count(programme.begin(), programme.end(), '\n'));
    const auto numero = [&programme](const std::string &nom, size_t avant) {
        const size_t position = programme.find("\n" + nom + "\t");
        return avant + 2 + static_cast<size_t>(std::count(programme.begin(), programme.begin() + position, '\n'));
    };
    // Two lines, which is why the row that puts them on top calls numero with 2.
    const std::string paire = "CertificatHTTPS\tstring\t7.1.0.0\tcertificat.pem\nCleHTTPS\tstring\t7.1.0.0\tcle.pem\n";
    // A row surrounds the program's file with a head or a tail and says what must come of it. With
    // the pair below, the program's empty lines come first and still lose to the later lines that
    // hold a value. With the port, both lines hold one, so the upper wins: 9191 from a head, 9090
    // against a tail.
    const struct {
        const char *Nom;
        std::string Tete, Queue;
        std::string Certificat, Cle, Port;
        size_t NonPrises;
        // Fragments of messages; several may belong to the same message, but each must occur in
        // exactly one.
        std::vector<std::string> Dits; // each told once
        // True in the two rows where the lines disagree, 9191 against 9090. An empty line or a
        // repeated value leaves nothing to choose; "9090 " equals 9090 once its trailing blank is
        // dropped.
        bool AReprendre;
    } cas[] = {
        {"the pair of HTTPS above the program's own lines", paire, "", "certificat.pem", "cle.pem", "9090", 2,
         {", ligne " + std::to_string(numero("CertificatHTTPS", 2)) +
              " non prise (CertificatHTTPS est donn\xE9 aussi \xE0 la ligne 1, qui est prise : d'un param\xE8tre "
              "donn\xE9 plusieurs fois, la premi\xE8re ligne qui lui donne une valeur est prise",
          ", ligne " + std::to_string(numero("CleHTTPS", 2)) +
              " non prise (CleHTTPS est donn\xE9 aussi \xE0 la ligne 2, qui est prise",
          ") : vide, elle ne change rien ; CleHTTPS prend la valeur \"cle.pem\" de la ligne 2 ; la prochaine "
          "r\xE9\xE9" "criture du fichier par la fen\xEAtre des param\xE8tres n'en garde que la ligne 2"},
         false},
        {"the pair of HTTPS below them", "", paire, "certificat.pem", "cle.pem", "9090", 2,
         {", ligne " + std::to_string(numero("CertificatHTTPS", 0)) +
          " non prise (CertificatHTTPS est donn\xE9 aussi \xE0 la ligne " + std::to_string(lignesProgramme + 1)},
         false},
        {"a port above", "Port\tstring\t7.0.0.0\t9191\n", "", "", "", "9191", 1,
         {", ligne " + std::to_string(numero("Port", 1)) + " non prise (Port est donn\xE9 aussi \xE0 la ligne 1",
          ": Port prend la valeur \"9191\" de la ligne 1, et non \"9090\". Gardez une seule ligne Port, de la valeur "
          "voulue"},
         true},
        {"a port below", "", "Port\tstring\t7.0.0.0\t9191\n", "", "", "9090", 1,
         {", ligne " + std::to_string(lignesProgramme + 1) + " non prise (Port est donn\xE9 aussi \xE0 la ligne " +
          std::to_string(numero("Port", 0)) + ", qui est prise",
          ": Port prend la valeur \"9090\" de la ligne " + std::to_string(numero("Port", 0)) + ", et non \"9191\""},
         true},
        {"the same port again", "Port\tstring\t7.0.0.0\t9090 \n", "", "", "", "9090", 1,
         {"non prise (Port est donn\xE9 aussi \xE0 la ligne 1", ": elle donne la m\xEAme valeur que la ligne 1"}, false},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Nom);
        // The file is restored at each turn, because the rewrite further down drops the added
        // lines and changes BloquerCache.
        ASSERT_TRUE(EcrireFichierSur(repertoire / NomFichierParametresServeurHTTP, c.Tete + programme + c.Queue));
        TParametresServeurHTTP p(repertoire.Chemin());
        EXPECT_EQ(p.LireChaine("CertificatHTTPS"), c.Certificat);
        EXPECT_EQ(p.LireChaine("CleHTTPS"), c.Cle);
        EXPECT_EQ(p.LireChaine("Port"), c.Port);
        const std::vector<std::string> avis = p.AvisLignesNonPrises();
        EXPECT_EQ(avis.size(), c.NonPrises);
        std::string tout;
        for (const std::string &a : avis)
            tout += a + "\n";
        for (const std::string &dit : c.Dits) {
            const auto dits = std::count_if(avis.begin(), avis.end(),
                                            [&dit](const std::string &a) { return a.find(dit) != std::string::npos; });
            EXPECT_EQ(dits, 1) << dit << "\n" << tout;
        }
        EXPECT_EQ(p.LignesAReprendre(), c.AReprendre) << tout;

        // The window changes a setting: the file holds each one once, of
        // the value taken, and the journal the lines left out.
        JournalRetenu journal;
        // A real change is needed to make the store rewrite the file; the program's file has
        // BloquerCache at false.
        ASSERT_TRUE(p.EcrireBooleen("BloquerCache", true));
        std::string reecrit;
        ASSERT_TRUE(LireFichier(p.CheminFichier(), reecrit));
        // The count is back to that of the program's file: a pair added above or below brought two
        // lines more, and the rewrite has removed them.
        EXPECT_EQ(static_cast<size_t>(std::count(reecrit.begin(), reecrit.end(), '\n')), lignesProgramme);
        TParametresServeurHTTP relu(repertoire.Chemin());
        EXPECT_TRUE(relu.LignesNonPrises().empty());
        // Checks that the rewrite saved the value that was taken, not the one of the program's old
        // line: 9191 must survive in the row with the port above.
        EXPECT_EQ(relu.LireChaine("CertificatHTTPS"), c.Certificat);
        EXPECT_EQ(relu.LireChaine("Port"), c.Port);
        // After the rewrite p still lists the lines refused at loading, with the number and text
        // they had in the old file, and the journal must quote both.
        ASSERT_EQ(journal.Nombre("n'y sont plus : ligne " + std::to_string(p.LignesNonPrises()[0].Numero) + " \"" +
                                 p.LignesNonPrises()[0].Texte + "\""),
                  1u)
            << journal.Tout();
        // Going back to false is a second change, but the lines were already reported as dropped,
        // so the count stays at 1.
        EXPECT_TRUE(p.EcrireBooleen("BloquerCache", false));
        EXPECT_EQ(journal.Nombre("n'y sont plus"), 1u) << "once";
    }
}

// Comments need no mending: told as lines the next rewrite leaves out.
TEST(ParametresServeurHTTP, CommentsAreToldAsNothingToMend)
{
    RepertoireTemporaire repertoire;
    // Both ; and # open a comment, and the setting under them is still taken.
    ASSERT_TRUE(EcrireFichierSur(repertoire / NomFichierParametresServeurHTTP,
                                 "; les ports de l'\xE9" "cole\n# HTTPS\nPort\tstring\t7.0.0.0\t9090\n"));
    TParametresServeurHTTP p(repertoire.Chemin());
    EXPECT_EQ(p.LireChaine("Port"), "9090");
    ASSERT_EQ(p.AvisLignesNonPrises().size(), 2u);
    EXPECT_NE(p.AvisLignesNonPrises()[0].find("un commentaire, que le fichier ne garde pas : le programme le "
                                              "r\xE9\xE9" "crit sans \xE0 chaque changement"),
              std::string::npos)
        << p.AvisLignesNonPrises()[0];
    EXPECT_FALSE(p.LignesAReprendre());
    // The comment alone would ask for nothing; the indented Port line below it is what turns the
    // answer to true.
    ASSERT_TRUE(EcrireFichierSur(repertoire / NomFichierParametresServeurHTTP, "# HTTPS\n Port\tstring\t7.0.0.0\t9090\n"));
    EXPECT_TRUE(TParametresServeurHTTP(repertoire.Chemin()).LignesAReprendre());
}

// A line break in a value would add setting lines to the file.
TEST(ParametresServeurHTTP, AValueWithALineBreakIsRefused)
{
    RepertoireTemporaire repertoire;
    TParametresServeurHTTP p(repertoire.Chemin());
    EXPECT_FALSE(p.EcrireChaine("IPPublique", "1.2.3.4\nAutoPublication\tboolean\t7.0.0.0\ttrue"));
    EXPECT_FALSE(p.EcrireChaine("IPPublique", "1.2.3.4\r"));
    // The explicit length 3 keeps the zero byte and the b; built from the bare literal, the string
    // would stop at "a" and be an acceptable value.
    EXPECT_FALSE(p.EcrireChaine("IPPublique", std::string("a\0b", 3)));
    EXPECT_EQ(p.LireChaine("IPPublique"), "");
    // Length is no ground for refusal: the 300 characters are accepted, and what is kept measures
    // LongueurMaxValeurParametre.
    EXPECT_TRUE(p.EcrireChaine("IPPublique", std::string(300, 'x')));
    EXPECT_EQ(p.LireChaine("IPPublique").size(), LongueurMaxValeurParametre);
    TParametresServeurHTTP relu(repertoire.Chemin());
    EXPECT_FALSE(relu.LireBooleen("AutoPublication"));
}

TEST(ParametresServeurHTTP, PortsAndPublicAddresses)
{
    // -1 marks a text to refuse. A port is plain digits worth 1 to 65535: no sign, blank, hex
    // prefix or letter O. Values past the range must be caught before they reach the 16-bit
    // result, where 65536 would wrap to 0 and 99999 to 34463.
    const std::pair<const char *, int> ports[] = {
        {"80", 80}, {"8080", 8080}, {"65535", 65535}, {"1", 1}, {"0", -1},    {"65536", -1}, {"99999", -1},
        {"-80", -1}, {"+80", -1},   {" 80", -1},      {"8O", -1}, {"", -1}, {"000080", -1}, {"0x50", -1},
    };
    for (const auto &[texte, attendu] : ports) {
        uint16_t port = 0;
        EXPECT_EQ(LireNumeroPort(texte, port), attendu >= 0) << texte;
        if (attendu >= 0) {
            // The port is compared on success alone; what it holds after a refusal is left open.
            EXPECT_EQ(port, attendu) << texte;
        }
    }
    // Accepted are IPv4 addresses and host names, bare of port, path or brackets. The labels of a
    // name may not be empty nor begin or end with a hyphen, and a final dot is refused. The quote
    // and the blank are refused too, so an accepted address cannot close a quoted attribute in a
    // page.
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
    // A label holds up to 63 characters, the limit of DNS, so 64 is the first length refused.
    EXPECT_TRUE(AdressePubliqueValide(std::string(63, 'a') + ".fr"));
    EXPECT_FALSE(AdressePubliqueValide(std::string(64, 'a') + ".fr"));
    // 126 times "a." makes 252 characters, and the last "a" brings the name to 253, the longest
    // accepted. Adding "d" gives 254 while the last label, "ad", stays short, so the total length
    // alone causes the refusal.
    std::string long253;
    for (int i = 0; i < 126; ++i)
        long253 += "a.";
    long253 += "a";
    EXPECT_TRUE(AdressePubliqueValide(long253));
    EXPECT_FALSE(AdressePubliqueValide(long253 + "d"));
}

} // namespace
