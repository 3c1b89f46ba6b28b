// Assessments: a marked piece of work set on one day in a service, with its
// coefficient, scale, comment, locking and optional flags, and the
// statistics of its marks (average and the mean distances above and below
// it). The marks (KelNoteDEleve) point to assessments; the links to the
// services an assessment counts for are in KelRelationDevoirService.
//
// ParcourirDevoirsService is the walk on which averages, report cards and
// grade statements rely: the links of a service with a class, the class
// parts of a service without class, then (as asked) sub-services and
// attached services, under the period filter, each assessment once unless
// duplicates are kept.
#pragma once

#include "base/EntityTable.h"
#include "foundation/Calendrier.h"
#include "foundation/Crochets.h"
#include "foundation/LongSet.h"
#include "foundation/Notes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct EnregistrementDevoir {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint32_t Service;           // record number of the service it was set in
    TDateTime Date;
    uint16_t Coefficient;       // grade value
    char TexteCourt[11];        // string[10], carried
    uint16_t Moyenne;           // grade value; no value (-2) in a cleared record
    uint16_t EcartHaut;         // mean distance of the marks above the average
    uint16_t EcartBas;          // and below it
    uint8_t Exclusion;          // non-zero: never walked
    uint8_t Verrouille;
    uint8_t Facultatif;
    uint8_t VarianteFacultatif; // optional with bonus
    uint8_t Selection1;         // memory only: 1 cleared, 1 when it comes new
    uint8_t Selection2;         // memory only: 1 cleared, 0 when it comes new
    uint8_t OctetDevoir;        // carried
    char Commentaire[21];       // string[20]
    uint16_t Bareme;            // grade value of the full mark
    uint8_t RamenerSur20;       // the marks are brought back to a scale of 20
    uint8_t DernierOctet;       // 0 at creation
    TDateTime DateCreation;     // date and time of the local creation
};

struct DescripteurDevoir {
    using Enregistrement = EnregistrementDevoir;
    using E = EnregistrementDevoir;
    static constexpr uint32_t Ligne = FichierDevoir;
    static constexpr uint8_t Module = 0x30;
    static constexpr int32_t Compteur = 37;
    static constexpr bool CompteurResynchronise = true;
    static constexpr ChampEntite Champs[] = {
        Reference(CHAMP(E, Service), 4, FichierService),
        Entier(CHAMP(E, Date), 8),
        Entier(CHAMP(E, Coefficient), 16),
        Chaine(CHAMP(E, TexteCourt), 18),
        Inutilise(29, 1),
        Entier(CHAMP(E, Moyenne), 30),
        Entier(CHAMP(E, EcartHaut), 32),
        Entier(CHAMP(E, EcartBas), 34),
        Entier(CHAMP(E, Exclusion), 36),
        Entier(CHAMP(E, Verrouille), 37),
        Entier(CHAMP(E, Facultatif), 38),
        Entier(CHAMP(E, VarianteFacultatif), 39),
        Entier(CHAMP(E, OctetDevoir), 40),
        Chaine(CHAMP(E, Commentaire), 41),
        Entier(CHAMP(E, Bareme), 62),
        Entier(CHAMP(E, RamenerSur20), 64),
        Entier(CHAMP(E, DernierOctet), 65),
        Inutilise(66, 6),
        Entier(CHAMP(E, DateCreation), 72),
        MemoireSeule(CHAMP(E, Selection1)),
        MemoireSeule(CHAMP(E, Selection2)),
    };
    enum : int32_t {
        IndexIdentifiant = 1,
        IndexServiceDate,   // exclusion mark, service, date
        IndexDate,          // exclusion mark, date
        IndexSelection,     // second then first selection mark, descending
        IndexPosition,
        IndexCreation,      // creation time, service
    };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {false,
         {Cle(CHAMP(E, Exclusion), ComparaisonBooleens), Cle(CHAMP(E, Service), ComparaisonCardinaux),
          Cle(CHAMP(E, Date), ComparaisonDates)}},
        {false, {Cle(CHAMP(E, Exclusion), ComparaisonBooleens), Cle(CHAMP(E, Date), ComparaisonDates)}},
        {false,
         {Cle(CHAMP(E, Selection2), ComparaisonBooleensInverses),
          Cle(CHAMP(E, Selection1), ComparaisonBooleensInverses)}},
        ClePositionFichier,
        {false, {Cle(CHAMP(E, DateCreation), ComparaisonDates), Cle(CHAMP(E, Service), ComparaisonCardinaux)}},
    };
    // The creation header (CM_CREER_DEVOIR without links): [0] service,
    // [8] date, [16] coefficient, [18] locked, [19] optional, [20] variant,
    // [21] comment string[20], [44] number of links, [48] scale, [50] bring
    // back to 20.
    static constexpr SegmentArguments ArgumentsCreation[] = {
        {0, 4, 4}, {8, 8, 10}, {18, 37, 3}, {21, 41, 21}, {48, 62, 3}};
    static constexpr uint32_t TailleArgumentsCreation = 56;
    static void Defauts(EnregistrementDevoir &devoir)
    {
        devoir.Moyenne = NoteSansValeur;
        devoir.Selection1 = 1;
        devoir.Selection2 = 1;
    }
    static void ApresConversion(EnregistrementDevoir &devoir, uint8_t mode);
};
using TableDevoir = EntityTable<DescripteurDevoir>;

// A link of a new assessment: the service and its two periods (record numbers).
struct LienDevoir {
    uint32_t Service = 0;
    uint32_t PeriodePrincipale = 0;
    uint32_t PeriodeSecondaire = 0;
};

// What makes an assessment.
struct ValeursDevoir {
    uint32_t Service = 0;
    ValeurNote Coefficient = CoefficientUn;
    bool Verrouille = false;
    TDateTime Date = 0;
    bool Facultatif = false;
    bool VarianteFacultatif = false;
    std::string Commentaire;
    ValeurNote Bareme = NoteVingt;
    bool RamenerSur20 = false;
};

// ---------------------------------------------------------------- commands

// The assessment and its links in one command. Locally: the assessment,
// one link each, then the teacher statistics. True when created (the new
// assessment current).
bool CreerDevoir(const ValeursDevoir &valeurs, const std::vector<LienDevoir> &liens);
// The assessment alone (its service must exist).
bool CreerDevoirSimple(const ValeursDevoir &valeurs);
// The creation header of both commands (56 bytes), with the link count.
std::string EnteteCreationDevoir(const ValeursDevoir &valeurs, uint32_t nombreLiens);
// Commands on the current assessment.
bool ModifierDevoir(const EnregistrementDevoir &devoir);
bool ModifierServiceDevoir(uint32_t service);
bool ModifierDateDevoir(TDateTime date);
bool ModifierCoefficientDevoir(ValeurNote coefficient);
bool ModifierCommentaireDevoir(std::string_view commentaire);
bool ModifierVerrouillageDevoir(bool verrouille);
bool ModifierFacultatifDevoir(bool facultatif, bool variante);
bool ModifierBaremeDevoir(ValeurNote bareme);
bool ModifierRamenerSur20Devoir(bool ramener);
// The marks' average and mean distances computed again (locally, the
// teacher statistics follow).
bool CalculerStatistiquesDevoir();
// The record alone deleted.
bool DetruireDevoir();
// The assessment with its links and marks deleted. True when done.
bool SupprimerDevoir();
bool SupprimerDevoirParNumero(uint32_t devoir);
bool CalculerStatistiquesDevoirParNumero(uint32_t devoir);

// ---------------------------------------------------------------- lookups and walkers

// Identifier of a record / record number of an identifier (0: none); position kept.
uint32_t IdentifiantDevoirParNumero(uint32_t devoir);
uint32_t NumeroDevoirParIdentifiant(uint32_t identifiant);

// How ParcourirDevoirsService walks: with the sub-services and the
// attached services, keeping duplicates, leaving out the assessments of
// closed periods, under the period filter, and for the teachers of the set
// only (none or an empty set: every teacher).
struct FiltreDevoirs {
    bool AvecSousServices = false;
    bool AvecRattaches = false;
    bool GarderDoublons = false;
    bool SaufClotures = false;
    bool FiltrePeriode = false;
    const EnsembleEntiers *Professeurs = nullptr;
};
// The assessments of the current service, each current in turn (and the
// service whose link is walked current too).
bool ParcourirDevoirsService(const RappelParcours &rappel, const FiltreDevoirs &filtre);
// The services of the current assessment's links (not marked for
// deletion), each current; positions kept.
bool ParcourirServicesDuDevoir(const RappelParcours &rappel);
// The first live service of the current assessment made current.
bool ChercherServiceDuDevoir();
// A link of the current service has the current period as main or
// secondary period, or a sub-service has.
bool ServiceADesDevoirsPeriode();
// 1 when locked, plus 2 when a link's service is closed for one of its periods.
uint8_t EtatVerrouillageDevoir(uint32_t devoir);
bool DevoirModifiable(uint32_t devoir);
// The pupil's class at the assessment's date has a live linked service;
// that service is left current.
bool DevoirConcerneClasseDeLEleve(uint32_t eleve, uint32_t devoir);
// Both periods of each listed link that exists set.
void ModifierPeriodesRelationsDevoirService(uint32_t devoir, const std::vector<LienDevoir> &liens);
// The assessments of every service of the current teacher.
bool ParcourirDevoirsProfesseur(const RappelParcours &rappel, bool garderDoublons);
// The assessments of every service of a subject.
bool ParcourirDevoirsMatiere(uint32_t matiere, const RappelParcours &rappel);

// ---------------------------------------------------------------- counts for the current pupil

// The assessments of the current service (each once) in the period filter
// for the pupil's class at their dates where the current pupil has: a real
// grade; absent; exempted; unfit; not handed in; not graded; any mark (of
// that class, 0 = any).
uint32_t CompterDevoirsServiceCritere1(bool avecSousServices, bool avecRattaches);
uint32_t CompterDevoirsServiceCritere2(bool avecSousServices, bool avecRattaches);
uint32_t CompterDevoirsServiceCritere3(bool avecSousServices, bool avecRattaches);
uint32_t CompterDevoirsServiceCritere4(bool avecSousServices, bool avecRattaches);
uint32_t CompterDevoirsServiceCritere5(bool avecSousServices, bool avecRattaches);
uint32_t CompterDevoirsServiceCritere6(bool avecSousServices, bool avecRattaches);
uint32_t CompterDevoirsServiceCritere7(bool avecSousServices, bool avecRattaches, const EnsembleEntiers *professeurs,
                                       uint32_t classe);
// No pupil: the assessments of the service's class (any class without one)
// in the period filter.
uint32_t CompterDevoirsServicePeriodes(bool avecSousServices, bool avecRattaches,
                                       const EnsembleEntiers *professeurs);

// ---------------------------------------------------------------- teacher statistics

// What the teacher-family relation (above this folder) does with the
// statistics of the current assessment: the change of its figures (the
// old and new average and distances, its coefficient), the change of its
// coefficient, and a new assessment's figures added. Installed by the
// relation's unit; skipped while unset.
struct StatistiquesDevoir {
    ValeurNote Moyenne = NoteSansValeur;
    ValeurNote EcartHaut = 0;
    ValeurNote EcartBas = 0;
};
struct CrochetsDevoirsBase {
    Crochet<void(const StatistiquesDevoir &ancien, const StatistiquesDevoir &nouveau, ValeurNote coefficient)>
        StatistiquesChangees{"CrochetsDevoirs.StatistiquesChangees"};
    Crochet<void(const StatistiquesDevoir &figures, ValeurNote ancien, ValeurNote nouveau)>
        CoefficientChange{"CrochetsDevoirs.CoefficientChange"};
    Crochet<void()> DevoirCree{"CrochetsDevoirs.DevoirCree"};
};
extern CrochetsDevoirsBase CrochetsDevoirs;
