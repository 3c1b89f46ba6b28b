/*
 * Shows the about box twice and checks its texts, height and picture, that it survives its
 * closing, and that LibererAPropos clears both pointers. Since AfficherAPropos blocks, a zero
 * timer queued before each call closes the box from inside the modal loop.
 */
#include "app/EcnAPropos.h"

#include "foundation/Traduc.h"
#include "widgets/vclpanel.h"

#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(APropos, TheBoxOfTheHttpServerIsShownModallyAndKept)
{
    ChargerTraductions(false, false);
    bool montree = false;
    // Queued first: after AfficherAPropos it would come too late, as nothing would end the modal
    // loop.
    QTimer::singleShot(0, [&] {
        TFicheAPropos *fiche = FicheAPropos();
        ASSERT_NE(fiche, nullptr);
        montree = fiche->isVisible();
        fiche->DefinirModalResult(1);
    });
    AfficherAPropos(GenreAProposServeurHttp);
    EXPECT_TRUE(montree);
    TFicheAPropos *fiche = FicheAPropos();
    ASSERT_NE(fiche, nullptr);
    EXPECT_EQ(TexteLatin1(fiche->windowTitle()), Traduire("EcnAproposVarentoClientHttp"));
    EXPECT_EQ(TexteLatin1(fiche->LabelNumero->text()), "VARENTO 7.0.2.12 ");
    EXPECT_EQ(fiche->height(), 430);
    // isHidden() tells the panel's own state; isVisible() would be false anyway once the box is
    // closed.
    EXPECT_TRUE(fiche->PanelClient->isHidden());
    ASSERT_NE(FormImageHttp(), nullptr);
    EXPECT_FALSE(fiche->Image1->pixmap().isNull());
    EXPECT_EQ(fiche->Image1->pixmap().size(), FormImageHttp()->Logo->pixmap().size());
    const QLabel *labels[] = {fiche->LabelGenreLogiciel, fiche->LabelContact, fiche->LabelTelephone1,
                              fiche->LabelTelephone2, fiche->LabelAdresse1, fiche->LabelAdresse2};
    const char *cles[] = {"EcnAproposLogicielGestionNotes", "EcnAproposOrvelleCom", "EcnAproposTelOrvelle1",
                          "EcnAproposTelOrvelle2", "EcnAproposOrvelleAdresse1", "EcnAproposOrvelleAdresse2"};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(TexteLatin1(labels[i]->text()), Traduire(cles[i])) << cles[i];

    // The next call replaces the box.
    QTimer::singleShot(0, [] { FicheAPropos()->DefinirModalResult(1); });
    // The pointer fiche taken above is dead from this call on.
    AfficherAPropos(GenreAProposServeurHttp);
    EXPECT_NE(FicheAPropos(), nullptr);
    LibererAPropos();
    EXPECT_EQ(FicheAPropos(), nullptr);
    EXPECT_EQ(FormImageHttp(), nullptr);
}

} // namespace
