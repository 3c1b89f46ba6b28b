/*
 * Puts up the windows shown while the program is busy and holds the pointer to the main form that
 * they act on. ExecuterAvecAttente wraps a blocking call in a window painted at once, since the
 * call keeps the event loop from running. The countdown window hides the main form in its show
 * event and gives it back in its hide event or its destructor. The adapter at the end plugs that
 * window into the countdown factory, so long treatments reach it only through TCompteARebours.
 */
#include "widgets/Patience.h"

#include "foundation/CompteARebours.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPointer>

#include <memory>

namespace {

// The QPointer turns null by itself when the form is destroyed, so the windows below never act on
// a freed main form.
QPointer<QWidget> &FichePrincipale()
{
    static QPointer<QWidget> fiche;
    return fiche;
}

// The size is passed along, so a text with a zero byte inside is converted whole.
QString Latin1(const std::string &texte)
{
    return QString::fromLatin1(texte.data(), static_cast<qsizetype>(texte.size()));
}

// An hourglass, drawn in the given colours.
QPixmap DessinerSablier(const QColor &cadre, const QColor &sable)
{
    QPixmap image(32, 32);
    // A new QPixmap has undefined content; without the fill, stray pixels would show around the
    // glass.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(cadre, 2));
    p.drawLine(6, 3, 26, 3);
    p.drawLine(6, 29, 26, 29);
    // The points go round the outline and meet at a neck 2 pixels wide (x 15 to 17 at y 16).
    const QPointF verre[] = {{9, 4}, {23, 4}, {17, 16}, {23, 28}, {9, 28}, {15, 16}};
    p.setPen(QPen(cadre, 1.5));
    p.setBrush(Qt::white);
    p.drawPolygon(verre, 6);
    // The sand comes after the white glass, which would otherwise cover it, and has no outline.
    p.setPen(Qt::NoPen);
    p.setBrush(sable);
    const QPointF haut[] = {{12, 8}, {20, 8}, {16.5, 15}, {15.5, 15}};
    p.drawPolygon(haut, 4);
    const QPointF bas[] = {{16, 20}, {21, 27}, {11, 27}};
    p.drawPolygon(bas, 3);
    return image;
}

} // namespace

QWidget *FichePrincipaleApplication()
{
    return FichePrincipale();
}

void DefinirFichePrincipaleApplication(QWidget *fiche)
{
    FichePrincipale() = fiche;
}

void TraiterEvenementsEnAttente()
{
    // Handlers run inside this call, so the caller's state may have changed when it returns.
    QCoreApplication::processEvents();
}

// ---------------------------------------------------------------- plain wait window

TPatienter::TPatienter(QWidget *proprietaire, const std::string &message)
    : QWidget(proprietaire, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("Patientez"));
    resize(250, 90);
    Panel = new QFrame(this);
    Panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Image1 = new QLabel(Panel);
    Image1->setPixmap(DessinerSablier(QColor(40, 40, 120), QColor(200, 160, 60)));
    Texte = new TGraphicPanel(Panel);
    Texte->DefinirCaption("Loading...");
    QFont police(QStringLiteral("Arial"));
    police.setPointSize(10);
    Texte->setFont(police);
    Texte->setGeometry(6, 44, width() - 12, 36);

    // Measured in the font given to the panel above; another font would give a wrong width.
    const int largeurMessage = QFontMetrics(police).horizontalAdvance(Latin1(message));
    // The text panel starts at 250 - 12 = 238 pixels. A message of 300 needs 304, so the window
    // becomes 316 wide and the panel 304; one of 234 just fits and changes nothing.
    if (largeurMessage + 4 > Texte->width())
        resize(largeurMessage + 16, height());
    // No layout manages the children, so they are placed again from the final width.
    Panel->setGeometry(0, 0, width(), height());
    Image1->setGeometry((width() - 32) / 2, 6, 32, 32);
    Texte->setGeometry(6, 44, width() - 12, 36);
    Texte->DefinirCaption(message);
}

void ExecuterAvecAttente(const std::string &message, const std::function<void()> &procedure)
{
    std::unique_ptr<TPatienter> fenetre(new TPatienter(nullptr, message));
    // Declared after the window, so it is destroyed first: the window is hidden while it still
    // exists, then freed, on a normal return as on an exception.
    struct Fermeture {
        TPatienter *Fenetre;
        ~Fermeture()
        {
            Fenetre->hide();
            Fenetre->Image1->clear();
        }
    } fermeture{fenetre.get()};
    fenetre->show();
    fenetre->raise();
    // Paints now; a mere update would wait for an event loop that the procedure blocks.
    fenetre->repaint();
    // Calling an empty std::function would throw std::bad_function_call.
    if (procedure)
        procedure();
}

// ---------------------------------------------------------------- countdown window

const QPixmap &ImagePatience2()
{
    // Made on the first call and not at load time, because a QPixmap needs the application object.
    static const QPixmap image = DessinerSablier(QColor(120, 40, 40), QColor(90, 150, 220));
    return image;
}

TPatienceCompteur::TPatienceCompteur(QWidget *proprietaire, const std::string &message)
    : QWidget(proprietaire, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("Patientez"));
    resize(300, 120);
    Panel = new QFrame(this);
    Panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel->setGeometry(0, 0, width(), height());
    Image1 = new QLabel(Panel);
    Image1->setPixmap(ImagePatience2());
    Image1->setGeometry(8, 8, 32, 32);
    Texte = new QLabel(Panel);
    // Plain text keeps a message containing markup characters from being read as rich text.
    Texte->setTextFormat(Qt::PlainText);
    Texte->setWordWrap(true);
    Texte->setGeometry(48, 8, width() - 56, 48);
    Texte->setText(Latin1(message));
    Compteur = new QLabel(Panel);
    Compteur->setAlignment(Qt::AlignCenter);
    Compteur->setGeometry((width() - 150) / 2, 70, 150, 30);
    Compteur->setText(QStringLiteral("0"));
}

TPatienceCompteur::~TPatienceCompteur()
{
    // When QWidget's own destructor hides the window, the hideEvent override below is no longer
    // reached, so the main form is given back here.
    if (isVisible()) {
        if (QWidget *principale = FichePrincipaleApplication(); principale != nullptr) {
            principale->show();
            principale->raise();
        }
    }
}

void TPatienceCompteur::FixerTotal(int32_t total)
{
    compte_ = total;
    Compteur->setText(QString::number(compte_));
    Compteur->repaint();
}

void TPatienceCompteur::FixerPas(int32_t pas)
{
    // A step of 0 would make the remainder in Decrementer undefined.
    if (pas != 0)
        pas_ = pas;
}

void TPatienceCompteur::Decrementer()
{
    if (compte_ <= 0)
        return;
    --compte_;
    Compteur->setText(QString::number(compte_));
    // setText only schedules a paint, which a busy loop may never let through. The multiples are
    // those of the remaining count: from 23 with a step of 10, the first repaint comes after 3
    // steps, at 20.
    if (compte_ % pas_ == 0)
        Compteur->repaint();
}

void TPatienceCompteur::showEvent(QShowEvent *evenement)
{
    QWidget::showEvent(evenement);
    // The second test keeps the window from hiding itself if it is the main form.
    if (QWidget *principale = FichePrincipaleApplication(); principale != nullptr && principale != this)
        principale->hide();
}

void TPatienceCompteur::hideEvent(QHideEvent *evenement)
{
    QWidget::hideEvent(evenement);
    if (QWidget *principale = FichePrincipaleApplication(); principale != nullptr && principale != this) {
        principale->show();
        principale->raise();
    }
}

namespace {
// The countdown of a treatment shown in the window, hidden when freed.
class CompteAReboursFenetre : public TCompteARebours {
public:
    explicit CompteAReboursFenetre(const std::string &message) : fenetre_(nullptr, message) {}
    // The window is still whole here, so its hideEvent runs and brings the main form back; its
    // destructor then finds it hidden and does nothing more.
    ~CompteAReboursFenetre() override { fenetre_.hide(); }
    // The window appears only once a total is given, with the count already set for its first
    // painting.
    void FixerTotal(int32_t total) override
    {
        fenetre_.FixerTotal(total);
        fenetre_.show();
    }
    void Decrementer() override { fenetre_.Decrementer(); }

private:
    TPatienceCompteur fenetre_;
};
} // namespace

void InstallerCompteARebours()
{
    DefinirFabriqueCompteARebours(
        [](const std::string &message) { return std::make_unique<CompteAReboursFenetre>(message); });
}
