// Lessons: the school's weekly timetable. Each lesson is a subject taught
// by a teacher to a class or a group, from an open place of the week (the
// places of the open days only, from the grid's first weekday) for a number
// of places, on a set of weeks. Records come from the base stream and the
// main server's orders; the only command is the deletion, used when a
// half-day is closed. The unit gives the absences the lessons of a pupil.
#pragma once

#include "base/EntityTable.h"
#include "foundation/Calendrier.h"

#include <functional>
#include <vector>

// The kind of lesson whose whole length counts in the weekly service volume
// (the others count for half).
inline constexpr uint8_t GenreCoursHebdomadaire = 2;

struct EnregistrementCours {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint32_t Matiere;    // record numbers, 0 when none or unknown
    uint32_t Professeur;
    uint32_t Classe;
    uint32_t Groupe;
    uint32_t Place;      // first open place of the week
    uint32_t Duree;      // in places
    uint8_t GenreCours;
    EnsembleSemaines Domaine;      // the weeks of the lesson
    char Texte[31];                // string[30], carried
    EnsembleSemaines DomaineAppel; // the weeks of its roll call
};

struct DescripteurCours {
    using Enregistrement = EnregistrementCours;
    using E = EnregistrementCours;
    static constexpr uint32_t Ligne = FichierCours;
    static constexpr uint8_t Module = 0x42;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Reference(CHAMP(E, Matiere), 4, FichierMatiere),
        Reference(CHAMP(E, Professeur), 8, FichierProfesseur),
        Reference(CHAMP(E, Classe), 12, FichierClasse),
        Reference(CHAMP(E, Groupe), 16, FichierGroupe),
        Entier(CHAMP(E, Place), 20),
        Entier(CHAMP(E, Duree), 24),
        Entier(CHAMP(E, GenreCours), 28),
        Octets(CHAMP(E, Domaine), 29),
        Chaine(CHAMP(E, Texte), 36),
        Octets(CHAMP(E, DomaineAppel), 67),
        Inutilise(74, 2),
    };
    enum : int32_t {
        IndexIdentifiant = 1,
        IndexClasse,           // class, group, place
        IndexGroupe,           // group, class, place
        IndexServiceClasse,    // subject, teacher, class
        IndexServiceGroupe,    // subject, teacher, group
        IndexPosition,
        IndexProfesseur,       // teacher, place, subject
        IndexMatiereClasse,    // subject, class
        IndexMatiereGroupe,    // subject, group
        IndexClasseComplet,    // class, group, place, subject, teacher, length
    };
    static constexpr PartieCleEntite Matiere = Cle(CHAMP(E, Matiere), ComparaisonCardinaux);
    static constexpr PartieCleEntite Professeur = Cle(CHAMP(E, Professeur), ComparaisonCardinaux);
    static constexpr PartieCleEntite Classe = Cle(CHAMP(E, Classe), ComparaisonCardinaux);
    static constexpr PartieCleEntite Groupe = Cle(CHAMP(E, Groupe), ComparaisonCardinaux);
    static constexpr PartieCleEntite PlaceCours = Cle(CHAMP(E, Place), ComparaisonCardinaux);
    static constexpr PartieCleEntite Duree = Cle(CHAMP(E, Duree), ComparaisonCardinaux);
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {false, {Classe, Groupe, PlaceCours}},
        {false, {Groupe, Classe, PlaceCours}},
        {false, {Matiere, Professeur, Classe}},
        {false, {Matiere, Professeur, Groupe}},
        ClePositionFichier,
        {false, {Professeur, PlaceCours, Matiere}},
        {false, {Matiere, Classe}},
        {false, {Matiere, Groupe}},
        {false, {Classe, Groupe, PlaceCours, Matiere, Professeur, Duree}},
    };
    // The lessons of a pupil, for the absences; the lessons of a service
    // deleted with it; those of a closed half-day.
    static void Inscrire();
};
using TableCours = EntityTable<DescripteurCours>;

// CM_SUPPRIMER_COURS on the current lesson. True when done (or sent).
bool SupprimerCours();
// Deletes every lesson that overlaps the half-day (0 morning, 1 afternoon)
// of day `jour` of the lessons' places (its first place is jour x places
// per day).
void SupprimerCoursDemiJournee(uint32_t jour, uint8_t demiJournee);

// Walkers: each lesson current in turn until the callback answers True; position kept.
inline bool ParcourirCours(const RappelParcours &rappel) { return TableCours::Parcourir(rappel); }
// The lessons of the current class / group.
bool ParcourirCoursDeClasse(const RappelParcours &rappel);
bool ParcourirCoursDeGroupe(const RappelParcours &rappel);
// The lessons of the subject (through the sub-subject of a sub-service),
// teacher and class (group) of the current service; the service's class and
// teacher are made current in their tables and left so. Nothing without a
// current service.
bool ParcourirCoursDeServiceClasse(const RappelParcours &rappel);
bool ParcourirCoursDeServiceGroupe(const RappelParcours &rappel);
// The lessons that belong to the current service: for a class service
// those of its subject, teacher and class without group; for a group
// service those of its subject, teacher and group; for a class part those
// of its subject, teacher, class and group; a sub-service has none of its
// own (they are its parent's). Record numbers, in the walkers' order.
std::vector<uint32_t> CoursDuService();
// Deletes them (CM_SUPPRIMER_COURS each): the lessons of a service being deleted.
void SupprimerCoursDuService();
// The weekly length, in places, of the lessons of a service (record
// number): a lesson of kind GenreCoursHebdomadaire counts its whole length,
// any other half of it (rounded down). 0 for no service; all positions kept.
uint32_t DureeCoursService(uint32_t service);
// The sum of DureeCoursService over the services of the current class,
// class parts included.
uint32_t DureeCoursClasse();
// The lessons of the current pupil's classes and groups over the dates,
// each distinct lesson once (a lesson of a class and of a group, or of a
// class the pupil joined twice, is met once).
bool ParcourirCoursDeLEleve(TDateTime debut, TDateTime fin, const RappelParcours &rappel);
