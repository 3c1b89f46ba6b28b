// The publication settings window: the HTTP port, the spaces published,
// the common page, the page cache, the publication through an ENT (its
// port and spaces, the public address and port of the server), the
// start-up options, and the addresses of the spaces. Every change is
// written at once to "ServeurHTTP.ini"; there is no OK or Cancel.
//
// The main window shows the panel PanelParametres in its own host panel
// after the administrator's login, and locks the port fields, the public
// address and the ENT option while the web service runs
// (VerrouillerPendantPublication).
//
// Port texts are kept only when they are 1 to 65535: another text empties
// its field ("Port" then stores "80", the two others an empty value). The
// public address is taken only when it is an IPv4 address or a host name
// (it is written into the addresses of the parents' frames); another text
// is refused with a message and the stored address stays.
//
// Main thread only.
#pragma once

#include <QWidget>

#include <string>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TParametresServeurHTTP;
class TVekPanel;

// The addresses of the two spaces, as built by the window (for the main window).
extern std::string UrlEspaceProfesseur;
extern std::string UrlEspaceParent;

class TFicheParametres : public QWidget {
public:
    // FormCreate.
    explicit TFicheParametres(TParametresServeurHTTP &parametres, QWidget *parent = nullptr);
    ~TFicheParametres() override;

    // "http://" + address, then ":" + port unless it is "80", then "/" + path
    // when there is one; with `https`, "https://" and the port unless "443".
    static std::string ConstruireUrl(const std::string &adresse, const std::string &port, const std::string &chemin,
                                     bool https = false);
    // The machine's address shown and used in the space addresses.
    const std::string &AdresseMachine() const { return adresseMachine_; }

    void MiseAJoursAffichage();
    void MiseAJoursUrl();
    void PortHttpChange();
    void PortHttpWSChange();
    void PortIPPubliqueChange();
    void Button1Click();
    void ButtonInfosCommuneClick();
    void CheckAutopublication();
    void CheckBox1Click();
    void CheckBoxBloquerCacheClick();
    void CheckBoxPublierEspaceProfesseurClick();
    void CheckBoxPublierEspaceParentClick();
    void CheckBoxNePasPublierPageCommuneClick();
    void CheckBoxPublierEspaceProfesseurWSClick();
    void CheckBoxPublierEspaceParentWSClick();
    void CheckBoxPublicationPourENTClick();
    void VekPanelIpPubliqueClick();
    // The public address typed (what the in-place entry validates).
    bool DefinirIpPublique(const std::string &texte);

    // While the web service runs, the fields that take effect at the next
    // start are disabled and the two notices shown.
    void VerrouillerPendantPublication(bool publie);
    // The tab of the ENT sheet.
    void AfficherOngletENT(bool visible);

    QWidget *PanelParametres;
    QTabWidget *PageControl1;
    QWidget *TabSheetConnexionNET;
    QWidget *TabSheetConnexionENT;
    QGroupBox *GroupBoxParametres;
    QLabel *LabelValeurAdresseIP;
    QLineEdit *PortHttp;
    QPushButton *Button1;
    QLabel *TexteChangePort;
    QCheckBox *CheckBoxPublierEspaceProfesseur;
    QCheckBox *CheckBoxPublierEspaceParent;
    QWidget *PanelUrlProfesseur;
    QLabel *LabelUrlProfesseur;
    QWidget *PanelUrlParent;
    QLabel *LabelUrlParent;
    QWidget *PanelUrlCommune;
    QLabel *LabelUrlCommune;
    QCheckBox *CheckBoxNePasPublierPageCommune;
    QPushButton *ButtonInfosCommune;
    QCheckBox *CheckBoxBloquerCache;
    QGroupBox *GroupBoxParametrePublication;
    QLabel *LabelAdresseIPWS;
    QLabel *LabelValeurAdresseIPWS;
    QLineEdit *PortHttpWS;
    QLabel *TexteChangePortWS;
    QCheckBox *CheckBoxPublierEspaceProfesseurWS;
    QCheckBox *CheckBoxPublierEspaceParentWS;
    TVekPanel *VekPanelIpPublique;
    QLineEdit *PortIPPublique;
    QGroupBox *GroupBoxOptions;
    QCheckBox *CheckAutoActivation;
    QCheckBox *CheckBox1;
    QCheckBox *CheckBoxPublicationPourENT;

protected:
    void closeEvent(QCloseEvent *evenement) override;
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    // Empties the field when its text is no port; answers the text kept.
    std::string PortSaisi(QLineEdit *champ);
    void ConstruireUrlsEspaces();

    TParametresServeurHTTP &parametres_;
    std::string adresseMachine_;
};

// The window while it exists, nullptr otherwise.
extern TFicheParametres *FicheParametres;
