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
// The window owns the web service (http/KelPrincipalServeurHttp): the link
// asks it to start or stop the service once a base is loaded; the button
// BtnActivation starts or stops it after the administrator's login; the
// picture ImageServeurBloque, shown while the site is blocked, lists the
// altered and missing delivered files. Until the base is loaded the state
// lines show the state of the link, then the state of the service: blocked,
// in service or stopped; LabelCertificat tells the settings lines not
// taken (and plain HTTP served while they name a certificate), and, while
// the service is published over HTTPS, a renewed certificate refused and a
// certificate served that ends soon or has ended. While the service runs, the settings that take
// effect at its next start are locked in the two settings windows.
//
// The web service's writer applies the web entries while a base is loaded
// through the link (steps 11 and 14); PanelActivite shows how many wait.
//
// The title band's buttons and the menu "Serveur" show the home panel or
// one of the two settings windows' panels in PanelPere, the settings after
// the administrator's login.
//
// Closing is refused while the server is busy (an entry typed in a window,
// a list action), while a page is composed, a web entry applied or a
// request waits for the main server's answer, and,
// while the link is active, without the administrator's login. When web
// entries wait and the link is usable, the operator is asked whether to
// apply them and close, or to keep running. Closing then refuses new web
// entries, applies the waiting ones with the event loop running, stops the
// writer and lists in the event journal whatever could not be applied.
//
// A stop asked by the system (SIGTERM, Ctrl+C: DemanderArret) closes the
// same way without asking anyone, once no page is being composed, no web
// entry applied and no request waits for the main server's answer (the
// stop then never cuts a command short); a second stop asked ends at once.
// The closing's bound ("DelaiMaxFermeture") runs from the stop asked: a
// request the main server still leaves unanswered then is given up, its
// outcome unknown, its entry kept on disk for the next start.
#pragma once

#include "app/ChampsConnexion.h"
#include "foundation/Minuteries.h"
#include "http/KelPrincipalServeurHttp.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class TVekPanel;
class TVekSpeedButton;

// The unattended start: the main server and the login password given on
// the command line, used in place of the connection and login screens.
// When the link is lost, the program connects again by itself after a
// delay that doubles at each try, from the client settings "Reconnexion
// Delai Initial" to "Reconnexion Delai Maximal" (milliseconds), for as
// long as it runs; each try writes a journal line. The password stays in
// memory only, and is wiped when the main window goes.
struct DemarrageSansOperateur {
    std::string Adresse;
    std::string Port;
    std::string MotDePasse;
    bool AvecCodeUtilisateur = false;
    std::string CodeUtilisateur;  // in place of "INV" when given
    std::string NomUtilisateur;   // the user name text of the login (empty by default)
};

// Delays of the unattended reconnection, in milliseconds: defaults and bounds.
constexpr int64_t DelaiReconnexionInitialDefautMs = 5000;
constexpr int64_t DelaiReconnexionMaximalDefautMs = 300000;
constexpr int64_t DelaiReconnexionMinimumMs = 10;
constexpr int64_t DelaiReconnexionPlafondMs = 3600000;

// The exit code of a program refused for its delivered web files.
constexpr int CodeSortieFichiersWeb = 2;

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
    // A delivered web file was missing or altered at creation: the program
    // ends with CodeSortieFichiersWeb and no idle handler is installed.
    bool FichiersWebRefuses() const { return fichiersWebRefuses_; }
    // One idle pass.
    void Idle();

    // The unattended start: the server is chosen at once (step 2), the
    // password is given at the first login step of each link (a refused
    // one brings the login screen). False when the address is not an IPv4
    // text (nothing is then started).
    bool DemarrerSansOperateur(DemarrageSansOperateur demarrage);
    // The delay before the next unattended reconnection, in milliseconds.
    int64_t DelaiReconnexion() const { return delaiReconnexion_; }

    // The main server's host name, shown beside " Base : " until a base is
    // loaded (then the base's name).
    void AfficherNomBase(const std::string &nom) override;
    // The web service (the link calls Activation when a base is loaded).
    void ActiverServiceWeb(bool force, bool actif) override;
    bool ServiceWebActif() const override { return ServicePublie != 0; }
    bool SansOperateur() const override { return sansOperateur_; }
    TPrincipalServeurHttp &Serveur() { return *serveur_; }
    // The button: after the administrator's login, stops a published
    // service or starts it.
    void BtnActivationClick();
    // The picture: the defective delivered files, while they block the site.
    void ImageServeurBloqueClick();

    // The state lines from the connection step, the service and the base name.
    void AfficherEtatServeur();
    // The number of web entries waiting; that kept entries are unread while
    // their files cannot be read (never "none").
    void AfficherActivite(uint32_t enAttente);
    // Whether the window may close now (see above); may ask the operator.
    bool FormCloseQuery();
    // The closing: the waiting entries applied (or journalled), the service off.
    void FormClose();
    // A stop asked by the system: the closing as soon as nothing is under
    // way, then `fin` (which ends the event loop); asked again, `fin` at once.
    void DemanderArret(std::function<void()> fin);

    // The title band and the menu.
    void BtnMouseDown(TVekSpeedButton *bouton);
    void BtnAcceuilMouseDown();
    void BtnParametresMouseDown();
    void BtnParametresSecuriteMouseDown();
    void Accueil1Click();
    void Paramtres1Click();
    void BtnParametresClick();
    void BtnParametresSecuriteClick();
    void Activerleserveur1Click();
    // The panel shown in PanelPere (the home panel when none).
    QWidget *PanneauAffiche() const;

    QMenuBar *MenuPrincipal;
    QMenu *Fichier1;
    QAction *Activerleserveur1;
    QAction *Accueil1;
    QAction *Paramtres1;
    QAction *Quitter1;
    TVekSpeedButton *BtnAccueil;
    TVekSpeedButton *BtnParametres;
    TVekSpeedButton *BtnParametresSecurite;
    QWidget *PanelPere;
    QWidget *PanelAccueil;
    TVekPanel *PanelActivite;
    QLabel *LabelEtat1;
    QLabel *LabelEtat2;
    QLabel *LabelCertificat;
    QLabel *LabelTitreBase;
    QLabel *LabelNomBase;
    QPushButton *BtnActivation;
    QPushButton *ImageServeurBloque;

protected:
    void closeEvent(QCloseEvent *evenement) override;

private:
    void ProgrammerPasse(int delaiMs);
    void MontrerPrincipale(bool activer);
    // The main window shown and active, the connection and login screens hidden.
    void MontrerPrincipaleSeule();
    // The connection screen shown, the main window and the login screen hidden.
    void MontrerEcranConnexionSeul();

    // Unattended: the next try to connect, after the delay in force.
    void ProgrammerReconnexion();

    // The settings panels in PanelPere, or back in their windows.
    void PlacerPanneau(QWidget *panneau);
    void RendrePanneau(QWidget *panneau);
    void RendrePanneaux();
    // The settings that need a restart, locked while the service is published.
    void VerrouillerParametres();
    bool ConnexionAdministrateur();

    std::unique_ptr<TPrincipalServeurHttp> serveur_;
    std::string nomServeur_;
    bool idleInstalle_ = false;
    bool fichiersWebRefuses_ = false;
    bool fermetureEnCours_ = false;
    bool arretDemande_ = false;
    TMinuterie arret_;
    std::function<void()> finArret_;
    bool passeProgrammee_ = false;
    bool sansOperateur_ = false;
    DemarrageSansOperateur demarrage_;
    bool motDePasseDonne_ = false; // on the current link
    TMinuterie reconnexion_;
    int64_t delaiReconnexionInitial_ = DelaiReconnexionInitialDefautMs;
    int64_t delaiReconnexionMaximal_ = DelaiReconnexionMaximalDefautMs;
    int64_t delaiReconnexion_ = DelaiReconnexionInitialDefautMs;
    uint32_t essaisReconnexion_ = 0;
};

// The main window while it exists, nullptr otherwise.
extern TFicheServeurHttp *FicheServeurHttp;
