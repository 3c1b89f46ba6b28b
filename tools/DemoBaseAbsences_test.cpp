// What the demo gives the parents' absences page: school life on, missed
// meals published and recorded, absences across months and holidays.
#include "tools/DemoBase.h"

#include "base/KelAbsence.h"
#include "base/KelParametre.h"
#include "foundation/Horloge.h"
#include "tables/KelAbsenceRepas.h"
#include "tables/KelEleve.h"
#include "tables/KelJourFerie.h"
#include "tables/KelPlace.h"
#include "tables/KelPublicationSurInternet.h"

#include <gtest/gtest.h>

namespace {

TEST(DemoAbsencesTest, SchoolLifeMealsAndAbsencesAcrossMonthsAndHolidays)
{
    OptionsBaseDemo options;
    options.Eleves = 30;
    HorlogeManuelle horloge(options.Date);
    GardeHorloge garde(&horloge);
    ConstruireBaseDemo(options);

    EXPECT_NE(ParametresCourants().BlocConserve2[0], 0) << "school life";
    EXPECT_TRUE(ParametreSiteParentActif("AR_PublierRepasNonPris"));
    // Léa's meals, and one pupil in seven's.
    ASSERT_TRUE(TableEleve::AllerA(1));
    const TDateTime premiere = ParametresCourants().PremiereDate;
    EXPECT_EQ(NombreAbsencesRepasDeLEleveEntreDates(premiere, premiere + 364), 4u);
    EXPECT_GE(TableAbsenceRepas::Nombre(), 7u);
    // Hugo's absence runs from December over the holidays into January.
    ASSERT_TRUE(TableEleve::AllerA(2));
    bool traverse = false;
    ParcourirAbsencesEleve([&] {
        const EnregistrementAbsence &a = TableAbsence::Courant();
        const TDateTime debut = DateDePlace(a.PlaceDebut), fin = DateDePlace(a.PlaceFin);
        traverse = traverse || (AnneeDeDate(debut) != AnneeDeDate(fin) && a.Motif == 0 &&
                                EstJourFerie(EncoderDate(AnneeDeDate(fin), 1, 1)));
        return false;
    });
    EXPECT_TRUE(traverse);
}

} // namespace
