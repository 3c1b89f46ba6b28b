/*
 * Keeps the installed countdown factory and opens countdowns through it, answering null when there
 * is none.
 */
#include "foundation/CompteARebours.h"

#include "foundation/Crochets.h"

#include <utility>

namespace {
// The factory installed (DefinirFabriqueCompteARebours).
Crochet<FabriqueCompteARebours> FabriqueInstallee{"FabriqueCompteARebours"};

FabriqueCompteARebours &Fabrique() { return FabriqueInstallee; }
} // namespace

void DefinirFabriqueCompteARebours(FabriqueCompteARebours fabrique) { Fabrique() = std::move(fabrique); }

std::unique_ptr<TCompteARebours> OuvrirCompteARebours(const std::string &message, int32_t total)
{
    if (!Fabrique())
        return nullptr;
    std::unique_ptr<TCompteARebours> compte = Fabrique()(message);
    // The factory itself may answer null; the total is then not set and the caller receives that
    // null.
    if (compte)
        compte->FixerTotal(total);
    return compte;
}
