#include "widgets/VclDialogue.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "testing/CaptureX11.h"

#include <gtest/gtest.h>

namespace {

// The dark pixels (text) of a rectangle of a screen capture.
int PixelsSombres(const QImage &image, const QRect &zone)
{
    return capture_x11::Compter(image, zone, [](const QColor &c) { return qGray(c.rgb()) < 100; });
}

// Shows a message form on the X display and captures it from the screen.
QImage Capturer(TVekMessageForm &fiche)
{
    QImage capture;
    QTimer::singleShot(0, &fiche, [&] {
        capture = capture_x11::Capturer(fiche);
        fiche.DefinirModalResult(ResultatValider);
    });
    fiche.Montrer();
    return capture;
}

// The form paints its title and text: captured from the X server, the text
// area holds dark pixels where the labels are and none where they are not.
TEST(FormeMessageX11, PeintSonTexte)
{
    DemandeMessage demande;
    demande.Titre = "Connexion";
    demande.Texte = "Le serveur principal ne r\xE9pond pas.";
    demande.Boutons = BoutonValider;
    TVekMessageForm fiche(demande);
    const QImage capture = Capturer(fiche);
    ASSERT_FALSE(capture.isNull());
    ASSERT_EQ(capture.size(), fiche.size());

    const QPoint origine = fiche.PanelTitreTexteScrollbar->pos();
    const QRect titre = fiche.LabelTitre->geometry().translated(origine);
    const QRect texte = fiche.LabelTexte->geometry().translated(origine);
    EXPECT_GT(PixelsSombres(capture, titre), 20) << "the title is painted";
    EXPECT_GT(PixelsSombres(capture, texte), 20) << "the text is painted";
    // Below the text the panel is plain white.
    const QRect vide(origine.x() + 10, texte.bottom() + 6, 300, 10);
    EXPECT_EQ(PixelsSombres(capture, vide), 0);
    EXPECT_EQ(capture.pixelColor(vide.topLeft()), QColor(Qt::white));
    // The kind's colour around it.
    EXPECT_EQ(capture.pixelColor(2, fiche.height() - 2), QColor(0x99, 0xCC, 0x99));

    // Without a text, nothing dark where the text would be.
    demande.Texte.clear();
    TVekMessageForm vierge(demande);
    const QImage captureVierge = Capturer(vierge);
    ASSERT_FALSE(captureVierge.isNull());
    EXPECT_EQ(PixelsSombres(captureVierge, texte), 0);
}

} // namespace
