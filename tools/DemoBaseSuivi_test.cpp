// The pupil life of the demo school, its menus and its categories'
// pictures, and the deletions that go from lateness and punishments to
// the pupils' files, on the demo base.
#include "tools/DemoBase.h"

#include "base/FluxBase.h"
#include "base/KelParametre.h"
#include "link/AideTestsTables.h"
#include "tables/AideTestsSuivi.h"
#include "tables/KelCommunication.h"
#include "tables/KelDossier.h"
#include "tables/KelElementDossier.h"
#include "tables/KelEleve.h"
#include "tables/KelEvenementEleve.h"
#include "tables/KelInternetAliment.h"
#include "tables/KelInternetCategorie.h"
#include "tables/KelInternetRepas.h"
#include "tables/KelJourFerie.h"
#include "tables/KelPlace.h"
#include "tables/KelRelationOptionEtablissementAccueil.h"
#include "tables/KelRetard.h"
#include "tables/KelSuivis.h"
#include "testing/GardeCrochets.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

uint32_t Nombre(uint32_t ligne) { return NombreEnregistrements(TableDeLigne(ligne)); }

// A record of the main server put into the table of a place, as a read does.
void Inserer(uint32_t ligne, const std::string &disque)
{
    ElementRegistreFichiers *element = ElementRegistre(NumerosRegistre[ligne - 1]);
    ASSERT_NE(element, nullptr);
    std::memcpy(element->TamponDisque, disque.data(), disque.size());
    ASSERT_TRUE(element->DisqueVersMemoire(element->TamponDisque, element->Table(), 0, ConversionNouveau));
    ASSERT_TRUE(InsererEnregistrement(element->Table()).Reussi);
}

// The elements of the first pupil's file, by kind and record number.
std::vector<std::pair<uint8_t, uint32_t>> ElementsDuDossier()
{
    std::vector<std::pair<uint8_t, uint32_t>> elements;
    ParcourirElementsDuDossier([&] {
        elements.emplace_back(TableElementDossier::Courant().GenreElement, TableElementDossier::Courant().Element);
        return false;
    });
    return elements;
}

class DemoSuiviTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ConstruireBaseDemo(OptionsBaseDemo{});
        ASSERT_TRUE(TableEleve::AllerA(1));
        ASSERT_TRUE(TableDossier::AllerA(1));
        ASSERT_EQ(TableDossier::Courant().Eleve, 1u);
    }
    void TearDown() override { LibererToutesTablesBase0(); }
    // A fake of the punishments' unit where a test needs one, the real hook put back.
    GardeCrochets<CrochetsDossiersBase> gardeCrochets_{CrochetsDossiers};
};

TEST_F(DemoSuiviTest, OrientationFollowUpsLatenessFilesCommunicationsAndMenus)
{
    EXPECT_EQ(Nombre(FichierOrientation), 3u);
    EXPECT_EQ(Nombre(FichierSpecialite), 4u);
    EXPECT_EQ(Nombre(FichierOption), 4u);
    EXPECT_EQ(Nombre(FichierZone), 2u);
    EXPECT_EQ(Nombre(FichierRelationOrientationNiveau), 3u);
    ASSERT_TRUE(TableRelationOptionEtablissementAccueil::AllerA(1));
    EXPECT_NE(TableRelationOptionEtablissementAccueil::Courant().CoteA, 0u);
    EXPECT_EQ(Nombre(FichierModeleOrientation), 1u);

    // Lateness with and without reason; the first pupil's on both edges of the first holidays.
    uint32_t avecMotif = 0, sansMotif = 0;
    ParcourirRetards([&] {
        ++(TableRetard::Courant().MotifRetard != 0 ? avecMotif : sansMotif);
        return false;
    });
    EXPECT_GT(avecMotif, 0u);
    EXPECT_GT(sansMotif, 0u);
    std::vector<TDateTime> jours;
    ParcourirRetardsEleve([&] {
        jours.push_back(DateDePlace(TableRetard::Courant().Place));
        return false;
    });
    ASSERT_EQ(jours.size(), 3u);
    const int annee = AnneeDeDate(ParametresCourants().PremiereDate);
    EXPECT_EQ(jours[1], EncoderDate(annee, 10, 17)) << "the Friday before the holidays";
    EXPECT_EQ(jours[2], EncoderDate(annee, 11, 3)) << "the Monday after them";
    EXPECT_TRUE(EstJourFerie(jours[1] + 1) && EstJourFerie(jours[2] - 1));

    // A follow-up with the family's response, pupils' events, communications.
    bool reponse = false;
    TableSuivis::Parcourir([&] {
        reponse = reponse || (TableSuivis::Courant().GenreOrigine == OrigineRetard &&
                              TableSuivis::Courant().DateReponse > 0 && TableSuivis::Courant().ActionReponse != 0);
        return false;
    });
    EXPECT_TRUE(reponse);
    EXPECT_EQ(Nombre(FichierEvenementEleve), 4u);
    ASSERT_TRUE(TableEvenementEleve::AllerA(3));
    EXPECT_NE(TableEvenementEleve::Courant().Evenement, 0u);
    std::vector<std::string> commentaires;
    ParcourirCommunicationsDeLEleve(
        [&] {
            commentaires.push_back(CommunicationCommentaireSurUneLigne());
            return false;
        },
        false);
    ASSERT_EQ(commentaires.size(), 2u);
    EXPECT_EQ(commentaires[0], "Appel au sujet des retards Rendez-vous fix\xE9");

    // The first pupil's file: a lateness and a communication.
    const std::vector<std::pair<uint8_t, uint32_t>> elements = ElementsDuDossier();
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(elements[0].first, ElementRetard);
    EXPECT_EQ(elements[1].first, ElementCommunication);

    // A month of menus on four days a week, each with its courses, and the
    // meals of the base's own fortnight (four before the autumn holidays).
    EXPECT_GE(Nombre(FichierInternetRepas), 18u);
    EXPECT_LE(Nombre(FichierInternetRepas), 22u);
    ASSERT_TRUE(TableInternetRepas::AllerA(1));
    EXPECT_EQ(TableInternetRepas::Courant().Publie, 1);
    EXPECT_FALSE(ListerAlimentsRepas(1, 1, ", ").empty());
    EXPECT_FALSE(ListerAlimentsRepas(1, 3, ", ").empty());

    // The base reads back whole.
    const ResumeBaseDemo avant = ResumerBase();
    TFluxMemoire flux;
    EcrireNomBaseFlux(flux, "demo");
    ASSERT_TRUE(EcrireFluxBase(flux));
    LibererToutesTablesBase0();
    TFluxMemoire lecture(flux.Octets());
    uint32_t refus = 1;
    ASSERT_EQ(LireFluxBase(lecture, &refus), ResultatLectureBase::Lue);
    EXPECT_EQ(refus, 0u);
    EXPECT_EQ(ResumerBase().Enregistrements, avant.Enregistrements);
}

TEST_F(DemoSuiviTest, TheCategoriesHaveSmallPicturesOfTheirOwn)
{
    const std::map<uint32_t, std::string> images = ImagesCategoriesDemo();
    ASSERT_EQ(images.size(), NombreInternetCategories());
    ASSERT_GE(images.size(), 2u);
    for (const auto &[identifiant, octets] : images) {
        SCOPED_TRACE(identifiant);
        EXPECT_LT(octets.size(), 2000u);
        QImage image;
        ASSERT_TRUE(image.loadFromData(reinterpret_cast<const uchar *>(octets.data()), static_cast<int>(octets.size()), "JPG"));
        EXPECT_EQ(image.width(), 64);
        EXPECT_EQ(image.height(), 64);
    }
    // The house of the first: green on cream.
    QImage maison;
    const std::string &premiere = images.begin()->second;
    ASSERT_TRUE(maison.loadFromData(reinterpret_cast<const uchar *>(premiere.data()), static_cast<int>(premiere.size()), "JPG"));
    const QColor fond = maison.pixelColor(2, 2), toit = maison.pixelColor(28, 4);
    EXPECT_NEAR(fond.red(), 0xFF, 3);
    EXPECT_NEAR(fond.blue(), 0xD6, 3);
    EXPECT_NEAR(toit.green(), 0x7D, 3);
    EXPECT_NEAR(toit.red(), 0x2E, 3);
}

// A lateness goes with its element, never with the file; its follow-ups go too.
TEST_F(DemoSuiviTest, DeletingALatenessOfTheFileKeepsTheFile)
{
    const uint32_t retard = ElementsDuDossier()[0].second;
    ASSERT_TRUE(TableRetard::AllerA(retard));
    uint32_t suivis = 0;
    ParcourirSuivisDuRetard([&] {
        ++suivis;
        return false;
    });
    ASSERT_GT(suivis, 0u);
    const uint32_t tousSuivis = TableSuivis::Nombre();
    ASSERT_TRUE(SupprimerRetard());
    EXPECT_EQ(TableSuivis::Nombre(), tousSuivis - suivis);
    ASSERT_TRUE(TableDossier::AllerA(1)) << "the file stays";
    const std::vector<std::pair<uint8_t, uint32_t>> elements = ElementsDuDossier();
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].first, ElementCommunication);
}

// A file's elements go before it locally; through the main server only its request goes.
TEST_F(DemoSuiviTest, DeletingTheFileDeletesItsElementsFirst)
{
    aide_tables::LiaisonFactice liaison;
    aide_tables::GardeLiaison garde(&liaison);
    liaison.Serveur = [](CodeCommande) { aide_tables::Repondre("\x01"); };
    const uint32_t elementsAvant = TableElementDossier::Nombre(), dossiersAvant = TableDossier::Nombre();
    ASSERT_TRUE(SupprimerDossier());
    ASSERT_EQ(liaison.Envoyees.size(), 1u);
    EXPECT_EQ(liaison.Envoyees[0].Code, CM_SUPPRIMER_DOSSIER);
    EXPECT_EQ(TableElementDossier::Nombre(), elementsAvant);

    liaison.ViaServeur = false;
    ASSERT_TRUE(TableDossier::AllerA(1));
    ASSERT_TRUE(SupprimerDossier());
    EXPECT_EQ(TableDossier::Nombre(), dossiersAvant - 1);
    EXPECT_EQ(TableElementDossier::Nombre(), elementsAvant - 2);
}

// A punishment of the file's object: its element goes, and the file with it
// once empty; of another object, the file stays. An element whose kind byte
// carries the top bit is a punishment's but no deletion of kind 3 finds it.
// The punishments are raw records here; their file objects come through
// the hook, as the punishments unit will give them.
TEST_F(DemoSuiviTest, APunishmentTakesTheFileOpenedForIt)
{
    using namespace aide_suivi;
    ASSERT_TRUE(TableDossier::AllerA(1));
    const uint32_t objet = TableDossier::Courant().ObjetDossier;
    const uint32_t idDossier = TableDossier::Courant().Identifiant;
    // Punishments 901 (of the file's object) and 902 (of another), a second file of the first pupil.
    for (uint32_t n : {901u, 902u})
        Inserer(FichierPunition, Vide(FichierPunition, n));
    const uint32_t punition = NumeroDeReference(FichierPunition, 901), autre = NumeroDeReference(FichierPunition, 902);
    ASSERT_TRUE(punition != 0 && autre != 0);
    CrochetsDossiers.ObjetDossierDePunition = [&](uint32_t p) { return p == punition ? objet : 0; };
    const uint32_t idEleve = IdentifiantDeReference(FichierEleve, 1);
    const uint32_t idObjet = IdentifiantDeReference(FichierObjetDossier, objet);
    Inserer(FichierDossier, Dossier{.Identifiant = 990, .Eleve = idEleve, .Objet = idObjet}.Disque());
    const uint32_t seul = NumeroDeReference(FichierDossier, 990);
    ASSERT_NE(seul, 0u);
    for (const std::string &e : {ElementDossier(991, idDossier, ElementPunition, 901),
                                 ElementDossier(992, 990, ElementPunition, 901),
                                 ElementDossier(993, 990, 0x80 | ElementPunition, 902),
                                 ElementDossier(994, idDossier, ElementPunition, 902)})
        Inserer(FichierElementDossier, e);
    ASSERT_TRUE(TableElementDossier::ChercherParIdentifiant(993));
    EXPECT_EQ(TableElementDossier::Courant().Element, autre) << "0x83 converts as a punishment";

    SupprimerElementsDossierDeReference(ElementPunition, autre);
    EXPECT_FALSE(TableElementDossier::ChercherParIdentifiant(994));
    EXPECT_TRUE(TableElementDossier::ChercherParIdentifiant(993)) << "kind 0x83 is not found by kind 3";
    EXPECT_TRUE(TableDossier::ChercherParIdentifiant(idDossier)) << "another object: the file stays";

    SupprimerElementsDossierDeReference(ElementPunition, punition);
    EXPECT_FALSE(TableElementDossier::ChercherParIdentifiant(991));
    EXPECT_FALSE(TableElementDossier::ChercherParIdentifiant(992));
    EXPECT_TRUE(TableDossier::ChercherParIdentifiant(idDossier)) << "it keeps its lateness and communication";
    EXPECT_TRUE(TableDossier::ChercherParIdentifiant(990)) << "it still holds the element of kind 0x83";

    ASSERT_TRUE(TableElementDossier::ChercherParIdentifiant(993));
    ASSERT_TRUE(SupprimerElementDossier());
    Inserer(FichierElementDossier, ElementDossier(995, 990, ElementPunition, 901));
    SupprimerElementsDossierDeReference(ElementPunition, punition);
    EXPECT_FALSE(TableDossier::ChercherParIdentifiant(990)) << "emptied and opened for it: the file goes";
}

} // namespace
