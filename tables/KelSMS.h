// SMS messages: the text sent, its date, its recipient (a pupil or a
// teacher) and the template it came from; the other texts and numbers are
// the main server's, carried unchanged. Records come only from the base
// stream and the main server's orders.
#pragma once

#include "base/EntityTable.h"

enum GenreDestinataireSMS : uint8_t {
    DestinataireSMSEleve = 0,
    DestinataireSMSProfesseur = 1,
    // any other value: no recipient record
};

struct EnregistrementSMS {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    char Cle[16];              // string[15], unique whatever its case
    double Date;
    uint8_t GenreDestinataire; // GenreDestinataireSMS
    // Record number of the pupil or the teacher; 0 for another kind.
    uint32_t Destinataire;
    uint32_t SMSType;          // record number of the template, 0 when none
    char Texte[161];           // string[160]
    char Texte41[42];          // string[41], carried
    char Texte20[21];          // string[20], carried
    int32_t Valeur;            // carried
    char Texte100[101];        // string[100], carried
    uint8_t Valeur8[8];        // carried
    // Memory only: for a kind of no table, the recipient's number as the
    // main server wrote it, carried back unchanged (never a record number).
    uint32_t DestinataireAutre;
};

// The table of the recipient of each kind (0: none, the number carried apart).
constexpr uint32_t CibleDestinataireSMS(uint32_t genre)
{
    if (genre == DestinataireSMSEleve)
        return FichierEleve;
    return genre == DestinataireSMSProfesseur ? uint32_t{FichierProfesseur} : 0;
}

struct DescripteurSMS {
    using Enregistrement = EnregistrementSMS;
    using E = EnregistrementSMS;
    static constexpr uint32_t Ligne = FichierSMS;
    static constexpr uint8_t Module = 0x66;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Chaine(CHAMP(E, Cle), 4),
        Inutilise(20, 4),
        Entier(CHAMP(E, Date), 24),
        Entier(CHAMP(E, GenreDestinataire), 32),
        Inutilise(33, 3),
        ReferenceSelon(CHAMP(E, Destinataire), 36, CHAMP(E, GenreDestinataire), 32, &CibleDestinataireSMS)
            .AvecPortee(CHAMP(E, DestinataireAutre)),
        Reference(CHAMP(E, SMSType), 40, FichierSMSType),
        Chaine(CHAMP(E, Texte), 44),
        Chaine(CHAMP(E, Texte41), 205),
        Chaine(CHAMP(E, Texte20), 247),
        Entier(CHAMP(E, Valeur), 268),
        Chaine(CHAMP(E, Texte100), 272),
        Inutilise(373, 3),
        Octets(CHAMP(E, Valeur8), 376),
        MemoireSeule(CHAMP(E, DestinataireAutre)),
    };
    enum : int32_t {
        IndexIdentifiant = 1,
        IndexPosition,
        IndexCle,
        IndexDate,
        IndexValeurTexte,
        IndexDestinataire,
    };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        ClePositionFichier,
        {true, {Cle(CHAMP(E, Cle), ComparaisonString)}},
        {false, {Cle(CHAMP(E, Date), ComparaisonDates)}},
        {false, {Cle(CHAMP(E, Valeur), ComparaisonEntiers), Cle(CHAMP(E, Texte100), ComparaisonString)}},
        {false,
         {Cle(CHAMP(E, GenreDestinataire), ComparaisonCaracteres),
          Cle(CHAMP(E, Destinataire), ComparaisonCardinaux)}},
    };
};
using TableSMS = EntityTable<DescripteurSMS>;
