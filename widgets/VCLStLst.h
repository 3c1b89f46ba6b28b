// The sortable list: a string list under a strip that holds one sort cursor
// per level (up to two). The user drags a cursor onto a column title; the
// control sorts nothing itself, it tells its owner which columns were
// chosen, and the owner sorts its own data and reinitialises the rows.
//
// Everything else is the inner list's behaviour: its properties and
// operations are reached through Liste(), its events through Evenements(),
// and every event receives the sortable list itself as Sender.
#pragma once

#include "widgets/vclliste.h"
#include "widgets/vclpanel.h"

#include <QPixmap>

#include <functional>
#include <string>

class TVekSortedStringList;

// Sort levels changed by the last user action: bit 0 for level 1, bit 1 for level 2.
using TypeTrisChanges = uint8_t;
constexpr TypeTrisChanges NiveauTri(int niveau) { return static_cast<TypeTrisChanges>(1u << (niveau - 1)); }

// A sort cursor: its picture above the column it sorts on.
class TCurseurTri : public TVekCustomPanel {
public:
    TCurseurTri(TVekSortedStringList &liste, int numero, QWidget *parent);

    int Numero() const { return numero_; }
    // The named-column number of the inner list it sorts on, 0 for none.
    int32_t Colonne() const { return colonne_; }
    int32_t ColonneDemandee = 0;
    bool Glisse() const { return glisse_; }
    const QPixmap &Image() const { return image_; }

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void mousePressEvent(QMouseEvent *evenement) override;
    void mouseMoveEvent(QMouseEvent *evenement) override;
    void mouseReleaseEvent(QMouseEvent *evenement) override;
    void mouseDoubleClickEvent(QMouseEvent *evenement) override;

private:
    friend class TVekSortedStringList;
    TVekSortedStringList &liste_;
    int numero_;
    QPixmap image_;
    int32_t colonne_ = 0;
    bool glisse_ = false;
    int decalage_ = 0; // grab offset
};

class TVekSortedStringList : public QWidget, public EmetteurListe {
public:
    explicit TVekSortedStringList(QWidget *parent = nullptr);
    ~TVekSortedStringList() override;

    // The inner list (its properties and operations) and its events.
    NoyauListe &Liste() override;
    TVekStringList &Interne() { return *interne_; }
    EvenementsListe &Evenements() { return Liste().Evenements; }

    int NombreTris() const { return nombreTris_; }
    void SetNombreTris(int valeur);

    // The column a cursor sorts on, by name ("" for none); setting it
    // notifies the owner as a placing does.
    std::string ColonneTri(int numero) const;
    void DefinirColonneTri(int numero, const std::string &nom);
    TCurseurTri &Curseur(int numero) { return *curseurs_[numero == 2 ? 1 : 0]; }
    TVekPanel &Bande() { return *bande_; }

    // A cursor took a new column, or a cursor was double-clicked.
    std::function<void(EmetteurListe &Sender, TypeTrisChanges TrisChanges)> SurTrierColonnes;
    // A cursor was dropped back on the column it already had.
    std::function<void(EmetteurListe &Sender, TypeTrisChanges TrisChanges)> SurInverserTri;

    // The cursors' mouse actions (their pictures route here). X, Y are in the cursor.
    void TriMouseDown(TCurseurTri &curseur, TMouseButton bouton, int32_t x, int32_t y);
    void TriMouseMove(TCurseurTri &curseur, int32_t x, int32_t y);
    void TriMouseUp(TCurseurTri &curseur, TMouseButton bouton, int32_t x, int32_t y);
    void TriMouseDblClick(TCurseurTri &curseur);

    // Redraws the cursors above their columns (after a scroll or a column change).
    void PositionnerCurseurs();

protected:
    void resizeEvent(QResizeEvent *evenement) override;

private:
    void Disposer();
    TCurseurTri &Autre(const TCurseurTri &curseur) { return *curseurs_[curseur.numero_ == 1 ? 1 : 0]; }
    // Places a cursor on a column: with `exclure`, a column taken by the other
    // cursor (or not displayed) gives way to the nearest free displayed one.
    void Placer(TCurseurTri &curseur, int32_t demande, bool exclure);
    void Notifier(TCurseurTri &curseur, int32_t nouvelle, int32_t ancienne, bool doubleClic);
    void DessinerCurseur(TCurseurTri &curseur);
    // Left edge of the inner list's viewport within the control.
    int OrigineCellules() const;

    TVekPanel *bande_ = nullptr;
    TCurseurTri *curseurs_[2] = {nullptr, nullptr};
    TVekStringList *interne_ = nullptr;
    int nombreTris_ = 2;
    TypeTrisChanges changes_ = 0;
    bool depot_ = false;
};
