/*
 * Installs the hook that turns a civility's record number into its label, or into empty text for 0
 * or an absent record, keeping the table's position.
 */
#include "tables/KelCivilite.h"

#include "base/KelProfesseur.h"
#include "foundation/Octets.h"

void DescripteurCivilite::Inscrire()
{
    CrochetsProfesseurs.TexteCivilite = [](uint32_t civilite) {
        TableCivilite::GardePosition garde;
        if (civilite == 0 || !TableCivilite::AllerA(civilite))
            return std::string();
        const EnregistrementCivilite &c = TableCivilite::Courant();
        return LireChaineCourte(c.Libelle, sizeof c.Libelle - 1);
    };
}
