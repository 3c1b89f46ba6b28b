// The groups an information item is addressed to (".IRG"): side A the
// group (KelGroupe), side B the item (KelInternetInformationsDiverses).
// Records come only from the base stream and the main server's orders.
#pragma once

#include "base/EntityTable.h"

struct EnregistrementInternetRelationGroupeInfosDiverses {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint32_t Groupe;      // record number in KelGroupe
    uint32_t Information; // record number in KelInternetInformationsDiverses
};

struct DescripteurInternetRelationGroupeInfosDiverses {
    using Enregistrement = EnregistrementInternetRelationGroupeInfosDiverses;
    using E = EnregistrementInternetRelationGroupeInfosDiverses;
    static constexpr uint32_t Ligne = FichierInternetRelationGroupeInfosDiverses;
    static constexpr uint8_t Module = 0x72;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Reference(CHAMP(E, Groupe), 4, FichierGroupe),
        Reference(CHAMP(E, Information), 8, FichierInternetInformationsDiverses),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexGroupeInformation, IndexInformationGroupe, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true, {Cle(CHAMP(E, Groupe), ComparaisonCardinaux), Cle(CHAMP(E, Information), ComparaisonCardinaux)}},
        {false, {Cle(CHAMP(E, Information), ComparaisonCardinaux), Cle(CHAMP(E, Groupe), ComparaisonCardinaux)}},
        ClePositionFichier,
    };
};
using TableInternetRelationGroupeInfosDiverses = EntityTable<DescripteurInternetRelationGroupeInfosDiverses>;
