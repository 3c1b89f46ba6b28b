/*
 * Checks the orientation entries from three sides: the stored block, the effect of the commands on
 * the table, and the bytes sent to a main server. The table tests share a fixture that inserts one
 * pupil and one comment and records the comment deletions asked for. Where a server is needed, a
 * fake link answers with a chosen reply and keeps the commands it received, so both acceptance and
 * refusal can be played.
 */
#include "base/KelOrientationEleve.h"

#include "base/AideTestsEcole.h"
#include "base/AideTestsReplique.h"
#include "base/KelRelationClasseEleve.h"
#include "foundation/Octets.h"
#include "foundation/Traduc.h"
#include "link/AideTestsTables.h"
#include "testing/GardeCrochets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace aide_ecole;
using namespace aide_replique;
using namespace aide_tables;

namespace {

// Orientation entries (".ORE", 48 bytes): identifier 0, kind 4, unused
// 5-7, pupil identifier 8, step 12, unused 13-15, rank 16, identifiers of
// the orientation 20, speciality 24, host establishment 28, option 32,
// comment 36, zone 40; opinion 44, unused 45-47.
std::string DisqueOrientation(uint32_t identifiant, uint32_t eleve, uint8_t etape, uint32_t rang)
{
    EcrivainOctets e(48);
    e.U32A(0, identifiant);
    e.U32A(8, eleve);
    e.U8A(12, etape);
    e.U32A(16, rang);
    // The six references hold identifiers, each naming the second record of its target table as
    // the reading test loads it. After reading they must all have become record number 2.
    e.U32A(20, 66);
    e.U32A(24, 70);
    e.U32A(28, 74);
    e.U32A(32, 72);
    e.U32A(36, 71);
    e.U32A(40, 73);
    e.U8A(44, AvisReserve);
    return e.Prendre();
}

TEST(OrientationEleveOctetsTest, TheBlockReadsAndWritesBackWithEveryReference)
{
    RepliqueDeTest base;
    // The pupil and the other target tables are loaded before the entries, so the identifiers in
    // the entries have records to resolve to.
    VerifierBlocRelu(FichierEleve, BlocDeTable(FichierEleve, {Cible(FichierEleve, 31)}), [] {});
    for (uint32_t ligne : {FichierOrientation, FichierSpecialite, FichierCommentaireOrientation, FichierOption,
                           FichierZone, FichierEtablissementAccueil})
        VerifierBlocRelu(ligne, BlocDeTable(ligne, {Cible(ligne, 1), Cible(ligne, ligne)}), [] {});
    VerifierBlocRelu(FichierOrientationEleve,
                     BlocDeTable(FichierOrientationEleve, {DisqueOrientation(5, 31, 1, 2), DisqueOrientation(6, 31, 4, 1)}),
                     [] {
                         // Pupil identifier 31 is the first pupil loaded, hence record 1. The call
                         // asks for rank 2 at step 1, which is entry 5.
                         ASSERT_TRUE(ChercherOrientationEleve(1, 2, 1));
                         const EnregistrementOrientationEleve &o = TableOrientationEleve::Courant();
                         EXPECT_EQ(o.Identifiant, 5u);
                         EXPECT_EQ(o.Orientation, 2u);
                         EXPECT_EQ(o.Specialite, 2u);
                         EXPECT_EQ(o.EtablissementAccueil, 2u);
                         EXPECT_EQ(o.Option, 2u);
                         EXPECT_EQ(o.Commentaire, 2u);
                         EXPECT_EQ(o.Zone, 2u);
                         EXPECT_EQ(o.Avis, AvisReserve);
                         EXPECT_EQ(o.SaisieWeb, 0);
                         // Rank 2 exists at step 1 only, so the same pupil and rank at step 2 must
                         // fail and also drop the entry found just before.
                         EXPECT_FALSE(ChercherOrientationEleve(1, 2, 2));
                         EXPECT_EQ(TableOrientationEleve::Numero(), 0u) << "no current entry when none";
                     });
}

// Fixture with one pupil and one orientation comment in a fresh base. The deletion hook only notes
// the record numbers it is given, so the tests can tell whether a comment deletion was asked for;
// the comment itself is not removed.
class OrientationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        eleve_ = InsererCible(FichierEleve, 31);
        commentaire_ = InsererCible(FichierCommentaireOrientation, 80);
        ASSERT_NE(commentaire_, 0u);
        CrochetsOrientationEleve.SupprimerCommentaireOrientationParNumero = [this](uint32_t c) {
            supprimes_.push_back(c);
        };
    }
    // A recording fake of the comments' unit, the real hook put back at the end.
    GardeCrochets<CrochetsOrientationEleveBase> gardeCrochets_{CrochetsOrientationEleve};

    RepliqueDeTest base_;
    uint32_t eleve_ = 0, commentaire_ = 0;
    std::vector<uint32_t> supprimes_;
};

TEST_F(OrientationsTest, AWishTypedTwiceForTheSameStepAndRankIsRefused)
{
    ASSERT_TRUE(CreerOrientationEleve(eleve_, 1, 1, true));
    EXPECT_EQ(TableOrientationEleve::Courant().SaisieWeb, 1) << "kept in memory";
    EXPECT_EQ(TableOrientationEleve::Courant().Eleve, eleve_);
    // 75 is the Compteur of the entries' descriptor, so this is the counter that new entries draw
    // their identifiers from.
    const uint32_t compteur = IdentifiantsBase[0][75];
    EXPECT_FALSE(CreerOrientationEleve(eleve_, 1, 1, true));
    EXPECT_EQ(IdentifiantsBase[0][75], compteur) << "the identifier is given back";
    // The same step with another rank is a different key, so this one is accepted.
    ASSERT_TRUE(CreerOrientationEleve(eleve_, 1, 2, true));
    EXPECT_FALSE(CreerOrientationEleve(99, 1, 3, true)) << "no such pupil";
    // Written and read again, the web flag is gone.
    ASSERT_TRUE(base_.Relire(RepliqueDeTest::Ecrire()));
    ASSERT_TRUE(ChercherOrientationEleve(eleve_, 1, 1));
    // The flag is declared MemoireSeule and has no place in the 48 bytes on disk.
    EXPECT_EQ(TableOrientationEleve::Courant().SaisieWeb, 0);
}

TEST_F(OrientationsTest, DeletingAnEntryThenItsCommentAnswersWhetherItWasDone)
{
    ASSERT_TRUE(CreerOrientationEleve(eleve_, 1, 1, true));
    EnregistrementOrientationEleve o = TableOrientationEleve::Courant();
    // The change is made on a copy, since ModifierOrientationEleve takes the whole record and
    // replaces the current entry with it.
    o.Commentaire = commentaire_;
    o.Avis = AvisFavorable;
    ASSERT_TRUE(ModifierOrientationEleve(o));
    ASSERT_TRUE(ChercherOrientationEleve(eleve_, 1, 1));
    EXPECT_EQ(TableOrientationEleve::Courant().Avis, AvisFavorable);
    EXPECT_TRUE(SupprimerOrientationEleve());
    EXPECT_EQ(TableOrientationEleve::Nombre(), 0u);
    EXPECT_EQ(supprimes_, std::vector<uint32_t>{commentaire_}) << "after the entry";

    // Refused by the main server: the comment stays.
    supprimes_.clear();
    ASSERT_TRUE(CreerOrientationEleve(eleve_, 2, 1, false));
    // The copy is taken again from the new entry; its identifier is compared below with the
    // parameter of the deletion command.
    o = TableOrientationEleve::Courant();
    o.Commentaire = commentaire_;
    ASSERT_TRUE(ModifierOrientationEleve(o));
    // The fake link is installed only now, so the creation and the change above are not among the
    // commands it records.
    LiaisonFactice liaison;
    GardeLiaison garde(&liaison);
    // A single zero byte is the server's refusal; the reply of 1 further down is its acceptance.
    liaison.Serveur = [](CodeCommande) { Repondre(std::string(1, '\0')); };
    // The arguments are rank 1, then step 2.
    ASSERT_TRUE(ChercherOrientationEleve(eleve_, 1, 2));
    EXPECT_FALSE(SupprimerOrientationEleve());
    EXPECT_TRUE(supprimes_.empty());
    ASSERT_EQ(liaison.Envoyees.size(), 1u);
    EXPECT_EQ(liaison.Envoyees[0].Code, CM_SUPPRIMER_ORIENTATIONELEVE);
    // The command names the entry by its identifier, not by its record number.
    EXPECT_EQ(liaison.Envoyees[0].Parametre, o.Identifiant);
    liaison.Serveur = [](CodeCommande) { Repondre("\x01"); };
    // The refused deletion left the entry current, so it can be deleted without a new search.
    EXPECT_TRUE(SupprimerOrientationEleve(false));
    EXPECT_TRUE(supprimes_.empty()) << "not asked";
}

TEST_F(OrientationsTest, TheCreationSentCarriesTheWebFlagApart)
{
    LiaisonFactice liaison;
    GardeLiaison garde(&liaison);
    // The length 5 is given explicitly because the reply contains zero bytes: built from the
    // literal alone, the string would stop after its first byte.
    liaison.Serveur = [](CodeCommande) { Repondre(std::string("\x01\x00\x00\x00\x00", 5)); };
    ASSERT_TRUE(CreerOrientationEleve(eleve_, 2, 3, true));
    EcrivainOctets attendu(12);
    // The pupil goes out as identifier 31, although the call was given the record number eleve_.
    attendu.U32A(0, 31);
    // Rank comes before step in the command, the opposite of the call: rank 3 at offset 4, step 2
    // at offset 8, then the web flag at 9.
    attendu.U32A(4, 3);
    attendu.U8A(8, 2);
    attendu.U8A(9, 1);
    ASSERT_EQ(liaison.Envoyees.size(), 1u);
    EXPECT_EQ(liaison.Envoyees[0].Code, CM_CREER_ORIENTATIONELEVE);
    EXPECT_EQ(liaison.Envoyees[0].Arguments, attendu.Octets());
}

TEST(OrientationEleveTest, OpinionLabels)
{
    // The text starts non-empty so that a value left alone can be told from one that was cleared.
    std::string texte = "avant";
    LibelleAvisOrientation(4, texte);
    EXPECT_EQ(texte, "avant") << "an unknown opinion leaves the text";
    LibelleCourtAvisOrientation(7, texte);
    EXPECT_EQ(texte, "avant");
    LibelleCourtAvisOrientation(AvisAucun, texte);
    EXPECT_EQ(texte, "");
    LibelleCourtAvisOrientation(AvisDefavorable, texte);
    EXPECT_EQ(texte, Traduire("KelOrientationEleveDef"));
    LibelleAvisOrientation(AvisReserve, texte);
    EXPECT_EQ(texte, Traduire("KelOrientationEleveReserve"));
    LibelleAvisOrientation(AvisAucun, texte);
    EXPECT_EQ(texte, Traduire("KelOrientationEleveAucun"));
    // Unlike the short label, the long label for no opinion is a real text. This also shows that
    // the comparison above did not merely match two empty strings.
    EXPECT_FALSE(texte.empty());
}

} // namespace
