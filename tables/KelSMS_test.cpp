// SMS templates, pupils' telephones and SMS messages.
#include "tables/KelSMS.h"

#include "tables/AideTestsReferences.h"
#include "tables/AideTestsVieScolaire.h"
#include "tables/KelEleve.h"
#include "tables/KelSMSType.h"
#include "tables/KelTelephoneEleve.h"

#include <gtest/gtest.h>

using namespace aide_references;
using aide_replique::BlocDeTable;
using aide_replique::VerifierBlocRelu;
using aide_vie_scolaire::Eleve;

namespace {

// SMS templates (188 bytes): identifier 0, label string[20] at 4, text
// string[160] at 25, kind 186, one unused byte.
std::string SMSType(uint32_t identifiant, std::string_view libelle, std::string_view texte, uint8_t genre)
{
    // A string[n] takes n + 1 bytes, its length first: the label at 4 ends before 25, the text at
    // 25 before 186, where the kind sits.
    EcrivainOctets d(188);
    d.U32A(0, identifiant);
    d.ChaineCourteA(4, libelle, 20);
    d.ChaineCourteA(25, texte, 160);
    d.U8A(186, genre);
    return d.Prendre();
}

// Telephones (104 bytes): identifier 0, pupil 4, number 8, name string[45]
// at 12, home string[20] at 58, office string[20] at 79, SMS allowed on
// the home number 100, on the office number 101, two unused bytes.
std::string Telephone(uint32_t identifiant, uint32_t eleve, uint32_t numero, std::string_view nom,
                      std::string_view domicile, std::string_view bureau, uint8_t smsDomicile, uint8_t smsBureau)
{
    // The three strings follow each other without padding: 12 + 46 = 58, 58 + 21 = 79, 79 + 21 =
    // 100, the first of the two permission bytes.
    EcrivainOctets d(104);
    d.U32A(0, identifiant);
    d.U32A(4, eleve);
    d.U32A(8, numero);
    d.ChaineCourteA(12, nom, 45);
    d.ChaineCourteA(58, domicile, 20);
    d.ChaineCourteA(79, bureau, 20);
    d.U8A(100, smsDomicile);
    d.U8A(101, smsBureau);
    return d.Prendre();
}

// SMS (384 bytes): identifier 0, key string[15] at 4, unused 20-23, date
// 24, recipient's kind 32, unused 33-35, recipient 36, template 40, text
// string[160] at 44, string[41] at 205, string[20] at 247, a signed
// number 268, string[100] at 272, unused 373-375, 8 bytes at 376.
struct SMS {
    // Each field has a default, so a test names only those it needs. Designated initializers must
    // follow the order of declaration, so a field moved here breaks the calls that name it.
    uint32_t Identifiant = 0;
    std::string_view Cle = {};
    double Date = 0;
    uint8_t Genre = 0;
    uint32_t Destinataire = 0, Modele = 0;
    std::string_view Texte = {}, Texte41 = {}, Texte20 = {};
    int32_t Valeur = 0;
    std::string_view Texte100 = {};
    uint64_t Valeur8 = 0;
};
// Builds the bytes of one message as the main server stores them: recipient and template are its
// identifiers, not record numbers. The offsets repeat those of DescripteurSMS::Champs and must
// change with them.
std::string DisqueSMS(const SMS &s)
{
    EcrivainOctets d(384);
    d.U32A(0, s.Identifiant);
    d.ChaineCourteA(4, s.Cle, 15);
    d.F64A(24, s.Date);
    d.U8A(32, s.Genre);
    d.U32A(36, s.Destinataire);
    d.U32A(40, s.Modele);
    // The strings run on from here: 44 + 161 = 205, 205 + 42 = 247, 247 + 21 = 268. The last one,
    // at 272, ends at 373, and three unused bytes bring the 8 carried bytes to 376.
    d.ChaineCourteA(44, s.Texte, 160);
    d.ChaineCourteA(205, s.Texte41, 41);
    d.ChaineCourteA(247, s.Texte20, 20);
    d.I32A(268, s.Valeur);
    d.ChaineCourteA(272, s.Texte100, 100);
    d.U64A(376, s.Valeur8);
    return d.Prendre();
}

// Loads each block, checks the fields in memory, then relies on VerifierBlocRelu for the bytes
// written back. Identifiers differ from record numbers on purpose, so that a reference left
// untranslated shows up.
TEST(SMSOctetsTest, TheBlocksOfTheThreeFilesReadAndWriteBackByteForByte)
{
    BaseReferences base;
    // Pupils and teachers come before the records that refer to them. Pupil 42 is loaded second
    // and teacher 7 first, hence the record numbers 2 and 1 expected below.
    Charger(FichierEleve, {Eleve(41, "ALAIN"), Eleve(42, "BEA")});
    Charger(FichierProfesseur, {Professeur(7, "MARTIN", 0)});
    // Fills string[160] to its last byte, so a length or an offset wrong by one would show.
    const std::string texte(160, 't');
    // Must stay ahead of the SMS block: message 20 names template 4, which is found as the second
    // record loaded here.
    VerifierBlocRelu(FichierSMSType,
                     BlocDeTable(FichierSMSType, {SMSType(3, std::string(20, 'l'), texte, 5),
                                                  SMSType(4, "Retard", "Votre enfant est en retard", 6)}),
                     [&] {
                         ASSERT_TRUE(TableSMSType::ChercherParIdentifiant(3));
                         EXPECT_EQ(LireChaineCourte(TableSMSType::Courant().Libelle, 20), std::string(20, 'l'));
                         EXPECT_EQ(LireChaineCourte(TableSMSType::Courant().Texte, 160), texte);
                         EXPECT_EQ(TableSMSType::Courant().Genre, 5);
                     });
    VerifierBlocRelu(FichierTelephoneEleve,
                     BlocDeTable(FichierTelephoneEleve,
                                 {Telephone(9, 42, 2, std::string(45, 'n'), "04 77 00 00 01", "04 77 00 00 02", 3, 5)}),
                     [] {
                         ASSERT_TRUE(TableTelephoneEleve::ChercherParIdentifiant(9));
                         const EnregistrementTelephoneEleve &t = TableTelephoneEleve::Courant();
                         // Pupil 42 of the block has become record 2. The next line also expects
                         // 2, but that is the entry's own number, copied as it stands.
                         EXPECT_EQ(t.Eleve, 2u);
                         EXPECT_EQ(t.Numero, 2u);
                         EXPECT_EQ(LireChaineCourte(t.Nom, 45), std::string(45, 'n'));
                         EXPECT_EQ(LireChaineCourte(t.Domicile, 20), "04 77 00 00 01");
                         EXPECT_EQ(LireChaineCourte(t.Bureau, 20), "04 77 00 00 02");
                         // Values other than 0 and 1 show that the permission bytes are kept whole
                         // and not reduced to a yes or no.
                         EXPECT_EQ(t.AutorisationSMSDomicile, 3);
                         EXPECT_EQ(t.AutorisationSMSBureau, 5);
                     });
    // Recipients of each kind; one of a kind that names no table keeps its
    // number as the main server wrote it.
    VerifierBlocRelu(FichierSMS,
                     BlocDeTable(FichierSMS,
                                 {DisqueSMS({.Identifiant = 20, .Cle = "A00000000000001", .Date = 46000.25,
                                             .Genre = DestinataireSMSEleve, .Destinataire = 42, .Modele = 4,
                                             .Texte = texte, .Texte41 = "quarante et un", .Texte20 = "vingt",
                                             .Valeur = -7, .Texte100 = "cent", .Valeur8 = 0x0102030405060708}),
                                  DisqueSMS({.Identifiant = 21, .Cle = "B", .Genre = DestinataireSMSProfesseur,
                                             .Destinataire = 7}),
                                  DisqueSMS({.Identifiant = 22, .Cle = "C", .Genre = 9, .Destinataire = 0x4D2})}),
                     [] {
                         ASSERT_TRUE(TableSMS::ChercherParIdentifiant(20));
                         const EnregistrementSMS &s = TableSMS::Courant();
                         EXPECT_EQ(LireChaineCourte(s.Cle, 15), "A00000000000001");
                         EXPECT_EQ(s.Date, 46000.25);
                         // The kind picks the table in which the identifier is looked up:
                         // identifier 42 with the pupil kind gives the second pupil.
                         EXPECT_EQ(s.Destinataire, 2u) << "among the pupils";
                         // Template 4 is the second record of the template block.
                         EXPECT_EQ(s.SMSType, 2u);
                         EXPECT_EQ(LireChaineCourte(s.Texte41, 41), "quarante et un");
                         EXPECT_EQ(LireChaineCourte(s.Texte20, 20), "vingt");
                         EXPECT_EQ(s.Valeur, -7);
                         EXPECT_EQ(LireChaineCourte(s.Texte100, 100), "cent");
                         // The number is stored low byte first, so the first of the carried bytes
                         // is the 08 that ends 0x0102030405060708.
                         EXPECT_EQ(s.Valeur8[0], 0x08);
                         ASSERT_TRUE(TableSMS::ChercherParIdentifiant(21));
                         // Same field as for message 20, but the teacher kind sends identifier 7
                         // to the teachers' table, where it is record 1.
                         EXPECT_EQ(TableSMS::Courant().Destinataire, 1u) << "among the teachers";
                         ASSERT_TRUE(TableSMS::ChercherParIdentifiant(22));
                         // CibleDestinataireSMS answers 0 for kind 9, so there is no table to
                         // search and 0x4D2 must not pass for a record number.
                         EXPECT_EQ(TableSMS::Courant().Destinataire, 0u) << "no record number for a kind of no table";
                         EXPECT_EQ(TableSMS::Courant().DestinataireAutre, 0x4D2u) << "carried apart";
                         // Back to a message whose kind does have a table: the number carried
                         // apart stays 0, so only one of the two fields holds a recipient.
                         ASSERT_TRUE(TableSMS::ChercherParIdentifiant(21));
                         EXPECT_EQ(TableSMS::Courant().DestinataireAutre, 0u);
                     });
}

// Each group creates records that differ and one that repeats a unique key, then counts: the
// repeated one must not add a record.
TEST(SMSTest, UniqueKeysOfTemplatesTelephonesAndMessages)
{
    BaseReferences base;
    // The telephones below refer to this pupil, and the reference is part of what makes them
    // unique.
    Charger(FichierEleve, {Eleve(1, "ALAIN")});
    // Templates 1 and 2 share a label but not a kind, so both stay. Template 3 has the kind of
    // template 1 and the same label but for its case, which leaves two records.
    Creer(FichierSMSType, 1, SMSType(1, "Absence", "a", 1));
    Creer(FichierSMSType, 2, SMSType(2, "ABSENCE", "b", 2));
    Creer(FichierSMSType, 3, SMSType(3, "absence", "c", 1));
    EXPECT_EQ(TableSMSType::Nombre(), 2u) << "a label is unique within its kind, whatever its case";
    Creer(FichierTelephoneEleve, 1, Telephone(1, 1, 1, "Mere", "", "", 1, 0));
    Creer(FichierTelephoneEleve, 2, Telephone(2, 1, 2, "Pere", "", "", 1, 0));
    // Another name does not help: pupil 1 already has an entry numbered 2.
    Creer(FichierTelephoneEleve, 3, Telephone(3, 1, 2, "Autre", "", "", 1, 0));
    EXPECT_EQ(TableTelephoneEleve::Nombre(), 2u) << "two entries of one pupil cannot share a number";
    // The two keys differ only by case, so the second message collides with the first.
    Creer(FichierSMS, 1, DisqueSMS({.Identifiant = 1, .Cle = "K1"}));
    Creer(FichierSMS, 2, DisqueSMS({.Identifiant = 2, .Cle = "k1"}));
    EXPECT_EQ(TableSMS::Nombre(), 1u) << "the key is unique whatever its case";
}

} // namespace
