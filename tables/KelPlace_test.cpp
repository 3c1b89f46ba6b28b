// Calendar places: the day of a place, half-days, open places in the week
// under several grids, and time texts.
#include "tables/KelPlace.h"

#include "base/KelParametre.h"
#include "tables/AideTestsReferences.h"
#include "tables/KelJourFerie.h"

#include <gtest/gtest.h>

#include <array>

using namespace aide_references;

namespace {

// A Monday, so with weeks from Monday it is itself day 0 of the places.
const TDateTime Lundi1erSeptembre = EncoderDate(2025, 9, 1);

// A grid of 10 places a day (2 an hour from 08:00, the afternoon from place
// 4), the school year from the date given, the week from the weekday given
// (1 = Sunday ... 7 = Saturday), the open days given (Monday first), every
// half-day of an open day open.
class PlacesTest : public ::testing::Test {
protected:
    void Grille(TDateTime premiereDate, uint32_t premierJour, std::array<uint8_t, 7> ouverts)
    {
        TypeParametresBase &p = ParametresCourants();
        p.PremiereDate = premiereDate;
        PremierJourDeLaSemaine = premierJour;
        // Needs PremiereDate and PremierJourDeLaSemaine already set, since the start of the first
        // week follows from both.
        CalerPremierJourSemaine();
        p.Grille.PlacesParHeure = 2;
        p.Grille.PlacesParJour = 10;
        p.Grille.PlacesParSemaineComplete = 70;
        p.Grille.PlaceDemiJournee = 4;
        p.JoursOuvres = ouverts;
        for (size_t jour = 0; jour < 7; ++jour)
            p.DemiJournees[2 * jour] = p.DemiJournees[2 * jour + 1] = ouverts[jour];
        // Comes after the grid figures; DateHeureDePlace reads these labels to find the time of a
        // slot.
        CreerLibellesHoraires();
    }
    // The first weekday is a global outside ParametresCourants. Tests set it to 1 or 9, so it goes
    // back to Monday for the next one.
    void TearDown() override { PremierJourDeLaSemaine = 2; }

    // Every place of the week that is on an open day comes back from its open place.
    void VerifierAllerRetourSemaine()
    {
        for (uint32_t p = 0; p < 70; ++p) {
            bool ok = false;
            const int32_t q = PlaceOuvreeDePlace(p, ok);
            if (!ok) {
                EXPECT_EQ(q, -1);
                continue;
            }
            EXPECT_EQ(PlaceDePlaceOuvree(static_cast<uint32_t>(q)), p) << "place " << p << ", open place " << q;
            // The weekday is reached here through the date, a path that does not use the
            // closed-day count, so the two must agree on which days are open.
            EXPECT_TRUE(ParametresCourants().JoursOuvres[static_cast<size_t>(JourDeLaSemaineDePlace(p))]);
        }
        // A step of 7 against days of 10 places lands on varied slots and still touches all seven
        // days: 0, 7, 14, 21, 28, 35, 42, 49, 56, 63.
        for (uint32_t semaine = 1; semaine <= 3; ++semaine)
            for (uint32_t p = (semaine - 1) * 70; p < semaine * 70; p += 7) {
                uint32_t s = 0;
                bool ok = false;
                const int32_t q = DecomposerPlaceEnSemaine(p, s, ok);
                EXPECT_EQ(s, semaine);
                // On a closed day there is no open place to recompose, but the week number has
                // still been checked.
                if (ok) {
                    EXPECT_EQ(ComposerPlaceDeSemaine(static_cast<uint32_t>(q), s), p);
                }
            }
    }

    BaseReferences base_;
};

constexpr std::array<uint8_t, 7> LundiAuSamedi{1, 1, 1, 1, 1, 1, 0};
// Two closed days, one of them in the middle of the week, so the open numbering has to shift for
// the days after it.
constexpr std::array<uint8_t, 7> SansMercredi{1, 1, 0, 1, 1, 1, 0};

TEST_F(PlacesTest, DayZeroIsTheFirstDayOfTheFirstWeek)
{
    // A year that starts on a Wednesday, weeks from Monday: day 0 is the Monday before.
    Grille(EncoderDate(2025, 9, 3), 2, LundiAuSamedi);
    EXPECT_EQ(DateReferencePlaces(), Lundi1erSeptembre);
    EXPECT_EQ(DateDePlace(0), Lundi1erSeptembre);
    // Wednesday is two days after day 0, so 2 * 10 = 20.
    EXPECT_EQ(PlaceDeDate(EncoderDate(2025, 9, 3)), 20) << "the first date of the year is not place 0";
    EXPECT_EQ(JourDeLaSemaineDePlace(0), 0);

    // Weeks from Sunday: day 0 is the Sunday before the Monday first date.
    Grille(Lundi1erSeptembre, 1, LundiAuSamedi);
    EXPECT_EQ(DateDePlace(0), EncoderDate(2025, 8, 31));
    EXPECT_EQ(JourDeLaSemaineDePlace(0), 6);
    EXPECT_EQ(PlaceDeDate(Lundi1erSeptembre), 10);
    // One day before day 0 gives -1 * 10, which is why the result is signed.
    EXPECT_EQ(PlaceDeDate(EncoderDate(2025, 8, 30)), -10) << "before day 0";
}

TEST_F(PlacesTest, DatesTimesAndHalfDaysOfAPlace)
{
    Grille(Lundi1erSeptembre, 2, LundiAuSamedi);
    const TDateTime mercredi = EncoderDate(2025, 9, 3);
    EXPECT_EQ(DateDePlace(23), mercredi);
    EXPECT_EQ(PlaceDeDate(DateDePlace(23)), 20) << "the first place of the day, not the place";
    // Times are fractions of a day in floating point, hence the tolerance, here under a tenth of a
    // millisecond.
    EXPECT_NEAR(DateHeureDePlace(23), mercredi + EncoderHeure(9, 30), 1e-9);
    EXPECT_EQ(PlaceDeDateHeure(mercredi + EncoderHeure(9, 30)), 23);
    EXPECT_EQ(JourSemaineLundiZero(1), 6);
    EXPECT_EQ(JourSemaineLundiZero(2), 0);
    EXPECT_EQ(JourSemaineLundiZero(7), 5);

    // Day 2 covers places 20 to 29, its morning 20 to 23 and its afternoon 24 to 29, so 23 and 24
    // sit on either side of the boundary.
    EXPECT_FALSE(EstPlaceApresMidi(23));
    EXPECT_EQ(PremierePlaceDemiJournee(23), 20u);
    EXPECT_EQ(DernierePlaceDemiJournee(23), 23u);
    EXPECT_TRUE(EstPlaceApresMidi(24));
    EXPECT_EQ(PremierePlaceDemiJournee(24), 24u);
    EXPECT_EQ(DernierePlaceDemiJournee(29), 29u);
    EXPECT_TRUE(EstPlaceApresMidi(24 + 70)) << "the same in the next week";
}

TEST_F(PlacesTest, OpenPlacesWithWeeksFromMonday)
{
    Grille(Lundi1erSeptembre, 2, LundiAuSamedi);
    bool ok = false;
    EXPECT_EQ(PlaceOuvreeDePlace(35, ok), 35);
    EXPECT_TRUE(ok);
    EXPECT_EQ(PlaceOuvreeDePlace(65, ok), -1) << "Sunday";
    EXPECT_FALSE(ok);
    EXPECT_EQ(JourSemaineDeJourOuvre(5), 5);
    EXPECT_EQ(JourSemaineDeJourOuvre(6), 0) << "past the last open day: the next week";
    VerifierAllerRetourSemaine();
}

TEST_F(PlacesTest, OpenPlacesWithWednesdayClosed)
{
    Grille(Lundi1erSeptembre, 2, SansMercredi);
    bool ok = false;
    EXPECT_EQ(PlaceOuvreeDePlace(35, ok), 25) << "Thursday: one day of places less";
    EXPECT_TRUE(ok);
    EXPECT_EQ(PlaceOuvreeDePlace(25, ok), -1) << "Wednesday";
    EXPECT_FALSE(ok);
    EXPECT_EQ(PlaceDePlaceOuvree(25), 35u);
    // Open days run Monday, Tuesday, Thursday, so number 2 is weekday 3.
    EXPECT_EQ(JourSemaineDeJourOuvre(2), 3);
    VerifierAllerRetourSemaine();
}

TEST_F(PlacesTest, OpenPlacesWithWeeksFromAClosedSunday)
{
    Grille(Lundi1erSeptembre, 1, LundiAuSamedi);
    bool ok = false;
    EXPECT_EQ(PlaceOuvreeDePlace(5, ok), -1) << "Sunday";
    EXPECT_FALSE(ok);
    // Monday is the second day of a week from Sunday: 15 less the 10 places of the closed Sunday.
    EXPECT_EQ(PlaceOuvreeDePlace(15, ok), 5) << "Monday";
    EXPECT_TRUE(ok);
    EXPECT_EQ(JourSemaineDeJourOuvre(0), 0) << "the first open day is Monday, not the closed Sunday";
    EXPECT_EQ(PlaceDePlaceOuvree(5), 15u);
    VerifierAllerRetourSemaine();
}

TEST_F(PlacesTest, OpenPlacesSkipHolidaysClosedDaysAndClosedHalfDays)
{
    Grille(Lundi1erSeptembre, 2, LundiAuSamedi);
    ParametresCourants().DemiJournees[2 * 2 + 1] = 0; // Wednesday afternoon
    EcrivainOctets toussaint(112);
    toussaint.U32A(0, 1);
    toussaint.F64A(8, EncoderDate(2025, 10, 18));
    toussaint.F64A(16, EncoderDate(2025, 11, 2));
    Creer(FichierJourFerie, 1, toussaint.Prendre());
    EXPECT_TRUE(EstPlaceOuvree(23)) << "Wednesday morning";
    EXPECT_FALSE(EstPlaceOuvree(24)) << "Wednesday afternoon";
    EXPECT_FALSE(EstPlaceOuvree(65)) << "Sunday";
    // 20 October is 49 days after 1 September, so this is place 490, on a Monday that the grid
    // alone would leave open.
    const uint32_t lundiToussaint = static_cast<uint32_t>(PlaceDeDate(EncoderDate(2025, 10, 20)));
    EXPECT_FALSE(EstPlaceOuvree(lundiToussaint + 1)) << "a holiday";
    // Fourteen days on is 3 November, the day after the last date of the holiday; place 631 is a
    // morning slot, open again.
    EXPECT_TRUE(EstPlaceOuvree(lundiToussaint + 14 * 10 + 1));
}

TEST_F(PlacesTest, AGridWithoutPlacesIsRefusedWhereItIsRead)
{
    Grille(Lundi1erSeptembre, 2, LundiAuSamedi);
    TypeGrilleHoraire &g = ParametresCourants().Grille;
    g.PlacesParJour = 0;
    bool ok = true;
    // Starts at 9, so that the 0 expected further down shows the function wrote it.
    uint32_t semaine = 9;
    EXPECT_EQ(DateDePlace(123), DateReferencePlaces());
    EXPECT_EQ(DateHeureDePlace(123), DateReferencePlaces());
    EXPECT_FALSE(EstPlaceApresMidi(123));
    EXPECT_FALSE(EstPlaceOuvree(123));
    EXPECT_EQ(PremierePlaceDemiJournee(123), 123u);
    EXPECT_EQ(DernierePlaceDemiJournee(123), 123u);
    EXPECT_EQ(PlaceOuvreeDePlace(12, ok), -1);
    EXPECT_FALSE(ok);
    EXPECT_EQ(PlaceDePlaceOuvree(12), 12u);
    // Nine days times no places is 0; this conversion multiplies, so it needs no guard against a
    // zero.
    EXPECT_EQ(PlaceDeDate(EncoderDate(2025, 9, 10)), 0);

    g.PlacesParJour = 10;
    g.PlacesParSemaineComplete = 0;
    ok = true;
    EXPECT_EQ(DecomposerPlaceEnSemaine(123, semaine, ok), -1);
    EXPECT_FALSE(ok);
    EXPECT_EQ(semaine, 0u);
    // With weeks of 70 places, 27 would be slot 7, an afternoon; the zero week length alone turns
    // the answer to False.
    EXPECT_FALSE(EstPlaceApresMidi(27));

    g.PlacesParSemaineComplete = 70;
    EXPECT_EQ(PlaceOuvreeDePlace(70, ok), -1) << "a place past the week";
    EXPECT_FALSE(ok);
    ParametresCourants().JoursOuvres.fill(0);
    EXPECT_EQ(JourSemaineDeJourOuvre(3), 0) << "no open day: the first weekday, at once";
    // The weekdays are all still closed here, so the answer is the fallback first weekday itself.
    PremierJourDeLaSemaine = 9;
    EXPECT_EQ(JourSemaineDeJourOuvre(0), 0) << "a first weekday outside 1 .. 7 counts as Monday";
}

TEST_F(PlacesTest, TimeTexts)
{
    Grille(Lundi1erSeptembre, 2, LundiAuSamedi);
    struct Cas {
        uint32_t parHeure, demiPlaces;
        const char *texte;
    };
    // Covers the four supported grids, the blank before one-digit hours, a count that reaches 24
    // hours without wrapping, and two unsupported grids that give an empty text.
    const Cas cas[] = {
        {4, 69, " 8h37"}, {6, 125, "10h25"}, {2, 0, " 0h00"}, {2, 35, " 8h45"},
        {1, 17, " 8h30"}, {1, 48, "24h00"},  {3, 10, ""},      {0, 10, ""},
    };
    for (const Cas &c : cas) {
        ParametresCourants().Grille.PlacesParHeure = c.parHeure;
        EXPECT_EQ(HeureEnTexte(c.demiPlaces), c.texte) << c.parHeure << " places an hour, " << c.demiPlaces;
    }
}

} // namespace
