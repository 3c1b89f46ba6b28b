// Follow-up actions: how the staff follows up an absence, a lateness or an
// event (telephone, letter, interview, SMS ...), each marked as sent by the
// school or received from the family. Records come only from the base
// stream and the main server's orders.
#pragma once

#include "base/EntityTable.h"

struct EnregistrementActionDeSuivi {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint32_t Ordre;   // memory only: display order, 0 for every record of the main server
    char Code[6];     // string[5]
    char Libelle[26]; // string[25]
    uint8_t Envoi;    // 1: the school sends or contacts, 0: a response of the family
};

struct DescripteurActionDeSuivi {
    using Enregistrement = EnregistrementActionDeSuivi;
    using E = EnregistrementActionDeSuivi;
    static constexpr uint32_t Ligne = FichierActionDeSuivi;
    static constexpr uint8_t Module = 0x5B;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Chaine(CHAMP(E, Code), 4),
        Chaine(CHAMP(E, Libelle), 10),
        Entier(CHAMP(E, Envoi), 36),
        Inutilise(37, 3),
        MemoireSeule(CHAMP(E, Ordre)),
    };
    // A label is unique among the sent actions and among the received ones,
    // whatever its case.
    enum : int32_t { IndexIdentifiant = 1, IndexLibelleEnvoi, IndexOrdreLibelle, IndexPosition, IndexEnvoiOrdreLibelle };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true, {Cle(CHAMP(E, Libelle), ComparaisonString), Cle(CHAMP(E, Envoi), ComparaisonCaracteres)}},
        {false, {Cle(CHAMP(E, Ordre), ComparaisonCardinaux), Cle(CHAMP(E, Libelle), ComparaisonString)}},
        ClePositionFichier,
        {false,
         {Cle(CHAMP(E, Envoi), ComparaisonCaracteres), Cle(CHAMP(E, Ordre), ComparaisonCardinaux),
          Cle(CHAMP(E, Libelle), ComparaisonString)}},
    };
};
using TableActionDeSuivi = EntityTable<DescripteurActionDeSuivi>;
