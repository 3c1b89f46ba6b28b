// The class-pupil relation: the spans of days during which a pupil belongs
// to a class (both ends included; a cleared span has the open end). Which
// class a pupil is in on a date, and which pupils a class holds over a
// period, are answered here. A local assignment of a pupil to a class runs
// the span arithmetic: the pupil belongs to that class (or to none) over
// the period afterwards, keeps every other day it had, and adjacent spans of
// one class are merged; the class parts of the pupil's group services and
// the annual appreciations then follow, through the hooks below.
//
// The pupils and groups tables stand above this folder: they are reached
// by their places (FichierEleve, FichierGroupe); the current pupil is the
// current record of the pupils table.
#pragma once

#include "base/EntityTable.h"
#include "foundation/Calendrier.h"
#include "foundation/Crochets.h"
#include "foundation/LongSet.h"

#include <cstdint>
#include <functional>
#include <vector>

// The end of a span that has none: 2^63 (bytes 00 00 00 00 00 00 E0 43).
inline constexpr TDateTime FinOuverte = 9223372036854775808.0;
// The school year runs from its first date to this many days later, both
// included: its school days, its bounds, the period of a date, the
// holidays' list, the absences' year grid and the weeks of the pages.
inline constexpr TDateTime JoursAnneeScolaire = 363;
// What is looked up over the year reaches one day further, to the first date
// + 364, as the main server looks it up: a pupil's classes and groups over
// the year, the whole-year bounds of a period, today kept within the year,
// the year's counts of a pupil's file, the pupils' spans moved with a new
// first date.
inline constexpr TDateTime JoursPorteeAnnee = 364;

struct EnregistrementRelationClasseEleve {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint32_t Classe;     // record number in the classes, 0 when not found
    uint32_t Eleve;      // record number in the pupils, 0 when not found
    uint8_t Conserve[4]; // bytes 12 to 15 of the file record, carried
    TDateTime Debut;     // first day of the span
    TDateTime Fin;       // last day of the span
};

struct DescripteurRelationClasseEleve {
    using Enregistrement = EnregistrementRelationClasseEleve;
    using E = EnregistrementRelationClasseEleve;
    static constexpr uint32_t Ligne = FichierRelationClasseEleve;
    static constexpr uint8_t Module = 0x2B;
    static constexpr int32_t Compteur = 32;
    static constexpr ChampEntite Champs[] = {
        Reference(CHAMP(E, Classe), 4, FichierClasse),
        Reference(CHAMP(E, Eleve), 8, FichierEleve),
        Octets(CHAMP(E, Conserve), 12),
        Entier(CHAMP(E, Debut), 16),
        Entier(CHAMP(E, Fin), 24),
    };
    enum : int32_t {
        IndexIdentifiant = 1,
        IndexClasseFin,      // class, end, pupil: unique
        IndexEleveFin,       // pupil, end, class: a pupil's spans in the order of their ends
        IndexEleveClasseFin, // pupil, class, end
        IndexPosition,
    };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true,
         {Cle(CHAMP(E, Classe), ComparaisonCardinaux), Cle(CHAMP(E, Fin), ComparaisonDates),
          Cle(CHAMP(E, Eleve), ComparaisonCardinaux)}},
        {false,
         {Cle(CHAMP(E, Eleve), ComparaisonCardinaux), Cle(CHAMP(E, Fin), ComparaisonDates),
          Cle(CHAMP(E, Classe), ComparaisonCardinaux)}},
        {false,
         {Cle(CHAMP(E, Eleve), ComparaisonCardinaux), Cle(CHAMP(E, Classe), ComparaisonCardinaux),
          Cle(CHAMP(E, Fin), ComparaisonDates)}},
        ClePositionFichier,
    };
    // CM_CREER_RELATION_CLASSE_ELEVE: [0] class, [4] pupil, [8] first day, [16] last day.
    static constexpr SegmentArguments ArgumentsCreation[] = {{0, 4, 8}, {8, 16, 16}};
    static constexpr uint32_t TailleArgumentsCreation = 24;
    static void Defauts(EnregistrementRelationClasseEleve &relation) { relation.Fin = FinOuverte; }
};
using TableRelationClasseEleve = EntityTable<DescripteurRelationClasseEleve>;

// What pupils' memberships ask of the units that keep marks, groups, the
// group-class relation, services and annual appreciations; each is
// installed by its unit when it registers and is skipped while unset.
struct CrochetsAppartenancesBase {
    // The pupil's marks on assessments dated in [debut, fin] (none while unset).
    Crochet<uint32_t(uint32_t eleve, TDateTime debut, TDateTime fin)>
        CompterNotesEntreDates{"CrochetsAppartenances.CompterNotesEntreDates"};
    // The pupil's marks on assessments dated in [debut, fin] of the
    // group's services for the pupil's class at each assessment's date, deleted.
    Crochet<void(uint32_t eleve, uint32_t groupe, TDateTime debut, TDateTime fin)>
        SupprimerNotesDuGroupe{"CrochetsAppartenances.SupprimerNotesDuGroupe"};
    // The class parts of the group's services: made for a class, moved from
    // one class to another (0: deleted), deleted for a class.
    Crochet<void(uint32_t groupe, uint32_t classe)>
        CreerPartiesClasseDuGroupe{"CrochetsAppartenances.CreerPartiesClasseDuGroupe"};
    Crochet<void(uint32_t groupe, uint32_t ancienne, uint32_t nouvelle)>
        DeplacerPartiesClasseDuGroupe{"CrochetsAppartenances.DeplacerPartiesClasseDuGroupe"};
    Crochet<void(uint32_t groupe, uint32_t classe)>
        SupprimerPartiesClasseDuGroupe{"CrochetsAppartenances.SupprimerPartiesClasseDuGroupe"};
    // The group's grading kind recomputed from its pupils.
    Crochet<void(uint32_t groupe)>
        MettreAJourGenreNotationGroupe{"CrochetsAppartenances.MettreAJourGenreNotationGroupe"};
    // The group-class relation of (class, group) deleted when there is one.
    Crochet<void(uint32_t classe, uint32_t groupe)>
        SupprimerRelationGroupeClasse{"CrochetsAppartenances.SupprimerRelationGroupeClasse"};
    // The pupil's annual appreciations follow its classes over the period.
    Crochet<void(uint32_t eleve, TDateTime debut, TDateTime fin)>
        AppreciationsAnnuellesSuivent{"CrochetsAppartenances.AppreciationsAnnuellesSuivent"};
};
extern CrochetsAppartenancesBase CrochetsAppartenances;

// The records of the listed numbers of a place (whichever unit holds it),
// each current in turn, until the callback answers True; the place's
// position kept.
bool ParcourirNumerosDeLigne(uint32_t ligne, const std::vector<uint32_t> &numeros, const RappelParcours &rappel);

// The first day of the school year of the current base, and the last day
// its lookups over the year reach (first date + JoursPorteeAnnee).
TDateTime DebutAnneeScolaireBase();
TDateTime FinAnneeScolaireBase();
// The current pupil (record number in the pupils table), 0 for none.
uint32_t EleveCourant();
// The pupil (record number) exists; the pupils' position is kept.
bool EleveExiste(uint32_t eleve);

// ---------------------------------------------------------------- commands

// Both records must exist. True when created (the new span then current).
bool CreerRelationClasseEleve(uint32_t classe, uint32_t eleve, TDateTime debut, TDateTime fin);
// The pupil in the class (0: in none) over [debut, fin]. Through the main
// server, its status. Locally: False when the pupil or a given class does
// not exist, or when the pupil has marks on assessments dated in the
// period (then nothing changes); otherwise the span arithmetic (with no
// class, after the pupil has left its groups over the period), True.
// Positions of the classes and pupils kept.
bool AffecterEleveALaClasse(uint32_t eleve, uint32_t classe, TDateTime debut, TDateTime fin);
// Commands on the current span.
bool ModifierRelationClasseEleve(const EnregistrementRelationClasseEleve &relation);
bool ModifierDebutRelationClasseEleve(TDateTime debut);
bool DetruireRelationClasseEleve();

// The span arithmetic for the current pupil, the class 0 standing for
// none (the class step of a local assignment, run inside it).
void AjusterRelationClasseEleve(uint32_t classe, TDateTime debut, TDateTime fin);
// The current pupil taken out of its groups, then of its classes, over the period.
void RetirerEleveDesClasses(TDateTime debut, TDateTime fin);

// ---------------------------------------------------------------- walkers and lookups

// The pupils of a class whose span meets [debut, fin] (start <= fin and end
// >= debut), the pupils table positioned on each: with `immediat`, once per
// span in the order of their ends; without, once per pupil in ascending
// record number. Stop at the first True; the positions they move are kept.
bool ParcourirElevesDeLaClasseNumero(uint32_t classe, const RappelParcours &rappel, bool immediat, TDateTime debut,
                                     TDateTime fin);
// The same for the current class.
bool ParcourirElevesDeLaClasse(const RappelParcours &rappel, bool immediat, TDateTime debut, TDateTime fin);
// The classes of a pupil, the classes table positioned on each.
bool ParcourirClassesDeLEleveNumero(uint32_t eleve, const RappelParcours &rappel, bool immediat, TDateTime debut,
                                    TDateTime fin);
// The same for the current pupil.
bool ParcourirClassesDeLEleve(const RappelParcours &rappel, bool immediat, TDateTime debut, TDateTime fin);
// The distinct classes of a pupil over the dates, ascending.
std::vector<uint32_t> ClassesDeLEleve(uint32_t eleve, TDateTime debut, TDateTime fin);

// The class of the pupil's first span (the smallest end) over the dates; 0 when none.
uint32_t ClasseDeLEleveNumeroALaDate(uint32_t eleve, TDateTime debut, TDateTime fin);
uint32_t ClasseDeLEleveNumeroAUneDate(uint32_t eleve, TDateTime date);
uint32_t ClasseDeLEleveALaDate(TDateTime date);
// The class of the pupil's last span (the largest end) over the dates; 0 when none.
uint32_t ClasseDeLEleveNumero(uint32_t eleve, TDateTime debut, TDateTime fin);
// The current pupil has a span in the class over the dates.
bool EleveDansClasseALaDate(uint32_t classe, TDateTime debut, TDateTime fin);
bool EleveDansClasseDates(uint32_t classe, TDateTime date);
// Distinct pupils of the current class / of a class over the dates.
uint32_t CompterElevesDeLaClasse(TDateTime debut, TDateTime fin);
uint32_t CompterElevesDeLaClasseNumero(uint32_t classe, TDateTime debut, TDateTime fin);
// The class has a pupil over the dates (what a count above 0 says, sooner).
bool ClasseAUnEleve(uint32_t classe, TDateTime debut, TDateTime fin);
