/*
 * Checks that a block of answer enumerations survives being read and written back, and that a
 * record can be found by identifier or by name.
 */
#include "tables/KelInternetEnumere.h"

#include "base/AideTestsReplique.h"
#include "foundation/Octets.h"
#include "tables/UnitesTables.h"

#include <gtest/gtest.h>

using namespace aide_replique;

namespace {

// Answer enumerations (".IEN", 28 bytes): identifier 0, name string[20] at
// 4, multiple-choice flag 25, padding 26-27.
TEST(InternetEnumereOctetsTest, TheBlockOfTheFileReadsAndWritesBackByteForByte)
{
    InscrireUnitesTables();
    RepliqueDeTest base;
    // The flag of the first record is not set, and the check below expects it to read as 0.
    EcrivainOctets simple(28), multiple(28);
    simple.U32A(0, 3);
    simple.ChaineCourteA(4, std::string(20, 'p'), 20);
    // Four different bytes make a wrong byte order visible.
    multiple.U32A(0, 0x01020304);
    multiple.ChaineCourteA(4, "Ateliers", 20);
    multiple.U8A(25, 1);
    VerifierBlocRelu(FichierInternetEnumere,
                     BlocDeTable(FichierInternetEnumere, {simple.Prendre(), multiple.Prendre()}), [] {
                         ASSERT_TRUE(TableInternetEnumere::ChercherParIdentifiant(3));
                         EXPECT_EQ(LireChaineCourte(TableInternetEnumere::Courant().Nom, 20), std::string(20, 'p'));
                         EXPECT_EQ(TableInternetEnumere::Courant().ChoixMultiple, 0);
                         // The key is written in the stored form, a length byte then the
                         // characters, and "ATELIERS" must find "Ateliers".
                         ASSERT_TRUE(TableInternetEnumere::ChercherPar(
                             TableInternetEnumere::IndexNom,
                             [](EnregistrementInternetEnumere &e) { EcrireChaineCourte(e.Nom, 20, "ATELIERS"); }))
                             << "names are sought ignoring case";
                         EXPECT_EQ(TableInternetEnumere::Courant().Identifiant, 0x01020304u);
                         EXPECT_EQ(TableInternetEnumere::Courant().ChoixMultiple, 1);
                     });
}

} // namespace
