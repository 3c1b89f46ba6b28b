// Small helpers shared by the settings windows: named controls placed at
// their coordinates, the entry panels, the confirmation message, and the
// closing of a window that stays for the whole run.
#pragma once

#include "foundation/Messages.h"
#include "widgets/Clx.h"
#include "widgets/VclDialogue.h"
#include "widgets/vclpanel.h"

#include <QCloseEvent>
#include <QLabel>

#include <string>

namespace aide_fiches {

template <class W> W *Nomme(W *controle, const char *nom)
{
    controle->setObjectName(QString::fromLatin1(nom));
    return controle;
}

// A label that wraps its text.
inline QLabel *Etiquette(QWidget *parent, const char *nom, const std::string &texte, int x, int y, int largeur,
                         int hauteur = 20)
{
    auto *l = Nomme(new QLabel(TexteQt(texte), parent), nom);
    l->setGeometry(x, y, largeur, hauteur);
    l->setWordWrap(true);
    return l;
}

// A white sunken panel, one line high, that takes an in-place entry when clicked.
inline TVekPanel *PanneauSaisie(QWidget *parent, const char *nom, int x, int y, int largeur)
{
    auto *p = Nomme(new TVekPanel(parent), nom);
    p->setGeometry(x, y, largeur, 22);
    p->DefinirColor(CouleurBlanche);
    p->DefinirBevelOuter(bvLowered);
    p->DefinirAlignment(taLeftJustify);
    return p;
}

// Kind 1, one button, flags 8.
inline void Message(const std::string &texte, const std::string &titre = std::string())
{
    AfficherMessage(true, texte, titre, GenreConfirmation, BoutonValider, nullptr, true);
}

// FormClose of a window that exists for the whole run: minimised and hidden.
inline void MasquerFiche(QWidget &fiche, QCloseEvent *evenement)
{
    fiche.showMinimized();
    fiche.hide();
    evenement->ignore();
}

} // namespace aide_fiches
