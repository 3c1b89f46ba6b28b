// Pupils' telephones: the entries of a pupil, each a person's name, a home
// and an office number and whether SMS may be sent to each. Records come
// only from the base stream and the main server's orders.
#pragma once

#include "base/EntityTable.h"

struct EnregistrementTelephoneEleve {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint32_t Eleve;  // record number of the pupil, 0 when unknown
    uint32_t Numero; // number of the entry, unique for the pupil
    char Nom[46];      // string[45]: the person reached at these numbers
    char Domicile[21]; // string[20]
    char Bureau[21];   // string[20]
    uint8_t AutorisationSMSDomicile;
    uint8_t AutorisationSMSBureau;
};

struct DescripteurTelephoneEleve {
    using Enregistrement = EnregistrementTelephoneEleve;
    using E = EnregistrementTelephoneEleve;
    static constexpr uint32_t Ligne = FichierTelephoneEleve;
    static constexpr uint8_t Module = 0x29;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Reference(CHAMP(E, Eleve), 4, FichierEleve),
        Entier(CHAMP(E, Numero), 8),
        Chaine(CHAMP(E, Nom), 12),
        Chaine(CHAMP(E, Domicile), 58),
        Chaine(CHAMP(E, Bureau), 79),
        Entier(CHAMP(E, AutorisationSMSDomicile), 100),
        Entier(CHAMP(E, AutorisationSMSBureau), 101),
        Inutilise(102, 2),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexEleveNumero, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true, {Cle(CHAMP(E, Eleve), ComparaisonCardinaux), Cle(CHAMP(E, Numero), ComparaisonCardinaux)}},
        ClePositionFichier,
    };
};
using TableTelephoneEleve = EntityTable<DescripteurTelephoneEleve>;
