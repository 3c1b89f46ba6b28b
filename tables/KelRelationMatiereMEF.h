// Which subjects each MEF holds, with a flag that the main server keeps.
// Records come only from the base stream and the main server's orders.
#pragma once

#include "base/EntityTable.h"

struct EnregistrementRelationMatiereMEF {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint32_t Matiere;   // record number of the subject
    uint32_t MEF;       // record number of the MEF
    uint8_t Indicateur; // carried
};

struct DescripteurRelationMatiereMEF {
    using Enregistrement = EnregistrementRelationMatiereMEF;
    static constexpr uint32_t Ligne = FichierRelationMatiereMEF;
    static constexpr uint8_t Module = 0x1E;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Reference(CHAMP(EnregistrementRelationMatiereMEF, Matiere), 4, FichierMatiere),
        Reference(CHAMP(EnregistrementRelationMatiereMEF, MEF), 8, FichierMEF),
        Entier(CHAMP(EnregistrementRelationMatiereMEF, Indicateur), 12),
        Inutilise(13, 3),
    };
    // A subject and a MEF may be joined twice, with two flags.
    enum : int32_t { IndexIdentifiant = 1, IndexMatiereMEFIndicateur, IndexMEFMatiere, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true,
         {Cle(CHAMP(EnregistrementRelationMatiereMEF, Matiere), ComparaisonCardinaux),
          Cle(CHAMP(EnregistrementRelationMatiereMEF, MEF), ComparaisonCardinaux),
          Cle(CHAMP(EnregistrementRelationMatiereMEF, Indicateur), ComparaisonBooleens)}},
        {false,
         {Cle(CHAMP(EnregistrementRelationMatiereMEF, MEF), ComparaisonCardinaux),
          Cle(CHAMP(EnregistrementRelationMatiereMEF, Matiere), ComparaisonCardinaux)}},
        ClePositionFichier,
    };
};
using TableRelationMatiereMEF = EntityTable<DescripteurRelationMatiereMEF>;
