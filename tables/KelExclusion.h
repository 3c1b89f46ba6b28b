// Exclusions: a place of the calendar and a pupil, carried with the base
// (loaded, kept and written back; read nowhere else).
#pragma once

#include "base/EntityTable.h"

struct EnregistrementExclusion {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint32_t Place; // a place of the calendar, carried
    uint32_t Eleve; // record number of the pupil, 0 when unknown
};

struct DescripteurExclusion {
    using Enregistrement = EnregistrementExclusion;
    using E = EnregistrementExclusion;
    static constexpr uint32_t Ligne = FichierExclusion;
    static constexpr uint8_t Module = 0x68;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Entier(CHAMP(E, Place), 4),
        Reference(CHAMP(E, Eleve), 8, FichierEleve),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexElevePlace, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true, {Cle(CHAMP(E, Eleve), ComparaisonCardinaux), Cle(CHAMP(E, Place), ComparaisonCardinaux)}},
        ClePositionFichier,
    };
};
using TableExclusion = EntityTable<DescripteurExclusion>;
