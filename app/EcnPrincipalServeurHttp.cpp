/*
 * Drives the main window of a web server fed by a main server, from no link at all to a loaded
 * base. The step number etape_ carries the progress: DefinirEtapeConnexion stores a step and
 * schedules an idle pass, and Idle acts on it, then moves to a waiting step. The window owns the
 * HTTP server object, whose callbacks redraw the state and lock the settings. The settings panels
 * are borrowed from other forms and given back before the window dies. Both ways of closing, by
 * the window or by DemanderArret, end in FormClose.
 */
#include "app/EcnPrincipalServeurHttp.h"

#include "app/EcnClient.h"
#include "app/EcnHttpParametres.h"
#include "app/EcnHttpParametresSecurite.h"
#include "app/EcnIdentification.h"
#include "app/EcnNetClient.h"
#include "app/EcnProgression.h"
#include "app/NetUser.h"
#include "base/FluxBase.h"
#include "foundation/Horloge.h"
#include "foundation/Journal.h"
#include "foundation/Registre.h"
#include "foundation/Traduc.h"
#include "foundation/Version.h"
#include "http/HttpFichiersExternes.h"
#include "http/settings/KelParametreServeurHTTP.h"
#include "http/door/VCLServiceWeb.h"
#include "link/NetClient.h"
#include "pages/PagesWeb.h"
#include "widgets/ServeurWebOccupe.h"
#include "tables/KelInternetCategorie.h"
#include "widgets/Clx.h"
#include "widgets/VCLBtns.h"
#include "widgets/VclDialogue.h"
#include "widgets/vclpanel.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFont>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <utility>

// Set on the constructor's last line, once the window is complete. The destructor clears it only
// if it still designates the window being destroyed.
TFicheServeurHttp *FicheServeurHttp = nullptr;

namespace {

// Clock values are counted in days: a difference of 0.0005 day times this constant is 43200 ms.
constexpr double MillisecondesParJour = 86400000.0;
// The heights stack up: menu 24 and band 40 put the host panel at y = 64, and the activity strip
// takes the last 22, which leaves 551 - 64 - 22 = 465 for the panels.
constexpr int HauteurMenu = 24;
constexpr int HauteurBandeau = 40;
constexpr int HauteurActivite = 22;
constexpr int LargeurFenetre = 789;
constexpr int HauteurFenetre = 551;
const QColor CouleurActiviteVide(0, 0, 0);
const QColor CouleurActiviteEnAttente(204, 0, 0);
const QColor CouleurBoutonActif(255, 255, 0);
// How often a stop asked by the system looks whether it may close.
constexpr int64_t IntervalleEssaiArretMs = 50;

// A client setting read as a whole number (the default when absent or not a number).
int64_t ValeurClientEntiere(const std::string &nom, int64_t defaut)
{
    // The number is returned as read, without a range check: the caller has to bound it, as
    // DemarrerSansOperateur does with std::clamp.
    std::string texte;
    LireValeurClient(nom, texte);
    int64_t valeur = 0;
    return TexteVersEntier(texte, valeur) ? valeur : defaut;
}

// The height is fixed again at each call because the same label changes role: LabelEtat1 is 40
// high for a single large line, but 20 when a second line comes below it.
void Etiquette(QLabel *label, int hauteur, int taillePolice, const QColor &couleur, const std::string &texte)
{
    label->setFixedHeight(hauteur);
    QFont police = label->font();
    police.setPointSize(taillePolice);
    label->setFont(police);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, couleur);
    label->setPalette(palette);
    label->setText(TexteQt(texte));
}

} // namespace

// Widgets come first, then the server with its callbacks, then the check of the web files and the
// first drawing. The callbacks draw on the labels, so the labels must exist before the server is
// created.
TFicheServeurHttp::TFicheServeurHttp(QWidget *parent) : QWidget(parent)
{
    setObjectName("FicheServeurHttp");
    setFixedSize(LargeurFenetre, HauteurFenetre);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(palette);
    setAutoFillBackground(true);
    InstallerServeurWebOccupe();
    // The composers of the parents' and teachers' pages.
    EnregistrerPagesWeb();

    // The menu "Serveur".
    MenuPrincipal = new QMenuBar(this);
    MenuPrincipal->setObjectName("MenuPrincipal");
    MenuPrincipal->setGeometry(0, 0, LargeurFenetre, HauteurMenu);
    Fichier1 = MenuPrincipal->addMenu(TexteQt("Serveur"));
    Fichier1->setObjectName("Fichier1");
    Activerleserveur1 = Fichier1->addAction(TexteQt("Activer le serveur"));
    Activerleserveur1->setObjectName("Activerleserveur1");
    // Greyed, like BtnActivation below, until ActiverServiceWeb has run once.
    Activerleserveur1->setEnabled(false);
    Accueil1 = Fichier1->addAction(TexteQt("Accueil"));
    Accueil1->setObjectName("Accueil1");
    Paramtres1 = Fichier1->addAction(TexteQt("Param\xE8tres"));
    Paramtres1->setObjectName("Paramtres1");
    Quitter1 = Fichier1->addAction(TexteQt("Quitter"));
    Quitter1->setObjectName("Quitter1");
    connect(Activerleserveur1, &QAction::triggered, this, [this] { Activerleserveur1Click(); });
    connect(Accueil1, &QAction::triggered, this, [this] { Accueil1Click(); });
    connect(Paramtres1, &QAction::triggered, this, [this] { Paramtres1Click(); });
    connect(Quitter1, &QAction::triggered, this, [this] { close(); });

    // The title band.
    auto *bandeau = new TVekPanel(this);
    bandeau->setObjectName("PanelBandeau");
    bandeau->setGeometry(0, HauteurMenu, LargeurFenetre, HauteurBandeau);
    bandeau->DefinirColor(RGBClx(0, 51, 102));
    auto bouton = [bandeau](const char *nom, const char *caption, int x) {
        auto *b = new TVekSpeedButton(bandeau);
        b->setObjectName(QString::fromLatin1(nom));
        b->setGeometry(x, 6, 160, 28);
        b->DefinirCaption(caption);
        b->DefinirFlat(true);
        return b;
    };
    BtnAccueil = bouton("BtnAccueil", "Accueil", 10);
    BtnParametres = bouton("BtnParametres", "Param\xE8tres", 180);
    BtnParametresSecurite = bouton("BtnParametresSecurite", "S\xE9" "curit\xE9", 350);
    BtnAccueil->OnClick = [this](QObject *) { BtnAcceuilMouseDown(); };
    // The highlight moves before the administrator's password is asked; when the password is
    // refused, the Click method puts the highlight back on the home button.
    BtnParametres->OnClick = [this](QObject *) {
        BtnParametresMouseDown();
        BtnParametresClick();
    };
    BtnParametresSecurite->OnClick = [this](QObject *) {
        BtnParametresSecuriteMouseDown();
        BtnParametresSecuriteClick();
    };

    // The host panel, with the home panel.
    const int hautPanneaux = HauteurMenu + HauteurBandeau;
    // Host of whichever panel is shown. A panel placed here becomes its Qt child, so it would be
    // deleted along with it if it were not handed back first.
    PanelPere = new QWidget(this);
    PanelPere->setObjectName("PanelPere");
    PanelPere->setGeometry(0, hautPanneaux, LargeurFenetre, HauteurFenetre - hautPanneaux - HauteurActivite);
    PanelAccueil = new QWidget(PanelPere);
    PanelAccueil->setObjectName("PanelAccueil");
    PanelAccueil->setGeometry(0, 0, PanelPere->width(), PanelPere->height());
    QWidget *a = PanelAccueil;
    LabelEtat1 = new QLabel(a);
    LabelEtat1->setObjectName("LabelEtat1");
    LabelEtat1->setGeometry(20, 80, 749, 40);
    LabelEtat1->setAlignment(Qt::AlignCenter);
    LabelEtat2 = new QLabel(a);
    LabelEtat2->setObjectName("LabelEtat2");
    LabelEtat2->setGeometry(20, 130, 749, 20);
    LabelEtat2->setAlignment(Qt::AlignCenter);
    LabelCertificat = new QLabel(a);
    LabelCertificat->setObjectName("LabelCertificat");
    // Under the button, down to the bottom of the panel: the settings lines
    // not taken and the certificate's notices may take several lines.
    LabelCertificat->setGeometry(20, 240, 749, a->height() - 245);
    LabelCertificat->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    LabelCertificat->setWordWrap(true);
    LabelCertificat->setTextFormat(Qt::PlainText); // file names and settings lines, never markup
    LabelCertificat->hide();
    LabelTitreBase = new QLabel(a);
    LabelTitreBase->setObjectName("LabelTitreBase");
    LabelTitreBase->setGeometry(20, 20, 80, 20);
    LabelNomBase = new QLabel(a);
    LabelNomBase->setObjectName("LabelNomBase");
    LabelNomBase->setGeometry(100, 20, 669, 20);
    BtnActivation = new QPushButton(a);
    BtnActivation->setObjectName("BtnActivation");
    BtnActivation->setGeometry(294, 200, 200, 30);
    BtnActivation->setEnabled(false);
    connect(BtnActivation, &QPushButton::clicked, this, [this] { BtnActivationClick(); });
    ImageServeurBloque = new QPushButton(a);
    ImageServeurBloque->setObjectName("ImageServeurBloque");
    ImageServeurBloque->setGeometry(20, 80, 40, 40);
    ImageServeurBloque->setFlat(true);
    ImageServeurBloque->setIcon(style()->standardIcon(QStyle::SP_MessageBoxCritical));
    ImageServeurBloque->setIconSize(QSize(32, 32));
    ImageServeurBloque->hide();
    connect(ImageServeurBloque, &QPushButton::clicked, this, [this] { ImageServeurBloqueClick(); });
    PanelActivite = new TVekPanel(this);
    PanelActivite->setObjectName("PanelActivite");
    PanelActivite->setGeometry(0, HauteurFenetre - HauteurActivite, LargeurFenetre, HauteurActivite);
    PanelActivite->DefinirBevelOuter(bvLowered);

    serveur_ = std::make_unique<TPrincipalServeurHttp>(ParametresServeurHTTP());
    // One callback serves all the changes of state, so the labels, the count of waiting entries
    // and the locks on the settings are refreshed together and cannot drift apart.
    serveur_->SurChangementEtat = [this] {
        AfficherEtatServeur();
        AfficherActivite(serveur_->FileRequetes.NombreRequetes());
        VerrouillerParametres();
        // A listener found stopped is told at the next idle pass.
        if (serveur_->CodeErreurSocket != 0)
            ProgrammerPasse(0);
    };
    serveur_->SurActivite = [this](uint32_t enAttente) { AfficherActivite(enAttente); };
    // The network form is looked up at the time of the call, not captured, since it may not exist
    // yet or may be gone; 0 then stands for no error.
    serveur_->CodeErreurLiaison = [] {
        return FicheNetClient != nullptr ? FicheNetClient->Client.CodeErreurTcp() : 0;
    };
    // The program runs only with the web files delivered with it: the
    // operator is told which are missing or altered, and the event loop
    // ends as soon as it starts (nothing else is started).
    if (!VerifierFichiersWeb(*serveur_)) {
        // This flag makes InstallerIdle do nothing, so no step is ever played. The exit is queued
        // because QCoreApplication::exit has no effect before the event loop runs.
        fichiersWebRefuses_ = true;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { QCoreApplication::exit(CodeSortieFichiersWeb); }, Qt::QueuedConnection);
    }
    // Changed pictures are fetched once the link's handler has returned (the
    // fetch waits for the main server).
    CrochetsInternetCategorie.RechargerImages = [this] {
        // With this window as context, the timer is dropped if the window is destroyed before it
        // fires.
        QTimer::singleShot(0, this, [this] { ChargerImagesActualites(*serveur_); });
    };

    setWindowTitle(TexteQt(Traduire("EcnPrincipalServeurHttpVarentoVersion") + " " +
                           VersionEnTexte(VersionProgramme, false, 4, "Version")));
    LabelTitreBase->setText(TexteQt(" Base : "));
    LabelNomBase->clear();
    AdresseServeur.clear();
    PortServeur.clear();
    VersionServeur = TypeVersion();
    AfficherEtatServeur();
    AfficherActivite(0);
    BtnMouseDown(BtnAccueil);
    hide();
    FicheServeurHttp = this;
}

// The order matters: cut the hook that captures this window, give the borrowed panels back,
// destroy the server, then wipe the passwords.
TFicheServeurHttp::~TFicheServeurHttp()
{
    // The hook is a global that captures this; left in place, it would call into a destroyed
    // window.
    CrochetsInternetCategorie.RechargerImages = nullptr;
    // Must come before the child widgets are deleted: a settings panel still under PanelPere would
    // be deleted here although its own form still refers to it.
    RendrePanneaux();
    serveur_.reset();
    EffacerTexte(demarrage_.MotDePasse);
    EffacerMotsDePasse();
    if (FicheServeurHttp == this)
        FicheServeurHttp = nullptr;
}

// ---------------------------------------------------------------- steps

void TFicheServeurHttp::DefinirEtapeConnexion(uint8_t etape)
{
    // The web service is told that the link is up for steps 11 and 14 only; any other step, a lost
    // link included, takes it down again. Idle calls the inherited setter directly when it moves
    // to a waiting step, which avoids scheduling a pass with nothing to do.
    TChampsConnexion::DefinirEtapeConnexion(etape);
    AfficherEtatServeur();
    serveur_->DefinirLiaisonEtablie(etape == 11 || etape == 14);
    ProgrammerPasse(0);
}

// At most one pass is pending. A request made meanwhile is dropped, even with a shorter delay: if
// a pass is due in 100 ms, a call with 0 does not bring it forward.
void TFicheServeurHttp::ProgrammerPasse(int delaiMs)
{
    if (!idleInstalle_ || passeProgrammee_)
        return;
    passeProgrammee_ = true;
    QTimer::singleShot(delaiMs, this, [this] {
        // Lowered before Idle runs, so that Idle can schedule the next pass itself.
        passeProgrammee_ = false;
        // Tested again because RetirerIdle may have been called since the pass was scheduled.
        if (idleInstalle_)
            Idle();
    });
}

// Steps set before this call schedule nothing, as ProgrammerPasse refuses them; the pass asked for
// here picks up whatever step has been reached.
void TFicheServeurHttp::InstallerIdle()
{
    if (fichiersWebRefuses_)
        return;
    idleInstalle_ = true;
    ProgrammerPasse(0);
}

// The pending timer is not stopped: it still fires, finds the flag down and does nothing.
void TFicheServeurHttp::RetirerIdle() { idleInstalle_ = false; }

// With false the window is visible but takes no input, which is how it stands behind the login
// screen.
void TFicheServeurHttp::MontrerPrincipale(bool activer)
{
    show();
    setEnabled(activer);
}

void TFicheServeurHttp::MontrerEcranConnexionSeul()
{
    hide();
    if (EcranClient != nullptr)
        EcranClient->show();
    if (EcranIdentification != nullptr)
        EcranIdentification->hide();
}

void TFicheServeurHttp::MontrerPrincipaleSeule()
{
    MontrerPrincipale(true);
    if (EcranClient != nullptr)
        EcranClient->hide();
    if (EcranIdentification != nullptr)
        EcranIdentification->hide();
}

// Prepares the start without an operator but opens no link: the first try is armed when Idle plays
// step 0. On refusal the given password is wiped at once, and nothing of the previous state is
// changed here.
bool TFicheServeurHttp::DemarrerSansOperateur(DemarrageSansOperateur demarrage)
{
    if (EcranClient == nullptr || !EcranClient->ChoisirServeur(demarrage.Adresse, demarrage.Port)) {
        EffacerTexte(demarrage.MotDePasse);
        Journaliser("D\xE9marrage sans op\xE9rateur : adresse du serveur principal refus\xE9" "e");
        return false;
    }
    demarrage_ = std::move(demarrage);
    sansOperateur_ = true;
    motDePasseDonne_ = false;
    // The initial delay is bounded first because it is then the lower bound of the maximal one.
    // std::clamp needs its low bound not to exceed the high one, which holds since the initial
    // delay is already under the ceiling.
    delaiReconnexionInitial_ = std::clamp(ValeurClientEntiere("Reconnexion Delai Initial", DelaiReconnexionInitialDefautMs),
                                          DelaiReconnexionMinimumMs, DelaiReconnexionPlafondMs);
    delaiReconnexionMaximal_ = std::clamp(ValeurClientEntiere("Reconnexion Delai Maximal", DelaiReconnexionMaximalDefautMs),
                                          delaiReconnexionInitial_, DelaiReconnexionPlafondMs);
    delaiReconnexion_ = delaiReconnexionInitial_;
    essaisReconnexion_ = 0;
    Journaliser("D\xE9marrage sans op\xE9rateur : serveur principal " + AdresseServeur + " port " + PortServeur);
    return true;
}

// Arms one try with a wait that doubles each time up to the maximum. With an initial wait d and a
// maximum of 5d, the successive waits are d, 2d, 4d, 5d, 5d. Idle returns to d once the base is
// loaded.
void TFicheServeurHttp::ProgrammerReconnexion()
{
    int64_t delai = delaiReconnexion_;
    // While the main server refuses this address, no try before its time.
    if (FicheNetClient != nullptr) {
        // Time left before the main server accepts a new try, in milliseconds. A moment already
        // past gives a negative number and leaves the delay as it is; a distant one is cut to the
        // ceiling, which also keeps the conversion to an integer in range.
        const double refus = (FicheNetClient->ReconnexionPasAvant - HorlogeCourante().Maintenant()) * MillisecondesParJour;
        if (refus > static_cast<double>(delai))
            delai = static_cast<int64_t>(std::min(refus, static_cast<double>(DelaiReconnexionPlafondMs)));
    }
    // The doubling starts from the ordinary delay, not from the wait imposed by a refusal, so one
    // long refusal does not lengthen the tries that follow.
    delaiReconnexion_ = std::min(delaiReconnexion_ * 2, delaiReconnexionMaximal_);
    reconnexion_.Demarrer(delai, false, [this, delai] {
        if (!sansOperateur_ || etape_ != 1)
            return; // an operator chose a server meanwhile
        ++essaisReconnexion_;
        Journaliser("D\xE9marrage sans op\xE9rateur : essai " + std::to_string(essaisReconnexion_) +
                    " de reconnexion au serveur principal " + AdresseServeur + " port " + PortServeur + " (apr\xE8s " +
                    std::to_string(delai) + " ms)");
        // Goes through this class's setter, which schedules the pass where Idle opens the link.
        DefinirEtapeConnexion(2);
    });
}

// Plays one step per pass. Steps 0, 2, 5, 7, 9 and 11 are requests to act; each is replaced by its
// waiting step (1, 3, 6, 8, 10, 14) before the work is done, so a later pass does not do it twice.
void TFicheServeurHttp::Idle()
{
    // A displayed message keeps the event loop turning, so a pass can fall in the middle of it.
    // The step is left untouched and tried again 100 ms later, which avoids changing screens under
    // the message.
    if (AffichageMessageEnCours()) {
        ProgrammerPasse(100);
        return;
    }
    // A listening-socket error kept meanwhile: told once, the service stopped.
    if (serveur_->SignalerErreurSocket()) {
        // The current step has not been played yet: without this new pass it would stay pending
        // until something else scheduled one.
        ProgrammerPasse(0);
        return;
    }
    TIeClient *client = FicheNetClient != nullptr ? &FicheNetClient->Client : nullptr;
    switch (etape_) {
    case 0:
        TChampsConnexion::DefinirEtapeConnexion(1);
        AfficherEtatServeur();
        MontrerEcranConnexionSeul();
        if (client != nullptr)
            client->CommunicationTcp().Desactiver(MDA_Silencieux, false);
        // Without an operator, step 1 does not wait for a choice on the connection screen: the
        // timer armed here moves it to step 2.
        if (sansOperateur_)
            ProgrammerReconnexion();
        break;
    case 2:
        // A link is being opened now, perhaps by an operator's choice, so a try still waiting on
        // the timer must not start a second one.
        reconnexion_.Arreter();
        motDePasseDonne_ = false; // a new link: the password is given again
        // The step moves before the connection is attempted, so that a step set during the call is
        // not overwritten afterwards.
        TChampsConnexion::DefinirEtapeConnexion(3);
        AfficherEtatServeur();
        MontrerEcranConnexionSeul();
        if (client != nullptr && !client->ConnecterServeur(AdresseServeur, PortServeur, VersionServeur))
            Journaliser("Connexion au serveur principal " + AdresseServeur + " port " + PortServeur + " impossible");
        break;
    case 5:
        TChampsConnexion::DefinirEtapeConnexion(6);
        AfficherEtatServeur();
        MontrerPrincipale(false);
        if (EcranClient != nullptr)
            EcranClient->hide();
        if (EcranIdentification == nullptr)
            break;
        // The login screen is used without being shown. The user code and name come after the
        // password is validated, so they replace whatever that call left there; the code is
        // touched only when the start supplied one.
        if (sansOperateur_ && !motDePasseDonne_) {
            // Once per link: a refused password brings the login screen back.
            motDePasseDonne_ = true;
            EcranIdentification->ValiderMotDePasse(demarrage_.MotDePasse);
            if (demarrage_.AvecCodeUtilisateur)
                CodeUtilisateur = demarrage_.CodeUtilisateur;
            NomUtilisateur = demarrage_.NomUtilisateur;
            break;
        }
        // Enabled again explicitly because step 7 disables this screen during the check; after a
        // refusal it would otherwise come back unusable.
        EcranIdentification->setEnabled(true);
        EcranIdentification->VekPanelHttpMdp->setEnabled(true);
        EcranIdentification->MontrerModal();
        break;
    case 7:
        TChampsConnexion::DefinirEtapeConnexion(8);
        AfficherEtatServeur();
        MontrerPrincipale(false);
        if (EcranClient != nullptr)
            EcranClient->hide();
        if (EcranIdentification != nullptr && EcranIdentification->isVisible())
            EcranIdentification->setEnabled(false);
        // The identity is handed to the client before the passwords are erased; the reverse order
        // would memorise erased ones.
        if (client != nullptr)
            client->MemoriserIdentite(client->NumeroConnexionServeur(), CodeUtilisateur, MotDePasse1, NomUtilisateur,
                                      MotDePasse2);
        EffacerMotsDePasse();
        break;
    case 9:
        TChampsConnexion::DefinirEtapeConnexion(10);
        AfficherEtatServeur();
        MontrerPrincipaleSeule();
        AfficherProgression(this, Traduire("EcnPrincipalChargementDeLaBaseEnCours"));
        if (client != nullptr)
            client->DemanderStream(StreamBase);
        break;
    case 11:
        delaiReconnexion_ = delaiReconnexionInitial_; // the link is good again
        essaisReconnexion_ = 0;
        TChampsConnexion::DefinirEtapeConnexion(14);
        // The inherited setter used just above does not inform the web service, so the link is
        // declared here. It precedes the fetch of the pictures, which needs the main server.
        serveur_->DefinirLiaisonEtablie(true);
        AfficherEtatServeur();
        MontrerPrincipaleSeule();
        ChargerImagesActualites(*serveur_);
        break;
    // The waiting steps land here: what follows them comes from outside this method, through a new
    // step.
    default:
        break;
    }
}

// ---------------------------------------------------------------- web service

void TFicheServeurHttp::ActiverServiceWeb(bool force, bool actif)
{
    // From here on the operator can start or stop the service by hand: the button and the menu
    // entry, greyed since construction, become usable whatever the value of actif.
    serveur_->Activation(force, actif);
    BtnActivation->setEnabled(true);
    Activerleserveur1->setEnabled(true);
    BtnMouseDown(BtnAccueil);
}

// Nothing is remembered between calls: the password is asked again for each protected command.
// False means the caller must drop the command.
bool TFicheServeurHttp::ConnexionAdministrateur()
{
    return SaisirIdentification(Traduire("EcnServeurPrincipalConnectionAdministrateur"), "SPR", std::string(), false,
                                true);
}

void TFicheServeurHttp::BtnActivationClick()
{
    Activerleserveur1Click();
    // The real activation is read back rather than assumed, since the password may have been
    // refused or the service may not have started.
    if (FicheParametresSecurite != nullptr)
        FicheParametresSecurite->ActiverBoutonsConsultation(serveur_->ServiceWeb.Activation());
}

void TFicheServeurHttp::Activerleserveur1Click()
{
    if (!ConnexionAdministrateur())
        return;
    // The direction is decided after the password, from the published state at that moment, so one
    // command serves for both starting and stopping.
    if (ServicePublie != 0)
        serveur_->DesActivationServiceWeb();
    else
        serveur_->ActivationServiceWeb();
    BtnMouseDown(BtnAccueil);
}

// Called at each change of state of the server. Either form may be absent.
void TFicheServeurHttp::VerrouillerParametres()
{
    const bool publie = ServicePublie != 0;
    if (FicheParametres != nullptr)
        FicheParametres->VerrouillerPendantPublication(publie);
    if (FicheParametresSecurite != nullptr)
        FicheParametresSecurite->VerrouillerPendantPublication(publie);
}

// ---------------------------------------------------------------- title band and menu

void TFicheServeurHttp::BtnMouseDown(TVekSpeedButton *bouton)
{
    // Changes only the look of the three buttons, one yellow and bold, the others white; which
    // panel is displayed is decided elsewhere.
    for (TVekSpeedButton *b : {BtnAccueil, BtnParametres, BtnParametresSecurite}) {
        const bool actif = b == bouton;
        QPalette p = b->palette();
        p.setColor(QPalette::ButtonText, actif ? CouleurBoutonActif : QColor(Qt::white));
        b->setPalette(p);
        QFont police = b->font();
        police.setBold(actif);
        b->setFont(police);
    }
}

void TFicheServeurHttp::BtnAcceuilMouseDown()
{
    BtnMouseDown(BtnAccueil);
    RendrePanneaux();
}

void TFicheServeurHttp::Accueil1Click()
{
    TesterServeurOccupe(false);
    BtnAcceuilMouseDown();
}

void TFicheServeurHttp::BtnParametresMouseDown()
{
    TesterServeurOccupe(false);
    BtnMouseDown(BtnParametres);
}

void TFicheServeurHttp::BtnParametresSecuriteMouseDown()
{
    TesterServeurOccupe(false);
    BtnMouseDown(BtnParametresSecurite);
}

// Takes a panel away from its form. QWidget::setParent hides the widget it moves, hence the
// explicit show, and raise puts it above a panel that is still hosted.
void TFicheServeurHttp::PlacerPanneau(QWidget *panneau)
{
    PanelAccueil->hide();
    panneau->setParent(PanelPere);
    panneau->move(0, 0);
    panneau->show();
    panneau->raise();
}

// The owner is found by comparing pointers; a panel that belongs to neither form is left where it
// is. Back under its form, the panel is marked as shown so that it appears whenever the form does.
void TFicheServeurHttp::RendrePanneau(QWidget *panneau)
{
    if (FicheParametres != nullptr && panneau == FicheParametres->PanelParametres)
        panneau->setParent(FicheParametres);
    else if (FicheParametresSecurite != nullptr && panneau == FicheParametresSecurite->PanelParametresSecurite)
        panneau->setParent(FicheParametresSecurite);
    else
        return;
    panneau->move(0, 0);
    panneau->show();
    // The home panel returns only if no other panel remains. This is why the callers place the new
    // panel before giving back the old one: the reverse order would bring the home panel up as
    // well.
    if (PanneauAffiche() == PanelAccueil)
        PanelAccueil->show();
}

void TFicheServeurHttp::RendrePanneaux()
{
    if (FicheParametres != nullptr)
        RendrePanneau(FicheParametres->PanelParametres);
    if (FicheParametresSecurite != nullptr)
        RendrePanneau(FicheParametresSecurite->PanelParametresSecurite);
    PanelAccueil->show();
}

QWidget *TFicheServeurHttp::PanneauAffiche() const
{
    // Children are read from last to first because raise moves a widget to the end of its parent's
    // list, so the topmost comes first. isHidden is used rather than isVisible: it stays false for
    // a panel that is unseen merely because the whole window is hidden.
    const QList<QWidget *> enfants = PanelPere->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (auto it = enfants.rbegin(); it != enfants.rend(); ++it)
        if (*it != PanelAccueil && !(*it)->isHidden())
            return *it;
    return PanelAccueil;
}

void TFicheServeurHttp::BtnParametresClick()
{
    if (FicheParametres == nullptr || !ConnexionAdministrateur()) {
        BtnMouseDown(BtnAccueil);
        return;
    }
    PlacerPanneau(FicheParametres->PanelParametres);
    // Done after the placement above, so that RendrePanneau finds a panel on display and leaves
    // the home panel hidden.
    if (FicheParametresSecurite != nullptr)
        RendrePanneau(FicheParametresSecurite->PanelParametresSecurite);
    FicheParametres->AfficherOngletENT(false);
}

void TFicheServeurHttp::BtnParametresSecuriteClick()
{
    if (FicheParametresSecurite == nullptr || !ConnexionAdministrateur()) {
        BtnMouseDown(BtnAccueil);
        return;
    }
    PlacerPanneau(FicheParametresSecurite->PanelParametresSecurite);
    if (FicheParametres != nullptr)
        RendrePanneau(FicheParametres->PanelParametres);
    FicheParametresSecurite->AfficherOngletENT(false);
    FicheParametresSecurite->ActualiserBoutonsConsultation();
}

void TFicheServeurHttp::Paramtres1Click()
{
    if (FicheParametres == nullptr || !ConnexionAdministrateur()) {
        BtnMouseDown(BtnAccueil);
        return;
    }
    PlacerPanneau(FicheParametres->PanelParametres);
    FicheParametres->AfficherOngletENT(false);
}

void TFicheServeurHttp::ImageServeurBloqueClick()
{
    std::string texte, titre;
    // When the server has no such text to give, the click does nothing.
    if (serveur_->TexteFichiersDefectueux(texte, titre))
        AfficherMessage(true, texte, titre, GenreConfirmation, BoutonValider, nullptr, true);
}

// ---------------------------------------------------------------- state and closing

void TFicheServeurHttp::AfficherNomBase(const std::string &nom)
{
    // This name is displayed only until the base is loaded; at steps 11 and 14 the label takes
    // NomBaseFlux instead.
    nomServeur_ = nom;
    AfficherEtatServeur();
}

// Rebuilds the whole display from the step and the server's state, so it can be called at any time
// and in any order. With no server object, the service counts as stopped.
void TFicheServeurHttp::AfficherEtatServeur()
{
    const bool prete = etape_ == 11 || etape_ == 14;
    LabelNomBase->setText(TexteQt(prete ? NomBaseFlux : nomServeur_));
    const EtatServeurHttp etat = serveur_ ? serveur_->Etat() : EtatServeurHttp::Arrete;
    // A blocked service is not a stopped one: the button then offers to deactivate it.
    const std::string bouton = Traduire(etat == EtatServeurHttp::Arrete ? "EcnprincipalserveurhttpActiverLeServeur"
                                                                        : "EcnPrincipalServeurHttpDesactiverLeServeur");
    BtnActivation->setText(TexteQt(bouton));
    Activerleserveur1->setText(TexteQt(bouton));
    ImageServeurBloque->setVisible(etat == EtatServeurHttp::Bloque);
    // Hidden by default; only the blocked state and a stop with a known cause show it again below.
    LabelEtat2->hide();
    // The settings lines not taken, whatever the state; the certificate
    // served, whatever the state of the site while published.
    const std::string parametres = serveur_ ? serveur_->AvisParametres() : std::string();
    const std::string certificat =
        serveur_ && etat != EtatServeurHttp::Arrete ? serveur_->AvisCertificat() : std::string();
    // The line break is added only between two notices: with one of them empty, the other stands
    // alone without a blank line, and with both empty the label is hidden.
    const std::string avis = parametres + (parametres.empty() || certificat.empty() ? "" : "\n") + certificat;
    Etiquette(LabelCertificat, LabelCertificat->height(), 10, QColor(204, 0, 0), avis);
    LabelCertificat->setVisible(!avis.empty());
    if (!prete) {
        // Until the base is loaded: the state of the link.
        const char *cle;
        switch (etape_) {
        case 0:
        case 1:
            cle = "EcnPrincipalServeurHttpLiaisonAbsente";
            break;
        case 2:
        case 3:
        case 4:
            cle = "EcnPrincipalServeurHttpLiaisonConnexion";
            break;
        case 5:
        case 6:
        case 7:
        case 8:
            cle = "EcnPrincipalServeurHttpLiaisonIdentification";
            break;
        case 9:
        case 10:
            cle = "EcnPrincipalServeurHttpLiaisonChargement";
            break;
        // Steps 11 and 14 never get here, since the base is then loaded; 12 and 13 do.
        default:
            cle = "EcnPrincipalServeurHttpLiaisonBaseChargee";
            break;
        }
        Etiquette(LabelEtat1, 40, 23, QColor(185, 185, 185), Traduire(cle));
        return;
    }
    switch (etat) {
    case EtatServeurHttp::Bloque:
        Etiquette(LabelEtat1, 20, 12, QColor(204, 0, 0), Traduire("EcnPrincipalServeurHttpBloquer1"));
        Etiquette(LabelEtat2, 20, 12, QColor(204, 0, 0), Traduire("EcnPrincipalServeurHttpBloquer2"));
        LabelEtat2->show();
        break;
    case EtatServeurHttp::EnService:
        Etiquette(LabelEtat1, 40, 23, QColor(204, 0, 0), Traduire("EcnPrincipalServeurHttpEnService"));
        break;
    case EtatServeurHttp::Arrete:
        Etiquette(LabelEtat1, 40, 23, QColor(185, 185, 185), Traduire("EcnPrincipalServeurHttpArrete"));
        // An HTTP library the service cannot run on, kept entries that
        // cannot be read: why it stays stopped.
        if (const std::string refus = serveur_ ? serveur_->CauseArret() : RefusBibliothequeHttp(); !refus.empty()) {
            Etiquette(LabelEtat2, 20, 12, QColor(204, 0, 0), refus);
            LabelEtat2->show();
        }
        break;
    }
}

void TFicheServeurHttp::AfficherActivite(uint32_t enAttente)
{
    // Kept entries that cannot be read are not none: how many wait there
    // is not known until they are read.
    const bool nonLues = serveur_ && !serveur_->SaisiesConservees.FichiersIllisibles().empty();
    std::string texte;
    // Unreadable files win over the count: with 0 entries counted but one file unread, the strip
    // shows the warning in red, not "Aucune saisie en attente" in black.
    if (nonLues)
        texte = "Saisies en attente non lues (voir le journal)";
    else if (enAttente == 0)
        texte = "Aucune saisie en attente";
    else if (enAttente == 1)
        texte = "1 saisie en attente";
    else
        texte = std::to_string(enAttente) + " saisies en attente";
    PanelActivite->DefinirCaption(texte);
    QPalette palette = PanelActivite->palette();
    palette.setColor(QPalette::WindowText, enAttente == 0 && !nonLues ? CouleurActiviteVide : CouleurActiviteEnAttente);
    PanelActivite->setPalette(palette);
}

// The silent refusals come first, then the password, then the question about waiting entries, so
// the operator is not questioned about a closing that cannot take place. The password is asked
// only while the link to the main server is active.
bool TFicheServeurHttp::FormCloseQuery()
{
    if (fermetureEnCours_ || ServeurWebOccupe(false))
        return false;
    // Never from inside a page composition or an entry being applied.
    if (serveur_->Ecriture.TraitementEnCours() || serveur_->Ecriture.ProfondeurPause() > 0)
        return false;
    if (FicheNetClient != nullptr && FicheNetClient->Client.CommunicationActive() && !ConnexionAdministrateur())
        return false;
    const uint32_t enAttente = serveur_->FileRequetes.NombreRequetes();
    // Without a usable link the entries could not be sent in any case, so the question is skipped.
    if (enAttente > 0 && serveur_->Ecriture.LiaisonUtilisable()) {
        const int reponse = AfficherMessage(
            true, FormaterTexte(Traduire("EcnPrincipalServeurHttpSaisiesEnAttente"), {std::to_string(enAttente)}),
            std::string(), GenreConfirmation, BoutonOui | BoutonNon, nullptr, true);
        if (reponse != ResultatOui)
            return false;
    }
    return true;
}

void TFicheServeurHttp::FormClose()
{
    // Raised before the queue is closed: applying the entries can let events through, and
    // FormCloseQuery then refuses a second closing on seeing this flag.
    fermetureEnCours_ = true;
    serveur_->FermerFileRequetes(true);
    serveur_->ServiceWeb.DefinirActivation(false);
}

// Stops without asking the operator anything: fin is called once the window has been closed
// through FormClose. The attempts are repeated on a timer because the request may arrive at a
// moment when closing is impossible.
void TFicheServeurHttp::DemanderArret(std::function<void()> fin)
{
    // A second request no longer waits: the attempts end and its own fin runs at once, while the
    // one kept from the first request is not called.
    if (arretDemande_) {
        arret_.Arreter();
        fin();
        return;
    }
    arretDemande_ = true;
    finArret_ = std::move(fin);
    // No new entry is taken from now on: the closing's own wait, bounded,
    // applies what waits (otherwise entries taken one after the other would
    // hold the stop for as long as they last).
    const bool pauseArret = !fermetureEnCours_;
    if (pauseArret)
        serveur_->Ecriture.Suspendre();
    // The closing's bound runs from now, the wait below included.
    serveur_->DebuterFermeture();
    arret_.Demarrer(IntervalleEssaiArretMs, true, [this, pauseArret] {
        // The signal may come inside a composition, an entry's handler or a
        // request's wait (each pumps events): closing there would cut the
        // command short and leave its entry reported as failed. A request
        // the main server leaves unanswered past the bound is given up
        // (its entry kept for the next start), so that the stop keeps it.
        serveur_->BornerFermeture();
        // The pause taken by this stop counts for one. A depth of 1 is then its own and lets the
        // closing go on, while 2 means that someone else is also holding entries back; without a
        // pause of its own, the limit is 0.
        if (serveur_->Ecriture.TraitementEnCours() ||
            serveur_->Ecriture.ProfondeurPause() > (pauseArret ? 1u : 0u) || FicheAttente != nullptr)
            return;
        // A closing by the window is applying the entries: it ends first.
        if (fermetureEnCours_ && serveur_->Ecriture.EnMarche())
            return;
        // Stopped before FormClose, which may let events through: another tick would otherwise
        // start the closing again. The pause is then lifted first, so that the closing can apply
        // the waiting entries.
        arret_.Arreter();
        if (pauseArret)
            serveur_->Ecriture.Reprendre();
        if (!fermetureEnCours_)
            FormClose();
        // Moved to a local variable so that the call does not depend on this window, should fin
        // destroy it.
        const std::function<void()> fin = std::move(finArret_);
        fin();
    });
}

// The only path that questions the operator. Accepting the event closes just this window, so the
// event loop is ended explicitly, after FormClose has dealt with the entries and the service.
void TFicheServeurHttp::closeEvent(QCloseEvent *evenement)
{
    if (!FormCloseQuery()) {
        evenement->ignore();
        return;
    }
    evenement->accept();
    FormClose();
    QCoreApplication::exit(0);
}
