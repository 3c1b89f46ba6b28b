// Enumerations: labelled values grouped by kind, which pupil and parent
// records reference (kind 3 holds the pupil statuses). Records come only
// from the base stream and the main server's orders. The unit fills the
// selection criteria's set of pupil statuses.
#pragma once

#include "base/EntityTable.h"
#include "foundation/LongSet.h"

// The kind of the pupil statuses.
constexpr uint8_t GenreEnumerationStatutEleve = 3;

struct EnregistrementEnumeration {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    char Libelle[36]; // string[35]
    uint8_t Genre;    // kind of enumeration the value belongs to
};

struct DescripteurEnumeration {
    using Enregistrement = EnregistrementEnumeration;
    static constexpr uint32_t Ligne = FichierEnumeration;
    static constexpr uint8_t Module = 0x23;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Chaine(CHAMP(EnregistrementEnumeration, Libelle), 4),
        Entier(CHAMP(EnregistrementEnumeration, Genre), 40),
        Inutilise(41, 3),
    };
    // A label is unique within its kind, whatever its case.
    enum : int32_t { IndexIdentifiant = 1, IndexGenreLibelle, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true,
         {Cle(CHAMP(EnregistrementEnumeration, Genre), ComparaisonBooleens),
          Cle(CHAMP(EnregistrementEnumeration, Libelle), ComparaisonString)}},
        ClePositionFichier,
    };
    // The selection filler of the pupil statuses.
    static void Inscrire();
};
using TableEnumeration = EntityTable<DescripteurEnumeration>;

// Every value in physical order, each current in turn, until the callback
// answers True; answers the last answer; the position is kept.
inline bool ParcourirEnumeration(const RappelParcours &rappel) { return TableEnumeration::Parcourir(rappel); }
// Adds to the set the record number of every value of kind 3.
void AjouterEnumerationsStatutEleve(EnsembleEntiers &ensemble);
