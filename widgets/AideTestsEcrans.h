// Test helpers of the screens: a recording message sink, scripted steps run
// one per turn of the event loop (to answer in-place entries and modal
// forms), and key presses into the open entry field.
#pragma once

#include "foundation/Messages.h"
#include "widgets/Saisies.h"

#include <QApplication>
#include <QKeyEvent>
#include <QObject>
#include <QTimer>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace aide_ecrans {

// Records every message and answers its default button.
class PuitsEnregistreur {
public:
    PuitsEnregistreur()
        : ancien_(DefinirPuitsMessages([this](const DemandeMessage &d) {
              Messages.push_back(d);
              return ResultatParDefaut(d.Boutons);
          }))
    {
    }
    ~PuitsEnregistreur() { DefinirPuitsMessages(ancien_); }
    PuitsEnregistreur(const PuitsEnregistreur &) = delete;
    PuitsEnregistreur &operator=(const PuitsEnregistreur &) = delete;

    std::vector<std::string> Textes() const
    {
        std::vector<std::string> textes;
        for (const DemandeMessage &d : Messages)
            textes.push_back(d.Texte);
        return textes;
    }

    std::vector<DemandeMessage> Messages;

private:
    PuitsMessages ancien_;
};

// One step of a scenario: its action, run when the event loop turns, once an
// entry field is open when asked (DansSaisie).
struct Etape {
    template <class F> Etape(F action) : Action(std::move(action)) {}
    std::function<void()> Action;
    bool AttendreChamp = false;
};
template <class F> Etape DansSaisie(F action)
{
    Etape etape(std::move(action));
    etape.AttendreChamp = true;
    return etape;
}

// Steps run one per turn of the event loop, from the next turn on (a step
// may open a nested loop: the next one runs inside it). A step waiting for
// an entry field is tried again at each turn, 500 turns at most.
class Scenario {
public:
    void Lancer(std::deque<Etape> etapes)
    {
        etapes_ = std::move(etapes);
        QTimer::singleShot(0, &contexte_, [this] { Suivante(); });
    }
    bool Termine() const { return etapes_.empty(); }

private:
    void Suivante()
    {
        if (etapes_.empty())
            return;
        if (etapes_.front().AttendreChamp && ChampSaisieOuvert() == nullptr && ++attentes_ < 500) {
            QTimer::singleShot(0, &contexte_, [this] { Suivante(); });
            return;
        }
        attentes_ = 0;
        auto action = std::move(etapes_.front().Action);
        etapes_.pop_front();
        action();
        QTimer::singleShot(0, &contexte_, [this] { Suivante(); });
    }

    QObject contexte_;
    std::deque<Etape> etapes_;
    int attentes_ = 0;
};

// A key into the open entry field (nothing when none is open).
inline void Touche(int touche, const QString &texte = {})
{
    QWidget *cible = ChampSaisieOuvert();
    if (cible == nullptr)
        return;
    QKeyEvent appui(QEvent::KeyPress, touche, Qt::NoModifier, texte);
    QApplication::sendEvent(cible, &appui);
}

// Replaces the text of the open field, then presses Return.
inline void TaperEtValider(const std::string &texte)
{
    if (ChampSaisie *champ = ChampSaisieOuvert()) {
        champ->setText(QString::fromLatin1(texte.data(), static_cast<int>(texte.size())));
        Touche(Qt::Key_Return);
    }
}

} // namespace aide_ecrans
