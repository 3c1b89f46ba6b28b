// The period-service relation: for each service and each period (0: the
// year), whether the service is taught in the period and how its marks make
// an average there: by sub-subject or not, with the pupils' bonuses or not,
// only the marks above 10, the report-card reference, the service
// coefficient, the weights of the best and worst marks and two roundings.
//
// A class part has no relations of its own: every lookup for a class part
// uses those of its group service (its parent). The getters work on the
// current service and on the period of the period filter (FiltrePeriode).
#pragma once

#include "base/EntityTable.h"
#include "base/KelPeriode.h"
#include "foundation/Notes.h"

#include <cstdint>

struct EnregistrementRelationPeriodeService {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint32_t Service;                // record numbers
    uint32_t Periode;                // 0: the year
    uint8_t Active;                  // the service is taught in the period (1 in a cleared record)
    uint8_t MoyenneParSousMatiere;
    uint8_t AvecBonus;               // the pupils' bonuses count
    uint8_t NotesSupA10;             // only the marks above 10 count
    uint8_t RefBulletin;
    uint16_t CoefficientService;     // grade values, 1.00 in a cleared record
    uint16_t CoefficientNoteHaute;
    uint16_t CoefficientNoteBasse;
    uint8_t Arrondi;                 // rounding of the pupil's average
    uint8_t ArrondiMoyenneClasse;    // rounding of the class average
    uint32_t DerniereValeur;         // carried
};

struct DescripteurRelationPeriodeService {
    using Enregistrement = EnregistrementRelationPeriodeService;
    using E = EnregistrementRelationPeriodeService;
    static constexpr uint32_t Ligne = FichierRelationPeriodeService;
    static constexpr uint8_t Module = 0x2E;
    static constexpr int32_t Compteur = 35;
    static constexpr ChampEntite Champs[] = {
        Reference(CHAMP(E, Service), 4, FichierService),
        Reference(CHAMP(E, Periode), 8, FichierPeriode),
        Entier(CHAMP(E, Active), 12),
        Entier(CHAMP(E, MoyenneParSousMatiere), 13),
        Entier(CHAMP(E, AvecBonus), 14),
        Entier(CHAMP(E, NotesSupA10), 15),
        Entier(CHAMP(E, RefBulletin), 16),
        Inutilise(17, 1),
        Entier(CHAMP(E, CoefficientService), 18),
        Entier(CHAMP(E, CoefficientNoteHaute), 20),
        Entier(CHAMP(E, CoefficientNoteBasse), 22),
        Entier(CHAMP(E, Arrondi), 24),
        Entier(CHAMP(E, ArrondiMoyenneClasse), 25),
        Inutilise(26, 2),
        Entier(CHAMP(E, DerniereValeur), 28),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexPeriodeService, IndexServicePeriode, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true, {Cle(CHAMP(E, Periode), ComparaisonCardinaux), Cle(CHAMP(E, Service), ComparaisonCardinaux)}},
        {false, {Cle(CHAMP(E, Service), ComparaisonCardinaux), Cle(CHAMP(E, Periode), ComparaisonCardinaux)}},
        ClePositionFichier,
    };
    // CM_CREER_RELATION_PERIODE_SERVICE: [0] period, [4] service.
    static constexpr SegmentArguments ArgumentsCreation[] = {{0, 8, 4}, {4, 4, 4}};
    static constexpr uint32_t TailleArgumentsCreation = 8;
    static void Defauts(EnregistrementRelationPeriodeService &relation)
    {
        relation.Active = 1;
        relation.CoefficientService = CoefficientUn;
        relation.CoefficientNoteHaute = CoefficientUn;
        relation.CoefficientNoteBasse = CoefficientUn;
    }
};
using TableRelationPeriodeService = EntityTable<DescripteurRelationPeriodeService>;

// ---------------------------------------------------------------- commands

// The service must exist, and the period unless it is 0. True when created (then current).
bool CreerRelationPeriodeService(uint32_t periode, uint32_t service);
// Setters of the current relation.
bool ModifierPeriodeActiveRelationPeriodeService(uint8_t active);
bool ModifierMoyenneParSousMatiereRelationPeriodeService(uint8_t parSousMatiere);
bool ModifierRefBulletinRelationPeriodeService(uint8_t reference);
bool ModifierAvecBonusRelationPeriodeService(uint8_t avecBonus);
bool ModifierUniquementNotesSupA10RelationPeriodeService(uint8_t seulement);
bool ModifierCoefficientServiceRelationPeriodeService(ValeurNote coefficient);
bool ModifierCoefficientNoteHauteRelationPeriodeService(ValeurNote coefficient);
bool ModifierCoefficientNoteBasseRelationPeriodeService(ValeurNote coefficient);
bool ModifierArrondiRelationPeriodeService(uint8_t arrondi);
bool ModifierArrondiMoyenneClasseRelationPeriodeService(uint8_t arrondi);
// Deletes the current relation, its pupils' bonuses first. True when done.
bool SupprimerRelationPeriodeService();

// ---------------------------------------------------------------- creation and walkers

// For the current subject service that is not a class part: its relation for the year.
bool CreerRelationPeriodeServiceAnnuelle();
// The year's relation, then one per period (active when the period is
// open for the service; a sub-service follows its parent). True when none was refused.
bool CreerRelationsPeriodeServicePourService(uint32_t service);
// The period's relation for every service.
void CreerRelationsPeriodeServicePourPeriode(uint32_t periode);
// The relations of the current service, by period, each period made current.
bool ParcourirRelationsPeriodeServiceDuService(const RappelParcours &rappel);
// Every relation of the service deleted; True when all were visited.
bool SupprimerRelationsPeriodeService(uint32_t service);
// Walker callback: the current relation's service coefficient set unless
// its period is closed for its service.
bool ModifierCoefficientServiceSiOuvert(ValeurNote coefficient);

// ---------------------------------------------------------------- lookups

// The relation of (period, service) made current (that of the group
// service for a class part); the services' position kept.
bool ChercherRelationPeriodeService(uint32_t periode, uint32_t service);
// The same with the filter's period; False without restriction or period.
bool ChercherRelationPeriodeServiceFiltre(uint32_t service);
// Of (filter period, current service), the relation's position kept;
// without relation: 0, 0, 1.00, 1.00, 1.00, False.
uint8_t ArrondiRelationPeriodeService();
uint8_t ArrondiMoyenneClasseRelationPeriodeService();
ValeurNote CoefficientServiceRelationPeriodeService();
ValeurNote CoefficientNoteHauteRelationPeriodeService();
ValeurNote CoefficientNoteBasseRelationPeriodeService();
bool UniquementNotesSupA10RelationPeriodeService();
// The rounding of (year, service), 0 without relation.
uint8_t ArrondiAnnuelRelationPeriodeService(uint32_t service);
// Of (current period, parent of the current service): active (True
// without relation), only marks above 10 (False without relation).
bool PeriodeActiveServicePereCourante();
bool UniquementNotesSupA10ServicePereCourante();
// Average by sub-subject of (filter period, carrier service): the service
// attached to, else the principal; a sub-service without class asks its
// class parts.
bool MoyenneParSousMatiereService();
// Over the periods of the filter, for the carrier: some relation by
// sub-subject, some not.
void MoyenneParSousMatierePeriodes(bool &certains, bool &autres);
// Over the periods of the filter: the common service coefficient, 0xFFFF
// when they differ, 0xFFFE when there is none; a service without class
// asks its class parts.
ValeurNote CoefficientServicePeriodes();
// The current service (its group service for a class part) is active for
// the period filter: always without restriction or with dates; over the
// whole year when one of periods 1 to 6 is active; else its filter
// period's relation is active.
bool ServiceActifPourFiltre();
// The current service is active wherever the other one is, period by
// period of its class's system and every period from 7, and both are
// active in at least one.
bool ServiceActifCommeService(uint32_t autre);
