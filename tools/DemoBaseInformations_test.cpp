// What the demo school gives its information pages: web events for the
// classes, a group and the teachers around the base's day, meals in the
// base's own week, the meal days, the SMS option, every news item
// addressed.
#include "tools/DemoBase.h"

#include "base/KelInternetRelationEvenementClasse.h"
#include "base/KelParametre.h"
#include "foundation/Calendrier.h"
#include "tables/KelInternetEvenement.h"
#include "tables/KelInternetInformationsDiverses.h"
#include "tables/KelInternetRelationClasseInfosDiverses.h"
#include "tables/KelInternetRelationEvenementGroupe.h"
#include "tables/KelInternetRelationGroupeInfosDiverses.h"
#include "tables/KelInternetRepas.h"
#include "tables/UnitesTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

TEST(DemoInformationsTest, EventsMealsAndOptionsAroundTheBasesDay)
{
    const OptionsBaseDemo options;
    ConstruireBaseDemo(options);
    const TDateTime jour = std::floor(options.Date);
    const TDateTime lundi = jour - JourSemaine(jour);

    // Events for classes, a group and teachers, some in the base's week,
    // one not published.
    EXPECT_GT(TableInternetRelationEvenementClasse::Nombre(), 16u);
    EXPECT_EQ(TableInternetRelationEvenementGroupe::Nombre(), 2u);
    EXPECT_GE(TableInternetRelationEvenementProfesseur::Nombre(), 8u);
    uint32_t cetteSemaine = 0, nonPublies = 0;
    TableInternetEvenement::Parcourir([&] {
        const EnregistrementInternetEvenement &e = TableInternetEvenement::Courant();
        EXPECT_LE(e.DateDeDebut, e.DateDeFin);
        if (e.DateDeDebut < lundi + 7 && e.DateDeFin >= lundi)
            ++cetteSemaine;
        if (e.Publie == 0)
            ++nonPublies;
        return false;
    });
    EXPECT_GE(cetteSemaine, 5u);
    EXPECT_EQ(nonPublies, 1u);

    // Meals on the base's week's meal days.
    const std::array<uint8_t, 7> jours{1, 1, 0, 1, 1, 0, 0};
    EXPECT_EQ(ParametresCourants().JoursRepas, jours);
    for (int j = 0; j < 7; ++j) {
        const bool repas = TableInternetRepas::ChercherPar(
            TableInternetRepas::IndexDate, [&](EnregistrementInternetRepas &r) { r.Date = lundi + j; });
        EXPECT_EQ(repas, jours[static_cast<size_t>(j)] != 0) << j;
    }
    EXPECT_NE(ParametresCourants().BlocConserve2[OctetOptionSms], 0);

    // Every news item reaches a class or a group.
    std::set<uint32_t> adressees;
    TableInternetRelationClasseInfosDiverses::Parcourir([&] {
        adressees.insert(TableInternetRelationClasseInfosDiverses::Courant().Information);
        return false;
    });
    TableInternetRelationGroupeInfosDiverses::Parcourir([&] {
        adressees.insert(TableInternetRelationGroupeInfosDiverses::Courant().Information);
        return false;
    });
    EXPECT_EQ(adressees.size(), TableInternetInformationsDiverses::Nombre());
    LibererToutesTablesBase0();
}

} // namespace
