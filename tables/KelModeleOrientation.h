// Orientation models: named layouts of the orientation list, giving for
// each of its fifteen columns the rank at which it is shown, whether it is
// shown, and ten widths. Records come only from the base stream and the
// main server's orders.
#pragma once

#include "base/EntityTable.h"

// The columns of the orientation list, in their fixed order.
enum ColonneOrientation : uint32_t {
    ColonneOrientationNiveau,
    ColonneOrientationClasse,
    ColonneOrientationNature,
    ColonneOrientationOrientation,
    ColonneOrientationSpecialite,
    ColonneOrientationEleve,
    ColonneOrientationSexe,
    ColonneOrientationDernierEtablissement,
    ColonneOrientationZone,
    ColonneOrientationSecteurActivite,
    ColonneOrientationCSP,
    ColonneOrientationOptions,
    ColonneOrientationCycle,
    ColonneOrientationEtablissementAccueil,
    ColonneOrientationOrigine,
    NombreColonnesOrientation,
};
inline constexpr uint32_t LargeursParColonneOrientation = 10;

struct EnregistrementModeleOrientation {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    char Libelle[11];                                 // string[10], unique whatever its case
    uint32_t RangColonne[NombreColonnesOrientation];  // display rank of each column, 1 .. 15
    uint8_t ColonneVisible[NombreColonnesOrientation]; // 1: the column is shown
    uint32_t LargeursColonne[NombreColonnesOrientation][LargeursParColonneOrientation];
};

struct DescripteurModeleOrientation {
    using Enregistrement = EnregistrementModeleOrientation;
    using E = EnregistrementModeleOrientation;
    static constexpr uint32_t Ligne = FichierModeleOrientation;
    static constexpr uint8_t Module = 0x57;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Chaine(CHAMP(E, Libelle), 4),
        Inutilise(15, 1),
        Entier(offsetof(E, RangColonne), 4, 16).Repete(NombreColonnesOrientation, 4, 4),
        Entier(offsetof(E, ColonneVisible), 1, 76).Repete(NombreColonnesOrientation, 1, 1),
        Inutilise(91, 1),
        Entier(offsetof(E, LargeursColonne), 4, 92)
            .Repete(NombreColonnesOrientation * LargeursParColonneOrientation, 4, 4),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexLibelle, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true, {Cle(CHAMP(E, Libelle), ComparaisonString)}},
        ClePositionFichier,
    };
};
using TableModeleOrientation = EntityTable<DescripteurModeleOrientation>;
