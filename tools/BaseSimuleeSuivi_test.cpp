// The commands of lateness, follow-ups, pupils' files and web statistics,
// and the read of the news categories' pictures, through the simulated
// main server: each comes back as the main server's order.
#include "tables/KelDossier.h"
#include "tables/KelElementDossier.h"
#include "tables/KelEleve.h"
#include "tables/KelInternetCategorie.h"
#include "tables/KelResponsable.h"
#include "tables/KelRetard.h"
#include "tables/KelStatsPageInternet.h"
#include "tables/KelStatsUtilisateurInternet.h"
#include "tables/KelSuivis.h"
#include "tools/AideTestsBaseSimulee.h"
#include "tools/DemoBase.h"

#include <gtest/gtest.h>

using aide_base_simulee::CommandesParLeServeur;
using demo::Ajouter;
using demo::Texte;

namespace {

// Runs one base through lateness, follow-ups, pupils' files, web statistics and category pictures,
// in that order, each step using the rows loaded at the start or left by the step before. Changes
// go through the server path once ModificationsViaServeur has succeeded, and the replica is read
// back after them. The pictures work differently: they are set on the simulated base itself, read
// into a stream and decoded from it.
TEST_F(CommandesParLeServeur, LatenessFollowUpsFilesWebStatisticsAndCategoryPictures)
{
    Charger([] {
        ASSERT_NE(Ajouter<TableEleve>([](EnregistrementEleve &e) { Texte(e.Nom, "Martin"); }), 0u);
        ASSERT_NE(Ajouter<TableResponsable>([](EnregistrementResponsable &) {}), 0u);
        // The two rows get identifiers 1 and 2 in loading order: place 12 is the one moved, place
        // 30 the one deleted.
        for (uint32_t place : {12u, 30u})
            ASSERT_NE(Ajouter<TableRetard>([place](EnregistrementRetard &r) {
                          r.Eleve = 1;
                          r.Place = place;
                      }),
                      0u);
        ASSERT_NE(Ajouter<TableSuivis>([](EnregistrementSuivis &s) {
                      s.GenreOrigine = OrigineRetard;
                      // The follow-up originates from the second lateness, which is deleted first;
                      // its own deletion must still succeed afterwards.
                      s.Origine = 2;
                  }),
                  0u);
        ASSERT_NE(Ajouter<TableDossier>([](EnregistrementDossier &d) { d.Eleve = 1; }), 0u);
        ASSERT_NE(Ajouter<TableElementDossier>([](EnregistrementElementDossier &e) {
                      e.Dossier = 1;
                      e.GenreElement = ElementRetard;
                      // The element points at lateness 1, which stays in the base throughout the
                      // test.
                      e.Element = 1;
                  }),
                  0u);
        // Two categories are loaded but only the first is given a picture, so that the read meets
        // both cases.
        for (const char *nom : {"Sorties", "Cantine"})
            ASSERT_NE(Ajouter<TableInternetCategorie>([nom](EnregistrementInternetCategorie &c) {
                          Texte(c.Nom, nom);
                          Texte(c.Cle, nom);
                      }),
                      0u);
    });
    ASSERT_TRUE(ModificationsViaServeur());

    // Lateness: a new place, then a deletion.
    ASSERT_TRUE(TableRetard::AllerA(1));
    ASSERT_TRUE(ModifierPlaceRetard(14));
    ASSERT_TRUE(TableRetard::ChercherParIdentifiant(1));
    EXPECT_EQ(TableRetard::Courant().Place, 14u);
    ASSERT_TRUE(TableRetard::ChercherParIdentifiant(2));
    EXPECT_TRUE(SupprimerRetard());
    EXPECT_FALSE(TableRetard::ChercherParIdentifiant(2));

    // A follow-up, an element, a file.
    EXPECT_TRUE(SupprimerSuivisParNumero(1));
    EXPECT_EQ(TableSuivis::Nombre(), 0u);
    // The element is removed before the file that holds it, so each deletion can be checked on its
    // own table.
    ASSERT_TRUE(TableElementDossier::AllerA(1));
    EXPECT_TRUE(SupprimerElementDossier());
    EXPECT_EQ(TableElementDossier::Nombre(), 0u);
    EXPECT_TRUE(SupprimerDossierDeNumero(1));
    EXPECT_EQ(TableDossier::Nombre(), 0u);

    // A parent's connections on two days, and two accesses to a page.
    const TDateTime troisMars = EncoderDate(2026, 3, 3);
    ASSERT_TRUE(EnregistrerConnexionUtilisateur(UtilisateurInternetParent, 1, 2, troisMars));
    ASSERT_TRUE(EnregistrerConnexionUtilisateur(UtilisateurInternetParent, 1, 2, troisMars + 1));
    // Both days belong to the same user and share one record: the second connection updates it and
    // adds no row.
    ASSERT_EQ(TableStatsUtilisateurInternet::Nombre(), 1u);
    ASSERT_TRUE(TableStatsUtilisateurInternet::AllerA(1));
    EXPECT_EQ(TableStatsUtilisateurInternet::Courant().Utilisateur, 1u);
    EXPECT_EQ(TableStatsUtilisateurInternet::Courant().NumeroUtilisateur, 2u);
    // The months count from 0, so March is index 2, and the bit number is the day: the 3rd and the
    // 4th give 8 + 16 = 24.
    EXPECT_EQ(TableStatsUtilisateurInternet::Courant().Connexion[2], (1u << 3) | (1u << 4));
    ASSERT_TRUE(EnregistrerAccesPage(9, 0, troisMars));
    // The same page on the same day again: the count goes to 2 in a single record.
    ASSERT_TRUE(EnregistrerAccesPage(9, 0, troisMars));
    ASSERT_EQ(TableStatsPageInternet::Nombre(), 1u);
    ASSERT_TRUE(TableStatsPageInternet::AllerA(1));
    EXPECT_EQ(TableStatsPageInternet::Courant().NombreDAcces, 2u);
    EXPECT_EQ(TableStatsPageInternet::Courant().Date, troisMars);

    // The categories' pictures: one with a picture, one without.
    base_.DefinirImagesCategories({{1, std::string("\xFF\xD8 image \xFF\xD9", 10)}});
    TFluxMemoire flux;
    ASSERT_EQ(LireToutesImagesInternetCategorie(flux), 1);
    // Decodes the stream that the call above filled, so the two calls must use the same one.
    const ImagesInternetCategorie images = LireImagesInternetCategorie(flux);
    EXPECT_TRUE(images.Complet);
    // The category without a picture adds no entry at all, not an empty one.
    ASSERT_EQ(images.Images.size(), 1u);
    EXPECT_EQ(images.Images[0].Identifiant, 1u);
    EXPECT_EQ(images.Images[0].Image.size(), 10u);
    EXPECT_EQ(replique_.Marques, 0) << "nothing was changed locally";
}

} // namespace
