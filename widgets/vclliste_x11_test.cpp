#include "widgets/vclliste.h"

#include "widgets/VclFanto.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QScreen>
#include <QWindow>

#include "testing/CaptureX11.h"

#include <gtest/gtest.h>

#include <string>

using capture_x11::Capturer;
using capture_x11::Pixels;

namespace {



// A list whose owner draws a text in each data cell; row 2 is selected.
// Captured from the X server, the selected row is painted in the highlight
// colour with its text in the highlighted-text colour, the others in the
// base colour, the creation row in its own colour; a key moves the
// highlight and the list repaints both rows.
TEST(ListeX11, PeintLaLigneSelectionnee)
{
    TVekStringList liste;
    int32_t ligneCourante = 0;
    liste.Evenements.SurAccederAuPremier = [&](EmetteurListe &, TListCoord c) { return ligneCourante = c.Y, true; };
    liste.Evenements.SurAvancer = [&](EmetteurListe &, TListCoord c) { return ligneCourante = c.Y, true; };
    for (int colonne = 0; colonne < 3; ++colonne)
        liste.DeclarerColonneNommee(
            "C" + std::to_string(colonne), 90, {}, {},
            [&](NoyauListe &l, int32_t, int32_t, TListVekDrawState, TRectListe &r) {
                EcrireTexteDansRectangle(*l.Canevas(), QRect(r.Left, r.Top, r.Largeur(), r.Hauteur()),
                                         "ligne " + std::to_string(ligneCourante), TexteGauche);
            },
            {}, "");
    liste.SetVekOptions(AvecMultiSelec | AvecCreation);
    liste.ReinitialiserLignes(10, 0, 0);
    liste.AjouterLigneSelectionnee(2);
    liste.resize(320, 280);
    liste.show();
    const QImage capture = Capturer(liste);
    ASSERT_FALSE(capture.isNull());

    const QPoint origine = liste.viewport()->mapTo(&liste, QPoint(0, 0));
    auto cellule = [&](int32_t c, int32_t r) {
        const TRectListe rect = liste.RectangleCellule(c, r);
        return QRect(rect.Left, rect.Top, rect.Largeur(), rect.Hauteur()).translated(origine);
    };
    // A point of the cell clear of its text.
    auto fond = [&](const QImage &image, int32_t c, int32_t r) {
        const QRect zone = cellule(c, r);
        return image.pixelColor(zone.right() - 3, zone.center().y());
    };
    const QColor surbrillance = CouleurQt(CouleurSurbrillance, liste.palette());
    const QColor texteSurbrillance = CouleurQt(CouleurTexteSurbrillance, liste.palette());
    const QColor base = CouleurQt(CouleurBase, liste.palette());
    const QColor texte = CouleurQt(CouleurTexte, liste.palette());
    ASSERT_NE(surbrillance, base);
    ASSERT_NE(texte, texteSurbrillance);

    for (int32_t c = 0; c < 3; ++c) {
        EXPECT_EQ(fond(capture, c, 2), surbrillance) << c;
        EXPECT_EQ(fond(capture, c, 3), base) << c;
        EXPECT_EQ(fond(capture, c, 0), QColor(0x80, 0xFF, 0xFF)) << c; // $FFFF80, blue-green-red
    }
    EXPECT_GT(Pixels(capture, cellule(0, 2), texteSurbrillance), 5) << "the text of the selected row";
    EXPECT_EQ(Pixels(capture, cellule(0, 2), texte), 0);
    EXPECT_GT(Pixels(capture, cellule(0, 3), texte), 5) << "the text of another row";

    // Down moves the selection: row 3 is highlighted, row 2 back to the base colour.
    liste.setFocus();
    QKeyEvent bas(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(&liste, &bas);
    ASSERT_EQ(liste.LigneSelectionnee(1), 3);
    const QImage apres = Capturer(liste);
    EXPECT_EQ(fond(apres, 1, 2), base);
    EXPECT_EQ(fond(apres, 1, 3), surbrillance);
}

} // namespace
