#include "http/door/JournalEvenementsHttp.h"

#include "foundation/Calendrier.h"
#include "foundation/Collation.h"
#include "foundation/Fichiers.h"
#include "foundation/Horloge.h"
#include "foundation/Journal.h"
#include "foundation/Traduc.h"
#include "http/kit/CryptageInternet.h"
#include "testing/RepertoireTemporaire.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace {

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
    const std::string lignes = contenu.substr(EnteteJournalHtml().size() + 1);
    EXPECT_EQ(lignes,
              "<SCRIPT>AjouterEvenement (\"15:04:31\", \"192.168.1.20\", \"GET\", \"\\\\a\\\\b.htm\", \"404\", "
              "\"\", \"\", \"\", \"\");</SCRIPT>\n"
              "<SCRIPT>AjouterEvenement (\"15:04:31\", \"10.0.0.1\", \"POST\", \"\\\\aiguillageparent.htm\", "
              "\"200\", \"12\", \"Linux\", \"Firefox\", \"\\x3CLI\\x3EOnglets parent\");</SCRIPT>\n");

    horloge.Avancer(24 * 3600 * 1000);
    ASSERT_TRUE(journal.Journaliser(refuse));
    ASSERT_TRUE(LireFichier(repertoire / "journaux/evenements/2026-09-04.log", contenu));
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
    EXPECT_EQ(Occurrences(MinusculesLatin1(lignes), "</script>"), chemins.size());

    // The viewer's script and every line, run by node.
    const size_t debut = contenu.find("<SCRIPT>") + 8;
    const std::string script = contenu.substr(debut, contenu.find("</SCRIPT>") - debut);
    std::string programme = script + "\n";
    for (size_t p = lignes.find("<SCRIPT>"); p != std::string::npos; p = lignes.find("<SCRIPT>", p + 1))
        programme += lignes.substr(p + 8, lignes.find("</SCRIPT>", p) - p - 8) + "\n";
    programme += "for (let i = 0; i < NbrEvenements; i++) "
                 "console.log(Buffer.from(TableauEvenements[i].Textes.join('|'), 'latin1').toString('hex'));\n";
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
        EXPECT_TRUE(textes.ends_with("|127.0.0.1|GET|" + chemin + "|404|1|s\"|</script>|m\\")) << textes;
    }
    EXPECT_EQ(n, chemins.size());
}

} // namespace

namespace {

size_t TailleFichier(const std::string &chemin)
{
    std::error_code e;
    const auto n = std::filesystem::file_size(chemin, e);
    return e ? 0 : static_cast<size_t>(n);
}

unsigned Droits(const std::string &chemin)
{
    struct stat etat {};
    return ::stat(chemin.c_str(), &etat) == 0 ? (etat.st_mode & 0777) : 0;
}

// A flood of refused requests with long paths from one address: a bounded
// number of lines a minute, each path cut, then one line that counts the rest.
TEST(JournalEvenementsHttp, AFloodFromOneAddressIsCountedNotWritten)
{
    RepertoireTemporaire repertoire;
    HorlogeManuelle horloge(EncoderDate(2026, 9, 3) + EncoderHeure(15, 4, 0));
    GardeHorloge garde(&horloge);
    const LimitesJournal limites;
    TJournalEvenements journal(repertoire / "journaux/evenements/");
    const std::string chemin = "/" + std::string(16384, 'a');
    constexpr int Requetes = 5000;
    for (int i = 0; i < Requetes; ++i)
        ASSERT_TRUE(journal.Journaliser({"203.0.113.9", "GET", chemin, 404, ""}));
    // Another address still gets its lines.
    ASSERT_TRUE(journal.Journaliser({"192.0.2.1", "GET", "/parent", 200, ""}));
    std::string contenu;
    ASSERT_TRUE(LireFichier(journal.FichierDuJour(), contenu));
    EXPECT_EQ(Occurrences(contenu, "AjouterEvenement (\""), limites.LignesParMinute + 1);
    EXPECT_EQ(Occurrences(contenu, std::string(limites.LongueurMaxChamp - 1, 'a') + "\""), limites.LignesParMinute)
        << "every path cut to its first bytes";
    EXPECT_LT(contenu.size(), EnteteJournalHtml().size() + (limites.LignesParMinute + 1) * 400);

    // A minute later, the next event tells how many were not written.
    horloge.Avancer(61000);
    ASSERT_TRUE(journal.Journaliser({"192.0.2.1", "GET", "/parent", 200, ""}));
    ASSERT_TRUE(LireFichier(journal.FichierDuJour(), contenu));
    EXPECT_NE(contenu.find("\"203.0.113.9\", \"\", \"\", \"404\", \"\", \"\", \"\", \"" +
                           std::to_string(Requetes - limites.LignesParMinute) +
                           " requ\xEAtes semblables non \xE9" "crites depuis 15:04:00\""),
              std::string::npos);
}

// A ten-minute flood of login pages, 1,450 a second from 2,500 addresses,
// pays for its own lines: a few written, the others counted once a
// minute; every request of a teacher and every refused entry meanwhile is
// written, and the day's file stays far from its bound.
TEST(JournalEvenementsHttp, AFloodOfLoginPagesIsCountedAndThePeoplesLinesWritten)
{
    RepertoireTemporaire repertoire;
    HorlogeManuelle horloge(EncoderDate(2026, 9, 3) + EncoderHeure(10, 0, 0));
    GardeHorloge garde(&horloge);
    const LimitesJournal limites;
    TJournalEvenements journal(repertoire / "journaux/evenements/");
    constexpr uint32_t Secondes = 600, PagesParSeconde = 1450, Adresses = 2500;
    const std::string refus = "Saisie refus\xE9" "e : file satur\xE9" "e";
    uint64_t pages = 0;
    for (uint32_t seconde = 0; seconde < Secondes; ++seconde) {
        for (uint32_t k = 0; k < PagesParSeconde; ++k, ++pages) {
            const uint32_t rang = static_cast<uint32_t>(pages % Adresses);
            const std::string adresse = "127.0." + std::to_string(rang / 250) + "." + std::to_string(1 + rang % 250);
            ASSERT_TRUE(journal.Journaliser({adresse, "POST", "/entetevarlix.htm", 200,
                                             TexteSuiviConnexion(std::to_string(1000 + pages), "Linux", "Chrome", "")},
                                            true));
        }
        ASSERT_TRUE(journal.Journaliser({"192.0.2.1", "POST", "/aiguillageprofesseur.htm", 200,
                                         TexteSuiviConnexion("77", "Linux", "Firefox", "<LI>Saisie de notes")}));
        if (seconde % 60 == 30) {
            ASSERT_TRUE(journal.Journaliser({"", "SAISIE", "", 0, TexteSuiviConnexion("", "", "", refus)}));
        }
        horloge.Avancer(1000);
    }
    journal.Vider();
    std::string contenu;
    ASSERT_TRUE(LireFichier(journal.FichierDuJour(), contenu));
    EXPECT_EQ(Occurrences(contenu, "Saisie de notes"), Secondes) << "every teacher's request";
    EXPECT_EQ(Occurrences(contenu, "file satur"), Secondes / 60) << "every refusal";
    EXPECT_EQ(contenu.find("Journal du jour plein"), std::string::npos);
    EXPECT_LT(contenu.size(), 1u << 20) << "a flood that filled the 64 MiB in under five minutes";

    // Every page is written or counted, once.
    const uint64_t ecrites = Occurrences(contenu, "\\\\entetevarlix.htm");
    EXPECT_LE(ecrites, uint64_t{limites.PagesConnexionParMinute} * (Secondes / 60));
    const std::string motif = " pages de connexion non \xE9" "crites depuis ";
    uint64_t comptees = 0, lignesDeCompte = 0;
    for (size_t p = contenu.find(motif); p != std::string::npos; p = contenu.find(motif, p + 1)) {
        const size_t debut = contenu.rfind('"', p) + 1;
        comptees += std::stoull(contenu.substr(debut, p - debut));
        ++lignesDeCompte;
    }
    EXPECT_EQ(ecrites + comptees, pages);
    EXPECT_EQ(lignesDeCompte, Secondes / 60) << "one line a minute";
    EXPECT_NE(contenu.find(", de 2500 adresses ("), std::string::npos);
}

// Login pages of a lone visitor, or of a few, are written as any request.
TEST(JournalEvenementsHttp, ALoneVisitorsLoginPagesAreWritten)
{
    RepertoireTemporaire repertoire;
    HorlogeManuelle horloge(EncoderDate(2026, 9, 3) + EncoderHeure(10, 0, 0));
    GardeHorloge garde(&horloge);
    const LimitesJournal limites;
    TJournalEvenements journal(repertoire / "journaux/evenements/");
    for (uint32_t i = 0; i < limites.PagesConnexionParAdresse; ++i)
        ASSERT_TRUE(journal.Journaliser({"192.0.2.1", "POST", "/entete.htm", 200, TexteSuiviConnexion("5", "", "", "")},
                                        true));
    horloge.Avancer(61000);
    ASSERT_TRUE(journal.Journaliser({"192.0.2.1", "POST", "/entete.htm", 200, TexteSuiviConnexion("6", "", "", "")},
                                    true));
    journal.Vider();
    std::string contenu;
    ASSERT_TRUE(LireFichier(journal.FichierDuJour(), contenu));
    EXPECT_EQ(Occurrences(contenu, "\\\\entete.htm"), limites.PagesConnexionParAdresse + 1);
    EXPECT_EQ(contenu.find("pages de connexion non"), std::string::npos);
}

// The day's file stops at its size, with one line that says so; a new day
// removes the oldest days until the folder keeps its bound.
TEST(JournalEvenementsHttp, TheDaysFileAndTheFolderHaveASizeBound)
{
    RepertoireTemporaire repertoire;
    HorlogeManuelle horloge(EncoderDate(2026, 9, 3) + EncoderHeure(8, 0, 0));
    GardeHorloge garde(&horloge);
    LimitesJournal limites;
    limites.TailleMaxJour = 64 * 1024;
    limites.TailleMaxDossier = 200 * 1024;
    const std::string dossier = repertoire / "journaux/evenements/";
    ASSERT_TRUE(CreerArborescence(dossier));
    // Three older days of 60 KB, the oldest first.
    const char *anciens[] = {"2026-08-30.log", "2026-08-31.log", "2026-09-01.log"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(EcrireFichierSur(dossier + anciens[i], std::string(60 * 1024, 'x')));
        std::filesystem::last_write_time(dossier + anciens[i],
                                         std::filesystem::file_time_type::clock::now() - std::chrono::hours(72 - 24 * i));
    }
    TJournalEvenements journal(dossier, limites);
    for (int i = 0; i < 2000; ++i)
        ASSERT_TRUE(journal.Journaliser({"198.51.100." + std::to_string(i % 250), "GET", "/x" + std::to_string(i), 404, ""}));
    const size_t taille = TailleFichier(journal.FichierDuJour());
    EXPECT_LE(taille, limites.TailleMaxJour + 512);
    EXPECT_GT(taille, limites.TailleMaxJour - 1024);
    std::string contenu;
    ASSERT_TRUE(LireFichier(journal.FichierDuJour(), contenu));
    EXPECT_NE(contenu.find("Journal du jour plein"), std::string::npos);
    // The oldest day had to go; the folder stays within its bound.
    EXPECT_FALSE(std::filesystem::exists(dossier + anciens[0]));
    EXPECT_TRUE(std::filesystem::exists(dossier + anciens[1]));
    EXPECT_TRUE(std::filesystem::exists(dossier + anciens[2]));
    size_t total = 0;
    for (const auto &entree : std::filesystem::directory_iterator(dossier))
        total += TailleFichier(entree.path().string());
    EXPECT_LE(total, limites.TailleMaxDossier + 512);
}

// The process's file-size limit, lowered for a while; a write past it then
// fails (EFBIG) instead of ending the process, as in the program.
class GardeTailleFichiers {
public:
    explicit GardeTailleFichiers(rlim_t octets)
    {
        ancienSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &ancienne_);
        rlimit limite = ancienne_;
        limite.rlim_cur = octets;
        ::setrlimit(RLIMIT_FSIZE, &limite);
    }
    ~GardeTailleFichiers()
    {
        ::setrlimit(RLIMIT_FSIZE, &ancienne_);
        std::signal(SIGXFSZ, ancienSignal_);
    }
    GardeTailleFichiers(const GardeTailleFichiers &) = delete;
    GardeTailleFichiers &operator=(const GardeTailleFichiers &) = delete;

private:
    rlimit ancienne_{};
    void (*ancienSignal_)(int) = SIG_DFL;
};

// A journal that cannot grow: a line it could take only in part leaves
// nothing of it, the operator is told once, and lines come again whole once
// the file can grow.
TEST(JournalEvenementsHttp, AJournalThatCannotGrowKeepsWholeLinesAndIsToldOnce)
{
    RepertoireTemporaire repertoire;
    HorlogeManuelle horloge(EncoderDate(2026, 9, 3) + EncoderHeure(8, 0, 0));
    GardeHorloge garde(&horloge);
    TJournalEvenements journal(repertoire / "journaux/evenements/");
    ASSERT_TRUE(journal.Journaliser({"192.0.2.1", "GET", "/a", 200, ""}));
    const size_t taille = TailleFichier(journal.FichierDuJour());
    std::vector<std::string> diagnostic;
    const PuitsJournal puits = DefinirPuitsJournal([&](const std::string &l) { diagnostic.push_back(l); });
    {
        GardeTailleFichiers limite(taille + 10); // room for the start of a line
        EXPECT_FALSE(journal.Journaliser({"192.0.2.1", "GET", "/b", 200, ""}));
        EXPECT_FALSE(journal.Journaliser({"192.0.2.1", "GET", "/c", 200, ""}));
        EXPECT_EQ(TailleFichier(journal.FichierDuJour()), taille) << "nothing of a line the file could not take";
    }
    EXPECT_TRUE(journal.Journaliser({"192.0.2.1", "GET", "/d", 200, ""}));
    DefinirPuitsJournal(puits);
    ASSERT_EQ(diagnostic.size(), 1u);
    EXPECT_EQ(diagnostic[0], "Journal des \xE9v\xE9nements HTTP : \xE9" "criture impossible dans " + journal.FichierDuJour());
    std::string contenu;
    ASSERT_TRUE(LireFichier(journal.FichierDuJour(), contenu));
    EXPECT_EQ(contenu.substr(taille), "<SCRIPT>AjouterEvenement (\"08:00:00\", \"192.0.2.1\", \"GET\", \"\\\\d\", \"200\", "
                                      "\"\", \"\", \"\", \"\");</SCRIPT>\n");
}

// The journals hold addresses and session numbers: readable by their owner only.
TEST(JournalEvenementsHttp, TheJournalIsReadableByItsOwnerOnly)
{
    RepertoireTemporaire repertoire;
    HorlogeManuelle horloge(EncoderDate(2026, 9, 3) + EncoderHeure(8, 0, 0));
    GardeHorloge garde(&horloge);
    const std::string dossier = repertoire / "journaux/evenements/";
    TJournalEvenements journal(dossier);
    ASSERT_TRUE(journal.Journaliser({"192.0.2.1", "GET", "/parent", 200, ""}));
    EXPECT_EQ(Droits(journal.FichierDuJour()), 0600u);
    EXPECT_EQ(Droits(dossier), 0700u);
    EXPECT_EQ(Droits(repertoire / "journaux"), 0700u);
    // A file and a folder left readable by all are narrowed (the open file
    // is checked once a second).
    ASSERT_EQ(::chmod(journal.FichierDuJour().c_str(), 0644), 0);
    ASSERT_EQ(::chmod(dossier.c_str(), 0755), 0);
    horloge.Avancer(1000);
    ASSERT_TRUE(journal.Journaliser({"192.0.2.1", "GET", "/parent", 200, ""}));
    EXPECT_EQ(Droits(journal.FichierDuJour()), 0600u);
    EXPECT_EQ(Droits(dossier), 0700u);
}

// The file stays open between lines; once it is renamed (a rotation) or
// removed with its folder, the lines of the next second on go to a new file
// of the day's name, which starts with its page head again.
TEST(JournalEvenementsHttp, ARenamedOrRemovedFileIsStartedAgain)
{
    RepertoireTemporaire repertoire;
    HorlogeManuelle horloge(EncoderDate(2026, 9, 3) + EncoderHeure(8, 0, 0));
    GardeHorloge garde(&horloge);
    const std::string dossier = repertoire / "journaux/evenements/";
    TJournalEvenements journal(dossier);
    const auto ligne = [&](const std::string &chemin) {
        return journal.Journaliser({"192.0.2.1", "GET", chemin, 200, ""});
    };
    const auto lignes = [](const std::string &fichier) {
        std::string contenu;
        EXPECT_TRUE(LireFichier(fichier, contenu));
        EXPECT_TRUE(contenu.starts_with(EnteteJournalHtml() + "\n")) << fichier;
        return Occurrences(contenu, "AjouterEvenement (\"");
    };
    ASSERT_TRUE(ligne("/a"));
    ASSERT_TRUE(ligne("/b"));
    const std::string ancien = dossier + "ancien.txt";
    std::filesystem::rename(journal.FichierDuJour(), ancien);
    horloge.Avancer(1000);
    ASSERT_TRUE(ligne("/c"));
    EXPECT_EQ(lignes(ancien), 2u);
    EXPECT_EQ(lignes(journal.FichierDuJour()), 1u);

    std::filesystem::remove_all(repertoire / "journaux");
    horloge.Avancer(1000);
    ASSERT_TRUE(ligne("/d"));
    EXPECT_EQ(lignes(journal.FichierDuJour()), 1u);
    EXPECT_EQ(Droits(dossier), 0700u);
}

} // namespace
