// The orientation reference tables, their relations and the orientation
// list models.
#include "tables/KelOrientation.h"

#include "tables/AideTestsReferences.h"
#include "tables/KelEtablissementAccueil.h"
#include "tables/KelLV1.h"
#include "tables/KelModeleOrientation.h"
#include "tables/KelNature.h"
#include "tables/KelOption.h"
#include "tables/KelRelationEtablissementAccueilLV1.h"
#include "tables/KelRelationOptionEtablissementAccueil.h"
#include "tables/KelRelationOrientationEtablissementAccueil.h"
#include "tables/KelRelationOrientationNiveau.h"
#include "tables/KelRelationSpecialiteEtablissementAccueil.h"
#include "tables/KelRelationSpecialiteOption.h"
#include "tables/KelSecteurDActivite.h"
#include "tables/KelSpecialite.h"
#include "tables/KelZone.h"

#include <gtest/gtest.h>

#include <vector>

using namespace aide_references;
using aide_replique::BlocDeTable;
using aide_replique::VerifierBlocRelu;

namespace {

// Encodes a record at the offsets DescripteurOrientation declares. The string[12] takes 13 bytes
// from 4, its length byte included, so the indicator falls at 17, and two unused bytes bring the
// record to 20.
std::string Orientation(uint32_t identifiant, std::string_view libelle, uint8_t indicateur = 0)
{
    EcrivainOctets d(20);
    d.U32A(0, identifiant);
    d.ChaineCourteA(4, libelle, 12);
    d.U8A(17, indicateur);
    return d.Prendre();
}

// The label takes 31 bytes from 4 and ends at 34 in a record of 36. No rank is written, as the
// rank lives in memory only.
std::string SecteurDActivite(uint32_t identifiant, std::string_view libelle)
{
    EcrivainOctets d(36);
    d.U32A(0, identifiant);
    d.ChaineCourteA(4, libelle, 30);
    return d.Prendre();
}

// The stream and the sector are given as identifiers, which loading turns into record numbers. The
// 41 bytes of the label end at 44, yet the first reference starts at 48, so bytes 45 to 47 stay
// unset.
std::string Specialite(uint32_t identifiant, std::string_view libelle, uint32_t orientation, uint32_t secteur,
                       std::string_view code = "")
{
    EcrivainOctets d(64);
    d.U32A(0, identifiant);
    d.ChaineCourteA(4, libelle, 40);
    d.U32A(48, orientation);
    d.U32A(52, secteur);
    d.ChaineCourteA(56, code, 5);
    return d.Prendre();
}

// Kinds of decision and zones share their layout (28 bytes): identifier 0, label string[20] at 4.
std::string Libelle20(uint32_t identifiant, std::string_view libelle)
{
    // The label ends at byte 24, which leaves 25 to 27 unset.
    EcrivainOctets d(28);
    d.U32A(0, identifiant);
    d.ChaineCourteA(4, libelle, 20);
    return d.Prendre();
}

std::string LV1(uint32_t identifiant, std::string_view libelle)
{
    EcrivainOctets d(20);
    d.U32A(0, identifiant);
    d.ChaineCourteA(4, libelle, 12);
    return d.Prendre();
}

// Three string[12] fields of 13 bytes follow one another without a gap at 4, 17 and 30. They end
// at 42, and byte 43 is the one DescripteurOption declares unused.
std::string Option(uint32_t identifiant, std::string_view l1, std::string_view l2 = "", std::string_view l3 = "")
{
    EcrivainOctets d(44);
    d.U32A(0, identifiant);
    d.ChaineCourteA(4, l1, 12);
    d.ChaineCourteA(17, l2, 12);
    d.ChaineCourteA(30, l3, 12);
    return d.Prendre();
}

// The fields touch one another: 4 + 9 = 13, 13 + 31 = 44, 44 + 3 = 47 and 47 + 21 = 68, where the
// zone's identifier fills the last four bytes. A change to one string's capacity moves every
// offset after it.
std::string EtablissementAccueil(uint32_t identifiant, std::string_view code, std::string_view nom,
                                 std::string_view codeCourt, std::string_view complement, uint32_t zone)
{
    EcrivainOctets d(72);
    d.U32A(0, identifiant);
    d.ChaineCourteA(4, code, 8);
    d.ChaineCourteA(13, nom, 30);
    d.ChaineCourteA(44, codeCourt, 2);
    d.ChaineCourteA(47, complement, 20);
    d.U32A(68, zone);
    return d.Prendre();
}

// Just the identifier and the name are filled in out of 276 bytes: the relation tests need a level
// that can be found by its identifier, and read none of its other fields.
std::string Niveau(uint32_t identifiant, std::string_view nom)
{
    EcrivainOctets d(276);
    d.U32A(0, identifiant);
    d.ChaineCourteA(4, nom, 10);
    return d.Prendre();
}

// The capacity counts characters without the length byte, so a char[13] field is read with 12. It
// has to be passed in because the array's size is lost once it becomes a pointer.
std::string Texte(const char *champ, size_t capacite) { return LireChaineCourte(champ, capacite); }

// Streams, sectors, specialities, kinds, languages, options, zones and
// establishments: a short string at full length each, references resolved,
// every block written back unchanged.
TEST(OrientationOctetsTest, TheReferenceBlocksReadAndWriteBackByteForByte)
{
    BaseReferences base;
    // The order of the blocks matters: streams and sectors are loaded before the specialities, and
    // zones before the establishments, because a reference is resolved against the records already
    // present.
    VerifierBlocRelu(FichierOrientation,
                     BlocDeTable(FichierOrientation, {Orientation(4, "2NDE GT", 1), Orientation(5, std::string(12, 'o'))}),
                     [] {
                         // A failed ASSERT_TRUE leaves this lambda alone, not the whole test. It
                         // still keeps the checks below from reading whatever record was current
                         // before the search.
                         ASSERT_TRUE(TableOrientation::ChercherParIdentifiant(4));
                         EXPECT_EQ(Texte(TableOrientation::Courant().Libelle, 12), "2NDE GT");
                         EXPECT_EQ(TableOrientation::Courant().Indicateur, 1);
                     });
    VerifierBlocRelu(FichierSecteurDActivite,
                     BlocDeTable(FichierSecteurDActivite, {SecteurDActivite(7, std::string(30, 's'))}), [] {
                         ASSERT_TRUE(TableSecteurDActivite::ChercherParIdentifiant(7));
                         EXPECT_EQ(Texte(TableSecteurDActivite::Courant().Libelle, 30), std::string(30, 's'));
                         // The encoded record carries no rank, so the loaded one must show 0.
                         EXPECT_EQ(TableSecteurDActivite::Courant().Ordre, 0u);
                     });
    VerifierBlocRelu(FichierSpecialite,
                     BlocDeTable(FichierSpecialite, {Specialite(9, std::string(40, 'p'), 5, 7, "ABCDE"),
                                                     Specialite(10, "Cuisine", 4, 0, "CUI")}),
                     [] {
                         ASSERT_TRUE(TableSpecialite::ChercherParIdentifiant(9));
                         // This is a reference to the table's current record, not a copy, so
                         // another search in the table would change what s shows.
                         const EnregistrementSpecialite &s = TableSpecialite::Courant();
                         EXPECT_EQ(Texte(s.Libelle, 40), std::string(40, 'p'));
                         // Identifier 5 is the second stream of its block, so the field holds
                         // record number 2. In the same way sector 7, alone in its block, becomes
                         // 1.
                         EXPECT_EQ(s.Orientation, 2u);
                         EXPECT_EQ(s.SecteurDActivite, 1u);
                         EXPECT_EQ(Texte(s.Code, 5), "ABCDE");
                     });
    VerifierBlocRelu(FichierNature, BlocDeTable(FichierNature, {Libelle20(3, std::string(20, 'n'))}), [] {
        ASSERT_TRUE(TableNature::ChercherParIdentifiant(3));
        EXPECT_EQ(Texte(TableNature::Courant().Libelle, 20), std::string(20, 'n'));
    });
    VerifierBlocRelu(FichierLV1, BlocDeTable(FichierLV1, {LV1(2, std::string(12, 'l'))}), [] {
        ASSERT_TRUE(TableLV1::ChercherParIdentifiant(2));
        EXPECT_EQ(Texte(TableLV1::Courant().Libelle, 12), std::string(12, 'l'));
    });
    // The second record has one name out of three, so the block also covers empty short strings
    // when it is written back.
    VerifierBlocRelu(FichierOption,
                     BlocDeTable(FichierOption, {Option(6, "LATIN", "GREC", std::string(12, 'c')), Option(8, "EURO")}),
                     [] {
                         ASSERT_TRUE(TableOption::ChercherParIdentifiant(6));
                         EXPECT_EQ(Texte(TableOption::Courant().Libelle1, 12), "LATIN");
                         EXPECT_EQ(Texte(TableOption::Courant().Libelle2, 12), "GREC");
                         EXPECT_EQ(Texte(TableOption::Courant().Libelle3, 12), std::string(12, 'c'));
                     });
    VerifierBlocRelu(FichierZone, BlocDeTable(FichierZone, {Libelle20(11, std::string(20, 'z'))}), [] {
        ASSERT_TRUE(TableZone::ChercherParIdentifiant(11));
        EXPECT_EQ(Texte(TableZone::Courant().Libelle, 20), std::string(20, 'z'));
    });
    VerifierBlocRelu(FichierEtablissementAccueil,
                     BlocDeTable(FichierEtablissementAccueil,
                                 {EtablissementAccueil(21, "0420041A", std::string(30, 'e'), "LG", std::string(20, 'x'), 11),
                                  EtablissementAccueil(22, "0420041A", "Lyc\xE9" "e Fauriel", "LP", "", 0)}),
                     [] {
                         ASSERT_TRUE(TableEtablissementAccueil::ChercherParIdentifiant(21));
                         const EnregistrementEtablissementAccueil &e = TableEtablissementAccueil::Courant();
                         EXPECT_EQ(Texte(e.Code, 8), "0420041A");
                         EXPECT_EQ(Texte(e.Nom, 30), std::string(30, 'e'));
                         EXPECT_EQ(Texte(e.CodeCourt, 2), "LG");
                         EXPECT_EQ(Texte(e.Complement, 20), std::string(20, 'x'));
                         // Zone 11 is the sole record of its block, hence number 1.
                         EXPECT_EQ(e.Zone, 1u);
                         // This search comes last because it replaces the record that e refers to.
                         EXPECT_TRUE(TableEtablissementAccueil::ChercherParIdentifiant(22))
                             << "two establishments may share a code";
                     });
    // No zone has identifier 99. The establishment must still be created, with its reference set
    // to 0.
    Creer(FichierEtablissementAccueil, 3, EtablissementAccueil(23, "0420042B", "Carnot", "LP", "", 99));
    ASSERT_TRUE(TableEtablissementAccueil::ChercherParIdentifiant(23));
    EXPECT_EQ(TableEtablissementAccueil::Courant().Zone, 0u) << "an unknown zone";
}

TEST(OrientationTest, UniqueKeysOfTheReferenceTables)
{
    BaseReferences base;
    Charger(FichierOrientation, {Orientation(1, "2NDE GT"), Orientation(2, "2NDE PRO")});
    Charger(FichierSecteurDActivite, {SecteurDActivite(1, "Tertiaire")});
    // The key is the stream and then the name, whatever its case. Record 2 repeats the name under
    // stream 2 and is kept, while record 3 repeats (1, "commerce") and is refused. Record 4 brings
    // a new name, so three remain.
    Creer(FichierSpecialite, 1, Specialite(1, "Commerce", 1, 1));
    Creer(FichierSpecialite, 2, Specialite(2, "COMMERCE", 2, 1));
    Creer(FichierSpecialite, 3, Specialite(3, "commerce", 1, 1));
    Creer(FichierSpecialite, 4, Specialite(4, "Vente", 2, 77));
    EXPECT_EQ(TableSpecialite::Nombre(), 3u) << "a name is unique within its stream only";
    // The later of two equal keys is the one lost, and the first stays in place.
    EXPECT_FALSE(TableSpecialite::ChercherParIdentifiant(3));
    ASSERT_TRUE(TableSpecialite::ChercherParIdentifiant(4));
    EXPECT_EQ(TableSpecialite::Courant().SecteurDActivite, 0u) << "an unknown sector";
    // One reference that cannot be resolved does not clear the others of the same record.
    EXPECT_EQ(TableSpecialite::Courant().Orientation, 2u) << "the stream is kept";

    // Record 2 has the same three names as record 1, the empty third included, and is refused.
    // Record 3 differs in its third name alone, which is enough to make a new key.
    Creer(FichierOption, 1, Option(1, "Latin", "Grec"));
    Creer(FichierOption, 2, Option(2, "LATIN", "grec"));
    Creer(FichierOption, 3, Option(3, "Latin", "Grec", "Euro"));
    EXPECT_EQ(TableOption::Nombre(), 2u) << "the three names together, whatever their case";
    ASSERT_TRUE(TableOption::ChercherParIdentifiant(3));
    EXPECT_EQ(LibelleOption(TableOption::Courant()), "Latin-Grec-Euro");
    ASSERT_TRUE(TableOption::ChercherParIdentifiant(1));
    EXPECT_EQ(LibelleOption(TableOption::Courant()), "Latin-Grec");

    Creer(FichierZone, 1, Libelle20(1, "Loire Sud"));
    Creer(FichierZone, 2, Libelle20(2, "LOIRE SUD"));
    Creer(FichierNature, 1, Libelle20(1, "Voeu"));
    Creer(FichierNature, 2, Libelle20(2, "VOEU"));
    Creer(FichierLV1, 1, LV1(1, "Anglais"));
    Creer(FichierLV1, 2, LV1(2, "ANGLAIS"));
    // Each of the three tables received two labels that differ only by case and keeps one of them:
    // 1 + 1 + 1.
    EXPECT_EQ(TableZone::Nombre() + TableNature::Nombre() + TableLV1::Nombre(), 3u);
}

// Memory-only ranks are never taken from the record the buffer held before:
// a record of the main server comes with rank 0, a change keeps its own.
TEST(OrientationTest, ARecordOfTheMainServerHasRankZero)
{
    BaseReferences base;
    Creer(FichierZone, 1, Libelle20(1, "Nord"));
    ASSERT_TRUE(TableZone::ChercherParIdentifiant(1));
    // The rank is set in the buffer and then stored, so that the buffer still holds 7 when the
    // next record arrives. Without a reset, "Sud" would inherit it.
    TableZone::Courant().Ordre = 7;
    ASSERT_TRUE(ModifierEnregistrement(TableZone::Table()));
    Creer(FichierZone, 2, Libelle20(2, "Sud"));
    ASSERT_TRUE(TableZone::ChercherParIdentifiant(2));
    EXPECT_EQ(TableZone::Courant().Ordre, 0u);
    // The current record is now "Sud", with rank 0. The order changes record 1, so its rank can
    // stay at 7 only if it is taken from the stored record and not from the buffer.
    aide_tables::EnvoyerOrdre(aide_tables::Ordre(GenreOrdreModification, TableZone::NumeroRegistre(), 28,
                                                 Libelle20(1, "Nord-Est")));
    ASSERT_TRUE(TableZone::ChercherParIdentifiant(1));
    EXPECT_EQ(TableZone::Courant().Ordre, 7u);
    // The new label proves that the order was applied; otherwise the rank of 7 would show nothing.
    EXPECT_EQ(Texte(TableZone::Courant().Libelle, 20), "Nord-Est");
}

// The six relations: identifiers resolved side by side, then written back.
TEST(RelationsOrientationOctetsTest, TheRelationBlocksReadAndWriteBackByteForByte)
{
    BaseReferences base;
    // Each table has its own range of identifiers and two records, so a correct reference is 1 or
    // 2 and an identifier left unresolved stands out. Streams come before the specialities that
    // name stream 2.
    Charger(FichierOrientation, {Orientation(1, "2NDE GT"), Orientation(2, "2NDE PRO")});
    Charger(FichierSpecialite, {Specialite(11, "Commerce", 2, 0), Specialite(12, "Cuisine", 2, 0)});
    Charger(FichierOption, {Option(21, "Latin"), Option(22, "Euro")});
    Charger(FichierEtablissementAccueil, {EtablissementAccueil(31, "A", "Fauriel", "LG", "", 0),
                                          EtablissementAccueil(32, "B", "Carnot", "LP", "", 0)});
    Charger(FichierLV1, {LV1(41, "Anglais"), LV1(42, "Allemand")});
    // The literal is cut after \xE9 because c is a hexadecimal digit and would otherwise be read
    // as part of the escape.
    Charger(FichierNature, {Libelle20(51, "Voeu"), Libelle20(52, "D\xE9" "cision")});
    Charger(FichierNiveau, {Niveau(61, "3EME"), Niveau(62, "4EME")});

    // Returns a check for one pair of record numbers. The inner lambda copies a and b, since the
    // parameters are gone by the time it runs.
    const auto cotes = [](uint32_t a, uint32_t b) {
        return [a, b](const EnregistrementRelationDeuxCotes &r) {
            EXPECT_EQ(r.CoteA, a);
            EXPECT_EQ(r.CoteB, b);
        };
    };
    struct Cas {
        uint32_t Ligne;
        std::string Enregistrement;
        std::function<void()> Verifier;
    };
    // The order of the cases counts: the third names relation 71, which the first one loads.
    // Expected sides are places in the lists above: in relation 71, speciality 12 is second and
    // option 21 first, which gives (2, 1).
    const Cas cas[] = {
        {FichierRelationSpecialiteOption, Relation(71, 12, 21),
         [&] {
             ASSERT_TRUE(TableRelationSpecialiteOption::ChercherParIdentifiant(71));
             cotes(2, 1)(TableRelationSpecialiteOption::Courant());
         }},
        {FichierRelationSpecialiteEtablissementAccueil, Relation(72, 11, 32),
         [&] {
             ASSERT_TRUE(TableRelationSpecialiteEtablissementAccueil::ChercherParIdentifiant(72));
             cotes(1, 2)(TableRelationSpecialiteEtablissementAccueil::Courant());
         }},
        {FichierRelationOptionEtablissementAccueil, Relation(73, 71, 31),
         [&] {
             ASSERT_TRUE(TableRelationOptionEtablissementAccueil::ChercherParIdentifiant(73));
             // Side A is a relation here, not a speciality: number 71 is the sole record of its
             // table, hence 1.
             cotes(1, 1)(TableRelationOptionEtablissementAccueil::Courant());
         }},
        {FichierRelationOrientationEtablissementAccueil, Relation(74, 2, 31),
         [&] {
             ASSERT_TRUE(TableRelationOrientationEtablissementAccueil::ChercherParIdentifiant(74));
             cotes(2, 1)(TableRelationOrientationEtablissementAccueil::Courant());
         }},
        {FichierRelationEtablissementAccueilLV1, Relation(75, 32, 42),
         [&] {
             ASSERT_TRUE(TableRelationEtablissementAccueilLV1::ChercherParIdentifiant(75));
             cotes(2, 2)(TableRelationEtablissementAccueilLV1::Courant());
         }},
    };
    for (const Cas &c : cas) {
        // Ligne counts from 1 and the array from 0. The trace puts the table's extension in the
        // failure message, as all the cases fail at the same source line.
        SCOPED_TRACE(LignesRegistre[c.Ligne - 1].Extension);
        VerifierBlocRelu(c.Ligne, BlocDeTable(c.Ligne, {c.Enregistrement}), c.Verifier);
    }
    // Level 62, stream 1, kind of decision 52 (16 bytes: identifier 0, then at 4, 8, 12).
    EcrivainOctets ron(16);
    ron.U32A(0, 76);
    ron.U32A(4, 62);
    ron.U32A(8, 1);
    ron.U32A(12, 52);
    VerifierBlocRelu(FichierRelationOrientationNiveau, BlocDeTable(FichierRelationOrientationNiveau, {ron.Prendre()}),
                     [] {
                         ASSERT_TRUE(TableRelationOrientationNiveau::ChercherParIdentifiant(76));
                         const EnregistrementRelationOrientationNiveau &r = TableRelationOrientationNiveau::Courant();
                         // The level's number is looked up by its identifier, so the check does
                         // not depend on its place in the table. The stream and the kind are
                         // compared with their places in the lists loaded above.
                         EXPECT_EQ(r.Niveau, NumeroDe(FichierNiveau, 62));
                         EXPECT_EQ(r.Orientation, 1u);
                         EXPECT_EQ(r.Nature, 2u);
                     });
}

TEST(RelationsOrientationTest, PairsAreUniqueAndAnOptionRelationFollowsItsPair)
{
    BaseReferences base;
    Charger(FichierSpecialite, {Specialite(11, "Commerce", 0, 0)});
    Charger(FichierOption, {Option(21, "Latin")});
    Charger(FichierEtablissementAccueil, {EtablissementAccueil(31, "A", "Fauriel", "LG", "", 0),
                                          EtablissementAccueil(32, "B", "Carnot", "LP", "", 0)});
    // Both sides unknown: loaded with 0 and 0; a second such pair is lost.
    Creer(FichierRelationSpecialiteOption, 1, Relation(1, 98, 99));
    // Four different identifiers, but uniqueness is judged after resolution: both relations become
    // (0, 0).
    Creer(FichierRelationSpecialiteOption, 2, Relation(2, 97, 96));
    ASSERT_EQ(TableRelationSpecialiteOption::Nombre(), 1u);
    ASSERT_TRUE(TableRelationSpecialiteOption::ChercherParIdentifiant(1));
    EXPECT_EQ(TableRelationSpecialiteOption::Courant().CoteA + TableRelationSpecialiteOption::Courant().CoteB, 0u);
    // This is the pair the option relations below refer to by identifier 3.
    Creer(FichierRelationSpecialiteOption, 3, Relation(3, 11, 21));

    // An option relation names its pair; without it, side A is 0.
    Creer(FichierRelationOptionEtablissementAccueil, 1, Relation(1, 3, 32));
    Creer(FichierRelationOptionEtablissementAccueil, 2, Relation(2, 3, 31));
    // No pair has identifier 55, so the relation is kept with side A at 0, next to relation 2,
    // which has the same establishment.
    Creer(FichierRelationOptionEtablissementAccueil, 3, Relation(3, 55, 31));
    ASSERT_TRUE(TableRelationOptionEtablissementAccueil::ChercherParIdentifiant(1));
    // The number is looked up because it need not equal the identifier: relation 2 of that table
    // was refused.
    EXPECT_EQ(TableRelationOptionEtablissementAccueil::Courant().CoteA, NumeroDe(FichierRelationSpecialiteOption, 3));
    ASSERT_TRUE(TableRelationOptionEtablissementAccueil::ChercherParIdentifiant(3));
    EXPECT_EQ(TableRelationOptionEtablissementAccueil::Courant().CoteA, 0u);

    // Index 3 from (establishment, 0): the relations of one establishment, in side-A order.
    std::vector<uint32_t> vues;
    // Side B holds a record number once loaded, so the walk needs that number and not identifier
    // 31.
    const uint32_t fauriel = NumeroDe(FichierEtablissementAccueil, 31);
    TableRelationOptionEtablissementAccueil::ParcourirCle(
        TableRelationOptionEtablissementAccueil::IndexBA, 1,
        [&](EnregistrementRelationDeuxCotes &r) { r.CoteB = fauriel; },
        [&] {
            // Returning false lets the walk go on, so every relation of the establishment is
            // collected.
            vues.push_back(TableRelationOptionEtablissementAccueil::Courant().Identifiant);
            return false;
        });
    // Relation 3 comes first because its side A is 0, and relation 2 follows with the number of
    // its pair. Relation 1 belongs to the other establishment and must not appear.
    EXPECT_EQ(vues, (std::vector<uint32_t>{3, 2}));

    // A level and a stream occur once, whatever the kind of decision.
    Charger(FichierNiveau, {Niveau(61, "3EME")});
    Charger(FichierOrientation, {Orientation(1, "2NDE GT")});
    EcrivainOctets ron(16);
    ron.U32A(0, 1);
    ron.U32A(4, 61);
    ron.U32A(8, 1);
    Creer(FichierRelationOrientationNiveau, 1, ron.Octets());
    // The same buffer serves again: level 61 and stream 1 stay in it, while the identifier and the
    // kind of decision change. The key is therefore equal and the second record is refused.
    ron.U32A(0, 2);
    ron.U32A(12, 5);
    Creer(FichierRelationOrientationNiveau, 2, ron.Octets());
    EXPECT_EQ(TableRelationOrientationNiveau::Nombre(), 1u);
}

// Orientation models (692 bytes): identifier 0, name string[10] at 4, ranks
// at 16 (15 words), visibility at 76 (15 bytes), widths at 92 (150 words,
// column after column).
TEST(ModeleOrientationOctetsTest, TheBlockReadsAndWritesBackByteForByte)
{
    BaseReferences base;
    EcrivainOctets d(692);
    d.U32A(0, 8);
    d.ChaineCourteA(4, "Conseil 3E", 10);
    for (uint32_t c = 0; c < 15; ++c) {
        d.U32A(16 + 4 * c, 15 - c);
        d.U8A(76 + c, c % 2);
        for (uint32_t l = 0; l < 10; ++l)
            d.U32A(92 + 4 * (10 * c + l), 100 * c + l);
    }
    // Another identifier but the same name in lower case, so the name alone can make the two
    // models collide.
    EcrivainOctets autre(692);
    autre.U32A(0, 9);
    autre.ChaineCourteA(4, "conseil 3e", 10);
    VerifierBlocRelu(FichierModeleOrientation, BlocDeTable(FichierModeleOrientation, {d.Prendre()}), [] {
        ASSERT_TRUE(TableModeleOrientation::ChercherParIdentifiant(8));
        const EnregistrementModeleOrientation &m = TableModeleOrientation::Courant();
        EXPECT_EQ(Texte(m.Libelle, 10), "Conseil 3E");
        // Rank 15 - c gives 15 for column 0 and 1 for column 14, so these two checks cover both
        // ends of the array.
        EXPECT_EQ(m.RangColonne[ColonneOrientationNiveau], 15u);
        EXPECT_EQ(m.RangColonne[ColonneOrientationOrigine], 1u);
        EXPECT_EQ(m.ColonneVisible[ColonneOrientationClasse], 1);
        EXPECT_EQ(m.ColonneVisible[ColonneOrientationNature], 0);
        EXPECT_EQ(m.LargeursColonne[ColonneOrientationZone][3], 803u);
        EXPECT_EQ(m.LargeursColonne[ColonneOrientationOrigine][9], 1409u);
    });
    Creer(FichierModeleOrientation, 2, autre.Prendre());
    EXPECT_EQ(TableModeleOrientation::Nombre(), 1u) << "names are unique whatever their case";
}

} // namespace
