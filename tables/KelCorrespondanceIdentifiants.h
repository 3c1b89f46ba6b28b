// Identifier translation while a teacher's grade-book base is merged.
//
// Records of the imported base carry that base's identifiers. While the
// merge runs, every reference a converter reads first goes through the
// translation (TraductionFusion of base/ToutesTables.h): an identifier with
// a recorded translation becomes the one of the current base, any other
// becomes 0. The merge mode is the existence of the correspondence table,
// which is shared by all bases. A translation is kept for a table by its
// registry place, so that two tables may share an old identifier.
#pragma once

#include <cstdint>

// The merge mode starts (a table that exists is emptied first).
void CreerTableCorrespondanceIdentifiants();
// The merge mode ends; nothing when it was not on.
void LibererTableCorrespondanceIdentifiants();
// True while the merge mode is on.
bool ModeFusion();
// Records that the old identifier of the table at that place is now the new
// one. A second translation of the same old identifier is refused (False)
// and the first one stays; False outside the merge mode.
bool AjouterCorrespondanceIdentifiant(uint32_t ligne, uint32_t ancien, uint32_t nouveau);
// Replaces the identifier by its translation for the table at that place
// (True); leaves it and answers False when there is none. Callers test the
// merge mode first.
bool TraduireIdentifiant(uint32_t &identifiant, uint32_t ligne);
