// Kinds of pupils' events, each in a category. Records come only from the
// base stream and the main server's orders.
#pragma once

#include "base/EntityTable.h"

struct EnregistrementEvenement {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint32_t Categorie; // record number of its category, 0 for none
    char Libelle[51];   // string[50], unique within its category whatever its case
};

struct DescripteurEvenement {
    using Enregistrement = EnregistrementEvenement;
    using E = EnregistrementEvenement;
    static constexpr uint32_t Ligne = FichierEvenement;
    static constexpr uint8_t Module = 0x5D;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Chaine(CHAMP(E, Libelle), 4),
        Inutilise(55, 1),
        Reference(CHAMP(E, Categorie), 56, FichierCategorieSuivi),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexCategorieLibelle, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true, {Cle(CHAMP(E, Categorie), ComparaisonCardinaux), Cle(CHAMP(E, Libelle), ComparaisonString)}},
        ClePositionFichier,
    };
};
using TableEvenement = EntityTable<DescripteurEvenement>;
