// The demo school's report cards: appreciations for the report card, the
// written and oral parts shown, a layout for the classes by semesters.
#include "tools/DemoBase.h"

#include "base/KelBulletin.h"
#include "base/KelClasse.h"
#include "base/KelPeriode.h"
#include "base/KelRelationClasseEleve.h"
#include "base/KelRelationPeriodeClasse.h"
#include "base/KelService.h"
#include "tables/KelAppreciation.h"
#include "tables/KelEleve.h"

#include <gtest/gtest.h>

namespace {

// Builds a base of 60 pupils and checks the three things AjouterBulletinsDemo leaves behind:
// first-term texts for each pupil with a class, services marked to show their parts, and a
// separate layout reached through a class that works by semesters.
TEST(BaseDemoBulletins, FirstTermReportCardTextsPartsShownAndALayoutForSemesters)
{
    OptionsBaseDemo options;
    options.Eleves = 60;
    ConstruireBaseDemo(options);

    BornesDePeriode t1;
    BornesPeriode(1, t1);
    uint32_t avecClasse = 0;
    for (uint32_t eleve : TableEleve::Numeros()) {
        const uint32_t classe = ClasseDeLEleveNumero(eleve, t1.Debut, t1.Fin);
        if (classe == 0)
            continue;
        ++avecClasse;
        // Kind 3 is the general appreciation and kind 7 the school-life adviser's, both stored
        // without a service.
        EXPECT_TRUE(ChercherAppreciationGenerale(eleve, 3, classe, 1)) << eleve;
        EXPECT_TRUE(ChercherAppreciationGenerale(eleve, 7, classe, 1)) << eleve;
    }
    uint32_t bloc1 = 0;
    TableAppreciation::Parcourir([&] {
        bloc1 += TableAppreciation::Courant().Service != 0 && TableAppreciation::Courant().Genre == 1 ? 1 : 0;
        return false;
    });
    // Block 1 is written for each subject service, so the total must exceed one per pupil.
    EXPECT_GT(bloc1, avecClasse);

    uint32_t montres = 0;
    TableService::Parcourir([&] {
        montres += TableService::Courant().Indicateur != 0 ? 1 : 0;
        return false;
    });
    EXPECT_EQ(montres, 1u) << "the written and oral parts of the first class";

    // 4D works by semesters: its layout shows the year and the previous semester.
    const std::vector<uint32_t> semestres = demo::Numeros<TableClasse>(
        [](const EnregistrementClasse &c) { return c.SystemePeriodes == PeriodeSemestre; });
    // The list must not be empty, as front() is called on it next.
    ASSERT_FALSE(semestres.empty());
    const uint32_t bulletin = BulletinRelationPeriodeClasseDeClasse(semestres.front(), 5);
    ASSERT_TRUE(TableBulletin::AllerA(bulletin));
    // AjouterBulletinsDemo gives layout 1 the evolution mode too, but sets the year's average only
    // on the semester layout.
    EXPECT_TRUE(OptionActiveBulletin(TableBulletin::Courant(), OptionBulletinMoyenneAnnuelle));
    EXPECT_EQ(TableBulletin::Courant().Options[OptionBulletinModeEvolution], 1);
}

} // namespace
