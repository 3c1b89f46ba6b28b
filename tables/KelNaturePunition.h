// Kinds of punishment: a label and a kind code; code 0 marks the
// exclusions from a lesson. Records come only from the base stream and the
// main server's orders.
#pragma once

#include "base/EntityTable.h"

enum GenreNaturePunition : uint8_t {
    PunitionExclusionCours = 0,
    PunitionRetenue = 1,
    PunitionTravailInteretGeneral = 2,
    PunitionDevoirSupplementaire = 3,
    PunitionAutre = 4,
};

struct EnregistrementNaturePunition {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    char Libelle[51];    // string[50], unique whatever its case
    uint8_t Genre;       // GenreNaturePunition
    uint32_t LettreType; // record numbers, 0 when none
    uint32_t SMSType;
};

struct DescripteurNaturePunition {
    using Enregistrement = EnregistrementNaturePunition;
    using E = EnregistrementNaturePunition;
    static constexpr uint32_t Ligne = FichierNaturePunition;
    static constexpr uint8_t Module = 0x85;
    static constexpr int32_t Compteur = -1;
    static constexpr bool PileDeTable = true;
    static constexpr ChampEntite Champs[] = {
        Chaine(CHAMP(E, Libelle), 4),
        Entier(CHAMP(E, Genre), 55),
        Reference(CHAMP(E, LettreType), 56, FichierLettreType),
        Reference(CHAMP(E, SMSType), 60, FichierSMSType),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexPosition, IndexLibelle, IndexGenreLibelle };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        ClePositionFichier,
        {true, {Cle(CHAMP(E, Libelle), ComparaisonString)}},
        {true, {Cle(CHAMP(E, Genre), ComparaisonCaracteres), Cle(CHAMP(E, Libelle), ComparaisonString)}},
    };
};
using TableNaturePunition = EntityTable<DescripteurNaturePunition>;

// The kind of that code with the smallest label made current; False when
// no kind has the code.
bool ChercherNaturePunitionParGenre(uint8_t genre);
// Its record number, 0 when none; position kept.
uint32_t NaturePunitionDuGenre(uint8_t genre);
