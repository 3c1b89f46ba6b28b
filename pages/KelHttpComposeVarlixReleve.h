// The teachers' grade statement (kind 15): the detail page of the pupil,
// class and period chosen on the menu, whose data hand the pupil's general
// appreciation to the page script, editable by the class's principal
// teacher with right 31 while the period is open; the posted appreciation
// (action 1), checked and queued in the request ring with the teacher's
// record number; and its handler, which the writer runs once the entry is
// checked again against the teacher's allowed sets.
//
// Main thread, inside a composition (the handler: inside the writer's job).
#pragma once

#include "http/entries/ContratPage.h"
#include "http/entries/KelThreadEcritureSurServeur.h"

#include <cstddef>

// The longest general appreciation.
constexpr size_t LongueurMaxAppreciationReleve = 255;

TResultatPage ComposerVarlixReleveDetail(const TContextePage &contexte);
// Pupil, class, period (record numbers) and the text, each followed by
// "^%" (the filling of the signed block comes after). Refused when a field does not
// read, when the text is longer than 255 characters, or when the teacher
// may not write it; else queued, and the wait page asks for the statement
// again after 3 seconds.
TResultatPage SaisirAppreciationReleve(const TContextePage &contexte);
// Entry 0/3: pupil N7, class N5, period N6, text T1. An existing general
// appreciation of (pupil, class, period) is replaced by a text, deleted by
// an empty text; a text makes one where there is none; an empty text where
// there is none changes nothing. Each refused command is one refusal.
void TraiterSaisieAppreciationReleve(const TypeEnregistrementRequeteHttp &requete, RefusTraitement &refus);
