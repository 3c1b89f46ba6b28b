/*
 * Drives a set of files through adding, removing and event delivery, recording what the handlers
 * receive in vectors. The order of the recorded entries is part of what is checked, as are the
 * positions passed.
 */
#include "foundation/VclXFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(TMultiFichier, AddingThreeFilesToAnEmptySet)
{
    TMultiFichier ensemble;
    std::vector<uint32_t> ajouts;
    ensemble.SurAjouterBase = [&](uint32_t p) { ajouts.push_back(p); };
    EXPECT_EQ(ensemble.IndexCourant(), -1);
    for (int i = 0; i < 3; ++i)
        ensemble.AjouterFichier();
    EXPECT_EQ(ajouts, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(ensemble.IndexCourant(), 0);
}

TEST(TMultiFichier, RemovalAnswersAndTheCurrentIndex)
{
    TMultiFichier ensemble;
    EXPECT_EQ(ensemble.Supprimer(0), SuppressionListeVide);
    EXPECT_EQ(SupprimerFichier(nullptr, 0), SuppressionSansEnsemble);
    EXPECT_EQ(IndexCourantFichiers(nullptr), -1);
    std::vector<uint32_t> retraits;
    // Only removals that go through reach this handler: the empty-list and out-of-range answers
    // return before it is called, so two entries are expected in the end.
    ensemble.SurEnleverBase = [&](uint32_t p) { retraits.push_back(p); };
    for (const char *nom : {"A", "B", "C"}) {
        ensemble.AjouterFichier();
        ensemble.FixerNomFichier(ensemble.NombreFichiers() - 1, nom);
    }
    // Current is C, at 2. Removing A moves it to 1, still C; removing position 1 then takes C
    // itself and leaves B alone at 0.
    ensemble.DefinirIndexCourant(2);
    EXPECT_EQ(ensemble.Supprimer(0), SuppressionFaite);
    EXPECT_EQ(ensemble.IndexCourant(), 1) << "a file below the current one went";
    EXPECT_EQ(ensemble.Supprimer(5), SuppressionHorsLimites);
    EXPECT_EQ(ensemble.Supprimer(1), SuppressionFaite);
    EXPECT_EQ(ensemble.IndexCourant(), 1) << "removing the current file leaves the index";
    EXPECT_EQ(retraits, (std::vector<uint32_t>{0, 1}));
    ASSERT_EQ(ensemble.NombreFichiers(), 1u);
    EXPECT_EQ(ensemble.Fichier(0)->NomFichier(), "B");
}

TEST(TMultiFichier, EventsReachEveryFileAndARemovedLoadedFileIsUnloaded)
{
    TMultiFichier ensemble;
    ensemble.AjouterFichier();
    std::vector<std::string> evenements;
    // Set between the two additions on purpose, to cover both ways a file gets its events.
    ensemble.DefinirSurChargement([&](TFichier &f) { evenements.push_back(f.Charge() ? "charge" : "decharge"); });
    ensemble.DefinirSurModificationBase([&](TFichier &f) { evenements.push_back(f.Modifie() ? "modifie" : "propre"); });
    ensemble.AjouterFichier();
    ensemble.FixerCharge(0, true);  // given to the file already there
    ensemble.FixerCharge(1, true);  // and to the one added after
    ensemble.FixerModifie(1, true);
    EXPECT_TRUE(ensemble.EstCharge(1));
    EXPECT_FALSE(ensemble.EstCharge(7));
    ensemble.FixerModifie(9, true);
    EXPECT_EQ(ensemble.Supprimer(1), SuppressionFaite);
    // The two loads, then the change on file 1; position 9 adds nothing. The removal unloads file
    // 1, which also clears its modified mark, hence the last two entries.
    EXPECT_EQ(evenements, (std::vector<std::string>{"charge", "charge", "modifie", "decharge", "propre"}));
}
