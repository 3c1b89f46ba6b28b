// The parents' timetable: a week of a school whose grid does not start on
// Monday (Monday closed: the first open day is Tuesday), with a holiday,
// class and group lessons (a group lesson over a class lesson, a pupil who
// joins a group on the Thursday of the week, a lesson of odd weeks, one
// that runs past the end of its day, one whose place lies beyond the
// week); the lesson cards dated as their columns; the detail data refused
// or clamped; a base without open day; the sizes of the page; the demo
// school's pages run as a browser runs them.
#include "pages/KelHttpComposeVek.h"

#include "base/AideTestsServices.h"
#include "base/KelMatiere.h"
#include "base/KelParametre.h"
#include "foundation/Traduc.h"
#include "http/sessions/AideTestsSessions.h"
#include "http/sessions/KelHttpConnexion.h"
#include "http/sessions/KelHttpCryptage.h"
#include "pages/AideTestsPages.h"
#include "tables/KelCours.h"
#include "tables/KelJourFerie.h"
#include "tables/UnitesTables.h"
#include "tools/DemoBase.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

using namespace aide_pages;
using namespace aide_sessions;

constexpr uint32_t Creneaux = 20;
constexpr uint32_t Mardi = 0, Jeudi = 2, Samedi = 4; // open days of the grid

class EmploiDuTemps : public ::testing::Test {
protected:
    void SetUp() override
    {
        TypeParametresBase &p = ParametresCourants();
        p.JoursOuvres = {0, 1, 1, 1, 1, 1, 0};
        p.Grille.JoursParSemaine = NombreJoursOuvres();
        p.Grille.PlacesParSemaine = p.Grille.JoursParSemaine * Creneaux;
        CalerPremierJourSemaine();
        CreerLibellesHoraires();
        // Wednesday of week 3 is a holiday.
        TableJourFerie::Vider();
        TableJourFerie::Courant().Identifiant = 1;
        TableJourFerie::Courant().DateDebut = TableJourFerie::Courant().DateFin = EncoderDate(2025, 9, 17);
        ASSERT_TRUE(InsererEnregistrement(TableJourFerie::Table()).Reussi);
        // The second pupil of 6A joins the group on the Thursday of week 3.
        ASSERT_TRUE(CreerRelationGroupeEleve(ecole_.Groupe, ecole_.Eleves[1], EncoderDate(2025, 9, 18),
                                             aide_services::PremierJour() + JoursAnneeScolaire));
        // The subject of record 1 stands for no subject in a base: a real one.
        ASSERT_TRUE(CreerMatiere("Math\xE9matiques", "MATHS", ecole_.FamilleFrancais, 0, false));
        maths_ = TableMatiere::Numero();
        francaisClasse_ = Cours(maths_, ecole_.Martin, ecole_.Sixieme, 0, Mardi * Creneaux, 2);
        anglaisImpair_ = Cours(ecole_.Anglais, ecole_.Durand, ecole_.Sixieme, 0, Jeudi * Creneaux + 4, 2, true);
        anglaisGroupe_ = Cours(ecole_.Anglais, ecole_.Durand, 0, ecole_.Groupe, Mardi * Creneaux, 2);
        francaisGroupe_ = Cours(maths_, ecole_.Martin, 0, ecole_.Groupe, Jeudi * Creneaux + 10, 2);
        tardif_ = Cours(maths_, ecole_.Martin, ecole_.Sixieme, 0, Samedi * Creneaux + 18, 6);
        horsSemaine_ = Cours(ecole_.Anglais, ecole_.Martin, ecole_.Sixieme, 0, 10000, 4);
    }

    static uint32_t Cours(uint32_t matiere, uint32_t professeur, uint32_t classe, uint32_t groupe, uint32_t place,
                          uint32_t duree, bool impaires = false)
    {
        return demo::Ajouter<TableCours>([&](EnregistrementCours &c) {
            c.Matiere = matiere;
            c.Professeur = professeur;
            c.Classe = classe;
            c.Groupe = groupe;
            c.Place = place;
            c.Duree = duree;
            for (int semaine = 1; semaine <= 52; ++semaine)
                if (!impaires || semaine % 2 == 1)
                    AjouterSemaine(c.Domaine, semaine);
        });
    }
    // The detail page of a pupil (identifier), no session.
    TResultatPage Detail(uint32_t eleve, const std::string &donnees)
    {
        EnregistrerPagesWeb();
        TContextePage c = ContextePage(EspaceWebParents, PageVek, eleve, 0);
        c.Donnees = donnees;
        c.Fichiers = ComposeursPages().Detail[PageVek].Fichiers;
        return ComposerVekDetail(c);
    }
    std::string Page(uint32_t eleve, const std::string &donnees)
    {
        const TResultatPage r = Detail(eleve, donnees);
        EXPECT_EQ(r.Issue, IssuePage::Page) << r.Motif;
        return r.Texte.Texte();
    }
    // The lessons the grid shows (their cells' clicks), in the order of the page.
    static std::vector<uint32_t> CoursAffiches(const std::string &page)
    {
        std::vector<uint32_t> cours;
        const std::regex clic("onClick=\"FicheCours \\(([0-9]+)\\);return false\"");
        for (auto it = std::sregex_iterator(page.begin(), page.end(), clic); it != std::sregex_iterator(); ++it)
            cours.push_back(static_cast<uint32_t>(std::stoul((*it)[1].str())));
        return cours;
    }

    struct Unites {
        Unites() { InscrireUnitesTables(); }
    } unites_;
    struct Traductions {
        Traductions() { ChargerTraductions(false, false); }
    } traductions_;
    aide_services::InscriptionServices inscription_;
    aide_replique::RepliqueDeTest base_;
    aide_services::EcoleDeTest ecole_{base_};
    uint32_t maths_ = 0;
    uint32_t francaisClasse_ = 0, anglaisImpair_ = 0, anglaisGroupe_ = 0, francaisGroupe_ = 0, tardif_ = 0,
             horsSemaine_ = 0;
};

// Week 3 runs from Tuesday 16 to Saturday 20 September; Wednesday 17 is
// a holiday. The first pupil is in the group all year: its Tuesday lesson
// takes the place of the class's. The second joins the group on Thursday:
// its Tuesday is the class's, its Thursday the group's.
TEST_F(EmploiDuTemps, AWeekOfAGridThatStartsOnTuesday)
{
    const std::string page = Page(100, "0^%100^%3^%");
    EXPECT_TRUE(Contient(page, "mardi 16/09")) << page;
    EXPECT_TRUE(Contient(page, "samedi 20/09"));
    EXPECT_FALSE(Contient(page, "lundi")) << "Monday is closed";
    const auto classeDe = [&page](const std::string &jour) {
        std::smatch m;
        return std::regex_search(page, m, std::regex("class=\"([a-z]+)\">\r\n" + jour)) ? m[1].str() : "";
    };
    EXPECT_NE(classeDe("mercredi 17/09"), "");
    EXPECT_NE(classeDe("mercredi 17/09"), classeDe("mardi 16/09")) << "the holiday has its own class";
    EXPECT_EQ(classeDe("jeudi 18/09"), classeDe("mardi 16/09"));

    EXPECT_EQ(CoursAffiches(page), (std::vector<uint32_t>{anglaisGroupe_, anglaisImpair_, francaisGroupe_, tardif_}));
    EXPECT_EQ(CoursAffiches(Page(101, "0^%100^%3^%")),
              (std::vector<uint32_t>{francaisClasse_, anglaisImpair_, francaisGroupe_, tardif_}));
    EXPECT_EQ(CoursAffiches(Page(100, "0^%100^%4^%")), (std::vector<uint32_t>{anglaisGroupe_, francaisGroupe_, tardif_}))
        << "an even week: no lesson of odd weeks";
    // The lesson after 17h runs past the end of the day: cut at its last slot.
    EXPECT_TRUE(Contient(page, "ROWSPAN=\"6\"")) << "2 slots of 3 rows each";
    VerifierPageSure(page);
}

// Each card carries its lesson's date, that of its column: the Tuesday
// lesson is on Tuesday 16, whatever the closed Monday before it.
TEST_F(EmploiDuTemps, TheLessonCardsAreDatedAsTheirColumns)
{
    const std::string page = Page(100, "0^%100^%3^%");
    const std::string carte = "case " + std::to_string(anglaisGroupe_) +
                              ": \r\necrire (0, 0, 2, 2, '#FFFFFF', ' 1h00', \"ANG1 - Anglais\", \"Durand\", ";
    ASSERT_TRUE(Contient(page, carte)) << page;
    EXPECT_TRUE(Contient(page, "\"mardi 16 septembre 2025\", 'de 08h00 \xE0 09h00', '');\r\nbreak;")) << page;
    EXPECT_TRUE(Contient(page, "\"jeudi 18 septembre 2025\", 'de 10h00 \xE0 11h00'")) << page;
    EXPECT_FALSE(Contient(page, "lundi 15 septembre 2025"));
    // The lesson cut at the end of its day: its card tells what is shown.
    EXPECT_TRUE(Contient(page, "ecrire (4, 18, 2, 2, '#FFFFFF', ' 1h00', \"MATHS - Math\xE9matiques\"")) << page;
    EXPECT_TRUE(Contient(page, "\"samedi 20 septembre 2025\", 'de 17h00 \xE0 18h00'")) << page;
}

// Texts of the base reach the cards as script literals escaped once.
TEST_F(EmploiDuTemps, TheCardsTextsAreScriptLiteralsEscapedOnce)
{
    ASSERT_TRUE(TableCours::AllerA(anglaisGroupe_));
    EcrireChaineCourte(TableCours::Courant().Texte, sizeof TableCours::Courant().Texte - 1, "Salle <B> & d'\\");
    ASSERT_TRUE(ModifierEnregistrement(TableCours::Table()).Reussi);
    const std::string page = Page(100, "0^%100^%3^%");
    EXPECT_TRUE(Contient(page, "'Salle \\x3CB\\x3E \\x26 d\\x27\\\\', \"mardi 16")) << page;
    EXPECT_FALSE(Contient(page, "&amp;") || Contient(page, "&lt;B")) << "no markup escape inside a script literal";
    VerifierPageSure(page);
}

TEST_F(EmploiDuTemps, DetailDataRefusedOrClamped)
{
    const struct {
        const char *Donnees;
        const char *Motif;
    } refus[] = {
        {"", "illisible"},
        {"x^%100^%1^%", "illisible"},
        {"0^%y^%1^%", "illisible"},
        {"0^%100^%-1^%", "illisible"},
        {"0^%9^%1^%", "hors des bornes"},
        {"1^%301^%1^%", "hors des bornes"},
        {"1^%2000000000^%1^%", "hors des bornes"},
        {"0^%4294967296^%1^%", "illisible"},
    };
    for (const auto &c : refus) {
        SCOPED_TRACE(c.Donnees);
        const TResultatPage r = Detail(100, c.Donnees);
        EXPECT_EQ(r.Issue, IssuePage::ErreurDonnees);
        EXPECT_TRUE(Contient(r.Motif, c.Motif)) << r.Motif;
    }
    EXPECT_EQ(Detail(999999, "0^%100^%3^%").Issue, IssuePage::ErreurDonnees) << "a pupil not found";
    // A week beyond the year is its last; an empty week the first.
    EXPECT_TRUE(Contient(Page(100, "0^%100^%99^%"), "mardi 25/08"));
    EXPECT_TRUE(Contient(Page(100, "0^%100^%^%"), "mardi 02/09"));
    // The print version at 300 %: the grid of 1700 pixels.
    EXPECT_TRUE(Contient(Page(100, "1^%300^%3^%"), "<TABLE cellspacing=\"0\" cellpadding=\"0\" WIDTH=\"1700\""));
}

TEST_F(EmploiDuTemps, ABaseWithoutOpenDay)
{
    ParametresCourants().JoursOuvres = {};
    ParametresCourants().Grille.JoursParSemaine = 0;
    const std::string page = Page(100, "0^%100^%3^%");
    EXPECT_TRUE(CoursAffiches(page).empty());
    VerifierScriptsPage(page);
}

TEST(EmploiDuTempsMesures, SizesAndCutTexts)
{
    const struct {
        uint32_t Code, ParDemiHeure;
        bool Echelle;
        uint32_t Pourcentage;
        int64_t Valeur;
    } dimensions[] = {
        {1, 1, false, 100, 40}, {1, 2, false, 100, 16}, {1, 6, true, 150, 24}, {1, 3, false, 100, 0},
        {4, 1, false, 300, 726}, {4, 1, true, 300, 1700}, {2, 1, true, 100, 12}, {9, 4, false, 0, 19},
        {10, 1, false, 0, 45},
    };
    for (const auto &d : dimensions)
        EXPECT_EQ(DimensionGrille(d.Code, d.ParDemiHeure, d.Echelle, d.Pourcentage), d.Valeur) << d.Code;
    EXPECT_EQ(LargeurColonneJour(810, 5), 154);
    EXPECT_EQ(LargeurColonneHeures(810, 5), 39);
    EXPECT_EQ(LargeurColonneJour(810, 0), 771) << "no open day counts as one";
}

// The demo school: the frame and a week of Léa, as a browser runs them.
TEST(EmploiDuTempsDemo, TheFrameAndAWeekRunInTheBrowser)
{
    BaseDemoSessions base;
    SessionOuverte s;
    ASSERT_EQ(base.Connecter(EspaceWebParents, "MDUPONT", "marie2025", Client(), s), IdentificationAcceptee);
    EnregistrerPagesWeb();
    const TComposeursPages &p = ComposeursPages();
    std::string motif;
    TContextePage c = ContextePage(EspaceWebParents, PageVek, s.Identifie.Personne, s.Numero);
    const std::string cadre = RepondrePage(p.Cadre[PageVek], c, true, motif);
    EXPECT_EQ(motif, "");
    const PageExecutee e = ExecuterPage(cadre, s.CleSession);
    ASSERT_EQ(e.Code, 0) << e.Sortie;
    ASSERT_EQ(e.Appels.size(), 1u);
    const std::string donnees = DechiffrerDonneeSession(e.Appels[0][2], s.Numero, false, ModeDonneeSignee);
    EXPECT_TRUE(donnees.starts_with("01/09/2025^%7^%Semaine de travail^%Emploi du temps de Dupont L\xE9" "a")) << donnees;

    c.Donnees = "0^%100^%7^%";
    const std::string detail = RepondrePage(p.Detail[PageVek], c, true, motif);
    EXPECT_EQ(motif, "");
    EXPECT_TRUE(Contient(detail, "onload=\"InitialisationVekDetail (")) << "its initialisation runs when loaded, too";
    VerifierPageSure(detail, s.CleSession);
}

} // namespace
