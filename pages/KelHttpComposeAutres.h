// The parents' school-life files page (kind 10): the frame (the pupil's
// title) and the detail (the year's counts and the files the school
// published, with their published elements).
//
// Main thread, inside a composition; the replica is only read.
#pragma once

#include "http/entries/ContratPage.h"

TResultatPage ComposerAutresCadre(const TContextePage &contexte);
TResultatPage ComposerAutresDetail(const TContextePage &contexte);
