// Sanction durations offered by the main server: a number of days, weeks
// or months and its length in days. Records come only from the base stream
// and the main server's orders.
#pragma once

#include "base/EntityTable.h"

enum UniteDureeSanction : uint8_t { DureeEnJours = 0, DureeEnSemaines = 1, DureeEnMois = 2 };

struct EnregistrementDureeSanction {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint32_t Nombre;      // of units
    uint8_t Unite;        // UniteDureeSanction
    uint32_t NombreJours; // the number for days, x 7 for weeks, x 30 for months, 0 otherwise
};

struct DescripteurDureeSanction {
    using Enregistrement = EnregistrementDureeSanction;
    using E = EnregistrementDureeSanction;
    static constexpr uint32_t Ligne = FichierDureeSanction;
    static constexpr uint8_t Module = 0x80;
    static constexpr int32_t Compteur = -1;
    static constexpr bool PileDeTable = true;
    static constexpr ChampEntite Champs[] = {
        Entier(CHAMP(E, Nombre), 4),
        Entier(CHAMP(E, Unite), 8),
        Inutilise(9, 3),
        Entier(CHAMP(E, NombreJours), 12),
    };
    // One number of one unit only once.
    enum : int32_t { IndexIdentifiant = 1, IndexPosition, IndexUniteNombre, IndexNombreJours };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        ClePositionFichier,
        {true, {Cle(CHAMP(E, Unite), ComparaisonCaracteres), Cle(CHAMP(E, Nombre), ComparaisonCardinaux)}},
        {false, {Cle(CHAMP(E, NombreJours), ComparaisonCardinaux)}},
    };
};
using TableDureeSanction = EntityTable<DescripteurDureeSanction>;
