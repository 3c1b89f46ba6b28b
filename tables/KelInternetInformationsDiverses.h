// Information items published in the parents' space (".IID"): news,
// notices and questionnaires prepared on the main server, each in a
// category (KelInternetCategorie), with its publication window, the kind of
// answer it expects and, for a questionnaire, its question text (a long
// text, KelTexte) and its answer enumeration. The classes and groups an item
// is addressed to are the relations KelInternetRelationClasseInfosDiverses
// and KelInternetRelationGroupeInfosDiverses. Records come only from the
// base stream and the main server's orders.
#pragma once

#include "base/EntityTable.h"
#include "foundation/Calendrier.h"

// What an item expects as an answer.
enum GenreReponseInformation : uint8_t {
    ReponseAucune = 0,
    ReponseTexteLibre = 1,
    ReponseOuiNon = 2,
    ReponseChoixDansListe = 3, // among the answers of the item's enumeration
};

struct EnregistrementInternetInformationsDiverses {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint32_t Categorie;         // record number in KelInternetCategorie
    uint32_t Enumere;           // record number in KelInternetEnumere
    char Titre[255];            // string[254], unique ignoring case
    char TitreQuestion[255];    // string[254]
    char Signataire[151];       // string[150]
    uint8_t GenreReponse;       // GenreReponseInformation
    TDateTime DateCreation;
    TDateTime DatePublicationDebut;
    TDateTime DatePublicationFin;
    uint8_t Publiee;
    uint32_t TexteQuestion;     // record number of the first KelTexte piece
    uint32_t TailleReponse;     // read by the pages
};

struct DescripteurInternetInformationsDiverses {
    using Enregistrement = EnregistrementInternetInformationsDiverses;
    using E = EnregistrementInternetInformationsDiverses;
    static constexpr uint32_t Ligne = FichierInternetInformationsDiverses;
    static constexpr uint8_t Module = 0x70;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Reference(CHAMP(E, Categorie), 4, FichierInternetCategorie),
        Reference(CHAMP(E, Enumere), 8, FichierInternetEnumere),
        Chaine(CHAMP(E, Titre), 12),
        Chaine(CHAMP(E, TitreQuestion), 267),
        Chaine(CHAMP(E, Signataire), 522),
        Entier(CHAMP(E, GenreReponse), 673),
        Inutilise(674, 6),
        Entier(CHAMP(E, DateCreation), 680),
        Entier(CHAMP(E, DatePublicationDebut), 688),
        Entier(CHAMP(E, DatePublicationFin), 696),
        Entier(CHAMP(E, Publiee), 704),
        Inutilise(705, 3),
        Reference(CHAMP(E, TexteQuestion), 708, FichierTexte),
        Entier(CHAMP(E, TailleReponse), 712),
        Inutilise(716, 4),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexPosition, IndexEnumere, IndexTitre, IndexPublication };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        ClePositionFichier,
        {false, {Cle(CHAMP(E, Enumere), ComparaisonCardinaux)}},
        {true, {Cle(CHAMP(E, Titre), ComparaisonString)}},
        {false,
         {Cle(CHAMP(E, DatePublicationDebut), ComparaisonDates), Cle(CHAMP(E, DatePublicationFin), ComparaisonDates)}},
    };
};
using TableInternetInformationsDiverses = EntityTable<DescripteurInternetInformationsDiverses>;
