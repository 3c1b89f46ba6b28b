// Web statistics of users: for each parent of a parents record, the days
// of the year on which that parent connected to the parents' space. This
// program records them (the main server keeps and reads them).
#pragma once

#include "base/EntityTable.h"
#include "foundation/Calendrier.h"

#include <cstdint>

// The kind of user recorded: parents only.
inline constexpr uint8_t UtilisateurInternetParent = 0;

struct EnregistrementStatsUtilisateurInternet {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint8_t GenreUtilisateur;
    uint32_t Utilisateur;        // record number of the parents record, 0 for none
    uint32_t NumeroUtilisateur;  // parent 1 or 2 of the record
    EnsembleJoursAnnee Connexion; // days of connection (month and day only)
};

struct DescripteurStatsUtilisateurInternet {
    using Enregistrement = EnregistrementStatsUtilisateurInternet;
    using E = EnregistrementStatsUtilisateurInternet;
    static constexpr uint32_t Ligne = FichierStatsUtilisateurInternet;
    static constexpr uint8_t Module = 0x73;
    static constexpr int32_t Compteur = 108;
    static constexpr ChampEntite Champs[] = {
        Entier(CHAMP(E, GenreUtilisateur), 4),
        Inutilise(5, 3),
        Reference(CHAMP(E, Utilisateur), 8, FichierResponsable),
        Entier(CHAMP(E, NumeroUtilisateur), 12),
        Entier(offsetof(E, Connexion), 4, 16).Repete(12, 4, 4),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexPosition, IndexUtilisateur, IndexGenre };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        ClePositionFichier,
        {true,
         {Cle(CHAMP(E, GenreUtilisateur), ComparaisonBooleens), Cle(CHAMP(E, Utilisateur), ComparaisonCardinaux),
          Cle(CHAMP(E, NumeroUtilisateur), ComparaisonCardinaux)}},
        {false, {Cle(CHAMP(E, GenreUtilisateur), ComparaisonBooleens)}},
    };
    // CM_CREER_STATSUTILISATEURINTERNET (60 bytes): the record after its
    // identifier (kind 0, three bytes not filled, parents record 4, parent
    // 8, days 12).
    static constexpr SegmentArguments ArgumentsCreation[] = {{0, 4, 60}};
    static constexpr uint32_t TailleArgumentsCreation = 60;
};
using TableStatsUtilisateurInternet = EntityTable<DescripteurStatsUtilisateurInternet>;

// Marks the day of the date (month and day; the year is not kept) for
// parent `numero` (1 or 2) of a parents record (record number): the
// user's record is created, or its days changed. False when the day was
// already marked (nothing is sent), when the command failed, or locally
// when the parents record is not a live record.
bool EnregistrerConnexionUtilisateur(uint8_t genre, uint32_t utilisateur, uint32_t numero, TDateTime date);
// Whether the day of the date is marked for that user; the table is left
// on the user's record when there is one.
bool ConnexionUtilisateurMarquee(uint8_t genre, uint32_t utilisateur, uint32_t numero, TDateTime date);
