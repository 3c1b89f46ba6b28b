// Kinds of sanction: a label and a kind code. Records come only from the
// base stream and the main server's orders.
#pragma once

#include "base/EntityTable.h"

enum GenreNatureSanction : uint8_t {
    SanctionAvertissement = 0,
    SanctionBlame = 1,
    SanctionExclusionTemporaire = 2,
    SanctionExclusionDefinitive = 3,
};

struct EnregistrementNatureSanction {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    char Libelle[51];    // string[50], unique whatever its case
    uint8_t Genre;       // GenreNatureSanction
    uint32_t LettreType; // record numbers, 0 when none
    uint32_t SMSType;
};

struct DescripteurNatureSanction {
    using Enregistrement = EnregistrementNatureSanction;
    using E = EnregistrementNatureSanction;
    static constexpr uint32_t Ligne = FichierNatureSanction;
    static constexpr uint8_t Module = 0x86;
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
using TableNatureSanction = EntityTable<DescripteurNatureSanction>;
