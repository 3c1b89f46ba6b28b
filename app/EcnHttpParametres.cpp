/*
 * Builds the window of the web publication settings and keeps the stored settings in step with its
 * controls. The constructor creates two tabs, one for direct publication and one for the ENT,
 * fills them from the settings and only then binds the handlers. From there each edit is written
 * at once, without a confirming button. Changes of port or of published space also recompute the
 * URLs shown, and a port change recomputes the two global URLs. While publication runs,
 * VerrouillerPendantPublication disables the port and public address entries.
 */
#include "app/EcnHttpParametres.h"

#include "app/AideFiches.h"
#include "foundation/Traduc.h"
#include "http/settings/KelParametreServeurHTTP.h"
#include "http/settings/SecuriteServiceWeb.h"
#include "widgets/Clx.h"
#include "widgets/Saisies.h"
#include "widgets/VclDialogue.h"
#include "widgets/vclpanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkInterface>
#include <QPushButton>
#include <QTabWidget>

// Both URLs are set by ConstruireUrlsEspaces, when the window is created and at each change of the
// http port.
std::string UrlEspaceProfesseur;
std::string UrlEspaceParent;
// Refers to the window created last; its destructor resets it to null.
TFicheParametres *FicheParametres = nullptr;

using namespace aide_fiches;

namespace {

// The port left out of an http URL, and also the value stored when the http port field is empty.
constexpr char PortParDefaut[] = "80";
constexpr char PortParDefautHttps[] = "443";
constexpr int32_t LongueurMaxIpPublique = 255;
constexpr char CheminProfesseur[] = "professeur";
constexpr char CheminParent[] = "parent";

QCheckBox *CaseACocher(QWidget *parent, const char *nom, const std::string &texte, int x, int y, int largeur)
{
    auto *c = Nomme(new QCheckBox(TexteQt(texte), parent), nom);
    c->setGeometry(x, y, largeur, 20);
    return c;
}

// The first IPv4 address of the machine, its loopback address when it has no other.
std::string PremiereAdresseLocale()
{
    // The first match in the order given by Qt wins, so on a machine with several network cards
    // the address shown depends on that order.
    for (const QHostAddress &a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            return a.toString().toStdString();
    return "127.0.0.1";
}

} // namespace

// The machine's address is read once, here; a later change of network does not alter the labels or
// URLs of an existing window.
TFicheParametres::TFicheParametres(TParametresServeurHTTP &parametres, QWidget *parent)
    : QWidget(parent), parametres_(parametres), adresseMachine_(PremiereAdresseLocale())
{
    setObjectName("FicheParametres");
    setWindowTitle(TexteQt("Param\xE8tres"));
    resize(700, 480);
    PanelParametres = Nomme(new QWidget(this), "PanelParametres");
    PanelParametres->setGeometry(0, 0, 700, 480);
    PageControl1 = Nomme(new QTabWidget(PanelParametres), "PageControl1");
    PageControl1->setGeometry(4, 4, 692, 472);

    // The ENT sheet, active in the form description, comes first.
    TabSheetConnexionENT = Nomme(new QWidget(), "TabSheetConnexionENT");
    // The page is created without a parent; addTab gives it to the tab widget, which then owns it.
    PageControl1->addTab(TabSheetConnexionENT, TexteQt("Connexion \xE0 travers l'ENT"));
    TabSheetConnexionNET = Nomme(new QWidget(), "TabSheetConnexionNET");
    PageControl1->addTab(TabSheetConnexionNET, TexteQt(Traduire("EcnHttpParametresTabSheetConnexionNET")));

    // Publication on the internet.
    QWidget *net = TabSheetConnexionNET;
    GroupBoxParametres = Nomme(new QGroupBox(TexteQt(" Param\xE8tres de publication "), net), "GroupBoxParametres");
    GroupBoxParametres->setGeometry(8, 8, 670, 300);
    QWidget *g = GroupBoxParametres;
    LabelValeurAdresseIP = Etiquette(g, "LabelValeurAdresseIP", adresseMachine_, 10, 22, 300);
    Etiquette(g, "LabelPortHttp", "Num\xE9ro de port http : ", 10, 48, 150);
    PortHttp = Nomme(new QLineEdit(g), "PortHttp");
    PortHttp->setGeometry(160, 46, 70, 22);
    Button1 = Nomme(new QPushButton("?", g), "Button1");
    Button1->setGeometry(236, 46, 22, 22);
    // The literal is cut after \xE9 because the "e" that follows would otherwise be read as part
    // of the hexadecimal escape.
    TexteChangePort = Etiquette(g, "TexteChangePort",
                                "La publication de la base doit \xEAtre arr\xE9t\xE9" "e pour pouvoir modifier le "
                                "num\xE9ro de port",
                                270, 42, 390, 30);
    // Hidden until VerrouillerPendantPublication is called with true, since it explains why the
    // port is greyed.
    TexteChangePort->hide();
    CheckBoxPublierEspaceProfesseur =
        CaseACocher(g, "CheckBoxPublierEspaceProfesseur", "Publier l'espace professeur", 10, 80, 300);
    CheckBoxPublierEspaceParent = CaseACocher(g, "CheckBoxPublierEspaceParent", "Publier l'espace parent", 10, 102, 300);
    // Makes a panel holding a title with the URL label beneath it, and hands that label back
    // through the last parameter. Grouping the two lets MiseAJoursAffichage show or hide them
    // together.
    auto panneauUrl = [g](const char *nom, const char *nomLabel, const std::string &titre, int y, QLabel *&label) {
        auto *p = Nomme(new QWidget(g), nom);
        p->setGeometry(10, y, 650, 40);
        Etiquette(p, "", titre, 0, 0, 650);
        label = Etiquette(p, nomLabel, "", 0, 18, 650);
        return p;
    };
    PanelUrlProfesseur = panneauUrl("PanelUrlProfesseur", "LabelUrlProfesseur",
                                    "URL d'acc\xE8s \xE0 la page d'accueil de l'espace professeur :", 128,
                                    LabelUrlProfesseur);
    PanelUrlParent = panneauUrl("PanelUrlParent", "LabelUrlParent",
                                "URL d'acc\xE8s \xE0 la page d'accueil de l'espace parent :", 170, LabelUrlParent);
    PanelUrlCommune = panneauUrl("PanelUrlCommune", "LabelUrlCommune",
                                 "URL d'acc\xE8s \xE0 la page d'accueil commune :", 212, LabelUrlCommune);
    CheckBoxNePasPublierPageCommune =
        CaseACocher(g, "CheckBoxNePasPublierPageCommune", "Ne pas publier la page commune", 10, 256, 300);
    ButtonInfosCommune = Nomme(new QPushButton(TexteQt("Tester les pages publi\xE9" "es"), g), "ButtonInfosCommune");
    ButtonInfosCommune->setGeometry(420, 254, 240, 24);
    CheckBoxBloquerCache =
        CaseACocher(net, "CheckBoxBloquerCache",
                    "Bloquer la mise en cache des pages depuis un navigateur ou un proxy", 18, 316, 640);
    GroupBoxOptions = Nomme(new QGroupBox(TexteQt(" 0ptions de VARENTO.net "), net), "GroupBoxOptions");
    GroupBoxOptions->setGeometry(8, 344, 670, 90);
    CheckAutoActivation = CaseACocher(GroupBoxOptions, "CheckAutoActivation",
                                      "Activer la publication au lancement du programme", 10, 22, 600);
    CheckBox1 = CaseACocher(GroupBoxOptions, "CheckBox1", Traduire("KelConstIconifierProgr"), 10, 44, 600);
    CheckBoxPublicationPourENT = CaseACocher(GroupBoxOptions, "CheckBoxPublicationPourENT",
                                             Traduire("EcnHttpParametresCheckBoxPublicationPourENT"), 10, 66, 600);
    // VerrouillerPendantPublication later changes only the enabled state of this box, not its
    // visibility.
    CheckBoxPublicationPourENT->hide();
    CheckBoxPublicationPourENT->setEnabled(false);

    // Publication through the ENT.
    QWidget *ent = TabSheetConnexionENT;
    GroupBoxParametrePublication =
        Nomme(new QGroupBox(TexteQt(Traduire("EcnHttpParametresGroupBoxParametrePublication")), ent),
              "GroupBoxParametrePublication");
    GroupBoxParametrePublication->setGeometry(8, 8, 670, 260);
    QWidget *p = GroupBoxParametrePublication;
    LabelAdresseIPWS = Etiquette(p, "LabelAdresseIPWS", Traduire("EcnHttpParametresLabelAdresseIPWS"), 10, 22, 240);
    LabelValeurAdresseIPWS = Etiquette(p, "LabelValeurAdresseIPWS", adresseMachine_, 260, 22, 300);
    Etiquette(p, "LabelPortHttpWS", Traduire("EcnHttpParametresLabelPortHttpWS"), 10, 48, 240);
    PortHttpWS = Nomme(new QLineEdit(p), "PortHttpWS");
    PortHttpWS->setGeometry(260, 46, 70, 22);
    TexteChangePortWS =
        Etiquette(p, "TexteChangePortWS", Traduire("EcnHttpParametresTexteChangePortWS"), 340, 42, 320, 30);
    TexteChangePortWS->hide();
    CheckBoxPublierEspaceProfesseurWS = CaseACocher(p, "CheckBoxPublierEspaceProfesseurWS",
                                                    Traduire("EcnHttpParametresCheckBoxPublierEspaceProfesseurWS"),
                                                    10, 80, 640);
    CheckBoxPublierEspaceParentWS = CaseACocher(p, "CheckBoxPublierEspaceParentWS",
                                                Traduire("EcnHttpParametresCheckBoxPublierEspaceParentWS"), 10, 102,
                                                640);
    Etiquette(p, "LabelIPPublique", Traduire("EcnHttpParametresLabelIPPublique"), 10, 136, 240);
    VekPanelIpPublique = PanneauSaisie(p, "VekPanelIpPublique", 260, 134, 300);
    // The panel's mouse presses are caught by eventFilter, which opens the entry zone over it.
    VekPanelIpPublique->installEventFilter(this);
    Etiquette(p, "LabelPortIPPublique", Traduire("EcnHttpParametresLabelPortIPPublique"), 10, 168, 240);
    PortIPPublique = Nomme(new QLineEdit(p), "PortIPPublique");
    PortIPPublique->setGeometry(260, 166, 70, 22);

    // The settings into the controls, before the handlers are bound.
    PortHttp->setText(TexteQt(parametres_.LireChaine("Port")));
    CheckBoxPublierEspaceProfesseur->setChecked(parametres_.LireBooleen("PublierProfesseur"));
    CheckBoxPublierEspaceParent->setChecked(parametres_.LireBooleen("PublierParent"));
    // The setting says "publish" and the box says "do not publish", hence the negation here and in
    // the click handler.
    CheckBoxNePasPublierPageCommune->setChecked(!parametres_.LireBooleen("PublierPageCommune"));
    PortHttpWS->setText(TexteQt(parametres_.LireChaine("PortWS")));
    CheckBoxPublierEspaceProfesseurWS->setChecked(parametres_.LireBooleen("PublierProfesseurWS"));
    CheckBoxPublierEspaceParentWS->setChecked(parametres_.LireBooleen("PublierParentWS"));
    CheckBoxPublicationPourENT->setChecked(parametres_.LireBooleen("PublierPourENT"));
    VekPanelIpPublique->DefinirCaption(parametres_.LireChaine("IPPublique"));
    // With no public port stored, the http port is taken and written straight away: a Port of 8080
    // gives a PortIPPublique of 8080. Once stored, it no longer follows the http port.
    if (parametres_.LireChaine("PortIPPublique").empty())
        parametres_.EcrireChaine("PortIPPublique", parametres_.LireChaine("Port"));
    PortIPPublique->setText(TexteQt(parametres_.LireChaine("PortIPPublique")));
    CheckBoxBloquerCache->setChecked(parametres_.LireBooleen("BloquerCache"));
    CheckAutoActivation->setChecked(parametres_.LireBooleen("AutoPublication"));
    CheckBox1->setChecked(parametres_.LireBooleen("Iconifier"));
    // These three read the controls, so they come after the fields are filled; the handlers that
    // would otherwise call them are not bound yet.
    MiseAJoursUrl();
    MiseAJoursAffichage();
    ConstruireUrlsEspaces();

    // textChanged also fires when the program changes the text, which PortSaisi relies on when it
    // empties a refused entry.
    connect(PortHttp, &QLineEdit::textChanged, this, [this] { PortHttpChange(); });
    connect(PortHttpWS, &QLineEdit::textChanged, this, [this] { PortHttpWSChange(); });
    connect(PortIPPublique, &QLineEdit::textChanged, this, [this] { PortIPPubliqueChange(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(ButtonInfosCommune, &QPushButton::clicked, this, [this] { ButtonInfosCommuneClick(); });
    // clicked, unlike toggled, is not emitted by setChecked, so code that sets a box does not
    // write the setting.
    connect(CheckAutoActivation, &QCheckBox::clicked, this, [this] { CheckAutopublication(); });
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    connect(CheckBoxBloquerCache, &QCheckBox::clicked, this, [this] { CheckBoxBloquerCacheClick(); });
    connect(CheckBoxPublierEspaceProfesseur, &QCheckBox::clicked, this,
            [this] { CheckBoxPublierEspaceProfesseurClick(); });
    connect(CheckBoxPublierEspaceParent, &QCheckBox::clicked, this, [this] { CheckBoxPublierEspaceParentClick(); });
    connect(CheckBoxNePasPublierPageCommune, &QCheckBox::clicked, this,
            [this] { CheckBoxNePasPublierPageCommuneClick(); });
    connect(CheckBoxPublierEspaceProfesseurWS, &QCheckBox::clicked, this,
            [this] { CheckBoxPublierEspaceProfesseurWSClick(); });
    connect(CheckBoxPublierEspaceParentWS, &QCheckBox::clicked, this,
            [this] { CheckBoxPublierEspaceParentWSClick(); });
    connect(CheckBoxPublicationPourENT, &QCheckBox::clicked, this, [this] { CheckBoxPublicationPourENTClick(); });
    FicheParametres = this;
}

TFicheParametres::~TFicheParametres()
{
    // Shown in the main window, the panel goes with this window all the same.
    if (PanelParametres->parentWidget() != this)
        PanelParametres->setParent(this);
    // Another window may have registered itself since; its reference is then left alone.
    if (FicheParametres == this)
        FicheParametres = nullptr;
}

// Assembles scheme, address, port and path. The port is left out only when it is the default of
// the chosen scheme, and an empty path adds no final slash.
std::string TFicheParametres::ConstruireUrl(const std::string &adresse, const std::string &port,
                                            const std::string &chemin, bool https)
{
    std::string url = (https ? "https://" : "http://") + adresse;
    // Port 443 disappears with https but stays as ":443" with http; port 8080 is written in both
    // cases.
    if (port != (https ? PortParDefautHttps : PortParDefaut))
        url += ":" + port;
    if (!chemin.empty())
        url += "/" + chemin;
    return url;
}

// Unlike the labels, the global URLs carry the path of their space in all cases, whichever boxes
// are ticked.
void TFicheParametres::ConstruireUrlsEspaces()
{
    const std::string port = TexteLatin1(PortHttp->text());
    const bool https = HttpsDemande(parametres_);
    UrlEspaceProfesseur = ConstruireUrl(adresseMachine_, port, CheminProfesseur, https);
    UrlEspaceParent = ConstruireUrl(adresseMachine_, port, CheminParent, https);
}

// A space published alone is shown at the root of the site; when both are published, each gets its
// own path and the root is the common page. The path of one space therefore depends on the box of
// the other: ticking the parents' box moves the teachers' URL from the root to "/professeur".
void TFicheParametres::MiseAJoursUrl()
{
    const std::string port = TexteLatin1(PortHttp->text());
    const bool professeur = CheckBoxPublierEspaceProfesseur->isChecked();
    const bool parent = CheckBoxPublierEspaceParent->isChecked();
    const bool https = HttpsDemande(parametres_);
    // The condition is the other space's box, not this one's; the same holds, reversed, on the
    // next line.
    LabelUrlProfesseur->setText(TexteQt(ConstruireUrl(adresseMachine_, port, parent ? CheminProfesseur : "", https)));
    LabelUrlParent->setText(TexteQt(ConstruireUrl(adresseMachine_, port, professeur ? CheminParent : "", https)));
    LabelUrlCommune->setText(TexteQt(ConstruireUrl(adresseMachine_, port, "", https)));
}

void TFicheParametres::MiseAJoursAffichage()
{
    const bool professeur = CheckBoxPublierEspaceProfesseur->isChecked();
    const bool parent = CheckBoxPublierEspaceParent->isChecked();
    PanelUrlProfesseur->setVisible(professeur);
    PanelUrlParent->setVisible(parent);
    // A common page has a meaning only when there are two spaces to choose between.
    PanelUrlCommune->setVisible(professeur && parent);
}

// Returns the field's text if it is empty or accepted by LireNumeroPort; otherwise empties the
// field and returns an empty string. The text itself is returned as typed; the number read serves
// only for the check.
std::string TFicheParametres::PortSaisi(QLineEdit *champ)
{
    const std::string texte = TexteLatin1(champ->text());
    uint16_t port = 0;
    if (texte.empty() || LireNumeroPort(texte, port))
        return texte;
    // Emptying the field runs its handler again, with the empty text.
    champ->setText(QString());
    return std::string();
}

// An empty or refused entry stores the default port while the field stays empty. The global URLs
// and the labels are rebuilt afterwards because both contain the port.
void TFicheParametres::PortHttpChange()
{
    const std::string port = PortSaisi(PortHttp);
    parametres_.EcrireChaine("Port", port.empty() ? PortParDefaut : port);
    ConstruireUrlsEspaces();
    MiseAJoursUrl();
}

// Has no default, unlike the http port: an emptied field is stored as an empty string.
void TFicheParametres::PortHttpWSChange() { parametres_.EcrireChaine("PortWS", PortSaisi(PortHttpWS)); }

void TFicheParametres::PortIPPubliqueChange()
{
    // An empty value stored here is replaced by the http port the next time the window is built.
    parametres_.EcrireChaine("PortIPPublique", PortSaisi(PortIPPublique));
}

void TFicheParametres::Button1Click()
{
    Message("Si une autre application utilise d\xE9j\xE0 le port 80, r\xE9serv\xE9 par d\xE9" "faut \xE0 la "
            "publication sur internet, vous devez attribuer un nouveau num\xE9ro de port \xE0 VARENTO.net.");
}

void TFicheParametres::ButtonInfosCommuneClick()
{
    const std::string etapes[] = {Traduire("EcnHttpParametresTexteInfoEtape1"),
                                  Traduire("EcnHttpParametresTexteInfoEtape2"),
                                  Traduire("EcnHttpParametresTexteInfoEtape3"),
                                  Traduire("EcnHttpParametresTexteInfoEtape4"),
                                  Traduire("EcnHttpParametresTexteInfoEtape5")};
    std::string texte;
    // A carriage return goes before each step but the first, so the text neither starts nor ends
    // with an empty line.
    for (const std::string &etape : etapes)
        texte += (texte.empty() ? "" : "\r") + etape;
    Message(texte, Traduire("EcnHttpParametresTitreFenetreInformation") + "\r");
}

void TFicheParametres::CheckAutopublication()
{
    parametres_.EcrireBooleen("AutoPublication", CheckAutoActivation->isChecked());
}

void TFicheParametres::CheckBox1Click() { parametres_.EcrireBooleen("Iconifier", CheckBox1->isChecked()); }

void TFicheParametres::CheckBoxBloquerCacheClick()
{
    parametres_.EcrireBooleen("BloquerCache", CheckBoxBloquerCache->isChecked());
}

// Both refreshes are needed: this box decides the visibility of its own URL and of the common one,
// and also the path in the parents' URL.
void TFicheParametres::CheckBoxPublierEspaceProfesseurClick()
{
    parametres_.EcrireBooleen("PublierProfesseur", CheckBoxPublierEspaceProfesseur->isChecked());
    MiseAJoursUrl();
    MiseAJoursAffichage();
}

// Mirrors the teachers' box: the teachers' URL gains or loses its path here.
void TFicheParametres::CheckBoxPublierEspaceParentClick()
{
    parametres_.EcrireBooleen("PublierParent", CheckBoxPublierEspaceParent->isChecked());
    MiseAJoursUrl();
    MiseAJoursAffichage();
}

void TFicheParametres::CheckBoxNePasPublierPageCommuneClick()
{
    parametres_.EcrireBooleen("PublierPageCommune", !CheckBoxNePasPublierPageCommune->isChecked());
}

void TFicheParametres::CheckBoxPublierEspaceProfesseurWSClick()
{
    parametres_.EcrireBooleen("PublierProfesseurWS", CheckBoxPublierEspaceProfesseurWS->isChecked());
}

void TFicheParametres::CheckBoxPublierEspaceParentWSClick()
{
    parametres_.EcrireBooleen("PublierParentWS", CheckBoxPublierEspaceParentWS->isChecked());
}

void TFicheParametres::CheckBoxPublicationPourENTClick()
{
    // The choice is stored first, then the ENT tab appears or disappears to match it.
    parametres_.EcrireBooleen("PublierPourENT", CheckBoxPublicationPourENT->isChecked());
    AfficherOngletENT(CheckBoxPublicationPourENT->isChecked());
}

void TFicheParametres::AfficherOngletENT(bool visible)
{
    // The tab is found through its page rather than by a fixed number, so the order of the tabs
    // can change without touching this line.
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheetConnexionENT), visible);
}

// Stores a public address and shows it in the panel. An empty text is accepted and clears the
// address; any other must pass AdressePubliqueValide. On refusal the user is told and false is
// returned, with the setting and the caption unchanged.
bool TFicheParametres::DefinirIpPublique(const std::string &texte)
{
    if (!texte.empty() && !AdressePubliqueValide(texte)) {
        QApplication::beep();
        Message(Traduire("EcnHttpParametresAdressePubliqueNonValide") + " !");
        return false;
    }
    parametres_.EcrireChaine("IPPublique", texte);
    VekPanelIpPublique->DefinirCaption(texte);
    return true;
}

void TFicheParametres::VekPanelIpPubliqueClick()
{
    // An event filter sees the press before the widget handles it, so the lock set during
    // publication has to be checked here.
    if (!VekPanelIpPublique->isEnabled())
        return;
    // The entry starts from the caption shown and comes back in the same variable; if it is not
    // validated, the variable is dropped and nothing changes.
    std::string texte = VekPanelIpPublique->Caption();
    TypeToucheDeValidation touche = tvAucune;
    if (SaisirDansZone(VekPanelIpPublique->parentWidget(), false, VekPanelIpPublique->geometry(),
                       LongueurMaxIpPublique, true, false, true, ValiderSurRetourOuTabulation, touche, texte))
        DefinirIpPublique(texte);
}

// Called with true when publication starts and with false when it stops. Ports and public address
// are locked along with the ENT choice, and the two notices explain the greyed ports. The boxes
// for the published spaces and for the cache are not touched.
void TFicheParametres::VerrouillerPendantPublication(bool publie)
{
    PortHttp->setEnabled(!publie);
    TexteChangePort->setVisible(publie);
    PortHttpWS->setEnabled(!publie);
    PortIPPublique->setEnabled(!publie);
    TexteChangePortWS->setVisible(publie);
    CheckBoxPublicationPourENT->setEnabled(!publie);
    VekPanelIpPublique->setEnabled(!publie);
}

bool TFicheParametres::eventFilter(QObject *objet, QEvent *evenement)
{
    if (objet == VekPanelIpPublique && evenement->type() == QEvent::MouseButtonPress) {
        VekPanelIpPubliqueClick();
        // Returning true ends the handling of the press; events not matched here go on to the base
        // class.
        return true;
    }
    return QWidget::eventFilter(objet, evenement);
}

void TFicheParametres::closeEvent(QCloseEvent *evenement)
{
    MasquerFiche(*this, evenement);
}
