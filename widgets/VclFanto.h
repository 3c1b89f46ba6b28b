// The ghost window and the drawing routines shared by the controls.
//
// The ghost is one borderless window that never takes the focus: it follows
// a dragged list row, or serves as the tooltip of a list's column titles.
// There is at most one; each preparation replaces it.
//
// Drawing routines draw on a QPainter (the "canvas"): its brush fills, its
// font draws, and its pen's colour is the font colour. Texts are Latin-1.
#pragma once

#include "foundation/Couleurs.h"
#include "widgets/Clx.h"

#include <QBrush>
#include <QFont>
#include <QPen>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <string>

class QPainter;

// ---------------------------------------------------------------- colours

// The HLS form of a colour (roles resolved in the application palette).
CouleurHLS CouleurEnHLS(TColor couleur);

// ---------------------------------------------------------------- texts

// Fills the rectangle with the canvas brush, then draws the text with
// EcrireTexteDansRectangle in the rectangle less the margins (left and right
// by margeHorizontale, top by margeHaut).
void EffacerEtEcrireTexte(QPainter &canvas, const QRect &rectangle, int margeHorizontale, int margeHaut,
                          const std::string &texte, int drapeaux);
// Draws the text clipped to the rectangle with the flags (DrapeauTexte)
// adjusted: a centred text wider than the rectangle is drawn from the left,
// 3 pixels in; without top or bottom the text is centred vertically;
// without word break it stays on one line; "&" always marks a mnemonic.
void EcrireTexteDansRectangle(QPainter &canvas, const QRect &rectangle, const std::string &texte, int drapeaux);
// The flags and rectangle that EcrireTexteDansRectangle draws with.
int DrapeauxTexteAjustes(const QPainter &canvas, QRect &rectangle, const std::string &texte, int drapeaux);
// Fills the rectangle and draws the text centred (word-wrapped), engraved
// when not enabled.
void EcrireTexteCentre(QPainter &canvas, const QRect &rectangle, const std::string &texte, bool actif);

// ---------------------------------------------------------------- ghost window

class TFantome : public QWidget {
public:
    // ajusterAuTexte: a tooltip that takes the size of its text and draws a frame.
    explicit TFantome(bool ajusterAuTexte);

    const std::string &Caption() const { return caption_; }
    void DefinirCaption(const std::string &caption);
    bool AjusteAuTexte() const { return ajusterAuTexte_; }
    TColor Color() const { return couleur_; }
    void DefinirColor(TColor couleur);
    // The font; its colour is CouleurPolice.
    const QFont &Police() const { return police_; }
    void DefinirPolice(const QFont &police);
    TColor CouleurPolice() const { return couleurPolice_; }
    void DefinirCouleurPolice(TColor couleur);

    // The size a tooltip takes for its caption (text box + 6 by + 4).
    QSize TailleAjustee() const;
    // Shows the ghost without taking the focus.
    void Montrer();

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    void Ajuster();

    std::string caption_;
    bool ajusterAuTexte_;
    TColor couleur_ = CouleurFond;
    QFont police_;
    TColor couleurPolice_ = CouleurNoire;
};

// What the ghost takes from the list it serves.
struct ListeFantome {
    int LargeurColonne = 64;       // DefaultColWidth
    int HauteurLigne = 24;         // DefaultRowHeight
    QFont Police;                  // the list canvas's font
    QBrush Brosse;                 // its brush
    QPen Crayon;                   // its pen
    bool GlisserSuppression = false; // the list's edit state is a delete drag
};

// The ghost in place, or nullptr.
TFantome *FantomeCourant();
// A new ghost for a row drag: caption "Sélection", red on a delete drag
// else green, white text, the list's column width by row height.
void PreparerFantome(const ListeFantome &liste);
// A new tooltip ghost: Arial, black, on $E1FFFF, fitted to its text.
void PreparerBulle(const ListeFantome &liste);
// Places the ghost near a screen point and fits its width to its text
// (text width + 10); with garderDedans it is kept 3 pixels inside the
// screen. The caller then shows it (Montrer). The second form takes the
// desktop rectangle and the screen size instead of the primary screen's.
void PlacerFantome(QPoint pointEcran, bool garderDedans);
void PlacerFantome(QPoint pointEcran, bool garderDedans, const QRect &bureau, QSize ecran);
// Places the ghost at the screen point: yellow with black text while the
// point (in list coordinates) lies within the list, red with white text
// outside.
void PlacerFantomeLigne(QPoint pointEcran, QPoint pointListe, int largeurListe, int hauteurListe);
// Hides and frees the ghost, when there is one.
void MasquerFantome();

// ---------------------------------------------------------------- shared off-screen bitmap

// Every list takes the bitmap when created and gives it back when
// destroyed; it exists while at least one list holds it.
QPixmap *PrendreBitmapPartage();
void RendreBitmapPartage();
int UtilisationsBitmapPartage();
