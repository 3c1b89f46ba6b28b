// The program's main window and its connection steps.
//
// The window holds the connection fields that the connection screen, the
// login screen and the link data module fill (app/ChampsConnexion.h) and
// acts on the connection step in its idle pass: show the connection
// screen (0), connect (2), show the login screen (5), hand the identity to
// the link (7), ask for the base (9), base ready (11). Each action first
// moves the step on (to the next odd value, or 14), so that it runs once
// even when it opens a modal screen inside which further passes run.
//
// Qt has no idle event: setting the step posts one idle pass to the event
// loop, and the passes run only once the start-up has installed the idle
// handler. A pass that finds a message on screen comes back 100 ms later.
//
// The state lines show the state of the link to the main server; the web
// service and its settings are not part of this window yet.
#pragma once

#include "app/ChampsConnexion.h"

#include <QWidget>

#include <cstdint>
#include <string>

class QLabel;

// The site is available (1), or the main server is in exclusive mode (0).
extern uint8_t SiteDisponible;
void DefinirSiteDisponible(bool disponible);

// The unattended start: the main server and the login password given on
// the command line, used once in place of the connection and login
// screens.
struct DemarrageSansOperateur {
    std::string Adresse;
    std::string Port;
    std::string MotDePasse;       // wiped once handed over
    bool AvecCodeUtilisateur = false;
    std::string CodeUtilisateur;  // in place of "INV" when given
    std::string NomUtilisateur;   // the user name text of the login (empty by default)
};

class TFicheServeurHttp : public QWidget, public TChampsConnexion {
public:
    // FormCreate: caption, state lines, empty connection fields, hidden.
    explicit TFicheServeurHttp(QWidget *parent = nullptr);
    ~TFicheServeurHttp() override;

    // Stores the step, refreshes the state lines and posts an idle pass.
    void DefinirEtapeConnexion(uint8_t etape) override;

    // The idle handler: installed by the start-up once every screen exists,
    // removed after the event loop.
    void InstallerIdle();
    void RetirerIdle();
    bool IdleInstalle() const { return idleInstalle_; }
    // One idle pass.
    void Idle();

    // The unattended start: the server is chosen at once (step 2), the
    // password is given at the first login step. False when the address is
    // not an IPv4 text (nothing is then started).
    bool DemarrerSansOperateur(DemarrageSansOperateur demarrage);

    // The state lines from the connection step and the base name.
    void AfficherEtatServeur();
    // Closing is allowed without a link, else after the administrator's login.
    bool FormCloseQuery();

    QLabel *LabelEtat1;
    QLabel *LabelEtat2;
    QLabel *LabelTitreBase;
    QLabel *LabelNomBase;

protected:
    void closeEvent(QCloseEvent *evenement) override;

private:
    void ProgrammerPasse(int delaiMs);
    void MontrerPrincipale(bool activer);
    // The main window shown and active, the connection and login screens hidden.
    void MontrerPrincipaleSeule();
    // The connection screen shown, the main window and the login screen hidden.
    void MontrerEcranConnexionSeul();

    bool idleInstalle_ = false;
    bool passeProgrammee_ = false;
    bool sansOperateur_ = false;
    DemarrageSansOperateur demarrage_;
};

// The main window while it exists, nullptr otherwise.
extern TFicheServeurHttp *FicheServeurHttp;
