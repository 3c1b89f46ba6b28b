/*
 * Checks orientation comments in three ways: their stored bytes, their commands applied locally,
 * and the same commands sent over a fake link. It also covers the label rule of sur-matieres. The
 * fixture supplies the tables and a test base, pupils are put in before the comments that refer to
 * them, and the command test runs its local half before installing the link.
 */
#include "tables/KelCommentaireOrientation.h"

#include "base/AideTestsEcole.h"
#include "base/AideTestsReplique.h"
#include "foundation/Octets.h"
#include "link/AideTestsTables.h"
#include "tables/KelSurMatiere.h"

#include <gtest/gtest.h>

#include <string>

using namespace aide_ecole;
using namespace aide_replique;
using namespace aide_tables;

namespace {

using ElevesBruts = EntityTable<DescripteurBrut<FichierEleve>>;

// Orientation comments (".CMT", 268 bytes): identifier 0, kind 4, text
// string[255] at 5, unused 261-263, pupil's identifier 264.
std::string Commentaire(uint32_t identifiant, uint8_t genre, std::string_view texte, uint32_t eleve)
{
    // The size is the whole record: the pupil's identifier at 264 takes the last four bytes, 264
    // to 267.
    EcrivainOctets e(268);
    e.U32A(0, identifiant);
    e.U8A(4, genre);
    e.ChaineCourteA(5, texte, 255);
    e.U32A(264, eleve);
    return e.Prendre();
}
// Sur-matieres (".SRM", 20 bytes): identifier 0, label string[12] at 4, unused 17-19.
std::string SurMatiere(uint32_t identifiant, std::string_view libelle)
{
    EcrivainOctets e(20);
    e.U32A(0, identifiant);
    e.ChaineCourteA(4, libelle, 12);
    return e.Prendre();
}

// The three tables are registered for the length of one test, the pupil table in its raw form
// because only its identifiers matter here.
class CommentairesOrientationTest : public ::testing::Test {
public:
    GardeUnite eleves_{ElevesBruts::Operations()};
    GardeUnite commentaires_{TableCommentaireOrientation::Operations()};
    GardeUnite surMatieres_{TableSurMatiere::Operations()};
    RepliqueDeTest base_;
};

TEST_F(CommentairesOrientationTest, BlocksReadAndWriteBack)
{
    // The pupil goes in first, since a comment's reference is resolved while its block is read:
    // identifier 61 becomes record 1.
    VerifierBlocRelu(FichierEleve, BlocDeTable(FichierEleve, {Cible(FichierEleve, 61)}), [] {});
    // A text of 255 characters fills the field to its limit, so a length or offset wrong by one
    // would show.
    const std::string texte(255, 'c');
    VerifierBlocRelu(FichierCommentaireOrientation,
                     BlocDeTable(FichierCommentaireOrientation,
                                 {Commentaire(5, 3, texte, 61), Commentaire(6, 0, "Sans eleve", 0)}),
                     [&] {
                         ASSERT_TRUE(TableCommentaireOrientation::ChercherParIdentifiant(5));
                         const EnregistrementCommentaireOrientation &c = TableCommentaireOrientation::Courant();
                         EXPECT_EQ(c.Genre, 3);
                         EXPECT_EQ(LireChaineCourte(c.Texte, 255), texte);
                         EXPECT_EQ(c.Eleve, 1u);
                     });
    // A pupil unknown here: no pupil.
    ElementRegistreFichiers *element = ElementRegistre(NumerosRegistre[FichierCommentaireOrientation - 1]);
    // The answer counts refused records. An unknown pupil is not a reason for refusal: the comment
    // is kept with its reference set to 0.
    ASSERT_EQ(LireBlocTable(*element, BlocDeTable(FichierCommentaireOrientation, {Commentaire(7, 0, "x", 99)})), 0u);
    ASSERT_TRUE(TableCommentaireOrientation::ChercherParIdentifiant(7));
    EXPECT_EQ(TableCommentaireOrientation::Courant().Eleve, 0u);
}

TEST_F(CommentairesOrientationTest, SurMatieresHaveOneLabelWhateverItsCase)
{
    // "Langues viva" has exactly 12 characters, the most the label can hold.
    const std::string bloc =
        BlocDeTable(FichierSurMatiere, {SurMatiere(1, "SCIENCES"), SurMatiere(2, "Langues viva")});
    VerifierBlocRelu(FichierSurMatiere, bloc, [] {
        ASSERT_TRUE(TableSurMatiere::ChercherParIdentifiant(2));
        EXPECT_EQ(LibelleSurMatiere(), "Langues viva");
    });
    ElementRegistreFichiers *element = ElementRegistre(NumerosRegistre[FichierSurMatiere - 1]);
    EXPECT_EQ(LireBlocTable(*element, BlocDeTable(FichierSurMatiere, {SurMatiere(3, "sciences"), SurMatiere(4, "Arts")})),
              1u)
        << "a label taken, whatever its case, is refused";
    // Two labels from the first block plus "Arts"; "sciences" clashes with "SCIENCES" and is left
    // out.
    EXPECT_EQ(TableSurMatiere::Nombre(), 3u);
}

TEST_F(CommentairesOrientationTest, CommandsLocallyAndThroughTheMainServer)
{
    const uint32_t eleve = InsererCible(FichierEleve, 61);
    ASSERT_NE(eleve, 0u);
    // Starting the counter from 0 makes the first created identifier predictable: 1.
    TableCommentaireOrientation::CompteurIdentifiants() = 0;
    EXPECT_FALSE(CreerCommentaireOrientation("x", 42)) << "no such pupil";
    // The pupil is checked before a record is made, so a refused creation uses up no identifier.
    EXPECT_EQ(TableCommentaireOrientation::CompteurIdentifiants(), 0u);
    // The text mixes a CR LF pair with a lone CR and a lone LF, as only the pair may turn into a
    // blank.
    ASSERT_TRUE(CreerCommentaireOrientation("Vise une seconde\r\ngenerale\rou\npro", eleve));
    EXPECT_EQ(TableCommentaireOrientation::Courant().Identifiant, 1u);
    EXPECT_EQ(CommentaireOrientationTexte(), "Vise une seconde generale\rou\npro");
    ASSERT_TRUE(ModifierLibelleCommentaireOrientation("Seconde generale"));
    EXPECT_EQ(CommentaireOrientationTexte(), "Seconde generale");
    // Kept because the later commands must come back to this record.
    const uint32_t numero = TableCommentaireOrientation::Numero();

    // From here on changes go through the link: commands are recorded in Envoyees and answered by
    // the function below.
    LiaisonFactice liaison;
    GardeLiaison garde(&liaison);
    liaison.Serveur = [](CodeCommande code) {
        // The lengths are given explicitly because the creation answer contains zero bytes, which
        // would otherwise end the string. That answer is a byte 1 followed by 7 as a little-endian
        // 32-bit number; the other commands get the single byte 1.
        Repondre(code == CM_CREER_COMMENTAIREORIENTATION ? std::string("\x01\x07\x00\x00\x00", 5)
                                                         : std::string("\x01", 1));
    };
    ASSERT_TRUE(CreerCommentaireOrientation("Bac pro", eleve));
    ASSERT_TRUE(TableCommentaireOrientation::AllerA(numero));
    ASSERT_TRUE(ModifierLibelleCommentaireOrientation("Autre"));
    // The seek fails before any command is built, which is why three commands are counted below
    // and not four.
    EXPECT_FALSE(SupprimerCommentaireOrientationParNumero(numero + 5)) << "a free record number";
    EXPECT_TRUE(SupprimerCommentaireOrientationParNumero(numero));
    ASSERT_EQ(liaison.Envoyees.size(), 3u);
    EXPECT_EQ(liaison.Envoyees[0].Code, CM_CREER_COMMENTAIREORIENTATION);
    EXPECT_EQ(liaison.Envoyees[0].Parametre, 0u);
    ASSERT_EQ(liaison.Envoyees[0].Arguments.size(), 260u);
    EXPECT_EQ(LecteurOctets(liaison.Envoyees[0].Arguments).ChaineCourteA(0, 255), "Bac pro");
    // The identifier 61 is sent, not the pupil's record number.
    EXPECT_EQ(LecteurOctets(liaison.Envoyees[0].Arguments).U32A(256), 61u);
    EXPECT_EQ(liaison.Envoyees[1].Code, CM_MODIFIER_LIBELLE_COMMENTAIREORIENTATION);
    EXPECT_EQ(liaison.Envoyees[1].Parametre, 1u);
    // The block keeps its full size however short the text: one length byte plus 255.
    EXPECT_EQ(liaison.Envoyees[1].Arguments.size(), 256u);
    EXPECT_EQ(liaison.Envoyees[2].Code, CM_SUPPRIMER_COMMENTAIREORIENTATION);
    EXPECT_EQ(liaison.Envoyees[2].Parametre, 1u);
    EXPECT_TRUE(liaison.Envoyees[2].Arguments.empty());
    // The server accepted a creation and a deletion, yet the one local comment is still there.
    EXPECT_EQ(TableCommentaireOrientation::Nombre(), 1u) << "nothing changes before the main server's orders";
}

} // namespace
