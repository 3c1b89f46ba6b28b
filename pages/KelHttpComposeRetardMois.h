// The month grid of the absences page: whole weeks from the Monday of the
// month's first week to the Sunday of its last, one row per week, each day
// a morning and an afternoon column; the pupil's published absences,
// lateness, exclusions and missed meals of the whole period drawn as cells
// and nested tables (KelHttpComposeRetardCellules.h), the days without
// any event merged into one cell, the day numbers, the week labels and the
// day names, and the recapitulation of the month in the last row.
//
// Rows: 1 an invisible spacing row, 2 the day names, 3 .. W + 2 the weeks,
// W + 3 the recapitulation. Columns: 1 the week label, 2 d and 2 d + 1
// the morning and afternoon of ISO weekday d. An event is cut where a
// week's row ends, and where another event starts in its first or last
// half-day; a piece never leaves its row nor the grid.
//
// Main thread only; reads the tables, changes nothing.
#pragma once

#include "pages/KelHttpComposeRetardCellules.h"

// The grid of the month of `premierJour` (a month's first day) for the
// current pupil.
void ComposerGrilleMois(TEcrivainGrille &g, TDateTime premierJour, const PublicationsPresence &publications);
