// Exemptions: the file's records, a pupil's exemptions, the exemption from
// a lesson and the totals of exempted lesson places.
#include "tables/KelDispense.h"

#include "base/AideTestsEcole.h"
#include "base/KelParametre.h"
#include "base/KelRelationClasseEleve.h"
#include "tables/AideTestsReferences.h"
#include "tables/AideTestsVieScolaire.h"
#include "tables/KelCours.h"
#include "tables/KelEleve.h"

#include <gtest/gtest.h>

using namespace aide_references;
using namespace aide_vie_scolaire;
using aide_replique::BlocDeTable;
using aide_replique::VerifierBlocRelu;

namespace {

constexpr TDateTime Debut = 45901; // Monday 1 September 2025
constexpr uint32_t Eps = 1, Maths = 2;

// The Monday of a week of the year (from 1) and the days after it.
constexpr TDateTime Jour(uint32_t semaine, uint32_t jour) { return Debut + (semaine - 1) * 7 + jour; }

TEST(DispenseOctetsTest, TheBlockOfTheFileReadsAndWritesBackByteForByte)
{
    BaseReferences base;
    Charger(FichierEleve, {Eleve(41, "ALAIN"), Eleve(42, "BEA")});
    Charger(FichierMatiere, {Matiere(3, "EPS")});
    const std::string texte(40, 'x');
    VerifierBlocRelu(FichierDispense, BlocDeTable(FichierDispense, {DisqueDispense(8, 42, 3, 46000, 46100, texte)}),
                     [&] {
                         ASSERT_TRUE(TableDispense::ChercherParIdentifiant(8));
                         const EnregistrementDispense &d = TableDispense::Courant();
                         EXPECT_EQ(d.Eleve, 2u);
                         EXPECT_EQ(d.Matiere, 1u);
                         EXPECT_EQ(d.DateDebut, 46000);
                         EXPECT_EQ(d.DateFin, 46100);
                         EXPECT_EQ(LireChaineCourte(d.Texte40, 40), texte);
                     });
}

class DispensesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ParametresCourants().PremiereDate = Debut;
        CalerPremierJourSemaine();
        Charger(FichierMatiere, {Matiere(Eps, "EPS"), Matiere(Maths, "MATHS")});
        Charger(FichierClasse, {Classe(1, "6A")});
        Charger(FichierGroupe, {Groupe(1, "LATIN")});
        Charger(FichierEleve, {Eleve(1, "ALAIN"), Eleve(2, "BEA")});
        // Alain is in 6A by two spans and in the group all year; Bea nowhere.
        Charger(FichierRelationClasseEleve, {aide_ecole::SpanEleve(1, 1, 1, Debut, Jour(2, 3)),
                                             aide_ecole::SpanEleve(2, 1, 1, Jour(2, 4), Debut + JoursAnneeScolaire)});
        Charger(FichierRelationGroupeEleve, {aide_ecole::SpanEleve(1, 1, 1, Debut, Debut + JoursAnneeScolaire)});
    }
    // Ten places a day, four of them in the morning.
    static void GrilleDeDix()
    {
        TypeGrilleHoraire &g = ParametresCourants().Grille;
        g.PlacesParJour = 10;
        g.PlaceDemiJournee = 4;
        g.PlacesParSemaineComplete = 70;
    }
    static TotauxDispenses Totaux(uint32_t eleve, TDateTime debut, TDateTime fin)
    {
        TotauxDispenses totaux;
        TotaliserDispensesDeLEleve(eleve, totaux, debut, fin);
        return totaux;
    }
    BaseReferences base_;
};

TEST_F(DispensesTest, APupilsExemptionsInSubjectAndDateOrderAndUniqueByPupilSubjectAndDates)
{
    Creer(FichierDispense, 1, DisqueDispense(1, 1, Maths, 46010, 46020));
    Creer(FichierDispense, 2, DisqueDispense(2, 1, Eps, 46030, 46040));
    Creer(FichierDispense, 3, DisqueDispense(3, 1, Eps, 46000, 46040));
    Creer(FichierDispense, 4, DisqueDispense(4, 2, Eps, 46000, 46040));
    Creer(FichierDispense, 5, DisqueDispense(5, 1, Eps, 46030, 46040));
    EXPECT_EQ(TableDispense::Nombre(), 4u) << "the same pupil, subject and dates only once";
    ASSERT_TRUE(TableEleve::AllerA(1));
    std::vector<uint32_t> vues;
    ParcourirDispensesDeLEleve([&] {
        vues.push_back(TableDispense::Courant().Identifiant);
        return false;
    });
    EXPECT_EQ(vues, (std::vector<uint32_t>{3, 2, 1}));
    EXPECT_EQ(NombreDispensesDeLEleve(), 3u);
}

TEST_F(DispensesTest, ALessonsLastDayIsExemptedButTheTotalsStopBeforeIt)
{
    Charger(FichierCours, {DisqueCours({.Identifiant = 1, .Matiere = Eps, .Classe = 1, .Place = 22, .Duree = 2})});
    Charger(FichierDispense, {DisqueDispense(1, 1, Eps, Jour(2, Lundi), Jour(2, Mardi))});
    ASSERT_TRUE(TableEleve::AllerA(1));
    ASSERT_TRUE(TableCours::AllerA(1));
    EXPECT_TRUE(EstEleveDispenseDuCours(2)) << "Tuesday of week 2, the exemption's last day";
    EXPECT_FALSE(EstEleveDispenseDuCours(3));
    ASSERT_TRUE(TableEleve::AllerA(2));
    EXPECT_FALSE(EstEleveDispenseDuCours(2)) << "another pupil";
    EXPECT_EQ(Totaux(1, Jour(2, Lundi), Jour(3, Lundi)).NombrePlaces, 0u) << "the last day's first place ends it";
}

TEST_F(DispensesTest, TenPlacesADayFourInTheMorning)
{
    GrilleDeDix();
    // Monday's open places 2 to 5, every week.
    Charger(FichierCours, {DisqueCours({.Identifiant = 1, .Matiere = Eps, .Classe = 1, .Place = 2, .Duree = 4}),
                           DisqueCours({.Identifiant = 2, .Matiere = Maths, .Classe = 1, .Place = 12, .Duree = 2})});
    Charger(FichierDispense, {DisqueDispense(1, 1, Eps, Jour(1, Lundi), Jour(5, Lundi))});
    const TotauxDispenses totaux = Totaux(1, Jour(2, Lundi), Jour(3, Lundi));
    EXPECT_EQ(totaux.DateDebut, Jour(2, Lundi));
    EXPECT_EQ(totaux.DateFin, Jour(3, Lundi));
    EXPECT_EQ(totaux.NombrePlaces, 4u);
    EXPECT_EQ(totaux.NombrePlacesMatin, 2u);
    EXPECT_EQ(Totaux(2, Jour(2, Lundi), Jour(3, Lundi)).NombrePlaces, 0u) << "Bea has no exemption";
}

// A lesson of the class that is also the group's, reached through the two
// spans of the class and through the group, counts once.
TEST_F(DispensesTest, ALessonReachedSeveralWaysCountsOnce)
{
    Charger(FichierCours,
            {DisqueCours({.Identifiant = 1, .Matiere = Eps, .Classe = 1, .Groupe = 1, .Place = 22, .Duree = 2})});
    Charger(FichierDispense, {DisqueDispense(1, 1, Eps, Jour(1, Lundi), Jour(5, Lundi))});
    const TotauxDispenses totaux = Totaux(1, Jour(2, Lundi), Jour(3, Lundi));
    EXPECT_EQ(totaux.NombrePlaces, 2u);
    EXPECT_EQ(totaux.NombrePlacesMatin, 2u);
}

// With Wednesday closed, a period from or to a Wednesday keeps the lessons
// of its week that lie inside it: Thursday's after a start on Wednesday,
// none of them after an end on Wednesday.
TEST_F(DispensesTest, APeriodThatStartsOrEndsOnAClosedDayCountsTheOpenDaysOfItsWeekInsideIt)
{
    ParametresCourants().JoursOuvres[Mercredi] = 0;
    ParametresCourants().DemiJournees[Mercredi * 2] = 0;
    // Thursday is the third open day of the week: open places 40 to 59.
    Charger(FichierCours, {DisqueCours({.Identifiant = 1, .Matiere = Maths, .Classe = 1, .Place = 42, .Duree = 1}),
                           DisqueCours({.Identifiant = 2, .Matiere = Maths, .Classe = 1, .Place = 3, .Duree = 1})});
    Charger(FichierDispense, {DisqueDispense(1, 1, Maths, Jour(1, Lundi), Jour(6, Lundi))});
    struct Cas {
        TDateTime Debut, Fin;
        uint32_t Places;
    };
    const Cas cas[] = {
        {Jour(2, Mercredi), Jour(3, Lundi), 1},   // Thursday's lesson
        {Jour(2, Mercredi), Jour(3, Mardi), 2},   // and Monday's of the next week
        {Jour(2, Lundi), Jour(2, Mercredi), 1},   // Monday's only
        {Jour(2, Mercredi), Jour(2, Jeudi), 0},   // nothing before Thursday
        {Jour(2, Dimanche), Jour(3, Mardi), 1},   // a closed day at the end of the week
    };
    for (const Cas &c : cas)
        EXPECT_EQ(Totaux(1, c.Debut, c.Fin).NombrePlaces, c.Places) << c.Debut - Debut << " to " << c.Fin - Debut;
}

TEST_F(DispensesTest, WeeksAboveTheLastOfTheLessonsAddNothing)
{
    Charger(FichierCours, {DisqueCours({.Identifiant = 1, .Matiere = Eps, .Classe = 1, .Place = 2, .Duree = 2})});
    Charger(FichierRelationClasseEleve, {aide_ecole::SpanEleve(3, 1, 1, Jour(50, Lundi), Jour(60, Lundi))});
    Charger(FichierDispense, {DisqueDispense(1, 1, Eps, Jour(50, Lundi), Jour(60, Lundi))});
    EXPECT_EQ(Totaux(1, Jour(55, Lundi), Jour(56, Lundi)).NombrePlaces, 2u) << "week 55";
    EXPECT_EQ(Totaux(1, Jour(56, Lundi), Jour(58, Lundi)).NombrePlaces, 0u);
}

TEST_F(DispensesTest, TheTotalsKeepTheCurrentPupilAndThePupilsStack)
{
    Charger(FichierDispense, {DisqueDispense(1, 1, Eps, Jour(1, Lundi), Jour(5, Lundi))});
    TableIndexee eleves = TableEleve::Table();
    ASSERT_TRUE(TableEleve::AllerA(2));
    EmpilerPositionTable(eleves);
    ASSERT_TRUE(TableEleve::AllerA(2));
    Totaux(1, Jour(2, Lundi), Jour(3, Lundi));
    EXPECT_EQ(TableEleve::Numero(), 2u);
    ASSERT_TRUE(TableEleve::AllerA(1));
    ASSERT_TRUE(DepilerPositionTable(eleves).Reussi);
    EXPECT_EQ(TableEleve::Numero(), 2u) << "the position saved before is still on the stack";
}

TEST(DispensesInscriptionTest, TheUnitInstallsTheExemptionTestsOfTheAbsencesWhenItRegisters)
{
    CrochetsAbsences.EstEleveDispenseDuCours = nullptr;
    CrochetsAbsences.TotaliserDispensesDeLEleve = nullptr;
    InscrireUnitesTables();
    EXPECT_TRUE(CrochetsAbsences.EstEleveDispenseDuCours);
    EXPECT_TRUE(CrochetsAbsences.TotaliserDispensesDeLEleve);
}

} // namespace
