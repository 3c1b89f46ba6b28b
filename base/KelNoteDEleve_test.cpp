/*
 * Tests marks as bytes of the base, as local commands, as commands sent to a fake server and as
 * whole grids, then the walkers, predicates and membership hooks. The fixture sets up a school
 * with one service and two assessments, on days 20 and 200 after the first day, so that date
 * ranges and period filters can separate them. Commands act on the current mark, which is why the
 * tests search for it again before changing or deleting it. Results are read back by the pair of
 * assessment and pupil.
 */
#include "base/KelNoteDEleve.h"

#include "base/AideTestsServices.h"
#include "base/KelDevoir.h"
#include "foundation/Octets.h"
#include "link/AideTestsTables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace aide_ecole;
using namespace aide_replique;
using namespace aide_services;
using namespace aide_tables;

namespace {

// Marks (".NOE", 12 bytes, no identifier): value 0 (2), unused 2-3, pupil
// identifier 4, assessment identifier 8.
std::string DisqueNote(uint16_t valeur, uint32_t eleve, uint32_t devoir)
{
    EcrivainOctets e(12);
    e.U16A(0, valeur);
    e.U32A(4, eleve);
    e.U32A(8, devoir);
    return e.Prendre();
}

TEST(NoteDEleveOctetsTest, MarksAreKnownByTheirPositionAndTheirReferencesResolve)
{
    RepliqueDeTest base;
    // Pupils and assessments are loaded before the marks, whose identifiers can then be resolved:
    // 31 and 32 become records 1 and 2, and 39 becomes assessment 1.
    VerifierBlocRelu(FichierEleve, BlocDeTable(FichierEleve, {Cible(FichierEleve, 31), Cible(FichierEleve, 32)}), [] {});
    VerifierBlocRelu(FichierDevoir, BlocDeTable(FichierDevoir, {Cible(FichierDevoir, 39)}), [] {});
    VerifierBlocRelu(FichierNoteDEleve,
                     BlocDeTable(FichierNoteDEleve, {DisqueNote(0x0C32, 32, 39), DisqueNote(NoteAbsent, 31, 39)}),
                     [] {
                         // The second mark of 12 bytes stands at 2 x 12 = 24.
                         ASSERT_TRUE(ChercherNoteDEleveParPosition(24));
                         EXPECT_EQ(TableNoteDEleve::Courant().Valeur, NoteAbsent);
                         EXPECT_EQ(TableNoteDEleve::Courant().Eleve, 1u);
                         EXPECT_EQ(TableNoteDEleve::Courant().Devoir, 1u);
                         // The arguments are record numbers: assessment 1, pupil 2, which is the
                         // first mark, at position 12.
                         ASSERT_TRUE(ChercherNoteDEleve(1, 2));
                         EXPECT_EQ(TableNoteDEleve::Courant().PositionDansFichier, 12u);
                         EXPECT_EQ(CompterNotesDeLEleveEntreDates(1, 0, FinToutesNotes), 1u);
                     });
    // An order naming a pupil the base does not have: a mark of no pupil.
    EnvoyerOrdre(Ordre(GenreOrdreCreation, TableNoteDEleve::NumeroRegistre(), 36, DisqueNote(0x0F00, 33, 39)));
    // Only its position can find this mark: a search by pair refuses pupil 0.
    ASSERT_TRUE(ChercherNoteDEleveParPosition(36));
    EXPECT_EQ(TableNoteDEleve::Courant().Eleve, 0u);
    EXPECT_EQ(TableNoteDEleve::Courant().Devoir, 1u);
}

// The two assessments are linked to the same service in periods 1 and 3, which lets a test put one
// inside the filter and the other outside.
class NotesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        francais_ = EcoleDeTest::CreerServiceLocal(EcoleDeTest::Service(ecole_.Francais, ecole_.Martin, ecole_.Sixieme, 0));
        ValeursDevoir v;
        v.Service = francais_;
        v.Date = PremierJour() + 20;
        ASSERT_TRUE(CreerDevoir(v, {{francais_, 1, 0}}));
        devoir_ = TableDevoir::Numero();
        v.Date = PremierJour() + 200;
        ASSERT_TRUE(CreerDevoir(v, {{francais_, 3, 0}}));
        second_ = TableDevoir::Numero();
        // The setup's own writes are forgotten, so a test counts only what it causes.
        base_.Marques = 0;
    }
    ItemTableauNotes Item(ValeurNote valeur, uint32_t eleve, uint32_t devoir) const
    {
        // Tests name rows by record number, whereas a grid carries identifiers.
        return {valeur, IdentifiantDeReference(FichierEleve, eleve), IdentifiantDeReference(FichierDevoir, devoir)};
    }
    static ValeurNote Valeur(uint32_t devoir, uint32_t eleve)
    {
        TableNoteDEleve::GardePosition garde;
        // 0xDEAD means "no mark"; no test stores that value, so a missing mark cannot pass for a
        // real one.
        return ChercherNoteDEleve(devoir, eleve) ? TableNoteDEleve::Courant().Valeur : 0xDEAD;
    }

    // Members are built in the order of declaration, and ecole_ is given base_, so base_ must stay
    // ahead of it.
    InscriptionServices inscription_;
    RepliqueDeTest base_;
    EcoleDeTest ecole_{base_};
    uint32_t francais_ = 0, devoir_ = 0, second_ = 0;
};

TEST_F(NotesTest, LocalCommandsKeepOneMarkPerPupilAndAssessment)
{
    ASSERT_TRUE(CreerNoteDEleve(0x0C00, ecole_.Eleves[0], devoir_, true));
    EXPECT_EQ(TableNoteDEleve::Courant().Valeur, 0x0C00);
    EXPECT_EQ(base_.Marques, 2) << "the mark, then the assessment's statistics";
    ASSERT_TRUE(TableDevoir::AllerA(devoir_));
    // With a single mark the average is that mark, which shows that the statistics were computed.
    EXPECT_EQ(TableDevoir::Courant().Moyenne, 0x0C00);
    EXPECT_FALSE(CreerNoteDEleve(0x0D00, ecole_.Eleves[0], devoir_, false)) << "a second mark of the pair";
    EXPECT_FALSE(CreerNoteDEleve(0x0D00, 99, devoir_, false));
    EXPECT_FALSE(CreerNoteDEleve(0x0D00, ecole_.Eleves[0], 99, false));

    // The refused creations gave no mark to work on, so the first one is made current by its pair.
    ASSERT_TRUE(ChercherNoteDEleve(devoir_, ecole_.Eleves[0]));
    EXPECT_FALSE(ModifierValeurNoteDEleve(0x0C00, true)) << "the same value changes nothing";
    ASSERT_TRUE(ModifierValeurNoteDEleve(0x0E00, true));
    ASSERT_TRUE(TableDevoir::AllerA(devoir_));
    EXPECT_EQ(TableDevoir::Courant().Moyenne, 0x0E00);
    ASSERT_TRUE(ChercherNoteDEleve(devoir_, ecole_.Eleves[0]));
    ASSERT_TRUE(SupprimerNoteDEleve(true));
    EXPECT_EQ(TableNoteDEleve::Nombre(), 0u);
    ASSERT_TRUE(TableDevoir::AllerA(devoir_));
    // Without marks the average falls back to the "no value" code rather than zero.
    EXPECT_EQ(TableDevoir::Courant().Moyenne, NoteSansValeur);
}

TEST_F(NotesTest, CommandsNameTheMarkByItsFilePosition)
{
    ASSERT_TRUE(CreerNoteDEleve(0x0C00, ecole_.Eleves[1], devoir_, false));
    // Set by hand so that the commands sent below can be recognised by a known position.
    TableNoteDEleve::Courant().PositionDansFichier = 48;
    ASSERT_TRUE(ModifierEnregistrement(TableNoteDEleve::Table()).Reussi);
    base_.Marques = 0;
    LiaisonFactice liaison;
    GardeLiaison garde(&liaison);
    // Each command gets the same successful answer: this test looks at what is sent.
    liaison.Serveur = [](CodeCommande) { Repondre(std::string("\x01\x00\x00\x00\x00", 5)); };
    ASSERT_TRUE(CreerNoteDEleve(NoteDispense, ecole_.Eleves[0], devoir_, true));
    // The mark to change is the second pupil's, not the one just created, so it has to be made
    // current.
    ASSERT_TRUE(ChercherNoteDEleve(devoir_, ecole_.Eleves[1]));
    ASSERT_TRUE(ModifierValeurNoteDEleve(0x0B32, true));
    ASSERT_TRUE(ChercherNoteDEleve(devoir_, ecole_.Eleves[1]));
    ASSERT_TRUE(SupprimerNoteDEleve(false));
    ASSERT_EQ(liaison.Envoyees.size(), 3u);
    // Bytes left unwritten, 2-3 and 13-15, are expected as zero.
    EcrivainOctets creation(16);
    creation.U16A(0, NoteDispense);
    creation.U32A(4, IdentifiantDeReference(FichierEleve, ecole_.Eleves[0]));
    creation.U32A(8, IdentifiantDeReference(FichierDevoir, devoir_));
    creation.U8A(12, 1);
    EXPECT_EQ(liaison.Envoyees[0].Code, CM_CREER_NOTE_D_ELEVE);
    EXPECT_EQ(liaison.Envoyees[0].Parametre, 0u);
    EXPECT_EQ(liaison.Envoyees[0].Arguments, creation.Octets());
    EXPECT_EQ(liaison.Envoyees[1].Code, CM_MODIFIER_VALEUR_NOTE_D_ELEVE);
    EXPECT_EQ(liaison.Envoyees[1].Parametre, 48u) << "its file position";
    // The value 0x0B32 low byte first, the statistics flag, then the unused byte.
    EXPECT_EQ(liaison.Envoyees[1].Arguments, std::string("\x32\x0B\x01\x00", 4));
    EXPECT_EQ(liaison.Envoyees[2].Code, CM_SUPPRIMER_NOTE_D_ELEVE);
    EXPECT_EQ(liaison.Envoyees[2].Parametre, 48u);
    EXPECT_EQ(liaison.Envoyees[2].Arguments, std::string(1, '\0'));
    // Two of the commands asked for statistics, yet nothing is counted here: that work is left to
    // the main server.
    EXPECT_EQ(base_.Marques, 0);
}

TEST_F(NotesTest, AGridAppliesItsItemsAndTheStatisticsOnceEach)
{
    // Two marks are there beforehand, one for the grid to change and one for it to delete.
    ASSERT_TRUE(CreerNoteDEleve(0x0C00, ecole_.Eleves[0], devoir_, false));
    ASSERT_TRUE(CreerNoteDEleve(0x0800, ecole_.Eleves[1], devoir_, false));
    const std::vector<ItemTableauNotes> items = {
        Item(0x1000, ecole_.Eleves[0], devoir_),       // set
        Item(NoteSansValeur, ecole_.Eleves[1], devoir_), // deleted
        Item(NoteAbsent, ecole_.Eleves[2], devoir_),   // created
        Item(NoteSansValeur, ecole_.Eleves[3], devoir_), // nothing there: nothing made
        {0x0A00, 999, IdentifiantDeReference(FichierDevoir, devoir_)}, // unknown pupil
        Item(0x0A00, ecole_.Eleves[3], second_),       // created
    };
    const std::string bloc = ConstruireTableauNotesDEleve(items);
    // Six items give 4 + 72 = 76 bytes.
    ASSERT_EQ(bloc.size(), 4u + 12 * items.size());
    std::vector<ItemTableauNotes> relus;
    ASSERT_TRUE(LireTableauNotesDEleve(bloc, relus));
    ASSERT_EQ(relus.size(), items.size());
    EXPECT_EQ(relus[2].Valeur, NoteAbsent);
    EXPECT_EQ(relus[5].IdentifiantDevoir, items[5].IdentifiantDevoir);

    ASSERT_TRUE(CreerModifierTableauNotesDEleve(bloc));
    EXPECT_EQ(Valeur(devoir_, ecole_.Eleves[0]), 0x1000);
    EXPECT_EQ(Valeur(devoir_, ecole_.Eleves[1]), 0xDEAD) << "deleted";
    EXPECT_EQ(Valeur(devoir_, ecole_.Eleves[2]), NoteAbsent);
    EXPECT_EQ(Valeur(devoir_, ecole_.Eleves[3]), 0xDEAD) << "deleting a mark that is not there makes no mark of -2";
    EXPECT_EQ(Valeur(second_, ecole_.Eleves[3]), 0x0A00);
    // Two marks at the start, one deleted, two created.
    EXPECT_EQ(TableNoteDEleve::Nombre(), 3u);
    ASSERT_TRUE(TableDevoir::AllerA(devoir_));
    // The absent pupil has a mark in this assessment too, but it does not weigh on the average.
    EXPECT_EQ(TableDevoir::Courant().Moyenne, 0x1000) << "the statistics of each assessment";
    ASSERT_TRUE(TableDevoir::AllerA(second_));
    EXPECT_EQ(TableDevoir::Courant().Moyenne, 0x0A00);
    EXPECT_FALSE(CreerModifierTableauNotesDEleve(ConstruireTableauNotesDEleve({items[4]}))) << "nothing applied";
}

TEST_F(NotesTest, AGridWhoseCountDoesNotMatchItsBytesIsRefused)
{
    // The sound block measures 16 bytes: a count of 1 and one item. Each case below spoils either
    // the count or the length.
    const std::string bon = ConstruireTableauNotesDEleve({Item(0x0900, ecole_.Eleves[0], devoir_)});
    struct Cas {
        const char *Nom;
        std::string Bloc;
    };
    std::string tropGrand = bon;
    EcrireU32LE(tropGrand.data(), 1000000);
    // Whole items, but two of them for a count of 1.
    std::string tropPetit = bon + std::string(12, '\0');
    // Leaves 11 bytes after the count, which is no multiple of 12.
    std::string coupe = bon.substr(0, bon.size() - 1);
    std::string enorme = bon;
    // Would call for more than 51 billion bytes of items, so the refusal must come before any
    // allocation.
    EcrireU32LE(enorme.data(), 0xFFFFFFFF);
    const Cas cas[] = {{"a count beyond the bytes", tropGrand}, {"more bytes than the count", tropPetit},
                       {"a cut item", coupe}, {"the largest count", enorme}, {"no count", std::string(3, '\0')}};
    LiaisonFactice liaison;
    GardeLiaison garde(&liaison);
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.Nom);
        std::vector<ItemTableauNotes> items;
        EXPECT_FALSE(LireTableauNotesDEleve(c.Bloc, items));
        EXPECT_TRUE(items.empty());
        // Both routes are tried because the block is checked before the choice between server and
        // local work.
        liaison.ViaServeur = true;
        EXPECT_FALSE(CreerModifierTableauNotesDEleve(c.Bloc));
        liaison.ViaServeur = false;
        EXPECT_FALSE(CreerModifierTableauNotesDEleve(c.Bloc));
    }
    EXPECT_TRUE(liaison.Envoyees.empty()) << "nothing sent";
    EXPECT_EQ(TableNoteDEleve::Nombre(), 0u);
    // The same block whole goes out as it is.
    liaison.ViaServeur = true;
    liaison.Serveur = [](CodeCommande) { Repondre("\x01"); };
    ASSERT_TRUE(CreerModifierTableauNotesDEleve(bon));
    ASSERT_EQ(liaison.Envoyees.size(), 1u);
    EXPECT_EQ(liaison.Envoyees[0].Code, CM_CREERMODIFIER_TABLEAUNOTES_D_ELEVE);
    // The server receives the very bytes given, not a block built again from the decoded items.
    EXPECT_EQ(liaison.Envoyees[0].Arguments, bon);
}

TEST_F(NotesTest, AGridLongerThanFiveThousandItemsIsAppliedWhole)
{
    std::vector<ItemTableauNotes> items;
    // Four pupils and two assessments make 8 pairs, each met 750 times: the first time creates the
    // mark, the later ones change it.
    for (uint32_t i = 0; i < 6000; ++i)
        items.push_back(Item(static_cast<ValeurNote>(0x0100 + i % 20 * 0x100), ecole_.Eleves[i % 4], (i / 4) % 2 ? devoir_ : second_));
    ASSERT_TRUE(CreerModifierTableauNotesDEleve(ConstruireTableauNotesDEleve(items)));
    EXPECT_EQ(TableNoteDEleve::Nombre(), 8u);
    // Item 5999 falls on pupil 3 (5999 % 4) and on devoir_ (1499 is odd), with the value 0x0100 +
    // 19 x 0x100 = 0x1400.
    EXPECT_EQ(Valeur(devoir_, ecole_.Eleves[3]), items[5999].Valeur) << "the last item counts";
}

TEST_F(NotesTest, WalkersCountsAndPredicates)
{
    ASSERT_TRUE(CreerNoteDEleve(0x0C00, ecole_.Eleves[0], devoir_, false));
    ASSERT_TRUE(CreerNoteDEleve(NoteNonRendue, ecole_.Eleves[0], second_, false));
    ASSERT_TRUE(CreerNoteDEleve(0x0E00, ecole_.Eleves[1], devoir_, false));
    const uint32_t eleve = ecole_.Eleves[0];
    // The full range counts both marks, special codes included; the next one holds only day 20,
    // and the last begins one day after day 200.
    EXPECT_EQ(CompterNotesDeLEleveEntreDates(eleve, 0, FinToutesNotes), 2u);
    EXPECT_EQ(CompterNotesDeLEleveEntreDates(eleve, PremierJour(), PremierJour() + 100), 1u);
    EXPECT_EQ(CompterNotesDeLEleveEntreDates(eleve, PremierJour() + 201, PremierJour() + 300), 0u);
    // The walker takes no pupil, so the one wanted must be current.
    ASSERT_TRUE(AllerAEnregistrement(TableDeLigne(FichierEleve), eleve).Reussi);
    uint32_t vues = 0;
    ParcourirNotesDeLEleveEntreDates(
        [&vues] {
            ++vues;
            return false;
        },
        PremierJour() + 150, PremierJour() + 250);
    // Only day 200 lies between 150 and 250.
    EXPECT_EQ(vues, 1u);
    EXPECT_FALSE(ParcourirNotesDeLEleveEntreDates([] { return true; }, 0, 0)) << "no end date: nothing";

    GardeContextePeriode contexte;
    // Trimester 3 holds second_ and leaves devoir_ out.
    BornesPeriode(3, FiltrePeriode);
    ASSERT_TRUE(TableDevoir::AllerA(second_));
    EXPECT_TRUE(EleveNonRenduDevoir());
    EXPECT_TRUE(EleveANoteDevoir());
    // A paper not handed in is a mark, but not a valid grade.
    EXPECT_FALSE(EleveANoteValideDevoir());
    EXPECT_TRUE(EleveANoteDevoirClasse(ecole_.Sixieme));
    // The pupil has a mark, but was not in this class at the date of the assessment.
    EXPECT_FALSE(EleveANoteDevoirClasse(ecole_.Cinquieme));
    ASSERT_TRUE(TableDevoir::AllerA(devoir_));
    EXPECT_FALSE(EleveANoteValideDevoir()) << "trimester 1 is not in the filter";
    BornesPeriode(1, FiltrePeriode);
    EXPECT_TRUE(EleveANoteValideDevoir());

    // The marks of a class in an assessment.
    ASSERT_TRUE(CreerNoteDEleve(0x0900, ecole_.Eleves[2], devoir_, false));
    // The third pupil has a mark in the same assessment but belongs to another class, so the
    // deletion must sort by class and not empty the assessment.
    SupprimerNotesDuDevoirDeLaClasse(devoir_, ecole_.Sixieme, true);
    EXPECT_EQ(Valeur(devoir_, ecole_.Eleves[2]), 0x0900) << "a pupil of 5A keeps his";
    EXPECT_EQ(Valeur(devoir_, ecole_.Eleves[0]), 0xDEAD);
    EXPECT_EQ(Valeur(devoir_, ecole_.Eleves[1]), 0xDEAD);
}

TEST_F(NotesTest, MarksHoldAPupilInItsClassAndGoWithTheGroup)
{
    // A mark in the period refuses the move (the memberships' hook).
    ASSERT_TRUE(CreerNoteDEleve(0x0C00, ecole_.Eleves[0], devoir_, false));
    // The mark is dated day 20, inside days 0 to 100, so the move is refused; days 101 to 150 hold
    // no mark and the next move passes.
    EXPECT_FALSE(AffecterEleveALaClasse(ecole_.Eleves[0], ecole_.Cinquieme, PremierJour(), PremierJour() + 100));
    EXPECT_TRUE(AffecterEleveALaClasse(ecole_.Eleves[0], ecole_.Cinquieme, PremierJour() + 101, PremierJour() + 150));

    // The marks of a group's assessment go when the pupil leaves the group over their dates.
    const uint32_t anglais = EcoleDeTest::CreerServiceLocal(EcoleDeTest::Service(ecole_.Anglais, ecole_.Durand, 0, ecole_.Groupe));
    std::vector<LienDevoir> liens;
    ASSERT_TRUE(TableService::AllerA(anglais));
    // The assessment is linked to each sub-service of the group's service, because the hook looks
    // for a linked service having both the group and the pupil's class.
    ParcourirSousServices([&liens] {
        liens.push_back({TableService::Numero(), 1, 0});
        return false;
    });
    ValeursDevoir v;
    v.Service = anglais;
    v.Date = PremierJour() + 30;
    ASSERT_TRUE(CreerDevoir(v, liens));
    const uint32_t devoirAnglais = TableDevoir::Numero();
    ASSERT_TRUE(CreerNoteDEleve(0x0A00, ecole_.Eleves[2], devoirAnglais, false));
    // The assessment is on day 30: a withdrawal from day 40 spares the mark, while one over days 0
    // to 39 takes it.
    RetirerEleveDuGroupe(ecole_.Eleves[2], ecole_.Groupe, PremierJour() + 40, PremierJour() + 364);
    EXPECT_EQ(Valeur(devoirAnglais, ecole_.Eleves[2]), 0x0A00) << "dated before the days taken";
    RetirerEleveDuGroupe(ecole_.Eleves[2], ecole_.Groupe, PremierJour(), PremierJour() + 39);
    EXPECT_EQ(Valeur(devoirAnglais, ecole_.Eleves[2]), 0xDEAD);
    EXPECT_EQ(Valeur(devoir_, ecole_.Eleves[0]), 0x0C00) << "another service's marks stay";
}

} // namespace
