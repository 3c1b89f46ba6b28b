// Teachers' bases: dated lines per teacher that the main server keeps about
// the teachers' grade books, carried with the base (loaded, kept and
// written back; read nowhere else).
#pragma once

#include "base/EntityTable.h"

struct EnregistrementBasesProfesseurs {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint32_t Professeur; // record number of the teacher, 0 when unknown
    uint32_t Numero;     // carried; part of the unique key
    uint8_t Indicateur;  // carried
    double DateA, DateB, DateC; // carried; DateC orders the teacher's lines, the latest first
    char Texte30A[31];          // string[30], carried
    double DateD, DateE, DateF; // carried; DateF is part of the unique key
    char Texte30B[31];          // string[30], carried
};

struct DescripteurBasesProfesseurs {
    using Enregistrement = EnregistrementBasesProfesseurs;
    using E = EnregistrementBasesProfesseurs;
    static constexpr uint32_t Ligne = FichierBasesProfesseurs;
    static constexpr uint8_t Module = 0x58;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Reference(CHAMP(E, Professeur), 4, FichierProfesseur),
        Entier(CHAMP(E, Numero), 8),
        Entier(CHAMP(E, Indicateur), 12),
        Inutilise(13, 3),
        Entier(CHAMP(E, DateA), 16),
        Entier(CHAMP(E, DateB), 24),
        Entier(CHAMP(E, DateC), 32),
        Chaine(CHAMP(E, Texte30A), 40),
        Inutilise(71, 1),
        Entier(CHAMP(E, DateD), 72),
        Entier(CHAMP(E, DateE), 80),
        Entier(CHAMP(E, DateF), 88),
        Chaine(CHAMP(E, Texte30B), 96),
        Inutilise(127, 1),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexProfesseurNumeroDate, IndexPosition, IndexProfesseurDate };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true,
         {Cle(CHAMP(E, Professeur), ComparaisonCardinaux), Cle(CHAMP(E, Numero), ComparaisonCardinaux),
          Cle(CHAMP(E, DateF), ComparaisonDates)}},
        ClePositionFichier,
        {false, {Cle(CHAMP(E, Professeur), ComparaisonCardinaux), Cle(CHAMP(E, DateC), ComparaisonDatesInverses)}},
    };
};
using TableBasesProfesseurs = EntityTable<DescripteurBasesProfesseurs>;
