// Enumerations, families, correspondences and situations.
#include "tables/KelEnumeration.h"

#include "base/SelectionBase.h"
#include "tables/AideTestsReferences.h"
#include "tables/KelCorrespondance.h"
#include "tables/KelFamille.h"
#include "tables/KelSituation.h"

#include <gtest/gtest.h>

#include <vector>

using namespace aide_references;
using aide_replique::BlocDeTable;
using aide_replique::VerifierBlocRelu;

namespace {

// A string[25] takes 26 bytes with its length byte, so the second name starts at 8 + 26 = 34 and
// the kind at 34 + 26 = 60.
std::string Correspondance(uint32_t identifiant, int32_t numero, std::string_view a, std::string_view b, uint8_t genre)
{
    EcrivainOctets d(64);
    d.U32A(0, identifiant);
    d.I32A(4, numero);
    d.ChaineCourteA(8, a, 25);
    d.ChaineCourteA(34, b, 25);
    d.U8A(60, genre);
    return d.Prendre();
}

// The path at 21 is not written here: the tests of the keys need only the name.
std::string Famille(uint32_t identifiant, std::string_view nom)
{
    EcrivainOctets d(280);
    d.U32A(0, identifiant);
    d.ChaineCourteA(4, nom, 16);
    return d.Prendre();
}

// Enumerations (44 bytes): identifier 0, label string[35] at 4, kind 40,
// three unused bytes.
TEST(EnumerationOctetsTest, TheBlockOfTheFileReadsAndWritesBackByteForByte)
{
    BaseReferences base;
    // Fills string[35] to its capacity: the text ends at byte 39, directly before the kind, so a
    // string read or written one byte too long would disturb Genre.
    const std::string libelle(35, 's');
    VerifierBlocRelu(FichierEnumeration,
                     BlocDeTable(FichierEnumeration, {Enumeration(4, libelle, 3), Enumeration(5, "Boursier", 7)}), [&] {
                         ASSERT_TRUE(TableEnumeration::ChercherParIdentifiant(4));
                         EXPECT_EQ(LireChaineCourte(TableEnumeration::Courant().Libelle, 35), libelle);
                         EXPECT_EQ(TableEnumeration::Courant().Genre, 3);
                         // The second record, with a short label and another kind, shows that the
                         // reader advances by exactly 44 bytes per record.
                         ASSERT_TRUE(TableEnumeration::ChercherParIdentifiant(5));
                         EXPECT_EQ(TableEnumeration::Courant().Genre, 7);
                     });
}

// Families (280 bytes): identifier 0, name string[16] at 4, path
// string[255] at 21, three unused bytes.
TEST(FamilleOctetsTest, TheBlockOfTheFileReadsAndWritesBackByteForByte)
{
    BaseReferences base;
    // 255 is the greatest length a length byte can hold; the path then runs from 21 to 276 and
    // leaves the three unused bytes up to 280.
    const std::string chemin(255, 'p');
    EcrivainOctets famille(280);
    famille.U32A(0, 6);
    // Exactly 16 characters, so the name ends at byte 20 and the path's length byte follows at
    // once.
    famille.ChaineCourteA(4, "Lettres modernes", 16);
    famille.ChaineCourteA(21, chemin, 255);
    VerifierBlocRelu(FichierFamille, BlocDeTable(FichierFamille, {famille.Prendre()}), [&] {
        ASSERT_TRUE(TableFamille::ChercherParIdentifiant(6));
        EXPECT_EQ(LireChaineCourte(TableFamille::Courant().Nom, 16), "Lettres modernes");
        EXPECT_EQ(LireChaineCourte(TableFamille::Courant().Chemin, 255), chemin);
    });
}

// Correspondences (64 bytes): identifier 0, number i32 at 4, first name
// string[25] at 8, second name string[25] at 34, kind 60, three unused bytes.
TEST(CorrespondanceOctetsTest, TheBlockOfTheFileReadsAndWritesBackByteForByte)
{
    BaseReferences base;
    // At full capacity the first name ends at byte 33, against the length byte of the second.
    const std::string premier(25, 'a');
    // The negative number checks that the field is read as signed.
    VerifierBlocRelu(FichierCorrespondance,
                     BlocDeTable(FichierCorrespondance, {Correspondance(8, -12, premier, "ANGLAIS LV1", 2)}), [&] {
                         ASSERT_TRUE(TableCorrespondance::ChercherParIdentifiant(8));
                         const EnregistrementCorrespondance &c = TableCorrespondance::Courant();
                         EXPECT_EQ(c.Numero, -12) << "copied, not taken for a reference";
                         EXPECT_EQ(LireChaineCourte(c.Libelle1, 25), premier);
                         EXPECT_EQ(LireChaineCourte(c.Libelle2, 25), "ANGLAIS LV1");
                         EXPECT_EQ(c.Genre, 2);
                     });
}

// Situations (52 bytes): identifier 0, code string[4] at 4, label
// string[40] at 9, two unused bytes.
TEST(SituationOctetsTest, TheBlockOfTheFileReadsAndWritesBackByteForByte)
{
    BaseReferences base;
    // The label fills bytes 9 to 49, and the four-letter code fills 4 to 8, so neither string has
    // slack before what follows it.
    const std::string libelle(40, 'l');
    EcrivainOctets situation(52);
    situation.U32A(0, 11);
    situation.ChaineCourteA(4, "MARI", 4);
    situation.ChaineCourteA(9, libelle, 40);
    VerifierBlocRelu(FichierSituation, BlocDeTable(FichierSituation, {situation.Prendre()}), [&] {
        ASSERT_TRUE(TableSituation::ChercherParIdentifiant(11));
        EXPECT_EQ(LireChaineCourte(TableSituation::Courant().Code, 4), "MARI");
        EXPECT_EQ(LireChaineCourte(TableSituation::Courant().Libelle, 40), libelle);
    });
}

TEST(EnumerationsTest, UniqueKeysOfEnumerationsFamiliesAndCorrespondences)
{
    BaseReferences base;
    // The second order differs from the first only in case and is refused; the third repeats the
    // label in kind 4 and is accepted, which leaves two records.
    Creer(FichierEnumeration, 1, Enumeration(1, "Externe libre", 3));
    Creer(FichierEnumeration, 2, Enumeration(2, "EXTERNE LIBRE", 3));
    Creer(FichierEnumeration, 3, Enumeration(3, "Externe libre", 4));
    EXPECT_EQ(TableEnumeration::Nombre(), 2u) << "one label per kind, whatever its case";
    // The count alone would not tell which of the later orders was refused.
    EXPECT_TRUE(TableEnumeration::ChercherParIdentifiant(3));

    Creer(FichierFamille, 1, Famille(1, "Sciences"));
    Creer(FichierFamille, 2, Famille(2, "SCIENCES"));
    EXPECT_EQ(TableFamille::Nombre(), 2u) << "two families may share a name";

    // Number 2 repeats the names and kind of number 1 in another case and is refused although its
    // Numero differs, so Numero is no part of the unique key. Number 3 has the same names in kind
    // 2 and is kept.
    Creer(FichierCorrespondance, 1, Correspondance(1, 30, "ANGLAIS", "LV1", 1));
    Creer(FichierCorrespondance, 2, Correspondance(2, 10, "anglais", "lv1", 1));
    Creer(FichierCorrespondance, 3, Correspondance(3, 10, "ANGLAIS", "LV1", 2));
    Creer(FichierCorrespondance, 4, Correspondance(4, 20, "ESPAGNOL", "LV2", 1));
    Creer(FichierCorrespondance, 5, Correspondance(5, 5, "ALLEMAND", "LV2", 1));
    EXPECT_EQ(TableCorrespondance::Nombre(), 4u);
    std::vector<int32_t> numeros;
    // The first callback puts kind 1 into the search key; the second runs on each match and
    // answers false to go on.
    TableCorrespondance::ParcourirCle(
        TableCorrespondance::IndexGenreNumero, 1, [](EnregistrementCorrespondance &c) { c.Genre = 1; }, [&] {
            numeros.push_back(TableCorrespondance::Courant().Numero);
            return false;
        });
    // The order is that of the index, the reverse of creation here. 10 is absent: its kind 1
    // record was refused and the other one is of kind 2.
    EXPECT_EQ(numeros, (std::vector<int32_t>{5, 20, 30})) << "the correspondences of kind 1 by number";
}

TEST(EnumerationsTest, AWalkStopsAtTheFirstTrueAndKeepsThePosition)
{
    BaseReferences base;
    for (uint32_t n = 1; n <= 5; ++n)
        Creer(FichierEnumeration, n, Enumeration(n, "Valeur " + std::to_string(n), 1));
    // The walk stops on record 3, so starting from 5 makes a position left behind by the walk
    // visible.
    ASSERT_TRUE(TableEnumeration::AllerA(5));
    int visites = 0;
    // The callback answers true on its third call, and the walk hands that last answer back.
    EXPECT_TRUE(ParcourirEnumeration([&] { return ++visites == 3; }));
    EXPECT_EQ(visites, 3);
    EXPECT_EQ(TableEnumeration::Numero(), 5u);
}

TEST(EnumerationsTest, TheRunningProgramFillsThePupilStatusesOfTheSelectionCriteria)
{
    // The hook is global and outlives a test. It is cleared before the base is built, so that a
    // filler installed by an earlier test cannot satisfy the check below.
    SourcesSelection.EnumerationsGenre3 = nullptr;
    BaseReferences base;
    ASSERT_TRUE(SourcesSelection.EnumerationsGenre3) << "installed when the unit registers";
    Creer(FichierEnumeration, 1, Enumeration(1, "Redoublant", 3));
    Creer(FichierEnumeration, 2, Enumeration(2, "Boursier", 5));
    Creer(FichierEnumeration, 3, Enumeration(3, "Nouveau", 3));
    TypeCriteresSelection criteres;
    InitialiserCriteresSelection(criteres);
    // Records 1 and 3 come from the filler, which passes over record 2 of kind 5. The element 0 is
    // not its work, since it adds only the numbers of kind 3 records. The count is asserted
    // because the elements are read next.
    ASSERT_EQ(criteres.Enumerations.Nombre, 3);
    EXPECT_EQ(criteres.Enumerations.Element(1), 0u);
    EXPECT_EQ(criteres.Enumerations.Element(2), 1u);
    EXPECT_EQ(criteres.Enumerations.Element(3), 3u);
}

} // namespace
