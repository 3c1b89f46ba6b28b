/*
 * Checks the calendar against known dates, round trips and boundary cases. Conversions come first
 * because the school-year test builds both its inputs and its expected Mondays with EncoderDate.
 * The set tests also look at raw bytes and words, which pins the bit layout as well as the
 * answers.
 */
#include "foundation/Calendrier.h"

#include <gtest/gtest.h>

namespace {

TEST(Calendrier, DatesDeBase)
{
    EXPECT_DOUBLE_EQ(EncoderDate(1899, 12, 30), 0.0);
    EXPECT_DOUBLE_EQ(EncoderDate(1900, 1, 1), 2.0);
    EXPECT_DOUBLE_EQ(EncoderDate(2000, 1, 1), 36526.0);
    // Round trips: -700000 falls before year 0 and exercises the negative cycles, 59 and 60 are 27
    // and 28 February 1900, and 46022.75 carries a time that must be dropped.
    for (TDateTime d : {-700000.0, 0.0, 59.0, 60.0, 36526.0, 46022.75}) {
        int a, m, j;
        DecoderDate(d, a, m, j);
        EXPECT_DOUBLE_EQ(EncoderDate(a, m, j), static_cast<double>(JourDeDate(d))) << d;
    }
    EXPECT_EQ(JourSemaine(EncoderDate(2025, 9, 1)), 0);  // a Monday
    EXPECT_EQ(JourSemaine(EncoderDate(2026, 12, 13)), 6); // a Sunday
    EXPECT_EQ(JoursDansMois(2024, 2), 29);
    EXPECT_EQ(JoursDansMois(1900, 2), 28);
    int h, mi, s, ms;
    DecoderHeure(EncoderDate(2020, 1, 1) + EncoderHeure(13, 45, 10), h, mi, s, ms);
    // Packs the time as hhmmss in decimal, so one comparison covers the three fields.
    EXPECT_EQ(h * 10000 + mi * 100 + s, 134510);
}

TEST(Calendrier, DebutAnneeScolaire)
{
    // The rows of 14 July and 1 August 2026 sit on either side of the change of school year; the
    // others vary the weekday of 1 September.
    struct Cas {
        int a, m, j;      // a date
        int ra, rm, rj;   // the Monday that opens its school year
    } cas[] = {
        {2025, 9, 1, 2025, 9, 1},   {2026, 6, 30, 2025, 9, 1},  {2026, 7, 14, 2025, 9, 1},
        {2026, 8, 1, 2026, 8, 31},  {2026, 12, 14, 2026, 8, 31}, // 1 Sept 2026 is a Tuesday
        {2027, 10, 3, 2027, 8, 30},                              // a Wednesday
        {2028, 9, 1, 2028, 9, 4},   {2029, 2, 1, 2028, 9, 4},    // a Friday
    };
    for (const auto &c : cas) {
        // Noon is added to show that the time of day does not reach the result.
        TDateTime debut = DebutAnneeScolaire(EncoderDate(c.a, c.m, c.j) + 0.5);
        EXPECT_DOUBLE_EQ(debut, EncoderDate(c.ra, c.rm, c.rj)) << c.a << "-" << c.m << "-" << c.j;
        EXPECT_EQ(JourSemaine(debut), 0);
    }
    EXPECT_EQ(LibelleAnneeScolaire(EncoderDate(2025, 3, 1)), "2025-2026");
    const TDateTime instant = EncoderDate(2025, 3, 7) + EncoderHeure(8, 5, 9);
    EXPECT_EQ(DateHeureVersTexte(instant, true), "07/03/2025 08:05:09");
    EXPECT_EQ(DateHeureVersTexte(instant, false), "07/03/2025");
    // Late on 31 December is still the old year: the fraction must not round up.
    EXPECT_EQ(AnneeDeDate(EncoderDate(2025, 12, 31) + 0.99), 2025);
    EXPECT_DOUBLE_EQ(DateMaximale(3.0, 2.0), 3.0);
    EXPECT_DOUBLE_EQ(DateMinimale(3.0, 2.0), 2.0);
}

TEST(Calendrier, Semaines)
{
    EnsembleSemaines e{};
    EnsembleSemainesEntre(10, 12, e);
    for (int s = 1; s <= 52; ++s)
        EXPECT_EQ(SemaineDans(e, s), s >= 10 && s <= 12) << s;
    EXPECT_EQ(e[1], 0x1C); // weeks 10, 11, 12: bits 2, 3, 4 of byte 1

    const EnsembleSemaines vide{};
    // A reversed range, a start below 1 and an end above 52.
    for (auto [a, b] : {std::pair{12, 10}, {0, 5}, {5, 53}}) {
        EnsembleSemaines f{};
        // Starts with all bits set, so the test fails if a refused range leaves the set untouched.
        f.fill(0xFF);
        EnsembleSemainesEntre(a, b, f);
        EXPECT_EQ(f, vide) << a << ".." << b;
    }

    EnsembleSemaines x{}, y{};
    AjouterSemaine(x, 3);
    AjouterSemaine(x, 40);
    AjouterSemaine(y, 3);
    EXPECT_EQ(ComparerEnsemblesSemaines(x, y), -1);
    EXPECT_EQ(ComparerEnsemblesSemaines(y, x), 1);
    AjouterSemaine(y, 41);
    EXPECT_EQ(ComparerEnsemblesSemaines(x, y), 1); // week 41 is looked at first
    EXPECT_EQ(ComparerEnsemblesSemaines(x, x), 0);
    // y holds weeks 3 and 41: week 3 goes, and week 41, absent from x, changes nothing.
    RetirerSemaines(x, y);
    EXPECT_FALSE(SemaineDans(x, 3));
    EXPECT_TRUE(SemaineDans(x, 40));
}

TEST(Calendrier, JoursAnnee)
{
    EnsembleJoursAnnee e{};
    MarquerJour(e, 2, 29);
    MarquerJour(e, 12, 31);
    // The next three marks are out of range and must be ignored without writing outside the array.
    MarquerJour(e, 13, 1);
    MarquerJour(e, 1, 32);
    MarquerJour(e, 0, 3);
    EXPECT_TRUE(JourMarque(e, 2, 29));
    EXPECT_TRUE(JourMarque(e, 12, 31));
    EXPECT_FALSE(JourMarque(e, 2, 28));
    EXPECT_FALSE(JourMarque(e, 13, 1));
    EXPECT_FALSE(JourMarque(e, 1, 32));
    // January's word stays empty, so day 32 did not wrap round to another bit.
    EXPECT_EQ(e[0], 0u);
    EXPECT_EQ(e[1], 1u << 29);
}

} // namespace
