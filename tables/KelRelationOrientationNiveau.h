// The orientation streams open after a level, each with its kind of
// decision: a (level, stream) pair occurs at most once. Records come only
// from the base stream and the main server's orders.
#pragma once

#include "base/EntityTable.h"

struct EnregistrementRelationOrientationNiveau {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint32_t Niveau;      // record number of the level (side A), 0 for none
    uint32_t Orientation; // record number of the stream (side B), 0 for none
    uint32_t Nature;      // record number of the kind of decision, 0 for none
};

struct DescripteurRelationOrientationNiveau {
    using Enregistrement = EnregistrementRelationOrientationNiveau;
    using E = EnregistrementRelationOrientationNiveau;
    static constexpr uint32_t Ligne = FichierRelationOrientationNiveau;
    static constexpr uint8_t Module = 0x49;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Reference(CHAMP(E, Niveau), 4, FichierNiveau),
        Reference(CHAMP(E, Orientation), 8, FichierOrientation),
        Reference(CHAMP(E, Nature), 12, FichierNature),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexNiveauOrientation, IndexOrientationNiveau, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true, {Cle(CHAMP(E, Niveau), ComparaisonCardinaux), Cle(CHAMP(E, Orientation), ComparaisonCardinaux)}},
        {false, {Cle(CHAMP(E, Orientation), ComparaisonCardinaux), Cle(CHAMP(E, Niveau), ComparaisonCardinaux)}},
        ClePositionFichier,
    };
};
using TableRelationOrientationNiveau = EntityTable<DescripteurRelationOrientationNiveau>;
