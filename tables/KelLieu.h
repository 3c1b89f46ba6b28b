// Places (towns), each in a department and a country; a pupil's place of
// birth refers to one. Records come only from the base stream and the main
// server's orders.
#pragma once

#include "base/EntityTable.h"

struct EnregistrementLieu {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint32_t Departement; // record number of its department, 0 for none
    uint32_t Pays;        // record number of its country, 0 for none
    char Libelle[31];     // string[30], unique whatever its case
};

struct DescripteurLieu {
    using Enregistrement = EnregistrementLieu;
    static constexpr uint32_t Ligne = FichierLieu;
    static constexpr uint8_t Module = 0x22;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Reference(CHAMP(EnregistrementLieu, Departement), 4, FichierDepartement),
        Reference(CHAMP(EnregistrementLieu, Pays), 8, FichierPays),
        Chaine(CHAMP(EnregistrementLieu, Libelle), 12),
        Inutilise(43, 1),
    };
    enum : int32_t {
        IndexIdentifiant = 1,
        IndexLibelle,
        IndexDepartement,
        IndexDepartementLibelle,
        IndexPays,
        IndexPosition,
    };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true, {Cle(CHAMP(EnregistrementLieu, Libelle), ComparaisonString)}},
        {false, {Cle(CHAMP(EnregistrementLieu, Departement), ComparaisonCardinaux)}},
        {false,
         {Cle(CHAMP(EnregistrementLieu, Departement), ComparaisonCardinaux),
          Cle(CHAMP(EnregistrementLieu, Libelle), ComparaisonString)}},
        {false, {Cle(CHAMP(EnregistrementLieu, Pays), ComparaisonCardinaux)}},
        ClePositionFichier,
    };
};
using TableLieu = EntityTable<DescripteurLieu>;
