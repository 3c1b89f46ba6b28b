// The report-card state on the school of the averages: what it refuses,
// the subject groups' averages, the evolution against the class, its
// texts, and that every preparation is its own.
#include "pages/KelAffBulletin.h"

#include "base/KelNoteDEleve.h"
#include "pages/AideTestsBulletin.h"
#include "tables/KelSurMatiere.h"
#include "tables/KelSyntheseService.h"

#include <gtest/gtest.h>

namespace {

using namespace aide_bulletin;

using BulletinEtat = BulletinDeLEcole;

TEST_F(BulletinEtat, APupilAClassOrAPeriodNotInTheBaseIsRefused)
{
    struct Cas {
        const char *Nom;
        uint32_t Eleve, Classe, Periode;
    };
    const uint32_t inconnu = 9999;
    const Cas cas[] = {
        {"no pupil", 0, ecole_.Sixieme, 1},
        {"unknown pupil", inconnu, ecole_.Sixieme, 1},
        {"no class", A, 0, 1},
        {"unknown class", A, inconnu, 1},
        {"no period", A, ecole_.Sixieme, 0},
        {"unknown period", A, ecole_.Sixieme, inconnu},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.Nom);
        PeriodeCourante = c.Periode;
        TEtatBulletin etat;
        EXPECT_FALSE(PreparerBulletinEleve(etat, c.Eleve, c.Classe, 0, 0));
        EXPECT_TRUE(etat.Lignes.empty());
    }
}

TEST_F(BulletinEtat, EveryPreparationIsItsOwnAndGivesBackWhatItMoved)
{
    const BornesDePeriode filtre = FiltrePeriode;
    Eleve(C);
    ASSERT_TRUE(TableService::AllerA(latin_));
    EtatSyntheseService *synthese = SyntheseServiceCourante;

    const TEtatBulletin a = Preparer(A);
    // Another report card prepared meanwhile (as a request composed inside
    // the first one would) leaves the first one's as it was.
    const TEtatBulletin b = Preparer(B);
    ASSERT_EQ(a.Lignes.size(), 2u);
    ASSERT_EQ(b.Lignes.size(), 2u);
    EXPECT_EQ(a.Eleve, A);
    EXPECT_EQ(a.Lignes[1].Cellules[0].Eleve, N(17));
    EXPECT_EQ(b.Lignes[1].Cellules[0].Eleve, N(8));
    EXPECT_EQ(a.MoyenneGenerale, N(14, 50));

    EXPECT_EQ(EleveCourant(), C);
    EXPECT_EQ(TableService::Numero(), latin_);
    EXPECT_EQ(SyntheseServiceCourante, synthese);
    EXPECT_EQ(PeriodeCourante, 1u);
    EXPECT_EQ(FiltrePeriode.Debut, filtre.Debut);
    EXPECT_EQ(FiltrePeriode.Fin, filtre.Fin);
}

// A subject group over French and English: the averages of the main cells,
// each with its coefficient, and a year of three values weighted by the
// class's period coefficients.
TEST_F(BulletinEtat, ASubjectGroupsYearWeighsEachValueOnceWhenThePeriodsWeighNothing)
{
    const uint32_t groupe = aide_ecole::InsererCible(FichierSurMatiere, 60);
    ASSERT_NE(groupe, 0u);
    for (uint32_t service : {francais_, anglais_})
        ModifierService(service, [groupe](EnregistrementService &s) {
            s.SurMatiere = groupe;
            s.Octet10 = 1;
            s.Ordre1 = 1;
        });
    struct Cas {
        const char *Nom;
        ValeurNote T1, T2, T3;
        ValeurNote Annuelle;
    };
    // The group: this term (17 + 12) / 2 = 14.50; the first term the same;
    // the second French alone, 11.00. The year: the term weighs as the
    // third, the first as the first, the second as the second.
    const Cas cas[] = {
        // (14.50 x 2 + 14.50 x 1 + 11 x 1) / 4 = 13.625
        {"weighed", N(1), N(1), N(2), N(13, 63)},
        // (14.50 + 14.50 + 11) / 3 = 13.33 as well
        {"nothing weighs: once each", N(0), N(0), N(0), N(13, 33)},
        // only the first term weighs
        {"the first term alone", N(1), N(0), N(0), N(14, 50)},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.Nom);
        CoefficientPeriodeClasse(ecole_.Sixieme, 1, c.T1);
        CoefficientPeriodeClasse(ecole_.Sixieme, 2, c.T2);
        CoefficientPeriodeClasse(ecole_.Sixieme, 3, c.T3);
        const TEtatBulletin etat = Preparer(A);
        ASSERT_EQ(etat.Lignes.size(), 2u);
        const TCelluleBulletin *g = TEtatBulletin::CelluleSurMatiere(etat.Lignes[0]);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(TEtatBulletin::CelluleSurMatiere(etat.Lignes[1]), nullptr) << "one group cell a block";
        EXPECT_EQ(g->Eleve, N(14, 50));
        EXPECT_EQ(g->Precedentes[0], N(14, 50));
        EXPECT_EQ(g->Precedentes[1], N(11));
        EXPECT_EQ(g->Coefficient, N(2));
        EXPECT_EQ(g->Annuelle, c.Annuelle);
    }
}

// Against the class: the pupil's distance to the class average before and
// now, either of which may be below the class.
TEST_F(BulletinEtat, TheGeneralEvolutionAgainstTheClassComparesSignedDistances)
{
    ModifierBulletin([](EnregistrementBulletin &b) { b.Options[OptionBulletinModeEvolution] = 2; });
    // B has 15.00 in the second term: the class 13.00 there.
    ASSERT_TRUE(CreerNoteDEleve(N(15), B, d5_, false));
    Periode(2);
    // A: 14.50 against 11.50 in the first term (+3.00), 11.00 against
    // 13.00 now (-2.00): down. B: 8.00 against 11.50 (-3.50), 15.00
    // against 13.00 (+2.00): up.
    const TEtatBulletin a = Preparer(A);
    EXPECT_EQ(a.MoyenneGeneraleClasse, N(13));
    EXPECT_EQ(a.EvolutionGenerale, EvolutionDescend);
    EXPECT_EQ(Preparer(B).EvolutionGenerale, EvolutionMonte);
    // Within the threshold of the layout (6.00 here): equal.
    ModifierBulletin([](EnregistrementBulletin &b) { b.NoteReference = 60; });
    EXPECT_EQ(Preparer(A).EvolutionGenerale, EvolutionEgale);
}

TEST_F(BulletinEtat, Texts)
{
    TEtatBulletin e;
    struct Rang {
        uint32_t Rang;
        const char *Texte;
    };
    for (const Rang &r : {Rang{0, "0"}, Rang{1, "1er"}, Rang{2, "2\xE8me"}, Rang{23, "23\xE8me"}}) {
        e.RangGeneral = r.Rang;
        EXPECT_EQ(e.TexteRangGeneral(), r.Texte);
    }

    struct Absences {
        float DemiJournees, Injustifiees;
        bool Paire;
        const char *Phrase, *Justification;
    };
    const Absences absences[] = {
        {0, 0, true, "Aucune absence", ""},
        // 0.4 half-day is one half-day.
        {0.4f, 0.4f, true, "Absences : 1  demi-journ\xE9" "e", " injustifi\xE9" "e"},
        {1, 0, true, "Absences : 1  demi-journ\xE9" "e", " justifi\xE9" "e"},
        {3, 0, true, "Absences : 3  demi-journ\xE9" "es", " justifi\xE9" "es"},
        {3, 3, true, "Absences : 3  demi-journ\xE9" "es", " injustifi\xE9" "es"},
        {3, 1, true, "Absences : 3  demi-journ\xE9" "es", " dont 1 est injustifi\xE9" "e"},
        {4, 2, true, "Absences : 4  demi-journ\xE9" "es", " dont 2 sont injustifi\xE9" "es"},
        {4, 2, false, "Absences : 4  demi-journ\xE9" "es", ""},
    };
    for (const Absences &a : absences) {
        e.DemiJourneesAbsence = a.DemiJournees;
        e.DemiJourneesInjustifiees = a.Injustifiees;
        e.Injustifiees = a.Paire;
        EXPECT_EQ(e.PhraseAbsences(true), a.Phrase) << a.DemiJournees;
        EXPECT_EQ(e.PhraseJustificationAbsences(), a.Justification) << a.DemiJournees << " " << a.Injustifiees;
    }
    e.DemiJourneesAbsence = 0;
    EXPECT_EQ(e.PhraseAbsences(false), "0");
    e.Retards = 0;
    EXPECT_EQ(e.PhraseRetards(true), "Aucun retard");
    EXPECT_EQ(e.PhraseRetards(false), "0");
    e.Retards = 2;
    EXPECT_EQ(e.PhraseRetards(true), "Retards : 2");
}

TEST_F(BulletinEtat, AppreciationsAreCutToTheRoomTheVisibleBlocksLeave)
{
    const std::string longue(300, 'x');
    ASSERT_TRUE(ChercherAppreciation(francais_, A, 1, ecole_.Sixieme, 1));
    ASSERT_TRUE(ModifierAppreciationIntitule(longue));
    struct Cas {
        uint8_t Visibles[3];
        size_t Longueur;
    };
    for (const Cas &c : {Cas{{1, 0, 0}, 255}, Cas{{1, 1, 0}, 210}, Cas{{1, 1, 1}, 180}}) {
        ModifierBulletin([&](EnregistrementBulletin &b) {
            for (int k = 0; k < 3; ++k)
                b.Colonnes[k].Affiche = c.Visibles[k];
        });
        const TEtatBulletin etat = Preparer(A);
        ASSERT_EQ(etat.Lignes.size(), 2u);
        EXPECT_EQ(etat.TexteAppreciationCellule(etat.Lignes[1], 0, 1, 1).size(), c.Longueur);
    }
}

} // namespace
