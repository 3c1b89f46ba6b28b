// The security settings window: quarantine of suspect addresses and its
// duration, refusal of public proxies, the privileged addresses (never
// treated as suspect), the daily trace of typed grades and appreciations,
// two buttons that open the server's own connection pages in a local
// browser, and, on the ENT sheet, the account and the allowed address of
// the ENT that calls the SOAP service, with its full connection journal.
// Every change is applied at once; there is no OK or Cancel.
//
// The local browser is started without a shell, its arguments a vector:
// the program named by NavigateurLocal and the address
// "http://127.0.0.1[:port]/page" ("https://" when the settings name the
// certificate of HTTPS), the port being the setting "Port" when it is a port
// number (nothing is started otherwise). The window does not wait
// for the browser, and says nothing when it cannot be started.
//
// The ENT password is typed masked, never shown, and kept only in its
// scrambled form (the password block of the user "ENT").
//
// Main thread only.
#pragma once

#include "foundation/Crochets.h"
#include "foundation/Cryptage.h"

#include <QWidget>

#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class TParametresServeurHTTP;
class TVekPanel;
class TVekSortedStringList;

// The quarantine durations, in the order of the list (the setting keeps the index).
constexpr int NombreDureesQuarantaine = 7;

// What the window tells the SOAP endpoint of the ENT account (each skipped while unset).
struct CrochetsCompteENT {
    Crochet<void(const BlocMotDePasse &motDePasse)>
        DefinirMotDePasse{"FicheParametresSecurite.Crochets.DefinirMotDePasse"};
    Crochet<void(const std::string &identifiant)>
        DefinirIdentifiant{"FicheParametresSecurite.Crochets.DefinirIdentifiant"};
    Crochet<void(const std::string &adresse)>
        DefinirAdresseAutorisee{"FicheParametresSecurite.Crochets.DefinirAdresseAutorisee"};
    // The main server is told that the users changed.
    Crochet<void()> SignalerUtilisateursModifies{"FicheParametresSecurite.Crochets.SignalerUtilisateursModifies"};
    // Whether the web service listens (the browser buttons need it).
    Crochet<bool()> ServiceWebActif{"FicheParametresSecurite.Crochets.ServiceWebActif"};
};

// Starts a program with one argument, without a shell and without waiting
// for it; False when it could not be started.
bool DemarrerProgramme(const std::string &programme, const std::string &argument);

class TFicheParametresSecurite : public QWidget {
public:
    // FormCreate.
    explicit TFicheParametresSecurite(TParametresServeurHTTP &parametres, QWidget *parent = nullptr);
    ~TFicheParametresSecurite() override;

    CrochetsCompteENT Crochets;
    // The local browser program.
    std::string NavigateurLocal;
    // How the browser is started (DemarrerProgramme unless replaced).
    std::function<bool(const std::string &programme, const std::string &url)> LancerNavigateur;

    // "http://127.0.0.1", ":" + port unless it is "80", "/" + path when
    // there is one; with `https`, "https://" and the port unless "443";
    // empty when the port is no port number.
    static std::string ConstruireUrl(const std::string &port, const std::string &chemin, bool https = false);

    void CheckBoxDesactiverQuarantaineIP();
    void CheckBoxDesactiverQuarantaineProxy();
    void ComboBoxInterdireIPChange();
    void ButtonIPClick();
    void ButtonProxyClick();
    void CheckBoxfichiersaisiesClick();
    void CheckBoxLogWebServiceClick();
    void ButtonRemplacerMdPClick();
    void VekPanelMotDePasseWSClick();
    void VekPanelIdentifiantWSClick();
    void VekPanelAdresseIPENTWSClick();
    // Whether the sheet may change now (nothing is being typed).
    bool PageControl1Changing();

    // The identifier typed, the password typed (wiped afterwards), the allowed address typed.
    void DefinirIdentifiantWS(const std::string &identifiant);
    void DefinirMotDePasseWS(std::string &motDePasse);
    void DefinirAdresseIPENTWS(const std::string &adresse);
    // A privileged address typed over a row (0 for a new one); False when refused.
    bool SaisirAdressePrivilegiee(int32_t rangee, const std::string &texte);
    void SupprimerAdressePrivilegiee(int32_t rangee);
    void RafraichirListeAdressesPrivilegiees();

    // For the main window.
    void ActiverBoutonsConsultation(bool actif);
    void ActualiserBoutonsConsultation();
    void AfficherMotDePasseWS();
    void AfficherCompteWebService();
    void VerrouillerPendantPublication(bool publie);
    void AfficherOngletENT(bool visible);

    QWidget *PanelParametresSecurite;
    QTabWidget *PageControl1;
    QWidget *TabSheetConnexionNET;
    QWidget *TabSheetConnexionENT;
    QCheckBox *CheckBoxInterdireIP;
    QLabel *LabelTexteIP;
    QComboBox *ComboBoxInterdireIP;
    QPushButton *ButtonIP;
    QPushButton *ButtonUtilisateur;
    QLabel *LabelInformationIP1;
    QLabel *LabelInformationIP2;
    QLabel *Label1;
    TVekSortedStringList *ListeAdressesPrivilegiees;
    QCheckBox *CheckBoxInterdireProxy;
    QLabel *LabelTexteProxy;
    QCheckBox *CheckBoxfichiersaisies;
    QLabel *LabelIPautoriserENT;
    TVekPanel *VekPanelAdresseIPENTWS;
    QLabel *TexteChangeIdMdPAdresseWS;
    QGroupBox *GroupBoxIdentifiantEnt;
    QLabel *LabelIdentifiant;
    TVekPanel *VekPanelIdentifiantWS;
    QLabel *LabelMotDePasse;
    TVekPanel *VekPanelMotDePasseWS;
    QPushButton *ButtonRemplacerMdP;
    QCheckBox *CheckBoxLogWebService;

protected:
    void closeEvent(QCloseEvent *evenement) override;
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    void InitialiserListeAdressesPrivilegiees();
    void OuvrirPage(const char *page);
    bool SaisirSurPanneau(TVekPanel *panneau, int32_t longueurMax, bool masque, std::string &texte);
    void SignalerUtilisateursModifies();

    TParametresServeurHTTP &parametres_;
    bool remplacementMotDePasse_ = false;
    int ongletCourant_ = 0;
    // The row of the privileged-address list the list is on (1-based), and its saved positions.
    int32_t rangeeCourante_ = 0;
    std::vector<int32_t> rangeesSauvees_;
};

// The window while it exists, nullptr otherwise.
extern TFicheParametresSecurite *FicheParametresSecurite;
