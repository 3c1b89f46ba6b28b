/*
 * Shows the link's trace in a list that stores no text: the list only gets a row count, and each
 * cell is formatted from one record while it is drawn. Moving the list to a row fills courant_,
 * which the drawing routine then reads, so the move must come before that row is drawn. An
 * addition to the trace calls the observer, which brings Actualiser to the window's own thread.
 * The pointer fiche holds the shared window between AfficherTraceProtocole and
 * LibererFicheProtocole.
 */
#include "app/EcnProtocole.h"

#include "link/Protocole.h"
#include "widgets/VCLStLst.h"
#include "widgets/VclFanto.h"
#include "widgets/vclpanel.h"

#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <array>
#include <cmath>
#include <cstdio>

namespace {

TFicheProtocole *fiche = nullptr;

constexpr std::array<int32_t, 6> LargeursColonnes{50, 220, 50, 70, 100, 100};
constexpr std::array<const char *, 6> TitresColonnes{"Heure", "Ordre", "Sens", "Proto.", "IP", "Processus"};

std::string HeureEnTexte(double heure)
{
    // The time is in days, with the time of day in the fraction. The small offset keeps a product
    // that rounding left just under a whole second from dropping to the second before.
    int64_t secondes = static_cast<int64_t>(std::floor(heure * 86400.0 + 1e-6));
    // Drops the whole days: 45000.25 gives 3888021600 seconds, then 21600, shown as 06:00:00. The
    // added 86400 is for negative times, where % answers a negative remainder: -1 becomes 86399,
    // or 23:59:59.
    secondes = ((secondes % 86400) + 86400) % 86400;
    char texte[16];
    std::snprintf(texte, sizeof texte, "%02d:%02d:%02d", static_cast<int>(secondes / 3600),
                  static_cast<int>(secondes / 60 % 60), static_cast<int>(secondes % 60));
    return texte;
}

std::string AdresseEnTexte(uint32_t adresse)
{
    // Most significant byte first: 0xC0A8010A gives 192.168.1.10. The shift binds tighter than the
    // mask, so no parentheses are needed.
    return std::to_string(adresse >> 24 & 0xFF) + "." + std::to_string(adresse >> 16 & 0xFF) + "." +
           std::to_string(adresse >> 8 & 0xFF) + "." + std::to_string(adresse & 0xFF);
}

} // namespace

std::string TitreColonneTrace(int32_t colonne)
{
    return colonne >= 1 && colonne <= 6 ? TitresColonnes[static_cast<size_t>(colonne - 1)] : "";
}

std::string TexteCelluleTrace(const EnregistrementTraceProtocole &e, int32_t colonne)
{
    switch (colonne) {
    case 1: return HeureEnTexte(e.Heure);
    case 2: return e.Nom + " (" + std::to_string(static_cast<int32_t>(e.Code)) + ")";
    case 3: return e.Sens == SensRecu ? "<--" : "";
    case 4: return "???";
    case 5: return AdresseEnTexte(e.Pair.AdresseIPv4);
    case 6: return std::to_string(e.Connexion);
    default: return "";
    }
}

TFicheProtocole::TFicheProtocole(TTraceProtocole &trace, QWidget *parent) : QWidget(parent, Qt::Window), trace_(trace)
{
    setObjectName(QStringLiteral("FicheProtocole"));
    setWindowTitle(QStringLiteral("Trace protocole de communication"));
    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(0);
    VekPanel1 = new TVekPanel(this);
    VekPanel1->setObjectName(QStringLiteral("VekPanel1"));
    auto *dispositionListe = new QVBoxLayout(VekPanel1);
    ListeTraces = new TVekSortedStringList(VekPanel1);
    ListeTraces->setObjectName(QStringLiteral("ListeTraces"));
    dispositionListe->addWidget(ListeTraces);
    disposition->addWidget(VekPanel1, 1);
    VekPanel2 = new TVekPanel(this);
    VekPanel2->setObjectName(QStringLiteral("VekPanel2"));
    VekPanel2->setFixedHeight(40);
    BtnFermer = new QPushButton(QStringLiteral("Fermer"), VekPanel2);
    BtnFermer->setObjectName(QStringLiteral("BtnFermer"));
    // This panel has no layout, so the button is placed by hand: 6 above and 28 high leave 6 below
    // in the panel's 40.
    BtnFermer->setGeometry(8, 6, 88, 28);
    connect(BtnFermer, &QPushButton::clicked, this, [this] { BtnFermerClick(); });
    disposition->addWidget(VekPanel2);

    // FormCreate.
    NoyauListe &liste = ListeTraces->Liste();
    ListeTraces->SetNombreTris(0);
    liste.ViderColonnesNommees();
    // One routine draws the titles (first row) and the cells of the current record.
    RoutineDessinColonne dessin = [this](NoyauListe &l, int32_t colonne, int32_t ligne, TListVekDrawState,
                                         TRectListe &r) {
        QPainter *canevas = l.Canevas();
        const ColonneNommee *c = l.ColonneAffichee(colonne);
        if (canevas == nullptr || c == nullptr)
            return;
        // Title rows never read courant_, so they can be drawn even when the trace is empty.
        const std::string texte =
            ligne < l.FixedRows() ? TitreColonneTrace(c->Numero) : TexteCelluleTrace(courant_, c->Numero);
        EcrireTexteDansRectangle(*canevas, QRect(r.Left, r.Top, r.Largeur(), r.Hauteur()), texte, TexteGauche);
    };
    for (size_t i = 0; i < LargeursColonnes.size(); ++i)
        liste.DeclarerColonneNommee(std::to_string(i + 1), LargeursColonnes[i], dessin, {}, dessin, {}, "");
    liste.SetFixedCols(0);
    liste.ReinitialiserLignes(0, 0, 0);
    // Turns a grid row into a data row counted from 1: with one fixed row, Y = 1 gives 1. A False
    // answer tells the list that no record is there.
    liste.Evenements.SurAccederAuPremier = [this](EmetteurListe &e, TListCoord c) {
        return ListeTracesSurAcceder(c.Y - e.Liste().FixedRows() + 1);
    };
    liste.Evenements.SurAvancer = [this](EmetteurListe &e, TListCoord c) {
        return ListeTracesSurAcceder(c.Y - e.Liste().FixedRows() + 1);
    };
    resize(600, 400);
    // An addition made on another thread is queued, since widgets may only be touched on their
    // own. Actualiser reads the count afresh, so the argument is not needed and a late call still
    // sets the current count.
    trace_.DefinirObservateur([this](size_t) {
        if (QThread::currentThread() == thread())
            Actualiser();
        else
            QMetaObject::invokeMethod(this, [this] { Actualiser(); }, Qt::QueuedConnection);
    });
    // Still hidden here, so this changes nothing yet; showEvent sets the first row count.
    Actualiser();
}

TFicheProtocole::~TFicheProtocole()
{
    // The observer captures this window, so it must be gone from the trace before the window is.
    trace_.DefinirObservateur({});
    // A window built directly, not through AfficherTraceProtocole, leaves the shared pointer
    // alone.
    if (fiche == this)
        fiche = nullptr;
}

bool TFicheProtocole::ListeTracesSurAcceder(int32_t ligne)
{
    // Checked before the conversion: row 0 would become a huge unsigned index.
    if (ligne < 1)
        return false;
    return trace_.Enregistrement(static_cast<size_t>(ligne - 1), courant_);
}

void TFicheProtocole::Actualiser()
{
    if (isVisible())
        ListeTraces->Liste().ReinitialiserLignes(static_cast<int32_t>(trace_.Nombre()), 0, 0);
}

void TFicheProtocole::BtnFermerClick()
{
    // Only hides the window, as it is not set to be deleted on close; the next opening finds it
    // again.
    close();
}

void TFicheProtocole::showEvent(QShowEvent *evenement)
{
    QWidget::showEvent(evenement);
    // Catches up with the additions made while hidden. Qt has already marked the window visible at
    // this point, so Actualiser does not skip.
    Actualiser();
}

void TFicheProtocole::resizeEvent(QResizeEvent *evenement)
{
    QWidget::resizeEvent(evenement);
    NoyauListe &liste = ListeTraces->Liste();
    int largeur = 0;
    for (int32_t c = 0; c < liste.ColCount(); ++c)
        largeur += liste.ColWidths(c) + liste.ListLineWidth();
    largeur += ListeTraces->Interne().verticalScrollBar()->sizeHint().width() + 10;
    // Ties the width to the columns (declared widths of 590 in all, plus lines and scroll bar) and
    // leaves the height free. This resize brings a second event, which finds the width equal and
    // stops.
    if (width() != largeur)
        resize(largeur, height());
}

void AfficherTraceProtocole()
{
    if (fiche == nullptr)
        fiche = new TFicheProtocole(TraceProtocole());
    // No parent owns the window, so it lives until LibererFicheProtocole deletes it.
    fiche->show();
    fiche->raise();
}

TFicheProtocole *FicheProtocole()
{
    return fiche;
}

void LibererFicheProtocole()
{
    delete fiche;
    fiche = nullptr;
}
