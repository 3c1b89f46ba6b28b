/*
 * Tests the two relations that address information items to classes and to groups, as 12-byte
 * records read and written back. The classes, the groups and the items are loaded first, so that
 * the identifiers in the relations can be turned into record numbers. The two files hold their
 * sides in opposite order, which is why they are checked together.
 */
#include "tables/KelInternetRelationClasseInfosDiverses.h"

#include "base/AideTestsReplique.h"
#include "foundation/Octets.h"
#include "tables/AideTestsReferences.h"
#include "tables/KelInternetRelationGroupeInfosDiverses.h"
#include "tables/UnitesTables.h"

#include <gtest/gtest.h>

using namespace aide_replique;
using aide_references::Relation;

namespace {

// A record of a place that holds only its identifier.
std::string Identifiant(uint32_t ligne, uint32_t identifiant)
{
    // Places are numbered from 1 and the register array from 0; the record size comes from the
    // register, so one helper serves the three files.
    EcrivainOctets d(LignesRegistre[ligne - 1].TailleDisque);
    d.U32A(0, identifiant);
    if (ligne == FichierInternetInformationsDiverses)
        d.ChaineCourteA(12, "Info " + std::to_string(identifiant), 254); // titles are unique
    return d.Prendre();
}

// The item-class relation (".IRC": identifier 0, item 4, class 8) and the
// item-group relation (".IRG": identifier 0, group 4, item 8), 12 bytes
// each; the classes, groups and items are read first.
TEST(RelationsInfosDiversesOctetsTest, TheBlocksOfBothFilesReadAndWriteBackWithTheirReferences)
{
    InscrireUnitesTables();
    RepliqueDeTest base;
    for (uint32_t ligne : {uint32_t{FichierClasse}, uint32_t{FichierGroupe}})
        VerifierBlocRelu(ligne, BlocDeTable(ligne, {Identifiant(ligne, 70)}), [] {});
    // Item 81 becomes record 2 while class 70 and group 70 are each record 1 of their table, so
    // exchanged sides would be noticed below.
    VerifierBlocRelu(FichierInternetInformationsDiverses,
                     BlocDeTable(FichierInternetInformationsDiverses,
                                 {Identifiant(FichierInternetInformationsDiverses, 80),
                                  Identifiant(FichierInternetInformationsDiverses, 81)}),
                     [] {});

    VerifierBlocRelu(FichierInternetRelationClasseInfosDiverses,
                     BlocDeTable(FichierInternetRelationClasseInfosDiverses, {Relation(90, 81, 70)}), [] {
                         ASSERT_TRUE(TableInternetRelationClasseInfosDiverses::ChercherParIdentifiant(90));
                         EXPECT_EQ(TableInternetRelationClasseInfosDiverses::Courant().Information, 2u);
                         EXPECT_EQ(TableInternetRelationClasseInfosDiverses::Courant().Classe, 1u);
                     });
    // The group comes first here, then the item, whereas the class relation above has the item
    // first.
    VerifierBlocRelu(FichierInternetRelationGroupeInfosDiverses,
                     BlocDeTable(FichierInternetRelationGroupeInfosDiverses, {Relation(91, 70, 81)}), [] {
                         ASSERT_TRUE(TableInternetRelationGroupeInfosDiverses::ChercherParIdentifiant(91));
                         EXPECT_EQ(TableInternetRelationGroupeInfosDiverses::Courant().Groupe, 1u);
                         EXPECT_EQ(TableInternetRelationGroupeInfosDiverses::Courant().Information, 2u);
                     });
}

} // namespace
