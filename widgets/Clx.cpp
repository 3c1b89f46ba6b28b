/*
 * Converts text and colours between the controls' values and Qt's, and runs the modal forms, the
 * exception hook and the timer. A modal result is stored first and ends the nested loop only while
 * MontrerModal is running it, so the stored value, not the return of exec, is the answer. An
 * exception caught by notify goes to SignalerExceptionApplication, which calls the installed hook
 * or, when there is none, the default that sends a message. That hook is shared by the whole
 * program and guarded by a mutex.
 */
#include "widgets/Clx.h"

#include "foundation/Messages.h"
#include "foundation/Traduc.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

#include <mutex>
#include <utility>

// ---------------------------------------------------------------- texts

QString TexteQt(std::string_view latin1)
{
    return QString::fromLatin1(latin1.data(), static_cast<qsizetype>(latin1.size()));
}

std::string TexteLatin1(const QString &texte)
{
    const QByteArray octets = texte.toLatin1();
    // The size is passed with the pointer so that a zero byte inside the text does not cut it
    // short.
    return std::string(octets.constData(), static_cast<size_t>(octets.size()));
}

// ---------------------------------------------------------------- colours

QColor CouleurQt(TColor couleur, const QPalette &palette)
{
    if (couleur >= 0)
        return QColor(couleur & 0xFF, (couleur >> 8) & 0xFF, (couleur >> 16) & 0xFF);
    // Undoes CouleurRoleClx: -99 gives n = 98, so group 98 / 32 = 3 and role 98 % 32 = 2, the
    // inactive Light colour. Widening to 64 bits first keeps the negation of the lowest int32_t
    // from overflowing.
    const int64_t n = -static_cast<int64_t>(couleur) - 1;
    // A group has 32 slots but Qt has fewer roles: -32 gives role 31, which names nothing, so it
    // must stop here before the palette is asked.
    if (n >= 4 * 32 || n % 32 >= QPalette::NColorRoles)
        return QColor(Qt::black);
    static const QPalette::ColorGroup groupes[] = {QPalette::Active, QPalette::Disabled, QPalette::Active,
                                                   QPalette::Inactive};
    return palette.color(groupes[n / 32], static_cast<QPalette::ColorRole>(n % 32));
}

QColor CouleurQt(TColor couleur)
{
    if (couleur >= 0)
        return CouleurQt(couleur, QPalette());
    return CouleurQt(couleur, QApplication::palette());
}

TColor CouleurClx(const QColor &couleur)
{
    return RGBClx(couleur.red(), couleur.green(), couleur.blue());
}

TColor CouleurEnRGB(TColor couleur)
{
    return couleur >= 0 ? couleur : CouleurClx(CouleurQt(couleur));
}

// ---------------------------------------------------------------- drawing

void Cadre3D(QPainter &canvas, QRect &rectangle, const QColor &hautGauche, const QColor &basDroite, int largeur)
{
    canvas.save();
    // Each turn draws one ring and steps inwards, so a 10 by 10 rectangle with largeur 2 comes
    // back to the caller as 6 by 6. A rectangle used up early ends the loop.
    for (int i = 0; i < largeur && rectangle.width() > 0 && rectangle.height() > 0; ++i) {
        canvas.setPen(hautGauche);
        canvas.drawLine(rectangle.topLeft(), rectangle.topRight());
        canvas.drawLine(rectangle.topLeft(), rectangle.bottomLeft());
        // Drawn second, so the bottom-left and top-right corner pixels, shared by both pairs of
        // lines, end in the second colour.
        canvas.setPen(basDroite);
        canvas.drawLine(rectangle.bottomLeft(), rectangle.bottomRight());
        canvas.drawLine(rectangle.topRight(), rectangle.bottomRight());
        rectangle.adjust(1, 1, -1, -1);
    }
    canvas.restore();
}

// ---------------------------------------------------------------- text-drawing flags

int DrapeauxTexteQt(int drapeaux)
{
    int qt = 0;
    // Centring wins over right when both are set, and left is the fallback, so it is not tested:
    // 36 (4 + 32) centres both ways, 0 gives left and top.
    if (drapeaux & TexteCentreH)
        qt |= Qt::AlignHCenter;
    else if (drapeaux & TexteDroite)
        qt |= Qt::AlignRight;
    else
        qt |= Qt::AlignLeft;
    if (drapeaux & TexteCentreV)
        qt |= Qt::AlignVCenter;
    else if (drapeaux & TexteBas)
        qt |= Qt::AlignBottom;
    else
        qt |= Qt::AlignTop;
    if (drapeaux & TexteLigneSeule)
        qt |= Qt::TextSingleLine;
    if (drapeaux & TexteAvecPrefixe)
        qt |= Qt::TextShowMnemonic;
    if (drapeaux & TexteCoupureMots)
        qt |= Qt::TextWordWrap;
    return qt;
}

// ---------------------------------------------------------------- modal forms

TFicheModale::TFicheModale(QWidget *parent, Qt::WindowFlags drapeaux) : QDialog(parent, drapeaux) {}

void TFicheModale::DefinirModalResult(int resultat)
{
    modalResult_ = resultat;
    if (resultat != ResultatModalAucun && enBoucleModale_)
        done(resultat);
}

int TFicheModale::MontrerModal()
{
    // Clears the answer of an earlier showing, which would otherwise come back if this one ended
    // without a result.
    modalResult_ = ResultatModalAucun;
    enBoucleModale_ = true;
    exec();
    enBoucleModale_ = false;
    return modalResult_;
}

void TFicheModale::reject()
{
    // QDialog's close handling calls reject, so the window button arrives here. Inside the loop
    // done is given 2, because QDialog::reject would finish the dialog with 0.
    modalResult_ = ResultatModalFermeture;
    if (enBoucleModale_)
        done(ResultatModalFermeture);
    else
        QDialog::reject();
}

void TFicheModale::keyPressEvent(QKeyEvent *evenement)
{
    // QDialog answers Escape by calling reject, which would close the form with 2; other keys keep
    // their QDialog behaviour.
    if (evenement->key() == Qt::Key_Escape) {
        evenement->accept();
        return;
    }
    QDialog::keyPressEvent(evenement);
}

bool DefinirResultatModalFiche(QWidget *controle, int resultat)
{
    if (controle == nullptr)
        return false;
    QWidget *fenetre = controle->window();
    // Tested before the plain QDialog: a TFicheModale is one too, and would otherwise be closed
    // without its ModalResult being set.
    if (auto *fiche = dynamic_cast<TFicheModale *>(fenetre)) {
        fiche->DefinirModalResult(resultat);
        return true;
    }
    if (auto *dialogue = qobject_cast<QDialog *>(fenetre)) {
        if (resultat != ResultatModalAucun && dialogue->isModal())
            dialogue->done(resultat);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- events and exceptions

namespace {

// Built on first use, so a hook can be installed even while other static objects are being
// initialised.
std::mutex &VerrouGestionnaire()
{
    static std::mutex verrou;
    return verrou;
}

GestionnaireExceptions &Gestionnaire()
{
    static GestionnaireExceptions gestionnaire;
    return gestionnaire;
}

void GestionnaireParDefaut(std::exception_ptr exception)
{
    DemandeMessage demande;
    demande.Texte = MessageException(exception);
    demande.Genre = GenreInformation;
    demande.Boutons = BoutonValider;
    EnvoyerMessage(demande);
}

} // namespace

GestionnaireExceptions DefinirGestionnaireExceptions(GestionnaireExceptions gestionnaire)
{
    std::lock_guard<std::mutex> garde(VerrouGestionnaire());
    GestionnaireExceptions ancien = std::move(Gestionnaire());
    Gestionnaire() = std::move(gestionnaire);
    return ancien;
}

std::string MessageException(std::exception_ptr exception)
{
    try {
        // A null pointer, an exception not derived from std::exception and an empty what() all
        // fall through to the translated text.
        if (exception)
            std::rethrow_exception(exception);
    } catch (const std::exception &e) {
        if (e.what() != nullptr && *e.what() != '\0')
            return e.what();
    } catch (...) {
    }
    return Traduire("ClxErreurInattendue");
}

void SignalerExceptionApplication(std::exception_ptr exception)
{
    GestionnaireExceptions gestionnaire;
    {
        // The hook is copied under the lock and called after its release: a hook that calls
        // DefinirGestionnaireExceptions would otherwise wait on a mutex its own thread holds.
        std::lock_guard<std::mutex> garde(VerrouGestionnaire());
        gestionnaire = Gestionnaire();
    }
    try {
        if (gestionnaire)
            gestionnaire(exception);
        else
            GestionnaireParDefaut(exception);
    } catch (...) {
        // An exception of the hook itself has nowhere else to go.
    }
}

TApplicationClx::TApplicationClx(int &argc, char **argv) : QApplication(argc, argv) {}

bool TApplicationClx::notify(QObject *destinataire, QEvent *evenement)
{
    try {
        return QApplication::notify(destinataire, evenement);
    } catch (...) {
        SignalerExceptionApplication(std::current_exception());
        // Tells the sender that the event was not handled; rethrowing would carry the exception
        // through Qt's event loop.
        return false;
    }
}

// ---------------------------------------------------------------- timer

TTimer::TTimer(QObject *proprietaire) : QObject(proprietaire), minuterie_(new QTimer(this))
{
    QObject::connect(minuterie_, &QTimer::timeout, this, [this] {
        // The handler may free the timer: keep a copy of the handler.
        const TNotifyEvent gestionnaire = onTimer_;
        Declencher(gestionnaire, static_cast<QObject *>(this));
    });
}

TTimer::~TTimer() = default;

void TTimer::DefinirEnabled(bool valeur)
{
    enabled_ = valeur;
    Relancer();
}

void TTimer::DefinirInterval(int ms)
{
    interval_ = ms;
    Relancer();
}

void TTimer::DefinirOnTimer(TNotifyEvent gestionnaire)
{
    onTimer_ = std::move(gestionnaire);
    Relancer();
}

bool TTimer::Actif() const
{
    return minuterie_->isActive();
}

void TTimer::Relancer()
{
    // Every setter ends here, so a change made halfway through an interval starts a full one
    // again. An interval of 0 must not reach QTimer, which would then fire at each turn of the
    // event loop.
    minuterie_->stop();
    if (enabled_ && interval_ > 0 && onTimer_)
        minuterie_->start(interval_);
}
