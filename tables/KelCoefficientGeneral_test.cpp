// Coefficient sets, simulations, the class-simulation relation, general
// coefficients and the coefficient of a service.
#include "tables/KelCoefficientGeneral.h"

#include "tables/AideTestsReferences.h"
#include "tables/KelJeuCoefficient.h"
#include "tables/KelRelationClasseSimulation.h"
#include "tables/KelSimulation.h"
#include "testing/GardeCrochets.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace aide_references;
using aide_replique::BlocDeTable;
using aide_replique::VerifierBlocRelu;

namespace {

std::string Coefficient(uint32_t identifiant, uint32_t matiere, uint32_t simulation, uint32_t jeu, uint32_t classe,
                        uint16_t valeur)
{
    EcrivainOctets d(24);
    d.U32A(0, identifiant);
    d.U32A(4, matiere);
    d.U32A(8, simulation);
    d.U32A(12, jeu);
    d.U32A(16, classe);
    d.U16A(20, valeur);
    return d.Prendre();
}

std::string Jeu(uint32_t identifiant, uint32_t classe, std::string_view libelle)
{
    EcrivainOctets d(28);
    d.U32A(0, identifiant);
    d.U32A(8, classe);
    d.ChaineCourteA(12, libelle, 12);
    return d.Prendre();
}

std::string Simulation(uint32_t identifiant, uint32_t professeur, std::string_view libelle)
{
    EcrivainOctets d(28);
    d.U32A(0, identifiant);
    d.ChaineCourteA(4, libelle, 12);
    d.U32A(20, professeur);
    return d.Prendre();
}

class CoefficientsOctetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Charger(FichierProfesseur, {Professeur(70, "MARTIN", 0), Professeur(71, "DURAND", 0)});
        Charger(FichierClasse, {Classe(30, "6A"), Classe(31, "6B")});
        Charger(FichierMatiere, {Matiere(50, "FRANCAIS"), Matiere(51, "MATHS")});
    }
    BaseReferences base_;
};

// Coefficient sets (28 bytes): identifier 0, kind 4, three unused bytes,
// class 8, label string[12] at 12, three unused bytes.
TEST_F(CoefficientsOctetsTest, CoefficientSets)
{
    EcrivainOctets jeu(28);
    jeu.U32A(0, 5);
    jeu.U8A(4, 2);
    jeu.U32A(8, 31);
    jeu.ChaineCourteA(12, "Bilangue 6B1", 12);
    VerifierBlocRelu(FichierJeuCoefficient, BlocDeTable(FichierJeuCoefficient, {jeu.Prendre()}), [] {
        ASSERT_TRUE(TableJeuCoefficient::ChercherParIdentifiant(5));
        const EnregistrementJeuCoefficient &j = TableJeuCoefficient::Courant();
        EXPECT_EQ(j.Genre, 2);
        EXPECT_EQ(j.Classe, NumeroDe(FichierClasse, 31));
        EXPECT_EQ(j.Classe, 2u);
        EXPECT_EQ(LireChaineCourte(j.Libelle, 12), "Bilangue 6B1");
    });
}

// Simulations (28 bytes): identifier 0, label string[12] at 4, three unused
// bytes, teacher 20, kind 24, three unused bytes.
TEST_F(CoefficientsOctetsTest, Simulations)
{
    EcrivainOctets simulation(28);
    simulation.U32A(0, 9);
    simulation.ChaineCourteA(4, "Sciences ++", 12);
    simulation.U32A(20, 71);
    simulation.U8A(24, 4);
    VerifierBlocRelu(FichierSimulation, BlocDeTable(FichierSimulation, {simulation.Prendre()}), [] {
        ASSERT_TRUE(TableSimulation::ChercherParIdentifiant(9));
        const EnregistrementSimulation &s = TableSimulation::Courant();
        EXPECT_EQ(LireChaineCourte(s.Libelle, 12), "Sciences ++");
        EXPECT_EQ(s.Professeur, NumeroDe(FichierProfesseur, 71));
        EXPECT_EQ(s.Professeur, 2u);
        EXPECT_EQ(s.Genre, 4);
    });
}

// Class-simulation relations (12 bytes): identifier 0, simulation 4, class 8;
// general coefficients (24 bytes): identifier 0, subject 4, simulation 8,
// set 12, class 16, coefficient u16 at 20, two unused bytes.
TEST_F(CoefficientsOctetsTest, ClassSimulationRelationsAndGeneralCoefficients)
{
    Charger(FichierJeuCoefficient, {Jeu(5, 30, "Renforc\xE9"), Jeu(6, 31, "Bilangue")});
    Charger(FichierSimulation, {Simulation(8, 70, "Sim A"), Simulation(9, 71, "Sim B")});
    EcrivainOctets relation(12);
    relation.U32A(0, 4);
    relation.U32A(4, 9);
    relation.U32A(8, 30);
    VerifierBlocRelu(FichierRelationClasseSimulation, BlocDeTable(FichierRelationClasseSimulation, {relation.Prendre()}),
                     [] {
                         ASSERT_TRUE(TableRelationClasseSimulation::ChercherParIdentifiant(4));
                         EXPECT_EQ(TableRelationClasseSimulation::Courant().Simulation, 2u);
                         EXPECT_EQ(TableRelationClasseSimulation::Courant().Classe, 1u);
                     });
    VerifierBlocRelu(FichierCoefficientGeneral,
                     BlocDeTable(FichierCoefficientGeneral, {Coefficient(3, 51, 8, 6, 30, 0x0350)}), [] {
                         ASSERT_TRUE(TableCoefficientGeneral::ChercherParIdentifiant(3));
                         const EnregistrementCoefficientGeneral &c = TableCoefficientGeneral::Courant();
                         EXPECT_EQ(c.Matiere, 2u);
                         EXPECT_EQ(c.Simulation, 1u);
                         EXPECT_EQ(c.JeuCoefficient, 2u);
                         EXPECT_EQ(c.Classe, 1u);
                         EXPECT_EQ(c.Coefficient, 0x0350);
                     });
}

// ---------------------------------------------------------------- the coefficient of a service

// A small model of the teaching services behind the hooks the services
// unit installs: the current service is the current record of the services
// table, whose records 1 .. 20 stand for the services of the model.
struct ServiceModele {
    uint32_t Matiere = 0;
    uint32_t Classe = 0;
    uint32_t Rattache = 0; // the service it is attached to
    std::vector<uint32_t> SousServices;
};

ServiceModele Service(uint32_t matiere, uint32_t classe, uint32_t rattache = 0)
{
    return {matiere, classe, rattache, {}};
}

uint32_t ServiceCourant() { return NumeroEnregistrementCourant(TableDeLigne(FichierService)); }
void AllerAuService(uint32_t service) { AllerAEnregistrement(TableDeLigne(FichierService), service); }

class CoefficientDeServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Charger(FichierClasse, {Classe(30, "6A"), Classe(31, "6B"), Classe(32, "6C")});
        Charger(FichierMatiere, {Matiere(50, "FRANCAIS"), Matiere(51, "MATHS")});
        Charger(FichierJeuCoefficient, {Jeu(5, 30, "Renforc\xE9")});
        Charger(FichierSimulation, {Simulation(8, 0, "Sim A")});
        // Records 1 .. 6.
        Charger(FichierCoefficientGeneral, {
                                               Coefficient(1, 50, 0, 0, 30, 0x0300), // French, 6A
                                               Coefficient(2, 50, 0, 5, 30, 0x0400), // French, 6A, set
                                               Coefficient(3, 50, 8, 0, 0, 0x0500),  // French, simulation
                                               Coefficient(4, 51, 0, 0, 30, 0x0200), // maths, 6A
                                               Coefficient(5, 51, 0, 0, 31, 0x0200), // maths, 6B
                                               Coefficient(6, 50, 0, 0, 31, 0x0300), // French, 6B
                                           });
        // Records 1 .. 20 of services, only there to be moved to: each
        // differs from the others on the services' unique key (deletion
        // mark, class, subject).
        constexpr uint32_t classes[] = {0, 30, 31, 32}, matieres[] = {0, 50, 51};
        for (uint32_t n = 1; n <= 20; ++n) {
            EcrivainOctets service(LignesRegistre[FichierService - 1].TailleDisque);
            service.U32A(0, 100 + n);
            service.U8A(4, 1);
            service.U8A(5, (n - 1) % 2);
            service.U32A(32, matieres[(n - 1) / 8]);
            service.U32A(40, classes[(n - 1) / 2 % 4]);
            Creer(FichierService, n, service.Prendre());
        }
        ServicesCoefficients.AllerAuServiceRattache = [this] {
            if (services_[ServiceCourant()].Rattache != 0)
                AllerAuService(services_[ServiceCourant()].Rattache);
        };
        ServicesCoefficients.MatiereService = [this] { return services_[ServiceCourant()].Matiere; };
        ServicesCoefficients.ClasseService = [this] { return services_[ServiceCourant()].Classe; };
        ServicesCoefficients.ParcourirSousServices = [this](const RappelParcours &rappel) {
            const uint32_t pere = ServiceCourant();
            bool r = false;
            for (uint32_t sous : services_[pere].SousServices) {
                AllerAuService(sous);
                if ((r = rappel()))
                    break;
            }
            AllerAuService(pere);
            return r;
        };
    }
    // Fakes of the services' hooks, the real ones put back at the end.
    GardeCrochets<CrochetsServicesCoefficients> gardeCrochets_{ServicesCoefficients};

    uint32_t Trouve(uint32_t simulation, uint32_t jeu)
    {
        return ChercherCoefficientGeneralDeService(simulation, jeu) ? TableCoefficientGeneral::Courant().Identifiant : 0;
    }

    BaseReferences base_;
    std::map<uint32_t, ServiceModele> services_;
};

TEST_F(CoefficientDeServiceTest, ASetGivesItsOwnCoefficientAndOtherwiseTheOrdinaryOne)
{
    services_[1] = Service(1, 1); // French, 6A
    AllerAuService(1);
    EXPECT_EQ(Trouve(0, 1), 2u) << "the set's coefficient";
    EXPECT_EQ(Trouve(0, 0), 1u) << "the ordinary one";
    EXPECT_EQ(Trouve(1, 0), 3u) << "a simulation ignores class and set";
    services_[2] = Service(2, 3); // maths, 6C: no coefficient
    AllerAuService(2);
    EXPECT_EQ(Trouve(0, 0), 0u);
    EXPECT_EQ(Trouve(0, 1), 0u);
    services_[3] = Service(1, 0); // French without class
    AllerAuService(3);
    EXPECT_EQ(Trouve(0, 1), 0u) << "a set needs the service's class";
}

TEST_F(CoefficientDeServiceTest, AServiceAttachedToAnotherTakesTheSubjectOfTheOther)
{
    services_[1] = Service(1, 1);
    services_[2] = Service(2, 1, 1); // maths of 6A, attached to French of 6A
    AllerAuService(2);
    EXPECT_EQ(Trouve(0, 0), 1u);
    EXPECT_EQ(ServiceCourant(), 2u) << "the service position is the caller's again";
}

TEST_F(CoefficientDeServiceTest, AGroupServiceAnswersTheCoefficientItsSubServicesAgreeOn)
{
    struct Cas {
        std::vector<std::pair<uint32_t, uint32_t>> sousServices; // (subject, class)
        uint32_t attendu;
    };
    const Cas cas[] = {
        {{{2, 1}, {2, 1}}, 4},   // the same record
        {{{2, 1}, {2, 2}}, 0},   // two records of the same weight: not the same record
        {{{1, 1}, {1, 3}}, 0},   // the second finds none
        {{{2, 3}, {2, 3}}, 0},   // none found anywhere
        {{}, 0},                 // no sub-service
    };
    for (const Cas &c : cas) {
        services_.clear();
        services_[1] = Service(2, 0);
        uint32_t n = 10;
        for (const auto &[matiere, classe] : c.sousServices) {
            services_[n] = Service(matiere, classe);
            services_[1].SousServices.push_back(n++);
        }
        AllerAuService(1);
        EXPECT_EQ(Trouve(0, 0), c.attendu) << c.sousServices.size() << " sub-services";
    }
}

TEST_F(CoefficientDeServiceTest, WithoutTheServicesHooksNoCoefficientIsFound)
{
    services_[1] = Service(1, 1);
    AllerAuService(1);
    ServicesCoefficients = {};
    EXPECT_FALSE(ChercherCoefficientGeneralDeService(0, 0));
}

} // namespace
