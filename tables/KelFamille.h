// Families: a name and a path, which teacher records reference. Records
// come only from the base stream and the main server's orders.
#pragma once

#include "base/EntityTable.h"

struct EnregistrementFamille {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    char Nom[17];     // string[16]; two families may share a name
    char Chemin[256]; // string[255], carried
};

struct DescripteurFamille {
    using Enregistrement = EnregistrementFamille;
    static constexpr uint32_t Ligne = FichierFamille;
    static constexpr uint8_t Module = 0x0D;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Chaine(CHAMP(EnregistrementFamille, Nom), 4),
        Chaine(CHAMP(EnregistrementFamille, Chemin), 21),
        Inutilise(277, 3),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexNom, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {false, {Cle(CHAMP(EnregistrementFamille, Nom), ComparaisonString)}},
        ClePositionFichier,
    };
};
using TableFamille = EntityTable<DescripteurFamille>;
