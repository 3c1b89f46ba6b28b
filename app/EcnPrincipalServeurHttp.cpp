#include "app/EcnPrincipalServeurHttp.h"

#include "app/EcnClient.h"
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
#include "http/KelParametreServeurHTTP.h"
#include "widgets/Clx.h"
#include "widgets/VclDialogue.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <utility>

TFicheServeurHttp *FicheServeurHttp = nullptr;

namespace {

constexpr double MillisecondesParJour = 86400000.0;

// A client setting read as a whole number (the default when absent or not a number).
int64_t ValeurClientEntiere(const std::string &nom, int64_t defaut)
{
    std::string texte;
    LireValeurClient(nom, texte);
    int64_t valeur = 0;
    return TexteVersEntier(texte, valeur) ? valeur : defaut;
}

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

TFicheServeurHttp::TFicheServeurHttp(QWidget *parent) : QWidget(parent)
{
    setObjectName("FicheServeurHttp");
    setFixedSize(789, 551);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(palette);
    setAutoFillBackground(true);

    LabelEtat1 = new QLabel(this);
    LabelEtat1->setObjectName("LabelEtat1");
    LabelEtat1->setGeometry(20, 120, 749, 40);
    LabelEtat1->setAlignment(Qt::AlignCenter);
    LabelEtat2 = new QLabel(this);
    LabelEtat2->setObjectName("LabelEtat2");
    LabelEtat2->setGeometry(20, 170, 749, 20);
    LabelEtat2->setAlignment(Qt::AlignCenter);
    LabelTitreBase = new QLabel(this);
    LabelTitreBase->setObjectName("LabelTitreBase");
    LabelTitreBase->setGeometry(20, 60, 80, 20);
    LabelNomBase = new QLabel(this);
    LabelNomBase->setObjectName("LabelNomBase");
    LabelNomBase->setGeometry(100, 60, 669, 20);
    BtnActivation = new QPushButton(this);
    BtnActivation->setObjectName("BtnActivation");
    BtnActivation->setGeometry(294, 240, 200, 30);
    BtnActivation->setEnabled(false);
    connect(BtnActivation, &QPushButton::clicked, this, [this] { BtnActivationClick(); });
    ImageServeurBloque = new QPushButton(this);
    ImageServeurBloque->setObjectName("ImageServeurBloque");
    ImageServeurBloque->setGeometry(20, 120, 40, 40);
    ImageServeurBloque->setFlat(true);
    ImageServeurBloque->setIcon(style()->standardIcon(QStyle::SP_MessageBoxCritical));
    ImageServeurBloque->setIconSize(QSize(32, 32));
    ImageServeurBloque->hide();
    connect(ImageServeurBloque, &QPushButton::clicked, this, [this] { ImageServeurBloqueClick(); });

    serveur_ = std::make_unique<TPrincipalServeurHttp>(ParametresServeurHTTP());
    serveur_->SurChangementEtat = [this] { AfficherEtatServeur(); };
    serveur_->CodeErreurLiaison = [] {
        return FicheNetClient != nullptr ? FicheNetClient->Client.CodeErreurTcp() : 0;
    };

    setWindowTitle(TexteQt(Traduire("EcnPrincipalServeurHttpVarentoVersion") + " " +
                           VersionEnTexte(VersionProgramme, false, 4, "Version")));
    LabelTitreBase->setText(TexteQt(" Base : "));
    LabelNomBase->clear();
    AdresseServeur.clear();
    PortServeur.clear();
    VersionServeur = TypeVersion();
    AfficherEtatServeur();
    move(679, 136);
    hide();
    FicheServeurHttp = this;
}

TFicheServeurHttp::~TFicheServeurHttp()
{
    serveur_.reset();
    EffacerTexte(demarrage_.MotDePasse);
    EffacerMotsDePasse();
    if (FicheServeurHttp == this)
        FicheServeurHttp = nullptr;
}

// ---------------------------------------------------------------- steps

void TFicheServeurHttp::DefinirEtapeConnexion(uint8_t etape)
{
    TChampsConnexion::DefinirEtapeConnexion(etape);
    AfficherEtatServeur();
    ProgrammerPasse(0);
}

void TFicheServeurHttp::ProgrammerPasse(int delaiMs)
{
    if (!idleInstalle_ || passeProgrammee_)
        return;
    passeProgrammee_ = true;
    QTimer::singleShot(delaiMs, this, [this] {
        passeProgrammee_ = false;
        if (idleInstalle_)
            Idle();
    });
}

void TFicheServeurHttp::InstallerIdle()
{
    idleInstalle_ = true;
    ProgrammerPasse(0);
}

void TFicheServeurHttp::RetirerIdle() { idleInstalle_ = false; }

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
    delaiReconnexionInitial_ = std::clamp(ValeurClientEntiere("Reconnexion Delai Initial", DelaiReconnexionInitialDefautMs),
                                          DelaiReconnexionMinimumMs, DelaiReconnexionPlafondMs);
    delaiReconnexionMaximal_ = std::clamp(ValeurClientEntiere("Reconnexion Delai Maximal", DelaiReconnexionMaximalDefautMs),
                                          delaiReconnexionInitial_, DelaiReconnexionPlafondMs);
    delaiReconnexion_ = delaiReconnexionInitial_;
    essaisReconnexion_ = 0;
    Journaliser("D\xE9marrage sans op\xE9rateur : serveur principal " + AdresseServeur + " port " + PortServeur);
    return true;
}

void TFicheServeurHttp::ProgrammerReconnexion()
{
    int64_t delai = delaiReconnexion_;
    // While the main server refuses this address, no try before its time.
    if (FicheNetClient != nullptr) {
        const double refus = (FicheNetClient->ReconnexionPasAvant - HorlogeCourante().Maintenant()) * MillisecondesParJour;
        if (refus > static_cast<double>(delai))
            delai = static_cast<int64_t>(std::min(refus, static_cast<double>(DelaiReconnexionPlafondMs)));
    }
    delaiReconnexion_ = std::min(delaiReconnexion_ * 2, delaiReconnexionMaximal_);
    reconnexion_.Demarrer(delai, false, [this, delai] {
        if (!sansOperateur_ || etape_ != 1)
            return; // an operator chose a server meanwhile
        ++essaisReconnexion_;
        Journaliser("D\xE9marrage sans op\xE9rateur : essai " + std::to_string(essaisReconnexion_) +
                    " de reconnexion au serveur principal " + AdresseServeur + " port " + PortServeur + " (apr\xE8s " +
                    std::to_string(delai) + " ms)");
        DefinirEtapeConnexion(2);
    });
}

void TFicheServeurHttp::Idle()
{
    if (AffichageMessageEnCours()) {
        ProgrammerPasse(100);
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
        if (sansOperateur_)
            ProgrammerReconnexion();
        break;
    case 2:
        reconnexion_.Arreter();
        motDePasseDonne_ = false; // a new link: the password is given again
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
        if (sansOperateur_ && !motDePasseDonne_) {
            // Once per link: a refused password brings the login screen back.
            motDePasseDonne_ = true;
            EcranIdentification->ValiderMotDePasse(demarrage_.MotDePasse);
            if (demarrage_.AvecCodeUtilisateur)
                CodeUtilisateur = demarrage_.CodeUtilisateur;
            NomUtilisateur = demarrage_.NomUtilisateur;
            break;
        }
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
        AfficherEtatServeur();
        MontrerPrincipaleSeule();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- web service

void TFicheServeurHttp::ActiverServiceWeb(bool force, bool actif)
{
    serveur_->Activation(force, actif);
    BtnActivation->setEnabled(true);
}

void TFicheServeurHttp::BtnActivationClick()
{
    if (!SaisirIdentification(Traduire("EcnServeurPrincipalConnectionAdministrateur"), "SPR", std::string(), false,
                              true))
        return;
    if (ServicePublie != 0)
        serveur_->DesActivationServiceWeb();
    else
        serveur_->ActivationServiceWeb();
}

void TFicheServeurHttp::ImageServeurBloqueClick()
{
    std::string texte, titre;
    if (serveur_->TexteFichiersDefectueux(texte, titre))
        AfficherMessage(true, texte, titre, GenreConfirmation, BoutonValider, nullptr, true);
}

// ---------------------------------------------------------------- state and closing

void TFicheServeurHttp::AfficherEtatServeur()
{
    const bool prete = etape_ == 11 || etape_ == 14;
    LabelNomBase->setText(TexteQt(prete ? NomBaseFlux : std::string()));
    const EtatServeurHttp etat = serveur_ ? serveur_->Etat() : EtatServeurHttp::Arrete;
    const std::string bouton = Traduire(etat == EtatServeurHttp::Arrete ? "EcnprincipalserveurhttpActiverLeServeur"
                                                                        : "EcnPrincipalServeurHttpDesactiverLeServeur");
    BtnActivation->setText(TexteQt(bouton));
    ImageServeurBloque->setVisible(etat == EtatServeurHttp::Bloque);
    LabelEtat2->hide();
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
        break;
    }
}

bool TFicheServeurHttp::FormCloseQuery()
{
    if (FicheNetClient == nullptr || !FicheNetClient->Client.CommunicationActive())
        return true;
    return SaisirIdentification(Traduire("EcnServeurPrincipalConnectionAdministrateur"), "SPR", std::string(), false,
                                true);
}

void TFicheServeurHttp::closeEvent(QCloseEvent *evenement)
{
    if (!FormCloseQuery()) {
        evenement->ignore();
        return;
    }
    evenement->accept();
    QCoreApplication::exit(0);
}
