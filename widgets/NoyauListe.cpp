/*
 * Runs the logic of a scrolling grid list with fixed rows and columns, drawing through a
 * PeintreListe and reaching the window through vue_. Mouse, key and timer input updates the
 * current cell, the selection or a drag state, and then asks the view to repaint. Disposer turns
 * the scroll position into pixel positions, which painting, hit testing and cell rectangles share.
 * Data row n, counted from 1, sits at grid row n + fixedRows_ - 1; the selection holds data rows,
 * while most other methods take grid rows. Named columns are records linked into a display list
 * and an order list, and their edit routines are chained from cell to cell by ChaineCreation and
 * ChaineModification.
 */
#include "widgets/NoyauListe.h"

#include "foundation/Collation.h"
#include "foundation/Horloge.h"
#include "foundation/Messages.h"
#include "foundation/Traduc.h"

#include <QChar>

#include <algorithm>
#include <cstdlib>

namespace {

// Upper bound for the column count and for the row count, fixed rows included; larger values raise
// an error.
constexpr int32_t kGrilleMax = 134217725;
// Names are cut to this many bytes before the duplicate check, so two names that differ only
// further on count as the same.
constexpr size_t kLongueurNomColonne = 30;
// Once the typed prefix has this length, further characters are dropped, but each of them still
// restarts the pause timer and the search.
constexpr size_t kLongueurFrappe = 20;
// Fill of the ghost while the pointer is over the cells, when no handler chooses the colours.
constexpr TColor kCouleurMarine = 0x800000;
constexpr TColor kCouleurBulle = 0xE1FFFF;
// Stands in for an empty ghost text. SourisDeplacee stops moving a plain ghost whose text is
// empty, so the text must not be left empty.
const std::string kTexteFantomeVide(12, ' ');

// An edit routine of a named column is running, on any list.
bool gEditionEnCours = false;
// The cell under the ghost of a dragged row, shared by all lists.
int32_t gColonneFantome = -1;
// Compared with the cell under the pointer together with gColonneFantome, so that a moving ghost
// asks for new text only on entering another cell.
int32_t gLigneFantome = -1;

// Sets a flag for the life of the guard, then puts back its previous value.
class GardeDrapeau {
public:
    GardeDrapeau(bool &drapeau, bool valeur) : drapeau_(drapeau), ancien_(drapeau) { drapeau_ = valeur; }
    ~GardeDrapeau() { drapeau_ = ancien_; }
    // A copied guard would write the old value back a second time, at the end of its own life.
    GardeDrapeau(const GardeDrapeau &) = delete;
    GardeDrapeau &operator=(const GardeDrapeau &) = delete;

private:
    // Held by reference, so the flag must outlive the guard.
    bool &drapeau_;
    // Restoring the saved value instead of false lets guards nest: an inner one leaves the flag
    // true for the outer one.
    bool ancien_;
};

} // namespace

// Covers edit routines on any list, whereas enEdition_ tells only about the list that owns it.
bool RoutineEditionListeEnCours() { return gEditionEnCours; }

// Gives the step to the next cell to edit, X in columns and Y in rows. Modifying cell (2, 5) with
// tvTabulationAvant gives {1, 0}, hence (3, 5); tvFlecheBas gives {0, 1}, hence (2, 6).
TListCoord OffsetContinuationParDefaut(TypeToucheDeValidation touche, bool enCreation)
{
    // During creation X moves through ordreEdition_ and Y is not used. A key other than tvRetour
    // gives 0, so the same field is edited again if the routine asked to continue.
    if (enCreation)
        return touche == tvRetour ? TListCoord{1, 0} : TListCoord{0, 0};
    switch (touche) {
    case tvRetour:
    case tvFlecheBas:
    case tvPageBas:
        return {0, 1};
    case tvTabulationAvant:
    case tvFin:
    case tvFlecheDroite:
        return {1, 0};
    case tvTabulationArriere:
    case tvDebut:
    case tvFlecheGauche:
        return {-1, 0};
    case tvFlecheHaut:
    case tvPageHaut:
        return {0, -1};
    // No step means that ChaineModification calls the routine again on the same cell, as long as
    // continuer stays true.
    case tvAucune:
    default:
        return {0, 0};
    }
}

// ==================================================================== life

NoyauListe::NoyauListe()
    : options_(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect | goThumbTracking)
{
    InitialiserEnsemble(selection_);
    // Both lists must exist before the first DeclarerColonneNommee, which inserts one node into
    // each.
    ordre_ = CreerListeChainee();
    affichage_ = CreerListeChainee();
}

NoyauListe::~NoyauListe()
{
    // Frees the column records but also puts two new empty lists in place, which is why the lists
    // are destroyed after this call and not before.
    ViderColonnesNommees();
    DetruireListeChainee(ordre_);
    DetruireListeChainee(affichage_);
    LibererEnsemble(selection_);
}

// A null view is replaced by the built-in vueNulle_, so the calls through vue_ need no null test.
// The pointer is merely kept, so the caller must keep the view alive while it is set.
void NoyauListe::DefinirVue(VueListe *vue) { vue_ = vue ? vue : &vueNulle_; }

// Does not return. The setters rely on this: they have no else branch after a failed check, and
// nothing is changed before the exception leaves.
void NoyauListe::Echec(const char *cle) const { throw EOperationGrilleInvalide(Traduire(cle)); }

void NoyauListe::ExigerIndice(bool ok) const
{
    if (!ok)
        Echec("vcllisteIndiceHorsLimites");
}

// For events whose one argument is the sender; an event with no handler is skipped.
void NoyauListe::Notifier(const EvenementsListe::Notification &evenement)
{
    if (evenement)
        evenement(Emetteur());
}

// ==================================================================== properties

void NoyauListe::SetColCount(int32_t valeur)
{
    // Both range checks come before the first assignment, so a refused count leaves the list as it
    // was.
    if (valeur < 0)
        Echec("vcllisteTropDeSuppressions");
    if (valeur > kGrilleMax)
        Echec("vcllisteGrilleTropGrande");
    if (valeur == colCount_)
        return;
    if (valeur == 0) {
        fixedCols_ = 0;
        rightFixedCols_ = 0;
    } else {
        // At least one column must stay scrollable, and the trailing fixed columns give way first.
        // With 2 fixed and 1 trailing, a count of 3 drops the trailing one and keeps 2; a count of
        // 2 also lowers fixedCols_ to 1.
        if (fixedCols_ + rightFixedCols_ >= valeur)
            rightFixedCols_ = 0;
        if (fixedCols_ >= valeur)
            fixedCols_ = valeur - 1;
    }
    colCount_ = valeur;
    // An empty table means that the columns share the default width. Once filled, it must have one
    // entry per column, because ColWidths indexes it with no other check than the column count.
    if (!colWidths_.empty())
        colWidths_.resize(static_cast<size_t>(valeur), defaultColWidth_);
    TailleChangee();
}

void NoyauListe::SetRowCount(int32_t valeur)
{
    if (valeur < 0)
        Echec("vcllisteTropDeSuppressions");
    if (valeur > kGrilleMax)
        Echec("vcllisteGrilleTropGrande");
    if (valeur == rowCount_)
        return;
    // A list may have no data rows: only the fixed rows that no longer fit go.
    if (fixedRows_ > valeur)
        fixedRows_ = valeur;
    // The count and the height table change together, before TailleChangee, which reads row
    // heights to limit the scroll position. The event comes last, so its handler finds the list in
    // its final state.
    rowCount_ = valeur;
    if (!rowHeights_.empty())
        rowHeights_.resize(static_cast<size_t>(valeur), defaultRowHeight_);
    TailleChangee();
    NombreLignesChange();
}

// Leaves at least one scrolling column: with 5 columns, one of them fixed on the right, 3 is
// accepted and 4 raises an error.
void NoyauListe::SetFixedCols(int32_t valeur)
{
    if (valeur < 0)
        Echec("vcllisteIndiceHorsLimites");
    if (valeur + rightFixedCols_ >= colCount_)
        Echec("vcllisteColonnesFixes");
    if (valeur == fixedCols_)
        return;
    fixedCols_ = valeur;
    TailleChangee();
}

// Declaring a named column sets this count back to 0, so it has to be set after the last
// DeclarerColonneNommee.
void NoyauListe::SetRightFixedCols(int32_t valeur)
{
    if (valeur < 0)
        Echec("vcllisteIndiceHorsLimites");
    if (fixedCols_ + valeur >= colCount_)
        Echec("vcllisteColonnesFixes");
    if (valeur == rightFixedCols_)
        return;
    rightFixedCols_ = valeur;
    TailleChangee();
}

// Stricter than SetRowCount: here one data row must remain, while lowering the row count may leave
// nothing but fixed rows.
void NoyauListe::SetFixedRows(int32_t valeur)
{
    if (valeur < 0)
        Echec("vcllisteIndiceHorsLimites");
    if (valeur >= rowCount_)
        Echec("vcllisteLignesFixes");
    if (valeur == fixedRows_)
        return;
    fixedRows_ = valeur;
    TailleChangee();
}

// Brings the current cell, the anchor and the scroll position back inside the grid after a change
// of counts. The values are written directly, so neither the OnSelectCell veto nor the scroll
// events take part.
void NoyauListe::TailleChangee()
{
    // The inner max keeps the upper bound at 0 when there are no columns or rows; std::clamp
    // requires that it is not below the lower bound.
    courante_.X = std::clamp(courante_.X, 0, std::max(0, colCount_ - 1));
    courante_.Y = std::clamp(courante_.Y, 0, std::max(0, rowCount_ - 1));
    ancre_.X = std::clamp(ancre_.X, 0, std::max(0, colCount_ - 1));
    ancre_.Y = std::clamp(ancre_.Y, 0, std::max(0, rowCount_ - 1));
    topLeft_ = BornerTopLeft(topLeft_);
    InvaliderTout();
}

// Shows at once only while the columns share the default width; otherwise it serves for columns
// added later. The value is first raised to the minimum width.
void NoyauListe::SetDefaultColWidth(int32_t valeur)
{
    valeur = std::max(valeur, defaultMinColWidth_);
    if (valeur == defaultColWidth_)
        return;
    defaultColWidth_ = valeur;
    // Another width changes how many columns fit, and with it the furthest scroll position
    // allowed.
    topLeft_ = BornerTopLeft(topLeft_);
    InvaliderTout();
}

void NoyauListe::SetDefaultRowHeight(int32_t valeur)
{
    valeur = std::max(valeur, 0);
    if (valeur == defaultRowHeight_)
        return;
    defaultRowHeight_ = valeur;
    topLeft_ = BornerTopLeft(topLeft_);
    InvaliderTout();
}

// Raises whatever is narrower than the new minimum and leaves wider columns alone. Going from 10
// to 40 turns widths 30 and 80 into 40 and 80; lowering the minimum later does not bring the 30
// back.
void NoyauListe::SetDefaultMinColWidth(int32_t valeur)
{
    valeur = std::max(valeur, 0);
    if (valeur == defaultMinColWidth_)
        return;
    defaultMinColWidth_ = valeur;
    bool change = false;
    if (defaultColWidth_ < valeur) {
        defaultColWidth_ = valeur;
        change = true;
    }
    for (int32_t &largeur : colWidths_)
        if (largeur < valeur) {
            largeur = valeur;
            change = true;
        }
    // The width event is sent just once, after the whole table is consistent, and not at all if
    // nothing was too narrow.
    if (change)
        LargeursColonnesChangees();
    InvaliderTout();
}

// Raises an error for an index outside the grid, so loops must test their bound before they ask
// for a width.
int32_t NoyauListe::ColWidths(int32_t colonne) const
{
    ExigerIndice(colonne >= 0 && colonne < colCount_);
    return colWidths_.empty() ? defaultColWidth_ : colWidths_[static_cast<size_t>(colonne)];
}

int32_t NoyauListe::RowHeights(int32_t ligne) const
{
    ExigerIndice(ligne >= 0 && ligne < rowCount_);
    return rowHeights_.empty() ? defaultRowHeight_ : rowHeights_[static_cast<size_t>(ligne)];
}

// A width below the minimum is raised without an error. Setting the value a column already has
// ends early, with no event and no repaint.
void NoyauListe::SetColWidths(int32_t colonne, int32_t largeur)
{
    ExigerIndice(colonne >= 0 && colonne < colCount_);
    largeur = std::max(largeur, defaultMinColWidth_);
    if (colWidths_.empty()) {
        if (largeur == defaultColWidth_)
            return;
        // The first column to differ from the default creates the table for the whole grid, with
        // the other columns at the default width.
        colWidths_.assign(static_cast<size_t>(colCount_), defaultColWidth_);
    }
    if (colWidths_[static_cast<size_t>(colonne)] == largeur)
        return;
    colWidths_[static_cast<size_t>(colonne)] = largeur;
    // The scroll position is limited again before the event and the repaint, so that both work
    // with a valid first column.
    topLeft_ = BornerTopLeft(topLeft_);
    LargeursColonnesChangees();
    InvaliderTout();
}

// Works like SetColWidths, except that the lower limit is 0: a row may be given no height at all.
void NoyauListe::SetRowHeights(int32_t ligne, int32_t hauteur)
{
    ExigerIndice(ligne >= 0 && ligne < rowCount_);
    hauteur = std::max(hauteur, 0);
    if (rowHeights_.empty()) {
        if (hauteur == defaultRowHeight_)
            return;
        rowHeights_.assign(static_cast<size_t>(rowCount_), defaultRowHeight_);
    }
    if (rowHeights_[static_cast<size_t>(ligne)] == hauteur)
        return;
    rowHeights_[static_cast<size_t>(ligne)] = hauteur;
    topLeft_ = BornerTopLeft(topLeft_);
    HauteursLignesChangees();
    InvaliderTout();
}

void NoyauListe::SetListLineWidth(int32_t valeur)
{
    valeur = std::max(valeur, 0);
    if (valeur == lineWidth_)
        return;
    lineWidth_ = valeur;
    InvaliderTout();
}

void NoyauListe::SetOptions(TListOptions valeur)
{
    if (valeur == options_)
        return;
    options_ = valeur;
    InvaliderTout();
}

void NoyauListe::SetVekOptions(TVekOptions valeur)
{
    if (valeur == vekOptions_)
        return;
    vekOptions_ = valeur;
    InvaliderTout();
}

void NoyauListe::SetCreateBitmap(TCreateBitmap valeur)
{
    createBitmap_ = valeur;
    InvaliderTout();
}

void NoyauListe::SetCreateColor(TColor valeur)
{
    createColor_ = valeur;
    InvaliderTout();
}

void NoyauListe::SetFixedColor(TColor valeur)
{
    fixedColor_ = valeur;
    InvaliderTout();
}

void NoyauListe::SetColor(TColor valeur)
{
    color_ = valeur;
    InvaliderTout();
}

void NoyauListe::SetFontColor(TColor valeur)
{
    fontColor_ = valeur;
    InvaliderTout();
}

void NoyauListe::SetDefaulTVekDrawing(bool valeur)
{
    defaultDrawing_ = valeur;
    InvaliderTout();
}

void NoyauListe::SetScrollBars(TListBarres valeur)
{
    scrollBars_ = valeur;
    InvaliderTout();
}

// Common end of the property changes. An active ghost or tip is closed first, as the cells it
// relates to may have changed.
void NoyauListe::InvaliderTout()
{
    if (fantomeActif_ || bulleVisible_) {
        vue_->CacherFantome();
        vue_->LibererSouris();
        vue_->RestaurerBulles();
        // Clearing the flag also cancels the drag: when the button comes up, SourisRelachee no
        // longer sees a ghost and reports neither a deletion nor a move.
        fantomeActif_ = false;
        bulleVisible_ = false;
    }
    Notifier(Evenements.SurAfficherInfos);
    vue_->BarresChangees();
    vue_->Invalider();
}

// ==================================================================== hooks

bool NoyauListe::EditionPermise() const { return AVekOption(AvecCreation) || AVekOption(AvecModification); }

void NoyauListe::NombreLignesChange() { Notifier(Evenements.OnRowCountChanged); }

void NoyauListe::FaireModification() { Notifier(Evenements.SurModification); }

void NoyauListe::FaireSuppression() { Notifier(Evenements.SurSuppression); }

void NoyauListe::FaireDeplacement(TMouseButton bouton, TShiftState shift, int32_t x, int32_t y)
{
    if (Evenements.SurDeplacement)
        Evenements.SurDeplacement(Emetteur(), bouton, shift, x, y);
}

bool NoyauListe::SelectCell(int32_t colonne, int32_t ligne)
{
    // The move is allowed unless the handler sets the flag to false.
    bool permis = true;
    if (Evenements.OnSelectCell)
        Evenements.OnSelectCell(Emetteur(), colonne, ligne, permis);
    return permis;
}

void NoyauListe::ColonneDeplacee(int32_t depuis, int32_t vers)
{
    if (Evenements.OnColumnMoved)
        Evenements.OnColumnMoved(Emetteur(), depuis, vers);
}

void NoyauListe::LigneDeplacee(int32_t depuis, int32_t vers)
{
    if (Evenements.OnRowMoved)
        Evenements.OnRowMoved(Emetteur(), depuis, vers);
}

void NoyauListe::TopLeftChange() { Notifier(Evenements.OnTopLeftChanged); }

void NoyauListe::LargeursColonnesChangees()
{
    // The flag is up while DeclarerColonneNommee or DefinirLargeurColonne sets a width. They store
    // the column width themselves, and no SurTailleColonneChangee is sent for it.
    if (!miseAJourLargeurs_) {
        // Named columns follow the widths of their grid columns.
        int32_t c = 0;
        // The display list is in grid order, so the node counter is also the grid column. The test
        // on c covers a list that is longer than the grid.
        for (NoeudListe *n = affichage_->Premier; n != nullptr && c < colCount_; n = n->Suivant, ++c) {
            auto *colonne = static_cast<ColonneNommee *>(n->Donnee);
            const int32_t largeur = colWidths_.empty() ? defaultColWidth_ : colWidths_[static_cast<size_t>(c)];
            if (colonne->Largeur != largeur) {
                colonne->Largeur = largeur;
                if (Evenements.SurTailleColonneChangee)
                    Evenements.SurTailleColonneChangee(Emetteur(), colonne->Numero);
            }
        }
    }
    Notifier(Evenements.OnColWidthsChanged);
}

void NoyauListe::HauteursLignesChangees() { Notifier(Evenements.OnRowHeightsChanged); }

// ==================================================================== geometry

int32_t NoyauListe::LargeurLigneVerticale() const
{
    // Space is kept as soon as either option is on, so fixed and data cells stay aligned even if
    // the lines are drawn in one of the two areas only.
    return (options_ & (goVertLine | goFixedVertLine)) ? lineWidth_ : 0;
}

int32_t NoyauListe::LargeurLigneHorizontale() const
{
    return (options_ & (goHorzLine | goFixedHorzLine)) ? lineWidth_ : 0;
}

// Counts the line after each column, the last one included, so the result is the x at which the
// scrolling columns begin.
int32_t NoyauListe::LargeurFixesGauche() const
{
    int32_t total = 0;
    for (int32_t c = 0; c < fixedCols_; ++c)
        total += ColWidths(c) + LargeurLigneVerticale();
    return total;
}

int32_t NoyauListe::LargeurFixesDroite() const
{
    int32_t total = 0;
    for (int32_t c = colCount_ - rightFixedCols_; c < colCount_; ++c)
        total += ColWidths(c) + LargeurLigneVerticale();
    return total;
}

int32_t NoyauListe::HauteurFixes() const
{
    int32_t total = 0;
    for (int32_t r = 0; r < fixedRows_; ++r)
        total += RowHeights(r) + LargeurLigneHorizontale();
    return total;
}

// Passing the present position back through ChangerTopLeft applies the new limit: in a larger area
// the last page starts earlier.
void NoyauListe::DefinirTailleClient(int32_t largeur, int32_t hauteur)
{
    largeurClient_ = std::max(largeur, 0);
    hauteurClient_ = std::max(hauteur, 0);
    ChangerTopLeft(topLeft_);
    // Needed even if the position did not move, because the page size of the bars depends on the
    // client size.
    vue_->BarresChangees();
}

// The size of the whole control, which decides whether a dragged row was dropped outside and
// whether a tip fits below its title.
void NoyauListe::DefinirTailleControle(int32_t largeur, int32_t hauteur)
{
    largeurControle_ = largeur;
    hauteurControle_ = hauteur;
}

// Computes the visible columns and rows with their start pixels, on each call afresh. With a fixed
// column of 20, scrolling columns of 50, a trailing one of 30, lines of 1 and a client width of
// 150, the scrolling columns start at 21 and 72, the limit is 119 and the trailing column starts
// there.
NoyauListe::Disposition NoyauListe::Disposer() const
{
    Disposition d;
    const int32_t lv = LargeurLigneVerticale(), lh = LargeurLigneHorizontale();
    int32_t x = 0;
    for (int32_t c = 0; c < fixedCols_; ++c) {
        d.gauche.colonnes.push_back(c);
        d.gauche.x.push_back(x);
        x += ColWidths(c) + lv;
    }
    const int32_t debutDefilantes = x;
    // In a client too narrow for the fixed columns the limit falls back to the start of the
    // scrolling area, which then shows no column.
    d.limiteDefilantes = std::max(debutDefilantes, largeurClient_ - LargeurFixesDroite());
    for (int32_t c = topLeft_.X; c <= DerniereColonneDefilante() && x < d.limiteDefilantes; ++c) {
        d.defilantes.colonnes.push_back(c);
        d.defilantes.x.push_back(x);
        x += ColWidths(c) + lv;
    }
    // The trailing columns follow the last scrolling column when there is room to spare; otherwise
    // they start at the limit, over the cut end of that column.
    x = std::min(x, d.limiteDefilantes);
    for (int32_t c = colCount_ - rightFixedCols_; c < colCount_; ++c) {
        d.droite.colonnes.push_back(c);
        d.droite.x.push_back(x);
        x += ColWidths(c) + lv;
    }
    int32_t y = 0;
    for (int32_t r = 0; r < fixedRows_; ++r) {
        d.lignesFixes.push_back(r);
        d.yFixes.push_back(y);
        y += RowHeights(r) + lh;
    }
    // The last row may be partly hidden, as a row is taken as soon as its top is inside the client
    // area.
    for (int32_t r = std::max(topLeft_.Y, fixedRows_); r < rowCount_ && y < hauteurClient_; ++r) {
        d.lignesDonnees.push_back(r);
        d.yDonnees.push_back(y);
        y += RowHeights(r) + lh;
    }
    return d;
}

// Counts fully visible scrolling columns. The line after the last one need not fit: with 101
// pixels, columns of 50 and lines of 1, the second column ends exactly at 101 and the result is 2.
int32_t NoyauListe::VisibleColCount() const
{
    const int32_t disponible = largeurClient_ - LargeurFixesGauche() - LargeurFixesDroite();
    int32_t x = 0, nombre = 0;
    for (int32_t c = topLeft_.X; c <= DerniereColonneDefilante(); ++c) {
        if (x + ColWidths(c) > disponible)
            break;
        x += ColWidths(c) + LargeurLigneVerticale();
        ++nombre;
    }
    return nombre;
}

// Same count for the data rows; it may be 0, so callers that need a page size raise it to 1.
int32_t NoyauListe::VisibleRowCount() const
{
    const int32_t disponible = hauteurClient_ - HauteurFixes();
    int32_t y = 0, nombre = 0;
    for (int32_t r = std::max(topLeft_.Y, fixedRows_); r < rowCount_; ++r) {
        if (y + RowHeights(r) > disponible)
            break;
        y += RowHeights(r) + LargeurLigneHorizontale();
        ++nombre;
    }
    return nombre;
}

// Finds the furthest useful scroll position by walking back from the last cell while the cells
// still fit together. With rows of 20, lines of 1, a last row 9 and 62 pixels, rows 9, 8 and 7
// take 62, so Y is 7.
TListCoord NoyauListe::MaxTopLeft() const
{
    TListCoord resultat{fixedCols_, fixedRows_};
    const int32_t largeur = largeurClient_ - LargeurFixesGauche() - LargeurFixesDroite();
    const int32_t derniere = DerniereColonneDefilante();
    if (derniere >= fixedCols_) {
        // The walk starts with the last column already counted, so a column wider than the area is
        // still reached and becomes the first one.
        int32_t c = derniere, total = ColWidths(c);
        while (c > fixedCols_ && total + LargeurLigneVerticale() + ColWidths(c - 1) <= largeur) {
            --c;
            total += LargeurLigneVerticale() + ColWidths(c);
        }
        resultat.X = c;
    }
    const int32_t hauteur = hauteurClient_ - HauteurFixes();
    if (rowCount_ - 1 >= fixedRows_) {
        int32_t r = rowCount_ - 1, total = RowHeights(r);
        while (r > fixedRows_ && total + LargeurLigneHorizontale() + RowHeights(r - 1) <= hauteur) {
            --r;
            total += LargeurLigneHorizontale() + RowHeights(r);
        }
        resultat.Y = r;
    }
    return resultat;
}

// The lower bounds are the fixed counts, since fixed cells do not scroll.
TListCoord NoyauListe::BornerTopLeft(TListCoord tl) const
{
    const TListCoord maximum = MaxTopLeft();
    tl.X = std::clamp(tl.X, fixedCols_, std::max(fixedCols_, maximum.X));
    tl.Y = std::clamp(tl.Y, fixedRows_, std::max(fixedRows_, maximum.Y));
    return tl;
}

// The route for scrolling that sends events: the position is limited, compared, and stored only if
// it differs. Methods that assign BornerTopLeft directly to topLeft_ bypass these events.
void NoyauListe::ChangerTopLeft(TListCoord nouveau)
{
    nouveau = BornerTopLeft(nouveau);
    if (nouveau == topLeft_)
        return;
    const TListCoord ancien = topLeft_;
    // Runs while topLeft_ still holds the old position; OnTopLeftChanged follows once the new one
    // is stored.
    if (Evenements.OnPreTopLeftChanged)
        Evenements.OnPreTopLeftChanged(Emetteur(), ancien, nouveau);
    topLeft_ = nouveau;
    vue_->BarresChangees();
    vue_->Invalider();
    TopLeftChange();
}

void NoyauListe::SetTopRow(int32_t ligne) { ChangerTopLeft({topLeft_.X, ligne}); }

void NoyauListe::SetLeftCol(int32_t colonne) { ChangerTopLeft({colonne, topLeft_.Y}); }

void NoyauListe::MontrerLigne(int32_t ligne)
{
    // Fixed rows are on screen whatever the position, and rows outside the grid are ignored.
    if (ligne < fixedRows_ || ligne >= rowCount_)
        return;
    TListCoord tl = topLeft_;
    if (ligne < tl.Y) {
        tl.Y = ligne;
    } else {
        // The last fully visible row must reach the row.
        const int32_t hauteur = hauteurClient_ - HauteurFixes();
        // Walks up from the wanted row while the rows fit, which gives the smallest scroll that
        // shows it entirely. With room for 3 rows and row 1 on top, asking for row 9 stops at 7.
        // If the row is already visible, the walk reaches the present top row and nothing moves.
        int32_t r = ligne, total = RowHeights(ligne);
        while (r > tl.Y && total + LargeurLigneHorizontale() + RowHeights(r - 1) <= hauteur) {
            --r;
            total += LargeurLigneHorizontale() + RowHeights(r);
        }
        tl.Y = std::max(tl.Y, r);
    }
    ChangerTopLeft(tl);
}

// The column counterpart of MontrerLigne. Leading and trailing fixed columns are ignored, because
// they do not scroll.
void NoyauListe::MontrerColonne(int32_t colonne)
{
    if (colonne < fixedCols_ || colonne > DerniereColonneDefilante())
        return;
    TListCoord tl = topLeft_;
    if (colonne < tl.X) {
        tl.X = colonne;
    } else {
        const int32_t largeur = largeurClient_ - LargeurFixesGauche() - LargeurFixesDroite();
        int32_t c = colonne, total = ColWidths(colonne);
        while (c > tl.X && total + LargeurLigneVerticale() + ColWidths(c - 1) <= largeur) {
            --c;
            total += LargeurLigneVerticale() + ColWidths(c);
        }
        tl.X = std::max(tl.X, c);
    }
    ChangerTopLeft(tl);
}

// Gives the cell without its closing lines, or an empty rectangle if its column or its row is not
// laid out at present. Callers test this with Vide.
TRectListe NoyauListe::RectangleCellule(int32_t colonne, int32_t ligne) const
{
    const Disposition d = Disposer();
    TRectListe r;
    bool trouveX = false, trouveY = false;
    for (const Zone *z : {&d.gauche, &d.defilantes, &d.droite})
        for (size_t i = 0; i < z->colonnes.size(); ++i)
            if (z->colonnes[i] == colonne) {
                r.Left = z->x[i];
                r.Right = z->x[i] + ColWidths(colonne);
                // A scrolling column may run under the trailing fixed ones, so its right edge is
                // cut at the limit.
                if (z == &d.defilantes)
                    r.Right = std::min(r.Right, d.limiteDefilantes);
                trouveX = true;
            }
    for (const auto &[lignes, y] : {std::pair{&d.lignesFixes, &d.yFixes}, std::pair{&d.lignesDonnees, &d.yDonnees}})
        for (size_t i = 0; i < lignes->size(); ++i)
            if ((*lignes)[i] == ligne) {
                r.Top = (*y)[i];
                r.Bottom = (*y)[i] + RowHeights(ligne);
                trouveY = true;
            }
    if (!trouveX || !trouveY)
        return {};
    return r;
}

// Tests the client area alone: a point below the last row passes although there is no cell under
// it.
bool NoyauListe::PointDansCellules(int32_t x, int32_t y) const
{
    return x >= 0 && y >= 0 && x < largeurClient_ && y < hauteurClient_;
}

// Both results are -1 unless a column and a row were both found, so callers cannot receive half a
// cell.
void NoyauListe::CelluleAuPoint(int32_t x, int32_t y, int32_t &colonne, int32_t &ligne) const
{
    colonne = -1;
    ligne = -1;
    if (!PointDansCellules(x, y))
        return;
    const Disposition d = Disposer();
    const int32_t lv = LargeurLigneVerticale(), lh = LargeurLigneHorizontale();
    int32_t c = -1, r = -1;
    for (const Zone *z : {&d.gauche, &d.defilantes, &d.droite})
        for (size_t i = 0; i < z->colonnes.size(); ++i) {
            // The closing line belongs to the cell before it, so a click on a line still hits a
            // cell.
            int32_t fin = z->x[i] + ColWidths(z->colonnes[i]) + lv;
            if (z == &d.defilantes)
                fin = std::min(fin, d.limiteDefilantes);
            if (x >= z->x[i] && x < fin)
                c = z->colonnes[i];
        }
    for (const auto &[lignes, ys] : {std::pair{&d.lignesFixes, &d.yFixes}, std::pair{&d.lignesDonnees, &d.yDonnees}})
        for (size_t i = 0; i < lignes->size(); ++i)
            if (y >= (*ys)[i] && y < (*ys)[i] + RowHeights((*lignes)[i]) + lh)
                r = (*lignes)[i];
    if (c < 0 || r < 0)
        return;
    colonne = c;
    ligne = r;
}

// The range is in grid indices, not pixels: it runs from the fixed count to the furthest scroll
// position, and the page is at least 1.
void NoyauListe::PlageBarre(TListBarre barre, int32_t &minimum, int32_t &maximum, int32_t &page,
                            int32_t &position) const
{
    const TListCoord maxi = MaxTopLeft();
    if (barre == BarreHorizontale) {
        minimum = fixedCols_;
        maximum = std::max(fixedCols_, maxi.X);
        page = std::max(1, VisibleColCount());
        position = topLeft_.X;
    } else {
        minimum = fixedRows_;
        maximum = std::max(fixedRows_, maxi.Y);
        page = std::max(1, VisibleRowCount());
        position = topLeft_.Y;
    }
}

// Codes 0 and 1 go one cell back or forward, 2 and 3 one page, 4 and 5 to the given position, 6
// and 7 to the ends; other codes do nothing. Overshooting is harmless, as ChangerTopLeft limits
// the result.
void NoyauListe::ActionDefilement(TListBarre barre, int32_t code, int32_t position)
{
    const bool h = barre == BarreHorizontale;
    const int32_t actuelle = h ? topLeft_.X : topLeft_.Y;
    int32_t minimum, maximum, page, pos;
    PlageBarre(barre, minimum, maximum, page, pos);
    auto taille = [&](int32_t i) { return h ? ColWidths(i) : RowHeights(i); };
    int32_t nouvelle = actuelle;
    switch (code) {
    case 0: // line back, over columns of no width
        nouvelle = actuelle - 1;
        // The bound is tested first because asking the size of an index outside the grid raises an
        // error. Stopping on a column of width 0 would look like a step that did nothing.
        while (nouvelle > minimum && taille(nouvelle) == 0)
            --nouvelle;
        break;
    case 1:
        nouvelle = actuelle + 1;
        while (nouvelle < maximum && taille(nouvelle) == 0)
            ++nouvelle;
        break;
    case 2:
        nouvelle = actuelle - page;
        break;
    case 3:
        nouvelle = actuelle + page;
        break;
    case 4:
        nouvelle = position;
        break;
    case 5:
        // Code 5 moves the list only with goThumbTracking; without it the list waits for a code 4.
        if (!AOption(goThumbTracking))
            return;
        nouvelle = position;
        break;
    case 6:
        nouvelle = minimum;
        break;
    case 7:
        nouvelle = maximum;
        break;
    default:
        return;
    }
    ChangerTopLeft(h ? TListCoord{nouvelle, topLeft_.Y} : TListCoord{topLeft_.X, nouvelle});
}

// ==================================================================== current cell and selection

bool NoyauListe::DeplacerCourante(int32_t colonne, int32_t ligne, bool deplacerAncre)
{
    // A cell outside the grid is refused by returning false, where PositionnerCourante would pull
    // it back inside.
    if (colonne < 0 || colonne >= colCount_ || ligne < 0 || ligne >= rowCount_)
        return false;
    // The handler is asked while the old cell is still current, so a refusal leaves nothing to
    // undo.
    if (!SelectCell(colonne, ligne))
        return false;
    const int32_t ancienne = courante_.Y;
    courante_ = {colonne, ligne};
    // Leaving the anchor in place is how a Shift click or a Shift key keeps the start of a range.
    if (deplacerAncre)
        ancre_ = courante_;
    vue_->InvaliderLigne(ancienne);
    vue_->InvaliderLigne(ligne);
    MontrerColonne(colonne);
    MontrerLigne(ligne);
    return true;
}

int32_t NoyauListe::LigneSelectionnee(int32_t index) const
{
    // Outside the set (including an emptied set) the answer is 0.
    if (index < 1 || index > selection_.Nombre)
        return 0;
    return static_cast<int32_t>(selection_.Element(index));
}

// Data rows start at 1. The test must come before the cast, which would turn a negative row into a
// very large unsigned number. Unlike ChangerSelection, this repaints nothing and sends no event.
void NoyauListe::AjouterLigneSelectionnee(int32_t ligneDonnees)
{
    if (ligneDonnees > 0)
        AjouterAEnsemble(static_cast<uint32_t>(ligneDonnees), selection_);
}

void NoyauListe::ViderSelection() { ReinitialiserEnsemble(selection_); }

bool NoyauListe::EstSelectionnee(int32_t ligneDonnees) const
{
    int32_t position;
    return ligneDonnees > 0 && ChercherDansEnsemble(static_cast<uint32_t>(ligneDonnees), selection_, position);
}

// Applies a change to the selection, then repaints just the rows that entered or left it. The
// callback edits the set in place and needs no knowledge of painting or events.
void NoyauListe::ChangerSelection(const std::function<void(EnsembleEntiers &)> &changement, bool notifier)
{
    EnsembleEntiers avant;
    CopierEnsemble(selection_, avant);
    changement(selection_);
    // Repaint the rows whose membership changed (both sets are sorted).
    int32_t i = 1, j = 1;
    // Merges both sorted sets. From {2, 5} to {2, 3}, row 2 is skipped as common, then 3 and 5 are
    // repainted. UINT32_MAX stands for an exhausted set, so the other side is always the smaller
    // one.
    while (i <= avant.Nombre || j <= selection_.Nombre) {
        const uint32_t a = i <= avant.Nombre ? avant.Element(i) : UINT32_MAX;
        const uint32_t b = j <= selection_.Nombre ? selection_.Element(j) : UINT32_MAX;
        if (a == b) {
            ++i;
            ++j;
            continue;
        }
        const uint32_t change = std::min(a, b);
        // Converts a data row to a grid row: with 2 fixed rows, data row 1 is grid row 2.
        vue_->InvaliderLigne(static_cast<int32_t>(change) + fixedRows_ - 1);
        if (a < b)
            ++i;
        else
            ++j;
    }
    LibererEnsemble(avant);
    // ChaineModification passes false and sends the same events later, when the current cell has
    // also moved.
    if (notifier) {
        Notifier(Evenements.SurSelection);
        Notifier(Evenements.SurAfficherInfos);
    }
}

// Selects one row and drops the others. If the row is refused, or is a fixed row, the selection
// ends up empty.
void NoyauListe::SelectionnerSeule(int32_t ligneGrille, int32_t colonne, bool parPorte)
{
    const int32_t donnees = ligneGrille - fixedRows_ + 1;
    // The gate is asked before ChangerSelection takes its copy, so a handler that touches the
    // selection does not disturb the comparison.
    const bool ajout = donnees >= 1 && (!parPorte || Autoriser(RequeteSelection, {colonne, ligneGrille}));
    ChangerSelection([&](EnsembleEntiers &e) {
        ReinitialiserEnsemble(e);
        if (ajout)
            AjouterAEnsemble(static_cast<uint32_t>(donnees), e);
    });
}

// Stretches the selection to the clicked row. From {4, 6}, a click on 9 selects 4 to 9 and a click
// on 2 selects 2 to 6; a click on 5, between them, selects 5 to 6. An empty selection or a row
// already selected changes nothing.
void NoyauListe::SelectionPlage(int32_t ligneDonnees, int32_t colonne)
{
    if (selection_.Nombre == 0 || EstSelectionnee(ligneDonnees))
        return;
    const int32_t premiere = static_cast<int32_t>(selection_.Element(1));
    const int32_t derniere = static_cast<int32_t>(selection_.Element(selection_.Nombre));
    const int32_t de = ligneDonnees > derniere ? premiere : ligneDonnees;
    const int32_t a = ligneDonnees > derniere ? ligneDonnees : derniere;
    std::vector<uint32_t> admises;
    // The gate is asked for each row of the range, so a refused row leaves a gap and does not stop
    // the others.
    for (int32_t n = de; n <= a; ++n)
        if (Autoriser(RequeteSelection, {colonne, n + fixedRows_ - 1}))
            admises.push_back(static_cast<uint32_t>(n));
    ChangerSelection([&](EnsembleEntiers &e) {
        ReinitialiserEnsemble(e);
        for (uint32_t n : admises)
            AjouterAEnsemble(n, e);
    });
}

// Removing a row needs no permission; adding one goes through the selection gate.
void NoyauListe::SelectionBascule(int32_t ligneDonnees, int32_t colonne)
{
    etatEdition_ = EtatRepos;
    ModeEdition(false);
    const bool presente = EstSelectionnee(ligneDonnees);
    const bool ajout = !presente && Autoriser(RequeteSelection, {colonne, ligneDonnees + fixedRows_ - 1});
    ChangerSelection([&](EnsembleEntiers &e) {
        if (presente)
            RetirerDeEnsemble(static_cast<uint32_t>(ligneDonnees), e);
        else if (ajout)
            AjouterAEnsemble(static_cast<uint32_t>(ligneDonnees), e);
    });
}

// Sets the number of data rows after a reload, a negative number counting as 0. A premiere above 0
// is the data row to put on top, and mode 2 then scrolls to the first selected row.
void NoyauListe::ReinitialiserLignes(int32_t nombre, int32_t mode, int32_t premiere)
{
    nombre = std::max(nombre, 0);
    const int32_t lignes = fixedRows_ + nombre;
    if (lignes > kGrilleMax)
        Echec("vcllisteGrilleTropGrande");
    if (lignes != rowCount_) {
        rowCount_ = lignes;
        if (!rowHeights_.empty())
            rowHeights_.resize(static_cast<size_t>(lignes), defaultRowHeight_);
        courante_.Y = std::clamp(courante_.Y, 0, std::max(0, rowCount_ - 1));
        ancre_.Y = std::clamp(ancre_.Y, 0, std::max(0, rowCount_ - 1));
        topLeft_ = BornerTopLeft(topLeft_);
    }
    // Sent even if the count is the same, unlike in SetRowCount, since the rows themselves may be
    // new.
    NombreLignesChange();
    if (premiere > 0)
        SetTopRow(premiere + fixedRows_ - 1);
    InvaliderTout();
    // Comes last so that the selected row wins over the position asked for through premiere.
    if (mode == 2)
        MontrerPremiereSelection();
}

void NoyauListe::MontrerPremiereSelection()
{
    // The set is sorted, so element 1 is the topmost selected row.
    if (selection_.Nombre > 0)
        MontrerLigne(static_cast<int32_t>(selection_.Element(1)) + fixedRows_ - 1);
}

// ==================================================================== gates

bool NoyauListe::Autoriser(Requete requete, TListCoord cellule)
{
    // Columns are tested on the left side only, so a trailing fixed column counts as data here.
    const bool celluleDonnees = cellule.Y >= fixedRows_ && cellule.X >= fixedCols_;
    bool regles = false;
    const EvenementsListe::Requete *evenement = nullptr;
    switch (requete) {
    case RequeteCreation:
        // The creation row is the last fixed row, just above the data.
        regles = AVekOption(AvecCreation) && cellule.Y == fixedRows_ - 1;
        evenement = &Evenements.SurRequeteCreation;
        break;
    case RequeteModification:
        regles = AVekOption(AvecModification);
        evenement = &Evenements.SurRequeteModification;
        break;
    case RequeteSuppression:
        regles = AVekOption(AvecSuppression) && celluleDonnees;
        evenement = &Evenements.SurRequeteSuppression;
        break;
    case RequeteDeplacement:
        regles = AVekOption(AvecDeplacement) && celluleDonnees;
        evenement = &Evenements.SurRequeteDeplacement;
        break;
    case RequeteSelection:
        if (enEdition_) {
            // A click elsewhere while a cell is typed validates the entry.
            TerminerSaisieEnCours(false);
            return false;
        }
        regles = !AVekOption(SansSelection) && celluleDonnees;
        evenement = &Evenements.SurRequeteSelection;
        break;
    }
    if (!regles)
        return false;
    // The handler has the last word, but it cannot allow what the options refuse; without a
    // handler, the options decide alone.
    return *evenement ? (*evenement)(Emetteur(), cellule) : true;
}

// ==================================================================== named columns

int32_t NoyauListe::DeclarerColonneNommee(const std::string &nom, int32_t largeur, RoutineDessinColonne titre,
                                          RoutineDessinColonne creation, RoutineDessinColonne cellule,
                                          RoutineEditionColonne edition, const std::string &bulle)
{
    // The cut comes before both checks, so the duplicate test sees the name as it will be stored.
    const std::string coupe = nom.substr(0, std::min(nom.size(), kLongueurNomColonne));
    if (coupe.empty()) {
        DemandeMessage demande;
        demande.Texte = Traduire("vcllisteColonneSansNom");
        EnvoyerMessage(demande);
    } else if (NumeroColonne(coupe) > 0) {
        DemandeMessage demande;
        demande.Texte = FormaterTexte(Traduire("vcllisteColonneExistante"), {coupe});
        EnvoyerMessage(demande);
    }
    auto *colonne = new ColonneNommee;
    // Numbers follow the order of declaration from 1, and a column's number minus 1 is its index
    // in colonnes_, noeudsOrdre_ and noeudsAffichage_. The lookups depend on this, so a single
    // column must not be erased from these vectors.
    colonne->Numero = NombreColonnesNommees() + 1;
    colonne->Largeur = largeur;
    colonne->Nom = coupe;
    colonne->Titre = std::move(titre);
    colonne->Creation = std::move(creation);
    colonne->Cellule = std::move(cellule);
    colonne->Edition = std::move(edition);
    colonne->Bulle = bulle;
    colonnes_.push_back(colonne);
    // The column gets its own node in each list, as the two orders can differ after a move. The
    // nodes are also kept by column number, so a column can be located without a search.
    for (auto [liste, noeuds] : {std::pair{ordre_, &noeudsOrdre_}, std::pair{affichage_, &noeudsAffichage_}}) {
        NoeudListe *noeud = CreerNoeudListe();
        noeud->Donnee = colonne;
        InsererNoeudListe(liste, noeud, colonne->Numero);
        noeuds->push_back(noeud);
    }
    // Holds column numbers and not positions, so moving a column on screen leaves the order of
    // entry as it is.
    ordreEdition_.push_back(colonne->Numero);

    // Keeps the initial width from being reported as a change of size. It must be in place before
    // the two calls below.
    GardeDrapeau garde(miseAJourLargeurs_, true);
    // The grid has as many columns as were declared so far, and the new column must exist before
    // its width can be set.
    SetColCount(colonne->Numero);
    SetColWidths(colonne->Numero - 1, largeur);
    // Read back because SetColWidths may have raised the width to the minimum.
    colonne->Largeur = ColWidths(colonne->Numero - 1);
    if (rightFixedCols_ != 0) {
        rightFixedCols_ = 0;
        InvaliderTout();
    }
    return colonne->Numero;
}

// Deletes the records, so pointers obtained from ColonneNumero or ColonneAffichee must not be used
// afterwards. The number of grid columns is not changed.
void NoyauListe::ViderColonnesNommees()
{
    for (ColonneNommee *colonne : colonnes_)
        delete colonne;
    colonnes_.clear();
    // The references make the assignment reach the members ordre_ and affichage_ and not a local
    // copy.
    for (ListeChainee *&liste : {std::ref(ordre_), std::ref(affichage_)}) {
        DetruireListeChainee(liste);
        liste = CreerListeChainee();
    }
    noeudsOrdre_.clear();
    noeudsAffichage_.clear();
    ordreEdition_.clear();
}

const ColonneNommee *NoyauListe::ColonneNumero(int32_t numero) const
{
    if (numero < 1 || numero > NombreColonnesNommees())
        return nullptr;
    return colonnes_[static_cast<size_t>(numero - 1)];
}

// Grid columns start at 0 and list positions at 1, hence the added 1. Null is returned for a grid
// column with no named column behind it.
const ColonneNommee *NoyauListe::ColonneAffichee(int32_t colonneGrille) const
{
    if (colonneGrille < 0)
        return nullptr;
    NoeudListe *noeud = NoeudListeEnPosition(affichage_, colonneGrille + 1);
    return noeud ? static_cast<const ColonneNommee *>(noeud->Donnee) : nullptr;
}

// Ignores case and returns the first declared match, or 0. Stored names are cut to 30 bytes, so
// searching with a longer name finds nothing.
int32_t NoyauListe::NumeroColonne(const std::string &nom) const
{
    for (const ColonneNommee *colonne : colonnes_)
        if (TextesEgauxSansCasse(colonne->Nom, nom))
            return colonne->Numero;
    return 0;
}

std::string NoyauListe::NomColonne(int32_t numero) const
{
    const ColonneNommee *colonne = ColonneNumero(numero);
    return colonne ? colonne->Nom : std::string();
}

int32_t NoyauListe::LargeurColonne(int32_t numero) const
{
    const ColonneNommee *colonne = ColonneNumero(numero);
    return colonne ? colonne->Largeur : 0;
}

// Sets the width through the grid if the column has a place there, so the minimum applies and the
// stored width matches the screen; otherwise the value is stored as given. An unknown number is
// ignored.
void NoyauListe::DefinirLargeurColonne(int32_t numero, int32_t largeur)
{
    ColonneNommee *colonne = numero >= 1 && numero <= NombreColonnesNommees()
                                 ? colonnes_[static_cast<size_t>(numero - 1)]
                                 : nullptr;
    if (colonne == nullptr)
        return;
    const int32_t grille = ColonneGrilleDe(numero);
    // The caller already knows the new width, so SurTailleColonneChangee is held back;
    // OnColWidthsChanged is still sent if the grid width changes.
    GardeDrapeau garde(miseAJourLargeurs_, true);
    if (grille >= 0 && grille < colCount_) {
        SetColWidths(grille, largeur);
        colonne->Largeur = ColWidths(grille);
    } else {
        colonne->Largeur = largeur;
    }
}

// Positions start at 1, so 0 can mean an unknown column.
int32_t NoyauListe::PositionOrdre(int32_t numero) const
{
    if (numero < 1 || numero > NombreColonnesNommees())
        return 0;
    return PositionNoeudListe(ordre_, noeudsOrdre_[static_cast<size_t>(numero - 1)]);
}

int32_t NoyauListe::PositionAffichage(int32_t numero) const
{
    if (numero < 1 || numero > NombreColonnesNommees())
        return 0;
    return PositionNoeudListe(affichage_, noeudsAffichage_[static_cast<size_t>(numero - 1)]);
}

int32_t NoyauListe::NumeroEnPositionOrdre(int32_t position) const
{
    NoeudListe *noeud = NoeudListeEnPosition(ordre_, position);
    return noeud ? static_cast<const ColonneNommee *>(noeud->Donnee)->Numero : 0;
}

void NoyauListe::DefinirEditable(int32_t numero, bool editable)
{
    if (numero >= 1 && numero <= NombreColonnesNommees())
        colonnes_[static_cast<size_t>(numero - 1)]->Editable = editable ? 1 : 0;
}

// A column needs both an edit routine and its Editable flag; the edit chains step over the others.
bool NoyauListe::ColonneEditable(int32_t colonneGrille) const
{
    const ColonneNommee *colonne = colonneGrille < colCount_ ? ColonneAffichee(colonneGrille) : nullptr;
    return colonne != nullptr && colonne->Edition && colonne->Editable != 0;
}

// Moves a grid column with its width, its place in the display list and its place in the full
// order. The two lists are updated only if the target position has a named column.
void NoyauListe::DeplacerColonne(int32_t depuis, int32_t vers)
{
    ExigerIndice(depuis >= 0 && depuis < colCount_ && vers >= 0 && vers < colCount_);
    if (depuis == vers)
        return;
    if (!colWidths_.empty()) {
        const int32_t largeur = colWidths_[static_cast<size_t>(depuis)];
        // Erasing first makes vers the final index in both directions: moving 0 to 2 in 10, 20, 30
        // leaves 20, 30, then inserting at 2 gives 20, 30, 10.
        colWidths_.erase(colWidths_.begin() + depuis);
        colWidths_.insert(colWidths_.begin() + vers, largeur);
    }
    NoeudListe *noeud = NoeudListeEnPosition(affichage_, depuis + 1);
    if (noeud != nullptr && vers < NombreNoeudsListe(affichage_)) {
        DetacherNoeudListe(affichage_, noeud);
        InsererNoeudListe(affichage_, noeud, vers + 1);
        // In the full order, the column goes next to its new display neighbour.
        auto *colonne = static_cast<ColonneNommee *>(noeud->Donnee);
        NoeudListe *dansOrdre = noeudsOrdre_[static_cast<size_t>(colonne->Numero - 1)];
        // Detached before the neighbour's position is read; otherwise the moved node could still
        // be counted in front of it and the result would be one too high.
        DetacherNoeudListe(ordre_, dansOrdre);
        if (noeud->Precedent != nullptr) {
            auto *voisin = static_cast<ColonneNommee *>(noeud->Precedent->Donnee);
            InsererNoeudListe(ordre_, dansOrdre,
                              PositionNoeudListe(ordre_, noeudsOrdre_[static_cast<size_t>(voisin->Numero - 1)]) + 1);
        } else if (noeud->Suivant != nullptr) {
            // The first displayed column has no left neighbour, so it goes just before its right
            // one.
            auto *voisin = static_cast<ColonneNommee *>(noeud->Suivant->Donnee);
            InsererNoeudListe(ordre_, dansOrdre,
                              PositionNoeudListe(ordre_, noeudsOrdre_[static_cast<size_t>(voisin->Numero - 1)]));
        } else {
            InsererNoeudListe(ordre_, dansOrdre, 1);
        }
    }
    InvaliderTout();
    ColonneDeplacee(depuis, vers);
}

// Moves the row height only. The list holds no row data, so the OnRowMoved handler has to reorder
// the rows themselves.
void NoyauListe::DeplacerLigne(int32_t depuis, int32_t vers)
{
    ExigerIndice(depuis >= 0 && depuis < rowCount_ && vers >= 0 && vers < rowCount_);
    if (depuis == vers)
        return;
    if (!rowHeights_.empty()) {
        const int32_t hauteur = rowHeights_[static_cast<size_t>(depuis)];
        rowHeights_.erase(rowHeights_.begin() + depuis);
        rowHeights_.insert(rowHeights_.begin() + vers, hauteur);
    }
    InvaliderTout();
    LigneDeplacee(depuis, vers);
}

// ==================================================================== editing

void NoyauListe::ModeEdition(bool actif)
{
    // Swaps range selection for editing by writing options_ directly, without the repaint that
    // SetOptions would cause.
    if (actif) {
        options_ = (options_ & ~goRangeSelect) | goEditing;
        optionsEdition_ = true;
    } else if (optionsEdition_) {
        // optionsEdition_ tells that the swap was made here. Ordinary clicks call
        // ModeEdition(false) too, and must not alter the options when no editing was begun.
        options_ = (options_ | goRangeSelect) & ~goEditing;
        optionsEdition_ = false;
    }
}

// Used by the edit chains: it limits the cell to the grid, asks no permission and does not scroll.
void NoyauListe::PositionnerCourante(int32_t colonne, int32_t ligne)
{
    const int32_t ancienne = courante_.Y;
    courante_ = {std::clamp(colonne, 0, std::max(0, colCount_ - 1)), std::clamp(ligne, 0, std::max(0, rowCount_ - 1))};
    ancre_ = courante_;
    vue_->InvaliderLigne(ancienne);
    vue_->InvaliderLigne(courante_.Y);
}

// A handler replaces the default rule completely. If it leaves the offset at zero, the same cell
// is edited again.
TListCoord NoyauListe::Continuation(TListCoord cellule, TypeToucheDeValidation touche, bool enCreation)
{
    if (!Evenements.SurContinuerEdition)
        return OffsetContinuationParDefaut(touche, enCreation);
    TListCoord offset{0, 0};
    Evenements.SurContinuerEdition(Emetteur(), cellule, touche, offset);
    return offset;
}

// Runs the edit routine of the column shown in colGrille. The routine reports through touche which
// key ended the entry and through continuer whether the chain goes on; without a routine both keep
// the caller's values.
void NoyauListe::AppelerEdition(int32_t colGrille, int32_t ligne, TypeToucheDeValidation &touche,
                                bool &continuer, bool suspendreBulles)
{
    const ColonneNommee *colonne = ColonneAffichee(colGrille);
    if (colonne == nullptr || !colonne->Edition)
        return;
    // The routine may clear the columns: call a copy.
    const RoutineEditionColonne routine = colonne->Edition;
    // PeindreCellule fills this cell with white while the routine runs.
    celluleBlanche_ = {colGrille, ligne};
    vue_->InvaliderLigne(ligne);
    struct Fin {
        NoyauListe &liste;
        bool bulles;
        // Done in a destructor so that the cell and the tips are put back even if the routine
        // throws.
        ~Fin()
        {
            liste.celluleBlanche_ = {-1, -1};
            if (bulles)
                liste.vue_->RestaurerBulles();
        }
    };
    GardeDrapeau partage(gEditionEnCours, true);
    // While this is true, mouse presses stop early and a selection request ends the entry instead
    // of selecting.
    GardeDrapeau propre(enEdition_, true);
    if (suspendreBulles)
        vue_->SuspendreBulles();
    // Built after the tips are suspended, so they are restored only where they were suspended.
    Fin fin{*this, suspendreBulles};
    routine(*this, colGrille, ligne, touche, continuer);
}

void NoyauListe::ChaineCreation(TListCoord cellule)
{
    // A refused creation is treated as a plain click.
    if (!Autoriser(RequeteCreation, cellule)) {
        Notifier(Evenements.OnClick);
        return;
    }
    // Without named columns there is no routine to call. The list only enters the creation state
    // and stays in it, and OnClick tells the owner that it can begin.
    if (colonnes_.empty()) {
        ChangerSelection([](EnsembleEntiers &e) { ReinitialiserEnsemble(e); });
        etatEdition_ = EtatCreation;
        ModeEdition(true);
        PositionnerCourante(cellule.X, cellule.Y);
        Notifier(Evenements.OnClick);
        return;
    }
    const TListCoord memoire = courante_;
    etatEdition_ = EtatCreation;
    ModeEdition(true);
    bool continuer = true;
    // Each turn of the outer loop enters one new row, and the inner loop goes through its fields.
    // The whole ends when a routine clears continuer or SurTerminerCreation returns false.
    while (continuer) {
        ChangerSelection([](EnsembleEntiers &e) { ReinitialiserEnsemble(e); });
        int32_t index = 1;
        bool uneEditee = false;
        TListCoord derniere = cellule;
        // Stepping out at either end of ordreEdition_ completes the row. With three fields each
        // ended by tvRetour, index runs 1, 2, 3 and leaves at 4.
        while (continuer && index >= 1 && index <= static_cast<int32_t>(ordreEdition_.size())) {
            TypeToucheDeValidation touche = tvRetour;
            const int32_t grille = ColonneGrilleDe(ordreEdition_[static_cast<size_t>(index - 1)]);
            // A column that cannot be edited is passed over with touche still at tvRetour, for
            // which the default step is one field forward.
            if (grille >= 0 && ColonneEditable(grille)) {
                derniere = {grille, cellule.Y};
                PositionnerCourante(derniere.X, derniere.Y);
                vue_->Invalider();
                AppelerEdition(derniere.X, derniere.Y, touche, continuer, false);
                uneEditee = true;
            }
            if (continuer)
                index += Continuation(derniere, touche, true).X;
        }
        // Without this, a list with no editable column would start new rows for ever.
        if (!uneEditee)
            continuer = false;
        // With no handler, continuer stays true and another row is begun at once.
        if (continuer && Evenements.SurTerminerCreation)
            continuer = Evenements.SurTerminerCreation(Emetteur());
        PositionnerCourante(memoire.X, memoire.Y);
    }
    // Sent before the state is reset, so the handler can still see that a creation is ending.
    Notifier(Evenements.SurTerminerEdition);
    etatEdition_ = EtatRepos;
    ModeEdition(false);
    vue_->InvaliderLigne(cellule.Y);
}

void NoyauListe::ChaineModification(TListCoord cellule)
{
    if (!Autoriser(RequeteModification, cellule)) {
        Notifier(Evenements.OnDblClick);
        return;
    }
    FaireModification();
    const int32_t donnees = cellule.Y - fixedRows_ + 1;
    auto seule = [donnees](EnsembleEntiers &e) {
        ReinitialiserEnsemble(e);
        if (donnees >= 1)
            AjouterAEnsemble(static_cast<uint32_t>(donnees), e);
    };
    if (colonnes_.empty()) {
        etatEdition_ = EtatModification;
        ModeEdition(true);
        // The events are held back until the current cell is set and its row scrolled into view.
        ChangerSelection(seule, false);
        PositionnerCourante(cellule.X, cellule.Y);
        MontrerLigne(cellule.Y);
        Notifier(Evenements.SurSelection);
        Notifier(Evenements.SurAfficherInfos);
        Notifier(Evenements.OnDblClick);
        return;
    }
    etatEdition_ = EtatModification;
    ModeEdition(true);
    // If the clicked column cannot be edited, the loop is skipped and only OnDblClick is sent
    // after the state is reset.
    bool trouvee = ColonneEditable(cellule.X);
    TypeToucheDeValidation touche = tvRetour;
    while (trouvee) {
        PositionnerCourante(cellule.X, cellule.Y);
        bool continuer = true;
        AppelerEdition(cellule.X, cellule.Y, touche, continuer, true);
        trouvee = false;
        TListCoord suivante = cellule;
        // A routine that clears continuer ends the chain on this cell, whatever key was used.
        if (continuer) {
            const TListCoord offset = Continuation(cellule, touche, false);
            suivante = {cellule.X + offset.X, cellule.Y + offset.Y};
            // A step that leaves the columns or the data rows ends the chain, for instance
            // tvFlecheBas on the last row.
            if (suivante.X >= 0 && suivante.X < colCount_ && suivante.Y >= fixedRows_ && suivante.Y <= rowCount_ - 1) {
                if (offset.X == 1 || offset.X == -1) {
                    const int32_t affichees = NombreNoeudsListe(affichage_);
                    // A sideways step goes on in the same direction over columns that cannot be
                    // edited: if only 0 and 2 are editable, moving right from 0 passes 1 and stops
                    // at 2. Running off the displayed columns ends the chain.
                    while (suivante.X >= 0 && suivante.X < affichees && !ColonneEditable(suivante.X))
                        suivante.X += offset.X;
                    trouvee = suivante.X >= 0 && suivante.X < affichees && suivante.X < colCount_;
                } else if (offset.X == 0) {
                    // The column is unchanged and was editable, so no new test is made. A zero
                    // offset lands here too and edits the same cell again.
                    trouvee = true;
                } else {
                    // A handler may jump several columns; then the target itself must be editable
                    // and no other is looked for.
                    trouvee = ColonneEditable(suivante.X);
                }
            }
        }
        if (trouvee) {
            cellule = suivante;
            const int32_t ligne = cellule.Y - fixedRows_ + 1;
            // The selection follows the edited row. Its events wait until the current cell and the
            // scroll position agree with it.
            ChangerSelection(
                [ligne](EnsembleEntiers &e) {
                    ReinitialiserEnsemble(e);
                    AjouterAEnsemble(static_cast<uint32_t>(ligne), e);
                },
                false);
            PositionnerCourante(cellule.X, cellule.Y);
            MontrerPremiereSelection();
            Notifier(Evenements.SurSelection);
            Notifier(Evenements.SurAfficherInfos);
        } else {
            Notifier(Evenements.SurTerminerEdition);
        }
    }
    etatEdition_ = EtatRepos;
    ModeEdition(false);
    Notifier(Evenements.OnDblClick);
}

// ==================================================================== mouse

void NoyauListe::SourisEnfoncee(TMouseButton bouton, TShiftState shift, int32_t x, int32_t y)
{
    // Kept for MinuterieEchue, which has no pointer position of its own.
    sourisX_ = x;
    sourisY_ = y;
    // A press while an entry field is open only ends that entry; it does not also select a cell.
    if (ChampSaisie *champ = ChampSaisieOuvert()) {
        champ->Terminer(true);
        return;
    }
    if (TesterSaisieEnCours() || enEdition_) {
        vue_->PrendreFocus();
        return;
    }
    // The tip belongs to the right button, and a left press is ignored until it is gone.
    if (bouton == mbLeft && bulleVisible_)
        return;
    // A click starts a new search, so the characters typed so far are forgotten.
    frappe_.clear();
    if (!vue_->PrendreFocus())
        return;

    bool doubleClicTraite = false;
    int32_t colonne = -1, ligne = -1, indice, origine;
    if (bouton == mbRight) {
        if (showVekHint_ && ColonnesNommeesActives) {
            CelluleAuPoint(x, y, colonne, ligne);
            const std::string texte = TexteBulle(colonne, ligne);
            if (!texte.empty()) {
                vue_->SuspendreBulles();
                bulleVisible_ = true;
                fantome_ = EtatFantome{};
                fantome_.Bulle = true;
                fantome_.Texte = texte;
                fantome_.CouleurFond = kCouleurBulle;
                fantome_.CouleurForme = CouleurNoire;
                PlacerBulle(colonne, ligne);
            }
        }
    } else if (bouton == mbLeft) {
        // The sizing zone is tested before the cell. When it matches, colonne stays at -1 and the
        // press is not taken as a click on the cell as well.
        if (AOption(goColSizing) && ZoneTaille(x, y, true, indice, origine)) {
            etatGrille_ = GrilleTailleColonne;
            indiceGrille_ = indice;
            origineGrille_ = origine;
            ligneTaille_ = x;
            vue_->Invalider();
        } else if (AOption(goRowSizing) && ZoneTaille(x, y, false, indice, origine)) {
            etatGrille_ = GrilleTailleLigne;
            indiceGrille_ = indice;
            origineGrille_ = origine;
            ligneTaille_ = y;
            vue_->Invalider();
        } else {
            CelluleAuPoint(x, y, colonne, ligne);
        }
    }
    if (bouton == mbLeft && colonne >= 0 && ligne >= 0) {
        const TListCoord cellule{colonne, ligne};
        const int32_t donnees = ligne - fixedRows_ + 1;
        if ((shift & ssDouble) && !(shift & (ssShift | ssCtrl | ssAlt)) && ligne >= fixedRows_ &&
            AVekOption(AvecModification) && editable_) {
            doubleClicTraite = true;
            // Double-clicking a row that is already selected does not reduce a multiple selection
            // at this point.
            if (!EstSelectionnee(donnees))
                SelectionnerSeule(ligne, colonne, true);
            ChaineModification(cellule);
        } else if (ligne < fixedRows_ || colonne < fixedCols_) {
            // Tested before row and column moving, so the creation row cannot be used to drag a
            // column when creation is on.
            if (ligne == fixedRows_ - 1 && AVekOption(AvecCreation) && editable_) {
                ChaineCreation(cellule);
            } else if (colonne < fixedCols_ && ligne >= fixedRows_ && AOption(goRowMoving)) {
                etatGrille_ = GrilleDeplacementLigne;
                indiceGrille_ = ligne;
            } else if (ligne < fixedRows_ && colonne >= fixedCols_ && AOption(goColMoving)) {
                etatGrille_ = GrilleDeplacementColonne;
                indiceGrille_ = colonne;
            }
        } else {
            etatEdition_ = EtatRepos;
            ModeEdition(false);
            DeplacerCourante(colonne, ligne, !(shift & ssShift));
            // Ctrl with Alt must be tested before Ctrl alone, or the press would toggle the row
            // instead of preparing a move.
            if ((shift & ssCtrl) && (shift & ssAlt) && AVekOption(AvecDeplacement)) {
                ArmerGlisser(x, y, cellule, EtatDeplacementArme);
            } else if ((shift & ssShift) && AVekOption(AvecMultiSelec)) {
                SelectionPlage(donnees, colonne);
            } else if (((shift & ssCtrl) || AVekOption(AvecToggle)) && AVekOption(AvecMultiSelec)) {
                SelectionBascule(donnees, colonne);
            } else {
                SelectionnerSeule(ligne, colonne, true);
                // With deletion enabled, a plain press prepares dragging the row out; otherwise it
                // starts the mode that scrolls when the pointer leaves the cells.
                if (editable_ && AVekOption(AvecSuppression))
                    ArmerGlisser(x, y, cellule, EtatSuppressionArmee);
                else
                    etatGrille_ = GrilleSelection;
            }
            Notifier(Evenements.OnClick);
        }
    }
    // ChaineModification has sent OnDblClick itself, so the flag prevents a second one.
    if ((shift & ssDouble) && bouton == mbLeft && !doubleClicTraite)
        Notifier(Evenements.OnDblClick);
    if (Evenements.OnMouseDown)
        Evenements.OnMouseDown(Emetteur(), bouton, shift, x, y);
}

// Looks for a cell whose closing line lies near the point, and returns its index and start pixel.
// The start is what SourisRelachee subtracts to get the new size.
bool NoyauListe::ZoneTaille(int32_t x, int32_t y, bool colonnes, int32_t &indice, int32_t &origine) const
{
    const Disposition d = Disposer();
    // Columns are resized from the fixed rows and rows from the leading fixed columns; elsewhere
    // the point is an ordinary cell.
    if (colonnes ? y >= HauteurFixes() || y < 0 : x >= LargeurFixesGauche() || x < 0)
        return false;
    const int32_t ligne = colonnes ? LargeurLigneVerticale() : LargeurLigneHorizontale();
    const int32_t etendue = colonnes ? largeurClient_ : hauteurClient_;
    const int32_t point = colonnes ? x : y;
    std::vector<std::pair<int32_t, int32_t>> cellules; // index, start
    if (colonnes) {
        for (const Zone *z : {&d.gauche, &d.defilantes, &d.droite})
            for (size_t i = 0; i < z->colonnes.size(); ++i)
                cellules.push_back({z->colonnes[i], z->x[i]});
    } else {
        for (size_t i = 0; i < d.lignesFixes.size(); ++i)
            cellules.push_back({d.lignesFixes[i], d.yFixes[i]});
        for (size_t i = 0; i < d.lignesDonnees.size(); ++i)
            cellules.push_back({d.lignesDonnees[i], d.yDonnees[i]});
    }
    for (size_t i = 0; i < cellules.size(); ++i) {
        const auto [index, debut] = cellules[i];
        const int32_t limite = debut + (colonnes ? ColWidths(index) : RowHeights(index));
        const bool derniere = i + 1 == cellules.size();
        // The closing line counts only when the grid ends inside the control.
        if (derniere && limite + ligne > etendue)
            break;
        int32_t zoneDebut = limite, zoneLargeur = ligne;
        // A thin line is widened to a zone of 7 pixels around it. With a line of 1 and a limit of
        // 50, the zone starts at 50 - 3 = 47 and covers 47 to 53.
        if (ligne < 7) {
            zoneDebut = limite - (7 - ligne) / 2;
            zoneLargeur = 7;
        }
        if (point >= zoneDebut && point < zoneDebut + zoneLargeur) {
            indice = index;
            origine = debut;
            return true;
        }
    }
    return false;
}

// Prepares a drag without starting it. CommencerGlisser follows when the timer expires or the
// pointer moves past the threshold, whichever comes first, and etat decides between deletion and
// move.
void NoyauListe::ArmerGlisser(int32_t x, int32_t y, TListCoord cellule, uint8_t etat)
{
    etatEdition_ = etat;
    glisserArme_ = true;
    glisserX_ = x;
    glisserY_ = y;
    glisserCellule_ = cellule;
    gColonneFantome = cellule.X;
    gLigneFantome = cellule.Y;
    vue_->ArmerMinuterie(VueListe::MinuterieGlisser,
                         etat == EtatSuppressionArmee ? DelaiGlisserSuppression : DelaiGlisserDeplacement);
}

void NoyauListe::LibererMinuterieGlisser()
{
    if (glisserArme_) {
        vue_->ArreterMinuterie(VueListe::MinuterieGlisser);
        glisserArme_ = false;
    }
}

// Colours for the ghost that shows the row under the pointer; they depend on the whole control,
// not just the cells.
void NoyauListe::CouleursLigne(int32_t x, int32_t y)
{
    const bool dedans = x >= 0 && y >= 0 && x < largeurControle_ && y < hauteurControle_;
    fantome_.CouleurFond = dedans ? CouleurJaune : CouleurRouge;
    fantome_.CouleurForme = dedans ? CouleurNoire : CouleurBlanche;
}

void NoyauListe::CouleursFantome(int32_t x, int32_t y)
{
    // A handler sets both colours and turns off the rule below.
    if (Evenements.SurAccederCouleursFantome) {
        Evenements.SurAccederCouleursFantome(Emetteur(), fantome_.CouleurFond, fantome_.CouleurForme);
        return;
    }
    fantome_.CouleurForme = CouleurBlanche;
    // Over the cells nothing is announced yet; outside them the colour tells what is prepared, red
    // for a deletion and green for a move.
    if (PointDansCellules(x, y))
        fantome_.CouleurFond = kCouleurMarine;
    else
        fantome_.CouleurFond = etatEdition_ == EtatSuppressionArmee ? CouleurRouge : CouleurVerte;
}

void NoyauListe::CommencerGlisser()
{
    // Disarmed first, so the timer and the pointer threshold cannot both start the same drag.
    LibererMinuterieGlisser();
    bool permis = false;
    if (etatEdition_ == EtatSuppressionArmee)
        permis = Autoriser(RequeteSuppression, glisserCellule_);
    else if (etatEdition_ == EtatDeplacementArme)
        permis = Autoriser(RequeteDeplacement, glisserCellule_);
    // If the gate refuses, no ghost appears, and the later release is therefore not taken as a
    // drop.
    if (!permis)
        return;
    vue_->SuspendreBulles();
    fantomeActif_ = true;
    fantome_ = EtatFantome{};
    // The prepared ghost: red for a deletion, green for a move, white text.
    fantome_.CouleurFond = etatEdition_ == EtatSuppressionArmee ? CouleurRouge : CouleurVerte;
    fantome_.CouleurForme = CouleurBlanche;
    const auto &info = Evenements.SurAccederInfoFantome;
    fantome_.Texte = info ? info(Emetteur(), glisserCellule_.X, glisserCellule_.Y) : std::string();
    if (fantome_.Texte.empty())
        fantome_.Texte = kTexteFantomeVide;
    // The ghost follows the row under the pointer only if a handler can supply its text; otherwise
    // it keeps the text of the dragged row.
    fantome_.Ligne = showVekLigne_ && info;
    if (fantome_.Ligne) {
        gColonneFantome = glisserCellule_.X;
        gLigneFantome = glisserCellule_.Y;
        CouleursLigne(glisserX_, glisserY_);
    } else {
        CouleursFantome(glisserX_, glisserY_);
    }
    fantome_.X = glisserX_;
    fantome_.Y = glisserY_;
    vue_->MontrerFantome(fantome_);
}

void NoyauListe::SourisDeplacee(TShiftState shift, int32_t x, int32_t y)
{
    sourisX_ = x;
    sourisY_ = y;
    // The distance must exceed the threshold on one axis, so a slight tremble during a click does
    // not start a drag.
    if (glisserArme_ && (std::abs(x - glisserX_) > SeuilGlisser || std::abs(y - glisserY_) > SeuilGlisser))
        CommencerGlisser();
    if (fantomeActif_) {
        const auto &info = Evenements.SurAccederInfoFantome;
        if (showVekLigne_ && info) {
            int32_t colonne, ligne;
            CelluleAuPoint(x, y, colonne, ligne);
            // Asking for the text only on a change of cell spares the handler a call for each
            // pixel of movement.
            if (colonne != gColonneFantome || ligne != gLigneFantome) {
                gColonneFantome = colonne;
                gLigneFantome = ligne;
                vue_->CacherFantome();
                fantome_.Texte = info(Emetteur(), colonne, ligne);
                if (fantome_.Texte.empty())
                    fantome_.Texte = kTexteFantomeVide;
            }
            CouleursLigne(x, y);
            fantome_.X = x;
            fantome_.Y = y;
            vue_->MontrerFantome(fantome_);
        } else if (!fantome_.Texte.empty()) {
            CouleursFantome(x, y);
            fantome_.X = x;
            fantome_.Y = y;
            vue_->MontrerFantome(fantome_);
        }
    } else if (etatGrille_ == GrilleTailleColonne || etatGrille_ == GrilleTailleLigne) {
        // Only the guide line moves during the drag; the size itself is set when the button comes
        // up.
        ligneTaille_ = etatGrille_ == GrilleTailleColonne ? x : y;
        vue_->Invalider();
    } else if (etatGrille_ == GrilleSelection) {
        // Outside the client area the timer keeps the list scrolling even if the pointer stands
        // still.
        if (PointDansCellules(x, y))
            vue_->ArreterMinuterie(VueListe::MinuterieDefilement);
        else
            vue_->ArmerMinuterie(VueListe::MinuterieDefilement, DelaiDefilement);
    }
    if (showVekHint_ && ColonnesNommeesActives) {
        int32_t colonne, ligne;
        CelluleAuPoint(x, y, colonne, ligne);
        const std::string texte = TexteBulle(colonne, ligne);
        // curseurBulle_ remembers which cursor is set, so the view is called only on entering or
        // leaving a title that has a tip.
        if (!texte.empty() && !curseurBulle_) {
            vue_->DefinirCurseur(hintCursor_);
            curseurBulle_ = true;
        } else if (texte.empty() && curseurBulle_) {
            vue_->DefinirCurseur(-1);
            curseurBulle_ = false;
        }
        // With the right button held, the tip goes from title to title, and it closes over a cell
        // that has none.
        if (bulleVisible_) {
            if (texte.empty()) {
                CacherBulle();
            } else if (TListCoord{colonne, ligne} != celluleBulle_ && texte != fantome_.Texte) {
                fantome_.Texte = texte;
                PlacerBulle(colonne, ligne);
            }
        }
    }
    if (Evenements.OnMouseMove)
        Evenements.OnMouseMove(Emetteur(), shift, x, y);
}

void NoyauListe::SourisRelachee(TMouseButton bouton, TShiftState shift, int32_t x, int32_t y)
{
    sourisX_ = x;
    sourisY_ = y;
    // A release before the delay and the threshold means a click, so the prepared drag is dropped.
    LibererMinuterieGlisser();
    if (bouton == mbRight && bulleVisible_) {
        CacherBulle();
        return;
    }
    if (fantomeActif_) {
        vue_->CacherFantome();
        fantomeActif_ = false;
        vue_->RestaurerBulles();
        if (etatEdition_ == EtatSuppressionArmee) {
            const bool dedans = x >= 0 && y >= 0 && x < largeurControle_ && y < hauteurControle_;
            // The deletion is confirmed by dropping the row outside the control; back inside, it
            // is abandoned. A move is reported wherever the row is dropped.
            if (!dedans)
                FaireSuppression();
        } else if (etatEdition_ == EtatDeplacementArme) {
            FaireDeplacement(bouton, shift, x, y);
        }
        etatEdition_ = EtatRepos;
    } else {
        switch (etatGrille_) {
        case GrilleTailleColonne:
        case GrilleTailleLigne: {
            const bool colonnes = etatGrille_ == GrilleTailleColonne;
            // The new size runs from the start of the cell to the pointer: a column starting at 72
            // and released at 120 becomes 48 wide. A negative result is brought up to the minimum
            // by the setters.
            const int32_t nouvelle = (colonnes ? x : y) - origineGrille_;
            const int32_t ancienne = colonnes ? ColWidths(indiceGrille_) : RowHeights(indiceGrille_);
            ligneTaille_ = -1;
            etatGrille_ = GrilleNormale;
            // A difference of one pixel is ignored, so merely clicking on a line does not resize;
            // the repaint then removes the guide line.
            if (std::abs(nouvelle - ancienne) > 1) {
                if (colonnes)
                    SetColWidths(indiceGrille_, nouvelle);
                else
                    SetRowHeights(indiceGrille_, nouvelle);
            } else {
                vue_->Invalider();
            }
            break;
        }
        case GrilleDeplacementColonne:
        case GrilleDeplacementLigne: {
            const bool colonnes = etatGrille_ == GrilleDeplacementColonne;
            etatGrille_ = GrilleNormale;
            int32_t colonne, ligne;
            CelluleAuPoint(x, y, colonne, ligne);
            // Only a scrolling column is accepted as the target; a release over a fixed column or
            // outside the cells leaves the order as it is.
            if (colonnes && colonne >= fixedCols_ && colonne <= DerniereColonneDefilante() &&
                colonne != indiceGrille_)
                DeplacerColonne(indiceGrille_, colonne);
            else if (!colonnes && ligne >= fixedRows_ && ligne != indiceGrille_)
                DeplacerLigne(indiceGrille_, ligne);
            break;
        }
        case GrilleSelection:
            vue_->ArreterMinuterie(VueListe::MinuterieDefilement);
            etatGrille_ = GrilleNormale;
            break;
        case GrilleNormale:
            break;
        }
    }
    if (Evenements.OnMouseUp)
        Evenements.OnMouseUp(Emetteur(), bouton, shift, x, y);
}

void NoyauListe::MinuterieEchue(VueListe::Minuterie minuterie)
{
    if (minuterie == VueListe::MinuterieGlisser) {
        // An expiry that arrives after the drag was started or cancelled is ignored.
        if (glisserArme_)
            CommencerGlisser();
        return;
    }
    // The scrolling timer stops itself once the selection drag is over.
    if (etatGrille_ != GrilleSelection) {
        vue_->ArreterMinuterie(VueListe::MinuterieDefilement);
        return;
    }
    // One step towards the pointer on each axis it left.
    if (sourisX_ < 0)
        ActionDefilement(BarreHorizontale, 0, 0);
    else if (sourisX_ >= largeurClient_)
        ActionDefilement(BarreHorizontale, 1, 0);
    // The vertical axis is handled apart from the horizontal one, so a pointer beyond a corner
    // scrolls both ways.
    if (sourisY_ < 0)
        ActionDefilement(BarreVerticale, 0, 0);
    else if (sourisY_ >= hauteurClient_)
        ActionDefilement(BarreVerticale, 1, 0);
}

std::string NoyauListe::TexteBulle(int32_t colonne, int32_t ligne)
{
    if (colonne < 0 || colonne >= colCount_ || ligne < 0)
        return {};
    // Row 0 counts as a title in any case; a further fixed row does too, unless it is the creation
    // row.
    const bool titre = ligne == 0 || (ligne < fixedRows_ && !(ligne == fixedRows_ - 1 && AVekOption(AvecCreation)));
    if (!titre)
        return {};
    std::string texte;
    // The handler's text comes first, and the tip of the named column is used only if it is empty.
    if (Evenements.OnVekHint)
        texte = Evenements.OnVekHint(Emetteur(), colonne, ligne);
    if (texte.empty())
        if (const ColonneNommee *nommee = ColonneAffichee(colonne))
            texte = nommee->Bulle;
    return texte;
}

void NoyauListe::PlacerBulle(int32_t colonne, int32_t ligne)
{
    celluleBulle_ = {colonne, ligne};
    // Beside X, the rectangle serves for the height test: with 1 fixed row and a default height of
    // 20, a control lower than 40 pixels gets its tip over the title.
    const TRectListe rect = RectangleCellule(colonne, ligne);
    fantome_.X = rect.Left;
    // The cell just below, unless the list is too low to show it.
    fantome_.Y = hauteurControle_ < (fixedRows_ + 1) * defaultRowHeight_ ? rect.Top
                                                                          : rect.Bottom + LargeurLigneHorizontale();
    fantome_.GarderDedans = true;
    vue_->MontrerFantome(fantome_);
}

void NoyauListe::CacherBulle()
{
    vue_->CacherFantome();
    bulleVisible_ = false;
    celluleBulle_ = {-1, -1};
    vue_->RestaurerBulles();
}

// ==================================================================== keyboard

bool NoyauListe::ToucheEnfoncee(int &touche, TShiftState shift)
{
    if (Evenements.OnKeyDown)
        Evenements.OnKeyDown(Emetteur(), touche, shift);
    // The handler can set the key to 0 to keep it for itself; true then tells the caller that the
    // key was dealt with.
    if (touche == 0)
        return true;
    const bool vide = selection_.Nombre == 0;
    // Movement starts from the first selected row, and from the current cell only if nothing is
    // selected.
    const int32_t depart = vide ? courante_.Y : static_cast<int32_t>(selection_.Element(1)) + fixedRows_ - 1;
    const int32_t derniere = rowCount_ - 1;
    const int32_t page = std::max(1, VisibleRowCount());
    int32_t cible = depart, colonne = courante_.X;
    if (!(shift & ssCtrl)) {
        switch (touche) {
        case Qt::Key_Home:
            cible = fixedRows_;
            break;
        case Qt::Key_End:
            cible = derniere;
            break;
        case Qt::Key_Up:
            if (cible > fixedRows_)
                --cible;
            break;
        case Qt::Key_Down:
            // With nothing selected, Down does not advance: it selects the starting row itself.
            if (!vide && cible < derniere)
                ++cible;
            break;
        case Qt::Key_PageUp:
            cible = std::max(fixedRows_, cible - page);
            break;
        case Qt::Key_PageDown:
            cible = std::min(derniere, cible + page);
            break;
        case Qt::Key_Escape:
            // Escape is handled only in the creation state, where it sends the selection and
            // information events again.
            if (etatEdition_ != EtatCreation)
                return false;
            Notifier(Evenements.SurSelection);
            Notifier(Evenements.SurAfficherInfos);
            return true;
        default:
            return false;
        }
    } else {
        switch (touche) {
        case Qt::Key_Home:
            colonne = fixedCols_;
            cible = fixedRows_;
            break;
        case Qt::Key_End:
            colonne = colCount_ - 1;
            cible = derniere;
            break;
        case Qt::Key_Up:
            // Ctrl with Up or Down scrolls by one row and leaves the selection and the current
            // cell alone.
            SetTopRow(TopRow() - 1);
            return true;
        case Qt::Key_Down:
            SetTopRow(TopRow() + 1);
            return true;
        case Qt::Key_PageUp:
            cible = TopRow();
            break;
        case Qt::Key_PageDown:
            // Goes to the last fully visible row and not a page further: with row 5 on top and 10
            // visible rows, the target is 14.
            cible = std::min(derniere, TopRow() + page - 1);
            break;
        default:
            return false;
        }
    }
    if (NombreLignesDonnees() <= 0)
        return true;
    cible = std::clamp(cible, fixedRows_, derniere);
    // If the target is the starting row, as with Up on the first data row, a multiple selection is
    // kept.
    if (vide || cible != depart) {
        frappe_.clear();
        SelectionnerSeule(cible, colonne, true);
    }
    DeplacerCourante(colonne, cible, !(shift & ssShift));
    return true;
}

bool NoyauListe::CaractereTape(char &caractere)
{
    if (Evenements.OnKeyPress)
        Evenements.OnKeyPress(Emetteur(), caractere);
    // A handler that sets the character to 0 has consumed it.
    if (caractere == 0)
        return true;
    if (caractere == '\r')
        return EditionPermise();
    if (!Evenements.SurParseur)
        return false;
    // Only letters, digits, spaces and backspace build the prefix; other characters are left to
    // the caller.
    const bool alphanumerique = QChar::fromLatin1(caractere).isLetterOrNumber();
    if (!alphanumerique && caractere != '\b' && caractere != ' ')
        return false;
    const int64_t maintenant = HorlogeCourante().Millisecondes();
    // After a pause longer than DelaiFrappe the character starts a new prefix instead of extending
    // the old one.
    if (maintenant - instantFrappe_ > DelaiFrappe)
        frappe_.clear();
    if (caractere == '\b') {
        if (!frappe_.empty())
            frappe_.pop_back();
    } else if (frappe_.size() < kLongueurFrappe) {
        frappe_ += caractere;
    }
    instantFrappe_ = maintenant;
    // The handler gets the whole prefix and returns a data row. A negative result means no match
    // and moves nothing; 0 or a number that is too high is brought to the nearest row.
    int32_t ligne = Evenements.SurParseur(Emetteur(), frappe_);
    if (ligne < 0 || NombreLignesDonnees() <= 0)
        return true;
    ligne = std::clamp(ligne, 1, NombreLignesDonnees());
    const int32_t grille = ligne + fixedRows_ - 1;
    // If the row found is already the first selected one, the selection is left alone, so typing
    // on does not send the same events again.
    if (LigneSelectionnee(1) != ligne)
        SelectionnerSeule(grille, courante_.X, true);
    DeplacerCourante(courante_.X, grille);
    return true;
}

// ==================================================================== painting

void NoyauListe::Peindre(PeintreListe &peintre)
{
    struct Fin {
        PeintreListe *&p;
        // Clears the pointer even if a handler throws, so drawing outside Peindre does not use a
        // painter that is gone.
        ~Fin() { p = nullptr; }
    } fin{peintre_};
    peintre_ = &peintre;
    const Disposition d = Disposer();
    PeindreLignesGrille(peintre, d);

    Zone fixesHaut = d.defilantes; // scrolling columns in the fixed rows
    // Fixed corner, fixed rows, fixed columns, trailing fixed columns, data.
    PeindreZone(peintre, d, d.gauche, false, true, fixedColor_);
    PeindreZone(peintre, d, fixesHaut, false, true, fixedColor_);
    PeindreZone(peintre, d, d.droite, false, true, fixedColor_);
    PeindreZone(peintre, d, d.gauche, true, true, fixedColor_);
    PeindreZone(peintre, d, d.droite, true, true, fixedColor_);
    PeindreZone(peintre, d, d.defilantes, true, false, color_);

    // The area right of the last column and below the last row.
    const int32_t lv = LargeurLigneVerticale(), lh = LargeurLigneHorizontale();
    int32_t xFin = 0, yFin = 0;
    for (const Zone *z : {&d.gauche, &d.defilantes, &d.droite})
        if (!z->colonnes.empty()) {
            // Measured up to the closing line, with the scrolling columns cut at the limit, so
            // that the fill below does not cover the trailing fixed columns.
            int32_t fin = z->x.back() + ColWidths(z->colonnes.back()) + lv;
            if (z == &d.defilantes)
                fin = std::min(fin, d.limiteDefilantes);
            xFin = std::max(xFin, fin);
        }
    if (!d.lignesDonnees.empty())
        yFin = d.yDonnees.back() + RowHeights(d.lignesDonnees.back()) + lh;
    else if (!d.lignesFixes.empty())
        yFin = d.yFixes.back() + RowHeights(d.lignesFixes.back()) + lh;
    // The right strip takes the full height and the bottom strip stops at xFin, so the two do not
    // overlap.
    if (xFin < largeurClient_)
        peintre.Remplir({xFin, 0, largeurClient_, hauteurClient_}, color_);
    if (yFin < hauteurClient_)
        peintre.Remplir({0, yFin, std::min(xFin, largeurClient_), hauteurClient_}, color_);

    if (vue_->AFocus() && AOption(goRowSelect) && defaultDrawing_) {
        const TRectListe premiere = RectangleCellule(fixedCols_, courante_.Y);
        const TRectListe derniere = RectangleCellule(colCount_ - 1, courante_.Y);
        if (!premiere.Vide())
            peintre.RectangleFocus({premiere.Left, premiere.Top, std::max(premiere.Right, derniere.Right),
                                    premiere.Bottom});
    }
}

// Draws the grid lines block by block before the cells. Cell rectangles leave out the lines, so
// filling the cells afterwards does not erase them.
void NoyauListe::PeindreLignesGrille(PeintreListe &p, const Disposition &d)
{
    const int32_t lv = LargeurLigneVerticale(), lh = LargeurLigneHorizontale();
    // On a silver background silver lines would not show, so grey is used.
    const TColor couleurDonnees = color_ == CouleurArgent ? CouleurGrise : CouleurArgent;
    struct Bloc {
        const Zone *zone;
        bool donnees;
    };
    for (const Bloc &b : {Bloc{&d.gauche, false}, Bloc{&d.defilantes, false}, Bloc{&d.droite, false},
                          Bloc{&d.gauche, true}, Bloc{&d.droite, true}, Bloc{&d.defilantes, true}}) {
        const auto &lignes = b.donnees ? d.lignesDonnees : d.lignesFixes;
        const auto &ys = b.donnees ? d.yDonnees : d.yFixes;
        if (b.zone->colonnes.empty() || lignes.empty())
            continue;
        // Only the scrolling columns in the data rows count as data here; the other five blocks
        // take the fixed colour and options.
        const bool fixe = !b.donnees || b.zone != &d.defilantes;
        const TColor couleur = fixe ? fixedColor_ : couleurDonnees;
        const bool verticales = AOption(fixe ? goFixedVertLine : goVertLine);
        const bool horizontales = AOption(fixe ? goFixedHorzLine : goHorzLine);
        const int32_t haut = ys.front(), bas = ys.back() + RowHeights(lignes.back()) + lh;
        const int32_t gauche = b.zone->x.front();
        int32_t droite = b.zone->x.back() + ColWidths(b.zone->colonnes.back()) + lv;
        if (b.zone == &d.defilantes)
            droite = std::min(droite, d.limiteDefilantes);
        if (verticales && lv > 0)
            for (size_t i = 0; i < b.zone->colonnes.size(); ++i) {
                const int32_t x = b.zone->x[i] + ColWidths(b.zone->colonnes[i]);
                // The line of a cut column would fall on the trailing fixed columns, so it is not
                // drawn.
                if (b.zone != &d.defilantes || x < d.limiteDefilantes)
                    p.Remplir({x, haut, x + lv, bas}, couleur);
            }
        if (horizontales && lh > 0)
            for (size_t i = 0; i < lignes.size(); ++i) {
                const int32_t y = ys[i] + RowHeights(lignes[i]);
                p.Remplir({gauche, y, droite, y + lh}, couleur);
            }
    }
}

void NoyauListe::PeindreZone(PeintreListe &p, const Disposition &d, const Zone &zone, bool donnees, bool fixe,
                             TColor couleur)
{
    if (zone.colonnes.empty())
        return;
    const auto &lignes = donnees ? d.lignesDonnees : d.lignesFixes;
    const auto &ys = donnees ? d.yDonnees : d.yFixes;
    // Cells of the scrolling columns stop where the trailing fixed columns begin.
    const bool defilantes = zone.colonnes.front() >= fixedCols_ && zone.colonnes.front() <= DerniereColonneDefilante();
    bool peinte = false;
    for (size_t i = 0; i < lignes.size(); ++i) {
        const int32_t ligne = lignes[i];
        if (donnees) {
            // The owner positions its data on the row before its cells draw.
            const TListCoord cellule{zone.colonnes.front(), ligne};
            // For each zone of data the owner gets a save, then the first row, then one advance
            // for each following row, and a restore at the end. The loop must therefore go through
            // the rows in order and skip none, even where no cell is visible.
            if (!peinte) {
                Notifier(Evenements.SurSauverPointeurs);
                if (Evenements.SurAccederAuPremier)
                    Evenements.SurAccederAuPremier(Emetteur(), cellule);
            } else if (Evenements.SurAvancer) {
                Evenements.SurAvancer(Emetteur(), cellule);
            }
            peinte = true;
        }
        for (size_t j = 0; j < zone.colonnes.size(); ++j) {
            const int32_t colonne = zone.colonnes[j];
            TRectListe rect{zone.x[j], ys[i], zone.x[j] + ColWidths(colonne), ys[i] + RowHeights(ligne)};
            if (defilantes)
                rect.Right = std::min(rect.Right, d.limiteDefilantes);
            // Tested after the owner was moved to the row, so an empty cell does not break the
            // sequence.
            if (rect.Vide())
                continue;
            PeindreCellule(p, colonne, ligne, rect, fixe ? gdFixed : 0, couleur);
        }
    }
    // The restore is tied to peinte, so it is sent only if a save was sent before.
    if (peinte)
        Notifier(Evenements.SurRestaurerPointeurs);
}

void NoyauListe::PeindreCellule(PeintreListe &p, int32_t colonne, int32_t ligne, const TRectListe &rect,
                                TListVekDrawState etatZone, TColor couleurZone)
{
    TListVekDrawState etat = etatZone;
    if (ligne >= fixedRows_ && !AVekOption(SansSelection) && EstSelectionnee(ligne - fixedRows_ + 1))
        etat |= gdSelected;
    const bool rangeeCreation = ligne == fixedRows_ - 1 && AVekOption(AvecCreation);
    TColor fond = couleurZone, police = fontColor_;
    if (defaultDrawing_) {
        // Fixed columns at both ends keep their own colour when their row is selected.
        if ((etat & gdSelected) && colonne >= fixedCols_ && colonne <= colCount_ - rightFixedCols_ - 1) {
            fond = CouleurSurbrillance;
            police = CouleurTexteSurbrillance;
        } else if (rangeeCreation) {
            fond = createColor_;
        }
        // Comes last so that the cell being edited wins over the highlight and the creation
        // colour.
        if (TListCoord{colonne, ligne} == celluleBlanche_)
            fond = CouleurBlanche;
        // The text colour and the background are set before DrawCell, so column routines and
        // handlers draw on a prepared cell.
        p.CouleurPolice(police);
        p.Remplir(rect, fond);
    }
    DrawCell(colonne, ligne, rect, etat);
    if (defaultDrawing_ && (etat & gdFixed) && !rangeeCreation) {
        p.Remplir({rect.Left, rect.Top, rect.Right, rect.Top + 1}, CouleurReliefClair);
        // Without vertical lines in the fixed area, the light left edge is kept at the border of
        // the list only, so the titles look continuous.
        if (AOption(goFixedVertLine) || rect.Left == 0)
            p.Remplir({rect.Left, rect.Top, rect.Left + 1, rect.Bottom}, CouleurReliefClair);
    }
    // The handlers may have changed the colours, so they are set back to those of this cell.
    p.CouleurBrosse(fond);
    p.CouleurPolice(police);
}

void NoyauListe::DrawCell(int32_t colonne, int32_t ligne, TRectListe rect, TListVekDrawState etat)
{
    // The named column draws first, so an OnDrawCell handler can add to the cell or cover it.
    if (ColonnesNommeesActives)
        DessinerColonneNommee(colonne, ligne, rect, etat);
    if (Evenements.OnDrawCell)
        Evenements.OnDrawCell(Emetteur(), colonne, ligne, rect, etat);
}

void NoyauListe::DessinerColonneNommee(int32_t colonne, int32_t ligne, TRectListe rect, TListVekDrawState etat)
{
    if (colonne < 0 || colonne >= NombreColonnesNommees())
        return;
    const ColonneNommee *nommee = ColonneAffichee(colonne);
    if (nommee == nullptr)
        return;
    const int32_t derniere = colCount_ - rightFixedCols_ - 1;
    if (ligne == fixedRows_ - 1 && AVekOption(AvecCreation)) {
        TRectListe zone = rect;
        // peintre_ is null outside Peindre; the indicator then counts as 0 wide and none is drawn.
        const int32_t largeur = peintre_ ? peintre_->LargeurIndicateur() : 0;
        const int32_t hauteur = peintre_ ? peintre_->HauteurIndicateur() : 0;
        if (createBitmap_ != cbNone) {
            // Room is taken from the zone passed to the routine so that its text does not run
            // under the indicator: one 9 pixels wide moves the left edge by 11. The right end
            // gives way only with cbIndicators, in the last scrolling column.
            if (colonne == 0)
                zone.Left += largeur + 2;
            if (createBitmap_ == cbIndicators && colonne == derniere)
                zone.Right -= largeur + 2;
        }
        if (nommee->Creation)
            nommee->Creation(*this, colonne, ligne, etat, zone);
        if (peintre_ != nullptr && createBitmap_ != cbNone) {
            // Centres the indicator in the full cell: in a height of 20, one 10 high starts 5
            // pixels below the top.
            const int32_t y = rect.Top + (rect.Hauteur() - hauteur) / 2;
            if (colonne == 0)
                peintre_->Indicateur(createBitmap_, false, rect.Left + 1, y);
            if (createBitmap_ == cbIndicators && colonne == derniere)
                peintre_->Indicateur(createBitmap_, true, rect.Right - largeur - 1, y);
        }
    } else if (ligne < fixedRows_) {
        if (nommee->Titre)
            nommee->Titre(*this, colonne, ligne, etat, rect);
    } else if (nommee->Cellule) {
        nommee->Cellule(*this, colonne, ligne, etat, rect);
    }
}
