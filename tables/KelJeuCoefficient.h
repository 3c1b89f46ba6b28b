// Coefficient sets: named sets of subject weights, belonging to a class,
// to which a pupil can be assigned. Records come only from the base stream
// and the main server's orders.
#pragma once

#include "base/EntityTable.h"

struct EnregistrementJeuCoefficient {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint8_t Genre;     // kind of set, carried
    uint32_t Classe;   // record number of its class, 0 for none
    char Libelle[13];  // string[12]
};

struct DescripteurJeuCoefficient {
    using Enregistrement = EnregistrementJeuCoefficient;
    static constexpr uint32_t Ligne = FichierJeuCoefficient;
    static constexpr uint8_t Module = 0x27;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Entier(CHAMP(EnregistrementJeuCoefficient, Genre), 4),
        Inutilise(5, 3),
        Reference(CHAMP(EnregistrementJeuCoefficient, Classe), 8, FichierClasse),
        Chaine(CHAMP(EnregistrementJeuCoefficient, Libelle), 12),
        Inutilise(25, 3),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexGenreClasseLibelle, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true,
         {Cle(CHAMP(EnregistrementJeuCoefficient, Genre), ComparaisonCaracteres),
          Cle(CHAMP(EnregistrementJeuCoefficient, Classe), ComparaisonCardinaux),
          Cle(CHAMP(EnregistrementJeuCoefficient, Libelle), ComparaisonString)}},
        ClePositionFichier,
    };
};
using TableJeuCoefficient = EntityTable<DescripteurJeuCoefficient>;
