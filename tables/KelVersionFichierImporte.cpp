#include "tables/KelVersionFichierImporte.h"

#include <algorithm>

std::array<uint32_t, 4> VersionFichierImporte{};

bool VersionFichierImporteAnterieure(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    const std::array<uint32_t, 4> limite{a, b, c, d};
    return std::lexicographical_compare(VersionFichierImporte.begin(), VersionFichierImporte.end(), limite.begin(),
                                        limite.end());
}
