// The level-family relation: for each level, the subject families shown for
// it, with a display rank and a displayed flag kept in memory only (a
// record that comes with the base stream or an order starts from a cleared
// record: rank 0, not displayed). A relation made here takes the next rank
// of its level and is displayed.
#pragma once

#include "base/EntityTable.h"

#include <cstdint>

struct EnregistrementRelationNiveauMetaMatiere {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint32_t Niveau;      // record number in the levels
    uint32_t MetaMatiere; // record number in the subject families
    uint32_t Ordre;       // memory only: display rank within the level
    uint8_t Affiche;      // memory only: 1 displayed, 0 hidden
};

struct DescripteurRelationNiveauMetaMatiere {
    using Enregistrement = EnregistrementRelationNiveauMetaMatiere;
    using E = EnregistrementRelationNiveauMetaMatiere;
    static constexpr uint32_t Ligne = FichierRelationNiveauMetaMatiere;
    static constexpr uint8_t Module = 0x19;
    static constexpr int32_t Compteur = 14;
    static constexpr ChampEntite Champs[] = {
        Reference(CHAMP(E, Niveau), 4, FichierNiveau),
        Reference(CHAMP(E, MetaMatiere), 8, FichierMetaMatiere),
        MemoireSeule(CHAMP(E, Ordre)),
        MemoireSeule(CHAMP(E, Affiche)),
    };
    enum : int32_t {
        IndexIdentifiant = 1,
        IndexMetaMatiereNiveau, // unique
        IndexNiveauAffiche,     // level, displayed first, rank
        IndexNiveauOrdre,       // level, rank, identifier
        IndexPosition,
    };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true, {Cle(CHAMP(E, MetaMatiere), ComparaisonCardinaux), Cle(CHAMP(E, Niveau), ComparaisonCardinaux)}},
        {false,
         {Cle(CHAMP(E, Niveau), ComparaisonCardinaux), Cle(CHAMP(E, Affiche), ComparaisonBooleensInverses),
          Cle(CHAMP(E, Ordre), ComparaisonCardinaux)}},
        {false,
         {Cle(CHAMP(E, Niveau), ComparaisonCardinaux), Cle(CHAMP(E, Ordre), ComparaisonCardinaux),
          Cle(CHAMP(E, Identifiant), ComparaisonCardinaux)}},
        ClePositionFichier,
    };
    // CM_CREER_RELATION_NIVEAU_METAMATIERE: [0] level, [4] family.
    static constexpr SegmentArguments ArgumentsCreation[] = {{0, 4, 8}};
    static constexpr uint32_t TailleArgumentsCreation = 8;
    static void Defauts(EnregistrementRelationNiveauMetaMatiere &relation) { relation.Affiche = 1; }
    // The relations that subjects, families and services make and delete.
    static void Inscrire();
};
using TableRelationNiveauMetaMatiere = EntityTable<DescripteurRelationNiveauMetaMatiere>;

// Both records must exist (else False, nothing sent). True when created;
// the new relation is then current. Positions of levels and families kept.
bool CreerRelationNiveauMetaMatiere(uint32_t niveau, uint32_t metaMatiere);
// Deletes the current relation; True when done.
bool SupprimerRelationNiveauMetaMatiere();
// Every relation of a family deleted.
void SupprimerRelationsNiveauDeMetaMatiere(uint32_t metaMatiere);
// The families of the current level (displayed ones first, by rank), each
// made current in turn; positions of both tables kept.
bool ParcourirMetaMatieresDuNiveau(const RappelParcours &rappel);
// The levels of the current family, each made current in turn.
bool ParcourirNiveauxDeMetaMatiere(const RappelParcours &rappel);
// The relation of the current service's class's level and its subject's
// family made current; False for a service without class (nothing moves).
bool ChercherRelationNiveauMetaMatiereDuService();
