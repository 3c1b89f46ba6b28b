// The event pump, the wait windows and the application's main form.
//
// TPatienter stays up while a procedure runs (ExecuterAvecAttente: the
// start-up loading); TPatienceCompteur counts down the steps of a long
// processing and stands in for the main form while it is shown.
#pragma once

#include "widgets/graphpan.h"

#include <QLabel>
#include <QPixmap>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

// The application's main form (none until the program sets it): message
// forms are centred on it, the countdown window hides it while shown.
QWidget *FichePrincipaleApplication();
void DefinirFichePrincipaleApplication(QWidget *fiche);

// Processes the GUI events that are waiting, then returns.
void TraiterEvenementsEnAttente();

// The wait window: caption "Patientez", a picture and the message on a
// text panel (Arial 10); the window widens to fit a long message.
class TPatienter : public QWidget {
public:
    // Texts are Latin-1.
    TPatienter(QWidget *proprietaire, const std::string &message);

    QFrame *Panel;
    QLabel *Image1;
    TGraphicPanel *Texte;
};

// Shows a wait window with the message in front, runs the procedure on the
// calling thread, then hides and frees the window (also when the procedure
// throws; the exception goes on).
void ExecuterAvecAttente(const std::string &message, const std::function<void()> &procedure);

// The countdown window: caption "Patientez", the picture "PATIENCE2", the
// message and the counter (150 pixels wide, centred). The counter is
// repainted at once when the count reaches a multiple of the step (10 at
// creation).
class TPatienceCompteur : public QWidget {
public:
    TPatienceCompteur(QWidget *proprietaire, const std::string &message);
    // Freed while shown, the window gives the main form back too.
    ~TPatienceCompteur() override;

    // Sets the count and shows it.
    void FixerTotal(int32_t total);
    // Sets the refresh step; 0 leaves it as it was.
    void FixerPas(int32_t pas);
    // Counts one down (never below 0) and shows the new value.
    void Decrementer();

    int32_t Compte() const { return compte_; }
    int32_t Pas() const { return pas_; }

    QFrame *Panel;
    QLabel *Image1;
    QLabel *Texte;
    QLabel *Compteur;

protected:
    void showEvent(QShowEvent *evenement) override;
    void hideEvent(QHideEvent *evenement) override;

private:
    int32_t compte_ = 0;
    int32_t pas_ = 10;
};

// Makes the countdowns of long treatments (foundation/CompteARebours.h)
// show this window.
void InstallerCompteARebours();

// The picture "PATIENCE2" of the countdown window, made once.
const QPixmap &ImagePatience2();
