// Civilities and boarding regimes.
#include "tables/KelRegimeEleve.h"

#include "base/KelProfesseur.h"
#include "base/SelectionBase.h"
#include "tables/AideTestsReferences.h"
#include "tables/KelCivilite.h"

#include <gtest/gtest.h>

using namespace aide_references;
using aide_replique::BlocDeTable;
using aide_replique::VerifierBlocRelu;

namespace {

std::string Civilite(uint32_t identifiant, std::string_view libelle)
{
    // The size is 4 for the identifier, 21 for the label with its length byte and 3 unused: 28.
    EcrivainOctets d(28);
    d.U32A(0, identifiant);
    d.ChaineCourteA(4, libelle, 20);
    return d.Prendre();
}

std::string Regime(uint32_t identifiant, std::string_view libelle, uint8_t genre)
{
    // Likewise 4 + 36 puts the kind at 40, and its byte with 3 unused ones ends the block at 44.
    EcrivainOctets d(44);
    d.U32A(0, identifiant);
    d.ChaineCourteA(4, libelle, 35);
    d.U8A(40, genre);
    return d.Prendre();
}

// Civilities (28 bytes): identifier 0, label string[20] at 4, three unused
// bytes; regimes (44 bytes): identifier 0, label string[35] at 4, kind 40,
// three unused bytes.
TEST(CiviliteRegimeOctetsTest, TheBlocksOfTheFilesReadAndWriteBackByteForByte)
{
    BaseReferences base;
    // Labels of exactly 20 and 35 characters fill their fields to the last byte, so a label read
    // or written one byte short would show.
    const std::string civilite(20, 'c'), regime(35, 'r');
    VerifierBlocRelu(FichierCivilite, BlocDeTable(FichierCivilite, {Civilite(2, civilite), Civilite(3, "Mme")}), [&] {
        ASSERT_TRUE(TableCivilite::ChercherParIdentifiant(2));
        EXPECT_EQ(LireChaineCourte(TableCivilite::Courant().Libelle, 20), civilite);
    });
    VerifierBlocRelu(FichierRegimeEleve,
                     BlocDeTable(FichierRegimeEleve, {Regime(6, regime, RegimeInterne), Regime(7, "Externe", RegimeExterne)}),
                     [&] {
                         ASSERT_TRUE(TableRegimeEleve::ChercherParIdentifiant(6));
                         EXPECT_EQ(LireChaineCourte(TableRegimeEleve::Courant().Libelle, 35), regime);
                         EXPECT_EQ(TableRegimeEleve::Courant().Genre, RegimeInterne);
                     });
}

TEST(CivilitesRegimesTest, LabelsAreUniqueWhateverTheirCase)
{
    BaseReferences base;
    Creer(FichierCivilite, 1, Civilite(1, "Monsieur"));
    // Identifier and record number are new, so it is the label, equal but for its case, that has
    // the record refused and the count stay at 1.
    Creer(FichierCivilite, 2, Civilite(2, "MONSIEUR"));
    Creer(FichierRegimeEleve, 1, Regime(1, "Demi-pensionnaire", RegimeDemiPensionnaire));
    Creer(FichierRegimeEleve, 2, Regime(2, "demi-pensionnaire", RegimeInterne));
    EXPECT_EQ(TableCivilite::Nombre(), 1u);
    EXPECT_EQ(TableRegimeEleve::Nombre(), 1u);
}

TEST(CivilitesRegimesTest, TheRunningProgramFillsTheRegimesOfBothSelectionRecords)
{
    // Emptied before the base is built, so that a filler found afterwards must have been installed
    // by that construction.
    SourcesSelection.Regimes = nullptr;
    BaseReferences base;
    ASSERT_TRUE(SourcesSelection.Regimes) << "installed when the unit registers";
    TypeSelection selection;
    RemplirSelection(selection);
    ASSERT_EQ(selection.Regimes.Nombre, 1) << "0 even without regimes";
    // The hex escape ends at the g, which is no hex digit, so E9 is a single byte of the label.
    for (uint32_t n = 1; n <= 3; ++n)
        Creer(FichierRegimeEleve, n, Regime(n, "R\xE9gime " + std::to_string(n), RegimeExterne));
    // The second of three records is neither where the walk begins nor where it ends, so a lost
    // position would show.
    ASSERT_TRUE(TableRegimeEleve::AllerA(2));
    RemplirSelection(selection);
    TypeCriteresSelection criteres;
    InitialiserCriteresSelection(criteres);
    for (const EnsembleEntiers *regimes : {&selection.Regimes, &criteres.Regimes}) {
        // The three record numbers and the 0 make 4; Element counts from 1, so Element(1) is 0 and
        // Element(4) is 3.
        ASSERT_EQ(regimes->Nombre, 4);
        for (int32_t i = 1; i <= 4; ++i)
            EXPECT_EQ(regimes->Element(i), static_cast<uint32_t>(i - 1));
    }
    EXPECT_EQ(TableRegimeEleve::Numero(), 2u) << "the walk keeps the position";
}

// A teacher's civility is the text of the civilities' table, through the
// hook that unit installs when it registers.
TEST(CivilitesRegimesTest, ATeachersCivilityIsTheTextOfItsCivility)
{
    BaseReferences base;
    Charger(FichierCivilite, {Civilite(2, "M."), Civilite(3, "Mme")});
    std::string madame = Professeur(70, "DURAND", 0), sans = Professeur(71, "MARTIN", 0);
    // Writes 3 in the civility field at offset 60, matching the identifier of "Mme"; the second
    // teacher's block is left as built and has no civility.
    EcrireU32LE(reinterpret_cast<uint8_t *>(madame.data()) + 60, 3);
    Charger(FichierProfesseur, {madame, sans});
    ASSERT_TRUE(TableProfesseur::ChercherParIdentifiant(70));
    EXPECT_EQ(CiviliteProfesseur(), "Mme");
    EXPECT_EQ(NomCompletProfesseur(true, false), "Mme DURAND");
    ASSERT_TRUE(TableProfesseur::ChercherParIdentifiant(71));
    EXPECT_EQ(CiviliteProfesseur(), "");
    EXPECT_EQ(NomCompletProfesseur(true, false), " MARTIN") << "without civility the text begins with a blank";
}

} // namespace
