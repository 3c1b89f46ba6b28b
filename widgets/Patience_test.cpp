/*
 * Checks the wait windows by what can be seen of them: texts, visibility, sizes and paint events.
 * The widgets need a QApplication to exist before a test starts. The main form pointer is shared
 * by the whole process, so the test that sets it clears it again before its own widget is
 * destroyed.
 */
#include "widgets/Patience.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Counts the paint events that a widget receives.
class CompteurPeintures : public QObject {
public:
    explicit CompteurPeintures(QWidget *cible) { cible->installEventFilter(this); }
    int Nombre = 0;

protected:
    bool eventFilter(QObject *, QEvent *evenement) override
    {
        if (evenement->type() == QEvent::Paint)
            ++Nombre;
        // False lets the event go on to the widget; true would swallow the painting.
        return false;
    }
};

TEST(Patience, CompteurRepeintAuxMultiplesDuPas)
{
    TPatienceCompteur fenetre(nullptr, "Traitement en cours");
    fenetre.show();
    // Lets the first paintings through before the counting starts, so that they are not taken for
    // repaints.
    TraiterEvenementsEnAttente();
    EXPECT_EQ(fenetre.Pas(), 10);
    fenetre.FixerTotal(25);
    EXPECT_EQ(fenetre.Compteur->text(), "25");

    // Between two event-loop passes only the immediate repaints happen:
    // at 20, 10 and 0.
    CompteurPeintures peintures(fenetre.Compteur);
    std::vector<int> repeints;
    for (int i = 0; i < 25; ++i) {
        // A repaint runs within Decrementer, so comparing the number before and after the call
        // shows whether this very step painted.
        const int avant = peintures.Nombre;
        fenetre.Decrementer();
        EXPECT_EQ(fenetre.Compteur->text().toInt(), fenetre.Compte());
        if (peintures.Nombre != avant)
            repeints.push_back(fenetre.Compte());
    }
    EXPECT_EQ(repeints, (std::vector<int>{20, 10, 0}));
    // One step more than the total: the count must stay at 0.
    fenetre.Decrementer();
    EXPECT_EQ(fenetre.Compte(), 0);
    EXPECT_EQ(fenetre.Compteur->text(), "0");

    fenetre.FixerPas(0);
    EXPECT_EQ(fenetre.Pas(), 10);
    fenetre.FixerPas(3);
    EXPECT_EQ(fenetre.Pas(), 3);

    // The counter is 150 pixels wide and centred.
    EXPECT_EQ(fenetre.Compteur->width(), 150);
    // Twice the left margin plus the width gives the window's width: 2 * 75 + 150 = 300.
    EXPECT_EQ(fenetre.Compteur->x() * 2 + 150, fenetre.width());
    EXPECT_FALSE(fenetre.Image1->pixmap().isNull());
}

TEST(Patience, CompteurRemplaceLaFichePrincipale)
{
    QWidget principale;
    principale.show();
    DefinirFichePrincipaleApplication(&principale);
    {
        TPatienceCompteur fenetre(nullptr, "Suppression");
        fenetre.show();
        EXPECT_FALSE(principale.isVisible());
        fenetre.hide();
        EXPECT_TRUE(principale.isVisible());
        // Left visible on purpose, so that the end of the block goes through the destructor's
        // branch and not through a plain hide.
        fenetre.show();
    }
    // Freed while shown, it gives the main form back as well.
    EXPECT_TRUE(principale.isVisible());
    DefinirFichePrincipaleApplication(nullptr);
}

TEST(Patience, ExecuterAvecAttente)
{
    // A QPointer becomes null only when the window is destroyed, which tells a freed window from a
    // hidden one.
    QPointer<TPatienter> vue;
    bool visible = false;
    std::string texte;
    ExecuterAvecAttente("Chargement en cours ...", [&] {
        // The wait window has no parent, so it is found among the top-level widgets while the
        // procedure runs.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *p = dynamic_cast<TPatienter *>(w)) {
                vue = p;
                visible = p->isVisible();
                texte = p->Texte->Caption();
            }
    });
    EXPECT_TRUE(visible);
    EXPECT_EQ(texte, "Chargement en cours ...");
    EXPECT_TRUE(vue.isNull()) << "the window is freed";

    // A procedure that throws: the window goes all the same.
    EXPECT_THROW(ExecuterAvecAttente("x", [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *p = dynamic_cast<TPatienter *>(w))
                vue = p;
        // The pointer was set again just before, so the null check below is about this second
        // window.
        throw std::runtime_error("echec");
    }),
                 std::runtime_error);
    EXPECT_TRUE(vue.isNull());
}

TEST(Patience, FenetreElargiePourUnLongMessage)
{
    TPatienter court(nullptr, "Patientez");
    const int largeurNormale = court.width();
    EXPECT_EQ(court.windowTitle(), "Patientez");
    const std::string long_(120, 'M');
    TPatienter large(nullptr, long_);
    QFont police("Arial");
    police.setPointSize(10);
    // The same font and size as in the constructor, or the exact width below would not match.
    const int largeurTexte = QFontMetrics(police).horizontalAdvance(QString::fromLatin1(long_.c_str()));
    EXPECT_EQ(large.width(), largeurTexte + 16);
    EXPECT_GT(large.width(), largeurNormale);
    EXPECT_GE(large.Texte->width(), largeurTexte);
    EXPECT_EQ(court.width(), largeurNormale);
}

TEST(Patience, PompeAEvenements)
{
    bool appele = false;
    // A timer of 0 ms is due at once, so a single pass of the pump must fire it.
    QTimer::singleShot(0, [&appele] { appele = true; });
    TraiterEvenementsEnAttente();
    EXPECT_TRUE(appele);
}

} // namespace
