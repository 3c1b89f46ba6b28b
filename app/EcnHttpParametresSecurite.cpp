/*
 * Builds the security settings panel, fills it from the stored settings, then writes each change
 * at once to its store. Tick boxes, the quarantine length and the authorised ENT address go to the
 * settings object, privileged addresses to their own table, and the ENT name and password to the
 * user table. Optional hooks in Crochets pass the ENT values on and tell whether the web service
 * runs. The address list draws itself through callbacks that share one current rank,
 * rangeeCourante_, counted from 1. The panel can be shown inside another window, and the
 * destructor takes it back.
 */
#include "app/EcnHttpParametresSecurite.h"

#include "app/AideFiches.h"
#include "app/EcnHttpParametres.h"
#include "base/ToutesTables.h"
#include "foundation/Octets.h"
#include "foundation/Traduc.h"
#include "foundation/Utilisateurs.h"
#include "http/settings/KelHttpAdressesPrivilegiees.h"
#include "http/settings/KelParametreServeurHTTP.h"
#include "http/settings/SecuriteServiceWeb.h"
#include "link/CryptageClientServeur.h"
#include "widgets/ServeurWebOccupe.h"
#include "tables/KelDroitsUtilisateur.h"
#include "widgets/Clx.h"
#include "widgets/Saisies.h"
#include "widgets/VCLStLst.h"
#include "widgets/VclDialogue.h"
#include "widgets/VclFanto.h"
#include "widgets/vclliste.h"
#include "widgets/vclpanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <memory>
#include <vector>

// Handed to posix_spawnp so that the browser inherits this process's environment, such as the
// display it has to open on.
extern char **environ;

// Set as the last act of the constructor, so whoever finds it non-null sees a window whose
// controls are all built and filled.
TFicheParametresSecurite *FicheParametresSecurite = nullptr;

using namespace aide_fiches;

namespace {

constexpr char NavigateurParDefaut[] = "konqueror";
constexpr char AdresseLocale[] = "127.0.0.1";
constexpr char PageListeNoire[] = "blacklistencours.htm";
constexpr char PageConnexions[] = "connexionencours.htm";
constexpr char CodeUtilisateurENT[] = "ENT";
constexpr char MotDePasseMasque[] = "********";
// Only marks that a password exists. AfficherMotDePasseWS then turns it into MotDePasseMasque, so
// the panel shows neither the password nor its length.
constexpr char MotDePasseExistant[] = "*";
constexpr int32_t LongueurMaxAdresse = 15;
constexpr int32_t LongueurMaxIdentifiantWS = 32;
constexpr int32_t LongueurMaxAdresseENT = 32;
constexpr int32_t LargeurColonneAdresses = 100;
// The first address stands in grid row 2, so its rank in the table is row - 2 + 1 = 1.
constexpr int32_t RangeesFixes = 2;          // titles, then the row of a new address
constexpr int32_t RangeeCreation = 1;        // grid row of a new address
constexpr int32_t TaillePoliceFantome = 8;
constexpr int IntervalleRecuperationMs = 1000;

// The position in this array is the value stored in "DureeQuarantaineIPSuspecte": 4 means "1
// heure". Inserting or reordering entries would change the meaning of settings already saved.
const char *const DureesQuarantaine[NombreDureesQuarantaine] = {
    "1 minute", "5 minutes", "10 minutes", "30 minutes", "1 heure", "12 heures", "1 jour"};

// The child is reaped once it has ended, so that it leaves no zombie.
void Recuperer(pid_t pid)
{
    // The application owns the timer, so the polling goes on even if the settings window is
    // destroyed before the browser ends.
    auto *minuterie = new QTimer(QCoreApplication::instance());
    QObject::connect(minuterie, &QTimer::timeout, minuterie, [minuterie, pid] {
        int etat = 0;
        // WNOHANG makes waitpid return at once: 0 while the child still runs, its pid once reaped,
        // -1 on error. The last two both end the polling, so an error cannot leave the timer
        // running for good.
        if (::waitpid(pid, &etat, WNOHANG) != 0) {
            minuterie->stop();
            // Deletion is deferred because this code runs inside the timer's own signal.
            minuterie->deleteLater();
        }
    });
    minuterie->start(IntervalleRecuperationMs);
}

} // namespace

// The default value of LancerNavigateur. True means that the child was started, not that the
// browser managed to show the page; the call does not wait for it.
bool DemarrerProgramme(const std::string &programme, const std::string &argument)
{
    if (programme.empty())
        return false;
    // No shell is involved, so the argument reaches the program as one piece and needs no quoting.
    // The casts only satisfy the C signature, and the null pointer ends the argument list.
    std::vector<char *> arguments{const_cast<char *>(programme.c_str()), const_cast<char *>(argument.c_str()),
                                  nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number itself, so any value other than 0 is a failure and pid
    // must not be used.
    if (::posix_spawnp(&pid, programme.c_str(), nullptr, nullptr, arguments.data(), environ) != 0)
        return false;
    // Reaping relies on a timer owned by the application object, so it is set up only when there
    // is one.
    if (QCoreApplication::instance() != nullptr)
        Recuperer(pid);
    return true;
}

// The order matters: controls are built, then filled from the settings, and only then connected,
// so that loading the values does not write them back.
TFicheParametresSecurite::TFicheParametresSecurite(TParametresServeurHTTP &parametres, QWidget *parent)
    : QWidget(parent), NavigateurLocal(NavigateurParDefaut), LancerNavigateur(DemarrerProgramme),
      parametres_(parametres)
{
    setObjectName("FicheParametresSecurite");
    setWindowTitle(TexteQt("Param\xE8tres"));
    resize(700, 520);
    // All the controls live under this one panel rather than directly in the window, so a host can
    // show the whole by changing a single parent.
    PanelParametresSecurite = Nomme(new QWidget(this), "PanelParametresSecurite");
    PanelParametresSecurite->setGeometry(0, 0, 700, 520);
    auto *titre = Nomme(new TVekPanel(PanelParametresSecurite), "PanelTitre");
    titre->setGeometry(4, 4, 692, 24);
    titre->DefinirCaption("Param\xE8tres de s\xE9" "curit\xE9");
    PageControl1 = Nomme(new QTabWidget(PanelParametresSecurite), "PageControl1");
    PageControl1->setGeometry(4, 32, 692, 484);

    // The ENT sheet, active in the form description, comes first.
    TabSheetConnexionENT = Nomme(new QWidget(), "TabSheetConnexionENT");
    // The page is created without a parent; addTab gives it to the tab widget, which then owns it.
    PageControl1->addTab(TabSheetConnexionENT, TexteQt(Traduire("EcnHttpParametresSecuriteTabSheetConnexionENT")));
    TabSheetConnexionNET = Nomme(new QWidget(), "TabSheetConnexionNET");
    PageControl1->addTab(TabSheetConnexionNET, TexteQt("Connexion \xE0 VARENTO.net"));

    QWidget *net = TabSheetConnexionNET;
    CheckBoxInterdireIP =
        Nomme(new QCheckBox(TexteQt("Suspendre la connexion des adresses IP suspectes "), net), "CheckBoxInterdireIP");
    CheckBoxInterdireIP->setGeometry(8, 8, 400, 20);
    LabelTexteIP = Etiquette(net, "LabelTexteIP", "La connexion des adresses suspectes sera suspendue pendant", 28, 32,
                             380);
    ComboBoxInterdireIP = Nomme(new QComboBox(net), "ComboBoxInterdireIP");
    ComboBoxInterdireIP->setGeometry(412, 30, 120, 22);
    ButtonIP = Nomme(new QPushButton(TexteQt("Consulter la liste des 500 derni\xE8res IP connect\xE9" "es"), net),
                     "ButtonIP");
    ButtonIP->setGeometry(8, 60, 330, 26);
    ButtonUtilisateur =
        Nomme(new QPushButton(TexteQt("Consulter la liste des utilisateurs en cours"), net), "ButtonUtilisateur");
    ButtonUtilisateur->setGeometry(346, 60, 330, 26);
    LabelInformationIP1 = Etiquette(net, "LabelInformationIP1",
                                    "Une adresse est consid\xE9r\xE9" "e comme suspecte lorsqu'elle a effectu\xE9 "
                                    "plusieurs connexions avec un mot de passe erron\xE9, des tentatives de "
                                    "saturation du serveur ou des appels de pages non autoris\xE9" "es.",
                                    8, 92, 668, 34);
    LabelInformationIP2 = Etiquette(net, "LabelInformationIP2",
                                    "Les adresses IP privil\xE9gi\xE9" "es sont des adresses qui ne seront jamais "
                                    "consid\xE9r\xE9" "es comme suspectes, leur connexion ne sera jamais interdite "
                                    "par VARENTO.net.",
                                    8, 130, 668, 34);
    Label1 = Etiquette(net, "Label1", "Liste des adresses IP privil\xE9gi\xE9" "es", 8, 168, 300);
    ListeAdressesPrivilegiees = Nomme(new TVekSortedStringList(net), "ListeAdressesPrivilegiees");
    ListeAdressesPrivilegiees->setGeometry(8, 190, 200, 170);
    CheckBoxInterdireProxy = Nomme(new QCheckBox(TexteQt("Interdire la connexion via des proxys publics"), net),
                                   "CheckBoxInterdireProxy");
    CheckBoxInterdireProxy->setGeometry(8, 366, 500, 20);
    LabelTexteProxy = Etiquette(net, "LabelTexteProxy",
                                "Un proxy public permet \xE0 un internaute de se connecter en cachant son adresse IP, "
                                "il utilise celle du proxy public.",
                                28, 388, 648, 34);
    CheckBoxfichiersaisies = Nomme(new QCheckBox(TexteQt("Conserver dans un fichier journalier l'historique des notes "
                                                         "et des appr\xE9" "ciations saisies"),
                                                 net),
                                   "CheckBoxfichiersaisies");
    CheckBoxfichiersaisies->setGeometry(8, 426, 668, 20);

    QWidget *ent = TabSheetConnexionENT;
    LabelIPautoriserENT = Etiquette(ent, "LabelIPautoriserENT",
                                    Traduire("EcnHttpParametresSecuriteLabelIPautoriserENT"), 8, 10, 330);
    VekPanelAdresseIPENTWS = PanneauSaisie(ent, "VekPanelAdresseIPENTWS", 340, 8, 200);
    TexteChangeIdMdPAdresseWS = Etiquette(ent, "TexteChangeIdMdPAdresseWS",
                                          Traduire("EcnHttpParametresSecuriteTexteChangeIdMdPAdresseWS"), 8, 40, 668,
                                          34);
    TexteChangeIdMdPAdresseWS->hide();
    GroupBoxIdentifiantEnt =
        Nomme(new QGroupBox(TexteQt(Traduire("EcnHttpParametresSecuriteGroupBoxIdentEnt")), ent), "GroupBoxIdentifiantEnt");
    GroupBoxIdentifiantEnt->setGeometry(8, 80, 668, 90);
    LabelIdentifiant = Etiquette(GroupBoxIdentifiantEnt, "LabelIdentifiant",
                                 Traduire("EcnHttpParametresSecuriteLabelIdentifiant"), 10, 24, 150);
    VekPanelIdentifiantWS = PanneauSaisie(GroupBoxIdentifiantEnt, "VekPanelIdentifiantWS", 170, 22, 260);
    LabelMotDePasse = Etiquette(GroupBoxIdentifiantEnt, "LabelMotDePasse",
                                Traduire("EcnHttpParametresSecuriteLabelMotDePasse"), 10, 54, 150);
    VekPanelMotDePasseWS = PanneauSaisie(GroupBoxIdentifiantEnt, "VekPanelMotDePasseWS", 170, 52, 160);
    ButtonRemplacerMdP = Nomme(new QPushButton(TexteQt(Traduire("EcnHttpParametresSecuriteButtonRemplacerMdP")),
                                               GroupBoxIdentifiantEnt),
                               "ButtonRemplacerMdP");
    ButtonRemplacerMdP->setGeometry(340, 51, 110, 24);
    CheckBoxLogWebService = Nomme(new QCheckBox(TexteQt("Conserver dans un fichier journalier l'historique de toutes "
                                                        "les connexions"),
                                                ent),
                                  "CheckBoxLogWebService");
    CheckBoxLogWebService->setGeometry(8, 180, 668, 20);
    // The three panels are not buttons: their clicks are caught by eventFilter, which opens the
    // entry over the panel.
    for (TVekPanel *p : {VekPanelAdresseIPENTWS, VekPanelIdentifiantWS, VekPanelMotDePasseWS})
        p->installEventFilter(this);

    // FormCreate: the settings into the controls, then the handlers.
    InitialiserListeAdressesPrivilegiees();
    VekPanelAdresseIPENTWS->DefinirCaption(parametres_.LireChaine("AdresseIpEntranteWS"));
    CheckBoxLogWebService->setChecked(parametres_.LireBooleen("LogTotalWebService"));
    // Must come before AfficherMotDePasseWS: this call puts "*" or an empty text in the password
    // panel, and the next one reads that caption to choose the mask and the button's state.
    AfficherCompteWebService();
    AfficherMotDePasseWS();
    remplacementMotDePasse_ = false;
    CheckBoxInterdireIP->setChecked(parametres_.LireBooleen("QuarantaineIPSuspecte"));
    for (const char *duree : DureesQuarantaine)
        ComboBoxInterdireIP->addItem(TexteQt(duree));
    // The stored value is an index. Taking the minimum sends a value past the end to the last
    // duration instead of leaving the box without a selection.
    ComboBoxInterdireIP->setCurrentIndex(
        static_cast<int>(std::min<uint32_t>(parametres_.LireCardinal("DureeQuarantaineIPSuspecte"),
                                            NombreDureesQuarantaine - 1)));
    ComboBoxInterdireIP->setEnabled(CheckBoxInterdireIP->isChecked());
    CheckBoxInterdireProxy->setChecked(parametres_.LireBooleen("QuarantaineProxySuspect"));
    CheckBoxfichiersaisies->setChecked(parametres_.LireBooleen("ConserverFichierSaisie"));
    // Recorded before the tab handler is connected, as that handler compares against it and goes
    // back to it on a refusal.
    ongletCourant_ = PageControl1->currentIndex();

    // The clicked signal comes from the user's action and not from setChecked, so a change made by
    // program does not write the setting.
    connect(CheckBoxInterdireIP, &QCheckBox::clicked, this, [this] { CheckBoxDesactiverQuarantaineIP(); });
    connect(CheckBoxInterdireProxy, &QCheckBox::clicked, this, [this] { CheckBoxDesactiverQuarantaineProxy(); });
    // This signal also fires on changes made by program. Connected before the box was filled, it
    // would have written index 0 over the stored duration as soon as the first item was added.
    connect(ComboBoxInterdireIP, &QComboBox::currentIndexChanged, this, [this] { ComboBoxInterdireIPChange(); });
    connect(ButtonIP, &QPushButton::clicked, this, [this] { ButtonIPClick(); });
    connect(ButtonUtilisateur, &QPushButton::clicked, this, [this] { ButtonProxyClick(); });
    connect(CheckBoxfichiersaisies, &QCheckBox::clicked, this, [this] { CheckBoxfichiersaisiesClick(); });
    connect(CheckBoxLogWebService, &QCheckBox::clicked, this, [this] { CheckBoxLogWebServiceClick(); });
    connect(ButtonRemplacerMdP, &QPushButton::clicked, this, [this] { ButtonRemplacerMdPClick(); });
    // Qt sends this signal after the tab has changed, so a refusal cannot prevent the change; it
    // has to put the former tab back.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == ongletCourant_)
            return;
        if (!PageControl1Changing()) {
            // Without the blocker, going back would call this handler again. Only the tab widget's
            // own signals are held; its inner tab bar still switches the page.
            const QSignalBlocker blocage(PageControl1);
            PageControl1->setCurrentIndex(ongletCourant_);
            return;
        }
        ongletCourant_ = index;
    });
    FicheParametresSecurite = this;
}

TFicheParametresSecurite::~TFicheParametresSecurite()
{
    // Shown in the main window, the panel goes with this window all the same.
    if (PanelParametresSecurite->parentWidget() != this)
        PanelParametresSecurite->setParent(this);
    // A window created later may have taken the global pointer; in that case it stays as it is.
    if (FicheParametresSecurite == this)
        FicheParametresSecurite = nullptr;
}

// ---------------------------------------------------------------- settings

void TFicheParametresSecurite::CheckBoxDesactiverQuarantaineIP()
{
    // The ticked state is stored as it stands: ticked writes true and turns the quarantine on,
    // despite "Desactiver" in the method's name.
    parametres_.EcrireBooleen("QuarantaineIPSuspecte", CheckBoxInterdireIP->isChecked());
    ComboBoxInterdireIP->setEnabled(CheckBoxInterdireIP->isChecked());
}

void TFicheParametresSecurite::CheckBoxDesactiverQuarantaineProxy()
{
    parametres_.EcrireBooleen("QuarantaineProxySuspect", CheckBoxInterdireProxy->isChecked());
}

void TFicheParametresSecurite::ComboBoxInterdireIPChange()
{
    // An empty selection gives -1, which would become 4294967295 once cast to unsigned, so it is
    // not written.
    if (ComboBoxInterdireIP->currentIndex() >= 0)
        parametres_.EcrireCardinal("DureeQuarantaineIPSuspecte", static_cast<uint32_t>(ComboBoxInterdireIP->currentIndex()));
}

void TFicheParametresSecurite::CheckBoxfichiersaisiesClick()
{
    parametres_.EcrireBooleen("ConserverFichierSaisie", CheckBoxfichiersaisies->isChecked());
}

void TFicheParametresSecurite::CheckBoxLogWebServiceClick()
{
    parametres_.EcrireBooleen("LogTotalWebService", CheckBoxLogWebService->isChecked());
}

// True allows the tab change; false makes the handler set up in the constructor return to the
// former tab.
bool TFicheParametresSecurite::PageControl1Changing() { return !TesterServeurOccupe(false); }

// ---------------------------------------------------------------- local browser

std::string TFicheParametresSecurite::ConstruireUrl(const std::string &port, const std::string &chemin, bool https)
{
    uint16_t numero = 0;
    if (!LireNumeroPort(port, numero))
        return std::string();
    return TFicheParametres::ConstruireUrl(AdresseLocale, std::to_string(numero), chemin, https);
}

void TFicheParametresSecurite::OuvrirPage(const char *page)
{
    // The port and the https choice are read at each click, so a change made in the other settings
    // window counts without any notice to this one.
    const std::string url = ConstruireUrl(parametres_.LireChaine("Port"), page, HttpsDemande(parametres_));
    if (!url.empty() && LancerNavigateur)
        LancerNavigateur(NavigateurLocal, url);
}

void TFicheParametresSecurite::ButtonIPClick() { OuvrirPage(PageListeNoire); }

// Opens the list of current connections and serves ButtonUtilisateur; in spite of its name it has
// nothing to do with proxies.
void TFicheParametresSecurite::ButtonProxyClick() { OuvrirPage(PageConnexions); }

void TFicheParametresSecurite::ActiverBoutonsConsultation(bool actif)
{
    ButtonIP->setEnabled(actif);
    ButtonUtilisateur->setEnabled(actif);
}

void TFicheParametresSecurite::ActualiserBoutonsConsultation()
{
    // Both pages are asked of the local web service, so the buttons follow its state. With no hook
    // set, the service counts as stopped and the buttons are disabled.
    ActiverBoutonsConsultation(Crochets.ServiceWebActif && Crochets.ServiceWebActif());
}

// ---------------------------------------------------------------- privileged addresses

void TFicheParametresSecurite::InitialiserListeAdressesPrivilegiees()
{
    TVekSortedStringList &controle = *ListeAdressesPrivilegiees;
    controle.SetNombreTris(0);
    NoyauListe &liste = controle.Liste();
    liste.ViderColonnesNommees();
    // Titles, creation row and one data row: the grid starts with a data row even when there is no
    // address, which is why the callbacks check the rank before reading the table.
    liste.SetRowCount(RangeesFixes + 1);
    liste.SetFixedRows(RangeesFixes);
    liste.SetVekOptions(AvecCreation | AvecSuppression | AvecModification);
    // The callbacks below keep this reference rather than a copy, so they read the table as it
    // stands when they run.
    const auto &adresses = TableAdressesPrivilegiees().Adresses();
    // Draws one cell's text. The painter's state is saved and restored so that the font and pen do
    // not carry over to the next cell, and a size of 0 keeps the current font size. The callbacks
    // hold it by value because they outlive this method.
    auto ecrire = [](NoyauListe &l, const TRectListe &r, const std::string &texte, const QColor &couleur, bool gras,
                     int taille) {
        QPainter *canevas = l.Canevas();
        if (canevas == nullptr)
            return;
        canevas->save();
        QFont police = canevas->font();
        police.setBold(gras);
        if (taille > 0)
            police.setPointSize(taille);
        canevas->setFont(police);
        canevas->setPen(couleur);
        EcrireTexteDansRectangle(*canevas, QRect(r.Left, r.Top, r.Largeur(), r.Hauteur()), texte, TexteGauche);
        canevas->restore();
    };
    // The four callbacks are, in order, the title, the creation row, an address row and the entry
    // in a cell. The address row is drawn from rangeeCourante_, which the movement events below
    // must have set beforehand.
    liste.DeclarerColonneNommee(
        "ColAdressesPrivilegiees", LargeurColonneAdresses,
        [ecrire](NoyauListe &l, int32_t, int32_t, TListVekDrawState, TRectListe &r) {
            ecrire(l, r, Traduire("KelConstAdresse"), Qt::black, true, 0);
        },
        // The row of a new address.
        [ecrire](NoyauListe &l, int32_t, int32_t, TListVekDrawState, TRectListe &r) {
            // The hint is left out while a new address is being typed in that row.
            if (l.EtatEdition() != EtatCreation)
                ecrire(l, r, Traduire("KelConstNouvelle"), QColor(0, 0, 128), true, TaillePoliceFantome);
        },
        [this, &adresses, ecrire](NoyauListe &l, int32_t, int32_t, TListVekDrawState etat, TRectListe &r) {
            // Nothing is drawn for a rank outside the table, such as the lone data row of an empty
            // list.
            if (rangeeCourante_ < 1 || rangeeCourante_ > static_cast<int32_t>(adresses.size()))
                return;
            ecrire(l, r, adresses[static_cast<size_t>(rangeeCourante_ - 1)],
                   (etat & gdSelected) != 0 ? QColor(Qt::white) : QColor(Qt::black), true, 0);
        },
        [this, &adresses](NoyauListe &l, int32_t colonne, int32_t ligne, TypeToucheDeValidation &touche,
                          bool &continuer) {
            // Turns the grid row into a rank, 0 standing for a new address: row 1 gives 0, row 2
            // gives 1, row 4 gives 3. An existing address is offered for editing, a new one starts
            // empty.
            const int32_t rangee = ligne == RangeeCreation ? 0 : ligne - l.FixedRows() + 1;
            std::string texte = rangee >= 1 && rangee <= static_cast<int32_t>(adresses.size())
                                    ? adresses[static_cast<size_t>(rangee - 1)]
                                    : std::string();
            continuer = false;
            TypeToucheDeValidation finale = tvAucune;
            // When the entry answers false, the method leaves with the table and the caller's key
            // untouched. The key is copied out only after an accepted entry.
            if (!SaisirDansCellule(l, false, colonne, ligne, LongueurMaxAdresse, true, false, ValiderSurRetour, finale,
                                   texte))
                return;
            touche = finale;
            SaisirAdressePrivilegiee(rangee, texte);
        },
        "");
    liste.SetFixedCols(0);
    // The single column takes the list's width less 6 pixels and the scroll bar. With a bar of 16
    // pixels, 200 - 6 - 16 gives 178, which replaces the 100 declared above.
    const int largeur = ListeAdressesPrivilegiees->width() - 6 - ListeAdressesPrivilegiees->Interne().verticalScrollBar()->sizeHint().width();
    if (largeur > 0)
        liste.DefinirLargeurColonne(1, largeur);
    // Serves both for going to the first row and for moving on. With three addresses, grid rows 2
    // to 4 give ranks 1 to 3 and answer true; row 5 gives rank 4 and answers false.
    auto positionner = [this, &adresses](EmetteurListe &e, TListCoord c) {
        rangeeCourante_ = c.Y - e.Liste().FixedRows() + 1;
        return rangeeCourante_ >= 1 && rangeeCourante_ <= static_cast<int32_t>(adresses.size());
    };
    liste.Evenements.SurAccederAuPremier = positionner;
    liste.Evenements.SurAvancer = positionner;
    // Saved ranks form a stack, so nested saves are undone in reverse order.
    liste.Evenements.SurSauverPointeurs = [this](EmetteurListe &) { rangeesSauvees_.push_back(rangeeCourante_); };
    liste.Evenements.SurRestaurerPointeurs = [this](EmetteurListe &) {
        // Calling back() on an empty vector is undefined, so a restore with no matching save
        // leaves the rank alone.
        if (!rangeesSauvees_.empty()) {
            rangeeCourante_ = rangeesSauvees_.back();
            rangeesSauvees_.pop_back();
        }
    };
    // Makes the first selected line the current one. Selected lines are counted from 1 like the
    // ranks, so no conversion is needed.
    liste.Evenements.SurSelection = [this](EmetteurListe &e) {
        if (e.Liste().NombreLignesSelectionnees() > 0)
            rangeeCourante_ = e.Liste().LigneSelectionnee(1);
    };
    // Answers from the selection and not from rangeeCourante_, which drawing moves about.
    liste.Evenements.SurAccederInfoFantome = [&adresses](EmetteurListe &e, int32_t, int32_t) -> std::string {
        const NoyauListe &l = e.Liste();
        if (l.NombreLignesSelectionnees() == 0)
            return std::string();
        const int32_t rangee = l.LigneSelectionnee(1);
        return rangee >= 1 && rangee <= static_cast<int32_t>(adresses.size()) ? adresses[static_cast<size_t>(rangee - 1)]
                                                                               : std::string();
    };
    liste.Evenements.SurSuppression = [this](EmetteurListe &e) {
        if (e.Liste().NombreLignesSelectionnees() > 0)
            SupprimerAdressePrivilegiee(e.Liste().LigneSelectionnee(1));
    };
    // The entry callback has already added the address through SaisirAdressePrivilegiee, so
    // nothing is left to store here.
    liste.Evenements.SurTerminerCreation = [](EmetteurListe &) { return false; };
    RafraichirListeAdressesPrivilegiees();
}

void TFicheParametresSecurite::RafraichirListeAdressesPrivilegiees()
{
    NoyauListe &liste = ListeAdressesPrivilegiees->Liste();
    // The row count is taken from the table each time, so this must be called after every addition
    // or removal.
    liste.ReinitialiserLignes(static_cast<int32_t>(TableAdressesPrivilegiees().Adresses().size()), 0, 0);
    // The selection holds ranks, which may point to other addresses once the table has changed.
    liste.ViderSelection();
    liste.InvaliderTout();
}

// Adds an address when the rank is outside the table (0 by convention), otherwise replaces the one
// at that rank. False means that a message was shown and that the table holds the same addresses
// as before.
bool TFicheParametresSecurite::SaisirAdressePrivilegiee(int32_t rangee, const std::string &saisie)
{
    const std::string texte = saisie.substr(0, LongueurMaxAdresse);
    TListeAdresses &table = TableAdressesPrivilegiees();
    if (!AdresseIPValide(texte)) {
        QApplication::beep();
        Message(Traduire("KelConstIPNonValide") + " !");
        return false;
    }
    const std::vector<std::string> &adresses = table.Adresses();
    const bool modification = rangee >= 1 && rangee <= static_cast<int32_t>(adresses.size());
    // A copy, since the element itself disappears from the vector when the former address is
    // removed.
    const std::string ancienne = modification ? adresses[static_cast<size_t>(rangee - 1)] : std::string();
    // An unchanged address counts as a success but triggers no save. Without this test it would be
    // removed and added again for nothing.
    if (modification && ancienne == texte)
        return true;
    if (modification)
        table.Supprimer(ancienne);
    if (!table.Ajouter(texte)) {
        if (modification)
            table.Ajouter(ancienne);
        QApplication::beep();
        Message(Traduire("KelConstIPDejaDansListe") + " !");
        return false;
    }
    MarquerBaseModifiee();
    RafraichirListeAdressesPrivilegiees();
    // The new address is searched for instead of being assumed last. Its position counts from 0
    // and the list's lines from 1, hence the + 1; the selection comes after the refresh, which
    // would have cleared it.
    const auto place = std::find(adresses.begin(), adresses.end(), texte);
    ListeAdressesPrivilegiees->Liste().AjouterLigneSelectionnee(static_cast<int32_t>(place - adresses.begin()) + 1);
    SauverAdressesPrivilegiees();
    return true;
}

void TFicheParametresSecurite::SupprimerAdressePrivilegiee(int32_t rangee)
{
    const std::vector<std::string> &adresses = TableAdressesPrivilegiees().Adresses();
    if (rangee < 1 || rangee > static_cast<int32_t>(adresses.size()))
        return;
    // A temporary copy is passed because a reference to the element would point into the very
    // vector being changed.
    TableAdressesPrivilegiees().Supprimer(std::string(adresses[static_cast<size_t>(rangee - 1)]));
    RafraichirListeAdressesPrivilegiees();
    SauverAdressesPrivilegiees();
}

// ---------------------------------------------------------------- the ENT account

bool TFicheParametresSecurite::SaisirSurPanneau(TVekPanel *panneau, int32_t longueurMax, bool masque,
                                                std::string &texte)
{
    // The entry is laid over the panel: geometry() is expressed in the parent's coordinates, so
    // the parent has to be the host. The validation key is needed by the call but not passed on.
    TypeToucheDeValidation touche = tvAucune;
    if (masque)
        return SaisirMotDePasseDansZone(panneau->parentWidget(), false, panneau->geometry(), longueurMax, false, true,
                                        ValiderSurRetourOuTabulation, touche, texte);
    return SaisirDansZone(panneau->parentWidget(), false, panneau->geometry(), longueurMax, true, false, true,
                          ValiderSurRetourOuTabulation, touche, texte);
}

void TFicheParametresSecurite::SignalerUtilisateursModifies()
{
    if (Crochets.SignalerUtilisateursModifies)
        Crochets.SignalerUtilisateursModifies();
}

// Reads the account again and shows the name, but for the password only whether there is one. The
// clear text is needed just for that test and is then given to EffacerTexte.
void TFicheParametresSecurite::AfficherCompteWebService()
{
    VekPanelIdentifiantWS->DefinirCaption(NomUtilisateurENT());
    BlocMotDePasse bloc{};
    MotDePasseUtilisateurENT(bloc);
    std::string motDePasse = DebrouillerMotDePasse(bloc);
    VekPanelMotDePasseWS->DefinirCaption(motDePasse.empty() ? std::string() : MotDePasseExistant);
    EffacerTexte(motDePasse);
}

void TFicheParametresSecurite::AfficherMotDePasseWS()
{
    // The caption itself serves as the state: "*" and the full mask both count as a password, so
    // calling this again changes nothing.
    const bool vide = VekPanelMotDePasseWS->Caption().empty();
    VekPanelMotDePasseWS->DefinirCaption(vide ? std::string() : MotDePasseMasque);
    // Replacing makes sense only when a password exists and the panel is not locked by
    // VerrouillerPendantPublication.
    ButtonRemplacerMdP->setEnabled(!vide && VekPanelMotDePasseWS->isEnabled());
}

void TFicheParametresSecurite::ButtonRemplacerMdPClick()
{
    // Lets the next call past its guard, which otherwise ignores a click on a panel that already
    // has a password.
    remplacementMotDePasse_ = true;
    VekPanelMotDePasseWSClick();
    AfficherMotDePasseWS();
}

void TFicheParametresSecurite::VekPanelMotDePasseWSClick()
{
    // A plain click can only set a first password; changing an existing one requires the button,
    // which raises remplacementMotDePasse_.
    if (!VekPanelMotDePasseWS->isEnabled() ||
        (!remplacementMotDePasse_ && !VekPanelMotDePasseWS->Caption().empty()))
        return;
    // Keeps a second replacement from being started during the entry; AfficherMotDePasseWS sets
    // the button's state again at the end.
    ButtonRemplacerMdP->setEnabled(false);
    std::string texte;
    if (SaisirSurPanneau(VekPanelMotDePasseWS, static_cast<int32_t>(LongueurMaxMotDePasse), true, texte))
        DefinirMotDePasseWS(texte);
    // Done after a cancelled entry too, since the text may then hold part of a password.
    EffacerTexte(texte);
    // The permission covers one entry only, whether it was accepted or cancelled.
    remplacementMotDePasse_ = false;
    AfficherMotDePasseWS();
}

// The text is taken by reference so that the caller's own copy is erased, and not just a local
// one; the caller finds it used up on return.
void TFicheParametresSecurite::DefinirMotDePasseWS(std::string &motDePasse)
{
    // The string_view cuts the text to its maximum length without making another clear copy in
    // memory.
    const BlocMotDePasse bloc = BrouillerMotDePasseTexte(std::string_view(motDePasse).substr(0, LongueurMaxMotDePasse));
    EffacerTexte(motDePasse);
    if (Crochets.DefinirMotDePasse)
        Crochets.DefinirMotDePasse(bloc);
    // The search also makes the found user the current record, which the next call modifies, so
    // nothing may move the table in between. Without an "ENT" user, only the hook receives the
    // password.
    if (ChercherUtilisateurParCode(CodeUtilisateurENT)) {
        ModifierMotDePasseUtilisateurCourant(bloc, true);
        SignalerUtilisateursModifies();
    }
    // Shows what the account now holds rather than what was typed. It leaves the one-star marker,
    // which VekPanelMotDePasseWSClick then turns into the mask.
    AfficherCompteWebService();
}

void TFicheParametresSecurite::VekPanelIdentifiantWSClick()
{
    if (!VekPanelIdentifiantWS->isEnabled())
        return;
    // The entry starts from the name shown, and a cancelled one changes nothing.
    std::string texte = VekPanelIdentifiantWS->Caption();
    if (SaisirSurPanneau(VekPanelIdentifiantWS, LongueurMaxIdentifiantWS, false, texte))
        DefinirIdentifiantWS(texte);
}

void TFicheParametresSecurite::DefinirIdentifiantWS(const std::string &identifiant)
{
    const std::string texte = identifiant.substr(0, LongueurMaxIdentifiantWS);
    if (Crochets.DefinirIdentifiant)
        Crochets.DefinirIdentifiant(texte);
    VekPanelIdentifiantWS->DefinirCaption(texte);
    if (ChercherUtilisateurParCode(CodeUtilisateurENT)) {
        // A reference to the record just found: the name is changed in place, and Modifier has to
        // follow for the table to take it.
        EnregistrementUtilisateur &u = TableUtilisateurs.Courant();
        // One byte of the field is kept out of the capacity, so a name longer than the rest of the
        // field must not be expected back whole.
        EcrireChaineCourte(u.Libelle, sizeof u.Libelle - 1, texte);
        TableUtilisateurs.Modifier();
        SignalerUtilisateursModifies();
    }
}

void TFicheParametresSecurite::VekPanelAdresseIPENTWSClick()
{
    if (!VekPanelAdresseIPENTWS->isEnabled())
        return;
    std::string texte = VekPanelAdresseIPENTWS->Caption();
    if (SaisirSurPanneau(VekPanelAdresseIPENTWS, LongueurMaxAdresseENT, false, texte))
        DefinirAdresseIPENTWS(texte);
}

void TFicheParametresSecurite::DefinirAdresseIPENTWS(const std::string &adresse)
{
    // The panel accepts up to 32 characters, but only a valid IP address of at most 15 is kept.
    // Any other text, for instance one of 20 characters, is stored as empty, without the message
    // shown for privileged addresses.
    const std::string texte =
        adresse.size() <= static_cast<size_t>(LongueurMaxAdresse) && AdresseIPValide(adresse) ? adresse : std::string();
    parametres_.EcrireChaine("AdresseIpEntranteWS", texte);
    // The setting, the hook and the panel all receive the same checked text, so what is displayed
    // is what is in force.
    if (Crochets.DefinirAdresseAutorisee)
        Crochets.DefinirAdresseAutorisee(texte);
    VekPanelAdresseIPENTWS->DefinirCaption(texte);
}

// ---------------------------------------------------------------- for the main window

void TFicheParametresSecurite::VerrouillerPendantPublication(bool publie)
{
    TexteChangeIdMdPAdresseWS->setVisible(publie);
    VekPanelIdentifiantWS->setEnabled(!publie);
    VekPanelMotDePasseWS->setEnabled(!publie);
    VekPanelAdresseIPENTWS->setEnabled(!publie);
    // The panels are enabled or disabled before this point because AfficherMotDePasseWS reads
    // isEnabled: called earlier when unlocking, it would leave the button disabled although a
    // password exists.
    if (publie)
        ButtonRemplacerMdP->setEnabled(false);
    else
        AfficherMotDePasseWS();
}

void TFicheParametresSecurite::AfficherOngletENT(bool visible)
{
    // The index is looked up from the page, so the call does not depend on the order in which the
    // tabs were added.
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheetConnexionENT), visible);
}

bool TFicheParametresSecurite::eventFilter(QObject *objet, QEvent *evenement)
{
    // The filter sees a press before the panel does, even when the panel is disabled, which is why
    // each click handler tests isEnabled itself. Returning true stops the press there; other
    // events follow their normal course.
    if (evenement->type() == QEvent::MouseButtonPress) {
        if (objet == VekPanelMotDePasseWS) {
            VekPanelMotDePasseWSClick();
            return true;
        }
        if (objet == VekPanelIdentifiantWS) {
            VekPanelIdentifiantWSClick();
            return true;
        }
        if (objet == VekPanelAdresseIPENTWS) {
            VekPanelAdresseIPENTWSClick();
            return true;
        }
    }
    return QWidget::eventFilter(objet, evenement);
}

void TFicheParametresSecurite::closeEvent(QCloseEvent *evenement)
{
    MasquerFiche(*this, evenement);
}
