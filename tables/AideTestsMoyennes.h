// The school of the averages, checked by hand, for the tests of the
// averages and of what is computed from them (grade statements):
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
// Built locally on the school of base/AideTestsServices.h (pupil C is a
// new record of identifier 104).
#pragma once

#include "base/AideTestsServices.h"
#include "base/KelDevoir.h"
#include "base/KelRelationEleveService.h"
#include "base/KelRelationPeriodeService.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace aide_moyennes {

constexpr ValeurNote N(int unites, int centiemes = 0)
{
    return ComposerNote(static_cast<uint8_t>(unites), static_cast<uint8_t>(centiemes));
}

class EcoleDesMoyennes {
public:
    explicit EcoleDesMoyennes(aide_services::EcoleDeTest &ecole) : ecole_(ecole) { Construire(); }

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
    // An assessment of the service linked to the period, with its marks.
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

    BornesDePeriode T1, T2;
    uint32_t A = 0, B = 0, C = 0;
    uint32_t Francais = 0, Anglais = 0, Ecrit = 0, Oral = 0, Allemand = 0, Latin = 0;

private:
    void Construire()
    {
        using aide_services::EcoleDeTest;
        A = ecole_.Eleves[0];
        B = ecole_.Eleves[1];
        C = aide_ecole::InsererCible(FichierEleve, 104);
        ASSERT_NE(C, 0u);
        BornesPeriode(1, T1);
        BornesPeriode(2, T2);
        ASSERT_TRUE(CreerRelationClasseEleve(ecole_.Sixieme, C, T1.Debut + 10,
                                             aide_services::PremierJour() + JoursAnneeScolaire));

        Francais = EcoleDeTest::CreerServiceLocal(EcoleDeTest::Service(ecole_.Francais, ecole_.Martin, ecole_.Sixieme, 0));
        Anglais = EcoleDeTest::CreerServiceLocal(EcoleDeTest::Service(ecole_.Anglais, ecole_.Durand, ecole_.Sixieme, 0));
        ASSERT_NE(Francais, 0u);
        ASSERT_NE(Anglais, 0u);
        Ecrit = SousService(Anglais, 71);
        Oral = SousService(Anglais, 72);

        Modifier(1, Francais, [] { return ModifierArrondiRelationPeriodeService(ArrondiDemiPointSuperieur); });
        Modifier(1, Francais, [] { return ModifierAvecBonusRelationPeriodeService(1); });
        ASSERT_TRUE(ChercherRelationPeriodeService(1, Francais));
        ASSERT_TRUE(CreerRelationEleveService(A, TableRelationPeriodeService::Numero(), N(1, 50)));
        for (uint32_t s : {Ecrit, Oral})
            Modifier(1, s, [] { return ModifierMoyenneParSousMatiereRelationPeriodeService(1); });
        Modifier(1, Ecrit, [] { return ModifierCoefficientServiceRelationPeriodeService(N(2)); });

        Devoir(Francais, 1, T1.Debut + 5, N(1), NoteVingt, false, false, {{A, N(12)}, {B, N(8)}, {C, N(20)}});
        Devoir(Francais, 1, T1.Debut + 20, N(2), N(10), false, false, {{A, N(7)}, {B, NoteAbsent}, {C, N(5)}});
        Devoir(Francais, 1, T1.Debut + 25, N(1), NoteVingt, true, false, {{A, N(17)}, {B, N(6)}, {C, N(14)}});
        Devoir(Francais, 1, T1.Debut + 30, N(1), NoteVingt, true, true, {{A, N(13)}, {B, N(9)}});
        Devoir(Francais, 2, T2.Debut + 5, N(1), NoteVingt, false, false, {{A, N(11)}});
        Devoir(Ecrit, 1, T1.Debut + 6, N(1), NoteVingt, false, false, {{A, N(10)}});
        Devoir(Oral, 1, T1.Debut + 7, N(1), NoteVingt, false, false, {{A, N(16)}});

        Allemand = EcoleDeTest::CreerServiceLocal(EcoleDeTest::Service(ecole_.Francais, ecole_.Martin, ecole_.Cinquieme, 0));
        Latin = EcoleDeTest::CreerServiceLocal(EcoleDeTest::Service(ecole_.Anglais, ecole_.Durand, ecole_.Cinquieme, 0));
        Devoir(Allemand, 1, T1.Debut + 8, N(1), NoteVingt, false, false, {{ecole_.Eleves[2], N(0)}, {ecole_.Eleves[3], N(0)}});
    }

    aide_services::EcoleDeTest &ecole_;
};

} // namespace aide_moyennes
