// The school-year grid of the absences page: one row per month that holds
// school days, one column per day of the month, the month's absence
// half-days and lateness in two total columns; the pupil's published
// absences, lateness and exclusions drawn in the day cells with their
// detail windows (missed meals only in the recapitulation), and the
// recapitulation of the year in the last row.
//
// Rows: 1 an invisible spacing row, 2 the day numbers and the totals'
// header, 3 .. M + 2 the months, M + 3 the recapitulation. Columns: 1 the
// month label, 2 .. 32 the days 1 to 31, 33 and 34 the totals. The year
// runs from its first date to that date + 363 (KelHttpComposeRetardEvenements.h);
// an event is cut to it and where a month's row ends; a day of a month
// without school days, or outside the table, is never written.
//
// Main thread only; reads the tables, changes nothing.
#pragma once

#include "pages/KelHttpComposeRetardCellules.h"

#include <vector>

// The first days of the months of the school year that hold school days.
std::vector<TDateTime> MoisDeLAnnee();

void ComposerGrilleAnnee(TEcrivainGrille &g, const PublicationsPresence &publications);
