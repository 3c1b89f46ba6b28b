// For the tests of the averages and of what shows them: the school of the
// averages, checked by hand, made on the small school of
// base/AideTestsServices.h.
//
// 6A follows French (Martin) and English (Durand; two sub-services, Ecrit
// coefficient 2 and Oral coefficient 1). Pupils: A and B all year, C from
// day 10 of the first term. French, first term (linked to term 1; a
// semester takes the terms its chosen period maps to), rounding to the upper half point, A has +1.50 of points:
//   D1 day 5,  /20, coefficient 1:          A 12   B 8    C 20 (before C came)
//   D2 day 20, /10, coefficient 2:          A 7    B Abs  C 5
//   D3 day 25, optional:                    A 17   B 6    C 14
//   D4 day 30, optional as a bonus:         A 13   B 9
// French, second term: D5 A 11.
// English, first term: Ecrit A 10, Oral A 16.
//
// 5A follows German (Martin), where both pupils have 0.00, and Latin
// (Durand) without any assessment.
//
// Absences and lateness (AjouterAbsencesEtRetards), by report-card value
// (hundredths of half-days), all within one day each:
//   A: term 1, day 3, whole day, 2.00, excused;
//      term 1, its last day, afternoon, 1.00, not excused;
//      term 2, day 2, morning, 1.00, excused;
//      late on the last day of term 1 and on day 2 of term 2.
//   B: term 1, day 4, 3.00, excused; late on day 4.
#pragma once

#include "base/AideTestsServices.h"
#include "base/KelAbsence.h"
#include "base/KelDevoir.h"
#include "base/KelRelationEleveService.h"
#include "base/KelRelationPeriodeService.h"
#include "tables/AideTestsReferences.h"
#include "tables/AideTestsVieScolaire.h"
#include "tables/KelPlace.h"
#include "tables/UnitesTables.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace aide_moyennes {

constexpr ValeurNote N(int unites, int centiemes = 0)
{
    return ComposerNote(static_cast<uint8_t>(unites), static_cast<uint8_t>(centiemes));
}
constexpr ValeurNote Aucune = NoteSansValeurFaible; // -1
constexpr ValeurNote Vide = NoteSansValeur;         // -2

class EcoleDesMoyennes {
public:
    EcoleDesMoyennes() = default;
    explicit EcoleDesMoyennes(aide_services::EcoleDeTest &ecole) { Construire(ecole); }

    // The services, assessments and marks above on the school given.
    void Construire(aide_services::EcoleDeTest &ecole)
    {
        using aide_services::EcoleDeTest;
        A = ecole.Eleves[0];
        B = ecole.Eleves[1];
        C = aide_ecole::InsererCible(FichierEleve, 104);
        ASSERT_NE(C, 0u);
        BornesPeriode(1, t1_);
        BornesPeriode(2, t2_);
        ASSERT_TRUE(CreerRelationClasseEleve(ecole.Sixieme, C, t1_.Debut + 10,
                                             aide_services::PremierJour() + JoursAnneeScolaire));

        francais_ = EcoleDeTest::CreerServiceLocal(EcoleDeTest::Service(ecole.Francais, ecole.Martin, ecole.Sixieme, 0));
        anglais_ = EcoleDeTest::CreerServiceLocal(EcoleDeTest::Service(ecole.Anglais, ecole.Durand, ecole.Sixieme, 0));
        ASSERT_NE(francais_, 0u);
        ASSERT_NE(anglais_, 0u);
        ecrit_ = SousService(anglais_, 71);
        oral_ = SousService(anglais_, 72);

        Modifier(1, francais_, [] { return ModifierArrondiRelationPeriodeService(ArrondiDemiPointSuperieur); });
        Modifier(1, francais_, [] { return ModifierAvecBonusRelationPeriodeService(1); });
        ASSERT_TRUE(ChercherRelationPeriodeService(1, francais_));
        ASSERT_TRUE(CreerRelationEleveService(A, TableRelationPeriodeService::Numero(), N(1, 50)));
        for (uint32_t s : {ecrit_, oral_})
            Modifier(1, s, [] { return ModifierMoyenneParSousMatiereRelationPeriodeService(1); });
        Modifier(1, ecrit_, [] { return ModifierCoefficientServiceRelationPeriodeService(N(2)); });

        Devoir(francais_, 1, t1_.Debut + 5, N(1), NoteVingt, false, false, {{A, N(12)}, {B, N(8)}, {C, N(20)}});
        Devoir(francais_, 1, t1_.Debut + 20, N(2), N(10), false, false, {{A, N(7)}, {B, NoteAbsent}, {C, N(5)}});
        Devoir(francais_, 1, t1_.Debut + 25, N(1), NoteVingt, true, false, {{A, N(17)}, {B, N(6)}, {C, N(14)}});
        Devoir(francais_, 1, t1_.Debut + 30, N(1), NoteVingt, true, true, {{A, N(13)}, {B, N(9)}});
        Devoir(francais_, 2, t2_.Debut + 5, N(1), NoteVingt, false, false, {{A, N(11)}});
        d5_ = TableDevoir::Numero();
        Devoir(ecrit_, 1, t1_.Debut + 6, N(1), NoteVingt, false, false, {{A, N(10)}});
        Devoir(oral_, 1, t1_.Debut + 7, N(1), NoteVingt, false, false, {{A, N(16)}});

        allemand_ =
            EcoleDeTest::CreerServiceLocal(EcoleDeTest::Service(ecole.Francais, ecole.Martin, ecole.Cinquieme, 0));
        latin_ = EcoleDeTest::CreerServiceLocal(EcoleDeTest::Service(ecole.Anglais, ecole.Durand, ecole.Cinquieme, 0));
        Devoir(allemand_, 1, t1_.Debut + 8, N(1), NoteVingt, false, false,
               {{ecole.Eleves[2], N(0)}, {ecole.Eleves[3], N(0)}});

        SystemePeriodesCourant = 1;
        Periode(1);
    }

    // The absences and lateness above (the calendar of places made first).
    void AjouterAbsencesEtRetards() const
    {
        CalerPremierJourSemaine();
        const auto place = [](TDateTime jour, uint32_t creneau) {
            return static_cast<uint32_t>(PlaceDeDate(jour)) + creneau;
        };
        const auto absence = [&](uint32_t identifiant, uint32_t eleve, TDateTime jour, uint32_t de, uint32_t a,
                                 uint32_t bulletin, uint8_t recevable) {
            aide_references::Creer(FichierAbsence, identifiant,
                                   aide_vie_scolaire::DisqueAbsence({.Identifiant = identifiant,
                                                                     .Debut = place(jour, de),
                                                                     .Fin = place(jour, a),
                                                                     .Eleve = eleve,
                                                                     .Bulletin = bulletin,
                                                                     .Recevable = recevable}));
        };
        const auto retard = [&](uint32_t identifiant, uint32_t eleve, TDateTime jour, uint32_t creneau) {
            EcrivainOctets d(LignesRegistre[FichierRetard - 1].TailleDisque);
            d.U32A(0, identifiant);
            d.U32A(4, place(jour, creneau));
            d.U32A(8, eleve);
            aide_references::Creer(FichierRetard, identifiant, d.Prendre());
        };
        absence(1, IdentifiantA, t1_.Debut + 3, 0, 19, 200, 1);
        absence(2, IdentifiantA, t1_.Fin, 12, 15, 100, 0);
        absence(3, IdentifiantA, t2_.Debut + 2, 0, 9, 100, 1);
        absence(4, IdentifiantB, t1_.Debut + 4, 0, 19, 300, 1);
        retard(1, IdentifiantA, t1_.Fin, 3);
        retard(2, IdentifiantA, t2_.Debut + 2, 1);
        retard(3, IdentifiantB, t1_.Debut + 4, 2);
    }

    static uint32_t SousService(uint32_t pere, uint32_t identifiantSousMatiere)
    {
        const uint32_t numero = aide_services::EcoleDeTest::CreerSousService(pere, identifiantSousMatiere);
        EXPECT_NE(numero, 0u);
        return numero;
    }
    static void Modifier(uint32_t periode, uint32_t service, const std::function<bool()> &setter)
    {
        ASSERT_TRUE(ChercherRelationPeriodeService(periode, service));
        ASSERT_TRUE(setter());
    }
    static void Devoir(uint32_t service, uint32_t periode, TDateTime date, ValeurNote coefficient, ValeurNote bareme,
                       bool facultatif, bool bonus, const std::vector<std::pair<uint32_t, ValeurNote>> &notes)
    {
        ValeursDevoir v;
        v.Service = service;
        v.Date = date;
        v.Coefficient = coefficient;
        v.Bareme = bareme;
        v.Facultatif = facultatif;
        v.VarianteFacultatif = bonus;
        ASSERT_TRUE(CreerDevoir(v, {{service, periode, 0}}));
        const uint32_t devoir = TableDevoir::Numero();
        for (const auto &[eleve, note] : notes)
            ASSERT_TRUE(CreerNoteDEleve(note, eleve, devoir, false));
    }
    // The current period context: one period shown.
    static void Periode(uint32_t periode)
    {
        PeriodeCourante = periode;
        GenrePeriodeCourante = 2;
        BornesPeriodeCourante(FiltrePeriode);
    }
    static void Eleve(uint32_t eleve) { ASSERT_TRUE(AllerAEnregistrement(TableDeLigne(FichierEleve), eleve).Reussi); }
    static void Classe(uint32_t classe) { ASSERT_TRUE(TableClasse::AllerA(classe)); }
    static void CoefficientPeriodeClasse(uint32_t classe, uint32_t periode, ValeurNote coefficient)
    {
        ASSERT_TRUE(TableClasse::AllerA(classe));
        ASSERT_TRUE(ChercherRelationPeriodeClasse(periode));
        // As the main server's order sets it: no command of this system does.
        TableRelationPeriodeClasse::Courant().Coefficient = coefficient;
        ASSERT_TRUE(ModifierEnregistrement(TableRelationPeriodeClasse::Table()).Reussi);
    }

    // The pupils' identifiers (A, B, C: 100, 101, 104).
    static constexpr uint32_t IdentifiantA = 100, IdentifiantB = 101;

    BornesDePeriode t1_, t2_;
    uint32_t A = 0, B = 0, C = 0;
    uint32_t francais_ = 0, anglais_ = 0, ecrit_ = 0, oral_ = 0, allemand_ = 0, latin_ = 0;
    uint32_t d5_ = 0; // the second term's French assessment
};

// The school of the averages with what it stands on, for a fixture: the
// table units and the services' registrations, the period context given
// back, the replica, the small school and its averages.
struct EcoleDesMoyennesComplete {
    struct Unites {
        Unites() { InscrireUnitesTables(); }
    } UnitesTables;
    aide_services::InscriptionServices Inscription;
    GardeContextePeriode Contexte;
    aide_replique::RepliqueDeTest Base;
    aide_services::EcoleDeTest Ecole{Base};
    EcoleDesMoyennes M{Ecole};
};

} // namespace aide_moyennes
