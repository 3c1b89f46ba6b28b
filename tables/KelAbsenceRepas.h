// Missed meals: one record per pupil and day, one bit for the midday meal
// and one for the evening meal. Records come only from the base stream and
// the main server's orders; the parents' absences page reads them through
// the current pupil's walk and count.
#pragma once

#include "base/EntityTable.h"
#include "foundation/Calendrier.h"

// The meal bits of a record.
inline constexpr uint8_t RepasMidiNonPris = 0x01;
inline constexpr uint8_t RepasSoirNonPris = 0x02;

struct EnregistrementAbsenceRepas {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint32_t Eleve; // record number of the pupil, 0 when unknown
    double Date;    // the day (whole day number)
    uint8_t Repas;  // RepasMidiNonPris | RepasSoirNonPris
};

struct DescripteurAbsenceRepas {
    using Enregistrement = EnregistrementAbsenceRepas;
    using E = EnregistrementAbsenceRepas;
    static constexpr uint32_t Ligne = FichierAbsenceRepas;
    static constexpr uint8_t Module = 0;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Reference(CHAMP(E, Eleve), 4, FichierEleve),
        Entier(CHAMP(E, Date), 8),
        Entier(CHAMP(E, Repas), 16),
        Inutilise(17, 7),
    };
    // At most one record per pupil and day.
    enum : int32_t { IndexIdentifiant = 1, IndexEleveDate, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true, {Cle(CHAMP(E, Eleve), ComparaisonCardinaux), Cle(CHAMP(E, Date), ComparaisonDates)}},
        ClePositionFichier,
    };
};
using TableAbsenceRepas = EntityTable<DescripteurAbsenceRepas>;

// The current pupil's records dated on or after the first day of the school
// year, in date order, each current, until the callback answers True (the
// callback may move the table); answers the last callback result, False
// when none was called. Position kept. Without a current pupil, nothing
// (the records of pupils not found are nobody's).
bool ParcourirAbsencesRepasEleve(const RappelParcours &rappel);
// The meals the current pupil missed on the days from `debut` to `fin`,
// both included: a day with both meals missed counts 2.
uint32_t NombreAbsencesRepasDeLEleveEntreDates(TDateTime debut, TDateTime fin);
