// Test helpers: left-button mouse events sent straight to a widget.
#pragma once

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

namespace aide_souris {

// A left-button event of that type at the position (the widget's coordinates).
inline void Souris(QWidget *cible, QEvent::Type type, QPoint position)
{
    const Qt::MouseButtons tenus = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent evenement(type, QPointF(position), QPointF(cible->mapToGlobal(position)), Qt::LeftButton, tenus,
                          Qt::NoModifier);
    QCoreApplication::sendEvent(cible, &evenement);
}

// A left click at (5, 5).
inline void Cliquer(QWidget *cible)
{
    Souris(cible, QEvent::MouseButtonPress, QPoint(5, 5));
    Souris(cible, QEvent::MouseButtonRelease, QPoint(5, 5));
}

} // namespace aide_souris
