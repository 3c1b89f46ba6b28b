/*
 * Joins the name fields, skipping gaps: "Latin", "", "Euro" gives "Latin-Euro".
 */
#include "tables/KelOption.h"

#include "foundation/Octets.h"

std::string LibelleOption(const EnregistrementOption &option)
{
    std::string libelle = LireChaineCourte(option.Libelle1, sizeof option.Libelle1 - 1);
    for (const char *suite : {option.Libelle2, option.Libelle3}) {
        // The size comes from the field because suite is only a pointer.
        const std::string texte = LireChaineCourte(suite, sizeof option.Libelle2 - 1);
        if (!texte.empty())
            libelle += "-" + texte;
    }
    return libelle;
}
