// The base lifecycle: the current-base index, the identifier counters, the
// fixed registration order of the 125 table files, and the operations that
// create, free, register and bookmark every table at once.
//
// The registration order is a wire format: a table's place in it is its
// registry number in modification orders and the rank of its block in the
// base stream. Each place has a table unit; until its own unit is written, a
// place holds a raw table that keeps its records as bytes, so that a whole
// base loads and writes back unchanged. Units register themselves with
// InscrireTable: those of this folder when the lifecycle is first used,
// those of tables/ through InscrireUnitesTables (tables/UnitesTables.h),
// which the program calls at start.
#pragma once

#include "base/DescriptionTable.h"
#include "foundation/Fichiers.h"
#include "foundation/Stockage.h"

#include <array>
#include <cstdint>
#include <functional>

constexpr uint32_t NombreBases = 4;
constexpr uint32_t NombreCompteursIdentifiants = 134;
constexpr uint32_t NombreLignesRegistre = 125;

// The current base (0 to 3); always 0 in this system.
extern uint32_t BaseCourante;
void EmpilerBaseCourante();
// Nothing when the stack is empty.
void DepilerBaseCourante();

class GardeBaseCourante {
public:
    GardeBaseCourante() { EmpilerBaseCourante(); }
    ~GardeBaseCourante() { DepilerBaseCourante(); }
    GardeBaseCourante(const GardeBaseCourante &) = delete;
    GardeBaseCourante &operator=(const GardeBaseCourante &) = delete;
};

// Identifier counters, one per entity kind (536 bytes on the stream): the
// live ones; the saved copy read from the base header; and a block only
// cleared when a base is added to or removed from the loaded-bases set.
using CompteursIdentifiants = std::array<uint32_t, NombreCompteursIdentifiants>;
extern std::array<CompteursIdentifiants, NombreBases> IdentifiantsBase;
extern std::array<CompteursIdentifiants, NombreBases> IdentifiantsBaseFichier;
extern std::array<CompteursIdentifiants, NombreBases> IdentifiantsBaseEfface;
void ViderIdentifiantsBase(CompteursIdentifiants &compteurs);
void EcrireIdentifiantsBase(TFlux &flux, const CompteursIdentifiants &compteurs);
// False (the counters cleared) when fewer than 536 bytes remain.
bool LireIdentifiantsBase(TFlux &flux, CompteursIdentifiants &compteurs);
void ViderBlocBaseSurAjout(uint32_t position);
void ViderBlocBaseSurRetrait(uint32_t position);

// ---------------------------------------------------------------- registration order

struct LigneRegistre {
    uint32_t Numero;       // registry number and block rank, 1 .. 125
    const char *Extension;
    uint32_t TailleDisque; // on-disk record size of the registered layout
    const char *Unite;     // the table unit ("" for the three files without one)
};

inline constexpr std::array<LigneRegistre, NombreLignesRegistre> LignesRegistre{{
    {1, ".CIV", 28, "KelCivilite"},
    {2, ".FAM", 280, "KelFamille"},
    {3, ".NIV", 276, "KelNiveau"},
    {4, ".EXA", 208, "KelExamenScolaire"},
    {5, ".FIL", 168, "KelFiliere"},
    {6, ".BUL", 1744, "KelBulletin"},
    {7, ".AUP", 124, "KelAutorisationProfesseur"},
    {8, ".IFP", 528, "KelInfosProfesseur"},
    {9, ".PRO", 92, "KelProfesseur"},
    {10, ".CLA", 184, "KelClasse"},
    {11, ".GRO", 24, "KelGroupe"},
    {12, ".MTM", 92, "KelMetaMatiere"},
    {13, ".SRM", 20, "KelSurMatiere"},
    {14, ".MAT", 56, "KelMatiere"},
    {15, ".SSM", 32, "KelSousMatiere"},
    {16, ".RNM", 12, "KelRelationNiveauMetaMatiere"},
    {17, ".REM", 24, "KelRelationExamenScolaireMetaMatiere"},
    {18, ".RPM", 32, "KelRelationProfMetaMatiere"},
    {19, ".MEF", 60, "KelMEF"},
    {20, ".RCM", 12, "KelRelationClasseMEF"},
    {21, ".RMM", 16, "KelRelationMatiereMEF"},
    {22, ".ETA", 84, "KelEtablissement"},
    {23, ".PAY", 72, "KelPays"},
    {24, ".DEP", 40, "KelDepartement"},
    {25, ".LIE", 44, "KelLieu"},
    {26, ".ENU", 44, "KelEnumeration"},
    {27, ".RGM", 44, "KelRegimeEleve"},
    {28, ".SIT", 52, "KelSituation"},
    {29, ".REP", 628, "KelResponsable"},
    {30, ".JEU", 28, "KelJeuCoefficient"},
    {31, ".ELE", 200, "KelEleve"},
    {32, ".TEL", 104, "KelTelephoneEleve"},
    {33, ".RME", 20, "KelRelationMatiereEleve"},
    {34, ".RCE", 32, "KelRelationClasseEleve"},
    {35, ".PER", 28, "KelPeriode"},
    {36, ".SER", 64, "KelService"},
    {37, ".RPS", 32, "KelRelationPeriodeService"},
    {38, ".RES", 16, "KelRelationEleveService"},
    {39, ".DEV", 80, "KelDevoir"},
    {40, ".RDS", 20, "KelRelationDevoirService"},
    {41, ".RGC", 12, "KelRelationGroupeClasse"},
    {42, ".RGE", 32, "KelRelationGroupeEleve"},
    {43, ".NOE", 12, "KelNoteDEleve"},
    {44, ".APS", 284, "KelAppreciation"},
    {45, ".APA", 284, "KelAppreciationAnnuelle"},
    {46, ".SIM", 28, "KelSimulation"},
    {47, ".COE", 24, "KelCoefficientGeneral"},
    {48, ".RCS", 12, "KelRelationClasseSimulation"},
    {49, ".JFE", 112, "KelJourFerie"},
    {50, ".SAB", 40, "KelSequenceAbsence"},
    {51, ".LTY", 312, "KelLettreType"},
    {52, ".ENV", 96, "KelCourrierEnvoye"},
    {53, ".STY", 188, "KelSMSType"},
    {54, ".SMS", 384, "KelSMS"},
    {55, ".MOS", 56, "KelMotifAbsence"},
    {56, ".ABE", 64, "KelAbsence"},
    {57, ".RPC", 20, "KelRelationPeriodeClasse"},
    {58, ".MOR", 48, "KelMotifAbsence"},
    {59, ".ABF", 40, ""},
    {60, ".RET", 56, "KelRetard"},
    {61, ".COU", 76, "KelCours"},
    {62, ".ABR", 24, ""},
    {63, ".SQG", 12, "KelSequenceGrille"},
    {64, ".SEQ", 16, "KelSequence"},
    {65, ".COR", 64, ""},
    {66, ".ORI", 20, "KelOrientation"},
    {67, ".NAT", 28, "KelNature"},
    {68, ".RON", 16, "KelRelationOrientationNiveau"},
    {69, ".SAC", 36, "KelSecteurDActivite"},
    {70, ".SPE", 64, "KelSpecialite"},
    {71, ".CMT", 268, "KelCommentaireOrientation"},
    {72, ".OPT", 44, "KelOption"},
    {73, ".ZON", 28, "KelZone"},
    {74, ".ETC", 72, "KelEtablissementAccueil"},
    {75, ".ORE", 48, "KelOrientationEleve"},
    {76, ".LV1", 20, "KelLV1"},
    {77, ".REL", 12, "KelRelationEtablissementAccueilLV1"},
    {78, ".ROE", 12, "KelRelationOrientationEtablissementAccueil"},
    {79, ".RSE", 12, "KelRelationSpecialiteEtablissementAccueil"},
    {80, ".RSO", 12, "KelRelationSpecialiteOption"},
    {81, ".ROA", 12, "KelRelationOptionEtablissementAccueil"},
    {82, ".MOO", 692, "KelModeleOrientation"},
    {83, ".BAP", 128, "KelBasesProfesseurs"},
    {84, ".HIS", 52, "KelHistorique"},
    {85, ".AGE", 36, "KelAgent"},
    {86, ".ADS", 40, "KelActionDeSuivi"},
    {87, ".CAT", 52, "KelCategorieSuivi"},
    {88, ".EVT", 60, "KelEvenement"},
    {89, ".EVE", 80, "KelEvenementEleve"},
    {90, ".SUI", 200, "KelSuivis"},
    {91, ".CMM", 120, "KelCorrespondanceMetaMatiere"},
    {92, ".FGN", 64, "KelFamilleGenerique"},
    {93, ".AGN", 272, "KelAppreciationGenerique"},
    {94, ".EXC", 12, "KelExclusion"},
    {95, ".IBA", 32, "KelInformationBase"},
    {96, ".DIS", 80, "KelDispense"},
    {97, ".TLG", 264, "KelTexte"},
    {98, ".ICA", 108, "KelInternetCategorie"},
    {99, ".IEN", 28, "KelInternetEnumere"},
    {100, ".IID", 720, "KelInternetInformationsDiverses"},
    {101, ".ILR", 44, "KelInternetListeReponse"},
    {102, ".IRQ", 40, "KelInternetReponseQuestionnaire"},
    {103, ".IRC", 12, "KelInternetRelationClasseInfosDiverses"},
    {104, ".IRG", 12, "KelInternetRelationGroupeInfosDiverses"},
    {105, ".STU", 64, "KelStatsUtilisateurInternet"},
    {106, ".STP", 32, "KelStatsPageInternet"},
    {107, ".LDO", 48, "KelLieuDossier"},
    {108, ".ADO", 48, "KelActeurDossier"},
    {109, ".ODO", 52, "KelObjetDossier"},
    {110, ".DOS", 304, "KelDossier"},
    {111, ".CMO", 112, "KelCommunication"},
    {112, ".DSA", 16, "KelDureeSanction"},
    {113, ".NAP", 64, "KelNaturePunition"},
    {114, ".PUN", 616, "KelPunition"},
    {115, ".NAS", 64, "KelNatureSanction"},
    {116, ".SAN", 320, "KelSanction"},
    {117, ".EDO", 20, "KelElementDossier"},
    {118, ".IAL", 108, "KelInternetAliment"},
    {119, ".IRE", 168, "KelInternetRepas"},
    {120, ".IRA", 12, "KelInternetRelationRepasAliment"},
    {121, ".IEV", 336, "KelInternetEvenement"},
    {122, ".IEC", 12, "KelInternetRelationEvenementClasse"},
    {123, ".IEG", 12, "KelInternetRelationEvenementGroupe"},
    {124, ".IEP", 12, "KelInternetRelationEvenementProfesseur"},
    {125, ".PSI", 124, ""},
}};

// The registry places of the tables that other tables refer to.
enum LigneFichier : uint32_t {
    FichierNiveau = 3,
    FichierExamenScolaire = 4,
    FichierFiliere = 5,
    FichierBulletin = 6,
    FichierProfesseur = 9,
    FichierClasse = 10,
    FichierGroupe = 11,
    FichierMetaMatiere = 12,
    FichierMatiere = 14,
    FichierEleve = 31,
    FichierPeriode = 35,
    FichierService = 36,
    FichierDevoir = 39,
    FichierJourFerie = 49,
    FichierLettreType = 51,
    FichierSMSType = 53,
    FichierMotifAbsence = 55,
    FichierAbsence = 56,
    FichierMotifRetard = 58,
    FichierRetard = 60,
};

// The unit of a place (the raw table until its own unit is registered).
// ligne: 1 .. 125 (std::out_of_range otherwise).
const OperationsTable &OperationsDeLigne(uint32_t ligne);
// Puts a unit at the place its description names; the tables of the unit
// it replaces are freed in every base first. Call before the tables are
// created.
void InscrireTable(const OperationsTable &operations);
// The table of the current base at a place; nil when none.
TableIndexee TableDeLigne(uint32_t ligne);

// ---------------------------------------------------------------- all tables

// Frees / creates the table of the current base of every unit.
void LibererToutesTables();
void CreerToutesTables();
// LibererToutesTables on base 0, the current base put back after.
void LibererToutesTablesBase0();
// Base 0 freed, then created again.
void ReinitialiserTablesBase0();
// Empties the registry and registers the 125 files in their order.
void DeclarerFichiersToutesTables();
void EmpilerPositionToutesTables();
void DepilerPositionToutesTables();

class GardePositionToutesTables {
public:
    GardePositionToutesTables() { EmpilerPositionToutesTables(); }
    ~GardePositionToutesTables() { DepilerPositionToutesTables(); }
    GardePositionToutesTables(const GardePositionToutesTables &) = delete;
    GardePositionToutesTables &operator=(const GardePositionToutesTables &) = delete;
};

// ---------------------------------------------------------------- identifiers

// False for identifier 0; else seeks it on index 1 of the table.
bool ChercherParIdentifiant(TableIndexee table, uint32_t identifiant);
// Identifier 0: True, left 0. Otherwise the teachers table is moved to no
// record, the identifier is translated while a merge runs (0 and False when
// that fails), then replaced by the record number of the record that holds
// it (0 and False when none); the table's current record is kept.
bool ConvertirIdentifiantEnNumero(uint32_t &identifiant, TableIndexee table);

// While a teacher's grade-book base is merged: translates an identifier of
// the table at that place into the base's own; False when it has none.
// Nil outside a merge.
using TraductionIdentifiant = bool (*)(uint32_t &identifiant, uint32_t ligne);
extern TraductionIdentifiant TraductionFusion;

// ---------------------------------------------------------------- modified-base mark

// After every local change of a table: the global data module's mark that
// the current base holds changes to save (nothing until one is installed).
void MarquerBaseModifiee();
// Installs the mark (an empty function removes it); answers the previous one.
std::function<void()> DefinirMarqueBaseModifiee(std::function<void()> marque);
