// Day and month names and date texts from the program's translation book.
#include "foundation/TexteDate.h"

#include "foundation/Fichiers.h"
#include "foundation/Traduc.h"
#include "testing/RepertoireTemporaire.h"

#include <gtest/gtest.h>

namespace {

// The book of the sources as the program's.
struct LivreDuProgramme : ::testing::Test {
    // The directory acts as the program directory while one test runs; gtest builds a new fixture
    // object for each test.
    RepertoireTemporaire programme{true};

    void SetUp() override
    {
        std::string livre;
        ASSERT_TRUE(LireFichier(std::string(VARENTO_RACINE) + "/foundation/KELT70FR", livre));
        ASSERT_TRUE(EcrireFichierSur(programme / "KELT70FR", livre));
        // The translation table is a process-wide static, so one loaded earlier would answer
        // instead of the file just written. Once it is released, the next lookup reads this copy.
        LibererTraductions();
    }
    void TearDown() override { LibererTraductions(); }
};

TEST_F(LivreDuProgramme, NamesOfDaysAndMonthsAndNothingOutsideTheirRange)
{
    // Number 8 is past the last weekday but still a month, so it gives an empty day beside a month
    // name. The literal of December is split because a hexadecimal escape would otherwise take the
    // "c" after it as one more digit.
    const struct {
        int Numero;
        std::string JourLong, JourCourt, MoisLong, MoisCourt;
    } cas[] = {
        {0, "", "", "", ""},
        {1, "lundi", "lun.", "janvier", "janv."},
        {2, "mardi", "mar.", "f\xE9vrier", "f\xE9vr."},
        {7, "dimanche", "dim.", "juillet", "juil."},
        {8, "", "", "ao\xFBt", "ao\xFBt"},
        {12, "", "", "d\xE9" "cembre", "d\xE9" "c."},
        {13, "", "", "", ""},
        {-1, "", "", "", ""},
    };
    for (const auto &c : cas) {
        EXPECT_EQ(NomJourSemaine(c.Numero), c.JourLong) << c.Numero;
        EXPECT_EQ(NomJourSemaine(c.Numero, false), c.JourCourt) << c.Numero;
        EXPECT_EQ(NomDuMois(c.Numero), c.MoisLong) << c.Numero;
        EXPECT_EQ(NomDuMois(c.Numero, false), c.MoisCourt) << c.Numero;
    }
}

TEST_F(LivreDuProgramme, DateTexts)
{
    // The sum of a day and a time of day gives one value for both. One-digit parts show the
    // padding: "05" in the short forms, plain "5" in the long one.
    const TDateTime lundi = EncoderDate(2026, 1, 5) + EncoderHeure(8, 5);
    EXPECT_EQ(JourIsoDeDate(lundi), 1);
    EXPECT_EQ(DateCourte(lundi), "05/01/2026");
    EXPECT_EQ(DateJourMois(lundi), "05/01");
    EXPECT_EQ(JourEtNomDuMois(lundi), "05 janvier");
    EXPECT_EQ(DateLongue(lundi), "lundi 5 janvier 2026");
    EXPECT_EQ(HeureMinute(lundi), "08:05");
    const TDateTime bissextile = EncoderDate(2028, 2, 29);
    EXPECT_EQ(DateLongue(bissextile), "mardi 29 f\xE9vrier 2028");
    EXPECT_EQ(JourIsoDeDate(EncoderDate(2026, 12, 13)), 7) << "a Sunday";
}

} // namespace
