// The assessment-service relation: an assessment counts for every service
// it is linked to, each link with a main and a secondary period. The
// assessment of a group service is linked to the group's class parts.
#pragma once

#include "base/EntityTable.h"
#include "foundation/Calendrier.h"

#include <cstdint>

struct EnregistrementRelationDevoirService {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint32_t Devoir;              // record numbers
    uint32_t Service;
    uint32_t PeriodePrincipale;   // 1 in a cleared record
    uint32_t PeriodeSecondaire;   // 0: none
};

struct DescripteurRelationDevoirService {
    using Enregistrement = EnregistrementRelationDevoirService;
    using E = EnregistrementRelationDevoirService;
    static constexpr uint32_t Ligne = FichierRelationDevoirService;
    static constexpr uint8_t Module = 0x31;
    static constexpr int32_t Compteur = 38;
    static constexpr bool CompteurResynchronise = true;
    static constexpr ChampEntite Champs[] = {
        Reference(CHAMP(E, Devoir), 4, FichierDevoir),
        Reference(CHAMP(E, Service), 8, FichierService),
        Reference(CHAMP(E, PeriodePrincipale), 12, FichierPeriode),
        Reference(CHAMP(E, PeriodeSecondaire), 16, FichierPeriode),
    };
    enum : int32_t {
        IndexIdentifiant = 1,
        IndexDevoirService,     // unique
        IndexServiceDevoir,
        IndexServicePrincipale,
        IndexServiceSecondaire,
        IndexPosition,
    };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true, {Cle(CHAMP(E, Devoir), ComparaisonCardinaux), Cle(CHAMP(E, Service), ComparaisonCardinaux)}},
        {false, {Cle(CHAMP(E, Service), ComparaisonCardinaux), Cle(CHAMP(E, Devoir), ComparaisonCardinaux)}},
        {false,
         {Cle(CHAMP(E, Service), ComparaisonCardinaux), Cle(CHAMP(E, PeriodePrincipale), ComparaisonCardinaux)}},
        {false,
         {Cle(CHAMP(E, Service), ComparaisonCardinaux), Cle(CHAMP(E, PeriodeSecondaire), ComparaisonCardinaux)}},
        ClePositionFichier,
    };
    // CM_CREER_RELATION_DEVOIR_SERVICE: the four identifiers.
    static constexpr SegmentArguments ArgumentsCreation[] = {{0, 4, 16}};
    static constexpr uint32_t TailleArgumentsCreation = 16;
    static void Defauts(EnregistrementRelationDevoirService &lien) { lien.PeriodePrincipale = 1; }
};
using TableRelationDevoirService = EntityTable<DescripteurRelationDevoirService>;

// The assessment, a non-zero service and the main period must exist; a
// secondary period that does not exist becomes 0. True when created (then current).
bool CreerRelationDevoirService(uint32_t devoir, uint32_t service, uint32_t periodePrincipale,
                                uint32_t periodeSecondaire);
// Setters of the current link; a period or service that does not exist
// gives False and nothing is sent.
bool ModifierRelationDevoirService(const EnregistrementRelationDevoirService &lien);
bool ModifierPeriodePrincipaleRelationDevoirService(uint32_t periode);
bool ModifierPeriodeSecondaireRelationDevoirService(uint32_t periode);
bool ModifierServiceRelationDevoirService(uint32_t service);
// Deletes the current link; True when done.
bool DetruireRelationDevoirService();

// The main period of the link of (assessment, service), 0 without link; position kept.
uint32_t PeriodePrincipaleRelationDevoirService(uint32_t devoir, uint32_t service);
// The period of the class's period system holding the date; a link's own
// period above 6 (out of cycle) stays.
uint32_t PeriodeDuDevoirPourClasse(uint32_t periodeLien, uint32_t classe, TDateTime date);
// The periods of the current link computed again for a class (the current
// assessment's date): what a class part moved to another class needs.
bool RecalculerPeriodesLienDevoir(uint32_t classe);
