// Where the program's windows open: each window (a top-level window or
// dialog; not a menu, a tooltip or the ghost of a dragged cell) opens whole
// on the screen it is shown on, centred on that screen's available area
// (the screen less its panels). A window larger than that area keeps its
// size and opens at the area's top left corner, its title bar reachable.
//
// The placement is made once per window, when it is first shown: a window
// the operator moved, hidden and shown again stays where it was put.
// InstallerPlacementFenetres puts it in place for every window of the
// application (the program's start-up does so before its first screen);
// PlacerFenetre places one window now.
//
// Main thread only.
#pragma once

#include <QRect>

class QWidget;

// The top left corner of a window of that size centred on the area, kept
// inside it (at its top left corner when the window is larger).
QPoint PositionCentree(const QSize &taille, const QRect &zone);

// Centres the window on the available area of its screen (the primary
// screen when it has none yet).
void PlacerFenetre(QWidget &fenetre);

// Every window of the application is placed when it is first shown.
// Installing it again changes nothing.
void InstallerPlacementFenetres();
