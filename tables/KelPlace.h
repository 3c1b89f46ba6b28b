// Calendar places and time texts. The school's time grid divides each day
// into equal places (time slots); a place numbers one slot of the school
// year: the day counted from the reference date times the places per day,
// plus the rank of the slot in the day. Lessons, absences, punishments and
// the pages that show them exchange places; here is the arithmetic between
// places, dates, weekdays, half-days and open days, read from the grid of
// the current base (base/KelParametre.h).
//
// Day 0 of the places is DebutPremiereSemaine: the first date of the school
// year moved back to the grid's first weekday, so that places split into
// whole weeks.
//
// A grid without places per day or per week (a damaged base) counts no
// place: the tests answer False, the open-place conversions answer -1 with
// ok False, the dates fall on day 0 and the half-day bounds give the place
// back. Weekdays are numbered Monday = 0 ... Sunday = 6.
#pragma once

#include "foundation/Calendrier.h"

#include <cstdint>
#include <string>

// Day 0 of the places of the current base.
TDateTime DateReferencePlaces();
// The date (midnight) of the day of a place.
TDateTime DateDePlace(uint32_t place);
// The same plus the start time of the place's slot (an empty label: midnight).
TDateTime DateHeureDePlace(uint32_t place);
// The first place of the day of a date; negative before day 0.
int32_t PlaceDeDate(TDateTime date);
// The place of a moment: its day's first place plus the rank of its time of
// day in the slot grid.
int32_t PlaceDeDateHeure(TDateTime date);
int JourDeLaSemaine(TDateTime date);
int JourDeLaSemaineDePlace(uint32_t place);
// A weekday numbered 1 = Sunday ... 7 = Saturday, Monday = 0 (always 0 .. 6).
int JourSemaineLundiZero(uint32_t jour);
bool EstPlaceApresMidi(uint32_t place);
// The first and the last place of the half-day of a place.
uint32_t PremierePlaceDemiJournee(uint32_t place);
uint32_t DernierePlaceDemiJournee(uint32_t place);
// Not in a holiday, on an open weekday, in an open half-day.
bool EstPlaceOuvree(uint32_t place);
// The weekday of open day n of the week (from 0), the open days counted from
// the grid's first weekday; past the last open day the count goes on into
// the next week. The first weekday when no day is open. A closed first
// weekday is not counted, so that PlaceDePlaceOuvree undoes
// PlaceOuvreeDePlace whatever the grid.
int JourSemaineDeJourOuvre(uint32_t n);
// The reverse: the rank among the open days of the week, from the grid's
// first weekday, of a weekday (Monday = 0); -1 for a closed weekday.
int32_t JourOuvreDeJourSemaine(int jour);
// A place in the week (0 .. places per full week - 1) numbered over the open
// days only; -1 and ok False on a closed weekday or outside the week.
int32_t PlaceOuvreeDePlace(uint32_t place, bool &ok);
// The reverse: the place in the week of an open place.
uint32_t PlaceDePlaceOuvree(uint32_t placeOuvree);
// Week number (from 1) and open place in the week of a place.
int32_t DecomposerPlaceEnSemaine(uint32_t place, uint32_t &semaine, bool &ok);
// The place of an open place in a week (from 1; 0 counts as 1).
uint32_t ComposerPlaceDeSemaine(uint32_t placeOuvree, uint32_t semaine);
// A count of half-places (twice a count of places) as hours and minutes:
// " 8h37", "10h25"; empty unless the grid has 6, 4, 2 or 1 places an hour.
std::string HeureEnTexte(uint32_t demiPlaces);
