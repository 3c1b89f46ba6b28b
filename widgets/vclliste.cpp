/*
 * Joins the core of a list to Qt, in both directions. Mouse, key, resize, bar and timer events
 * become calls on the core, such as SourisEnfoncee or ActionDefilement; the core answers through
 * Vue, which repaints the viewport, runs the timers, moves the ghost and sets the cursor. Painting
 * goes from paintEvent to Peindre, which draws through a PeintreQt. The flag synchronisation_
 * keeps the bars' own signals from coming back as user actions while the code sets them. The view
 * is attached at the end of construction and detached before it is destroyed.
 */
#include "widgets/vclliste.h"

#include "widgets/Saisies.h"
#include "widgets/VclFanto.h"

#include <QBitmap>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QToolTip>

namespace {

// Returns false for any other button and leaves bouton unset, so callers must return before
// reading it.
bool BoutonSouris(Qt::MouseButton qt, TMouseButton &bouton)
{
    switch (qt) {
    case Qt::LeftButton:
        bouton = mbLeft;
        return true;
    case Qt::RightButton:
        bouton = mbRight;
        return true;
    case Qt::MiddleButton:
        bouton = mbMiddle;
        return true;
    default:
        return false;
    }
}

// Cursor numbers of the system: 0 the default, negative ones the platform's
// shapes, positive ones the program's own (the hint cursor among them).
QCursor CurseurQt(int32_t curseur)
{
    switch (curseur) {
    case 0:
    case -2:
        return Qt::ArrowCursor;
    case -3:
        return Qt::CrossCursor;
    case -4:
        return Qt::IBeamCursor;
    case -21:
        return Qt::PointingHandCursor;
    default:
        // An unlisted negative number falls back to the arrow, while any positive one gives the
        // question-mark cursor.
        return curseur > 0 ? Qt::WhatsThisCursor : Qt::ArrowCursor;
    }
}

// Draws the shape on a grey ground, then makes that grey transparent with a mask. The grey must
// therefore differ from the colour of the shape.
QPixmap FabriquerIndicateur(TCreateBitmap genre, bool droite)
{
    const QRgb transparent = qRgb(0xC0, 0xC0, 0xC0);
    QImage image(9, 9, QImage::Format_RGB32);
    image.fill(transparent);
    {
        // The inner block ends the painter before the image is read for the pixmap.
        QPainter p(&image);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0x80));
        if (genre == cbPlus) {
            // Two bars 3 pixels thick cross in the middle of the 9 by 9 square: columns 3 to 5 and
            // rows 3 to 5.
            p.drawRect(3, 0, 3, 9);
            p.drawRect(0, 3, 9, 3);
        } else if (droite) {
            // The right-hand indicator points left, its tip at (1, 4); the left-hand one below is
            // its mirror image.
            const QPoint pointe[] = {{7, 0}, {1, 4}, {7, 8}};
            p.drawPolygon(pointe, 3);
        } else {
            const QPoint pointe[] = {{1, 0}, {7, 4}, {1, 8}};
            p.drawPolygon(pointe, 3);
        }
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    // MaskOutColor leaves the grey pixels out of the mask, so only the shape is drawn.
    pixmap.setMask(QBitmap::fromImage(image.createMaskFromColor(transparent, Qt::MaskOutColor)));
    return pixmap;
}

// The paint surface of a list over a QPainter.
class PeintreQt : public PeintreListe {
public:
    // Keeps references only: the painter and the control must outlive this object, as they do
    // within paintEvent.
    PeintreQt(QPainter &p, const QWidget &controle) : p_(p), controle_(controle) {}

    // Also leaves the colour in the brush, so that whatever draws next on the canvas fills with
    // the same one.
    void Remplir(const TRectListe &r, TColor couleur) override
    {
        const QColor c = CouleurQt(couleur, controle_.palette());
        p_.setBrush(c);
        p_.fillRect(QRect(r.Left, r.Top, r.Largeur(), r.Hauteur()), c);
    }
    void CouleurBrosse(TColor couleur) override { p_.setBrush(CouleurQt(couleur, controle_.palette())); }
    // The pen carries the font colour, as the shared drawing routines expect.
    void CouleurPolice(TColor couleur) override { p_.setPen(CouleurQt(couleur, controle_.palette())); }
    void Indicateur(TCreateBitmap genre, bool droite, int32_t x, int32_t y) override
    {
        p_.drawPixmap(x, y, BitmapCreation(genre, droite));
    }
    // The left indicator serves as the measure for all: the three pixmaps have the same 9 by 9
    // size.
    int32_t LargeurIndicateur() const override { return BitmapCreation(cbIndicators, false).width(); }
    int32_t HauteurIndicateur() const override { return BitmapCreation(cbIndicators, false).height(); }
    void RectangleFocus(const TRectListe &r) override
    {
        QStyleOptionFocusRect option;
        option.initFrom(&controle_);
        option.rect = QRect(r.Left, r.Top, r.Largeur(), r.Hauteur());
        controle_.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p_, &controle_);
    }
    // Hands out the painter itself, not a copy: state changed through it stays in force for the
    // rest of the painting.
    QPainter *Canevas() override { return &p_; }

private:
    QPainter &p_;
    const QWidget &controle_;
};

} // namespace

// The pixmaps are built at the first call rather than at program start, because a QPixmap needs
// the application object to exist. They last until the program ends, so the reference stays valid.
// For cbPlus the side is ignored.
const QPixmap &BitmapCreation(TCreateBitmap genre, bool droite)
{
    static const QPixmap gauche = FabriquerIndicateur(cbIndicators, false);
    static const QPixmap droiteIndicateur = FabriquerIndicateur(cbIndicators, true);
    static const QPixmap plus = FabriquerIndicateur(cbPlus, false);
    if (genre == cbPlus)
        return plus;
    return droite ? droiteIndicateur : gauche;
}

// ==================================================================== the view of the core

class TVekCustomList::Vue : public VueListe {
public:
    explicit Vue(TVekCustomList &liste) : l_(liste) {}
    // Takes the ghost away with the list, if it is still this list's own.
    ~Vue() override { CacherFantome(); }

    QWidget *Controle() override { return l_.viewport(); }
    void Invalider() override { l_.viewport()->update(); }
    void InvaliderLigne(int32_t ligne) override
    {
        // Any cell of the row gives its top and height, but it should be one in view: the first
        // fixed column, or else the first scrolled one.
        const int32_t colonne = l_.FixedCols() > 0 ? 0 : l_.LeftCol();
        if (colonne >= l_.ColCount())
            return;
        const TRectListe r = l_.RectangleCellule(colonne, ligne);
        // Repaints the full width of the viewport and the line under the row: a row 20 high with a
        // line of 1 gives a band of 21. An empty rectangle asks for nothing.
        if (!r.Vide())
            l_.viewport()->update(QRect(0, r.Top, l_.viewport()->width(), r.Hauteur() + l_.ListLineWidth()));
    }
    void BarresChangees() override { l_.SynchroniserBarres(); }
    // Answers true even when the list is disabled or refuses the focus; in that case the focus
    // simply stays where it is.
    bool PrendreFocus() override
    {
        if (l_.isEnabled() && l_.focusPolicy() != Qt::NoFocus)
            l_.setFocus(Qt::MouseFocusReason);
        return true;
    }
    bool AFocus() const override { return l_.hasFocus(); }
    void ArmerMinuterie(Minuterie minuterie, int32_t ms) override
    {
        QTimer *t = minuterie == MinuterieGlisser ? l_.glisser_ : static_cast<QTimer *>(l_.defilement_);
        // A running scroll timer is left alone, since restarting it at each request would keep
        // putting off its next tick. The drag timer, on the contrary, starts again from zero each
        // time.
        if (minuterie == MinuterieDefilement && t->isActive())
            return;
        t->setInterval(ms);
        t->start();
    }
    void ArreterMinuterie(Minuterie minuterie) override
    {
        (minuterie == MinuterieGlisser ? l_.glisser_ : static_cast<QTimer *>(l_.defilement_))->stop();
    }
    // Suspensions are counted, so nested ones need as many restorations. While the count is above
    // zero, viewportEvent swallows the tooltip events.
    void SuspendreBulles() override
    {
        ++l_.bullesSuspendues_;
        QToolTip::hideText();
    }
    void RestaurerBulles() override
    {
        // A restoration too many is ignored; a negative count would cancel the next suspension.
        if (l_.bullesSuspendues_ > 0)
            --l_.bullesSuspendues_;
    }
    // Reuses the ghost from one move to the next and only updates its text, colours and place.
    void MontrerFantome(const EtatFantome &f) override
    {
        // A new ghost is needed when there is none, when another list has put its own in place, or
        // when the kind changes between dragged row and tooltip.
        if (prepare_ == nullptr || FantomeCourant() != prepare_ || bulle_ != f.Bulle) {
            ListeFantome liste;
            liste.LargeurColonne = l_.DefaultColWidth();
            liste.HauteurLigne = l_.DefaultRowHeight();
            liste.Police = l_.font();
            liste.Brosse = QBrush(CouleurQt(l_.Color(), l_.palette()));
            liste.Crayon = QPen(CouleurQt(l_.FontColor(), l_.palette()));
            liste.GlisserSuppression = l_.EtatEdition() == EtatSuppressionArmee;
            if (f.Bulle)
                PreparerBulle(liste);
            else
                PreparerFantome(liste);
            // Held in a QPointer, which becomes null by itself if the ghost is destroyed
            // elsewhere.
            prepare_ = FantomeCourant();
            bulle_ = f.Bulle;
        }
        // The caption comes before the placing, because PlacerFantome fits the width to the text.
        prepare_->DefinirCaption(f.Texte);
        const QPoint ecran = l_.viewport()->mapToGlobal(QPoint(f.X, f.Y));
        if (f.Ligne) {
            // Here the colours follow from whether the point is inside the list; in the other
            // branch the caller's state gives them.
            PlacerFantomeLigne(ecran, QPoint(f.X, f.Y), l_.width(), l_.height());
        } else {
            prepare_->DefinirColor(f.CouleurFond);
            prepare_->DefinirCouleurPolice(f.CouleurForme);
            PlacerFantome(ecran, f.GarderDedans);
        }
        prepare_->Montrer();
    }
    void CacherFantome() override
    {
        // Touches only the ghost this view prepared, so one list cannot hide the ghost of another.
        if (prepare_ != nullptr && FantomeCourant() == prepare_)
            MasquerFantome();
        prepare_ = nullptr;
    }
    void DefinirCurseur(int32_t curseur) override
    {
        // -1 means "put the earlier cursor back"; without a saved cursor it changes nothing.
        if (curseur == -1) {
            if (l_.curseurSauve_)
                l_.viewport()->setCursor(l_.curseurPrecedent_);
            l_.curseurSauve_ = false;
            return;
        }
        // Only the first change saves the cursor. Two changes in a row followed by -1 thus return
        // to the cursor from before both.
        if (!l_.curseurSauve_) {
            l_.curseurPrecedent_ = l_.viewport()->cursor();
            l_.curseurSauve_ = true;
        }
        l_.viewport()->setCursor(CurseurQt(curseur));
    }

private:
    TVekCustomList &l_;
    QPointer<TFantome> prepare_;
    bool bulle_ = false;
};

// ==================================================================== bars and timer

TListScrollBar::TListScrollBar(Qt::Orientation orientation, TVekCustomList &liste)
    : QScrollBar(orientation), liste_(liste)
{
    // Keeps the keyboard with the list when a bar is clicked.
    setFocusPolicy(Qt::NoFocus);
}

// The 100 ms apply until ArmerMinuterie sets another interval. The list is the timer's parent and
// so frees it.
TListTimer::TListTimer(TVekCustomList &liste) : QTimer(&liste), liste_(liste) { setInterval(100); }

// ==================================================================== the list

TVekCustomList::TVekCustomList(QWidget *parent)
    : QAbstractScrollArea(parent), vue_(std::make_unique<Vue>(*this)), defilement_(new TListTimer(*this)),
      glisser_(new QTimer(this))
{
    ColonnesNommeesActives = false;
    PrendreBitmapPartage();
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    setFrameShape(QFrame::StyledPanel);
    for (const Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
        TListScrollBar *barre = CreerBarre(orientation);
        const TListBarre quelle = orientation == Qt::Horizontal ? BarreHorizontale : BarreVerticale;
        if (orientation == Qt::Horizontal)
            setHorizontalScrollBar(barre);
        else
            setVerticalScrollBar(barre);
        // User actions on a bar arrive here before its value changes; the value itself then comes
        // through valueChanged.
        connect(barre, &QAbstractSlider::actionTriggered, this,
                [this, quelle](int action) { ActionBarre(quelle, action); });
        connect(barre, &QAbstractSlider::valueChanged, this,
                [this, quelle](int valeur) { ValeurBarre(quelle, valeur); });
    }
    // The drag timer fires once per arming, while the scroll timer keeps repeating until it is
    // stopped.
    glisser_->setSingleShot(true);
    connect(glisser_, &QTimer::timeout, this, [this] { MinuterieEchue(VueListe::MinuterieGlisser); });
    connect(defilement_, &QTimer::timeout, this, [this] { MinuterieEchue(VueListe::MinuterieDefilement); });
    // Comes after the bars, timers and connections, since the view reaches all of them as soon as
    // the core calls it.
    DefinirVue(vue_.get());
    SynchroniserBarres();
}

TVekCustomList::~TVekCustomList()
{
    // The order matters: the timers stop first, then the core lets go of the view, and only then
    // is the view destroyed, so that the core is not left with a dead pointer. The bitmap taken in
    // the constructor is given back last.
    glisser_->stop();
    defilement_->stop();
    DefinirVue(nullptr);
    vue_.reset();
    RendreBitmapPartage();
}

TListScrollBar *TVekCustomList::CreerBarre(Qt::Orientation orientation)
{
    // The new bar belongs to the scroll area once the constructor passes it to
    // setHorizontalScrollBar or setVerticalScrollBar.
    return new TListScrollBar(orientation, *this);
}

void TVekCustomList::SetBorderStyle(TBorderStyle valeur)
{
    borderStyle_ = valeur;
    setFrameShape(valeur == bsSingle ? QFrame::StyledPanel : QFrame::NoFrame);
    InvaliderTout();
}

void TVekCustomList::AppliquerBarres()
{
    const TListBarres barres = ScrollBars();
    // A bar that is allowed still shows only when its range is not empty.
    const auto politique = [](bool avec) { return avec ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff; };
    const Qt::ScrollBarPolicy h = politique(barres == ssHorizontal || barres == ssBoth);
    const Qt::ScrollBarPolicy v = politique(barres == ssVertical || barres == ssBoth);
    // Set only on a real change, since a new policy lays the area out again.
    if (horizontalScrollBarPolicy() != h)
        setHorizontalScrollBarPolicy(h);
    if (verticalScrollBarPolicy() != v)
        setVerticalScrollBarPolicy(v);
}

// Copies the core's scroll state into both bars. Calls that come back while it runs, through
// signals or a new layout, return at once.
void TVekCustomList::SynchroniserBarres()
{
    if (synchronisation_ || vue_ == nullptr)
        return;
    synchronisation_ = true;
    AppliquerBarres();
    for (const TListBarre quelle : {BarreHorizontale, BarreVerticale}) {
        QScrollBar *barre = quelle == BarreHorizontale ? horizontalScrollBar() : verticalScrollBar();
        int32_t minimum, maximum, page, position;
        PlageBarre(quelle, minimum, maximum, page, position);
        // The range goes before the value, because setValue clamps to the current range: with an
        // old maximum of 99, a position of 150 would stop at 99.
        barre->setRange(minimum, maximum);
        barre->setPageStep(page);
        barre->setSingleStep(1);
        barre->setValue(position);
        barre->setTracking(AOption(goThumbTracking));
    }
    synchronisation_ = false;
}

// Turns a bar action into a code from 0 to 7 for the core. Code 4 is absent here because
// ValeurBarre sends it.
void TVekCustomList::ActionBarre(TListBarre quelle, int action)
{
    if (synchronisation_)
        return;
    QScrollBar *barre = quelle == BarreHorizontale ? horizontalScrollBar() : verticalScrollBar();
    int code;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        code = 0;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        code = 1;
        break;
    case QAbstractSlider::SliderPageStepSub:
        code = 2;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        code = 3;
        break;
    case QAbstractSlider::SliderMove:
        code = 5;
        break;
    case QAbstractSlider::SliderToMinimum:
        code = 6;
        break;
    case QAbstractSlider::SliderToMaximum:
        code = 7;
        break;
    default:
        return;
    }
    // During an edit a move goes on past this test, so that the handle is put back at the end.
    if (code == 5 && !barre->hasTracking() && !EnEdition())
        return; // without tracking, the release gives the position
    // Scroll-bar changes are ignored while a cell is being edited.
    if (!EnEdition())
        ActionDefilement(quelle, code, barre->sliderPosition());
    // Qt takes the slider position as the new value once this signal returns. Setting it to the
    // core's own position makes the bar follow the core instead of Qt's step, and the flag keeps
    // this from being taken for a new action.
    synchronisation_ = true;
    barre->setSliderPosition(quelle == BarreHorizontale ? LeftCol() : TopRow());
    synchronisation_ = false;
}

void TVekCustomList::ValeurBarre(TListBarre quelle, int valeur)
{
    if (synchronisation_)
        return;
    // The bar has already moved, so it is set back to the core's position.
    if (EnEdition()) {
        SynchroniserBarres();
        return;
    }
    ActionDefilement(quelle, 4, valeur);
}

void TVekCustomList::scrollContentsBy(int, int)
{
    // The list repaints itself when its scroll position changes.
}

void TVekCustomList::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    p.setFont(font());
    PeintreQt peintre(p, *this);
    Peindre(peintre);
    // Drawn after the cells so that it lies over them; a negative position means there is no
    // sizing line.
    if (LigneDeTaille() >= 0) {
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        if (TailleHorizontale())
            p.drawLine(LigneDeTaille(), 0, LigneDeTaille(), viewport()->height());
        else
            p.drawLine(0, LigneDeTaille(), viewport()->width(), LigneDeTaille());
    }
}

void TVekCustomList::resizeEvent(QResizeEvent *evenement)
{
    QAbstractScrollArea::resizeEvent(evenement);
    DefinirTailleControle(width(), height());
    DefinirTailleClient(viewport()->width(), viewport()->height());
}

bool TVekCustomList::viewportEvent(QEvent *evenement)
{
    switch (evenement->type()) {
    case QEvent::Resize:
        // The viewport also changes size when a bar appears or goes, even though the control keeps
        // its own size.
        DefinirTailleClient(viewport()->width(), viewport()->height());
        break;
    case QEvent::ToolTip:
        if (bullesSuspendues_ > 0)
            return true;
        break;
    default:
        break;
    }
    return QAbstractScrollArea::viewportEvent(evenement);
}

void TVekCustomList::mousePressEvent(QMouseEvent *evenement)
{
    TMouseButton bouton;
    if (!BoutonSouris(evenement->button(), bouton))
        return;
    const QPoint point = evenement->position().toPoint();
    SourisEnfoncee(bouton, EtatModificateurs(evenement->modifiers(), evenement->buttons()), point.x(), point.y());
}

void TVekCustomList::mouseDoubleClickEvent(QMouseEvent *evenement)
{
    TMouseButton bouton;
    if (!BoutonSouris(evenement->button(), bouton))
        return;
    const QPoint point = evenement->position().toPoint();
    // Qt sends this event in place of the second press, so it is passed on as a press with
    // ssDouble added.
    SourisEnfoncee(bouton, EtatModificateurs(evenement->modifiers(), evenement->buttons()) | ssDouble, point.x(),
                   point.y());
}

void TVekCustomList::mouseMoveEvent(QMouseEvent *evenement)
{
    const QPoint point = evenement->position().toPoint();
    // Mouse tracking is on, so moves arrive with no button held too.
    SourisDeplacee(EtatModificateurs(evenement->modifiers(), evenement->buttons()), point.x(), point.y());
}

void TVekCustomList::mouseReleaseEvent(QMouseEvent *evenement)
{
    TMouseButton bouton;
    if (!BoutonSouris(evenement->button(), bouton))
        return;
    const QPoint point = evenement->position().toPoint();
    SourisRelachee(bouton, EtatModificateurs(evenement->modifiers(), evenement->buttons()), point.x(), point.y());
}

void TVekCustomList::keyPressEvent(QKeyEvent *evenement)
{
    int touche = evenement->key();
    // The key goes first as a key; only if the core does not take it is it tried as a character.
    if (ToucheEnfoncee(touche, EtatModificateurs(evenement->modifiers(), Qt::NoButton)))
        return;
    // 0 stands for "no character". Otherwise Backspace and both Enter keys have fixed codes, and
    // other keys count only if they give a single character from 32 to 255: "é" (U+00E9) passes,
    // "€" (U+20AC) does not.
    char caractere = 0;
    if (evenement->key() == Qt::Key_Backspace)
        caractere = '\b';
    else if (evenement->key() == Qt::Key_Return || evenement->key() == Qt::Key_Enter)
        caractere = '\r';
    else if (evenement->text().size() == 1 && evenement->text().at(0).unicode() < 256 &&
             evenement->text().at(0).unicode() >= 32)
        caractere = static_cast<char>(evenement->text().at(0).unicode());
    if (caractere != 0 && CaractereTape(caractere))
        return;
    // A key nobody took goes to the base class, which may let it pass on to the parent.
    QAbstractScrollArea::keyPressEvent(evenement);
}

TVekDrawList::TVekDrawList(QWidget *parent) : TVekCustomList(parent) {}

// Runs after the base constructor, which sets the same flag to false, so true is what remains.
TVekStringList::TVekStringList(QWidget *parent) : TVekDrawList(parent) { ColonnesNommeesActives = true; }
