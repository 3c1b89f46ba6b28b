/*
 * Checks the drawing routines, the ghost window and the shared bitmap through their public calls.
 * The drawing tests paint into QImage objects and look at single pixels, with fonts of fixed pixel
 * size so that expected positions follow from QFontMetrics. The ghost and the bitmap count are
 * state of the whole process, not of one test: the ghost tests therefore remove the ghost when
 * they finish, and the bitmap test needs a count of zero at its start. Placement is tested with a
 * given desktop and screen size, which keeps the results independent of the machine's real screen.
 */
#include "widgets/VclFanto.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(Dessin, CouleursHLSDesRoles)
{
    // A role of the palette is taken in its colour; a colour as it is.
    for (const TColor role : {CouleurBouton, CouleurTexte, CouleurSombre}) {
        const CouleurHLS hls = CouleurEnHLS(role), attendu = CouleurRGBEnHLS(static_cast<uint32_t>(CouleurEnRGB(role)));
        EXPECT_EQ(hls.Teinte, attendu.Teinte) << role;
        EXPECT_EQ(hls.Luminosite, attendu.Luminosite) << role;
        EXPECT_EQ(hls.Saturation, attendu.Saturation) << role;
    }
    // The value reads the same from either end, so byte order plays no part. Its largest and
    // smallest components are 204 and 153: (204 + 153) / 510 = 0.7, which is 168 on a scale of
    // 240.
    EXPECT_EQ(CouleurEnHLS(0x99CC99).Luminosite, 168);
}

// The first column holding a dark pixel, or -1.
int PremiereColonneSombre(const QImage &image)
{
    // Columns form the outer loop, so the first hit is the leftmost one. The threshold of 128
    // passes over the pale fringe of smoothed letters.
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 128)
                return x;
    return -1;
}

TEST(Dessin, TexteDansRectangle)
{
    QImage image(200, 30, QImage::Format_RGB32);
    QPainter canvas(&image);
    QFont police("DejaVu Sans");
    // A size in pixels keeps the text widths independent of the screen's resolution.
    police.setPixelSize(12);
    canvas.setFont(police);
    const int largeurLarge = QFontMetrics(police).horizontalAdvance("WWWWWWWWWW");

    // Flag adjustments.
    struct Cas {
        const char *texte;
        // Cell width, chosen around the measured text: largeurLarge - 10 is too narrow for it,
        // largeurLarge + 3 just holds it.
        int largeur;
        int drapeaux;
        // 512 is added in each case, 64 unless 1024 was asked for, and 32 when none of 8, 16 and
        // 32 was. For the text that is too wide, 4 gives way to 1.
        int attendus;
        // Pixels taken off each side: with 3, a cell starting at x = 10 starts at 13 and loses 6
        // in width.
        int decalage;
    } cas[] = {
        {"WWWWWWWWWW", largeurLarge - 10, 36, 1 | 32 | 64 | 512, 3}, // too wide: drawn from the left
        {"WWWWWWWWWW", largeurLarge + 3, 36, 36 | 64 | 512, 0},
        {"ab", 80, 4 | 1024, 4 | 32 | 1024 | 512, 0},
        {"ab", 80, 8, 8 | 64 | 512, 0},
        {"ab", 80, 16 | 2, 16 | 2 | 64 | 512, 0},
    };
    for (const Cas &c : cas) {
        // Built anew for each case, because DrapeauxTexteAjustes changes the rectangle it
        // receives.
        QRect rectangle(10, 0, c.largeur, 20);
        EXPECT_EQ(DrapeauxTexteAjustes(canvas, rectangle, c.texte, c.drapeaux), c.attendus) << c.texte;
        EXPECT_EQ(rectangle, QRect(10 + c.decalage, 0, c.largeur - 2 * c.decalage, 20)) << c.texte;
    }

    // In pixels: a centred text wider than its cell starts at its left edge.
    image.fill(Qt::white);
    canvas.setPen(Qt::black);
    EcrireTexteDansRectangle(canvas, QRect(10, 0, 60, 20), "WWWWWWWWWW", 36);
    const int colonne = PremiereColonneSombre(image);
    // The cell starts at 10 and the text 3 further in, hence 13; two more pixels are allowed for
    // the blank or pale edge of the first letter.
    EXPECT_GE(colonne, 13);
    EXPECT_LE(colonne, 15);
    image.fill(Qt::white);
    EcrireTexteDansRectangle(canvas, QRect(10, 0, 100, 20), "ab", 36);
    EXPECT_GT(PremiereColonneSombre(image), 40) << "a short text stays centred";

    // Clipped to its rectangle; the brush fills before drawing.
    image.fill(Qt::white);
    canvas.setBrush(QColor(255, 255, 0));
    EffacerEtEcrireTexte(canvas, QRect(10, 0, 40, 20), 2, 1, "WWWWWWWWWW", 1);
    EXPECT_EQ(image.pixelColor(9, 10), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(10, 19), QColor(255, 255, 0));
    EXPECT_EQ(image.pixelColor(50, 10), QColor(Qt::white));
    // Yellow has a qGray of 215, so the filled background does not count as dark. The text starts
    // at 10 + 2 = 12, the left edge plus the horizontal margin.
    EXPECT_EQ(PremiereColonneSombre(image), 12);
}

TEST(Dessin, TexteCentre)
{
    QImage image(120, 40, QImage::Format_RGB32);
    QPainter canvas(&image);
    canvas.setBrush(Qt::white);
    canvas.setPen(Qt::black);
    EcrireTexteCentre(canvas, image.rect(), "", true);
    EXPECT_EQ(PremiereColonneSombre(image), -1);
    EcrireTexteCentre(canvas, image.rect(), "Ok", true);
    const int gauche = PremiereColonneSombre(image);
    // The middle of the image is at x = 60, so a short centred text must start a little to the
    // left of it.
    EXPECT_GT(gauche, 40);
    EXPECT_LT(gauche, 60);
    // Disabled: engraved, the text itself in the dark colour (never black).
    auto plusSombre = [&image] {
        int minimum = 255;
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                minimum = std::min(minimum, qGray(image.pixel(x, y)));
        return minimum;
    };
    EXPECT_LT(plusSombre(), 60);
    // This draws over the black "Ok". The rectangle must be filled first, or the old black pixels
    // would keep the minimum below the dark colour tested next.
    EcrireTexteCentre(canvas, image.rect(), "Ok", false);
    const int sombre = qGray(CouleurQt(CouleurSombre).rgb());
    EXPECT_GE(plusSombre(), sombre - 10);
    // Proves that something was drawn: a blank white image would give 255.
    EXPECT_LT(plusSombre(), 250);
}

// A list description with fixed sizes, so that the tests can count on a first ghost of 80 by 20.
ListeFantome Liste(bool suppression = false)
{
    ListeFantome liste;
    liste.LargeurColonne = 80;
    liste.HauteurLigne = 20;
    liste.Police = QFont("DejaVu Sans");
    liste.Police.setPixelSize(12);
    liste.GlisserSuppression = suppression;
    return liste;
}

TEST(Fantome, PreparationEtMasquage)
{
    // Starts from a known state, whatever ran earlier in the process.
    MasquerFantome();
    EXPECT_EQ(FantomeCourant(), nullptr);
    MasquerFantome(); // nothing to do

    PreparerFantome(Liste());
    TFantome *fantome = FantomeCourant();
    ASSERT_NE(fantome, nullptr);
    EXPECT_EQ(fantome->Caption(), "S\xE9lection");
    EXPECT_EQ(fantome->Color(), 0x008000);
    EXPECT_EQ(fantome->CouleurPolice(), 0xFFFFFF);
    EXPECT_FALSE(fantome->AjusteAuTexte());
    EXPECT_EQ(fantome->size(), QSize(80, 20));
    EXPECT_TRUE(fantome->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(fantome->testAttribute(Qt::WA_ShowWithoutActivating));

    // Each preparation replaces the ghost.
    PreparerFantome(Liste(true));
    // The earlier pointer is not used again: the ghost it named has been replaced, so
    // FantomeCourant is asked anew after each preparation.
    EXPECT_NE(FantomeCourant(), nullptr);
    // TColor keeps red in its lowest byte: 0x0000FF is red, and 0x00FFFF below is yellow.
    EXPECT_EQ(FantomeCourant()->Color(), 0x0000FF);

    PlacerFantomeLigne(QPoint(300, 200), QPoint(5, 5), 100, 100);
    EXPECT_EQ(FantomeCourant()->pos(), QPoint(300, 200));
    EXPECT_EQ(FantomeCourant()->Color(), 0x00FFFF);
    EXPECT_EQ(FantomeCourant()->CouleurPolice(), 0);
    // In a list 100 wide, x = 100 is already outside; the last column inside is 99.
    PlacerFantomeLigne(QPoint(300, 200), QPoint(100, 5), 100, 100);
    EXPECT_EQ(FantomeCourant()->Color(), 0x0000FF);
    EXPECT_EQ(FantomeCourant()->CouleurPolice(), 0xFFFFFF);

    PreparerBulle(Liste());
    fantome = FantomeCourant();
    EXPECT_TRUE(fantome->AjusteAuTexte());
    EXPECT_EQ(fantome->Color(), 0xE1FFFF);
    EXPECT_EQ(fantome->Police().family(), "Arial");
    fantome->DefinirCaption("Nom de la colonne");
    EXPECT_EQ(fantome->size(), fantome->TailleAjustee());
    // The box of 1000 by 100 is only a generous limit, and the result is the text's own rectangle.
    const QRect boite = QFontMetrics(fantome->Police()).boundingRect(QRect(0, 0, 1000, 100), Qt::TextShowMnemonic,
                                                                    "Nom de la colonne");
    EXPECT_EQ(fantome->TailleAjustee(), QSize(boite.width() + 6, boite.height() + 4));
    MasquerFantome();
    EXPECT_EQ(FantomeCourant(), nullptr);
}

TEST(Fantome, PlacementSurLEcran)
{
    const QRect bureau(0, 0, 1280, 1024);
    const QSize ecran(1280, 1024);
    // A caption wider than the ghost's first width (80).
    const std::string caption = "S\xE9lection de plusieurs lignes";
    // Each case needs a fresh ghost, since PlacerFantome changes the width and the first step
    // depends on the width before it, 80.
    auto preparer = [&caption] {
        PreparerFantome(Liste());
        FantomeCourant()->DefinirCaption(caption);
    };
    preparer();
    const int largeurTexte =
        QFontMetrics(FantomeCourant()->Police()).horizontalAdvance(TexteQt(caption)) + 10;
    // The cases tell the old width from the fitted one only if the text needs more than 80.
    ASSERT_GT(largeurTexte, 80);
    struct Cas {
        QPoint point;
        // When false, only the first step applies, with the old width: x = 1280 - 80 - 3 = 1197,
        // and the widened ghost then passes the right margin.
        bool dedans;
        // The ghost goes 3 pixels right of and below the point, then back inside. In the last case
        // x + 3 leaves 2 pixels free on the right once the width is fitted, so the ghost moves
        // back by one.
        QPoint attendu;
    } cas[] = {
        {{500, 400}, true, {503, 403}},
        {{-50, -20}, true, {3, 3}},                                // left of and above the desktop
        {{1275, 1020}, false, {1280 - 80 - 3, 1024 - 20 - 3}},     // previous width 80 for the first step
        {{1275, 1020}, true, {1280 - largeurTexte - 3, 1024 - 20 - 3}},
        {{1280 - largeurTexte - 5, 100}, true, {1280 - largeurTexte - 3, 103}},
    };
    for (const Cas &c : cas) {
        preparer();
        PlacerFantome(c.point, c.dedans, bureau, ecran);
        EXPECT_EQ(FantomeCourant()->pos(), c.attendu) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(FantomeCourant()->width(), largeurTexte);
    }
    // A desktop that starts elsewhere keeps the ghost 3 pixels inside it.
    preparer();
    // 10 + 3 = 13 lies left of and above this desktop, so the position becomes 100 + 3 and 50 + 3.
    PlacerFantome(QPoint(10, 10), true, QRect(100, 50, 1180, 974), ecran);
    EXPECT_EQ(FantomeCourant()->pos(), QPoint(103, 53));
    MasquerFantome();
}

TEST(Fantome, BitmapPartage)
{
    // Holds only while no list is alive in the process, as each one takes the bitmap in its
    // constructor.
    EXPECT_EQ(UtilisationsBitmapPartage(), 0);
    QPixmap *premier = PrendreBitmapPartage();
    QPixmap *second = PrendreBitmapPartage();
    EXPECT_EQ(premier, second);
    EXPECT_EQ(UtilisationsBitmapPartage(), 2);
    RendreBitmapPartage();
    RendreBitmapPartage();
    RendreBitmapPartage(); // one too many changes nothing
    EXPECT_EQ(UtilisationsBitmapPartage(), 0);
}

} // namespace
