/*
 * Asks for a user code, a password and a connection mode in a modal dialog, and checks them
 * against the known users for a limited number of attempts. SaisirIdentification fills the global
 * variables, shows the dialog and verifies what was typed each time it closes with OK. The dialog
 * writes its entries straight into those globals, so only one identification can run at a time.
 * The panels merely display: a click, or the opening of the dialog, starts an entry placed over
 * them, and that entry runs its own event loop. For this reason entries are started through
 * zero-delay timers and ended before the dialog closes.
 */
#include "app/NetUser.h"

#include "foundation/Collation.h"
#include "foundation/Traduc.h"
#include "foundation/Utilisateurs.h"
#include "foundation/Version.h"
#include "link/CryptageClientServeur.h"
#include "widgets/Saisies.h"
#include "widgets/VclDialogue.h"
#include "widgets/vclpanel.h"

#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <initializer_list>

// This and ModeConnexionSaisi keep their last value when SaisirIdentification returns, even after
// a refusal, whereas MotDePasseSaisi is erased.
std::string CodeUtilisateurSaisi;
std::string MotDePasseSaisi;
uint8_t ModeConnexionSaisi = ModeDemandeConsultation;
int EssaisRestants = NombreEssaisIdentification;
// Points to a local variable of SaisirIdentification, so it is valid only while that function
// runs.
TPasswordDlg *PasswordDlg = nullptr;

namespace {

// The mode group starts at x = 216, so a width of 214 leaves it outside the window without hiding
// it; 216 + 158 plus a margin of 8 gives 382.
constexpr int LargeurAvecModes = 382;
constexpr int LargeurSansModes = 214;
constexpr int32_t LongueurMaxCode = 3;
constexpr int32_t LongueurMaxMotDePasseSaisi = 32;


// The panel only shows a caption. Its geometry also serves as the zone where the entry field
// opens.
TVekPanel *PanneauSaisie(QWidget *parent, const char *nom, const QRect &place)
{
    auto *panel = new TVekPanel(parent);
    panel->setObjectName(QString::fromLatin1(nom));
    panel->setGeometry(place);
    panel->DefinirColor(CouleurBlanche);
    panel->DefinirBevelOuter(bvLowered);
    panel->DefinirAlignment(taLeftJustify);
    return panel;
}

} // namespace

// The texts given here are provisional: FormShow replaces the labels and button texts by the
// translated ones. The radio buttons get their text only there.
TPasswordDlg::TPasswordDlg(QWidget *parent) : TFicheModale(parent)
{
    setObjectName(QStringLiteral("PasswordDlg"));
    setWindowTitle(QStringLiteral("Connexion"));
    QFont police = font();
    police.setBold(true);
    setFont(police);

    Label2 = new QLabel(QString::fromLatin1("Code de l'utilisateur :"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(10, 8, 194, 16);
    PanelUserName = PanneauSaisie(this, "PanelUserName", QRect(10, 26, 194, 21));
    Label1 = new QLabel(QStringLiteral("Mot de passe :"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(10, 54, 194, 16);
    PanelPassword = PanneauSaisie(this, "PanelPassword", QRect(10, 72, 194, 21));
    GrpModeConnection = new QGroupBox(QStringLiteral(" Mode de connexion "), this);
    GrpModeConnection->setObjectName(QStringLiteral("GrpModeConnection"));
    GrpModeConnection->setGeometry(216, 8, 158, 85);
    CB_Modification = new QRadioButton(GrpModeConnection);
    CB_Modification->setObjectName(QStringLiteral("CB_Modification"));
    CB_Modification->setGeometry(10, 24, 140, 20);
    CB_Modification->setChecked(true);
    CB_Consultation = new QRadioButton(GrpModeConnection);
    CB_Consultation->setObjectName(QStringLiteral("CB_Consultation"));
    CB_Consultation->setGeometry(10, 52, 140, 20);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(20, 104, 80, 27);
    CancelBtn = new QPushButton(QStringLiteral("Annuler"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(114, 104, 80, 27);
    BoutonParDefaut(true);
    setFixedSize(LargeurAvecModes, 142);

    // The entry in progress is ended first, so that what was typed is in the globals before the
    // modal result lets SaisirIdentification read them.
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        TerminerSaisieEnCours(false);
        DefinirModalResult(1);
    });
    connect(CancelBtn, &QPushButton::clicked, this, [this] {
        TerminerSaisieEnCours(true);
        DefinirModalResult(2);
    });
    // `clicked` reports the user's clicks and not calls to setChecked, which is why
    // MettreAJourModes has to set ModeConnexionSaisi itself.
    connect(CB_Modification, &QRadioButton::clicked, this, [] { ModeConnexionSaisi = ModeDemandeModification; });
    connect(CB_Consultation, &QRadioButton::clicked, this, [] { ModeConnexionSaisi = ModeDemandeConsultation; });
    // Every control's mouse-down ends the entry in progress.
    for (QWidget *controle : {static_cast<QWidget *>(this), static_cast<QWidget *>(Label1),
                              static_cast<QWidget *>(Label2), static_cast<QWidget *>(PanelUserName),
                              static_cast<QWidget *>(PanelPassword), static_cast<QWidget *>(GrpModeConnection),
                              static_cast<QWidget *>(CB_Modification), static_cast<QWidget *>(CB_Consultation),
                              static_cast<QWidget *>(OKBtn), static_cast<QWidget *>(CancelBtn)})
        controle->installEventFilter(this);
}

TPasswordDlg::~TPasswordDlg()
{
    if (PasswordDlg == this)
        PasswordDlg = nullptr;
}

// Switched off while an entry is open: Return validates the entry and must not press OK at the
// same time. Cancel never becomes the default button.
void TPasswordDlg::BoutonParDefaut(bool actif)
{
    OKBtn->setAutoDefault(actif);
    OKBtn->setDefault(actif);
    CancelBtn->setAutoDefault(false);
}

void TPasswordDlg::AfficherMotDePasse()
{
    // One star per byte of the text; the password itself never goes into the caption.
    PanelPassword->DefinirCaption(std::string(MotDePasseSaisi.size(), '*'));
}

void TPasswordDlg::showEvent(QShowEvent *evenement)
{
    TFicheModale::showEvent(evenement);
    FormShow();
}

// Runs at each show event, so when the dialog comes back after a refused attempt it takes up the
// current values of the globals and starts an entry again.
void TPasswordDlg::FormShow()
{
    // The caption given by SaisirIdentification stays; without one the title of the dialog.
    if (windowTitle().isEmpty())
        setWindowTitle(TexteQt(Traduire("NetUserTitreFenetre")));
    Label2->setText(TexteQt(Traduire("NetUserCode") + " :"));
    Label1->setText(TexteQt(Traduire("NetUserMotDePasse") + " :"));
    GrpModeConnection->setTitle(TexteQt(Traduire("NetUserModeConnection")));
    CB_Modification->setText(TexteQt(Traduire("NetUserModification")));
    CB_Consultation->setText(TexteQt(Traduire("NetUserConsultation")));
    OKBtn->setText(TexteQt(Traduire("NetUserValider")));
    CancelBtn->setText(TexteQt(Traduire("NetUserAnnuler")));
    PanelUserName->DefinirCaption(CodeUtilisateurSaisi);
    AfficherMotDePasse();
    // The entry starts once the dialog is up (it runs its own event loop).
    const bool code = SaisieCodeEnPremier;
    QTimer::singleShot(0, this, [this, code] {
        // Checked when the timer fires, not when it is set: in between, the dialog may have closed
        // or a click may have opened an entry.
        if (!isVisible() || ChampSaisieOuvert() != nullptr)
            return;
        if (code)
            SaisirCodeUtilisateur();
        else
            SaisirMotDePasse();
    });
}

bool TPasswordDlg::SaisirCodeUtilisateur()
{
    if (CodeUtilisateurFixe)
        return false;
    // The entry works on a copy, so a cancelled one leaves the previous code in place.
    std::string texte = CodeUtilisateurSaisi;
    TypeToucheDeValidation touche = tvAucune;
    BoutonParDefaut(false);
    const bool valide = SaisirDansZone(this, false, PanelUserName->geometry(), LongueurMaxCode, true, false, false,
                                       ValiderSurRetourOuTabulation, touche, texte);
    BoutonParDefaut(true);
    if (!valide)
        return false;
    CodeUtilisateurSaisi = texte;
    PanelUserName->DefinirCaption(texte);
    // Must follow the assignment above, because the modes are looked up from CodeUtilisateurSaisi.
    MettreAJourModes();
    // Return or a forward tab leads on to the password; an entry ended in another way, such as by
    // a mouse press, does not. The timer lets this entry finish before the next one opens.
    if (touche == tvRetour || touche == tvTabulationAvant)
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && ChampSaisieOuvert() == nullptr)
                SaisirMotDePasse();
        });
    return true;
}

bool TPasswordDlg::SaisirMotDePasse()
{
    std::string texte = MotDePasseSaisi;
    TypeToucheDeValidation touche = tvAucune;
    BoutonParDefaut(false);
    const bool valide = SaisirMotDePasseDansZone(this, false, PanelPassword->geometry(), LongueurMaxMotDePasseSaisi,
                                                 false, false, ValiderSurRetourOuTabulation, touche, texte);
    BoutonParDefaut(true);
    if (valide) {
        // The old password is erased before it is replaced, and the working copy below is erased
        // whether the entry was validated or not.
        EffacerTexte(MotDePasseSaisi);
        MotDePasseSaisi = texte;
    }
    EffacerTexte(texte);
    AfficherMotDePasse();
    return valide;
}

// An unknown code, or "SPR" in any case, forces modification and disables both choices. A known
// user whose ConsultationSeule is not 0 is left with consultation only; for the others the current
// choice stays. The search must come first, since it places the table on the user that Courant()
// reads.
void TPasswordDlg::MettreAJourModes()
{
    const bool connu = ChercherUtilisateurParCode(CodeUtilisateurSaisi);
    if (connu && !TextesEgauxSansCasse(CodeUtilisateurSaisi, "SPR")) {
        CB_Modification->setEnabled(TableUtilisateurs.Courant().ConsultationSeule == 0);
        CB_Consultation->setEnabled(true);
    } else {
        CB_Modification->setChecked(true);
        CB_Modification->setEnabled(false);
        CB_Consultation->setEnabled(false);
    }
    // Can only be true for a known user limited to consultation, since the other branch disables
    // both buttons. Checking this button unchecks its neighbour in the same group.
    if (!CB_Modification->isEnabled() && CB_Consultation->isEnabled())
        CB_Consultation->setChecked(true);
    ModeConnexionSaisi = CB_Consultation->isChecked() ? ModeDemandeConsultation : ModeDemandeModification;
}

bool TPasswordDlg::eventFilter(QObject *objet, QEvent *evenement)
{
    if (evenement->type() == QEvent::MouseButtonPress) {
        // A press that ends an entry does nothing else.
        if (ChampSaisieOuvert() != nullptr) {
            TerminerSaisieEnCours(false);
            // Only the two panels swallow the press. Elsewhere it goes on to the control, so one
            // click on OK ends the entry and also presses the button.
            return objet == PanelUserName || objet == PanelPassword;
        }
        // With a fixed code the press falls through to the base class and no entry opens.
        if (objet == PanelUserName && !CodeUtilisateurFixe) {
            QTimer::singleShot(0, this, [this] { SaisirCodeUtilisateur(); });
            return true;
        }
        if (objet == PanelPassword) {
            QTimer::singleShot(0, this, [this] { SaisirMotDePasse(); });
            return true;
        }
    }
    return TFicheModale::eventFilter(objet, evenement);
}

bool SaisirIdentification(const std::string &titre, const std::string &codeUtilisateur,
                          const std::string &motDePasse, bool afficherModes, bool codeUtilisateurFixe)
{
    TPasswordDlg dialogue;
    PasswordDlg = &dialogue;
    dialogue.CodeUtilisateurFixe = codeUtilisateurFixe;
    if (!titre.empty()) {
        dialogue.setWindowTitle(TexteQt(titre));
    } else {
        TypeVersion version;
        RemplirVersionProgramme(version);
        dialogue.setWindowTitle(TexteQt(FormaterTexte(Traduire("NetUserFormatConnexion"),
                                                 {version.Nom, std::to_string(version.Numero1),
                                                  std::to_string(version.Numero2), std::to_string(version.Numero3),
                                                  std::to_string(version.Numero4)})));
    }
    dialogue.setFixedWidth(afficherModes ? LargeurAvecModes : LargeurSansModes);
    CodeUtilisateurSaisi = codeUtilisateur;
    EffacerTexte(MotDePasseSaisi);
    MotDePasseSaisi = motDePasse;
    ModeConnexionSaisi = ModeDemandeConsultation;
    dialogue.PanelUserName->DefinirCaption(codeUtilisateur);
    // Replaces the mode set just above by the one the buttons show: with an unknown code that is
    // modification.
    dialogue.MettreAJourModes();
    dialogue.SaisieCodeEnPremier = codeUtilisateur.empty() && !codeUtilisateurFixe;

    bool accepte = false;
    EssaisRestants = NombreEssaisIdentification;
    // Only a failed verification uses up an attempt. OK with an empty code shows the dialog again
    // at no cost, and any result other than 1 leaves the loop with a refusal.
    while (EssaisRestants > 0) {
        if (dialogue.MontrerModal() != 1)
            break;
        if (CodeUtilisateurSaisi.empty())
            continue;
        TypeResultatReponseLogin raison = LoginOk;
        if (VerifierMotDePasseUtilisateur(CodeUtilisateurSaisi, MotDePasseSaisi, raison)) {
            accepte = true;
            break;
        }
        AfficherMessage(true,
                        raison == MotDePasseIncorrect ? Traduire("NetUserMotDePasseIncorrect")
                                                      : Traduire("NetUserLoginIncorrect"),
                        "", GenreInformation, BoutonValider, nullptr, true);
        // After a failure the entry restarts at the code, even if one was supplied by the caller,
        // unless that code is fixed; then only the password is asked for again.
        dialogue.SaisieCodeEnPremier = !codeUtilisateurFixe;
        --EssaisRestants;
    }
    // Reached on success, cancellation and exhausted attempts alike, so the caller never finds the
    // password in the global.
    EffacerTexte(MotDePasseSaisi);
    PasswordDlg = nullptr;
    return accepte;
}
