// TCustomPanelModifie: the framed panel that the system's panels build on.
//
// From its edge inwards: an optional one-pixel border, the outer bevel, a
// frame of BorderWidth in the panel colour, the inner bevel, then the panel
// colour; the caption is centred vertically and aligned by Alignment.
// Children placed by a layout stay inside the frame (the contents margins
// follow the frame).
#pragma once

#include "widgets/Clx.h"

#include <QFrame>
#include <QMargins>

#include <string>

class TCustomPanelModifie : public QFrame {
public:
    explicit TCustomPanelModifie(QWidget *parent = nullptr);

    TBorderStyle BorderStyle() const { return borderStyle_; }
    void DefinirBorderStyle(TBorderStyle valeur);
    TAlignment Alignment() const { return alignment_; }
    void DefinirAlignment(TAlignment valeur);
    TBevelCut BevelInner() const { return bevelInner_; }
    TBevelCut BevelOuter() const { return bevelOuter_; }
    int BevelWidth() const { return bevelWidth_; }
    int BorderWidth() const { return borderWidth_; }
    // Each setter stores the value and repaints when it changed;
    // BorderWidth also realigns the children.
    virtual void DefinirBevelWidth(int valeur);
    virtual void DefinirBevelInner(TBevelCut valeur);
    virtual void DefinirBevelOuter(TBevelCut valeur);
    virtual void DefinirBorderWidth(int valeur);

    // The caption, Latin-1.
    const std::string &Caption() const { return caption_; }
    void DefinirCaption(const std::string &caption);
    TColor Color() const { return couleur_; }
    void DefinirColor(TColor couleur);

    // What the children get: the panel less BorderWidth and less BevelWidth
    // for each bevel present.
    virtual QMargins MargesEnfants() const;

protected:
    void paintEvent(QPaintEvent *evenement) override;
    // Applies MargesEnfants to the contents margins (layouts follow).
    void RealignerEnfants();

private:
    TBorderStyle borderStyle_ = bsNone;
    TAlignment alignment_ = taCenter;
    TBevelCut bevelInner_ = bvNone;
    TBevelCut bevelOuter_ = bvRaised;
    int bevelWidth_ = 1;
    int borderWidth_ = 0;
    std::string caption_;
    TColor couleur_ = CouleurFond;
};
