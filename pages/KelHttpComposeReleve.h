// The grade statement pages: the parents' frame (the pupil's title and the
// periods offered) and detail (the statement of the period chosen, and the
// pupil's general appreciation below it), and the statement composed for
// either space.
//
// The periods offered: every assessment of the year; the year and the
// periods of the class's system (trimesters, semesters or the continuous
// year); then the out-of-cycle periods, numbered from 7 in the order of
// the periods' out-of-cycle index. A posted period is taken only when it
// is an item of that list, number and code together: anything else is a
// data error.
//
// Main thread, inside a composition; the replica is only read, and the
// period context is given back as found.
#pragma once

#include "http/entries/ContratPage.h"
#include "pages/KelAffReleve.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The codes of the periods offered, and the period kinds they stand for.
enum CodePeriodeReleve : uint32_t {
    CodePeriodeSysteme = 0,   // a period of the class's system (kind 2)
    CodeAnneeContinue = 1,    // the continuous year (kind 1)
    CodeTousLesDevoirs = 2,   // every assessment (kind 0)
    CodeAutrePeriode = 3,     // an out-of-cycle period (kind 4)
};
// The first number of the out-of-cycle periods.
constexpr uint32_t PremierNumeroAutrePeriode = 7;

struct PeriodeReleve {
    uint32_t Numero = 0;
    uint32_t Code = 0;
    std::string Libelle;
    uint32_t Periode = 0; // the period record it stands for, 0 for the whole year
};
// The periods offered for a pupil of the class (record number, 0 for none).
std::vector<PeriodeReleve> ListePeriodesReleve(uint32_t classe);
// The period kind of a code (GenrePeriodeCourante); False for another code.
bool GenrePeriodeDeCode(uint32_t code, uint8_t &genre);

// The parents' pages of kind 4.
TResultatPage ComposerReleveCadre(const TContextePage &contexte);
TResultatPage ComposerReleveDetail(const TContextePage &contexte);

// The statement of a pupil (record numbers) in a class for a period
// (record number, 0 for the whole year) of a kind (GenrePeriodeDeCode):
// computed in that period's whole context, the class's system and the
// period of the cycle the averages take their assessments from included,
// which is given back after.
EtatReleve CalculerRelevePeriode(uint32_t classe, uint32_t eleve, uint32_t periode, uint8_t genre);

// The statement of a pupil (record number) in a class for a period of the
// list: the page, or the no-marks message. For a teacher the page data
// hand the general appreciation to the page script.
// The teacher's statement page keeps what it shows of the pupil's general
// appreciation for his entry (FeuilleAppreciationReleve, key "<class>.<period>").
std::string FeuilleAppreciationReleve(uint32_t eleve);
std::string CleAppreciationReleve(uint32_t classe, uint32_t periode);
// The appreciation as that page shows it and its text area posts it back
// unchanged: its line breaks as CR LF, without "^%"
// (SeparateursAppreciationReleve). What the page keeps, and what the
// stored text is compared as when the entry is applied.
std::string AppreciationReleveAffichee(std::string_view stockee);
TResultatPage ComposerReleve(const TContextePage &contexte, bool pourProfesseur, uint32_t professeur, uint32_t classe,
                             uint32_t eleve, const PeriodeReleve &periode);
