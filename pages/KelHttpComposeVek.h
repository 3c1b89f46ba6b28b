// The parents' timetable page (kind 8): the frame (the week selector and
// its print menu) and the detail (one school week of the pupil's lessons
// as a grid: a column per open day in the order of the grid's week, a band
// of three rows per slot, each lesson one cell over its slots, and a card
// per lesson that the page script shows).
//
// The week shown is a week of the places (1 to 52, clamped): its days are
// those of the places of the school year, counted from the grid's first
// weekday; with a grid that starts on Monday, the Monday-aligned weeks of
// the year. A lesson of a class or of a group is shown on a day when the
// pupil belongs to that class or group that day; on a place two lessons
// share, the group's (walked last) is shown. Lessons that run past the
// last slot of their day are cut at it.
//
// Detail data: print flag, scale percentage (10 to 300) and week, each
// followed by "^%"; a field that does not read, or a percentage out of
// range, is a data error, an empty week is week 1.
//
// Main thread, inside a composition; the replica is only read.
#pragma once

#include "http/entries/ContratPage.h"

#include <cstdint>
#include <string>
#include <string_view>

constexpr uint32_t PourcentageMinimalVek = 10;
constexpr uint32_t PourcentageMaximalVek = 300;
constexpr uint32_t LargeurGrilleEcranVek = 810;

TResultatPage ComposerVekCadre(const TContextePage &contexte);
TResultatPage ComposerVekDetail(const TContextePage &contexte);

// The pixel sizes of the page (codes 0 to 10), for a grid of that many
// slots per half-hour, scaled by the percentage when asked.
int64_t DimensionGrille(uint32_t code, uint32_t creneauxParDemiHeure, bool echelle, uint32_t pourcentage);
// The width of a day column and of the hour column of a grid W pixels
// wide with that many open days (none counts as one).
int64_t LargeurColonneJour(int64_t largeur, uint32_t joursOuverts);
int64_t LargeurColonneHeures(int64_t largeur, uint32_t joursOuverts);
