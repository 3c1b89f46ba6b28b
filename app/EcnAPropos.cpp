/*
 * Builds the about box, shows it modally and keeps it, with the picture form, in two file-level
 * pointers that the accessors hand out. Constructing the box also replaces the picture form, whose
 * pixmap is then set in the box's own label. AfficherAPropos creates the box without a parent, and
 * the picture form has none either, so Qt frees neither of them: LibererAPropos has to.
 */
#include "app/EcnAPropos.h"

#include "foundation/Traduc.h"
#include "foundation/Version.h"
#include "widgets/vclpanel.h"

#include <QFont>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

// Both stay set after the modal loop ends, so the box can still be read once closed.
TFicheAPropos *ficheAPropos = nullptr;
TFormImageHttp *formImageHttp = nullptr;

// The edition's picture: the program name on the title colour.
QPixmap DessinerLogo()
{
    // A new QPixmap holds undefined pixels, so the fill must come before any drawing.
    QPixmap image(150, 150);
    image.fill(CouleurQt(0x0000CC));
    QPainter peintre(&image);
    peintre.setPen(Qt::white);
    QFont police = peintre.font();
    police.setBold(true);
    police.setPointSize(14);
    peintre.setFont(police);
    peintre.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("VARENTO\n.net"));
    return image;
}

QLabel *NouveauLabel(QWidget *parent, const char *nom, const QRect &place)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(nom));
    // Plain text keeps a translated string holding "<" or "&" from being taken for markup.
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(place);
    return label;
}

} // namespace

TFormImageHttp::TFormImageHttp(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FormImageHttp"));
    Logo = new QLabel(this);
    Logo->setObjectName(QStringLiteral("Logo"));
    Logo->setPixmap(DessinerLogo());
    Logo->setGeometry(0, 0, 150, 150);
}

TFicheAPropos::TFicheAPropos(QWidget *parent) : TFicheModale(parent)
{
    setObjectName(QStringLiteral("FicheAPropos"));
    setFixedWidth(480);
    Image1 = NouveauLabel(this, "Image1", QRect(16, 16, 150, 150));
    LabelNumero = NouveauLabel(this, "LabelNumero", QRect(184, 16, 280, 24));
    QFont gras = LabelNumero->font();
    gras.setBold(true);
    LabelNumero->setFont(gras);
    LabelGenreLogiciel = NouveauLabel(this, "LabelGenreLogiciel", QRect(184, 48, 280, 40));
    LabelGenreLogiciel->setWordWrap(true);
    PanelClient = new TVekPanel(this);
    PanelClient->setObjectName(QStringLiteral("PanelClient"));
    PanelClient->setGeometry(16, 180, 448, 120);
    LabelContact = NouveauLabel(this, "LabelContact", QRect(184, 96, 280, 20));
    LabelTelephone1 = NouveauLabel(this, "LabelTelephone1", QRect(184, 120, 280, 20));
    LabelTelephone2 = NouveauLabel(this, "LabelTelephone2", QRect(184, 144, 280, 20));
    LabelAdresse1 = NouveauLabel(this, "LabelAdresse1", QRect(184, 168, 280, 20));
    LabelAdresse2 = NouveauLabel(this, "LabelAdresse2", QRect(184, 192, 280, 20));
    auto *fermer = new QPushButton(QStringLiteral("OK"), this);
    fermer->setObjectName(QStringLiteral("BtnOK"));
    fermer->setDefault(true);
    fermer->setGeometry(196, 380, 88, 28);
    connect(fermer, &QPushButton::clicked, this, [this] { DefinirModalResult(1); });

    // The HTTP server edition (the only kind the program asks for).
    setWindowTitle(TexteQt(Traduire("EcnAproposVarentoClientHttp")));
    PanelClient->hide();
    setFixedHeight(430);
    // Deleting null does nothing, so the first box passes here too. For a later box, a pointer
    // obtained earlier from FormImageHttp() is dead from here on.
    delete formImageHttp;
    formImageHttp = new TFormImageHttp();
    Image1->setPixmap(formImageHttp->Logo->pixmap());
    TypeVersion version;
    RemplirVersionProgramme(version);
    LabelNumero->setText(TexteQt("VARENTO " + VersionEnTexte(version, false, 4, "") + " "));
    LabelGenreLogiciel->setText(TexteQt(Traduire("EcnAproposLogicielGestionNotes")));
    LabelContact->setText(TexteQt(Traduire("EcnAproposOrvelleCom")));
    LabelTelephone1->setText(TexteQt(Traduire("EcnAproposTelOrvelle1")));
    LabelTelephone2->setText(TexteQt(Traduire("EcnAproposTelOrvelle2")));
    LabelAdresse1->setText(TexteQt(Traduire("EcnAproposOrvelleAdresse1")));
    LabelAdresse2->setText(TexteQt(Traduire("EcnAproposOrvelleAdresse2")));
}

void AfficherAPropos(uint8_t)
{
    delete ficheAPropos;
    // The pointer is stored before MontrerModal blocks, so that code run by the modal loop can
    // reach the box through FicheAPropos().
    ficheAPropos = new TFicheAPropos();
    ficheAPropos->MontrerModal();
}

TFicheAPropos *FicheAPropos()
{
    return ficheAPropos;
}

TFormImageHttp *FormImageHttp()
{
    return formImageHttp;
}

void LibererAPropos()
{
    // Each pointer is reset after its delete, so a second call does nothing.
    delete ficheAPropos;
    ficheAPropos = nullptr;
    delete formImageHttp;
    formImageHttp = nullptr;
}
