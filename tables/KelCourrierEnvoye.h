// Letters sent: to whom (a pupil, a teacher or a parent), when, and from
// which letter template. Communications name them; the pupil-file pages
// count the letters sent to a pupil. Records come only from the base stream
// and the main server's orders.
//
// The file keeps the identifier at byte 4 (the first four bytes are not
// used).
#pragma once

#include "base/EntityTable.h"

enum GenreDestinataireCourrier : uint8_t {
    DestinataireCourrierEleve = 0,
    DestinataireCourrierProfesseur = 1,
    DestinataireCourrierResponsable = 2,
    // any other value: no recipient record
};

struct EnregistrementCourrierEnvoye {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint8_t GenreDestinataire; // GenreDestinataireCourrier
    // Record number of the pupil, teacher or parents record; 0 for another kind.
    uint32_t Destinataire;
    double Date;
    uint32_t LettreType; // record number of the letter template, 0 when none
    char Texte50[51];    // string[50], carried
    char Texte12[13];    // string[12], carried
    // Memory only: for a kind of no table, the recipient's number as the
    // main server wrote it, carried back unchanged (never a record number).
    uint32_t DestinataireAutre;
};

// The table of the recipient of each kind (0: none, the number carried apart).
constexpr uint32_t CibleDestinataireCourrier(uint32_t genre)
{
    switch (genre) {
    case DestinataireCourrierEleve:
        return FichierEleve;
    case DestinataireCourrierProfesseur:
        return FichierProfesseur;
    case DestinataireCourrierResponsable:
        return FichierResponsable;
    default:
        return 0;
    }
}

struct DescripteurCourrierEnvoye {
    using Enregistrement = EnregistrementCourrierEnvoye;
    using E = EnregistrementCourrierEnvoye;
    static constexpr uint32_t Ligne = FichierCourrierEnvoye;
    static constexpr uint8_t Module = 0x88;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Inutilise(0, 4),
        Entier(CHAMP(E, GenreDestinataire), 8),
        Inutilise(9, 3),
        ReferenceSelon(CHAMP(E, Destinataire), 12, CHAMP(E, GenreDestinataire), 8, &CibleDestinataireCourrier)
            .AvecPortee(CHAMP(E, DestinataireAutre)),
        Entier(CHAMP(E, Date), 16),
        Reference(CHAMP(E, LettreType), 24, FichierLettreType),
        Chaine(CHAMP(E, Texte50), 28),
        Chaine(CHAMP(E, Texte12), 79),
        Inutilise(92, 4),
        MemoireSeule(CHAMP(E, DestinataireAutre)),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexPosition, IndexDestinataire, IndexGenreDate };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        ClePositionFichier,
        {false,
         {Cle(CHAMP(E, GenreDestinataire), ComparaisonCaracteres),
          Cle(CHAMP(E, Destinataire), ComparaisonCardinaux)}},
        {false, {Cle(CHAMP(E, GenreDestinataire), ComparaisonCaracteres), Cle(CHAMP(E, Date), ComparaisonDates)}},
    };
};
using TableCourrierEnvoye = EntityTable<DescripteurCourrierEnvoye>;

// The letters sent to the current pupil (not those sent to its parents),
// each current, until the callback answers True; position kept.
bool ParcourirCourriersEnvoyesDeLEleve(const RappelParcours &rappel);
uint32_t NombreCourriersEnvoyesDeLEleve();
