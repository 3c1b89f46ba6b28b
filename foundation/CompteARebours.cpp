#include "foundation/CompteARebours.h"

#include <utility>

namespace {
FabriqueCompteARebours &Fabrique()
{
    static FabriqueCompteARebours fabrique;
    return fabrique;
}
} // namespace

void DefinirFabriqueCompteARebours(FabriqueCompteARebours fabrique) { Fabrique() = std::move(fabrique); }

std::unique_ptr<TCompteARebours> OuvrirCompteARebours(const std::string &message, int32_t total)
{
    if (!Fabrique())
        return nullptr;
    std::unique_ptr<TCompteARebours> compte = Fabrique()(message);
    if (compte)
        compte->FixerTotal(total);
    return compte;
}
