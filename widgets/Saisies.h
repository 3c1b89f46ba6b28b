// In-place entry: a one-line field typed directly over a list cell or over
// any rectangle of a control, without a dialog. Each routine opens a field,
// runs a local event loop until the entry ends, and answers whether the
// value was validated, the text and the key that ended it.
//
// Main thread only. At most one field of each kind (simple, numeric) is open.
#pragma once

#include <QLineEdit>
#include <QRect>

#include <cstdint>
#include <functional>
#include <string>

class NoyauListe;

// The key that ended an entry.
enum TypeToucheDeValidation : uint8_t {
    tvAucune,
    tvRetour,
    tvTabulationAvant,
    tvTabulationArriere,
    tvFlecheHaut,
    tvFlecheBas,
    tvDebut,
    tvFin,
    tvPageHaut,
    tvPageBas,
    tvFlecheGauche,
    tvFlecheDroite,
};

// State of the modifier keys and mouse buttons with a key or a mouse event.
using TShiftState = uint32_t;
inline constexpr TShiftState ssShift = 1u << 0;
inline constexpr TShiftState ssAlt = 1u << 1;
inline constexpr TShiftState ssCtrl = 1u << 2;
inline constexpr TShiftState ssLeft = 1u << 3;
inline constexpr TShiftState ssRight = 1u << 4;
inline constexpr TShiftState ssMiddle = 1u << 5;
inline constexpr TShiftState ssDouble = 1u << 6;
// The state of a Qt event's modifiers and buttons.
TShiftState EtatModificateurs(Qt::KeyboardModifiers modificateurs, Qt::MouseButtons boutons = Qt::NoButton);

// Decides whether a key (a Qt key code) ends the entry and with which final
// key. `auDebut`: the caret is at 0 with no selection; `toutSelectionne`: the
// caret is at 0 with the whole text selected.
using RoutineValidation = std::function<bool(int touche, TShiftState shift, bool auDebut,
                                             TypeToucheDeValidation &toucheFinale, bool toutSelectionne)>;

// Return ends with tvRetour.
bool ValiderSurRetour(int touche, TShiftState shift, bool auDebut, TypeToucheDeValidation &toucheFinale,
                      bool toutSelectionne);
// Return ends with tvRetour, Tab with tvTabulationAvant.
bool ValiderSurRetourOuTabulation(int touche, TShiftState shift, bool auDebut,
                                  TypeToucheDeValidation &toucheFinale, bool toutSelectionne);

// End flags of the entry in progress.
enum : uint8_t {
    FinSaisieTerminee = 1,
    FinSaisieAnnulee = 2,
    FinSaisieErreur = 4,
    FinSaisieValidee = 8,
    FinSaisieVerifierVide = 16,
};

// Behaviour shared by the two kinds of field.
class ChampSaisie : public QLineEdit {
public:
    explicit ChampSaisie(QWidget *parent);

    bool RefuserVide = false;
    RoutineValidation Validation;
    TypeToucheDeValidation ToucheFinale = tvAucune;
    bool Reserve = false; // the caller's spare flag; no effect here

    // Ends the entry from its own field: false cancels; true applies the
    // refuse-empty rule and otherwise validates with the final check.
    void Terminer(bool valider);

protected:
    bool event(QEvent *evenement) override;
    void keyPressEvent(QKeyEvent *evenement) override;
    void focusOutEvent(QFocusEvent *evenement) override;
    // Key presses that may be dropped before the field handles them.
    virtual bool CaractereRefuse(const QString &) const { return false; }

private:
    bool TraiterTouche(QKeyEvent *evenement);
};

class TChampsSaisieSimple : public ChampSaisie {
public:
    explicit TChampsSaisieSimple(QWidget *parent);

    char CaractereMotDePasse = '*';
    bool ModeMotDePasse() const { return motDePasse_; }
    void DefinirModeMotDePasse(bool actif);

private:
    bool motDePasse_ = false;
};

class TChampsSaisieNumerique : public ChampSaisie {
public:
    explicit TChampsSaisieNumerique(QWidget *parent);

    bool AutoriserNegatif = false;
    std::string Format; // stored, e.g. "99999"; not used by the entry

protected:
    bool CaractereRefuse(const QString &texte) const override;
};

bool SaisirDansCellule(NoyauListe &liste, bool reserve, int32_t colonne, int32_t ligne, int32_t longueurMax,
                       bool autoSelection, bool refuserVide, RoutineValidation validation,
                       TypeToucheDeValidation &toucheFinale, std::string &texte);
bool SaisirDansZone(QWidget *parent, bool reserve, const QRect &zone, int32_t longueurMax, bool autoSelection,
                    bool refuserVide, bool avecBordure, RoutineValidation validation,
                    TypeToucheDeValidation &toucheFinale, std::string &texte);
bool SaisirMotDePasseDansZone(QWidget *parent, bool reserve, const QRect &zone, int32_t longueurMax,
                              bool refuserVide, bool avecBordure, RoutineValidation validation,
                              TypeToucheDeValidation &toucheFinale, std::string &texte);
bool SaisirNombreDansZone(QWidget *parent, bool reserve, const QRect &zone, const std::string &format,
                          bool avecBordure, bool autoSelection, bool refuserVide, RoutineValidation validation,
                          TypeToucheDeValidation &toucheFinale, std::string &texte, bool autoriserNegatif);

// Ends an entry in progress (per the in-progress test): cancelled, or
// validated with the final check. True when one was in progress.
bool TerminerSaisieEnCours(bool annuler);

// The in-progress test; replacing it answers the previous one.
using TestSaisieEnCours = std::function<bool()>;
TestSaisieEnCours DefinirTestSaisieEnCours(TestSaisieEnCours test);
bool TesterSaisieEnCours();
// The default test: a field of this unit exists and is visible.
bool TesterSaisieEnCoursParDefaut();

// The open field (simple first, then numeric), or none.
ChampSaisie *ChampSaisieOuvert();
// The end flags of the entry in progress (for tests and diagnostics).
uint8_t DrapeauxFinSaisie();
