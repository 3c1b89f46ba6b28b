/*
 * Checks the shared shims against fixed tables and live Qt objects: colours, text flags, modal
 * forms, the exception hook and the timer. The modal and timer tests queue their actions with
 * single-shot timers before entering an event loop, since the call that runs the loop does not
 * return until something ends it. The exception test replaces the program-wide hook and message
 * sink and puts the previous ones back at its end.
 */
#include "widgets/Clx.h"

#include "foundation/Messages.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The first table runs both ways, with red in the low byte: 0x0000FF is pure red and 0x008080 has
// red and green at 128. The second resolves roles in a palette built here, so the results do not
// depend on the desktop's theme.
TEST(Clx, Couleurs)
{
    struct Cas {
        TColor clx;
        QColor qt;
    } cas[] = {
        {0x0000FF, QColor(255, 0, 0)},
        {0x00FF00, QColor(0, 255, 0)},
        {0xFF0000, QColor(0, 0, 255)},
        {0x008080, QColor(128, 128, 0)},
        {0x99CC99, QColor(0x99, 0xCC, 0x99)},
        {0x9999CC, QColor(0xCC, 0x99, 0x99)},
    };
    for (const Cas &c : cas) {
        EXPECT_EQ(CouleurQt(c.clx), c.qt) << std::hex << c.clx;
        EXPECT_EQ(CouleurClx(c.qt), c.clx) << std::hex << c.clx;
    }

    // Roles name colours of the palette.
    QPalette palette;
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(1, 2, 3));
    palette.setColor(QPalette::Active, QPalette::HighlightedText, QColor(4, 5, 6));
    palette.setColor(QPalette::Active, QPalette::Dark, QColor(7, 8, 9));
    palette.setColor(QPalette::Inactive, QPalette::Light, QColor(10, 11, 12));
    palette.setColor(QPalette::Active, QPalette::Button, QColor(13, 14, 15));
    palette.setColor(QPalette::Active, QPalette::Window, QColor(16, 17, 18));
    palette.setColor(QPalette::Active, QPalette::Base, QColor(19, 20, 21));
    // The last two name no role: -32 gives role 31, past the last one, and -500 gives 499, past
    // the four groups of 32. Both must be black.
    struct Role {
        TColor valeur;
        QColor attendue;
    } roles[] = {
        {-13, QColor(1, 2, 3)},  {-14, QColor(4, 5, 6)},    {-5, QColor(7, 8, 9)},
        {-99, QColor(10, 11, 12)}, {CouleurBouton, QColor(13, 14, 15)}, {CouleurFond, QColor(16, 17, 18)},
        {CouleurBase, QColor(19, 20, 21)}, {-32, QColor(Qt::black)}, {-500, QColor(Qt::black)},
    };
    for (const Role &r : roles)
        EXPECT_EQ(CouleurQt(r.valeur, palette), r.attendue) << r.valeur;
    EXPECT_EQ(CouleurSurbrillance, -13);
    EXPECT_EQ(CouleurReliefClair, -99);
    EXPECT_EQ(CouleurSombre, -5);
    // Uses the application's palette on both sides, as CouleurEnRGB takes no palette of its own.
    EXPECT_EQ(CouleurEnRGB(CouleurSurbrillance), CouleurClx(QApplication::palette().color(QPalette::Highlight)));
}

// The first case shows that no flags at all mean left and top; the others combine alignments with
// one option at a time.
TEST(Clx, DrapeauxTexte)
{
    struct Cas {
        int drapeaux;
        int qt;
    } cas[] = {
        {0, Qt::AlignLeft | Qt::AlignTop},
        {36, Qt::AlignHCenter | Qt::AlignVCenter},
        {2 | 16, Qt::AlignRight | Qt::AlignBottom},
        {1 | 8 | 64, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine},
        {512, Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic},
        {4 | 1024, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(DrapeauxTexteQt(c.drapeaux), c.qt) << c.drapeaux;
}

TEST(Clx, FicheModale)
{
    // A result of 0 leaves the form open; Escape does nothing; closing with
    // the window button answers 2.
    TFicheModale fiche;
    bool ouverteApresZero = false, ouverteApresEchap = false;
    // Queued before MontrerModal, so it runs inside the nested loop. The visibility is noted in
    // variables at each step, because the form is hidden again by the time MontrerModal returns.
    QTimer::singleShot(0, &fiche, [&] {
        fiche.DefinirModalResult(0);
        ouverteApresZero = fiche.isVisible();
        QKeyEvent echap(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&fiche, &echap);
        ouverteApresEchap = fiche.isVisible();
        // Goes through reject, which stores 2 and ends the loop; without it MontrerModal would not
        // return.
        fiche.close();
    });
    EXPECT_EQ(fiche.MontrerModal(), 2);
    EXPECT_TRUE(ouverteApresZero);
    EXPECT_TRUE(ouverteApresEchap);

    // The same form is shown again, so the 2 left by the first showing must not come back as the
    // answer.
    QTimer::singleShot(0, &fiche, [&] { fiche.DefinirModalResult(7); });
    EXPECT_EQ(fiche.MontrerModal(), 7);

    // A control gives its result to the form it lies on.
    QWidget *controle = new QWidget(&fiche);
    QTimer::singleShot(0, &fiche, [&] { DefinirResultatModalFiche(controle, 3); });
    EXPECT_EQ(fiche.MontrerModal(), 3);
    // A bare widget is its own window and no dialog, so there is nothing to take the result.
    QWidget seul;
    EXPECT_FALSE(DefinirResultatModalFiche(&seul, 1));

    // Shown without its modal loop, the form stays open whatever the
    // result, and its window button still closes it.
    fiche.show();
    // The result 1 is stored but closes nothing here; the later close replaces it with 2.
    fiche.DefinirModalResult(1);
    EXPECT_TRUE(fiche.isVisible());
    fiche.close();
    EXPECT_FALSE(fiche.isVisible());
    EXPECT_EQ(fiche.ModalResult(), 2);
}

TEST(Clx, ExceptionsDesGestionnaires)
{
    std::vector<std::string> vues;
    // The hook keeps a reference to the local vues, so it must be replaced before this test
    // returns.
    GestionnaireExceptions ancien = DefinirGestionnaireExceptions(
        [&vues](std::exception_ptr e) { vues.push_back(MessageException(e)); });
    int appels = 0;
    TNotifyEvent bon = [&appels](QObject *) { ++appels; };
    TNotifyEvent mauvais = [](QObject *) { throw Exception("refus"); };
    EXPECT_TRUE(Declencher(bon, nullptr));
    EXPECT_FALSE(Declencher(mauvais, nullptr));
    EXPECT_FALSE(Declencher(TNotifyEvent(), nullptr));
    // An int is no std::exception and carries no message, so the fallback text is expected; it is
    // checked only for not being empty, as its wording comes from the translations.
    std::function<void(int)> inconnu = [](int) { throw 42; };
    EXPECT_FALSE(Declencher(inconnu, 1));
    EXPECT_EQ(appels, 1);
    ASSERT_EQ(vues.size(), 2u);
    EXPECT_EQ(vues[0], "refus");
    EXPECT_FALSE(vues[1].empty());

    // Without a hook the message sink shows the exception.
    DefinirGestionnaireExceptions({});
    // An empty hook selects the default handler, whose message is caught by a temporary sink
    // instead of being shown.
    std::vector<std::string> messages;
    PuitsMessages puits = DefinirPuitsMessages([&messages](const DemandeMessage &d) {
        messages.push_back(d.Texte);
        return ResultatValider;
    });
    Declencher(mauvais, nullptr);
    EXPECT_EQ(messages, std::vector<std::string>{"refus"});
    DefinirPuitsMessages(puits);
    DefinirGestionnaireExceptions(ancien);
}

TEST(Clx, Minuterie)
{
    TTimer minuterie;
    EXPECT_TRUE(minuterie.Enabled());
    EXPECT_EQ(minuterie.Interval(), 1000);
    EXPECT_FALSE(minuterie.Actif()) << "no handler, no timer";
    int tops = 0;
    QEventLoop boucle;
    minuterie.DefinirInterval(5);
    // The third tick disables the timer from inside its own handler, then leaves the loop running
    // 30 ms more: at 5 ms an interval, a timer still running would push tops past 3.
    minuterie.DefinirOnTimer([&](QObject *sender) {
        EXPECT_EQ(sender, &minuterie);
        if (++tops == 3) {
            minuterie.DefinirEnabled(false);
            QTimer::singleShot(30, &boucle, &QEventLoop::quit);
        }
    });
    EXPECT_TRUE(minuterie.Actif());
    // Ends the loop after five seconds if the ticks never come, so that the test fails instead of
    // hanging.
    QTimer::singleShot(5000, &boucle, &QEventLoop::quit);
    boucle.exec();
    EXPECT_EQ(tops, 3) << "disabled, the timer stops";
    // The handler and the interval are still set, so enabling is enough to start again; an
    // interval of 0 then stops the timer although it stays enabled.
    minuterie.DefinirEnabled(true);
    EXPECT_TRUE(minuterie.Actif());
    minuterie.DefinirInterval(0);
    EXPECT_FALSE(minuterie.Actif());
}

} // namespace
