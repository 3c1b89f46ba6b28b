// Exams, the subject families of each exam, and tracks.
#include "tables/KelExamenScolaire.h"

#include "tables/AideTestsReferences.h"
#include "tables/KelFiliere.h"
#include "tables/KelRelationExamenScolaireMetaMatiere.h"

#include <gtest/gtest.h>

using namespace aide_references;
using aide_replique::BlocDeTable;
using aide_replique::VerifierBlocRelu;

namespace {

// The four strings follow each other without a gap, each taking its capacity plus a length byte: 4
// + 21 = 25, 25 + 51 = 76, 76 + 81 = 157, 157 + 51 = 208. Only the series and the label vary,
// since they form the unique key.
std::string Examen(uint32_t identifiant, std::string_view serie, std::string_view libelle)
{
    EcrivainOctets d(208);
    d.U32A(0, identifiant);
    d.ChaineCourteA(4, serie, 20);
    // Accented letters are given as single bytes, E9 for e acute; in UTF-8 each would take two and
    // shift the length.
    d.ChaineCourteA(25, "S\xE9rie g\xE9n\xE9rale", 50);
    d.ChaineCourteA(76, libelle, 80);
    d.ChaineCourteA(157, "Latin", 50);
    return d.Prendre();
}

// The second label and the flag are left unwritten, as the unique key rests on the group and the
// first label.
std::string Filiere(uint32_t identifiant, uint8_t genre, std::string_view libelle)
{
    EcrivainOctets d(168);
    d.U32A(0, identifiant);
    d.U8A(4, genre);
    d.ChaineCourteA(5, libelle, 80);
    return d.Prendre();
}

// Exams (208 bytes): identifier 0, series string[20] at 4, series label
// string[50] at 25, label string[80] at 76, option label string[50] at 157.
TEST(ExamenScolaireOctetsTest, TheBlockOfTheFileReadsAndWritesBackByteForByte)
{
    BaseReferences base;
    // Fills the label up to byte 156, against the option label at 157.
    const std::string libelle(80, 'e');
    EcrivainOctets brevet(208);
    brevet.U32A(0, 12);
    brevet.ChaineCourteA(4, "DNB-G", 20);
    brevet.ChaineCourteA(25, "G\xE9n\xE9rale", 50);
    brevet.ChaineCourteA(76, libelle, 80);
    brevet.ChaineCourteA(157, "Latin", 50);
    VerifierBlocRelu(FichierExamenScolaire, BlocDeTable(FichierExamenScolaire, {brevet.Prendre(), Examen(13, "CAP", "CAP")}),
                     [&] {
                         ASSERT_TRUE(TableExamenScolaire::ChercherParIdentifiant(12));
                         const EnregistrementExamenScolaire &e = TableExamenScolaire::Courant();
                         EXPECT_EQ(LireChaineCourte(e.Serie, 20), "DNB-G");
                         EXPECT_EQ(LireChaineCourte(e.LibelleSerie, 50), "G\xE9n\xE9rale");
                         EXPECT_EQ(LireChaineCourte(e.Libelle, 80), libelle);
                         EXPECT_EQ(LireChaineCourte(e.LibelleOption, 50), "Latin");
                         // The first record stands at 208 and not at 0: one record size comes
                         // before it in the file.
                         EXPECT_EQ(e.PositionDansFichier, 208u);
                     });
}

// Exam-family relations (24 bytes): identifier 0, exam 4, family 8, subject
// number 12, code string[3] at 16, coefficient u16 at 20, flags 22 and 23.
TEST(RelationExamenScolaireMetaMatiereOctetsTest, TheBlockOfTheFileReadsAndWritesBackByteForByte)
{
    BaseReferences base;
    // Both referenced tables are loaded before the relation, because its identifiers are turned
    // into record numbers on loading and an unknown one becomes 0.
    Charger(FichierMetaMatiere, {MetaMatiere(40, "FRANCAIS"), MetaMatiere(41, "MATHEMATIQUES")});
    Charger(FichierExamenScolaire, {Examen(7, "DNB", "Brevet"), Examen(8, "CAP", "CAP")});
    EcrivainOctets francais(24);
    francais.U32A(0, 3);
    // Exam 8 and family 41 are each the second record of their table, so both references must read
    // 2 in memory. Identifiers far from the record numbers make a missing translation show.
    francais.U32A(4, 8);
    francais.U32A(8, 41);
    francais.U32A(12, 2);
    francais.ChaineCourteA(16, "102", 3);
    // Two different bytes, so a swapped byte order would give 0x8002.
    francais.U16A(20, 0x0280);
    // The two flags differ so that exchanging them would be noticed.
    francais.U8A(22, 1);
    francais.U8A(23, 2);
    VerifierBlocRelu(FichierRelationExamenScolaireMetaMatiere,
                     BlocDeTable(FichierRelationExamenScolaireMetaMatiere, {francais.Prendre()}), [&] {
                         ASSERT_TRUE(TableRelationExamenScolaireMetaMatiere::ChercherParIdentifiant(3));
                         const EnregistrementRelationExamenScolaireMetaMatiere &r =
                             TableRelationExamenScolaireMetaMatiere::Courant();
                         EXPECT_EQ(r.ExamenScolaire, NumeroDe(FichierExamenScolaire, 8));
                         // The literal checks the helper's answer as well as the field.
                         EXPECT_EQ(r.ExamenScolaire, 2u);
                         EXPECT_EQ(r.MetaMatiere, NumeroDe(FichierMetaMatiere, 41));
                         EXPECT_EQ(r.MetaMatiere, 2u);
                         EXPECT_EQ(r.NumeroEpreuve, 2u);
                         EXPECT_EQ(LireChaineCourte(r.CodeEpreuve, 3), "102");
                         EXPECT_EQ(r.Coefficient, 0x0280);
                         EXPECT_EQ(r.Indicateur1, 1);
                         EXPECT_EQ(r.Indicateur2, 2);
                     });
}

// Tracks (168 bytes): identifier 0, group 4, label string[80] at 5, second
// label string[80] at 86, flag 167.
TEST(FiliereOctetsTest, TheBlockOfTheFileReadsAndWritesBackByteForByte)
{
    BaseReferences base;
    // The second label runs from 86 to 166, directly before the flag at 167.
    const std::string complement(80, 'c');
    EcrivainOctets pro(168);
    pro.U32A(0, 21);
    pro.U8A(4, FiliereProfessionnelle);
    pro.ChaineCourteA(5, "Bac pro commerce", 80);
    pro.ChaineCourteA(86, complement, 80);
    pro.U8A(167, 3);
    // The track looked up is the second record, so its fields are right only if the first took
    // exactly 168 bytes.
    VerifierBlocRelu(FichierFiliere, BlocDeTable(FichierFiliere, {Filiere(20, FiliereCollege, "Coll\xE8ge"), pro.Prendre()}),
                     [&] {
                         ASSERT_TRUE(TableFiliere::ChercherParIdentifiant(21));
                         const EnregistrementFiliere &f = TableFiliere::Courant();
                         EXPECT_EQ(f.Genre, FiliereProfessionnelle);
                         EXPECT_EQ(LireChaineCourte(f.Libelle, 80), "Bac pro commerce");
                         EXPECT_EQ(LireChaineCourte(f.LibelleComplementaire, 80), complement);
                         EXPECT_EQ(f.Indicateur, 3);
                     });
}

TEST(ExamensEtFilieresTest, AnExamSubjectWhoseExamOrFamilyIsUnknownLoadsAndIsWrittenWithZero)
{
    BaseReferences base;
    // The only exam becomes record 1; no family is loaded at all.
    Charger(FichierExamenScolaire, {Examen(7, "DNB", "Brevet")});
    EcrivainOctets orpheline(24);
    orpheline.U32A(0, 1);
    orpheline.U32A(4, 7);
    orpheline.U32A(8, 99); // no such family
    orpheline.U32A(12, 1);
    Charger(FichierRelationExamenScolaireMetaMatiere, {orpheline.Prendre()});
    ASSERT_TRUE(TableRelationExamenScolaireMetaMatiere::ChercherParIdentifiant(1));
    // One unresolved reference neither drops the record nor spoils the other: exam 7 still
    // resolves to record 1.
    EXPECT_EQ(TableRelationExamenScolaireMetaMatiere::Courant().ExamenScolaire, 1u);
    EXPECT_EQ(TableRelationExamenScolaireMetaMatiere::Courant().MetaMatiere, 0u);
    const std::string bloc = EcrireBlocTable(*ElementRegistre(TableRelationExamenScolaireMetaMatiere::NumeroRegistre()));
    // Skips the 24 bytes ahead of the first record, so the offsets below count from the start of
    // that record.
    LecteurOctets l(std::string_view(bloc).substr(24));
    // On writing, record number 1 is turned back into identifier 7.
    EXPECT_EQ(l.U32A(4), 7u);
    EXPECT_EQ(l.U32A(8), 0u) << "the unknown family is written as no family";
}

TEST(ExamensEtFilieresTest, UniqueKeysIgnoreCaseAndTracksMayShareANameAcrossGroups)
{
    BaseReferences base;
    // Must exist before the orders are given, to collect the lines of those refused.
    aide_tables::JournalEnregistre journal;
    // The second exam differs only in case, including C9 against E9 for the accented letters, so
    // the comparison has to fold those too. The third has another label and is kept.
    Creer(FichierExamenScolaire, 1, Examen(1, "DNB", "Brevet s\xE9rie g\xE9n\xE9rale"));
    Creer(FichierExamenScolaire, 2, Examen(2, "dnb", "BREVET S\xC9RIE G\xC9N\xC9RALE"));
    Creer(FichierExamenScolaire, 3, Examen(3, "DNB", "Brevet s\xE9rie professionnelle"));
    EXPECT_EQ(TableExamenScolaire::Nombre(), 2u) << "same series and name, whatever their case";
    EXPECT_FALSE(TableExamenScolaire::ChercherParIdentifiant(2));

    // The e after the accent is written \x65 because a hexadecimal escape takes in every
    // hexadecimal digit that follows; a plain e would be read as part of it. The same holds for
    // \x45 below.
    Creer(FichierFiliere, 1, Filiere(1, FiliereCollege, "Sections europ\xE9\x65nnes"));
    Creer(FichierFiliere, 2, Filiere(2, FiliereGeneraleTechnologique, "Sections europ\xE9\x65nnes"));
    Creer(FichierFiliere, 3, Filiere(3, FiliereCollege, "SECTIONS EUROP\xC9\x45NNES"));
    // The second track is kept because its group differs; the third repeats the first within the
    // same group and is refused.
    EXPECT_EQ(TableFiliere::Nombre(), 2u);
    EXPECT_TRUE(TableFiliere::ChercherParIdentifiant(2));
    // One exam and one track were refused, and the accepted orders add no line.
    EXPECT_EQ(journal.Lignes.size(), 2u) << "each refused order is journalled";
}

} // namespace
