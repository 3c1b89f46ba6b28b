/*
 * Installs a filler for the selection criteria that walks the whole enumeration table and gathers
 * the record numbers of kind 3.
 */
#include "tables/KelEnumeration.h"

#include "base/SelectionBase.h"

void DescripteurEnumeration::Inscrire() { SourcesSelection.EnumerationsGenre3 = AjouterEnumerationsStatutEleve; }

void AjouterEnumerationsStatutEleve(EnsembleEntiers &ensemble)
{
    ParcourirEnumeration([&ensemble] {
        if (TableEnumeration::Courant().Genre == GenreEnumerationStatutEleve)
            AjouterAEnsemble(TableEnumeration::Numero(), ensemble);
        // False keeps the walk going.
        return false;
    });
}
