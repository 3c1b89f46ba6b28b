/*
 * Collects the record numbers of the regimes into a set and installs that filler for selections.
 */
#include "tables/KelRegimeEleve.h"

#include "base/SelectionBase.h"

void DescripteurRegimeEleve::Inscrire() { SourcesSelection.Regimes = AjouterRegimesEleve; }

void AjouterRegimesEleve(EnsembleEntiers &ensemble)
{
    ParcourirRegimesEleve([&ensemble] {
        AjouterAEnsemble(TableRegimeEleve::Numero(), ensemble);
        return false;
    });
}
