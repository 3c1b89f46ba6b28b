// Absences: one record per absence span of one pupil, counted in places of
// the calendar (slots numbered from day 0 of the places), with its reason,
// the half-days it counts for on the report card, its status flags and the
// letter and SMS templates used to notify the family. The system creates
// none: they come with the base and the main server's orders; it rewrites
// and deletes them (the shift after a new first date of the year).
//
// The span arithmetic is here: the end of an open absence, the half-day
// counts with the exempted slots deducted, the share of an absence inside a
// window of places, the lesson places missed, and the filter of the
// absence lists. The calendar of places, the lessons, the exemptions, the
// follow-ups and the pupils' files stand above this folder: they are
// reached through CrochetsAbsences, which their units install when they
// register; unset, a figure counts nothing and a cascade does nothing.
//
// Every figure acts on the current absence; windows are places, clipped to
// the absence (from' = max(start, from), to' = min(end, to)), and a window
// that does not meet it gives 0. A span counts up to the last place of the
// day JoursPlacesComptees days after the first date (a date: day 0 of the
// places lies up to six days before it), well past the furthest any window
// reaches, so that only a damaged record's span is cut, and no count runs
// for ever; an open absence ends within the school year.
#pragma once

#include "base/EntityTable.h"
#include "foundation/Calendrier.h"
#include "foundation/Crochets.h"
#include "foundation/LongSet.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

// The end place of an absence whose end is not known yet.
inline constexpr uint32_t PlaceFinOuverte = 0xFFFFFFFF;
// The last day, counted from the first date, whose places the figures
// count: two years of days, a year past the first date + 365 where the
// furthest window ends, so that an absence a window cuts is still counted
// over its whole span (its half-days and its open places, which share its
// report-card value).
inline constexpr int64_t JoursPlacesComptees = 2 * 366;

struct EnregistrementAbsence {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint32_t PlaceDebut;           // first slot
    uint32_t PlaceFin;             // last slot, PlaceFinOuverte for an open absence
    uint32_t Eleve;                // record number of the pupil, 0 when unknown
    uint32_t Motif;                // record number of the absence reason, 0 for none
    uint32_t DemiJourneesBulletin; // half-days on the report card, in hundredths
    uint8_t CauseSante;
    uint8_t Recevable; // the excuse is accepted
    uint8_t HorsEtablissement;
    uint8_t Reglee;
    uint32_t LettreType; // record number of the letter template, 0 when none
    double DateEcheance; // 0 when none
    uint8_t Selectionnee;
    uint32_t SMSType; // record number of the SMS template, 0 when none
    uint8_t SelectionneeSMS;
    char Texte[9]; // string[8], carried
};

struct DescripteurAbsence {
    using Enregistrement = EnregistrementAbsence;
    using E = EnregistrementAbsence;
    static constexpr uint32_t Ligne = FichierAbsence;
    static constexpr uint8_t Module = 0x3D;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Entier(CHAMP(E, PlaceDebut), 4),
        Entier(CHAMP(E, PlaceFin), 8),
        Reference(CHAMP(E, Eleve), 12, FichierEleve),
        Reference(CHAMP(E, Motif), 16, FichierMotifAbsence),
        Entier(CHAMP(E, DemiJourneesBulletin), 20),
        Entier(CHAMP(E, CauseSante), 24),
        Entier(CHAMP(E, Recevable), 25),
        Entier(CHAMP(E, HorsEtablissement), 26),
        Entier(CHAMP(E, Reglee), 27),
        Reference(CHAMP(E, LettreType), 28, FichierLettreType),
        Entier(CHAMP(E, DateEcheance), 32),
        Entier(CHAMP(E, Selectionnee), 40),
        Inutilise(41, 3),
        Reference(CHAMP(E, SMSType), 44, FichierSMSType),
        Entier(CHAMP(E, SelectionneeSMS), 48),
        Chaine(CHAMP(E, Texte), 49),
        Inutilise(58, 6),
    };
    // A pupil's absences in the order of their starts; two absences of one
    // pupil cannot start on the same slot.
    enum : int32_t { IndexIdentifiant = 1, IndexEleveDebut, IndexFin, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true, {Cle(CHAMP(E, Eleve), ComparaisonCardinaux), Cle(CHAMP(E, PlaceDebut), ComparaisonCardinaux)}},
        {false, {Cle(CHAMP(E, PlaceFin), ComparaisonCardinaux)}},
        ClePositionFichier,
    };
    // The shift after a new first date and the week after it.
    static void Inscrire();
};
using TableAbsence = EntityTable<DescripteurAbsence>;

// ---------------------------------------------------------------- what the figures ask of other units

// A lesson as the figures see it: its first open place in the week, its
// length in places and its set of weeks (bit n of byte n div 8 = week n).
struct CoursAbsence {
    uint32_t Place = 0;
    uint32_t Duree = 0;
    EnsembleSemaines Domaine{};
};

// A pupil's exempted lesson places over a span: all of them, and those
// that lie in mornings.
struct TotauxDispenses {
    TDateTime DateDebut = 0;
    TDateTime DateFin = 0;
    uint32_t NombrePlaces = 0;
    uint32_t NombrePlacesMatin = 0;
};

struct CrochetsAbsencesBase {
    // The calendar of places.
    Crochet<TDateTime(uint32_t place)> DateDePlace{"CrochetsAbsences.DateDePlace"};
    Crochet<TDateTime(uint32_t place)> DateHeureDePlace{"CrochetsAbsences.DateHeureDePlace"};
    Crochet<int32_t(TDateTime date)> PlaceDeDate{"CrochetsAbsences.PlaceDeDate"};
    Crochet<int32_t(TDateTime date)> PlaceDeDateHeure{"CrochetsAbsences.PlaceDeDateHeure"};
    Crochet<uint32_t(uint32_t place)> PremierePlaceDemiJournee{"CrochetsAbsences.PremierePlaceDemiJournee"};
    Crochet<bool(uint32_t place)> EstPlaceOuvree{"CrochetsAbsences.EstPlaceOuvree"};
    // The open place in the week (-1 and ok False on a closed weekday).
    Crochet<int32_t(uint32_t place, uint32_t &semaine, bool &ok)>
        DecomposerPlaceEnSemaine{"CrochetsAbsences.DecomposerPlaceEnSemaine"};
    // A school day and an open half-day.
    Crochet<bool(uint32_t place)> EstPlaceScolaireOuverte{"CrochetsAbsences.EstPlaceScolaireOuverte"};
    // The lessons of the current pupil's classes and groups over the dates,
    // each once, current in the lessons table while the callback runs.
    Crochet<bool(TDateTime debut, TDateTime fin, const std::function<bool(const CoursAbsence &)> &rappel)>
        ParcourirCoursDeLEleve{"CrochetsAbsences.ParcourirCoursDeLEleve"};
    // The current pupil is exempted from the current lesson in that week.
    Crochet<bool(uint32_t semaine)> EstEleveDispenseDuCours{"CrochetsAbsences.EstEleveDispenseDuCours"};
    // The pupil's exempted lesson places from the first moment to the
    // second (excluded).
    Crochet<void(uint32_t eleve, TotauxDispenses &totaux, TDateTime debut, TDateTime fin)>
        TotaliserDispensesDeLEleve{"CrochetsAbsences.TotaliserDispensesDeLEleve"};
    // The follow-ups of the current absence: their number, whether one
    // carries an action, and their deletion.
    Crochet<uint32_t()> NombreSuivisAbsence{"CrochetsAbsences.NombreSuivisAbsence"};
    Crochet<bool()> AbsenceASuiviAvecAction{"CrochetsAbsences.AbsenceASuiviAvecAction"};
    Crochet<void()> SupprimerSuivisAbsence{"CrochetsAbsences.SupprimerSuivisAbsence"};
    // The pupil-file elements of a kind (0: absence) that refer to a record, deleted.
    Crochet<void(uint8_t genre, uint32_t numero)>
        SupprimerElementsDossierDeReference{"CrochetsAbsences.SupprimerElementsDossierDeReference"};
};
extern CrochetsAbsencesBase CrochetsAbsences;

// ---------------------------------------------------------------- filters

// Mask coding of the filters: bit 0 accepts a record whose flag is set,
// bit 1 a record whose flag is clear.
enum : uint8_t { MasqueDrapeauLeve = 1, MasqueDrapeauBaisse = 2, MasqueTous = 3 };
// Kinds of the size test.
enum GenreTestDuree : uint8_t {
    TestDureePlacesCours = 0,
    TestDureeDemiJournees = 1,
    TestDureeDemiJourneesProrata = 2,
    TestDureeDemiJourneesBulletin = 3,
};

struct FiltreAbsences {
    TDateTime Du = 0; // the window of dates, both days included
    TDateTime Au = 0;
    uint8_t IgnorerCriteres = 0; // only the window, the settled mask and the due date apply
    uint8_t GenreTestDuree = TestDureePlacesCours;
    uint8_t TestDureeActif = 0;
    uint8_t MasqueRecevable = MasqueTous;
    uint8_t MasqueReglee = MasqueTous;
    uint32_t Seuil = 0; // of the size test
    uint8_t MasqueSante = MasqueTous;
    uint8_t MasqueHors = MasqueTous;
    uint8_t TestMotifActif = 0;
    EnsembleEntiers Motifs; // accepted reasons (0: an absence without reason)
    uint8_t Retard = 0;     // set on the lateness instance
    uint8_t TestEcheanceActif = 0;
    uint8_t TestNombreSuivisActif = 0;
    uint8_t TestSansActionActif = 0;
    uint32_t MinimumSuivis = 0;
};

// The unit's two instances: for absences and for lateness records.
extern FiltreAbsences FiltreAbsence;
extern FiltreAbsences FiltreRetard;
// The week of the selections (within the school year).
extern TDateTime DebutSemaineSelection;
extern TDateTime FinSemaineSelection;

// After a base load: both filters take the current week, every reason
// (and 0), unsettled records only.
void InitialiserFiltresAbsence();
// The week of the selections := the current week of the school year.
void InitialiserSemaineSelection();
// After a new first date: that week and the filters' windows again.
void RecalculerSemaineAbsences();

// ---------------------------------------------------------------- commands

// The current absence rewritten with the record (its position and
// identifier kept); the request carries the 64-byte disk form. False when
// the rewrite is refused (another absence of the pupil starts there).
bool ModifierAbsence(const EnregistrementAbsence &absence);
// Deletes the current absence; locally, its pupil-file elements and its
// follow-ups first. True when done (or sent).
bool SupprimerAbsence();

// ---------------------------------------------------------------- lookups and walkers

inline bool ChercherAbsenceParIdentifiant(uint32_t identifiant)
{
    return TableAbsence::ChercherParIdentifiant(identifiant);
}
inline bool ParcourirAbsences(const RappelParcours &rappel) { return TableAbsence::Parcourir(rappel); }
// The current pupil's absences in the order of their starts.
bool ParcourirAbsencesEleve(const RappelParcours &rappel);
// The same, those the filter accepts; the callback must not delete. The
// positions of the absences and the pupils are kept.
bool ParcourirAbsencesEleveFiltre(const FiltreAbsences &filtre, const RappelParcours &rappel);
// The current pupil's absences that meet the dates.
uint32_t CompterAbsencesEleveEntreDates(TDateTime du, TDateTime au);

// The last place of the current absence; for an open one, the last slot
// before now that is an open half-day of a school day (0 when none).
uint32_t FinAbsence();
// "dd/mm" of the day of the first / last place.
std::string TexteDebutAbsence();
std::string TexteFinAbsence();

// ---------------------------------------------------------------- figures

bool AbsenceSatisfaitFiltre(const FiltreAbsences &filtre);
// Whole half-days of the absence in the window.
uint32_t NombreDemiJourneesAbsence(uint32_t du, uint32_t au);
uint32_t NombreDemiJourneesAbsenceTotal();
// Half-days in hundredths, partial half-days pro rata.
uint32_t DemiJourneesProrataAbsence(uint32_t du, uint32_t au);
uint32_t DemiJourneesProrataAbsenceTotal();
// The part of the report-card half-days (hundredths) inside the window.
uint32_t ValeurBulletinAbsenceEntrePlaces(uint32_t du, uint32_t au);
// The lesson places missed, over the whole absence or inside the window.
uint32_t NombrePlacesCoursManquees();
uint32_t NombrePlacesCoursManqueesEntrePlaces(uint32_t du, uint32_t au);
// The open places (no holiday, open weekday and half-day) of [a, b].
uint32_t NombrePlacesOuvrees(uint32_t a, uint32_t b);
// The pupil's previous absence ends in the half-day where this one starts.
bool DebutDansDemiJourneeFinPrecedente();

// Over the current pupil's absences whose receivable and settled flags pass
// the masks and, when a set is given, whose reason is in it: the
// report-card half-days inside the window, in half-days.
double DemiJourneesAbsencesEleve(uint32_t du, uint32_t au, uint8_t masqueRecevable, uint8_t masqueReglee,
                                 const EnsembleEntiers *motifs);
uint32_t NombrePlacesCoursManqueesEleve(uint32_t du, uint32_t au);
// The current pupil's absences that meet the window of places (an open
// one up to its end as FinAbsence gives it).
uint32_t NombreAbsencesEleveEntrePlaces(uint32_t du, uint32_t au);

// ---------------------------------------------------------------- first date of the year

// After the first date moved (given the previous day 0 of the places):
// every absence shifted by the days between, those that fall wholly
// before the new year or after its end deleted, those cut by the new start
// beginning at 0; a rewrite refused because another absence of the pupil
// still holds the place is tried again after the others have moved, as
// long as a pass moves one; those that never can are left as they were.
void DecalerAbsencesSurChangementPremiereDate(TDateTime ancienneReference);
