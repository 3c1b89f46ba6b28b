// The teachers' home page (page kind "accueil" of the teachers' space):
// no data of its own; it loads the teachers' style sheets and scripts and
// hands the program version and a message (an identification or rights
// error, or empty) to the page script Accueil_Initialisation, which lays
// the page out. The message reaches the script as HTML text (entities)
// inside a script string literal, so that it can only ever be shown.
//
// Main thread only, inside a composition.
#pragma once

#include "http/entries/ContratPage.h"

TResultatPage ComposerAccueilProfesseur(const TContextePage &contexte);
