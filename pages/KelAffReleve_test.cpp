// The grade statement against the school of the averages, checked by hand
// (tables/AideTestsMoyennes.h): the rows and their order, the averages and
// extremes, the marks by date with the coefficients and scales, the marks
// that do not count between parentheses, the continuous year that keeps its
// columns, a family without a relation to the level, the bound of the mark
// columns, and the context given back.
#include "pages/KelAffReleve.h"

#include "base/AideTestsServices.h"
#include "base/KelParametre.h"
#include "foundation/Notes.h"
#include "tables/AideTestsMoyennes.h"
#include "tables/KelRelationNiveauMetaMatiere.h"
#include "tables/KelSousMatiere.h"
#include "tables/KelSyntheseService.h"
#include "tables/UnitesTables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using aide_moyennes::N;

// The texts of a row as the page reads them: subject, teacher,
// sub-subject, then every mark column (averages first).
struct TextesLigne {
    std::string Matiere, Professeur, SousMatiere;
    std::vector<std::string> Notes, Dates, Coefficients;
};

class ReleveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DefinirSeparateurDecimal(',');
        // The sub-subjects of English, as a school names them (the school
        // of the averages leaves them unnamed, and without subject).
        for (auto [service, libelle] : {std::pair{m_.ecrit_, "Ecrit"}, std::pair{m_.oral_, "Oral"}}) {
            ASSERT_TRUE(CreerSousMatiere(ecole_.Anglais, libelle));
            const uint32_t sousMatiere = TableSousMatiere::Numero();
            ASSERT_TRUE(TableService::AllerA(service));
            TableService::Courant().Matiere = sousMatiere;
            ASSERT_TRUE(ModifierEnregistrement(TableService::Table()).Reussi);
        }
    }
    void TearDown() override { DefinirSeparateurDecimal(separateur_); }

    // The statement of the pupil in 6A for the period of that kind.
    EtatReleve Releve(uint32_t eleve, uint32_t periode, uint8_t genre)
    {
        GardeContextePeriode garde;
        PeriodeCourante = periode;
        GenrePeriodeCourante = genre;
        BornesPeriodeCourante(FiltrePeriode);
        return CalculerReleve(ecole_.Sixieme, eleve);
    }
    static std::vector<TextesLigne> Textes(const EtatReleve &etat)
    {
        std::vector<TextesLigne> lignes;
        for (uint32_t i : etat.Ordre) {
            const LigneReleve &l = etat.Lignes[i];
            TextesLigne t{MatiereLigneReleve(l), ProfesseurLigneReleve(l), SousMatiereLigneReleve(l), {}, {}, {}};
            for (uint32_t n = 1; n <= NombreMoyennesReleve + etat.NombreColonnesNotes; ++n) {
                t.Notes.push_back(NoteColonneReleve(l, n));
                t.Dates.push_back(DateColonneReleve(l, n));
                const NoteReleve *note = NoteLigneReleve(l, n);
                t.Coefficients.push_back(note != nullptr ? CoefficientNoteReleve(*note, true) : "");
            }
            lignes.push_back(t);
        }
        return lignes;
    }
    std::string Date(int jourDuTrimestre) const
    {
        int a = 0, m = 0, j = 0;
        DecoderDate(m_.t1_.Debut + jourDuTrimestre, a, m, j);
        char texte[16];
        std::snprintf(texte, sizeof texte, "%02d/%02d/%02d", j, m, a % 100);
        return texte;
    }

    char separateur_ = SeparateurDecimal();
    aide_moyennes::EcoleDesMoyennesComplete e_;
    aide_replique::RepliqueDeTest &base_ = e_.Base;
    aide_services::EcoleDeTest &ecole_ = e_.Ecole;
    aide_moyennes::EcoleDesMoyennes &m_ = e_.M;
};

// A, first term. French: 17 (15.50 rounded up, +1.50), the class from 8
// (B) to 17 (A); its four marks by date, D2 with its coefficient and
// scale. English comes as its two sub-subject rows (its own row stands for
// them): Ecrit 10 and Oral 16, where A is the only pupil with marks.
TEST_F(ReleveTest, APupilsFirstTermAsWorkedOutByHand)
{
    const EtatReleve etat = Releve(m_.A, 1, 2);
    EXPECT_EQ(etat.NombreColonnesNotes, 4u);
    EXPECT_TRUE(etat.AvecExtremes);
    EXPECT_TRUE(etat.AvecSousMatieres);
    EXPECT_TRUE(etat.AvecBaremesDifferents) << "D2 is marked out of 10";
    const std::vector<TextesLigne> lignes = Textes(etat);
    ASSERT_EQ(lignes.size(), 3u);

    EXPECT_EQ(lignes[0].Matiere, "Fran\xE7" "ais");
    EXPECT_EQ(lignes[0].Professeur, "Martin");
    EXPECT_EQ(lignes[0].SousMatiere, "") << "a row that is its own parent";
    EXPECT_EQ(lignes[0].Notes, (std::vector<std::string>{"17,00", "8,00", "17,00", "12,00", "7,00", "17,00", "13,00"}));
    EXPECT_EQ(lignes[0].Dates, (std::vector<std::string>{"", "", "", Date(5), Date(20), Date(25), Date(30)}));
    EXPECT_EQ(lignes[0].Coefficients, (std::vector<std::string>{"", "", "", "", "2,00 - /10", "", ""}));

    EXPECT_EQ(lignes[1].Matiere, "Anglais");
    EXPECT_EQ(lignes[1].Professeur, "Durand") << "the teacher of the row's parent";
    EXPECT_EQ(lignes[1].SousMatiere, "Ecrit");
    EXPECT_EQ(lignes[2].SousMatiere, "Oral");
    EXPECT_EQ(lignes[1].Notes, (std::vector<std::string>{"10,00", "10,00", "10,00", "10,00", "", "", ""}));
    EXPECT_EQ(lignes[1].Dates[3], Date(6));
    EXPECT_EQ(lignes[2].Notes, (std::vector<std::string>{"16,00", "16,00", "16,00", "16,00", "", "", ""}));
    EXPECT_EQ(lignes[2].Dates[3], Date(7));
}

// B: an absence shows as its label; the bonus assessment's 9 (not above
// half) is between parentheses, the optional 6 is not. C came on day 10:
// D1 is not hers; D2 5/10 and D3 14 make 12.
TEST_F(ReleveTest, TheOtherPupilsOfTheClass)
{
    struct Cas {
        const char *Nom;
        uint32_t aide_moyennes::EcoleDesMoyennes::*Eleve;
        std::vector<std::string> Francais;
    } cas[] = {
        {"B", &aide_moyennes::EcoleDesMoyennes::B, {"8,00", "8,00", "17,00", "8,00", "Abs", "6,00", "(9,00)"}},
        {"C", &aide_moyennes::EcoleDesMoyennes::C, {"12,00", "8,00", "17,00", "5,00", "14,00"}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.Nom);
        const EtatReleve etat = Releve(m_.*c.Eleve, 1, 2);
        ASSERT_EQ(etat.NombreColonnesNotes + NombreMoyennesReleve, c.Francais.size());
        const std::vector<TextesLigne> lignes = Textes(etat);
        ASSERT_FALSE(lignes.empty());
        EXPECT_EQ(lignes[0].Notes, c.Francais);
    }
}

// With the service counting only marks above half its scale, a mark not
// above half (8, 6, and the 9 of the bonus) is shown between parentheses.
TEST_F(ReleveTest, AServiceThatCountsOnlyMarksAboveHalfShowsTheOthersBetweenParentheses)
{
    aide_moyennes::EcoleDesMoyennes::Modifier(1, m_.francais_,
                                              [] { return ModifierUniquementNotesSupA10RelationPeriodeService(1); });
    const std::vector<TextesLigne> lignes = Textes(Releve(m_.B, 1, 2));
    ASSERT_FALSE(lignes.empty());
    EXPECT_EQ(std::vector<std::string>(lignes[0].Notes.begin() + 3, lignes[0].Notes.end()),
              (std::vector<std::string>{"(8,00)", "Abs", "(6,00)", "(9,00)"}));
}

// The accessors on a row made by hand: the marks that do not count, the
// coefficient and the scale, the averages' empty dates.
TEST_F(ReleveTest, MarkCoefficientAndDateTextsOfARow)
{
    const auto devoir = [](ValeurNote valeur, ValeurNote bareme, ValeurNote coefficient, bool bonus) {
        NoteReleve n;
        n.EstDevoir = true;
        n.Date = EncoderDate(2025, 10, 3);
        n.Valeur = valeur;
        n.Bareme = bareme;
        n.Coefficient = coefficient;
        n.Bonus = bonus;
        return n;
    };
    struct Cas {
        const char *Nom;
        NoteReleve Note;
        bool SupA10;
        const char *Texte, *Coefficient;
    } cas[] = {
        {"bonus 8/20", devoir(N(8), NoteVingt, N(1), true), false, "(8,00)", ""},
        {"bonus 12/20", devoir(N(12), NoteVingt, N(1), true), false, "12,00", ""},
        {"above half only, exactly 10/20", devoir(N(10), NoteVingt, N(1), false), true, "(10,00)", ""},
        {"above half only, 6/10 x2", devoir(N(6), N(10), N(2), false), true, "6,00", "2,00 - /10"},
        {"plain 10/20 coefficient 3", devoir(N(10), NoteVingt, N(3), false), false, "10,00", "3,00"},
        {"no mark code", devoir(NoteSansValeur, N(10), N(1), true), false, "", "/10"},
        {"exempted", devoir(NoteDispense, NoteVingt, N(1), true), false, "Disp", ""},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.Nom);
        LigneReleve l;
        l.UniquementNotesSupA10 = c.SupA10;
        l.Notes = {NoteReleve{}, NoteReleve{}, NoteReleve{}, c.Note};
        EXPECT_EQ(NoteColonneReleve(l, 4), c.Texte);
        EXPECT_EQ(CoefficientNoteReleve(c.Note, true), c.Coefficient);
        EXPECT_EQ(DateColonneReleve(l, 4), "03/10/25");
        EXPECT_EQ(DateColonneReleve(l, 1), "") << "an average has no date";
        EXPECT_EQ(NoteColonneReleve(l, 5), "") << "beyond the row's marks";
    }
}

// The continuous year has no class extremes: the two cells stay, empty,
// and the marks keep their columns (the year's five French marks of A).
// Its average is the yearly one of a class on the year: every assessment,
// normal 37/60, D3 raises it (54/80), the bonus +3: 57/80 = 14.25.
TEST_F(ReleveTest, TheContinuousYearKeepsItsMarkColumns)
{
    SystemePeriodesCourant = PeriodeAnnee;
    const EtatReleve etat = Releve(m_.A, 6, GenrePeriodeAnneeContinue);
    EXPECT_FALSE(etat.AvecExtremes);
    EXPECT_EQ(etat.NombreColonnesNotes, 5u);
    const std::vector<TextesLigne> lignes = Textes(etat);
    ASSERT_FALSE(lignes.empty());
    EXPECT_EQ(lignes[0].Notes,
              (std::vector<std::string>{"14,25", "", "", "12,00", "7,00", "17,00", "13,00", "11,00"}));
    EXPECT_EQ(lignes[0].Dates[3], Date(5));
}

// A family without a relation to the class's level counts as shown and
// nothing is created for it (a page sends no command); families whose
// relation is hidden, as every relation that comes with the base stream
// is, keep their rows and their marks.
TEST_F(ReleveTest, FamiliesWithoutRelationOrHiddenAreShownAndNothingIsCreated)
{
    ASSERT_TRUE(TableRelationNiveauMetaMatiere::ChercherPar(TableRelationNiveauMetaMatiere::IndexMetaMatiereNiveau,
                                                             [&](EnregistrementRelationNiveauMetaMatiere &r) {
                                                                 r.MetaMatiere = ecole_.FamilleFrancais;
                                                                 r.Niveau = ecole_.Niveau6;
                                                             }));
    ASSERT_TRUE(SupprimerRelationNiveauMetaMatiere());
    const uint32_t relations = TableRelationNiveauMetaMatiere::Nombre();
    base_.Marques = 0;
    EtatReleve etat = Releve(m_.A, 1, 2);
    EXPECT_EQ(TableRelationNiveauMetaMatiere::Nombre(), relations) << "no relation made by a statement";
    EXPECT_EQ(base_.Marques, 0);
    ASSERT_EQ(etat.Lignes.size(), 3u);
    EXPECT_EQ(etat.NombreColonnesNotes, 4u);
    EXPECT_EQ(Textes(etat)[2].Matiere, "Fran\xE7" "ais") << "French, without relation, after the ranked families";

    TableRelationNiveauMetaMatiere::Parcourir([] {
        TableRelationNiveauMetaMatiere::Courant().Affiche = 0;
        ModifierEnregistrement(TableRelationNiveauMetaMatiere::Table());
        return false;
    });
    etat = Releve(m_.A, 1, 2);
    EXPECT_EQ(etat.Lignes.size(), 3u);
    EXPECT_EQ(etat.NombreColonnesNotes, 4u) << "hidden families' marks still have their columns";
    EXPECT_TRUE(etat.AvecSousMatieres);
}

// A service with more assessments than the page has columns: the columns
// stop at the bound, the row keeps its latest marks.
TEST_F(ReleveTest, TheMarkColumnsAreBounded)
{
    const uint32_t devoirs = NombreMaxColonnesNotesReleve + 10;
    for (uint32_t i = 0; i < devoirs; ++i)
        aide_moyennes::EcoleDesMoyennes::Devoir(m_.oral_, 1, m_.t1_.Debut + 8 + i * 0.5, N(1), NoteVingt, false, false,
                                                {{m_.A, N(static_cast<int>(i % 20))}});
    const EtatReleve etat = Releve(m_.A, 1, 2);
    EXPECT_EQ(etat.NombreColonnesNotes, NombreMaxColonnesNotesReleve);
    const std::vector<TextesLigne> lignes = Textes(etat);
    ASSERT_EQ(lignes.size(), 3u);
    EXPECT_EQ(lignes[2].Notes.back(), "9,00") << "the last of the marks, by date";
}

// The period context, the summary in use and the positions come back.
TEST_F(ReleveTest, TheContextTheSummaryAndThePositionsComeBack)
{
    EtatSyntheseService autre;
    EtatSyntheseService *avant = SyntheseServiceCourante;
    SyntheseServiceCourante = &autre;
    PeriodeCourante = 1;
    GenrePeriodeCourante = 2;
    BornesPeriodeCourante(FiltrePeriode);
    const BornesDePeriode filtre = FiltrePeriode;
    ASSERT_TRUE(TableService::AllerA(m_.latin_));
    ASSERT_TRUE(AllerAEnregistrement(TableDeLigne(FichierEleve), m_.C).Reussi);
    EXPECT_EQ(CalculerReleve(ecole_.Sixieme, m_.A).NombreColonnesNotes, 4u);
    EXPECT_EQ(SyntheseServiceCourante, &autre);
    EXPECT_EQ(autre.Table, nullptr) << "the summary in use is untouched";
    EXPECT_EQ(PeriodeCourante, 1u);
    EXPECT_EQ(FiltrePeriode.Debut, filtre.Debut);
    EXPECT_EQ(FiltrePeriode.Fin, filtre.Fin);
    EXPECT_EQ(TableService::Numero(), m_.latin_);
    EXPECT_EQ(NumeroEnregistrementCourant(TableDeLigne(FichierEleve)), m_.C);
    SyntheseServiceCourante = avant;
}

} // namespace
