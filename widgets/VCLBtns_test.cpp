/*
 * Checks the button through simulated mouse events and through the pixels it paints. Mouse tests
 * send presses, moves and releases, then read Etat, Down and the click counters; group tests put
 * several buttons on one parent, as that is how they find each other. The glyph and painting tests
 * build small pictures of known colours and compare single pixels. Steps within a test build on
 * the state left by the earlier ones, so their order matters.
 */
#include "widgets/VCLBtns.h"

#include "widgets/AideTestsSouris.h"

#include <QPainter>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using aide_souris::Cliquer;
using aide_souris::Souris;

// The button is 23 by 22, so (50, 5) lies outside and (5, 5) and (6, 6) inside. Dragging out and
// back must raise and sink it, and a release outside must not click.
TEST(BoutonRapide, SansGroupe)
{
    QWidget parent;
    TVekSpeedButton bouton(&parent);
    EXPECT_EQ(bouton.size(), QSize(23, 22));
    bouton.DefinirDown(true);
    EXPECT_FALSE(bouton.Down()) << "a button outside any group never stays down";

    int clics = 0;
    bouton.OnClick = [&](QObject *sender) {
        EXPECT_EQ(sender, &bouton);
        ++clics;
    };
    Souris(&bouton, QEvent::MouseButtonPress, QPoint(5, 5));
    EXPECT_EQ(bouton.Etat(), EtatEnfonce);
    Souris(&bouton, QEvent::MouseMove, QPoint(50, 5));
    EXPECT_EQ(bouton.Etat(), EtatHaut);
    Souris(&bouton, QEvent::MouseMove, QPoint(6, 6));
    EXPECT_EQ(bouton.Etat(), EtatEnfonce);
    Souris(&bouton, QEvent::MouseMove, QPoint(50, 5));
    Souris(&bouton, QEvent::MouseButtonRelease, QPoint(50, 5));
    EXPECT_EQ(clics, 0) << "released outside: no click";
    EXPECT_EQ(bouton.Etat(), EtatHaut);
    Cliquer(&bouton);
    EXPECT_EQ(clics, 1);
    EXPECT_EQ(bouton.Etat(), EtatHaut);
    EXPECT_FALSE(bouton.Down());

    bouton.setEnabled(false);
    Cliquer(&bouton);
    EXPECT_EQ(clics, 1) << "a disabled button does not click";
}

TEST(BoutonRapide, Groupe)
{
    QWidget parent;
    TVekSpeedButton a(&parent), b(&parent), c(&parent), autreGroupe(&parent);
    for (TVekSpeedButton *x : {&a, &b, &c})
        x->DefinirGroupIndex(1);
    // Same parent but another index: this button stays down through all the steps, which shows
    // that lifting stops at the group's edge.
    autreGroupe.DefinirGroupIndex(2);
    autreGroupe.DefinirDown(true);
    int doubles = 0;
    b.OnDblClick = [&doubles](QObject *) { ++doubles; };

    // The expected Down of a, b and c after each click. Each row starts from the result of the row
    // before, so rows cannot be reordered freely.
    struct Etape {
        const char *quoi;
        TVekSpeedButton *clic;
        bool bas[3];
    } etapes[] = {
        {"a goes down", &a, {true, false, false}},
        {"b takes the group", &b, {false, true, false}},
        {"b clicked again stays down", &b, {false, true, false}},
        {"c takes the group", &c, {false, false, true}},
    };
    for (const Etape &e : etapes) {
        Cliquer(e.clic);
        EXPECT_EQ(a.Down(), e.bas[0]) << e.quoi;
        EXPECT_EQ(b.Down(), e.bas[1]) << e.quoi;
        EXPECT_EQ(c.Down(), e.bas[2]) << e.quoi;
        EXPECT_TRUE(autreGroupe.Down()) << e.quoi;
    }
    EXPECT_EQ(c.Etat(), EtatBloque);

    // AllowAllUp given to one button reaches the whole group.
    a.DefinirAllowAllUp(true);
    EXPECT_TRUE(b.AllowAllUp());
    EXPECT_TRUE(c.AllowAllUp());
    EXPECT_FALSE(autreGroupe.AllowAllUp());
    // The same click on a down button that changed nothing for b in the table now lifts c.
    Cliquer(&c);
    EXPECT_FALSE(c.Down()) << "with AllowAllUp the down button goes up";
    EXPECT_EQ(c.Etat(), EtatHaut);

    // A double click reaches OnDblClick only on a down button of a group.
    b.DefinirAllowAllUp(false);
    b.DefinirDown(true);
    // The double click acts as the second press, hence the release that follows to end it.
    Souris(&b, QEvent::MouseButtonDblClick, QPoint(5, 5));
    Souris(&b, QEvent::MouseButtonRelease, QPoint(5, 5));
    EXPECT_EQ(doubles, 1);
    // Needed before the next line: without AllowAllUp, DefinirDown(false) is refused and b would
    // still be down for the second double click.
    b.DefinirAllowAllUp(true);
    b.DefinirDown(false);
    Souris(&b, QEvent::MouseButtonDblClick, QPoint(5, 5));
    EXPECT_EQ(doubles, 1);
}

// MontrerModal does not return until the form closes, so the clicks are queued beforehand and run
// from its event loop. The button with the default result is clicked first, and visibility is
// noted at that moment, as it cannot be checked once the form has closed.
TEST(BoutonRapide, ResultatModal)
{
    TFicheModale fiche;
    TVekSpeedButton bouton(&fiche);
    TVekSpeedButton neutre(&fiche);
    bouton.ModalResult = 7;
    bool ouverteApresNeutre = false;
    int clics = 0;
    bouton.OnClick = [&clics](QObject *) { ++clics; };
    QTimer::singleShot(0, &fiche, [&] {
        Cliquer(&neutre);
        ouverteApresNeutre = fiche.isVisible();
        Cliquer(&bouton);
    });
    EXPECT_EQ(fiche.MontrerModal(), 7);
    EXPECT_TRUE(ouverteApresNeutre);
    EXPECT_EQ(clics, 1);

    // The accelerator of the caption.
    bouton.DefinirCaption(" &Oui ");
    EXPECT_EQ(bouton.Raccourci(), QKeySequence(Qt::ALT | Qt::Key_O));
    bouton.DefinirCaption(" Valider ");
    EXPECT_TRUE(bouton.Raccourci().isEmpty());
}

// A picture of `n` images side by side, 8 by 8, each of one colour, with
// the transparent colour in its top-left pixel.
QPixmap Glyphes(std::initializer_list<QColor> couleurs)
{
    // RGB32 carries no transparency, so an alpha of 0 found later can only come from the glyph's
    // mask.
    QImage image(8 * static_cast<int>(couleurs.size()), 8, QImage::Format_RGB32);
    int i = 0;
    for (const QColor &c : couleurs) {
        // Image i fills columns i * 8 to i * 8 + 7, so the third one covers 16 to 23.
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y)
                image.setPixelColor(i * 8 + x, y, c);
        // The same value as the glyph's default transparent colour, so the tests need not set one.
        image.setPixelColor(i * 8, 0, CouleurQt(0x008080));
        ++i;
    }
    return QPixmap::fromImage(image);
}

// Pixel (3, 3) stands for an image's plain colour and (0, 0) for its transparent corner. With a
// single image, the disabled state must be grey and the pressed one a copy of up.
TEST(BoutonRapide, Glyphes)
{
    TVekSpeedButton bouton;
    bouton.DefinirGlyph(Glyphes({QColor(200, 30, 30)}));
    TButtonGlyph &glyphe = bouton.GlyphBouton();
    const QImage haut = glyphe.Image(EtatHaut).toImage();
    const QImage inactif = glyphe.Image(EtatInactif).toImage();
    EXPECT_EQ(haut.pixelColor(3, 3), QColor(200, 30, 30));
    EXPECT_EQ(haut.pixelColor(0, 0).alpha(), 0) << "the transparent colour is not drawn";
    const QColor gris = inactif.pixelColor(3, 3);
    EXPECT_EQ(gris.red(), gris.green());
    EXPECT_EQ(gris.green(), gris.blue());
    EXPECT_EQ(inactif.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(glyphe.Image(EtatEnfonce).toImage().pixelColor(3, 3), QColor(200, 30, 30));
    // Each state's image is made once and kept.
    const int index = glyphe.Index(EtatInactif);
    EXPECT_GE(index, 0);
    glyphe.Image(EtatInactif);
    EXPECT_EQ(glyphe.Index(EtatInactif), index);

    // With four images each state has its own.
    bouton.DefinirGlyph(Glyphes({Qt::red, Qt::green, Qt::blue, Qt::yellow}));
    // Until this call the 32 by 8 picture counts as one image; now it is four of 8 by 8. The index
    // is read before any call to Image, which would fill it again.
    bouton.DefinirNumGlyphs(4);
    EXPECT_EQ(glyphe.Index(EtatHaut), -1) << "a new picture forgets the cut-out images";
    EXPECT_EQ(glyphe.TailleImage(), QSize(8, 8));
    const QColor attendues[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    // The state's value serves as the index into the expected colours, in the picture's own order.
    for (TEtatBouton etat : {EtatHaut, EtatInactif, EtatEnfonce, EtatBloque})
        EXPECT_EQ(glyphe.Image(etat).toImage().pixelColor(3, 3), attendues[etat]) << etat;
    // Two images: pressed and latched use the up one.
    bouton.DefinirGlyph(Glyphes({Qt::red, Qt::green}));
    // The count was still 4 from the previous case, which would cut the 16 pixels into images 4
    // wide.
    bouton.DefinirNumGlyphs(2);
    EXPECT_EQ(glyphe.Image(EtatEnfonce).toImage().pixelColor(3, 3), QColor(Qt::red));
    EXPECT_EQ(glyphe.Image(EtatBloque).toImage().pixelColor(3, 3), QColor(Qt::red));
    EXPECT_EQ(glyphe.Image(EtatInactif).toImage().pixelColor(3, 3), QColor(Qt::green));
}

TEST(BoutonRapide, Peinture)
{
    // Up: white top-left and black bottom-right edges; pressed: the other way.
    TVekSpeedButton bouton;
    // Makes (0, 0) and (39, 19) the two opposite corners, where the outermost frame shows.
    bouton.resize(40, 20);
    QImage image = bouton.grab().toImage();
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(39, 19), QColor(Qt::black));
    Souris(&bouton, QEvent::MouseButtonPress, QPoint(5, 5));
    image = bouton.grab().toImage();
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(39, 19), QColor(Qt::white));
    // Ends the press, since a pressed flat button would still show its edges.
    Souris(&bouton, QEvent::MouseButtonRelease, QPoint(5, 5));

    // Flat: no edges while the pointer is away.
    bouton.DefinirFlat(true);
    // Buttons are transparent by default, and the background colour is painted only when that is
    // off.
    bouton.DefinirTransparent(false);
    bouton.DefinirColorBtn(EtatHaut, 0x00FF00);
    image = bouton.grab().toImage();
    // No frame is drawn and the flat fill starts one pixel in, so neither turns the corner white,
    // while the centre has the up colour.
    EXPECT_NE(image.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(20, 10), QColor(0, 255, 0));
}

} // namespace
