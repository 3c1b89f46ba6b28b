// What one pupil's report card shows for one period: one line per subject
// service of the pupil (its sub-subjects as cells of the line), the values
// of every cell (the averages of the pupil and of the class, the lowest and
// highest, the annual and previous-period averages, the rank, coefficient,
// hours, grade counts, teachers, appreciations and evolution), the general
// averages and rank, the absence and lateness figures and the orientation
// entries, computed from the replica and driven by the class's report-card
// layout for the period; and the texts the report-card table prints.
//
// One TEtatBulletin per composition: PreparerBulletinEleve fills it for the
// current period context (PeriodeCourante, GenrePeriodeCourante,
// SystemePeriodesCourant, FiltrePeriode, which the caller sets) and answers
// False when the pupil, the class or the period is not in the base. The
// connected teacher is the one of the request (0 for the parents' pages):
// unless he leads the class or his profile lets him, the appreciations of
// his colleagues print as "*".
//
// Nothing here writes the replica; every table position and the period
// context are given back as found. Main thread only.
#pragma once

#include "base/KelBulletin.h"
#include "foundation/Notes.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t NombreBlocsAppreciation = NombreColonnesBulletin;

// The period codes of the standard periods (their records in the period table).
enum CodePeriodeBulletin : uint32_t {
    PeriodeTrimestre1 = 1,
    PeriodeTrimestre2 = 2,
    PeriodeTrimestre3 = 3,
    PeriodeSemestre1 = 4,
    PeriodeSemestre2 = 5,
    PeriodeAnneeBulletin = 6,
};

// How a service shows on the report card. The service record carries the
// detail flag and the flag that keeps its appreciations in its
// sub-services, and its byte 10; the rest is the same for every service.
struct TAffichageServiceBulletin {
    bool MoyennesSurMatiere = false;      // the subject group's averages asked
    bool SousMatieres = false;            // a row per sub-subject
    bool ProfesseursService = true;       // the service's teacher shown
    bool ProfesseurSousMatiere = false;   // a sub row names its teacher
    bool ListeProfesseurs = true;         // the main row names every teacher of the line
    bool ProfesseurEtLibelle = false;     // a sub row: teacher and caption in one cell
    bool LibelleSousMatiere = true;       // a sub row shows its caption
    bool ValeursLignePrincipale = true;   // with sub rows, the main row shows its values too
    bool SurMatiereMoyennes = true;       // a subject group shows its averages
    bool AppreciationSousMatiere = false; // appreciations per sub-subject
};

struct EnregistrementService;
TAffichageServiceBulletin AffichageServiceBulletin(const EnregistrementService &service);

struct TCelluleBulletin {
    uint32_t LigneSynthese = 0; // the row of the service summary; 0 for the group cell
    bool SousMatiere = false;
    std::string Libelle;        // sub-subject, or subject
    uint32_t Professeur = 0;
    uint32_t Service = 0;
    ValeurNote Eleve = NoteSansValeur, Classe = NoteSansValeur, Min = NoteSansValeur, Max = NoteSansValeur;
    ValeurNote Annuelle = NoteSansValeur;
    ValeurNote Precedentes[2] = {NoteSansValeur, NoteSansValeur};
    ValeurNote Coefficient = CoefficientUn;
    uint32_t Heures = 0;
    uint32_t Compte1 = 0, Compte2 = 0;
    uint32_t Appreciations[NombreBlocsAppreciation] = {};
    std::vector<std::string> Textes[NombreBlocsAppreciation];
    uint8_t Evolution = 0;
    uint32_t Rang = 0;
};

struct TLigneBulletin {
    uint32_t Service = 0;
    // The service's ordering numbers; once the lines are numbered, the
    // block number and the rank in the block.
    int32_t Cle1 = 0, Cle2 = 0;
    uint32_t PositionSurMatiere = 0; // 0: no subject group
    uint32_t SurMatiere = 0;
    uint32_t PositionMatiere = 0;
    TAffichageServiceBulletin Affichage;
    bool ProfesseursAffiches = false; // the layout's switch and the service's
    bool Facultatif = false;
    // Cell 0 is the main row, 1.. the sub-subjects.
    std::vector<TCelluleBulletin> Cellules;
    std::string LibelleSurMatiere;
    bool AvecCelluleSurMatiere = false;
    TCelluleBulletin CelluleSurMatiere;

    uint32_t NombreSousMatieres() const { return Cellules.empty() ? 0 : static_cast<uint32_t>(Cellules.size() - 1); }
    // The main row shows its values: always without sub-subject cells.
    bool ValeursLignePrincipale() const { return NombreSousMatieres() == 0 || Affichage.ValeursLignePrincipale; }
    bool AppreciationParSousMatiere() const { return NombreSousMatieres() > 0 && Affichage.AppreciationSousMatiere; }
};

// Kinds of orientation entries.
enum GenreOrientationBulletin : uint8_t {
    OrientationDemandeEtape1 = 1,
    OrientationDemandeEtape2 = 2,
    OrientationAvisConseil = 3,
    OrientationDecision = 4,
};

// An orientation entry of the pupil found for a step and a rank, with the
// texts of its record.
struct TOrientationBulletin {
    uint8_t Genre = 0;
    uint32_t Rang = 0;
    uint32_t Orientation = 0; // the pupil's orientation record
    std::string Libelle, Specialite;
    uint8_t Avis = 0;
    std::vector<std::string> Commentaires;
};

// The evolution codes.
enum CodeEvolutionBulletin : uint8_t { EvolutionSans = 0, EvolutionMonte = 1, EvolutionEgale = 2, EvolutionDescend = 3 };

class TEtatBulletin {
public:
    // ------------------------------------------------------------ what the preparation fills
    uint32_t Eleve = 0, Classe = 0;
    uint32_t Periode = 0;          // the period code (PeriodeCourante)
    uint8_t SystemePeriodes = 0;   // of the class
    uint8_t Restreint = 0;
    uint32_t ProfesseurConnecte = 0;
    bool MasquerAppreciationsCollegues = false;
    uint32_t NumeroBulletin = 0;   // the layout used (0: none in the base)
    EnregistrementBulletin Bulletin{};

    ValeurNote MoyenneAnnuelleGenerale = NoteSansValeur, MoyenneGenerale = NoteSansValeur,
               MoyenneGeneraleClasse = NoteSansValeur;
    ValeurNote MoyennesGeneralesPrecedentes[2] = {NoteSansValeur, NoteSansValeur};
    uint32_t RangGeneral = 0;
    uint8_t EvolutionGenerale = EvolutionSans;
    float DemiJourneesAbsence = 0, DemiJourneesInjustifiees = 0;
    bool Injustifiees = false;
    uint32_t Retards = 0, NombreAbsences = 0;
    bool EvolutionAffichee = false;
    uint8_t ModeEvolution = 0;
    std::string TitreSignature;
    // In (kind, rank) order.
    std::vector<TOrientationBulletin> Orientations;
    // In the order of the report card: block number, rank in the block,
    // subject group, subject, service.
    std::vector<TLigneBulletin> Lignes;

    // ------------------------------------------------------------ the layout's switches
    bool Option(OptionBulletin option) const { return OptionActiveBulletin(Bulletin, option); }
    bool Paire(OptionBulletin premiere) const { return PaireActiveBulletin(Bulletin, premiere); }
    // The layout shows the orientation step and the period holds it.
    bool EtapeOrientationVisible(uint32_t etape) const;
    // The number of appreciation blocks of a line (at most 3).
    uint32_t NombreBlocs() const;
    // The length appreciations are cut to: 210 with two visible blocks,
    // 180 with three, 255 otherwise.
    size_t LongueurMaxAppreciation() const;

    // ------------------------------------------------------------ cells
    // Cell i of the line (0 the main row); nil past its sub-subjects.
    static const TCelluleBulletin *Cellule(const TLigneBulletin &ligne, uint32_t i);
    // The line's group cell, when its block has one (nil otherwise).
    static const TCelluleBulletin *CelluleSurMatiere(const TLigneBulletin &ligne);

    // ------------------------------------------------------------ texts of cell i of a line
    std::string LibelleSousMatiere(const TLigneBulletin &ligne, uint32_t i) const;
    std::string LibelleSurMatiere(const TLigneBulletin &ligne) const;
    // Civility, " ", name; at most 51 characters.
    std::string NomProfesseurCellule(const TLigneBulletin &ligne, uint32_t i) const;
    std::string NomProfesseur(uint32_t professeur) const;
    std::string TexteVolumeHoraire(const TLigneBulletin &ligne, uint32_t i) const;
    std::string TexteCoefficient(const TLigneBulletin &ligne, uint32_t i) const;
    std::string TexteNombreNotes(const TLigneBulletin &ligne, uint32_t i) const;
    std::string TexteRang(const TLigneBulletin &ligne, uint32_t i) const;
    std::string TexteMoyenneEleve(const TLigneBulletin &ligne, uint32_t i) const;
    std::string TexteMoyenneClasse(const TLigneBulletin &ligne, uint32_t i) const;
    std::string TexteMoyenneMin(const TLigneBulletin &ligne, uint32_t i) const;
    std::string TexteMoyenneMax(const TLigneBulletin &ligne, uint32_t i) const;
    std::string TexteMoyenneAnnuelle(const TLigneBulletin &ligne, uint32_t i) const;
    // k = 1 or 2: the k-th period of the cycle.
    std::string TexteMoyennePeriodePrecedente(const TLigneBulletin &ligne, uint32_t i, uint32_t k) const;
    // Line k (from 1) of block b (from 1) of cell i; a colleague's masked.
    std::string TexteAppreciationCellule(const TLigneBulletin &ligne, uint32_t i, uint32_t b, uint32_t k) const;

    // ------------------------------------------------------------ general texts
    // "1er", "2ème" ...; "0" without rank.
    std::string TexteRangGeneral() const;
    std::string TexteMoyenneAnnuelleGenerale() const;
    std::string PhraseAbsences(bool avecMots) const;
    std::string PhraseJustificationAbsences() const;
    std::string PhraseRetards(bool avecMots) const;
    std::string PhraseNombreAbsences() const;

    // ------------------------------------------------------------ orientation
    // The entry of that kind and rank; nil when none.
    const TOrientationBulletin *Orientation(uint8_t genre, uint32_t rang) const;
    // The short text of the entry's opinion.
    static std::string TexteAvisOrientation(const TOrientationBulletin &entree);
};

// Fills the state for the pupil in the class (record numbers) for the
// current period context; False, and nothing else filled, when the pupil,
// the class or the current period is not in the base.
bool PreparerBulletinEleve(TEtatBulletin &etat, uint32_t eleve, uint32_t classe, uint8_t restreint,
                           uint32_t professeurConnecte);
