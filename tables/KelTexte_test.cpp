#include "tables/KelTexte.h"

#include "base/AideTestsReplique.h"
#include "foundation/Octets.h"
#include "link/AideTestsTables.h"
#include "tables/UnitesTables.h"

#include <gtest/gtest.h>

using namespace aide_replique;
using namespace aide_tables;

namespace {

constexpr int32_t CompteurTextes = 101;

struct Inscription {
    Inscription() { InscrireUnitesTables(); }
};

// A piece as the main server stores it (264 bytes): identifier 0, piece
// string[255] at 4, next-piece identifier 260.
std::string Piece(uint32_t identifiant, std::string_view texte, uint32_t suivante)
{
    EcrivainOctets d(264);
    d.U32A(0, identifiant);
    d.ChaineCourteA(4, texte, 255);
    d.U32A(260, suivante);
    return d.Prendre();
}

class TextesTest : public ::testing::Test {
protected:
    void SetUp() override { liaison_.ViaServeur = false; }
    // A piece brought by a creation order.
    void Ajouter(uint32_t identifiant, std::string_view texte, uint32_t suivante)
    {
        EnvoyerOrdre(Ordre(0, TableTexte::NumeroRegistre(), identifiant * 264, Piece(identifiant, texte, suivante)));
    }
    uint32_t NumeroDe(uint32_t identifiant)
    {
        return TableTexte::ChercherParIdentifiant(identifiant) ? TableTexte::Numero() : 0;
    }
    // The texts of the pieces of a chain, in chain order.
    std::vector<std::string> Pieces(uint32_t premiere)
    {
        std::vector<std::string> pieces;
        for (uint32_t numero : NumerosChaineTexte(premiere)) {
            TableTexte::AllerA(numero);
            pieces.push_back(LireChaineCourte(TableTexte::Courant().Chaine, 255));
        }
        return pieces;
    }

    Inscription inscription_;
    RepliqueDeTest base_;
    LiaisonFactice liaison_;
    GardeLiaison garde_{&liaison_};
};

TEST_F(TextesTest, ALongTextIsStoredAsPiecesOf255CharactersAndReadsBack)
{
    struct Cas {
        size_t Longueur;
        std::vector<size_t> Pieces;
    } cas[] = {
        {0, {0}}, {10, {10}}, {255, {255, 0}}, {300, {255, 45}}, {510, {255, 255, 0}}, {600, {255, 255, 90}},
    };
    for (const Cas &c : cas) {
        std::string texte;
        for (size_t i = 0; i < c.Longueur; ++i)
            texte += static_cast<char>('a' + (i * 7 + i / 26) % 26);
        const uint32_t compteur = IdentifiantsBase[0][CompteurTextes];
        const uint32_t premiere = CreerTexteLong(texte);
        ASSERT_NE(premiere, 0u) << c.Longueur;
        EXPECT_EQ(TableTexte::Numero(), premiere) << "the first piece is current";
        EXPECT_EQ(IdentifiantsBase[0][CompteurTextes], compteur + c.Pieces.size());
        std::vector<size_t> longueurs;
        for (const std::string &p : Pieces(premiere))
            longueurs.push_back(p.size());
        EXPECT_EQ(longueurs, c.Pieces) << c.Longueur;
        EXPECT_EQ(LireTexte(premiere), texte) << c.Longueur;
        TableTexte::AllerA(premiere);
        EXPECT_EQ(CompterChainesTexte(), c.Pieces.size());
    }
}

TEST_F(TextesTest, RewritingAChainKeepsItsPiecesAndChainsWhatDoesNotFit)
{
    const std::string long600(600, 'x'), court(10, 'c');
    uint32_t premiere = CreerTexteLong(long600);
    ASSERT_TRUE(ModifierTexteLong(premiere, court));
    EXPECT_EQ(Pieces(premiere), (std::vector<std::string>{court, "", ""})) << "pieces are never removed";
    EXPECT_EQ(LireTexte(premiere), court);

    premiere = CreerTexteLong("un");
    const std::string trois = std::string(255, 'A') + std::string(45, 'B');
    ASSERT_TRUE(ModifierTexteLong(premiere, trois));
    EXPECT_EQ(Pieces(premiere), (std::vector<std::string>{std::string(255, 'A'), std::string(45, 'B')}));
    EXPECT_EQ(LireTexte(premiere), trois);

    // Shorter again: the last piece ends the chain, the second one is emptied.
    ASSERT_TRUE(ModifierTexteLong(premiere, "fin"));
    EXPECT_EQ(Pieces(premiere), (std::vector<std::string>{"fin", ""}));
    TableTexte::AllerA(premiere);
    EXPECT_NE(IdentifiantDerniereChaineTexte(), 0u);
    EXPECT_EQ(TableTexte::Courant().Suivante, 0u);
}

// A piece that cannot be made must not chain the record that happened to
// be current: the long text is refused.
TEST_F(TextesTest, APieceThatCannotBeMadeChainsNothingAndTheTextIsRefused)
{
    Ajouter(2, "autre texte", 0); // takes the identifier that the second piece would get
    const uint32_t etranger = NumeroDe(2);
    EXPECT_EQ(CreerTexteLong(std::string(600, 'z')), 0u);
    for (uint32_t n = 1; n <= TableTexte::Nombre(); ++n) {
        if (TableTexte::AllerA(n) && n != etranger) {
            EXPECT_NE(TableTexte::Courant().Suivante, 2u) << "piece " << n << " chains the foreign record";
        }
    }

    // Through the main server: a refused piece gives no text either.
    liaison_.ViaServeur = true;
    liaison_.Serveur = [](CodeCommande) { Repondre(std::string(1, '\0')); };
    EXPECT_EQ(CreerTexteLong("refus\xE9"), 0u);
}

TEST_F(TextesTest, RewritingAnswersFalseWhenItCannotBeDone)
{
    EXPECT_FALSE(ModifierTexteLong(0, "x")) << "no first piece";
    EXPECT_FALSE(ModifierTexteLong(42, "x")) << "a record that is not live";

    const uint32_t premiere = CreerTexteLong("deux pi\xE8" "ces");
    // The rest of a longer text cannot be stored: its identifier is taken.
    Ajouter(IdentifiantsBase[0][CompteurTextes] + 1, "occup\xE9", 0);
    EXPECT_FALSE(ModifierTexteLong(premiere, std::string(400, 'r')));

    // A change the main server refuses.
    liaison_.ViaServeur = true;
    liaison_.Serveur = [](CodeCommande) { Repondre(std::string(1, '\0')); };
    EXPECT_FALSE(ModifierTexteLong(premiere, "refus\xE9"));
}

// A chain from the main server that loops back on itself ends after as
// many pieces as the table holds.
TEST_F(TextesTest, AChainThatLoopsEnds)
{
    Ajouter(1, "A", 2);
    Ajouter(2, "B", 3);
    Ajouter(3, "C", 2);
    Ajouter(9, "seule", 77); // names no piece
    const uint32_t a = NumeroDe(1);
    EXPECT_EQ(LireTexte(a), "ABC");
    EXPECT_EQ(LireTexte(NumeroDe(9)), "seule");
    TableTexte::AllerA(a);
    EXPECT_EQ(CompterChainesTexte(), 3u);
    int visites = 0;
    ParcourirChaineTexte([&] { return ++visites > 100; });
    EXPECT_EQ(visites, 3);
    EXPECT_EQ(TableTexte::Numero(), a) << "the walk keeps the position";

    // Rewriting the looping chain ends too, and leaves a chain that ends.
    ASSERT_TRUE(ModifierTexteLong(a, "neuf"));
    EXPECT_EQ(Pieces(a), (std::vector<std::string>{"neuf", "", ""}));
    ASSERT_TRUE(TableTexte::ChercherParIdentifiant(3));
    EXPECT_EQ(TableTexte::Courant().Suivante, 0u);
}

TEST_F(TextesTest, LookupsKeepThePosition)
{
    const uint32_t premiere = CreerTexteLong(std::string(260, 'p'));
    const uint32_t autre = CreerTexteLong("autre");
    TableTexte::AllerA(autre);
    EXPECT_EQ(LireTexte(premiere).size(), 260u);
    EXPECT_EQ(LireTexte(999), "");
    EXPECT_FALSE(ModifierSuivanteTexteParIdentifiant(999, 1));
    EXPECT_EQ(TableTexte::Numero(), autre);
}

// The commands of one piece: what each sends through the main server
// (parameter and argument bytes), and what each changes locally.
TEST_F(TextesTest, PieceCommandsOnBothPaths)
{
    ASSERT_TRUE(CreerChaineTexte("premi\xE8re", 0));
    const uint32_t identifiant = TableTexte::Courant().Identifiant;
    EXPECT_EQ(identifiant, 1u);
    EXPECT_EQ(base_.Marques, 1);
    ASSERT_TRUE(ModifierChaineTexte(std::string(300, 'm')));
    EXPECT_EQ(LireChaineCourte(TableTexte::Courant().Chaine, 255), std::string(255, 'm'));
    ASSERT_TRUE(ModifierChaineSuivanteTexte(0x01020304));
    EXPECT_EQ(TableTexte::Courant().Suivante, 0x01020304u);
    EXPECT_EQ(base_.Marques, 3);
    EXPECT_TRUE(liaison_.Envoyees.empty());

    liaison_.ViaServeur = true;
    liaison_.Serveur = [](CodeCommande) { Repondre(std::string(1, '\x01')); };
    ASSERT_TRUE(ModifierChaineTexte("abc"));
    ASSERT_TRUE(ModifierChaineSuivanteTexte(0x0A0B0C0D));
    ASSERT_EQ(liaison_.Envoyees.size(), 2u);
    EXPECT_EQ(liaison_.Envoyees[0].Code, CM_MODIFIER_CHAINE_TEXTE);
    EXPECT_EQ(liaison_.Envoyees[0].Parametre, identifiant);
    std::string piece(256, '\0');
    piece.replace(0, 4, "\x03" "abc");
    EXPECT_EQ(liaison_.Envoyees[0].Arguments, piece);
    EXPECT_EQ(liaison_.Envoyees[1].Code, CM_MODIFIER_CHAINESUIVANTE_TEXTE);
    EXPECT_EQ(liaison_.Envoyees[1].Parametre, identifiant);
    EXPECT_EQ(liaison_.Envoyees[1].Arguments, std::string("\x0D\x0C\x0B\x0A", 4));
    EXPECT_EQ(TableTexte::Courant().Suivante, 0x01020304u) << "the main server's order changes the replica";

    // A creation: the disk form without its identifier; the reply names the
    // new piece, whose order came first.
    liaison_.Serveur = [this](CodeCommande) {
        Ajouter(40, "neuve", 7);
        Repondre(std::string("\x01\x28\0\0\0", 5));
    };
    ASSERT_TRUE(CreerChaineTexte("neuve", 7));
    EXPECT_EQ(TableTexte::Courant().Identifiant, 40u);
    const LiaisonFactice::Requete &r = liaison_.Envoyees.back();
    EXPECT_EQ(r.Code, CM_CREER_CHAINE_TEXTE);
    EXPECT_EQ(r.Parametre, 0u);
    ASSERT_EQ(r.Arguments.size(), 264u);
    LecteurOctets l(r.Arguments);
    EXPECT_EQ(l.U32A(0), 0u);
    EXPECT_EQ(l.ChaineCourteA(4, 255), "neuve");
    EXPECT_EQ(l.U32A(260), 7u);

    // A reply whose order did not come: the piece is not current, so the
    // creation does not count as made.
    liaison_.Serveur = [](CodeCommande) { Repondre(std::string("\x01\x63\0\0\0", 5)); };
    EXPECT_FALSE(CreerChaineTexte("perdue", 0));
}

} // namespace

namespace {

// Texts (".TLG", 264 bytes): identifier 0, piece string[255] at 4, next
// piece identifier at 260 (an identifier even in memory).
TEST(TexteOctetsTest, TheBlockOfTheFileReadsAndWritesBackByteForByte)
{
    Inscription inscription;
    RepliqueDeTest base;
    const std::string plein(255, '\xE9');
    VerifierBlocRelu(FichierTexte,
                     BlocDeTable(FichierTexte, {Piece(5, "d\xE9" "but ", 8), Piece(8, plein, 0x0A0B0C0D),
                                                Piece(0x01020304, "", 0)}),
                     [&] {
                         ASSERT_TRUE(TableTexte::ChercherParIdentifiant(5));
                         EXPECT_EQ(TableTexte::Numero(), 1u);
                         EXPECT_EQ(TableTexte::Courant().Suivante, 8u) << "the next piece stays an identifier";
                         ASSERT_TRUE(TableTexte::ChercherParIdentifiant(8));
                         EXPECT_EQ(LireChaineCourte(TableTexte::Courant().Chaine, 255), plein);
                         EXPECT_EQ(TableTexte::Courant().Suivante, 0x0A0B0C0Du);
                         EXPECT_EQ(LireTexte(1), "d\xE9" "but " + plein);
                         EXPECT_TRUE(TableTexte::ChercherParIdentifiant(0x01020304));
                     });
}

} // namespace
