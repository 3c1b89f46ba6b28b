/*
 * Checks the progress window through its global pointer: creation on request, captions, the limits
 * of the bar, and its end. The fixture closes whatever window a test leaves, so the next one
 * starts without any. The last test does without the fixture, as there the owner alone must free
 * the window.
 */
#include "app/EcnProgression.h"

#include <QFontMetrics>
#include <QProgressBar>

#include <gtest/gtest.h>

namespace {

struct Progression : ::testing::Test {
    void TearDown() override { FermerProgression(); }
};

TEST_F(Progression, WithoutAWindowNothingHappensUnlessAsked)
{
    MettreAJourProgression("Chargement", 10, 100, false);
    EXPECT_EQ(FicheProgression, nullptr);
    MettreAJourProgression("Chargement", 10, 100, true);
    ASSERT_NE(FicheProgression, nullptr);
    // An update creates the window without showing it.
    EXPECT_FALSE(FicheProgression->isVisible());
    EXPECT_EQ(FicheProgression->Caption(), "Chargement");
    EXPECT_EQ(FicheProgression->BarreDeProgression->value(), 10);
    FermerProgression();
    EXPECT_EQ(FicheProgression, nullptr);
}

TEST_F(Progression, TheBarIsCutToItsMaximumAndAnEmptyTextKeepsTheCaption)
{
    QWidget proprietaire;
    AfficherProgression(&proprietaire, "Lecture de la base");
    // Kept to prove that later calls reuse this same window; dangling once FermerProgression has
    // run.
    TFicheProgression *fiche = FicheProgression;
    ASSERT_NE(fiche, nullptr);
    EXPECT_TRUE(fiche->isVisible());
    AfficherProgression(&proprietaire, "Autre"); // one window at a time
    EXPECT_EQ(FicheProgression, fiche);
    EXPECT_EQ(fiche->Caption(), "Lecture de la base");

    // Position 150 of 100 stops at 100, -5 rises to 0, and a maximum of 0 leaves only 0 for
    // position 7.
    const struct {
        int32_t position, maximum, attendu;
    } cas[] = {{150, 100, 100}, {40, 100, 40}, {-5, 100, 0}, {7, 0, 0}};
    for (const auto &c : cas) {
        MettreAJourProgression("", c.position, c.maximum, false);
        EXPECT_EQ(fiche->BarreDeProgression->maximum(), c.maximum);
        EXPECT_EQ(fiche->BarreDeProgression->value(), c.attendu) << c.position;
        EXPECT_EQ(fiche->Caption(), "Lecture de la base");
    }

    // A longer caption widens the visible window.
    const std::string long_(120, 'x');
    // 120 characters, to need more than the starting width in usual fonts.
    MettreAJourProgression(long_, 1, 2, false);
    EXPECT_EQ(fiche->Caption(), long_);
    EXPECT_GE(fiche->width(), fiche->fontMetrics().horizontalAdvance(QString(120, 'x')) + 16);

    // Freed with its owner, the window's reference goes too.
    FermerProgression();
    // Left open on purpose: the local owner frees it at the end of the body, before TearDown,
    // which must then find a null reference.
    AfficherProgression(&proprietaire, "Encore");
    ASSERT_NE(FicheProgression, nullptr);
}

TEST(ProgressionProprietaire, TheReferenceGoesWithTheOwner)
{
    {
        // The inner scope ends the owner's life before the check, with no call to
        // FermerProgression.
        QWidget proprietaire;
        AfficherProgression(&proprietaire, "Transfert");
        ASSERT_NE(FicheProgression, nullptr);
    }
    EXPECT_EQ(FicheProgression, nullptr);
}

} // namespace
