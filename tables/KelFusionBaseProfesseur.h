// The base-version test and the merge of a teacher's grade-book base.
//
// The main server pushes a merge as three orders of module 0x07: the start
// (a wait window stays up while events are processed, bounded in time), the
// data (the merge stream followed by the teacher's identifier) and the end.
// The data are imported here when changes are local, and handed back to the
// main server as the same command otherwise.
//
// Merge stream: an unsigned 16-bit word (not used), a 64-byte header of 32
// words (0..3 the merged file's version, 4 the number of families of stock
// comments, 5 the number of stock comments), then the families and the
// stock comments in the layouts of that version. A stream whose counts the
// bytes cannot hold is refused whole.
#pragma once

#include "foundation/Commandes.h"

#include <cstdint>
#include <string_view>

// True when the version of the base being read is lower than a.b.c.d.
bool VersionBaseAnterieure(uint32_t a, uint32_t b, uint32_t c, uint32_t d);

// Imports the stream for the teacher (record number; 0 = none), with the
// identifier translation when asked. Through the main server: True only
// when the request was sent and the main server's reply byte is 0.
// Locally: False, with nothing made, for a stream too short for its header
// or its counts.
bool IntegrerBaseProfesseur(std::string_view flux, uint32_t professeur, bool traduction);
// The three merge orders; any other code answers False. The data order
// answers the import's result; the start order waits (AttendreFinFusion;
// the program shows MessageFusionEnCours in a wait window meanwhile) and
// answers whether the end came within the bound; the end order True.
bool TraiterOrdreFusion(CodeCommande code, uint32_t parametre, uint32_t taille, const uint8_t *bloc);
// Processes events until the end order arrives (True) or the bound of
// DureeMaximaleFusionMs passes on the clock (False).
bool AttendreFinFusion();
inline constexpr int64_t DureeMaximaleFusionMs = 30 * 60 * 1000;
inline constexpr const char *MessageFusionEnCours =
    "Int\xE9gration d'une base Dalvio en cours. Veuillez patienter ...";
