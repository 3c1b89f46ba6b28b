// Zones: the areas host establishments belong to, named in the orientation
// lists. Records come only from the base stream and the main server's orders.
#pragma once

#include "base/EntityTable.h"

struct EnregistrementZone {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint32_t Ordre;   // memory only: rank of creation, 0 for every record of the main server
    char Libelle[21]; // string[20], unique whatever its case
};

struct DescripteurZone {
    using Enregistrement = EnregistrementZone;
    using E = EnregistrementZone;
    static constexpr uint32_t Ligne = FichierZone;
    static constexpr uint8_t Module = 0x4E;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Chaine(CHAMP(E, Libelle), 4),
        Inutilise(25, 3),
        MemoireSeule(CHAMP(E, Ordre)),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexLibelle, IndexOrdreLibelle, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true, {Cle(CHAMP(E, Libelle), ComparaisonString)}},
        {false, {Cle(CHAMP(E, Ordre), ComparaisonCardinaux), Cle(CHAMP(E, Libelle), ComparaisonString)}},
        ClePositionFichier,
    };
};
using TableZone = EntityTable<DescripteurZone>;
