// The month grid of the absences page, drawn on the demo school (the year
// from Monday 1 September 2025; All Saints' holiday from 18 October to 2
// November; Sundays closed): a table of cases, each a pupil's events and
// the weeks drawn by hand, one character per half-day column from Monday
// morning to Sunday afternoon (AideTestsRetard.h), then what the cells of
// some cases hold.
#include "pages/KelHttpComposeRetardMois.h"

#include "foundation/Notes.h"
#include "http/sessions/AideTestsSessions.h"
#include "pages/AideTestsRetard.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace aide_retard;

constexpr uint32_t EleveMois = 5;
constexpr uint32_t Huit = 0, Neuf = 2, Dix = 4, OnzeTrente = 7, Treize = 10, DixSeptTrente = 19;
const PublicationsPresence ToutPublie{true, true, true, true};

TDateTime Jour(int annee, int mois, int jour) { return EncoderDate(annee, mois, jour); }

class GrilleMoisTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ViderEvenements();
        justifie_ = MotifAbsence("Maladie, certificat <b>");
        ASSERT_NE(justifie_, 0u);
    }
    Grille Composer(TDateTime premier, const PublicationsPresence &publications = ToutPublie)
    {
        TEcrivainGrille g;
        TableEleve::AllerA(EleveMois);
        ComposerGrilleMois(g, premier, publications);
        texte_ = g.Texte();
        return LireGrille(texte_);
    }
    // The rows of the weeks, columns 2 to 15.
    static std::vector<std::string> Semaines(const Grille &g, uint32_t premiere, uint32_t derniere)
    {
        std::vector<std::string> lignes;
        for (uint32_t l = premiere; l <= derniere; ++l)
            lignes.push_back(Dessin(g, l, 2, 15));
        return lignes;
    }

    aide_sessions::BaseDemoSessions base_;
    uint32_t justifie_ = 0;
    std::string texte_;
};

TEST_F(GrilleMoisTest, OctoberDrawnByHand)
{
    const uint32_t e = EleveMois;
    struct Cas {
        const char *Nom;
        std::function<void(uint32_t motif)> Evenements;
        std::vector<std::string> Semaines; // rows 3 to 7: 29 Sept. .. 2 Nov.
    } cas[] = {
        {"no event: the days merged, the holidays and Sundays closed", [](uint32_t) {},
         {"............--", "............--", "..........----", "--------------", "--------------"}},
        {"an absence from Thursday to the next Tuesday",
         [&](uint32_t m) { Absence(e, Place(Jour(2025, 10, 9), Huit), Place(Jour(2025, 10, 14), DixSeptTrente), m); },
         {"............--", "......AAAAAAAA", "AAAA......----", "--------------", "--------------"}},
        {"a lateness and an absence in one morning",
         [&](uint32_t m) {
             Retard(e, Place(Jour(2025, 10, 9), Huit), 1);
             Absence(e, Place(Jour(2025, 10, 9), Dix), Place(Jour(2025, 10, 9), OnzeTrente), m);
         },
         {"............--", "......+.....--", "..........----", "--------------", "--------------"}},
        {"an unjustified absence among justified ones",
         [&](uint32_t m) {
             Absence(e, Place(Jour(2025, 10, 9), Huit), Place(Jour(2025, 10, 9), Huit + 1), m);
             Absence(e, Place(Jour(2025, 10, 9), Dix), Place(Jour(2025, 10, 9), OnzeTrente), 0);
             Absence(e, Place(Jour(2025, 10, 10), Treize), Place(Jour(2025, 10, 10), DixSeptTrente), m);
         },
         {"............--", "......a..A..--", "..........----", "--------------", "--------------"}},
        {"an absence still open, since Monday (it is Wednesday noon)",
         [&](uint32_t) { Absence(e, Place(Jour(2025, 10, 13), Huit), PlaceFinOuverte, 0); },
         {"............--", "............--", "aaaaa.....----", "--------------", "--------------"}},
        {"an absence begun before the grid's first Monday",
         [&](uint32_t m) { Absence(e, Place(Jour(2025, 9, 25), Huit), Place(Jour(2025, 9, 30), DixSeptTrente), m); },
         {"AAAA........--", "............--", "..........----", "--------------", "--------------"}},
        {"a missed midday meal alone",
         [&](uint32_t) { Repas(e, Jour(2025, 10, 6), RepasMidiNonPris); },
         {"............--", "M...........--", "..........----", "--------------", "--------------"}},
        {"a lateness inside a long absence is not drawn; its meals are",
         [&](uint32_t m) {
             Absence(e, Place(Jour(2025, 10, 7), Huit), Place(Jour(2025, 10, 9), DixSeptTrente), m);
             Retard(e, Place(Jour(2025, 10, 8), Neuf), 0);
             Repas(e, Jour(2025, 10, 7), RepasMidiNonPris | RepasSoirNonPris);
         },
         {"............--", "..AAAAAA....--", "..........----", "--------------", "--------------"}},
        {"an exclusion from a lesson and an unjustified lateness",
         [&](uint32_t) {
             Exclusion(e, Place(Jour(2025, 10, 9), Neuf));
             Retard(e, Place(Jour(2025, 10, 16), Treize), 0);
         },
         {"............--", "......X.....--", ".......r..----", "--------------", "--------------"}},
        {"an absence over the holidays, to the end of the grid",
         [&](uint32_t m) { Absence(e, Place(Jour(2025, 10, 16), Huit), Place(Jour(2025, 11, 5), DixSeptTrente), m); },
         {"............--", "............--", "......AAAAAAAA", "AAAAAAAAAAAAAA", "AAAAAAAAAAAAAA"}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.Nom);
        ViderEvenements();
        c.Evenements(justifie_);
        const Grille g = Composer(Jour(2025, 10, 1));
        EXPECT_EQ(Semaines(g, 3, 7), c.Semaines) << texte_;
        for (const auto &[adresse, t] : g.Tableaux)
            EXPECT_EQ(t.Descriptions, 1u) << adresse << " drawn twice";
    }
}

// A closed Monday: its days are closed, an absence over it is one piece a row.
TEST_F(GrilleMoisTest, AClosedFirstWeekday)
{
    ParametresCourants().JoursOuvres[0] = 0;
    Absence(EleveMois, Place(Jour(2025, 10, 10), Huit), Place(Jour(2025, 10, 14), DixSeptTrente), justifie_);
    const Grille g = Composer(Jour(2025, 10, 1));
    EXPECT_EQ(Semaines(g, 3, 5), (std::vector<std::string>{"--..........--", "--......AAAAAA", "AAAA......----"}))
        << texte_;
}

TEST_F(GrilleMoisTest, TheRowsAndColumnsOfAMonth)
{
    struct Cas {
        int Annee, Mois;
        uint32_t Lignes; // weeks + 3
        std::string Hauteur;
    } cas[] = {
        {2025, 10, 8, "15.67"}, // Wednesday, 31 days: 5 weeks
        {2026, 3, 9, "13.43"},  // Sunday, 31 days: 6 weeks
        {2027, 2, 7, "18.80"},  // Monday, 28 days: 4 weeks
    };
    for (const Cas &c : cas) {
        const Grille g = Composer(Jour(c.Annee, c.Mois, 1));
        const Tableau *t = g.T("caro");
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->Lignes, c.Lignes) << c.Mois;
        EXPECT_EQ(t->Colonnes, 15u);
        // Rows 1 and 2, then rows 3 to the recapitulation, and no further.
        ASSERT_EQ(t->Hauteurs.size(), c.Lignes);
        EXPECT_EQ(t->Hauteurs[0], "1,1");
        EXPECT_EQ(t->Hauteurs.back(), std::to_string(c.Lignes) + "," + c.Hauteur);
        EXPECT_EQ(t->Largeurs[1], "2,5.93");
        EXPECT_EQ(t->Fusions.at({c.Lignes, 1}), 15u) << "the recapitulation spans the table";
    }
}

// The cells of some cases: the spans, the label cut then escaped, the
// window's lines, the meals of a long absence under their half-days.
TEST_F(GrilleMoisTest, WhatTheCellsHold)
{
    const TDateTime jeudi = Jour(2025, 10, 9);
    Absence(EleveMois, Place(jeudi, Huit), Place(Jour(2025, 10, 14), DixSeptTrente), justifie_);
    Grille g = Composer(Jour(2025, 10, 1));
    const Tableau *principal = g.T("caro");
    ASSERT_NE(principal, nullptr);
    EXPECT_EQ(principal->Fusions.at({4, 8}), 8u) << "Thursday morning to Sunday";
    EXPECT_EQ(principal->Fusions.at({5, 2}), 4u) << "Monday and Tuesday";
    ASSERT_NE(g.T("caro/4/8"), nullptr);
    EXPECT_EQ(g.T("caro/4/8")->Colonnes, 8u);
    // The long cell's label is the whole reason, escaped; its window the
    // whole absence, the reason stripped of the line's separator.
    ASSERT_NE(g.C("caro/4/8/2/1"), nullptr);
    EXPECT_EQ(g.C("caro/4/8/2/1")->Texte, "Maladie, certificat &lt;b&gt;");
    const auto lignes = LignesFenetre(g.C("caro/4/8")->Fenetre);
    ASSERT_GE(lignes.size(), 4u) << g.C("caro/4/8")->Fenetre;
    EXPECT_EQ(lignes[1], (std::vector<std::string>{"titre_detail_noir", "000000",
                                                   " du Jeudi 9 Oct.   2025 de 08h00"}));
    EXPECT_EQ(lignes[2], (std::vector<std::string>{"titre_detail_noir", "000000", "au Mardi 14 Oct.   2025 \xE0 18h00"}));
    EXPECT_EQ(lignes[3], (std::vector<std::string>{"texte_gauche_petit", "000000", " Motif : ", "000000",
                                                   " Maladie certificat <b>"}));
    EXPECT_EQ(g.C("caro/4/8")->Fenetre.substr(0, 11), "absent,noir");

    // One half-day: the label is the reason cut, then escaped.
    ViderEvenements();
    Absence(EleveMois, Place(jeudi, Huit), Place(jeudi, OnzeTrente), justifie_);
    g = Composer(Jour(2025, 10, 1));
    ASSERT_NE(g.C("caro/4/8/1/1/2/1"), nullptr) << texte_;
    EXPECT_EQ(g.C("caro/4/8/1/1/2/1")->Texte, "Maladie. certifi. &lt;b&gt;. ");
    EXPECT_EQ(g.C("caro/4/8/1/1/2/1")->Classe, "ab_texte");

    // An unjustified absence among justified ones: the cell is red.
    Absence(EleveMois, Place(jeudi, Dix), Place(jeudi, OnzeTrente - 1), 0);
    g = Composer(Jour(2025, 10, 1));
    ASSERT_NE(g.T("caro/4/8/1/1"), nullptr) << texte_;
    EXPECT_EQ(g.T("caro/4/8/1/1")->Classe, "ab_cadrenonjustif");
    EXPECT_EQ(g.C("caro/4/8/1/1")->Fenetre.substr(0, 12), "absent,rouge");
    EXPECT_EQ(g.C("caro/4/8/1/1/2/1")->Texte, "2") << "the number of events";

    // The meals of a long absence, under their half-days.
    ViderEvenements();
    Absence(EleveMois, Place(Jour(2025, 10, 7), Huit), Place(Jour(2025, 10, 8), DixSeptTrente), justifie_);
    Repas(EleveMois, Jour(2025, 10, 7), RepasMidiNonPris | RepasSoirNonPris);
    g = Composer(Jour(2025, 10, 1));
    for (const char *a : {"caro/4/4/3/1", "caro/4/4/3/2"}) {
        ASSERT_NE(g.C(a), nullptr) << a << texte_;
        EXPECT_NE(g.C(a)->Texte.find("<img src=\"images/no_repas_pt"), std::string::npos) << a;
    }
    EXPECT_EQ(g.C("caro/4/4/3/3")->Texte, "&nbsp;");
}

// Nothing drawn or counted of a kind its setting does not publish.
TEST_F(GrilleMoisTest, AKindNotPublishedIsNeitherDrawnNorCounted)
{
    Retard(EleveMois, Place(Jour(2025, 10, 9), Huit), 1);
    PublicationsPresence sansRetards = ToutPublie;
    sansRetards.Retards = false;
    Grille g = Composer(Jour(2025, 10, 1), sansRetards);
    EXPECT_EQ(Dessin(g, 4, 2, 15), "............--");
    EXPECT_EQ(g.T("caro/8/1"), nullptr) << "no recapitulation";
    g = Composer(Jour(2025, 10, 1));
    EXPECT_EQ(Dessin(g, 4, 2, 15), "......R.....--");
    ASSERT_NE(g.C("caro/8/1/2/1/1/2"), nullptr);
    EXPECT_NE(g.C("caro/8/1/2/1/1/2")->Texte.find(" Retard : 1<br>"), std::string::npos);
}

// A month's recapitulation counts its days up to the first date + 365, two
// days past the year's last day (Sunday 30 August 2026): the absences,
// lateness, exclusions and meals of Monday 31 August and Tuesday 1
// September count, those of Wednesday 2 September do not.
TEST_F(GrilleMoisTest, TheRecapitulationCountsUpToTwoDaysPastTheYear)
{
    ASSERT_EQ(ParametresCourants().PremiereDate, Jour(2025, 9, 1));
    const TDateTime lundi = Jour(2026, 8, 31), mardi = lundi + 1, mercredi = lundi + 2;
    Absence(EleveMois, Place(lundi, Huit), Place(lundi, DixSeptTrente), justifie_);
    Retard(EleveMois, Place(lundi, Huit), 0);
    Exclusion(EleveMois, Place(lundi, Dix));
    Repas(EleveMois, lundi, RepasMidiNonPris);
    Absence(EleveMois, Place(mardi, Huit), Place(mardi, DixSeptTrente), justifie_);
    Retard(EleveMois, Place(mardi, Huit), 0);
    Exclusion(EleveMois, Place(mardi, Dix));
    Absence(EleveMois, Place(mercredi, Huit), Place(mercredi, DixSeptTrente), justifie_);
    Retard(EleveMois, Place(mercredi, Huit), 0);
    Repas(EleveMois, mercredi, RepasMidiNonPris);
    struct Cas {
        TDateTime Mois;
        uint32_t Ligne; // the recapitulation's row
        const char *Titre;
        std::string Lignes;
    } cas[] = {
        {Jour(2026, 8, 1), 9, "Aout ",
         " Absences : 2 demi-journ\xE9" "es, totalisant  0h00 de cours <br>"
         "<img src=\"images/px_9999FF_retard.gif\"> Retard : 1<br><img src=\"images/px_FF9966_exclusion.gif\"> Exclusion de cours : 1<br>"
         "<img src=\"images/no_repas_pt.gif\"> Absence aux repas : 1<br>"},
        {Jour(2026, 9, 1), 8, "Septembre ",
         " Absences : 2 demi-journ\xE9" "es, totalisant  0h00 de cours <br>"
         "<img src=\"images/px_9999FF_retard.gif\"> Retard : 1<br><img src=\"images/px_FF9966_exclusion.gif\"> Exclusion de cours : 1<br>"},
    };
    for (const Cas &c : cas) {
        const Grille g = Composer(c.Mois);
        const std::string recapitulatif = AdresseCaro(c.Ligne, 1) + "/2/1/1/";
        ASSERT_NE(g.C(recapitulatif + "2"), nullptr) << c.Titre << texte_;
        EXPECT_EQ(g.C(recapitulatif + "1")->Texte,
                  std::string("&nbsp;&nbsp;R\xE9" "capitulatif du mois de ") + c.Titre + "2026 : ");
        const std::string &lignes = g.C(recapitulatif + "2")->Texte;
        EXPECT_EQ(lignes.substr(lignes.find('>') + 1), c.Lignes) << c.Titre;
    }
}

// Numbers are written with "." and the program's decimal separator stays
// what it was: a grade formatted after a grid keeps its comma.
TEST_F(GrilleMoisTest, TheGridLeavesTheNumberFormatAsItWas)
{
    DefinirSeparateurDecimal(',');
    Composer(Jour(2025, 10, 1));
    EXPECT_NE(texte_.find("\xA7|3,15.67"), std::string::npos);
    EXPECT_EQ(SeparateurDecimal(), ',');
    EXPECT_EQ(NoteEnTexte(ComposerNote(12, 50), true, false), "12,50");
}

// A grid without places per day has nowhere to put an event: the days are
// drawn, nothing divides by the empty grid.
TEST_F(GrilleMoisTest, ABaseWithoutAGridDrawsTheDaysOnly)
{
    Absence(EleveMois, Place(Jour(2025, 10, 9), Huit), Place(Jour(2025, 10, 9), DixSeptTrente), justifie_);
    ParametresCourants().Grille.PlacesParJour = 0;
    const Grille g = Composer(Jour(2025, 10, 1));
    EXPECT_EQ(Dessin(g, 4, 2, 15), "............--");
}

} // namespace
