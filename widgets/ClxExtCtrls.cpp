/*
 * Paints a framed panel and keeps its contents margins in step with the frame. The setters that
 * change the frame store the value, recompute the margins through RealignerEnfants and then ask
 * for a repaint. paintEvent draws from the edge inwards, each ring shrinking the same rectangle,
 * so the order of its calls decides the look and what is left for the caption.
 */
#include "widgets/ClxExtCtrls.h"

#include <QPainter>

TCustomPanelModifie::TCustomPanelModifie(QWidget *parent) : QFrame(parent)
{
    resize(185, 41);
    // Applies the margin of the default raised bevel, 1 pixel a side. A virtual call made in a
    // constructor does not reach a derived class, so a class overriding MargesEnfants has to
    // realign again itself.
    RealignerEnfants();
}

void TCustomPanelModifie::DefinirBorderStyle(TBorderStyle valeur)
{
    if (valeur == borderStyle_)
        return;
    borderStyle_ = valeur;
    RealignerEnfants();
    update();
}

void TCustomPanelModifie::DefinirAlignment(TAlignment valeur)
{
    if (valeur == alignment_)
        return;
    alignment_ = valeur;
    // Only the caption moves, so the margins stay as they are.
    update();
}

void TCustomPanelModifie::DefinirBevelWidth(int valeur)
{
    if (valeur == bevelWidth_)
        return;
    bevelWidth_ = valeur;
    RealignerEnfants();
    update();
}

void TCustomPanelModifie::DefinirBevelInner(TBevelCut valeur)
{
    if (valeur == bevelInner_)
        return;
    bevelInner_ = valeur;
    RealignerEnfants();
    update();
}

void TCustomPanelModifie::DefinirBevelOuter(TBevelCut valeur)
{
    if (valeur == bevelOuter_)
        return;
    bevelOuter_ = valeur;
    RealignerEnfants();
    update();
}

void TCustomPanelModifie::DefinirBorderWidth(int valeur)
{
    if (valeur == borderWidth_)
        return;
    borderWidth_ = valeur;
    RealignerEnfants();
    update();
}

void TCustomPanelModifie::DefinirCaption(const std::string &caption)
{
    caption_ = caption;
    update();
}

void TCustomPanelModifie::DefinirColor(TColor couleur)
{
    couleur_ = couleur;
    update();
}

QMargins TCustomPanelModifie::MargesEnfants() const
{
    // With BorderWidth 3, BevelWidth 2 and both bevels present, each side gets 3 + 2 + 2 = 7
    // pixels.
    int marge = borderWidth_;
    if (bevelInner_ != bvNone)
        marge += bevelWidth_;
    if (bevelOuter_ != bvNone)
        marge += bevelWidth_;
    return QMargins(marge, marge, marge, marge);
}

void TCustomPanelModifie::RealignerEnfants()
{
    setContentsMargins(MargesEnfants());
}

void TCustomPanelModifie::paintEvent(QPaintEvent *)
{
    QPainter canvas(this);
    QRect zone = rect();
    const QColor clair = CouleurQt(CouleurClaire), sombre = CouleurQt(CouleurSombre);
    const QColor fond = CouleurQt(couleur_);
    if (borderStyle_ == bsSingle)
        Cadre3D(canvas, zone, CouleurQt(CouleurTexteFenetre), CouleurQt(CouleurTexteFenetre), 1);
    // A raised bevel is light at the top left and dark at the bottom right; a lowered one swaps
    // the two colours.
    if (bevelOuter_ != bvNone)
        Cadre3D(canvas, zone, bevelOuter_ == bvRaised ? clair : sombre, bevelOuter_ == bvRaised ? sombre : clair,
                bevelWidth_);
    // The same colour on both sides makes a flat frame; the call also moves zone inwards, which
    // places the inner bevel.
    Cadre3D(canvas, zone, fond, fond, borderWidth_);
    if (bevelInner_ != bvNone)
        Cadre3D(canvas, zone, bevelInner_ == bvRaised ? clair : sombre, bevelInner_ == bvRaised ? sombre : clair,
                bevelWidth_);
    canvas.fillRect(zone, fond);
    if (caption_.empty())
        return;
    int alignement = Qt::AlignVCenter | Qt::TextSingleLine;
    alignement |= alignment_ == taLeftJustify ? Qt::AlignLeft
                  : alignment_ == taRightJustify ? Qt::AlignRight
                                                  : Qt::AlignHCenter;
    canvas.setFont(font());
    canvas.setPen(palette().color(QPalette::WindowText));
    canvas.drawText(zone, alignement, TexteQt(caption_));
}
