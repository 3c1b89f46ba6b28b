/*
 * Builds the small blue wait window and hands it to modal requests through FabriqueVueAttente. The
 * constructor does the whole layout and leaves the window hidden; Montrer and Cacher then switch
 * its visibility. The main form is its Qt parent, so the unique_ptr must release the window while
 * that form still lives.
 */
#include "link/NetClientFenetre.h"

#include "foundation/Traduc.h"
#include "widgets/Patience.h"
#include "widgets/PlacementFenetres.h"

#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>

TFenetreAttenteReponse::TFenetreAttenteReponse(QWidget *proprietaire)
    : QWidget(proprietaire, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName("AttenteReponseServeur");
    setFixedSize(297, 45);
    Panel = new QFrame(this);
    Panel->setGeometry(0, 0, 297, 45);
    Panel->setAutoFillBackground(true);
    QPalette palette = Panel->palette();
    palette.setColor(QPalette::Window, Qt::blue);
    palette.setColor(QPalette::WindowText, Qt::white);
    Panel->setPalette(palette);
    auto *disposition = new QHBoxLayout(Panel);
    disposition->setContentsMargins(4, 4, 4, 4);
    Image1 = new QLabel(Panel);
    Image1->setFixedSize(38, 32);
    Texte = new QLabel(QString::fromLatin1(Traduire("NetClientTexteCaption")), Panel);
    QFont police = Texte->font();
    police.setBold(true);
    Texte->setFont(police);
    Texte->setAlignment(Qt::AlignCenter);
    disposition->addWidget(Image1);
    disposition->addWidget(Texte, 1);
    PlacerFenetre(*this);
}

void TFenetreAttenteReponse::Montrer()
{
    // Qt ignores a change of modality on a visible window until it is shown again, so this comes
    // before show().
    setWindowModality(Qt::ApplicationModal);
    show();
}

void TFenetreAttenteReponse::Cacher() { hide(); }

void InstallerFenetreAttenteReponse()
{
    // The main form is looked up at each call, not at installation.
    FabriqueVueAttente = [] { return std::make_unique<TFenetreAttenteReponse>(FichePrincipaleApplication()); };
}
