/*
 * Tests the stock comment tables and the merge that fills them, from raw bytes to the resulting
 * records. Small builders write each record at fixed offsets, so the layouts are checked against
 * bytes and not against the tables' own field lists. The merge tests share a fixture whose
 * teachers 81 and 82 become record numbers 1 and 2, and they compare the whole content through
 * Contenu. The last two tests send the orders themselves, with a fake link standing for the main
 * server and a manual clock for the wait.
 */
#include "tables/KelFusionBaseProfesseur.h"

#include "base/AideTestsEcole.h"
#include "base/AideTestsReplique.h"
#include "base/KelParametre.h"
#include "foundation/Horloge.h"
#include "foundation/Octets.h"
#include "foundation/Version.h"
#include "link/AideTestsTables.h"
#include "tables/KelAppreciationGenerique.h"
#include "tables/KelFamilleGenerique.h"
#include "tables/KelVersionFichierImporte.h"
#include "testing/TourSuivant.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace aide_ecole;
using namespace aide_replique;
using namespace aide_tables;

namespace {

// Families (".FGN", 64 bytes): identifier 0, indicator 4, kind 5, name
// string[50] at 6, unused 57-59, teacher's identifier 60.
std::string Famille(uint32_t identifiant, uint8_t indicateur, uint8_t genre, std::string_view nom, uint32_t professeur)
{
    // The full size is given first, so the unused bytes keep their place. The name takes a length
    // byte and 50 characters, bytes 6 to 56.
    EcrivainOctets e(64);
    e.U32A(0, identifiant);
    e.U8A(4, indicateur);
    e.U8A(5, genre);
    e.ChaineCourteA(6, nom, 50);
    e.U32A(60, professeur);
    return e.Prendre();
}
// Stock comments (".AGN", 272 bytes): identifier 0, indicator 4, unused
// 5-7, family's identifier 8, text string[255] at 12, teacher's identifier 268.
std::string Commentaire(uint32_t identifiant, uint8_t indicateur, uint32_t famille, std::string_view texte,
                        uint32_t professeur)
{
    // The text takes 1 + 255 bytes, 12 to 267, which puts the teacher at 268.
    EcrivainOctets e(272);
    e.U32A(0, identifiant);
    e.U8A(4, indicateur);
    e.U32A(8, famille);
    e.ChaineCourteA(12, texte, 255);
    e.U32A(268, professeur);
    return e.Prendre();
}

TEST(StockCommentsOctetsTest, BothBlocksReadAndWriteBackWithTheirReferences)
{
    GardeUnite familles(TableFamilleGenerique::Operations());
    GardeUnite commentaires(TableAppreciationGenerique::Operations());
    RepliqueDeTest base;
    // Teachers are loaded first, and families before comments, because each block's references are
    // identifiers that must find their records.
    VerifierBlocRelu(FichierProfesseur, BlocDeTable(FichierProfesseur, {Cible(FichierProfesseur, 81)}), [] {});
    // Both strings fill their fields to the last character, so a length wrong by one would show.
    const std::string nom(50, 'n'), texte(255, 't');
    VerifierBlocRelu(FichierFamilleGenerique,
                     BlocDeTable(FichierFamilleGenerique, {Famille(11, 2, 3, nom, 81), Famille(12, 0, 1, "Commun", 0)}),
                     [&] {
                         ASSERT_TRUE(TableFamilleGenerique::ChercherParIdentifiant(11));
                         const EnregistrementFamilleGenerique &f = TableFamilleGenerique::Courant();
                         EXPECT_EQ(f.Indicateur, 2);
                         EXPECT_EQ(f.Genre, 3);
                         EXPECT_EQ(LireChaineCourte(f.Nom, 50), nom);
                         // The block says identifier 81; in memory the reference is that teacher's
                         // record number, 1.
                         EXPECT_EQ(f.Professeur, 1u);
                     });
    VerifierBlocRelu(FichierAppreciationGenerique,
                     BlocDeTable(FichierAppreciationGenerique,
                                 {Commentaire(21, 4, 11, texte, 81), Commentaire(22, 0, 12, "Bien", 0)}),
                     [&] {
                         ASSERT_TRUE(TableAppreciationGenerique::ChercherParIdentifiant(21));
                         const EnregistrementAppreciationGenerique &a = TableAppreciationGenerique::Courant();
                         EXPECT_EQ(a.Indicateur, 4);
                         // Likewise family 11, the first of its block, is record 1.
                         EXPECT_EQ(a.Famille, 1u);
                         EXPECT_EQ(LireChaineCourte(a.Libelle, 255), texte);
                         EXPECT_EQ(a.Professeur, 1u);
                     });
}

TEST(VersionsTest, LowerVersionsNumberByNumber)
{
    // VersionBase is global, so it is put back at the end; the checks in between are EXPECT, which
    // do not leave the test before that.
    const TypeVersion avant = VersionBase;
    const struct {
        int32_t Base[4];
        bool Anterieure;
    } cas[] = {{{6, 9, 9, 9}, true}, {{7, 0, 0, 0}, false}, {{7, 0, 0, 1}, false}, {{6, 10, 0, 0}, true}};
    for (const auto &c : cas) {
        VersionBase.Numero1 = c.Base[0];
        VersionBase.Numero2 = c.Base[1];
        VersionBase.Numero3 = c.Base[2];
        VersionBase.Numero4 = c.Base[3];
        EXPECT_EQ(VersionBaseAnterieure(7, 0, 0, 0), c.Anterieure) << c.Base[0] << "." << c.Base[1];
        // The same cases go through the merged file's version, which has its own test function.
        VersionFichierImporte = {static_cast<uint32_t>(c.Base[0]), static_cast<uint32_t>(c.Base[1]),
                                 static_cast<uint32_t>(c.Base[2]), static_cast<uint32_t>(c.Base[3])};
        EXPECT_EQ(VersionFichierImporteAnterieure(7, 0, 0, 0), c.Anterieure);
    }
    VersionBase = avant;
}

// The merge: a school with two teachers (identifiers 81 and 82); the base
// header's teacher is 82.
class FusionBaseProfesseurTest : public ::testing::Test {
public:
    // Also called by hand after a reset of the base, so that the two teachers get record numbers 1
    // and 2 again.
    void SetUp() override
    {
        martin_ = InsererCible(FichierProfesseur, 81);
        durand_ = InsererCible(FichierProfesseur, 82);
        ASSERT_NE(durand_, 0u);
        // An identifier, unlike martin_ and durand_, which are record numbers.
        ProfesseurDeLaBase = 82;
    }
    // The value is global and would otherwise reach the tests that follow.
    void TearDown() override { ProfesseurDeLaBase = 0; }

    // A merge stream of a file of that version: the unused word, the header
    // (version, counts), then the records as given.
    static std::string Flux(std::array<uint16_t, 4> version, uint16_t familles, uint16_t commentaires,
                            const std::vector<std::string> &enregistrements)
    {
        // 66 bytes are the unused word and the 64-byte header; header words not written below
        // still take their place.
        EcrivainOctets e(66);
        // Not zero, so that a reader taking this word for the first number of the version would be
        // caught.
        e.U16A(0, 0xBEEF);
        for (size_t i = 0; i < 4; ++i)
            e.U16A(2 + 2 * i, version[i]);
        // Words 4 and 5 of the header, at bytes 10 and 12 once the unused word is counted.
        e.U16A(2 + 8, familles);
        e.U16A(2 + 10, commentaires);
        std::string flux = e.Prendre();
        // Nothing separates the records: the reader finds its way by the counts and the sizes of
        // the version alone.
        for (const std::string &r : enregistrements)
            flux += r;
        return flux;
    }
    // Family records of the old layouts: 52 bytes (kind 0, name 1), 53 (and
    // the personal flag 52), 60 (identifier 0, kind 4, name 5, teacher 56).
    static std::string FamilleV1(uint8_t genre, std::string_view nom, int personnel = -1)
    {
        // The default -1 means a layout without the flag: 1 byte of kind and 51 of name make 52. A
        // flag of 0 or 1 adds byte 52.
        EcrivainOctets e(personnel < 0 ? 52 : 53);
        e.U8A(0, genre);
        e.ChaineCourteA(1, nom, 50);
        if (personnel >= 0)
            e.U8A(52, static_cast<uint8_t>(personnel));
        return e.Prendre();
    }
    static std::string FamilleV5(uint32_t identifiant, uint8_t genre, std::string_view nom, uint32_t professeur)
    {
        // The name takes bytes 5 to 55, with no gap before the teacher at 56.
        EcrivainOctets e(60);
        e.U32A(0, identifiant);
        e.U8A(4, genre);
        e.ChaineCourteA(5, nom, 50);
        e.U32A(56, professeur);
        return e.Prendre();
    }
    // Stock-comment records: 260 bytes (family 0, text 4), 264 (and the
    // personal flag 260), 268 (unused 0, family 4, text 8, teacher 264).
    static std::string CommentaireV1(uint32_t famille, std::string_view texte, int personnel = -1)
    {
        // 4 bytes of family and 256 of text make 260; the flagged layout adds four bytes, of which
        // the flag is the first.
        EcrivainOctets e(personnel < 0 ? 260 : 264);
        e.U32A(0, famille);
        e.ChaineCourteA(4, texte, 255);
        if (personnel >= 0)
            e.U8A(260, static_cast<uint8_t>(personnel));
        return e.Prendre();
    }
    static std::string CommentaireV5(uint32_t famille, std::string_view texte, uint32_t professeur)
    {
        // The first four bytes are left unwritten, as this layout does not use them; the text ends
        // at 8 + 256 = 264, where the teacher begins.
        EcrivainOctets e(268);
        e.U32A(4, famille);
        e.ChaineCourteA(8, texte, 255);
        e.U32A(264, professeur);
        return e.Prendre();
    }
    // One family as the tests expect it. Equality covers the order of the comments too, so the
    // expected lists must follow the order of the walk.
    struct Vu {
        std::string Nom;
        uint32_t Professeur;
        std::vector<std::pair<std::string, uint32_t>> Commentaires; // text, teacher
        bool operator==(const Vu &) const = default;
    };
    // Each family with its stock comments, in identifier order.
    static std::vector<Vu> Contenu()
    {
        std::vector<Vu> vus;
        TableFamilleGenerique::Parcourir([&] {
            const EnregistrementFamilleGenerique f = TableFamilleGenerique::Courant();
            Vu v{LireChaineCourte(f.Nom, 50), f.Professeur, {}};
            // Comments refer to their family by record number, so it is noted before the inner
            // walk and compared with each comment's.
            const uint32_t numero = TableFamilleGenerique::Numero();
            TableAppreciationGenerique::Parcourir([&] {
                const EnregistrementAppreciationGenerique &a = TableAppreciationGenerique::Courant();
                if (a.Famille == numero)
                    v.Commentaires.emplace_back(LireChaineCourte(a.Libelle, 255), a.Professeur);
                // False carries the walk on to the next record; true would end it.
                return false;
            });
            vus.push_back(v);
            return false;
        });
        return vus;
    }

    // Members are built in this order and destroyed in reverse, so both units are in place before
    // base_ and outlast it.
    GardeUnite familles_{TableFamilleGenerique::Operations()};
    GardeUnite commentaires_{TableAppreciationGenerique::Operations()};
    RepliqueDeTest base_;
    uint32_t martin_ = 0, durand_ = 0;
};

TEST_F(FusionBaseProfesseurTest, EachVersionIsReadInItsLayout)
{
    // One merge for each layout. In the expected content, teacher 1 is the one the merge is made
    // for, 2 the one of the base's header and 0 nobody.
    const struct Cas {
        const char *Nom;
        std::string Flux;
        bool Personnel;
        std::vector<Vu> Attendu;
    } cas[] = {
        // Before 1.1.0.3: no identifiers; the family's rank is its identifier,
        // its teacher the base's; the comments take the merge's teacher.
        {"1.1.0.2", Flux({1, 1, 0, 2}, 1, 2, {FamilleV1(1, "Travail"), CommentaireV1(1, "Serieux"),
                                              CommentaireV1(1, "Peut mieux faire")}),
         false,
         {{"Travail", 2, {{"Serieux", 1}, {"Peut mieux faire", 1}}}}},
        // Version 4: the personal flags choose the teacher or nobody.
        {"4.0.0.0", Flux({4, 0, 0, 0}, 1, 2, {FamilleV1(1, "Conduite", 0), CommentaireV1(1, "Calme", 1),
                                              CommentaireV1(1, "Bavard", 0)}),
         false,
         {{"Conduite", 0, {{"Calme", 1}, {"Bavard", 0}}}}},
        // Version 5: the older layouts; with the personal flag the family's
        // identifier 7 is translated to the one it gets here.
        {"5.2.0.0", Flux({5, 2, 0, 0}, 1, 1, {FamilleV5(7, 1, "Oral", 81), CommentaireV5(7, "Participe", 82)}),
         true,
         {{"Oral", 1, {{"Participe", 1}}}}},
        // Version 6: the current layouts; with the personal flag the records
        // are the teacher's and the file's family identifier is translated.
        {"6.0.0.0", Flux({6, 0, 0, 0}, 1, 1, {Famille(300, 9, 1, "Ecrit", 82), Commentaire(5, 9, 300, "Soigne", 82)}),
         true,
         {{"Ecrit", 1, {{"Soigne", 1}}}}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.Nom);
        // Each case needs an empty base, because the whole content is compared; the teachers are
        // then inserted again under the same record numbers.
        base_.Reinitialiser();
        SetUp();
        ASSERT_TRUE(IntegrerBaseProfesseur(c.Flux, martin_, c.Personnel));
        EXPECT_EQ(Contenu(), c.Attendu);
        // The case's name begins with the first number of its version: '5' - '0' gives 5. This
        // holds for one digit only.
        EXPECT_EQ(VersionFichierImporte[0], static_cast<uint32_t>(c.Nom[0] - '0'));
    }
}

TEST_F(FusionBaseProfesseurTest, WithThePersonalFlagAnExistingSharedFamilyIsTaken)
{
    ASSERT_TRUE(CreerFamilleGenerique(1, "Travail", 0));
    // The creation just made left the family current, so its number can be read here.
    ASSERT_TRUE(CreerAppreciationGenerique(TableFamilleGenerique::Numero(), "Bon travail", 0));
    // Family 300 differs from the shared "Travail" in case alone and is translated to it; 301
    // matches nothing and is made. The comments then follow their families' identifiers, whatever
    // teacher the file gives.
    const std::string flux = Flux({6, 0, 0, 0}, 2, 3,
                                  {Famille(300, 0, 1, "TRAVAIL", 82), Famille(301, 0, 1, "Oral", 82),
                                   Commentaire(1, 0, 300, "Excellent", 82), Commentaire(2, 0, 301, "Participe", 82),
                                   Commentaire(3, 0, 300, "bon TRAVAIL", 0)});
    ASSERT_TRUE(IntegrerBaseProfesseur(flux, martin_, true));
    // The shared family keeps teacher 0 while the comments added to it belong to teacher 1. "bon
    // TRAVAIL" stands beside "Bon travail" because their teachers differ.
    EXPECT_EQ(Contenu(), (std::vector<Vu>{{"Travail", 0, {{"Bon travail", 0}, {"Excellent", 1}, {"bon TRAVAIL", 1}}},
                                          {"Oral", 1, {{"Participe", 1}}}}));
    // Here the family, the teacher and, ignoring case, the text all match the first comment.
    EXPECT_FALSE(CreerAppreciationGenerique(1, "BON TRAVAIL", 0)) << "a text once per family and teacher";
}

TEST_F(FusionBaseProfesseurTest, AStreamTooShortForItsCountsMakesNothing)
{
    // 66 + 64 + 2 * 272 = 674 bytes in all.
    const std::string complet = Flux({6, 0, 0, 0}, 1, 2,
                                     {Famille(300, 0, 1, "Ecrit", 0), Commentaire(1, 0, 300, "Un", 0),
                                      Commentaire(2, 0, 300, "Deux", 0)});
    // The cuts leave 673 bytes, one short of the last comment; 402, without that comment; 130, the
    // header and the family alone; and 60, less than the header.
    for (size_t coupe : {size_t{1}, size_t{272}, complet.size() - 64 - 66, size_t{complet.size() - 60}}) {
        SCOPED_TRACE(coupe);
        EXPECT_FALSE(IntegrerBaseProfesseur(complet.substr(0, complet.size() - coupe), martin_, false));
        // The first three cuts leave the family whole, so an empty table shows that both counts
        // are checked before anything is made.
        EXPECT_EQ(TableFamilleGenerique::Nombre(), 0u);
        EXPECT_EQ(TableAppreciationGenerique::Nombre(), 0u);
    }
    // The comment reader is called directly, with version 6 still set by the merges above. It gets
    // 164 bytes where one comment needs 272, and must check this by itself.
    LecteurOctets court(std::string_view(complet).substr(66, 64 + 100));
    EXPECT_FALSE(ImporterAppreciationGeneriqueDepuisFlux(court, 1, 0, false));
    EXPECT_EQ(TableAppreciationGenerique::Nombre(), 0u);
}

TEST_F(FusionBaseProfesseurTest, TheOrdersAndTheMainServersAnswer)
{
    const std::string flux = Flux({6, 0, 0, 0}, 1, 0, {Famille(300, 0, 1, "Ecrit", 0)});
    // 0x51 is 81, low byte first. The length is given because the literal holds zero bytes.
    std::string bloc = flux + std::string("\x51\x00\x00\x00", 4); // teacher 81
    const auto *octets = reinterpret_cast<const uint8_t *>(bloc.data());
    EXPECT_FALSE(TraiterOrdreFusion(CM_IMPORTER_FICHIER_APPRECIATION, 0, 3, octets)) << "shorter than 4 bytes";
    // A code outside the three orders is refused without its block being looked at.
    EXPECT_FALSE(TraiterOrdreFusion(CM_MODIFIER_COMPTEURS_ARTICLES, 0, 0, nullptr));

    // With this link in place the merge goes to the main server instead of being made here.
    LiaisonFactice liaison;
    GardeLiaison garde(&liaison);
    const struct {
        const char *Nom;
        bool Envoi;
        const char *Reponse; // status, then the reply byte
        bool Resultat;
    } cas[] = {
        {"accepted", true, "\x01\x00", true},
        {"refused by its reply", true, "\x01\x01", false},
        {"refused", true, "\x00", false},
        {"never sent", false, "", false},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Nom);
        liaison.Envoyees.clear();
        liaison.EnvoiPossible = c.Envoi;
        // The length is worked out because a zero byte would end the C string early: nothing when
        // not sent, the status alone when it is 0, otherwise the status and the reply byte.
        const std::string reponse(c.Reponse, c.Envoi ? (c.Reponse[0] != 0 ? 2 : 1) : 0);
        // The reply is captured by value, so the function kept in the link does not depend on this
        // turn's local string.
        liaison.Serveur = [reponse](CodeCommande) { Repondre(reponse); };
        EXPECT_EQ(TraiterOrdreFusion(CM_IMPORTER_FICHIER_APPRECIATION, 1, static_cast<uint32_t>(bloc.size()), octets),
                  c.Resultat);
        if (c.Envoi) {
            ASSERT_EQ(liaison.Envoyees.size(), 1u);
            EXPECT_EQ(liaison.Envoyees[0].Parametre, 1u);
            // On its way the teacher goes from identifier 81 to record 1 and back to 81, so the
            // block sent equals the one received.
            EXPECT_EQ(liaison.Envoyees[0].Arguments, bloc) << "the stream and the teacher's identifier";
        }
    }
    // Holds for the accepted request too: the callback that reads the stream locally has not run.
    EXPECT_EQ(TableFamilleGenerique::Nombre(), 0u) << "nothing changes before the main server's orders";
}

TEST_F(FusionBaseProfesseurTest, TheWaitEndsWithTheEndOrderOrAfterItsBound)
{
    // Time moves only when the test advances it, so the bound of half an hour costs no real
    // waiting.
    HorlogeManuelle horloge(0, 1000);
    GardeHorloge gardeHorloge(&horloge);
    // This flag is cleared when the next wait begins, which is why the following line has to send
    // another end order.
    EXPECT_TRUE(TraiterOrdreFusion(CM_FIN_TRAITEMENT_IMPORT_BASE_PROF, 0, 0, nullptr)) << "no merge under way";
    // Queued before the wait, since the call below does not return until the order has been
    // handled among its events.
    ExecuterAuTourSuivant([] { TraiterOrdreFusion(CM_FIN_TRAITEMENT_IMPORT_BASE_PROF, 0, 0, nullptr); });
    EXPECT_TRUE(TraiterOrdreFusion(CM_DEBUT_TRAITEMENT_IMPORT_BASE_PROF, 0, 0, nullptr));
    // Advancing by exactly the bound is enough: the loop runs while the clock is below the limit
    // and stops on reaching it.
    ExecuterAuTourSuivant([&horloge] { horloge.Avancer(DureeMaximaleFusionMs); });
    EXPECT_FALSE(AttendreFinFusion()) << "no end order: the wait is bounded";
}

} // namespace
