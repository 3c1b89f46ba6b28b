// The teacher-subject family relation: one record per (teacher, subject
// family, level) whose services have assessments, with four running sums
// over those assessments: the averages, the mean distances above and below
// them (each times the assessment's coefficient) and the coefficients.
//
// The unit also keeps the relations following what changes them: services
// made and deleted, assessments' statistics and coefficients, a class
// changing level, a subject changing family (with the level-family
// relations and the annual appreciations that follow those two).
#pragma once

#include "base/EntityTable.h"
#include "foundation/Notes.h"

#include <cstdint>

struct EnregistrementRelationProfMetaMatiere {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint32_t Professeur;                 // record numbers
    uint32_t MetaMatiere;
    uint32_t Niveau;
    ValeurNoteLarge SommeMoyennes;       // sum of average x coefficient
    ValeurNoteLarge SommeEcarts1;        // sum of the distance above x coefficient
    ValeurNoteLarge SommeEcarts2;        // sum of the distance below x coefficient
    ValeurNoteLarge SommeCoefficients;
};

struct DescripteurRelationProfMetaMatiere {
    using Enregistrement = EnregistrementRelationProfMetaMatiere;
    using E = EnregistrementRelationProfMetaMatiere;
    static constexpr uint32_t Ligne = FichierRelationProfMetaMatiere;
    static constexpr uint8_t Module = 0x1B;
    static constexpr int32_t Compteur = 16;
    static constexpr ChampEntite Champs[] = {
        Reference(CHAMP(E, Professeur), 4, FichierProfesseur),
        Reference(CHAMP(E, MetaMatiere), 8, FichierMetaMatiere),
        Reference(CHAMP(E, Niveau), 12, FichierNiveau),
        Entier(CHAMP(E, SommeMoyennes), 16),
        Entier(CHAMP(E, SommeEcarts1), 20),
        Entier(CHAMP(E, SommeEcarts2), 24),
        Entier(CHAMP(E, SommeCoefficients), 28),
    };
    enum : int32_t {
        IndexIdentifiant = 1,
        IndexMetaMatiereNiveauProfesseur, // unique
        IndexMetaMatiereProfesseurNiveau,
        IndexProfesseurMetaMatiere,
        IndexPosition,
    };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true,
         {Cle(CHAMP(E, MetaMatiere), ComparaisonCardinaux), Cle(CHAMP(E, Niveau), ComparaisonCardinaux),
          Cle(CHAMP(E, Professeur), ComparaisonCardinaux)}},
        {false,
         {Cle(CHAMP(E, MetaMatiere), ComparaisonCardinaux), Cle(CHAMP(E, Professeur), ComparaisonCardinaux),
          Cle(CHAMP(E, Niveau), ComparaisonCardinaux)}},
        {false,
         {Cle(CHAMP(E, Professeur), ComparaisonCardinaux), Cle(CHAMP(E, MetaMatiere), ComparaisonCardinaux)}},
        ClePositionFichier,
    };
    // CM_CREER_RELATION_PROF_METAMATIERE: [0] teacher, [4] family, [8] level.
    static constexpr SegmentArguments ArgumentsCreation[] = {{0, 4, 12}};
    static constexpr uint32_t TailleArgumentsCreation = 12;
    // The hooks of services, assessments, classes and subjects.
    static void Inscrire();
};
using TableRelationProfMetaMatiere = EntityTable<DescripteurRelationProfMetaMatiere>;

// The three records must exist. True when created (then current); made
// here the base is marked modified.
bool CreerRelationProfMetaMatiere(uint32_t professeur, uint32_t metaMatiere, uint32_t niveau);
// The current relation replaced (position and identifier kept).
bool ModifierRelationProfMetaMatiere(const EnregistrementRelationProfMetaMatiere &relation);
// Deletes the current relation; True when done.
bool SupprimerRelationProfMetaMatiere();
// The relation of (teacher, family, level) made current.
bool ChercherRelationProfMetaMatiereParCle(uint32_t professeur, uint32_t metaMatiere, uint32_t niveau);
// That of the current service's teacher, family and level.
bool ChercherRelationProfMetaMatiereDeService();
// That of the current service, made when missing and asked (it is then current).
bool VerifierRelationProfMetaMatiereDuService(bool creer);
// That of the current assessment's first live linked service, made when
// missing and asked; the services' position kept.
bool VerifierRelationProfMetaMatiereDeService(bool creer);
// The families of the current teacher's relations, each made current in
// the families table, in the order of their relations.
bool ParcourirMetaMatieresDuProfesseur(const RappelParcours &rappel);
// Every relation of the teacher deleted, then made again from the
// assessments of the teacher's services (each once); position kept.
void SupprimerRelationsProfMetaMatiereDuProfesseur(uint32_t professeur);
// The current assessment's figures (average, distances, coefficient)
// added to the relation of its service, made when missing.
void AjouterDevoirAuxStatistiquesProfesseur();
