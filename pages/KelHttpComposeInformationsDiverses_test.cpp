// The parents' home frame: the message handed to its script whatever it
// holds, and the page key of an identified session.
#include "pages/KelHttpComposeInformationsDiverses.h"

#include "http/AideTestsSessions.h"
#include "http/EncodeursPage.h"
#include "http/KelHttpCryptage.h"
#include "http/KelPrincipalServeurHttpRequetes.h"
#include "pages/AideTestsPages.h"

#include <gtest/gtest.h>

namespace {

using namespace aide_sessions;

// The text between two markers of the page.
std::string Entre(const std::string &page, const std::string &debut, const std::string &fin)
{
    const size_t p = page.find(debut);
    if (p == std::string::npos)
        return "<absent>";
    const size_t q = page.find(fin, p + debut.size());
    return q == std::string::npos ? "<absent>" : page.substr(p + debut.size(), q - p - debut.size());
}

// The home frame as the program composes it.
std::string Accueil(uint32_t eleve, uint32_t session, const std::string &message)
{
    TContextePage c = aide_pages::ContextePage(EspaceWebParents, PageAccueilParent, eleve, session);
    c.Message = message;
    return aide_pages::RepondreCadre(c);
}

TEST(AccueilParent, TheMessageStaysInsideItsStringWhateverItHolds)
{
    BaseDemoSessions base;
    std::string page;
    for (const std::string message : {std::string(), std::string("Identifiant ou mot de passe incorrect."),
                                      std::string("fin\\"), std::string("a'); alert(1); ('"),
                                      std::string("</script><img src=x onerror=alert(1)>"), std::string("l\xE9gal\r\n")}) {
        page = Accueil(0, 0, message);
        EXPECT_EQ(Entre(page, "   Accueil_Initialisation ('7.0.2.12', '", "');\r\n"), jsString(message)) << page;
        const std::string corps = page.substr(page.find(" <body"));
        EXPECT_EQ(corps.find("</script>"), corps.rfind("</script>")) << "only the page's own script ends: " << page;
        EXPECT_EQ(page.find("ChangerNumeroAcces"), std::string::npos) << "no session, no page key";
    }
    EXPECT_NE(page.find(" <body class=\"BodyAvecBordure PageAccueil\">\r\n"), std::string::npos);
    for (const char *balise : {"parent/css/ParentStyle_Accueil-1.1.css", "parent/javascript/ParentScript_Accueil-1.3.js"})
        EXPECT_NE(page.find(balise), std::string::npos) << balise;
}

// The accepted home request of an identified session moved its page number
// on: the page gives the browser the key of the new number. A request that
// only names the session (no pupil in the context: not accepted) gets none.
TEST(AccueilParent, AnIdentifiedSessionGetsItsNextPageKey)
{
    BaseDemoSessions base;
    SessionOuverte s;
    ASSERT_EQ(base.Connecter(EspaceWebParents, "LNGUYEN", "linh2025", Client(), s), IdentificationAcceptee);
    AvancerNumeroPage(s.Numero);
    std::string page = Accueil(0, s.Numero, "");
    EXPECT_EQ(page.find("ChangerNumeroAcces"), std::string::npos) << "a foreign request naming the session: " << page;
    page = Accueil(1, s.Numero, "");
    const std::string cle = Entre(page, "top.enteteconnexion.ChangerNumeroAcces ('", "');");
    EXPECT_EQ(NumeroPageDechiffre(s.Numero, cle), NumeroPageSession(s.Numero)) << page;

    EnregistrerPagesWeb();
    TContextePage c = aide_pages::ContextePage(EspaceWebParents, PageAccueilParent, 0, 0);
    c.Message = "x";
    std::string motif;
    const std::string parLeDispatcher = ComposerPageCadreParent(c, motif);
    EXPECT_NE(parLeDispatcher.find("Accueil_Initialisation ('7.0.2.12', 'x');"), std::string::npos);
}

} // namespace
