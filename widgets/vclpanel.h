// The system's panels: TVekPanel (title bars, groups) and TVekPanelOmbre.
#pragma once

#include "widgets/ClxExtCtrls.h"

#include <QPixmap>

class TVekCustomPanel : public TCustomPanelModifie {
public:
    explicit TVekCustomPanel(QWidget *parent = nullptr);

    // Each setter also recomputes the total frame width before repainting.
    void DefinirBevelWidth(int valeur) override;
    void DefinirBevelInner(TBevelCut valeur) override;
    void DefinirBevelOuter(TBevelCut valeur) override;
    void DefinirBorderWidth(int valeur) override;

    // BorderWidth, plus BevelWidth for each bevel present, plus 1 with a
    // single border.
    int LargeurCadre() const { return largeurCadre_; }

    // Fired before and after the panel takes a new size.
    TNotifyEvent OnPreResize;
    TNotifyEvent OnPostResize;

protected:
    void resizeEvent(QResizeEvent *evenement) override;

private:
    void CalculerLargeurCadre();

    int largeurCadre_ = 0;
};

class TVekPanel : public TVekCustomPanel {
public:
    explicit TVekPanel(QWidget *parent = nullptr) : TVekCustomPanel(parent) {}

    // A picture tiled over the inside of the frame instead of the colour.
    const QPixmap &Bitmap() const { return bitmap_; }
    void DefinirBitmap(const QPixmap &bitmap);

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    QPixmap bitmap_;
};

// A panel with BorderWidth 2 on the base colour, whose children sit inside
// the panel less BorderWidth and BevelWidth once.
class TVekPanelOmbre : public TVekCustomPanel {
public:
    explicit TVekPanelOmbre(QWidget *parent = nullptr);
    QMargins MargesEnfants() const override;
};
