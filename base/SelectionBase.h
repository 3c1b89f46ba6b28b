// Selection records and the header info block.
//
// Two process-wide records hold, as number sets, every selectable class,
// group, level, boarding regime and the other choices of list criteria;
// they are rebuilt whenever such a row is created. The header info block is
// two records that the base header carries between the base options and the
// identifier counters.
#pragma once

#include "foundation/Calendrier.h"
#include "foundation/Crochets.h"
#include "foundation/LongSet.h"
#include "foundation/Octets.h"

#include <cstdint>
#include <functional>
#include <string>

// ---------------------------------------------------------------- selection records

struct TypeSelection {
    uint8_t Marqueur = 0;
    EnsembleEntiers Classes;   // every class whose name is not empty
    EnsembleEntiers Groupes;   // every group whose name is not empty
    EnsembleEntiers Niveaux;   // every level
    EnsembleEntiers Regimes;   // 0 and every boarding regime
};

struct TypeCriteresSelection {
    uint8_t Marqueur = 0;
    EnsembleEntiers Classes;
    EnsembleEntiers Groupes;
    EnsembleEntiers Niveaux;
    EnsembleEntiers Regimes;        // 0 and every boarding regime
    EnsembleEntiers Enumerations;   // 0 and every entry of enumeration kind 3
    EnsembleEntiers Etablissements; // 0 and every establishment, in code order
    EnsembleEntiers Matieres1;      // 0 and every subject
    EnsembleEntiers Matieres2;
    EnsembleEntiers Matieres3;
    uint8_t Choix1 = 0, Choix2 = 0, Choix3 = 0, Choix4 = 0, Choix5 = 0;
    uint16_t AnneeNaissanceMax = 0;  // the latest birth year of all pupils, at least 1900
    uint16_t AnneeNaissanceMin = 0;  // the earliest, at most 2100
    uint16_t AnneeNaissanceMax2 = 0; // second copies
    uint16_t AnneeNaissanceMin2 = 0;
};

extern TypeSelection SelectionParDefaut;
extern TypeCriteresSelection CriteresSelection;

// Set by the units of classes, levels and groups while they create their
// default rows: both fill operations then do nothing.
extern bool CreationDefautsEnCours;
// Sets it for its life, then puts back the value it found.
class GardeCreationDefauts {
public:
    GardeCreationDefauts() : avant_(CreationDefautsEnCours) { CreationDefautsEnCours = true; }
    ~GardeCreationDefauts() { CreationDefautsEnCours = avant_; }
    GardeCreationDefauts(const GardeCreationDefauts &) = delete;
    GardeCreationDefauts &operator=(const GardeCreationDefauts &) = delete;

private:
    bool avant_;
};

// Where the sets come from. Each filler adds record numbers to the set it is
// given (in the order the set needs); an unset filler adds nothing (its
// table is not built). The levels are read here from their own table.
struct SourcesSelectionBase {
    Crochet<void(EnsembleEntiers &)> ClassesNommees{"SourcesSelection.ClassesNommees"};
    Crochet<void(EnsembleEntiers &)> GroupesNommes{"SourcesSelection.GroupesNommes"};
    Crochet<void(EnsembleEntiers &)> Regimes{"SourcesSelection.Regimes"};
    Crochet<void(EnsembleEntiers &)> EnumerationsGenre3{"SourcesSelection.EnumerationsGenre3"};
    Crochet<void(EnsembleEntiers &)> EtablissementsParCode{"SourcesSelection.EtablissementsParCode"};
    Crochet<void(EnsembleEntiers &)> Matieres{"SourcesSelection.Matieres"};
    // Calls back with the birth year of every pupil.
    Crochet<void(const std::function<void(int annee)> &)> AnneesNaissance{"SourcesSelection.AnneesNaissance"};
};
extern SourcesSelectionBase SourcesSelection;

void RemplirSelection(TypeSelection &selection);
void InitialiserCriteresSelection(TypeCriteresSelection &criteres);
// Both records, as every creation of a class, group or level does.
void RemplirSelectionsParDefaut();

// ---------------------------------------------------------------- header info block

struct TypeInfosEnTete1 {
    uint8_t Drapeau = 0;
    uint32_t Valeur = 0;
    std::string Repertoire;
    TDateTime Date = 0;
};

struct TypeInfosEnTete2 {
    uint8_t Drapeau = 0;
    TDateTime Date1 = 0;
    uint32_t Valeur = 0;
    std::string Repertoire;
    TDateTime Date2 = 0;
};

extern TypeInfosEnTete1 InfosEnTete1;
extern TypeInfosEnTete2 InfosEnTete2;

void ViderBlocInfosEnTete();
// Both records in stream order; each directory loses its surrounding
// characters of code 32 or less, and one that does not exist on this
// machine keeps the value held before. False, nothing changed, when a
// length runs past the bytes (the reader is then failed).
bool LireBlocInfosEnTete(LecteurOctets &lecteur);
// The same into the records given (their directories are the values held).
bool LireBlocInfosEnTete(LecteurOctets &lecteur, TypeInfosEnTete1 &infos1, TypeInfosEnTete2 &infos2);
void EcrireBlocInfosEnTete(EcrivainOctets &ecrivain);
