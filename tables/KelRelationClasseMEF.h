// Which MEF each class teaches. Records come only from the base stream and
// the main server's orders.
#pragma once

#include "base/EntityTable.h"

struct EnregistrementRelationClasseMEF {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint32_t Classe; // record number of the class
    uint32_t MEF;    // record number of the MEF
};

struct DescripteurRelationClasseMEF {
    using Enregistrement = EnregistrementRelationClasseMEF;
    static constexpr uint32_t Ligne = FichierRelationClasseMEF;
    static constexpr uint8_t Module = 0x1D;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Reference(CHAMP(EnregistrementRelationClasseMEF, Classe), 4, FichierClasse),
        Reference(CHAMP(EnregistrementRelationClasseMEF, MEF), 8, FichierMEF),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexClasseMEF, IndexMEFClasse, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true,
         {Cle(CHAMP(EnregistrementRelationClasseMEF, Classe), ComparaisonCardinaux),
          Cle(CHAMP(EnregistrementRelationClasseMEF, MEF), ComparaisonCardinaux)}},
        {false,
         {Cle(CHAMP(EnregistrementRelationClasseMEF, MEF), ComparaisonCardinaux),
          Cle(CHAMP(EnregistrementRelationClasseMEF, Classe), ComparaisonCardinaux)}},
        ClePositionFichier,
    };
};
using TableRelationClasseMEF = EntityTable<DescripteurRelationClasseMEF>;
