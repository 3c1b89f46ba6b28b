// The classes a simulation applies to. Records come only from the base
// stream and the main server's orders.
#pragma once

#include "base/EntityTable.h"

struct EnregistrementRelationClasseSimulation {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint32_t Simulation; // record number of the simulation
    uint32_t Classe;     // record number of the class
};

struct DescripteurRelationClasseSimulation {
    using Enregistrement = EnregistrementRelationClasseSimulation;
    static constexpr uint32_t Ligne = FichierRelationClasseSimulation;
    static constexpr uint8_t Module = 0x39;
    static constexpr int32_t Compteur = -1;
    // The number after each field is its offset in the file's block, where the class sits at 8; in
    // memory PositionDansFichier comes first, so the same field is at 12.
    static constexpr ChampEntite Champs[] = {
        Reference(CHAMP(EnregistrementRelationClasseSimulation, Simulation), 4, FichierSimulation),
        Reference(CHAMP(EnregistrementRelationClasseSimulation, Classe), 8, FichierClasse),
    };
    // Each value is one more than its entry's place in Index, so IndexSimulationClasse, 3, names
    // Index[2]; both lists must keep the same order.
    enum : int32_t { IndexIdentifiant = 1, IndexClasseSimulation, IndexSimulationClasse, IndexPosition };
    // The same pair is indexed both ways, to start from a class or from a simulation; the pair is
    // unique, so a class joins a simulation once at most.
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true,
         {Cle(CHAMP(EnregistrementRelationClasseSimulation, Classe), ComparaisonCardinaux),
          Cle(CHAMP(EnregistrementRelationClasseSimulation, Simulation), ComparaisonCardinaux)}},
        {true,
         {Cle(CHAMP(EnregistrementRelationClasseSimulation, Simulation), ComparaisonCardinaux),
          Cle(CHAMP(EnregistrementRelationClasseSimulation, Classe), ComparaisonCardinaux)}},
        ClePositionFichier,
    };
};
using TableRelationClasseSimulation = EntityTable<DescripteurRelationClasseSimulation>;
