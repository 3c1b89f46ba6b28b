/*
 * Checks the absence and lateness reasons at two levels: the rules of creation and default
 * filling, and the exact bytes of both files. Several tests write the replica out and read it
 * back, so that the values checked come from the stored form and not from the records still in
 * memory. References to templates get special attention, because a file stores the identifier of a
 * template while the record in memory holds its record number.
 */
#include "base/KelMotifAbsence.h"

#include "base/AideTestsReplique.h"
#include "base/KelLettreType.h"
#include "foundation/Octets.h"

#include <gtest/gtest.h>

using namespace aide_replique;

namespace {

TEST(MotifsTest, TheDefaultReasonsAreCreatedOnlyIntoAnEmptyTable)
{
    RepliqueDeTest base;
    CreerParDefautMotifAbsence();
    CreerParDefautMotifRetard();
    // The default reasons are checked after a round trip, which also covers the second step that
    // sets code, colour and flags.
    ASSERT_TRUE(base.Relire(RepliqueDeTest::Ecrire()));
    ASSERT_EQ(TableMotifAbsence::Nombre(), 18u);
    ASSERT_EQ(TableMotifRetard::Nombre(), 13u);

    struct Attendu {
        uint32_t Numero;
        const char *Code, *Libelle;
        uint32_t Couleur;
        uint8_t Sante, Recevable, Hors;
    };
    // Record numbers are the row index plus one, and the rows are picked at the edges: 6 is the
    // first after the five health causes, 13 the first to reuse a colour, 1, 6 and 15 stay inside
    // the school, and 16 is the excuse not accepted.
    const Attendu attendus[] = {
        {1, "99", "INFIRMERIE", 0x00FFFF00, 1, 1, 0},
        {2, "MA", "MALADIE AVEC CERTIFICAT", 0x00FF00FF, 1, 1, 1},
        {6, "CA", "CONVOCATION ADMINISTRATIV", 0x000000FF, 0, 1, 0},
        {13, "RE", "REUNION (AUTRE)", 0x00FFFF00, 0, 1, 1},
        {15, "RF", "REUNION FSE", 0x00FF0000, 0, 1, 0},
        {16, "SE", "SANS EXCUSES", 0x0000FFFF, 0, 0, 1},
    };
    for (const Attendu &a : attendus) {
        ASSERT_TRUE(TableMotifAbsence::AllerA(a.Numero));
        const EnregistrementMotifAbsence &m = TableMotifAbsence::Courant();
        EXPECT_EQ(LireChaineCourte(m.Code, 2), a.Code);
        EXPECT_EQ(LireChaineCourte(m.Libelle, 28), a.Libelle);
        EXPECT_EQ(m.Couleur, a.Couleur) << a.Libelle;
        EXPECT_EQ(m.CauseSante, a.Sante) << a.Libelle;
        EXPECT_EQ(m.Recevable, a.Recevable) << a.Libelle;
        EXPECT_EQ(m.HorsEtablissement, a.Hors) << a.Libelle;
        EXPECT_EQ(m.Dispense, 0);
    }
    ASSERT_TRUE(TableMotifRetard::AllerA(13));
    EXPECT_EQ(LireChaineCourte(TableMotifRetard::Courant().Code, 2), "SE");
    // Row 13 has index 12, and 12 modulo 12 gives the first colour.
    EXPECT_EQ(TableMotifRetard::Courant().Couleur, 0x00FFFF00u);

    // Not again into a table that holds reasons.
    base.Marques = 0;
    CreerParDefautMotifAbsence();
    EXPECT_EQ(TableMotifAbsence::Nombre(), 18u);
    // No mark at all: the second call returned before issuing a command.
    EXPECT_EQ(base.Marques, 0);
}

TEST(MotifsTest, LabelsAreUniqueIgnoringCaseAndCutToTwentyEightCharacters)
{
    RepliqueDeTest base;
    ASSERT_TRUE(CreerMotifRetard("Panne de reveil"));
    EXPECT_FALSE(CreerMotifRetard("PANNE DE REVEIL"));
    // Entry 59 is the identifier counter of the lateness table; it stays at 1 because the refused
    // duplicate used none.
    EXPECT_EQ(IdentifiantsBase[0][59], 1u);
    ASSERT_TRUE(CreerMotifAbsence(std::string(40, 'A')));
    EXPECT_EQ(LireChaineCourte(TableMotifAbsence::Courant().Libelle, 28), std::string(28, 'A'));
}

TEST(MotifsTest, TemplateReferencesSurviveAReload)
{
    RepliqueDeTest base;
    // The letter templates are created first so that record 4 exists when the reason refers to it.
    CreerParDefautLettreType();
    ASSERT_TRUE(CreerMotifRetard("DIVERS"));
    EnregistrementMotifRetard motif = TableMotifRetard::Courant();
    // A record number, not an identifier; the reload must bring back the same template.
    motif.LettreType = 4;
    ASSERT_TRUE(ModifierMotifRetard(motif));
    ASSERT_TRUE(base.Relire(RepliqueDeTest::Ecrire()));
    ASSERT_TRUE(TableMotifRetard::AllerA(1));
    EXPECT_EQ(TableMotifRetard::Courant().LettreType, 4u);
    ASSERT_TRUE(TableLettreType::AllerA(4));
    EXPECT_EQ(LireChaineCourte(TableLettreType::Courant().Titre, 20), "1er envoi-Retard");
}

} // namespace

namespace {

// Absence reasons (".MOS", 56 bytes): identifier 0, code string[2] at 4,
// label string[28] at 7, colour 36, health cause 40, receivable 41,
// outside 42, unused 43, letter template identifier 44, exemption 48,
// unused 49-51, SMS template identifier 52. Lateness reasons (".MOR", 48
// bytes): identifier, code, label, colour 36, letter template 40, SMS
// template 44. The templates they name are read first.
TEST(MotifsOctetsTest, TheBlocksOfBothFilesReadAndWriteBackWithTheirReferences)
{
    RepliqueDeTest base;
    // Identifiers 7 and 8 belong to records 1 and 2, so a reference left untranslated cannot pass
    // for a correct one.
    EcrivainOctets lettre1(312), lettre2(312);
    lettre1.U32A(0, 7);
    lettre1.ChaineCourteA(4, "Premier", 20);
    lettre2.U32A(0, 8);
    lettre2.ChaineCourteA(4, "Second", 20);
    // Loaded before the reasons, whose references are resolved against the templates already
    // present.
    VerifierBlocRelu(FichierLettreType, BlocDeTable(FichierLettreType, {lettre1.Prendre(), lettre2.Prendre()}),
                     [] {});
    // File numbers start at 1 and the registry array at 0, hence the subtraction. Only the
    // identifier matters here, so the other bytes are left alone.
    EcrivainOctets sms(LignesRegistre[FichierSMSType - 1].TailleDisque);
    sms.U32A(0, 3);
    VerifierBlocRelu(FichierSMSType, BlocDeTable(FichierSMSType, {sms.Prendre()}), [] {});

    EcrivainOctets absence(56);
    absence.U32A(0, 12);
    absence.ChaineCourteA(4, "MA", 2);
    // Exactly 28 characters: the text fills bytes 8 to 35 and touches the colour at 36.
    absence.ChaineCourteA(7, "MALADIE AVEC CERTIFICAT MEDI", 28);
    absence.U32A(36, 0x00FF00FF);
    // Distinct byte values, so that two fields that swapped places are seen.
    absence.U8A(40, 3);
    absence.U8A(41, 5);
    absence.U8A(42, 7);
    absence.U32A(44, 8);
    absence.U8A(48, 9);
    absence.U32A(52, 3);
    VerifierBlocRelu(FichierMotifAbsence, BlocDeTable(FichierMotifAbsence, {absence.Prendre()}), [] {
        ASSERT_TRUE(TableMotifAbsence::ChercherParIdentifiant(12));
        const EnregistrementMotifAbsence &m = TableMotifAbsence::Courant();
        EXPECT_EQ(LireChaineCourte(m.Code, 2), "MA");
        EXPECT_EQ(LireChaineCourte(m.Libelle, 28), "MALADIE AVEC CERTIFICAT MEDI");
        EXPECT_EQ(m.Couleur, 0x00FF00FFu);
        EXPECT_EQ(m.CauseSante, 3);
        EXPECT_EQ(m.Recevable, 5);
        EXPECT_EQ(m.HorsEtablissement, 7);
        EXPECT_EQ(m.Dispense, 9);
        EXPECT_EQ(m.LettreType, 2u) << "identifier 8 is the second template";
        // Identifier 3 belongs to the only SMS template, record 1.
        EXPECT_EQ(m.SMSType, 1u);
    });

    // Without the flag bytes, the two references follow the colour directly, at 40 and 44.
    EcrivainOctets retard(48);
    retard.U32A(0, 4);
    retard.ChaineCourteA(4, "TR", 2);
    retard.ChaineCourteA(7, "PROBLEME DE TRANSPORT", 28);
    retard.U32A(36, 0x00808000);
    retard.U32A(40, 7);
    retard.U32A(44, 3);
    VerifierBlocRelu(FichierMotifRetard, BlocDeTable(FichierMotifRetard, {retard.Prendre()}), [] {
        ASSERT_TRUE(TableMotifRetard::ChercherParIdentifiant(4));
        const EnregistrementMotifRetard &m = TableMotifRetard::Courant();
        EXPECT_EQ(LireChaineCourte(m.Libelle, 28), "PROBLEME DE TRANSPORT");
        EXPECT_EQ(m.Couleur, 0x00808000u);
        // Identifier 7 is the first letter template.
        EXPECT_EQ(m.LettreType, 1u);
        EXPECT_EQ(m.SMSType, 1u);
    });
}

} // namespace
