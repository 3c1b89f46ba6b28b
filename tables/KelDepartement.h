// Departments, by their two-character code. Records come only from the
// base stream and the main server's orders.
#pragma once

#include "base/EntityTable.h"

struct EnregistrementDepartement {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    char Code[3];  // string[2], unique whatever its case
    char Nom[31];  // string[30]
};

struct DescripteurDepartement {
    using Enregistrement = EnregistrementDepartement;
    static constexpr uint32_t Ligne = FichierDepartement;
    static constexpr uint8_t Module = 0x21;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Chaine(CHAMP(EnregistrementDepartement, Code), 4),
        Chaine(CHAMP(EnregistrementDepartement, Nom), 7),
        Inutilise(38, 2),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexCode, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true, {Cle(CHAMP(EnregistrementDepartement, Code), ComparaisonString)}},
        ClePositionFichier,
    };
};
using TableDepartement = EntityTable<DescripteurDepartement>;
