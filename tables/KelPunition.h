// Punishments given to pupils: who asked for them and when, who supervises
// them, where and when they are carried out, the comments, the letter and
// SMS templates of the family's notice and, for an exclusion from a lesson,
// the place of that lesson. Records come from the base stream and the main
// server's orders; this system changes the exclusion place (when the first
// date of the year moves) and deletes punishments.
#pragma once

#include "base/EntityTable.h"
#include "foundation/Calendrier.h"
#include "foundation/Crochets.h"

#include <cstdint>
#include <functional>
#include <string>

// Who asked for, or supervises, a punishment.
enum GenrePersonnePunition : uint8_t {
    PersonnePunitionAucune = 0,
    PersonnePunitionProfesseur = 1,
    PersonnePunitionAgent = 2, // and any value above
};

struct EnregistrementPunition {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint32_t Eleve;          // record numbers, 0 when none or unknown
    uint32_t NaturePunition;
    double DateDemande;
    uint8_t GenreDemandeur;  // GenrePersonnePunition
    uint32_t Demandeur;      // a teacher or an agent by its kind; 0 for kind 0
    uint32_t ObjetDossier;   // a pupil-file object
    char CommentaireDemande[256]; // string[255]
    double DateExecution;
    uint32_t Lieu;           // a pupil-file place
    uint8_t GenreSurveillant;
    uint32_t Surveillant;
    char Commentaire[256];   // string[255]
    double DateReport;
    uint8_t Reglee;
    uint32_t LettreType;
    uint32_t SMSType;
    uint8_t Octet1, Octet2;  // the main server's, carried
    int32_t PlaceExclusion;  // for an exclusion from a lesson: the place of that lesson
    uint32_t Matiere;
    int32_t Entier1, Entier2; // the main server's, carried
};

// The table of the person of each kind (0: none).
constexpr uint32_t CiblePersonnePunition(uint32_t genre)
{
    if (genre == PersonnePunitionAucune)
        return 0;
    return genre == PersonnePunitionProfesseur ? FichierProfesseur : FichierAgent;
}

struct DescripteurPunition {
    using Enregistrement = EnregistrementPunition;
    using E = EnregistrementPunition;
    static constexpr uint32_t Ligne = FichierPunition;
    static constexpr uint8_t Module = 0x84;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Reference(CHAMP(E, Eleve), 4, FichierEleve),
        Reference(CHAMP(E, NaturePunition), 8, FichierNaturePunition),
        Inutilise(12, 4),
        Entier(CHAMP(E, DateDemande), 16),
        Entier(CHAMP(E, GenreDemandeur), 24),
        Inutilise(25, 3),
        ReferenceSelon(CHAMP(E, Demandeur), 28, CHAMP(E, GenreDemandeur), 24, &CiblePersonnePunition),
        Reference(CHAMP(E, ObjetDossier), 32, FichierObjetDossier),
        Chaine(CHAMP(E, CommentaireDemande), 36),
        Inutilise(292, 4),
        Entier(CHAMP(E, DateExecution), 296),
        Reference(CHAMP(E, Lieu), 304, FichierLieuDossier),
        Entier(CHAMP(E, GenreSurveillant), 308),
        Inutilise(309, 3),
        ReferenceSelon(CHAMP(E, Surveillant), 312, CHAMP(E, GenreSurveillant), 308, &CiblePersonnePunition),
        Chaine(CHAMP(E, Commentaire), 316),
        Inutilise(572, 4),
        Entier(CHAMP(E, DateReport), 576),
        Entier(CHAMP(E, Reglee), 584),
        Inutilise(585, 3),
        Reference(CHAMP(E, LettreType), 588, FichierLettreType),
        Reference(CHAMP(E, SMSType), 592, FichierSMSType),
        Entier(CHAMP(E, Octet1), 596),
        Entier(CHAMP(E, Octet2), 597),
        Inutilise(598, 2),
        Entier(CHAMP(E, PlaceExclusion), 600),
        Reference(CHAMP(E, Matiere), 604, FichierMatiere),
        Entier(CHAMP(E, Entier1), 608),
        Entier(CHAMP(E, Entier2), 612),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexPosition, IndexEleveDate, IndexEleveNatureDate, IndexEleveNaturePlace };
    static constexpr PartieCleEntite Eleve = Cle(CHAMP(E, Eleve), ComparaisonCardinaux);
    static constexpr PartieCleEntite Nature = Cle(CHAMP(E, NaturePunition), ComparaisonCardinaux);
    static constexpr PartieCleEntite Date = Cle(CHAMP(E, DateDemande), ComparaisonDates);
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        ClePositionFichier,
        {false, {Eleve, Date}},
        {false, {Eleve, Nature, Date}},
        {false, {Eleve, Nature, Cle(CHAMP(E, PlaceExclusion), ComparaisonEntiers)}},
    };
    // Nobody asked or supervises: no person, whatever the record holds.
    static void ApresConversion(EnregistrementPunition &punition);
    // The punishments' shift after a new first date.
    static void Inscrire();
};
using TablePunition = EntityTable<DescripteurPunition>;

// What deleting a punishment asks of the pupils' files: the elements of a
// kind (3: punishment) that refer to a record, deleted.
struct CrochetsPunitionsTables {
    Crochet<void(uint8_t genre, uint32_t numero)>
        SupprimerElementsDossierDeReference{"CrochetsPunitions.SupprimerElementsDossierDeReference"};
};
extern CrochetsPunitionsTables CrochetsPunitions;

// CM_MODIFIER_PLACE_EXCLUSION_PUNITION on the current punishment.
bool ModifierPunitionPlaceExclusion(int32_t place);
// CM_SUPPRIMER_PUNITION on the current punishment; locally, its pupil-file
// elements first. True when done (or sent).
bool SupprimerPunition();

// Walkers: each punishment current in turn until the callback answers
// True; position kept.
inline bool ParcourirPunitions(const RappelParcours &rappel) { return TablePunition::Parcourir(rappel); }
// The current pupil's punishments in the order of their requests.
bool ParcourirPunitionsDeLEleve(const RappelParcours &rappel);
// The current pupil's exclusions from a lesson (the kind of code 0; without
// such a kind, the punishments without a kind), by request date.
bool ParcourirExclusionsCoursDeLEleve(const RappelParcours &rappel);
int32_t NombrePunitionsDeLEleve();
// Requested in [du, au], both included.
int32_t NombrePunitionsDeLEleveEntreDates(TDateTime du, TDateTime au);
// Exclusions from a lesson whose lesson's day lies in [du, au].
int32_t NombreExclusionsCoursDeLEleveEntreDates(TDateTime du, TDateTime au);

// The current punishment's kind: its label (empty without one) and its
// code (0 without one).
std::string PunitionLibelleNature();
uint8_t PunitionGenreNature();
// The comment with each CR LF pair made one blank.
std::string PunitionCommentaireSurUneLigne();

// After a new first date (given the previous day 0 of the places): the
// punishments requested before the new day 0 deleted, and the places of the
// exclusions from a lesson moved by the days between (deleted when they
// fall outside the year).
void DecalerPunitionsPremiereDate(TDateTime ancienneReference);
