/*
 * Builds, updates and frees the single progress window through one global pointer,
 * FicheProgression. AfficherProgression creates and shows it, MettreAJourProgression moves its
 * bar, and FermerProgression destroys it. The pointer is emptied whether the window is closed here
 * or dies with its owner, so callers test it before each use.
 */
#include "app/EcnProgression.h"

#include "widgets/Clx.h"
#include "widgets/Patience.h"

#include <QFontMetrics>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

TFicheProgression *FicheProgression = nullptr;

TFicheProgression::TFicheProgression(QWidget *proprietaire) : QWidget(proprietaire, Qt::Dialog)
{
    setObjectName(QStringLiteral("FicheProgression"));
    setWindowTitle(QStringLiteral("Chargement en cours..."));
    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(8, 8, 8, 8);
    BarreDeProgression = new QProgressBar(this);
    BarreDeProgression->setObjectName(QStringLiteral("BarreDeProgression"));
    BarreDeProgression->setRange(0, 100);
    BarreDeProgression->setValue(0);
    BarreDeProgression->setTextVisible(false);
    disposition->addWidget(BarreDeProgression);
    resize(300, 40);
    // Freed with its owner: the reference goes too.
    connect(this, &QObject::destroyed, [this] {
        // Compared first, so that the end of one window cannot clear a reference to another.
        if (FicheProgression == this)
            FicheProgression = nullptr;
    });
}

std::string TFicheProgression::Caption() const
{
    return TexteLatin1(windowTitle());
}

void TFicheProgression::DefinirCaption(const std::string &texte)
{
    setWindowTitle(TexteQt(texte));
    Elargir();
}

void TFicheProgression::Elargir()
{
    // Only widens: at the initial 300 pixels, a 290-pixel caption gives 306, while a 100-pixel one
    // leaves the width alone.
    const int largeur = fontMetrics().horizontalAdvance(windowTitle()) + 16;
    if (width() < largeur)
        resize(largeur, height());
}

void TFicheProgression::showEvent(QShowEvent *evenement)
{
    Elargir();
    QWidget::showEvent(evenement);
}

void AfficherProgression(QWidget *proprietaire, const std::string &texte)
{
    // A second call keeps the first window, with its owner and caption.
    if (FicheProgression != nullptr)
        return;
    FicheProgression = new TFicheProgression(proprietaire);
    FicheProgression->DefinirCaption(texte);
    FicheProgression->show();
}

void MettreAJourProgression(const std::string &texte, int32_t position, int32_t maximum, bool creerSiAbsente)
{
    if (FicheProgression == nullptr) {
        if (!creerSiAbsente)
            return;
        // Created but not shown; with an empty text it keeps the constructor's caption.
        FicheProgression = new TFicheProgression(FichePrincipaleApplication());
    }
    TFicheProgression &fiche = *FicheProgression;
    if (!texte.empty() && texte != fiche.Caption()) {
        fiche.DefinirCaption(texte);
        if (fiche.isVisible())
            fiche.Elargir();
    }
    // A negative maximum would give clamp a lower bound above its upper one, which is undefined.
    maximum = std::max<int32_t>(maximum, 0);
    // The maximum goes first: QProgressBar ignores a value outside its current range.
    fiche.BarreDeProgression->setMaximum(maximum);
    fiche.BarreDeProgression->setValue(std::clamp<int32_t>(position, 0, maximum));
}

void FermerProgression()
{
    TFicheProgression *fiche = FicheProgression;
    // Emptied before the delete, so the destroyed handler finds nothing left to clear.
    FicheProgression = nullptr;
    if (fiche != nullptr) {
        fiche->hide();
        delete fiche;
    }
}
