// Activity sectors of the orientation specialities. Records come only from
// the base stream and the main server's orders.
#pragma once

#include "base/EntityTable.h"

struct EnregistrementSecteurDActivite {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    char Libelle[31]; // string[30], unique whatever its case
    uint32_t Ordre;   // memory only: rank of creation, 0 for every record of the main server
};

struct DescripteurSecteurDActivite {
    using Enregistrement = EnregistrementSecteurDActivite;
    using E = EnregistrementSecteurDActivite;
    static constexpr uint32_t Ligne = FichierSecteurDActivite;
    static constexpr uint8_t Module = 0x4A;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Chaine(CHAMP(E, Libelle), 4),
        Inutilise(35, 1),
        MemoireSeule(CHAMP(E, Ordre)),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexLibelle, IndexOrdreLibelle, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true, {Cle(CHAMP(E, Libelle), ComparaisonString)}},
        {false, {Cle(CHAMP(E, Ordre), ComparaisonCardinaux), Cle(CHAMP(E, Libelle), ComparaisonString)}},
        ClePositionFichier,
    };
};
using TableSecteurDActivite = EntityTable<DescripteurSecteurDActivite>;
