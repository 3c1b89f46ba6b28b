// Names of days and months and the texts of dates, for pages, journals and
// letters: from the translation book, in the program's own forms, never
// from the host's locale (no setlocale, no strftime).
//
// Day numbers are ISO weekdays, 1 Monday to 7 Sunday; months 1 to 12. A
// number outside gives the empty text. Long names are those of a sentence
// ("lundi", "janvier"); short ones are the usual abbreviations.
#pragma once

#include "foundation/Calendrier.h"

#include <string>

std::string NomJourSemaine(int jourIso, bool forme_longue = true);
std::string NomDuMois(int mois, bool forme_longue = true);
// The day of a date as an ISO weekday (1 Monday to 7 Sunday).
int JourIsoDeDate(TDateTime date);

// "05/01/2026".
std::string DateCourte(TDateTime date);
// "05/01".
std::string DateJourMois(TDateTime date);
// "05 janvier".
std::string JourEtNomDuMois(TDateTime date);
// "lundi 5 janvier 2026".
std::string DateLongue(TDateTime date);
// "08:05".
std::string HeureMinute(TDateTime date);
