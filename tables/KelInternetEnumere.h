// Answer enumerations of the published questionnaires (".IEN"): a named
// list of possible answers (KelInternetListeReponse), single or multiple
// choice. Records come only from the base stream and the main server's
// orders.
#pragma once

#include "base/EntityTable.h"

struct EnregistrementInternetEnumere {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    char Nom[21];         // string[20], unique ignoring case
    uint8_t ChoixMultiple; // several answers may be chosen
};

struct DescripteurInternetEnumere {
    using Enregistrement = EnregistrementInternetEnumere;
    static constexpr uint32_t Ligne = FichierInternetEnumere;
    static constexpr uint8_t Module = 0x6D;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Chaine(CHAMP(EnregistrementInternetEnumere, Nom), 4),
        Entier(CHAMP(EnregistrementInternetEnumere, ChoixMultiple), 25),
        Inutilise(26, 2),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexPosition, IndexNom };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        ClePositionFichier,
        {true, {Cle(CHAMP(EnregistrementInternetEnumere, Nom), ComparaisonString)}},
    };
};
using TableInternetEnumere = EntityTable<DescripteurInternetEnumere>;
