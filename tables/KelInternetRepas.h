// Published meals of the canteen, one per date: a name and a published
// flag; their foods are linked through KelInternetRelationRepasAliment.
// Records come only from the base stream and the main server's orders.
#pragma once

#include "base/EntityTable.h"
#include "foundation/Calendrier.h"

struct EnregistrementInternetRepas {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    TDateTime Date;  // unique: one meal per date
    char Nom[151];   // string[150]
    uint8_t Publie;
};

struct DescripteurInternetRepas {
    using Enregistrement = EnregistrementInternetRepas;
    using E = EnregistrementInternetRepas;
    static constexpr uint32_t Ligne = FichierInternetRepas;
    static constexpr uint8_t Module = 0x76;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Inutilise(4, 4),
        Entier(CHAMP(E, Date), 8),
        Chaine(CHAMP(E, Nom), 16),
        Entier(CHAMP(E, Publie), 167),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexPosition, IndexDate };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        ClePositionFichier,
        {true, {Cle(CHAMP(E, Date), ComparaisonDates)}},
    };
};
using TableInternetRepas = EntityTable<DescripteurInternetRepas>;
