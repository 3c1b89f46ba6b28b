// The classes an information item is addressed to (".IRC"): side A the
// item (KelInternetInformationsDiverses), side B the class (KelClasse).
// Records come only from the base stream and the main server's orders.
#pragma once

#include "base/EntityTable.h"

struct EnregistrementInternetRelationClasseInfosDiverses {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint32_t Information; // record number in KelInternetInformationsDiverses
    uint32_t Classe;      // record number in KelClasse
};

struct DescripteurInternetRelationClasseInfosDiverses {
    using Enregistrement = EnregistrementInternetRelationClasseInfosDiverses;
    using E = EnregistrementInternetRelationClasseInfosDiverses;
    static constexpr uint32_t Ligne = FichierInternetRelationClasseInfosDiverses;
    static constexpr uint8_t Module = 0x71;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Reference(CHAMP(E, Information), 4, FichierInternetInformationsDiverses),
        Reference(CHAMP(E, Classe), 8, FichierClasse),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexInformationClasse, IndexClasseInformation, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true, {Cle(CHAMP(E, Information), ComparaisonCardinaux), Cle(CHAMP(E, Classe), ComparaisonCardinaux)}},
        {false, {Cle(CHAMP(E, Classe), ComparaisonCardinaux), Cle(CHAMP(E, Information), ComparaisonCardinaux)}},
        ClePositionFichier,
    };
};
using TableInternetRelationClasseInfosDiverses = EntityTable<DescripteurInternetRelationClasseInfosDiverses>;
