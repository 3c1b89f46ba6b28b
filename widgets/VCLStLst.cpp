/*
 * Shows a string list under a strip of up to two sort cursors and tells the owner, through
 * callbacks, which columns the user chose. A cursor forwards its mouse events to the list, which
 * moves it and, on release, finds the column below and calls Placer. Placer settles the column and
 * calls Notifier, which may push the other cursor aside through a second Placer before it calls
 * the owner. On the way, changes_ gathers the levels touched and depot_ marks a placing that comes
 * from a drop. Scrolls and column changes in the inner list put the cursors back above their
 * columns.
 */
#include "widgets/VCLStLst.h"

#include "widgets/Saisies.h"

#include <QBitmap>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kHauteurBande = 20;

// The cursor pictures: a numbered arrow pointing down at the column
// (transparent where the bitmap is $C0C0C0).
QPixmap ImageCurseur(int numero)
{
    const QRgb transparent = qRgb(0xC0, 0xC0, 0xC0);
    QImage image(15, 16, QImage::Format_RGB32);
    image.fill(transparent);
    {
        // The painter lives in its own block because it must have finished with the image before
        // the pixmap and the mask are made from it.
        QPainter p(&image);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x80, 0, 0));
        const QPoint fleche[] = {{0, 0}, {14, 0}, {7, 15}};
        p.drawPolygon(fleche, 3);
        p.setPen(Qt::white);
        QFont police = p.font();
        police.setPixelSize(9);
        police.setBold(true);
        p.setFont(police);
        p.drawText(QRect(0, 0, 15, 10), Qt::AlignCenter, QString::number(numero));
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    // MaskOutColor makes the pixels of the fill colour transparent, so the picture shows as a bare
    // triangle with its number.
    pixmap.setMask(QBitmap::fromImage(image.createMaskFromColor(transparent, Qt::MaskOutColor)));
    return pixmap;
}

// The inner list tells the sortable list when its columns move on screen.
class ListeInterneTriee : public TVekStringList {
public:
    ListeInterneTriee(TVekSortedStringList &tri, QWidget *parent) : TVekStringList(parent), tri_(tri) {}

protected:
    // The three overrides run the inherited handling first, so that the cursors are placed from
    // the list's new state.
    void TopLeftChange() override
    {
        TVekStringList::TopLeftChange();
        tri_.PositionnerCurseurs();
    }
    void LargeursColonnesChangees() override
    {
        TVekStringList::LargeursColonnesChangees();
        tri_.PositionnerCurseurs();
    }
    void ColonneDeplacee(int32_t depuis, int32_t vers) override
    {
        TVekStringList::ColonneDeplacee(depuis, vers);
        tri_.PositionnerCurseurs();
    }

private:
    TVekSortedStringList &tri_;
};

} // namespace

// ==================================================================== cursor

TCurseurTri::TCurseurTri(TVekSortedStringList &liste, int numero, QWidget *parent)
    : TVekCustomPanel(parent), liste_(liste), numero_(numero), image_(ImageCurseur(numero))
{
    DefinirBevelOuter(bvNone);
    resize(image_.size());
}

void TCurseurTri::paintEvent(QPaintEvent *evenement)
{
    TVekCustomPanel::paintEvent(evenement);
    QPainter p(this);
    p.drawPixmap(0, 0, image_);
}

namespace {

TMouseButton BoutonDe(const QMouseEvent *evenement)
{
    switch (evenement->button()) {
    case Qt::LeftButton:
        return mbLeft;
    case Qt::RightButton:
        return mbRight;
    default:
        return mbMiddle;
    }
}

} // namespace

void TCurseurTri::mousePressEvent(QMouseEvent *evenement)
{
    const QPoint p = evenement->position().toPoint();
    liste_.TriMouseDown(*this, BoutonDe(evenement), p.x(), p.y());
}

void TCurseurTri::mouseMoveEvent(QMouseEvent *evenement)
{
    const QPoint p = evenement->position().toPoint();
    liste_.TriMouseMove(*this, p.x(), p.y());
}

void TCurseurTri::mouseReleaseEvent(QMouseEvent *evenement)
{
    const QPoint p = evenement->position().toPoint();
    liste_.TriMouseUp(*this, BoutonDe(evenement), p.x(), p.y());
}

// Not passed on to the base: QWidget's default treats a double click as a press, which would start
// a drag.
void TCurseurTri::mouseDoubleClickEvent(QMouseEvent *) { liste_.TriMouseDblClick(*this); }

// ==================================================================== sortable list

TVekSortedStringList::TVekSortedStringList(QWidget *parent) : QWidget(parent)
{
    bande_ = new TVekPanel(this);
    curseurs_[0] = new TCurseurTri(*this, 1, bande_);
    curseurs_[1] = new TCurseurTri(*this, 2, bande_);
    interne_ = new ListeInterneTriee(*this, this);
    // Makes the inner list's events carry this control as Sender; the destructor undoes it.
    interne_->DefinirEmetteur(this);
    interne_->SetDefaultMinColWidth(16);
    interne_->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect);
    interne_->SetHintCursor(0);
    nombreTris_ = 2;
    resize(interne_->ColCount() * interne_->DefaultColWidth(), interne_->RowCount() * interne_->DefaultRowHeight());
    // Called directly because Qt holds back the resize event of a widget that is not yet shown.
    Disposer();
}

// The inner list is a child, deleted by QWidget's destructor after the EmetteurListe part of this
// object is gone, so it must stop referring to it now.
TVekSortedStringList::~TVekSortedStringList() { interne_->DefinirEmetteur(nullptr); }

NoyauListe &TVekSortedStringList::Liste() { return *interne_; }

void TVekSortedStringList::resizeEvent(QResizeEvent *evenement)
{
    QWidget::resizeEvent(evenement);
    Disposer();
}

// Shares the height between strip and list: 20 pixels for the strip with one or two levels, 0 with
// none. The cursors are positioned last, since this depends on the list's new geometry.
void TVekSortedStringList::Disposer()
{
    const int bande = nombreTris_ > 0 ? kHauteurBande : 0;
    bande_->setVisible(nombreTris_ > 0);
    bande_->setGeometry(0, 0, width(), bande);
    interne_->setGeometry(0, bande, width(), std::max(0, height() - bande));
    for (TCurseurTri *curseur : curseurs_)
        curseur->setVisible(curseur->numero_ <= nombreTris_ && curseur->colonne_ > 0);
    PositionnerCurseurs();
}

// The strip starts at x = 0 in the control, so this value serves for cursor positions in the strip
// as well.
int TVekSortedStringList::OrigineCellules() const { return interne_->viewport()->mapTo(this, QPoint(0, 0)).x(); }

void TVekSortedStringList::SetNombreTris(int valeur)
{
    valeur = std::clamp(valeur, 0, 2);
    if (valeur == nombreTris_)
        return;
    nombreTris_ = valeur;
    Disposer();
    if (nombreTris_ == 2) {
        // Both requests are read before the first Placer, which changes colonne_. With both
        // cursors on B, both ask for B: cursor 1 finds it taken and goes to A, reported as level
        // 1, then cursor 2 keeps B and reports nothing.
        changes_ = 0;
        curseurs_[0]->ColonneDemandee = curseurs_[1]->colonne_;
        curseurs_[1]->ColonneDemandee = curseurs_[0]->colonne_;
        for (TCurseurTri *curseur : curseurs_)
            Placer(*curseur, curseur->ColonneDemandee, true);
    }
}

std::string TVekSortedStringList::ColonneTri(int numero) const
{
    return interne_->NomColonne(curseurs_[numero == 2 ? 1 : 0]->colonne_);
}

// Takes the column even if the other cursor holds it; Notifier then moves the other one. Setting
// the column the cursor already has reports nothing, since this is not a drop.
void TVekSortedStringList::DefinirColonneTri(int numero, const std::string &nom)
{
    changes_ = 0;
    Placer(Curseur(numero), interne_->NumeroColonne(nom), false);
}

void TVekSortedStringList::Placer(TCurseurTri &curseur, int32_t demande, bool exclure)
{
    // Named columns count from 1, so a request of 0 changes nothing and a placed cursor cannot be
    // cleared this way.
    if (demande <= 0 || demande > interne_->NombreColonnesNommees())
        return;
    // 0 matches no column number, so nothing is excluded when one level is active or the other
    // cursor is unplaced.
    const int32_t autre = nombreTris_ == 2 ? Autre(curseur).colonne_ : 0;
    auto libre = [&](int32_t numero) {
        return interne_->ColonneAfficheeNumero(numero) && (!exclure || numero != autre);
    };
    int32_t colonne = demande;
    if (!libre(demande)) {
        colonne = 0;
        // The search follows the column order, not the numbers, and tries the positions to the
        // left, from near to far, before those to the right.
        const int32_t position = interne_->PositionOrdre(demande);
        for (int32_t p = position - 1; p >= 1 && colonne == 0; --p)
            if (libre(interne_->NumeroEnPositionOrdre(p)))
                colonne = interne_->NumeroEnPositionOrdre(p);
        for (int32_t p = position + 1; p <= interne_->NombreColonnesNommees() && colonne == 0; ++p)
            if (libre(interne_->NumeroEnPositionOrdre(p)))
                colonne = interne_->NumeroEnPositionOrdre(p);
        if (colonne == 0)
            colonne = curseur.colonne_;
    }
    const int32_t ancienne = curseur.colonne_;
    curseur.colonne_ = colonne;
    curseur.setVisible(curseur.numero_ <= nombreTris_ && colonne > 0);
    DessinerCurseur(curseur);
    // A drop reports even without a change, because dropping a cursor on its own column asks for
    // an inversion.
    if (depot_ || colonne != ancienne) {
        changes_ |= NiveauTri(curseur.numero_);
        Notifier(curseur, colonne, ancienne, false);
    }
}

// Turns a placing into at most one owner call for both cursors. With 1 on A and 2 on B, dropping 2
// on A sets bit 2, then cursor 1 moves to B and adds bit 1, so the owner receives 3.
void TVekSortedStringList::Notifier(TCurseurTri &curseur, int32_t nouvelle, int32_t ancienne, bool doubleClic)
{
    if (nombreTris_ == 0 || (nombreTris_ == 1 && curseur.numero_ == 2))
        return;
    if (nombreTris_ == 2 && !doubleClic && nouvelle == Autre(curseur).colonne_) {
        // The other cursor gives way; its own placing notifies.
        TCurseurTri &autre = Autre(curseur);
        autre.ColonneDemandee = nouvelle;
        Placer(autre, nouvelle, true);
        return;
    }
    const bool inversion = depot_ && !doubleClic && nouvelle == ancienne;
    bool toutesPlacees = true;
    for (const TCurseurTri *c : curseurs_)
        if (c->numero_ <= nombreTris_ && c->colonne_ == 0)
            toutesPlacees = false;
    // A sort waits until each active level has a column, whereas an inversion does not.
    if (!toutesPlacees && !inversion)
        return;
    const TypeTrisChanges changes = changes_;
    // Both are reset before the callback, so that a column set by the owner from inside it is
    // neither merged with these levels nor taken for a drop.
    changes_ = 0;
    depot_ = false;
    if (inversion) {
        if (SurInverserTri)
            SurInverserTri(*this, changes);
    } else if (SurTrierColonnes) {
        SurTrierColonnes(*this, changes);
    }
    // By now the owner has had its chance to reorder the rows, so they are repainted and the
    // selection is brought into view.
    interne_->InvaliderTout();
    interne_->MontrerPremiereSelection();
}

void TVekSortedStringList::DessinerCurseur(TCurseurTri &curseur)
{
    // A cursor being dragged follows the mouse and must not be pulled back when the list scrolls
    // under it.
    if (interne_ == nullptr || curseur.glisse_ || curseur.colonne_ <= 0)
        return;
    const int32_t grille = interne_->PositionAffichage(curseur.colonne_) - 1;
    // The row serves just to obtain a rectangle, so it has to be one on screen: the fixed title
    // row, or else the first visible row.
    const int32_t ligne = interne_->FixedRows() > 0 ? 0 : interne_->TopRow();
    const TRectListe rect = grille >= 0 && grille < interne_->ColCount() ? interne_->RectangleCellule(grille, ligne)
                                                                          : TRectListe{};
    if (rect.Vide()) {
        curseur.hide(); // scrolled out of sight
        return;
    }
    // Centres the picture on the column: for 80 pixels and a 15 pixel cursor it starts 32 pixels
    // in.
    const int gauche = OrigineCellules() + rect.Left + (interne_->ColWidths(grille) - curseur.width()) / 2;
    curseur.move(gauche, (kHauteurBande - curseur.height()) / 2);
    curseur.setVisible(curseur.numero_ <= nombreTris_);
}

void TVekSortedStringList::PositionnerCurseurs()
{
    for (TCurseurTri *curseur : curseurs_)
        DessinerCurseur(*curseur);
}

void TVekSortedStringList::TriMouseDown(TCurseurTri &curseur, TMouseButton bouton, int32_t x, int32_t)
{
    // A press while a cell is typed only validates the entry.
    if (TerminerSaisieEnCours(false) || bouton != mbLeft)
        return;
    // Keeps the grabbed point under the mouse. Grabbed at x = 3, the offset is 7 - 3 = 4, and
    // TriMouseMove computes x() + 3 + 4 - 7, so the cursor does not jump.
    curseur.decalage_ = curseur.width() / 2 - x;
    curseur.raise();
    curseur.glisse_ = true;
}

void TVekSortedStringList::TriMouseMove(TCurseurTri &curseur, int32_t x, int32_t)
{
    if (!curseur.glisse_)
        return;
    int gauche = curseur.x() + x + curseur.decalage_ - curseur.width() / 2;
    const bool barre = interne_->horizontalScrollBar()->isVisible();
    const int maximum = bande_->width() - curseur.width();
    // The cursor is stopped one pixel inside either end of the strip, and pushing against an end
    // scrolls the list if it has a visible scroll bar.
    if (gauche <= 0) {
        gauche = 1;
        if (barre)
            interne_->ActionDefilement(BarreHorizontale, 0, 0);
    } else if (gauche > maximum) {
        gauche = maximum - 1;
        if (barre)
            interne_->ActionDefilement(BarreHorizontale, 1, 0);
    }
    if (gauche != curseur.x())
        curseur.move(gauche, curseur.y());
}

void TVekSortedStringList::TriMouseUp(TCurseurTri &curseur, TMouseButton, int32_t, int32_t)
{
    if (!curseur.glisse_)
        return;
    // Cleared before anything else, since DessinerCurseur ignores a cursor still being dragged.
    curseur.glisse_ = false;
    int32_t colonne, ligne;
    // The middle of the cursor picks the column, converted from strip to viewport coordinates.
    const int centre = curseur.x() + curseur.width() / 2 - OrigineCellules();
    interne_->CelluleAuPoint(centre, 1, colonne, ligne);
    const ColonneNommee *nommee = colonne >= 0 ? interne_->ColonneAffichee(colonne) : nullptr;
    if (nommee == nullptr) {
        DessinerCurseur(curseur); // dropped beside the columns: back in place
        return;
    }
    changes_ = 0;
    depot_ = true;
    Placer(curseur, interne_->NumeroColonne(nommee->Nom), false); // by name
    // Notifier clears this too, but it can return early or not be called at all.
    depot_ = false;
}

// Sorts again on the cursor's column without moving it. The first click of the pair has already
// gone through TriMouseUp as a drop in place.
void TVekSortedStringList::TriMouseDblClick(TCurseurTri &curseur)
{
    changes_ = NiveauTri(curseur.numero_);
    Notifier(curseur, curseur.colonne_, curseur.colonne_, true);
}
