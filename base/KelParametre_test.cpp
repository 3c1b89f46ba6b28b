// Per-base parameters: the reset's defaults, the slot labels, the time
// helpers and the school calendar.
#include "base/KelParametre.h"

#include "base/AideTestsBase.h"
#include "testing/GardeCrochets.h"

#include <gtest/gtest.h>

#include <cmath>

using aide_base::BaseDeTest;

TEST(KelParametre, TheResetGivesTheDefaultCalendarAndGrid)
{
    BaseDeTest base(false);
    const TypeParametresBase &p = ParametresCourants();
    EXPECT_EQ(p.PremiereDate, EncoderDate(2025, 9, 1));
    EXPECT_EQ(p.AnneeScolaire, "2025-2026");
    // The year spans 52 whole weeks, so its last day is 363 days after the first: 1 September 2025
    // leads to Sunday 30 August 2026.
    EXPECT_EQ(p.DateNotationFin, p.PremiereDate + 363);
    EXPECT_EQ(NombreJoursOuvres(), 6u);
    EXPECT_EQ(p.Grille.JoursParSemaine, 6u);
    // Six open days of 20 half-hour slots make 120. The complete week counts all seven days, hence
    // 140, and half a day is 10 slots.
    EXPECT_EQ(p.Grille.PlacesParSemaine, 120u);
    EXPECT_EQ(p.Grille.PlacesParSemaineComplete, 140u);
    EXPECT_EQ(p.Grille.PlaceDemiJournee, 10u);
    EXPECT_EQ(p.Grille.TablePeriode[0], 1); // week 1
    EXPECT_EQ(p.Grille.TablePeriode[51], 0); // week 52
    EXPECT_EQ(ChampEtablissement(p, ChampEtablissementBase::Nom), "ORVELLE");
    EXPECT_EQ(ChampEtablissement(p, ChampEtablissementBase::Ville), "");
    // The name is held twice, in the packed establishment fields and in its own string, and the
    // reset has to fill both alike.
    EXPECT_EQ(p.NomEtablissement, "ORVELLE");
    EXPECT_EQ(DebutPremiereSemaine[0], p.PremiereDate) << "1 September 2025 is a Monday";
    // Weekdays count from Sunday as 1, so 2 is Monday.
    EXPECT_EQ(PremierJourDeLaSemaine, 2u);
}

TEST(KelParametre, EachLabelArrayHoldsOneEntryMoreThanTheSlotsOfADay)
{
    BaseDeTest base(false);
    const TypeParametresBase &p = ParametresCourants();
    // A day has 20 slots, numbered 0 to 19. The extra entry at index 20 labels the closing
    // boundary, so that code can ask when the last slot ends without a special case.
    ASSERT_EQ(p.LibellesDebut.size(), 21u);
    ASSERT_EQ(p.LibellesFin.size(), 21u);
    EXPECT_EQ(LibelleHoraireCreneau(0), "08h00");
    EXPECT_EQ(LibelleHoraireCreneau(1), "08h30");
    EXPECT_EQ(LibelleHoraireCreneau(19), "17h30");
    EXPECT_EQ(LibelleHoraireCreneau(20), "18h00") << "the end of the last slot";
    EXPECT_EQ(LibelleHoraireCreneau(21), "");
    EXPECT_EQ(LireChaineCourte(p.LibellesDebut[20].Libelle, 5), "18h00");
    EXPECT_EQ(LireChaineCourte(p.LibellesFin[0].Libelle, 5), "08h30");
    EXPECT_EQ(LireChaineCourte(p.LibellesFin[20].Libelle, 5), "18h30");
    // Only whole hours are displayed. Starts fall on the hour at even indexes (0 is 08h00), while
    // ends, being half an hour later, do so at odd ones (1 is 09h00).
    for (size_t i = 0; i <= 20; ++i) {
        EXPECT_EQ(p.LibellesDebut[i].AfficheEcran, i % 2 == 0) << i;
        EXPECT_EQ(p.LibellesDebut[i].AfficheImpression, i % 2 == 0) << i;
        EXPECT_EQ(p.LibellesFin[i].AfficheEcran, i % 2 == 1) << i;
    }
}

TEST(KelParametre, PlaceDeHeureFindsTheFirstSlotStartingAtOrAfterTheTime)
{
    BaseDeTest base(false);
    // A full date is added to each time to show that only the time of day decides the slot.
    const TDateTime jour = EncoderDate(2025, 10, 6);
    struct Cas {
        int h, m, s;
        uint32_t place;
    } cas[] = {{7, 0, 0, 0}, {8, 0, 0, 0}, {8, 0, 1, 1}, {8, 29, 0, 1}, {8, 30, 0, 1}, {17, 59, 0, 20},
               {18, 0, 0, 20}, {18, 0, 1, 20}, {23, 0, 0, 20}};
    // One second past 08h00 already gives slot 1, because slot 0 has started. From 17h30 on no
    // later slot starts, so the result stops at 20 instead of growing with the hour.
    for (const Cas &c : cas)
        EXPECT_EQ(PlaceDeHeure(jour + EncoderHeure(c.h, c.m, c.s)), c.place) << c.h << ":" << c.m << ":" << c.s;
}

TEST(KelParametre, LabelsAreSplitIntoHoursAndMinutes)
{
    // A missing minute part counts as zero, but an unreadable part on either side voids the whole
    // label: "10hyy" gives 0 and 0, not 10 and 0.
    struct Cas {
        const char *libelle;
        int32_t heures, minutes;
    } cas[] = {{"08h30", 8, 30}, {"8h05", 8, 5}, {"14", 14, 0}, {"9h", 9, 0}, {" 10 h 15 ", 10, 15},
               {"xxh30", 0, 0}, {"10hyy", 0, 0}, {"", 0, 0}, {"h", 0, 0}};
    for (const Cas &c : cas) {
        // The -1 values can't be valid results, so the checks also prove that both outputs are
        // written when the label is unreadable.
        int32_t h = -1, m = -1;
        DecomposerLibelleHeure(c.libelle, h, m);
        EXPECT_EQ(h, c.heures) << c.libelle;
        EXPECT_EQ(m, c.minutes) << c.libelle;
    }
    EXPECT_EQ(HeureDeLibelle(""), 0);
    // A time is a fraction of a day, and 8.5 / 24 has no exact binary form. Rounding to minutes
    // (510) avoids comparing doubles for equality.
    EXPECT_EQ(std::llround(HeureDeLibelle("08h30") * 1440), 510);
    EXPECT_EQ(FormaterHeure(EncoderHeure(8, 30)), "08h30");
    EXPECT_EQ(FormaterHeure(EncoderDate(2025, 1, 1) + EncoderHeure(17, 5)), "17h05");

    struct Completion {
        const char *avant, *apres;
    } completions[] = {{"8h30", "08h30"}, {"08:30", "08h30"}, {"08h30", "08h30"}, {"830", "830"}};
    for (const Completion &c : completions) {
        // The function rewrites its input as well as filling the result, so both strings are
        // checked. Text without a separator, such as "830", is left as it is.
        std::string texte = c.avant, resultat;
        CompleterHeureDeuxChiffres(texte, resultat);
        EXPECT_EQ(resultat, c.apres) << c.avant;
        EXPECT_EQ(texte, c.apres) << c.avant;
    }
}

TEST(KelParametre, ASchoolDayIsAnOpenDayOfTheYearThatNoHolidayCovers)
{
    BaseDeTest base(false);
    const TDateTime premiere = EncoderDate(2025, 9, 2); // a Tuesday
    // Starting on a Tuesday makes the day before a Monday, an open weekday, so only the year's
    // lower bound can reject it.
    ParametresCourants().PremiereDate = premiere;
    EXPECT_TRUE(EstJourScolaire(premiere));
    EXPECT_FALSE(EstJourScolaire(premiere - 1));
    EXPECT_TRUE(EstJourScolaire(premiere + 363)) << "Monday 31 August 2026, the year's last day";
    EXPECT_FALSE(EstJourScolaire(premiere + 364)) << "Tuesday 1 September 2026: open, but after the year";
    EXPECT_FALSE(EstJourScolaire(premiere + 5)) << "a Sunday";
    GardeCrochets garde(CrochetsParametres); // a fake of the holidays' unit
    CrochetsParametres.EstJourFerie = [premiere](TDateTime date) { return date == premiere + 1; };
    EXPECT_FALSE(EstJourScolaire(premiere + 1));
    EXPECT_TRUE(EstJourScolaire(premiere + 2));
}

TEST(KelParametre, TheWeekStartsOnTheConfiguredWeekday)
{
    BaseDeTest base(false);
    // With Monday configured, the Wednesday goes back two days to 1 September. With Sunday it goes
    // back three, into August.
    ParametresCourants().PremiereDate = EncoderDate(2025, 9, 3); // a Wednesday
    CalerPremierJourSemaine();
    EXPECT_EQ(DebutPremiereSemaine[0], EncoderDate(2025, 9, 1));
    PremierJourDeLaSemaine = 1; // Sunday
    CalerPremierJourSemaine();
    EXPECT_EQ(DebutPremiereSemaine[0], EncoderDate(2025, 8, 31));
    PremierJourDeLaSemaine = 9; // not a weekday: the date stays
    CalerPremierJourSemaine();
    EXPECT_EQ(DebutPremiereSemaine[0], EncoderDate(2025, 9, 3));
}

TEST(KelParametre, ANewFirstDateRelabelsTheYearOnlyWhenItsYearChangesOrWhenAsked)
{
    BaseDeTest base(false);
    TypeParametresBase &p = ParametresCourants();
    // A marker no computation would produce: if it survives, the label was not rewritten.
    p.AnneeScolaire = "garde";
    ModifierPremiereDateComplete(false, false, false, EncoderDate(2025, 9, 8), false);
    EXPECT_EQ(p.AnneeScolaire, "garde");
    EXPECT_EQ(p.TableauDate[0], EncoderDate(2025, 9, 8) + 91);
    // The first date moves from 2025 to 2026, which is enough to relabel. The next call stays
    // within 2026 and relabels only because its first argument asks for it.
    ModifierPremiereDateComplete(false, false, false, EncoderDate(2026, 8, 31), false);
    EXPECT_EQ(p.AnneeScolaire, "2026-2027");
    p.AnneeScolaire = "garde";
    ModifierPremiereDateComplete(true, false, false, EncoderDate(2026, 9, 7), false);
    EXPECT_EQ(p.AnneeScolaire, "2026-2027");

    // Through the commands, and with the shifts asked, in their order
    // (recording fakes, the real hooks put back at the end).
    GardeCrochets garde(CrochetsParametres);
    std::vector<std::string> appels;
    // The fake stores the date itself since it replaces the real hook, and the last check reads
    // that field.
    CrochetsParametres.ModifierPremiereDate = [&](TDateTime d) {
        appels.push_back("date");
        p.PremiereDate = d;
    };
    CrochetsParametres.DecalerEleves = [&](TDateTime, TDateTime) { appels.push_back("eleves"); };
    CrochetsParametres.DecalerAbsences = [&](TDateTime) { appels.push_back("absences"); };
    CrochetsParametres.DecalerRetards = [&](TDateTime) { appels.push_back("retards"); };
    CrochetsParametres.DecalerPunitions = [&](TDateTime) { appels.push_back("punitions"); };
    ModifierPremiereDateComplete(false, true, true, EncoderDate(2026, 9, 14), true);
    EXPECT_EQ(appels, (std::vector<std::string>{"date", "eleves", "absences", "retards", "punitions"}));
    EXPECT_EQ(p.PremiereDate, EncoderDate(2026, 9, 14));
}

TEST(KelParametre, LabelsAreNotFilledFromAGridWithoutSlotsInAnHour)
{
    BaseDeTest base(false);
    TypeParametresBase &p = ParametresCourants();
    // With zero slots per hour no slot length can be derived. The arrays still get their 21
    // entries, but with empty texts, and reading a label after they are released gives an empty
    // text too.
    p.Grille.PlacesParHeure = 0;
    CreerLibellesHoraires();
    ASSERT_EQ(p.LibellesDebut.size(), 21u);
    EXPECT_EQ(LibelleHoraireCreneau(3), "");
    LibererLibellesHoraires();
    EXPECT_TRUE(p.LibellesDebut.empty());
    EXPECT_EQ(LibelleHoraireCreneau(0), "");
}

TEST(KelParametre, EstablishmentFieldsAreCutToTheirCapacity)
{
    // A standalone structure is enough, as these functions work on the one they are given and not
    // on the current base's parameters.
    TypeParametresBase p;
    DefinirChampEtablissement(p, ChampEtablissementBase::CodePostal, "420001234567");
    EXPECT_EQ(ChampEtablissement(p, ChampEtablissementBase::CodePostal), "4200012345");
    DefinirChampEtablissement(p, ChampEtablissementBase::AdresseHttp, std::string(300, 'w'));
    EXPECT_EQ(ChampEtablissement(p, ChampEtablissementBase::AdresseHttp).size(), 200u);
    // The byte at 749 is the field's length prefix: the text is all 'w', whose code is 119, so 200
    // can only be the stored length.
    EXPECT_EQ(p.Etablissement[749], 200);
    EXPECT_EQ(PlaceDuChampEtablissement(ChampEtablissementBase::Email).Offset, 698);
}
