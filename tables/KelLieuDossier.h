// The places and the actors a pupil's file can name (where it happened,
// who acted, who witnessed): a name each, unique whatever its case. Records
// come only from the base stream and the main server's orders.
#pragma once

#include "base/EntityTable.h"

struct EnregistrementNomDossier {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    char Nom[41]; // string[40]
};

template <uint32_t L, uint8_t M> struct DescripteurNomDossier {
    using Enregistrement = EnregistrementNomDossier;
    static constexpr uint32_t Ligne = L;
    static constexpr uint8_t Module = M;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Chaine(CHAMP(EnregistrementNomDossier, Nom), 4),
        Inutilise(45, 3),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexNom, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true, {Cle(CHAMP(EnregistrementNomDossier, Nom), ComparaisonString)}},
        ClePositionFichier,
    };
};

using EnregistrementLieuDossier = EnregistrementNomDossier;
using TableLieuDossier = EntityTable<DescripteurNomDossier<FichierLieuDossier, 0x7D>>;
