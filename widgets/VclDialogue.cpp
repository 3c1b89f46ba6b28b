/*
 * Queues messages and shows them one after another in a modal form with a title, a text or an
 * embedded control, and a set of buttons. AfficherMessage and AfficherMessageTemporaire add to one
 * shared queue, which AfficherFileMessages empties through EnvoyerMessage, returning the last
 * answer. InstallerFormeMessages registers the function that builds TVekMessageForm and runs it.
 * The form lays out its content first, which fixes its size, then its buttons, which are placed
 * from that width. An embedded control is borrowed: the destructor gives it back to its former
 * parent.
 */
#include "widgets/VclDialogue.h"

#include "widgets/Patience.h"
#include "widgets/PlacementFenetres.h"

#include <QCoreApplication>
#include <QPainter>
#include <QStyle>

#include <deque>
#include <optional>

// ---------------------------------------------------------------- queue

namespace {

struct EnregistrementMessage {
    std::string Texte;
    std::string Titre;
    int Genre = 0;
    int Boutons = 0;
    // Becomes null if the control is destroyed while the message waits; the message is then laid
    // out as text.
    QPointer<QWidget> Controle;
    int32_t Delai = 0;
    int32_t Sequence = 0;
};

struct FileMessages {
    std::deque<EnregistrementMessage> Messages;
    int32_t Sequence = 0;
    bool EnCours = false;
    // Empty until the name is first read or set, which keeps "not set" apart from a name set to an
    // empty string.
    std::optional<std::string> NomApplication;
};

// The one state shared by the queue functions, built on first use.
FileMessages &Etat()
{
    static FileMessages etat;
    return etat;
}

void Enfiler(const std::string &texte, const std::string &titre, int genre, int boutons, QWidget *controle,
             int32_t delai)
{
    FileMessages &etat = Etat();
    EnregistrementMessage message;
    message.Texte = texte;
    // Keeps at most the first 255 bytes of the title.
    message.Titre = titre.substr(0, 255);
    message.Genre = genre;
    message.Boutons = boutons;
    message.Controle = controle;
    message.Delai = delai;
    message.Sequence = ++etat.Sequence;
    etat.Messages.push_back(std::move(message));
}

} // namespace

int AfficherMessage(bool afficher, const std::string &texte, const std::string &titre, int genre, int boutons,
                    QWidget *controle, bool afficherMaintenant)
{
    // A message that is not wanted is answered at once, without queueing: Valider if the set
    // contains that button, otherwise Oui. So Annuler with Valider gives Valider, and Oui with Non
    // gives Oui.
    if (!afficher)
        return (boutons & BoutonValider) ? ResultatValider : ResultatOui;
    Enfiler(texte, titre, genre, boutons, controle, 0);
    // Annuler stands in for the answer when the message is left in the queue, as nobody has
    // replied yet.
    return afficherMaintenant ? AfficherFileMessages() : ResultatAnnuler;
}

void AfficherMessageTemporaire(const std::string &texte, const std::string &titre, int32_t delaiMs, int genre,
                               int boutons, bool afficherMaintenant)
{
    Enfiler(texte, titre, genre, boutons, nullptr, delaiMs);
    if (afficherMaintenant)
        AfficherFileMessages();
}

// Returns the answer to the last message shown. A call made while another one is emptying the
// queue returns Annuler immediately; its message stays queued and the running loop shows it next
// in turn.
int AfficherFileMessages()
{
    FileMessages &etat = Etat();
    if (etat.EnCours || etat.Messages.empty())
        return ResultatAnnuler;
    etat.EnCours = true;
    // Lowers the flag on every way out, including an exception; a flag left up would block later
    // messages.
    struct Garde {
        ~Garde() { Etat().EnCours = false; }
    } garde;
    int dernier = ResultatAnnuler;
    // The queue is tested again after each message because showing one may add others.
    while (!etat.Messages.empty()) {
        // The message leaves the queue before it is shown, so NombreMessagesEnFile counts just
        // those still waiting.
        const EnregistrementMessage message = std::move(etat.Messages.front());
        etat.Messages.pop_front();
        DemandeMessage demande;
        demande.Texte = message.Texte;
        demande.Titre = message.Titre;
        demande.Genre = message.Genre;
        demande.Boutons = message.Boutons;
        demande.DelaiMs = message.Delai;
        demande.Controle = message.Controle;
        dernier = EnvoyerMessage(demande);
    }
    return dernier;
}

bool AffichageMessageEnCours()
{
    return Etat().EnCours;
}

int NombreMessagesEnFile()
{
    return static_cast<int>(Etat().Messages.size());
}

const std::string &NomApplicationMessages()
{
    FileMessages &etat = Etat();
    // The application's name is copied at the first call and kept; a later change of
    // applicationName is not picked up.
    if (!etat.NomApplication)
        etat.NomApplication = TexteLatin1(QCoreApplication::applicationName());
    return *etat.NomApplication;
}

void DefinirNomApplicationMessages(const std::string &nom)
{
    Etat().NomApplication = nom;
}

// ---------------------------------------------------------------- kinds and buttons

std::string TitreGenre(int genre, int boutons)
{
    switch (genre) {
    case GenreConfirmationOuInformation:
        // The button set decides here: with Valider alone there is nothing to confirm, and any
        // other set makes it a confirmation.
        return boutons == BoutonValider ? "Information" : "Confirmation";
    case GenreConfirmation:
        return "Confirmation";
    case GenreConseil:
        return "Conseil";
    case GenreAide:
        return "Aide";
    default:
        return "Information";
    }
}

TColor CouleurGenre(int genre)
{
    switch (genre) {
    case GenreConfirmation:
        return 0x9999CC;
    case GenreAide:
        return 0xCCCC99;
    default:
        return 0x99CC99;
    }
}

namespace {

enum ImageGenre { ImageInformation = 0, ImageConfirmation = 1, ImageAide = 2 };

// Kinds other than GenreConfirmation and GenreAide share the information picture, just as they
// share the default colour in CouleurGenre.
int ImageDuGenre(int genre)
{
    return genre == GenreConfirmation ? ImageConfirmation : genre == GenreAide ? ImageAide : ImageInformation;
}

const char *const CaptionOui = " &Oui ";
const char *const CaptionNon = " &Non ";
const char *const CaptionAnnuler = " Annuler ";
const char *const CaptionValider = " Valider ";
const char *const CaptionFermer = " Fermer ";

} // namespace

// Gives caption, left edge, result, default flag and cancel flag for each button of a form w
// pixels wide. Only the exact combinations listed are known; any other gives an empty list, and
// PlacerBoutons then shows no button. Buttons are 75 wide, so w - 79 leaves 4 pixels at the right:
// for w = 500 the last one covers 421 to 496.
std::vector<BoutonMessage> BoutonsDuJeu(int boutons, int w)
{
    switch (boutons) {
    case BoutonOui | BoutonNon:
        return {{CaptionOui, w - 158, ResultatOui, true, false}, {CaptionNon, w - 79, ResultatNon, false, true}};
    case BoutonOui | BoutonAnnuler:
        return {{CaptionOui, w - 158, ResultatOui, true, false},
                {CaptionAnnuler, w - 79, ResultatAnnuler, false, true}};
    case BoutonOui | BoutonNon | BoutonAnnuler:
        // With three buttons the first two touch: for w = 500, Oui runs from 267 to 342, where Non
        // begins.
        return {{CaptionOui, w - 233, ResultatOui, true, false},
                {CaptionNon, w - 158, ResultatNon, false, false},
                {CaptionAnnuler, w - 79, ResultatAnnuler, false, true}};
    case BoutonValider:
        // A single button is both the default and the cancel button.
        return {{CaptionValider, w - 79, ResultatValider, true, true}};
    case BoutonAnnuler | BoutonValider:
        // In this set the Valider result goes under the caption Fermer.
        return {{CaptionAnnuler, w - 158, ResultatAnnuler, false, true},
                {CaptionFermer, w - 79, ResultatValider, true, false}};
    default:
        return {};
    }
}

QPixmap ImageMessage(int image)
{
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fonds[] = {QColor(30, 90, 190), QColor(190, 120, 20), QColor(40, 140, 60)};
    // The colours follow the order of ImageGenre; an index outside 0 to 2 takes the first one.
    const QColor fond = fonds[image < 0 || image > 2 ? 0 : image];
    p.setPen(QPen(fond.darker(150), 2));
    p.setBrush(fond);
    p.drawEllipse(QRectF(3, 3, 42, 42));
    QFont police(QStringLiteral("DejaVu Serif"));
    police.setBold(true);
    police.setPixelSize(30);
    p.setFont(police);
    p.setPen(Qt::white);
    p.drawText(QRect(3, 3, 42, 42), Qt::AlignCenter, image == ImageInformation ? QStringLiteral("i")
                                                     : image == ImageConfirmation ? QStringLiteral("?")
                                                                                   : QStringLiteral("!"));
    return pixmap;
}

// ---------------------------------------------------------------- message form

namespace {

constexpr int LargeurImages = 58;
constexpr int HauteurBoutons = 33;
constexpr int LargeurLabels = 408;
constexpr int HauteurTexteMax = 418;
constexpr int HauteurTexteMin = 118;

// The text as shown: "\crlf\" and CR LF, CR or LF break the line.
QString TexteAffiche(std::string texte)
{
    const std::string marqueur = "\\crlf\\";
    // The search resumes after the two characters just inserted, so adjacent markers each give a
    // break.
    for (size_t p = texte.find(marqueur); p != std::string::npos; p = texte.find(marqueur, p + 2))
        texte.replace(p, marqueur.size(), "\r\n");
    QString qtexte = TexteQt(texte);
    // Pairs are reduced before lone CRs; the other way round, each CR LF would become two line
    // breaks.
    qtexte.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    qtexte.replace(QChar('\r'), QChar('\n'));
    return qtexte;
}

QLabel *NouveauLabel(QWidget *parent, const char *nom, bool gras)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(nom));
    // Plain text keeps QLabel from reading a message that contains tags as rich text.
    label->setTextFormat(Qt::PlainText);
    // Word wrap is also what makes the label's height depend on its width, which HauteurLabel
    // relies on.
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont police(QStringLiteral("Arial"));
    police.setPixelSize(12);
    police.setBold(gras);
    label->setFont(police);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, CouleurQt(CouleurTexte));
    label->setPalette(palette);
    return label;
}

TVekPanel *NouveauPanel(QWidget *parent, const char *nom, TColor couleur)
{
    auto *panel = new TVekPanel(parent);
    panel->setObjectName(QString::fromLatin1(nom));
    panel->DefinirBevelOuter(bvNone);
    panel->DefinirColor(couleur);
    return panel;
}

TVekSpeedButton *NouveauBouton(QWidget *parent, const char *nom, int resultat)
{
    auto *bouton = new TVekSpeedButton(parent);
    bouton->setObjectName(QString::fromLatin1(nom));
    bouton->resize(75, 25);
    bouton->ModalResult = resultat;
    QFont police(QStringLiteral("Arial"));
    police.setPixelSize(12);
    police.setBold(true);
    bouton->setFont(police);
    return bouton;
}

// Measures the text at the label's current width, so the label must be resized first. An empty
// label takes no height at all.
int HauteurLabel(const QLabel *label)
{
    return label->text().isEmpty() ? 0 : label->heightForWidth(label->width());
}

} // namespace

// Builds all the panels, pictures and buttons, then shows those the request needs. The window
// hints ask for a title bar and leave out the system's default buttons.
TVekMessageForm::TVekMessageForm(const DemandeMessage &demande, QWidget *parent)
    : TFicheModale(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("VekMessageForm"));
    const TColor couleur = CouleurGenre(demande.Genre);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, CouleurQt(couleur));
    setPalette(palette);
    setAutoFillBackground(true);

    PanelPourLesImages = NouveauPanel(this, "PanelPourLesImages", couleur);
    ImageInformationND = new QLabel(PanelPourLesImages);
    ImageInformationND->setObjectName(QStringLiteral("ImageInformationND"));
    ImageInformationND->setPixmap(ImageMessage(ImageInformation));
    ImageConfirmationND = new QLabel(PanelPourLesImages);
    ImageConfirmationND->setObjectName(QStringLiteral("ImageConfirmationND"));
    ImageConfirmationND->setPixmap(ImageMessage(ImageConfirmation));
    ImageAideND = new QLabel(PanelPourLesImages);
    ImageAideND->setObjectName(QStringLiteral("ImageAideND"));
    ImageAideND->setPixmap(ImageMessage(ImageAide));
    const int image = ImageDuGenre(demande.Genre);
    QLabel *images[] = {ImageInformationND, ImageConfirmationND, ImageAideND};
    // The three pictures lie on the same spot and just one is visible.
    for (int i = 0; i < 3; ++i) {
        images[i]->setGeometry(4, 15, 48, 48);
        images[i]->setVisible(i == image);
    }

    PanelTitreTexteScrollbar = NouveauPanel(this, "PanelTitreTexteScrollbar", CouleurBlanche);
    PanelTitreEtTexte = new QWidget(PanelTitreTexteScrollbar);
    PanelTitreEtTexte->setObjectName(QStringLiteral("PanelTitreEtTexte"));
    LabelTitre = NouveauLabel(PanelTitreEtTexte, "LabelTitre", true);
    LabelTexte = NouveauLabel(PanelTitreEtTexte, "LabelTexte", false);
    ScrollBarTitreEtTexte = new QScrollBar(Qt::Vertical, PanelTitreTexteScrollbar);
    ScrollBarTitreEtTexte->setObjectName(QStringLiteral("ScrollBarTitreEtTexte"));
    ScrollBarTitreEtTexte->hide();
    // Scrolling moves the whole text panel up inside its parent, which clips it; position 100 puts
    // its top at -100.
    QObject::connect(ScrollBarTitreEtTexte, &QScrollBar::valueChanged, PanelTitreEtTexte,
                     [this](int position) { PanelTitreEtTexte->move(0, -position); });

    PanelPourLesBoutons = NouveauPanel(this, "PanelPourLesBoutons", couleur);
    BoutonMDBYes = NouveauBouton(PanelPourLesBoutons, "BoutonMDBYes", ResultatOui);
    BoutonMDBNo = NouveauBouton(PanelPourLesBoutons, "BoutonMDBNo", ResultatNon);
    BoutonMDBCancel = NouveauBouton(PanelPourLesBoutons, "BoutonMDBCancel", ResultatAnnuler);
    BoutonMDBOk = NouveauBouton(PanelPourLesBoutons, "BoutonMDBOk", ResultatValider);

    // Either branch fixes the form's size. PlacerBoutons reads width() and must therefore come
    // after it.
    if (demande.Controle != nullptr)
        PlacerControle(demande.Controle);
    else
        PlacerTexte(demande);
    setWindowTitle(TexteQt(NomApplicationMessages() + " - " + TitreGenre(demande.Genre, demande.Boutons)));
    PlacerBoutons(demande.Boutons);

    if (demande.DelaiMs != 0) {
        Minuterie = new TVekTimer(this);
        Minuterie->DefinirInterval(demande.DelaiMs);
        Minuterie->DefinirOnTimer([this](QObject *) {
            // Stopped first so that it acts once, then the form closes as if Valider had been
            // chosen.
            Minuterie->DefinirEnabled(false);
            DefinirModalResult(ResultatValider);
        });
    }
    // Last, because the form has its final size by now.
    PlacerFenetre(*this);
}

TVekMessageForm::~TVekMessageForm()
{
    // The embedded control goes back where it was.
    if (controle_ != nullptr) {
        controle_->hide();
        // Must happen here: QWidget's destructor deletes the children, and the borrowed control
        // would go with the form. Geometry and visibility are restored afterwards, since setParent
        // hides a widget.
        controle_->setParent(ancienParent_);
        controle_->setGeometry(ancienneGeometrie_);
        controle_->setVisible(controleVisible_);
    }
}

// Sizes the form around the title and the text, between a smallest and a largest height, with a
// scroll bar beyond the largest.
void TVekMessageForm::PlacerTexte(const DemandeMessage &demande)
{
    const int largeurClient = 500;
    LabelTitre->setText(TexteAffiche(demande.Titre));
    LabelTexte->setText(TexteAffiche(demande.Texte));
    int largeurLabels = LargeurLabels;
    LabelTitre->resize(largeurLabels, 0);
    LabelTexte->resize(largeurLabels, 0);
    // The 23 pixels are 4 above the title, 15 between title and text and 4 below.
    hauteurTexte_ = HauteurLabel(LabelTitre) + HauteurLabel(LabelTexte) + 23;
    const int largeurBarre = ScrollBarTitreEtTexte->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const bool barre = hauteurTexte_ > HauteurTexteMax;
    if (barre) {
        largeurLabels -= largeurBarre;
        // The bar narrows the labels, so their lines wrap differently and the heights have to be
        // measured again.
        LabelTitre->resize(largeurLabels, 0);
        LabelTexte->resize(largeurLabels, 0);
        hauteurTexte_ = HauteurLabel(LabelTitre) + HauteurLabel(LabelTexte) + 23;
    }
    const int hauteurTitre = HauteurLabel(LabelTitre);
    LabelTitre->setGeometry(15, 4, largeurLabels, hauteurTitre);
    LabelTexte->setGeometry(15, 4 + hauteurTitre + 15, largeurLabels, HauteurLabel(LabelTexte));

    int hauteurClient, hauteurPanel;
    // The form is 37 pixels taller than the text panel, 4 above it and 33 for the buttons: a text
    // height of 200 gives 237. The limits follow the same sum, 118 giving 155 and 418 giving 455.
    // At exactly 418 the panel has its full height but no bar.
    if (hauteurTexte_ < HauteurTexteMin) {
        hauteurClient = 155;
        hauteurPanel = HauteurTexteMin;
    } else if (hauteurTexte_ >= HauteurTexteMax) {
        hauteurClient = 455;
        hauteurPanel = HauteurTexteMax;
    } else {
        hauteurClient = hauteurTexte_ + 37;
        hauteurPanel = hauteurTexte_;
    }
    setFixedSize(largeurClient, hauteurClient);
    PanelPourLesImages->setGeometry(0, 0, LargeurImages, hauteurClient - HauteurBoutons);
    // 58 for the pictures plus 438 leaves 4 pixels free on the right of the 500.
    PanelTitreTexteScrollbar->setGeometry(LargeurImages, 4, 438, hauteurPanel);
    PanelTitreEtTexte->setGeometry(0, 0, 438 - (barre ? largeurBarre : 0), std::max(hauteurTexte_, hauteurPanel));
    if (barre) {
        ScrollBarTitreEtTexte->setGeometry(438 - largeurBarre, 0, largeurBarre, hauteurPanel);
        // The range is the hidden part of the text: 600 pixels in a panel of 418 scroll from 0 to
        // 182, where the last line reaches the bottom.
        ScrollBarTitreEtTexte->setRange(0, std::max(hauteurTexte_ - hauteurPanel, 0));
        ScrollBarTitreEtTexte->setPageStep(hauteurPanel);
        ScrollBarTitreEtTexte->setSingleStep(12);
        ScrollBarTitreEtTexte->show();
    }
    PanelPourLesBoutons->setGeometry(0, hauteurClient - HauteurBoutons, largeurClient, HauteurBoutons);
}

void TVekMessageForm::PlacerControle(QWidget *controle)
{
    // Parent, geometry and visibility are noted before setParent below changes them; the
    // destructor needs all three.
    controle_ = controle;
    ancienParent_ = controle->parentWidget();
    ancienneGeometrie_ = controle->geometry();
    controleVisible_ = controle->isVisible();
    // The width adds 58 for the pictures and 2 on either side, the height 2 above, 2 below and 33
    // for the buttons. A 300 by 200 control gives a form of 362 by 237.
    const int largeurClient = controle->width() + 62;
    const int hauteurClient = controle->height() + 37;
    setFixedSize(largeurClient, hauteurClient);
    // Title and text are not shown when a control takes their place.
    PanelTitreTexteScrollbar->hide();
    PanelPourLesImages->setGeometry(0, 0, LargeurImages, hauteurClient - HauteurBoutons);
    PanelPourLesBoutons->setGeometry(0, hauteurClient - HauteurBoutons, largeurClient, HauteurBoutons);
    // The control stands right of the pictures, 2 pixels from every edge.
    controle->setParent(this);
    controle->move(LargeurImages + 2, 2);
    // Needed even for a control that was visible, since changing its parent hid it.
    controle->show();
}

void TVekMessageForm::PlacerBoutons(int boutons)
{
    // All four are reset and hidden first, so that only the buttons of the requested set appear.
    for (TVekSpeedButton *bouton : {BoutonMDBYes, BoutonMDBNo, BoutonMDBCancel, BoutonMDBOk}) {
        bouton->hide();
        bouton->DefinirTransparent(true);
        bouton->DefinirFlat(false);
        bouton->DefinirGroupIndex(0);
        bouton->DefinirDefault(false);
        bouton->Cancel = false;
    }
    for (const BoutonMessage &b : BoutonsDuJeu(boutons, width())) {
        // The button is chosen by its result, not its caption, so Fermer lands on BoutonMDBOk.
        TVekSpeedButton *bouton = b.Resultat == ResultatOui       ? BoutonMDBYes
                                  : b.Resultat == ResultatNon     ? BoutonMDBNo
                                  : b.Resultat == ResultatAnnuler ? BoutonMDBCancel
                                                                  : BoutonMDBOk;
        bouton->DefinirCaption(b.Caption);
        // A 25 pixel button in the 33 pixel panel leaves 4 pixels above and below.
        bouton->move(b.Gauche, 4);
        bouton->DefinirDefault(b.Defaut);
        bouton->Cancel = b.Annulation;
        bouton->show();
    }
}


int TVekMessageForm::Montrer()
{
    return MontrerModal();
}

// The form lives just for this call: the answer is obtained, then its destructor returns any
// embedded control before the caller goes on.
int MontrerFormeMessage(const DemandeMessage &demande)
{
    TVekMessageForm fiche(demande);
    return fiche.Montrer();
}

// Registers MontrerFormeMessage as the function that receives a message request and returns the
// answer.
void InstallerFormeMessages()
{
    DefinirPuitsMessages(MontrerFormeMessage);
}
