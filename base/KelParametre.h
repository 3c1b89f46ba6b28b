// The per-base parameters: the calendar of the school year that the period
// bounds and the week helpers read, the open days and half-days, the time
// grid of the day with the labels of its slots, the establishment's
// identity, the logo information, the access blocks, the import suspension
// window; one block per base slot. Beside them, the base-wide options that
// travel in the base header, and the small time and calendar operations.
//
// The blocks that the base header copies as they stand (establishment,
// logo information, access rights, kept blocks) are held as their bytes, so
// that a base written back carries them unchanged; typed accessors read and
// write their fields.
#pragma once

#include "base/ToutesTables.h"
#include "foundation/Calendrier.h"
#include "foundation/Crochets.h"
#include "foundation/Cryptage.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// One slot label (24 bytes in the base header): string[5] "hhhmm", two
// filler bytes, the time of day, shown on screen, shown in print, six
// filler bytes (the fillers are carried as they came).
struct EntreeLibelleHoraire {
    char Libelle[6];
    uint8_t Remplissage1[2];
    double Heure;
    uint8_t AfficheEcran;
    uint8_t AfficheImpression;
    uint8_t Remplissage2[6];
};
static_assert(sizeof(EntreeLibelleHoraire) == 24);

// The time grid of the day (84 bytes in the base header).
struct TypeGrilleHoraire {
    uint32_t MinutesParPlace = 30;
    uint32_t PlacesParHeure = 2;
    uint32_t HeuresParJour = 10;
    uint32_t PlacesParJour = 20;
    uint32_t JoursParSemaine = 0;
    uint32_t PlacesParSemaine = 0;
    uint32_t PlacesParSemaineComplete = 140;
    uint32_t PlaceDemiJournee = 10; // first slot of the afternoon
    std::array<uint8_t, 52> TablePeriode{}; // one byte per week 1 .. 52
};
static_assert(sizeof(TypeGrilleHoraire) == 84);

// One half-day window of the import suspension (24 bytes).
struct CreneauSuspensionImport {
    uint8_t Actif = 0;
    std::array<uint8_t, 7> Remplissage{};
    double Debut = 0;
    double Fin = 0;
};
static_assert(sizeof(CreneauSuspensionImport) == 24);

// The import suspension (56 bytes).
struct TypeSuspensionImport {
    double DateFin = 0;
    std::array<CreneauSuspensionImport, 2> Creneaux{};
};
static_assert(sizeof(TypeSuspensionImport) == 56);

// An access block: a scrambled password and a 24-byte rights record (flag
// bytes 0 to 8, a u32 at 12, a u32 at 16, 4 more bytes).
struct TypeBlocAcces {
    BlocMotDePasse MotDePasse{};
    std::array<uint8_t, 24> Droits{};
};

constexpr size_t TailleBlocEtablissement = 950;
constexpr size_t TailleInfosLogo = 624;
constexpr size_t TailleEntreeLibelleHoraire = 24;

struct TypeParametresBase {
    // A text carried with the header (string[40]); the reset leaves it.
    std::string TexteEntete;
    // The 16 bytes that follow it in the header, carried as they came.
    std::array<uint8_t, 16> OctetsApresTexteEntete{};
    // First day of the school year; the year runs [PremiereDate, PremiereDate +
    // JoursAnneeScolaire].
    TDateTime PremiereDate = 0;
    // The grading window.
    TDateTime DateNotationDebut = 0;
    TDateTime DateNotationFin = 0;
    // [0] first day of trimester 2, [1] first day of trimester 3, [2] last
    // day of trimester 3, [3] first day of semester 2, [4] last day of semester 2.
    std::array<TDateTime, 5> TableauDate{};
    // Byte 2d + h: weekday d (Monday 0) and half-day h (0 morning) open.
    std::array<uint8_t, 14> DemiJournees{};
    // The establishment block (ChampEtablissement reads its fields).
    std::array<uint8_t, TailleBlocEtablissement> Etablissement{};
    // A second establishment name carried with the header (string[255]).
    std::string NomEtablissement;
    // By period system (1 trimesters, 2 semesters, 3 year): the chosen
    // period as its index in the cycle + 2.
    std::array<uint32_t, 5> ChoixParNotation{0, 2, 2, 1, 0};
    // One byte per weekday, Monday first: 1 = open.
    std::array<uint8_t, 7> JoursOuvres{};
    TypeGrilleHoraire Grille;
    // (slots per day + 1) labels each: the start and the end of every slot.
    std::vector<EntreeLibelleHoraire> LibellesDebut;
    std::vector<EntreeLibelleHoraire> LibellesFin;
    std::array<uint8_t, TailleInfosLogo> InfosLogo{};
    TypeBlocAcces Acces1;
    TypeBlocAcces Acces2;
    // "2025-2026" (string[12]).
    std::string AnneeScolaire;
    // Carried with the header, not interpreted.
    std::array<uint8_t, 16> BlocConserve{};
    // The base's option block: byte OctetOptionSms offers SMS to the parents.
    std::array<uint8_t, 24> BlocConserve2{};
    TypeSuspensionImport SuspensionImport;
    uint64_t DateConservee = 0; // 8 bytes carried as they came
    TDateTime DerniereSauvegarde = 0;
    uint64_t DateConservee2 = 0;
    // Identifiers of the letter templates (absences, lateness) and SMS
    // templates (absences, lateness) for an unknown reason; 0 = none.
    std::array<uint32_t, 4> ModelesMotifInconnu{};
    // One byte per weekday, Monday first.
    std::array<uint8_t, 7> JoursRepas{1, 1, 1, 1, 1, 1, 1};
};

// The byte of the option block (BlocConserve2) that offers SMS to the
// parents: their account page then shows and takes their mobile number.
constexpr size_t OctetOptionSms = 1;

extern std::array<TypeParametresBase, NombreBases> ParametresBase;
inline TypeParametresBase &ParametresCourants() { return ParametresBase[BaseCourante]; }

// The weekday that starts a week, 1 = Sunday ... 7 = Saturday (2, Monday, by default).
extern uint32_t PremierJourDeLaSemaine;
// Per base: the first date moved back to the first weekday.
extern std::array<TDateTime, NombreBases> DebutPremiereSemaine;

// ---------------------------------------------------------------- establishment block

// The fields of the establishment block, by offset and capacity.
enum class ChampEtablissementBase : uint8_t {
    Nom, Adresse, CodePostal, Ville, Academie, Departement, TelSecretariat, TelScolarite, Fax, Numero, Email,
    AdresseHttp,
};
struct PlaceChampEtablissement {
    uint16_t Offset;
    uint16_t Capacite; // string[Capacite]
};
PlaceChampEtablissement PlaceDuChampEtablissement(ChampEtablissementBase champ);
std::string ChampEtablissement(const TypeParametresBase &parametres, ChampEtablissementBase champ);
// The text is cut to the field's capacity.
void DefinirChampEtablissement(TypeParametresBase &parametres, ChampEtablissementBase champ, std::string_view texte);

// ---------------------------------------------------------------- base-wide options

// Process-wide values that travel in the base header; names after the
// commands that set them. The unnamed ones are carried, not interpreted.
struct TypeOptionsBase {
    uint16_t MotOption5 = 0;
    uint8_t GenreLumavoParDefaut = 0;   // CM_MODIFIER_GENRELUMAVOPARDEFAUT (not reset)
    uint32_t EcartLumavoHaut = 0;       // CM_MODIFIER_ECARTLUMAVOHAUT (not reset)
    uint32_t EcartLumavoBas = 0;        // CM_MODIFIER_ECARTLUMAVOBAS (not reset)
    uint8_t OctetOption9 = 0;
    uint8_t NomFichierDos = 0;          // CM_MODIFIER_NOMFICHIERDOS
    uint8_t OctetOption11 = 2;          // 0 is read as 2
    uint8_t OctetOption12 = 0;
    uint8_t OctetOption13 = 0;
    uint8_t CompressionFichierDeNotes = 1; // CM_MODIFIER_OPTION_COMPRESSION_FICHIER_DE_NOTES
    uint8_t AfficherMoyenneGenerale = 1;   // CM_MODIFIER_AFFICHERMOYENNEGENERALE
    uint8_t ImpMoyenneGenerale = 1;        // CM_MODIFIER_IMPMOYENNEGENERALE
    uint8_t DjBruteBulletin = 1;           // CM_MODIFIER_DJBRUTEBULLETIN
    uint32_t MotOptionConserve = 0;        // word 18 of the header
    uint8_t GeleParametreGrille = 0;       // CM_MODIFIER_GELEPARAMETREGRILLE
    uint8_t OctetOption21 = 0;             // written, never read (0 after a read)
    uint8_t ReglementAbsenceAuto = 0;      // CM_MODIFIER_REGLEMENT_ABSENCE_AUTO (not reset)
    uint8_t AfficherResultatRegroupement = 0; // CM_MODIFIER_AFFICHER_RESULTAT_REGROUPEMENT (0 at start-up)
    uint8_t ArrondiGeneralBrevet = 0;      // CM_MODIFIER_ARRONDIGENERALBREVET (not reset)
    uint8_t SystemePeriodesParDefaut = 1;  // of new classes: 1 trimesters, 2 semesters, 3 year
    uint8_t ActiviteFiliere = 1;           // CM_MODIFIER_ACTIVITE_FILIERE
    uint8_t SaisieAbsenceProf = 0;         // CM_MODIFIER_SAISIE_ABSENCE_PROF (not reset)
    uint8_t BrevetMoyenne = 0;             // CM_MODIFIER_BREVETMOYENNE
    uint8_t BrevetApp = 0;                 // CM_MODIFIER_BREVETAPP
    std::array<uint8_t, 19> ParamImpBulletin{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    std::array<uint8_t, 6> ParametreReleve{};  // CM_MODIFIER_PARAMETRE_RELEVE
    uint32_t OptionConservee = 5;          // the 4-byte option of the header (not reset)
};
extern TypeOptionsBase OptionsBase;

// The default service settings (CM_MODIFIER_PARAM_SERVICE_PAR_DEFAUT), one
// block for the program; InitialiserParametresServiceParDefaut sets them.
extern std::array<uint8_t, 9> ParametresServiceParDefaut;
void InitialiserParametresServiceParDefaut();

// The teacher whose base this is, from the header (0 for a whole-school
// base), and whether it is one.
extern uint32_t ProfesseurDeLaBase;
extern bool BaseDeProfesseur;

// The acting teacher: a record number of the teachers table, 0 for none,
// and whether that teacher is a principal teacher of a class.
extern uint32_t ProfesseurCourant;
extern bool ProfesseurCourantPrincipal;
void InitialiserProfesseurCourant();

// While a teacher's grade-book base is merged: the merge is under way, and
// the logo is not to be loaded. Set by the merge.
extern bool FusionBaseEnCours;
extern bool FusionSansLogo;

// ---------------------------------------------------------------- calls to other units

// What the parameters ask of units that stand above this folder; each is
// skipped while unset.
struct CrochetsParametresBase {
    Crochet<bool(TDateTime date)> EstJourFerie{"CrochetsParametres.EstJourFerie"};
    Crochet<void()> LibererEnsemblesHebdomadaires{"CrochetsParametres.LibererEnsemblesHebdomadaires"};
    // Replace the commands CM_MODIFIER_PREMIEREDATE and
    // CM_MODIFIER_ANNEESCOLAIRE when a change is asked through the commands.
    Crochet<void(TDateTime date)> ModifierPremiereDate{"CrochetsParametres.ModifierPremiereDate"};
    Crochet<void(std::string_view annee)> ModifierAnneeScolaire{"CrochetsParametres.ModifierAnneeScolaire"};
    // The absences unit: its current week and default windows after a new first date.
    Crochet<void()> RecalculerSemaineAbsences{"CrochetsParametres.RecalculerSemaineAbsences"};
    Crochet<void(TDateTime ancienne, TDateTime nouvelle)> DecalerEleves{"CrochetsParametres.DecalerEleves"};
    // Given the previous week-aligned first date.
    Crochet<void(TDateTime ancienDebutSemaine)> DecalerAbsences{"CrochetsParametres.DecalerAbsences"};
    Crochet<void(TDateTime ancienDebutSemaine)> DecalerRetards{"CrochetsParametres.DecalerRetards"};
    Crochet<void(TDateTime ancienDebutSemaine)> DecalerPunitions{"CrochetsParametres.DecalerPunitions"};
    // After CM_MODIFIER_ACTIVITE_FILIERE changed the option (either way):
    // the list columns follow it.
    Crochet<void()> ActiviteFiliereModifiee{"CrochetsParametres.ActiviteFiliereModifiee"};
    // The lessons unit: deletes every lesson that overlaps a half-day (0
    // morning, 1 afternoon) of an open weekday (Monday = 0); the lessons
    // count their days from the grid's first weekday, which that unit knows.
    Crochet<void(uint32_t jourSemaine, uint8_t demiJournee)>
        SupprimerCoursDemiJournee{"CrochetsParametres.SupprimerCoursDemiJournee"};
};
extern CrochetsParametresBase CrochetsParametres;

// ---------------------------------------------------------------- operations

// The reset that precedes every base read (also once at start-up).
void ReinitialiserParametresBase();
// Open days Monday to Saturday; both half-days of every open day, except
// (when asked) the afternoons of Wednesday and Saturday.
void InitialiserDemiJournees(bool fermerMercrediSamediApresMidi);
// The default time grid; with remplirSemaines the week table gets w mod 2.
void InitialiserGrille(bool remplirSemaines);
void InitialiserInfosLogo();
void InitialiserBlocsAcces();
void InitialiserSuspensionImport();

// first date <= date <= first date + JoursAnneeScolaire, an open weekday, and no holiday.
bool EstJourScolaire(TDateTime date);
uint32_t NombreJoursOuvres();
// slot < slots per day: its start label; slot = slots per day: the end label
// of the last slot; empty otherwise.
std::string LibelleHoraireCreneau(uint32_t creneau);
// "08h30".
std::string FormaterHeure(TDateTime heure);
// Splits "hhhmm" at its first 'h' (no 'h': all hours, 0 minutes); a part
// that is no integer gives 0 and 0.
void DecomposerLibelleHeure(std::string_view libelle, int32_t &heures, int32_t &minutes);
TDateTime HeureDeLibelle(std::string_view libelle);
// The first slot (0 .. slots per day) whose start is at or after the time
// of day of the argument; slots per day when none.
uint32_t PlaceDeHeure(TDateTime heure);
// "8h30" becomes "08h30"; a 5-character text gets 'h' as its third character.
void CompleterHeureDeuxChiffres(std::string &texte, std::string &resultat);
// Both label arrays, (slots per day + 1) entries, filled from 08:00.
void CreerLibellesHoraires();
// Start entry i at start + i x (60 div slots per hour) minutes, end entry i
// one step later; nothing while slots per hour is 0.
void RemplirLibellesHoraires(TDateTime debut);
void LibererLibellesHoraires();
// DebutPremiereSemaine := the first date moved back to the first weekday.
void CalerPremierJourSemaine();
// A new first date with its consequences (see the .cpp).
void ModifierPremiereDateComplete(bool toujoursRenommer, bool decalerEleves, bool decalerSuivis, TDateTime date,
                                  bool viaCommandes);
// When the first date moves, the absences, the exclusions from lessons and
// the lateness move their places onto the new grid; one whose new place
// (an absence's start) is after the first place of day JoursPlacesGardees
// of the grid is deleted. That place, the last kept, is
// JoursPlacesGardees x places per day of the current base's grid.
inline constexpr int64_t JoursPlacesGardees = 364;
int64_t DernierePlaceGardee();
