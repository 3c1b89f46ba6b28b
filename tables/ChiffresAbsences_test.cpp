// The figures of absences counted in the calendar of places, with the
// lessons, exemptions and holidays of this folder: half-day counts, pro
// rata, the report-card share, the end of an open absence, the lesson
// places missed and the filter of the lists.
//
// The school: the default grid (20 places a day from 08h00, the afternoon
// from place 10; Monday to Saturday open but Wednesday and Saturday
// afternoons), the year from Monday 1 September 2025, the All Saints'
// holiday from Saturday of week 7 to Sunday of week 9. Alain is exempted
// from sport all year; Bea is not, and is in the Latin group.
#include "base/KelAbsence.h"

#include "base/AideTestsEcole.h"
#include "base/KelParametre.h"
#include "base/KelRelationClasseEleve.h"
#include "tables/AideTestsReferences.h"
#include "tables/AideTestsVieScolaire.h"
#include "tables/KelEleve.h"
#include "tables/KelMoyennes.h"
#include "tables/KelPlace.h"
#include "testing/GardeCrochets.h"

#include <gtest/gtest.h>

#include <functional>

using namespace aide_references;
using namespace aide_vie_scolaire;

namespace {

// A day number whose fraction holds the hour, so that `Debut + 8.0 / 24` is 08h00 on that Monday.
// SetUp checks it against EncoderDate before a test relies on it.
constexpr TDateTime Debut = 45901; // Monday 1 September 2025
constexpr uint32_t Eps = 1, Maths = 2;
// These numbers serve both as identifiers and as record numbers: the tests pass them to
// TableEleve::AllerA and compare them with TableEleve::Numero. That holds as long as SetUp loads
// Alain first and Bea second.
constexpr uint32_t Alain = 1, Bea = 2;

// Weeks count from 1 and days from 0 within the week: Jour(3, 1) is 45901 + 14 + 1 = 45916,
// Tuesday 16 September 2025. Week 0 must not be passed, as the unsigned subtraction would wrap
// round.
constexpr TDateTime Jour(uint32_t semaine, uint32_t jour) { return Debut + (semaine - 1) * 7 + jour; }

// Builds one small school, to which each test adds its own absences. GoogleTest makes a new
// fixture object for each test, so that the identifiers of absences can start again at 1. The
// figures are read from the current absence or the current pupil, hence the searches and moves
// that come before them.
class ChiffresAbsencesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(Debut, EncoderDate(2025, 9, 1));
        ParametresCourants().PremiereDate = Debut;
        // Done once the first date is set, since the day of place 0 follows from it: a stale
        // reference would shift the places against the dates.
        CalerPremierJourSemaine();
        // The subjects, the class, the group and the pupils are loaded before the spans, lessons
        // and exemption that name them, because a reference is held as the record number of its
        // target.
        Charger(FichierMatiere, {Matiere(Eps, "EPS"), Matiere(Maths, "MATHS")});
        Charger(FichierClasse, {Classe(1, "6A")});
        Charger(FichierGroupe, {Groupe(1, "LATIN")});
        Charger(FichierEleve, {Eleve(Alain, "ALAIN"), Eleve(Bea, "BEA")});
        Charger(FichierRelationClasseEleve, {aide_ecole::SpanEleve(1, 1, Alain, Debut, Debut + JoursAnneeScolaire),
                                             aide_ecole::SpanEleve(2, 1, Bea, Debut, Debut + JoursAnneeScolaire)});
        Charger(FichierRelationGroupeEleve, {aide_ecole::SpanEleve(1, 1, Bea, Debut, Debut + JoursAnneeScolaire)});
        Charger(FichierJourFerie, {JourFerie(1, Jour(7, Samedi), Jour(9, Dimanche), "Toussaint")});
        EnsembleSemaines semaine3{};
        AjouterSemaine(semaine3, 3);
        // A lesson's place counts from Monday's first place, 20 to a day: 30 is 1 * 20 + 10, the
        // first place of Tuesday afternoon. With its 10 places that sport lesson fills the
        // half-day, which leaves Alain nothing to miss there, while Monday's sport takes only 2
        // places of his morning.
        Charger(FichierCours,
                {
                    // Monday: sport at 2-3, maths at 4-5, maths at 6 in week 3 only; Tuesday
                    // afternoon: sport; the group: Latin on Monday at 8.
                    DisqueCours({.Identifiant = 1, .Matiere = Eps, .Classe = 1, .Place = 2, .Duree = 2}),
                    DisqueCours({.Identifiant = 2, .Matiere = Eps, .Classe = 1, .Place = 30, .Duree = 10}),
                    DisqueCours({.Identifiant = 3, .Matiere = Maths, .Classe = 1, .Place = 4, .Duree = 2}),
                    DisqueCours({.Identifiant = 4, .Matiere = Maths, .Classe = 1, .Place = 6, .Duree = 1,
                                 .Domaine = semaine3}),
                    DisqueCours({.Identifiant = 5, .Matiere = Maths, .Groupe = 1, .Place = 8, .Duree = 1}),
                });
        Charger(FichierDispense, {DisqueDispense(1, Alain, Eps, Debut, Debut + JoursAnneeScolaire)});
    }
    // An absence made the current one.
    void Absence(const aide_vie_scolaire::Absence &absence)
    {
        // Creating the record is not relied on to make it current, so it is searched for. A failed
        // ASSERT leaves this helper only: the calling test goes on.
        Creer(FichierAbsence, absence.Identifiant, DisqueAbsence(absence));
        ASSERT_TRUE(ChercherAbsenceParIdentifiant(absence.Identifiant));
    }
    HorlogeManuelle &Horloge() { return base_.Base.Base().Horloge(); }
    BaseReferences base_;
};

// Debut and Fin are places, both included. Prorata is in hundredths of a half-day: 1 place missed
// out of a morning's 10 gives 10.
struct CasDemiJournees {
    const char *Nom;
    uint32_t Eleve, Debut, Fin;
    uint32_t DemiJournees, Prorata;
};

TEST_F(ChiffresAbsencesTest, HalfDaysUnderOpenAndClosedHalfDaysHolidaysAndExemptions)
{
    // A half-day counts in full as soon as one open, unexempted place of it is missed, while the
    // pro rata adds up the places. In the last case Monday morning has places 3 to 9, less place 3
    // of exempted sport, which gives 60; the afternoon gives 100 and Tuesday's places 0 to 4 give
    // 50: 3 half-days and 210. Over the holiday, only Friday of week 7 and Monday of week 10 are
    // left, hence 4 and 400.
    const CasDemiJournees cas[] = {
        {"one morning place", Bea, Place(2, Lundi, 2), Place(2, Lundi, 2), 1, 10},
        {"the same place exempted", Alain, Place(2, Lundi, 2), Place(2, Lundi, 2), 0, 0},
        {"a closed afternoon", Bea, Place(2, Mercredi, 12), Place(2, Mercredi, 15), 0, 0},
        {"Wednesday", Bea, Place(2, Mercredi, 0), Place(2, Mercredi, 19), 1, 100},
        {"Sunday", Bea, Place(2, Dimanche, 0), Place(2, Dimanche, 19), 0, 0},
        {"Friday afternoon to Monday morning", Bea, Place(2, Vendredi, 10), Place(3, Lundi, 9), 3, 300},
        {"over the holiday", Bea, Place(7, Vendredi, 0), Place(10, Lundi, 19), 4, 400},
        {"within the holiday", Bea, Place(8, Lundi, 0), Place(8, Vendredi, 19), 0, 0},
        {"an exempted afternoon", Alain, Place(2, Mardi, 0), Place(2, Mercredi, 19), 2, 200},
        {"partial first and last days", Alain, Place(2, Lundi, 3), Place(2, Mardi, 4), 3, 210},
    };
    // Each absence takes the rank of its case, from 1. The window checks after the loop search for
    // number 6, the Friday to Monday case, so a case inserted before it would change the absence
    // they read.
    uint32_t identifiant = 0;
    for (const CasDemiJournees &c : cas) {
        SCOPED_TRACE(c.Nom);
        Absence({.Identifiant = ++identifiant, .Debut = c.Debut, .Fin = c.Fin, .Eleve = c.Eleve});
        EXPECT_EQ(NombreDemiJourneesAbsenceTotal(), c.DemiJournees);
        EXPECT_EQ(DemiJourneesProrataAbsenceTotal(), c.Prorata);
    }
    // A window inside the absence: its part only.
    ASSERT_TRUE(ChercherAbsenceParIdentifiant(6));
    EXPECT_EQ(NombreDemiJourneesAbsence(Place(2, Samedi, 0), Place(2, Dimanche, 19)), 1u);
    // Friday's places 15 to 19 and Saturday's 0 to 4 are 5 of 10 in each half-day: 50 + 50.
    EXPECT_EQ(DemiJourneesProrataAbsence(Place(2, Vendredi, 15), Place(2, Samedi, 4)), 100u);
    EXPECT_EQ(NombreDemiJourneesAbsence(Place(4, Lundi, 0), Place(4, Lundi, 19)), 0u) << "outside the absence";
}

TEST_F(ChiffresAbsencesTest, DaysWithoutMorningOrWithoutAfternoonCountOnlyTheOtherHalf)
{
    Absence({.Identifiant = 1, .Debut = Place(3, Lundi, 2), .Fin = Place(3, Lundi, 2), .Eleve = Bea});
    // 0 leaves the day without a morning, and PlacesParJour leaves it without an afternoon. Either
    // way a single half-day spans the 20 places, so that one place weighs 5 hundredths and no
    // longer 10.
    for (uint32_t matin : {0u, PlacesParJour}) {
        ParametresCourants().Grille.PlaceDemiJournee = matin;
        EXPECT_EQ(NombreDemiJourneesAbsenceTotal(), 1u) << matin;
        EXPECT_EQ(DemiJourneesProrataAbsenceTotal(), 5u) << matin << ": one place of 20";
    }
}

// Bulletin is the report-card value in hundredths of a half-day. The way a window shares it
// depends on what it equals: the absence's whole half-days, its pro rata, or neither of them.
TEST_F(ChiffresAbsencesTest, TheReportCardShareOfAnAbsence)
{
    // The second absence begins in the morning where the first one ends.
    Absence({.Identifiant = 1, .Debut = Place(3, Jeudi, 0), .Fin = Place(3, Jeudi, 3), .Eleve = Bea, .Bulletin = 100});
    // Its 200 stand for Thursday's two half-days. The morning already counts with absence 1, so
    // 100 remain for the whole absence. A window from place 12 still gets the afternoon's full
    // 100, though it holds 8 of its 10 places.
    Absence({.Identifiant = 2, .Debut = Place(3, Jeudi, 5), .Fin = Place(3, Jeudi, 19), .Eleve = Bea, .Bulletin = 200});
    // 5 places of a morning's 10 make 50, the pro rata itself: the value is then shared by place,
    // and a window of 2 places gets 20.
    Absence({.Identifiant = 3, .Debut = Place(3, Vendredi, 0), .Fin = Place(3, Vendredi, 4), .Eleve = Bea,
             .Motif = 0, .Bulletin = 50});
    // A full Monday would be 200 by either count, so 150 is shared evenly over the 20 open places:
    // the morning's 10 get 75. This is also the one settled absence, which the totals below leave
    // out with a mask.
    Absence({.Identifiant = 4, .Debut = Place(4, Lundi, 0), .Fin = Place(4, Lundi, 19), .Eleve = Bea, .Bulletin = 150,
             .Reglee = 1});
    // This afternoon is closed: a window over part of it finds no open place to share the 50 by
    // and gets 0. A window that holds the whole absence keeps the 50, as the total of 4.5 below
    // shows.
    Absence({.Identifiant = 5, .Debut = Place(4, Mercredi, 12), .Fin = Place(4, Mercredi, 15), .Eleve = Bea,
             .Bulletin = 50});
    struct Cas {
        const char *Nom;
        uint32_t Identifiant, Du, Au, Valeur;
    };
    const Cas cas[] = {
        {"the whole first absence", 1, 0, PlaceFinOuverte, 100},
        {"the second, after the first in its half-day", 2, 0, PlaceFinOuverte, 100},
        {"its afternoon: whole half-days", 2, Place(3, Jeudi, 12), Place(3, Jeudi, 19), 100},
        {"part of a pro-rata value", 3, Place(3, Vendredi, 0), Place(3, Vendredi, 1), 20},
        {"another value: by open places", 4, Place(4, Lundi, 0), Place(4, Lundi, 9), 75},
        {"an absence on closed places only", 5, Place(4, Mercredi, 12), Place(4, Mercredi, 13), 0},
        {"a window that does not meet it", 4, Place(5, Lundi, 0), Place(5, Lundi, 19), 0},
    };
    for (const Cas &c : cas) {
        ASSERT_TRUE(ChercherAbsenceParIdentifiant(c.Identifiant));
        EXPECT_EQ(ValeurBulletinAbsenceEntrePlaces(c.Du, c.Au), c.Valeur) << c.Nom;
    }
    ASSERT_TRUE(ChercherAbsenceParIdentifiant(2));
    // The answer depends on another absence of the pupil, yet the caller goes on with its own: the
    // current record is therefore checked right after.
    EXPECT_TRUE(DebutDansDemiJourneeFinPrecedente());
    EXPECT_EQ(TableAbsence::Courant().Identifiant, 2u) << "the position is kept";
    ASSERT_TRUE(ChercherAbsenceParIdentifiant(3));
    EXPECT_FALSE(DebutDansDemiJourneeFinPrecedente());
    // Only places 8 and 9 are open, since Wednesday closes from place 10.
    EXPECT_EQ(NombrePlacesOuvrees(Place(4, Mercredi, 8), Place(4, Mercredi, 13)), 2u);

    // The pupil's totals, in half-days.
    ASSERT_TRUE(TableEleve::AllerA(Bea));
    // 100 + 100 + 50 + 150 + 50 hundredths, with absence 2 reduced by the morning it shares with
    // absence 1.
    EXPECT_DOUBLE_EQ(DemiJourneesAbsencesEleve(0, PlaceFinOuverte, MasqueTous, MasqueTous, nullptr), 4.5);
    // The settled absence 4 is left out: 450 - 150.
    EXPECT_DOUBLE_EQ(DemiJourneesAbsencesEleve(0, PlaceFinOuverte, MasqueTous, MasqueDrapeauBaisse, nullptr), 3.0);
    // Week 3 holds absences 1 to 3: 100 + 100 + 50.
    EXPECT_DOUBLE_EQ(DemiJourneesAbsencesEleve(Place(3, Lundi, 0), Place(3, Dimanche, 19), MasqueTous, MasqueTous,
                                               nullptr),
                     2.5);
    // A set of reasons keeps the absences whose reason is in it, with 0 for none, whereas a null
    // pointer sets no limit. No absence here has a reason, so the set of 0 gives the whole total
    // and the set of 1 gives nothing.
    EnsembleEntiers sansMotif;
    InitialiserEnsemble(sansMotif);
    AjouterAEnsemble(0, sansMotif);
    EXPECT_DOUBLE_EQ(DemiJourneesAbsencesEleve(0, PlaceFinOuverte, MasqueTous, MasqueTous, &sansMotif), 4.5);
    AjouterAEnsemble(1, sansMotif);
    RetirerDeEnsemble(0, sansMotif);
    EXPECT_DOUBLE_EQ(DemiJourneesAbsencesEleve(0, PlaceFinOuverte, MasqueTous, MasqueTous, &sansMotif), 0.0);
}

// The windows are dates counted from the first date, whatever its weekday:
// day 0 of the places is the grid's Monday, up to six days before it. An
// absence near the year's end counts in the year's bounds as the report
// cards take them (to the first date + 364) and in the absences page's
// recapitulation (to the first date + 365) as far as each holds it; one a
// window cuts shares its report-card value over its whole span. Every
// half-day is open here, so that each figure depends on the window alone.
TEST_F(ChiffresAbsencesTest, AnAbsenceNearTheYearsEndCountsInTheWindowsThatHoldItWhateverTheFirstWeekday)
{
    // Days 363 to 366 fall on other weekdays for each first date: with closed days left in the
    // grid, the same case would give other figures from one date to the next.
    for (size_t jour = Lundi; jour <= Dimanche; ++jour) {
        ParametresCourants().JoursOuvres[jour] = 1;
        ParametresCourants().DemiJournees[2 * jour] = ParametresCourants().DemiJournees[2 * jour + 1] = 1;
    }
    // The last days of the windows, after the first date: a period's
    // whole-year bounds, and the absences page's reach.
    constexpr TDateTime FinAnnee = JoursPorteeAnnee, FinRecapitulatif = 365;
    struct PremiereDate {
        const char *Nom;
        TDateTime Date, JoursApresPlaceZero;
    };
    const PremiereDate premieres[] = {
        {"a Monday, 1 September 2025", EncoderDate(2025, 9, 1), 0},
        {"a Tuesday, 1 September 2026", EncoderDate(2026, 9, 1), 1},
        {"a Thursday, 1 September 2022", EncoderDate(2022, 9, 1), 3},
        {"a Sunday, 1 September 2024", EncoderDate(2024, 9, 1), 6},
    };
    // The absence's first and last days after the first date, the rank of
    // its last place in its last day and its report-card hundredths; the
    // half-days of each window.
    struct Cas {
        const char *Nom;
        TDateTime Premier, Dernier;
        uint32_t FinDernier, Bulletin;
        float Annee, Recapitulatif;
    };
    // The last case has 5 half-days worth 500: the window to day 364 holds that day alone, so 2
    // half-days, and the window to day 365 holds 4.
    const Cas cas[] = {
        {"a morning on the year's last day", 363, 363, Midi - 1, 100, 1, 1},
        {"a morning on the next day", 364, 364, Midi - 1, 100, 1, 1},
        {"a morning two days past the year", 365, 365, Midi - 1, 100, 0, 1},
        {"a morning three days past the year", 366, 366, Midi - 1, 100, 0, 0},
        {"two days and a morning from the year's next day", 364, 366, Midi - 1, 500, 2, 4},
    };
    // Created once without places, then rewritten for each case by a modification order: the pupil
    // keeps a single absence, and no earlier case adds to the sums.
    Absence({.Identifiant = 1, .Eleve = Bea});
    ASSERT_TRUE(TableEleve::AllerA(Bea));
    for (const PremiereDate &p : premieres) {
        ParametresCourants().PremiereDate = p.Date;
        // Must come before PlaceDeDate is called below, since the place of a date is counted from
        // this reference: with Sunday 1 September 2024, the first date is already day 6 of the
        // places.
        CalerPremierJourSemaine();
        ASSERT_EQ(p.Date - DateReferencePlaces(), p.JoursApresPlaceZero) << p.Nom;
        for (const Cas &c : cas) {
            SCOPED_TRACE(std::string("first date ") + p.Nom + ", " + c.Nom);
            // The qualified name is needed: inside the fixture, Absence alone is the helper
            // method.
            const aide_vie_scolaire::Absence absence{
                .Identifiant = 1,
                .Debut = static_cast<uint32_t>(PlaceDeDate(p.Date + c.Premier)),
                .Fin = static_cast<uint32_t>(PlaceDeDate(p.Date + c.Dernier)) + c.FinDernier,
                .Eleve = Bea,
                .Bulletin = c.Bulletin,
            };
            aide_tables::EnvoyerOrdre(aide_tables::Ordre(GenreOrdreModification, TableAbsence::NumeroRegistre(),
                                                         LignesRegistre[FichierAbsence - 1].TailleDisque,
                                                         DisqueAbsence(absence)));
            EXPECT_FLOAT_EQ(DureeAbsencesDeLEleveEntreDates(false, p.Date, p.Date + FinAnnee), c.Annee);
            EXPECT_FLOAT_EQ(DureeAbsencesDeLEleveEntreDates(false, p.Date, p.Date + FinRecapitulatif),
                            c.Recapitulatif);
        }
    }
}

TEST_F(ChiffresAbsencesTest, AnOpenAbsenceEndsAtTheLastOpenSchoolPlaceBeforeNow)
{
    Absence({.Identifiant = 1, .Debut = Place(7, Lundi, 0), .Fin = PlaceFinOuverte, .Eleve = Bea});
    struct Cas {
        const char *Nom;
        TDateTime Maintenant;
        uint32_t Fin;
    };
    // A place lasts half an hour. At noon, place 7, begun at 11h30, has just ended. At 08h00 on
    // Thursday no place of that day has ended, so the end goes back to the last open one,
    // Wednesday's place 9. At the first place of the year nothing comes before, and the answer is
    // 0.
    const Cas cas[] = {
        {"Wednesday noon", EncoderDate(2025, 10, 15) + 0.5, Place(7, Mercredi, 7)},
        {"Thursday at eight: Wednesday afternoon is closed", EncoderDate(2025, 10, 16) + 8.0 / 24,
         Place(7, Mercredi, 9)},
        {"the first place of the year", Debut + 8.0 / 24, 0},
        {"two years later: Saturday 29 August, its morning's last place (Sunday 30 August, the year's last "
         "day, is closed; Monday 31 August is after the year)",
         EncoderDate(2027, 10, 1), Place(52, Samedi, 9)},
    };
    for (const Cas &c : cas) {
        // Only the clock moves: the record keeps PlaceFinOuverte, and the end is worked out again
        // at each call.
        Horloge().DefinirDate(c.Maintenant);
        EXPECT_EQ(FinAbsence(), c.Fin) << c.Nom;
    }
    Horloge().DefinirDate(EncoderDate(2025, 10, 15) + 0.5);
    EXPECT_EQ(TexteDebutAbsence(), "13/10");
    EXPECT_EQ(TexteFinAbsence(), "15/10");
    EXPECT_EQ(NombreDemiJourneesAbsenceTotal(), 5u) << "Monday, Tuesday and Wednesday morning";
}

TEST_F(ChiffresAbsencesTest, TheLessonPlacesMissedAreThoseOfTheLessonsTheWeekAndTheExemptionsLeave)
{
    Absence({.Identifiant = 1, .Debut = Place(2, Lundi, 0), .Fin = Place(2, Lundi, 19), .Eleve = Bea});
    EXPECT_EQ(NombrePlacesCoursManquees(), 5u) << "sport, maths and Latin; not week 3's maths";
    // Place 3 is the last of sport and place 4 the first of maths: a lesson counts for the places
    // it shares with the window, not for its whole length.
    EXPECT_EQ(NombrePlacesCoursManqueesEntrePlaces(Place(2, Lundi, 3), Place(2, Lundi, 4)), 2u);
    EXPECT_EQ(TableAbsence::Courant().PlaceDebut, Place(2, Lundi, 0)) << "the record is left as it was";
    Absence({.Identifiant = 2, .Debut = Place(3, Lundi, 0), .Fin = Place(3, Lundi, 19), .Eleve = Bea});
    EXPECT_EQ(NombrePlacesCoursManquees(), 6u);
    // Tuesday's 10 places of sport add nothing either, and Latin is left out because Alain is not
    // in the group.
    Absence({.Identifiant = 3, .Debut = Place(2, Lundi, 0), .Fin = Place(2, Mardi, 19), .Eleve = Alain});
    EXPECT_EQ(NombrePlacesCoursManquees(), 2u) << "maths only: Alain is exempted from sport";
    ASSERT_TRUE(TableEleve::AllerA(Bea));
    // 5 + 6 from Bea's two absences, without Alain's. The sum runs over her records and must leave
    // the current pupil where it was.
    EXPECT_EQ(NombrePlacesCoursManqueesEleve(0, PlaceFinOuverte), 11u);
    EXPECT_EQ(TableEleve::Numero(), static_cast<uint32_t>(Bea));
}

TEST_F(ChiffresAbsencesTest, TheFilterOfTheLists)
{
    // It fills Monday of week 2, so it measures 2 half-days, 5 lesson places and 200 on the report
    // card: the thresholds of the cases are set around these figures.
    Absence({.Identifiant = 1, .Debut = Place(2, Lundi, 0), .Fin = Place(2, Lundi, 19), .Eleve = Bea, .Motif = 0,
             .Bulletin = 200, .Recevable = 1, .Echeance = EncoderDate(2025, 10, 15)});
    Absence({.Identifiant = 2, .Debut = Place(3, Mardi, 0), .Fin = Place(3, Mardi, 9), .Eleve = Bea,
             .Echeance = EncoderDate(2025, 10, 16)});
    // The fakes hold these two variables by reference. The guard is declared after them, so it is
    // destroyed first and puts the hooks back while they still exist.
    uint32_t suivis = 1;
    bool action = true;
    // Fakes of the follow-ups' hooks, the real ones put back at the end.
    GardeCrochets garde(CrochetsAbsences);
    CrochetsAbsences.NombreSuivisAbsence = [&suivis] { return suivis; };
    CrochetsAbsences.AbsenceASuiviAvecAction = [&action] { return action; };
    FiltreAbsence.Du = Jour(2, Lundi);
    FiltreAbsence.Au = Jour(2, Dimanche);
    struct Cas {
        const char *Nom;
        uint32_t Absence;
        // Not a plain function pointer, since the cases on reasons capture the sets `zero` and
        // `un`.
        std::function<void(FiltreAbsences &)> Regler;
        bool Accepte;
    };
    EnsembleEntiers zero, un;
    InitialiserEnsemble(zero);
    InitialiserEnsemble(un);
    AjouterAEnsemble(0, zero);
    AjouterAEnsemble(1, un);
    // The size tests are strict: 2 half-days exceed 1 but not 2, and 5 lesson places of half an
    // hour make 2.5 hours, between the thresholds 2 and 3. In "due tomorrow" the window is
    // stretched to the end of week 3, so that absence 2, on that week's Tuesday, is refused for
    // its deadline and not for its dates.
    const Cas cas[] = {
        {"every record", 1, [](FiltreAbsences &) {}, true},
        {"another week", 1, [](FiltreAbsences &f) { f.Du = Jour(3, Lundi), f.Au = Jour(3, Dimanche); }, false},
        {"a window ending on its day", 1, [](FiltreAbsences &f) { f.Du = Jour(1, Lundi), f.Au = Jour(2, Lundi); }, true},
        {"a window from the next day", 1, [](FiltreAbsences &f) { f.Du = Jour(2, Mardi); }, false},
        {"no reason", 1, [&](FiltreAbsences &f) { f.TestMotifActif = 1, CopierEnsemble(zero, f.Motifs); }, true},
        {"another reason", 1, [&](FiltreAbsences &f) { f.TestMotifActif = 1, CopierEnsemble(un, f.Motifs); }, false},
        {"not receivable only", 1, [](FiltreAbsences &f) { f.MasqueRecevable = MasqueDrapeauBaisse; }, false},
        {"receivable only", 1, [](FiltreAbsences &f) { f.MasqueRecevable = MasqueDrapeauLeve; }, true},
        {"health causes only", 1, [](FiltreAbsences &f) { f.MasqueSante = MasqueDrapeauLeve; }, false},
        {"inside the school only", 1, [](FiltreAbsences &f) { f.MasqueHors = MasqueDrapeauBaisse; }, true},
        {"settled only", 1, [](FiltreAbsences &f) { f.MasqueReglee = MasqueDrapeauLeve; }, false},
        {"criteria ignored",
         1, [&](FiltreAbsences &f) { f.IgnorerCriteres = 1, f.TestMotifActif = 1, CopierEnsemble(un, f.Motifs); }, true},
        {"criteria ignored but not the settled mask",
         1, [](FiltreAbsences &f) { f.IgnorerCriteres = 1, f.MasqueReglee = MasqueDrapeauLeve; }, false},
        {"due today", 1, [](FiltreAbsences &f) { f.TestEcheanceActif = 1; }, true},
        {"due tomorrow", 2, [](FiltreAbsences &f) { f.TestEcheanceActif = 1, f.Au = Jour(3, Dimanche); }, false},
        {"one follow-up at least", 1, [](FiltreAbsences &f) { f.TestNombreSuivisActif = 1, f.MinimumSuivis = 1; }, true},
        {"two follow-ups at least", 1, [](FiltreAbsences &f) { f.TestNombreSuivisActif = 1, f.MinimumSuivis = 2; }, false},
        {"no follow-up action", 1, [](FiltreAbsences &f) { f.TestSansActionActif = 1; }, false},
        // The size tests read the window of the absences' filter: week 2.
        {"more than one half-day", 1, [](FiltreAbsences &f) { f.TestDureeActif = 1, f.GenreTestDuree = 1, f.Seuil = 1; }, true},
        {"more than two half-days", 1, [](FiltreAbsences &f) { f.TestDureeActif = 1, f.GenreTestDuree = 1, f.Seuil = 2; }, false},
        {"more than two hours of lessons", 1, [](FiltreAbsences &f) { f.TestDureeActif = 1, f.GenreTestDuree = 0, f.Seuil = 2; }, true},
        {"more than three hours of lessons", 1, [](FiltreAbsences &f) { f.TestDureeActif = 1, f.GenreTestDuree = 0, f.Seuil = 3; }, false},
        {"more than one pro-rata half-day", 1, [](FiltreAbsences &f) { f.TestDureeActif = 1, f.GenreTestDuree = 2, f.Seuil = 1; }, true},
        {"more than two on the report card", 1, [](FiltreAbsences &f) { f.TestDureeActif = 1, f.GenreTestDuree = 3, f.Seuil = 2; }, false},
        {"a size test of no kind", 1, [](FiltreAbsences &f) { f.TestDureeActif = 1, f.GenreTestDuree = 9; }, false},
    };
    for (const Cas &c : cas) {
        // A new filter for each case, so that a criterion set by one does not carry over to the
        // next. With its window alone it refuses nothing more, as "every record" shows.
        FiltreAbsences filtre;
        filtre.Du = FiltreAbsence.Du;
        filtre.Au = FiltreAbsence.Au;
        c.Regler(filtre);
        ASSERT_TRUE(ChercherAbsenceParIdentifiant(c.Absence));
        EXPECT_EQ(AbsenceSatisfaitFiltre(filtre), c.Accepte) << c.Nom;
    }
    // The fake reads this variable at each call, so the criterion that refused absence 1 above now
    // accepts it.
    action = false;
    FiltreAbsences sansAction;
    sansAction.Du = FiltreAbsence.Du;
    sansAction.Au = FiltreAbsence.Au;
    sansAction.TestSansActionActif = 1;
    EXPECT_TRUE(AbsenceSatisfaitFiltre(sansAction));

    // The pupil's absences through a filter, the positions kept.
    ASSERT_TRUE(TableEleve::AllerA(Bea));
    ASSERT_TRUE(ChercherAbsenceParIdentifiant(2));
    EXPECT_EQ(CompterAbsencesEleveEntreDates(Jour(2, Lundi), Jour(2, Dimanche)), 1u);
    // Both ends are included: absence 2, on Tuesday of week 3, counts in a window that ends that
    // day and not in one that starts on the Wednesday.
    EXPECT_EQ(CompterAbsencesEleveEntreDates(Jour(1, Lundi), Jour(3, Mardi)), 2u);
    EXPECT_EQ(CompterAbsencesEleveEntreDates(Jour(3, Mercredi), Jour(4, Lundi)), 0u);
    EXPECT_EQ(TableAbsence::Courant().Identifiant, 2u);
    EXPECT_EQ(TableEleve::Numero(), static_cast<uint32_t>(Bea));
}

} // namespace
