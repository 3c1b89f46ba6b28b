// The parents' home frame (page "accueil"): a page of the delivered script
// ParentScript_Accueil.js, which shows the welcome text, the message of
// the frame's request (why a login was refused, or nothing) and the
// server's version. The message is handed to the script as a string
// literal and shown as text.
//
// Main thread, inside a composition.
#pragma once

#include "http/ContratPage.h"

TResultatPage ComposerPageAccueilParent(const TContextePage &contexte);
