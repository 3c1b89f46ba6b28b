// General coefficients: the weight of one subject in a general average,
// either for a class (ordinary, or within a coefficient set) or for a
// simulation. Records come only from the base stream and the main server's
// orders; the averages and the report cards find the weight of a service
// with ChercherCoefficientGeneralDeService.
#pragma once

#include "base/EntityTable.h"
#include "foundation/Crochets.h"
#include "foundation/Notes.h"

#include <functional>

struct EnregistrementCoefficientGeneral {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint32_t Matiere;        // record number of the subject
    uint32_t Simulation;     // record number of the simulation, 0 outside simulations
    uint32_t JeuCoefficient; // record number of the coefficient set, 0 for the ordinary coefficients
    uint32_t Classe;         // record number of the class, 0 for none
    ValeurNote Coefficient;  // the weight (1.00 = 0x0100)
};

struct DescripteurCoefficientGeneral {
    using Enregistrement = EnregistrementCoefficientGeneral;
    static constexpr uint32_t Ligne = FichierCoefficientGeneral;
    static constexpr uint8_t Module = 0x38;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Reference(CHAMP(EnregistrementCoefficientGeneral, Matiere), 4, FichierMatiere),
        Reference(CHAMP(EnregistrementCoefficientGeneral, Simulation), 8, FichierSimulation),
        Reference(CHAMP(EnregistrementCoefficientGeneral, JeuCoefficient), 12, FichierJeuCoefficient),
        Reference(CHAMP(EnregistrementCoefficientGeneral, Classe), 16, FichierClasse),
        Entier(CHAMP(EnregistrementCoefficientGeneral, Coefficient), 20),
        Inutilise(22, 2),
    };
    // Key parts on the record numbers.
    static constexpr PartieCleEntite CleMatiere = Cle(CHAMP(EnregistrementCoefficientGeneral, Matiere), ComparaisonCardinaux);
    static constexpr PartieCleEntite CleSimulation =
        Cle(CHAMP(EnregistrementCoefficientGeneral, Simulation), ComparaisonCardinaux);
    static constexpr PartieCleEntite CleJeu =
        Cle(CHAMP(EnregistrementCoefficientGeneral, JeuCoefficient), ComparaisonCardinaux);
    static constexpr PartieCleEntite CleClasse = Cle(CHAMP(EnregistrementCoefficientGeneral, Classe), ComparaisonCardinaux);
    enum : int32_t {
        IndexIdentifiant = 1,
        IndexMatiereSimulationJeuClasse, // unique
        IndexMatiereSimulation,
        IndexSimulationMatiere,
        IndexMatiereClasseJeuSimulation,
        IndexClasseMatiereJeuSimulation,
        IndexJeuMatiere,
        IndexPosition,
    };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true, {CleMatiere, CleSimulation, CleJeu, CleClasse}},
        {false, {CleMatiere, CleSimulation}},
        {false, {CleSimulation, CleMatiere}},
        {false, {CleMatiere, CleClasse, CleJeu, CleSimulation}},
        {false, {CleClasse, CleMatiere, CleJeu, CleSimulation}},
        {false, {CleJeu, CleMatiere}},
        ClePositionFichier,
    };
    // What the lookup needs of the teaching services.
    static void Inscrire();
};
using TableCoefficientGeneral = EntityTable<DescripteurCoefficientGeneral>;

// What the lookup needs of the teaching services, which this unit
// installs when it registers; the current service is the current record of
// the services table. Without them no coefficient is found.
struct CrochetsServicesCoefficients {
    // Makes current the service to which the current one is attached;
    // nothing moves when there is none.
    Crochet<void()> AllerAuServiceRattache{"ServicesCoefficients.AllerAuServiceRattache"};
    // The subject record of the current service (that of its parent subject
    // for a sub-subject service), and its class record (0 for none).
    Crochet<uint32_t()> MatiereService{"ServicesCoefficients.MatiereService"};
    Crochet<uint32_t()> ClasseService{"ServicesCoefficients.ClasseService"};
    // Each sub-service of the current service current in turn, until the
    // callback answers True; answers the last answer.
    Crochet<bool(const RappelParcours &)> ParcourirSousServices{"ServicesCoefficients.ParcourirSousServices"};
};
extern CrochetsServicesCoefficients ServicesCoefficients;

// The general coefficient that applies to the current service, for a
// simulation or a coefficient set (record numbers, 0 for none); when True
// it is the current general coefficient. With a simulation: the first of
// the service's subject for it. With a set: that of the subject, the
// service's class and the set. Otherwise that of the subject and the class;
// a service without class answers the coefficient on which all its
// sub-services agree. The service attached to is taken in place of the
// current one; the services table's position is kept.
bool ChercherCoefficientGeneralDeService(uint32_t simulation, uint32_t jeuCoefficient);
