/*
 * Checks the chosen-answer bits, then the creation and change of answers on both paths, and
 * finally the 40-byte disk record. The fixture fills a test replica with one pupil, two items and
 * one text through orders, and a fake link plays the main server. With ViaServeur false a command
 * changes the replica directly; with it true the request is captured and the fake server's reply
 * decides the outcome. Commands take record numbers, whereas orders, requests and disk blocks
 * carry identifiers, so many checks compare the two.
 */
#include "tables/KelInternetReponseQuestionnaire.h"

#include "base/AideTestsReplique.h"
#include "foundation/Octets.h"
#include "link/AideTestsTables.h"
#include "tables/KelInternetInformationsDiverses.h"
#include "tables/KelTexte.h"
#include "tables/UnitesTables.h"

#include <gtest/gtest.h>

using namespace aide_replique;
using namespace aide_tables;

namespace {

// Must equal Compteur in the table's descriptor; it selects the slot of IdentifiantsBase where the
// last identifier given is read.
constexpr int32_t CompteurReponses = 105;

struct Inscription {
    Inscription() { InscrireUnitesTables(); }
};

// An information item (720 bytes): identifier 0, title string[254] at 12.
std::string Information(uint32_t identifiant, std::string_view titre)
{
    EcrivainOctets d(720);
    d.U32A(0, identifiant);
    d.ChaineCourteA(12, titre, 254);
    return d.Prendre();
}

// A pupil as the base stream carries it: its identifier, nothing else.
std::string Eleve(uint32_t identifiant)
{
    // Registry rows are numbered from 1 and the array from 0, hence the - 1.
    EcrivainOctets d(LignesRegistre[FichierEleve - 1].TailleDisque);
    d.U32A(0, identifiant);
    return d.Prendre();
}

std::string Piece(uint32_t identifiant, std::string_view texte)
{
    // The text is a string[255]: length byte at 4, characters at 5 to 259 of the 264 bytes.
    EcrivainOctets d(264);
    d.U32A(0, identifiant);
    d.ChaineCourteA(4, texte, 255);
    return d.Prendre();
}

// Turns an identifier into a record number, or 0 when it is not found. The search moves the
// table's current record, so tests that check positions set them afterwards.
uint32_t Numero(uint32_t ligne, uint32_t identifiant)
{
    TableIndexee table = TableDeLigne(ligne);
    return ChercherParIdentifiant(table, identifiant) ? NumeroEnregistrementCourant(table) : 0;
}

TEST(ReponsesEnumereesTest, AnswerNIsBitNOfTheBlockFromTheLowestBitOfTheFirstByte)
{
    ReponsesEnumerees r{};
    ChoisirReponse(r, 1);
    ChoisirReponse(r, 8);
    ChoisirReponse(r, 55);
    ChoisirReponse(r, 0);  // answers start at 1
    ChoisirReponse(r, 56); // past the block
    // Answer 1 is bit 1 of byte 0 (0x02), 8 is bit 0 of byte 1 (0x01) and 55 is bit 7 of byte 6
    // (0x80); 0 and 56 leave no trace.
    EXPECT_EQ(r, (ReponsesEnumerees{0x02, 0x01, 0, 0, 0, 0, 0x80}));
    EXPECT_TRUE(ReponseChoisie(r, 8));
    EXPECT_FALSE(ReponseChoisie(r, 2));
    EXPECT_FALSE(ReponseChoisie(r, 0));
    // Answer 99 would be in byte 12, so the range has to be tested before the block is read.
    EXPECT_FALSE(ReponseChoisie(r, 99));
}

class ReponsesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        liaison_.ViaServeur = false;
        EnvoyerOrdre(Ordre(0, NumerosRegistre[FichierEleve - 1], 200, Eleve(70)));
        EnvoyerOrdre(Ordre(0, TableInternetInformationsDiverses::NumeroRegistre(), 720, Information(11, "Sortie")));
        // The second item goes to another position, 1440 being twice the record size of 720.
        EnvoyerOrdre(
            Ordre(0, TableInternetInformationsDiverses::NumeroRegistre(), 1440, Information(12, "Ateliers")));
        EnvoyerOrdre(Ordre(0, TableTexte::NumeroRegistre(), 264, Piece(5, "Rien \xE0 signaler")));
        eleve_ = Numero(FichierEleve, 70);
        sortie_ = Numero(FichierInternetInformationsDiverses, 11);
        ateliers_ = Numero(FichierInternetInformationsDiverses, 12);
        texte_ = Numero(FichierTexte, 5);
        // A zero here would be accepted as "no reference", and the tests would then pass or fail
        // for the wrong reason.
        ASSERT_TRUE(eleve_ != 0 && sortie_ != 0 && ateliers_ != 0 && texte_ != 0);
        ChoisirReponse(deux_, 2);
    }

    // Members are built in this order: the units are registered before the replica exists, and the
    // link exists before the guard takes its address. Destruction runs in reverse, so the guard
    // goes before the link.
    Inscription inscription_;
    RepliqueDeTest base_;
    LiaisonFactice liaison_;
    GardeLiaison garde_{&liaison_};
    uint32_t eleve_ = 0, sortie_ = 0, ateliers_ = 0, texte_ = 0;
    ReponsesEnumerees deux_{};
};

TEST_F(ReponsesTest, ALocalAnswerTakesTheNextIdentifierAndKeepsThePositionsOfTheTablesItNames)
{
    // Both tables are placed away from the records the answer names, sortie_ and texte_, so a
    // position that was not restored would be seen below.
    TableInternetInformationsDiverses::AllerA(ateliers_);
    TableTexte::AllerA(0); // no current piece
    ASSERT_TRUE(CreerInternetReponseQuestionnaire(sortie_, eleve_, deux_, 46000.75, texte_, true));
    const EnregistrementInternetReponseQuestionnaire &r = TableInternetReponseQuestionnaire::Courant();
    // The counter starts at 0, so the first local answer takes 1 and the slot then holds 1.
    EXPECT_EQ(r.Identifiant, 1u);
    EXPECT_EQ(IdentifiantsBase[0][CompteurReponses], 1u);
    EXPECT_EQ(r.Information, sortie_);
    EXPECT_EQ(r.Eleve, eleve_);
    EXPECT_EQ(r.DateReponse, 46000.75);
    EXPECT_EQ(r.ReponseEnumeree, deux_);
    EXPECT_EQ(r.ReponseTextuelle, texte_);
    EXPECT_EQ(r.ReponseSurInternet, 1);
    EXPECT_EQ(base_.Marques, 1);
    EXPECT_EQ(TableInternetInformationsDiverses::Numero(), ateliers_);
    EXPECT_EQ(TableTexte::Numero(), 0u);
    EXPECT_TRUE(liaison_.Envoyees.empty());

    // Zero record numbers are no references and are accepted.
    ASSERT_TRUE(CreerInternetReponseQuestionnaire(ateliers_, eleve_, {}, 46001, 0, false));
    EXPECT_EQ(TableInternetReponseQuestionnaire::Courant().Identifiant, 2u);
}

TEST_F(ReponsesTest, AnAnswerIsRefusedWithoutConsumingAnIdentifier)
{
    // Takes identifier 1 and the pair sortie_ and eleve_; every refusal below must leave the
    // counter and the count at 1.
    ASSERT_TRUE(CreerInternetReponseQuestionnaire(sortie_, eleve_, deux_, 46000, 0, true));
    // Each case has a single reason for refusal. The last three avoid the pair already answered,
    // so only the record that is not live can stop them.
    struct Cas {
        const char *Quoi;
        uint32_t Information, Eleve, Texte;
    } cas[] = {
        {"a second answer of the pupil to the item", sortie_, eleve_, 0},
        {"a pupil that is not live", ateliers_, eleve_ + 5, 0},
        {"an item that is not live", 99, eleve_, 0},
        {"a text that is not live", ateliers_, eleve_, texte_ + 3},
    };
    for (const Cas &c : cas) {
        EXPECT_FALSE(CreerInternetReponseQuestionnaire(c.Information, c.Eleve, deux_, 46000, c.Texte, true))
            << c.Quoi;
        EXPECT_EQ(IdentifiantsBase[0][CompteurReponses], 1u) << c.Quoi;
        EXPECT_EQ(TableInternetReponseQuestionnaire::Nombre(), 1u) << c.Quoi;
    }
    // Through the main server nothing is sent for a record that is not live.
    liaison_.ViaServeur = true;
    // The references are checked before the path is chosen, so the request list stays empty.
    EXPECT_FALSE(CreerInternetReponseQuestionnaire(ateliers_, eleve_ + 5, deux_, 46000, 0, true));
    EXPECT_TRUE(liaison_.Envoyees.empty());
    EXPECT_EQ(base_.Marques, 1);
}

TEST_F(ReponsesTest, ThroughTheServerTheAnswerTravelsAsIdentifiersAndIsFoundWhenTheReplyComes)
{
    liaison_.ViaServeur = true;
    // The fake server sends the new record as an order before it replies, so that answer 300 is
    // already in the replica when the command looks for it.
    liaison_.Serveur = [](CodeCommande) {
        EcrivainOctets d(40);
        d.U32A(0, 300);
        d.U32A(4, 12);
        d.U32A(8, 70);
        EnvoyerOrdre(Ordre(0, TableInternetReponseQuestionnaire::NumeroRegistre(), 40, d.Octets()));
        // The reply is a byte 1 followed by the identifier on four bytes, low byte first: 0x2C + 1
        // * 256 = 300.
        Repondre(std::string("\x01\x2C\x01\0\0", 5));
    };
    ReponsesEnumerees reponses{};
    // These numbers are 8k + 1 for k from 0 to 6, so each of the seven bytes gets bit 1 alone,
    // 0x02.
    for (uint32_t n : {1u, 9u, 17u, 25u, 33u, 41u, 49u})
        ChoisirReponse(reponses, n);
    TableTexte::AllerA(texte_);
    ASSERT_TRUE(CreerInternetReponseQuestionnaire(ateliers_, eleve_, reponses, 46002.5, texte_, true));
    EXPECT_EQ(TableInternetReponseQuestionnaire::Courant().Identifiant, 300u);
    // The identifier came from the server, so the local counter has not moved.
    EXPECT_EQ(IdentifiantsBase[0][CompteurReponses], 0u);
    EXPECT_EQ(TableTexte::Numero(), texte_) << "positions kept on this path too";
    ASSERT_EQ(liaison_.Envoyees.size(), 1u);
    const LiaisonFactice::Requete &r = liaison_.Envoyees[0];
    EXPECT_EQ(r.Code, CM_CREER_INTERNETREPONSEQUEST);
    EXPECT_EQ(r.Parametre, 0u);
    // The arguments join disk bytes 4 to 11, 16 to 31 and 32 to 39, that is 8 + 16 + 8 = 32.
    ASSERT_EQ(r.Arguments.size(), 32u);
    LecteurOctets l(r.Arguments);
    // Record numbers were passed in, but identifiers must travel: 12, 70 and, further on, 5.
    EXPECT_EQ(l.U32A(0), 12u) << "item identifier";
    EXPECT_EQ(l.U32A(4), 70u) << "pupil identifier";
    EXPECT_EQ(l.F64A(8), 46002.5);
    EXPECT_EQ(l.OctetsA(16, 7), std::string("\x02\x02\x02\x02\x02\x02\x02", 7));
    EXPECT_EQ(l.U32A(24), 5u) << "free-text identifier";
    EXPECT_EQ(l.U8A(28), 1);
}

// The three changes of the current answer: the code, the argument bytes
// sent with the answer's identifier, and the field each changes locally.
TEST_F(ReponsesTest, ChangesOfTheCurrentAnswerOnBothPaths)
{
    // Starts with no chosen answer, no web flag and another date, so each change below makes a
    // visible difference.
    ASSERT_TRUE(CreerInternetReponseQuestionnaire(sortie_, eleve_, {}, 46000, 0, false));
    ReponsesEnumerees trois{};
    ChoisirReponse(trois, 3);
    // Argument bytes go low byte first: 46010.25 is the double 0x40E6774800000000, and answer 3 is
    // bit 3 of the first byte, 0x08.
    struct Cas {
        std::function<bool()> Commande;
        CodeCommande Code;
        std::string Arguments;
        std::function<bool(const EnregistrementInternetReponseQuestionnaire &)> Applique;
    } cas[] = {
        {[] { return ModifierInternetReponseQuestionnaireDateReponse(46010.25); },
         CM_MODIFIER_DATEREPONSE_INTERNETREPONSEQUEST, std::string("\0\0\0\0\x48\x77\xE6\x40", 8),
         [](const auto &r) { return r.DateReponse == 46010.25; }},
        {[&] { return ModifierInternetReponseQuestionnaireReponseEnumere(trois); },
         CM_MODIFIER_REPONSEENUMERE_INTERNETREPONSEQUEST, std::string("\x08\0\0\0\0\0\0", 7),
         [&](const auto &r) { return r.ReponseEnumeree == trois; }},
        {[] { return ModifierInternetReponseQuestionnaireReponseSurInternet(true); },
         CM_MODIFIER_REPONSESURINTERNET_INTERNETREPONSEQUEST, std::string("\x01", 1),
         [](const auto &r) { return r.ReponseSurInternet == 1; }},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(NomCommande(c.Code));
        // The server path has to come first: its reply brings no changed record, so the field must
        // still hold its old value, which would no longer be true after the local change.
        liaison_.ViaServeur = true;
        liaison_.Serveur = [](CodeCommande) { Repondre(std::string(1, '\x01')); };
        liaison_.Envoyees.clear();
        ASSERT_TRUE(c.Commande());
        ASSERT_EQ(liaison_.Envoyees.size(), 1u);
        EXPECT_EQ(liaison_.Envoyees[0].Code, c.Code);
        // A change carries the identifier of the current answer, here 1, where a creation carries
        // 0.
        EXPECT_EQ(liaison_.Envoyees[0].Parametre, 1u);
        EXPECT_EQ(liaison_.Envoyees[0].Arguments, c.Arguments);
        EXPECT_FALSE(c.Applique(TableInternetReponseQuestionnaire::Courant()));

        liaison_.ViaServeur = false;
        // Compared with the count just before, since the creation and the earlier cases have
        // already added to it.
        const int marques = base_.Marques;
        ASSERT_TRUE(c.Commande());
        EXPECT_TRUE(c.Applique(TableInternetReponseQuestionnaire::Courant()));
        EXPECT_EQ(base_.Marques, marques + 1);
    }
}

} // namespace

namespace {

// Questionnaire answers (".IRQ", 40 bytes): identifier 0, item identifier
// 4, pupil identifier 8, unused 12-15, answer date 16, enumerated answer
// 24-30, unused 31, free-text identifier 32, web flag 36, padding 37-39.
TEST(ReponseQuestionnaireOctetsTest, TheBlockOfTheFileReadsAndWritesBackWithItsReferences)
{
    Inscription inscription;
    RepliqueDeTest base;
    // Pupils, texts and items are read before the answers, whose references need them to become
    // record numbers. The empty functions mean that nothing more is checked on these blocks.
    VerifierBlocRelu(FichierEleve, BlocDeTable(FichierEleve, {Eleve(70)}), [] {});
    VerifierBlocRelu(FichierTexte, BlocDeTable(FichierTexte, {Piece(4, "a"), Piece(6, "b")}), [] {});
    VerifierBlocRelu(FichierInternetInformationsDiverses,
                     BlocDeTable(FichierInternetInformationsDiverses, {Information(8, "A"), Information(9, "B")}),
                     [] {});

    EcrivainOctets reponse(40);
    reponse.U32A(0, 21);
    reponse.U32A(4, 9);
    reponse.U32A(8, 70);
    reponse.F64A(16, 46003.5);
    // Seven different bytes would reveal a shifted or reordered block.
    reponse.OctetsA(24, std::string("\x11\x22\x33\x44\x55\x66\x77", 7));
    reponse.U32A(32, 6);
    reponse.U8A(36, 1);
    VerifierBlocRelu(FichierInternetReponseQuestionnaire,
                     BlocDeTable(FichierInternetReponseQuestionnaire, {reponse.Prendre()}), [] {
                         ASSERT_TRUE(TableInternetReponseQuestionnaire::ChercherParIdentifiant(21));
                         const EnregistrementInternetReponseQuestionnaire &r =
                             TableInternetReponseQuestionnaire::Courant();
                         EXPECT_EQ(r.Information, 2u) << "identifier 9 is the second item";
                         EXPECT_EQ(r.Eleve, 1u);
                         EXPECT_EQ(r.DateReponse, 46003.5);
                         EXPECT_EQ(r.ReponseEnumeree,
                                   (ReponsesEnumerees{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}));
                         // Text identifier 6 is the second piece of its block, so the reference
                         // reads as record 2.
                         EXPECT_EQ(r.ReponseTextuelle, 2u);
                         EXPECT_EQ(r.ReponseSurInternet, 1);
                     });
}

} // namespace
