// The group-pupil relation: the spans of days during which a pupil belongs
// to a group (both ends included; a pupil may have several spans in one
// group). The walkers give the pupils of a group and the groups of a pupil
// over a period. Adding a pupil to a group leaves the pupil in it over the
// whole period and keeps every day it had; removing cuts the spans, and the
// marks and class parts that hung on the days taken away follow through
// the hooks of CrochetsAppartenances.
#pragma once

#include "base/KelRelationClasseEleve.h"

#include <cstdint>
#include <vector>

struct EnregistrementRelationGroupeEleve {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint32_t Groupe;     // record number in the groups, 0 when not found
    uint32_t Eleve;      // record number in the pupils, 0 when not found
    uint8_t Conserve[4]; // bytes 12 to 15 of the file record, carried
    TDateTime Debut;     // first day of the span
    TDateTime Fin;       // last day of the span
};

struct DescripteurRelationGroupeEleve {
    using Enregistrement = EnregistrementRelationGroupeEleve;
    using E = EnregistrementRelationGroupeEleve;
    static constexpr uint32_t Ligne = FichierRelationGroupeEleve;
    static constexpr uint8_t Module = 0x33;
    static constexpr int32_t Compteur = 40;
    static constexpr ChampEntite Champs[] = {
        Reference(CHAMP(E, Groupe), 4, FichierGroupe),
        Reference(CHAMP(E, Eleve), 8, FichierEleve),
        Octets(CHAMP(E, Conserve), 12),
        Entier(CHAMP(E, Debut), 16),
        Entier(CHAMP(E, Fin), 24),
    };
    enum : int32_t {
        IndexIdentifiant = 1,
        IndexGroupeFin,      // group, end, pupil: unique
        IndexEleveFin,       // pupil, end, group
        IndexEleveGroupeFin, // pupil, group, end
        IndexPosition,
    };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true,
         {Cle(CHAMP(E, Groupe), ComparaisonCardinaux), Cle(CHAMP(E, Fin), ComparaisonDates),
          Cle(CHAMP(E, Eleve), ComparaisonCardinaux)}},
        {false,
         {Cle(CHAMP(E, Eleve), ComparaisonCardinaux), Cle(CHAMP(E, Fin), ComparaisonDates),
          Cle(CHAMP(E, Groupe), ComparaisonCardinaux)}},
        {false,
         {Cle(CHAMP(E, Eleve), ComparaisonCardinaux), Cle(CHAMP(E, Groupe), ComparaisonCardinaux),
          Cle(CHAMP(E, Fin), ComparaisonDates)}},
        ClePositionFichier,
    };
    // CM_CREER_RELATION_GROUPE_ELEVE: [0] group, [4] pupil, [8] first day, [16] last day.
    static constexpr SegmentArguments ArgumentsCreation[] = {{0, 4, 8}, {8, 16, 16}};
    static constexpr uint32_t TailleArgumentsCreation = 24;
};
using TableRelationGroupeEleve = EntityTable<DescripteurRelationGroupeEleve>;

// The group (record number) exists; the groups' position is kept.
bool GroupeExiste(uint32_t groupe);
// The current group (record number in the groups table), 0 for none.
uint32_t GroupeCourant();

// ---------------------------------------------------------------- commands

// Both records must exist. True when created (the new span then current).
bool CreerRelationGroupeEleve(uint32_t groupe, uint32_t eleve, TDateTime debut, TDateTime fin);
// The pupil in the group over [debut, fin]. Through the main server, its
// status. Locally: False when the group or the pupil does not exist or the
// span could not be stored; otherwise the pupil belongs to the group over
// the whole period and keeps the days it had around it (spans that meet
// or touch the period become one), the group-class relations of the
// pupil's classes over the period are deleted, the group's grading kind is
// recomputed and the group's services get class parts for those classes.
bool AjouterEleveAuGroupe(uint32_t eleve, uint32_t groupe, TDateTime debut, TDateTime fin);
// Commands on the current span.
bool ModifierRelationGroupeEleve(const EnregistrementRelationGroupeEleve &relation);
bool ModifierDebutRelationGroupeEleve(TDateTime debut);
bool DetruireRelationGroupeEleve();

// The pupil taken out of the group over [debut, fin]: every span that
// meets the period is cut (ReduireRelationGroupeEleve), then the group's
// grading kind is recomputed.
void RetirerEleveDuGroupe(uint32_t eleve, uint32_t groupe, TDateTime debut, TDateTime fin);
// Adjusts the pupil's spans in the group over the dates: the pupil leaves
// the group over them (as RetirerEleveDuGroupe).
void ChercherRelationGroupeEleveALaDate(uint32_t eleve, uint32_t groupe, TDateTime debut, TDateTime fin);
// The current span cut by [debut, fin] (its own days when `toute`): the
// pupil's marks of the group's services over the days taken are deleted,
// the days are taken (the span destroyed, shortened or split in two) and
// the classes of the pupil over those days that keep no pupil in the group
// over the school year lose their class parts in the group's services.
void ReduireRelationGroupeEleve(bool toute, TDateTime debut, TDateTime fin);
// Adjacent spans of the pupil in the group merged into one.
void FusionnerRelationsGroupeEleve(uint32_t eleve, uint32_t groupe);

// ---------------------------------------------------------------- walkers and counts

// The pupils of a group whose span meets [debut, fin], the pupils table
// positioned on each: per span in the order of their ends, or once per
// pupil in ascending record number. Positions kept.
bool ParcourirElevesDuGroupeNumero(uint32_t groupe, const RappelParcours &rappel, bool parRelation,
                                   TDateTime debut, TDateTime fin);
bool ParcourirElevesDuGroupe(const RappelParcours &rappel, bool parRelation, TDateTime debut, TDateTime fin);
// The groups of a pupil, the groups table positioned on each.
bool ParcourirGroupesDeLEleveNumero(uint32_t eleve, const RappelParcours &rappel, bool parRelation,
                                    TDateTime debut, TDateTime fin);
bool ParcourirGroupesDeLEleve(const RappelParcours &rappel, bool parRelation, TDateTime debut, TDateTime fin);
// The distinct groups of a pupil / pupils of a group over the dates, ascending.
std::vector<uint32_t> GroupesDeLEleve(uint32_t eleve, TDateTime debut, TDateTime fin);
std::vector<uint32_t> ElevesDuGroupe(uint32_t groupe, TDateTime debut, TDateTime fin);

uint32_t CompterElevesDuGroupe(TDateTime debut, TDateTime fin);
// Adds the pupils of the current group over the dates to the set
// (initialised first when it never was).
void CollecterElevesDuGroupe(EnsembleEntiers &eleves, TDateTime debut, TDateTime fin);
// The current pupil has a span in the group that meets the dates.
bool EleveDansGroupeEntreDates(uint32_t groupe, TDateTime debut, TDateTime fin);
// A pupil has a span in the group that meets the dates.
bool EleveNumeroDansGroupe(uint32_t eleve, uint32_t groupe, TDateTime debut, TDateTime fin);
// Distinct pupils of the class over the dates who belong to the current
// group (to the given group) during their days in the class.
uint32_t NombreElevesDeClasseDansGroupe(uint32_t classe, TDateTime debut, TDateTime fin);
uint32_t NombreElevesDeClasseDansGroupeDe(uint32_t classe, uint32_t groupe, TDateTime debut, TDateTime fin);
// A pupil of the class over the dates belongs to the group during his days
// in the class (what a count above 0 says, sooner).
bool ClasseAUnEleveDansGroupe(uint32_t classe, uint32_t groupe, TDateTime debut, TDateTime fin);

// The classes of the current group's pupils over the dates, each once in
// ascending record number, the classes table positioned on each; and their number.
bool ParcourirClassesDuGroupe(const RappelParcours &rappel, TDateTime debut, TDateTime fin);
// The same classes for a group by record number.
std::vector<uint32_t> ClassesDuGroupe(uint32_t groupe, TDateTime debut, TDateTime fin);
uint32_t CompterClassesDuGroupe(TDateTime debut, TDateTime fin);
