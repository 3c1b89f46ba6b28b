// The base header: the first size-framed block of a base stream. It
// carries everything of a base that is not a table record: the version of
// the base (only 7.0.2 bases are read), the base-wide options, the per-base
// parameters of the current base, the header info block, the identifier
// counters and the logo picture. Its layout is in doc/base-stream.md.
#pragma once

#include "foundation/Fichiers.h"

#include <cstdint>
#include <string>
#include <vector>

class EcrivainOctets;
class LecteurOctets;
struct EntreeLibelleHoraire;

// The version of the bases this program reads and writes.
constexpr int32_t VersionBaseLue[3] = {7, 0, 2};
constexpr int32_t NumeroVersionBaseEcrite = 12;

// The 64-byte word block that opens the header.
constexpr size_t TailleMotsEnTete = 64;

enum class ResultatEnTete : uint8_t {
    Lu,           // read into the current base
    Incompatible, // another version, or fewer than 64 bytes: nothing read
    Endommage,    // a length or a slot count that the bytes cannot hold: nothing kept
};

// Set by LireEnTeteBase when the base is of another version.
extern bool BaseIncompatible;

// Writes the header of the current base; the time of the last save becomes
// the clock's current time, here and in the parameters.
void EcrireEnTeteBase(TFlux &flux);
std::string EnTeteBaseEnOctets();
// Reads a header from the stream's position to its end. Nothing of the
// current base changes unless the whole header is sound (VersionBase and
// BaseIncompatible excepted).
ResultatEnTete LireEnTeteBase(TFlux &flux);
ResultatEnTete LireEnTeteBase(std::string_view octets);

// n slot labels of 24 bytes (entries past the array's end written as zeros);
// the read cuts a length byte above the label's capacity.
void EcrireLibellesHoraires(EcrivainOctets &e, const std::vector<EntreeLibelleHoraire> &libelles, size_t n);
void LireLibellesHoraires(LecteurOctets &l, std::vector<EntreeLibelleHoraire> &libelles, size_t n);
