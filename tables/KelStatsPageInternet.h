// Web statistics of pages: the accesses to each kind of page of the
// parents' space, per day and kind of user. This program records them (the
// main server keeps and reads them).
#pragma once

#include "base/EntityTable.h"
#include "foundation/Calendrier.h"

#include <array>
#include <cstdint>

struct EnregistrementStatsPageInternet {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint8_t Page;        // kind of page
    uint8_t Utilisateur; // kind of user: 0 here
    TDateTime Date;      // the day, without time
    uint32_t NombreDAcces;
    uint32_t NombreDeVisualisation; // 0 when made here; never changed here
    std::array<uint8_t, 8> TempsSurPage; // carried; 0 when made here
};

struct DescripteurStatsPageInternet {
    using Enregistrement = EnregistrementStatsPageInternet;
    using E = EnregistrementStatsPageInternet;
    static constexpr uint32_t Ligne = FichierStatsPageInternet;
    static constexpr uint8_t Module = 0x74;
    static constexpr int32_t Compteur = 109;
    static constexpr ChampEntite Champs[] = {
        Entier(CHAMP(E, Page), 4),
        Entier(CHAMP(E, Utilisateur), 5),
        Inutilise(6, 2),
        Entier(CHAMP(E, Date), 8),
        Entier(CHAMP(E, NombreDAcces), 16),
        Entier(CHAMP(E, NombreDeVisualisation), 20),
        Octets(CHAMP(E, TempsSurPage), 24),
    };
    // One record per kind of page, kind of user and day.
    enum : int32_t { IndexIdentifiant = 1, IndexPosition, IndexPageUtilisateurDate, IndexUtilisateurDate };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        ClePositionFichier,
        {true,
         {Cle(CHAMP(E, Page), ComparaisonBooleens), Cle(CHAMP(E, Utilisateur), ComparaisonBooleens),
          Cle(CHAMP(E, Date), ComparaisonDates)}},
        {false, {Cle(CHAMP(E, Utilisateur), ComparaisonBooleens), Cle(CHAMP(E, Date), ComparaisonDates)}},
    };
    // CM_CREER_STATSPAGEINTERNET (32 bytes): page 0, user 1, six bytes not
    // filled, date 8, accesses 16, views 20, time 24.
    static constexpr SegmentArguments ArgumentsCreation[] = {{0, 4, 2}, {8, 8, 24}};
    static constexpr uint32_t TailleArgumentsCreation = 32;
};
using TableStatsPageInternet = EntityTable<DescripteurStatsPageInternet>;

// Counts `nombre` accesses (from 1) to a kind of page on a day (the caller
// gives the day without time): the day's record is created with them, or
// its count raised by them, in one command. Answers the command's success.
bool EnregistrerAccesPage(uint8_t page, uint8_t utilisateur, TDateTime date, uint32_t nombre = 1);
// The accesses counted for a kind of page on a day (the day without time);
// 0 when the day has no record.
uint32_t AccesPage(uint8_t page, uint8_t utilisateur, TDateTime date);
