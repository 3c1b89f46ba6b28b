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
#include "foundation/Crochets.h"
#include "foundation/Fichiers.h"
#include "foundation/LongSet.h"
#include "foundation/Stockage.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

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

// Where a place keeps its identifier in its on-disk records: a byte offset
// (0 for nearly every table), or none (the table's records are known by
// their file position only).
inline constexpr int32_t SansIdentifiant = -1;

struct LigneRegistre {
    uint32_t Numero;       // registry number and block rank, 1 .. 125
    const char *Extension;
    uint32_t TailleDisque; // on-disk record size of the registered layout
    const char *Unite;     // the table unit
    int32_t DisqueIdentifiant = 0; // offset of the identifier on disk, or SansIdentifiant
};

// The 125 places of the registration order, by the entity each holds.
enum LigneFichier : uint32_t {
    FichierCivilite = 1,
    FichierFamille = 2,
    FichierNiveau = 3,
    FichierExamenScolaire = 4,
    FichierFiliere = 5,
    FichierBulletin = 6,
    FichierAutorisationProfesseur = 7,
    FichierInfosProfesseur = 8,
    FichierProfesseur = 9,
    FichierClasse = 10,
    FichierGroupe = 11,
    FichierMetaMatiere = 12,
    FichierSurMatiere = 13,
    FichierMatiere = 14,
    FichierSousMatiere = 15,
    FichierRelationNiveauMetaMatiere = 16,
    FichierRelationExamenScolaireMetaMatiere = 17,
    FichierRelationProfMetaMatiere = 18,
    FichierMEF = 19,
    FichierRelationClasseMEF = 20,
    FichierRelationMatiereMEF = 21,
    FichierEtablissement = 22,
    FichierPays = 23,
    FichierDepartement = 24,
    FichierLieu = 25,
    FichierEnumeration = 26,
    FichierRegimeEleve = 27,
    FichierSituation = 28,
    FichierResponsable = 29,
    FichierJeuCoefficient = 30,
    FichierEleve = 31,
    FichierTelephoneEleve = 32,
    FichierRelationMatiereEleve = 33,
    FichierRelationClasseEleve = 34,
    FichierPeriode = 35,
    FichierService = 36,
    FichierRelationPeriodeService = 37,
    FichierRelationEleveService = 38,
    FichierDevoir = 39,
    FichierRelationDevoirService = 40,
    FichierRelationGroupeClasse = 41,
    FichierRelationGroupeEleve = 42,
    FichierNoteDEleve = 43,
    FichierAppreciation = 44,
    FichierAppreciationAnnuelle = 45,
    FichierSimulation = 46,
    FichierCoefficientGeneral = 47,
    FichierRelationClasseSimulation = 48,
    FichierJourFerie = 49,
    FichierSequenceAbsence = 50,
    FichierLettreType = 51,
    FichierCourrierEnvoye = 52,
    FichierSMSType = 53,
    FichierSMS = 54,
    FichierMotifAbsence = 55,
    FichierAbsence = 56,
    FichierRelationPeriodeClasse = 57,
    FichierMotifRetard = 58,
    FichierAbsenceFormatGEP = 59,
    FichierRetard = 60,
    FichierCours = 61,
    FichierAbsenceRepas = 62,
    FichierSequenceGrille = 63,
    FichierSequence = 64,
    FichierCorrespondance = 65,
    FichierOrientation = 66,
    FichierNature = 67,
    FichierRelationOrientationNiveau = 68,
    FichierSecteurDActivite = 69,
    FichierSpecialite = 70,
    FichierCommentaireOrientation = 71,
    FichierOption = 72,
    FichierZone = 73,
    FichierEtablissementAccueil = 74,
    FichierOrientationEleve = 75,
    FichierLV1 = 76,
    FichierRelationEtablissementAccueilLV1 = 77,
    FichierRelationOrientationEtablissementAccueil = 78,
    FichierRelationSpecialiteEtablissementAccueil = 79,
    FichierRelationSpecialiteOption = 80,
    FichierRelationOptionEtablissementAccueil = 81,
    FichierModeleOrientation = 82,
    FichierBasesProfesseurs = 83,
    FichierHistorique = 84,
    FichierAgent = 85,
    FichierActionDeSuivi = 86,
    FichierCategorieSuivi = 87,
    FichierEvenement = 88,
    FichierEvenementEleve = 89,
    FichierSuivis = 90,
    FichierCorrespondanceMetaMatiere = 91,
    FichierFamilleGenerique = 92,
    FichierAppreciationGenerique = 93,
    FichierExclusion = 94,
    FichierInformationBase = 95,
    FichierDispense = 96,
    FichierTexte = 97,
    FichierInternetCategorie = 98,
    FichierInternetEnumere = 99,
    FichierInternetInformationsDiverses = 100,
    FichierInternetListeReponse = 101,
    FichierInternetReponseQuestionnaire = 102,
    FichierInternetRelationClasseInfosDiverses = 103,
    FichierInternetRelationGroupeInfosDiverses = 104,
    FichierStatsUtilisateurInternet = 105,
    FichierStatsPageInternet = 106,
    FichierLieuDossier = 107,
    FichierActeurDossier = 108,
    FichierObjetDossier = 109,
    FichierDossier = 110,
    FichierCommunication = 111,
    FichierDureeSanction = 112,
    FichierNaturePunition = 113,
    FichierPunition = 114,
    FichierNatureSanction = 115,
    FichierSanction = 116,
    FichierElementDossier = 117,
    FichierInternetAliment = 118,
    FichierInternetRepas = 119,
    FichierInternetRelationRepasAliment = 120,
    FichierInternetEvenement = 121,
    FichierInternetRelationEvenementClasse = 122,
    FichierInternetRelationEvenementGroupe = 123,
    FichierInternetRelationEvenementProfesseur = 124,
    FichierPublicationSurInternet = 125,
};

inline constexpr std::array<LigneRegistre, NombreLignesRegistre> LignesRegistre{{
    {FichierCivilite, ".CIV", 28, "KelCivilite"},
    {FichierFamille, ".FAM", 280, "KelFamille"},
    {FichierNiveau, ".NIV", 276, "KelNiveau"},
    {FichierExamenScolaire, ".EXA", 208, "KelExamenScolaire"},
    {FichierFiliere, ".FIL", 168, "KelFiliere"},
    {FichierBulletin, ".BUL", 1744, "KelBulletin"},
    {FichierAutorisationProfesseur, ".AUP", 124, "KelAutorisationProfesseur"},
    {FichierInfosProfesseur, ".IFP", 528, "KelInfosProfesseur"},
    {FichierProfesseur, ".PRO", 92, "KelProfesseur"},
    {FichierClasse, ".CLA", 184, "KelClasse"},
    {FichierGroupe, ".GRO", 24, "KelGroupe"},
    {FichierMetaMatiere, ".MTM", 92, "KelMetaMatiere"},
    {FichierSurMatiere, ".SRM", 20, "KelSurMatiere"},
    {FichierMatiere, ".MAT", 56, "KelMatiere"},
    {FichierSousMatiere, ".SSM", 32, "KelSousMatiere"},
    {FichierRelationNiveauMetaMatiere, ".RNM", 12, "KelRelationNiveauMetaMatiere"},
    {FichierRelationExamenScolaireMetaMatiere, ".REM", 24, "KelRelationExamenScolaireMetaMatiere"},
    {FichierRelationProfMetaMatiere, ".RPM", 32, "KelRelationProfMetaMatiere"},
    {FichierMEF, ".MEF", 60, "KelMEF"},
    {FichierRelationClasseMEF, ".RCM", 12, "KelRelationClasseMEF"},
    {FichierRelationMatiereMEF, ".RMM", 16, "KelRelationMatiereMEF"},
    {FichierEtablissement, ".ETA", 84, "KelEtablissement"},
    {FichierPays, ".PAY", 72, "KelPays"},
    {FichierDepartement, ".DEP", 40, "KelDepartement"},
    {FichierLieu, ".LIE", 44, "KelLieu"},
    {FichierEnumeration, ".ENU", 44, "KelEnumeration"},
    {FichierRegimeEleve, ".RGM", 44, "KelRegimeEleve"},
    {FichierSituation, ".SIT", 52, "KelSituation"},
    {FichierResponsable, ".REP", 628, "KelResponsable"},
    {FichierJeuCoefficient, ".JEU", 28, "KelJeuCoefficient"},
    {FichierEleve, ".ELE", 200, "KelEleve"},
    {FichierTelephoneEleve, ".TEL", 104, "KelTelephoneEleve"},
    {FichierRelationMatiereEleve, ".RME", 20, "KelRelationMatiereEleve"},
    {FichierRelationClasseEleve, ".RCE", 32, "KelRelationClasseEleve"},
    {FichierPeriode, ".PER", 28, "KelPeriode"},
    {FichierService, ".SER", 64, "KelService"},
    {FichierRelationPeriodeService, ".RPS", 32, "KelRelationPeriodeService"},
    {FichierRelationEleveService, ".RES", 16, "KelRelationEleveService"},
    {FichierDevoir, ".DEV", 80, "KelDevoir"},
    {FichierRelationDevoirService, ".RDS", 20, "KelRelationDevoirService"},
    {FichierRelationGroupeClasse, ".RGC", 12, "KelRelationGroupeClasse"},
    {FichierRelationGroupeEleve, ".RGE", 32, "KelRelationGroupeEleve"},
    {FichierNoteDEleve, ".NOE", 12, "KelNoteDEleve", SansIdentifiant},
    {FichierAppreciation, ".APS", 284, "KelAppreciation"},
    {FichierAppreciationAnnuelle, ".APA", 284, "KelAppreciationAnnuelle"},
    {FichierSimulation, ".SIM", 28, "KelSimulation"},
    {FichierCoefficientGeneral, ".COE", 24, "KelCoefficientGeneral"},
    {FichierRelationClasseSimulation, ".RCS", 12, "KelRelationClasseSimulation"},
    {FichierJourFerie, ".JFE", 112, "KelJourFerie"},
    {FichierSequenceAbsence, ".SAB", 40, "KelSequenceAbsence"},
    {FichierLettreType, ".LTY", 312, "KelLettreType"},
    {FichierCourrierEnvoye, ".ENV", 96, "KelCourrierEnvoye", 4},
    {FichierSMSType, ".STY", 188, "KelSMSType"},
    {FichierSMS, ".SMS", 384, "KelSMS"},
    {FichierMotifAbsence, ".MOS", 56, "KelMotifAbsence"},
    {FichierAbsence, ".ABE", 64, "KelAbsence"},
    {FichierRelationPeriodeClasse, ".RPC", 20, "KelRelationPeriodeClasse"},
    {FichierMotifRetard, ".MOR", 48, "KelMotifAbsence"},
    {FichierAbsenceFormatGEP, ".ABF", 40, "KelAbsenceFormatGEP"},
    {FichierRetard, ".RET", 56, "KelRetard"},
    {FichierCours, ".COU", 76, "KelCours"},
    {FichierAbsenceRepas, ".ABR", 24, "KelAbsenceRepas"},
    {FichierSequenceGrille, ".SQG", 12, "KelSequenceGrille"},
    {FichierSequence, ".SEQ", 16, "KelSequence"},
    {FichierCorrespondance, ".COR", 64, "KelCorrespondance"},
    {FichierOrientation, ".ORI", 20, "KelOrientation"},
    {FichierNature, ".NAT", 28, "KelNature"},
    {FichierRelationOrientationNiveau, ".RON", 16, "KelRelationOrientationNiveau"},
    {FichierSecteurDActivite, ".SAC", 36, "KelSecteurDActivite"},
    {FichierSpecialite, ".SPE", 64, "KelSpecialite"},
    {FichierCommentaireOrientation, ".CMT", 268, "KelCommentaireOrientation"},
    {FichierOption, ".OPT", 44, "KelOption"},
    {FichierZone, ".ZON", 28, "KelZone"},
    {FichierEtablissementAccueil, ".ETC", 72, "KelEtablissementAccueil"},
    {FichierOrientationEleve, ".ORE", 48, "KelOrientationEleve"},
    {FichierLV1, ".LV1", 20, "KelLV1"},
    {FichierRelationEtablissementAccueilLV1, ".REL", 12, "KelRelationEtablissementAccueilLV1"},
    {FichierRelationOrientationEtablissementAccueil, ".ROE", 12, "KelRelationOrientationEtablissementAccueil"},
    {FichierRelationSpecialiteEtablissementAccueil, ".RSE", 12, "KelRelationSpecialiteEtablissementAccueil"},
    {FichierRelationSpecialiteOption, ".RSO", 12, "KelRelationSpecialiteOption"},
    {FichierRelationOptionEtablissementAccueil, ".ROA", 12, "KelRelationOptionEtablissementAccueil"},
    {FichierModeleOrientation, ".MOO", 692, "KelModeleOrientation"},
    {FichierBasesProfesseurs, ".BAP", 128, "KelBasesProfesseurs"},
    {FichierHistorique, ".HIS", 52, "KelHistorique"},
    {FichierAgent, ".AGE", 36, "KelAgent"},
    {FichierActionDeSuivi, ".ADS", 40, "KelActionDeSuivi"},
    {FichierCategorieSuivi, ".CAT", 52, "KelCategorieSuivi"},
    {FichierEvenement, ".EVT", 60, "KelEvenement"},
    {FichierEvenementEleve, ".EVE", 80, "KelEvenementEleve"},
    {FichierSuivis, ".SUI", 200, "KelSuivis"},
    {FichierCorrespondanceMetaMatiere, ".CMM", 120, "KelCorrespondanceMetaMatiere"},
    {FichierFamilleGenerique, ".FGN", 64, "KelFamilleGenerique"},
    {FichierAppreciationGenerique, ".AGN", 272, "KelAppreciationGenerique"},
    {FichierExclusion, ".EXC", 12, "KelExclusion"},
    {FichierInformationBase, ".IBA", 32, "KelInformationBase"},
    {FichierDispense, ".DIS", 80, "KelDispense"},
    {FichierTexte, ".TLG", 264, "KelTexte"},
    {FichierInternetCategorie, ".ICA", 108, "KelInternetCategorie"},
    {FichierInternetEnumere, ".IEN", 28, "KelInternetEnumere"},
    {FichierInternetInformationsDiverses, ".IID", 720, "KelInternetInformationsDiverses"},
    {FichierInternetListeReponse, ".ILR", 44, "KelInternetListeReponse"},
    {FichierInternetReponseQuestionnaire, ".IRQ", 40, "KelInternetReponseQuestionnaire"},
    {FichierInternetRelationClasseInfosDiverses, ".IRC", 12, "KelInternetRelationClasseInfosDiverses"},
    {FichierInternetRelationGroupeInfosDiverses, ".IRG", 12, "KelInternetRelationGroupeInfosDiverses"},
    {FichierStatsUtilisateurInternet, ".STU", 64, "KelStatsUtilisateurInternet"},
    {FichierStatsPageInternet, ".STP", 32, "KelStatsPageInternet"},
    {FichierLieuDossier, ".LDO", 48, "KelLieuDossier"},
    {FichierActeurDossier, ".ADO", 48, "KelActeurDossier"},
    {FichierObjetDossier, ".ODO", 52, "KelObjetDossier"},
    {FichierDossier, ".DOS", 304, "KelDossier"},
    {FichierCommunication, ".CMO", 112, "KelCommunication"},
    {FichierDureeSanction, ".DSA", 16, "KelDureeSanction"},
    {FichierNaturePunition, ".NAP", 64, "KelNaturePunition"},
    {FichierPunition, ".PUN", 616, "KelPunition"},
    {FichierNatureSanction, ".NAS", 64, "KelNatureSanction"},
    {FichierSanction, ".SAN", 320, "KelSanction", 4},
    {FichierElementDossier, ".EDO", 20, "KelElementDossier"},
    {FichierInternetAliment, ".IAL", 108, "KelInternetAliment"},
    {FichierInternetRepas, ".IRE", 168, "KelInternetRepas"},
    {FichierInternetRelationRepasAliment, ".IRA", 12, "KelInternetRelationRepasAliment"},
    {FichierInternetEvenement, ".IEV", 336, "KelInternetEvenement"},
    {FichierInternetRelationEvenementClasse, ".IEC", 12, "KelInternetRelationEvenementClasse"},
    {FichierInternetRelationEvenementGroupe, ".IEG", 12, "KelInternetRelationEvenementGroupe"},
    {FichierInternetRelationEvenementProfesseur, ".IEP", 12, "KelInternetRelationEvenementProfesseur"},
    {FichierPublicationSurInternet, ".PSI", 124, "KelPublicationSurInternet"},
}};

static_assert([] {
    for (uint32_t i = 0; i < NombreLignesRegistre; ++i)
        if (LignesRegistre[i].Numero != i + 1)
            return false;
    return true;
}(), "the rows are in their registration order");

// The unit of a place (the raw table until its own unit is registered).
// ligne: 1 .. 125 (std::out_of_range otherwise).
const OperationsTable &OperationsDeLigne(uint32_t ligne);
// Whether a place still holds its raw table (no unit of its own registered).
// ligne: 1 .. 125 (std::out_of_range otherwise).
bool LigneBrute(uint32_t ligne);
// Puts a unit at the place its description names; the tables of the unit
// it replaces are freed in every base first, then the unit installs its
// hooks. Call before the tables are created.
void InscrireTable(const OperationsTable &operations);
// Puts every unit of this folder at its place again (InscrireTable), so
// that each installs its hooks anew (a test may have replaced them).
void InscrireUnitesBase();
// The table of the current base at a place; nil when none.
TableIndexee TableDeLigne(uint32_t ligne);

// Saves the position of the unit at a place (whichever unit holds it) for
// the life of the guard.
class GardePositionLigne {
public:
    explicit GardePositionLigne(uint32_t ligne) : unite_(OperationsDeLigne(ligne)) { unite_.EmpilerPosition(); }
    ~GardePositionLigne() { unite_.DepilerPosition(); }
    GardePositionLigne(const GardePositionLigne &) = delete;
    GardePositionLigne &operator=(const GardePositionLigne &) = delete;

private:
    const OperationsTable &unite_;
};

// ---------------------------------------------------------------- all tables

// Frees / creates the table of the current base of every unit. Creating
// them also brings the list columns up to date, unless the loaded-bases set
// says that another base leads them.
void LibererToutesTables();
void CreerToutesTables();

// What creating the tables asks of units above this folder (each skipped
// while unset): the list columns rebuilt by their unit; and, from the
// global data module, whether the current base leads them (False when the
// loaded-bases set has a loaded base at index 0 and its current index is
// another base).
struct CrochetsToutesTablesBase {
    Crochet<void()> ReconstruireColonnesListes{"CrochetsToutesTables.ReconstruireColonnesListes"};
    Crochet<bool()> BaseMeneColonnes{"CrochetsToutesTables.BaseMeneColonnes"};
};
extern CrochetsToutesTablesBase CrochetsToutesTables;

// LibererToutesTables on base 0, the current base put back after.
void LibererToutesTablesBase0();
// Base 0 freed, then created again.
void ReinitialiserTablesBase0();
// Empties the registry and registers the 125 files in their order.
void DeclarerFichiersToutesTables();
// The default rows of every unit that has some, in the registration order
// (what a main server holds in a new base).
void CreerLignesParDefautToutesTables();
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
// The number of the record of the identifier on index 1 (0 for identifier
// 0, a nil table or none), the table left as it was.
uint32_t NumeroParIdentifiant(TableIndexee table, uint32_t identifiant);
// Identifier 0: True, left 0. Otherwise the teachers table is moved to no
// record, the identifier is translated while a merge runs (0 and False when
// that fails), then replaced by the record number of the record that holds
// it (0 and False when none); the table's current record is kept.
bool ConvertirIdentifiantEnNumero(uint32_t &identifiant, TableIndexee table);

// While a teacher's grade-book base is merged: translates an identifier of
// the table at that place into the base's own; False when it has none.
// Nil outside a merge.
using TraductionIdentifiant = bool (*)(uint32_t &identifiant, uint32_t ligne);
extern Crochet<bool(uint32_t &identifiant, uint32_t ligne)> TraductionFusion;

// The identifier sets a grade-book merge keeps per kind of record.
constexpr size_t NombreGenresSelectionIdentifiants = 123;
struct SelectionIdentifiants {
    std::array<EnsembleEntiers, NombreGenresSelectionIdentifiants> Ensembles;
};
// Frees every set of the block, then the block (nil afterwards); nothing
// for a nil block.
void LibererSelectionIdentifiants(std::unique_ptr<SelectionIdentifiants> &bloc);

// ---------------------------------------------------------------- modified-base mark

// After every local change of a table: the global data module's mark that
// the current base holds changes to save (nothing until one is installed).
void MarquerBaseModifiee();
// Installs the mark (an empty function removes it); answers the previous one.
std::function<void()> DefinirMarqueBaseModifiee(std::function<void()> marque);
