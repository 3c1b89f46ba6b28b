// The demo school's appreciations typed on the web: the advice column of
// the demo teachers' class services and the attendance text of the classes
// they lead, for every pupil, in the first term.
#include "tools/DemoBase.h"

#include "base/KelClasse.h"
#include "base/KelPeriode.h"
#include "base/KelProfesseur.h"
#include "base/KelRelationClasseEleve.h"
#include "base/KelService.h"
#include "tables/KelAppreciation.h"

#include <gtest/gtest.h>

namespace {

// Builds a base of 60 pupils and follows the teacher Martin through it. The first walk takes his
// subject services of a whole class and looks up the advice text of each pupil; the second does
// the same with the attendance text for the classes he leads. The counters show that both walks
// really met pupils.
TEST(BaseDemoAppreciationsSaisies, TheDemoTeachersTextsForEveryPupilOfTheirServicesAndClasses)
{
    OptionsBaseDemo options;
    options.Eleves = 60;
    ConstruireBaseDemo(options);
    BornesDePeriode t1;
    BornesPeriode(1, t1);
    const uint32_t martin = demo::Numeros<TableProfesseur>([](const EnregistrementProfesseur &p) {
                                return LireChaineCourte(p.Nom, sizeof p.Nom - 1) == "Martin";
                            }).front();
    uint32_t services = 0, conseils = 0, assiduites = 0;
    TableService::Parcourir([&] {
        // A copy, since the walk over pupils below uses s.Classe after other lookups have run.
        const EnregistrementService s = TableService::Courant();
        // The same filter as in AjouterAppreciationsSaisiesDemo; the two must change together.
        if (s.Professeur != martin || s.Classe == 0 || s.Groupe != 0 || s.ServiceMatiere != ServiceDeMatiere)
            return false;
        ++services;
        const uint32_t service = TableService::Numero();
        ParcourirElevesDeLaClasseNumero(
            s.Classe,
            [&] {
                EXPECT_TRUE(ChercherAppreciation(service, EleveCourant(), 3, s.Classe, 1));
                ++conseils;
                return false;
            },
            false, t1.Debut, t1.Fin);
        // Puts the service table back on this row before the outer walk moves on.
        TableService::AllerA(service);
        return false;
    });
    for (uint32_t classe : demo::Numeros<TableClasse>([martin](const EnregistrementClasse &c) {
             return c.ProfesseurPrincipal == martin;
         }))
        ParcourirElevesDeLaClasseNumero(
            classe,
            [&] {
                // The first 1 is the council's slot, the last one the term.
                EXPECT_TRUE(ChercherAppreciationGenerale(EleveCourant(), 1, classe, 1));
                ++assiduites;
                return false;
            },
            false, t1.Debut, t1.Fin);
    // Without these counts the test would pass on a base where Martin has no service or class.
    EXPECT_GT(services, 1u);
    EXPECT_GT(conseils, services);
    EXPECT_GT(assiduites, 0u);
}

} // namespace
