// Absence sequences: how the school day is cut for absence counting, each
// sequence a two-character label, a start and an end time and its
// half-day. Records come only from the base stream and the main server's
// orders. The unit also answers whether a place falls in an open half-day
// of a school day, and gives the absences the calendar of places they
// count in (installed when it registers).
#pragma once

#include "base/EntityTable.h"

#include <cstdint>

enum DemiJourneeSequence : uint8_t { SequenceMatin = 0, SequenceApresMidi = 2 };

struct EnregistrementSequenceAbsence {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    char Libelle[3];     // string[2] such as "M1", unique whatever its case
    double HeureDebut;   // time of day
    double HeureFin;
    char TexteDebut[6];  // "hh:nn"
    char TexteFin[6];
    uint8_t DemiJournee; // DemiJourneeSequence
};

struct DescripteurSequenceAbsence {
    using Enregistrement = EnregistrementSequenceAbsence;
    using E = EnregistrementSequenceAbsence;
    static constexpr uint32_t Ligne = FichierSequenceAbsence;
    static constexpr uint8_t Module = 0x3B;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Chaine(CHAMP(E, Libelle), 4),
        Inutilise(7, 1),
        Entier(CHAMP(E, HeureDebut), 8),
        Entier(CHAMP(E, HeureFin), 16),
        Chaine(CHAMP(E, TexteDebut), 24),
        Chaine(CHAMP(E, TexteFin), 30),
        Entier(CHAMP(E, DemiJournee), 36),
        Inutilise(37, 3),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexLibelle, IndexDemiJournee, IndexTexteDebut, IndexTexteFin, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true, {Cle(CHAMP(E, Libelle), ComparaisonString)}},
        {false, {Cle(CHAMP(E, DemiJournee), ComparaisonCaracteres), Cle(CHAMP(E, HeureDebut), ComparaisonDates)}},
        {false, {Cle(CHAMP(E, TexteDebut), ComparaisonString)}},
        {false, {Cle(CHAMP(E, TexteFin), ComparaisonString)}},
        ClePositionFichier,
    };
    // The calendar of the absences.
    static void Inscrire();
};
using TableSequenceAbsence = EntityTable<DescripteurSequenceAbsence>;

// The grid sequences: one row per hour of the day ("1", "2" ...), carried.
struct EnregistrementSequenceGrille {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    char Libelle[3];     // string[2]
    uint8_t Indicateur1; // carried
    uint8_t Indicateur2; // carried
};

struct DescripteurSequenceGrille {
    using Enregistrement = EnregistrementSequenceGrille;
    using E = EnregistrementSequenceGrille;
    static constexpr uint32_t Ligne = FichierSequenceGrille;
    static constexpr uint8_t Module = 0x44;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Chaine(CHAMP(E, Libelle), 4),
        Entier(CHAMP(E, Indicateur1), 7),
        Entier(CHAMP(E, Indicateur2), 8),
        Inutilise(9, 3),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexPosition };
    static constexpr IndexEntite Index[] = {CleIdentifiant, ClePositionFichier};
};
using TableSequenceGrille = EntityTable<DescripteurSequenceGrille>;

// Labelled sequences with two numbers each, carried.
struct EnregistrementSequence {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    char Libelle[3];  // string[2], unique whatever its case
    uint32_t Valeur1; // carried
    uint32_t Valeur2; // carried
};

struct DescripteurSequence {
    using Enregistrement = EnregistrementSequence;
    using E = EnregistrementSequence;
    static constexpr uint32_t Ligne = FichierSequence;
    static constexpr uint8_t Module = 0x45;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Chaine(CHAMP(E, Libelle), 4),
        Inutilise(7, 1),
        Entier(CHAMP(E, Valeur1), 8),
        Entier(CHAMP(E, Valeur2), 12),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexLibelle, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true, {Cle(CHAMP(E, Libelle), ComparaisonString)}},
        ClePositionFichier,
    };
};
using TableSequence = EntityTable<DescripteurSequence>;

// The place falls on a school day (in the school year, an open weekday, no
// holiday) and in an open half-day of its weekday.
bool EstPlaceScolaireOuverte(uint32_t place);
