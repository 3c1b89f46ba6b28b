/*
 * Draws and runs a focusless push button, and cuts its glyph picture into one image per state.
 * Mouse events change the state and the latch, then ask for a repaint; painting reads the state,
 * takes the matching image from the glyph and lays it out with the caption. The glyph makes each
 * image on first use and stores it in a list shared by all glyphs of the same image size, keeping
 * just the index. Buttons of a group find each other through their common parent, with no group
 * object to keep up to date.
 */
#include "widgets/VCLBtns.h"

#include <QBitmap>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>

#include <map>
#include <utility>
#include <vector>

// ---------------------------------------------------------------- shared image lists

// One list of cut-out glyph images per image size, shared by every button;
// a list lives while a glyph holds images in it.
class TGlyphList {
public:
    static TGlyphList *Prendre(QSize taille)
    {
        // The count goes up once per call, not per image, so a glyph must take the list once and
        // give it back once, however many images it adds.
        auto &listes = Listes();
        auto it = listes.find(Cle(taille));
        if (it == listes.end())
            it = listes.emplace(Cle(taille), new TGlyphList()).first;
        ++it->second->utilisations_;
        return it->second;
    }

    // The size must be the one passed to Prendre, as it is the key that removes the list from the
    // map when the last user leaves.
    static void Rendre(TGlyphList *liste, QSize taille)
    {
        if (liste == nullptr || --liste->utilisations_ > 0)
            return;
        Listes().erase(Cle(taille));
        delete liste;
    }

    // Fills the first freed slot before growing the vector: with slots 0, 1, 2 and slot 1 freed,
    // the next image gets index 1. A null pixmap is the mark of a free slot.
    int Ajouter(const QPixmap &image)
    {
        for (size_t i = 0; i < images_.size(); ++i) {
            if (images_[i].isNull()) {
                images_[i] = image;
                return static_cast<int>(i);
            }
        }
        images_.push_back(image);
        return static_cast<int>(images_.size() - 1);
    }

    // Blanks the slot instead of erasing it, because other glyphs hold indexes into the same
    // vector and erasing would shift them.
    void Supprimer(int index)
    {
        if (index >= 0 && static_cast<size_t>(index) < images_.size())
            images_[static_cast<size_t>(index)] = QPixmap();
    }

    QPixmap Image(int index) const
    {
        return index >= 0 && static_cast<size_t>(index) < images_.size() ? images_[static_cast<size_t>(index)]
                                                                         : QPixmap();
    }

private:
    static std::pair<int, int> Cle(QSize taille) { return {taille.width(), taille.height()}; }
    static std::map<std::pair<int, int>, TGlyphList *> &Listes()
    {
        static std::map<std::pair<int, int>, TGlyphList *> listes;
        return listes;
    }

    std::vector<QPixmap> images_;
    int utilisations_ = 0;
};

// ---------------------------------------------------------------- glyph

TButtonGlyph::~TButtonGlyph()
{
    Liberer();
}

// Must run before picture_ or numGlyphs_ changes: TailleImage is computed from both, and Rendre
// needs the size the list was taken with. The setters below all call it first for that reason. The
// next call to Image then starts again from an empty cache.
void TButtonGlyph::Liberer()
{
    if (liste_ != nullptr) {
        for (int &index : index_) {
            liste_->Supprimer(index);
            index = -1;
        }
        TGlyphList::Rendre(liste_, TailleImage());
        liste_ = nullptr;
    }
    index_.fill(-1);
}

void TButtonGlyph::DefinirPicture(const QPixmap &picture)
{
    Liberer();
    picture_ = picture;
}

void TButtonGlyph::DefinirTransparentColor(TColor couleur)
{
    Liberer();
    transparentColor_ = couleur;
}

void TButtonGlyph::DefinirNumGlyphs(int nombre)
{
    Liberer();
    // Kept within 1 to 4, so TailleImage never divides by zero and there is at most one image per
    // state.
    numGlyphs_ = nombre < 1 ? 1 : nombre > 4 ? 4 : nombre;
}

QSize TButtonGlyph::TailleImage() const
{
    if (picture_.isNull())
        return QSize();
    // Integer division: a picture 32 wide with 4 images gives 8, and columns left over at the
    // right are not used.
    return QSize(picture_.width() / numGlyphs_, picture_.height());
}

QPixmap TButtonGlyph::Image(TEtatBouton etat)
{
    const QSize taille = TailleImage();
    // Also stops a picture narrower than its image count: 3 pixels for 4 images gives width 0, so
    // nothing is cut out and no list is taken.
    if (taille.isEmpty())
        return QPixmap();
    if (index_[etat] >= 0)
        return liste_->Image(index_[etat]);

    // The state's value is its column in the picture, so a state needs at least value + 1 images:
    // pressed (2) needs 3 and latched (3) needs 4. Otherwise it falls back on column 0. With 3
    // images, pressed has its own and latched shows the up one.
    int source = etat;
    if (etat == EtatEnfonce && numGlyphs_ < 3)
        source = EtatHaut;
    if (etat == EtatBloque && numGlyphs_ < 4)
        source = EtatHaut;
    const bool griser = etat == EtatInactif && numGlyphs_ < 2;
    if (griser)
        source = EtatHaut;

    // For a picture 32 by 8 with 4 images, the pressed state copies columns 16 to 23.
    QPixmap image = picture_.copy(source * taille.width(), 0, taille.width(), taille.height());
    // Pixels of the transparent colour become transparent. This comes before the greying, which
    // would change that colour and leave nothing to match.
    image.setMask(image.createMaskFromColor(CouleurQt(transparentColor_), Qt::MaskInColor));
    if (griser) {
        // ARGB32 has one QRgb per pixel, which the cast below relies on, and alpha is kept apart
        // from the colours, so the cut-out survives the greying.
        QImage gris = image.toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < gris.height(); ++y) {
            auto *ligne = reinterpret_cast<QRgb *>(gris.scanLine(y));
            for (int x = 0; x < gris.width(); ++x) {
                // qGray weighs the channels 11, 16 and 5 out of 32: (200, 30, 30) gives 2830 / 32
                // = 88, written to all three.
                const int g = qGray(ligne[x]);
                ligne[x] = qRgba(g, g, g, qAlpha(ligne[x]));
            }
        }
        image = QPixmap::fromImage(gris);
    }
    // The list is taken with the first image and kept for the other states; taking it for each
    // state would raise the count above the single Rendre in Liberer.
    if (liste_ == nullptr)
        liste_ = TGlyphList::Prendre(taille);
    index_[etat] = liste_->Ajouter(image);
    return image;
}

// ---------------------------------------------------------------- speed button

TVekSpeedButton::TVekSpeedButton(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    resize(23, 22);
}

TVekSpeedButton::~TVekSpeedButton() = default;

void TVekSpeedButton::DefinirCaption(const std::string &caption)
{
    caption_ = caption;
    MettreAJourRaccourci();
    update();
}

QKeySequence TVekSpeedButton::Raccourci() const
{
    return QKeySequence::mnemonic(TexteQt(caption_));
}

// Rebuilds the shortcut from the caption; without a marked letter the button ends up with none.
// The old one is deleted first, so two captions never answer at once.
void TVekSpeedButton::MettreAJourRaccourci()
{
    delete raccourci_;
    raccourci_ = nullptr;
    const QKeySequence sequence = Raccourci();
    if (sequence.isEmpty())
        return;
    raccourci_ = new QShortcut(sequence, this);
    // Window scope is needed because the button never has the focus, so a shortcut tied to the
    // widget's focus would not fire.
    raccourci_->setContext(Qt::WindowShortcut);
    QObject::connect(raccourci_, &QShortcut::activated, this, [this] {
        if (isEnabled() && isVisible())
            Click();
    });
}

// Does nothing when the state is unchanged, so dragging within the button does not ask for a
// repaint at every mouse move.
void TVekSpeedButton::ChangerEtat(TEtatBouton etat)
{
    if (etat == etat_)
        return;
    etat_ = etat;
    update();
}

// A button outside any group can only be set up. Setting a grouped button down latches it and
// lifts the others through ReleverGroupe.
void TVekSpeedButton::DefinirDown(bool valeur)
{
    if (groupIndex_ == 0)
        valeur = false;
    if (valeur == down_)
        return;
    // Without AllowAllUp a group's down button cannot be lifted from here. It goes up when another
    // one goes down, because ReleverGroupe writes down_ directly and so passes by this test.
    if (!valeur && !allowAllUp_ && groupIndex_ != 0)
        return;
    down_ = valeur;
    if (!valeur) {
        etat_ = EtatHaut;
        update();
        return;
    }
    if (etat_ == EtatHaut)
        repaint();
    etat_ = EtatBloque;
    update();
    ReleverGroupe();
}

// Lifts the other down buttons of the group if this one is down, and in every case gives them this
// button's AllowAllUp. Only direct children of the same parent count, so buttons in two panels are
// separate groups even with equal indexes.
void TVekSpeedButton::ReleverGroupe()
{
    if (groupIndex_ == 0 || parentWidget() == nullptr)
        return;
    for (QObject *enfant : parentWidget()->children()) {
        auto *autre = dynamic_cast<TVekSpeedButton *>(enfant);
        if (autre == nullptr || autre == this || autre->groupIndex_ != groupIndex_)
            continue;
        if (down_ && autre->down_) {
            autre->down_ = false;
            autre->etat_ = EtatHaut;
            autre->update();
        }
        autre->allowAllUp_ = allowAllUp_;
    }
}

void TVekSpeedButton::DefinirGroupIndex(int valeur)
{
    if (valeur == groupIndex_)
        return;
    groupIndex_ = valeur;
    // Leaving for index 0 lifts the button, since down_ has no meaning without a group. Moving
    // between two groups keeps it down, and ReleverGroupe then lifts the down button of the new
    // group.
    if (groupIndex_ == 0 && down_) {
        down_ = false;
        etat_ = EtatHaut;
        update();
    }
    ReleverGroupe();
}

void TVekSpeedButton::DefinirAllowAllUp(bool valeur)
{
    allowAllUp_ = valeur;
    ReleverGroupe();
}

void TVekSpeedButton::DefinirFlat(bool valeur)
{
    flat_ = valeur;
    update();
}

void TVekSpeedButton::DefinirTransparent(bool valeur)
{
    transparent_ = valeur;
    update();
}

void TVekSpeedButton::DefinirGlyph(const QPixmap &glyph)
{
    glyph_.DefinirPicture(glyph);
    update();
}

void TVekSpeedButton::DefinirNumGlyphs(int nombre)
{
    glyph_.DefinirNumGlyphs(nombre);
    update();
}

void TVekSpeedButton::DefinirGlyphTransparentColor(TColor couleur)
{
    glyph_.DefinirTransparentColor(couleur);
    update();
}

void TVekSpeedButton::DefinirLayout(TVekButtonLayout valeur)
{
    layout_ = valeur;
    update();
}

void TVekSpeedButton::DefinirGlyphAlign(TVekButtonAlign valeur)
{
    glyphAlign_ = valeur;
    update();
}

void TVekSpeedButton::DefinirCaptionAlign(TVekButtonAlign valeur)
{
    captionAlign_ = valeur;
    update();
}

void TVekSpeedButton::DefinirCaptionAlignment(TAlignment valeur)
{
    captionAlignment_ = valeur;
    update();
}

void TVekSpeedButton::DefinirMarges(int captionHoriz, int captionVert, int glyphHoriz, int glyphVert)
{
    captionHorizMargin_ = captionHoriz;
    captionVertMargin_ = captionVert;
    glyphHorizMargin_ = glyphHoriz;
    glyphVertMargin_ = glyphVert;
    update();
}

void TVekSpeedButton::DefinirSpacing(int valeur)
{
    spacing_ = valeur;
    update();
}

void TVekSpeedButton::DefinirWordWrap(bool valeur)
{
    wordWrap_ = valeur;
    update();
}

void TVekSpeedButton::DefinirWithFontDisabled(bool valeur)
{
    withFontDisabled_ = valeur;
    update();
}

void TVekSpeedButton::DefinirBorderStyle(TBorderStyle valeur)
{
    borderStyle_ = valeur;
    update();
}

void TVekSpeedButton::DefinirBevelInnerWidth(int valeur)
{
    bevelInnerWidth_ = valeur;
    update();
}

void TVekSpeedButton::DefinirBevelOuterWidth(int valeur)
{
    bevelOuterWidth_ = valeur;
    update();
}

void TVekSpeedButton::DefinirColorBtn(TEtatBouton etat, TColor couleur)
{
    couleurs_[etat] = couleur;
    update();
}

void TVekSpeedButton::DefinirDefault(bool valeur)
{
    default_ = valeur;
    update();
}

// Does not touch down_: the latch is changed by mouseReleaseEvent before it calls this. The modal
// result is given before OnClick runs.
void TVekSpeedButton::Click()
{
    DefinirResultatModalFiche(this, ModalResult);
    Declencher(OnClick, static_cast<QObject *>(this));
}

// ---------------------------------------------------------------- mouse

void TVekSpeedButton::mousePressEvent(QMouseEvent *evenement)
{
    if (evenement->button() != Qt::LeftButton || !isEnabled())
        return;
    // A latched button keeps its look while pressed.
    if (!down_)
        ChangerEtat(EtatEnfonce);
    appui_ = true;
}

void TVekSpeedButton::mouseMoveEvent(QMouseEvent *evenement)
{
    // appui_ filters out moves that do not follow a press on this button. During a press Qt keeps
    // sending moves from outside the widget, which lets the button rise and sink as the pointer
    // crosses its edge.
    if (!appui_)
        return;
    const bool dedans = rect().contains(evenement->position().toPoint());
    if (down_)
        ChangerEtat(EtatBloque);
    else
        ChangerEtat(dedans ? EtatEnfonce : EtatHaut);
}

void TVekSpeedButton::mouseReleaseEvent(QMouseEvent *evenement)
{
    if (evenement->button() != Qt::LeftButton || !appui_)
        return;
    appui_ = false;
    const bool dedans = rect().contains(evenement->position().toPoint());
    if (groupIndex_ == 0) {
        etat_ = EtatHaut;
        update();
    } else if (dedans) {
        // For a down button this asks for up, which DefinirDown refuses without AllowAllUp; the
        // click below still happens.
        DefinirDown(!down_);
    } else if (down_) {
        etat_ = EtatBloque;
        update();
    }
    // leaveEvent leaves the hover mark alone while the button is held, so a release outside has to
    // clear it or a flat button would keep its edges.
    if (flat_ && !dedans && pointeurDedans_) {
        pointeurDedans_ = false;
        update();
    }
    // Comes last, so OnClick sees the final Down and Etat.
    if (dedans)
        Click();
}

// Qt sends this event in place of the second press, so it must also act as a press; otherwise
// appui_ stays false and the second release is ignored.
void TVekSpeedButton::mouseDoubleClickEvent(QMouseEvent *evenement)
{
    mousePressEvent(evenement);
    if (evenement->button() == Qt::LeftButton && groupIndex_ != 0 && down_)
        Declencher(OnDblClick, static_cast<QObject *>(this));
}

void TVekSpeedButton::enterEvent(QEnterEvent *evenement)
{
    QWidget::enterEvent(evenement);
    if (flat_ && !pointeurDedans_ && isEnabled()) {
        pointeurDedans_ = true;
        update();
    }
}

void TVekSpeedButton::leaveEvent(QEvent *evenement)
{
    QWidget::leaveEvent(evenement);
    if (flat_ && pointeurDedans_ && !appui_) {
        pointeurDedans_ = false;
        update();
    }
}

// Asks just for a repaint; paintEvent moves etat_ into or out of the disabled state.
void TVekSpeedButton::changeEvent(QEvent *evenement)
{
    QWidget::changeEvent(evenement);
    if (evenement->type() == QEvent::EnabledChange)
        update();
}

// ---------------------------------------------------------------- painting

namespace {

// Any negative margin, not just -1, means the automatic 4 pixels.
int MargeAuto(int marge)
{
    return marge < 0 ? 4 : marge;
}

// Where a box of the size goes in the zone by the alignment.
QPoint Placer(const QRect &zone, QSize taille, TVekButtonAlign alignement, int margeH, int margeV)
{
    // Starts centred on both axes, then the alignment replaces one of them. A box 8 by 8 in a zone
    // 40 by 20 at (0, 0) goes to (16, 6); with baLeft and an automatic margin to (4, 6), with
    // baRight to (28, 6).
    int x = zone.left() + (zone.width() - taille.width()) / 2;
    int y = zone.top() + (zone.height() - taille.height()) / 2;
    if (alignement == baLeft)
        x = zone.left() + MargeAuto(margeH);
    else if (alignement == baRight)
        x = zone.left() + zone.width() - MargeAuto(margeH) - taille.width();
    else if (alignement == baTop)
        y = zone.top() + MargeAuto(margeV);
    else if (alignement == baBottom)
        y = zone.top() + zone.height() - MargeAuto(margeV) - taille.height();
    return QPoint(x, y);
}

} // namespace

void TVekSpeedButton::paintEvent(QPaintEvent *)
{
    // Brings etat_ in line with the enabled flag before anything reads it. On coming back from
    // disabled, the latch decides between latched and up.
    if (!isEnabled())
        etat_ = EtatInactif;
    else if (etat_ == EtatInactif)
        etat_ = down_ && groupIndex_ != 0 ? EtatBloque : EtatHaut;

    QPainter canvas(this);
    QRect zone = rect();
    const bool enfonce = etat_ == EtatEnfonce || etat_ == EtatBloque;

    // A flat button leaves its outermost pixel ring unfilled.
    if (!transparent_)
        canvas.fillRect(flat_ ? zone.adjusted(1, 1, -1, -1) : zone, CouleurQt(couleurs_[etat_]));

    const bool bordures = !flat_ || enfonce || pointeurDedans_;
    const int epaisseurBordure = borderStyle_ == bsSingle ? 1 : 0;
    if (bordures) {
        const QColor noir(Qt::black), blanc(Qt::white);
        // Pressed and latched swap the light and dark sides of every frame, which makes the button
        // look sunken.
        if (enfonce) {
            Cadre3D(canvas, zone, noir, blanc, epaisseurBordure);
            Cadre3D(canvas, zone, CouleurQt(BevelOuterShadowColor), CouleurQt(BevelOuterLightColor), bevelOuterWidth_);
            Cadre3D(canvas, zone, CouleurQt(BevelInnerShadowColor), CouleurQt(BevelInnerLightColor), bevelInnerWidth_);
        } else {
            Cadre3D(canvas, zone, blanc, noir, epaisseurBordure);
            Cadre3D(canvas, zone, CouleurQt(BevelOuterLightColor), CouleurQt(BevelOuterShadowColor), bevelOuterWidth_);
            Cadre3D(canvas, zone, CouleurQt(BevelInnerLightColor), CouleurQt(BevelInnerShadowColor), bevelInnerWidth_);
        }
    } else {
        // Without edges the zone still gives up the width of the three frames. By default that is
        // 1 + 1 + 0 = 2 pixels a side, so a button 40 by 20 keeps 36 by 16 for its contents.
        const int retrait = epaisseurBordure + bevelOuterWidth_ + bevelInnerWidth_;
        zone.adjust(retrait, retrait, -retrait, -retrait);
    }

    // Sizes of the glyph and of the caption.
    const QPixmap image = glyph_.Image(etat_);
    const QSize tailleGlyphe = image.isNull() ? QSize(0, 0) : image.size();
    const QString texte = TexteQt(caption_);
    // The same flags serve to measure and to draw, so the text breaks the same way in both.
    int drapeaux = Qt::TextShowMnemonic | (wordWrap_ ? Qt::TextWordWrap : Qt::TextSingleLine);
    drapeaux |= captionAlignment_ == taRightJustify ? Qt::AlignRight
                : captionAlignment_ == taCenter    ? Qt::AlignHCenter
                                                   : Qt::AlignLeft;
    canvas.setFont(font());
    QSize tailleTexte(0, 0);
    if (!texte.isEmpty()) {
        // Wrapped text gets the zone less two margins, at least 1: 36 - 2 * 4 = 28. Otherwise 1 <<
        // 20 stands for no limit.
        const int largeurDispo = wordWrap_ ? std::max(zone.width() - 2 * MargeAuto(captionHorizMargin_), 1) : 1 << 20;
        tailleTexte = canvas.fontMetrics().boundingRect(QRect(0, 0, largeurDispo, 1 << 20), drapeaux, texte).size();
    }
    const int espace = !image.isNull() && !texte.isEmpty() ? spacing_ : 0;

    QPoint posGlyphe, posTexte;
    // Here glyph and caption are placed independently and may overlap. The other layouts join them
    // into one block placed by the caption's alignment and margins; the glyph's own are not used.
    if (layout_ == blGlyphCenter) {
        posGlyphe = Placer(zone, tailleGlyphe, glyphAlign_, glyphHorizMargin_, glyphVertMargin_);
        posTexte = Placer(zone, tailleTexte, captionAlign_, captionHorizMargin_, captionVertMargin_);
    } else {
        const bool horizontal = layout_ == blGlyphLeft || layout_ == blGlyphRight;
        // A glyph 8 by 8, a gap of 4 and a text 30 by 14 make a block 42 by 14. With the glyph on
        // the left, it sits 3 pixels down and the text starts 12 pixels in.
        const QSize bloc = horizontal ? QSize(tailleGlyphe.width() + espace + tailleTexte.width(),
                                              std::max(tailleGlyphe.height(), tailleTexte.height()))
                                      : QSize(std::max(tailleGlyphe.width(), tailleTexte.width()),
                                              tailleGlyphe.height() + espace + tailleTexte.height());
        const QPoint origine = Placer(zone, bloc, captionAlign_, captionHorizMargin_, captionVertMargin_);
        if (horizontal) {
            const int yGlyphe = origine.y() + (bloc.height() - tailleGlyphe.height()) / 2;
            const int yTexte = origine.y() + (bloc.height() - tailleTexte.height()) / 2;
            if (layout_ == blGlyphLeft) {
                posGlyphe = QPoint(origine.x(), yGlyphe);
                posTexte = QPoint(origine.x() + tailleGlyphe.width() + espace, yTexte);
            } else {
                posTexte = QPoint(origine.x(), yTexte);
                posGlyphe = QPoint(origine.x() + tailleTexte.width() + espace, yGlyphe);
            }
        } else {
            const int xGlyphe = origine.x() + (bloc.width() - tailleGlyphe.width()) / 2;
            const int xTexte = origine.x() + (bloc.width() - tailleTexte.width()) / 2;
            if (layout_ == blGlyphTop) {
                posGlyphe = QPoint(xGlyphe, origine.y());
                posTexte = QPoint(xTexte, origine.y() + tailleGlyphe.height() + espace);
            } else {
                posTexte = QPoint(xTexte, origine.y());
                posGlyphe = QPoint(xGlyphe, origine.y() + tailleTexte.height() + espace);
            }
        }
    }
    // The contents move down and right with the press, by 0 + 1 = 1 pixel with the default bevels.
    if (enfonce) {
        const QPoint decalage(bevelInnerWidth_ + bevelOuterWidth_, bevelInnerWidth_ + bevelOuterWidth_);
        posGlyphe += decalage;
        posTexte += decalage;
    }

    if (!image.isNull())
        canvas.drawPixmap(posGlyphe, image);
    // The default button's dotted frame goes round the text, so without a caption there is none.
    if (texte.isEmpty())
        return;
    const QRect rectTexte(posTexte, tailleTexte);
    if (etat_ == EtatInactif && withFontDisabled_) {
        // The light copy, one pixel down and right, must be drawn first so that the dark text lies
        // over it and looks engraved.
        canvas.setPen(CouleurQt(CouleurReliefClair));
        canvas.drawText(rectTexte.translated(1, 1), drapeaux, texte);
        canvas.setPen(CouleurQt(CouleurSombre));
        canvas.drawText(rectTexte, drapeaux, texte);
    } else {
        canvas.setPen(palette().color(etat_ == EtatInactif ? QPalette::Disabled : QPalette::Active,
                                      QPalette::ButtonText));
        canvas.drawText(rectTexte, drapeaux, texte);
    }
    if (default_) {
        QPen pointille(palette().color(QPalette::ButtonText));
        pointille.setStyle(Qt::DotLine);
        canvas.setPen(pointille);
        canvas.setBrush(Qt::NoBrush);
        // An outline covers one pixel more than the rectangle's width and height, so these uneven
        // offsets leave the frame two pixels out at left and right, one at top and bottom.
        canvas.drawRect(rectTexte.adjusted(-2, -1, 1, 0));
    }
}
