// Letters sent, and the tables carried with the base: exclusions, base
// information and teachers' bases.
#include "tables/KelCourrierEnvoye.h"

#include "tables/AideTestsReferences.h"
#include "tables/AideTestsVieScolaire.h"
#include "tables/KelBasesProfesseurs.h"
#include "tables/KelEleve.h"
#include "tables/KelExclusion.h"
#include "tables/KelInformationBase.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace aide_references;
using aide_replique::BlocDeTable;
using aide_replique::VerifierBlocRelu;
using aide_vie_scolaire::Eleve;

namespace {

// Letters sent (96 bytes): unused 0-3, identifier 4, recipient's kind 8,
// unused 9-11, recipient 12, date 16, letter template 24, string[50] at
// 28, string[12] at 79, unused 92-95.
std::string Courrier(uint32_t identifiant, uint8_t genre, uint32_t destinataire, double date, uint32_t lettre,
                     std::string_view texte50 = {}, std::string_view texte12 = {})
{
    EcrivainOctets d(96);
    d.U32A(4, identifiant);
    d.U8A(8, genre);
    d.U32A(12, destinataire);
    d.F64A(16, date);
    d.U32A(24, lettre);
    // A string[50] takes a length byte and 50 characters, 28 to 78, so the next string starts at
    // 79; its 13 bytes end at 91, just before the unused tail.
    d.ChaineCourteA(28, texte50, 50);
    d.ChaineCourteA(79, texte12, 12);
    return d.Prendre();
}

// A parents record (628 bytes): its identifier only.
std::string Responsable(uint32_t identifiant)
{
    EcrivainOctets d(628);
    d.U32A(0, identifiant);
    return d.Prendre();
}

// The letters name their recipients by identifier on disk and by record number in memory. The
// block must translate one way when read and the other way when written, and the kind decides
// which table is used.
TEST(CourrierEnvoyeOctetsTest, EachKindOfRecipientReadsAndWritesBackByteForByte)
{
    BaseReferences base;
    // Identifiers 41 and 42 are records 1 and 2, so an identifier left untranslated cannot pass
    // for a record number.
    Charger(FichierEleve, {Eleve(41, "ALAIN"), Eleve(42, "BEA")});
    Charger(FichierProfesseur, {Professeur(7, "MARTIN", 0)});
    Charger(FichierResponsable, {Responsable(30), Responsable(31)});
    EcrivainOctets lettre(312);
    lettre.U32A(0, 5);
    Charger(FichierLettreType, {lettre.Prendre()});
    // A recipient of a kind that names no table is carried apart, as the
    // main server wrote it: the recipient field holds no record number.
    VerifierBlocRelu(FichierCourrierEnvoye,
                     BlocDeTable(FichierCourrierEnvoye,
                                 {Courrier(10, DestinataireCourrierEleve, 42, 46000, 5, std::string(50, 'c'), "douze"),
                                  Courrier(11, DestinataireCourrierProfesseur, 7, 46001, 0),
                                  Courrier(12, DestinataireCourrierResponsable, 31, 46002, 5),
                                  Courrier(13, 3, 0x4D2, 46003, 0)}),
                     [] {
                         // Each row is identifier, Destinataire, DestinataireAutre. Letter 10
                         // names pupil 42, the second record, hence 2; letter 12 names parents 31,
                         // also second. Kind 3 of letter 13 has no table
                         // (CibleDestinataireCourrier answers 0), so 0x4D2 goes to
                         // DestinataireAutre and Destinataire stays 0.
                         const std::tuple<uint32_t, uint32_t, uint32_t> destinataires[] = {
                             {10, 2, 0}, {11, 1, 0}, {12, 2, 0}, {13, 0, 0x4D2}};
                         for (const auto &[identifiant, destinataire, autre] : destinataires) {
                             ASSERT_TRUE(TableCourrierEnvoye::ChercherParIdentifiant(identifiant));
                             EXPECT_EQ(TableCourrierEnvoye::Courant().Destinataire, destinataire) << identifiant;
                             EXPECT_EQ(TableCourrierEnvoye::Courant().DestinataireAutre, autre) << identifiant;
                         }
                         // The loop ended on letter 13, so letter 10 is made current again for its
                         // other fields.
                         ASSERT_TRUE(TableCourrierEnvoye::ChercherParIdentifiant(10));
                         const EnregistrementCourrierEnvoye &c = TableCourrierEnvoye::Courant();
                         EXPECT_EQ(c.Date, 46000);
                         // Template identifier 5 is the only record of its table, hence number 1.
                         EXPECT_EQ(c.LettreType, 1u);
                         // Fifty characters is the full capacity of the field, so a length cut by
                         // one would show here.
                         EXPECT_EQ(LireChaineCourte(c.Texte50, 50), std::string(50, 'c'));
                         EXPECT_EQ(LireChaineCourte(c.Texte12, 12), "douze");
                     });
}

// A letter can reach a kind of no table in two ways: letter 2 is created with kind 3, and letter 1
// is changed from a pupil's letter to kind 4. Each must keep its own number.
TEST(CourrierEnvoyeTest, ARecipientOfNoTableKeepsItsNumberWhateverTheRecordBefore)
{
    BaseReferences base;
    Charger(FichierEleve, {Eleve(41, "ALAIN")});
    Creer(FichierCourrierEnvoye, 1, Courrier(1, DestinataireCourrierEleve, 41, 46000, 0));
    Creer(FichierCourrierEnvoye, 2, Courrier(2, 3, 777, 46000, 0));
    // An order changing the first letter to a kind of no table.
    aide_tables::EnvoyerOrdre(aide_tables::Ordre(GenreOrdreModification, TableCourrierEnvoye::NumeroRegistre(), 96,
                                                 Courrier(1, 4, 888, 46000, 0)));
    // DestinataireAutre is held in memory only and has no bytes of its own in the record. Writing
    // the base and reading it again shows that its value goes out through the recipient bytes and
    // comes back.
    const std::string blocs = aide_replique::RepliqueDeTest::Ecrire();
    ASSERT_TRUE(base.Base.Relire(blocs));
    ASSERT_TRUE(TableCourrierEnvoye::ChercherParIdentifiant(1));
    EXPECT_EQ(TableCourrierEnvoye::Courant().DestinataireAutre, 888u);
    // Before the change this field held 1, the record number of pupil 41; it must not outlive the
    // change of kind.
    EXPECT_EQ(TableCourrierEnvoye::Courant().Destinataire, 0u);
    ASSERT_TRUE(TableCourrierEnvoye::ChercherParIdentifiant(2));
    EXPECT_EQ(TableCourrierEnvoye::Courant().DestinataireAutre, 777u);
}

// The current pupil is the walk's only parameter, so each count follows a move in TableEleve.
TEST(CourrierEnvoyeTest, APupilsLettersAreThoseSentToThePupilNotToItsParents)
{
    BaseReferences base;
    Charger(FichierEleve, {Eleve(41, "ALAIN"), Eleve(42, "BEA")});
    Charger(FichierResponsable, {Responsable(30)});
    // Letters 1 and 3 go to pupil 41, record 1. Parents 30 are also record 1 of their table, and
    // letter 5 carries a raw 1 under kind 3: matching on the number without the kind could count
    // them too.
    Charger(FichierCourrierEnvoye, {Courrier(1, DestinataireCourrierEleve, 41, 46010, 0),
                                    Courrier(2, DestinataireCourrierResponsable, 30, 46011, 0),
                                    Courrier(3, DestinataireCourrierEleve, 41, 46005, 0),
                                    Courrier(4, DestinataireCourrierEleve, 42, 46005, 0),
                                    Courrier(5, 3, 1, 46005, 0)});
    ASSERT_TRUE(TableEleve::AllerA(1));
    EXPECT_EQ(NombreCourriersEnvoyesDeLEleve(), 2u);
    // Letter 2 is not one of the pupil's, so finding it still current afterwards proves that the
    // walk put the position back, even when the callback stops it at the first letter.
    ASSERT_TRUE(TableCourrierEnvoye::AllerA(2));
    ParcourirCourriersEnvoyesDeLEleve([] { return true; });
    EXPECT_EQ(TableCourrierEnvoye::Numero(), 2u) << "the position is kept";
    // Pupil 42 is record 2 and has letter 4 alone.
    ASSERT_TRUE(TableEleve::AllerA(2));
    EXPECT_EQ(NombreCourriersEnvoyesDeLEleve(), 1u);
}

// Exclusions (12 bytes): identifier 0, place 4, pupil 8. Base information
// (32 bytes): identifier 0, kind 4, string[12] at 5, unused 18-23, date
// 24. Teachers' bases (128 bytes): identifier 0, teacher 4, number 8, flag
// 12, unused 13-15, dates 16, 24, 32, string[30] at 40, unused 71, dates
// 72, 80, 88, string[30] at 96, unused 127.
TEST(CarriedTablesOctetsTest, ExclusionsBaseInformationAndTeachersBasesReadAndWriteBackByteForByte)
{
    BaseReferences base;
    Charger(FichierEleve, {Eleve(41, "ALAIN")});
    Charger(FichierProfesseur, {Professeur(7, "MARTIN", 0)});
    EcrivainOctets exclusion(12);
    exclusion.U32A(0, 3);
    exclusion.U32A(4, 1234);
    // The pupil is written as identifier 41 and is expected back as record 1, while the place 1234
    // is a plain number and comes back unchanged.
    exclusion.U32A(8, 41);
    VerifierBlocRelu(FichierExclusion, BlocDeTable(FichierExclusion, {exclusion.Prendre()}), [] {
        ASSERT_TRUE(TableExclusion::ChercherParIdentifiant(3));
        EXPECT_EQ(TableExclusion::Courant().Place, 1234u);
        EXPECT_EQ(TableExclusion::Courant().Eleve, 1u);
    });
    EcrivainOctets information(32);
    information.U32A(0, 4);
    information.U8A(4, 9);
    // Twelve characters fill the string: length at 5, text from 6 to 17, up to the unused bytes at
    // 18.
    information.ChaineCourteA(5, "douze lettre", 12);
    // The fraction .75 is exact in a double, so the comparison below can ask for strict equality.
    information.F64A(24, 46000.75);
    VerifierBlocRelu(FichierInformationBase, BlocDeTable(FichierInformationBase, {information.Prendre()}), [] {
        ASSERT_TRUE(TableInformationBase::ChercherParIdentifiant(4));
        EXPECT_EQ(TableInformationBase::Courant().Genre, 9);
        EXPECT_EQ(LireChaineCourte(TableInformationBase::Courant().Texte12, 12), "douze lettre");
        EXPECT_EQ(TableInformationBase::Courant().Date, 46000.75);
    });
    EcrivainOctets bases(128);
    bases.U32A(0, 5);
    bases.U32A(4, 7);
    bases.U32A(8, 11);
    bases.U8A(12, 13);
    // Fills both runs of three dates: offsets 16, 24 and 32 get 46000 to 46002, offsets 72, 80 and
    // 88 get 46010 to 46012. With every date different, a swapped offset changes a value.
    for (uint32_t i = 0; i < 3; ++i) {
        bases.F64A(16 + 8 * i, 46000 + i);
        bases.F64A(72 + 8 * i, 46010 + i);
    }
    // One string at full length and one of a single character: the first occupies 40 to 70 and
    // stops right before unused byte 71.
    bases.ChaineCourteA(40, std::string(30, 'a'), 30);
    bases.ChaineCourteA(96, "B", 30);
    VerifierBlocRelu(FichierBasesProfesseurs, BlocDeTable(FichierBasesProfesseurs, {bases.Prendre()}), [] {
        ASSERT_TRUE(TableBasesProfesseurs::ChercherParIdentifiant(5));
        const EnregistrementBasesProfesseurs &b = TableBasesProfesseurs::Courant();
        EXPECT_EQ(b.Professeur, 1u);
        EXPECT_EQ(b.Numero, 11u);
        EXPECT_EQ(b.Indicateur, 13);
        // 46000 + 46001 + 46002 is 3 x 46000 + 3. The sum would not notice two dates exchanged, so
        // the last of each run is also checked alone.
        EXPECT_EQ(b.DateA + b.DateB + b.DateC, 3 * 46000 + 3);
        EXPECT_EQ(b.DateC, 46002);
        EXPECT_EQ(b.DateF, 46012);
        EXPECT_EQ(LireChaineCourte(b.Texte30A, 30), std::string(30, 'a'));
        EXPECT_EQ(LireChaineCourte(b.Texte30B, 30), "B");
    });
}

} // namespace
