/*
 * Installs the callback through which the selection criteria gather establishments, as record
 * numbers in code order.
 */
#include "base/KelEtablissement.h"

#include "base/SelectionBase.h"

void DescripteurEtablissement::Inscrire()
{
    SourcesSelection.EtablissementsParCode = [](EnsembleEntiers &ensemble) {
        ParcourirEtablissements([&ensemble] {
            AjouterEnFinEnsemble(TableEtablissement::Numero(), ensemble);
            return false;
        });
    };
}
