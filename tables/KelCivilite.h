// Civilities: the forms of address of parents and teachers. Records come
// only from the base stream and the main server's orders. The unit gives
// the teachers' unit the text of a civility.
#pragma once

#include "base/EntityTable.h"

struct EnregistrementCivilite {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    char Libelle[21]; // string[20], unique whatever its case
};

struct DescripteurCivilite {
    using Enregistrement = EnregistrementCivilite;
    static constexpr uint32_t Ligne = FichierCivilite;
    static constexpr uint8_t Module = 0x0C;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Chaine(CHAMP(EnregistrementCivilite, Libelle), 4),
        Inutilise(25, 3),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexLibelle, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true, {Cle(CHAMP(EnregistrementCivilite, Libelle), ComparaisonString)}},
        ClePositionFichier,
    };
    // The teachers' civility texts.
    static void Inscrire();
};
using TableCivilite = EntityTable<DescripteurCivilite>;
