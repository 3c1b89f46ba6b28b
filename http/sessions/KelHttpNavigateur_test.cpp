/*
 * Checks how user agents are read, the verdict given for each family of pages, and the texts and
 * HTML made from them. One test runs every row of a table through AnalyserNavigateur, then through
 * ComparerVersionNavigateur for the three families. The other two first set process-wide state
 * that the output depends on, the decimal separator or the establishment's name, and put it back
 * or clear it at the end.
 */
#include "http/sessions/KelHttpNavigateur.h"

#include "base/KelParametre.h"
#include "foundation/Notes.h"

#include <gtest/gtest.h>

namespace {

// The decimal separator the pages write with, for the time of a test.
struct GardeSeparateur {
    // Read by the member initializer, hence before the constructor body sets the new separator;
    // the destructor can then restore the earlier one.
    char ancien = SeparateurDecimal();
    explicit GardeSeparateur(char c) { DefinirSeparateurDecimal(c); }
    ~GardeSeparateur() { DefinirSeparateurDecimal(ancien); }
};

// One row: an agent text, what AnalyserNavigateur must read from it, and the verdict expected for
// each family.
struct Agent {
    const char *Texte;
    uint8_t Navigateur;
    double Version;
    uint8_t Systeme;
    uint8_t Professeurs, Parents, Commune;
};

constexpr uint8_t C = NavigateurCompatible, I = NavigateurIncompatible, P = NavigateurCompatiblePartiellement;

const Agent Agents[] = {
    // Browsers of today.
    {"Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/124.0.0.0 "
     "Safari/537.36",
     NavigateurSafari, 537.36, SystemeWindows, C, C, C},
    {"Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/124.0.0.0 "
     "Safari/537.36 Edg/124.0.0.0",
     NavigateurSafari, 537.36, SystemeWindows, C, C, C},
    {"Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/124.0.0.0 Safari/537.36",
     NavigateurSafari, 537.36, SystemeLinux, C, C, C},
    {"Mozilla/5.0 (X11; Linux x86_64; rv:125.0) Gecko/20100101 Firefox/125.0", NavigateurFirefox, 125, SystemeLinux,
     C, C, C},
    {"Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:125.0) Gecko/20100101 Firefox/125.0", NavigateurFirefox, 125,
     SystemeWindows, C, C, C},
    {"Mozilla/5.0 (Macintosh; Intel Mac OS X 14_4_1) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.4.1 "
     "Safari/605.1.15",
     NavigateurSafari, 605.1, SystemeMacintosh, C, C, C},
    {"Mozilla/5.0 (iPhone; CPU iPhone OS 17_4 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) "
     "Version/17.4 Mobile/15E148 Safari/604.1",
     NavigateurSafari, 604.1, SystemeMacintosh, C, C, C},
    {"Mozilla/5.0 (Linux; Android 14) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/124.0.6367.82 Mobile "
     "Safari/537.36",
     NavigateurSafari, 537.36, SystemeLinux, C, C, C},
    {"Mozilla/5.0 (Android 14; Mobile; rv:125.0) Gecko/125.0 Firefox/125.0", NavigateurFirefox, 125, SystemeInconnu,
     C, C, C},
    {"Mozilla/5.0 (X11; CrOS x86_64 14541.0.0) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/124.0.0.0 "
     "Safari/537.36",
     NavigateurSafari, 537.36, SystemeUnix, C, C, C},
    // Really old agents.
    {"Mozilla/4.0 (compatible; MSIE 5.5; Windows 98)", NavigateurInternetExplorer, 5.5, SystemeWindows, P, P, P},
    {"Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)", NavigateurInternetExplorer, 6, SystemeWindows, C, C, C},
    {"Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1) Opera 7.54", NavigateurAucun, 7.54, SystemeWindows, I, I,
     I},
    {"Mozilla/5.0 (Windows; U; Windows NT 5.1; en-US; rv:1.7.12) Gecko/20050915", NavigateurMozilla, 1.7,
     SystemeWindows, C, P, C},
    {"Mozilla/5.0 (Windows; U; Windows NT 5.1; fr; rv:1.8) Gecko/20051111 Firefox/1.5.0.1", NavigateurFirefox, 1.5,
     SystemeWindows, C, P, C},
    {"Mozilla/5.0 (X11; U; Linux i686; rv:1.8) Gecko/20051111 Firefox/1.5", NavigateurFirefox, 1.5, SystemeLinux, I,
     I, I},
    {"Mozilla/5.0 (Macintosh; U; PPC Mac OS X; fr) AppleWebKit/125.2 (KHTML, like Gecko) Safari/125.8",
     NavigateurSafari, 125.8, SystemeMacintosh, P, P, P},
    {"Mozilla/5.0 (Windows; U; Windows NT 5.1) AppleWebKit/525.19 (KHTML, like Gecko) Version/3.1.2 Safari/525.21",
     NavigateurSafari, 525.21, SystemeWindows, I, I, I},
    {"Lynx/2.8.9rel.1 libwww-FM/2.14", NavigateurAucun, 0, SystemeInconnu, I, I, I},
};

TEST(KelHttpNavigateur, BrowsersOfTodayAreCompatibleAndOldOnesAreNot)
{
    for (const Agent &a : Agents) {
        const TypeInfoNavigateur info = AnalyserNavigateur(a.Texte);
        EXPECT_EQ(info.UserAgent, a.Texte);
        EXPECT_EQ(info.Navigateur, a.Navigateur) << a.Texte;
        // EXPECT_DOUBLE_EQ allows a few units in the last place, so the version read need not
        // equal the literal bit for bit.
        EXPECT_DOUBLE_EQ(info.VersionNavigateur, a.Version) << a.Texte;
        EXPECT_EQ(info.Systeme, a.Systeme) << a.Texte;
        // One analysis serves three comparisons because the verdict depends on the family: Mozilla
        // 1.7 on Windows is compatible for teachers but only with reservations for parents.
        EXPECT_EQ(ComparerVersionNavigateur(info, FamilleProfesseurs), a.Professeurs) << a.Texte;
        EXPECT_EQ(ComparerVersionNavigateur(info, FamilleParents), a.Parents) << a.Texte;
        EXPECT_EQ(ComparerVersionNavigateur(info, FamilleCommune), a.Commune) << a.Texte;
    }
}

TEST(KelHttpNavigateur, TextsAndLists)
{
    // The comma must be in force before any text is made, since 5.5 is expected as "5,5".
    GardeSeparateur separateur(',');
    TypeInfoNavigateur info = AnalyserNavigateur("Mozilla/4.0 (compatible; MSIE 5.5; Windows 98)");
    EXPECT_EQ(TexteNavigateur(info), "Internet Explorer 5,5");
    EXPECT_EQ(TexteSysteme(info), "Windows");
    // Without a recognised browser the text is empty, version included, while an unknown system
    // still has a name.
    EXPECT_EQ(TexteNavigateur(AnalyserNavigateur("Lynx/2.8")), "");
    EXPECT_EQ(TexteSysteme(AnalyserNavigateur("Lynx/2.8")), "Inconnu");
    EXPECT_EQ(NomNavigateur(NavigateurAol), "Aol");
    EXPECT_EQ(TexteVersion(6.0), "6");

    const std::string liste = ListeNavigateursCompatibles(FamilleParents, SystemeWindows, StatutComplet, "");
    EXPECT_TRUE(liste.starts_with("<TABLE width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">\r\n"));
    EXPECT_NE(liste.find("&nbsp;-&nbsp;Internet Explorer version 6 et suivantes\r\n<BR>\r\n"), std::string::npos);
    EXPECT_NE(liste.find("&nbsp;-&nbsp;Firefox version 78 et suivantes\r\n"), std::string::npos);
    EXPECT_TRUE(liste.ends_with(" </TD></TR>\r\n</TABLE>\r\n"));
    // No row matches, so the result is an empty string and not a table without rows.
    EXPECT_EQ(ListeNavigateursCompatibles(FamilleParents, SystemeUnix, StatutReserve, ""), "");
    const std::string mac = ListeNavigateursCompatibles(FamilleCommune, SystemeMacintosh, StatutComplet, "");
    EXPECT_NE(mac.find("Netscape version 7,2 et suivantes (&agrave; partir de Mac OS 9)"), std::string::npos) << mac;
}

TEST(KelHttpNavigateur, TheRefusalPageEscapesWhatItShows)
{
    // The name carries both a Latin-1 accent, expected back as an entity, and a tag, expected back
    // escaped.
    DefinirChampEtablissement(ParametresCourants(), ChampEtablissementBase::Nom, "Coll\xE8ge <script>alert(1)</script>");
    const char *vieux = "Mozilla/4.0 (compatible; MSIE 5.5; Windows 98) <img src=x onerror=alert(1)>";
    const TypeInfoNavigateur info = AnalyserNavigateur(vieux);
    const std::string parents = ComposerPageNavigateurIncompatible(info, FamilleParents);
    // Searching for the bare opening tag also means that the page may hold no script element of
    // its own.
    EXPECT_EQ(parents.find("<script"), std::string::npos);
    EXPECT_EQ(parents.find("<img"), std::string::npos);
    EXPECT_NE(parents.find("Coll&egrave;ge &lt;script&gt;"), std::string::npos);
    EXPECT_NE(parents.find("Si vous rencontrez des difficult\xE9s avec votre navigateur,<br>"), std::string::npos);
    // MSIE 5.5 on Windows is supported with reservations, so the page offers a form to go on.
    EXPECT_NE(parents.find("<FORM action=\"parent\" name=\"parent\" method=\"post\">"), std::string::npos);
    // The literal is split because a hexadecimal escape takes every hex digit that follows:
    // "\xE9de" would be read as one number.
    EXPECT_NE(parents.find("value=\"Acc\xE9" "der \xE0 l'espace parents\""), std::string::npos);
    EXPECT_TRUE(parents.starts_with("<HTML>\r\n <HEAD>\r\n  <STYLE>\r\n   a {color: #9933FF;}\r\n"));
    EXPECT_TRUE(parents.ends_with(" </BODY>\r\n</HTML>\r\n"));

    // Here the system is recognised but the browser is not; the verdict is incompatible, and no
    // form is offered.
    const std::string professeurs =
        ComposerPageNavigateurIncompatible(AnalyserNavigateur("Lynx/2.8 (Windows NT)"), FamilleProfesseurs);
    EXPECT_NE(professeurs.find("Votre navigateur est incompatible avec ce site,<br>"), std::string::npos);
    EXPECT_EQ(professeurs.find("<FORM"), std::string::npos);
    EXPECT_NE(professeurs.find("class=\"Titre\">Espace Professeurs</TD>"), std::string::npos);
    // The name lives in the shared parameters and would otherwise reach later tests.
    DefinirChampEtablissement(ParametresCourants(), ChampEtablissementBase::Nom, "");
}

} // namespace
