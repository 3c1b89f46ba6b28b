/*
 * Keeps a panel's total frame width in step with its bevels and border, and paints a tiled picture
 * inside that frame. The constructor and the overridden setters recompute the cached width, which
 * TVekPanel's painting uses as its margin. TVekPanelOmbre works out its children's margin
 * separately.
 */
#include "widgets/vclpanel.h"

#include <QPainter>

TVekCustomPanel::TVekCustomPanel(QWidget *parent) : TCustomPanelModifie(parent)
{
    CalculerLargeurCadre();
}

void TVekCustomPanel::CalculerLargeurCadre()
{
    // With BorderWidth 2, both bevels of width 3 and a single border, this gives 2 + 3 + 3 + 1 =
    // 9.
    largeurCadre_ = BorderWidth();
    if (BevelInner() != bvNone)
        largeurCadre_ += BevelWidth();
    if (BevelOuter() != bvNone)
        largeurCadre_ += BevelWidth();
    if (BorderStyle() == bsSingle)
        largeurCadre_ += 1;
}

void TVekCustomPanel::DefinirBevelWidth(int valeur)
{
    // The base stores the value first, because the recalculation reads it back through
    // BevelWidth().
    TCustomPanelModifie::DefinirBevelWidth(valeur);
    CalculerLargeurCadre();
}

void TVekCustomPanel::DefinirBevelInner(TBevelCut valeur)
{
    TCustomPanelModifie::DefinirBevelInner(valeur);
    CalculerLargeurCadre();
}

void TVekCustomPanel::DefinirBevelOuter(TBevelCut valeur)
{
    TCustomPanelModifie::DefinirBevelOuter(valeur);
    CalculerLargeurCadre();
}

void TVekCustomPanel::DefinirBorderWidth(int valeur)
{
    TCustomPanelModifie::DefinirBorderWidth(valeur);
    CalculerLargeurCadre();
}

void TVekCustomPanel::resizeEvent(QResizeEvent *evenement)
{
    // Qt has already applied the new size here, so both handlers read the new width(); the base
    // class's handling lies between them.
    Declencher(OnPreResize, static_cast<QObject *>(this));
    TCustomPanelModifie::resizeEvent(evenement);
    Declencher(OnPostResize, static_cast<QObject *>(this));
}

void TVekPanel::DefinirBitmap(const QPixmap &bitmap)
{
    bitmap_ = bitmap;
    update();
}

void TVekPanel::paintEvent(QPaintEvent *evenement)
{
    TVekCustomPanel::paintEvent(evenement);
    if (bitmap_.isNull())
        return;
    QPainter canvas(this);
    const int marge = LargeurCadre();
    canvas.drawTiledPixmap(rect().adjusted(marge, marge, -marge, -marge), bitmap_);
    // The tiles cover whatever the base class painted inside the frame, so the caption is drawn on
    // top of them.
    if (!Caption().empty()) {
        int alignement = Qt::AlignVCenter | Qt::TextSingleLine;
        alignement |= Alignment() == taLeftJustify ? Qt::AlignLeft
                      : Alignment() == taRightJustify ? Qt::AlignRight
                                                       : Qt::AlignHCenter;
        canvas.setPen(palette().color(QPalette::WindowText));
        canvas.drawText(rect().adjusted(marge, marge, -marge, -marge), alignement, TexteQt(Caption()));
    }
}

TVekPanelOmbre::TVekPanelOmbre(QWidget *parent) : TVekCustomPanel(parent)
{
    DefinirColor(CouleurBase);
    DefinirBorderWidth(2);
}

QMargins TVekPanelOmbre::MargesEnfants() const
{
    // BevelWidth counts once even with two bevels: 2 + 1 = 3, where LargeurCadre() would give 4.
    const int marge = BorderWidth() + BevelWidth();
    return QMargins(marge, marge, marge, marge);
}
