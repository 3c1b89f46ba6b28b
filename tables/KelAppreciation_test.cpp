/*
 * Checks the appreciation table from its disk bytes up to the evolution signs computed from
 * averages. The first two tests work on registration and on a hand-built block; the others share a
 * fixture that sets up a small school with one French service, then create, change and look up
 * appreciations in it. Many calls work on current records and on the global current period, so the
 * tests select the pupil, service and period before calling them. Batches are tried both locally
 * and through a fake link that records the commands sent.
 */
#include "tables/KelAppreciation.h"

#include "base/AideTestsServices.h"
#include "base/KelBulletin.h"
#include "base/KelDevoir.h"
#include "foundation/Octets.h"
#include "link/AideTestsTables.h"
#include "tables/UnitesTables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace aide_ecole;
using namespace aide_replique;
using namespace aide_services;
using namespace aide_tables;

namespace {

// Whole units and hundredths: N(11, 50) is 11.50 and N(12) is 12.00.
constexpr ValeurNote N(int unites, int centiemes = 0)
{
    return ComposerNote(static_cast<uint8_t>(unites), static_cast<uint8_t>(centiemes));
}

// Appreciations (".APS", 284 bytes): identifier 0, indicator 4, unused
// 5-7, identifiers of the pupil 8, class 12, service 16 and period 20,
// kind 24 (signed), text string[255] at 28 (kind 8: the sign byte at 28).
std::string Appreciation(uint32_t identifiant, uint8_t indicateur, uint32_t eleve, uint32_t classe, uint32_t service,
                         uint32_t periode, int32_t genre, std::string_view texte)
{
    EcrivainOctets e(284);
    e.U32A(0, identifiant);
    e.U8A(4, indicateur);
    e.U32A(8, eleve);
    e.U32A(12, classe);
    e.U32A(16, service);
    e.U32A(20, periode);
    e.U32A(24, static_cast<uint32_t>(genre));
    // Kind 8 has no length byte, its sign being stored directly at 28. Only the first character is
    // read, so the text given must not be empty.
    if (genre == GenreAppreciationEvolution)
        e.U8A(28, static_cast<uint8_t>(texte[0]));
    else
        e.ChaineCourteA(28, texte, 255);
    return e.Prendre();
}

// The pupils and groups of the test school are raw records.
using ElevesBruts = EntityTable<DescripteurBrut<FichierEleve>>;
using GroupesBruts = EntityTable<DescripteurBrut<FichierGroupe>>;

TEST(AppreciationOctetsTest, TheProgramInstallsTheUnitAndItsHook)
{
    InscrireUnitesTables();
    // Addresses are compared: the line must hold this very table's operations, not merely
    // equivalent ones.
    EXPECT_EQ(&OperationsDeLigne(FichierAppreciation), &TableAppreciation::Operations());
    EXPECT_TRUE(CrochetsServices.SupprimerAppreciationsDuService);
}

TEST(AppreciationOctetsTest, TheBlockReadsAndWritesBackWithItsReferences)
{
    GardeUnite unite(TableAppreciation::Operations());
    RepliqueDeTest base;
    // The four referenced tables are loaded first, so that identifiers 61 to 64 can be resolved
    // when the appreciations are read. Each holds a single record, which is why every non-zero
    // reference below becomes record number 1.
    VerifierBlocRelu(FichierEleve, BlocDeTable(FichierEleve, {Cible(FichierEleve, 61)}), [] {});
    VerifierBlocRelu(FichierClasse, BlocDeTable(FichierClasse, {Cible(FichierClasse, 62)}), [] {});
    VerifierBlocRelu(FichierService, BlocDeTable(FichierService, {Cible(FichierService, 63)}), [] {});
    VerifierBlocRelu(FichierPeriode, BlocDeTable(FichierPeriode, {Cible(FichierPeriode, 64)}), [] {});
    const std::string long_(255, 'x');
    // Three edge cases: a text of the full 255 characters, which fills the record to its last byte
    // (28 + 1 + 255 = 284); a kind 8 record; and one whose pupil and service are both 0, which
    // must stay 0 once read.
    VerifierBlocRelu(FichierAppreciation,
                     BlocDeTable(FichierAppreciation,
                                 {Appreciation(5, 7, 61, 62, 63, 64, 3, long_),
                                  Appreciation(6, 0, 61, 62, 63, 64, GenreAppreciationEvolution, "\x02"),
                                  Appreciation(9, 0, 0, 62, 0, 64, 0, "Bon trimestre")}),
                     [&] {
                         ASSERT_TRUE(TableAppreciation::ChercherParIdentifiant(5));
                         const EnregistrementAppreciation &a = TableAppreciation::Courant();
                         EXPECT_EQ(a.Indicateur, 7);
                         EXPECT_EQ(a.Eleve, 1u);
                         EXPECT_EQ(a.Classe, 1u);
                         EXPECT_EQ(a.Service, 1u);
                         EXPECT_EQ(a.Periode, 1u);
                         EXPECT_EQ(a.Genre, 3);
                         EXPECT_EQ(TexteAppreciation(a), long_);
                         ASSERT_TRUE(TableAppreciation::ChercherParIdentifiant(6));
                         EXPECT_EQ(SigneAppreciation(TableAppreciation::Courant()), EvolutionStable);
                         // The sign byte 2 would pass for a length of 2 if the kind were not
                         // looked at first.
                         EXPECT_EQ(TexteAppreciation(TableAppreciation::Courant()), "");
                         ASSERT_TRUE(TableAppreciation::ChercherParIdentifiant(9));
                         EXPECT_EQ(TableAppreciation::Courant().Service, 0u) << "a general appreciation";
                         EXPECT_EQ(AppreciationTexte(true), "*************");
                     });
}

// Member order matters: the table guards come before the replica, and the replica before the
// school built on it. C++ destroys them in the reverse order, so the school goes first and the
// guards outlive the data.
class AppreciationsTest : public ::testing::Test {
public:
    void SetUp() override
    {
        A = ecole_.Eleves[0];
        B = ecole_.Eleves[1];
        francais_ = EcoleDeTest::CreerServiceLocal(
            EcoleDeTest::Service(ecole_.Francais, ecole_.Martin, ecole_.Sixieme, 0));
        ASSERT_NE(francais_, 0u);
        // Creating the school and service may have moved these counters; from zero, the first
        // appreciation must get identifier 1 and leave exactly one mark.
        TableAppreciation::CompteurIdentifiants() = 0;
        base_.Marques = 0;
    }
    static uint32_t Id(uint32_t ligne, uint32_t numero) { return IdentifiantDeReference(ligne, numero); }
    // Pupil, class and service go in as identifiers, but the period as a record number, as the
    // block expects. Service 0 is passed through unchanged, so it still means a general
    // appreciation.
    ElementTableauAppreciations Element(uint32_t eleve, uint32_t service, uint32_t periode, std::string texte,
                                        int32_t genre = 0)
    {
        return {Id(FichierEleve, eleve), Id(FichierClasse, ecole_.Sixieme),
                service != 0 ? Id(FichierService, service) : 0, periode, genre, std::move(texte)};
    }
    // "(none)" tells a missing appreciation from one whose text is empty. A successful search also
    // makes the appreciation current.
    std::string Texte(uint32_t eleve, uint32_t service, uint32_t periode, int32_t genre = 0)
    {
        if (!ChercherAppreciation(service, eleve, genre, ecole_.Sixieme, periode))
            return "(none)";
        return TexteAppreciation(TableAppreciation::Courant());
    }

    GardeUnite eleves_{ElevesBruts::Operations()};
    GardeUnite groupes_{GroupesBruts::Operations()};
    GardeUnite unite_{TableAppreciation::Operations()};
    InscriptionServices services_;
    GardeContextePeriode contexte_;
    RepliqueDeTest base_;
    EcoleDeTest ecole_{base_};
    uint32_t A = 0, B = 0, francais_ = 0;
};

TEST_F(AppreciationsTest, CreationKeepsOneAppreciationOfAKindAndStoresTheSignOfKind8)
{
    ASSERT_TRUE(CreerAppreciation(A, ecole_.Sixieme, francais_, 0, 1, "Bon travail"));
    EXPECT_EQ(TableAppreciation::Courant().Identifiant, 1u);
    EXPECT_EQ(base_.Marques, 1);
    EXPECT_FALSE(CreerAppreciation(A, ecole_.Sixieme, francais_, 0, 1, "encore")) << "one of a kind";
    EXPECT_EQ(TableAppreciation::CompteurIdentifiants(), 1u) << "the identifier is given back";
    EXPECT_FALSE(CreerAppreciation(999, ecole_.Sixieme, francais_, 0, 1, "x")) << "unknown pupil";
    EXPECT_FALSE(CreerAppreciation(A, 999, francais_, 0, 1, "x")) << "unknown class";

    const struct {
        const char *Texte;
        uint8_t Signe;
    } signes[] = {{"+", EvolutionHausse}, {"=", EvolutionStable}, {"-", EvolutionBaisse}, {"++", EvolutionAucune}};
    // Each sign takes its own period, 1 to 4, because a second kind 8 for the same pupil, class,
    // service and period would be refused by the unique index.
    uint32_t periode = 1;
    for (const auto &s : signes) {
        SCOPED_TRACE(s.Texte);
        ASSERT_TRUE(CreerAppreciation(A, ecole_.Sixieme, francais_, GenreAppreciationEvolution, periode++, s.Texte));
        EXPECT_EQ(SigneAppreciation(TableAppreciation::Courant()), s.Signe);
    }
    // Back to period 1, where the loop stored "+", so that the change to "-" is visible.
    ASSERT_TRUE(ChercherAppreciation(francais_, A, GenreAppreciationEvolution, ecole_.Sixieme, 1));
    ASSERT_TRUE(ModifierAppreciationIntitule("-"));
    EXPECT_EQ(SigneAppreciation(TableAppreciation::Courant()), EvolutionBaisse);

    // Any kind from 1 up counts as an appreciation of the pupil in the service.
    ASSERT_TRUE(AllerAEnregistrement(TableDeLigne(FichierEleve), B).Reussi);
    // The lookup takes no pupil, service or period: it uses the current records and
    // PeriodeCourante. B has nothing yet, although A already has several appreciations in the same
    // service.
    ASSERT_TRUE(TableService::AllerA(francais_));
    PeriodeCourante = 1;
    EXPECT_FALSE(ChercherAppreciationEleveCourantParClasse(ecole_.Sixieme));
    ASSERT_TRUE(CreerAppreciation(B, ecole_.Sixieme, francais_, 3, 1, "texte"));
    // The pupil is selected again, so that the lookups do not depend on where the creation left
    // the pupil table.
    ASSERT_TRUE(AllerAEnregistrement(TableDeLigne(FichierEleve), B).Reussi);
    EXPECT_TRUE(ChercherAppreciationEleveCourantParClasse(ecole_.Sixieme));
    EXPECT_TRUE(ExisteAppreciationEleveCourant(ecole_.Sixieme));

    // The running program's hook: a deleted service takes its appreciations.
    ASSERT_TRUE(CreerAppreciation(B, ecole_.Sixieme, 0, 0, 1, "general"));
    // Six appreciations go with the service: A's text and four signs, and B's kind 3. The one with
    // service 0 belongs to no service.
    ASSERT_TRUE(SupprimerServiceNumero(francais_));
    EXPECT_EQ(TableAppreciation::Nombre(), 1u) << "the general appreciation stays";
}

TEST_F(AppreciationsTest, TheBatchAppliesKnownItemsAndLeavesTheOthersOut)
{
    ASSERT_TRUE(CreerAppreciation(A, ecole_.Sixieme, francais_, 0, 1, "ancien"));
    ASSERT_TRUE(CreerAppreciation(B, ecole_.Sixieme, francais_, 0, 1, "a effacer"));
    const uint32_t serviceInconnu = 9999;
    std::vector<ElementTableauAppreciations> elements = {
        Element(A, francais_, 1, "nouveau"),          // replaces
        Element(B, francais_, 1, ""),                 // removes
        Element(A, francais_, 2, ""),                 // nothing to remove
        Element(A, 0, 1, "Trimestre serieux"),        // a general appreciation
        Element(B, francais_, 0, "periode 0"),        // no period
        Element(B, francais_, 42, "periode 42"),      // a period that does not exist
        Element(B, 0, 3, "texte"),                    // then made for a general one...
    };
    // The copy differs from the item before it only by its service and text. Were the unknown
    // identifier turned into 0, it would overwrite "texte" on the general appreciation.
    elements.push_back(elements.back());
    elements.back().Service = serviceInconnu;         // ...but not for an unknown service
    elements.back().Texte = "service inconnu";
    ASSERT_TRUE(CreerModifierTableauAppreciations(PreparerTableauAppreciations(elements)));
    EXPECT_EQ(Texte(A, francais_, 1), "nouveau");
    EXPECT_EQ(Texte(B, francais_, 1), "(none)");
    EXPECT_EQ(Texte(A, francais_, 2), "(none)");
    EXPECT_EQ(Texte(A, 0, 1), "Trimestre serieux");
    EXPECT_EQ(Texte(B, 0, 3), "texte") << "the unknown service did not land on the general appreciation";
    // The three left are A's replaced text, A's general appreciation and B's general one for
    // period 3.
    EXPECT_EQ(TableAppreciation::Nombre(), 3u) << "no period 0 nor 42";

    // Nothing to change; a block whose count does not match its bytes.
    EXPECT_FALSE(CreerModifierTableauAppreciations(PreparerTableauAppreciations({Element(A, francais_, 2, "")})));
    // One item makes 4 + 276 = 280 bytes. The block is tried one byte short, then at full length
    // with its count raised to 2, which would need 556 bytes.
    std::string bloc = PreparerTableauAppreciations({Element(A, francais_, 2, "x")});
    EXPECT_FALSE(CreerModifierTableauAppreciations(bloc.substr(0, bloc.size() - 1)));
    EcrireU32LE(reinterpret_cast<uint8_t *>(bloc.data()), 2);
    EXPECT_FALSE(CreerModifierTableauAppreciations(bloc));
    EXPECT_EQ(Texte(A, francais_, 2), "(none)");
}

TEST_F(AppreciationsTest, ABatchOfMoreThan500ItemsGoesInSeveralCommands)
{
    LiaisonFactice liaison;
    GardeLiaison garde(&liaison);
    liaison.Serveur = [](CodeCommande) { Repondre("\x01"); };
    std::vector<ElementTableauAppreciations> elements;
    // The 1002 items share only six combinations of pupil and period, so the counts below also
    // show that repeated keys are sent as they are, not merged.
    for (int i = 0; i < 1002; ++i)
        elements.push_back(Element(i % 2 == 0 ? A : B, francais_, 1 + static_cast<uint32_t>(i % 3), "texte"));
    // Left out before the split: 1001 items remain, giving 500, 500 and 1. Were it dropped after
    // the split, the first command would hold 499.
    elements[7].Periode = 0; // left out
    ASSERT_TRUE(CreerModifierTableauAppreciations(PreparerTableauAppreciations(elements)));
    ASSERT_EQ(liaison.Envoyees.size(), 3u);
    std::vector<uint32_t> comptes;
    for (const auto &r : liaison.Envoyees) {
        EXPECT_EQ(r.Code, CM_CM_CREERMODIFIER_TABLEAUAPPRECIATIONS);
        LecteurOctets l(r.Arguments);
        comptes.push_back(l.U32());
        EXPECT_EQ(r.Arguments.size(), 4 + comptes.back() * TailleElementTableauAppreciations);
    }
    EXPECT_EQ(comptes, (std::vector<uint32_t>{500, 500, 1}));
    EXPECT_EQ(TableAppreciation::Nombre(), 0u) << "nothing changes before the main server's orders";

    // A refused batch is a failure.
    liaison.Envoyees.clear();
    // Built by count, since a literal holding only a zero would be taken as an empty C string.
    liaison.Serveur = [](CodeCommande) { Repondre(std::string(1, '\0')); };
    EXPECT_FALSE(CreerModifierTableauAppreciations(PreparerTableauAppreciations({Element(A, francais_, 1, "x")})));
    EXPECT_EQ(liaison.Envoyees.size(), 1u);
}

TEST_F(AppreciationsTest, EvolutionFromTheAveragesOfThePreviousPeriod)
{
    // First term: A 12, B 8 (class 10). The report-card threshold: 1.00.
    ValeursDevoir v;
    v.Service = francais_;
    BornesDePeriode t1;
    BornesPeriode(1, t1);
    // Dated inside period 1, so that the marks form the previous period's average when period 2 is
    // current.
    v.Date = t1.Debut + 3;
    ASSERT_TRUE(CreerDevoir(v, {{francais_, 1, 0}}));
    ASSERT_TRUE(CreerNoteDEleve(N(12), A, TableDevoir::Numero(), false));
    ASSERT_TRUE(CreerNoteDEleve(N(8), B, TableDevoir::Numero(), false));
    CreerParDefautBulletin();
    ASSERT_TRUE(TableBulletin::AllerA(1));
    // A stored 10 reads back as a threshold of 1.00, as checked below.
    TableBulletin::Courant().NoteReference = 10;
    ASSERT_TRUE(ModifierEnregistrement(TableBulletin::Table()).Reussi);
    SystemePeriodesCourant = 1;
    GenrePeriodeCourante = 2;
    PeriodeCourante = 2;
    BornesPeriodeCourante(FiltrePeriode);
    ASSERT_TRUE(AllerAEnregistrement(TableDeLigne(FichierEleve), A).Reussi);
    EXPECT_EQ(NoteReferenceBulletinClasse(ecole_.Sixieme), N(1));

    // Mode 1 compares the pupil's average with the earlier 12.00: 11.50 is within 1.00 and stable,
    // 10.50 is 1.50 lower, 13.50 is 1.50 higher. Mode 2 compares gaps to the class: 13 against 12
    // leaves 1.00 where it was 2.00, a change equal to the threshold and still stable; 13 against
    // 13 loses 2.00, and 15 against 11 gains 2.00. A value that is not a mark, or an unknown mode,
    // gives no sign.
    const struct {
        uint8_t Mode;
        ValeurNote Eleve, Classe;
        uint8_t Signe;
    } cas[] = {
        // Mode 1: 12.00 before, threshold 1.00.
        {1, N(11, 50), 0, EvolutionStable},
        {1, N(10, 50), 0, EvolutionBaisse},
        {1, N(13, 50), 0, EvolutionHausse},
        {1, NoteAbsent, 0, EvolutionAucune},
        // Mode 2: a gap of 2.00 before (12 against 10).
        {2, N(13), N(12), EvolutionStable},
        {2, N(13), N(13), EvolutionBaisse},
        {2, N(15), N(11), EvolutionHausse},
        {2, N(15), NoteSansValeur, EvolutionAucune},
        {3, N(15), N(11), EvolutionAucune},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.Mode) << " pupil " << c.Eleve << " class " << c.Classe);
        EXPECT_EQ(EvolutionEleveService(francais_, ecole_.Sixieme, c.Eleve, c.Classe, 1, c.Mode), c.Signe);
    }
    EXPECT_EQ(EvolutionEleveService(francais_, ecole_.Sixieme, N(20), N(1), 0, 1), EvolutionAucune) << "not shown";
    // These periods have no previous one to compare with, so even an average of 20 gives no sign.
    for (uint32_t periode : {1u, 4u, 6u}) {
        PeriodeCourante = periode;
        EXPECT_EQ(EvolutionEleveService(francais_, ecole_.Sixieme, N(20), N(1), 1, 1), EvolutionAucune) << periode;
    }
    // The global period must be as the caller left it after the call.
    EXPECT_EQ(PeriodeCourante, 6u);
    // Mode 0: the sign entered.
    PeriodeCourante = 2;
    ASSERT_TRUE(CreerAppreciation(A, ecole_.Sixieme, francais_, GenreAppreciationEvolution, 2, "+"));
    ASSERT_TRUE(AllerAEnregistrement(TableDeLigne(FichierEleve), A).Reussi);
    // Both averages are 0 here because mode 0 relies on the stored kind 8 sign alone.
    EXPECT_EQ(EvolutionEleveService(francais_, ecole_.Sixieme, 0, 0, 1, 0), EvolutionHausse);
}

} // namespace
