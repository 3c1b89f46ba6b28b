// The progress window: shown while a base or the user information travels
// from or to the main server. At most one exists at a time.
#pragma once

#include <QWidget>

#include <cstdint>
#include <string>

class QProgressBar;

class TFicheProgression : public QWidget {
public:
    explicit TFicheProgression(QWidget *proprietaire = nullptr);

    // The caption (Latin-1).
    std::string Caption() const;
    void DefinirCaption(const std::string &texte);

    // The client width becomes at least the caption's width + 16 pixels.
    void Elargir();

    QProgressBar *BarreDeProgression;

protected:
    // FormShow: Elargir.
    void showEvent(QShowEvent *evenement) override;
};

// The window while it exists, nullptr otherwise.
extern TFicheProgression *FicheProgression;

// When no window exists: creates one owned by the owner, with the text as
// caption, and shows it; otherwise nothing.
void AfficherProgression(QWidget *proprietaire, const std::string &texte);
// Without a window: creates one (owner: the application's main form) only
// when asked, else does nothing. A non-empty text different from the
// caption becomes the caption (the window widened to fit when visible).
// The bar's maximum := maximum, its position := position cut to 0 ..
// maximum.
void MettreAJourProgression(const std::string &texte, int32_t position, int32_t maximum, bool creerSiAbsente);
// Hides and frees the window.
void FermerProgression();
