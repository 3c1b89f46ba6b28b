/*
 * Checks subjects against a replica base: the bytes of their file, the family found for a new
 * subject, the hooks called on creation and on a move, and the commands sent to the main server.
 * The fixture creates the default families, the correspondences and the placeholder subject before
 * each of its tests. Most steps act on the current subject or family, so the tests depend on which
 * record the previous call left current. In the last test a fake link takes the commands, and the
 * local tables must stay unchanged.
 */
#include "base/KelMatiere.h"

#include "base/AideTestsHistorique.h"
#include "base/AideTestsReplique.h"
#include "base/KelCorrespondanceMetaMatiere.h"
#include "base/KelHistorique.h"
#include "base/SelectionBase.h"
#include "foundation/Octets.h"
#include "link/AideTestsTables.h"
#include "testing/GardeCrochets.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using namespace aide_replique;
using namespace aide_tables;

namespace {

// The guard keeps the current family in place, so a check by name does not disturb the checks
// after it. Both 0 and an unknown record read as "(none)".
std::string NomFamille(uint32_t famille)
{
    TableMetaMatiere::GardePosition garde;
    if (famille == 0 || !TableMetaMatiere::AllerA(famille))
        return "(none)";
    return LireChaineCourte(TableMetaMatiere::Courant().Nom, 30);
}

// Subjects (".MAT", 56 bytes): identifier 0, code string[16] at 4, label
// string[30] at 21, family identifier 52. The families come first.
TEST(MatiereOctetsTest, TheBlockOfTheFileReadsAndWritesBackWithItsFamilies)
{
    RepliqueDeTest base;
    // The identifiers 40 and 41 differ from the record numbers 1 and 2, so a mix-up between the
    // two would show.
    EcrivainOctets famille1(92), famille2(92);
    famille1.U32A(0, 40);
    famille1.ChaineCourteA(4, "LV1", 30);
    famille2.U32A(0, 41);
    famille2.ChaineCourteA(4, "LV2", 30);
    VerifierBlocRelu(FichierMetaMatiere, BlocDeTable(FichierMetaMatiere, {famille1.Prendre(), famille2.Prendre()}),
                     [] {});
    // Both texts fill their fields exactly, 16 and 30 characters, to test the longest values that
    // fit.
    const std::string code(16, 'C'), libelle(30, 'l');
    EcrivainOctets anglais(56), sans(56);
    anglais.U32A(0, 3);
    anglais.ChaineCourteA(4, code, 16);
    anglais.ChaineCourteA(21, libelle, 30);
    // The file holds identifier 41, the second family's; once read, the record must hold its
    // number, 2.
    anglais.U32A(52, 41);
    sans.U32A(0, 7);
    sans.ChaineCourteA(4, "EPS", 16);
    // The literal is split because "d" is a hexadecimal digit and would otherwise be taken into
    // the \xC9 escape.
    sans.ChaineCourteA(21, "\xC9" "ducation physique", 30);
    VerifierBlocRelu(FichierMatiere, BlocDeTable(FichierMatiere, {anglais.Prendre(), sans.Prendre()}), [&] {
        ASSERT_TRUE(TableMatiere::ChercherParIdentifiant(3));
        EXPECT_EQ(LireChaineCourte(TableMatiere::Courant().Code, 16), code);
        EXPECT_EQ(LireChaineCourte(TableMatiere::Courant().Libelle, 30), libelle);
        EXPECT_EQ(TableMatiere::Courant().MetaMatiere, 2u);
        EXPECT_EQ(TableMatiere::Courant().Marque, 1) << "a record read is marked";
        ASSERT_TRUE(TableMatiere::ChercherParIdentifiant(7));
        EXPECT_EQ(TableMatiere::Courant().MetaMatiere, 0u);
        EXPECT_EQ(CouleurMetaMatiereMatiere(), 0u);
    });
}

class MatieresTest : public ::testing::Test {
protected:
    // The default families get records 1 to 25 in the order of their table, so the plain numbers
    // in the tests below mean 11 for LATIN, 12 for GREC and 13 for LANGUE REGIONALE. The
    // placeholder is the first subject, record 1.
    void SetUp() override
    {
        CreerParDefautMetaMatiere();
        CreerParDefautCorrespondanceMetaMatiere();
        CreerParDefautMatiere();
    }
    // Recording fakes where a test needs them, the real hooks put back at the end.
    GardeCrochets<CrochetsMatieresBase> gardeCrochets_{CrochetsMatieres};
    // Declared after the guard, so it is built once the hooks are saved and destroyed before they
    // are put back.
    RepliqueDeTest base_;
};

TEST_F(MatieresTest, ANewSubjectWithCodeAndLabelTakesTheFamilyOfItsCorrespondence)
{
    ASSERT_EQ(TableMatiere::Nombre(), 1u) << "the placeholder subject";
    ASSERT_TRUE(TableMatiere::AllerA(1));
    EXPECT_EQ(TableMatiere::Courant().MetaMatiere, 0u);

    struct Cas {
        const char *Libelle, *Code, *Famille;
        bool Nouvelle; // a family made for it
    };
    // Leading spaces, an accent or lower case do not prevent a match, and "Français LV2" goes to
    // FRANCAIS, not to LV2. "Chimie" matches no default family and gets a new one named after its
    // label. The last two rows lack a code or a label, so no search is made.
    const Cas cas[] = {
        {"  Fran\xE7" "ais LV2", "FR", "FRANCAIS", false},
        {"Anglais LV1", "ANG", "LV1", false},
        {"Sciences physiques et chimie", "SPC", "PHYSIQUE-CHIMIE", false},
        {"arts plastiques", "AP", "ARTS PLASTIQUES", false},
        {"Chimie", "CH", "Chimie", true},
        {"Latin", "", "(none)", false},
        {"", "GR", "(none)", false},
    };
    uint32_t couleur = 0x00102030;
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.Libelle);
        const uint32_t familles = TableMetaMatiere::Nombre();
        // Each case passes a different colour, from 0x00102031 on, so a family left with an
        // earlier colour would fail the check.
        ASSERT_TRUE(CreerMatiere(c.Libelle, c.Code, 0, ++couleur, false));
        const uint32_t famille = TableMatiere::Courant().MetaMatiere;
        EXPECT_EQ(NomFamille(famille), c.Famille);
        EXPECT_EQ(TableMetaMatiere::Nombre(), familles + (c.Nouvelle ? 1 : 0));
        if (famille != 0) {
            // This call also makes the family current, and the next check reads that record, so
            // the two must stay in this order.
            EXPECT_EQ(CouleurMetaMatiereMatiere(), couleur) << "the family takes the colour given";
            EXPECT_EQ(TableMetaMatiere::Courant().FaiteApres, c.Nouvelle ? 1 : 0);
        }
    }
}

TEST_F(MatieresTest, AFamilyGivenByCorrespondenceDeletesEveryUnusedFamilyMadeLater)
{
    // Kept as the main server does it: any family made later and no longer
    // used goes, not only the subject's former one.
    ASSERT_TRUE(CreerMetaMatiere("ATELIER", "", true));
    const uint32_t atelier = TableMetaMatiere::Numero();
    ASSERT_TRUE(CreerMatiere("Anglais LV1", "ANG", 0, 0, false));
    // ATELIER had no subject and was made later, so finding a family for the English subject
    // removed it.
    EXPECT_FALSE(TableMetaMatiere::AllerA(atelier));
    // A family given at creation is kept, with no correspondence looked up.
    ASSERT_TRUE(CreerMetaMatiere("THEATRE", "", true));
    const uint32_t theatre = TableMetaMatiere::Numero();
    // The label would lead to LV1, but the given family wins. The code differs from the first
    // subject's because code and label together must be unique.
    ASSERT_TRUE(CreerMatiere("Anglais LV1", "ANG2", theatre, 0, false));
    EXPECT_EQ(TableMatiere::Courant().MetaMatiere, theatre);
}

TEST_F(MatieresTest, HooksOfTheUnitsThatKeepTheRelations)
{
    std::vector<uint32_t> sousMatieres, selection;
    std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> changements;
    // The fakes record the record numbers they are called with, which shows both the calls and the
    // subject current at that moment.
    CrochetsMatieres.CreerSousMatieresEcritOral = [&] { sousMatieres.push_back(TableMatiere::Numero()); };
    CrochetsMatieres.AjouterCriteresSelection = [&](uint32_t m) { selection.push_back(m); };
    CrochetsMatieres.MetaMatiereChangee = [&](uint32_t m, uint32_t a, uint32_t n) { changements.emplace_back(m, a, n); };
    ASSERT_TRUE(CreerMatiere("Latin", "LAT", 0, 0, true));
    const uint32_t latin = TableMatiere::Numero();
    ASSERT_TRUE(CreerMatiere("Grec", "GRC", 12, 0, false));
    EXPECT_EQ(sousMatieres, std::vector<uint32_t>{latin});
    EXPECT_EQ(selection, (std::vector<uint32_t>{latin, latin + 1}));
    // Latin was created without a family and then moved from 0 to 11 by its correspondence. Grec
    // received 12 at creation, which is not a move and adds no entry.
    EXPECT_EQ(changements, (std::vector<std::tuple<uint32_t, uint32_t, uint32_t>>{{latin, 0, 11}}));

    // A move to another family: its history lines follow.
    TableHistorique::Courant() = aide_historique::Ligne{.Identifiant = 5, .Matiere = latin, .MetaMatiere = 11};
    ASSERT_TRUE(InsererEnregistrement(TableHistorique::Table()).Reussi);
    // AffecterMetaMatiereMatiere works on the current subject, so Latin must be selected again
    // after Grec was created.
    ASSERT_TRUE(TableMatiere::AllerA(latin));
    EXPECT_TRUE(AffecterMetaMatiereMatiere(12));
    EXPECT_FALSE(AffecterMetaMatiereMatiere(12)) << "the family it already has";
    EXPECT_FALSE(AffecterMetaMatiereMatiere(99)) << "a family that does not exist";
    EXPECT_EQ(TableMatiere::Numero(), latin);
    EXPECT_EQ(TableMatiere::Courant().MetaMatiere, 12u);
    ASSERT_TRUE(TableHistorique::ChercherParIdentifiant(5));
    EXPECT_EQ(TableHistorique::Courant().MetaMatiere, 12u);
    // The hook receives the former family, 11, although the record already holds 12 when it is
    // called.
    EXPECT_EQ(changements.back(), std::make_tuple(latin, 11u, 12u));

    // The subjects of the selection criteria.
    InitialiserCriteresSelection(CriteresSelection);
    EXPECT_EQ(CriteresSelection.Matieres1.Nombre, 4) << "0, the placeholder and the two subjects";
}

TEST_F(MatieresTest, ThroughTheMainServer)
{
    // Created before the link is in place, so this subject really exists here and has an
    // identifier for the commands below.
    ASSERT_TRUE(CreerMatiere("Latin", "LAT", 11, 0, false));
    const uint32_t identifiant = TableMatiere::Courant().Identifiant;
    LiaisonFactice liaison;
    GardeLiaison garde(&liaison);
    // The first byte, 1, accepts the request; the explicit length 5 keeps the zero bytes that
    // would end a C string.
    liaison.Serveur = [](CodeCommande) { Repondre(std::string("\x01\x00\x00\x00\x00", 5)); };

    EXPECT_TRUE(CreerMatiere("Grec ancien", "GRC", 12, 0x00112233, true));
    // The expected block is built by hand at fixed offsets, so the test does not rely on the code
    // that writes it. The family goes at 48 as an identifier, which for these default families
    // equals the record number.
    EcrivainOctets creation(60);
    creation.ChaineCourteA(0, "GRC", 16);
    creation.ChaineCourteA(17, "Grec ancien", 30);
    creation.U32A(48, 12);
    creation.U32A(52, 0x00112233);
    creation.U8A(56, 1);
    // The creation was only sent, so the Latin subject is selected again for the two changes that
    // follow.
    ASSERT_TRUE(TableMatiere::ChercherParIdentifiant(identifiant));
    // The subject travels as the command's parameter and the family as its arguments: four zero
    // bytes for none, 0D 00 00 00 for 13.
    EXPECT_TRUE(ModifierMetaMatiereMatiere(0));
    EXPECT_TRUE(AffecterMetaMatiereMatiere(13));
    const std::vector<std::tuple<CodeCommande, uint32_t, std::string>> attendues = {
        {CM_CREER_MATIERE, 0, creation.Octets()},
        {CM_MODIFIER_METAMATIERE_MATIERE, identifiant, std::string(4, '\0')},
        {CM_AFFECTER_METAMATIERE_MATIERE, identifiant, std::string("\x0D\x00\x00\x00", 4)},
    };
    // The count is asserted first because the loop indexes the sent requests.
    ASSERT_EQ(liaison.Envoyees.size(), attendues.size());
    for (size_t i = 0; i < attendues.size(); ++i) {
        EXPECT_EQ(liaison.Envoyees[i].Code, std::get<0>(attendues[i]));
        EXPECT_EQ(liaison.Envoyees[i].Parametre, std::get<1>(attendues[i]));
        EXPECT_EQ(liaison.Envoyees[i].Arguments, std::get<2>(attendues[i]));
    }
    EXPECT_EQ(TableMatiere::Courant().MetaMatiere, 11u) << "nothing changes before the main server's order";
    EXPECT_EQ(TableMatiere::Nombre(), 2u);
}

} // namespace
