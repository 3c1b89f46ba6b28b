// The teachers' home page (page kind "accueil" of the teachers' space):
// no data of its own; it loads the teachers' style sheets and scripts and
// hands the program version and a message (an identification or rights
// error, or empty) to the page script Accueil_Initialisation, which lays
// the page out. The message reaches the script as HTML text (entities)
// inside a script string literal, so that it can only ever be shown.
//
// The page shows nothing of a teacher. The accepted request of an
// identified teacher (`professeur` not 0) moved the session's page key on,
// so the page then hands the next key to the connection frame; a home
// request is answered whatever its session, so no other gets the key.
//
// Main thread only, inside a composition.
#pragma once

#include <cstdint>
#include <string>

void ComposerAccueilProfesseur(uint32_t professeur, uint32_t session, const std::string &texte, std::string &page);
