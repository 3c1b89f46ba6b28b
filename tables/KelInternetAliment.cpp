#include "tables/KelInternetAliment.h"

#include "foundation/Octets.h"
#include "tables/KelInternetRelationRepasAliment.h"

std::string ListerAlimentsRepas(uint32_t repas, uint8_t plat, std::string_view separateur)
{
    using Relation = TableInternetRelationRepasAliment;
    std::string texte;
    if (repas == 0)
        return texte;
    Relation::GardePosition relations;
    TableInternetAliment::ParcourirIndex(TableInternetAliment::IndexNom, [&] {
        const EnregistrementInternetAliment &aliment = TableInternetAliment::Courant();
        if (aliment.Plat != plat)
            return false;
        const uint32_t numero = TableInternetAliment::Numero();
        if (Relation::ChercherPar(Relation::IndexAB, [&](EnregistrementRelationDeuxCotes &r) {
                r.CoteA = repas;
                r.CoteB = numero;
            })) {
            if (!texte.empty())
                texte += separateur;
            texte += LireChaineCourte(aliment.Nom, sizeof aliment.Nom - 1);
        }
        return false;
    });
    return texte;
}
