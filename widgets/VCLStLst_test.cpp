#include "widgets/VCLStLst.h"

#include "widgets/Saisies.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A sortable list of four named columns A to D (80 pixels) over ten rows;
// the notifications are recorded as "Trier:<levels>" or "Inverser:<levels>".
class ListeTriable : public ::testing::Test {
protected:
    ListeTriable()
    {
        for (const char *nom : {"A", "B", "C", "D"})
            tri.Liste().DeclarerColonneNommee(nom, 80, {}, {}, {}, {}, "");
        tri.Liste().SetFixedCols(0);
        tri.Liste().ReinitialiserLignes(10, 0, 0);
        tri.resize(400, 200);
        tri.SurTrierColonnes = [this](EmetteurListe &Sender, TypeTrisChanges c) {
            EXPECT_EQ(&Sender, static_cast<EmetteurListe *>(&tri));
            notes.push_back("Trier:" + std::to_string(c));
        };
        tri.SurInverserTri = [this](EmetteurListe &, TypeTrisChanges c) {
            notes.push_back("Inverser:" + std::to_string(c));
        };
        tri.show();
        QApplication::processEvents();
    }

    // Centre of a grid column's title, in the sortable list's coordinates.
    int CentreColonne(int32_t colonne)
    {
        const TRectListe r = tri.Interne().RectangleCellule(colonne, 0);
        return tri.Interne().viewport()->mapTo(&tri, QPoint(0, 0)).x() + (r.Left + r.Right) / 2;
    }
    int CentreCurseur(int numero)
    {
        TCurseurTri &c = tri.Curseur(numero);
        return c.x() + c.width() / 2;
    }
    void Souris(TCurseurTri &c, QEvent::Type type, int x)
    {
        const QPoint point(x, c.height() / 2);
        QMouseEvent e(type, point, c.mapToGlobal(point), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&c, &e);
    }
    // Drags a cursor by its middle and drops it over a grid column.
    void Deposer(int numero, int32_t colonne)
    {
        TCurseurTri &c = tri.Curseur(numero);
        Souris(c, QEvent::MouseButtonPress, c.width() / 2);
        Souris(c, QEvent::MouseMove, CentreColonne(colonne) - c.x());
        Souris(c, QEvent::MouseButtonRelease, c.width() / 2);
    }

    TVekSortedStringList tri;
    std::vector<std::string> notes;
};

TEST_F(ListeTriable, NombreDeTris)
{
    EXPECT_EQ(tri.NombreTris(), 2);
    EXPECT_TRUE(tri.Bande().isVisible());
    EXPECT_EQ(tri.Bande().height(), 20);
    EXPECT_EQ(tri.Interne().y(), 20);
    EXPECT_EQ(tri.Liste().DefaultMinColWidth(), 16);
    EXPECT_FALSE(tri.Liste().AOption(goThumbTracking));
    tri.SetNombreTris(5);
    EXPECT_EQ(tri.NombreTris(), 2);
    tri.SetNombreTris(-1);
    EXPECT_EQ(tri.NombreTris(), 0);
    EXPECT_FALSE(tri.Bande().isVisible());
    EXPECT_EQ(tri.Interne().y(), 0);
    EXPECT_EQ(tri.Interne().height(), 200);
}

TEST_F(ListeTriable, UnNiveau)
{
    tri.SetNombreTris(1);
    tri.DefinirColonneTri(1, "B");
    EXPECT_EQ(notes, (std::vector<std::string>{"Trier:1"}));
    EXPECT_NEAR(CentreCurseur(1), CentreColonne(1), 1); // centred above its column
    Deposer(1, 2);
    EXPECT_EQ(tri.ColonneTri(1), "C");
    EXPECT_EQ(notes, (std::vector<std::string>{"Trier:1", "Trier:1"}));
    EXPECT_NEAR(CentreCurseur(1), CentreColonne(2), 1);
    // The second cursor is hidden and never notifies.
    EXPECT_FALSE(tri.Curseur(2).isVisible());
    tri.DefinirColonneTri(2, "D");
    EXPECT_EQ(notes.size(), 2u);
}

TEST_F(ListeTriable, DeuxNiveaux)
{
    tri.DefinirColonneTri(1, "A"); // the second level has no column yet: no notification
    EXPECT_TRUE(notes.empty());
    tri.DefinirColonneTri(2, "B");
    EXPECT_EQ(notes, (std::vector<std::string>{"Trier:2"}));

    // Cursor 2 dropped on cursor 1's column: cursor 1 gives way, one notification for both.
    notes.clear();
    Deposer(2, 0);
    EXPECT_EQ(tri.ColonneTri(2), "A");
    EXPECT_EQ(tri.ColonneTri(1), "B");
    EXPECT_EQ(notes, (std::vector<std::string>{"Trier:3"}));
    EXPECT_NEAR(CentreCurseur(1), CentreColonne(1), 1);

    // Dropped where it already is: an inversion.
    notes.clear();
    Deposer(1, 1);
    EXPECT_EQ(notes, (std::vector<std::string>{"Inverser:1"}));
    // Dropped beside the columns: back in place, nothing said.
    TCurseurTri &c = tri.Curseur(1);
    Souris(c, QEvent::MouseButtonPress, c.width() / 2);
    Souris(c, QEvent::MouseMove, 390 - c.x());
    Souris(c, QEvent::MouseButtonRelease, c.width() / 2);
    EXPECT_EQ(notes.size(), 1u);
    EXPECT_NEAR(CentreCurseur(1), CentreColonne(1), 1);

    // A double click sorts again on that level.
    notes.clear();
    QMouseEvent double_(QEvent::MouseButtonDblClick, QPointF(3, 3), c.mapToGlobal(QPointF(3, 3)), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&c, &double_);
    EXPECT_EQ(notes, (std::vector<std::string>{"Trier:1"}));
}

TEST_F(ListeTriable, DeuxiemeNiveauQuiReapparait)
{
    tri.SetNombreTris(1);
    tri.DefinirColonneTri(1, "B");
    tri.DefinirColonneTri(2, "B"); // hidden level: nothing checked, nothing said
    notes.clear();
    tri.SetNombreTris(2);
    // Each cursor settles on the nearest free displayed column.
    EXPECT_EQ(tri.ColonneTri(1), "A");
    EXPECT_EQ(tri.ColonneTri(2), "B");
    EXPECT_EQ(notes, (std::vector<std::string>{"Trier:1"}));
}

TEST_F(ListeTriable, PressionPendantUneSaisie)
{
    tri.DefinirColonneTri(1, "A");
    tri.DefinirColonneTri(2, "B");
    notes.clear();
    int fins = 0;
    const TestSaisieEnCours precedent = DefinirTestSaisieEnCours([&] { return ++fins, true; });
    Deposer(1, 3);
    DefinirTestSaisieEnCours(precedent);
    EXPECT_EQ(fins, 1);                 // the entry was ended
    EXPECT_FALSE(tri.Curseur(1).Glisse()); // and no drag started
    EXPECT_EQ(tri.ColonneTri(1), "A");
    EXPECT_TRUE(notes.empty());
}

TEST_F(ListeTriable, EvenementsDeLaListeInterne)
{
    std::vector<EmetteurListe *> emetteurs;
    tri.Evenements().SurSelection = [&](EmetteurListe &Sender) { emetteurs.push_back(&Sender); };
    const TRectListe r = tri.Interne().RectangleCellule(1, 3);
    const QPoint point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    QMouseEvent appui(QEvent::MouseButtonPress, point, tri.Interne().viewport()->mapToGlobal(point), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tri.Interne().viewport(), &appui);
    ASSERT_EQ(emetteurs.size(), 1u);
    EXPECT_EQ(emetteurs[0], static_cast<EmetteurListe *>(&tri)); // the owner sees the sortable list
    EXPECT_EQ(&emetteurs[0]->Liste(), static_cast<NoyauListe *>(&tri.Interne()));
    EXPECT_EQ(tri.Liste().LigneSelectionnee(1), 3);
}

} // namespace
