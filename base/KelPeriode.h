// Periods (trimesters, semesters, the year and the out-of-cycle periods),
// the date span of a period, and the current period context that averages,
// report cards and grade statements read.
//
// A base holds the nine default periods as records 1 to 9: 1 to 3 the
// trimesters, 4 and 5 the semesters, 6 the year, 7 to 9 out of cycle.
#pragma once

#include "base/EntityTable.h"
#include "foundation/Calendrier.h"
#include "foundation/LongSet.h"

#include <array>
#include <compare>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

// Kinds of period, which are also the period systems of the classes.
enum GenrePeriode : uint8_t { PeriodeHorsCycle = 0, PeriodeTrimestre = 1, PeriodeSemestre = 2, PeriodeAnnee = 3 };

struct EnregistrementPeriode {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    char Libelle[21];  // string[20], unique ignoring case
    uint8_t Genre;     // GenrePeriode
    uint8_t Index;     // rank in its cycle, from 0
    uint8_t HorsCycle; // 1 for the mock exams and the out-of-period
};

struct DescripteurPeriode {
    using Enregistrement = EnregistrementPeriode;
    static constexpr uint32_t Ligne = FichierPeriode;
    static constexpr uint8_t Module = 0x2C;
    static constexpr int32_t Compteur = 33;
    static constexpr ChampEntite Champs[] = {
        Chaine(CHAMP(EnregistrementPeriode, Libelle), 4),
        Entier(CHAMP(EnregistrementPeriode, Genre), 25),
        Entier(CHAMP(EnregistrementPeriode, Index), 26),
        Entier(CHAMP(EnregistrementPeriode, HorsCycle), 27),
    };
    enum : int32_t {
        IndexIdentifiant = 1,
        IndexLibelle,
        IndexHorsCycleDecroissant, // out of cycle first, then label
        IndexGenreEtIndex,         // kind and index, 2 bytes
        IndexHorsCycleCroissant,   // in cycle first, then label
        IndexPosition,
    };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true, {Cle(CHAMP(EnregistrementPeriode, Libelle), ComparaisonString)}},
        {false,
         {Cle(CHAMP(EnregistrementPeriode, HorsCycle), ComparaisonBooleensInverses),
          Cle(CHAMP(EnregistrementPeriode, Libelle), ComparaisonString)}},
        {false, {Cle(offsetof(EnregistrementPeriode, Genre), 2, ComparaisonCaracteres)}},
        {false,
         {Cle(CHAMP(EnregistrementPeriode, HorsCycle), ComparaisonBooleens),
          Cle(CHAMP(EnregistrementPeriode, Libelle), ComparaisonString)}},
        ClePositionFichier,
    };
    // CM_CREER_PERIODE: [0] label string[20], [21] kind, [22] index, [23] out of cycle.
    static constexpr SegmentArguments ArgumentsCreation[] = {{0, 4, 24}};
    static constexpr uint32_t TailleArgumentsCreation = 24;
    static void CreerParDefaut();
};
using TablePeriode = EntityTable<DescripteurPeriode>;
static_assert(offsetof(EnregistrementPeriode, Index) == offsetof(EnregistrementPeriode, Genre) + 1,
              "index 4 keys the kind and the index together");

// The span of a period. Mode: 0 no restriction and 1 the whole school year
// (both [first date, first date + JoursPorteeAnnee]), 2 a period of a
// cycle, 3 explicit dates, 4 an out-of-cycle period.
struct BornesDePeriode {
    uint8_t Mode = 0;
    uint32_t Periode = 0; // record number, 0 when none
    uint8_t Genre = 0;
    uint8_t Index = 0;
    TDateTime Debut = 0;
    TDateTime Fin = 0;
};

// ---------------------------------------------------------------- current period context

// Process-wide, shared by every base.
extern uint32_t PeriodeCourante;
extern uint8_t GenrePeriodeCourante;   // the mode with which the filter is built from it
extern uint8_t SystemePeriodesCourant; // 1 to 3
extern BornesDePeriode FiltrePeriode;

// Saves the context for the life of the guard (a computation for another period).
class GardeContextePeriode {
public:
    GardeContextePeriode();
    ~GardeContextePeriode();
    GardeContextePeriode(const GardeContextePeriode &) = delete;
    GardeContextePeriode &operator=(const GardeContextePeriode &) = delete;

private:
    uint32_t periode_;
    uint8_t genre_;
    uint8_t systeme_;
    BornesDePeriode filtre_;
};

// ---------------------------------------------------------------- calculations kept for one reading

// While a guard lives, the period and average calculations that say so
// (DevoirDansPeriode here, the pupils' averages of KelMoyennes.h) keep
// their answers by their arguments, the current base and the whole period
// context, and give them again; everything kept is forgotten when the
// outermost guard ends. A guard spans a reading that changes no table: the
// composition of one page (the link's orders and the writer's entries are
// applied between two compositions, never during one). Guards nest.
class GardeCalculsMemorises {
public:
    GardeCalculsMemorises();
    ~GardeCalculsMemorises();
    GardeCalculsMemorises(const GardeCalculsMemorises &) = delete;
    GardeCalculsMemorises &operator=(const GardeCalculsMemorises &) = delete;
};
// A guard lives.
bool CalculsMemorises();
// Changes each time the outermost guard ends: what a calculation kept
// under another value is stale.
uint64_t GenerationCalculsMemorises();

// What a kept calculation depends on besides its arguments and the tables.
struct ContexteCalcul {
    uint32_t Base = 0;
    uint32_t Periode = 0;
    uint8_t Genre = 0;
    uint8_t Systeme = 0;
    std::array<uint32_t, 5> Choix{};
    uint8_t FiltreMode = 0;
    uint32_t FiltrePeriode = 0;
    uint8_t FiltreGenre = 0;
    uint8_t FiltreIndex = 0;
    TDateTime FiltreDebut = 0;
    TDateTime FiltreFin = 0;
    auto operator<=>(const ContexteCalcul &) const = default;
};
ContexteCalcul ContexteCalculCourant();

// The answers of one calculation kept by key while a guard lives (the
// calculation run each time otherwise). The key holds the arguments and
// the ContexteCalcul.
template <typename Cle, typename Valeur> class CalculsGardes {
public:
    template <typename Calcul> Valeur Obtenir(const Cle &cle, Calcul calculer)
    {
        if (!CalculsMemorises())
            return calculer();
        if (generation_ != GenerationCalculsMemorises()) {
            valeurs_.clear();
            generation_ = GenerationCalculsMemorises();
        }
        if (const auto trouve = valeurs_.find(cle); trouve != valeurs_.end())
            return trouve->second;
        Valeur valeur = calculer();
        valeurs_.emplace(cle, valeur);
        return valeur;
    }

private:
    std::map<Cle, Valeur> valeurs_;
    uint64_t generation_ = 0;
};

// ---------------------------------------------------------------- calculations kept across pages

// A kept answer lives as long as the contents it was computed from: the
// generation of the contents (foundation/TableInd.h) moves on with every
// change of a table's records and of the base's parameters, where the
// change is stored (an order of the main server, a command, an entry
// applied, a base read or freed), and answers kept under another
// generation are forgotten at the next call. The key holds the arguments,
// the current records the calculation reads and the ContexteCalcul. An
// answer whose calculation itself moved the generation is not kept. While
// a GardeSansConservation lives nothing is kept nor given again (the tests
// compare both ways).
class GardeSansConservation {
public:
    GardeSansConservation();
    ~GardeSansConservation();
    GardeSansConservation(const GardeSansConservation &) = delete;
    GardeSansConservation &operator=(const GardeSansConservation &) = delete;
};
bool ConservationCalculs();

template <typename Cle, typename Valeur> class CalculsConserves {
public:
    // Beyond this many answers, all are forgotten (a year of contexts
    // for every pupil and service of a large school stays well below).
    static constexpr size_t Plafond = 1u << 19;

    template <typename Calcul> Valeur Obtenir(const Cle &cle, Calcul calculer)
    {
        if (!ConservationCalculs())
            return calculer();
        const uint64_t generation = GenerationDonnees();
        if (generation_ != generation) {
            valeurs_.clear();
            generation_ = generation;
        }
        if (const auto trouve = valeurs_.find(cle); trouve != valeurs_.end())
            return trouve->second;
        Valeur valeur = calculer();
        if (GenerationDonnees() != generation)
            return valeur;
        if (valeurs_.size() >= Plafond)
            valeurs_.clear();
        valeurs_.emplace(cle, valeur);
        return valeur;
    }

private:
    std::map<Cle, Valeur> valeurs_;
    uint64_t generation_ = 0;
};

// ---------------------------------------------------------------- commands

// The nine default rows; the unique label index refuses those already there.
void CreerPeriodesParDefaut();
// The label is cut to 20 characters. True when created; the new period is
// then current. Made here, it gets its relations with every service and
// every class.
bool CreerPeriode(std::string_view libelle, uint8_t genre, uint8_t index, uint8_t horsCycle);

// ---------------------------------------------------------------- lookups

// Empty when the record does not exist; position kept.
std::string LibellePeriodeParNumero(uint32_t numero);
// Every period in physical order; position kept.
inline bool ParcourirPeriodes(const RappelParcours &rappel) { return TablePeriode::Parcourir(rappel); }
// Cleared first; period 0 or no table: the whole year (mode 1).
void BornesPeriode(uint32_t periode, BornesDePeriode &bornes);
void BornesPeriodeCourante(BornesDePeriode &bornes);
void RemplirBornes(uint8_t mode, uint32_t periode, BornesDePeriode &bornes, TDateTime debut, TDateTime fin);
// 1 for system 1, 4 for 2, 6 for 3, 1 otherwise.
uint32_t PremierePeriodeDuSysteme(uint8_t systeme);
// 0 above 6; 1 for 6; else n mod 3 + 1.
uint32_t RangPeriodeDansCycle(uint32_t n);
// The last period of its cycle (trimester 3, semester 2); position kept.
bool PeriodeFinDeCycle(uint32_t periode);
// The period loaded in the table against FiltrePeriode (nil: not strict).
// Mode 3 tests the date of the current assessment, mode 4 whether the
// current assessment-service link names the filter's period.
bool PeriodeDansFiltre(const uint8_t *strict);
// False for record 0; position kept.
bool PeriodeNumeroDansFiltre(uint32_t periode, uint8_t strict);
// The current assessment counts in the period filter: one of its links
// (to a service of that class, when a class other than 0 is given) has
// its main or secondary period in the filter and, when a class pointer is
// given, that class (the link's service's own for 0) has pupils on the
// assessment's date (in the service's group for a group service).
// Positions kept.
bool DevoirDansPeriode(const uint32_t *classe);
// The (kind, index) of the period of that kind holding the date; kind 0
// before the first date or from the day after the year's last day (first
// date + JoursAnneeScolaire + 1) on: the last day is in the year whatever
// the time of day.
void PeriodeDeDate(uint8_t genre, TDateTime date, uint8_t &genreTrouve, uint8_t &indexTrouve);
// The period of the given kind that corresponds to `periode` (at the date
// when it is above 0); True when found. Position kept.
bool PeriodeCorrespondante(uint32_t &periode, uint8_t genre, TDateTime date);
// The grading window and the period dates from the first date: written
// directly, or through their commands (each sent to the main server unless
// in exclusive use).
void InitialiserDatesPeriodes(bool viaCommandes = false);
// The default context (the set's numbers taken from the last to the first).
void InitialiserPeriodeCourante(const EnsembleEntiers &ensemble);
// Today moved back to the first weekday.
TDateTime DebutSemaineAujourdhui();
// The week of today within the timetable's 52 weeks from the week-aligned
// first date (DebutPremiereSemaine): after them, their last week.
void SemaineCourante(TDateTime &debut, TDateTime &fin);
// [first date, first date + JoursAnneeScolaire].
void BornesAnneeScolaire(TDateTime &debut, TDateTime &fin);
// Callback of a walk over classes: the set becomes the one-bit set of the
// current class's period system (bit n for system n; empty for a system
// above 7 or without a current class); answers False, so the walk goes on
// and the last class visited decides.
RappelParcours SystemePeriodesClasseEnEnsemble(uint8_t &ensemble);
