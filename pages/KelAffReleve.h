// The grade statement of a pupil for the current period context: one row
// per teaching service the pupil follows in a class, each with the pupil's
// average, the class's lowest and highest averages and the pupil's marks
// in the service's assessments, by date; the texts the statement page
// reads row by row.
//
// A computation reads the replica and changes nothing of it: it builds its
// own service summary (the summary in use before is given back as it was),
// its rows are its own, and every table position and the period context
// are given back as found. A family of subjects without a relation to the
// class's level counts as shown (nothing is created for it).
//
// Rows, in the display order: shown families first (with the grouping
// option off: the families' display rank, then the summary's order of the
// services; with it on: the grouping numbers and ranks of the services).
// Each row's marks read: the pupil's average, the class's lowest, the
// class's highest (both empty for the continuous year, which has none, so
// that the columns keep their places), then the marks by date. The mark
// columns are as many as the most marks of a row, and never more than
// NombreMaxColonnesNotesReleve (a row with more keeps its latest marks).
//
// Main thread only.
#pragma once

#include "foundation/Calendrier.h"
#include "foundation/Notes.h"

#include <cstdint>
#include <string>
#include <vector>

// The columns of marks of a statement, at most.
constexpr uint32_t NombreMaxColonnesNotesReleve = 60;
// The mark rows that come before the marks: the pupil's average, the
// class's lowest, the class's highest.
constexpr uint32_t NombreMoyennesReleve = 3;
// The kinds of the class extremes (NoteReleve::Genre).
constexpr int32_t GenreMoyenneInferieureReleve = -2;
constexpr int32_t GenreMoyenneSuperieureReleve = -1;
constexpr int32_t GenreNoteDevoirReleve = 0;
// The period kind of the continuous year (GenrePeriodeCourante).
constexpr uint8_t GenrePeriodeAnneeContinue = 1;

// One mark or average.
struct NoteReleve {
    // The class extremes, the period of the pupil's average, 0 for a mark.
    int32_t Genre = GenreNoteDevoirReleve;
    TDateTime Date = 0; // the assessment's date; 0 for the averages
    ValeurNote Bareme = NoteVingt;
    ValeurNote Valeur = NoteSansValeurFaible;
    bool EstDevoir = false;
    bool Bonus = false; // the assessment counts only marks above half its scale
    ValeurNote Coefficient = CoefficientUn;
    std::string Libelle; // the assessment's comment, 10 characters at most
};

// One row of the statement.
struct LigneReleve {
    uint32_t OrdreMetaMatiere = 0;
    uint32_t NumeroRegroupement = 0;
    uint32_t RangDansRegroupement = 0;
    uint32_t PositionSurMatiere = 0; // rank of its subject group, 0 for none
    bool Affichee = false;
    bool UniquementNotesSupA10 = false;
    // 1-based positions, in the summary, of the row's group parent (0 for
    // none) and of its own summary row.
    uint32_t PositionParent = 0;
    uint32_t PositionSynthese = 0;
    uint32_t NombreBaremesDifferents = 0;
    // The services of its summary row, of its group parent's row, and the
    // service its summary row refers to (record numbers, 0 for none).
    uint32_t Service = 0;
    uint32_t ServiceParent = 0;
    uint32_t ServiceReference = 0;
    // Averages first, then the marks by date.
    std::vector<NoteReleve> Notes;

    uint32_t NombreNotes() const { return static_cast<uint32_t>(Notes.size()); }
};

struct EtatReleve {
    uint32_t Classe = 0;
    uint32_t Eleve = 0;
    uint32_t NombreColonnesNotes = 0;
    bool AvecExtremes = false;
    bool AvecSousMatieres = false;
    bool AvecBaremesDifferents = false;
    std::vector<LigneReleve> Lignes;
    // The rows (indexes into Lignes) in the display order.
    std::vector<uint32_t> Ordre;
};

// The statement of the pupil (record number) in the class for the current
// period context (PeriodeCourante, GenrePeriodeCourante, FiltrePeriode).
EtatReleve CalculerReleve(uint32_t classe, uint32_t eleve);

// ---------------------------------------------------------------- texts of a row

// The subject label (of the service the row refers to, when it refers to one).
std::string MatiereLigneReleve(const LigneReleve &ligne);
// The teacher of the row's group parent: civility, one blank, name.
std::string ProfesseurLigneReleve(const LigneReleve &ligne);
// Empty for a group parent's row; else its sub-subject, or its subject.
std::string SousMatiereLigneReleve(const LigneReleve &ligne);
// The label of the row's subject group.
std::string SurMatiereLigneReleve(const LigneReleve &ligne);
// The n-th mark row (1-based) of the row; nullptr beyond its marks.
const NoteReleve *NoteLigneReleve(const LigneReleve &ligne, uint32_t n);
// The n-th mark as text ("" beyond the marks, for no value and for the
// no-mark codes), between parentheses when the mark does not count: an
// assessment that counts only marks above half its scale (a bonus, or a
// service that counts only those) and a mark not above half its scale.
std::string NoteColonneReleve(const LigneReleve &ligne, uint32_t n);
// The n-th mark's date as "dd/mm/yy"; "" for an average.
std::string DateColonneReleve(const LigneReleve &ligne, uint32_t n);
// The coefficient (when asked and not 1) and the scale ("/" and it, when
// not 20) of a mark, joined by " - "; "" for an average.
std::string CoefficientNoteReleve(const NoteReleve &note, bool avecCoefficient);
