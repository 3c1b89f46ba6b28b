// The pupil-service relation: a pupil's bonus in a service for a period,
// hung on the period-service relation (KelRelationPeriodeService). It
// counts only where that relation has its bonus flag set.
#pragma once

#include "base/EntityTable.h"
#include "foundation/Notes.h"

#include <cstdint>

struct EnregistrementRelationEleveService {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint32_t Eleve;                   // record numbers
    uint32_t RelationPeriodeService;
    uint16_t Bonus;                   // signed grade value (bit 15: negative)
};

struct DescripteurRelationEleveService {
    using Enregistrement = EnregistrementRelationEleveService;
    using E = EnregistrementRelationEleveService;
    static constexpr uint32_t Ligne = FichierRelationEleveService;
    static constexpr uint8_t Module = 0x2F;
    static constexpr int32_t Compteur = 36;
    static constexpr ChampEntite Champs[] = {
        Reference(CHAMP(E, Eleve), 4, FichierEleve),
        Reference(CHAMP(E, RelationPeriodeService), 8, FichierRelationPeriodeService),
        Entier(CHAMP(E, Bonus), 12),
        Inutilise(14, 2),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexEleveRelation, IndexRelationEleve, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true,
         {Cle(CHAMP(E, Eleve), ComparaisonCardinaux), Cle(CHAMP(E, RelationPeriodeService), ComparaisonCardinaux)}},
        {false,
         {Cle(CHAMP(E, RelationPeriodeService), ComparaisonCardinaux), Cle(CHAMP(E, Eleve), ComparaisonCardinaux)}},
        ClePositionFichier,
    };
    // CM_CREER_RELATION_ELEVE_SERVICE: [0] pupil, [4] period-service
    // relation, [8] bonus, two bytes that carry nothing.
    static constexpr SegmentArguments ArgumentsCreation[] = {{0, 4, 12}};
    static constexpr uint32_t TailleArgumentsCreation = 12;
};
using TableRelationEleveService = EntityTable<DescripteurRelationEleveService>;

// The pupil and the (non-zero) period-service relation must exist. True
// when created (then current).
bool CreerRelationEleveService(uint32_t eleve, uint32_t relationPeriodeService, ValeurNote bonus);
bool ModifierBonusRelationEleveService(ValeurNote bonus);
// Deletes the current relation; True when done.
bool SupprimerRelationEleveService();
// For the current pupil and the current service: 0 for period 0, a
// sub-service or an attached service; else the pupil's bonus in the
// relation of (period, service) when its bonus flag is set, 0 otherwise.
ValeurNote BonusEleveServicePeriode(uint32_t periode);
// The pupils of a period-service relation, each made current (pupils'
// position kept).
bool ParcourirElevesDeLaRelationPeriodeService(uint32_t relationPeriodeService, const RappelParcours &rappel);
