/*
 * Runs text entries that look like blocking calls: a field is opened over a zone of a parent
 * widget and the caller gets the result when the user is done. The Saisir functions fill a
 * Demande, and Executer opens the field and processes events until the shared end flags are no
 * longer 0. Keys, loss of focus, an exception or TerminerSaisieEnCours end an entry merely by
 * writing those flags. Executer alone then reads them, copies the text out and deletes the field,
 * so the order in which flags are written decides the outcome.
 */
#include "widgets/Saisies.h"

#include "foundation/Crochets.h"
#include "foundation/Messages.h"
#include "foundation/Notes.h"
#include "widgets/Clx.h"
#include "widgets/NoyauListe.h"

#include <QApplication>
#include <QEventLoop>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPalette>
#include <QPointer>

namespace {

// Unit state (main thread only).
QPointer<ChampSaisie> gSimple;
// Numeric fields have a slot apart from plain and password ones, and the in-progress test looks at
// both.
QPointer<ChampSaisie> gNumerique;
// End flags, 0 while an entry goes on. There is one set for both kinds of field, and it keeps its
// value after the entry until the next one clears it.
uint8_t gDrapeaux = 0;
// The in-progress test installed (DefinirTestSaisieEnCours).
Crochet<TestSaisieEnCours> gTest{"TestSaisieEnCours"};

bool EstRetour(int touche) { return touche == Qt::Key_Return || touche == Qt::Key_Enter; }

// Changes only the text colour; the other colours of the field's palette are kept.
void TexteNoir(QLineEdit *champ)
{
    QPalette palette = champ->palette();
    palette.setColor(QPalette::Text, Qt::black);
    champ->setPalette(palette);
}

enum class Genre { Simple, MotDePasse, Nombre };

// What one entry needs, gathered so that the Saisir functions share Executer. The zone is in the
// parent's coordinates, a longueurMax of 0 or less leaves the line edit's own limit, and an empty
// validation means ValiderSurRetour.
struct Demande {
    QWidget *parent = nullptr;
    bool reserve = false;
    QRect zone;
    int32_t longueurMax = 0;
    bool autoSelection = false;
    bool refuserVide = false;
    bool avecBordure = true;
    bool texteNoir = false;
    RoutineValidation validation;
    std::string format;
    bool autoriserNegatif = false;
};

// Runs one entry: opens the field, loops until the end flags are set,
// copies the result and frees the field.
bool Executer(Genre genre, const Demande &d, TypeToucheDeValidation &toucheFinale, std::string &texte)
{
    ChampSaisie *champ = nullptr;
    if (genre == Genre::Nombre) {
        auto *numerique = new TChampsSaisieNumerique(d.parent);
        numerique->AutoriserNegatif = d.autoriserNegatif;
        numerique->Format = d.format;
        champ = numerique;
    } else {
        auto *simple = new TChampsSaisieSimple(d.parent);
        if (genre == Genre::MotDePasse)
            simple->DefinirModeMotDePasse(true);
        champ = simple;
    }
    QPointer<ChampSaisie> &emplacement = genre == Genre::Nombre ? gNumerique : gSimple;
    // Kept to be put back at the end, so an entry opened during another gives the slot back to the
    // outer field, or null if that field is gone by then.
    const QPointer<ChampSaisie> precedent = emplacement;
    emplacement = champ;
    // Events run in the loop below may destroy the parent and the field with it; this pointer is
    // then null and the raw one must not be used.
    QPointer<ChampSaisie> garde(champ);

    if (d.parent != nullptr)
        champ->setFont(d.parent->font());
    if (d.texteNoir)
        TexteNoir(champ);
    champ->setFrame(d.avecBordure);
    champ->Reserve = d.reserve;
    if (d.longueurMax > 0)
        champ->setMaxLength(d.longueurMax);
    champ->setText(TexteQt(texte));
    champ->RefuserVide = d.refuserVide;
    // Flags left from the previous entry would end the loop before the user could type.
    gDrapeaux = 0;

    // While the field is open, an exception given to this handler ends the entry and is shown as a
    // message. The flag is raised first, so a loss of focus to the message is not taken for a
    // validation. Raised alone, it makes Executer return false.
    const GestionnaireExceptions ancien = DefinirGestionnaireExceptions([](std::exception_ptr exception) {
        gDrapeaux |= FinSaisieErreur;
        DemandeMessage demande;
        demande.Texte = MessageException(exception);
        EnvoyerMessage(demande);
    });
    champ->Validation = d.validation ? d.validation : RoutineValidation(ValiderSurRetour);

    if (d.zone.width() > 0 && d.zone.height() > 0) {
        // One pixel less each way: a zone of 100 by 20 gets a field of 99 by 19, which leaves the
        // zone's last column and row uncovered.
        champ->setGeometry(d.zone.x(), d.zone.y(), d.zone.width() - 1, d.zone.height() - 1);
        champ->show();
        champ->raise();
        // The field needs the focus to receive keys, and losing it later is one of the ways to end
        // the entry.
        champ->setFocus(Qt::OtherFocusReason);
        // A number is selected whole whatever autoSelection says, so the first character typed
        // replaces it.
        if (d.autoSelection || genre == Genre::Nombre)
            champ->selectAll();
    } else {
        // A field that cannot be shown could never be ended by the user:
        // the entry is cancelled at once.
        gDrapeaux = FinSaisieAnnulee;
    }

    // Sleeps until an event comes instead of spinning, and also stops when the field has been
    // destroyed.
    while (gDrapeaux == 0 && garde)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    bool resultat = false;
    if (garde) {
        // Hiding may run focusOutEvent. The flags are no longer 0 by now, so a cancelled entry
        // cannot turn into a validated one there.
        champ->hide();
        DefinirGestionnaireExceptions(ancien);
        toucheFinale = champ->ToucheFinale;
        // An entry that refuses empty text refuses it however it ended.
        if ((gDrapeaux & FinSaisieVerifierVide) && champ->RefuserVide && champ->text().isEmpty())
            gDrapeaux = FinSaisieAnnulee;
        // After a cancel or an error alone, texte stays as the caller passed it, while
        // toucheFinale has already been written.
        if (!(gDrapeaux & FinSaisieAnnulee) && (gDrapeaux & FinSaisieTerminee)) {
            texte = TexteLatin1(champ->text());
            if (genre == Genre::Nombre) {
                // Only the first comma is replaced: "12,5" becomes "12.5" when SeparateurDecimal
                // gives a point.
                const size_t virgule = texte.find(',');
                if (virgule != std::string::npos)
                    texte[virgule] = SeparateurDecimal();
            }
            resultat = true;
        }
        delete champ;
    } else {
        // The field went with its parent.
        DefinirGestionnaireExceptions(ancien);
    }
    // Deleting the field emptied the slot; the outer entry's field, if there is one, takes it
    // back.
    emplacement = precedent;
    return resultat;
}

} // namespace

// ==================================================================== validation routines

bool ValiderSurRetour(int touche, TShiftState, bool, TypeToucheDeValidation &toucheFinale, bool)
{
    // On refusal toucheFinale is left alone and the key goes on to normal editing.
    if (!EstRetour(touche))
        return false;
    toucheFinale = tvRetour;
    return true;
}

bool ValiderSurRetourOuTabulation(int touche, TShiftState, bool, TypeToucheDeValidation &toucheFinale, bool)
{
    if (EstRetour(touche)) {
        toucheFinale = tvRetour;
        return true;
    }
    if (touche == Qt::Key_Tab) {
        toucheFinale = tvTabulationAvant;
        return true;
    }
    return false;
}

// ==================================================================== fields

ChampSaisie::ChampSaisie(QWidget *parent) : QLineEdit(parent)
{
    // Explicitly hidden, the field does not appear along with its parent, and
    // TesterSaisieEnCoursParDefaut does not count it until Executer shows it.
    hide();
    Validation = ValiderSurRetour;
}

// Writes the flags and returns; the field lives on until Executer's loop sees them. An empty text
// that is refused turns a validation into a cancel.
void ChampSaisie::Terminer(bool valider)
{
    if (!valider)
        gDrapeaux = FinSaisieTerminee | FinSaisieAnnulee;
    else if (RefuserVide && text().isEmpty())
        gDrapeaux = FinSaisieTerminee | FinSaisieAnnulee;
    else
        gDrapeaux = FinSaisieTerminee | FinSaisieValidee | FinSaisieVerifierVide;
}

// Returns true when the key has been dealt with and must not reach the line edit. The validation
// routine decides which keys are accepted; this method then decides whether an accepted key ends
// the entry.
bool ChampSaisie::TraiterTouche(QKeyEvent *evenement)
{
    int touche = evenement->key();
    TShiftState shift = EtatModificateurs(evenement->modifiers());
    // Handled before the validation routine is asked, so no routine can keep the user from
    // cancelling.
    if (touche == Qt::Key_Escape) {
        gDrapeaux = FinSaisieAnnulee;
        return true;
    }
    // Qt reports Shift+Tab as a key of its own; it is turned into Tab plus ssShift so that
    // routines have a single key to test.
    if (touche == Qt::Key_Backtab) {
        touche = Qt::Key_Tab;
        shift |= ssShift;
    }
    // With "abc" and the cursor in front, only auDebut is true; with "abc" selected, only
    // toutSelectionne. In an empty field auDebut is true and toutSelectionne false, as nothing is
    // selected.
    const bool auDebut = cursorPosition() == 0 && !hasSelectedText();
    const bool toutSelectionne = hasSelectedText() && selectionStart() == 0 && selectedText() == text();
    // A working copy: what a routine writes before refusing the key does not reach ToucheFinale.
    TypeToucheDeValidation finale = ToucheFinale;
    if (!Validation || !Validation(touche, shift, auDebut, finale, toutSelectionne))
        return false;
    if (touche == Qt::Key_Tab) {
        // Tab keeps its final key; the entry goes on until it loses the focus.
        ToucheFinale = finale;
        return true;
    }
    // The key is swallowed and the field stays open, whereas Terminer and a loss of focus cancel
    // the entry in the same case.
    if (RefuserVide && text().isEmpty())
        return true;
    ToucheFinale = finale;
    // FinSaisieVerifierVide is not needed here, the empty text having just been ruled out.
    gDrapeaux = FinSaisieTerminee | FinSaisieValidee;
    return true;
}

bool ChampSaisie::event(QEvent *evenement)
{
    // Tab and Shift+Tab would move the focus before reaching keyPressEvent.
    if (evenement->type() == QEvent::KeyPress) {
        // If the routine refuses Tab, the base class moves the focus as usual, and focusOutEvent
        // then ends the entry.
        auto *touche = static_cast<QKeyEvent *>(evenement);
        if ((touche->key() == Qt::Key_Tab || touche->key() == Qt::Key_Backtab) && TraiterTouche(touche))
            return true;
    }
    return QLineEdit::event(evenement);
}

void ChampSaisie::keyPressEvent(QKeyEvent *evenement)
{
    // Tab has already been through event(); leaving it out here keeps the routine from being asked
    // twice about one key press.
    if (evenement->key() != Qt::Key_Tab && evenement->key() != Qt::Key_Backtab && TraiterTouche(evenement))
        return;
    // Comes after the routine, so a key it accepts is never filtered as a character.
    if (CaractereRefuse(evenement->text()))
        return;
    QLineEdit::keyPressEvent(evenement);
}

void ChampSaisie::focusOutEvent(QFocusEvent *evenement)
{
    QLineEdit::focusOutEvent(evenement);
    // Another window taking the focus does not leave the field.
    if (evenement->reason() == Qt::ActiveWindowFocusReason || evenement->reason() == Qt::PopupFocusReason)
        return;
    // Leaving the field with no end flag set counts as validating it. FinSaisieVerifierVide makes
    // Executer check for an empty text once more when it reads the result.
    if (gDrapeaux == 0) {
        if (RefuserVide && text().isEmpty())
            gDrapeaux = FinSaisieAnnulee;
        else
            gDrapeaux = FinSaisieTerminee | FinSaisieValidee | FinSaisieVerifierVide;
    } else if ((gDrapeaux & FinSaisieVerifierVide) && RefuserVide && text().isEmpty()) {
        // TerminerSaisieEnCours validates without looking at the text, so an empty one that is
        // refused becomes a cancel here.
        gDrapeaux = FinSaisieAnnulee;
    }
}

TChampsSaisieSimple::TChampsSaisieSimple(QWidget *parent) : ChampSaisie(parent) {}

void TChampsSaisieSimple::DefinirModeMotDePasse(bool actif)
{
    motDePasse_ = actif;
    // The style sheet takes the character as a decimal code. Going through unsigned char keeps it
    // positive where char is signed: -107 would be written 149.
    if (actif)
        setStyleSheet(QStringLiteral("lineedit-password-character: %1")
                          .arg(static_cast<int>(static_cast<unsigned char>(CaractereMotDePasse))));
    setEchoMode(actif ? QLineEdit::Password : QLineEdit::Normal);
}

TChampsSaisieNumerique::TChampsSaisieNumerique(QWidget *parent) : ChampSaisie(parent) {}

bool TChampsSaisieNumerique::CaractereRefuse(const QString &texte) const
{
    // Compares the whole text of the key press, so only a lone minus sign is refused.
    return !AutoriserNegatif && texte == QStringLiteral("-");
}

// ==================================================================== entries

bool SaisirDansCellule(NoyauListe &liste, bool reserve, int32_t colonne, int32_t ligne, int32_t longueurMax,
                       bool autoSelection, bool refuserVide, RoutineValidation validation,
                       TypeToucheDeValidation &toucheFinale, std::string &texte)
{
    // An empty cell rectangle gives a zone without area, which Executer cancels at once.
    const TRectListe cellule = liste.RectangleCellule(colonne, ligne);
    Demande d;
    d.parent = liste.Controle();
    d.reserve = reserve;
    d.zone = QRect(cellule.Left, cellule.Top, cellule.Largeur(), cellule.Hauteur());
    d.longueurMax = longueurMax;
    d.autoSelection = autoSelection;
    d.refuserVide = refuserVide;
    d.avecBordure = false;
    d.texteNoir = true;
    d.validation = std::move(validation);
    // Without a control to hold the field there is no entry; texte and toucheFinale are untouched.
    if (d.parent == nullptr)
        return false;
    return Executer(Genre::Simple, d, toucheFinale, texte);
}

bool SaisirDansZone(QWidget *parent, bool reserve, const QRect &zone, int32_t longueurMax, bool autoSelection,
                    bool refuserVide, bool avecBordure, RoutineValidation validation,
                    TypeToucheDeValidation &toucheFinale, std::string &texte)
{
    // An open entry is told to validate, and this one is given up: the outer loop can act on its
    // flags only after this call has returned. The caller sees the same false as for a cancel.
    if (TerminerSaisieEnCours(false))
        return false;
    Demande d;
    d.parent = parent;
    d.reserve = reserve;
    d.zone = zone;
    d.longueurMax = longueurMax;
    d.autoSelection = autoSelection;
    d.refuserVide = refuserVide;
    d.avecBordure = avecBordure;
    d.validation = std::move(validation);
    return Executer(Genre::Simple, d, toucheFinale, texte);
}

bool SaisirMotDePasseDansZone(QWidget *parent, bool reserve, const QRect &zone, int32_t longueurMax,
                              bool refuserVide, bool avecBordure, RoutineValidation validation,
                              TypeToucheDeValidation &toucheFinale, std::string &texte)
{
    // autoSelection stays false, so typing adds to a text passed in instead of replacing it.
    Demande d;
    d.parent = parent;
    d.reserve = reserve;
    d.zone = zone;
    d.longueurMax = longueurMax;
    d.refuserVide = refuserVide;
    d.avecBordure = avecBordure;
    d.texteNoir = true;
    d.validation = std::move(validation);
    return Executer(Genre::MotDePasse, d, toucheFinale, texte);
}

bool SaisirNombreDansZone(QWidget *parent, bool reserve, const QRect &zone, const std::string &format,
                          bool avecBordure, bool autoSelection, bool refuserVide, RoutineValidation validation,
                          TypeToucheDeValidation &toucheFinale, std::string &texte, bool autoriserNegatif)
{
    // The same rule as in SaisirDansZone: the open entry is ended first and the new one is not
    // started.
    if (TerminerSaisieEnCours(false))
        return false;
    Demande d;
    d.parent = parent;
    d.reserve = reserve;
    d.zone = zone;
    d.format = format;
    d.avecBordure = avecBordure;
    d.autoSelection = autoSelection;
    d.refuserVide = refuserVide;
    d.validation = std::move(validation);
    d.autoriserNegatif = autoriserNegatif;
    return Executer(Genre::Nombre, d, toucheFinale, texte);
}

// ==================================================================== entry in progress

bool TesterSaisieEnCoursParDefaut()
{
    // isHidden looks at the field's own state, so an entry still counts as in progress while its
    // parent window is hidden.
    return (gSimple && !gSimple->isHidden()) || (gNumerique && !gNumerique->isHidden());
}

TestSaisieEnCours DefinirTestSaisieEnCours(TestSaisieEnCours test)
{
    // When no test is installed the default one is returned, so the caller always gets a callable
    // test to put back later.
    TestSaisieEnCours ancien = gTest ? static_cast<const TestSaisieEnCours &>(gTest) : TestSaisieEnCours(TesterSaisieEnCoursParDefaut);
    gTest = std::move(test);
    return ancien;
}

bool TesterSaisieEnCours() { return gTest ? gTest() : TesterSaisieEnCoursParDefaut(); }

// True means that an entry was asked to end, not that it has ended: the field is still there until
// control returns to Executer's loop. The test used is the installed one when there is one.
bool TerminerSaisieEnCours(bool annuler)
{
    if (!TesterSaisieEnCours())
        return false;
    gDrapeaux = annuler ? FinSaisieTerminee | FinSaisieAnnulee
                        : FinSaisieTerminee | FinSaisieValidee | FinSaisieVerifierVide;
    return true;
}

// A plain or password field comes before a numeric one when both exist; null when there is none.
// Executer deletes the field at the end of the entry, so the pointer must not be kept.
ChampSaisie *ChampSaisieOuvert()
{
    if (gSimple)
        return gSimple.data();
    return gNumerique.data();
}

uint8_t DrapeauxFinSaisie() { return gDrapeaux; }

// The bits add up: Ctrl held with the left button gives ssCtrl | ssLeft. Modifiers and buttons not
// tested here, such as Meta, are dropped.
TShiftState EtatModificateurs(Qt::KeyboardModifiers modificateurs, Qt::MouseButtons boutons)
{
    TShiftState shift = 0;
    if (modificateurs & Qt::ShiftModifier)
        shift |= ssShift;
    if (modificateurs & Qt::AltModifier)
        shift |= ssAlt;
    if (modificateurs & Qt::ControlModifier)
        shift |= ssCtrl;
    if (boutons & Qt::LeftButton)
        shift |= ssLeft;
    if (boutons & Qt::RightButton)
        shift |= ssRight;
    if (boutons & Qt::MiddleButton)
        shift |= ssMiddle;
    return shift;
}
