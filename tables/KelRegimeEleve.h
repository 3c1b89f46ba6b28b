// Boarding regimes, which the pupils' schooling blocks reference. Records
// come only from the base stream and the main server's orders. The unit
// fills the selection records' sets of regimes.
#pragma once

#include "base/EntityTable.h"
#include "foundation/LongSet.h"

enum GenreRegimeEleve : uint8_t { RegimeExterne = 0, RegimeDemiPensionnaire = 1, RegimeInterne = 3 };

struct EnregistrementRegimeEleve {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    char Libelle[36]; // string[35], unique whatever its case
    uint8_t Genre;    // GenreRegimeEleve
};

struct DescripteurRegimeEleve {
    using Enregistrement = EnregistrementRegimeEleve;
    static constexpr uint32_t Ligne = FichierRegimeEleve;
    static constexpr uint8_t Module = 0x24;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Chaine(CHAMP(EnregistrementRegimeEleve, Libelle), 4),
        Entier(CHAMP(EnregistrementRegimeEleve, Genre), 40),
        Inutilise(41, 3),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexLibelle, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true, {Cle(CHAMP(EnregistrementRegimeEleve, Libelle), ComparaisonString)}},
        ClePositionFichier,
    };
    // The selection filler of the regimes.
    static void Inscrire();
};
using TableRegimeEleve = EntityTable<DescripteurRegimeEleve>;

// Every regime in physical order, each current in turn, until the callback
// answers True; answers the last answer; the position is kept.
inline bool ParcourirRegimesEleve(const RappelParcours &rappel) { return TableRegimeEleve::Parcourir(rappel); }
// Adds to the set the record number of every regime.
void AjouterRegimesEleve(EnsembleEntiers &ensemble);
