/*
 * Checks that establishments survive the trip from file block to table and back, and that they
 * reach the selection criteria. A builder lays out each 84-byte record by hand, so the expected
 * bytes do not depend on the descriptor under test. Each test loads its records as a block into
 * its own replica, then looks at the resulting rows.
 */
#include "base/KelEtablissement.h"

#include "base/AideTestsReplique.h"
#include "base/SelectionBase.h"
#include "foundation/Octets.h"

#include <gtest/gtest.h>

using namespace aide_replique;

namespace {

// Establishments (".ETA", 84 bytes): identifier 0, code string[8] at 4,
// acronym string[6] at 13, name string[30] at 20, place string[30] at 51,
// two unused bytes at 82.
std::string Etablissement(uint32_t identifiant, const char *code, const char *sigle, const char *nom,
                          const char *lieu)
{
    EcrivainOctets e(84);
    e.U32A(0, identifiant);
    e.ChaineCourteA(4, code, 8);
    e.ChaineCourteA(13, sigle, 6);
    e.ChaineCourteA(20, nom, 30);
    e.ChaineCourteA(51, lieu, 30);
    return e.Prendre();
}

TEST(EtablissementOctetsTest, TheBlockOfTheFileReadsAndWritesBackByteForByte)
{
    RepliqueDeTest base;
    // Thirty characters fill name and place completely, as ECOLE1 and 0421234A fill acronym and
    // code, so a length off by one would show.
    const std::string nom(30, 'n'), lieu(30, 'l');
    VerifierBlocRelu(FichierEtablissement,
                     BlocDeTable(FichierEtablissement,
                                 {Etablissement(4, "0691111C", "CLG", "Coll\xE8ge Jules Verne", "Lyon"),
                                  Etablissement(9, "0421234A", "ECOLE1", nom.c_str(), lieu.c_str())}),
                     [&] {
                         ASSERT_TRUE(TableEtablissement::ChercherParIdentifiant(9));
                         const EnregistrementEtablissement &e = TableEtablissement::Courant();
                         // Record 2 of 84 bytes stands at 2 x 84 = 168.
                         EXPECT_EQ(e.PositionDansFichier, 168u);
                         EXPECT_EQ(LireChaineCourte(e.Code, 8), "0421234A");
                         EXPECT_EQ(LireChaineCourte(e.Sigle, 6), "ECOLE1");
                         EXPECT_EQ(LireChaineCourte(e.Nom, 30), nom);
                         EXPECT_EQ(LireChaineCourte(e.Lieu, 30), lieu);
                         ASSERT_TRUE(TableEtablissement::ChercherParIdentifiant(4));
                         EXPECT_EQ(LireChaineCourte(TableEtablissement::Courant().Nom, 30), "Coll\xE8ge Jules Verne");
                     });
}

TEST(EtablissementTest, TheSelectionCriteriaListTheEstablishmentsInCodeOrderAfterZero)
{
    RepliqueDeTest base;
    ElementRegistreFichiers *element = ElementRegistre(NumerosRegistre[FichierEtablissement - 1]);
    ASSERT_NE(element, nullptr);
    // Loaded in the reverse of code order, so that file order and code order give different
    // results.
    ASSERT_EQ(LireBlocTable(*element, BlocDeTable(FichierEtablissement,
                                                  {Etablissement(1, "0691111C", "CLG", "Verne", "Lyon"),
                                                   Etablissement(2, "0421234A", "EE", "Moulin", "Saint-Etienne")})),
              0u);
    ASSERT_TRUE(SourcesSelection.EtablissementsParCode) << "installed when the unit takes its place";
    // Parks the table on record 1, giving the last check a position to compare after the criteria
    // have walked the rows.
    ASSERT_TRUE(TableEtablissement::AllerA(1));
    InitialiserCriteresSelection(CriteresSelection);
    // Two establishments plus the leading zero make 3.
    ASSERT_EQ(CriteresSelection.Etablissements.Nombre, 3);
    EXPECT_EQ(CriteresSelection.Etablissements.Element(1), 0u);
    EXPECT_EQ(CriteresSelection.Etablissements.Element(2), 2u) << "0421234A first";
    EXPECT_EQ(CriteresSelection.Etablissements.Element(3), 1u);
    EXPECT_EQ(TableEtablissement::Numero(), 1u) << "position kept";
}

} // namespace
