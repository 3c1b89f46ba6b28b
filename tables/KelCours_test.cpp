// Lessons: the file's records, the walkers, the deletion of a half-day's
// lessons on both paths and the lessons of a pupil.
#include "tables/KelCours.h"

#include "base/AideTestsEcole.h"
#include "base/KelAbsence.h"
#include "base/KelClasse.h"
#include "base/KelProfesseur.h"
#include "tables/AideTestsReferences.h"
#include "tables/AideTestsVieScolaire.h"
#include "tables/KelEleve.h"
#include "tables/KelGroupe.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using namespace aide_references;
using namespace aide_vie_scolaire;
using aide_replique::BlocDeTable;
using aide_replique::VerifierBlocRelu;

namespace {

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
                         EXPECT_EQ(c.Matiere + c.Professeur + c.Classe + c.Groupe, 4u) << "each the first record";
                         EXPECT_EQ(c.Place, 27u);
                         EXPECT_EQ(c.Duree, 3u);
                         EXPECT_EQ(c.GenreCours, 1);
                         EXPECT_EQ(c.Domaine, impaires);
                         EXPECT_TRUE(SemaineDans(c.Domaine, 3));
                         EXPECT_FALSE(SemaineDans(c.Domaine, 4));
                         EXPECT_EQ(LireChaineCourte(c.Texte, 30), "trente caracteres exactement..");
                         EXPECT_EQ(c.DomaineAppel, appel);
                     });
}

class CoursTest : public ::testing::Test {
protected:
    void SetUp() override
    {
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
    BaseReferences base_;
};

TEST_F(CoursTest, TheLessonsOfAClassAGroupAndAService)
{
    ASSERT_TRUE(TableClasse::AllerA(1));
    EXPECT_EQ(Vus(ParcourirCoursDeClasse), (std::vector<uint32_t>{2, 1})) << "in the order of their places";
    ASSERT_TRUE(TableClasse::AllerA(2));
    EXPECT_EQ(Vus(ParcourirCoursDeClasse), (std::vector<uint32_t>{5, 4})) << "lesson 5 lost its unknown group";
    ASSERT_TRUE(TableGroupe::AllerA(1));
    EXPECT_EQ(Vus(ParcourirCoursDeGroupe), (std::vector<uint32_t>{3, 4})) << "by class, then place";
    ASSERT_TRUE(TableGroupe::AllerA(2));
    EXPECT_TRUE(Vus(ParcourirCoursDeGroupe).empty());
    EXPECT_FALSE(ParcourirCoursDeGroupe([] { return true; })) << "a group without lessons calls nothing";

    EXPECT_TRUE(Vus(ParcourirCoursDeServiceClasse).empty()) << "no service: nothing";
    CrochetsCours.ServiceCourant = [](ServiceCours &service) {
        service = {.Matiere = 1, .Professeur = 1, .Classe = 2, .Groupe = 1};
        return true;
    };
    EXPECT_EQ(Vus(ParcourirCoursDeServiceClasse), (std::vector<uint32_t>{4}));
    EXPECT_EQ(TableClasse::Numero(), 2u) << "the service's class made current";
    EXPECT_EQ(Vus(ParcourirCoursDeServiceGroupe), (std::vector<uint32_t>{4}));
    CrochetsCours.ServiceCourant = nullptr;
}

TEST_F(CoursTest, APupilMeetsEachLessonOfItsClassesAndGroupsOnce)
{
    Charger(FichierEleve, {Eleve(1, "ALAIN")});
    const TDateTime j = 46000;
    Charger(FichierRelationClasseEleve,
            {aide_ecole::SpanEleve(1, 2, 1, j, j + 10), aide_ecole::SpanEleve(2, 2, 1, j + 11, j + 20)});
    Charger(FichierRelationGroupeEleve, {aide_ecole::SpanEleve(1, 1, 1, j, j + 20)});
    ASSERT_TRUE(TableEleve::AllerA(1));
    EXPECT_EQ(Vus([&](const RappelParcours &r) { return ParcourirCoursDeLEleve(j, j + 20, r); }),
              (std::vector<uint32_t>{3, 4, 5})) << "lesson 4 of the class and of the group, the class joined twice";
    EXPECT_EQ(Vus([&](const RappelParcours &r) { return ParcourirCoursDeLEleve(j + 30, j + 40, r); }),
              std::vector<uint32_t>{});

    // What the absences see of them.
    ASSERT_TRUE(CrochetsAbsences.ParcourirCoursDeLEleve);
    std::vector<std::tuple<uint32_t, uint32_t, bool>> vus;
    CrochetsAbsences.ParcourirCoursDeLEleve(j, j, [&](const CoursAbsence &cours) {
        vus.emplace_back(cours.Place, cours.Duree, SemaineDans(cours.Domaine, 55));
        return false;
    });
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
    const Cas cas[] = {
        {0, {1, 2}},       // 3, 4 and 5 lie in the morning; 6 runs from it into the afternoon
        {1, {1, 2, 3, 4, 5}}, // 6 crosses noon; 3 and 5 end where the afternoon begins
    };
    for (const Cas &c : cas) {
        base_.Base.Reinitialiser();
        Charger(FichierCours, {DisqueCours({.Identifiant = 1, .Place = 10, .Duree = 10}),
                               DisqueCours({.Identifiant = 2, .Place = 40, .Duree = 2}),
                               DisqueCours({.Identifiant = 3, .Place = 26, .Duree = 4}),
                               DisqueCours({.Identifiant = 4, .Place = 20, .Duree = 2}),
                               DisqueCours({.Identifiant = 5, .Place = 29, .Duree = 1}),
                               DisqueCours({.Identifiant = 6, .Place = 28, .Duree = 4})});
        SupprimerCoursDemiJournee(1, c.DemiJournee);
        EXPECT_EQ(Vus(ParcourirCours), c.Restent) << "half-day " << int(c.DemiJournee);
    }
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
    EXPECT_EQ(liaison.Envoyees[0].Parametre, 4u);
    EXPECT_TRUE(liaison.Envoyees[0].Arguments.empty());
    EXPECT_EQ(TableCours::Nombre(), 5u);
    EXPECT_EQ(base_.Base.Marques, 0);

    liaison.ViaServeur = false;
    ASSERT_TRUE(TableCours::ChercherParIdentifiant(4));
    ASSERT_TRUE(SupprimerCours());
    EXPECT_FALSE(TableCours::ChercherParIdentifiant(4));
    EXPECT_EQ(base_.Base.Marques, 1);
    EXPECT_EQ(liaison.Envoyees.size(), 1u);
}

} // namespace
