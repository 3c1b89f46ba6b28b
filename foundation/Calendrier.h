// Dates and the school calendar.
//
// A date is a day number with a fraction for the time of day (TDateTime):
// day 0 is 30 December 1899, so 1 January 1900 is day 2.
#pragma once

#include <array>
#include <cstdint>
#include <string>

using TDateTime = double;

TDateTime EncoderDate(int annee, int mois, int jour);
void DecoderDate(TDateTime date, int &annee, int &mois, int &jour);
TDateTime EncoderHeure(int heure, int minute, int seconde = 0, int milliseconde = 0);
void DecoderHeure(TDateTime date, int &heure, int &minute, int &seconde, int &milliseconde);
// The whole day (the fraction dropped, towards minus infinity).
int32_t JourDeDate(TDateTime date);
// Monday 0 to Sunday 6.
int JourSemaine(TDateTime date);
bool AnneeBissextile(int annee);
int JoursDansMois(int annee, int mois);

TDateTime DateMaximale(TDateTime a, TDateTime b);
TDateTime DateMinimale(TDateTime a, TDateTime b);
int AnneeDeDate(TDateTime date);
// The Monday that opens the school year of the date.
TDateTime DebutAnneeScolaire(TDateTime date);
// "2025-2026" for a date of 2025.
std::string LibelleAnneeScolaire(TDateTime date);
// "dd/mm/yyyy", and with the time " hh:mm:ss".
std::string DateHeureVersTexte(TDateTime date, bool avecHeure);

// School weeks 1..52, bit n of byte n div 8.
using EnsembleSemaines = std::array<uint8_t, 7>;
void AjouterSemaine(EnsembleSemaines &ensemble, int semaine);
bool SemaineDans(const EnsembleSemaines &ensemble, int semaine);
void RetirerSemaines(EnsembleSemaines &a, const EnsembleSemaines &b);
void EnsembleSemainesEntre(int premiere, int derniere, EnsembleSemaines &ensemble);
// From week 52 down, the first week in only one of them: -1 when s1 holds it, 1 when s2 does.
int ComparerEnsemblesSemaines(const EnsembleSemaines &s1, const EnsembleSemaines &s2);

// Days of the year: word m - 1 for month m, bit d for day d (0..31).
using EnsembleJoursAnnee = std::array<uint32_t, 12>;
void MarquerJour(EnsembleJoursAnnee &ensemble, int mois, int jour);
bool JourMarque(const EnsembleJoursAnnee &ensemble, int mois, int jour);
