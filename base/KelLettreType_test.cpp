/*
 * Checks letter templates from three sides: the rules that accept or refuse a creation, the
 * argument block sent over a link, and the file layout. A RepliqueDeTest is set up at the start of
 * each test. Expected offsets and values are written out as numbers, so a change to the
 * descriptor's layout shows up here.
 */
#include "base/KelLettreType.h"

#include "base/AideTestsReplique.h"
#include "foundation/Octets.h"
#include "link/AideTestsTables.h"

#include <gtest/gtest.h>

using namespace aide_replique;
using namespace aide_tables;

namespace {

std::string Titre() { return LireChaineCourte(TableLettreType::Courant().Titre, 20); }

TEST(LettresTypesTest, TheDefaultTemplatesAreCreatedOnce)
{
    RepliqueDeTest base;
    CreerParDefautLettreType();
    // The second run meets the same titles with the same Modifiable value of 0, a pair the unique
    // title index refuses.
    CreerParDefautLettreType();
    // Writing the base and reading it back makes the checks below bear on stored rows.
    ASSERT_TRUE(base.Relire(RepliqueDeTest::Ecrire()));
    ASSERT_EQ(TableLettreType::Nombre(), 17u);
    // 51 is the descriptor's Compteur. Without the identifiers given back, the second run would
    // leave 34 here.
    EXPECT_EQ(IdentifiantsBase[0][51], 17u) << "refused rows give their identifiers back";
    ASSERT_TRUE(TableLettreType::AllerA(10));
    EXPECT_EQ(Titre(), "Bl\xE2me");
    const EnregistrementLettreType &l = TableLettreType::Courant();
    EXPECT_EQ(l.Categorie, LettreSanctions);
    EXPECT_EQ(LireChaineCourte(l.NomFichier, 255), "BLAME.COU");
    EXPECT_EQ(l.FichierPresent, 1);
    EXPECT_EQ(l.Modifiable, 0);
    ASSERT_TRUE(TableLettreType::AllerA(17));
    EXPECT_EQ(Titre(), "Mot de passe");
    EXPECT_EQ(TableLettreType::Courant().Categorie, LettreMotDePasseProfesseur);
}

TEST(LettresTypesTest, AUserTemplateMayShareTheTitleOfABuiltInOne)
{
    RepliqueDeTest base;
    CreerParDefautLettreType();
    // Accepted because the unique key is title plus Modifiable: this row has 1 where the default
    // "Retenue" has 0.
    EXPECT_TRUE(CreerLettreType("Retenue", 3, 0, 0, "MA.COU", 0, true, true));
    // Refused against the row just added, since titles compare without regard to case and both
    // have Modifiable at 1.
    EXPECT_FALSE(CreerLettreType("retenue", 3, 0, 0, "MA2.COU", 0, true, true));
    // The title has 26 characters and loses the last 6.
    ASSERT_TRUE(CreerLettreType("Un titre de vingt-cinq car", 1, 0, 0, "X.COU", 0, false, true));
    EXPECT_EQ(Titre(), "Un titre de vingt-ci");
}

TEST(LettresTypesTest, TheCreationRequestCarriesTheTemplateInItsBlock)
{
    RepliqueDeTest base;
    LiaisonFactice liaison;
    GardeLiaison garde(&liaison);
    // The fake server accepts the request, so the call succeeds on its answer alone.
    liaison.Serveur = [](CodeCommande) { Repondre("\x01"); };
    ASSERT_TRUE(CreerLettreType("Convocation", 2, 12, 30, "CONV.COU", 46266.5, true, true));
    ASSERT_EQ(liaison.Envoyees.size(), 1u);
    const std::string &a = liaison.Envoyees[0].Arguments;
    ASSERT_EQ(a.size(), 304u);
    // Argument offsets are the disk offsets less 4 up to the file name, then less 8 past the
    // unused gap: category 25 becomes 21, date 296 becomes 288.
    LecteurOctets l(a);
    EXPECT_EQ(l.ChaineCourteA(0, 20), "Convocation");
    EXPECT_EQ(l.U8A(21), 2);
    EXPECT_EQ(l.I32A(24), 12);
    EXPECT_EQ(l.U32A(28), 30u);
    EXPECT_EQ(l.ChaineCourteA(32, 255), "CONV.COU");
    EXPECT_EQ(l.F64A(288), 46266.5);
    EXPECT_EQ(l.U8A(296), 1);
    EXPECT_EQ(l.U8A(297), 1);
    // The request adds no row to the local table by itself.
    EXPECT_EQ(TableLettreType::Nombre(), 0u);
}

} // namespace

namespace {

// Letter templates (312 bytes): identifier 0, title string[20] at 4,
// category 25, unused 26-27, next template's identifier 28, delay 32, file
// name string[255] at 36, unused 292-295, date 296, file present 304,
// modifiable 305, unused 306-311.
TEST(LettresTypesOctetsTest, TheBlockOfTheFileReadsAndWritesBackByteForByte)
{
    RepliqueDeTest base;
    // Fills the name to its limit: the length byte at 36 and 255 characters end just before the
    // unused bytes at 292.
    const std::string fichier(255, 'F');
    EcrivainOctets lettre(312);
    lettre.U32A(0, 21);
    lettre.ChaineCourteA(4, "1er rappel-Absence x", 20);
    lettre.U8A(25, LettreAbsences);
    lettre.I32A(28, 22);
    lettre.U32A(32, 15);
    lettre.ChaineCourteA(36, fichier, 255);
    lettre.F64A(296, 46000.25);
    lettre.U8A(304, 1);
    // Neither 0 nor 1, to show that the byte is kept as read and not reduced to a boolean.
    lettre.U8A(305, 2);
    VerifierBlocRelu(FichierLettreType, BlocDeTable(FichierLettreType, {lettre.Prendre()}), [&] {
        ASSERT_TRUE(TableLettreType::ChercherParIdentifiant(21));
        const EnregistrementLettreType &l = TableLettreType::Courant();
        EXPECT_EQ(Titre(), "1er rappel-Absence x");
        EXPECT_EQ(l.Categorie, LettreAbsences);
        EXPECT_EQ(l.LettreSuivante, 22) << "an identifier, kept as it is";
        EXPECT_EQ(l.Delai, 15u);
        EXPECT_EQ(LireChaineCourte(l.NomFichier, 255), fichier);
        EXPECT_EQ(l.Date, 46000.25);
        EXPECT_EQ(l.FichierPresent, 1);
        EXPECT_EQ(l.Modifiable, 2);
    });
}

} // namespace
