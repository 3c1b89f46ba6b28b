// The groups each web event (an agenda entry) concerns (".IEG"). Records
// come only from the base stream and the main server's orders.
#pragma once

#include "base/EntityTable.h"
#include "foundation/LongSet.h"

struct EnregistrementInternetRelationEvenementGroupe {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint32_t Evenement; // record number in the web events
    uint32_t Groupe;    // record number in the groups
};

struct DescripteurInternetRelationEvenementGroupe {
    using Enregistrement = EnregistrementInternetRelationEvenementGroupe;
    using E = EnregistrementInternetRelationEvenementGroupe;
    static constexpr uint32_t Ligne = FichierInternetRelationEvenementGroupe;
    static constexpr uint8_t Module = 0;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Reference(CHAMP(E, Evenement), 4, FichierInternetEvenement),
        Reference(CHAMP(E, Groupe), 8, FichierGroupe),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexEvenementGroupe, IndexGroupeEvenement, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true, {Cle(CHAMP(E, Evenement), ComparaisonCardinaux), Cle(CHAMP(E, Groupe), ComparaisonCardinaux)}},
        {false, {Cle(CHAMP(E, Groupe), ComparaisonCardinaux), Cle(CHAMP(E, Evenement), ComparaisonCardinaux)}},
        ClePositionFichier,
    };
};
using TableInternetRelationEvenementGroupe = EntityTable<DescripteurInternetRelationEvenementGroupe>;

// For every event of the current group, the web-event table positioned on
// it, until the callback answers True; the positions of both tables kept.
bool ParcourirEvenementsDuGroupe(const RappelParcours &rappel);
// Adds the record number of every event of the current group.
void AjouterEvenementsDuGroupeAEnsemble(EnsembleEntiers &evenements);
