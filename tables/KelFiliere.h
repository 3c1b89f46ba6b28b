// Tracks: the track or level group a class belongs to. Records come only
// from the base stream and the main server's orders.
#pragma once

#include "base/EntityTable.h"

// Group of a track.
enum GenreFiliere : uint8_t { FiliereCollege = 0, FiliereGeneraleTechnologique = 1, FiliereProfessionnelle = 2 };

struct EnregistrementFiliere {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint8_t Genre;                   // GenreFiliere
    char Libelle[81];                // string[80]
    char LibelleComplementaire[81];  // string[80], set by the main server only
    uint8_t Indicateur;              // carried
};

struct DescripteurFiliere {
    using Enregistrement = EnregistrementFiliere;
    static constexpr uint32_t Ligne = FichierFiliere;
    static constexpr uint8_t Module = 0x64;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Entier(CHAMP(EnregistrementFiliere, Genre), 4),
        Chaine(CHAMP(EnregistrementFiliere, Libelle), 5),
        Chaine(CHAMP(EnregistrementFiliere, LibelleComplementaire), 86),
        Entier(CHAMP(EnregistrementFiliere, Indicateur), 167),
    };
    // Two tracks may share a name when their groups differ.
    enum : int32_t { IndexIdentifiant = 1, IndexGenreLibelle, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true,
         {Cle(CHAMP(EnregistrementFiliere, Genre), ComparaisonBooleens),
          Cle(CHAMP(EnregistrementFiliere, Libelle), ComparaisonString)}},
        ClePositionFichier,
    };
};
using TableFiliere = EntityTable<DescripteurFiliere>;
