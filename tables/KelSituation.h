// Situations: coded labels which parent records reference. Records come
// only from the base stream and the main server's orders.
#pragma once

#include "base/EntityTable.h"

struct EnregistrementSituation {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    char Code[5];     // string[4]
    char Libelle[41]; // string[40]
};

struct DescripteurSituation {
    using Enregistrement = EnregistrementSituation;
    static constexpr uint32_t Ligne = FichierSituation;
    static constexpr uint8_t Module = 0x25;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Chaine(CHAMP(EnregistrementSituation, Code), 4),
        Chaine(CHAMP(EnregistrementSituation, Libelle), 9),
        Inutilise(50, 2),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexCodeLibelle, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true,
         {Cle(CHAMP(EnregistrementSituation, Code), ComparaisonString),
          Cle(CHAMP(EnregistrementSituation, Libelle), ComparaisonString)}},
        ClePositionFichier,
    };
};
using TableSituation = EntityTable<DescripteurSituation>;
