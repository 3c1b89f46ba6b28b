// The parents' absences page on the demo school, composed as the program
// composes it: the periods a parent may ask for and nothing else, the
// pupil of the session only, the frame and the grids run with their
// scripts as a browser runs them, the families whose names and reasons
// hold quotes and markup, and the message when nothing is published.
#include "pages/KelHttpComposeRetard.h"

#include "http/sessions/AideTestsSessions.h"
#include "http/kit/KelHttpChaine.h"
#include "http/sessions/KelHttpConnexion.h"
#include "http/kit/VCLOngletsHTML.h"
#include "pages/AideTestsPages.h"
#include "pages/AideTestsRetard.h"
#include "pages/KelHttpSiteParent.h"
#include "tables/KelPublicationSurInternet.h"

#include <gtest/gtest.h>

namespace {

using namespace aide_sessions;
using namespace aide_pages;

constexpr uint32_t NumeroLea = 1;

class PageAbsencesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(base_.Connecter(EspaceWebParents, "MDUPONT", "marie2025", Client(), s_), IdentificationAcceptee);
        lea_ = IdentifiantEleveParNumero(NumeroLea);
        ASSERT_NE(lea_, 0u);
        EnregistrerPagesWeb();
    }
    std::string Composer(bool detail, const std::string &donnees, uint32_t eleve, std::string &motif)
    {
        TContextePage c = ContextePage(EspaceWebParents, PageRetard, eleve, s_.Numero);
        c.Donnees = donnees;
        const TComposeursPages &p = ComposeursPages();
        return RepondrePage(detail ? p.Detail[PageRetard] : p.Cadre[PageRetard], c, true, motif);
    }
    std::string Detail(const std::string &donnees, std::string &motif, uint32_t eleve = 0)
    {
        return Composer(true, donnees, eleve == 0 ? lea_ : eleve, motif);
    }
    static std::string Valeur(TDateTime date) { return std::to_string(static_cast<int32_t>(date)) + "^%"; }
    // The grid a detail page seals, read back by the browser's own reader.
    aide_retard::Grille GrilleLue(const std::string &page)
    {
        const PageExecutee p = ExecuterPage(page, s_.CleSession);
        EXPECT_EQ(p.Code, 0) << p.Erreur << p.Sortie;
        EXPECT_EQ(p.Donnees.size(), 1u) << p.Sortie;
        texteAffiche_ = p.Texte;
        return aide_retard::LireGrille(p.Donnees.empty() ? std::string() : p.Donnees[0]);
    }

    BaseDemoSessions base_;
    SessionOuverte s_;
    uint32_t lea_ = 0;
    std::string texteAffiche_;
};

// Only the values of the list: the current month, the whole year, a month
// of the year. Anything else answers the data-error page, and hands the
// session's next page key on all the same.
TEST_F(PageAbsencesTest, OnlyThePeriodsOfTheList)
{
    const TDateTime octobre = EncoderDate(2025, 10, 1);
    struct Cas {
        std::string Donnees;
        bool Accepte;
    } cas[] = {
        {"1^%", true},
        {Valeur(octobre), true},                    // the current month, and a month of the year
        {Valeur(EncoderDate(2026, 6, 1)), true},
        {Valeur(EncoderDate(2025, 10, 2)), false},  // not a month's first day
        {Valeur(EncoderDate(2026, 9, 1)), false},   // after the year
        {Valeur(EncoderDate(2025, 8, 1)), false},   // before it
        {"0^%", false},
        {"-1^%", false},
        {"2147483647^%", false},
        {"99999999999^%", false},
        {"abc^%", false},
        {"45930x^%", false},
        {"", false},
    };
    for (const Cas &c : cas) {
        std::string motif;
        const std::string page = Detail(c.Donnees, motif);
        EXPECT_EQ(motif.empty(), c.Accepte) << c.Donnees << " " << motif;
        EXPECT_EQ(Contient(page, "AbsencesRetardsDetail_Initialisation"), c.Accepte) << c.Donnees;
        EXPECT_EQ(Contient(page, Traduire("EcnPrincipalServeurHttpErreurDonnees")), !c.Accepte) << c.Donnees;
        EXPECT_TRUE(Contient(page, "ChangerNumeroAcces")) << c.Donnees << ": the next page key";
    }
    EXPECT_EQ(ListePeriodesAbsences().size(), 2u + 12u);
}

// The pupil comes from the session: one the base does not hold (or none)
// gets the data-error page, frame and detail alike.
TEST_F(PageAbsencesTest, APupilNotFoundIsADataError)
{
    for (uint32_t eleve : {999999u, 0u}) {
        std::string motif;
        TContextePage c = ContextePage(EspaceWebParents, PageRetard, eleve, s_.Numero);
        c.Donnees = "1^%";
        std::string page = RepondrePage(ComposeursPages().Detail[PageRetard], c, true, motif);
        EXPECT_FALSE(motif.empty()) << eleve;
        EXPECT_FALSE(Contient(page, "AbsencesRetardsDetail_Initialisation")) << eleve;
        page = RepondrePage(ComposeursPages().Cadre[PageRetard], c, true, motif);
        EXPECT_FALSE(motif.empty()) << eleve;
        EXPECT_FALSE(Contient(page, "AbsencesRetards_Initialisation")) << eleve;
    }
}

// The frame in the browser: the pupil's title and the periods, as text.
TEST_F(PageAbsencesTest, TheFrameShowsTheTitleAndThePeriods)
{
    std::string motif;
    const std::string page = Composer(false, "", lea_, motif);
    ASSERT_TRUE(motif.empty()) << motif;
    EXPECT_TRUE(Contient(page, " <body class=\"Body PageAbsencesRetards\">")) << page;
    VerifierPageSure(page, s_.CleSession);
    const PageExecutee p = ExecuterPage(page, s_.CleSession);
    ASSERT_EQ(p.Code, 0) << p.Erreur;
    for (const char *texte : {"Absences/Retards/Repas/Exclusions de Dupont L\xE9" "a", "Mois en cours ",
                              "Ann\xE9" "e complete ", "Sept.  2025", "Oct.   2025", "Aout   2026"})
        EXPECT_TRUE(Contient(p.Texte, texte)) << texte << "\n" << p.Texte;
    EXPECT_FALSE(Contient(p.Texte, "Juil.  2025"));
}

// November in the browser: Léa's absence from Thursday the 27th on, her
// brother's lateness and absence on the morning of Thursday the 20th; the
// recapitulation of the month.
TEST_F(PageAbsencesTest, AMonthInTheBrowser)
{
    std::string motif;
    std::string page = Detail(Valeur(EncoderDate(2025, 11, 1)), motif, IdentifiantEleveParNumero(NumeroLea + 1));
    ASSERT_TRUE(motif.empty()) << motif;
    aide_retard::Grille g = GrilleLue(page);
    EXPECT_EQ(aide_retard::Dessin(g, 6, 2, 15), "......+.....--");

    page = Detail(Valeur(EncoderDate(2025, 11, 1)), motif);
    ASSERT_TRUE(motif.empty()) << motif;
    VerifierPageSure(page, s_.CleSession);
    g = GrilleLue(page);
    EXPECT_EQ(aide_retard::Dessin(g, 7, 2, 15), "......AAAAAAAA");
    EXPECT_TRUE(Contient(texteAffiche_, "Lundi")) << texteAffiche_;
    EXPECT_TRUE(Contient(texteAffiche_, "\xA0\xA0R\xE9" "capitulatif du mois de Novembre 2025 : "));
    EXPECT_TRUE(Contient(texteAffiche_, "MALADIE AVEC CERTIFICAT")) << "the long absence's reason, as text";
}

TEST_F(PageAbsencesTest, TheYearInTheBrowser)
{
    std::string motif;
    const std::string page = Detail("1^%", motif);
    ASSERT_TRUE(motif.empty()) << motif;
    VerifierPageSure(page, s_.CleSession);
    const aide_retard::Grille g = GrilleLue(page);
    // November from the 20th: the 27th to the 30th one absence.
    EXPECT_EQ(aide_retard::Dessin(g, 5, 21, 32), "...-...AAAA_");
    EXPECT_TRUE(Contient(texteAffiche_, "Totaux"));
    EXPECT_TRUE(Contient(texteAffiche_, "R\xE9" "capitulatif de l'ann\xE9" "e 2025 / 2026 : "));
}

// The current month is shown as itself when it starts from the first date
// - 1 to the first date + 365; before or after, the year's first month is
// shown. Each case sets the first date and today, and reads the label of
// the grid's first week.
TEST_F(PageAbsencesTest, TheCurrentMonthIsShownUpToTwoDaysPastTheYear)
{
    const std::string septembre2025 = "1 Sept. <BR> - <BR>7 Sept. ", septembre2026 = "31 Aout  <BR> - <BR>6 Sept. ";
    struct Cas {
        TDateTime Premiere, Aujourdhui;
        std::string Semaine;
        const char *Quoi;
    } cas[] = {
        // Today is 15 October 2025 at first; the cases go forward in time.
        {EncoderDate(2025, 12, 1), EncoderDate(2025, 10, 15), "1 Dec.  <BR> - <BR>7 Dec.  ", "before the first date - 1"},
        {EncoderDate(2025, 9, 2), EncoderDate(2026, 9, 15), septembre2026, "a month starting on the first date + 364"},
        {EncoderDate(2025, 9, 1), EncoderDate(2026, 9, 15), septembre2026, "a month starting on the first date + 365"},
        {EncoderDate(2025, 8, 31), EncoderDate(2026, 9, 15), "28 Juil. <BR> - <BR>3 Aout  ", "the first date + 366"},
        {EncoderDate(2025, 9, 1), EncoderDate(2026, 10, 15), septembre2025, "long after the year"},
    };
    for (const Cas &c : cas) {
        const double maintenant = base_.Horloge().Maintenant();
        ASSERT_GE(c.Aujourdhui, JourDeDate(maintenant)) << c.Quoi;
        base_.AvancerSecondes((c.Aujourdhui - JourDeDate(maintenant)) * 86400);
        ParametresCourants().PremiereDate = c.Premiere;
        CalerPremierJourSemaine();
        ASSERT_EQ(base_.Connecter(EspaceWebParents, "MDUPONT", "marie2025", Client(), s_), IdentificationAcceptee);
        const TDateTime mois = PremierJourDuMois(c.Aujourdhui);
        ASSERT_EQ(ListePeriodesAbsences().at(0).Valeur, static_cast<int32_t>(mois)) << c.Quoi;
        std::string motif;
        const std::string page = Detail(Valeur(mois), motif);
        ASSERT_TRUE(motif.empty()) << c.Quoi << ": " << motif;
        const aide_retard::Grille g = GrilleLue(page);
        ASSERT_NE(g.C("caro/3/1"), nullptr) << c.Quoi;
        EXPECT_EQ(g.C("caro/3/1")->Texte, c.Semaine) << c.Quoi;
    }
}

// A family whose names hold markup and a reason that does too: every text
// reaches the page as text, the page runs without error.
TEST_F(PageAbsencesTest, HostileNamesAndReasonsStayText)
{
    SessionOuverte s;
    ASSERT_EQ(base_.Connecter(EspaceWebParents, "ALEMAIRE", "agnes2025", Client(), s), IdentificationAcceptee);
    const uint32_t eleve = s.Identifie.Personne;
    const uint32_t numero = NumeroEleveParIdentifiant(eleve);
    ASSERT_NE(numero, 0u);
    const uint32_t motif = aide_retard::MotifAbsence("<img src=x onerror=alert(1)>");
    const TDateTime jeudi = EncoderDate(2025, 10, 9);
    aide_retard::Absence(numero, aide_retard::Place(jeudi, 0), aide_retard::Place(jeudi, 7), motif);
    aide_retard::Absence(numero, aide_retard::Place(jeudi + 1, 0), aide_retard::Place(jeudi + 4, 19), motif);
    for (const std::string &donnees : {Valeur(EncoderDate(2025, 10, 1)), std::string("1^%")}) {
        TContextePage c = ContextePage(EspaceWebParents, PageRetard, eleve, s.Numero);
        c.Donnees = donnees;
        std::string raison;
        const std::string page = RepondrePage(ComposeursPages().Detail[PageRetard], c, true, raison);
        ASSERT_TRUE(raison.empty()) << raison;
        VerifierPageSure(page, s.CleSession);
        if (donnees == "1^%")
            continue; // the year shows reasons in its windows only
        // The month: the long absence's reason whole, the morning's cut, as text.
        const PageExecutee p = ExecuterPage(page, s.CleSession);
        EXPECT_TRUE(Contient(p.Texte, "<img src=x onerror=alert(1)>")) << p.Texte;
        EXPECT_TRUE(Contient(p.Texte, "<img  src=x  onerror. ")) << p.Texte;
    }
    TContextePage c = ContextePage(EspaceWebParents, PageRetard, eleve, s.Numero);
    std::string raison;
    const std::string cadre = RepondrePage(ComposeursPages().Cadre[PageRetard], c, true, raison);
    VerifierPageSure(cadre, s.CleSession);
    EXPECT_TRUE(Contient(ExecuterPage(cadre, s.CleSession).Texte, "</script>"));
}

// The settings decide the title; none published: the page says so.
TEST_F(PageAbsencesTest, WhatIsPublished)
{
    struct Cas {
        PublicationsPresence Publications;
        const char *Titre;
    } cas[] = {
        {{true, true, true, true}, "Absences/Retards/Repas/Exclusions de "},
        {{false, true, false, false}, "Retards de "},
        {{true, false, false, true}, "Absences/Exclusions de "},
        {{false, false, false, false}, "Pr\xE9sence de "},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(ComposerTitreAbsencesRetards(c.Publications), c.Titre);

    TablePublicationSurInternet::Parcourir([] {
        EnregistrementPublicationSurInternet &e = TablePublicationSurInternet::Courant();
        if (LireChaineCourte(e.Nom, sizeof e.Nom - 1).rfind("AR_Publier", 0) == 0) {
            demo::Texte(e.Valeur, "False");
            ModifierEnregistrement(TablePublicationSurInternet::Table());
        }
        return false;
    });
    ASSERT_TRUE(PublicationsPresenceDuSite().Aucune());
    std::string motif;
    const std::string page = Detail("1^%", motif);
    EXPECT_TRUE(Contient(page, Traduire("KelHttpComposeRetardAucunePublication"))) << page;
    EXPECT_FALSE(Contient(page, "AbsencesRetardsDetail_Initialisation"));
    VerifierPageSure(page, s_.CleSession);
}

// The demo base has school life: its parents' header offers this page.
TEST_F(PageAbsencesTest, TheDemoHeaderOffersThePage)
{
    TMenuJavascript menu;
    DefinirOngletsParent(menu);
    bool offert = false;
    for (const TypeLigneOnglet &l : menu.Lignes())
        offert = offert || l.NomSousOnglet == "retard";
    EXPECT_TRUE(offert);
}

} // namespace
