// Foods of the published meals, each in a course of the meal (starter, main
// dish ...); names are unique whatever their case. Records come only from
// the base stream and the main server's orders.
#pragma once

#include "base/EntityTable.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct EnregistrementInternetAliment {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    char Nom[101]; // string[100]
    uint8_t Plat;  // the course the food belongs to
};

struct DescripteurInternetAliment {
    using Enregistrement = EnregistrementInternetAliment;
    using E = EnregistrementInternetAliment;
    static constexpr uint32_t Ligne = FichierInternetAliment;
    static constexpr uint8_t Module = 0x75;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Chaine(CHAMP(E, Nom), 4),
        Entier(CHAMP(E, Plat), 105),
        Inutilise(106, 2),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexPosition, IndexNom };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        ClePositionFichier,
        {true, {Cle(CHAMP(E, Nom), ComparaisonString)}},
    };
};
using TableInternetAliment = EntityTable<DescripteurInternetAliment>;

// The names of the foods of one course linked to a meal (record number),
// in alphabetical order, joined by the separator; empty for meal 0. The
// positions of the foods and of the relation are kept.
std::string ListerAlimentsRepas(uint32_t repas, uint8_t plat, std::string_view separateur);
// The same names, one by one.
std::vector<std::string> AlimentsRepas(uint32_t repas, uint8_t plat);
