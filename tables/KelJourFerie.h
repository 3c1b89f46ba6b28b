// Holidays: the spans of dates during which the school is closed. Records
// come only from the base stream and the main server's orders.
#pragma once

#include "base/EntityTable.h"
#include "foundation/Calendrier.h"

struct EnregistrementJourFerie {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    TDateTime DateDebut; // first day of the holiday (unique)
    TDateTime DateFin;   // last day of the holiday (unique)
    char Libelle[81];    // string[80]
};

struct DescripteurJourFerie {
    using Enregistrement = EnregistrementJourFerie;
    static constexpr uint32_t Ligne = FichierJourFerie;
    static constexpr uint8_t Module = 0x3A;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Inutilise(4, 4),
        Entier(CHAMP(EnregistrementJourFerie, DateDebut), 8),
        Entier(CHAMP(EnregistrementJourFerie, DateFin), 16),
        Chaine(CHAMP(EnregistrementJourFerie, Libelle), 24),
        Inutilise(105, 7),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexDebut, IndexFin, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true, {Cle(CHAMP(EnregistrementJourFerie, DateDebut), ComparaisonDates)}},
        {true, {Cle(CHAMP(EnregistrementJourFerie, DateFin), ComparaisonDates)}},
        ClePositionFichier,
    };
    // The holiday test of the school calendar.
    static void Inscrire();
};
using TableJourFerie = EntityTable<DescripteurJourFerie>;

// True when the date (time of day included) lies in a holiday, bounds
// included: noon of a holiday's last day is after it. Position kept.
bool EstJourFerie(TDateTime date);
