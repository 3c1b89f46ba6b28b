/*
 * Drives a shown TVekStringList with synthetic mouse and key events and checks selection,
 * painting, scrolling and chained in-place entry. The fixture owns the texts: the list's walk
 * events move `courante` to the current data row, the draw callbacks record the columns painted
 * for it, and the edit callback stores a text back when its entry is accepted. In-place entry
 * blocks its caller, so steps queued through Scenario act on the open field from timers while the
 * triggering call is still running.
 */
#include "widgets/vclliste.h"

#include "widgets/Saisies.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>

namespace {

// A shown string list of three named columns over 30 rows of texts kept by
// the test (the owner), positioned by the data walk.
class ControleListe : public ::testing::Test {
protected:
    ControleListe()
    {
        for (int i = 0; i < 30; ++i)
            valeurs.push_back({"a" + std::to_string(i), "b" + std::to_string(i), "c" + std::to_string(i)});
        liste.resize(260, 200);
        auto &e = liste.Evenements;
        // List rows count from 1 and `valeurs` from 0, so row 4 stores 3. The comma expression
        // stores the index, then returns true.
        e.SurAccederAuPremier = [this](EmetteurListe &, TListCoord c) { return courante = c.Y - 1, true; };
        e.SurAvancer = [this](EmetteurListe &, TListCoord c) { return courante = c.Y - 1, true; };
        for (int colonne = 0; colonne < 3; ++colonne)
            liste.DeclarerColonneNommee(
                std::string(1, static_cast<char>('A' + colonne)), 80, {}, {},
                [this, colonne](NoyauListe &, int32_t, int32_t, TListVekDrawState, TRectListe &) {
                    dessinees[courante].push_back(colonne);
                },
                [this, colonne](NoyauListe &l, int32_t c, int32_t r, TypeToucheDeValidation &touche, bool &continuer) {
                    // The entry works on a copy, so a refused one leaves `valeurs` as it was and
                    // clears `continuer`.
                    std::string texte = valeurs[static_cast<size_t>(r - 1)][static_cast<size_t>(colonne)];
                    if (SaisirDansCellule(l, false, c, r, 20, true, true, {}, touche, texte))
                        valeurs[static_cast<size_t>(r - 1)][static_cast<size_t>(colonne)] = texte;
                    else
                        continuer = false;
                },
                "");
        liste.SetVekOptions(AvecMultiSelec | AvecModification);
        liste.ReinitialiserLignes(30, 0, 0);
        liste.show();
        liste.activateWindow();
        QApplication::processEvents();
    }

    QPoint Centre(int32_t c, int32_t r)
    {
        const TRectListe rect = liste.RectangleCellule(c, r);
        return QPoint((rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2);
    }
    void Souris(QEvent::Type type, QPoint point, Qt::KeyboardModifiers mod = Qt::NoModifier)
    {
        // Qt reports in buttons() the state after the event, so a release carries no held button
        // while button() still names the left one.
        const Qt::MouseButtons boutons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent evenement(type, point, liste.viewport()->mapToGlobal(point), Qt::LeftButton, boutons, mod);
        QApplication::sendEvent(liste.viewport(), &evenement);
    }
    void Clic(int32_t c, int32_t r, Qt::KeyboardModifiers mod = Qt::NoModifier)
    {
        Souris(QEvent::MouseButtonPress, Centre(c, r), mod);
        // The centre is computed again, so the release follows the cell if the press scrolled the
        // list.
        Souris(QEvent::MouseButtonRelease, Centre(c, r), mod);
    }
    static void Touche(QWidget *cible, int touche, const QString &texte = {})
    {
        QKeyEvent appui(QEvent::KeyPress, touche, Qt::NoModifier, texte);
        QApplication::sendEvent(cible, &appui);
    }
    void Scenario(std::deque<std::function<void()>> etapes)
    {
        // Must be called before the event that opens an entry: the timer fires once an event loop
        // runs, including one nested in that call.
        etapes_ = std::move(etapes);
        QTimer::singleShot(0, &liste, [this] { Suivante(); });
    }
    void Suivante()
    {
        if (etapes_.empty())
            return;
        auto etape = std::move(etapes_.front());
        etapes_.pop_front();
        etape();
        // Posted only after the step returns, so steps do not overlap. With `liste` as context, a
        // timer still pending when the list is destroyed is dropped.
        QTimer::singleShot(0, &liste, [this] { Suivante(); });
    }

    TVekStringList liste;
    std::vector<std::vector<std::string>> valeurs;
    // Index into `valeurs`, -1 until the first walk event.
    int32_t courante = -1;
    // Columns in the order drawn, by data index; entries pile up over successive paints until a
    // test clears them.
    std::map<int32_t, std::vector<int>> dessinees;
    std::deque<std::function<void()>> etapes_;
};

TEST_F(ControleListe, EvenementsVusDepuisLeControle)
{
    std::vector<EmetteurListe *> emetteurs;
    liste.Evenements.SurSelection = [&](EmetteurListe &Sender) { emetteurs.push_back(&Sender); };
    Clic(1, 4);
    EXPECT_EQ(liste.LigneSelectionnee(1), 4);
    ASSERT_EQ(emetteurs.size(), 1u);
    EXPECT_EQ(emetteurs[0], static_cast<EmetteurListe *>(&liste));

    Touche(&liste, Qt::Key_Down);
    EXPECT_EQ(liste.LigneSelectionnee(1), 5);
    // Row 5, left selected by the Down key, is the anchor, so Shift extends the selection to rows
    // 5, 6 and 7.
    Clic(1, 7, Qt::ShiftModifier);
    EXPECT_EQ(liste.NombreLignesSelectionnees(), 3);
}

TEST_F(ControleListe, PeintureParLeParcours)
{
    dessinees.clear();
    // repaint() paints before it returns, so after the clear the map holds this pass; a row
    // painted twice would list its columns twice.
    liste.viewport()->repaint();
    // Each visible data row drew its three columns, in order, for the row the owner was on.
    ASSERT_FALSE(dessinees.empty());
    EXPECT_EQ(dessinees.begin()->first, 0);
    for (const auto &[ligne, colonnes] : dessinees)
        EXPECT_EQ(colonnes, (std::vector<int>{0, 1, 2})) << ligne;
    EXPECT_GE(static_cast<int32_t>(dessinees.size()), liste.VisibleRowCount());
}

TEST_F(ControleListe, BarreDeDefilement)
{
    QScrollBar *barre = liste.verticalScrollBar();
    EXPECT_EQ(barre->minimum(), 1);
    EXPECT_EQ(barre->maximum(), liste.MaxTopLeft().Y);
    EXPECT_EQ(barre->pageStep(), liste.VisibleRowCount());
    // The bar's value is the top row itself, and the link is checked both ways: bar to list, then
    // SetTopRow to bar.
    barre->setValue(10);
    EXPECT_EQ(liste.TopRow(), 10);
    barre->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(liste.TopRow(), 11);
    liste.SetTopRow(3);
    EXPECT_EQ(barre->value(), 3);
    EXPECT_EQ(barre->focusPolicy(), Qt::NoFocus);
}

TEST_F(ControleListe, SaisieEnPlaceDansUneChaine)
{
    // Double click on B3: the entry opens over the cell; Return validates and
    // the chain goes down to B4; a press on another cell validates that entry
    // with no final key, so the chain edits B4 again, where Escape ends it.
    QRect geometrie;
    Scenario({[&] {
                  ASSERT_NE(ChampSaisieOuvert(), nullptr);
                  geometrie = ChampSaisieOuvert()->geometry();
                  EXPECT_EQ(ChampSaisieOuvert()->parentWidget(), liste.viewport());
                  Touche(ChampSaisieOuvert(), Qt::Key_X, QStringLiteral("x"));
              },
              [] { Touche(ChampSaisieOuvert(), Qt::Key_Return); },
              [&] {
                  EXPECT_EQ(liste.LigneSelectionnee(1), 4);
                  Touche(ChampSaisieOuvert(), Qt::Key_Y, QStringLiteral("y"));
              },
              [&] { Souris(QEvent::MouseButtonPress, Centre(0, 1)); },
              [] { Touche(ChampSaisieOuvert(), Qt::Key_Escape); }});
    int fins = 0;
    liste.Evenements.SurTerminerEdition = [&](EmetteurListe &) { ++fins; };
    Clic(1, 3);
    Souris(QEvent::MouseButtonDblClick, Centre(1, 3));
    const TRectListe cellule = liste.RectangleCellule(1, 3);
    EXPECT_EQ(geometrie, QRect(cellule.Left, cellule.Top, cellule.Largeur() - 1, cellule.Hauteur() - 1));
    // Row r is at index r - 1: B3 is valeurs[2][1] and B4 is valeurs[3][1], while row 5 keeps its
    // text.
    EXPECT_EQ(valeurs[2][1], "x"); // auto-selected text replaced
    EXPECT_EQ(valeurs[3][1], "y");
    EXPECT_EQ(valeurs[4][1], "b4");
    // Three entries were opened, B3 once and B4 twice, but the end event fires once for the chain.
    EXPECT_EQ(fins, 1);
    EXPECT_EQ(liste.EtatEdition(), EtatRepos);
    EXPECT_EQ(ChampSaisieOuvert(), nullptr);
    EXPECT_FALSE(RoutineEditionListeEnCours());
}

} // namespace
