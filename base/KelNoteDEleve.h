// Pupils' marks: one record per pupil and assessment holding the grade
// value obtained, or a special code (-3 absent, -4 exempted, -5 not
// graded, -6 unfit, -7 not handed in). A mark has no identifier: it is
// known by its (assessment, pupil) pair in memory and by its file position
// in the commands and the main server's orders.
//
// A whole grid of marks typed on the web goes to the main server as one
// command (CreerModifierTableauNotesDEleve); its count is checked against
// its bytes before anything is sent or applied.
#pragma once

#include "base/EntityTable.h"
#include "foundation/Calendrier.h"
#include "foundation/Notes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct EnregistrementNoteDEleve {
    uint32_t PositionDansFichier;
    uint16_t Valeur;  // ValeurNote
    uint32_t Eleve;   // record numbers, 0 when unknown
    uint32_t Devoir;
};

struct DescripteurNoteDEleve {
    using Enregistrement = EnregistrementNoteDEleve;
    using E = EnregistrementNoteDEleve;
    static constexpr uint32_t Ligne = FichierNoteDEleve;
    static constexpr uint8_t Module = 0x34;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Entier(CHAMP(E, Valeur), 0),
        Inutilise(2, 2),
        Reference(CHAMP(E, Eleve), 4, FichierEleve),
        Reference(CHAMP(E, Devoir), 8, FichierDevoir),
    };
    enum : int32_t { IndexDevoirEleve = 1, IndexEleveDevoir, IndexPosition };
    static constexpr IndexEntite Index[] = {
        {true, {Cle(CHAMP(E, Devoir), ComparaisonCardinaux), Cle(CHAMP(E, Eleve), ComparaisonCardinaux)}},
        {false, {Cle(CHAMP(E, Eleve), ComparaisonCardinaux), Cle(CHAMP(E, Devoir), ComparaisonCardinaux)}},
        ClePositionFichier,
    };
    // CM_CREER_NOTE_D_ELEVE: [0] value, [4] pupil, [8] assessment, [12]
    // update-statistics flag, three unused bytes.
    static constexpr SegmentArguments ArgumentsCreation[] = {{0, 0, 12}};
    static constexpr uint32_t TailleArgumentsCreation = 16;
    // The marks of the memberships: counted between dates, deleted with a group.
    static void Inscrire();
};
using TableNoteDEleve = EntityTable<DescripteurNoteDEleve>;

// One item of a grid of marks (record numbers, for the builder).
struct ItemNoteDEleve {
    ValeurNote Valeur = 0;
    uint32_t Eleve = 0;
    uint32_t Devoir = 0;
};
// The item as the grid carries it (identifiers).
struct ItemTableauNotes {
    ValeurNote Valeur = 0;
    uint32_t IdentifiantEleve = 0;
    uint32_t IdentifiantDevoir = 0;
};
inline constexpr size_t TailleItemTableauNotes = 12;
inline constexpr size_t TailleEnteteTableauNotes = 4;

// ---------------------------------------------------------------- commands

// Both records must exist; a second mark of the pair is refused. With the
// flag the assessment's statistics follow. True when created (then current).
bool CreerNoteDEleve(ValeurNote valeur, uint32_t eleve, uint32_t devoir, bool statistiques);
// The current mark's value: the same value sends nothing and answers False.
bool ModifierValeurNoteDEleve(ValeurNote valeur, bool statistiques);
// The current mark deleted; True when done.
bool SupprimerNoteDEleve(bool statistiques);
// The grid block: u32 count, then count items of 12 bytes (value, two
// unused bytes, pupil identifier, assessment identifier).
std::string ConstruireTableauNotesDEleve(const std::vector<ItemTableauNotes> &items);
// The items of a block whose count matches its bytes exactly; False
// (nothing read) otherwise.
bool LireTableauNotesDEleve(std::string_view bloc, std::vector<ItemTableauNotes> &items);
// A whole grid in one command; a block whose count does not match its
// bytes is refused (False, nothing sent). Through the main server, its
// status; locally, item by item (unknown pupils and assessments skipped;
// absent: created; -2: deleted, or nothing when there is no mark; else the
// value set), then each assessment's statistics once: True when an item
// was applied.
bool CreerModifierTableauNotesDEleve(std::string_view bloc);
// The mark at that file position made current.
bool ChercherNoteDEleveParPosition(uint32_t position);
// The mark of (assessment, pupil) made current.
bool ChercherNoteDEleve(uint32_t devoir, uint32_t eleve);

// ---------------------------------------------------------------- walkers

// The marks of the current assessment / of the current pupil; positions kept.
bool ParcourirNotesDuDevoir(const RappelParcours &rappel);
bool ParcourirNotesDuDevoirNumero(uint32_t devoir, const RappelParcours &rappel);
bool ParcourirNotesDeLEleve(const RappelParcours &rappel);
bool ParcourirNotesDeLEleveNumero(uint32_t eleve, const RappelParcours &rappel);
// The current pupil's marks whose assessment is dated in [debut, fin]
// (none when fin is 0).
bool ParcourirNotesDeLEleveEntreDates(const RappelParcours &rappel, TDateTime debut, TDateTime fin);
// Their number for a pupil; from 0 to the open end every mark counts,
// whether its assessment is found or not.
uint32_t CompterNotesDeLEleveEntreDates(uint32_t eleve, TDateTime debut, TDateTime fin);
inline constexpr TDateTime FinToutesNotes = 9.223372036854775807e18;

// ---------------------------------------------------------------- predicates on the current pupil and assessment

bool EleveANoteDevoir();
bool EleveANoteValideDevoir();
bool EleveAbsentDevoir();
bool EleveDispenseDevoir();
bool EleveNonNoteDevoir();
bool EleveInapteDevoir();
bool EleveNonRenduDevoir();
bool EleveANoteDevoirClasse(uint32_t classe);
// The pupil of the current mark was in the class (record number) at the
// date of the mark's assessment; positions kept.
bool NoteDEleveDeLaClasse(uint32_t classe);
// The marks of an assessment given by the pupils who were in the class at
// its date deleted.
void SupprimerNotesDuDevoirDeLaClasse(uint32_t devoir, uint32_t classe, bool statistiques);
// Walker callback: the current mark added to the series (coefficient 1.00,
// scale 20.00).
RappelParcours AjouterNoteDEleveASerie(SerieNotes &serie);
