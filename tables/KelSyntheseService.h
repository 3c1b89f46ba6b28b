// The service summary: for a selection of subjects, teachers, classes,
// groups or pupils, one 192-byte record per service with the facts the
// report cards and summary pages need (ranks of its subject, class, group
// and teacher and of those of its principal service, its sub-service and
// attachment counts, its coefficients, its assessments), sorted for display
// in index 1. An in-memory work table: no file, no command, no identifier.
//
// A rank is the 1-based position of a record in index 2 of its own table
// (0 for none). The build works on the state SyntheseServiceCourante points
// at; building replaces its table entirely. Main thread only.
#pragma once

#include "foundation/LongSet.h"
#include "foundation/TableInd.h"

#include <cstdint>

// The kinds of selection.
enum GenreSyntheseService : uint8_t {
    SyntheseParMatieres = 1,
    SyntheseParProfesseurs = 2,
    SyntheseParClasses = 3,
    SyntheseParGroupes = 4,
    SyntheseParEleves = 5,
    // any other value: every teacher (see ConstruireSyntheseService)
};

// Markers of the coefficients.
constexpr uint16_t CoefficientsDifferents = 0xFFFF;
constexpr uint16_t CoefficientAbsent = 0xFFFE;
constexpr uint16_t CoefficientGeneralParDefaut = 0x0100;

struct EtatSyntheseService {
    TableIndexee Table = nullptr;   // nil when not built
    uint8_t FiltragePeriode = 0;    // only services the period filter accepts
    uint8_t SystemesRencontres = 0; // bit (system - 1) per class period system met
    uint32_t FiltreClasse = 0;      // pupil mode: the class that restricts the services
    uint8_t ParClasse = 0;          // 1 in the class and pupil modes
    EnsembleEntiers Professeurs;    // teacher mode: the teachers selected
    uint8_t Genre = 0;              // GenreSyntheseService
};

struct EnregistrementSyntheseService {
    uint8_t PrincipalEnTete;
    int32_t Cle1;
    int32_t Cle2;
    char TexteCle1[41]; // length-prefixed, left empty here
    char TexteCle2[41];
    uint32_t Service;
    uint32_t RangMatiere;
    uint32_t RangMatiereCopie;
    uint32_t RangSousMatiere;
    uint32_t RangClasse;
    uint32_t RangGroupe;
    uint32_t RangProfesseur;
    uint32_t ServicePrincipal;
    uint32_t RangSurMatierePrincipal;
    uint32_t RangMatierePrincipal;
    uint32_t RangClassePrincipal;
    uint32_t RangGroupePrincipal;
    uint32_t RangProfesseurPrincipal;
    uint32_t NombreClasses;
    uint32_t NombreDevoirs;
    uint32_t NombreDevoirsPeriode;
    uint32_t SousServicesActifs;
    uint32_t ServicesRattaches;
    uint32_t ServicesCompatiblesClasse;
    uint32_t PartiesClasseRattachees;
    uint32_t ServiceRattache;
    uint16_t CoefficientService;
    uint16_t CoefficientGeneral;
    uint8_t Facultatif;
    uint8_t ParSousMatiereAffiche;
    uint8_t PartiellementRattache;
    uint8_t CoefficientsServiceDifferents;
    uint8_t CoefficientsGenerauxDifferents;
};
static_assert(sizeof(EnregistrementSyntheseService) == 192, "summary records are 192 bytes");

enum : int32_t { IndexSyntheseAffichage = 1, IndexSyntheseService = 2 };

// The state the build works on; it points at the unit's own state at start.
// While it is nil every operation below does nothing.
extern EtatSyntheseService *SyntheseServiceCourante;
extern EtatSyntheseService EtatSyntheseServiceUnite;

// Frees any previous table of the current state, then creates it (its
// teachers set emptied); frees it.
void CreerTableSyntheseService();
void LibererTableSyntheseService();
// The summary table's position on this unit's own stack.
void EmpilerPositionSyntheseService();
void DepilerPositionSyntheseService();

// Walker callback: adds the current service (when it qualifies) to the
// summary; with *recurse set, in the subject and teacher modes, the principal
// of a sub-service and the attached service follow. Answers False (go on).
bool AjouterSyntheseService(const uint8_t *recurse);

// Counts on the current service: its class parts that are attached; the
// services attached to it; the compatible services of its class.
uint32_t NombrePartiesClasseRattachees();
uint32_t NombreServicesRattaches();
uint32_t NombreServicesCompatiblesDeLaClasse();

// Rebuilds the current state's table for the selection (record numbers of
// the kind's records, in the set's order) and finishes it.
void ConstruireSyntheseService(uint8_t genre, const EnsembleEntiers &selection, uint8_t filtragePeriode,
                               uint32_t filtreClasse);
