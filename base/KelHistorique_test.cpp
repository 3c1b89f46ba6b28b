/*
 * Checks the history table from its file bytes up to the commands that change it. The reference
 * test loads the tables the lines point to before the history block, since identifiers turn into
 * record numbers while the block is read. The fixture tests put lines straight into the table with
 * record numbers already set, then compare visit orders, local changes and the commands sent over
 * a test link.
 */
#include "base/KelHistorique.h"

#include "base/AideTestsEcole.h"
#include "base/AideTestsHistorique.h"
#include "base/AideTestsReplique.h"
#include "base/KelMetaMatiere.h"
#include "base/KelNiveau.h"
#include "foundation/Octets.h"
#include "link/AideTestsTables.h"

#include <gtest/gtest.h>

#include <vector>

using namespace aide_ecole;
using namespace aide_replique;
using namespace aide_tables;

namespace {

// History (".HIS", 52 bytes): identifier 0, parent 4, flag 8, unused 9-11,
// year 12, then the identifiers of pupil 16, subject 20, family 24,
// teacher 28, establishment 32, class 36, level 40; value 44, pupil
// average 48, class average 50.
std::string LigneHistorique(uint32_t identifiant, uint32_t parent, uint8_t drapeau, uint32_t annee,
                            uint32_t etablissement)
{
    EcrivainOctets e(52);
    e.U32A(0, identifiant);
    e.U32A(4, parent);
    e.U8A(8, drapeau);
    e.U32A(12, annee);
    // The identifiers from 71 to 77 differ from field to field, so a reference read at a
    // neighbour's offset would not resolve to the expected record.
    e.U32A(16, 71);
    e.U32A(20, 72);
    e.U32A(24, 73);
    e.U32A(28, 74);
    e.U32A(32, etablissement);
    e.U32A(36, 76);
    e.U32A(40, 77);
    e.U32A(44, 0xA1B2C3D4);
    e.U16A(48, 0x0C32);
    e.U16A(50, 0x0B19);
    return e.Prendre();
}

TEST(HistoriqueOctetsTest, TheBlockOfTheFileReadsAndWritesBackWithItsReferences)
{
    RepliqueDeTest base;
    // The records the lines name, one per table, each the second of its block.
    const std::pair<uint32_t, uint32_t> cibles[] = {
        {FichierEleve, 71},        {FichierMatiere, 72}, {FichierMetaMatiere, 73}, {FichierProfesseur, 74},
        {FichierEtablissement, 75}, {FichierClasse, 76}, {FichierNiveau, 77},
    };
    // The wanted record comes second, after a filler with identifier 500, so each reference must
    // become 2, which is neither the first record nor the identifier itself.
    for (const auto &[ligne, identifiant] : cibles)
        VerifierBlocRelu(ligne, BlocDeTable(ligne, {Cible(ligne, 500), Cible(ligne, identifiant)}),
                         [] {});
    // Identifiers 3 and 8 differ from record numbers 1 and 2, which shows which of the two Parent
    // holds.
    VerifierBlocRelu(FichierHistorique,
                     BlocDeTable(FichierHistorique, {LigneHistorique(3, 0, 1, 2003, 75), LigneHistorique(8, 3, 0, 2004, 75)}),
                     [] {
                         ASSERT_TRUE(TableHistorique::ChercherParIdentifiant(8));
                         const EnregistrementHistorique &h = TableHistorique::Courant();
                         // Record 2 of 52 bytes: 2 x 52 = 104.
                         EXPECT_EQ(h.PositionDansFichier, 104u);
                         EXPECT_EQ(h.Parent, 3u) << "the parent stays an identifier";
                         EXPECT_EQ(h.Drapeau, 0);
                         EXPECT_EQ(h.Annee, 2004u);
                         for (uint32_t numero : {h.Eleve, h.Matiere, h.MetaMatiere, h.Professeur, h.Etablissement,
                                                 h.Classe, h.Niveau})
                             EXPECT_EQ(numero, 2u) << "each reference is the second record of its table";
                         EXPECT_EQ(h.Valeur, 0xA1B2C3D4u);
                         EXPECT_EQ(h.MoyenneEleve, 0x0C32);
                         EXPECT_EQ(h.MoyenneClasse, 0x0B19);
                         // This seek makes the parent the current line, hence Courant() is asked
                         // again below instead of reusing h.
                         ASSERT_TRUE(ChercherHistoriqueParent());
                         EXPECT_EQ(TableHistorique::Courant().Identifiant, 3u);
                         EXPECT_EQ(TableHistorique::Courant().Drapeau, 1);
                     });

    // An establishment the table does not know becomes none, and is written back as 0.
    TableHistorique::CreerTable();
    ElementRegistreFichiers *element = ElementRegistre(NumerosRegistre[FichierHistorique - 1]);
    ASSERT_NE(element, nullptr);
    ASSERT_EQ(LireBlocTable(*element, BlocDeTable(FichierHistorique, {LigneHistorique(9, 0, 1, 2005, 999)})), 0u);
    ASSERT_TRUE(TableHistorique::ChercherParIdentifiant(9));
    EXPECT_EQ(TableHistorique::Courant().Etablissement, 0u);
    // Only the establishment goes from 999 to 0; the other six references still find their records
    // and write their identifiers back.
    EXPECT_EQ(EcrireBlocTable(*element), BlocDeTable(FichierHistorique, {LigneHistorique(9, 0, 1, 2005, 0)}));
}

TEST(HistoriqueOctetsTest, DuringAMergeTheParentIsTranslatedToo)
{
    RepliqueDeTest base;
    // Knows one translation, history identifier 3 to 30, and refuses any other identifier or
    // table.
    TraductionFusion = [](uint32_t &identifiant, uint32_t ligne) {
        if (ligne != FichierHistorique || identifiant != 3)
            return false;
        identifiant = 30;
        return true;
    };
    ElementRegistreFichiers *element = ElementRegistre(NumerosRegistre[FichierHistorique - 1]);
    const uint32_t refus = LireBlocTable(
        *element, BlocDeTable(FichierHistorique, {LigneHistorique(8, 3, 0, 2004, 0), LigneHistorique(9, 4, 0, 2005, 0)}));
    // Put back to null before the first assertion: the pointer is global, and a failing ASSERT
    // leaves the test at once, which would keep the translation in place for later tests.
    TraductionFusion = nullptr;
    ASSERT_EQ(refus, 0u);
    ASSERT_TRUE(TableHistorique::ChercherParIdentifiant(8));
    EXPECT_EQ(TableHistorique::Courant().Parent, 30u);
    ASSERT_TRUE(TableHistorique::ChercherParIdentifiant(9));
    EXPECT_EQ(TableHistorique::Courant().Parent, 0u) << "a parent without translation is none";
}

// Gives each test its own replica with levels and two families, plus helpers to insert a line and
// to record the order in which a walker visits lines.
class HistoriqueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreerParDefautNiveau();
        ASSERT_TRUE(CreerMetaMatiere("LATIN", "", false));
        ASSERT_TRUE(CreerMetaMatiere("GREC", "", false));
    }
    // A line put straight into the table (record numbers in memory).
    static void Inserer(const aide_historique::Ligne &ligne)
    {
        // Fills the current-record buffer, which the insertion then takes as the new row.
        TableHistorique::Courant() = ligne;
        ASSERT_TRUE(InsererEnregistrement(TableHistorique::Table()).Reussi);
    }
    static std::vector<uint32_t> Visites(const std::function<bool(const RappelParcours &)> &parcours)
    {
        std::vector<uint32_t> identifiants;
        // Answering false keeps the walk going to its end, so the result holds the full visit
        // order.
        parcours([&] {
            identifiants.push_back(TableHistorique::Courant().Identifiant);
            return false;
        });
        return identifiants;
    }
    RepliqueDeTest base_;
};

TEST_F(HistoriqueTest, WalkersAndTheMostRecentYearOfAPupil)
{
    // Pupil 4: lines of 2002 and 2004, in class 2 or 3; subject 5 and 6.
    Inserer({.Identifiant = 1, .Drapeau = 1, .Annee = 2002, .Eleve = 4, .Matiere = 5, .MetaMatiere = 1, .Classe = 2});
    Inserer({.Identifiant = 2, .Parent = 1, .Annee = 2004, .Eleve = 4, .Matiere = 5, .MetaMatiere = 1, .Classe = 2});
    Inserer({.Identifiant = 3, .Parent = 2, .Annee = 2004, .Eleve = 4, .Matiere = 6, .MetaMatiere = 2, .Classe = 2,
             .Niveau = 1});
    Inserer({.Identifiant = 4, .Annee = 2003, .Eleve = 5, .Matiere = 6, .MetaMatiere = 1, .Classe = 3});
    EXPECT_EQ(AnneeDernierHistoriqueEleve(4), "2004 - 2005");
    EXPECT_EQ(AnneeDernierHistoriqueEleve(9), "");

    ASSERT_TRUE(TableHistorique::AllerA(4));
    using V = std::vector<uint32_t>;
    EXPECT_EQ(Visites([](auto r) { return ParcourirHistoriqueDeLaClasse(2, ToutesAnnees, false, r); }), V{1});
    EXPECT_EQ(Visites([](auto r) { return ParcourirHistoriqueDeLaClasse(2, ToutesAnnees, true, r); }), (V{1, 2, 3}));
    EXPECT_EQ(Visites([](auto r) { return ParcourirHistoriqueDeLaClasse(2, 2004, true, r); }), (V{2, 3}));
    // Family 1 comes back in year order, 2002, 2003, 2004, and not in insertion order.
    EXPECT_EQ(Visites([](auto r) { return ParcourirHistoriqueDeLaMetaMatiere(1, ToutesAnnees, true, r); }),
              (V{1, 4, 2}));
    EXPECT_EQ(Visites([](auto r) { return ParcourirHistoriqueDeLaMetaMatiere(1, 2004, false, r); }), V{});
    // Subject 6: line 3's parent (2) has subject 5; line 4 has no parent.
    EXPECT_EQ(Visites([](auto r) { return ParcourirHistoriqueDeLaMatiere(6, ToutesAnnees, false, r); }), V{4});
    // Subject 5: line 2's parent (1) has subject 5 too; line 1 is flagged.
    EXPECT_EQ(Visites([](auto r) { return ParcourirHistoriqueDeLaMatiere(5, ToutesAnnees, false, r); }), V{1});
    EXPECT_EQ(TableHistorique::Numero(), 4u) << "the walkers keep the position";
    EXPECT_TRUE(MetaMatiereAHistorique(2));
    EXPECT_FALSE(MetaMatiereAHistorique(7));
}

TEST_F(HistoriqueTest, LinesFollowTheirSubjectAndTheirClassLocally)
{
    Inserer({.Identifiant = 1, .Annee = 2002, .Matiere = 5, .MetaMatiere = 1, .Classe = 2, .Niveau = 2});
    Inserer({.Identifiant = 2, .Annee = 2003, .Matiere = 5, .MetaMatiere = 1, .Classe = 3, .Niveau = 2});
    Inserer({.Identifiant = 3, .Annee = 2004, .Matiere = 6, .MetaMatiere = 1, .Classe = 2, .Niveau = 2});
    base_.Marques = 0;
    AppliquerMetaMatiereHistoriqueMatiere(5, 2);
    AppliquerNiveauHistoriqueClasse(2, 0);
    const uint32_t attendus[][2] = {{2, 0}, {2, 2}, {1, 0}};
    for (uint32_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(TableHistorique::AllerA(i + 1));
        EXPECT_EQ(TableHistorique::Courant().MetaMatiere, attendus[i][0]) << "line " << i + 1;
        EXPECT_EQ(TableHistorique::Courant().Niveau, attendus[i][1]) << "line " << i + 1;
    }
    // Two lines changed family and two changed level: 2 + 2 = 4 marks.
    EXPECT_EQ(base_.Marques, 4);
}

TEST_F(HistoriqueTest, SettersSendTheIdentifierAndRefuseAMissingTarget)
{
    // Identifier 12 is not the row's record number, so Parametre below shows which one is sent.
    Inserer({.Identifiant = 12, .Annee = 2002, .MetaMatiere = 1, .Niveau = 2});
    ASSERT_TRUE(TableHistorique::ChercherParIdentifiant(12));
    LiaisonFactice liaison;
    GardeLiaison garde(&liaison);
    // Answers each command with the single byte 1, which the setters report as success.
    liaison.Serveur = [](CodeCommande) { Repondre("\x01"); };
    ASSERT_TRUE(ModifierMetaMatiereHistorique(2));
    ASSERT_TRUE(ModifierNiveauHistorique(0));
    ASSERT_EQ(liaison.Envoyees.size(), 2u);
    EXPECT_EQ(liaison.Envoyees[0].Code, CM_MODIFIER_NUMEROMETAMATIERE_HISTORIQUE);
    EXPECT_EQ(liaison.Envoyees[0].Parametre, 12u);
    EXPECT_EQ(liaison.Envoyees[0].Arguments, std::string("\x02\x00\x00\x00", 4)) << "family identifier 2";
    EXPECT_EQ(liaison.Envoyees[1].Code, CM_MODIFIER_NUMERONIVEAU_HISTORIQUE);
    EXPECT_EQ(liaison.Envoyees[1].Arguments, std::string(4, '\0'));
    EXPECT_EQ(TableHistorique::Courant().MetaMatiere, 1u) << "the main server's order changes it";

    // A family or a level that does not exist: nothing is sent, nothing changes.
    EXPECT_FALSE(ModifierMetaMatiereHistorique(99));
    EXPECT_FALSE(ModifierNiveauHistorique(99));
    EXPECT_EQ(liaison.Envoyees.size(), 2u);
    // With the server route off, the change is made locally, but the target is still checked
    // first.
    liaison.ViaServeur = false;
    EXPECT_FALSE(ModifierNiveauHistorique(99));
    EXPECT_EQ(TableHistorique::Courant().Niveau, 2u);
    ASSERT_TRUE(ModifierNiveauHistorique(0));
    EXPECT_EQ(TableHistorique::Courant().Niveau, 0u) << "0 clears the level";
}

} // namespace
