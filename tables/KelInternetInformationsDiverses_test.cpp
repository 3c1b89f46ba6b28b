/*
 * Tests the information items in two ways: as a block of 720-byte records read and written back,
 * and as single orders sent to the table. On disk an item names its category, enumeration and
 * question text by identifier, while in memory it holds their record numbers, so those three
 * tables are filled before the items. The orders show that a title already taken is refused with
 * one journal line, and that the publication index sorts by start, then by end.
 */
#include "tables/KelInternetInformationsDiverses.h"

#include "base/AideTestsReplique.h"
#include "foundation/Octets.h"
#include "link/AideTestsTables.h"
#include "tables/KelInternetEnumere.h"
#include "tables/KelTexte.h"
#include "tables/UnitesTables.h"

#include <gtest/gtest.h>

using namespace aide_replique;
using namespace aide_tables;

namespace {

// Declared ahead of RepliqueDeTest in both tests, so that the tables are registered before the
// replica is built.
struct Inscription {
    Inscription() { InscrireUnitesTables(); }
};

// Information items (".IID", 720 bytes): identifier 0, category identifier
// 4, enumeration identifier 8, title string[254] at 12, question title
// string[254] at 267, signatory string[150] at 522, answer kind 673,
// padding 674-679, creation 680, publication start 688 and end 696,
// published 704, padding 705-707, question text identifier 708, answer
// size 712, padding 716-719. The category, the enumeration and the text
// are read first.
TEST(InformationsDiversesOctetsTest, TheBlockOfTheFileReadsAndWritesBackWithItsReferences)
{
    Inscription inscription;
    RepliqueDeTest base;
    EcrivainOctets categorie(108);
    categorie.U32A(0, 31);
    categorie.ChaineCourteA(4, "Actualit\xE9s", 50);
    categorie.ChaineCourteA(55, "ACTU", 50);
    VerifierBlocRelu(FichierInternetCategorie, BlocDeTable(FichierInternetCategorie, {categorie.Prendre()}), [] {});
    EcrivainOctets enumere(28);
    enumere.U32A(0, 41);
    enumere.ChaineCourteA(4, "Oui-Non", 20);
    VerifierBlocRelu(FichierInternetEnumere, BlocDeTable(FichierInternetEnumere, {enumere.Prendre()}), [] {});
    // Two pieces are loaded so that the question text is record 2: a reference wrongly left at 0
    // or set to the first record would show.
    EcrivainOctets piece1(264), piece2(264);
    piece1.U32A(0, 51);
    piece2.U32A(0, 52);
    piece2.ChaineCourteA(4, "Venez nombreux.", 255);
    VerifierBlocRelu(FichierTexte, BlocDeTable(FichierTexte, {piece1.Prendre(), piece2.Prendre()}), [] {});

    // Both strings have the greatest length their field allows. With the length byte the title
    // ends at 12 + 255 = 267, where the question title begins, and the signatory at 522 + 151 =
    // 673, where the answer kind begins.
    const std::string titre(254, 'T'), signataire(150, 'S');
    EcrivainOctets info(720);
    info.U32A(0, 61);
    info.U32A(4, 31);
    info.U32A(8, 41);
    info.ChaineCourteA(12, titre, 254);
    info.ChaineCourteA(267, "Votre r\xE9ponse", 254);
    info.ChaineCourteA(522, signataire, 150);
    info.U8A(673, 3);
    info.F64A(680, 45990.5);
    info.F64A(688, 45991);
    info.F64A(696, 46020);
    // A value other than 0 or 1 shows that the byte is kept as it came, not reduced to a boolean.
    info.U8A(704, 7);
    info.U32A(708, 52);
    // Four different bytes, so that a swapped or shifted byte changes the value.
    info.U32A(712, 0x01020304);
    // The second item leaves its three references at 0 and must write back the same way.
    EcrivainOctets seconde(720);
    seconde.U32A(0, 62);
    seconde.ChaineCourteA(12, "Sans question", 254);
    VerifierBlocRelu(FichierInternetInformationsDiverses,
                     BlocDeTable(FichierInternetInformationsDiverses, {info.Prendre(), seconde.Prendre()}), [&] {
                         ASSERT_TRUE(TableInternetInformationsDiverses::ChercherParIdentifiant(61));
                         const EnregistrementInternetInformationsDiverses &e =
                             TableInternetInformationsDiverses::Courant();
                         EXPECT_EQ(e.Categorie, 1u);
                         EXPECT_EQ(e.Enumere, 1u);
                         EXPECT_EQ(LireChaineCourte(e.Titre, 254), titre);
                         EXPECT_EQ(LireChaineCourte(e.TitreQuestion, 254), "Votre r\xE9ponse");
                         EXPECT_EQ(LireChaineCourte(e.Signataire, 150), signataire);
                         EXPECT_EQ(e.GenreReponse, ReponseChoixDansListe);
                         EXPECT_EQ(e.DateCreation, 45990.5);
                         EXPECT_EQ(e.DatePublicationDebut, 45991);
                         EXPECT_EQ(e.DatePublicationFin, 46020);
                         EXPECT_EQ(e.Publiee, 7);
                         EXPECT_EQ(e.TexteQuestion, 2u) << "the second piece";
                         EXPECT_EQ(LireTexte(e.TexteQuestion), "Venez nombreux.");
                         EXPECT_EQ(e.TailleReponse, 0x01020304u);
                     });
}

TEST(InformationsDiversesTest, TitlesAreUniqueIgnoringCaseAndItemsAreOrderedByPublication)
{
    Inscription inscription;
    RepliqueDeTest base;
    JournalEnregistre journal;
    const auto ajouter = [](uint32_t identifiant, const char *titre, double debut, double fin) {
        EcrivainOctets d(720);
        d.U32A(0, identifiant);
        d.ChaineCourteA(12, titre, 254);
        d.F64A(688, debut);
        d.F64A(696, fin);
        // The position is the identifier times the record size, which gives each item a place of
        // its own: 720 for item 1, 2880 for item 4.
        EnvoyerOrdre(Ordre(0, TableInternetInformationsDiverses::NumeroRegistre(), identifiant * 720, d.Octets()));
    };
    ajouter(1, "Kermesse", 100, 130);
    // Differs from item 1 only by case, so it is refused: three items remain, and this refusal is
    // the single line in the journal.
    ajouter(2, "KERMESSE", 90, 95);
    ajouter(3, "Rentr\xE9" "e", 100, 110);
    ajouter(4, "Conseils", 90, 120);
    EXPECT_EQ(TableInternetInformationsDiverses::Nombre(), 3u);
    EXPECT_EQ(journal.Lignes.size(), 1u);
    std::vector<uint32_t> ordre;
    TableInternetInformationsDiverses::ParcourirIndex(TableInternetInformationsDiverses::IndexPublication, [&] {
        ordre.push_back(TableInternetInformationsDiverses::Courant().Identifiant);
        return false;
    });
    // Item 4 starts first, on 90. Items 1 and 3 both start on 100, and the end decides: 110 comes
    // before 130. Item 2, with 90 to 95, would have led the list had it been accepted.
    EXPECT_EQ(ordre, (std::vector<uint32_t>{4, 3, 1}));
}

} // namespace
