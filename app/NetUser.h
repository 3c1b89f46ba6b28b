// The login dialog: a user code and a password checked against the user
// table that the main server sent (VerifierMotDePasseUtilisateur). The main
// window asks it, for the user "SPR", before the operator changes the
// security settings, starts or stops the web service, or leaves.
//
// The code and the password are typed with in-place entries over their
// panels; the password panel shows one "*" per character. Tests answer the
// dialog from single-shot timers: type into ChampSaisieOuvert(), then
// press OKBtn or CancelBtn.
#pragma once

#include "widgets/Clx.h"

#include <cstdint>
#include <string>

class TVekPanel;
class QLabel;
class QGroupBox;
class QRadioButton;
class QPushButton;

// Modes asked at login.
constexpr uint8_t ModeDemandeModification = 3;
constexpr uint8_t ModeDemandeConsultation = 5;
constexpr int NombreEssaisIdentification = 3;

class TPasswordDlg : public TFicheModale {
public:
    explicit TPasswordDlg(QWidget *parent = nullptr);
    ~TPasswordDlg() override;

    // The user code cannot be changed (its panel takes no entry).
    bool CodeUtilisateurFixe = false;
    // The first entry when shown: the user code, else the password.
    bool SaisieCodeEnPremier = false;

    // FormShow: texts, then the chosen entry.
    void FormShow();
    // The in-place entries over the panels (each answers whether validated).
    bool SaisirCodeUtilisateur();
    bool SaisirMotDePasse();
    // The mode buttons from the typed user code.
    void MettreAJourModes();

    QLabel *Label2;
    TVekPanel *PanelUserName;
    QLabel *Label1;
    TVekPanel *PanelPassword;
    QGroupBox *GrpModeConnection;
    QRadioButton *CB_Modification;
    QRadioButton *CB_Consultation;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

protected:
    void showEvent(QShowEvent *evenement) override;
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    void AfficherMotDePasse();
    void BoutonParDefaut(bool actif);
};

// Dialog state: the user code and the password being entered, the mode
// asked (3 modification, 5 consultation) and the attempts left.
extern std::string CodeUtilisateurSaisi;
extern std::string MotDePasseSaisi;
extern uint8_t ModeConnexionSaisi;
extern int EssaisRestants;

// Asks a user code and a password, up to 3 attempts; True when accepted.
// An empty caption takes "NetUserFormatConnexion" with the program's
// edition and version. With an empty user code that is not fixed the
// dialog starts on the code, else on the password. Cancel answers False;
// OK with an empty user code shows the dialog again without using an
// attempt; a refusal shows "NetUserMotDePasseIncorrect" (wrong password)
// or "NetUserLoginIncorrect" and uses an attempt. The typed password is
// wiped before the answer.
bool SaisirIdentification(const std::string &titre, const std::string &codeUtilisateur,
                          const std::string &motDePasse, bool afficherModes, bool codeUtilisateurFixe);

// The dialog while SaisirIdentification shows it, nullptr otherwise.
extern TPasswordDlg *PasswordDlg;
