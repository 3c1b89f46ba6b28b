/*
 * Gives the absences their calendar of places through hooks, and tells whether a place is open:
 * first its date, then its day in the week, last the half-day flag in the settings.
 */
#include "tables/KelSequenceAbsence.h"

#include "base/KelAbsence.h"
#include "base/KelParametre.h"
#include "tables/KelPlace.h"

void DescripteurSequenceAbsence::Inscrire()
{
    CrochetsAbsencesBase &c = CrochetsAbsences;
    c.DateDePlace = DateDePlace;
    c.DateHeureDePlace = DateHeureDePlace;
    c.PlaceDeDate = PlaceDeDate;
    c.PlaceDeDateHeure = PlaceDeDateHeure;
    c.PremierePlaceDemiJournee = PremierePlaceDemiJournee;
    c.EstPlaceOuvree = EstPlaceOuvree;
    c.DecomposerPlaceEnSemaine = DecomposerPlaceEnSemaine;
    c.EstPlaceScolaireOuverte = EstPlaceScolaireOuverte;
}

bool EstPlaceScolaireOuverte(uint32_t place)
{
    const TypeGrilleHoraire &g = ParametresCourants().Grille;
    // Also keeps the divisions below from dividing by zero.
    if (g.PlacesParJour == 0 || !EstJourScolaire(DateDePlace(place)))
        return false;
    uint32_t semaine = 0;
    bool ouverte = false;
    const int32_t dansSemaine = DecomposerPlaceEnSemaine(place, semaine, ouverte);
    if (!ouverte)
        return false;
    const uint32_t ouvree = static_cast<uint32_t>(dansSemaine);
    const int jour = JourSemaineDeJourOuvre(ouvree / g.PlacesParJour);
    // With 10 places a day and the half-day at 5, place 27 of the week is day 2, remainder 7:
    // afternoon, the second flag of that weekday's pair.
    const bool apresMidi = ouvree % g.PlacesParJour >= g.PlaceDemiJournee;
    return ParametresCourants().DemiJournees[static_cast<size_t>(jour) * 2 + (apresMidi ? 1 : 0)] != 0;
}
