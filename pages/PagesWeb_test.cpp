// The registration of the pages of both spaces, as the program makes it:
// every kind a tab offers has its composers or stands on the list of pages
// still to build; every registered page names only declared files; every
// registered page is safe for the demo's families with hostile names; the
// data a detail page seals are read back by the browser's own reader.
#include "pages/PagesWeb.h"

#include "http/sessions/AideTestsSessions.h"
#include "http/kit/KelHttpChaine.h"
#include "http/sessions/KelHttpConnexion.h"
#include "http/sessions/KelHttpCryptage.h"
#include "http/entries/KelThreadEcritureSurServeur.h"
#include "pages/AideTestsPages.h"
#include "pages/EnsemblesAutorises.h"
#include "tables/KelEleve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using namespace aide_sessions;
using namespace aide_pages;

bool AConstruire(uint8_t genre)
{
    const auto liste = PagesAConstruire();
    return std::find(liste.begin(), liste.end(), genre) != liste.end();
}

bool Accueil(uint8_t genre) { return genre == PageAccueilParent || genre == PageAccueilProfesseur; }

TEST(PagesWeb, EveryKindATabOffersHasItsComposersOrIsStillToBuild)
{
    EnregistrerPagesWeb();
    const TComposeursPages &c = ComposeursPages();
    for (uint8_t espace : {EspaceWebParents, EspaceWebProfesseurs}) {
        const std::vector<uint8_t> genres = PagesDesOnglets(espace);
        EXPECT_FALSE(genres.empty());
        for (uint8_t genre : genres) {
            ASSERT_LT(genre, PageInconnue) << "a tab names a page the space does not know";
            if (AConstruire(genre))
                continue;
            EXPECT_TRUE(c.Cadre[genre]) << NomPage(genre) << ": no frame or menu composer";
            EXPECT_TRUE(Accueil(genre) || c.Detail[genre]) << NomPage(genre) << ": no detail composer";
        }
    }
    // A page on the list has no composer (but the teachers' menu, which
    // the menus of kinds 13 to 20 share): the list empties as pages land.
    std::string restantes;
    for (uint8_t genre : PagesAConstruire()) {
        const bool menu = genre >= PageVarlixSaisieClasse && genre <= PageVarlixBulletin;
        EXPECT_FALSE((c.Cadre[genre] && !menu) || c.Detail[genre]) << NomPage(genre) << " is built: take it off the list";
        restantes += " " + NomPage(genre);
    }
    std::cout << "[          ] pages still to build:" << (restantes.empty() ? " none" : restantes) << "\n";
    // What every space needs whatever its pages.
    EXPECT_TRUE(c.CadresParent && c.CadresProfesseur && c.EnteteParent && c.EnteteProfesseur);
    EXPECT_TRUE(c.Cadre[PageAccueilParent] && c.Cadre[PageAccueilProfesseur]);
}

// The program's handler of questionnaire answers is the news page's, which
// tests an answer before it applies it; the writer's own table refuses
// them until the pages are registered.
TEST(PagesWeb, TheRegistrationInstallsTheHandlerOfTheNewsAnswers)
{
    TypeEnregistrementRequeteHttp r;
    r.Genre = GenreRequeteParent;
    r.SousGenre = RequeteReponseQuestionnaire;
    r.N3 = 999999;
    RefusTraitement refus;
    TTableTraitementsRequetes().Appliquer(r, refus);
    EXPECT_EQ(refus, RefusTraitement{MotifTraitementIndisponible});
    EnregistrerPagesWeb();
    // Checked when applied: the base open to web entries, then the answer.
    const uint8_t mode = ModeConnexion;
    ModeConnexion = ModeConnexionConsultation;
    refus.clear();
    TraitementsRequetes().Appliquer(r, refus);
    EXPECT_EQ(refus, RefusTraitement{"non autoris\xE9 : " + std::string(MotifBaseFermee)});
    ModeConnexion = ModeConnexionModification;
    refus.clear();
    TraitementsRequetes().Appliquer(r, refus);
    EXPECT_EQ(refus, RefusTraitement{"\xE9l\xE8ve introuvable"});
    ModeConnexion = mode;
}

TEST(PagesWeb, EveryRegisteredPageNamesOnlyDeclaredFiles)
{
    EnregistrerPagesWeb();
    const TComposeursPages &c = ComposeursPages();
    std::vector<const TPageEnregistree *> pages = {&c.CadresParent, &c.CadresProfesseur, &c.EnteteParent,
                                                   &c.EnteteProfesseur};
    for (uint8_t genre = 0; genre < PageInconnue; ++genre)
        pages.insert(pages.end(), {&c.Cadre[genre], &c.Detail[genre]});
    for (const TPageEnregistree *page : pages)
        for (std::string_view nom : page->Fichiers)
            EXPECT_NE(CatalogueFichiersWeb().Fichier(nom), nullptr) << nom;
    EXPECT_THROW(BaliseFichierPage(CatalogueFichiersWeb(), "ParentScript_Inexistant"), std::logic_error)
        << "an undeclared name is never an empty tag";
}

// The demo's families whose names hold quotes, backslashes and markup.
struct FamilleHostile {
    const char *Login, *MotDePasse;
};
constexpr FamilleHostile FamillesHostiles[] = {
    {"ALEMAIRE", "agnes2025"}, {"SOBRIEN", "siobhan2025"}, {"ADSOUZA", "ana2025"}};

TEST(PagesWeb, TheFamiliesWithHostileNamesSeeEveryPageSafely)
{
    BaseDemoSessions base;
    EnregistrerPagesWeb();
    const TComposeursPages &c = ComposeursPages();
    for (const FamilleHostile &f : FamillesHostiles) {
        SessionOuverte s;
        ASSERT_EQ(base.Connecter(EspaceWebParents, f.Login, f.MotDePasse, Client(), s), IdentificationAcceptee) << f.Login;
        const uint32_t eleve = s.Identifie.Personne;
        ASSERT_NE(eleve, 0u);
        auto verifier = [&](const TPageEnregistree &page, uint8_t genre, bool cleSuivante, const char *quoi) {
            if (!page)
                return;
            std::string motif;
            TContextePage contexte = ContextePage(EspaceWebParents, genre, eleve, s.Numero);
            const std::string texte = RepondrePage(page, contexte, cleSuivante, motif);
            SCOPED_TRACE(std::string(f.Login) + " " + quoi + " " + NomPage(genre) + " " + motif);
            VerifierPageSure(texte, s.CleSession);
        };
        verifier(c.EnteteParent, PageAccueilParent, false, "header");
        for (uint8_t genre = PremierePageParent; genre <= DernierePageParent; ++genre) {
            verifier(c.Cadre[genre], genre, true, "frame");
            verifier(c.Detail[genre], genre, true, "detail");
        }
    }
}

// A detail page seals its data for the session; the browser reads them
// back, every value whole in its field whatever it held.
TEST(PagesWeb, TheDataOfADetailPageReadBackInTheBrowser)
{
    BaseDemoSessions base;
    SessionOuverte s;
    ASSERT_EQ(base.Connecter(EspaceWebParents, "ALEMAIRE", "agnes2025", Client(), s), IdentificationAcceptee);
    AvancerNumeroPage(s.Numero);
    const std::vector<std::string> valeurs = {"Zo\xE9 </script>", "a^%b", "c\xA7|d@\xA3" "e", "f\\", "'\"<img src=x>",
                                              ""};
    TChaineDonneesPage donnees({SeparateurListe, SeparateurEnregistrement});
    for (const std::string &v : valeurs)
        donnees.Champ(v);
    donnees.Separateur(SeparateurEnregistrement);
    TContextePage contexte = ContextePage(EspaceWebParents, PageVacances, s.Identifie.Personne, s.Numero);
    contexte.Fichiers = {};
    std::string motif;
    TPageEnregistree page{[&](const TContextePage &c) { return PageDetail(c, "Vacances", "Vacances", donnees); }, {}};
    const std::string texte = RepondrePage(page, contexte, true, motif);
    EXPECT_TRUE(Contient(texte, " <body class=\"BodyDetail PageVacances\">")) << texte;

    const PageExecutee p = ExecuterPage(texte, s.CleSession);
    ASSERT_EQ(p.Code, 0) << p.Sortie;
    ASSERT_EQ(p.Appels.size(), 1u) << p.Sortie;
    ASSERT_EQ(p.Appels[0].size(), 3u);
    EXPECT_EQ(p.Appels[0][0], "VacancesDetail_Initialisation");
    EXPECT_EQ(NumeroPageDechiffre(s.Numero, p.Appels[0][1]), NumeroPageSession(s.Numero));
    // The dispatcher hands the key of the same number to the connection frame.
    ASSERT_EQ(p.Cles.size(), 1u);
    EXPECT_EQ(NumeroPageDechiffre(s.Numero, p.Cles[0]), NumeroPageSession(s.Numero));
    // Read with the page's reader: the fields, each stripped of the separators.
    ASSERT_EQ(p.Donnees.size(), 1u);
    const std::vector<std::string> lus = ChampsLusParLeNavigateur(p.Donnees[0], SeparateurEnregistrement, SeparateurListe);
    std::vector<std::string> attendus;
    for (const std::string &v : valeurs)
        attendus.push_back(donnees.Nettoyer(v));
    EXPECT_EQ(lus, attendus);
}

} // namespace
