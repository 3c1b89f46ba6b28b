// Averages: a pupil's average in a service, the general average, the
// average and rank of a class or a group in a service, the general average
// of a class, the extremes of a service and the yearly averages, each for
// the current period context (PeriodeCourante, GenrePeriodeCourante,
// SystemePeriodesCourant, the chosen period of each system and the bounds
// FiltrePeriode) or for a period given.
//
// Every answer is built from the grade series of the services,
// assessments, marks and relations of the current base: two values, the
// raw average (no rules, no rounding) and the average (the series rules,
// weights and the rounding that applies). The pupils' averages and the
// class, group and extreme figures are kept across pages for as long as
// the contents of the tables and the parameters stay the same
// (CalculsConserves, base/KelPeriode.h); the pupils' averages are also
// kept for one page while a GardeCalculsMemorises lives, when nothing is
// kept across pages. -1 (0xFFFF) means no value; -2 (0xFFFE) an empty
// series. The current pupil, service, class
// or group is the current record of its table (the caller positions it);
// every table position and the period context are given back as found, so
// the calls nest (the yearly averages call the period averages, the class
// averages the pupils').
#pragma once

#include "foundation/Calendrier.h"
#include "foundation/Notes.h"

#include <cstdint>

// The current pupil's average in a service (record number) for the current
// period: teacher 0 = every teacher, class 0 = the pupil's class at each
// assessment's date; with the sub-services and the attached services as
// asked. A pupil who does not follow the service gets -1 for both.
void CalculerMoyenneEleveService(uint32_t service, uint32_t professeur, uint32_t classe, bool avecSousServices,
                                 bool avecRattaches, ValeurNote &brute, ValeurNote &moyenne);
// The current pupil's general average over its services of the period.
void CalculerMoyenneGeneraleEleve(uint32_t professeur, uint32_t classe, ValeurNote &brute, ValeurNote &moyenne);
// The average of the current class's (group's) pupils in the service, and
// the rank of the pupil given (0: none asked, or no valid average).
void CalculerMoyenneClasseService(uint32_t service, uint32_t eleveRang, bool avecSousServices, bool avecRattaches,
                                  ValeurNote &brute, ValeurNote &moyenne, uint32_t &rang);
void CalculerMoyenneGroupeService(uint32_t service, uint32_t eleveRang, bool avecSousServices, bool avecRattaches,
                                  ValeurNote &brute, ValeurNote &moyenne, uint32_t &rang);
// The mean of the general averages of the current class's pupils (no rules, no rounding).
void CalculerMoyenneGeneraleClasse(uint32_t professeur, uint32_t eleveRang, ValeurNote &brute, ValeurNote &moyenne,
                                   uint32_t &rang);
// The lowest and highest averages of the pupils of the current service; a
// highest of -1 means that no pupil has a valid average (0.00 is a value).
void CalculerMoyennesExtremesService(uint32_t classe, bool avecSousServices, bool avecRattaches,
                                     ValeurNote &basseBrute, ValeurNote &hauteBrute, ValeurNote &basse,
                                     ValeurNote &haute);
// The yearly averages: the periods of the current system weighted by the
// class's period coefficients (the year alone outside terms and
// semesters). When a series is given, it receives the period averages
// with their weights, in period order.
void CalculerMoyenneAnnuelleEleveService(uint32_t service, uint32_t professeur, uint32_t classe, SerieNotes *serie,
                                         ValeurNote &brute, ValeurNote &moyenne);
void CalculerMoyenneAnnuelleGeneraleEleve(uint32_t professeur, uint32_t classe, SerieNotes *serie, ValeurNote &brute,
                                          ValeurNote &moyenne);
// The same for a period given (record number); the service version with
// sub-services and attached services and the period kind given, the
// general one with kind 2, the class ones with the kind unchanged.
void CalculerMoyenneEleveServicePeriode(uint32_t service, uint32_t professeur, uint32_t classe, uint32_t periode,
                                        uint8_t genrePeriode, ValeurNote &brute, ValeurNote &moyenne);
void CalculerMoyenneGeneraleElevePeriode(uint32_t professeur, uint32_t classe, uint32_t periode, ValeurNote &brute,
                                         ValeurNote &moyenne);
void CalculerMoyenneClasseServicePeriode(uint32_t service, uint32_t periode, ValeurNote &brute, ValeurNote &moyenne);
void CalculerMoyenneGeneraleClassePeriode(uint32_t professeur, uint32_t periode, ValeurNote &brute,
                                          ValeurNote &moyenne);

// The current pupil's absences and lateness from the first date to the
// last, both whole days included. The duration is the share of the
// report-card half-days that falls between the dates, in half-days, of
// every absence or, when asked, of those whose excuse is accepted; the
// absence count takes every absence that meets the dates. Dates before the
// first day of the places are taken from that day; inverted dates give 0.
float DureeAbsencesDeLEleveEntreDates(bool recevablesSeulement, TDateTime debut, TDateTime fin);
uint32_t NombreRetardsDeLEleveEntreDates(TDateTime debut, TDateTime fin);
uint32_t NombreAbsencesDeLEleveEntreDates(TDateTime debut, TDateTime fin);
