// The program's windows on a real X display: each opens whole on the
// screen, centred on its available area. ctest runs this test on displays
// of 1280x1024, 1024x768 and 1280x800 (VARENTO_TAILLE_ECRAN names the size
// of the entry, checked first).
#include "app/Programme.h"

#include "app/EcnAPropos.h"
#include "app/EcnClient.h"
#include "app/EcnHttpParametres.h"
#include "app/EcnHttpParametresSecurite.h"
#include "app/EcnIdentification.h"
#include "app/EcnPrincipalServeurHttp.h"
#include "app/EcnProtocole.h"
#include "foundation/Journal.h"
#include "foundation/Messages.h"
#include "testing/CaptureX11.h"
#include "testing/LivreTraductions.h"
#include "testing/RepertoireTemporaire.h"
#include "widgets/Patience.h"
#include "widgets/VclDialogue.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// One window, alone on the display: where it lies, and the share of its
// pixels that the screen shows as the window draws them.
struct Releve {
    std::string Nom;
    // With the window manager's frame, unlike the geometry used to compare pixels.
    QRect Cadre;
    // From 0 to 1.
    double Visible = 0;
};

// Shows the window alone, compares a capture of the screen with the window's own drawing, and
// leaves it hidden for the next one.
Releve Relever(const std::string &nom, QWidget &fenetre)
{
    // Another visible window could cover this one and lower its share.
    for (QWidget *autre : QApplication::topLevelWidgets())
        if (autre != &fenetre && autre->isVisible())
            autre->hide();
    if (!fenetre.isVisible())
        fenetre.show();
    fenetre.raise();
    // Position and pixels are read only after this wait, since an X window is mapped and placed
    // asynchronously.
    capture_x11::AttendreAffichage(fenetre);
    Releve r{nom, fenetre.frameGeometry(), 0};
    QScreen *ecran = fenetre.screen();
    const QImage ecranCapture = ecran->grabWindow(0).toImage();
    const QImage dessin = fenetre.grab().toImage();
    const QRect g = fenetre.geometry();
    int egaux = 0, total = 0;
    for (int y = 0; y < dessin.height(); y += 2)
        for (int x = 0; x < dessin.width(); x += 2) {
            // Counted before the bounds test, so that a part off the screen lowers the share. In a
            // 100x100 window, one pixel in four makes 2500 samples; ten columns off the right edge
            // lose 250 of them, and the 0.9 left at best fails the test's limit.
            ++total;
            const QPoint p = g.topLeft() + QPoint(x, y);
            if (!ecranCapture.rect().contains(p))
                continue;
            const QColor a = ecranCapture.pixelColor(p), b = dessin.pixelColor(x, y);
            // The tolerance on each channel accepts small colour differences between the screen
            // and the drawing.
            if (std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
                std::abs(a.blue() - b.blue()) < 40)
                ++egaux;
        }
    // An empty drawing counts as not visible at all.
    r.Visible = total > 0 ? static_cast<double>(egaux) / total : 0;
    fenetre.hide();
    return r;
}

// Runs the program with its event loop replaced by a function that measures the windows one after
// the other. The figures are checked only after the program has ended, so one misplaced window
// does not keep the others from being measured.
TEST(FenetresProgrammeX11, EveryWindowOpensWholeAndCentredOnTheScreen)
{
    QScreen *ecran = QGuiApplication::primaryScreen();
    ASSERT_NE(ecran, nullptr);
    const QRect zone = ecran->availableGeometry();
    // Without the variable the test accepts the display at whatever size it has.
    if (const char *taille = std::getenv("VARENTO_TAILLE_ECRAN"); taille != nullptr) {
        ASSERT_EQ(std::to_string(ecran->geometry().width()) + "x" + std::to_string(ecran->geometry().height()), taille);
    }

    RepertoireTemporaire repertoire(true);
    ASSERT_TRUE(CopierLivreTraductions(repertoire));
    std::filesystem::create_directory_symlink(std::string(VARENTO_BIN) + "/wwwroot", repertoire / "wwwroot");
    std::vector<std::string> journal;
    // The sink writes into a local vector, so the former one is kept and put back before this test
    // returns.
    const PuitsJournal puitsJournal = DefinirPuitsJournal([&journal](const std::string &l) { journal.push_back(l); });

    std::vector<Releve> releves;
    TFabriqueFichesProgramme fabrique;
    EnvironnementProgramme environnement = EnvironnementParDefaut(true);
    // The start must not depend on another copy of the program running on the machine.
    environnement.AutreInstance = [](const std::string &) { return false; };
    environnement.BoucleEvenements = [&] {
        fabrique.RetirerIdle();
        // A form that was not created ends the loop with 1, before any of these pointers is
        // followed.
        if (FicheServeurHttp == nullptr || EcranClient == nullptr || EcranIdentification == nullptr ||
            FicheParametres == nullptr || FicheParametresSecurite == nullptr)
            return 1;
        releves.push_back(Relever("main window", *FicheServeurHttp));
        releves.push_back(Relever("connection screen", *EcranClient));
        releves.push_back(Relever("login screen", *EcranIdentification));
        releves.push_back(Relever("settings", *FicheParametres));
        releves.push_back(Relever("security settings", *FicheParametresSecurite));
        TFicheAPropos aPropos;
        releves.push_back(Relever("about", aPropos));
        // Must come first: FicheProtocole answers nullptr until the window has been created.
        AfficherTraceProtocole();
        releves.push_back(Relever("protocol trace", *FicheProtocole()));
        LibererFicheProtocole();
        // The wait window, while a treatment runs.
        ExecuterAvecAttente("Chargement en cours ...", [&] {
            // The wait window is not handed to the treatment, so it is found by its type among the
            // visible top-level windows.
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() && dynamic_cast<TPatienter *>(w) != nullptr)
                    releves.push_back(Relever("wait window", *w));
        });
        // A message, shown by the program's message form.
        DemandeMessage demande;
        demande.Texte = "Essai";
        TVekMessageForm message(demande);
        releves.push_back(Relever("message form", message));
        return 0;
    };
    EXPECT_EQ(ExecuterProgramme(fabrique, environnement), 0);
    DefinirPuitsJournal(puitsJournal);

    // Five program forms, the about box, the trace, the wait window and the message form. A wait
    // window that was never found shows up here as a count of 8.
    ASSERT_EQ(releves.size(), 9u);
    for (const Releve &r : releves) {
        SCOPED_TRACE(r.Nom);
        EXPECT_TRUE(zone.contains(r.Cadre)) << "window " << r.Cadre.x() << "," << r.Cadre.y() << " "
                                            << r.Cadre.width() << "x" << r.Cadre.height() << " on the area "
                                            << zone.width() << "x" << zone.height();
        // One pixel of play for sizes that do not halve evenly: a frame 601 wide on 1280 leaves
        // 679, split into 339 and 340.
        EXPECT_LE(std::abs(r.Cadre.center().x() - zone.center().x()), 1);
        EXPECT_LE(std::abs(r.Cadre.center().y() - zone.center().y()), 1);
        EXPECT_GT(r.Visible, 0.9) << "the screen shows the whole window";
    }
}

} // namespace
