// TVekSpeedButton: the command button of the system's screens.
//
// A button that never takes the focus. Alone (GroupIndex 0) it springs back
// up after each press; in a group (same parent, same GroupIndex) at most one
// button is down, and a click on the down one lifts it only with
// AllowAllUp. A click gives the button's ModalResult to the form it lies on
// (0 leaves the form open), then fires OnClick. Alt + the letter marked "&"
// in the caption clicks it.
#pragma once

#include "widgets/Clx.h"

#include <QKeySequence>
#include <QPixmap>
#include <QWidget>

#include <array>
#include <string>

class QShortcut;

enum TVekButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom, blGlyphCenter };
enum TVekButtonAlign { baLeft, baRight, baTop, baBottom, baCenter };
// Paint states; the glyph picture holds its images in this order.
enum TEtatBouton { EtatHaut = 0, EtatInactif = 1, EtatEnfonce = 2, EtatBloque = 3 };

class TGlyphList;

// The glyph of a button: the picture (NumGlyphs images side by side: up,
// disabled, pressed, latched), its transparent colour, and for each state
// the index of its cut-out image in the shared image list of its size
// (-1 while not made).
class TButtonGlyph {
public:
    TButtonGlyph() = default;
    ~TButtonGlyph();
    TButtonGlyph(const TButtonGlyph &) = delete;
    TButtonGlyph &operator=(const TButtonGlyph &) = delete;

    const QPixmap &Picture() const { return picture_; }
    void DefinirPicture(const QPixmap &picture);
    TColor TransparentColor() const { return transparentColor_; }
    void DefinirTransparentColor(TColor couleur);
    int NumGlyphs() const { return numGlyphs_; }
    void DefinirNumGlyphs(int nombre);

    // The size of one image (null without a picture).
    QSize TailleImage() const;
    // The image of a state, cut out once: the pressed state uses the up
    // image below 3 images, the latched state below 4; the disabled state
    // below 2 images is a greyed copy of the up image.
    QPixmap Image(TEtatBouton etat);
    int Index(TEtatBouton etat) const { return index_[etat]; }

private:
    void Liberer();

    QPixmap picture_;
    TColor transparentColor_ = 0x008080;
    int numGlyphs_ = 1;
    std::array<int, 4> index_{-1, -1, -1, -1};
    TGlyphList *liste_ = nullptr;
};

class TVekSpeedButton : public QWidget {
public:
    explicit TVekSpeedButton(QWidget *parent = nullptr);
    ~TVekSpeedButton() override;

    // The caption, Latin-1; "&x" marks the accelerator letter.
    const std::string &Caption() const { return caption_; }
    void DefinirCaption(const std::string &caption);

    bool Down() const { return down_; }
    void DefinirDown(bool valeur);
    int GroupIndex() const { return groupIndex_; }
    void DefinirGroupIndex(int valeur);
    bool AllowAllUp() const { return allowAllUp_; }
    // Also given to the other buttons of the group.
    void DefinirAllowAllUp(bool valeur);
    bool Flat() const { return flat_; }
    void DefinirFlat(bool valeur);
    bool Transparent() const { return transparent_; }
    void DefinirTransparent(bool valeur);

    const QPixmap &Glyph() const { return glyph_.Picture(); }
    void DefinirGlyph(const QPixmap &glyph);
    int NumGlyphs() const { return glyph_.NumGlyphs(); }
    void DefinirNumGlyphs(int nombre);
    TColor GlyphTransparentColor() const { return glyph_.TransparentColor(); }
    void DefinirGlyphTransparentColor(TColor couleur);
    TButtonGlyph &GlyphBouton() { return glyph_; }

    TVekButtonLayout Layout() const { return layout_; }
    void DefinirLayout(TVekButtonLayout valeur);
    TVekButtonAlign GlyphAlign() const { return glyphAlign_; }
    void DefinirGlyphAlign(TVekButtonAlign valeur);
    TVekButtonAlign CaptionAlign() const { return captionAlign_; }
    void DefinirCaptionAlign(TVekButtonAlign valeur);
    TAlignment CaptionAlignment() const { return captionAlignment_; }
    void DefinirCaptionAlignment(TAlignment valeur);
    // Margins; -1 is automatic.
    int CaptionHorizMargin() const { return captionHorizMargin_; }
    int CaptionVertMargin() const { return captionVertMargin_; }
    int GlyphHorizMargin() const { return glyphHorizMargin_; }
    int GlyphVertMargin() const { return glyphVertMargin_; }
    void DefinirMarges(int captionHoriz, int captionVert, int glyphHoriz, int glyphVert);
    int Spacing() const { return spacing_; }
    void DefinirSpacing(int valeur);
    bool WordWrap() const { return wordWrap_; }
    void DefinirWordWrap(bool valeur);
    bool WithFontDisabled() const { return withFontDisabled_; }
    void DefinirWithFontDisabled(bool valeur);

    TBorderStyle BorderStyle() const { return borderStyle_; }
    void DefinirBorderStyle(TBorderStyle valeur);
    int BevelInnerWidth() const { return bevelInnerWidth_; }
    int BevelOuterWidth() const { return bevelOuterWidth_; }
    void DefinirBevelInnerWidth(int valeur);
    void DefinirBevelOuterWidth(int valeur);
    TColor BevelInnerLightColor = CouleurReliefClair;
    TColor BevelOuterLightColor = CouleurReliefClair;
    TColor BevelInnerShadowColor = CouleurSombre;
    TColor BevelOuterShadowColor = CouleurSombre;
    // ColorBtnUp, ColorBtnDisabled, ColorBtnDown, ColorBtnExclusive.
    TColor ColorBtn(TEtatBouton etat) const { return couleurs_[etat]; }
    void DefinirColorBtn(TEtatBouton etat, TColor couleur);

    int ModalResult = ResultatModalAucun;
    bool Default() const { return default_; }
    void DefinirDefault(bool valeur);
    // Stored for the forms; the button does nothing with it.
    bool Cancel = false;

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;

    // The paint state (as last painted or set by the mouse).
    TEtatBouton Etat() const { return etat_; }
    // Clicks the button: the form's modal result, then OnClick.
    void Click();
    // The accelerator of the caption (empty without a marked letter).
    QKeySequence Raccourci() const;

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void mousePressEvent(QMouseEvent *evenement) override;
    void mouseMoveEvent(QMouseEvent *evenement) override;
    void mouseReleaseEvent(QMouseEvent *evenement) override;
    void mouseDoubleClickEvent(QMouseEvent *evenement) override;
    void enterEvent(QEnterEvent *evenement) override;
    void leaveEvent(QEvent *evenement) override;
    void changeEvent(QEvent *evenement) override;

private:
    void ChangerEtat(TEtatBouton etat);
    void ReleverGroupe();
    void MettreAJourRaccourci();

    std::string caption_;
    bool down_ = false;
    int groupIndex_ = 0;
    bool allowAllUp_ = false;
    bool flat_ = false;
    bool transparent_ = true;
    TButtonGlyph glyph_;
    TVekButtonLayout layout_ = blGlyphLeft;
    TVekButtonAlign glyphAlign_ = baCenter;
    TVekButtonAlign captionAlign_ = baCenter;
    TAlignment captionAlignment_ = taLeftJustify;
    int captionHorizMargin_ = -1, captionVertMargin_ = -1, glyphHorizMargin_ = -1, glyphVertMargin_ = -1;
    int spacing_ = 4;
    bool wordWrap_ = false;
    bool withFontDisabled_ = true;
    TBorderStyle borderStyle_ = bsSingle;
    int bevelInnerWidth_ = 0;
    int bevelOuterWidth_ = 1;
    std::array<TColor, 4> couleurs_{CouleurBouton, CouleurBouton, CouleurBouton, CouleurBouton};
    bool default_ = false;

    TEtatBouton etat_ = EtatHaut;
    bool appui_ = false;       // left button held since a press on the button
    bool pointeurDedans_ = false;
    QShortcut *raccourci_ = nullptr;
};
