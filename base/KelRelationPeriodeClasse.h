// The period-class relation: for each class and each period (period 0
// standing for the whole year), the report-card layout used, the class's
// period coefficient, the rounding of its averages and whether the period
// is closed for it. Every (class, period) pair of the base has its
// relation: a new class gets one per period, a new period one per class.
#pragma once

#include "base/EntityTable.h"
#include "foundation/Notes.h"

#include <cstdint>

struct EnregistrementRelationPeriodeClasse {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint32_t Classe;       // record numbers
    uint32_t Periode;      // 0: the year
    uint32_t Bulletin;     // report-card layout, 1 in a cleared record
    uint16_t Coefficient;  // grade value, 1.00 in a cleared record
    uint8_t Arrondi;       // rounding mode of the class's averages
    uint8_t Cloture;       // non-zero: the period is closed for the class
};

struct DescripteurRelationPeriodeClasse {
    using Enregistrement = EnregistrementRelationPeriodeClasse;
    using E = EnregistrementRelationPeriodeClasse;
    static constexpr uint32_t Ligne = FichierRelationPeriodeClasse;
    static constexpr uint8_t Module = 0x3E;
    static constexpr int32_t Compteur = 60;
    static constexpr ChampEntite Champs[] = {
        Reference(CHAMP(E, Classe), 4, FichierClasse),
        Reference(CHAMP(E, Periode), 8, FichierPeriode),
        Reference(CHAMP(E, Bulletin), 12, FichierBulletin),
        Entier(CHAMP(E, Coefficient), 16),
        Entier(CHAMP(E, Arrondi), 18),
        Entier(CHAMP(E, Cloture), 19),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexClassePeriode, IndexPeriodeClasse, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true, {Cle(CHAMP(E, Classe), ComparaisonCardinaux), Cle(CHAMP(E, Periode), ComparaisonCardinaux)}},
        {true, {Cle(CHAMP(E, Periode), ComparaisonCardinaux), Cle(CHAMP(E, Classe), ComparaisonCardinaux)}},
        ClePositionFichier,
    };
    // CM_CREER_RELATION_PERIODE_CLASSE: [0] class, [4] period.
    static constexpr SegmentArguments ArgumentsCreation[] = {{0, 4, 8}};
    static constexpr uint32_t TailleArgumentsCreation = 8;
    static void Defauts(EnregistrementRelationPeriodeClasse &relation)
    {
        relation.Bulletin = 1;
        relation.Coefficient = CoefficientUn;
    }
    // Classes and periods made here get their relations.
    static void Inscrire();
};
using TableRelationPeriodeClasse = EntityTable<DescripteurRelationPeriodeClasse>;

// The class must exist, and the period unless it is 0. True when created
// (the new relation then current).
bool CreerRelationPeriodeClasse(uint32_t periode, uint32_t classe);
// The relation of the class for period 0, then for every period; True when none was refused.
bool CreerRelationsPeriodeClassePourClasse(uint32_t classe);
// The relation of the period with every class.
void CreerRelationsPeriodeClassePourPeriode(uint32_t periode);

// The relation of the current class and the period made current.
bool ChercherRelationPeriodeClasse(uint32_t periode);
// The report-card layout of the current class / of a class for a period
// that fits its period system (0 when refused or without relation);
// positions kept.
uint32_t BulletinRelationPeriodeClasse(uint32_t periode);
uint32_t BulletinRelationPeriodeClasseDeClasse(uint32_t classe, uint32_t periode);
// Without relation: 1.00, 0, 0. Positions kept.
ValeurNote CoefficientRelationPeriodeClasse(uint32_t classe, uint32_t periode);
uint8_t ArrondiRelationPeriodeClasse(uint32_t classe, uint32_t periode);
uint8_t ClotureRelationPeriodeClasse(uint32_t periode, uint32_t classe);
// For a service with a class: the closing of its class; for a service
// without class: closed for the class of one of its class parts.
bool ClotureServicePeriode(uint32_t periode, uint32_t service);
// The relations of a period, by class.
bool ParcourirRelationsPeriodeClasseDeLaPeriode(uint32_t periode, const RappelParcours &rappel);
