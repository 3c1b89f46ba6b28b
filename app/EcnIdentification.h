// The main-server login screen: the password with which this program logs
// in to the main server, typed during the connection steps.
//
// The main window shows it at step 5 (or 6) and hides it at step 9; on
// display it empties the user and group tables and, at step 5 or 6, opens
// the password entry and sends message 0x30002 to the main server.
// Validating hands the identity to the main window's connection fields
// (user code "INV", the password typed, in capitals) and sets step 7;
// cancelling sets step 0. The unattended start fills it without showing
// it: ValiderMotDePasse.
#pragma once

#include "widgets/Clx.h"

#include <cstdint>
#include <string>

class TChampsConnexion;
class TIeClient;
class TVekPanel;
class QLabel;
class QPushButton;

constexpr size_t LongueurMaxMotDePasseServeur = 12;

// Set by the link data module when a base stream has been read; the
// login screen clears it when the identity is validated.
extern bool StreamBaseRecu;

class TEcranIdentification : public TFicheModale {
public:
    // FormCreate. The connection fields and the client component must
    // outlive the screen.
    TEcranIdentification(TChampsConnexion &champs, TIeClient &client, QWidget *parent = nullptr);
    ~TEcranIdentification() override;

    // FormShow (run when the screen is shown).
    void FormShow();
    // VekPanelHttpMdp clicked: the masked entry, only at steps 5 and 6.
    // Answers whether a password was validated.
    bool SaisirMotDePasse();
    // Stores the identity in the connection fields and sets step 7.
    void BValiderClick();
    // Step 0.
    void BAnnulerClick();
    // The unattended login: takes the password as if typed (capitals, at
    // most 12 characters), then BValiderClick. The screen need not be shown.
    void ValiderMotDePasse(const std::string &motDePasse);

    // The password typed (capitals, at most 12 characters; wiped once handed over).
    const std::string &MotDePasse() const { return motDePasse_; }

    TVekPanel *PanelServeurHttp;
    QLabel *LabelHttpCode;
    QLabel *LabelHttpMdP;
    TVekPanel *VekPanelHttpCode;
    TVekPanel *VekPanelHttpMdp;
    TVekPanel *TVekPanel1;
    TVekPanel *PanelClientComplet;
    TVekPanel *PanelBoutons;
    QPushButton *BAnnuler;
    QPushButton *BValider;

protected:
    void showEvent(QShowEvent *evenement) override;
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    void AfficherMotDePasse();

    TChampsConnexion &champs_;
    TIeClient &client_;
    std::string motDePasse_;
};

// The login screen while it exists, nullptr otherwise.
extern TEcranIdentification *EcranIdentification;
