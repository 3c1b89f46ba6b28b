/*
 * Checks the panel's frame width, child margins, painted pixels and resize notifications against
 * exact values. One test changes the frame properties step by step and places a child through a
 * layout; the other grabs the painted panel into an image, then records the resize callbacks in
 * order.
 */
#include "widgets/vclpanel.h"

#include <QImage>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

TEST(Panneau, CadresEtEnfants)
{
    TVekPanel panneau;
    EXPECT_EQ(panneau.size(), QSize(185, 41));
    EXPECT_EQ(panneau.Color(), CouleurFond);
    EXPECT_EQ(panneau.LargeurCadre(), 1);
    // The steps build on each other. `cadre` goes 1 + 1 = 2, then 3 + 3 = 6, then 2 + 6 = 8.
    // Without the outer bevel it is 2 + 3 + 1 = 6, the last 1 being the single border, while the
    // margin is 2 + 3 = 5.
    struct Etape {
        const char *quoi;
        std::function<void()> changer;
        int cadre;
        int marge;
    } etapes[] = {
        {"inner bevel", [&] { panneau.DefinirBevelInner(bvLowered); }, 2, 2},
        {"bevel width 3", [&] { panneau.DefinirBevelWidth(3); }, 6, 6},
        {"border width 2", [&] { panneau.DefinirBorderWidth(2); }, 8, 8},
        {"single border", [&] { panneau.DefinirBorderStyle(bsSingle); }, 8, 8},
        {"no outer bevel", [&] { panneau.DefinirBevelOuter(bvNone); }, 6, 5},
    };
    for (const Etape &e : etapes) {
        e.changer();
        // The single border counts once the next setter recomputes the frame.
        EXPECT_EQ(panneau.LargeurCadre(), e.cadre) << e.quoi;
        EXPECT_EQ(panneau.contentsMargins().left(), e.marge) << e.quoi;
    }

    // A child placed by a layout stays inside the frame.
    auto *enfant = new QWidget;
    auto *disposition = new QVBoxLayout(&panneau);
    // With the layout's own margins at zero, only the panel's 5 pixels a side remain: 100 - 10 =
    // 90 by 60 - 10 = 50.
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->addWidget(enfant);
    panneau.resize(100, 60);
    disposition->activate();
    EXPECT_EQ(enfant->geometry(), QRect(5, 5, 90, 50));

    TVekPanelOmbre ombre;
    EXPECT_EQ(ombre.BorderWidth(), 2);
    EXPECT_EQ(ombre.Color(), CouleurBase);
    ombre.DefinirBevelInner(bvRaised);
    EXPECT_EQ(ombre.contentsMargins().left(), 3) << "BorderWidth and one BevelWidth";
}

TEST(Panneau, PeintureEtRedimensionnement)
{
    TVekPanel panneau;
    panneau.resize(50, 30);
    // The low byte is red in this blue-green-red order, hence QColor(255, 0, 0) for the pixel
    // inside the frame.
    panneau.DefinirColor(0x0000FF);
    QImage image = panneau.grab().toImage();
    EXPECT_EQ(image.pixel(0, 0), CouleurQt(CouleurClaire).rgb()) << "raised: light top-left";
    EXPECT_EQ(image.pixel(49, 29), CouleurQt(CouleurSombre).rgb());
    EXPECT_EQ(image.pixelColor(25, 3), QColor(255, 0, 0));
    panneau.DefinirBevelOuter(bvLowered);
    image = panneau.grab().toImage();
    EXPECT_EQ(image.pixel(0, 0), CouleurQt(CouleurSombre).rgb());

    std::vector<std::string> evenements;
    panneau.OnPreResize = [&](QObject *) { evenements.push_back("pre " + std::to_string(panneau.width())); };
    panneau.OnPostResize = [&](QObject *) { evenements.push_back("post " + std::to_string(panneau.width())); };
    panneau.show();
    panneau.resize(70, 30);
    QCoreApplication::processEvents();
    // Showing the panel may add resize events of its own, so only the last two entries are
    // checked.
    ASSERT_GE(evenements.size(), 2u);
    EXPECT_EQ(evenements.back(), "post 70");
    EXPECT_EQ(evenements[evenements.size() - 2].substr(0, 4), "pre ");
}

} // namespace
