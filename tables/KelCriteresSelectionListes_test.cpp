// The lists' default selection criteria: what a rebuild puts in the three
// records, and the records created afterwards on the local path.
#include "tables/KelCriteresSelectionListes.h"

#include "base/KelClasse.h"
#include "base/KelMotifAbsence.h"
#include "base/KelParametre.h"
#include "base/KelProfesseur.h"
#include "tables/AideTestsReferences.h"

#include <gtest/gtest.h>

#include <vector>

using namespace aide_references;

namespace {

// Elements are numbered from 1 to Nombre, so a set with Nombre at 0 gives an empty vector, whether
// it was built empty or released.
std::vector<uint32_t> Elements(const EnsembleEntiers &ensemble)
{
    std::vector<uint32_t> elements;
    for (int32_t i = 1; i <= ensemble.Nombre; ++i)
        elements.push_back(ensemble.Element(i));
    return elements;
}

std::string ClasseArchiveeDisque(uint32_t identifiant, std::string_view nom)
{
    std::string disque = Classe(identifiant, nom);
    disque[80] = 1; // put into history
    return disque;
}

// Builds the disk image of a lateness reason, with its size taken from the registry row. File
// numbers start at 1 and rows at 0, hence the subtraction.
std::string MotifRetard(uint32_t identifiant, std::string_view libelle)
{
    EcrivainOctets d(LignesRegistre[FichierMotifRetard - 1].TailleDisque);
    d.U32A(0, identifiant);
    d.ChaineCourteA(7, libelle, 28);
    return d.Prendre();
}

// The records are globals that outlive a test, so each test starts and ends with them released.
// The flags and numbers start from values a rebuild does not produce, which shows which of them it
// writes.
class CriteresSelectionListesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LibererCriteresSelection();
        for (TypeCriteresSelectionListes &criteres : CriteresSelectionListes) {
            // The fourth flag differs from its neighbours and from the 0 at its index in the
            // rebuild values, so an overwrite or a shift would show.
            criteres.Drapeaux = {9, 9, 9, 7, 9};
            criteres.DrapeauxFin = {5, 5, 5};
            criteres.NombresFin = {5, 5, 5};
        }
        DrapeauxCriteresSelectionListes = {0, 0};
    }
    void TearDown() override { LibererCriteresSelection(); }

    BaseReferences base_;
};

// Loads usable and unusable records side by side, rebuilds once, then expects the same contents in
// all three records.
TEST_F(CriteresSelectionListesTest, ARebuildTakesTheUsableRecordsOfTheBaseIntoEachOfTheThreeRecords)
{
    // Only classes 1 and 4 should survive: 2 is archived and 3 has no name.
    Charger(FichierClasse, {Classe(1, "6A"), ClasseArchiveeDisque(2, "5B"), Classe(3, ""), Classe(4, "4C")});
    Charger(FichierMotifRetard, {MotifRetard(1, "BUS"), MotifRetard(2, "REVEIL")});
    Charger(FichierProfesseur, {Professeur(1, "DUPONT", 0), Professeur(2, "", 0)});
    Charger(FichierMatiere, {Matiere(1, "MATHS"), Matiere(2, "")});
    TypeParametresBase &parametres = ParametresCourants();
    // Closed days at indexes 2 and 6 leave 0, 1, 3, 4 and 5 in the set of weekdays.
    parametres.JoursOuvres = {1, 1, 0, 1, 1, 1, 0};
    parametres.Grille.PlacesParJour = 4;
    // One label more than the 4 places of the day. Labels 0, 2 and 4 are shown, but 4 lies beyond
    // the day, so only 0 and 2 are expected.
    parametres.LibellesDebut.assign(5, EntreeLibelleHoraire{});
    for (size_t i = 0; i < parametres.LibellesDebut.size(); i += 2)
        parametres.LibellesDebut[i].AfficheEcran = 1; // every other slot starts an hour

    ConstruireCriteresSelection();

    // The sets hold record numbers, not identifiers, and keep them in ascending order. The test
    // does not assume which class got the lower number, hence the min and max below.
    const uint32_t c6A = NumeroDe(FichierClasse, 1), c4C = NumeroDe(FichierClasse, 4);
    for (const TypeCriteresSelectionListes &criteres : CriteresSelectionListes) {
        EXPECT_EQ(Elements(criteres.ClassesCriteres), (std::vector<uint32_t>{std::min(c6A, c4C), std::max(c6A, c4C)}))
            << "neither the archived class nor the one without a name";
        // No absence reason was loaded, so the set holds just the 0 put in before the walk.
        EXPECT_EQ(Elements(criteres.MotifsAbsenceCriteres), std::vector<uint32_t>{0}) << "no reason at all";
        EXPECT_EQ(Elements(criteres.MotifsRetardCriteres),
                  (std::vector<uint32_t>{0, NumeroDe(FichierMotifRetard, 1), NumeroDe(FichierMotifRetard, 2)}));
        EXPECT_EQ(Elements(criteres.RegimesCriteres), std::vector<uint32_t>{0});
        EXPECT_EQ(Elements(criteres.ProfesseursCriteres), std::vector<uint32_t>{NumeroDe(FichierProfesseur, 1)});
        EXPECT_EQ(Elements(criteres.MatieresCriteres), std::vector<uint32_t>{NumeroDe(FichierMatiere, 1)});
        EXPECT_EQ(Elements(criteres.JoursCriteres), (std::vector<uint32_t>{0, 1, 3, 4, 5}));
        EXPECT_EQ(Elements(criteres.CreneauxCriteres), (std::vector<uint32_t>{0, 2})) << "only the slots of the day";
        EXPECT_EQ(criteres.Drapeaux, (std::array<uint8_t, 5>{1, 0, 1, 7, 1})) << "the fourth flag is kept";
        EXPECT_EQ(criteres.DrapeauxFin, (std::array<uint8_t, 3>{}));
        EXPECT_EQ(criteres.NombresFin, (std::array<uint32_t, 3>{}));
    }
    EXPECT_EQ(DrapeauxCriteresSelectionListes, (std::array<uint8_t, 2>{1, 1}));
}

// Follows the sets through their whole life: built from a base with no records, extended by
// creations and direct adds, then released and left alone by further adds.
TEST_F(CriteresSelectionListesTest, RecordsCreatedLocallyJoinTheBuiltSetsOnceAndNothingAfterARelease)
{
    ASSERT_TRUE(CrochetsClasses.AjouterCriteresSelection) << "installed when the units register";
    ASSERT_TRUE(CrochetsMotifs.AjouterMotifAbsenceCriteresSelection);
    // With no records loaded, the class, teacher and subject sets come out built but empty, so the
    // checks below also prove that such a set accepts its first number.
    ConstruireCriteresSelection();
    ASSERT_TRUE(CreerClasse("3D"));
    // The creation leaves the new record current, so its number must be read before anything else
    // moves the table.
    const uint32_t classe = TableClasse::Numero();
    ASSERT_TRUE(CreerMotifAbsence("MALADIE"));
    const uint32_t motif = TableMotifAbsence::Numero();
    ASSERT_TRUE(CreerMotifRetard("BUS"));
    const uint32_t retard = TableMotifRetard::Numero();
    ASSERT_TRUE(CreerProfesseur("MARTIN", "Paul"));
    const uint32_t professeur = TableProfesseur::Numero();
    // The regime and subject adds are called directly with numbers that match no loaded record: an
    // add stores the number without looking it up in the table.
    AjouterRegimeCriteresSelection(4);
    AjouterMatiereCriteresSelection(6);
    // The creation has already added this number through the hook, so a second add must leave the
    // set with a single element.
    AjouterClasseCriteresSelection(classe); // already there
    for (const TypeCriteresSelectionListes &criteres : CriteresSelectionListes) {
        EXPECT_EQ(Elements(criteres.ClassesCriteres), std::vector<uint32_t>{classe});
        EXPECT_EQ(Elements(criteres.MotifsAbsenceCriteres), (std::vector<uint32_t>{0, motif}));
        EXPECT_EQ(Elements(criteres.MotifsRetardCriteres), (std::vector<uint32_t>{0, retard}));
        EXPECT_EQ(Elements(criteres.ProfesseursCriteres), std::vector<uint32_t>{professeur});
        EXPECT_EQ(Elements(criteres.RegimesCriteres), (std::vector<uint32_t>{0, 4}));
        EXPECT_EQ(Elements(criteres.MatieresCriteres), std::vector<uint32_t>{6});
    }

    LibererCriteresSelection();
    // The creation itself still succeeds after the release; its hook runs and finds no built set
    // to extend.
    ASSERT_TRUE(CreerClasse("3E"));
    AjouterMotifAbsenceCriteresSelection(9);
    for (const TypeCriteresSelectionListes &criteres : CriteresSelectionListes) {
        EXPECT_EQ(criteres.ClassesCriteres.Nombre, 0);
        // Nombre at 0 would also be true of a built set without members, so the empty Elements is
        // what proves the set is still released.
        EXPECT_TRUE(criteres.ClassesCriteres.Elements.empty()) << "a released set is not made again by an add";
        EXPECT_TRUE(criteres.MotifsAbsenceCriteres.Elements.empty());
    }
}

} // namespace
