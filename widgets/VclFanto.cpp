/*
 * Paints text inside rectangles, manages one small floating window and lends out one shared
 * off-screen pixmap. The window lives behind a single static pointer: a Preparer function destroys
 * the former window and builds a new one, the Placer functions move it, and MasquerFantome deletes
 * it. Preparing does not show it; that takes a call to Montrer, and placing does nothing when no
 * window exists. The pixmap is counted, so calls that take it and calls that return it have to
 * balance.
 */
#include "widgets/VclFanto.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QScreen>

#include <algorithm>

// ---------------------------------------------------------------- colours

CouleurHLS CouleurEnHLS(TColor couleur) { return CouleurRGBEnHLS(static_cast<uint32_t>(CouleurEnRGB(couleur))); }

// ---------------------------------------------------------------- texts

void EffacerEtEcrireTexte(QPainter &canvas, const QRect &rectangle, int margeHorizontale, int margeHaut,
                          const std::string &texte, int drapeaux)
{
    // The whole rectangle is erased with the painter's current brush, margins included; only the
    // text is inset, on both sides and at the top but not at the bottom.
    canvas.fillRect(rectangle, canvas.brush());
    EcrireTexteDansRectangle(canvas, rectangle.adjusted(margeHorizontale, margeHaut, -margeHorizontale, 0), texte,
                             drapeaux);
}

// Completes the flags and may narrow the caller's rectangle in place, so both results must be used
// together for drawing.
int DrapeauxTexteAjustes(const QPainter &canvas, QRect &rectangle, const std::string &texte, int drapeaux)
{
    if (drapeaux & TexteCentreH) {
        const int largeur = QFontMetrics(canvas.font()).horizontalAdvance(TexteQt(texte));
        // Centred text that is too wide would lose both ends, so it is aligned left to keep its
        // beginning. In a rectangle 100 wide, a text of 97 stays centred (101 > 101 fails), while
        // one of 98 goes left in the remaining 94.
        if (largeur + 4 > rectangle.width() + 1) {
            drapeaux = (drapeaux & ~TexteCentreH) | TexteGauche;
            rectangle.adjust(3, 0, -3, 0);
        }
    }
    if ((drapeaux & (TexteHaut | TexteBas)) == 0)
        drapeaux |= TexteCentreV;
    if ((drapeaux & TexteCoupureMots) == 0)
        drapeaux |= TexteLigneSeule;
    return drapeaux | TexteAvecPrefixe;
}

void EcrireTexteDansRectangle(QPainter &canvas, const QRect &rectangle, const std::string &texte, int drapeaux)
{
    QRect zone = rectangle;
    drapeaux = DrapeauxTexteAjustes(canvas, zone, texte, drapeaux);
    canvas.save();
    // Clips to the full rectangle, not to the narrowed zone, and intersects so that a clip set by
    // the caller still holds. The save and restore around it keep this clip from leaking out.
    canvas.setClipRect(rectangle, Qt::IntersectClip);
    canvas.drawText(zone, DrapeauxTexteQt(drapeaux), TexteQt(texte));
    canvas.restore();
}

void EcrireTexteCentre(QPainter &canvas, const QRect &rectangle, const std::string &texte, bool actif)
{
    // Comes before the empty test so that an empty text still erases what was there.
    canvas.fillRect(rectangle, canvas.brush());
    if (texte.empty())
        return;
    const int drapeaux = DrapeauxTexteQt(TexteCoupureMots | TexteCentreH);
    const QString qtexte = TexteQt(texte);
    // Measured with a practically unlimited height, so wrapped lines are counted in full even when
    // they exceed the rectangle.
    const QRect etendue =
        QFontMetrics(canvas.font()).boundingRect(QRect(0, 0, std::max(rectangle.width(), 1), 1 << 20), drapeaux, qtexte);
    QRect zone = rectangle;
    // The flags centre across but not down, so the vertical position comes from shrinking the
    // zone. For a height of 30 and a text of 16 the surplus is 14: inactive text starts 7 down,
    // active text, with 13, starts 6 down. A text too tall keeps the zone's top.
    if (zone.width() > etendue.width() + 4) {
        int surplus = zone.width() - etendue.width();
        if (actif)
            surplus -= 1;
        zone.adjust(surplus / 2, 0, -(surplus / 2), 0);
    }
    if (zone.height() > etendue.height()) {
        int surplus = zone.height() - etendue.height();
        if (actif)
            surplus -= 1;
        zone.adjust(0, surplus / 2, 0, -(surplus / 2));
    }
    canvas.save();
    if (actif) {
        canvas.drawText(zone, drapeaux, qtexte);
    } else {
        // The light copy, one pixel right and down, goes first so that the dark text covers it and
        // leaves only an engraved edge.
        canvas.setPen(CouleurQt(CouleurReliefClair));
        canvas.drawText(zone.translated(1, 1), drapeaux, qtexte);
        canvas.setPen(CouleurQt(CouleurSombre));
        canvas.drawText(zone, drapeaux, qtexte);
    }
    canvas.restore();
}

// ---------------------------------------------------------------- ghost window

TFantome::TFantome(bool ajusterAuTexte)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      ajusterAuTexte_(ajusterAuTexte)
{
    // Together with the window flags this lets the window appear without taking the keyboard from
    // the one in use.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
}

void TFantome::DefinirCaption(const std::string &caption)
{
    caption_ = caption;
    Ajuster();
    update();
}

void TFantome::DefinirColor(TColor couleur)
{
    couleur_ = couleur;
    update();
}

void TFantome::DefinirPolice(const QFont &police)
{
    police_ = police;
    Ajuster();
    update();
}

void TFantome::DefinirCouleurPolice(TColor couleur)
{
    couleurPolice_ = couleur;
    update();
}

QSize TFantome::TailleAjustee() const
{
    const QRect boite = QFontMetrics(police_).boundingRect(QRect(0, 0, std::max(width(), 1), 1 << 20),
                                                           DrapeauxTexteQt(TexteAvecPrefixe), TexteQt(caption_));
    // The padding matches paintEvent, which starts the text at (3, 1): a text of 40 by 14 gives 46
    // by 18, leaving 3 on each side, 1 above and 3 below.
    return QSize(boite.width() + 6, boite.height() + 4);
}

void TFantome::Ajuster()
{
    // In the fixed mode the size set by the caller stands, whatever the caption or font.
    if (!ajusterAuTexte_)
        return;
    const QSize taille = TailleAjustee();
    if (taille != size())
        resize(taille);
}

void TFantome::Montrer()
{
    Ajuster();
    show();
    raise();
}

void TFantome::paintEvent(QPaintEvent *)
{
    QPainter canvas(this);
    canvas.setFont(police_);
    canvas.setPen(CouleurQt(couleurPolice_));
    canvas.fillRect(rect(), CouleurQt(couleur_));
    // The fixed mode has no frame, and its text, given no vertical flag, ends up centred on a
    // single line.
    if (!ajusterAuTexte_) {
        EcrireTexteDansRectangle(canvas, rect(), caption_, TexteAvecPrefixe);
        return;
    }
    canvas.drawText(QRect(3, 1, width() - 3, height() - 1), DrapeauxTexteQt(TexteAvecPrefixe), TexteQt(caption_));
    // Without a brush drawRect strokes only the outline and leaves the text visible. The outline
    // reaches one pixel past the rectangle's size, hence the -1 on width and height.
    canvas.setBrush(Qt::NoBrush);
    canvas.drawRect(rect().adjusted(0, 0, -1, -1));
}

namespace {

QPointer<TFantome> &Fantome()
{
    // A QPointer turns null if the window is destroyed elsewhere, so the null tests of the other
    // functions stay valid.
    static QPointer<TFantome> fantome;
    return fantome;
}

TFantome *NouveauFantome(bool ajusterAuTexte)
{
    // The window has no parent to delete it, so the former one must go before the pointer is
    // overwritten.
    MasquerFantome();
    Fantome() = new TFantome(ajusterAuTexte);
    return Fantome();
}

} // namespace

TFantome *FantomeCourant()
{
    return Fantome();
}

void PreparerFantome(const ListeFantome &liste)
{
    TFantome *fantome = NouveauFantome(false);
    fantome->DefinirColor(liste.GlisserSuppression ? CouleurRouge : CouleurVerte);
    fantome->resize(liste.LargeurColonne, liste.HauteurLigne);
    fantome->DefinirPolice(liste.Police);
    fantome->DefinirCouleurPolice(CouleurBlanche);
    fantome->DefinirCaption("S\xE9lection");
}

void PreparerBulle(const ListeFantome &liste)
{
    TFantome *fantome = NouveauFantome(true);
    // Only a starting size: DefinirPolice below measures and resizes at once, and DefinirCaption
    // does so again when the text is supplied.
    fantome->resize(liste.LargeurColonne, liste.HauteurLigne);
    QFont police = liste.Police;
    police.setFamily(QStringLiteral("Arial"));
    fantome->DefinirPolice(police);
    fantome->DefinirCouleurPolice(CouleurNoire);
    fantome->DefinirColor(0xE1FFFF);
}

void PlacerFantome(QPoint pointEcran, bool garderDedans, const QRect &bureau, QSize ecran)
{
    TFantome *fantome = Fantome();
    if (fantome == nullptr)
        return;
    const int w = ecran.width(), h = ecran.height();
    int gauche, haut;
    // Places the window 3 pixels from the pointer, held back near the edges. With w = 1000 and a
    // window 100 wide, a pointer at 950 passes the limit of 897, so the left edge becomes 897.
    if (pointEcran.x() < bureau.left())
        gauche = bureau.left() + 3;
    else if (pointEcran.x() > w - fantome->width() - 3)
        gauche = w - fantome->width() - 3;
    else
        gauche = pointEcran.x() + 3;
    if (pointEcran.y() < bureau.top())
        haut = bureau.top() + 3;
    else if (pointEcran.y() > h - fantome->height() - 3)
        haut = h - fantome->height() - 3;
    else
        haut = pointEcran.y() + 3;
    // The width is now recomputed from the caption, so the position found above with the former
    // width may overrun. With garderDedans, w = 1000 and a new width of 200, 897 is pulled back to
    // 797. The left and top limits are applied last and win when the window is too large to fit.
    const int largeur = QFontMetrics(fantome->Police()).horizontalAdvance(TexteQt(fantome->Caption())) + 10;
    const int hauteur = fantome->height();
    if (garderDedans) {
        if (gauche + largeur > w - 3)
            gauche = w - largeur - 3;
        if (gauche < bureau.left() + 3)
            gauche = bureau.left() + 3;
        if (haut + hauteur > h - 3)
            haut = h - hauteur - 3;
        if (haut < bureau.top() + 3)
            haut = bureau.top() + 3;
    }
    fantome->setGeometry(gauche, haut, largeur, hauteur);
}

void PlacerFantome(QPoint pointEcran, bool garderDedans)
{
    const QScreen *ecran = QGuiApplication::primaryScreen();
    if (ecran == nullptr)
        return;
    PlacerFantome(pointEcran, garderDedans, ecran->virtualGeometry(), ecran->size());
}

void PlacerFantomeLigne(QPoint pointEcran, QPoint pointListe, int largeurListe, int hauteurListe)
{
    TFantome *fantome = Fantome();
    if (fantome == nullptr)
        return;
    fantome->move(pointEcran);
    // pointListe is relative to the list and the far edges are excluded: in a list 200 wide, 199
    // is inside and 200 is outside.
    const bool dedans = pointListe.x() >= 0 && pointListe.x() < largeurListe && pointListe.y() >= 0 &&
                        pointListe.y() < hauteurListe;
    fantome->DefinirColor(dedans ? CouleurJaune : CouleurRouge);
    fantome->DefinirCouleurPolice(dedans ? CouleurNoire : CouleurBlanche);
}

void MasquerFantome()
{
    TFantome *fantome = Fantome();
    if (fantome == nullptr)
        return;
    fantome->hide();
    // Deleted at once, so a pointer obtained earlier from FantomeCourant must not be used after
    // this call.
    delete fantome;
    Fantome() = nullptr;
}

// ---------------------------------------------------------------- shared off-screen bitmap

namespace {

// Bitmap is non-null exactly while Utilisations is above zero.
struct BitmapPartage {
    QPixmap *Bitmap = nullptr;
    int Utilisations = 0;
};

BitmapPartage &Partage()
{
    static BitmapPartage partage;
    return partage;
}

} // namespace

QPixmap *PrendreBitmapPartage()
{
    BitmapPartage &p = Partage();
    // The first taker creates a pixmap without a size; later ones get the same pointer, along with
    // whatever was drawn on it.
    if (p.Utilisations++ == 0)
        p.Bitmap = new QPixmap();
    return p.Bitmap;
}

void RendreBitmapPartage()
{
    BitmapPartage &p = Partage();
    // A surplus return is ignored, which keeps the count from going negative and the next take
    // from missing its creation step.
    if (p.Utilisations == 0)
        return;
    // After two takes the first return leaves the count at 1 and keeps the pixmap; the second
    // frees it, and pointers still held become invalid.
    if (--p.Utilisations == 0) {
        delete p.Bitmap;
        p.Bitmap = nullptr;
    }
}

int UtilisationsBitmapPartage()
{
    return Partage().Utilisations;
}
