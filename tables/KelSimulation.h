// Simulations: named alternative weightings that a teacher defines, and
// the classes they apply to. Records come only from the base stream and
// the main server's orders.
#pragma once

#include "base/EntityTable.h"

struct EnregistrementSimulation {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    char Libelle[13];    // string[12]
    uint32_t Professeur; // record number of the teacher who owns it, 0 for none
    uint8_t Genre;       // kind of simulation, carried
};

struct DescripteurSimulation {
    using Enregistrement = EnregistrementSimulation;
    static constexpr uint32_t Ligne = FichierSimulation;
    static constexpr uint8_t Module = 0x37;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Chaine(CHAMP(EnregistrementSimulation, Libelle), 4),
        Inutilise(17, 3),
        Reference(CHAMP(EnregistrementSimulation, Professeur), 20, FichierProfesseur),
        Entier(CHAMP(EnregistrementSimulation, Genre), 24),
        Inutilise(25, 3),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexGenreProfesseurLibelle, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true,
         {Cle(CHAMP(EnregistrementSimulation, Genre), ComparaisonCaracteres),
          Cle(CHAMP(EnregistrementSimulation, Professeur), ComparaisonCardinaux),
          Cle(CHAMP(EnregistrementSimulation, Libelle), ComparaisonString)}},
        ClePositionFichier,
    };
};
using TableSimulation = EntityTable<DescripteurSimulation>;
