/*
 * Checks the journal by writing events into a temporary folder and comparing what the day file
 * then holds after its page head. One test sets a manual clock, so that the file name and the
 * times are known, and moves it on to see the next day's file begin. The other sends awkward
 * request texts through the writer, runs the page's own script with node and compares the texts
 * that come back. It therefore needs a node command that the shell can find.
 */
#include "http/JournalEvenementsHttp.h"

#include "foundation/Calendrier.h"
#include "foundation/Collation.h"
#include "foundation/Fichiers.h"
#include "foundation/Horloge.h"
#include "foundation/Traduc.h"
#include "http/CryptageInternet.h"
#include "testing/RepertoireTemporaire.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace {

// The search resumes one character after a hit, so overlapping matches count: "aa" is found twice
// in "aaa".
size_t Occurrences(const std::string &texte, const std::string &motif)
{
    size_t n = 0;
    for (size_t p = texte.find(motif); p != std::string::npos; p = texte.find(motif, p + 1))
        ++n;
    return n;
}

TEST(JournalEvenementsHttp, OneFileADayWithItsHeadThenOneLinePerEvent)
{
    RepertoireTemporaire repertoire;
    // The expected file name and the "15:04:31" of the lines below come from this clock. It is
    // declared before its guard, so it is destroyed after it.
    HorlogeManuelle horloge(EncoderDate(2026, 9, 3) + EncoderHeure(15, 4, 31));
    GardeHorloge garde(&horloge);
    TJournalEvenements journal(repertoire / "journaux/evenements/");
    EXPECT_EQ(journal.FichierDuJour(), repertoire / "journaux/evenements/2026-09-03.log");

    EvenementHttp refuse{"192.168.1.20", "GET", "/a/b.htm", 404, ""};
    ASSERT_TRUE(journal.Journaliser(refuse));
    EvenementHttp page{"10.0.0.1", "POST", "/aiguillageparent.htm", 200,
                       TexteSuiviConnexion("12", "Linux", "Firefox", "<LI>Onglets parent")};
    ASSERT_TRUE(journal.Journaliser(page));
    std::string contenu;
    ASSERT_TRUE(LireFichier(journal.FichierDuJour(), contenu));
    ASSERT_TRUE(contenu.starts_with(EnteteJournalHtml() + "\n"));
    // The + 1 skips the line feed that follows the head.
    const std::string lignes = contenu.substr(EnteteJournalHtml().size() + 1);
    EXPECT_EQ(lignes,
              "<SCRIPT>AjouterEvenement (\"15:04:31\", \"192.168.1.20\", \"GET\", \"\\\\a\\\\b.htm\", \"404\", "
              "\"\", \"\", \"\", \"\");</SCRIPT>\n"
              "<SCRIPT>AjouterEvenement (\"15:04:31\", \"10.0.0.1\", \"POST\", \"\\\\aiguillageparent.htm\", "
              "\"200\", \"12\", \"Linux\", \"Firefox\", \"\\x3CLI\\x3EOnglets parent\");</SCRIPT>\n");

    // 86,400,000 milliseconds are one day, so the next event belongs in the file of 4 September.
    horloge.Avancer(24 * 3600 * 1000);
    ASSERT_TRUE(journal.Journaliser(refuse));
    ASSERT_TRUE(LireFichier(repertoire / "journaux/evenements/2026-09-04.log", contenu));
    // The opening quote in the motif restricts the count to calls whose first argument is a
    // literal.
    EXPECT_EQ(Occurrences(contenu, "AjouterEvenement (\""), 1u);
}

// Whatever a request holds, its line is one call of the viewer, which gets
// the texts back as they were (checked by running the page's script).
TEST(JournalEvenementsHttp, RequestTextsStayInsideTheirScriptCall)
{
    RepertoireTemporaire repertoire;
    TJournalEvenements journal(repertoire.Chemin());
    const std::vector<std::string> chemins = {
        "/a\"b", "/</SCRIPT><script>alert(1)</script>", "/x\\\\y\\", "/ligne\r\nsuivante", "/caf\xe9\x01\x7f'",
        "/\");alert(1);(\""};
    for (const std::string &chemin : chemins)
        ASSERT_TRUE(journal.Journaliser({"127.0.0.1", "GET", chemin, 404, TexteSuiviConnexion("1", "s\"", "</script>", "m\\")}));
    std::string contenu;
    ASSERT_TRUE(LireFichier(journal.FichierDuJour(), contenu));
    const std::string lignes = contenu.substr(EnteteJournalHtml().size() + 1);
    EXPECT_EQ(Occurrences(lignes, "<SCRIPT>"), chemins.size());
    EXPECT_EQ(Occurrences(lignes, "</SCRIPT>"), chemins.size());
    // Tag names ignore case in HTML, so a closing tag is looked for in lower case as well.
    EXPECT_EQ(Occurrences(MinusculesLatin1(lignes), "</script>"), chemins.size());

    // The viewer's script and every line, run by node.
    const size_t debut = contenu.find("<SCRIPT>") + 8;
    // The 8 added above is the length of "<SCRIPT>", here and in the loop below.
    const std::string script = contenu.substr(debut, contenu.find("</SCRIPT>") - debut);
    std::string programme = script + "\n";
    for (size_t p = lignes.find("<SCRIPT>"); p != std::string::npos; p = lignes.find("<SCRIPT>", p + 1))
        programme += lignes.substr(p + 8, lignes.find("</SCRIPT>", p) - p - 8) + "\n";
    // Hexadecimal keeps each event on one output line, even when its path holds a line break.
    programme += "for (let i = 0; i < NbrEvenements; i++) "
                 "console.log(Buffer.from(TableauEvenements[i].Textes.join('|'), 'latin1').toString('hex'));\n";
    // Node reads its source as UTF-8, hence the conversion; the script's 'latin1' buffer turns the
    // characters back into single bytes.
    ASSERT_TRUE(EcrireFichierSur(repertoire / "page.js", Latin1VersUtf8(programme)));
    const std::string commande = "node '" + repertoire / "page.js" + "' > '" + repertoire / "sortie" + "' 2>&1";
    ASSERT_EQ(std::system(commande.c_str()), 0);
    std::string sortie;
    ASSERT_TRUE(LireFichier(repertoire / "sortie", sortie));
    std::istringstream flux(sortie);
    size_t n = 0;
    for (std::string hexa; std::getline(flux, hexa) && n < chemins.size(); ++n) {
        std::string textes;
        ASSERT_TRUE(HexaVersTexte(hexa, textes)) << hexa;
        std::string chemin = chemins[n];
        for (char &c : chemin)
            if (c == '/')
                c = '\\';
        // Only the end is compared, because the time that comes first is not fixed in this test.
        EXPECT_TRUE(textes.ends_with("|127.0.0.1|GET|" + chemin + "|404|1|s\"|</script>|m\\")) << textes;
    }
    EXPECT_EQ(n, chemins.size());
}

} // namespace
