// The shape of the plain relation tables: a record joins record A of one
// table to record B of another (record numbers in memory, identifiers on
// disk: +0 identifier, +4 side A, +8 side B), a pair at most once; index 2
// (A, B) unique, index 3 (B, A), index 4 the position. Records come only
// from the base stream and the main server's orders.
#pragma once

#include "base/EntityTable.h"

struct EnregistrementRelationDeuxCotes {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint32_t CoteA; // record number of side A, 0 for none
    uint32_t CoteB; // record number of side B, 0 for none
};

template <uint32_t L, uint8_t M, uint32_t LigneA, uint32_t LigneB> struct DescripteurRelationDeuxCotes {
    using Enregistrement = EnregistrementRelationDeuxCotes;
    using E = EnregistrementRelationDeuxCotes;
    static constexpr uint32_t Ligne = L;
    static constexpr uint8_t Module = M;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Reference(CHAMP(E, CoteA), 4, LigneA),
        Reference(CHAMP(E, CoteB), 8, LigneB),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexAB, IndexBA, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true, {Cle(CHAMP(E, CoteA), ComparaisonCardinaux), Cle(CHAMP(E, CoteB), ComparaisonCardinaux)}},
        {false, {Cle(CHAMP(E, CoteB), ComparaisonCardinaux), Cle(CHAMP(E, CoteA), ComparaisonCardinaux)}},
        ClePositionFichier,
    };
};
