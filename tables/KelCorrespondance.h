// Correspondences: pairs of names with a kind and a number, kept for the
// main server, which alone interprets them. Records come only from the
// base stream and the main server's orders.
#pragma once

#include "base/EntityTable.h"

struct EnregistrementCorrespondance {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    int32_t Numero;     // carried unchanged (not a reference)
    char Libelle1[26];  // string[25]
    char Libelle2[26];  // string[25]
    uint8_t Genre;      // kind of correspondence
};

struct DescripteurCorrespondance {
    using Enregistrement = EnregistrementCorrespondance;
    static constexpr uint32_t Ligne = FichierCorrespondance;
    static constexpr uint8_t Module = 0x46;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Entier(CHAMP(EnregistrementCorrespondance, Numero), 4),
        Chaine(CHAMP(EnregistrementCorrespondance, Libelle1), 8),
        Chaine(CHAMP(EnregistrementCorrespondance, Libelle2), 34),
        Entier(CHAMP(EnregistrementCorrespondance, Genre), 60),
        Inutilise(61, 3),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexLibellesGenre, IndexPosition, IndexGenreNumero };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true,
         {Cle(CHAMP(EnregistrementCorrespondance, Libelle1), ComparaisonString),
          Cle(CHAMP(EnregistrementCorrespondance, Libelle2), ComparaisonString),
          Cle(CHAMP(EnregistrementCorrespondance, Genre), ComparaisonBooleens)}},
        ClePositionFichier,
        {false,
         {Cle(CHAMP(EnregistrementCorrespondance, Genre), ComparaisonBooleens),
          Cle(CHAMP(EnregistrementCorrespondance, Numero), ComparaisonCardinaux)}},
    };
};
using TableCorrespondance = EntityTable<DescripteurCorrespondance>;
