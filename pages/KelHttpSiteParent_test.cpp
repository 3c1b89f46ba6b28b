// The parents' frameset and header against the demo base: the frames and
// the web service's error pages, the header of a visitor and of an
// identified parent (tabs, the pupils list signed for the session, the
// session key ciphered for the parent), and the pupil title texts.
#include "pages/KelHttpSiteParent.h"

#include "base/KelParametre.h"
#include "foundation/Traduc.h"
#include "http/sessions/AideTestsSessions.h"
#include "http/sessions/KelHttpCryptage.h"
#include "http/KelPrincipalServeurHttp.h"
#include "pages/AideTestsPages.h"
#include "tables/KelEleve.h"
#include "tables/KelResponsable.h"
#include "tools/DemoBase.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

using namespace aide_sessions;

bool Contient(const std::string &texte, const std::string &morceau) { return texte.find(morceau) != std::string::npos; }

// The captions of the tabs of a header page, in order.
std::vector<std::string> Onglets(const std::string &page)
{
    std::vector<std::string> libelles;
    const std::regex onglet("Onglet_ComposeOnglet \\([0-9]+,\"[A-Za-z0-9_]+\\(pos[A-Za-z0-9_]+\\)\",\"([^\"]*)\", 160\\)");
    for (std::sregex_iterator i(page.begin(), page.end(), onglet), fin; i != fin; ++i)
        libelles.push_back((*i)[1]);
    return libelles;
}

// The quoted argument that follows `debut` in the page.
std::string Argument(const std::string &page, const std::string &debut)
{
    const size_t p = page.find(debut);
    if (p == std::string::npos)
        return std::string();
    const size_t fin = page.find('"', p + debut.size());
    return page.substr(p + debut.size(), fin - p - debut.size());
}

// The identifier of the demo pupil with that first name in the Dupont family.
uint32_t IdentifiantDupont(std::string_view prenom)
{
    uint32_t identifiant = 0;
    TableEleve::Parcourir([&] {
        if (EleveNomAuFormat(FormatEleveNom) == "Dupont" && EleveNomAuFormat(FormatElevePrenom) == prenom) {
            identifiant = TableEleve::Courant().Identifiant;
            return true;
        }
        return false;
    });
    return identifiant;
}

struct SiteParent : ::testing::Test {
    BaseDemoSessions base;

    // The header page of the pupil for the session, as the program composes it.
    static std::string Entete(uint32_t eleve, uint32_t session, const std::string &cle = std::string())
    {
        TContextePage c = aide_pages::ContextePage(EspaceWebParents, PageAccueilParent, eleve, session);
        c.Cle = cle;
        return aide_pages::Repondre(&TComposeursPages::EnteteParent, c, false);
    }
};

TEST_F(SiteParent, FramesetOfTheEntryPageAndOfTheWebService)
{
    std::string page;
    const struct {
        const char *Texte;
        const char *Page;
    } erreurs[] = {
        {"Erreur Publication", "<HTML><BODY>Erreur pas de publication. <BR>Connexion impossible.</BODY></HTML>"},
        {"Erreur Alea", "<HTML><BODY>Erreur dans les aleas. <BR>Connexion impossible.</BODY></HTML>"},
        {"Erreur Ident", "<HTML><BODY>Erreur Identifiant Parent.<BR>Connexion impossible.</BODY></HTML>"},
    };
    for (const auto &e : erreurs) {
        ComposerCadresParent(e.Texte, page);
        EXPECT_EQ(page, e.Page);
    }
    ComposerCadresParent("erreur ident", page);
    EXPECT_TRUE(Contient(page, "<frameset")) << "the error texts are compared exactly";

    ComposerCadresParent("", page);
    EXPECT_TRUE(Contient(page, " <frameset  rows=\"0,0,97,*\" framespacing=\"0\" frameborder=\"0\" "
                               "onunload=\"top.enteteconnexion.DetruireConnexion (top.entete.reconstruireentete)\">\r\n"));
    for (const char *cadre : {"  <frame name=\"espace\" src=\"espace.htm\"", "  <frame name=\"enteteconnexion\" src=\"enteteconnexion.htm\"",
                              "  <frame name=\"entete\" src=\"pageblanche.htm\"", "  <frame name=\"onglet\" src= \"pageblanche.htm\""})
        EXPECT_TRUE(Contient(page, cadre)) << cadre;
    EXPECT_TRUE(Contient(page, "<title>Coll&egrave;ge des Tilleuls - Espace Parents - VARENTO</title>")) << page;

    // A frame name from the web service: absolute sources, the name escaped.
    ComposerCadresParent("jeton\"><script>alert(1)</script>", page);
    EXPECT_TRUE(Contient(page, "rows=\"0,0,91,*\""));
    EXPECT_TRUE(Contient(page, "<frame name=\"jeton&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;\" src=\"http://:/espace.htm\""))
        << page;
    ParametresServeurHTTP().EcrireChaine("IPPublique", "203.0.113.5");
    ParametresServeurHTTP().EcrireChaine("PortIPPublique", "8080");
    ComposerCadresParent("jeton", page);
    EXPECT_TRUE(Contient(page, "  <frame name=\"onglet\" src= \"http://203.0.113.5:8080/pageblanche.htm\""));
    // The head's scripts too: the page is shown from the platform's site.
    EXPECT_TRUE(Contient(page, " <head id=\"head\">\r\n  <base href=\"http://203.0.113.5:8080/\">\r\n")) << page;
    // A text of the settings is escaped once, in the base address as in the sources.
    ParametresServeurHTTP().EcrireChaine("IPPublique", "ent&co.example");
    ComposerCadresParent("jeton", page);
    EXPECT_TRUE(Contient(page, "  <base href=\"http://ent&amp;co.example:8080/\">\r\n")) << page;
    EXPECT_TRUE(Contient(page, "src=\"http://ent&amp;co.example:8080/espace.htm\"")) << page;
}

TEST_F(SiteParent, HeaderOfAVisitor)
{
    const SessionOuverte s = base.Nouvelle(EspaceWebParents, Client());
    const std::string page = Entete(0, s.Numero, s.CleConnexion);
    EXPECT_EQ(Onglets(page), std::vector<std::string>{"ACCUEIL"});
    EXPECT_TRUE(Contient(page, "    Connexion.ChangerEtatConnexion ('0','" + std::to_string(s.Numero) + "', '0', '" +
                                   s.CleConnexion + "', '', '');\r\n"));
    EXPECT_TRUE(Contient(page, " if (Connexion.cle1==\"\")  { remplircombo(\"\");} else {remplircombo(\"\");};\r\n"));
    EXPECT_TRUE(Contient(page, "    accueil(1);\r\n"));
    EXPECT_TRUE(Contient(page, "id=\"btnaccueil_accueil\" class=\"hide\" onClick=\"clickaccueil_accueil()\"></td>"));
    EXPECT_FALSE(Contient(page, "select_combo")) << "no pupil selector";
    for (const char *balise : {"parent/css/ParentStyle_Onglet-1.1.css", "divers/javascript/DiversScript_Onglet-1.3.js"})
        EXPECT_TRUE(Contient(page, balise)) << balise;
    EXPECT_TRUE(Contient(page, " var Onglet_ImageGauche = \"images/ongletg.gif\";\r\n"));
}

TEST_F(SiteParent, HeaderOfAParentWithItsPupilsAndItsSessionKey)
{
    SessionOuverte s;
    ASSERT_EQ(base.Connecter(EspaceWebParents, "MDUPONT", "marie2025", Client(), s), IdentificationAcceptee);
    const uint32_t lea = IdentifiantDupont("L\xE9" "a");
    ASSERT_NE(lea, 0u);

    std::string page = Entete(lea, s.Numero);
    EXPECT_EQ(Onglets(page), (std::vector<std::string>{"INFORMATIONS", "NOTES", "VIE SCOLAIRE", "COMPTE"}))
        << "the demo base has school life";
    EXPECT_TRUE(Contient(page, "    infosgen(1);\r\n")) << "the first published sub-tab opens";
    EXPECT_TRUE(Contient(page, "clickinfosgen_infodiv") && Contient(page, "clickperso_compte"));

    // The pupils of the parent, signed with the session key: only the
    // page of this session reads them.
    const std::string signe = Argument(page, "remplircombo(afficherdonneesnominativesjavascript(\"");
    ASSERT_FALSE(signe.empty()) << page;
    EXPECT_EQ(DechiffrerDonneeSession(signe, s.Numero, false, ModeDonneeSignee).substr(0, 24),
              "Dupont L\xE9" "a\xB5" "Dupont Hugo^%");
    // The session key reaches the browser ciphered for the parent's login
    // and password, and nowhere in clear.
    const std::regex etat(
        "Connexion\\.ChangerEtatConnexion \\('1','[0-9]+', '([0-9A-F]+)', '', '([0-9A-F]+)', '([0-9A-F]+)'\\);");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(page, m, etat)) << page;
    EXPECT_EQ(NumeroPageDechiffre(s.Numero, m[1].str()), NumeroPageSession(s.Numero));
    EXPECT_EQ(DechiffrerIdentification(m[2].str(), "mdupont", "marie2025"), s.CleSession);
    EXPECT_EQ(DechiffrerIdentification(m[2].str(), "MDUPONT", "autre"), "");
    EXPECT_FALSE(Contient(page, s.CleSession));
    // What names his account to his window comes the same way.
    EXPECT_EQ(DechiffrerIdentification(m[3].str(), "mdupont", "marie2025"), JetonCompteSession(s.Numero));
    EXPECT_EQ(JetonCompteSession(s.Numero).size(), LongueurJetonCompte);
    EXPECT_FALSE(Contient(page, JetonCompteSession(s.Numero)));

    // The school life of the base brings its tab; a base without it has none.
    ParametresCourants().BlocConserve2[0] = 0;
    page = Entete(lea, s.Numero);
    EXPECT_EQ(Onglets(page), (std::vector<std::string>{"INFORMATIONS", "NOTES", "COMPTE"}));
    ParametresCourants().BlocConserve2[0] = 1;

    // A pupil that is not in the base any more: the data-error page.
    page = Entete(999999, s.Numero);
    EXPECT_TRUE(Contient(page, "<div class=\"Message\">" + Traduire("EcnPrincipalServeurHttpErreurDonnees") + "</div>"))
        << page;
}

TEST_F(SiteParent, PupilsOfEveryFamilyOfTheLogin)
{
    EXPECT_EQ(ListeElevesDuParent("MDUPONT"), "Dupont L\xE9" "a\xB5" "Dupont Hugo");
    EXPECT_EQ(ListeElevesDuParent("JDUPONT"), "Dupont L\xE9" "a\xB5" "Dupont Hugo") << "the other parent of the family";
    EXPECT_EQ(ListeElevesDuParent(""), "");
    EXPECT_EQ(ListeElevesDuParent("INCONNU"), "");
    EXPECT_EQ(ListeElevesDuParent("mdupont"), "") << "the login is compared whole, case counting";

    // A second family whose second parent has the same login.
    const uint32_t famille = demo::Ajouter<TableResponsable>([](EnregistrementResponsable &r) {
        demo::Texte(r.Parents[0].Nom, "Martin");
        demo::Texte(r.Parents[1].Nom, "Dupont");
        r.Parents[1].Login = BrouillerTexte36("MDUPONT");
        r.Parents[1].MotDePasse = BrouillerMotDePasseTexte("autre2025");
    });
    ASSERT_NE(famille, 0u);
    ASSERT_NE(demo::Ajouter<TableEleve>([&](EnregistrementEleve &e) {
                  demo::Texte(e.Nom, "Martin");
                  demo::Texte(e.Prenoms, "Anne");
                  e.Responsable = famille;
              }),
              0u);
    EXPECT_EQ(ListeElevesDuParent("MDUPONT"), "Dupont L\xE9" "a\xB5" "Dupont Hugo\xB5" "Martin Anne");
}

TEST_F(SiteParent, PupilTitles)
{
    const uint32_t hugo = IdentifiantDupont("Hugo");
    ASSERT_NE(hugo, 0u);
    std::string classe, groupes, titre;
    ASSERT_TRUE(NomClasseActuelleEleve(hugo, classe));
    EXPECT_NE(ClasseActuelleEleve(hugo), 0u);

    ASSERT_TRUE(TitrePageEleve("Relev\xE9 de : ", hugo, false, titre));
    EXPECT_EQ(titre, "Relev\xE9 de : Dupont Hugo - Classe de " + classe);
    ASSERT_TRUE(TitrePageEleve("Actualit\xE9s de : ", hugo, true, titre));
    if (NomsGroupesActuelsEleve(hugo, groupes))
        EXPECT_EQ(titre, "Actualit\xE9s de : Dupont Hugo - Classe de " + classe + " groupe de " + groupes);
    else
        EXPECT_EQ(titre, "Actualit\xE9s de : Dupont Hugo - Classe de " + classe);

    ASSERT_TRUE(TitrePageEleve("Agenda", 0, true, titre));
    EXPECT_EQ(titre, "Agenda");
    // An identifier that matches no pupil is told, never read as the
    // record the search left current.
    EXPECT_FALSE(TitrePageEleve("Agenda de : ", 999999, true, titre));
    EXPECT_EQ(titre, "Agenda de : ");
    std::string nom = "?";
    EXPECT_FALSE(NomEleveParIdentifiant(999999, nom));
    EXPECT_EQ(nom, "");
    EXPECT_EQ(ClasseActuelleEleve(999999), 0u);
}

} // namespace
