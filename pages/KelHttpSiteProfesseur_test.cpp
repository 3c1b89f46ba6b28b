// The teachers' space against the demo base: the tabs each kind of teacher
// is offered, the frameset with its error keywords, the header page with
// hostile names, and the pages reached through the real request handlers.
#include "pages/KelHttpSiteProfesseur.h"

#include "base/KelClasse.h"
#include "base/KelParametre.h"
#include "base/KelProfesseur.h"
#include "base/KelService.h"
#include "foundation/Traduc.h"
#include "http/sessions/AideTestsSessions.h"
#include "http/sessions/KelHttpCryptage.h"
#include "http/KelPrincipalServeurHttpRequetes.h"
#include "http/kit/VCLOngletsHTML.h"
#include "pages/AideTestsPages.h"
#include "pages/KelHttpComposeVarlixAccueil.h"
#include "tables/KelAutorisationProfesseur.h"
#include "tables/KelGroupe.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace aide_sessions;
using aide_pages::Contient;
using aide_pages::VerifierScriptsPage;

// The session opened directly and the posted requests all come from this one address.
constexpr char Adresse[] = "192.0.2.10";
constexpr char NavigateurActuel[] =
    "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Safari/537.36";

// The translations of the program's folder, loaded before the demo base
// makes a folder of its own the program directory.
struct TraductionsChargees {
    TraductionsChargees() { ChargerTraductions(false, false); }
};

// The rows of a menu as "tab:sub,sub|tab:..." and the default sub-tab.
std::string Onglets(const TMenuJavascript &menu)
{
    // A row with SousOnglet 0 opens a tab, and the rows after it are its sub-tabs. A tab Notes
    // with two sub-tabs a and b grows as "Notes:", "Notes:a", "Notes:a,b": a colon at the end
    // tells that no comma is due yet. The first row must be a tab, because back() needs a text
    // that is not empty.
    std::string texte;
    for (const TypeLigneOnglet &l : menu.Lignes()) {
        if (l.SousOnglet == 0)
            texte += (texte.empty() ? "" : "|") + l.NomOnglet + ":";
        else
            texte += (texte.back() == ':' ? "" : ",") + l.NomSousOnglet;
    }
    return texte;
}
// Joins every default it meets instead of stopping at the first, so a menu with two defaults gives
// "a,b" and fails the comparison with the single expected name.
std::string Defaut(const TMenuJavascript &menu)
{
    std::string defaut;
    for (const TypeLigneOnglet &l : menu.Lignes())
        if (l.Defaut)
            defaut += (defaut.empty() ? "" : ",") + l.NomSousOnglet;
    return defaut;
}

// The helpers put rows into the demo base and return their record numbers, which the next helper
// takes: a profile's number goes into a teacher, a teacher's into a class or a service. UnGroupe
// only reads.
struct SiteProfesseur : ::testing::Test {
    // Members are constructed in the order of their declaration, so this one must stay above
    // `base`: below it, the loading would run with the demo folder already in place.
    TraductionsChargees traductions;
    BaseDemoSessions base;

    // A profile of the teachers' space with these flags of its block B.
    static uint32_t Profil(const char *libelle, std::initializer_list<size_t> droitsB)
    {
        // The list names positions, not values: {0, 31} sets DroitsB[0] and DroitsB[31] to 1. The
        // other two flags are set in every profile, so the profiles of these tests differ in
        // rights by block B alone.
        return demo::Ajouter<TableAutorisationProfesseur>([&](EnregistrementAutorisationProfesseur &p) {
            demo::Texte(p.Libelle, libelle);
            p.DroitsGeneraux[0] = p.DroitsA[0] = 1;
            for (size_t n : droitsB)
                p.DroitsB[n] = 1;
        });
    }
    static uint32_t Professeur(const char *nom, const char *prenom, uint32_t profil)
    {
        return demo::Ajouter<TableProfesseur>([&](EnregistrementProfesseur &p) {
            demo::Texte(p.Nom, nom);
            demo::Texte(p.Prenom, prenom);
            p.Profil = profil;
        });
    }
    static uint32_t Classe(const char *nom, uint32_t principal)
    {
        return demo::Ajouter<TableClasse>([&](EnregistrementClasse &c) {
            demo::Texte(c.Nom, nom);
            c.SystemePeriodes = 1;
            c.ProfesseurPrincipal = principal;
        });
    }
    static uint32_t Service(uint32_t professeur, uint32_t classe, uint32_t groupe)
    {
        // A 0 leaves out the class or the group: a group alone has class 0, a whole class has
        // group 0, and both numbers together make a group inside a class.
        return demo::Ajouter<TableService>([&](EnregistrementService &s) {
            s.ServiceMatiere = ServiceDeMatiere;
            s.Professeur = professeur;
            s.Classe = classe;
            s.Groupe = groupe;
        });
    }
    static uint32_t UnGroupe()
    {
        // The filter accepts every record, so this is the first group of the list. A base without
        // groups gives 0, which would make a service with neither class nor group; the tab test
        // asserts against it first.
        const std::vector<uint32_t> groupes = demo::Numeros<TableGroupe>([](const EnregistrementGroupe &) { return true; });
        return groupes.empty() ? 0 : groupes.front();
    }
};

TEST_F(SiteProfesseur, TheTabsFollowWhatTheTeacherTeachesAndMayDo)
{
    const uint32_t tout = Profil("Test tout", {0, 8, 31});
    const uint32_t sansPiedDePage = Profil("Test droit 8", {0, 8});
    const uint32_t sansReleve = Profil("Test droit 31", {0, 31});
    const uint32_t groupe = UnGroupe();
    ASSERT_NE(groupe, 0u);

    const uint32_t aucun = Professeur("TESTAUCUN", "A", tout);
    const uint32_t deGroupe = Professeur("TESTGROUPE", "B", sansPiedDePage);
    Service(deGroupe, 0, groupe);
    const uint32_t deClasse = Professeur("TESTCLASSE", "C", sansPiedDePage);
    Service(deClasse, Classe("9A", 0), 0);
    // A principal teacher who teaches nothing, of a class where another
    // teacher has a group.
    const uint32_t principal = Professeur("TESTPRINCIPAL", "D", sansReleve);
    const uint32_t classePrincipale = Classe("9B", principal);
    // This teacher's own tabs are not tested; his service gives class 9B a group, from which the
    // principal teacher gets `varlixsaisieappreciationgroupe`.
    Service(Professeur("TESTAUTRE", "F", tout), classePrincipale, groupe);
    // A principal teacher of a class without groups, without right 31.
    const uint32_t principalSansDroit = Professeur("TESTPRINCIPAL2", "E", sansPiedDePage);
    Classe("9C", principalSansDroit);

    // These rows are expected last for every number but 0. The number 999999 has no record and
    // still gets them: it is handled as a teacher with nothing to teach, not as nobody identified.
    const std::string infosPerso = "informations:varlixagenda,varlixmenus,varlixvacances|perso:varlixcompte";
    // Each case gives the whole menu, so a tab too many fails as a missing one does. Rights and
    // situation act together: with right 8 the teacher of a class is offered `varlixreleve` and
    // `varlixbulletin`, while a principal teacher who teaches nothing is not. The principal
    // teacher with right 31 is offered both, and the footer entry too.
    const struct {
        const char *Cas;
        uint32_t Professeur;
        std::string Onglets, Defaut;
    } cas[] = {
        {"nobody identified", 0, "accueil:accueil", "accueil"},
        {"no teaching, no class", aucun, infosPerso, "varlixagenda"},
        {"no such teacher", 999999, infosPerso, "varlixagenda"},
        {"groups only", deGroupe,
         "Notes:varlixsaisiegroupe|bulletin:varlixsaisieappreciationgroupe|" + infosPerso, "varlixsaisiegroupe"},
        {"a class, right 8", deClasse,
         "Notes:varlixsaisieclasse,varlixreleve|bulletin:varlixsaisieappreciationclasse,varlixbulletin|" + infosPerso,
         "varlixsaisieclasse"},
        {"principal, right 31, groups in the class", principal,
         "Notes:varlixreleve|bulletin:varlixsaisieappreciationclasse,varlixsaisieappreciationgroupe,"
         "varlixsaisieappreciationpiedpage,varlixbulletin|" + infosPerso,
         "varlixreleve"},
        {"principal, right 8 only, no teaching", principalSansDroit,
         "bulletin:varlixsaisieappreciationclasse|" + infosPerso, "varlixsaisieappreciationclasse"},
    };
    // The tests keep the positions of the tables they walk.
    ASSERT_TRUE(TableService::AllerA(1));
    ASSERT_TRUE(TableClasse::AllerA(1));
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Cas);
        TMenuJavascript menu;
        DefinirOngletsProfesseur(c.Professeur, menu);
        EXPECT_EQ(Onglets(menu), c.Onglets);
        EXPECT_EQ(Defaut(menu), c.Defaut) << "exactly one default, the first sub-tab";
        for (const TypeLigneOnglet &l : menu.Lignes())
            if (l.SousOnglet != 0) {
                // The target must be the name the frameset gives its page frame; with an unknown
                // name the browser would open the page outside it.
                EXPECT_EQ(l.Cible, "ongletvarlix") << l.NomSousOnglet;
            }
        // Both tables were put on record 1 before the cases. A caller in the middle of a walk of
        // its own would go on from the wrong record if composing the menu moved the position.
        EXPECT_EQ(TableService::Numero(), 1u);
        EXPECT_EQ(TableClasse::Numero(), 1u);
    }

    // Captions, colours and widths of a full bar.
    TMenuJavascript menu;
    DefinirOngletsProfesseur(principal, menu);
    // A tab row is found by its tab name and a sub-tab row by its own, so `bulletin` gives the tab
    // and `varlixbulletin` the sub-tab. An unknown name gives an empty row, and the expectation on
    // it fails.
    const auto ligne = [&menu](const std::string &nom) {
        for (const TypeLigneOnglet &l : menu.Lignes())
            if ((l.SousOnglet == 0 ? l.NomOnglet : l.NomSousOnglet) == nom)
                return l;
        return TypeLigneOnglet{};
    };
    EXPECT_EQ(ligne("bulletin").Libelle, "BULLETINS");
    EXPECT_EQ(ligne("bulletin").CouleurActive + ligne("bulletin").CouleurInactive, "#CC9966#663300");
    EXPECT_EQ(ligne("varlixsaisieappreciationgroupe").Largeur, 190);
    EXPECT_EQ(ligne("varlixsaisieappreciationpiedpage").Largeur, 180);
    EXPECT_EQ(ligne("varlixreleve").CouleurActive + ligne("varlixreleve").CouleurInactive, "#009966#99cc99");
    EXPECT_EQ(ligne("varlixsaisieappreciationclasse").CouleurActive, "#8866ff");
    EXPECT_EQ(ligne("varlixagenda").Largeur, 100);
    EXPECT_EQ(ligne("varlixcompte").CouleurActive + ligne("varlixcompte").CouleurInactive, "#999900#CCCCAA");
    EXPECT_EQ(ligne("varlixbulletin").Libelle, "BULLETIN DE L'\xC9L\xC8VE");
}

TEST_F(SiteProfesseur, TheFramesetAndTheErrorKeywordsOfTheWebService)
{
    const struct {
        const char *Texte, *Page;
    } erreurs[] = {
        {"Erreur Publication", "<HTML><BODY>Erreur pas de publication. <BR>Connexion impossible.</BODY></HTML>"},
        {"Erreur Alea", "<HTML><BODY>Erreur dans les aleas. <BR>Connexion impossible.</BODY></HTML>"},
        {"Erreur Numen", "<HTML><BODY>Erreur NUMEN.<BR>Connexion impossible.</BODY></HTML>"},
    };
    for (const auto &e : erreurs) {
        std::string page;
        ComposerCadresProfesseur(e.Texte, page);
        EXPECT_EQ(page, e.Page);
    }

    std::string page;
    ComposerCadresProfesseur("", page);
    EXPECT_TRUE(Contient(page, "  <title>Coll&egrave;ge des Tilleuls - Espace Professeurs - VARENTO</title>\r\n"));
    // The four heights follow the order of the frames: 0 for `espace`, 0 for `enteteconnexion`, 97
    // for `entetevarlix`, the rest for `ongletvarlix`. The unload handler reaches two of them by
    // name, so renaming a frame would break the closing of the connection.
    EXPECT_TRUE(Contient(page, " <frameset  rows=\"0,0,97,*\" framespacing=\"0\" frameborder=\"0\" "
                               "onunload=\"top.enteteconnexion.DetruireConnexion "
                               "(top.entetevarlix.reconstruireentetevarlix)\">\r\n"
                               "  <frame name=\"espace\" src=\"espace.htm\" noresize marginwidth=\"0\" "
                               "marginheight=\"0\" scrolling=\"no\" frameborder=\"0\">\r\n"
                               "  <frame name=\"enteteconnexion\" src=\"enteteconnexion.htm\" "))
        << page;
    EXPECT_TRUE(Contient(page, "  <frame name=\"ongletvarlix\" src=\"pageblanche.htm\" "));
    EXPECT_TRUE(page.ends_with(" </frameset>\r\n</html>\r\n"));
    EXPECT_FALSE(Contient(page, "noindex")) << "the first page may be indexed";

    // Keywords are exact: another case is a frame name like any other.
    ParametresServeurHTTP().EcrireChaine("IPPublique", "203.0.113.5");
    ParametresServeurHTTP().EcrireChaine("PortIPPublique", "8080");
    // The text differs from the keyword "Erreur Numen" by its capitals alone, so it becomes the
    // name of the first frame, otherwise `espace`. The address and port set above now stand before
    // the sources, and the header row is 91 high instead of 97.
    ComposerCadresProfesseur("erreur numen", page);
    EXPECT_TRUE(Contient(page, "rows=\"0,0,91,*\""));
    EXPECT_TRUE(Contient(page, "  <frame name=\"erreur numen\" src=\"http://203.0.113.5:8080/espace.htm\" "));
    EXPECT_TRUE(Contient(page, "  <frame name=\"entetevarlix\" src=\"http://203.0.113.5:8080/pageblanche.htm\" "));
    // The head's scripts too: the page is shown from the platform's site.
    EXPECT_TRUE(Contient(page, " <head id=\"head\">\r\n  <base href=\"http://203.0.113.5:8080/\">\r\n")) << page;

    // Values of the settings and the frame name stay inside their attributes.
    ParametresServeurHTTP().EcrireChaine("IPPublique", "x\"><script>alert(1)</script>");
    // Both values hold a quote that would close their attribute, one to open a script element, the
    // other to add an `onload`. Encoded, the quote is plain text and the name stays one attribute.
    ComposerCadresProfesseur("f\" onload=\"alert(2)", page);
    EXPECT_FALSE(Contient(page, "<script>alert")) << page;
    EXPECT_FALSE(Contient(page, "\" onload=")) << page;
    EXPECT_TRUE(Contient(page, "name=\"f&quot; onload=&quot;alert(2)\""));
}

// The header and the home page as the program composes them.
std::string EnteteProfesseur(uint32_t professeur, uint32_t session, const std::string &cle)
{
    TContextePage c = aide_pages::ContextePage(EspaceWebProfesseurs, PageAccueilProfesseur, professeur, session);
    c.Cle = cle;
    return aide_pages::Repondre(&TComposeursPages::EnteteProfesseur, c, false);
}
std::string AccueilProfesseur(uint32_t professeur, uint32_t session, const std::string &message)
{
    TContextePage c = aide_pages::ContextePage(EspaceWebProfesseurs, PageAccueilProfesseur, professeur, session);
    c.Message = message;
    return aide_pages::RepondreCadre(c);
}

TEST_F(SiteProfesseur, TheHeaderPageWithHostileNames)
{
    // Each part would end something if it were copied raw: the closing tag a script element, a
    // quote a string or an attribute, while the last backslash would swallow the quote that closes
    // a string. The literal is cut after \xE9 because the `e` that follows is a hexadecimal digit
    // and would be read as part of the escape.
    DefinirChampEtablissement(ParametresCourants(), ChampEtablissementBase::Nom, "Lyc\xE9" "e </script>\"'\\");
    const uint32_t professeur = Professeur("<img src=x onerror=alert(1)>", "'\"</script>\\", 1);
    Service(professeur, 0, UnGroupe());

    SessionOuverte s = base.Nouvelle(EspaceWebProfesseurs, Client(Adresse));
    std::string page = EnteteProfesseur(professeur, s.Numero, s.CleConnexion);
    VerifierScriptsPage(page);
    EXPECT_FALSE(Contient(page, "<img src=x")) << page;
    EXPECT_FALSE(Contient(page, "</script>\"")) << page;
    EXPECT_TRUE(page.starts_with("<html>\r\n<script>\r\n window.history.forward ();"));
    EXPECT_TRUE(Contient(page, "Lyc&eacute;e &lt;/script&gt;&quot;")) << "the title";
    EXPECT_TRUE(Contient(page, CatalogueFichiersWeb().BaliseFeuilleDeStyle("ProfesseurStyle_Onglet", true) + "\r\n" +
                                   CatalogueFichiersWeb().BaliseScript("ProfesseurScript", true) + "\r\n" +
                                   CatalogueFichiersWeb().BaliseScript("DiversScript_Onglet", true) + "\r\n </head>"));
    EXPECT_TRUE(Contient(page, " var Onglet_ImageGauche = \"" + CatalogueFichiersWeb().NomFichier("ongletvarlixg") +
                                   "\";\r\n var Onglet_ImageDroite = \""));
    // The call gives, in order, 1 or 0 for identified or not, the session number, the page key and
    // the connection key; for an identified teacher the fifth argument is the ciphered session
    // key.
    EXPECT_TRUE(Contient(page, "Connexion.ChangerEtatConnexion ('1','" + std::to_string(s.Numero) + "', '"));
    EXPECT_TRUE(Contient(page, "    Notes(1);\r\n")) << "the default sub-tab opens: the group entry";
    EXPECT_TRUE(Contient(page, "document.reqvarlix.target=\"ongletvarlix\";"));
    EXPECT_TRUE(Contient(page, " var Onglet_FormActionEntete = \"reconstruireentetevarlix.htm\";"));
    EXPECT_TRUE(Contient(page, " var Onglet_NomTitre = \"Espace Professeurs\";"));
    EXPECT_FALSE(Contient(page, ".compte.readOnly = false;")) << "identified: the fields stay read-only";
    EXPECT_TRUE(Contient(page, "Bonjour, ")) << "the greeting of the ENT presentation";
    EXPECT_TRUE(Contient(page, " </script>\r\n </head>\r\n<body class=\"BodySansBordure\""));
    EXPECT_TRUE(page.ends_with("</table>\r\n</html>\r\n"));

    // Nobody identified: the home tab, the open fields, no greeting.
    page = EnteteProfesseur(0, s.Numero, s.CleConnexion);
    VerifierScriptsPage(page);
    EXPECT_TRUE(Contient(page, "Onglet_ComposeOnglet (1,\"accueil(posaccueil)\",\"ACCUEIL\", 160);"));
    EXPECT_TRUE(Contient(page, "    accueil(1);\r\n"));
    EXPECT_TRUE(Contient(page, "Connexion.ChangerEtatConnexion ('0',"));
    EXPECT_TRUE(Contient(page, ".compte.readOnly = false;"));
    EXPECT_FALSE(Contient(page, "Bonjour, "));
    EXPECT_TRUE(Contient(page, " var Onglet_DerniereConnexion = \"\";"));
}

TEST_F(SiteProfesseur, TheHomePageMessageReachesItsScriptAsText)
{
    std::string page = AccueilProfesseur(0, 0, "");
    EXPECT_TRUE(Contient(page, " <body class=\"Body PageAccueil\">\r\n  <script language=\"javascript\" "
                               "type=\"text/javascript\">\r\n   Accueil_Initialisation ('7.0.2.12', '');\r\n"
                               "  </script>\r\n </body>\r\n</html>\r\n"))
        << page;
    EXPECT_TRUE(Contient(page, "  <title>Espace Professeurs : Accueil</title>"));
    EXPECT_TRUE(Contient(page, CatalogueFichiersWeb().BaliseFeuilleDeStyle("ProfesseurStyle_Accueil", true) + "\r\n" +
                                   CatalogueFichiersWeb().BaliseScript("ProfesseurScript", true) + "\r\n" +
                                   CatalogueFichiersWeb().BaliseScript("ProfesseurScript_Accueil", true) + "\r\n"));

    // Whatever the message, the script receives its HTML text, whole.
    const std::vector<std::string> messages = {
        "Identifiant ou mot de passe incorrect.",
        "<b>&\"</b>",
        "l'\xE9l\xE8ve \\' fin\\",
        "ligne 1\r\nligne 2\n</script><script>alert(1)</script>",
    };
    std::vector<std::string> attendus;
    std::string pages;
    // The message is encoded twice, as HTML and then as a script string. Reading the call undoes
    // only the second, so html(m) is what must arrive. The samples bring what each layer has to
    // handle: markup, quotes, a backslash at the very end, line ends and a closing script tag.
    for (const std::string &m : messages) {
        const std::string p = AccueilProfesseur(0, 0, m);
        const std::string autre = AccueilProfesseur(7, 12, m);
        EXPECT_EQ(p, autre) << "the teacher and a session not identified change nothing";
        EXPECT_FALSE(Contient(p, "ChangerNumeroAcces")) << "no page key without an identified session";
        EXPECT_FALSE(Contient(p, "<script>alert")) << p;
        pages += p;
        attendus.push_back("7.0.2.12|" + html(m));
    }
    EXPECT_EQ(aide_pages::AppelsAccueil(pages), attendus);
}

// The n-th quoted argument (from 0) of the call that `debut` opens.
std::string Argument(const std::string &page, const std::string &debut, int rang)
{
    // `debut` must end with the opening quote of the first argument, so that p starts inside it. A
    // call that is absent gives an empty text.
    size_t p = page.find(debut);
    if (p == std::string::npos)
        return std::string();
    p += debut.size();
    // Each turn jumps over the closing quote of one argument and the opening quote of the next,
    // whatever stands between them. After "('1','" in ('1','12', 'abc'), rank 0 gives 12 and rank
    // 1 gives abc. A quote inside an argument would shift the count.
    for (int i = 0; i < rang; ++i)
        p = page.find('\'', page.find('\'', p) + 1) + 1;
    return page.substr(p, page.find('\'', p) - p);
}

// The real request handlers with the teachers' pages registered.
struct RequetesProfesseur : SiteProfesseur {
    // Held by pointer because it is built in SetUp, once the settings and the folder it is given
    // are ready; a plain member would be constructed before that.
    std::unique_ptr<TPrincipalServeurHttp> site;

    void SetUp() override
    {
        std::filesystem::create_directory_symlink(std::string(VARENTO_BIN) + "/wwwroot", base.Repertoire() / "wwwroot");
        ParametresServeurHTTP().EcrireChaine("Port", "0");
        ParametresServeurHTTP().EcrireBooleen("PublierProfesseur", true);
        site = std::make_unique<TPrincipalServeurHttp>(ParametresServeurHTTP(), base.Repertoire().Chemin());
        ServicePublie = 1;
        EnregistrerPagesWeb();
    }
    void TearDown() override
    {
        // The server goes first, while the composers its handlers use are still registered. The
        // published service and the table are global and would otherwise reach the next test.
        site.reset();
        ServicePublie = 0;
        ComposeursPages() = TComposeursPages{};
    }
    std::string Poster(const char *motCle, const std::vector<ChampFormulaire> &champs, TTypeRequete type = RequetePost)
    {
        // The handler is called directly, without a socket. Each call makes a new client, so what
        // links one request to the next is the session number and the keys in the fields.
        TConnexionHttp client = Client(Adresse);
        client.Methode = type == RequetePost ? "POST" : "GET";
        client.Champs = champs;
        client.Entetes = {{"User-Agent", NavigateurActuel}};
        std::string page;
        site->ServiceWeb.Requete(motCle, type)->OnComposePageHtml(site->ServiceWeb, client, page);
        return page;
    }
};

TEST_F(RequetesProfesseur, FirstPageHeaderLoginAndHomePage)
{
    EXPECT_TRUE(Contient(Poster("professeur", {}, RequeteGet), "<frame name=\"entetevarlix\""));

    // The first header opens a session and shows the home tab.
    base.AvancerSecondes(2);
    // The field `entete` has four parts separated by "^%": the session number, the page key, the
    // answer of the identification, and a last one these tests leave empty. Here all four are
    // empty, as for a browser that has no session yet.
    const std::string entete = Poster("entetevarlix.htm", {{"entete", "^%^%^%"}});
    EXPECT_TRUE(Contient(entete, "\"accueil(posaccueil)\"")) << entete;
    const size_t debut = entete.find("Connexion.ChangerEtatConnexion ('0','");
    ASSERT_NE(debut, std::string::npos);
    // 37 is the length of the text searched for, so the conversion starts on the first digit of
    // the session number and stops at the quote after it.
    const uint32_t session = static_cast<uint32_t>(std::stoul(entete.substr(debut + 37)));
    // The text found above has no space after its comma, so the first "', '" is the one after the
    // session number and the second the one after the page key; 4 is its length. What follows, up
    // to the next quote, is the connection key.
    const size_t debutCle = entete.find("', '", entete.find("', '", debut) + 4) + 4;
    const std::string cle = entete.substr(debutCle, entete.find('\'', debutCle) - debutCle);
    ASSERT_EQ(cle.size(), LongueurCleSession) << entete;

    // A wrong password: the header stays unidentified, and the home page
    // tells why.
    const std::string faux = std::to_string(session) + "^%^%" + Reponse(cle, "SMARTIN", "mauvais") + "^%";
    EXPECT_TRUE(Contient(Poster("reconstruireentetevarlix.htm", {{"entete", faux}, {"seconnecter", "1"}}),
                         "Connexion.ChangerEtatConnexion ('0',"));
    const std::string accueil = Poster("aiguillageprofesseur.htm", {{"page", "accueil"}, {"entete", faux}});
    EXPECT_TRUE(Contient(accueil, "Accueil_Initialisation ('7.0.2.12', '" +
                                      jsString(html(Traduire("EcnPrincipalServeurHttpErreurIdentificationProfesseur"))) +
                                      "');"))
        << accueil;

    // The right password: the teacher's tabs, his name in the greeting.
    const std::string bon = std::to_string(session) + "^%^%" + Reponse(cle, "SMARTIN", "sophie2025") + "^%";
    const std::string connecte = Poster("reconstruireentetevarlix.htm", {{"entete", bon}, {"seconnecter", "1"}});
    EXPECT_TRUE(Contient(connecte, "Connexion.ChangerEtatConnexion ('1',")) << connecte;
    EXPECT_TRUE(Contient(connecte, "\"perso(posperso)\",\"ACC\xC8S PERSONNEL\"")) << connecte;
    EXPECT_TRUE(Contient(connecte, "Bonjour, Martin Sophie"));
    // The session key, for the browser that holds the login and password.
    EXPECT_FALSE(ChercherCleSession(session).empty());
    EXPECT_EQ(DechiffrerIdentification(Argument(connecte, "Connexion.ChangerEtatConnexion ('1','", 3), "SMARTIN",
                                       "sophie2025"),
              ChercherCleSession(session));
    VerifierScriptsPage(connecte);

    // The home page of the identified teacher hands the next page key on,
    // so that the request after it is accepted.
    std::string clePage = Argument(connecte, "Connexion.ChangerEtatConnexion ('1','", 1);
    // Not with a wrong page key, whoever asks.
    for (const std::string &cleFausse : {std::string("0"), clePage + "x", std::string()})
        EXPECT_FALSE(Contient(Poster("aiguillageprofesseur.htm",
                                     {{"page", "accueil"}, {"entete", std::to_string(session) + "^%" + cleFausse + "^%^%"}}),
                              "ChangerNumeroAcces"));
    // The first turn sends the page key of the header, the second the one handed on by the first
    // page, which proves that this key is accepted. The wrong keys above have neither closed the
    // session nor used up the right key. The third part is empty: once the teacher is identified,
    // session number and page key are enough.
    for (int i = 0; i < 2; ++i) {
        const std::string page = Poster("aiguillageprofesseur.htm",
                                        {{"page", "accueil"}, {"entete", std::to_string(session) + "^%" + clePage + "^%^%"}});
        EXPECT_TRUE(Contient(page, "Accueil_Initialisation ('7.0.2.12', '');")) << page;
        clePage = Argument(page, "ChangerNumeroAcces ('", 0);
        ASSERT_FALSE(clePage.empty()) << page;
    }
}

} // namespace
