// The events of a pupil's life: a kind of event on a date, noted by an
// agent, with a comment; one event of a kind per pupil and date. Records
// come only from the base stream and the main server's orders.
#pragma once

#include "base/EntityTable.h"
#include "foundation/Calendrier.h"

struct EnregistrementEvenementEleve {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint32_t Eleve;     // record numbers, 0 for none
    uint32_t Evenement;
    uint32_t Agent;
    TDateTime Date;
    uint8_t IndicateurA; // carried
    uint8_t IndicateurB; // carried
    char Commentaire[51]; // string[50]
};

struct DescripteurEvenementEleve {
    using Enregistrement = EnregistrementEvenementEleve;
    using E = EnregistrementEvenementEleve;
    static constexpr uint32_t Ligne = FichierEvenementEleve;
    static constexpr uint8_t Module = 0x5E;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Reference(CHAMP(E, Eleve), 4, FichierEleve),
        Reference(CHAMP(E, Evenement), 8, FichierEvenement),
        Reference(CHAMP(E, Agent), 12, FichierAgent),
        Entier(CHAMP(E, Date), 16),
        Entier(CHAMP(E, IndicateurA), 24),
        Entier(CHAMP(E, IndicateurB), 25),
        Chaine(CHAMP(E, Commentaire), 26),
        Inutilise(77, 3),
    };
    // The later date first.
    enum : int32_t { IndexIdentifiant = 1, IndexEleveEvenementDate, IndexDateEleve, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true,
         {Cle(CHAMP(E, Eleve), ComparaisonCardinaux), Cle(CHAMP(E, Evenement), ComparaisonCardinaux),
          Cle(CHAMP(E, Date), ComparaisonDatesInverses)}},
        {false, {Cle(CHAMP(E, Date), ComparaisonDatesInverses), Cle(CHAMP(E, Eleve), ComparaisonCardinaux)}},
        ClePositionFichier,
    };
};
using TableEvenementEleve = EntityTable<DescripteurEvenementEleve>;
