// Categories of pupils' events (family, health, behaviour ...), each with a
// colour. Records come only from the base stream and the main server's orders.
#pragma once

#include "base/EntityTable.h"

struct EnregistrementCategorieSuivi {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    char Libelle[41]; // string[40], unique whatever its case
    uint32_t Couleur;
};

struct DescripteurCategorieSuivi {
    using Enregistrement = EnregistrementCategorieSuivi;
    using E = EnregistrementCategorieSuivi;
    static constexpr uint32_t Ligne = FichierCategorieSuivi;
    static constexpr uint8_t Module = 0x5C;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Chaine(CHAMP(E, Libelle), 4),
        Inutilise(45, 3),
        Entier(CHAMP(E, Couleur), 48),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexLibelle, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true, {Cle(CHAMP(E, Libelle), ComparaisonString)}},
        ClePositionFichier,
    };
};
using TableCategorieSuivi = EntityTable<DescripteurCategorieSuivi>;
