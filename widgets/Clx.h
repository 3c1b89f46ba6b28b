// Shims between the system's controls and Qt 6 Widgets.
//
// The controls keep the names, properties, events and observable behaviour
// of the system's own class library; this module holds what they share:
//   - texts: Latin-1 std::string inside, QString at the Qt edge;
//   - colours (`TColor`): $00BBGGRR values, or negative values for the roles
//     of the application palette;
//   - the text-drawing flags and their Qt form;
//   - modal forms: a result of 0 never closes a form, closing it with its
//     window button answers 2;
//   - events (`TNotifyEvent` and the other std::function events) fired
//     through `Declencher`, which hands an exception escaping the handler to
//     the application's exception hook instead of letting it cross Qt;
//   - `TTimer`, the timer with Enabled, Interval and OnTimer.
// The application's main form is kept by widgets/Patience.h.
#pragma once

#include "foundation/Exceptions.h"

#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QPalette>
#include <QString>

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

class QTimer;

// ---------------------------------------------------------------- texts

QString TexteQt(std::string_view latin1);
// Characters outside Latin-1 become '?'.
std::string TexteLatin1(const QString &texte);

// ---------------------------------------------------------------- colours

// A colour: 0 to $FFFFFF is $00BBGGRR (red in the low byte); a negative
// value names a role of the application palette:
//   value = -(group * 32 + role + 1)
// where role is the QPalette::ColorRole number and group 0 the palette's
// active colours, 1 the disabled ones, 2 the active ones, 3 the inactive
// ones. The roles that the controls use have names below.
using TColor = int32_t;

constexpr TColor CouleurRoleClx(int groupe, QPalette::ColorRole role)
{
    return -(groupe * 32 + static_cast<int>(role) + 1);
}

constexpr TColor CouleurTexteFenetre = CouleurRoleClx(0, QPalette::WindowText);   // -1
constexpr TColor CouleurBouton = CouleurRoleClx(0, QPalette::Button);             // -2: the button colour
constexpr TColor CouleurClaire = CouleurRoleClx(0, QPalette::Light);              // -3
constexpr TColor CouleurSombre = CouleurRoleClx(0, QPalette::Dark);               // -5: the dark colour
constexpr TColor CouleurTexte = CouleurRoleClx(0, QPalette::Text);                // -7: the text colour
constexpr TColor CouleurTexteBouton = CouleurRoleClx(0, QPalette::ButtonText);    // -9
constexpr TColor CouleurBase = CouleurRoleClx(0, QPalette::Base);                 // -10: the base colour
constexpr TColor CouleurFond = CouleurRoleClx(0, QPalette::Window);               // -11: the background colour
constexpr TColor CouleurOmbre = CouleurRoleClx(0, QPalette::Shadow);              // -12
constexpr TColor CouleurSurbrillance = CouleurRoleClx(0, QPalette::Highlight);    // -13: the highlight
constexpr TColor CouleurTexteSurbrillance = CouleurRoleClx(0, QPalette::HighlightedText); // -14
constexpr TColor CouleurReliefClair = CouleurRoleClx(3, QPalette::Light);         // -99: the light relief colour

constexpr TColor RGBClx(int rouge, int vert, int bleu)
{
    return static_cast<TColor>((bleu & 0xFF) << 16 | (vert & 0xFF) << 8 | (rouge & 0xFF));
}
constexpr TColor CouleurNoire = 0x000000;
constexpr TColor CouleurBlanche = 0xFFFFFF;
constexpr TColor CouleurRouge = 0x0000FF;
constexpr TColor CouleurVerte = 0x008000;
constexpr TColor CouleurJaune = 0x00FFFF;
constexpr TColor CouleurArgent = 0xC0C0C0;
constexpr TColor CouleurGrise = 0x808080;

// The Qt colour of a value (roles taken from the given palette, or from the
// application's); an unknown role gives black.
QColor CouleurQt(TColor couleur);
QColor CouleurQt(TColor couleur, const QPalette &palette);
// The $00BBGGRR value of a Qt colour (alpha ignored).
TColor CouleurClx(const QColor &couleur);
// The $00BBGGRR value of any colour, roles resolved in the application palette.
TColor CouleurEnRGB(TColor couleur);

// ---------------------------------------------------------------- drawing

class QPainter;
// Draws a bevel `largeur` pixels wide just inside the rectangle: top and
// left lines in the first colour, bottom and right ones in the second; the
// rectangle shrinks by the bevel's width.
void Cadre3D(QPainter &canvas, QRect &rectangle, const QColor &hautGauche, const QColor &basDroite, int largeur);

// ---------------------------------------------------------------- shared enumerations

enum TBorderStyle { bsNone, bsSingle };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TBevelCut { bvNone, bvLowered, bvRaised };

// ---------------------------------------------------------------- text-drawing flags

enum DrapeauTexte : int {
    TexteGauche = 1,
    TexteDroite = 2,
    TexteCentreH = 4,
    TexteHaut = 8,
    TexteBas = 16,
    TexteCentreV = 32,
    TexteLigneSeule = 64,
    TexteAvecPrefixe = 512,  // "&x" underlines x, "&&" shows "&"
    TexteCoupureMots = 1024,
};
// The Qt alignment and text flags of a set of DrapeauTexte (for
// QPainter::drawText and QFontMetrics::boundingRect). Without the prefix
// flag a "&" is drawn as it is.
int DrapeauxTexteQt(int drapeaux);

// ---------------------------------------------------------------- modal forms

enum ResultatModal : int {
    ResultatModalAucun = 0,      // leaves the form open
    ResultatModalFermeture = 2,  // the form was closed with its window button
};

// A form that can be shown modally. While it is shown by MontrerModal,
// setting a non-zero ModalResult closes it and becomes the answer; closing
// it with the window button sets 2. Shown otherwise, ModalResult closes
// nothing. The Escape key does nothing by itself.
class TFicheModale : public QDialog {
public:
    explicit TFicheModale(QWidget *parent = nullptr, Qt::WindowFlags drapeaux = Qt::WindowFlags());

    int ModalResult() const { return modalResult_; }
    void DefinirModalResult(int resultat);
    // Shows the form modally (a nested event loop) and answers its ModalResult.
    int MontrerModal();

protected:
    void reject() override;
    void keyPressEvent(QKeyEvent *evenement) override;

private:
    int modalResult_ = ResultatModalAucun;
    bool enBoucleModale_ = false;
};

// Gives the modal result to the form holding the control: a TFicheModale
// takes it as its ModalResult, another QDialog shown modally is closed with
// it when it is not 0, any other window ignores it. False when the control lies on no form
// that takes it.
bool DefinirResultatModalFiche(QWidget *controle, int resultat);

// ---------------------------------------------------------------- events and exceptions

using TNotifyEvent = std::function<void(QObject *Sender)>;

// The application's exception hook: receives an exception that escaped an
// event handler. The default shows the exception's message through the
// message sink (foundation/Messages.h). Answers the previous hook; an empty
// function restores the default.
using GestionnaireExceptions = std::function<void(std::exception_ptr)>;
GestionnaireExceptions DefinirGestionnaireExceptions(GestionnaireExceptions gestionnaire);
// Hands an exception to the hook (the hook's own exceptions are swallowed).
void SignalerExceptionApplication(std::exception_ptr exception);
// The text shown for an exception: its message, or a fixed text for one
// that carries none.
std::string MessageException(std::exception_ptr exception);

// Fires an event when a handler is bound; an exception escaping the handler
// goes to the exception hook. Answers True when a handler ran to its end.
template <class Signature, class... Arguments>
bool Declencher(const std::function<Signature> &evenement, Arguments &&...arguments)
{
    if (!evenement)
        return false;
    try {
        evenement(std::forward<Arguments>(arguments)...);
        return true;
    } catch (...) {
        SignalerExceptionApplication(std::current_exception());
        return false;
    }
}

// The application object of the program: every Qt event handler runs under
// a catch that hands escaping exceptions to the hook.
class TApplicationClx : public QApplication {
public:
    TApplicationClx(int &argc, char **argv);
    bool notify(QObject *destinataire, QEvent *evenement) override;
};

// ---------------------------------------------------------------- timer

// A timer that runs while Enabled (default true), Interval (ms, default
// 1000) is above 0 and OnTimer is bound, and fires OnTimer(this) each
// interval. Changing a property restarts the count.
class TTimer : public QObject {
public:
    explicit TTimer(QObject *proprietaire = nullptr);
    ~TTimer() override;

    bool Enabled() const { return enabled_; }
    void DefinirEnabled(bool valeur);
    int Interval() const { return interval_; }
    void DefinirInterval(int ms);
    const TNotifyEvent &OnTimer() const { return onTimer_; }
    void DefinirOnTimer(TNotifyEvent gestionnaire);
    // True while the underlying timer counts.
    bool Actif() const;

private:
    void Relancer();

    QTimer *minuterie_;
    bool enabled_ = true;
    int interval_ = 1000;
    TNotifyEvent onTimer_;
};
