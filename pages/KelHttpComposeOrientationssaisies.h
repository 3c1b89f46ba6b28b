// The orientation wishes of a pupil (parents' page kind 7,
// "orientationsaisie"; the teachers see the same page, read only, through
// KelHttpComposeVarlixOrientations.h).
//
// During the dates its class sets, a family types up to four ranked wishes
// (orientation, speciality, option, comment) at the first step (provisional)
// and again at the second (definitive); the page also shows what the
// school answered once the class publishes it.
//
// The phase (0 to 6) of a pupil comes from the reference date (today within
// the school year) and the orientation calendar of his class at that date
// (six dates, in chronological order date 1 <= date 2 < date 5 <= date 3
// <= date 4 < date 6, and three flags: wishes taken on the web, answers of
// the first step published, answers of the second step published):
//   before date 1: 0; dates 1 to 2: 1 (first entry open); up to date 5: 2;
//   up to date 3: 3; dates 3 to 4: 4 (second entry open); up to date 6: 5;
//   after: 6. A class on the year has one entry, dates 3 to 4, phase 1, and
//   is in phase 0 before it.
// The step of a posted set of wishes comes from the phase, never from the
// post: step 1 in phase 1 (step 2 for a class on the year), step 2 in
// phase 4. A post outside phases 1 and 4, or for a class that takes no web
// wishes, gets a refusal page; each wish must name an orientation of the
// pupil's level, a speciality of that orientation and an option of that
// speciality (or nothing), or the whole post is a data error. The writer
// checks all of it again when it applies the entry
// (ControlerSaisieOrientations).
//
// Main thread only, inside a composition; table positions are kept.
#pragma once

#include "foundation/Calendrier.h"
#include "http/entries/BufferRequetesVarento.h"
#include "http/entries/ContratPage.h"

#include <array>
#include <cstdint>
#include <string>

// Phases of the orientation calendar.
enum PhaseOrientation : uint32_t {
    PhaseAvantSaisie = 0,
    PhasePremiereSaisie = 1,
    PhaseApresPremiereSaisie = 2,
    PhaseAvantSecondeSaisie = 3,
    PhaseSecondeSaisie = 4,
    PhaseApresSecondeSaisie = 5,
    PhaseTerminee = 6,
};
// The steps of the families' wishes and of the school's answers.
enum EtapeOrientation : uint8_t {
    EtapeVoeuxProvisoires = 1,
    EtapeVoeuxDefinitifs = 2,
    EtapeReponsePremiere = 3,
    EtapeReponseSeconde = 4,
    EtapeReponseDefinitive = 5,
};
// The step texts of a queued entry: the first step, and the second.
extern const char TexteEtapeProvisoire[];  // "CO_DemandeFamilleT2"
extern const char TexteEtapeDefinitive[]; // "CO_DemandeFamilleT3"
constexpr uint32_t RangsVoeux = 4;

struct TPhaseOrientation {
    uint32_t Classe = 0;   // the pupil's class at the reference date (0: none)
    uint8_t Systeme = 0;   // its period system
    uint32_t Phase = PhaseTerminee;
    bool F1 = false, F2 = false, F3 = false;
    // Dates 1 to 6 of the class, in their order in the record.
    std::array<TDateTime, 6> Dates{};
};

// Today, not before the first day of the school year nor after its last.
TDateTime DateReferenceOrientations();
// The phase of a pupil (record number) at the reference date. The teachers'
// space always sees phase 6 with the three flags.
TPhaseOrientation PhaseOrientationsEleve(uint8_t espace, uint32_t eleve);
// The level of the pupil's class at the reference date (0: none).
uint32_t NiveauOrientationEleve(uint32_t eleve);

// The step an entry of this phase writes; 0 outside phases 1 and 4 or when
// the class takes no web wishes.
uint8_t EtapeSaisieOrientations(const TPhaseOrientation &phase);

// One posted rank: orientation, speciality, option and comment.
struct TVoeuOrientation {
    uint32_t Orientation = 0, Specialite = 0, Option = 0;
    std::string Commentaire;
};
// Reads a posted set of wishes: the step text (read and dropped), then
// four records "A@£B@£C@£comment", each followed by "^%", then only the
// filling of the sealed text. False when a record is missing, a number is
// not a number of 0 or more, a comment holds "@£" (a field too many) or a
// control character (a NUL anywhere in the post), is longer than a comment
// keeps, or a record more follows (a comment that held "^%"):
// the whole post is refused, `motif` says why, for the parent.
bool ExtraireVoeuxOrientation(std::string texte, std::array<TVoeuOrientation, RangsVoeux> &voeux,
                              std::string *motif = nullptr);
// A wish names an orientation of the level (or none, with nothing else), a
// speciality of that orientation, an option the speciality offers;
// `motif` says what does not hold.
bool VoeuDuCatalogue(uint32_t niveau, const TVoeuOrientation &voeu, std::string &motif);

// The data builders: the wishes list of the page, the scripts of the
// entry (catalogue of the level, wishes that may still be changed), the
// last fields of the frame page.
TChaineDonneesPage DonneesVoeuxOrientation(uint32_t eleve, const TPhaseOrientation &phase);
Script ScriptCatalogueOrientations(uint32_t niveau);
Script ScriptVoeuxModifiables(uint32_t eleve, const TPhaseOrientation &phase);

// The pages. The detail page of either space, for a pupil identifier; the
// context's action 1 posts the wishes (parents only).
TResultatPage ComposerPageOrientationsSaisies(const TContextePage &contexte, uint8_t espace, uint32_t identifiantEleve,
                                              uint32_t action);
TResultatPage ComposerCadreOrientationsSaisies(const TContextePage &contexte);
TResultatPage ComposerPageOrientationsSaisiesParent(const TContextePage &contexte);

// The writer's check of a queued set of wishes (1/9), against the base as
// it is when the entry is applied: the pupil, the phase and its step, the
// level's catalogue, the base open to web entries.
bool ControlerSaisieOrientations(const TypeEnregistrementRequeteHttp &requete, std::string &motif);
