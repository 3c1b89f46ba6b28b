/*
 * Reads the current sur-matiere's label, giving an empty string without table or current record.
 */
#include "tables/KelSurMatiere.h"

#include "foundation/Octets.h"

std::string LibelleSurMatiere()
{
    if (!TableSurMatiere::Existe() || TableSurMatiere::Numero() == 0)
        return {};
    return LireChaineCourte(TableSurMatiere::Courant().Libelle, sizeof TableSurMatiere::Courant().Libelle - 1);
}
