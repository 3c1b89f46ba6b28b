/*
 * Walks the relations of the current group through their group index, to visit its events or
 * collect their record numbers.
 */
#include "tables/KelInternetRelationEvenementGroupe.h"

#include "tables/KelGroupe.h"
#include "tables/KelInternetEvenement.h"

namespace {

using Table = TableInternetRelationEvenementGroupe;

bool ParcourirRelations(const RappelParcours &rappel)
{
    // Without a current group nothing is visited, and the result is the same as for a walk never
    // stopped.
    if (!TableGroupe::Existe() || TableGroupe::Numero() == 0)
        return false;
    const uint32_t groupe = TableGroupe::Numero();
    return Table::ParcourirCle(
        Table::IndexGroupeEvenement, 1, [groupe](EnregistrementInternetRelationEvenementGroupe &r) { r.Groupe = groupe; },
        rappel);
}

} // namespace

bool ParcourirEvenementsDuGroupe(const RappelParcours &rappel)
{
    TableInternetEvenement::GardePosition garde;
    return ParcourirRelations([&] {
        // A relation whose event cannot be reached is skipped without calling the callback, and
        // the walk goes on.
        return TableInternetEvenement::AllerA(Table::Courant().Evenement) && rappel();
    });
}

void AjouterEvenementsDuGroupeAEnsemble(EnsembleEntiers &evenements)
{
    ParcourirRelations([&evenements] {
        AjouterAEnsemble(Table::Courant().Evenement, evenements);
        return false;
    });
}
