// The version of the teacher grade-book file being merged: set by the
// merge from the first four words of that file's header, and tested by
// the readers of its records, whose layout changed with the versions.
#pragma once

#include <array>
#include <cstdint>

extern std::array<uint32_t, 4> VersionFichierImporte;

// True when the imported file's version is lower than a.b.c.d (compared
// number by number, in order); equal versions answer False.
bool VersionFichierImporteAnterieure(uint32_t a, uint32_t b, uint32_t c, uint32_t d);

// The size of a record of the imported file: the first of the four that
// applies (below 1.1.0.3, below 5.0.0.0, below 6.0.0.0, from 6.0.0.0 on).
uint32_t TailleSelonVersionImportee(const std::array<uint32_t, 4> &tailles);
