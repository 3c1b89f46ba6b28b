// The parents' absences and lateness page (page "retard"): a frame with
// the pupil's title and the periods a parent may choose (the current
// month, the whole school year, each month of the year that holds school
// days), and a detail page that draws the chosen period: the month grid
// (KelHttpComposeRetardMois.h) or the year grid
// (KelHttpComposeRetardAnnee.h). What is drawn follows the four settings
// of the parents' site (absences, lateness, missed meals, exclusions).
//
// The detail page takes its period from the posted data ("<value>^%"):
// only a value the frame's list offers; anything else, or a pupil the
// session does not name, is a data error.
//
// Main thread, inside a composition; reads the replica, changes nothing.
#pragma once

#include "http/entries/ContratPage.h"
#include "pages/KelHttpComposeRetardEvenements.h"

#include <cstdint>
#include <string>
#include <vector>

// The value of the whole school year in the period list.
inline constexpr int32_t PeriodeAnneeComplete = 1;

struct PeriodeAbsences {
    int32_t Valeur = 0; // a month's first day (a day number), or PeriodeAnneeComplete
    std::string Libelle;
};
// The current month, the whole year, then the months of the year that
// hold school days.
std::vector<PeriodeAbsences> ListePeriodesAbsences();
// "Absences/Retards/Repas/Exclusions de " for the published kinds;
// "Présence de " when none is.
std::string ComposerTitreAbsencesRetards(const PublicationsPresence &publications);

TResultatPage ComposerCadreAbsencesRetards(const TContextePage &contexte);
TResultatPage ComposerPageAbsencesRetards(const TContextePage &contexte);
