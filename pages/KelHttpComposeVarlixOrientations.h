// The teachers' orientation wishes page (kind 16, "varlixorientationsaisie"):
// the wishes and answers of a pupil chosen in the menu, read only, as the
// parents' page shows them once everything is published. The dispatcher
// let through only a pupil of the teacher's pupil list (EnsemblesAutorises.h).
//
// Main thread only, inside a composition.
#pragma once

#include "http/entries/ContratPage.h"

TResultatPage ComposerPageOrientationsSaisiesProfesseur(const TContextePage &contexte);
