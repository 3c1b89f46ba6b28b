// The list control placed on the system's screens: a scroll area that
// paints its cells itself, over the widget-free behaviour of NoyauListe.h.
//
// The control is the list: the grid properties, the operations screens call
// (LigneSelectionnee, ReinitialiserLignes, DeclarerColonneNommee, ...) and
// the events (`Evenements`) are those of NoyauListe; events receive the
// control itself as Sender. Coordinates of the list (CelluleAuPoint, cell
// rectangles, mouse events) are those of its viewport, `Controle()`.
#pragma once

#include "widgets/NoyauListe.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <memory>

class TVekCustomList;

// A scroll bar owned by a list; never takes the focus.
class TListScrollBar : public QScrollBar {
public:
    TListScrollBar(Qt::Orientation orientation, TVekCustomList &liste);
    TVekCustomList &Liste() const { return liste_; }

private:
    TVekCustomList &liste_;
};

// The 100 ms timer that scrolls while the mouse selects outside the cells.
class TListTimer : public QTimer {
public:
    explicit TListTimer(TVekCustomList &liste);
    TVekCustomList &Liste() const { return liste_; }

private:
    TVekCustomList &liste_;
};

class TVekCustomList : public QAbstractScrollArea, public NoyauListe {
public:
    explicit TVekCustomList(QWidget *parent = nullptr);
    ~TVekCustomList() override;

    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle valeur);
    // Applies ScrollBars to the two bars (after SetScrollBars).
    void AppliquerBarres();

protected:
    // Creation of a scroll bar (called twice by the constructor).
    virtual TListScrollBar *CreerBarre(Qt::Orientation orientation);

    void paintEvent(QPaintEvent *evenement) override;
    void resizeEvent(QResizeEvent *evenement) override;
    void mousePressEvent(QMouseEvent *evenement) override;
    void mouseDoubleClickEvent(QMouseEvent *evenement) override;
    void mouseMoveEvent(QMouseEvent *evenement) override;
    void mouseReleaseEvent(QMouseEvent *evenement) override;
    void keyPressEvent(QKeyEvent *evenement) override;
    bool viewportEvent(QEvent *evenement) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    class Vue;
    void ActionBarre(TListBarre barre, int action);
    void ValeurBarre(TListBarre barre, int valeur);
    void SynchroniserBarres();

    std::unique_ptr<Vue> vue_;
    TBorderStyle borderStyle_ = bsSingle;
    TListTimer *defilement_;
    QTimer *glisser_;
    bool synchronisation_ = false;
    int bullesSuspendues_ = 0;
    bool curseurSauve_ = false;
    QCursor curseurPrecedent_;

    friend class Vue;
};

// Publishes the grid and the cell events; cells are drawn by OnDrawCell.
class TVekDrawList : public TVekCustomList {
public:
    explicit TVekDrawList(QWidget *parent = nullptr);
};

// The list placed on forms: named columns draw the cells, and column titles
// show their tooltip (ShowVekHint).
class TVekStringList : public TVekDrawList {
public:
    explicit TVekStringList(QWidget *parent = nullptr);
};

// The creation-row indicators (transparent where the bitmap is $C0C0C0).
const QPixmap &BitmapCreation(TCreateBitmap genre, bool droite);
