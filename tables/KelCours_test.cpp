// Lessons: the file's records, the walkers, the deletion of a half-day's
// lessons on both paths and the lessons of a pupil.
#include "tables/KelCours.h"

#include "base/AideTestsEcole.h"
#include "base/KelAbsence.h"
#include "base/KelClasse.h"
#include "base/KelParametre.h"
#include "base/KelParametreCommandes.h"
#include "base/KelProfesseur.h"
#include "base/KelService.h"
#include "tables/AideTestsReferences.h"
#include "tables/AideTestsVieScolaire.h"
#include "tables/KelEleve.h"
#include "tables/KelGroupe.h"

#include <gtest/gtest.h>

#include <array>
#include <tuple>
#include <vector>

using namespace aide_references;
using namespace aide_vie_scolaire;
using aide_replique::BlocDeTable;
using aide_replique::VerifierBlocRelu;

namespace {

// A service (".SER", 64 bytes): identifier 0, subject service 4 (0 for a
// sub-service, whose subject is then a sub-subject), parent 20, subject 32,
// teacher 36, class 40, group 44.
std::string DisqueService(uint32_t identifiant, uint32_t matiere, uint32_t professeur, uint32_t classe,
                          uint32_t groupe, uint32_t pere = 0, bool deMatiere = true)
{
    EcrivainOctets d(64);
    d.U32A(0, identifiant);
    d.U8A(4, deMatiere ? ServiceDeMatiere : ServiceDeSousMatiere);
    // A service without a parent names itself: service 1 gets 1 here, while service 3 created with
    // pere 2 gets 2.
    d.U32A(20, pere != 0 ? pere : identifiant);
    d.U32A(32, matiere);
    d.U32A(36, professeur);
    d.U32A(40, classe);
    d.U32A(44, groupe);
    return d.Prendre();
}

// Runs a walker to its end and returns the identifiers of the lessons it made current, in the
// order met. Comparing the vectors therefore checks the walker's order as well as its selection.
std::vector<uint32_t> Vus(const std::function<bool(const RappelParcours &)> &parcourir)
{
    std::vector<uint32_t> vus;
    parcourir([&vus] {
        vus.push_back(TableCours::Courant().Identifiant);
        return false;
    });
    return vus;
}

TEST(CoursOctetsTest, TheBlockOfTheFileReadsAndWritesBackByteForByte)
{
    BaseReferences base;
    Charger(FichierMatiere, {Matiere(3, "EPS")});
    Charger(FichierProfesseur, {Professeur(4, "MARTIN", 0)});
    Charger(FichierClasse, {Classe(5, "6A")});
    Charger(FichierGroupe, {Groupe(6, "LATIN")});
    // 0xAA sets the odd bits of each byte, so odd weeks belong to the set and even ones do not:
    // week 3 is in, week 4 is out. `appel` has seven different bytes, which would reveal any
    // change in their order.
    const EnsembleSemaines impaires{0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0x2A};
    const EnsembleSemaines appel{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07};
    VerifierBlocRelu(FichierCours,
                     BlocDeTable(FichierCours, {DisqueCours({.Identifiant = 9, .Matiere = 3, .Professeur = 4,
                                                             .Classe = 5, .Groupe = 6, .Place = 27, .Duree = 3,
                                                             .Genre = 1, .Domaine = impaires,
                                                             .Texte = "trente caracteres exactement..",
                                                             .DomaineAppel = appel})}),
                     [&] {
                         ASSERT_TRUE(TableCours::ChercherParIdentifiant(9));
                         const EnregistrementCours &c = TableCours::Courant();
                         // The identifiers 3, 4, 5 and 6 would add up to 18 if left untranslated;
                         // as record numbers, each is 1.
                         EXPECT_EQ(c.Matiere + c.Professeur + c.Classe + c.Groupe, 4u) << "each the first record";
                         EXPECT_EQ(c.Place, 27u);
                         EXPECT_EQ(c.Duree, 3u);
                         EXPECT_EQ(c.GenreCours, 1);
                         EXPECT_EQ(c.Domaine, impaires);
                         EXPECT_TRUE(SemaineDans(c.Domaine, 3));
                         EXPECT_FALSE(SemaineDans(c.Domaine, 4));
                         // Thirty characters fill the string[30] completely, up to the byte before
                         // DomaineAppel.
                         EXPECT_EQ(LireChaineCourte(c.Texte, 30), "trente caracteres exactement..");
                         EXPECT_EQ(c.DomaineAppel, appel);
                     });
}

// Five lessons shared by the tests below. They are loaded in the order of their identifiers, so
// identifier and record number are the same here and the expected lists can be read either way.
class CoursTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tables that lessons refer to are filled first. Lesson 5's group 77 is in none of
        // them, so that lesson ends up with group 0 like a lesson of a whole class.
        Charger(FichierMatiere, {Matiere(1, "EPS"), Matiere(2, "MATHS")});
        Charger(FichierProfesseur, {Professeur(1, "MARTIN", 0)});
        Charger(FichierClasse, {Classe(1, "6A"), Classe(2, "6B")});
        Charger(FichierGroupe, {Groupe(1, "LATIN"), Groupe(2, "GREC")});
        // Lesson 5 names a group that does not exist.
        Charger(FichierCours, {DisqueCours({.Identifiant = 1, .Matiere = 1, .Professeur = 1, .Classe = 1, .Place = 8, .Duree = 4}),
                               DisqueCours({.Identifiant = 2, .Matiere = 2, .Professeur = 1, .Classe = 1, .Place = 2, .Duree = 2}),
                               DisqueCours({.Identifiant = 3, .Matiere = 2, .Professeur = 1, .Groupe = 1, .Place = 10, .Duree = 2}),
                               DisqueCours({.Identifiant = 4, .Matiere = 1, .Professeur = 1, .Classe = 2, .Groupe = 1, .Place = 6, .Duree = 4}),
                               DisqueCours({.Identifiant = 5, .Matiere = 2, .Classe = 2, .Groupe = 77, .Place = 0, .Duree = 1})});
    }
    // As a member it is built before SetUp loads anything into it, and each test gets a new one.
    BaseReferences base_;
};

TEST_F(CoursTest, TheLessonsOfAClassAGroupAndAService)
{
    ASSERT_TRUE(TableClasse::AllerA(1));
    // Both lessons have group 0, so the place decides: lesson 2 at place 2, then lesson 1 at 8.
    EXPECT_EQ(Vus(ParcourirCoursDeClasse), (std::vector<uint32_t>{2, 1})) << "in the order of their places";
    ASSERT_TRUE(TableClasse::AllerA(2));
    // The index sorts by group before place, and lesson 5 now counts as group 0, ahead of lesson 4
    // in group 1.
    EXPECT_EQ(Vus(ParcourirCoursDeClasse), (std::vector<uint32_t>{5, 4})) << "lesson 5 lost its unknown group";
    ASSERT_TRUE(TableGroupe::AllerA(1));
    // Lesson 3 has no class and sorts as class 0, so it precedes lesson 4 of class 2 although its
    // place, 10, is later than 6.
    EXPECT_EQ(Vus(ParcourirCoursDeGroupe), (std::vector<uint32_t>{3, 4})) << "by class, then place";
    ASSERT_TRUE(TableGroupe::AllerA(2));
    EXPECT_TRUE(Vus(ParcourirCoursDeGroupe).empty());
    // The callback would answer True at once, so a False result means that it was not called.
    EXPECT_FALSE(ParcourirCoursDeGroupe([] { return true; })) << "a group without lessons calls nothing";

    EXPECT_TRUE(Vus(ParcourirCoursDeServiceClasse).empty()) << "no service: nothing";
    // Subject 1, teacher 1, class 2 and group 1: a class part, which both service walkers can
    // search for.
    Charger(FichierService, {DisqueService(1, 1, 1, 2, 1)});
    ASSERT_TRUE(TableService::AllerA(1));
    EXPECT_EQ(Vus(ParcourirCoursDeServiceClasse), (std::vector<uint32_t>{4}));
    EXPECT_EQ(TableClasse::Numero(), 2u) << "the service's class made current";
    // Lesson 3 has the same group and teacher but subject 2, so the group key leaves it out.
    EXPECT_EQ(Vus(ParcourirCoursDeServiceGroupe), (std::vector<uint32_t>{4}));
}

// Each shape of service owns its lessons, which give its weekly length and
// go with it; a sub-service owns none. Lessons of kind 2 count whole, the
// others half.
TEST(CoursServicesTest, AServiceOwnsItsLessonsWhichGiveItsLengthAndGoWithIt)
{
    BaseReferences base;
    Charger(FichierMatiere, {Matiere(1, "EPS"), Matiere(2, "MATHS")});
    Charger(FichierProfesseur, {Professeur(1, "MARTIN", 0)});
    Charger(FichierClasse, {Classe(1, "6A"), Classe(2, "6B")});
    Charger(FichierGroupe, {Groupe(1, "LATIN"), Groupe(2, "GREC")});
    // EPS lessons 1 and 2 are for the whole of 6A and lesson 3 for group 2 within it. MATHS lesson
    // 4 is for the group LATIN, lesson 5 for its part in 6B, and lesson 6 for 6B without a group,
    // which no service below covers.
    Charger(FichierCours, {DisqueCours({.Identifiant = 1, .Matiere = 1, .Professeur = 1, .Classe = 1, .Place = 8, .Duree = 4}),
                           DisqueCours({.Identifiant = 2, .Matiere = 1, .Professeur = 1, .Classe = 1, .Place = 20, .Duree = 3, .Genre = 1}),
                           DisqueCours({.Identifiant = 3, .Matiere = 1, .Professeur = 1, .Classe = 1, .Groupe = 2, .Place = 30, .Duree = 2}),
                           DisqueCours({.Identifiant = 4, .Matiere = 2, .Professeur = 1, .Groupe = 1, .Place = 10, .Duree = 2}),
                           DisqueCours({.Identifiant = 5, .Matiere = 2, .Professeur = 1, .Classe = 2, .Groupe = 1, .Place = 6, .Duree = 4}),
                           DisqueCours({.Identifiant = 6, .Matiere = 2, .Professeur = 1, .Classe = 2, .Place = 12, .Duree = 1})});
    // EPS to 6A; MATHS to the group LATIN, its class part of 6B, a sub-service of it.
    Charger(FichierService, {DisqueService(1, 1, 1, 1, 0), DisqueService(2, 2, 1, 0, 1), DisqueService(3, 2, 1, 2, 1, 2),
                             DisqueService(4, 7, 1, 0, 1, 2, false)});
    struct Cas {
        uint32_t Service;
        std::vector<uint32_t> Cours;
        uint32_t Duree;
    };
    // Lesson 2 is of kind 1 and counts 3 / 2, rounded down to 1, so service 1 totals 5. The
    // lessons that give no kind count whole.
    const Cas cas[] = {
        {1, {1, 2}, 4 + 3 / 2}, // not lesson 3, of the class's group
        {2, {4, 5}, 2 + 4},     // the group's, class part lessons included
        {3, {5}, 4},            // only its class within the group
        {4, {}, 0},             // a sub-service
        {9, {}, 0},             // no service
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.Service);
        // The result is not asserted because service 9 does not exist; the calls below must then
        // answer an empty list and 0.
        TableService::AllerA(c.Service);
        std::vector<uint32_t> cours;
        // The service gives record numbers, turned here into identifiers for the comparison; 0
        // would mark a number that leads to no lesson.
        for (uint32_t numero : CoursDuService())
            cours.push_back(TableCours::AllerA(numero) ? TableCours::Courant().Identifiant : 0);
        EXPECT_EQ(cours, c.Cours);
        // Takes the service as an argument and moves to it by itself, so it does not rely on the
        // AllerA above.
        EXPECT_EQ(DureeCoursService(c.Service), c.Duree);
    }
    ASSERT_TRUE(TableClasse::AllerA(2));
    EXPECT_EQ(DureeCoursClasse(), 4u) << "6B: the class part of MATHS; lesson 6 belongs to no service";
    ASSERT_TRUE(TableClasse::AllerA(1));
    // Service 1 alone: 4 for lesson 1 and 1 for lesson 2. Lesson 3 has a group and is not counted.
    EXPECT_EQ(DureeCoursClasse(), 5u);

    // Deleting the group service deletes its lessons (and its class part's).
    ASSERT_TRUE(CrochetsServices.SupprimerCoursDuService) << "installed by the lessons' unit";
    ASSERT_TRUE(TableService::AllerA(2));
    // The deletion reaches the lessons through the hook checked above, with service 2 current.
    ASSERT_TRUE(SupprimerService());
    // Lessons 4 and 5 are gone. Lesson 6 has the same subject and teacher, but no group, so it
    // stays.
    EXPECT_EQ(Vus(ParcourirCours), (std::vector<uint32_t>{1, 2, 3, 6}));
}

TEST_F(CoursTest, APupilMeetsEachLessonOfItsClassesAndGroupsOnce)
{
    Charger(FichierEleve, {Eleve(1, "ALAIN")});
    const TDateTime j = 46000;
    // Two stays in class 2 that follow each other, j to j + 10 and j + 11 to j + 20, with group 1
    // over the whole time. A period from j to j + 20 meets both stays.
    Charger(FichierRelationClasseEleve,
            {aide_ecole::SpanEleve(1, 2, 1, j, j + 10), aide_ecole::SpanEleve(2, 2, 1, j + 11, j + 20)});
    Charger(FichierRelationGroupeEleve, {aide_ecole::SpanEleve(1, 1, 1, j, j + 20)});
    ASSERT_TRUE(TableEleve::AllerA(1));
    // Class 2 has lessons 4 and 5 and group 1 has 3 and 4; the result is in record order, with
    // lesson 4 once.
    EXPECT_EQ(Vus([&](const RappelParcours &r) { return ParcourirCoursDeLEleve(j, j + 20, r); }),
              (std::vector<uint32_t>{3, 4, 5})) << "lesson 4 of the class and of the group, the class joined twice";
    // All the stays end at j + 20, so there is no class or group left to take lessons from.
    EXPECT_EQ(Vus([&](const RappelParcours &r) { return ParcourirCoursDeLEleve(j + 30, j + 40, r); }),
              std::vector<uint32_t>{});

    // What the absences see of them.
    ASSERT_TRUE(CrochetsAbsences.ParcourirCoursDeLEleve);
    std::vector<std::tuple<uint32_t, uint32_t, bool>> vus;
    CrochetsAbsences.ParcourirCoursDeLEleve(j, j, [&](const CoursAbsence &cours) {
        // Week 55 is the last bit of the seven bytes, so finding it shows that the set of weeks
        // was copied to its end.
        vus.emplace_back(cours.Place, cours.Duree, SemaineDans(cours.Domaine, 55));
        return false;
    });
    // Places 10, 6 and 0 belong to lessons 3, 4 and 5: the order is that of the record numbers,
    // not of the week.
    EXPECT_EQ(vus, (std::vector<std::tuple<uint32_t, uint32_t, bool>>{{10, 2, true}, {6, 4, true}, {0, 1, true}}));
}

// The half-days of day 1 (places 20 to 39, the afternoon from 30) and the
// lessons that overlap them; lesson 1 ends where the day begins, lesson 2
// begins on the next day.
TEST_F(CoursTest, ClosingAHalfDayDeletesTheLessonsThatOverlapIt)
{
    struct Cas {
        uint8_t DemiJournee;
        std::vector<uint32_t> Restent;
    };
    // For the morning, 20 to 30, lesson 3 ends at 30 and lesson 6 at 32, and both start before 30,
    // so they go; lesson 1 ends at 20 and stays. For the afternoon, 30 to 40, lesson 6 alone ends
    // after 30 and starts before 40.
    const Cas cas[] = {
        {0, {1, 2}},       // 3, 4 and 5 lie in the morning; 6 runs from it into the afternoon
        {1, {1, 2, 3, 4, 5}}, // 6 crosses noon; 3 and 5 end where the afternoon begins
    };
    for (const Cas &c : cas) {
        // Each case needs the full set again: SetUp's lessons must go, and so must what the
        // previous case left.
        base_.Base.Reinitialiser();
        // Only place and length are given, since the overlap test reads nothing else.
        Charger(FichierCours, {DisqueCours({.Identifiant = 1, .Place = 10, .Duree = 10}),
                               DisqueCours({.Identifiant = 2, .Place = 40, .Duree = 2}),
                               DisqueCours({.Identifiant = 3, .Place = 26, .Duree = 4}),
                               DisqueCours({.Identifiant = 4, .Place = 20, .Duree = 2}),
                               DisqueCours({.Identifiant = 5, .Place = 29, .Duree = 1}),
                               DisqueCours({.Identifiant = 6, .Place = 28, .Duree = 4})});
        SupprimerCoursDemiJournee(1, c.DemiJournee);
        // Without the int conversion, a uint8_t would be printed as a character rather than a
        // number.
        EXPECT_EQ(Vus(ParcourirCours), c.Restent) << "half-day " << int(c.DemiJournee);
    }
}

// A grid whose week starts on Wednesday: its open days are Wednesday (0),
// Thursday, Friday, Monday (3) and Tuesday. Closing Monday morning deletes
// Monday's lessons, not those of the grid's first day.
TEST_F(CoursTest, ClosingAHalfDayFollowsTheGridsFirstWeekday)
{
    // The first weekday, the option and the open days are kept outside the fixture, so their
    // values are saved here and put back at the end for the tests that follow.
    const uint32_t premierJour = PremierJourDeLaSemaine;
    const uint8_t gele = OptionsBase.GeleParametreGrille;
    const auto joursOuvres = ParametresCourants().JoursOuvres;
    PremierJourDeLaSemaine = 4; // Wednesday, 1 being Sunday
    OptionsBase.GeleParametreGrille = 1;
    // The flags run from Monday: five open days, then the closed weekend. The lessons' places
    // instead count the open days from Wednesday.
    ParametresCourants().JoursOuvres = {1, 1, 1, 1, 1, 0, 0};
    const uint32_t parJour = ParametresCourants().Grille.PlacesParJour;
    // Each lesson takes the second place of its day; this makes sure that place is not also the
    // day's last.
    ASSERT_GT(parJour, 2u);
    base_.Base.Reinitialiser();
    Charger(FichierCours, {DisqueCours({.Identifiant = 1, .Place = 1, .Duree = 1}),               // Wednesday morning
                           DisqueCours({.Identifiant = 2, .Place = 3 * parJour + 1, .Duree = 1}), // Monday morning
                           DisqueCours({.Identifiant = 3, .Place = 4 * parJour + 1, .Duree = 1})}); // Tuesday morning
    // Two entries for each of seven days, 1 for a half-day that stays open and 0 for one to close.
    std::array<uint8_t, 14> demiJournees;
    demiJournees.fill(1);
    demiJournees[0] = 0; // Monday morning
    // The change reaches the lessons through the hook that turns the weekday into an open day.
    // Monday becomes day 3, so places from 3 x parJour are cleared; taken as day 0, it would have
    // deleted lesson 1.
    EXPECT_EQ(ModifierDemiJournees(demiJournees, true), 1);
    EXPECT_EQ(Vus(ParcourirCours), (std::vector<uint32_t>{1, 3}));
    PremierJourDeLaSemaine = premierJour;
    OptionsBase.GeleParametreGrille = gele;
    ParametresCourants().JoursOuvres = joursOuvres;
}

TEST_F(CoursTest, ADeletionThroughTheServerOnlySendsItsRequest)
{
    aide_tables::LiaisonFactice liaison;
    aide_tables::GardeLiaison garde(&liaison);
    liaison.Serveur = [](CodeCommande) { aide_tables::Repondre("\x01"); };
    ASSERT_TRUE(TableCours::ChercherParIdentifiant(4));
    ASSERT_TRUE(SupprimerCours());
    ASSERT_EQ(liaison.Envoyees.size(), 1u);
    EXPECT_EQ(liaison.Envoyees[0].Code, CM_SUPPRIMER_COURS);
    // The request carries the lesson in its parameter, which is why the argument block is empty.
    EXPECT_EQ(liaison.Envoyees[0].Parametre, 4u);
    EXPECT_TRUE(liaison.Envoyees[0].Arguments.empty());
    // SupprimerCours answered True although the lesson is still there: on this path True means
    // sent, not deleted.
    EXPECT_EQ(TableCours::Nombre(), 5u);
    EXPECT_EQ(base_.Base.Marques, 0);

    // The same command now runs without the server: the lesson disappears at once, the base is
    // marked, and the count of sent requests stays at 1.
    liaison.ViaServeur = false;
    ASSERT_TRUE(TableCours::ChercherParIdentifiant(4));
    ASSERT_TRUE(SupprimerCours());
    EXPECT_FALSE(TableCours::ChercherParIdentifiant(4));
    EXPECT_EQ(base_.Base.Marques, 1);
    EXPECT_EQ(liaison.Envoyees.size(), 1u);
}

} // namespace
