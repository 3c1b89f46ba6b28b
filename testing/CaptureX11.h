// Screen captures for the tests that run on a real X display.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <functional>

namespace capture_x11 {

// Waits until the window is on the display and the server drew what it painted.
inline void AttendreAffichage(QWidget &fenetre)
{
    QElapsedTimer chrono;
    chrono.start();
    while ((fenetre.windowHandle() == nullptr || !fenetre.windowHandle()->isExposed()) && chrono.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Waits for the window (AttendreAffichage), then captures it from the screen.
inline QImage Capturer(QWidget &fenetre)
{
    AttendreAffichage(fenetre);
    return fenetre.screen()->grabWindow(fenetre.winId()).toImage();
}

// The pixels of a rectangle of a capture that pass a test.
inline int Compter(const QImage &image, const QRect &zone, const std::function<bool(const QColor &)> &test)
{
    int n = 0;
    for (int y = zone.top(); y <= zone.bottom(); ++y)
        for (int x = zone.left(); x <= zone.right(); ++x)
            if (test(image.pixelColor(x, y)))
                ++n;
    return n;
}

// Pixels within `ecart` of a colour on each of red, green and blue (0: exactly the colour).
inline int Pixels(const QImage &image, const QRect &zone, const QColor &couleur, int ecart = 0)
{
    return Compter(image, zone, [&](const QColor &c) {
        return std::abs(c.red() - couleur.red()) <= ecart && std::abs(c.green() - couleur.green()) <= ecart &&
               std::abs(c.blue() - couleur.blue()) <= ecart;
    });
}

} // namespace capture_x11
