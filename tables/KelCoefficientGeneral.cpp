/*
 * Finds the general coefficient for the current service and leaves it as the current record of its
 * table. The services are reached through hooks, which Inscrire must fill before a lookup can
 * succeed. A simulation decides first, then a coefficient set, then the class; without class, the
 * records found for the sub-services are compared. The services table's position is put back.
 */
#include "tables/KelCoefficientGeneral.h"

#include "base/KelService.h"

CrochetsServicesCoefficients ServicesCoefficients;

void DescripteurCoefficientGeneral::Inscrire()
{
    ServicesCoefficients.AllerAuServiceRattache = [] { AllerAuServiceRattache(); };
    ServicesCoefficients.MatiereService = NumeroMatiereService;
    ServicesCoefficients.ClasseService = [] {
        return TableService::Existe() && TableService::Numero() != 0 ? TableService::Courant().Classe : 0u;
    };
    ServicesCoefficients.ParcourirSousServices = ParcourirSousServices;
}

namespace {

using E = EnregistrementCoefficientGeneral;

bool ChercherMatiereClasse(uint32_t matiere, uint32_t classe, uint32_t jeu)
{
    return TableCoefficientGeneral::ChercherPar(TableCoefficientGeneral::IndexMatiereClasseJeuSimulation, [&](E &e) {
        // The key is emptied before its parts are set, since Simulation belongs to this index and
        // is not set here.
        TableCoefficientGeneral::Vider(e);
        e.Matiere = matiere;
        e.Classe = classe;
        e.JeuCoefficient = jeu;
    });
}

// A service without class: the record on which every sub-service agrees.
bool ChercherAccordSousServices()
{
    if (!ServicesCoefficients.ParcourirSousServices)
        return false;
    bool premier = true, accord = true;
    uint32_t numero = 0;
    ServicesCoefficients.ParcourirSousServices([&] {
        const uint32_t trouve = ChercherMatiereClasse(ServicesCoefficients.MatiereService(),
                                                      ServicesCoefficients.ClasseService(), 0)
                                    ? TableCoefficientGeneral::Numero()
                                    : 0;
        // The first sub-service fixes the number to match, and the first difference stops the
        // walk: 5 then 5 agree, 5 then 0 (nothing found) do not.
        if (premier) {
            numero = trouve;
            premier = false;
        } else if (trouve != numero) {
            accord = false;
        }
        return !accord;
    });
    // The searches moved the table, so the agreed record is made current again. A number of 0
    // covers both no sub-service and none with a coefficient.
    return accord && numero > 0 && TableCoefficientGeneral::AllerA(numero);
}

} // namespace

bool ChercherCoefficientGeneralDeService(uint32_t simulation, uint32_t jeuCoefficient)
{
    if (!TableCoefficientGeneral::Existe() || !ServicesCoefficients.MatiereService || !ServicesCoefficients.ClasseService)
        return false;
    GardePositionLigne garde(FichierService);
    if (ServicesCoefficients.AllerAuServiceRattache)
        ServicesCoefficients.AllerAuServiceRattache();
    // Read only after the move to the attached service, because the subject and the class come
    // from whichever service is current.
    const uint32_t matiere = ServicesCoefficients.MatiereService();
    if (simulation != 0)
        return TableCoefficientGeneral::ChercherPar(TableCoefficientGeneral::IndexMatiereSimulation, [&](E &e) {
            TableCoefficientGeneral::Vider(e);
            e.Matiere = matiere;
            e.Simulation = simulation;
        });
    const uint32_t classe = ServicesCoefficients.ClasseService();
    if (jeuCoefficient != 0)
        return classe != 0 && ChercherMatiereClasse(matiere, classe, jeuCoefficient);
    if (classe != 0)
        return ChercherMatiereClasse(matiere, classe, 0);
    return ChercherAccordSousServices();
}
