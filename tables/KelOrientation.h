// Orientation streams: where pupils' orientation wishes and decisions lead
// (their specialities are in KelSpecialite). Records come only from the
// base stream and the main server's orders.
#pragma once

#include "base/EntityTable.h"

struct EnregistrementOrientation {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    char Libelle[13];   // string[12], unique whatever its case
    uint8_t Indicateur; // carried
};

struct DescripteurOrientation {
    using Enregistrement = EnregistrementOrientation;
    static constexpr uint32_t Ligne = FichierOrientation;
    static constexpr uint8_t Module = 0x47;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Chaine(CHAMP(EnregistrementOrientation, Libelle), 4),
        Entier(CHAMP(EnregistrementOrientation, Indicateur), 17),
        Inutilise(18, 2),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexLibelle, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true, {Cle(CHAMP(EnregistrementOrientation, Libelle), ComparaisonString)}},
        ClePositionFichier,
    };
};
using TableOrientation = EntityTable<DescripteurOrientation>;
