// Establishments: other schools, known by code, acronym, name and place;
// pupils name here the establishment they come from and the one they go
// to. Rows come only from the base stream and the main server's orders.
#pragma once

#include "base/EntityTable.h"

struct EnregistrementEtablissement {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    char Code[9];  // string[8]
    char Sigle[7]; // string[6], the acronym
    char Nom[31];  // string[30]
    char Lieu[31]; // string[30], the town
};

struct DescripteurEtablissement {
    using Enregistrement = EnregistrementEtablissement;
    static constexpr uint32_t Ligne = FichierEtablissement;
    static constexpr uint8_t Module = 0;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Chaine(CHAMP(EnregistrementEtablissement, Code), 4),
        Chaine(CHAMP(EnregistrementEtablissement, Sigle), 13),
        Chaine(CHAMP(EnregistrementEtablissement, Nom), 20),
        Chaine(CHAMP(EnregistrementEtablissement, Lieu), 51),
        Inutilise(82, 2),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexCode, IndexSigleNomLieu, IndexNom, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {false, {Cle(CHAMP(EnregistrementEtablissement, Code), ComparaisonString)}},
        {true,
         {Cle(CHAMP(EnregistrementEtablissement, Sigle), ComparaisonString),
          Cle(CHAMP(EnregistrementEtablissement, Nom), ComparaisonString),
          Cle(CHAMP(EnregistrementEtablissement, Lieu), ComparaisonString)}},
        {false, {Cle(CHAMP(EnregistrementEtablissement, Nom), ComparaisonString)}},
        ClePositionFichier,
    };
    // The establishments of the selection criteria.
    static void Inscrire();
};
using TableEtablissement = EntityTable<DescripteurEtablissement>;

// Every establishment in code order; position kept.
inline bool ParcourirEtablissements(const RappelParcours &rappel)
{
    return TableEtablissement::ParcourirIndex(TableEtablissement::IndexCode, rappel);
}
