// Absences and lateness in GEP format: one record per pupil and event, a
// start and an end moment, a reason and a value (half-days of an absence as
// a single-precision number, or a count of lateness). Records come only
// from the base stream and the main server's orders.
#pragma once

#include "base/EntityTable.h"

#include <cstring>

enum GenreAbsenceFormat : uint8_t { AbsenceFormatAbsence = 0 /* any other value: a lateness */ };

struct EnregistrementAbsenceFormat {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint32_t Eleve; // record number of the pupil, 0 when unknown
    uint32_t Motif; // an absence reason (kind 0) or a lateness reason, 0 when none
    double Debut;
    double Fin;
    uint8_t Genre;   // GenreAbsenceFormat
    uint32_t Valeur; // the 32 bits of the value (see below)
};

// The reasons' table of each kind.
constexpr uint32_t CibleMotifAbsenceFormat(uint32_t genre)
{
    return genre == AbsenceFormatAbsence ? FichierMotifAbsence : FichierMotifRetard;
}

struct DescripteurAbsenceFormat {
    using Enregistrement = EnregistrementAbsenceFormat;
    using E = EnregistrementAbsenceFormat;
    static constexpr uint32_t Ligne = FichierAbsenceFormatGEP;
    static constexpr uint8_t Module = 0x40;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Reference(CHAMP(E, Eleve), 4, FichierEleve),
        ReferenceSelon(CHAMP(E, Motif), 8, CHAMP(E, Genre), 32, &CibleMotifAbsenceFormat),
        Inutilise(12, 4),
        Entier(CHAMP(E, Debut), 16),
        Entier(CHAMP(E, Fin), 24),
        Entier(CHAMP(E, Genre), 32),
        Inutilise(33, 3),
        Entier(CHAMP(E, Valeur), 36),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexGenreEleveDebut, IndexGenreEleveFin, IndexMotif, IndexPosition };
    static constexpr PartieCleEntite Genre = Cle(CHAMP(E, Genre), ComparaisonCaracteres);
    static constexpr PartieCleEntite Eleve = Cle(CHAMP(E, Eleve), ComparaisonCardinaux);
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {false, {Genre, Eleve, Cle(CHAMP(E, Debut), ComparaisonDates)}},
        {false, {Genre, Eleve, Cle(CHAMP(E, Fin), ComparaisonDates)}},
        {false, {Cle(CHAMP(E, Motif), ComparaisonCardinaux)}},
        ClePositionFichier,
    };
};
using TableAbsenceFormat = EntityTable<DescripteurAbsenceFormat>;

// The half-days of an absence record.
inline float DemiJourneesAbsenceFormat(const EnregistrementAbsenceFormat &absence)
{
    float demiJournees = 0;
    std::memcpy(&demiJournees, &absence.Valeur, sizeof demiJournees);
    return demiJournees;
}
