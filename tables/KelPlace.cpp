/*
 * Converts between place numbers, dates, weekdays and open places by integer arithmetic on the
 * current base's grid. A place divided by PlacesParJour gives a day, and the remainder a slot. The
 * day is added to DateReferencePlaces to reach a date, or counted from the grid's first weekday to
 * reach a weekday. The open-place functions take out or put back whole closed days, both counting
 * them with JoursFermesAvant. Grid, open days and first weekday are read again at each call, so
 * changing them changes what a stored place means.
 */
#include "tables/KelPlace.h"

#include "base/KelParametre.h"
#include "tables/KelJourFerie.h"

#include <array>
#include <cmath>
#include <limits>
#include <span>

namespace {

constexpr uint32_t JoursParSemaine = 7;
// The first weekday of the grid when the base names none (DayOfWeek numbering).
constexpr uint32_t LundiDelphi = 2;

const TypeGrilleHoraire &Grille() { return ParametresCourants().Grille; }

// The grid's first weekday, 1 = Sunday ... 7 = Saturday.
uint32_t PremierJourGrille()
{
    // A value outside 1 to 7 falls back to Monday, which also keeps the subtraction in
    // JourApresPremier from wrapping below zero.
    return PremierJourDeLaSemaine >= 1 && PremierJourDeLaSemaine <= JoursParSemaine ? PremierJourDeLaSemaine
                                                                                     : LundiDelphi;
}

// The weekday (Monday = 0) i days after the grid's first weekday.
int JourApresPremier(uint32_t i) { return JourSemaineLundiZero((PremierJourGrille() - 1 + i) % JoursParSemaine + 1); }

bool JourOuvert(int jour) { return ParametresCourants().JoursOuvres[static_cast<size_t>(jour)] != 0; }

// The closed weekdays met from the grid's first weekday up to, not
// including, the weekday given.
uint32_t JoursFermesAvant(int jour)
{
    uint32_t fermes = 0;
    // With weeks from a closed Sunday, Monday stops the walk at i = 1 with a count of 1.
    for (uint32_t i = 0; i < JoursParSemaine && JourApresPremier(i) != jour; ++i)
        if (!JourOuvert(JourApresPremier(i)))
            ++fermes;
    return fermes;
}

// Clamps rather than wraps, so a far-off date gives an extreme place of the right sign.
int32_t VersPlaceSignee(int64_t place)
{
    if (place < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    if (place > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(place);
}

} // namespace

TDateTime DateReferencePlaces() { return DebutPremiereSemaine[BaseCourante]; }

TDateTime DateDePlace(uint32_t place)
{
    const uint32_t parJour = Grille().PlacesParJour;
    if (parJour == 0)
        return DateReferencePlaces();
    return DateReferencePlaces() + static_cast<double>(place / parJour);
}

TDateTime DateHeureDePlace(uint32_t place)
{
    const uint32_t parJour = Grille().PlacesParJour;
    if (parJour == 0)
        return DateReferencePlaces();
    return DateDePlace(place) + HeureDeLibelle(LibelleHoraireCreneau(place % parJour));
}

int32_t PlaceDeDate(TDateTime date)
{
    // Both dates lose their time of day before the subtraction, so any hour of a day gives the
    // same count of days.
    const int64_t jours = static_cast<int64_t>(std::trunc(date)) - static_cast<int64_t>(std::trunc(DateReferencePlaces()));
    return VersPlaceSignee(jours * static_cast<int64_t>(Grille().PlacesParJour));
}

int32_t PlaceDeDateHeure(TDateTime date)
{
    return VersPlaceSignee(static_cast<int64_t>(PlaceDeDate(date)) + PlaceDeHeure(date));
}

int JourDeLaSemaine(TDateTime date) { return JourSemaine(date); }

int JourDeLaSemaineDePlace(uint32_t place) { return JourDeLaSemaine(DateDePlace(place)); }

int JourSemaineLundiZero(uint32_t jour) { return static_cast<int>((jour + 5) % JoursParSemaine); }

bool EstPlaceApresMidi(uint32_t place)
{
    const TypeGrilleHoraire &g = Grille();
    if (g.PlacesParJour == 0 || g.PlacesParSemaineComplete == 0)
        return false;
    // With weeks of 70 and days of 10, place 94 becomes 24, then slot 4: afternoon when
    // PlaceDemiJournee is 4.
    return (place % g.PlacesParSemaineComplete) % g.PlacesParJour >= g.PlaceDemiJournee;
}

uint32_t PremierePlaceDemiJournee(uint32_t place)
{
    const TypeGrilleHoraire &g = Grille();
    if (g.PlacesParJour == 0)
        return place;
    const uint32_t debutJour = place / g.PlacesParJour * g.PlacesParJour;
    return EstPlaceApresMidi(place) ? debutJour + g.PlaceDemiJournee : debutJour;
}

uint32_t DernierePlaceDemiJournee(uint32_t place)
{
    const TypeGrilleHoraire &g = Grille();
    if (g.PlacesParJour == 0)
        return place;
    const uint32_t debutJour = place / g.PlacesParJour * g.PlacesParJour;
    // Both ends are inclusive, hence the - 1: for a day starting at 20 with its afternoon from
    // slot 4, the morning ends at 23 and the afternoon at 29.
    return EstPlaceApresMidi(place) ? debutJour + g.PlacesParJour - 1 : debutJour + g.PlaceDemiJournee - 1;
}

bool EstPlaceOuvree(uint32_t place)
{
    const TypeGrilleHoraire &g = Grille();
    if (g.PlacesParJour == 0 || g.PlacesParSemaineComplete == 0)
        return false;
    const TDateTime date = DateDePlace(place);
    if (EstJourFerie(date))
        return false;
    const int jour = JourDeLaSemaine(date);
    // Two entries per weekday, starting with Monday morning at 0, so Wednesday afternoon is 2 * 2
    // + 1 = 5.
    const size_t demiJournee = static_cast<size_t>(jour) * 2 + (EstPlaceApresMidi(place) ? 1 : 0);
    return JourOuvert(jour) && ParametresCourants().DemiJournees[demiJournee] != 0;
}

int JourSemaineDeJourOuvre(uint32_t n)
{
    // The open weekdays in the order of the week from its first weekday.
    std::array<int, JoursParSemaine> ouverts{};
    uint32_t nombre = 0;
    for (uint32_t i = 0; i < JoursParSemaine; ++i)
        if (JourOuvert(JourApresPremier(i)))
            ouverts[nombre++] = JourApresPremier(i);
    // Must come before the modulo below, which would divide by zero.
    if (nombre == 0)
        return JourApresPremier(0);
    return ouverts[n % nombre];
}

int32_t JourOuvreDeJourSemaine(int jour)
{
    if (jour < 0 || jour >= static_cast<int>(JoursParSemaine) || !JourOuvert(jour))
        return -1;
    int32_t rang = 0;
    for (uint32_t i = 0; i < JoursParSemaine && JourApresPremier(i) != jour; ++i)
        if (JourOuvert(JourApresPremier(i)))
            ++rang;
    return rang;
}

int32_t PlaceOuvreeDePlace(uint32_t place, bool &ok)
{
    ok = false;
    const uint32_t parJour = Grille().PlacesParJour;
    // A quotient of 7 or more lies past the week, and JourApresPremier would wrap it round to a
    // weekday.
    if (parJour == 0 || place / parJour >= JoursParSemaine)
        return -1;
    const int jour = JourApresPremier(place / parJour);
    if (!JourOuvert(jour))
        return -1;
    ok = true;
    // With weeks from Monday and Wednesday closed, place 35 is on Thursday after one closed day,
    // so 35 - 10 = 25.
    return VersPlaceSignee(static_cast<int64_t>(place) - static_cast<int64_t>(JoursFermesAvant(jour)) * parJour);
}

uint32_t PlaceDePlaceOuvree(uint32_t placeOuvree)
{
    const uint32_t parJour = Grille().PlacesParJour;
    if (parJour == 0)
        return placeOuvree;
    // The rank of the open day gives its weekday, and the closed days before that are added back:
    // open place 25 is open day 2, Thursday when Wednesday is closed, so 25 + 10 = 35.
    return placeOuvree + JoursFermesAvant(JourSemaineDeJourOuvre(placeOuvree / parJour)) * parJour;
}

int32_t DecomposerPlaceEnSemaine(uint32_t place, uint32_t &semaine, bool &ok)
{
    const uint32_t parSemaine = Grille().PlacesParSemaineComplete;
    if (parSemaine == 0) {
        semaine = 0;
        ok = false;
        return -1;
    }
    // Place 105 in weeks of 70 is week 2, remainder 35. The week is set even when the remainder
    // falls on a closed day and ok comes back False.
    semaine = place / parSemaine + 1;
    return PlaceOuvreeDePlace(place % parSemaine, ok);
}

uint32_t ComposerPlaceDeSemaine(uint32_t placeOuvree, uint32_t semaine)
{
    const uint32_t semaines = semaine > 0 ? semaine - 1 : 0;
    return PlaceDePlaceOuvree(placeOuvree) + Grille().PlacesParSemaineComplete * semaines;
}

std::string HeureEnTexte(uint32_t demiPlaces)
{
    // Each table holds one text per half-place, so its size is the number of half-places in an
    // hour. At four places an hour a half-place lasts 7.5 minutes, written without the half
    // minute.
    static constexpr const char *Six[] = {"00", "05", "10", "15", "20", "25", "30", "35", "40", "45", "50", "55"};
    static constexpr const char *Quatre[] = {"00", "07", "15", "22", "30", "37", "45", "52"};
    static constexpr const char *Deux[] = {"00", "15", "30", "45"};
    static constexpr const char *Une[] = {"00", "30"};
    std::span<const char *const> minutes;
    switch (Grille().PlacesParHeure) {
    case 6:
        minutes = Six;
        break;
    case 4:
        minutes = Quatre;
        break;
    case 2:
        minutes = Deux;
        break;
    case 1:
        minutes = Une;
        break;
    default:
        return {};
    }
    // With 2 places an hour, 35 / 4 = 8 hours and 35 % 4 = 3 picks "45". Hours are not reduced
    // modulo 24.
    const std::string heures = std::to_string(demiPlaces / minutes.size());
    // One-digit hours get a blank in front, so that the "h" stands in third place.
    return std::string(heures.size() == 1 ? " " : "") + heures + "h" + minutes[demiPlaces % minutes.size()];
}
