// The parents' orientation catalogue on the demo school: the level list,
// the four sections of a catalogue (all four, empty ones included), the
// detail page's answers by level, and the page run in the browser.
#include "pages/KelHttpComposeOrientations.h"

#include "base/KelNiveau.h"
#include "http/sessions/AideTestsSessions.h"
#include "http/kit/KelHttpChaine.h"
#include "http/sessions/KelHttpConnexion.h"
#include "pages/AideTestsPages.h"
#include "tables/KelOrientation.h"
#include "tables/KelRelationOrientationNiveau.h"

#include <gtest/gtest.h>

namespace {

using namespace aide_sessions;
using aide_pages::Contient;

struct CatalogueDemo : ::testing::Test {
    BaseDemoSessions base;
    SessionOuverte s;
    uint32_t troisieme = 0, quatrieme = 0, cinquieme = 0;

    void SetUp() override
    {
        ASSERT_EQ(base.Connecter(EspaceWebParents, "SBENALI", "samira2025", Client(), s), IdentificationAcceptee);
        for (auto [nom, niveau] : {std::pair{"3EME", &troisieme}, {"4EME", &quatrieme}, {"5EME", &cinquieme}}) {
            ASSERT_TRUE(ChercherNiveauParNom(nom));
            *niveau = TableNiveau::Numero();
        }
    }
    std::string Detail(const std::string &donnees, std::string &motif)
    {
        EnregistrerPagesWeb();
        TContextePage c = aide_pages::ContextePage(EspaceWebParents, PageOrientation, s.Identifie.Personne, s.Numero);
        c.Donnees = donnees;
        return RepondrePage(ComposeursPages().Detail[PageOrientation], c, true, motif);
    }
};

size_t Compter(const std::string &texte, const std::string &motif)
{
    size_t n = 0;
    for (size_t p = texte.find(motif); p != std::string::npos; p = texte.find(motif, p + 1))
        ++n;
    return n;
}

// The levels in the school's order, the file's, after the first (the
// placeholder level with an empty name).
TEST_F(CatalogueDemo, TheLevelListLeavesOutTheFirstLevel)
{
    std::string attendu = "0@\xA3" "Choix du niveau@\xA3";
    for (const char *nom : {"6EME", "5EME", "4EME", "3EME", "2NDE", "1ERE", "TERMINALE"}) {
        ASSERT_TRUE(ChercherNiveauParNom(nom)) << nom;
        attendu += std::to_string(TableNiveau::Numero()) + "@\xA3" + nom + "@\xA3";
    }
    EXPECT_EQ(ListeNiveauxOrientation(), attendu);
}

// The detail page opens every level the list offers, and the first of the
// file only, whatever the names: here the first is named to sort after
// levels the list offers.
TEST_F(CatalogueDemo, TheDetailPageOpensTheLevelsTheListOffers)
{
    uint32_t premier = 0;
    TableNiveau::ParcourirIndex(TableNiveau::IndexPosition, [&] {
        premier = TableNiveau::Numero();
        return true;
    });
    ASSERT_TRUE(TableNiveau::AllerA(premier));
    EcrireChaineCourte(TableNiveau::Courant().Nom, sizeof TableNiveau::Courant().Nom - 1, "Aucun");
    ASSERT_TRUE(ModifierEnregistrement(TableNiveau::Table()).Reussi);

    // The list's items after its "choose" item: number, name.
    std::vector<std::string> offerts;
    std::string liste = ListeNiveauxOrientation(), numero, nom;
    ExtraireChaine(liste, "@\xA3", numero);
    ExtraireChaine(liste, "@\xA3", nom);
    while (!liste.empty()) {
        ExtraireChaine(liste, "@\xA3", numero);
        ExtraireChaine(liste, "@\xA3", nom);
        offerts.push_back(numero);
    }
    ASSERT_EQ(offerts.size(), 7u) << ListeNiveauxOrientation();
    const std::string refus = "Les donn\xE9" "es de la page sont incorrectes.";
    for (const std::string &niveau : offerts) {
        std::string motif;
        EXPECT_FALSE(Contient(Detail(niveau + "^%", motif), refus)) << niveau << ": " << motif;
    }
    std::string motif;
    EXPECT_TRUE(Contient(Detail(std::to_string(premier) + "^%", motif), refus)) << "the first level";
}

TEST_F(CatalogueDemo, TheFourSectionsKeepTheirPlaces)
{
    const std::string catalogue = CatalogueOrientationsNiveau(troisieme).Texte();
    ASSERT_EQ(Compter(catalogue, "/#/"), 3u) << catalogue;
    // 2NDE GT has establishments only; 2NDE PRO specialities (and
    // establishments, which are then not listed); CAP a speciality.
    EXPECT_TRUE(Contient(catalogue, "2NDE GT\xB5")) << catalogue;
    EXPECT_TRUE(Contient(catalogue, "\xB5" "E\xB5")) << catalogue;
    EXPECT_TRUE(Contient(catalogue, "\xB5S\xB5")) << catalogue;
    EXPECT_TRUE(Contient(catalogue, "\xB5O\xB5")) << catalogue;
    EXPECT_TRUE(Contient(catalogue, "Section - sportive - football")) << catalogue;
    EXPECT_TRUE(Contient(catalogue, "Anglais - Allemand - Espagnol")) << catalogue;
    EXPECT_EQ(CatalogueOrientationsNiveau(cinquieme).Texte(), "") << "no orientation after 5EME";
    // A level whose orientation has neither speciality nor option: the
    // empty sections stand in their places.
    ASSERT_TRUE(TableOrientation::ChercherPar(TableOrientation::IndexLibelle, [](EnregistrementOrientation &o) {
        demo::Texte(o.Libelle, "2NDE GT");
    }));
    const uint32_t generale = TableOrientation::Numero();
    ASSERT_NE(demo::Ajouter<TableRelationOrientationNiveau>([&](EnregistrementRelationOrientationNiveau &r) {
                  r.Niveau = quatrieme;
                  r.Orientation = generale;
              }),
              0u);
    const std::string seule = CatalogueOrientationsNiveau(quatrieme).Texte();
    const std::string attendu = "2NDE GT\xB5" + std::to_string(generale) + "\xB5" "E\xB5";
    EXPECT_TRUE(seule.starts_with(attendu)) << seule;
    EXPECT_TRUE(Contient(seule, "/#//#//#/Lyc\xE9" "e Claude Fauriel\xB5")) << seule;
}

TEST_F(CatalogueDemo, TheDetailPageAnswersByLevel)
{
    const struct {
        std::string Donnees;
        const char *Attendu;
    } cas[] = {
        {"0^%", "Choisissez le niveau pour lequel vous souhaitez voir les orientations"},
        {std::to_string(cinquieme) + "^%", "Aucune orientation n'a \xE9t\xE9 d\xE9" "finie pour ce niveau"},
        {std::to_string(troisieme) + "^%", "OrientationsDetail_Initialisation ("},
        {"", "Les donn\xE9" "es de la page sont incorrectes."},
        {"-3^%", "Les donn\xE9" "es de la page sont incorrectes."},
        {"999999^%", "Les donn\xE9" "es de la page sont incorrectes."},
        {"1^%", "Les donn\xE9" "es de la page sont incorrectes."}, // the placeholder level
    };
    for (const auto &c : cas) {
        std::string motif;
        const std::string page = Detail(c.Donnees, motif);
        EXPECT_TRUE(Contient(page, c.Attendu)) << c.Donnees << "\n" << page;
        EXPECT_TRUE(Contient(page, "ChangerNumeroAcces")) << "the page key is handed on";
    }
    // The catalogue read back by the page's own reader, and shown as text.
    std::string motif;
    const std::string page = Detail(std::to_string(troisieme) + "^%", motif);
    aide_pages::VerifierPageSure(page, s.CleSession);
    const aide_pages::PageExecutee p = aide_pages::ExecuterPage(page, s.CleSession);
    ASSERT_EQ(p.Donnees.size(), 1u) << p.Sortie;
    // (Sealed texts are filled up to whole blocks after their last field.)
    // The demo's catalogue after 3EME: 2NDE GT and its host school; 2NDE PRO
    // and its three specialities in label order; CAP and its speciality;
    // the specialities with their option pairs or their host schools; the
    // pairs (an option's texts joined by " - ") with theirs; the two host
    // schools with their first languages.
    const std::string catalogue =
        "2NDE GT\xB5" "1\xB5" "E\xB5" "1?#?2NDE PRO\xB5" "2\xB5" "S\xB5" "3\xB5" "2\xB5" "1?#?CAP\xB5" "3\xB5" "S\xB5" "4"
        "/#/M\xE9tiers du commerce et de la vente\xB5" "1\xB5" "O\xB5" "1?#?M\xE9tiers de l'\xE9lectricit\xE9\xB5" "2\xB5"
        "E\xB5" "2?#?Accompagnement, soins et services\xB5" "3\xB5" "E\xB5" "2?#?Cuisine\xB5" "4\xB5" "O\xB5" "2"
        "/#/Euro anglais\xB5" "1\xB5" "E\xB5" "2?#?Section - sportive - football\xB5" "2\xB5" "N"
        "/#/Lyc\xE9" "e Claude Fauriel\xB5" "1\xB5" "LG\xB5Saint-\xC9tienne\xB5" "Anglais - Allemand - Espagnol?#?"
        "Lyc\xE9" "e Carnot\xB5" "2\xB5" "LP\xB5Roanne\xB5" "Anglais";
    EXPECT_TRUE(p.Donnees[0].starts_with(catalogue + "^%" + std::to_string(troisieme) + "^%")) << p.Donnees[0];
    for (const char *texte : {"2NDE PRO", "M\xE9tiers du commerce et de la vente", "Euro anglais", "Lyc\xE9" "e Carnot"})
        EXPECT_TRUE(Contient(p.Texte, texte)) << texte << "\n" << p.Texte;
}

TEST_F(CatalogueDemo, APupilTheBaseDoesNotKnowGetsTheDataError)
{
    EnregistrerPagesWeb();
    std::string motif;
    TContextePage c = aide_pages::ContextePage(EspaceWebParents, PageOrientation, 999999, s.Numero);
    c.Donnees = std::to_string(troisieme) + "^%";
    RepondrePage(ComposeursPages().Detail[PageOrientation], c, true, motif);
    EXPECT_TRUE(Contient(motif, "introuvable")) << motif;
    RepondrePage(ComposeursPages().Cadre[PageOrientation], c, true, motif);
    EXPECT_TRUE(Contient(motif, "introuvable")) << motif;
}

} // namespace
