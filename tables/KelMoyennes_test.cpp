#include "tables/KelMoyennes.h"

#include "base/KelAbsence.h"
#include "base/KelNoteDEleve.h"
#include "base/KelPeriode.h"
#include "tables/AideTestsMoyennes.h"
#include "tables/KelEleve.h"
#include "tables/KelPlace.h"
#include "tables/KelRetard.h"
#include "tables/KelSequenceAbsence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace aide_ecole;
using namespace aide_moyennes;
using namespace aide_replique;
using namespace aide_services;

namespace {

// The school of the averages (tables/AideTestsMoyennes.h).
class MoyennesTest : public ::testing::Test, public EcoleDesMoyennes {
public:
    void SetUp() override { Construire(ecole_); }

    // The pupils and groups of the test school are raw records.
    GardeUnite eleves_{EntityTable<DescripteurBrut<FichierEleve>>::Operations()};
    GardeUnite groupes_{EntityTable<DescripteurBrut<FichierGroupe>>::Operations()};
    // Lateness, and the calendar of places that the absence figures count in.
    GardeUnite retards_{TableRetard::Operations()};
    GardeUnite sequences_{TableSequenceAbsence::Operations()};
    InscriptionServices inscription_;
    GardeContextePeriode contexte_;
    RepliqueDeTest base_;
    EcoleDeTest ecole_{base_};
};

struct CasService {
    const char *Nom;
    uint32_t MoyennesTest::*Eleve;
    uint32_t MoyennesTest::*Service;
    bool AvecSousServices;
    ValeurNote Brute, Moyenne;
};

TEST_F(MoyennesTest, PupilsServiceAveragesOfTheFirstTerm)
{
    const CasService cas[] = {
        // Raw: 49 points over 70 of scales = 14.00. Ruled: the normal
        // grades 26/40 = 13.00; D3 raises it (43/60); the bonus adds
        // 13 - 10 (46/60 = 15.33); upper half point 15.50; +1.50.
        {"A French", &MoyennesTest::A, &MoyennesTest::francais_, true, N(14), N(17)},
        // Raw 23/60 (the absence has no scale to add) = 7.67. Ruled: D1
        // alone 8.00; 6 does not raise it, 9 is not above half.
        {"B French", &MoyennesTest::B, &MoyennesTest::francais_, true, N(7, 67), N(8)},
        // D1 is before C came. Raw 19/30 = 12.67. Ruled: 10/20, then D3 24/40 = 12.00.
        {"C French", &MoyennesTest::C, &MoyennesTest::francais_, true, N(12, 67), N(12)},
        // By sub-subject: Ecrit 10 (x2) and Oral 16 (x1) = 12.00; raw (10 + 16) / 2.
        {"A English", &MoyennesTest::A, &MoyennesTest::anglais_, true, N(13), N(12)},
        {"A English alone", &MoyennesTest::A, &MoyennesTest::anglais_, false, Vide, Vide},
        {"B English: nothing", &MoyennesTest::B, &MoyennesTest::anglais_, true, Vide, Vide},
        {"A does not follow 5A's German", &MoyennesTest::A, &MoyennesTest::allemand_, true, Aucune, Aucune},
    };
    for (const CasService &c : cas) {
        SCOPED_TRACE(c.Nom);
        Eleve(this->*c.Eleve);
        ValeurNote brute = 0, moyenne = 0;
        CalculerMoyenneEleveService(this->*c.Service, 0, 0, c.AvecSousServices, true, brute, moyenne);
        EXPECT_EQ(brute, c.Brute);
        EXPECT_EQ(moyenne, c.Moyenne);
    }
    // A teacher who does not teach the service: nothing of it.
    Eleve(A);
    ValeurNote brute = 0, moyenne = 0;
    CalculerMoyenneEleveService(francais_, ecole_.Durand, 0, true, true, brute, moyenne);
    EXPECT_EQ(moyenne, Vide);
}

TEST_F(MoyennesTest, WithoutTheSubSubjectFlagTheGradesMakeOneSeriesWeightedOnce)
{
    for (uint32_t s : {anglais_, ecrit_, oral_})
        Modifier(1, s, [] { return ModifierMoyenneParSousMatiereRelationPeriodeService(0); });
    Modifier(1, anglais_, [] { return ModifierCoefficientNoteHauteRelationPeriodeService(N(2)); });
    Eleve(A);
    ValeurNote brute = 0, moyenne = 0;
    CalculerMoyenneEleveService(anglais_, 0, 0, true, true, brute, moyenne);
    EXPECT_EQ(brute, N(13));
    EXPECT_EQ(moyenne, N(14)) << "(10 + 2 x 16) / 3: the best grade weighs twice";
}

TEST_F(MoyennesTest, ClassGroupGeneralAndExtremes)
{
    Classe(ecole_.Sixieme);
    ValeurNote brute = 0, moyenne = 0;
    uint32_t rang = 0;
    // 17, 8, 12: 37 / 3 = 12.33; raw 14, 7.67, 12.67 -> 11.45. C is second.
    CalculerMoyenneClasseService(francais_, C, true, true, brute, moyenne, rang);
    EXPECT_EQ(brute, N(11, 45));
    EXPECT_EQ(moyenne, N(12, 33));
    EXPECT_EQ(rang, 2u);
    CalculerMoyenneClasseService(francais_, 0, true, true, brute, moyenne, rang);
    EXPECT_EQ(rang, 0u) << "no pupil named";

    // The group holds A and a pupil of 5A, who does not follow French: A alone counts.
    ASSERT_TRUE(AllerAEnregistrement(TableDeLigne(FichierGroupe), ecole_.Groupe).Reussi);
    CalculerMoyenneGroupeService(francais_, A, true, true, brute, moyenne, rang);
    EXPECT_EQ(moyenne, N(17));
    EXPECT_EQ(rang, 1u);

    // General averages: A (17 + 12) / 2 = 14.50, raw (14 + 13) / 2; B and
    // C have no English average: 8 and 12. The class: 34.50 / 3.
    Eleve(A);
    CalculerMoyenneGeneraleEleve(0, ecole_.Sixieme, brute, moyenne);
    EXPECT_EQ(brute, N(13, 50));
    EXPECT_EQ(moyenne, N(14, 50));
    Classe(ecole_.Sixieme);
    CalculerMoyenneGeneraleClasse(0, A, brute, moyenne, rang);
    EXPECT_EQ(moyenne, N(11, 50));
    EXPECT_EQ(rang, 1u);

    // Extremes of French: 8 to 17 (raw 7.67 to 14).
    ValeurNote basseBrute = 0, hauteBrute = 0, basse = 0, haute = 0;
    ASSERT_TRUE(TableService::AllerA(francais_));
    CalculerMoyennesExtremesService(0, true, true, basseBrute, hauteBrute, basse, haute);
    EXPECT_EQ(std::vector<ValeurNote>({basseBrute, hauteBrute, basse, haute}),
              std::vector<ValeurNote>({N(7, 67), N(14), N(8), N(17)}));
}

TEST_F(MoyennesTest, AHighestAverageOfZeroIsAValueAndOnlyNoAverageAnswersNone)
{
    struct Cas {
        const char *Nom;
        uint32_t MoyennesTest::*Service;
        ValeurNote Basse, Haute;
    } cas[] = {
        {"both pupils 0.00", &MoyennesTest::allemand_, N(0), N(0)},
        {"no assessment", &MoyennesTest::latin_, Vide, Aucune},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.Nom);
        ASSERT_TRUE(TableService::AllerA(this->*c.Service));
        ValeurNote basseBrute = 0, hauteBrute = 0, basse = 0, haute = 0;
        CalculerMoyennesExtremesService(0, true, true, basseBrute, hauteBrute, basse, haute);
        EXPECT_EQ(haute, c.Haute);
        EXPECT_EQ(hauteBrute, c.Haute);
        EXPECT_EQ(basse, c.Basse == Vide ? Aucune : c.Basse);
    }
}

TEST_F(MoyennesTest, YearlyAveragesBySystem)
{
    CoefficientPeriodeClasse(ecole_.Sixieme, 2, N(2));
    struct Cas {
        const char *Nom;
        uint8_t Systeme;
        ValeurNote Brute, Moyenne;
    } cas[] = {
        // Terms: 17 (x1) and 11 (x2), the third term empty: 39 / 3. Raw (14 + 11) / 2.
        {"terms", 1, N(12, 50), N(13)},
        // Semesters: 15.33 (no rounding nor points there) and 11: 26.33 / 2. Raw the same as terms.
        {"semesters", 2, N(12, 50), N(13, 17)},
        // The year alone, every assessment: normal 37/60 = 12.33, D3
        // raises it (54/80), bonus +3: 57/80 = 14.25. Raw 60/90.
        {"year", 3, N(13, 33), N(14, 25)},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.Nom);
        SystemePeriodesCourant = c.Systeme;
        Eleve(A);
        SerieNotes serie;
        ValeurNote brute = 0, moyenne = 0;
        CalculerMoyenneAnnuelleEleveService(francais_, 0, ecole_.Sixieme, &serie, brute, moyenne);
        EXPECT_EQ(brute, c.Brute);
        EXPECT_EQ(moyenne, c.Moyenne);
        EXPECT_EQ(serie.Nombre(), c.Systeme == 1 ? 3 : c.Systeme == 2 ? 2 : 1);
    }
}

// A period given takes its own terms in a semester system, whichever
// semester is chosen: S1 the first term's assessments, S2 the second's.
TEST_F(MoyennesTest, APeriodGivenTakesItsOwnTermsInASemesterSystem)
{
    auto &choix = ParametresCourants().ChoixParNotation;
    const auto avant = choix;
    SystemePeriodesCourant = 2;
    choix[2] = 3;
    Periode(5);
    Eleve(A);
    ValeurNote brute = 0, moyenne = 0;
    CalculerMoyenneEleveServicePeriode(francais_, 0, 0, 4, 2, brute, moyenne);
    EXPECT_EQ(moyenne, N(15, 33)) << "46/60, the settings of the first term's rounding and points aside";
    EXPECT_EQ(choix[2], 3u);
    CalculerMoyenneEleveServicePeriode(francais_, 0, 0, 5, 2, brute, moyenne);
    EXPECT_EQ(moyenne, N(11));
    choix = avant;
}

TEST_F(MoyennesTest, TheContextAndThePositionsComeBackAfterNestedCalls)
{
    SystemePeriodesCourant = 1;
    Periode(1);
    ParametresCourants().ChoixParNotation[1] = 2;
    const BornesDePeriode avant = FiltrePeriode;
    Eleve(B);
    ASSERT_TRUE(TableService::AllerA(anglais_));
    Classe(ecole_.Cinquieme);
    const auto verifier = [&](const char *apres) {
        SCOPED_TRACE(apres);
        EXPECT_EQ(PeriodeCourante, 1u);
        EXPECT_EQ(GenrePeriodeCourante, 2);
        EXPECT_EQ(SystemePeriodesCourant, 1);
        EXPECT_EQ(ParametresCourants().ChoixParNotation[1], 2u);
        EXPECT_EQ(FiltrePeriode.Periode, avant.Periode);
        EXPECT_EQ(FiltrePeriode.Mode, avant.Mode);
        EXPECT_EQ(FiltrePeriode.Debut, avant.Debut);
        EXPECT_EQ(FiltrePeriode.Fin, avant.Fin);
        EXPECT_EQ(EleveCourant(), B);
        EXPECT_EQ(TableService::Numero(), anglais_);
        EXPECT_EQ(TableClasse::Numero(), ecole_.Cinquieme);
    };
    ValeurNote brute = 0, moyenne = 0;
    CalculerMoyenneAnnuelleGeneraleEleve(0, ecole_.Sixieme, nullptr, brute, moyenne);
    verifier("yearly general");
    // A yearly class view: the class average of each pupil's yearly average.
    GenrePeriodeCourante = 1;
    {
        TableClasse::GardePosition garde;
        Classe(ecole_.Sixieme);
        uint32_t rang = 0;
        CalculerMoyenneClasseService(francais_, 0, true, true, brute, moyenne, rang);
    }
    GenrePeriodeCourante = 2;
    verifier("yearly class");
    // The second term's French, for A: D5 alone.
    Eleve(A);
    CalculerMoyenneEleveServicePeriode(francais_, 0, 0, 2, 2, brute, moyenne);
    EXPECT_EQ(moyenne, N(11));
    Eleve(B);
    verifier("per period");
    CalculerMoyenneGeneraleElevePeriode(0, ecole_.Sixieme, 2, brute, moyenne);
    CalculerMoyenneClasseServicePeriode(francais_, 2, brute, moyenne);
    CalculerMoyenneGeneraleClassePeriode(0, 2, brute, moyenne);
    verifier("per period, class");
}

// While the calculations are kept (a page being composed), every average
// is the one computed without them, for the period context of each call;
// once the reading ends, a mark changed shows in the next one.
TEST_F(MoyennesTest, KeptAveragesFollowTheContextAndAreForgottenWhenTheReadingEnds)
{
    struct Lecture {
        std::vector<ValeurNote> Valeurs;
        bool operator==(const Lecture &) const = default;
    };
    // A page's reads, for the first then the second term.
    const auto lire = [this] {
        Lecture l;
        for (uint32_t periode : {1u, 2u}) {
            Periode(periode);
            ValeurNote brute = 0, moyenne = 0, basseBrute = 0, hauteBrute = 0, basse = 0, haute = 0;
            uint32_t rang = 0;
            for (uint32_t eleve : {A, B, C}) {
                Eleve(eleve);
                CalculerMoyenneEleveService(francais_, 0, 0, true, true, brute, moyenne);
                l.Valeurs.insert(l.Valeurs.end(), {brute, moyenne});
                CalculerMoyenneGeneraleEleve(0, ecole_.Sixieme, brute, moyenne);
                l.Valeurs.insert(l.Valeurs.end(), {brute, moyenne});
            }
            Classe(ecole_.Sixieme);
            CalculerMoyenneClasseService(francais_, C, true, true, brute, moyenne, rang);
            l.Valeurs.insert(l.Valeurs.end(), {brute, moyenne, static_cast<ValeurNote>(rang)});
            CalculerMoyenneGeneraleClasse(0, A, brute, moyenne, rang);
            l.Valeurs.insert(l.Valeurs.end(), {brute, moyenne, static_cast<ValeurNote>(rang)});
            EXPECT_TRUE(TableService::AllerA(francais_));
            CalculerMoyennesExtremesService(0, true, true, basseBrute, hauteBrute, basse, haute);
            l.Valeurs.insert(l.Valeurs.end(), {basseBrute, hauteBrute, basse, haute});
            Eleve(A);
            CalculerMoyenneAnnuelleEleveService(francais_, 0, ecole_.Sixieme, nullptr, brute, moyenne);
            l.Valeurs.insert(l.Valeurs.end(), {brute, moyenne});
        }
        Periode(1);
        return l;
    };
    const Lecture sans = lire();
    Lecture avec;
    {
        GardeCalculsMemorises calculs;
        avec = lire();
        // Read again within the same reading: the kept answers.
        EXPECT_EQ(lire(), sans);
    }
    EXPECT_EQ(avec, sans);
    // The first term's French of A (17) and of the class (12.33) read once
    // more, then A's 12 of the first assessment becomes a 20, as an order
    // of the main server changes it between two pages.
    Eleve(A);
    ValeurNote brute = 0, moyenne = 0;
    {
        GardeCalculsMemorises calculs;
        CalculerMoyenneEleveService(francais_, 0, 0, true, true, brute, moyenne);
        EXPECT_EQ(moyenne, N(17));
    }
    ASSERT_TRUE(TableDevoir::Existe());
    uint32_t premier = 0;
    TableDevoir::Parcourir([&] {
        if (TableDevoir::Courant().Service == francais_ && TableDevoir::Courant().Date == t1_.Debut + 5)
            premier = TableDevoir::Numero();
        return premier != 0;
    });
    ASSERT_TRUE(ChercherNoteDEleve(premier, A));
    TableNoteDEleve::Courant().Valeur = N(20);
    ASSERT_TRUE(ModifierEnregistrement(TableNoteDEleve::Table()).Reussi);
    const Lecture changee = lire();
    ASSERT_NE(changee, sans);
    GardeCalculsMemorises calculs;
    EXPECT_EQ(lire(), changee);
}

// The absences and lateness of the school (tables/AideTestsMoyennes.h).
TEST_F(MoyennesTest, AbsenceAndLatenessFiguresOfAPupilBetweenTwoDates)
{
    AjouterAbsencesEtRetards();
    ASSERT_EQ(TableAbsence::Nombre(), 4u);
    ASSERT_EQ(TableRetard::Nombre(), 3u);

    struct Cas {
        const char *Nom;
        uint32_t MoyennesTest::*Eleve;
        TDateTime Debut, Fin;
        float Duree, DureeRecevables;
        uint32_t Absences, Retards;
    };
    const Cas cas[] = {
        {"A, term 1", &MoyennesTest::A, t1_.Debut, t1_.Fin, 3, 2, 2, 1},
        {"A, term 2", &MoyennesTest::A, t2_.Debut, t2_.Fin, 1, 1, 1, 1},
        {"A, both terms", &MoyennesTest::A, t1_.Debut, t2_.Fin, 4, 3, 3, 2},
        {"A, the last day of term 1 alone, afternoon included", &MoyennesTest::A, t1_.Fin, t1_.Fin, 1, 0, 1, 1},
        {"A, dates the wrong way round", &MoyennesTest::A, t1_.Fin, t1_.Debut, 0, 0, 0, 0},
        {"B, term 1", &MoyennesTest::B, t1_.Debut, t1_.Fin, 3, 3, 1, 1},
        {"C, nothing", &MoyennesTest::C, t1_.Debut, t2_.Fin, 0, 0, 0, 0},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.Nom);
        Eleve(this->*c.Eleve);
        EXPECT_FLOAT_EQ(DureeAbsencesDeLEleveEntreDates(false, c.Debut, c.Fin), c.Duree);
        EXPECT_FLOAT_EQ(DureeAbsencesDeLEleveEntreDates(true, c.Debut, c.Fin), c.DureeRecevables);
        EXPECT_EQ(NombreAbsencesDeLEleveEntreDates(c.Debut, c.Fin), c.Absences);
        EXPECT_EQ(NombreRetardsDeLEleveEntreDates(c.Debut, c.Fin), c.Retards);
        EXPECT_EQ(EleveCourant(), this->*c.Eleve) << "the pupil stays current";
    }
}

} // namespace
