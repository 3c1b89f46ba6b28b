// MEF and their relations with classes and subjects.
#include "tables/KelMEF.h"

#include "tables/AideTestsReferences.h"
#include "tables/KelRelationClasseMEF.h"
#include "tables/KelRelationMatiereMEF.h"

#include <gtest/gtest.h>

using namespace aide_references;
using aide_replique::BlocDeTable;
using aide_replique::VerifierBlocRelu;

namespace {

// Builds one MEF as the file stores it. A string[6] takes seven bytes with its length, so the
// fields start at 4, 11 and 18; the label's 41 bytes end at 58 and leave byte 59 unused.
std::string MEF(uint32_t identifiant, std::string_view code1, std::string_view code2, std::string_view libelle)
{
    EcrivainOctets d(60);
    d.U32A(0, identifiant);
    d.ChaineCourteA(4, code1, 6);
    d.ChaineCourteA(11, code2, 6);
    d.ChaineCourteA(18, libelle, 40);
    return d.Prendre();
}

// Serves both kinds of relation, which share their first twelve bytes. In the 16-byte form the
// flag at 12 is left for the caller to set.
std::string Relation(uint32_t taille, uint32_t identifiant, uint32_t a, uint32_t b)
{
    EcrivainOctets d(taille);
    d.U32A(0, identifiant);
    d.U32A(4, a);
    d.U32A(8, b);
    return d.Prendre();
}

// MEF (60 bytes): identifier 0, first code string[6] at 4, second code
// string[6] at 11, label string[40] at 18, one unused byte.
TEST(MEFOctetsTest, TheBlockOfTheFileReadsAndWritesBackByteForByte)
{
    BaseReferences base;
    const std::string libelle(40, 'm');
    // The second code is one character short of its field, so the length byte is checked as well
    // as the full-length case.
    VerifierBlocRelu(FichierMEF, BlocDeTable(FichierMEF, {MEF(4, "100100", "10010", libelle)}), [&] {
        ASSERT_TRUE(TableMEF::ChercherParIdentifiant(4));
        EXPECT_EQ(LireChaineCourte(TableMEF::Courant().Code1, 6), "100100");
        EXPECT_EQ(LireChaineCourte(TableMEF::Courant().Code2, 6), "10010");
        EXPECT_EQ(LireChaineCourte(TableMEF::Courant().Libelle, 40), libelle);
    });
}

// Class-MEF relations (12 bytes): identifier 0, class 4, MEF 8;
// subject-MEF relations (16 bytes): identifier 0, subject 4, MEF 8, flag
// 12, three unused bytes.
TEST(RelationsMEFOctetsTest, TheBlocksOfTheFilesReadAndWriteBackByteForByte)
{
    BaseReferences base;
    // The related tables come first, since the relations store identifiers that become record
    // numbers: class 31 is the second class loaded and reads as 2, MEF 4 the first and reads as 1.
    Charger(FichierClasse, {Classe(30, "6A"), Classe(31, "5A")});
    Charger(FichierMatiere, {Matiere(50, "FRANCAIS"), Matiere(51, "MATHS")});
    Charger(FichierMEF, {MEF(4, "100100", "", "6EME"), MEF(5, "101100", "", "5EME")});
    VerifierBlocRelu(FichierRelationClasseMEF, BlocDeTable(FichierRelationClasseMEF, {Relation(12, 8, 31, 4)}), [] {
        ASSERT_TRUE(TableRelationClasseMEF::ChercherParIdentifiant(8));
        EXPECT_EQ(TableRelationClasseMEF::Courant().Classe, 2u);
        EXPECT_EQ(TableRelationClasseMEF::Courant().MEF, 1u);
    });
    std::string matiere = Relation(16, 9, 50, 5);
    // The flag is a single byte at offset 12, beyond what Relation writes.
    matiere[12] = 1;
    VerifierBlocRelu(FichierRelationMatiereMEF, BlocDeTable(FichierRelationMatiereMEF, {matiere}), [] {
        ASSERT_TRUE(TableRelationMatiereMEF::ChercherParIdentifiant(9));
        EXPECT_EQ(TableRelationMatiereMEF::Courant().Matiere, 1u);
        EXPECT_EQ(TableRelationMatiereMEF::Courant().MEF, 2u);
        EXPECT_EQ(TableRelationMatiereMEF::Courant().Indicateur, 1);
    });
}

TEST(MEFTest, UnknownClassesLoadAsNoneAndUniqueKeysIgnoreCase)
{
    BaseReferences base;
    Charger(FichierMEF, {MEF(4, "100100", "A", "Sixi\xE8me")});
    // No class 99 is loaded, so the class reads as 0, yet the relation is kept with its MEF.
    Charger(FichierRelationClasseMEF, {Relation(12, 1, 99, 4)});
    ASSERT_TRUE(TableRelationClasseMEF::ChercherParIdentifiant(1));
    EXPECT_EQ(TableRelationClasseMEF::Courant().Classe, 0u);
    EXPECT_EQ(TableRelationClasseMEF::Courant().MEF, 1u);

    // The first addition differs from MEF 4 only by case in its second code and label, and is
    // refused. The next has another first code, which is enough to make the key new.
    Creer(FichierMEF, 2, MEF(5, "100100", "a", "SIXI\xC8ME"));
    Creer(FichierMEF, 3, MEF(6, "100101", "A", "Sixi\xE8me"));
    EXPECT_EQ(TableMEF::Nombre(), 2u) << "the same label with other codes only";

    Charger(FichierMatiere, {Matiere(50, "FRANCAIS")});
    std::string lien = Relation(16, 1, 50, 4);
    Creer(FichierRelationMatiereMEF, 1, lien);
    // Byte 0 is the low byte of the identifier, so this makes it 2; with the flag also changed the
    // relation is a new one. The third, with the flag at 0 again, repeats the first and is
    // refused.
    lien[0] = 2;
    lien[12] = 1;
    Creer(FichierRelationMatiereMEF, 2, lien);
    Creer(FichierRelationMatiereMEF, 3, Relation(16, 3, 50, 4));
    EXPECT_EQ(TableRelationMatiereMEF::Nombre(), 2u) << "a subject and a MEF joined twice with two flags";
}

} // namespace
