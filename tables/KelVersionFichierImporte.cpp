/*
 * Holds the version of the file being imported and picks a record size by comparing its four
 * numbers from left to right.
 */
#include "tables/KelVersionFichierImporte.h"

#include <algorithm>

std::array<uint32_t, 4> VersionFichierImporte{};

bool VersionFichierImporteAnterieure(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    const std::array<uint32_t, 4> limite{a, b, c, d};
    return std::lexicographical_compare(VersionFichierImporte.begin(), VersionFichierImporte.end(), limite.begin(),
                                        limite.end());
}

uint32_t TailleSelonVersionImportee(const std::array<uint32_t, 4> &tailles)
{
    if (VersionFichierImporteAnterieure(1, 1, 0, 3))
        return tailles[0];
    if (VersionFichierImporteAnterieure(5, 0, 0, 0))
        return tailles[1];
    if (VersionFichierImporteAnterieure(6, 0, 0, 0))
        return tailles[2];
    return tailles[3];
}
