// The base stream and the user-information stream.
//
// A base received from the main server is a 256-byte base name
// (string[255]), the header block and 125 table blocks, each block framed by
// an int32 length; each table block is opened by one record of all 0xFF
// bytes. The stream this program writes back lacks the name. The
// user-information stream is one size-framed block whose content belongs to
// the user-information hooks. Layouts in doc/base-stream.md.
#pragma once

#include "foundation/Crochets.h"
#include "foundation/Fichiers.h"

#include <cstdint>
#include <functional>
#include <string>

// The name of the base last read (the first 256 bytes of the stream).
extern std::string NomBaseFlux;

// The user-information hooks: the content of a non-empty block (rewound),
// the filling of the block to send, and the call for an empty block; each
// skipped while unset. The unit of the connected user installs the two
// readers; nothing fills the block sent (this program keeps no user
// settings of its own: the block goes empty).
extern Crochet<void(TFlux &flux)> CrochetLireInfosUtilisateur;
extern Crochet<void(TFlux &flux)> CrochetEcrireInfosUtilisateur;
extern Crochet<void()> CrochetInfosUtilisateurVides;

// Told (block index 0 .. 124, 124) before each table block is read or
// written; the link data module turns it into its progress window.
extern Crochet<void(int32_t position, int32_t taille)> ProgressionFluxBase;

enum class ResultatLectureBase : uint8_t {
    Lue,          // the base is read: its tables hold its records
    Incompatible, // a header of another version: the tables are left as they were
    Incomplete,   // the stream ends early, a length runs past it, or the header is
                  // damaged: the base is not loaded
};

// Reads a base stream as received. The per-base parameters and the
// identifier counters are reset first; once the header is sound every table
// of base 0 is created afresh and registered, and each table block read into
// its table (records all 0xFF are free places; refused records are counted
// in `refus` and journalled).
ResultatLectureBase LireFluxBase(TFlux &source, uint32_t *refus = nullptr);
// Writes the current base (header block, then the 125 table blocks; no
// name). The records take the positions S, 2S, 3S ... of their table in
// physical order. False when a table file is not registered or the
// destination refuses bytes.
bool EcrireFluxBase(TFlux &destination);
// The 256-byte name part of a stream as received.
void EcrireNomBaseFlux(TFlux &destination, const std::string &nom);

// False when the block's length runs past the stream (nothing is called).
bool LireFluxInfosUtilisateur(TFlux &source);
void EcrireFluxInfosUtilisateur(TFlux &destination);

// Makes base 0 a fresh empty base: parameters and options at their start-up
// values and reset, header info block and identifier counters cleared and,
// with tables, every table of base 0 created and registered.
void PreparerBaseVide(bool avecTables = true);
