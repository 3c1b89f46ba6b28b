// Specialities: what a pupil may go on to within an orientation stream,
// each in an activity sector. Records come only from the base stream and
// the main server's orders.
#pragma once

#include "base/EntityTable.h"

struct EnregistrementSpecialite {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    char Libelle[41];          // string[40], unique within its stream whatever its case
    uint32_t Orientation;      // record number of its orientation stream, 0 for none
    uint32_t SecteurDActivite; // record number of its activity sector, 0 for none
    char Code[6];              // string[5]
};

struct DescripteurSpecialite {
    using Enregistrement = EnregistrementSpecialite;
    using E = EnregistrementSpecialite;
    static constexpr uint32_t Ligne = FichierSpecialite;
    static constexpr uint8_t Module = 0x4B;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Chaine(CHAMP(E, Libelle), 4),
        Inutilise(45, 3),
        Reference(CHAMP(E, Orientation), 48, FichierOrientation),
        Reference(CHAMP(E, SecteurDActivite), 52, FichierSecteurDActivite),
        Chaine(CHAMP(E, Code), 56),
        Inutilise(62, 2),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexOrientationLibelle, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true, {Cle(CHAMP(E, Orientation), ComparaisonCardinaux), Cle(CHAMP(E, Libelle), ComparaisonString)}},
        ClePositionFichier,
    };
};
using TableSpecialite = EntityTable<DescripteurSpecialite>;
