// The school-year grid of the absences page, drawn on the demo school (the
// year from Monday 1 September 2025 to Sunday 30 August 2026, its first date
// + 363; Sundays and the holidays closed): a table of cases, each a pupil's events
// and the months drawn by hand, one character per day column
// (AideTestsRetard.h); then the months of the table, the totals and the
// recapitulation against the averages' absence figures.
#include "pages/KelHttpComposeRetardAnnee.h"

#include "foundation/Notes.h"
#include "http/sessions/AideTestsSessions.h"
#include "pages/AideTestsRetard.h"
#include "tables/KelJourFerie.h"
#include "tables/KelMoyennes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using namespace aide_retard;

// The pupil whose year the fixture draws; his events are those a test adds after SetUp has emptied
// the table.
constexpr uint32_t EleveAnnee = 5;
// Place offsets within a day, given to Place beside a date: the mornings of these cases end at 7,
// the afternoons run from 10 to 19.
constexpr uint32_t Matin = 0, MatinFin = 7, ApresMidi = 10, Soir = 19;
const PublicationsPresence PublieAnnee{true, true, true, true};
// The rows of the months of the demo year.
constexpr uint32_t Septembre = 3, Octobre = 4, Janvier = 7, Fevrier = 8, Aout = 14;

TDateTime Date(int annee, int mois, int jour) { return EncoderDate(annee, mois, jour); }

// Gives each test its own demo base without events, one known absence reason, and a Composer that
// draws the year and reads the text back as a grid.
class GrilleAnneeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // What the grid shows must come from the test's own calls alone.
        ViderEvenements();
        motif_ = MotifAbsence("Rendez-vous m\xE9" "dical");
    }
    Grille Composer(const PublicationsPresence &publications = PublieAnnee)
    {
        TEcrivainGrille g;
        // ComposerGrilleAnnee takes no pupil number, so the table is moved to the pupil first.
        TableEleve::AllerA(EleveAnnee);
        ComposerGrilleAnnee(g, publications);
        texte_ = g.Texte();
        return LireGrille(texte_);
    }

    // The first member: it is built before the others and before SetUp runs, and destroyed last.
    aide_sessions::BaseDemoSessions base_;
    uint32_t motif_ = 0;
    // The raw text of the latest drawing, kept so that a failed check can print it.
    std::string texte_;
};

// Character k of a row is day k, read from columns 2 to 32. In these drawings "." is a plain
// school day, "-" a closed one and "_" a day outside the month or the year; "A" is an absence with
// a reason, "a" one without, "X" an exclusion, "r" a lateness and "+" a day with several kinds. A
// piece over several days repeats its letter in each column it covers.
TEST_F(GrilleAnneeTest, MonthsDrawnByHand)
{
    const uint32_t e = EleveAnnee;
    // Sundays 5 and 12 are closed, then every day from 18 to 31.
    const std::string octobre = "....-......-.....--------------";
    const std::string janvier = "----......-......-......-......";
    // Closed on Sunday 1 and from 7 to 22; 28 days, so the last three columns are no dates.
    const std::string fevrier = "-.....----------------......___";
    // The reason number is passed in when the case runs, and the three months are given in full,
    // so a piece that spills into a wrong row is noticed.
    struct Cas {
        const char *Nom;
        std::function<void(uint32_t motif)> Evenements;
        std::string Octobre, Janvier, Fevrier;
    } cas[] = {
        {"no event: Sundays and holidays closed, February's missing days", [](uint32_t) {}, octobre, janvier,
         fevrier},
        {"an absence from Thursday to the next Tuesday",
         [&](uint32_t m) { Absence(e, Place(Date(2025, 10, 9), Matin), Place(Date(2025, 10, 14), Soir), m); },
         "....-...AAAAAA...--------------", janvier, fevrier},
        // From an afternoon, an even count of half-days: the days covered.
        {"an absence from Thursday afternoon to the next Tuesday morning",
         [&](uint32_t m) { Absence(e, Place(Date(2025, 10, 9), ApresMidi), Place(Date(2025, 10, 14), MatinFin), m); },
         "....-...AAAAAA...--------------", janvier, fevrier},
        {"an absence from Thursday afternoon to Friday morning",
         [&](uint32_t m) { Absence(e, Place(Date(2025, 10, 9), ApresMidi), Place(Date(2025, 10, 10), MatinFin), m); },
         "....-...AA.-.....--------------", janvier, fevrier},
        {"a lateness and an absence in one morning",
         [&](uint32_t m) {
             // Offsets 0 and 4 to 7 both fall in the morning. Two kinds in one half-day take the
             // path of CelluleJourPlusieursGenres, seen as "+".
             Retard(e, Place(Date(2025, 10, 9), Matin), 1);
             Absence(e, Place(Date(2025, 10, 9), Matin + 4), Place(Date(2025, 10, 9), MatinFin), m);
         },
         "....-...+..-.....--------------", janvier, fevrier},
        {"an unjustified absence among justified ones",
         [&](uint32_t m) {
             // The two absences of the 9th share one cell, and the missing reason of the second
             // makes it "a"; the absence of the 10th keeps its own "A".
             Absence(e, Place(Date(2025, 10, 9), Matin), Place(Date(2025, 10, 9), Matin + 1), m);
             Absence(e, Place(Date(2025, 10, 9), ApresMidi), Place(Date(2025, 10, 9), Soir), 0);
             Absence(e, Place(Date(2025, 10, 10), Matin), Place(Date(2025, 10, 10), MatinFin), m);
         },
         "....-...aA.-.....--------------", janvier, fevrier},
        {"an absence still open, since Monday (it is Wednesday noon)",
         [&](uint32_t) { Absence(e, Place(Date(2025, 10, 13), Matin), PlaceFinOuverte, 0); },
         "....-......-aaa..--------------", janvier, fevrier},
        {"an absence over the end of January, cut where the month ends",
         [&](uint32_t m) { Absence(e, Place(Date(2026, 1, 30), Matin), Place(Date(2026, 2, 3), Soir), m); },
         octobre, "----......-......-......-....AA", "AAA...----------------......___"},
        {"one whole day is no span; an exclusion and a lateness alone",
         [&](uint32_t m) {
             // Morning to evening is two half-days from a morning, the case ComposerFusions leaves
             // without a merge.
             Absence(e, Place(Date(2026, 1, 6), Matin), Place(Date(2026, 1, 6), Soir), m);
             Exclusion(e, Place(Date(2026, 1, 7), Matin));
             Retard(e, Place(Date(2026, 1, 8), ApresMidi), 0);
         },
         octobre, "----.AXr..-......-......-......", fevrier},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.Nom);
        // The cases share one base, so the events of the previous case would otherwise show up in
        // this one.
        ViderEvenements();
        c.Evenements(motif_);
        const Grille g = Composer();
        EXPECT_EQ(Dessin(g, Octobre, 2, 32), c.Octobre) << texte_;
        EXPECT_EQ(Dessin(g, Janvier, 2, 32), c.Janvier);
        EXPECT_EQ(Dessin(g, Fevrier, 2, 32), c.Fevrier);
        // No case has an event in September, so one row serves them all: the Sundays 7, 14, 21 and
        // 28 closed, and no 31st.
        EXPECT_EQ(Dessin(g, Septembre, 2, 32), "......-......-......-......-.._");
        // Covers the nested tables of the day cells as well as the main one.
        for (const auto &[adresse, t] : g.Tableaux)
            EXPECT_EQ(t.Descriptions, 1u) << adresse << " drawn twice";
    }
}

// The cells of a day: several events of one kind make one cell, red as
// soon as one waits for its reason, whose window lists them all; several
// kinds make a table of the morning and the afternoon.
TEST_F(GrilleAnneeTest, TheCellsOfADay)
{
    // October is row 4 and day 9 is column 10, hence the address caro/4/10 below.
    const TDateTime jeudi = Date(2025, 10, 9);
    // The justified absence comes first, so the red cell must come from the second one.
    Absence(EleveAnnee, Place(jeudi, Matin), Place(jeudi, Matin + 1), motif_);
    Absence(EleveAnnee, Place(jeudi, ApresMidi), Place(jeudi, Soir), 0);
    Grille g = Composer();
    const Cellule *c = g.C("caro/4/10");
    ASSERT_NE(c, nullptr) << texte_;
    EXPECT_EQ(c->Texte, "!");
    EXPECT_EQ(c->Classe, "ab_ptnr_an");
    // "absent,rouge" is 12 characters long; the lines of the window come after it.
    EXPECT_EQ(c->Fenetre.substr(0, 12), "absent,rouge");
    const auto lignes = LignesFenetre(c->Fenetre);
    size_t motifs = 0;
    for (const auto &l : lignes)
        if (l.size() == 5 && l[2] == " Motif : ") {
            ++motifs;
            EXPECT_TRUE(l[4] == " Rendez-vous m\xE9" "dical" || l[4] == " ABSENCE A JUSTIFIER") << l[4];
        }
    // Two reason lines show that the window lists both absences and not just the first.
    EXPECT_EQ(motifs, 2u) << c->Fenetre;

    // The same day again, now with a lateness in the morning and an absence in the afternoon, so
    // two kinds.
    ViderEvenements();
    Retard(EleveAnnee, Place(jeudi, Matin), 1);
    Absence(EleveAnnee, Place(jeudi, ApresMidi), Place(jeudi, Soir), motif_);
    g = Composer();
    const Tableau *jour = g.T("caro/4/10");
    ASSERT_NE(jour, nullptr) << texte_;
    EXPECT_EQ(jour->Classe, "caro_cadre2");
    // Below the day's address, 1/1 is the morning and 1/2 the afternoon; the last two numbers used
    // further down are the kind's row and its single column.
    ASSERT_NE(g.T("caro/4/10/1/1"), nullptr);
    ASSERT_NE(g.T("caro/4/10/1/2"), nullptr);
    ASSERT_NE(g.C("caro/4/10/1/1/1/1"), nullptr);
    EXPECT_EQ(g.C("caro/4/10/1/1/1/1")->Classe, "retard_texte_an");
    EXPECT_EQ(g.C("caro/4/10/1/1/1/1")->Fenetre.substr(0, 11), "retard,noir");
    EXPECT_EQ(g.C("caro/4/10/1/2/1/1")->Classe, "ab_texte_an");
}

TEST_F(GrilleAnneeTest, TheMonthsOfTheTable)
{
    Grille g = Composer();
    const Tableau *t = g.T("caro");
    ASSERT_NE(t, nullptr);
    // Row 15: twelve months in rows 3 to 14, then the recapitulation.
    EXPECT_EQ(t->Lignes, Aout + 1) << "September to August, then the recapitulation";
    EXPECT_EQ(t->Colonnes, 34u);
    for (const char *adresse : {"caro/3/1", "caro/14/1", "caro/2/33/1/1"})
        ASSERT_NE(g.C(adresse), nullptr) << adresse;
    EXPECT_EQ(g.C("caro/3/1")->Texte, "Sept.  2025");
    EXPECT_EQ(g.C("caro/14/1")->Texte, "Aout   2026");
    // Columns 31 and 32 are days 30 and 31.
    EXPECT_EQ(Dessin(g, Aout, 31, 32), "-_") << "Sunday 30 August, the year's last day, closed; Monday 31 August "
                                                 "after the year";
    EXPECT_EQ(Dessin(g, Septembre, 32, 32), "_") << "no 31 September";
    EXPECT_EQ(g.C("caro/2/33/1/1")->Texte, "Totaux");

    // A year from Friday 29 August: thirteen months hold school days.
    ParametresCourants().PremiereDate = Date(2025, 8, 29);
    CalerPremierJourSemaine();
    // The first date is read when the grid object is built, so this drawing follows the new year.
    g = Composer();
    t = g.T("caro");
    ASSERT_NE(t, nullptr);
    // Two header rows, thirteen months and the recapitulation: 2 + 13 + 1 = 16.
    EXPECT_EQ(t->Lignes, 16u);
    for (const char *adresse : {"caro/3/1", "caro/15/1"})
        ASSERT_NE(g.C(adresse), nullptr) << adresse;
    EXPECT_EQ(g.C("caro/3/1")->Texte, "Aout   2025");
    EXPECT_EQ(g.C("caro/15/1")->Texte, "Aout   2026");
    // Columns 28 to 30 are days 27 to 29.
    EXPECT_EQ(Dessin(g, 3, 28, 30), "__.") << "before the first date, then Friday 29 August";
    // 29 August 2025 + 363 days is 27 August 2026, which stands in column 28.
    EXPECT_EQ(Dessin(g, 15, 28, 31), ".___") << "Thursday 27 August, the year's last day, then after it";
    EXPECT_EQ(MoisDeLAnnee().size(), 13u);
}

// With the summer holidays, July and August hold no school day: ten month
// rows, the last June's. An event of August (within the year) has no row
// and is drawn nowhere, never over the header; one on the year's last day
// is counted, one the day after is not.
TEST_F(GrilleAnneeTest, AMonthWithoutSchoolDaysHasNoRow)
{
    // The holiday covers both months to their last day, so neither has a school day left and
    // MoisDeLAnnee drops them.
    demo::Ajouter<TableJourFerie>([](EnregistrementJourFerie &j) {
        j.DateDebut = Date(2026, 7, 1);
        j.DateFin = Date(2026, 8, 31);
        demo::Texte(j.Libelle, "Vacances d'\xE9t\xE9");
    });
    // Three latenesses around the year's end: the first two lie within the year, although their
    // month has no row, and the third is one day past it.
    Retard(EleveAnnee, Place(Date(2026, 8, 20), Matin), 1);
    Retard(EleveAnnee, Place(Date(2026, 8, 30), Matin), 1);
    Retard(EleveAnnee, Place(Date(2026, 8, 31), Matin), 1);
    const Grille g = Composer();
    ASSERT_NE(g.T("caro"), nullptr);
    // Two header rows, ten months and the recapitulation: 2 + 10 + 1 = 13.
    EXPECT_EQ(g.T("caro")->Lignes, 13u) << "ten months";
    EXPECT_EQ(g.C("caro/12/1")->Texte, "Juin   2026");
    for (uint32_t c = 2; c <= 32; ++c) {
        const Cellule *titre = g.C(AdresseCaro(2, c));
        ASSERT_NE(titre, nullptr);
        EXPECT_EQ(titre->Classe, "titre") << c;
        // A single record per header cell shows that no event without a row was written over it.
        EXPECT_EQ(titre->Enregistrements, 1u) << c;
    }
    const Cellule *lignes = g.C("caro/13/1/2/1/1/2");
    ASSERT_NE(lignes, nullptr);
    // 20 and 30 August are counted, 31 August is not.
    EXPECT_NE(lignes->Texte.find(" Retards  : 2<br>"), std::string::npos) << lignes->Texte;
}

// The totals of each month and the recapitulation of the year are the
// averages' absence figures of the pupil (a demo pupil with absences,
// lateness and meals), whatever the program's decimal separator.
TEST_F(GrilleAnneeTest, TotalsAndRecapitulationAreTheAveragesFigures)
{
    // SetUp has emptied the events; the base is built again, with twelve pupils, to have figures
    // to compare.
    ConstruireBaseDemo([] {
        OptionsBaseDemo o;
        o.Eleves = 12;
        return o;
    }());
    // A comma is set before the drawing so that the check after it can show that the setting is
    // still in force.
    DefinirSeparateurDecimal(',');
    constexpr uint32_t Lea = 1;
    ASSERT_TRUE(TableEleve::AllerA(Lea));
    TEcrivainGrille grille;
    ComposerGrilleAnnee(grille, PublieAnnee);
    const Grille g = LireGrille(grille.Texte());
    EXPECT_EQ(NoteEnTexte(ComposerNote(12, 50), true, false), "12,50") << "the number format is left as it was";

    const TDateTime premiere = Date(2025, 9, 1), derniere = Date(2026, 8, 31);
    const std::vector<TDateTime> mois = MoisDeLAnnee();
    uint32_t totalAbsences = 0;
    for (size_t i = 0; i < mois.size(); ++i) {
        // The month's last day is its first plus its length less one: 1 September + 30 - 1 is 30
        // September.
        const TDateTime fin = std::min(mois[i] + JoursDansMois(AnneeDeDate(mois[i]), MoisDuJour(mois[i])) - 1, derniere);
        // Cut to a whole number just as ComposerTotaux does, or a half would make the two differ.
        const auto a = static_cast<uint32_t>(std::trunc(DureeAbsencesDeLEleveEntreDates(false, mois[i], fin)));
        const uint32_t r = NombreRetardsDeLEleveEntreDates(mois[i], fin);
        totalAbsences += a;
        const std::string ligne = std::to_string(i + 3);
        // A zero is drawn as a blank and not as "0".
        EXPECT_EQ(g.C("caro/" + ligne + "/33")->Texte, a > 0 ? std::to_string(a) : "&nbsp;") << ligne;
        EXPECT_EQ(g.C("caro/" + ligne + "/34")->Texte, r > 0 ? std::to_string(r) : "&nbsp;") << ligne;
    }
    // With a pupil without absences the loop would only compare blanks and prove little.
    EXPECT_GT(totalAbsences, 0u);

    // The first row after the months, computed the way LigneRecapitulatif does it.
    const uint32_t recapitulatif = static_cast<uint32_t>(mois.size()) + 3;
    const Cellule *titre = g.C("caro/" + std::to_string(recapitulatif) + "/1/2/1/1/1");
    const Cellule *lignes = g.C("caro/" + std::to_string(recapitulatif) + "/1/2/1/1/2");
    ASSERT_NE(titre, nullptr);
    ASSERT_NE(lignes, nullptr);
    EXPECT_EQ(titre->Texte, "&nbsp;&nbsp;R\xE9" "capitulatif de l'ann\xE9" "e 2025 / 2026 : ");
    const uint32_t demiJournees =
        static_cast<uint32_t>(std::trunc(DureeAbsencesDeLEleveEntreDates(false, premiere, derniere)));
    uint32_t premierePlace = static_cast<uint32_t>(PlaceDeDate(premiere));
    // 19 is the offset of Soir, so the range takes in the whole last day.
    uint32_t dernierePlace = static_cast<uint32_t>(PlaceDeDate(derniere)) + 19;
    const std::string cours = HeureEnTexte(2 * NombrePlacesCoursManqueesEleve(premierePlace, dernierePlace));
    // Searched for within the text, since the same cell also holds the lines for lateness and
    // meals.
    EXPECT_NE(lignes->Texte.find(" Absences : " + std::to_string(demiJournees) + " demi-journ\xE9" "es, totalisant " +
                                 cours + " de cours <br>"),
              std::string::npos)
        << lignes->Texte;
    EXPECT_NE(lignes->Texte.find(" : " + std::to_string(NombreRetardsDeLEleveEntreDates(premiere, derniere)) + "<br>"),
              std::string::npos);
    EXPECT_NE(lignes->Texte.find(" aux repas : " +
                                 std::to_string(NombreAbsencesRepasDeLEleveEntreDates(premiere, derniere)) + "<br>"),
              std::string::npos);
}

TEST_F(GrilleAnneeTest, APupilWithoutEventsHasNoRecapitulation)
{
    const Grille g = Composer();
    // Row 15 follows the twelve months; with no event at all, no table is opened there.
    EXPECT_EQ(g.T("caro/15/1"), nullptr);
    // Missed meals are only counted: no day cell, a line of the recapitulation.
    Repas(EleveAnnee, Date(2025, 10, 9), RepasMidiNonPris | RepasSoirNonPris);
    const Grille repas = Composer();
    // The row is the same as without events, because Composer takes the meals out of the set it
    // draws.
    EXPECT_EQ(Dessin(repas, Octobre, 2, 32), "....-......-.....--------------");
    ASSERT_NE(repas.C("caro/15/1/2/1/1/2"), nullptr);
    // Noon and evening missed on one day count as two.
    EXPECT_NE(repas.C("caro/15/1/2/1/1/2")->Texte.find(" Absences aux repas : 2<br>"), std::string::npos);
}

} // namespace
