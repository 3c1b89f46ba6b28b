// The commands that change the per-base parameters and the base-wide
// options, and the dispatchers of the same commands when the main server
// pushes them.
//
// Every command answers a byte: 0 when nothing changed (the value equals the
// stored one, for the commands that test it, or the value is refused), 1
// when applied here, else the status of the request to the main server.
// With `local` False and changes going through the main server, the command
// sends its argument block (the same block the main server pushes) and waits;
// the stored value changes only through what the main server sends back.
// Otherwise the value is stored in the current base, between the local
// modification bracket, and the base is marked modified.
//
// Values that the rest of the program divides by or indexes with are checked
// before anything is sent or stored: indexes of the period dates, grading
// choices, label arrays and slots; a zero minutes per slot, slots per hour,
// hours per day or slots per day; more slots a day than a label block
// carries (144). A refused value answers 0.
//
// Dispatchers (code, request parameter, argument block, its size) answer 1
// for every code of their module that they know, 0 for any other. A block
// shorter than its command's block, or an index out of range, changes
// nothing and writes one journal line.
#pragma once

#include "base/KelParametre.h"
#include "foundation/Commandes.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

// The largest number of slots a day: the label arrays travel as 145 entries.
constexpr uint32_t PlacesParJourMaximum = 144;
constexpr size_t EntreesBlocLibelles = PlacesParJourMaximum + 1;
constexpr size_t TailleBlocLibelles = 3488;
constexpr size_t OffsetAncienneTailleLibelles = EntreesBlocLibelles * TailleEntreeLibelleHoraire;
// The two label arrays of the slot-label commands.
enum TableauLibelles : uint8_t { LibellesDebutHeure = 0, LibellesFinHeure = 1 };
// The import-suspension windows, as the request parameter names them.
enum DemiJourneeSuspension : uint32_t { SuspensionMatin = 1, SuspensionApresMidi = 2 };
constexpr size_t NombreTableauDate = 5;
constexpr size_t NombreChoixParNotation = 5;

// ---------------------------------------------------------------- base parameters
uint8_t ModifierPremiereDate(TDateTime date, bool local);
uint8_t ModifierNomEtablissement(std::string_view nom, bool local);
// A closed half-day of an open weekday, while the grid is frozen, deletes
// the lessons of that half-day here (not sent to the main server).
uint8_t ModifierDemiJournees(const std::array<uint8_t, 14> &demiJournees, bool local);
uint8_t ModifierAnneeScolaire(std::string_view annee, bool local);
uint8_t ModifierJoursOuvres(const std::array<uint8_t, 7> &jours, bool local);
uint8_t ModifierDateNotationDebut(TDateTime date, bool local);
uint8_t ModifierDateNotationFin(TDateTime date, bool local);
uint8_t ModifierTableauDate(uint8_t index, TDateTime date, bool local);
uint8_t ModifierChoixParNotation(uint8_t index, uint32_t valeur, bool local);
uint8_t ModifierGeleParametreGrille(uint8_t valeur, bool local);
uint8_t ModifierPremierJourDeLaSemaine(uint32_t jour, bool local);
uint8_t ModifierDateFinSuspensionImport(TDateTime date, bool local);
uint8_t ModifierCreneauxSuspensionImport(uint32_t demiJournee, const CreneauSuspensionImport &creneau, bool local);
// The four templates for an unknown reason, by record number of their
// table (0 = none); the identifier of that record is stored.
enum ModeleMotifInconnu : uint8_t { LettreAbsenceMotifInconnu, LettreRetardMotifInconnu, SmsAbsenceMotifInconnu,
                                    SmsRetardMotifInconnu };
uint8_t ModifierModeleMotifInconnu(ModeleMotifInconnu modele, uint32_t numero, bool local);
uint8_t ModifierJoursRepas(const std::array<uint8_t, 7> &jours, bool local);

// ---------------------------------------------------------------- establishment block
// The text is cut to 30 characters for the department, else to the field.
uint8_t ModifierInfosEtablissement(ChampEtablissementBase champ, std::string_view texte, bool local);

// ---------------------------------------------------------------- slot labels
// The start (or end) label array becomes (slots per day + 1) entries taken
// from `entrees` (missing ones cleared). Pushed by the main server and for a
// user other than "SPR", the operator is told the grid changed.
uint8_t ModifierLibellesHeure(TableauLibelles tableau, const std::vector<EntreeLibelleHoraire> &entrees,
                              uint32_t ancienneTaille, bool local);
uint8_t ModifierHoraireLibelleHeure(uint8_t tableau, uint32_t place, std::string_view libelle, TDateTime heure,
                                    bool local);
uint8_t ModifierVisibleEcranLibelleHeure(uint8_t tableau, uint32_t place, uint8_t valeur, bool local);
uint8_t ModifierVisibleImpressionLibelleHeure(uint8_t tableau, uint32_t place, uint8_t valeur, bool local);

// ---------------------------------------------------------------- time grid
enum class ChampGrille : uint8_t {
    MinutesParPlace, PlacesParHeure, HeuresParJour, PlacesParJour, JoursParSemaine, PlacesParSemaine,
    PlacesParSemaineComplete, PlaceDemiJournee,
};
uint8_t ModifierGrille(ChampGrille champ, uint32_t valeur, bool local);
uint8_t ModifierTablePeriode(const std::array<uint8_t, 52> &table, bool local);

// ---------------------------------------------------------------- options
// The one-byte options and the two u32 ones, by their command code; a code
// of another option answers 0.
uint8_t ModifierOptionOctet(CodeCommande code, uint8_t valeur, bool local);
uint8_t ModifierOptionEntier(CodeCommande code, uint32_t valeur, bool local);
uint8_t ModifierParamImpBulletin(const std::array<uint8_t, 19> &valeur, bool local);
uint8_t ModifierParamServiceParDefaut(const std::array<uint8_t, 9> &valeur, bool local);
uint8_t ModifierParametreReleve(const std::array<uint8_t, 6> &valeur, bool local);

// ---------------------------------------------------------------- pushed requests
uint8_t ExecuterRequeteParametres(CodeCommande code, uint32_t parametre, const uint8_t *bloc, uint32_t taille);
uint8_t ExecuterRequeteEtablissement(CodeCommande code, uint32_t parametre, const uint8_t *bloc, uint32_t taille);
uint8_t ExecuterRequeteLibellesHoraires(CodeCommande code, uint32_t parametre, const uint8_t *bloc,
                                        uint32_t taille);
uint8_t ExecuterRequeteGrille(CodeCommande code, uint32_t parametre, const uint8_t *bloc, uint32_t taille);
uint8_t ExecuterRequeteOptions(CodeCommande code, uint32_t parametre, const uint8_t *bloc, uint32_t taille);
