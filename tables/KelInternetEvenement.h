// Web events: the agenda entries published on the web spaces (a title, a
// span of days, times unless the event has none, a colour, a comment and
// a published flag), and the teachers each event concerns (".IEP").
// Records come only from the base stream and the main server's orders.
#pragma once

#include "base/EntityTable.h"
#include "foundation/Calendrier.h"
#include "foundation/LongSet.h"

#include <string>

struct EnregistrementInternetEvenement {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    char Titre[21];         // string[20]
    TDateTime DateDeDebut;  // first day
    TDateTime DateDeFin;    // last day
    TDateTime HeureDeDebut; // its time of day is the start time
    TDateTime HeureDeFin;
    uint8_t SansHoraire;    // 1: the event has no times
    uint32_t Couleur;
    char Commentaire[256];  // string[255]
    uint8_t Publie;         // 1: published on the web
};

struct DescripteurInternetEvenement {
    using Enregistrement = EnregistrementInternetEvenement;
    using E = EnregistrementInternetEvenement;
    static constexpr uint32_t Ligne = FichierInternetEvenement;
    static constexpr uint8_t Module = 0x78;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Chaine(CHAMP(E, Titre), 4),
        Inutilise(25, 7),
        Entier(CHAMP(E, DateDeDebut), 32),
        Entier(CHAMP(E, DateDeFin), 40),
        Entier(CHAMP(E, HeureDeDebut), 48),
        Entier(CHAMP(E, HeureDeFin), 56),
        Entier(CHAMP(E, SansHoraire), 64),
        Inutilise(65, 3),
        Entier(CHAMP(E, Couleur), 68),
        Chaine(CHAMP(E, Commentaire), 72),
        Entier(CHAMP(E, Publie), 328),
        Inutilise(329, 7),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexPosition, IndexDateDeDebut };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        ClePositionFichier,
        {false, {Cle(CHAMP(E, DateDeDebut), ComparaisonDates)}},
    };
};
using TableInternetEvenement = EntityTable<DescripteurInternetEvenement>;

struct EnregistrementInternetRelationEvenementProfesseur {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint32_t Evenement;  // record number in the web events
    uint32_t Professeur; // record number in the teachers
};

struct DescripteurInternetRelationEvenementProfesseur {
    using Enregistrement = EnregistrementInternetRelationEvenementProfesseur;
    using E = EnregistrementInternetRelationEvenementProfesseur;
    static constexpr uint32_t Ligne = FichierInternetRelationEvenementProfesseur;
    static constexpr uint8_t Module = 0x7B;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Reference(CHAMP(E, Evenement), 4, FichierInternetEvenement),
        Reference(CHAMP(E, Professeur), 8, FichierProfesseur),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexEvenementProfesseur, IndexProfesseurEvenement, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true, {Cle(CHAMP(E, Evenement), ComparaisonCardinaux), Cle(CHAMP(E, Professeur), ComparaisonCardinaux)}},
        {false, {Cle(CHAMP(E, Professeur), ComparaisonCardinaux), Cle(CHAMP(E, Evenement), ComparaisonCardinaux)}},
        ClePositionFichier,
    };
};
using TableInternetRelationEvenementProfesseur = EntityTable<DescripteurInternetRelationEvenementProfesseur>;

// The period of the current event: empty (one day without times), "A 14h00",
// "De 8h30 à 10h00", "Du 05 mars au 09 mars", "Du 05 mars à 8h30 au 09
// mars à 17h00" (hours without a leading zero, months by name).
std::string InternetEvenementTextePeriode();
// For every event of the current teacher, the relation and the event
// current in turn, until the callback answers True; both positions kept. A
// relation whose event is unknown is visited with the events' table on no
// record (Numero() 0).
bool ParcourirInternetEvenementsDuProfesseur(const RappelParcours &rappel);
// Adds the record number of every known event of the current teacher.
void EnsembleInternetEvenementsDuProfesseur(EnsembleEntiers &evenements);
