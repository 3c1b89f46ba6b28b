// Possible answers of the published questionnaires (".ILR"): the entries of
// an answer enumeration (KelInternetEnumere), each with its display rank
// and its text. An answer chosen is known by its number in the
// questionnaire answers (KelInternetReponseQuestionnaire). Records come
// only from the base stream and the main server's orders.
#pragma once

#include "base/EntityTable.h"

struct EnregistrementInternetListeReponse {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint32_t Enumere;    // record number in KelInternetEnumere
    uint32_t RangAffiche; // display rank within the enumeration
    char Texte[31];      // string[30], unique within the enumeration ignoring case
};

struct DescripteurInternetListeReponse {
    using Enregistrement = EnregistrementInternetListeReponse;
    static constexpr uint32_t Ligne = FichierInternetListeReponse;
    static constexpr uint8_t Module = 0x6E;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Reference(CHAMP(EnregistrementInternetListeReponse, Enumere), 4, FichierInternetEnumere),
        Entier(CHAMP(EnregistrementInternetListeReponse, RangAffiche), 8),
        Chaine(CHAMP(EnregistrementInternetListeReponse, Texte), 12),
        Inutilise(43, 1),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexPosition, IndexEnumereRang, IndexEnumereTexte };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        ClePositionFichier,
        {false,
         {Cle(CHAMP(EnregistrementInternetListeReponse, Enumere), ComparaisonCardinaux),
          Cle(CHAMP(EnregistrementInternetListeReponse, RangAffiche), ComparaisonCardinaux)}},
        {true,
         {Cle(CHAMP(EnregistrementInternetListeReponse, Enumere), ComparaisonCardinaux),
          Cle(CHAMP(EnregistrementInternetListeReponse, Texte), ComparaisonString)}},
    };
};
using TableInternetListeReponse = EntityTable<DescripteurInternetListeReponse>;

