// The parents' orientation catalogue (page kind 6, "orientation"): which
// orientations the school offers after a level, with their specialities,
// options, host establishments and first modern languages. The frame page
// hands the list of levels to its script; the detail page gives the
// catalogue of the level chosen. Neither depends on the pupil (who must
// still be one of the session's).
//
// A catalogue is four sections, always all four, each preceded by "/#/"
// but the first, so that a section's place names it: the orientations of
// the level, the specialities they have, the speciality-option pairs of
// those, the host establishments met. Items are separated by "?#?",
// their fields by "\xB5"; what follows an item is marked "\xB5S" (its
// specialities), "\xB5O" (its options), "\xB5E" (its establishments) or "\xB5N"
// (nothing). The orientation wishes page (kind 7) uses the same layout
// with options in place of the pairs (`CatalogueOptions`).
//
// Main thread only, inside a composition; table positions are kept.
#pragma once

#include "http/entries/ContratPage.h"

#include <cstdint>
#include <string>

// "0@£Choix du niveau@£" then "<level>@£<label>@£" for every level but
// the first in label order.
std::string ListeNiveauxOrientation();
// The catalogue of a level (see above); empty when the level has no
// orientation. `CatalogueOptions`: section 3 lists options (each once,
// ascending) and section 2 gives option numbers after "\xB5O".
TChaineDonneesPage CatalogueOrientationsNiveau(uint32_t niveau, bool catalogueOptions = false);

TResultatPage ComposerCadreOrientations(const TContextePage &contexte);
// The level posted as "<level>^%": 0 asks for a level; a level the list
// does not offer is a data error.
TResultatPage ComposerPageOrientations(const TContextePage &contexte);
