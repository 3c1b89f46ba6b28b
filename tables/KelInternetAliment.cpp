/*
 * Finds the foods of one course of a meal by walking the foods in name order and probing the meal
 * relation for each, then joins the names into one text.
 */
#include "tables/KelInternetAliment.h"

#include "foundation/Octets.h"
#include "tables/KelInternetRelationRepasAliment.h"

std::vector<std::string> AlimentsRepas(uint32_t repas, uint8_t plat)
{
    using Relation = TableInternetRelationRepasAliment;
    std::vector<std::string> noms;
    if (repas == 0)
        return noms;
    Relation::GardePosition relations;
    // The index gives the alphabetical order, so nothing is sorted afterwards; returning false
    // moves on to the next food.
    TableInternetAliment::ParcourirIndex(TableInternetAliment::IndexNom, [&] {
        const EnregistrementInternetAliment &aliment = TableInternetAliment::Courant();
        if (aliment.Plat != plat)
            return false;
        const uint32_t numero = TableInternetAliment::Numero();
        // Both sides of the key are set, so only the exact pair of meal and food matches.
        if (Relation::ChercherPar(Relation::IndexAB, [&](EnregistrementRelationDeuxCotes &r) {
                r.CoteA = repas;
                r.CoteB = numero;
            }))
            noms.push_back(LireChaineCourte(aliment.Nom, sizeof aliment.Nom - 1));
        return false;
    });
    return noms;
}

std::string ListerAlimentsRepas(uint32_t repas, uint8_t plat, std::string_view separateur)
{
    std::string texte;
    for (const std::string &nom : AlimentsRepas(repas, plat)) {
        if (!texte.empty())
            texte += separateur;
        texte += nom;
    }
    return texte;
}
