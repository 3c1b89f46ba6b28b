// National exams a pupil can be entered for: one record per exam series and
// option. Pupils and classes refer to them. Records come only from the base
// stream and the main server's orders.
#pragma once

#include "base/EntityTable.h"

struct EnregistrementExamenScolaire {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    char Serie[21];         // string[20], code of the exam series
    char LibelleSerie[51];  // string[50], name of the series
    char Libelle[81];       // string[80], full name (series and option)
    char LibelleOption[51]; // string[50], name of the optional subject
};

struct DescripteurExamenScolaire {
    using Enregistrement = EnregistrementExamenScolaire;
    static constexpr uint32_t Ligne = FichierExamenScolaire;
    static constexpr uint8_t Module = 0x0F;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Chaine(CHAMP(EnregistrementExamenScolaire, Serie), 4),
        Chaine(CHAMP(EnregistrementExamenScolaire, LibelleSerie), 25),
        Chaine(CHAMP(EnregistrementExamenScolaire, Libelle), 76),
        Chaine(CHAMP(EnregistrementExamenScolaire, LibelleOption), 157),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexSerieLibelle, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true,
         {Cle(CHAMP(EnregistrementExamenScolaire, Serie), ComparaisonString),
          Cle(CHAMP(EnregistrementExamenScolaire, Libelle), ComparaisonString)}},
        ClePositionFichier,
    };
};
using TableExamenScolaire = EntityTable<DescripteurExamenScolaire>;
