// Long texts and questionnaire answers sent through the simulated main
// server: every piece and answer comes back as an order, and the server's
// copy of the files holds what the replica holds.
#include "foundation/Octets.h"
#include "link/AideTestsTables.h"
#include "tables/KelInternetInformationsDiverses.h"
#include "tables/KelInternetReponseQuestionnaire.h"
#include "tables/KelTexte.h"
#include "tools/AideTestsBaseSimulee.h"

#include <gtest/gtest.h>

using aide_base_simulee::CommandesParLeServeur;

namespace {

// Takes a text from 600 to 900 to 5 bytes, checking the replica through LireTexte and the server's
// file by walking its records.
TEST_F(CommandesParLeServeur, ALongTextIsMadeAndRewrittenThroughTheMainServer)
{
    // Without this route the commands would not reach base_, and its counts below would prove
    // nothing.
    ASSERT_TRUE(ModificationsViaServeur());
    std::string texte;
    for (int i = 0; i < 600; ++i)
        texte += static_cast<char>('A' + i % 26);
    const uint32_t premiere = CreerTexteLong(texte);
    ASSERT_NE(premiere, 0u);
    EXPECT_EQ(LireTexte(premiere), texte);
    // A piece holds at most 255 bytes: 600 = 255 + 255 + 90, so three records.
    EXPECT_EQ(base_.Enregistrements(FichierTexte).size(), 3u);
    EXPECT_EQ(IdentifiantsBase[0][101], 0u) << "the identifiers are the main server's";

    // \xE9 is one byte, so 900 bytes in all: 3 x 255 + 135, one piece more.
    const std::string plusLong = texte + std::string(300, '\xE9');
    ASSERT_TRUE(ModifierTexteLong(premiere, plusLong));
    EXPECT_EQ(LireTexte(premiere), plusLong);
    ASSERT_TRUE(ModifierTexteLong(premiere, "court"));
    EXPECT_EQ(LireTexte(premiere), "court");

    // The server's copy: four pieces, chained as the replica's.
    const auto &pieces = base_.Enregistrements(FichierTexte);
    // Still four after the cut to five bytes: shortening a text removes no record from the file.
    ASSERT_EQ(pieces.size(), 4u);
    std::string relu;
    ASSERT_TRUE(TableTexte::AllerA(premiere));
    uint32_t suivante = TableTexte::Courant().Identifiant;
    // Bounded by the number of pieces, so a chain that loops or names an absent identifier ends
    // too.
    for (size_t n = 0; suivante != 0 && n < pieces.size(); ++n) {
        for (const auto &[position, disque] : pieces)
            if (LireU32LE(disque.data()) == suivante) {
                LecteurOctets l(disque);
                relu += l.ChaineCourteA(4, 255);
                // The text's length byte and 255 bytes fill 4 to 259, so the next piece's
                // identifier lies at 260.
                suivante = l.U32A(260);
                break;
            }
    }
    EXPECT_EQ(relu, "court");
    EXPECT_EQ(suivante, 0u);
}

TEST_F(CommandesParLeServeur, AQuestionnaireAnswerIsMadeAndChangedThroughTheMainServer)
{
    // The same pupil and item on both sides.
    EcrivainOctets eleve(LignesRegistre[FichierEleve - 1].TailleDisque), information(720);
    eleve.U32A(0, 7);
    information.U32A(0, 3);
    // The literal is split because \xE9e would be read as one hexadecimal escape.
    information.ChaineCourteA(12, "Sortie au mus\xE9" "e", 254);
    for (const auto &[ligne, disque] : {std::pair{uint32_t{FichierEleve}, eleve.Octets()},
                                        std::pair{uint32_t{FichierInternetInformationsDiverses}, information.Octets()}}) {
        const uint32_t position = base_.Ajouter(ligne, disque);
        // The replica gets the same bytes at the position the server's copy gave, so record
        // numbers agree on both sides.
        aide_tables::EnvoyerOrdre(aide_tables::Ordre(0, NumerosRegistre[ligne - 1], position, disque));
    }
    ASSERT_TRUE(TableInternetInformationsDiverses::ChercherParIdentifiant(3));
    // A record number in the replica, not the identifier 3; the server's copy is checked for the
    // identifier.
    const uint32_t item = TableInternetInformationsDiverses::Numero();

    ReponsesEnumerees deux{};
    ChoisirReponse(deux, 2);
    const uint32_t texte = CreerTexteLong("Il viendra avec sa grand-m\xE8re.");
    ASSERT_NE(texte, 0u);
    ASSERT_TRUE(CreerInternetReponseQuestionnaire(item, 1, deux, 46010.5, texte, true));
    EXPECT_EQ(TableInternetReponseQuestionnaire::Courant().Identifiant, 1u);
    EXPECT_EQ(TableInternetReponseQuestionnaire::Courant().Information, item);
    EXPECT_EQ(TableInternetReponseQuestionnaire::Courant().ReponseTextuelle, texte);
    // Only one pupil was loaded, so number 2 names no record.
    EXPECT_FALSE(CreerInternetReponseQuestionnaire(item, 2, deux, 46010.5, 0, true)) << "no second pupil";

    ReponsesEnumerees trois{};
    ChoisirReponse(trois, 3);
    // These calls take no record: they change the current one, still the answer made above despite
    // the refused creation.
    ASSERT_TRUE(ModifierInternetReponseQuestionnaireDateReponse(46011.25));
    ASSERT_TRUE(ModifierInternetReponseQuestionnaireReponseEnumere(trois));
    ASSERT_TRUE(ModifierInternetReponseQuestionnaireReponseSurInternet(false));
    const EnregistrementInternetReponseQuestionnaire &r = TableInternetReponseQuestionnaire::Courant();
    EXPECT_EQ(r.DateReponse, 46011.25);
    EXPECT_EQ(r.ReponseEnumeree, trois);
    EXPECT_EQ(r.ReponseSurInternet, 0);

    const auto &reponses = base_.Enregistrements(FichierInternetReponseQuestionnaire);
    ASSERT_EQ(reponses.size(), 1u);
    LecteurOctets l(reponses.begin()->second);
    EXPECT_EQ(l.U32A(0), 1u);
    EXPECT_EQ(l.U32A(4), 3u);
    // Pupil 1 was passed by record number; the file holds its identifier, 7.
    EXPECT_EQ(l.U32A(8), 7u);
    EXPECT_EQ(l.F64A(16), 46011.25);
    // Answer 3 is bit 3: 1 << 3 = 0x08, and no bit of the earlier answer 2 remains.
    EXPECT_EQ(l.U8A(24), 0x08);
    // The text fits one piece, so the first record is the one linked.
    EXPECT_EQ(l.U32A(32), LireU32LE(base_.Enregistrements(FichierTexte).begin()->second.data()));
    EXPECT_EQ(l.U8A(36), 0);
}

} // namespace
