// Closing of the loaded base: its tables freed and its entry taken out of
// the loaded-bases file set of the global data module.
#pragma once

// Frees the base: BaseChargee := False, every table of base 0 and the slot
// labels of the current base.
void LibererBase();
// When the current base is loaded in FichiersKEL: its loaded flag cleared,
// LibererBase, its entry removed. A base read completely whose load was not
// yet recorded there (its user information had not come) is freed too, so
// that no replica survives the loss of the link.
void FermerBase();
