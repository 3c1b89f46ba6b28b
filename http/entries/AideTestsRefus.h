// Test helpers of the refusals to tell (http/entries/RefusSaisies.h): the texts a
// page of a teacher or of a parent's account shows, that page then
// delivered at once (Montrer..., then Remis).
#pragma once

#include "http/entries/RefusSaisies.h"

#include <string>
#include <string_view>
#include <vector>

namespace aide_refus {

inline std::vector<std::string> PrendreProfesseur(TRefusSaisies &refus, uint32_t professeur)
{
    RefusMontres montres;
    std::vector<std::string> textes = refus.MontrerProfesseur(professeur, montres);
    refus.Remis(montres);
    return textes;
}

inline std::vector<std::string> PrendreParent(TRefusSaisies &refus, std::string_view login, std::string_view compte,
                                              uint32_t identifiantEleve)
{
    RefusMontres montres;
    std::vector<std::string> textes = refus.MontrerParent(login, compte, identifiantEleve, montres);
    refus.Remis(montres);
    return textes;
}

} // namespace aide_refus
