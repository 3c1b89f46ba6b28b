// MEF: the training modules a pupil's schooling is declared under; pupils'
// schooling blocks refer to them. Records come only from the base stream
// and the main server's orders.
#pragma once

#include "base/EntityTable.h"

struct EnregistrementMEF {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    char Code1[7];    // string[6], carried
    char Code2[7];    // string[6], carried
    char Libelle[41]; // string[40]
};

struct DescripteurMEF {
    using Enregistrement = EnregistrementMEF;
    static constexpr uint32_t Ligne = FichierMEF;
    static constexpr uint8_t Module = 0x1C;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Chaine(CHAMP(EnregistrementMEF, Code1), 4),
        Chaine(CHAMP(EnregistrementMEF, Code2), 11),
        Chaine(CHAMP(EnregistrementMEF, Libelle), 18),
        Inutilise(59, 1),
    };
    // The same label may come with other codes.
    enum : int32_t { IndexIdentifiant = 1, IndexCodesLibelle, IndexLibelle, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true,
         {Cle(CHAMP(EnregistrementMEF, Code1), ComparaisonString), Cle(CHAMP(EnregistrementMEF, Code2), ComparaisonString),
          Cle(CHAMP(EnregistrementMEF, Libelle), ComparaisonString)}},
        {false, {Cle(CHAMP(EnregistrementMEF, Libelle), ComparaisonString)}},
        ClePositionFichier,
    };
};
using TableMEF = EntityTable<DescripteurMEF>;
