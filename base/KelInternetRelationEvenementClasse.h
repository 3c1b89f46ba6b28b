// The classes each web event (an agenda entry) is published to. Rows come
// only from the base stream and the main server's orders.
#pragma once

#include "base/EntityTable.h"
#include "foundation/LongSet.h"

struct EnregistrementInternetRelationEvenementClasse {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint32_t Evenement; // record number in the web events
    uint32_t Classe;    // record number in the classes
};

struct DescripteurInternetRelationEvenementClasse {
    using Enregistrement = EnregistrementInternetRelationEvenementClasse;
    static constexpr uint32_t Ligne = FichierInternetRelationEvenementClasse;
    static constexpr uint8_t Module = 0;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Reference(CHAMP(EnregistrementInternetRelationEvenementClasse, Evenement), 4, FichierInternetEvenement),
        Reference(CHAMP(EnregistrementInternetRelationEvenementClasse, Classe), 8, FichierClasse),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexEvenementClasse, IndexClasseEvenement, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true,
         {Cle(CHAMP(EnregistrementInternetRelationEvenementClasse, Evenement), ComparaisonCardinaux),
          Cle(CHAMP(EnregistrementInternetRelationEvenementClasse, Classe), ComparaisonCardinaux)}},
        {false,
         {Cle(CHAMP(EnregistrementInternetRelationEvenementClasse, Classe), ComparaisonCardinaux),
          Cle(CHAMP(EnregistrementInternetRelationEvenementClasse, Evenement), ComparaisonCardinaux)}},
        ClePositionFichier,
    };
};
using TableInternetRelationEvenementClasse = EntityTable<DescripteurInternetRelationEvenementClasse>;

// For every event published to the class (record number), the web-event
// table positioned on it; the positions of both tables kept.
bool ParcourirEvenementsDeLaClasse(uint32_t classe, const RappelParcours &rappel);
// Adds the record number of every event published to the class.
void EvenementsDeLaClasse(uint32_t classe, EnsembleEntiers &evenements);
