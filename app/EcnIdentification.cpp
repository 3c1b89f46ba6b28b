/*
 * Collects the main-server password and hands it over to the connection fields. The window is
 * built once by the constructor, and each display resets it through FormShow, which also schedules
 * the entry. The typed text goes through a masked entry laid over a panel, is kept in capitals in
 * motDePasse_, and leaves for the shared TChampsConnexion in BValiderClick. The step number held
 * in those fields drives the whole exchange: the entry opens at 5 and 6 only, validating sets 7
 * and cancelling sets 0. The unattended path skips the window but joins the same hand-over.
 */
#include "app/EcnIdentification.h"

#include "app/ChampsConnexion.h"
#include "foundation/Collation.h"
#include "foundation/Traduc.h"
#include "foundation/Utilisateurs.h"
#include "link/CryptageClientServeur.h"
#include "link/VclClient.h"
#include "widgets/Saisies.h"
#include "widgets/vclpanel.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

bool StreamBaseRecu = false;
TEcranIdentification *EcranIdentification = nullptr;

namespace {

// Sent to the main server when the login screen comes up for an entry.
constexpr uint32_t CM_LOGIN_REFUSE_VU = 0x30002;
constexpr size_t LongueurMaxNomUtilisateur = 32;

// Shared by the display, the direct call and the mouse press, so that all three ways into the
// entry obey the same rule: 5 and 6 pass, while 4, 7 and 9 do not.
bool EtapeSaisie(uint8_t etape)
{
    return etape == 5 || etape == 6;
}

} // namespace

TEcranIdentification::TEcranIdentification(TChampsConnexion &champs, TIeClient &client, QWidget *parent)
    : TFicheModale(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), champs_(champs),
      client_(client)
{
    setObjectName(QStringLiteral("EcranIdentification"));
    PanelServeurHttp = new TVekPanel(this);
    PanelServeurHttp->setObjectName(QStringLiteral("PanelServeurHttp"));
    PanelServeurHttp->setGeometry(0, 0, 215, 110);
    LabelHttpCode = new QLabel(PanelServeurHttp);
    LabelHttpCode->setObjectName(QStringLiteral("LabelHttpCode"));
    LabelHttpCode->setGeometry(12, 8, 190, 16);
    VekPanelHttpCode = new TVekPanel(PanelServeurHttp);
    VekPanelHttpCode->setObjectName(QStringLiteral("VekPanelHttpCode"));
    VekPanelHttpCode->setGeometry(12, 26, 190, 21);
    LabelHttpMdP = new QLabel(PanelServeurHttp);
    LabelHttpMdP->setObjectName(QStringLiteral("LabelHttpMdP"));
    LabelHttpMdP->setGeometry(12, 56, 190, 16);
    VekPanelHttpMdp = new TVekPanel(PanelServeurHttp);
    VekPanelHttpMdp->setObjectName(QStringLiteral("VekPanelHttpMdp"));
    VekPanelHttpMdp->setGeometry(12, 74, 190, 21);
    for (TVekPanel *panel : {VekPanelHttpCode, VekPanelHttpMdp}) {
        panel->DefinirColor(CouleurBlanche);
        panel->DefinirBevelOuter(bvLowered);
        panel->DefinirAlignment(taLeftJustify);
    }
    TVekPanel1 = new TVekPanel(PanelServeurHttp);
    TVekPanel1->setObjectName(QStringLiteral("TVekPanel"));
    TVekPanel1->setGeometry(0, 104, 215, 6);
    PanelClientComplet = new TVekPanel(this);
    PanelClientComplet->setObjectName(QStringLiteral("PanelClientComplet"));
    PanelClientComplet->setGeometry(0, 110, 215, 120);
    PanelBoutons = new TVekPanel(this);
    PanelBoutons->setObjectName(QStringLiteral("PanelBoutons"));
    PanelBoutons->setGeometry(0, 110, 215, 44);
    BAnnuler = new QPushButton(PanelBoutons);
    BAnnuler->setObjectName(QStringLiteral("BAnnuler"));
    BAnnuler->setGeometry(12, 8, 90, 28);
    BValider = new QPushButton(PanelBoutons);
    BValider->setObjectName(QStringLiteral("BValider"));
    BValider->setGeometry(112, 8, 90, 28);
    BValider->setDefault(true);
    connect(BValider, &QPushButton::clicked, this, [this] { BValiderClick(); });
    connect(BAnnuler, &QPushButton::clicked, this, [this] { BAnnulerClick(); });
    // The filter brings presses on this panel to eventFilter, which opens the entry.
    VekPanelHttpMdp->installEventFilter(this);

    // FormCreate.
    setWindowTitle(TexteQt(Traduire("EcnIdentificationTitreFenetreHttp")));
    LabelHttpCode->setText(TexteQt(Traduire("EcnIdentificationCodeUtilisateur")));
    LabelHttpMdP->setText(TexteQt(Traduire("EcnIdentificationMotDePasse")));
    BAnnuler->setText(TexteQt(Traduire("KelConstAnnuler")));
    BValider->setText(TexteQt(Traduire("KelConstValider")));
    // 110 + 44 = 154 pixels high. PanelClientComplet sits at the same offset of 110 as the buttons
    // and is left out of the sum; FormShow hides it.
    setFixedSize(215, PanelServeurHttp->height() + PanelBoutons->height());
    EcranIdentification = this;
}

TEcranIdentification::~TEcranIdentification()
{
    // The password is cleared explicitly, because the destructor of std::string does not overwrite
    // its characters.
    EffacerTexte(motDePasse_);
    if (EcranIdentification == this)
        EcranIdentification = nullptr;
}

void TEcranIdentification::AfficherMotDePasse()
{
    // One star for each stored character: 12 characters show 12 stars, and an empty password
    // empties the panel.
    VekPanelHttpMdp->DefinirCaption(std::string(motDePasse_.size(), '*'));
}

void TEcranIdentification::showEvent(QShowEvent *evenement)
{
    TFicheModale::showEvent(evenement);
    FormShow();
}

void TEcranIdentification::FormShow()
{
    // The tables and the password are reset at whatever step the screen is shown. Only the entry
    // and the message below depend on the step.
    CreerTableUtilisateurs();
    CreerTableGroupesUtilisateurs();
    PanelClientComplet->hide();
    PanelServeurHttp->show();
    VekPanelHttpCode->DefinirCaption("");
    VekPanelHttpCode->setEnabled(false);
    EffacerTexte(motDePasse_);
    AfficherMotDePasse();
    PanelBoutons->move(0, PanelServeurHttp->height());
    setFixedHeight(PanelServeurHttp->height() + PanelBoutons->height());
    if (EtapeSaisie(champs_.EtapeConnexion())) {
        // The entry returns only once it has ended, so it is posted to the event loop rather than
        // run inside the show event. By the time the timer fires the screen may be hidden or
        // another entry open, hence the second check.
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && ChampSaisieOuvert() == nullptr)
                SaisirMotDePasse();
        });
        TCommunicationTcpClient &tcp = client_.CommunicationTcp();
        tcp.EnvoyerMessage(tcp.AdressePropre(), CM_LOGIN_REFUSE_VU);
    }
}

bool TEcranIdentification::SaisirMotDePasse()
{
    if (!EtapeSaisie(champs_.EtapeConnexion()))
        return false;
    // The entry works on a copy, so an abandoned entry leaves the earlier password as it was.
    std::string texte = motDePasse_;
    TypeToucheDeValidation touche = tvAucune;
    // While the entry runs, Return belongs to it and must not also press the default button, and
    // the login cannot be cancelled underneath it. Both buttons are put back whatever the outcome.
    BValider->setDefault(false);
    BAnnuler->setEnabled(false);
    const bool valide =
        SaisirMotDePasseDansZone(PanelServeurHttp, false, VekPanelHttpMdp->geometry(),
                                 static_cast<int32_t>(LongueurMaxMotDePasseServeur), false, false,
                                 ValiderSurRetourOuTabulation, touche, texte);
    BAnnuler->setEnabled(true);
    BValider->setDefault(true);
    if (valide) {
        EffacerTexte(motDePasse_);
        // Cut first, then put in capitals: "secret-long-de-16" has 17 characters and is kept as
        // "SECRET-LONG-".
        motDePasse_ = MajusculesLatin1(std::string_view(texte).substr(0, LongueurMaxMotDePasseServeur));
    }
    EffacerTexte(texte);
    AfficherMotDePasse();
    return valide;
}

void TEcranIdentification::BValiderClick()
{
    TerminerSaisieEnCours(false);
    StreamBaseRecu = false;
    champs_.CodeUtilisateur = "INV";
    // Both passwords are wiped before MotDePasse2 is filled; in the other order the new password
    // would be lost.
    champs_.EffacerMotsDePasse();
    champs_.NomUtilisateur = VekPanelHttpCode->Caption().substr(0, LongueurMaxNomUtilisateur);
    champs_.MotDePasse2 = motDePasse_;
    // The screen keeps no copy once the identity is handed over.
    EffacerTexte(motDePasse_);
    client_.ModeConnexionDemande = DemandeInvite;
    // The step is set last, so that anything reacting to step 7 finds the identity complete.
    champs_.DefinirEtapeConnexion(7);
}

void TEcranIdentification::BAnnulerClick()
{
    TerminerSaisieEnCours(true);
    // Step 0 is in place before the modal result ends the screen, so code waiting on the screen
    // already reads the cancelled state.
    champs_.DefinirEtapeConnexion(0);
    DefinirModalResult(2);
}

void TEcranIdentification::ValiderMotDePasse(const std::string &motDePasse)
{
    // Unlike SaisirMotDePasse, this does not look at the step: the caller chooses the moment.
    EffacerTexte(motDePasse_);
    motDePasse_ = MajusculesLatin1(std::string_view(motDePasse).substr(0, LongueurMaxMotDePasseServeur));
    AfficherMotDePasse();
    BValiderClick();
}

bool TEcranIdentification::eventFilter(QObject *objet, QEvent *evenement)
{
    // The press of any mouse button counts. The entry is posted, so that this event is finished
    // before the entry starts its own wait.
    if (objet == VekPanelHttpMdp && evenement->type() == QEvent::MouseButtonPress) {
        // A press that ends an entry does nothing else.
        if (ChampSaisieOuvert() != nullptr)
            TerminerSaisieEnCours(false);
        else if (EtapeSaisie(champs_.EtapeConnexion()))
            QTimer::singleShot(0, this, [this] { SaisirMotDePasse(); });
        // The press stops here even at a step where nothing opens.
        return true;
    }
    return TFicheModale::eventFilter(objet, evenement);
}
