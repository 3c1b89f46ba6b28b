// The subject-pupil relation: the subjects each pupil takes, grouped by
// kind and numbered within the kind. Only loaded, kept and written back: a
// pupil takes a subject at most once per kind and holds at most one
// subject per (kind, number).
#pragma once

#include "base/EntityTable.h"

#include <cstdint>

struct EnregistrementRelationMatiereEleve {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint8_t Genre;     // carried, not interpreted
    uint32_t Matiere;  // record numbers
    uint32_t Eleve;
    uint32_t Rang;     // number within the kind, carried
};

struct DescripteurRelationMatiereEleve {
    using Enregistrement = EnregistrementRelationMatiereEleve;
    using E = EnregistrementRelationMatiereEleve;
    static constexpr uint32_t Ligne = FichierRelationMatiereEleve;
    static constexpr uint8_t Module = 0x2A;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Entier(CHAMP(E, Genre), 4),
        Inutilise(5, 3),
        Reference(CHAMP(E, Matiere), 8, FichierMatiere),
        Reference(CHAMP(E, Eleve), 12, FichierEleve),
        Entier(CHAMP(E, Rang), 16),
    };
    enum : int32_t {
        IndexIdentifiant = 1,
        IndexEleveMatiere, // kind, pupil, subject: unique
        IndexEleveRang,    // kind, pupil, number: unique
        IndexMatiere,      // subject, kind, pupil, number
        IndexPosition,
    };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true,
         {Cle(CHAMP(E, Genre), ComparaisonBooleens), Cle(CHAMP(E, Eleve), ComparaisonCardinaux),
          Cle(CHAMP(E, Matiere), ComparaisonCardinaux)}},
        {true,
         {Cle(CHAMP(E, Genre), ComparaisonBooleens), Cle(CHAMP(E, Eleve), ComparaisonCardinaux),
          Cle(CHAMP(E, Rang), ComparaisonCardinaux)}},
        {false,
         {Cle(CHAMP(E, Matiere), ComparaisonCardinaux), Cle(CHAMP(E, Genre), ComparaisonBooleens),
          Cle(CHAMP(E, Eleve), ComparaisonCardinaux), Cle(CHAMP(E, Rang), ComparaisonCardinaux)}},
        ClePositionFichier,
    };
};
using TableRelationMatiereEleve = EntityTable<DescripteurRelationMatiereEleve>;
