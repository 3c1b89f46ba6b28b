// Closing of the loaded base: its tables freed and its entry taken out of
// the loaded-bases file set of the global data module; and the refresh of
// what the connected teacher sees.
#pragma once

#include <string_view>

// Frees the base: BaseChargee := False, every table of base 0 and the slot
// labels of the current base.
void LibererBase();
// When the current base is loaded in FichiersKEL: its loaded flag cleared,
// LibererBase, its entry removed. A base read completely whose load was not
// yet recorded there (its user information had not come) is freed too, so
// that no replica survives the loss of the link.
void FermerBase();
// What the acting teacher (ProfesseurCourant) sees, recomputed: nothing
// for no teacher, the placeholder teacher, or a user of code `codeUtilisateur`
// who is an administrator.
void PreparerServicesProfesseur(std::string_view codeUtilisateur);
// Sends the current base to the main server as a base stream (behind the
// wait window), through the client component, and waits for the main
// server's acknowledgement. Only then is the modified-base mark cleared:
// a save that fails leaves it set, and answers False.
bool EnregistrerBaseSurServeur();
