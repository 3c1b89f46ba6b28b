// The demo school's news, questionnaires and parents'-site parameters.
#include "tools/DemoBase.h"

#include "base/FluxBase.h"
#include "foundation/Horloge.h"
#include "foundation/Octets.h"
#include "link/NetFile.h"
#include "tables/KelInternetEnumere.h"
#include "tables/KelInternetInformationsDiverses.h"
#include "tables/KelInternetListeReponse.h"
#include "tables/KelInternetReponseQuestionnaire.h"
#include "tables/KelPublicationSurInternet.h"
#include "tables/KelTexte.h"
#include "tables/UnitesTables.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Checks the demo news from two sides. The first test builds the whole base with default options,
// walks the news rows and gathers what they cover into sets, which are compared once the walk is
// over. The second starts from an empty base holding a single pupil and runs AjouterActualitesDemo
// alone, to see the answers it writes. Tables are shared and read through a current row, so each
// test ends by releasing them.
TEST(DemoActualitesTest, NewsInTwoCategoriesAndAQuestionnaireOfEveryKind)
{
    const OptionsBaseDemo options;
    const ResumeBaseDemo resume = ConstruireBaseDemo(options);
    // Record counts are indexed by file number minus one.
    EXPECT_GE(resume.Enregistrements[FichierInternetCategorie - 1], 2u);
    EXPECT_EQ(resume.Enregistrements[FichierInternetEnumere - 1], 2u);
    EXPECT_EQ(resume.Enregistrements[FichierInternetListeReponse - 1], 7u);

    std::set<uint32_t> categories;
    std::set<std::pair<uint8_t, uint8_t>> genres; // answer kind, multiple choice
    bool texteLong = false;
    // The callback returns false to go on to the next row; true would stop the walk early.
    TableInternetInformationsDiverses::Parcourir([&] {
        const EnregistrementInternetInformationsDiverses &e = TableInternetInformationsDiverses::Courant();
        categories.insert(e.Categorie);
        EXPECT_NE(e.Categorie, 0u);
        EXPECT_TRUE(e.DatePublicationDebut <= options.Date && options.Date <= e.DatePublicationFin)
            << "published on the day of the base";
        uint8_t multiple = 0;
        // A zero Enumere means the item has no answer list, so multiple stays 0 for it.
        if (e.Enumere != 0) {
            EXPECT_TRUE(TableInternetEnumere::AllerA(e.Enumere));
            multiple = TableInternetEnumere::Courant().ChoixMultiple;
        }
        genres.insert({e.GenreReponse, multiple});
        const std::string question = LireTexte(e.TexteQuestion);
        EXPECT_FALSE(question.empty()) << LireChaineCourte(e.Titre, 254);
        // A text longer than two full pieces must take at least three, which is what
        // CompterChainesTexte has to confirm.
        if (question.size() > 2 * LongueurChaineTexte) {
            texteLong = true;
            // CompterChainesTexte takes no argument and works on the current text, so the table is
            // placed on this question first.
            TableTexte::AllerA(e.TexteQuestion);
            EXPECT_GE(CompterChainesTexte(), 3u);
        }
        return false;
    });
    EXPECT_EQ(categories.size(), 2u);
    // Set equality fails on a missing pair as well as on an unexpected one. Choice from a list
    // appears twice, with a single and with a multiple choice.
    EXPECT_EQ(genres, (std::set<std::pair<uint8_t, uint8_t>>{{ReponseAucune, 0},
                                                            {ReponseTexteLibre, 0},
                                                            {ReponseOuiNon, 0},
                                                            {ReponseChoixDansListe, 0},
                                                            {ReponseChoixDansListe, 1}}));
    EXPECT_TRUE(texteLong) << "a text over several pieces";

    // The parents' site: tabs, the five levels of news texts, the absence data.
    EXPECT_TRUE(ParametreSiteParentActif("O_VieEtablissement"));
    EXPECT_TRUE(ParametreSiteParentActif("SO_Actualites"));
    EXPECT_TRUE(ParametreSiteParentActif("SO_SaisieOrientations"));
    EXPECT_FALSE(ParametreSiteParentChaine("Orientations_LibelleBouton").empty());
    // The last argument picks the level of news text, from 0 to 4.
    for (uint32_t n = 0; n < 5; ++n) {
        EXPECT_FALSE(ParametreSiteParentCss("Actualites_NomPolice", n).empty()) << n;
        EXPECT_GT(ParametreSiteParentEntier("Actualites_TaillePolice", n), 0) << n;
    }
    EXPECT_EQ(ParametreSiteParentCouleur("Actualites_Couleur", 0), 0x993300);
    EXPECT_EQ(ParametreSiteParentAlignement("Actualites_Alignement", 0), AlignementCentre);
    EXPECT_EQ(ParametreSiteParentStyle("Actualites_Style", 1), StyleGras | StyleItalique);
    EXPECT_EQ(ParametreSiteParentDate("DateConnexionParent"), JourDeDate(options.Date) - 1);
    EXPECT_TRUE(ParametreSiteParentActif("AR_PublierAbsences"));
    LibererToutesTablesBase0();
}

// With pupils in the base, the first one has answered four questionnaires.
TEST(DemoActualitesTest, TheFirstPupilAnswersWhenThereArePupils)
{
    // The clock is held at the default base date. It is declared before the guard that points to
    // it, so it outlives the guard.
    HorlogeManuelle horloge(OptionsBaseDemo().Date);
    GardeHorloge garde(&horloge);
    // The table units must be registered before the pupil file can be looked up in the registry.
    InscrireUnitesTables();
    PreparerBaseVide();
    ElementRegistreFichiers *eleves = ElementRegistre(NumerosRegistre[FichierEleve - 1]);
    ASSERT_NE(eleves, nullptr);
    // The pupil is built as a raw disk record of the registered size, with one field set, then
    // converted to the memory form and inserted.
    EcrivainOctets eleve(eleves->TailleEnregistrementDisque);
    eleve.U32A(0, 1);
    ASSERT_TRUE(eleves->DisqueVersMemoire(eleve.Donnees(), eleves->Table(), 0, ConversionNouveau));
    ASSERT_TRUE(InsererEnregistrement(eleves->Table()).Reussi);

    AjouterActualitesDemo();
    ASSERT_EQ(TableInternetReponseQuestionnaire::Nombre(), 4u);
    uint32_t textes = 0, choix = 0;
    // Both counters run over the same four answers: two must hold a non-empty text and two must
    // have choice 1 selected.
    TableInternetReponseQuestionnaire::Parcourir([&] {
        const EnregistrementInternetReponseQuestionnaire &r = TableInternetReponseQuestionnaire::Courant();
        EXPECT_EQ(r.Eleve, 1u);
        EXPECT_EQ(r.ReponseSurInternet, 1);
        if (r.ReponseTextuelle != 0 && !LireTexte(r.ReponseTextuelle).empty())
            ++textes;
        if (ReponseChoisie(r.ReponseEnumeree, 1))
            ++choix;
        return false;
    });
    EXPECT_EQ(textes, 2u);
    EXPECT_EQ(choix, 2u);
    LibererToutesTablesBase0();
}

} // namespace
