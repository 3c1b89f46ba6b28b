// Countries with their nationality adjective; a pupil's nationality refers
// to one. Records come only from the base stream and the main server's
// orders.
#pragma once

#include "base/EntityTable.h"

struct EnregistrementPays {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    char Code[4];         // string[3]; two countries may share one
    char Nom[31];         // string[30], unique whatever its case
    char Nationalite[31]; // string[30], unique whatever its case
};

struct DescripteurPays {
    using Enregistrement = EnregistrementPays;
    static constexpr uint32_t Ligne = FichierPays;
    static constexpr uint8_t Module = 0x20;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Chaine(CHAMP(EnregistrementPays, Code), 4),
        Chaine(CHAMP(EnregistrementPays, Nom), 8),
        Chaine(CHAMP(EnregistrementPays, Nationalite), 39),
        Inutilise(70, 2),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexNom, IndexCode, IndexNationalite, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true, {Cle(CHAMP(EnregistrementPays, Nom), ComparaisonString)}},
        {false, {Cle(CHAMP(EnregistrementPays, Code), ComparaisonString)}},
        {true, {Cle(CHAMP(EnregistrementPays, Nationalite), ComparaisonString)}},
        ClePositionFichier,
    };
};
using TablePays = EntityTable<DescripteurPays>;
