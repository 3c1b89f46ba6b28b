// First modern languages taught by host establishments. Records come only
// from the base stream and the main server's orders.
#pragma once

#include "base/EntityTable.h"

struct EnregistrementLV1 {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    char Libelle[13]; // string[12], unique whatever its case
};

struct DescripteurLV1 {
    using Enregistrement = EnregistrementLV1;
    static constexpr uint32_t Ligne = FichierLV1;
    static constexpr uint8_t Module = 0x51;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Chaine(CHAMP(EnregistrementLV1, Libelle), 4),
        Inutilise(17, 3),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexLibelle, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true, {Cle(CHAMP(EnregistrementLV1, Libelle), ComparaisonString)}},
        ClePositionFichier,
    };
};
using TableLV1 = EntityTable<DescripteurLV1>;
