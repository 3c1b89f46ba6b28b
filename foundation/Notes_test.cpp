/*
 * Checks grade values and grade series against results worked out by hand, mostly through tables
 * whose rows hold inputs and the expected outcome. Value tests cover arithmetic on hundredths,
 * conversions to and from reals and texts, and rounding; series tests build a SerieNotes through
 * AjouterNoteASerie, so the group counters that the averages and filters rely on are filled by the
 * code under test. The decimal separator is process-wide state, so tests that depend on it hold a
 * guard that sets it and puts it back. Loops use EXPECT, so one failing row does not hide the
 * next, and the streamed message identifies it.
 */
#include "foundation/Notes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// 12.50 written N(12, 50).
constexpr ValeurNote N(int unites, int centiemes = 0)
{
    // Both parts are cut to one byte and nothing is carried: N(12, 100) would not become 13.00, so
    // hundredths must stay within 0 to 99 and units within 0 to 255.
    return ComposerNote(static_cast<uint8_t>(unites), static_cast<uint8_t>(centiemes));
}
// For values whose units pass 255, such as 300.99, which N cannot hold. The hundredths still take
// one byte.
constexpr ValeurNoteLarge L(int unites, int centiemes = 0)
{
    return ComposerValeurLarge(static_cast<uint32_t>(unites), static_cast<uint8_t>(centiemes));
}
constexpr ValeurNote C1 = CoefficientUn;

// Sets the decimal separator for a test and puts the previous one back.
class GardeSeparateur {
public:
    // The previous separator is read in the initialiser, before the body replaces it; the other
    // way round the guard would save its own value.
    explicit GardeSeparateur(char s) : ancien_(SeparateurDecimal()) { DefinirSeparateurDecimal(s); }
    // Runs also when a failed ASSERT or an exception leaves the test early, so the next test does
    // not inherit the separator.
    ~GardeSeparateur() { DefinirSeparateurDecimal(ancien_); }

private:
    char ancien_;
};

// One grade to add to a series, with defaults for a normal grade of coefficient 1.00 on 20. Rows
// fill it by position, so field order matters: optionnelle comes before bonus, as in the
// parameters of AjouterNoteASerie, while ElementSerieNotes declares them the other way round.
struct Note {
    ValeurNote note;
    ValeurNote coefficient = C1;
    bool optionnelle = false;
    bool bonus = false;
    bool auDessusMoitie = false;
    ValeurNote bareme = NoteVingt;
    bool rameneeSur20 = false;
};

// Goes through InitialiserSerieNotes and AjouterNoteASerie instead of filling the vector directly,
// since the counters and the zero coefficient of special codes are set on that path.
SerieNotes Serie(const std::vector<Note> &notes)
{
    SerieNotes s;
    InitialiserSerieNotes(s);
    for (const Note &n : notes)
        AjouterNoteASerie(n.note, n.coefficient, n.optionnelle, n.bonus, n.auDessusMoitie, n.bareme, n.rameneeSur20,
                          s);
    return s;
}

Note Opt(ValeurNote v, ValeurNote c = C1) { return {v, c, true}; }
Note Bonus(ValeurNote v, ValeurNote c = C1) { return {v, c, false, true}; }
Note Moitie(ValeurNote v) { return {v, C1, false, false, true}; }
// A grade v out of bareme with coefficient 1.00. With ramenee it is converted to 20 before it is
// weighed, so 8 on 10 enters as 16 on 20.
Note Sur(ValeurNote v, ValeurNote bareme, bool ramenee = false)
{
    return {v, C1, false, false, false, bareme, ramenee};
}

TEST(ValeursNotes, Arithmetique)
{
    EXPECT_EQ(N(12, 50), 0x0C32);
    // The hundredths 75 + 50 = 125 carry one unit: 21.25, which is 0x15 and 0x19.
    EXPECT_EQ(AdditionnerNotes(N(12, 75), N(8, 50)), 0x1519u);
    EXPECT_EQ(AdditionnerValeursLarges(L(300, 99), L(0, 1)), L(301));
    // The smaller operand comes first here and in the next check, so an unsigned subtraction
    // without ordering the operands would wrap instead of giving 4.25.
    EXPECT_EQ(DifferenceNotes(N(8, 50), N(12, 75)), N(4, 25));
    EXPECT_EQ(DifferenceValeursLarges(L(1, 0), L(300, 10)), L(299, 10));

    // Rows cover the cap (18 + 3 gives 20, not 21), the floor (2 - 3 gives 0), a borrow (12.00 -
    // 2.50 = 9.50) and a carry (12.60 + 0.50 = 13.10). A special code on either side leaves the
    // first operand as it was.
    struct Signee {
        ValeurNote a, b, attendu;
    } signees[] = {
        {N(18), N(3), N(20)},
        {N(2), NoteNegative(N(3)), 0},
        {N(3), NoteNegative(N(3)), 0},
        {N(12), NoteNegative(N(2, 50)), N(9, 50)},
        {N(12, 60), N(0, 50), N(13, 10)},
        {NoteAbsent, N(1), NoteAbsent},
        {N(12), NoteDispense, N(12)},
    };
    for (const auto &c : signees)
        EXPECT_EQ(AppliquerNoteSignee(c.a, c.b), c.attendu) << std::hex << c.a << " " << c.b;

    // Each quotient is worked in hundredths: 999 / 2 = 499.5 rounds to 500, which is 5.00, and
    // 1.00 / 0.03 is 10000 / 3, so 33.33. Products by a coefficient split it instead: 12.34 x 2.50
    // is 24.68 plus 6.17, giving 30.85. Dividing by zero yields the code -2, not a fault.
    struct Operation {
        ValeurNoteLarge obtenu, attendu;
    } operations[] = {
        {DiviserParNombre(L(9, 99), 2), L(5)}, // 4.995 carries
        {DiviserParNombre(L(10), 3), L(3, 33)},
        {DiviserParNombre(L(0, 5), 2), L(0, 3)}, // halves up
        {DiviserParNombre(L(12, 34), 1), L(12, 34)},
        {DiviserParNombre(L(12), 0), NoteSansValeur},
        {DiviserValeurs(L(20), L(3)), L(6, 67)},
        {DiviserValeurs(L(9, 99), L(2)), L(5)},
        {DiviserValeurs(L(1), L(0, 3)), L(33, 33)},
        {DiviserValeurs(L(12), 0), NoteSansValeur},
        {MultiplierParCoefficient(L(12, 34), N(2, 50)), L(30, 85)},
        {MultiplierParCoefficient(L(12, 35), N(0, 33)), L(4, 7)}, // 4.0755 truncated
        {MultiplierParCoefficient(L(1000), N(3)), L(3000)},
        {MultiplierNotes(N(12, 50), N(1, 50)), L(18, 75)},
        {MultiplierNotes(N(0, 33), N(3)), L(0, 99)},
        {MultiplierNotes(N(1, 1), N(0, 99)), L(1)}, // 0.9999: trunc(99.99 + 0.01) carries
        {MultiplierNotes(N(200), N(200)), L(40000)},
        {MoitieBareme(NoteVingt), N(10)},
        {MoitieBareme(N(15)), N(7, 50)},
        {MoitieBareme(N(0, 5)), N(0, 3)},
    };
    for (size_t i = 0; i < std::size(operations); ++i)
        EXPECT_EQ(operations[i].obtenu, operations[i].attendu) << "operation " << i;

    // The two ends of the valid negative range: 0x8000 is zero with the sign bit, and 0xFFF8 is
    // the last value below the special codes.
    EXPECT_TRUE(EstNoteValide(0x8000));
    EXPECT_TRUE(EstNoteValide(0xFFF8));
    // Visits 0xFFF9 to 0xFFFF, then stops because the 16-bit increment wraps to 0.
    for (ValeurNote special = NoteNonRendue; special != 0; ++special)
        EXPECT_FALSE(EstNoteValide(special));
    EXPECT_EQ(SigneNote(NoteAbsent), 0);
    EXPECT_EQ(SigneNote(NoteNegative(N(1))), -1);
    EXPECT_EQ(SigneNote(0), 1);
    EXPECT_EQ(NoteDeValeurLarge(L(300)), N(255, 99));
    // As a large value 0xFFFE would read as 255 units, so the code has to be recognised before any
    // range handling.
    EXPECT_EQ(NoteDeValeurLarge(NoteSansValeur), NoteSansValeur);
}

TEST(ValeursNotes, ConversionsReelles)
{
    // The added 0.01 absorbs binary error: 0.29 x 100 comes out slightly under 29 and would
    // truncate to 28. It also sets where a carry starts: 4.999 gives 99.91, so 4.99, while 4.9999
    // reaches 100 and gives 5.00. 200.0 stops at 127.99 because bit 15 holds the sign.
    struct Cas {
        double reel;
        ValeurNote note;
    } cas[] = {
        {12.5, N(12, 50)}, {0.29, N(0, 29)}, {-3.25, NoteNegative(N(3, 25))}, {4.999, N(4, 99)},
        {4.9999, N(5)},    {127.99, N(127, 99)}, {200.0, N(127, 99)},        {0.0, 0},
    };
    for (const auto &c : cas)
        EXPECT_EQ(ReelEnNote(c.reel), c.note) << c.reel;
    EXPECT_EQ(ReelEnNoteSansSigne(200.5), N(200, 50));
    EXPECT_EQ(ReelEnValeurLarge(1234.56), L(1234, 56));
    EXPECT_DOUBLE_EQ(NoteEnReel(NoteNegative(N(3, 25))), -3.25);
    EXPECT_DOUBLE_EQ(NoteEnReel(NoteAbsent), 0.0);
    // The same bits as -3.25: read without a sign, the high byte 0x83 is 131 units.
    EXPECT_DOUBLE_EQ(NoteEnReelSansSigne(0x8319), 131.25);
}

TEST(ValeursNotes, TextesDesNotes)
{
    GardeSeparateur virgule(',');
    // From 100.00 up there is one decimal and the two-digit flag has no effect; 127.95 rounds to
    // 128,0 there, although no signed grade can hold 128. The short labels DI and NN each stand
    // for two codes, so a short text cannot always be turned back into its code.
    struct Cas {
        ValeurNote note;
        bool deuxChiffres, courts;
        const char *texte;
    } cas[] = {
        {NoteAbsent, false, true, "AB"},      {NoteAbsent, false, false, "Abs"},
        {NoteDispense, false, true, "DI"},    {NoteDispense, false, false, "Disp"},
        {NoteNonNotee, false, true, "NN"},    {NoteNonNotee, false, false, "N.Not"},
        {NoteInapte, false, true, "DI"},      {NoteInapte, false, false, "Inap"},
        {NoteNonRendue, false, true, "NN"},   {NoteNonRendue, false, false, "N.Rdu"},
        {NoteSansValeurFaible, true, false, ""}, {NoteSansValeur, true, true, ""},
        {N(105, 50), true, false, "105,5"},   {N(127, 95), false, false, "128,0"},
        {N(100), false, false, "100,0"},      {N(99, 99), false, false, "99,99"},
        {N(9, 50), true, false, "09,50"},     {N(9, 50), false, false, "9,50"},
        {N(0, 5), false, false, "0,05"},      {NoteNegative(N(3, 25)), true, false, "-03,25"},
    };
    for (const auto &c : cas)
        EXPECT_EQ(NoteEnTexte(c.note, c.deuxChiffres, c.courts), c.texte) << std::hex << c.note;

    EXPECT_EQ(NoteEnTexteDeuxDecimales(N(9, 50), true), "09,50");
    EXPECT_EQ(NoteEnTexteDeuxDecimales(0x8319, false), "131,25");
    EXPECT_EQ(NoteEnTexteDeuxDecimales(NoteSansValeurFaible, false), "");
    // This pair brackets the rounding limit: 12.50 goes up and 12.49 goes down.
    EXPECT_EQ(NoteEnTexteCourt(N(12, 50), false), "13");
    EXPECT_EQ(NoteEnTexteCourt(N(12, 49), false), "12");
    EXPECT_EQ(NoteEnTexteCourt(N(12, 50), true), "12,50");
    EXPECT_EQ(NoteEnTexteCourt(NoteSansValeur, true), "");

    // A second guard in the same scope: it is destroyed first and restores the comma, then the
    // first guard restores the separator found on entry.
    GardeSeparateur point('.');
    EXPECT_EQ(NoteEnTexte(N(9, 50), true, false), "09.50");
}

TEST(ValeursNotes, TexteEnNote)
{
    GardeSeparateur virgule(',');
    // Labels are told apart by their first letter, and for N by the last one. One side of the
    // separator may be empty, as in ",5" and "5,". Hundredths follow ReelEnNote: 12,9999 carries
    // to 13.00, while 12,995 truncates to 12.99. "-0" gives plain 0 without bit 15, since the
    // value is not below zero.
    struct Accepte {
        const char *texte;
        ValeurNote note;
    } acceptes[] = {
        {"", NoteSansValeur},      {"abs", NoteAbsent},       {"AB", NoteAbsent},
        {"DI", NoteDispense},      {"disp", NoteDispense},    {"Inap", NoteInapte},
        {"N.Not", NoteNonNotee},   {"n.not", NoteNonNotee},   {"N.Rdu", NoteNonRendue},
        {"12,5", N(12, 50)},       {" 12,5 ", N(12, 50)},     {"+7", N(7)},
        {"-3,25", NoteNegative(N(3, 25))}, {",5", N(0, 50)},  {"5,", N(5)},
        {"127,99", N(127, 99)},    {"0,29", N(0, 29)},        {"12,9999", N(13)},
        {"12,995", N(12, 99)},     {"-0", 0},                 {"007", N(7)},
        {"inf", NoteInapte}, // the first letter decides
    };
    for (const auto &c : acceptes)
        EXPECT_EQ(TexteEnNote(c.texte), c.note) << c.texte;

    // NN, N and nan start with N but end in neither t nor u. 127,9999 is refused although it lies
    // below 128, as its hundredths would carry to 128.00. "+inf" fails where "inf" passes, because
    // the sign hides the first letter, and a lone blank is not the empty text.
    const char *refuses[] = {"NN",  "128", "127,9999", "1e2",  "+inf",  "nan", "0x10",   "12.5", "1,2,3",
                             "--1", "12 5", " ",       "+",    ",",    "N",   "9999999999", "-128"};
    for (const char *texte : refuses)
        EXPECT_THROW(TexteEnNote(texte), EConvertError) << texte;

    // Here unusable text gives -2 instead of an exception, labels such as "Abs" included. Units
    // run up to 255 since there is no sign bit to spare.
    struct SansSigne {
        const char *texte;
        ValeurNote note;
    } sansSigne[] = {
        {"", NoteSansValeur},  {"abc", NoteSansValeur}, {"Abs", NoteSansValeur}, {"-1", NoteSansValeur},
        {"256", NoteSansValeur}, {"200", N(200)},       {"12,5", N(12, 50)},     {"255,99", N(255, 99)},
    };
    for (const auto &c : sansSigne)
        EXPECT_EQ(TexteEnNoteSansSigne(c.texte), c.note) << c.texte;

    // The new separator replaces the comma instead of joining it, so the comma form now throws.
    GardeSeparateur point('.');
    EXPECT_EQ(TexteEnNote("12.5"), N(12, 50));
    EXPECT_THROW(TexteEnNote("12,5"), EConvertError);
}

TEST(ValeursNotes, Arrondis)
{
    // Rows sit on both sides of each limit: for the nearest half point 12.24 falls to 12.00 and
    // 12.25 rises to 12.50. 19.99 to the nearest tenth carries into a new unit. An unknown mode
    // such as 9 leaves the value alone, but the cap at 20.00 applies even without rounding. A
    // negative 1.00 is read as 129.00 and so also becomes 20.00.
    struct Cas {
        ValeurNote note;
        int mode;
        ValeurNote attendu;
    } cas[] = {
        {N(12, 1), ArrondiDemiPointSuperieur, N(12, 50)}, {N(12), ArrondiDemiPointSuperieur, N(12)},
        {N(12, 51), ArrondiDemiPointSuperieur, N(13)},    {N(12, 1), ArrondiPointSuperieur, N(13)},
        {N(12, 30), ArrondiDixiemeSuperieur, N(12, 30)},  {N(12, 31), ArrondiDixiemeSuperieur, N(12, 40)},
        {N(12, 1), ArrondiDemiPointProche, N(12)},        {N(12, 25), ArrondiDemiPointProche, N(12, 50)},
        {N(12, 24), ArrondiDemiPointProche, N(12)},       {N(12, 49), ArrondiPointProche, N(12)},
        {N(12, 50), ArrondiPointProche, N(13)},           {N(12, 35), ArrondiDixiemeProche, N(12, 40)},
        {N(12, 34), ArrondiDixiemeProche, N(12, 30)},     {N(19, 80), ArrondiPointSuperieur, N(20)},
        {N(19, 99), ArrondiDixiemeProche, N(20)},         {N(21), ArrondiAucun, N(20)},
        {N(25, 50), ArrondiDemiPointProche, N(20)},       {N(12, 34), 9, N(12, 34)},
        {NoteAbsent, ArrondiPointSuperieur, NoteAbsent},  {0xFFE1, ArrondiAucun, 0xFFE1},
        {NoteNegative(N(1)), ArrondiAucun, N(20)},
    };
    for (const auto &c : cas) {
        // ArrondirNote changes its argument, so a copy keeps the row intact for the failure
        // message.
        ValeurNote v = c.note;
        ArrondirNote(v, c.mode);
        EXPECT_EQ(v, c.attendu) << std::hex << c.note << " mode " << c.mode;
    }
}

TEST(SeriesNotes, CompteursEtFiltres)
{
    // The 9 is both optional and bonus and adds to both counters, so the groups overlap and their
    // sum can exceed the number of valid grades. The absent grade has both flags too but adds to
    // neither, though it still takes a place in Notes.
    SerieNotes s = Serie({{N(12)}, Opt(N(8)), Bonus(N(15)), {N(9), C1, true, true}, {NoteAbsent, N(3), true, true},
                          Sur(N(5), N(10))});
    EXPECT_EQ(s.Nombre(), 6);
    EXPECT_EQ(s.NombreNormales, 2);
    EXPECT_EQ(s.NombreOptionnelles, 2);
    EXPECT_EQ(s.NombreBonus, 2);
    EXPECT_EQ(s.NombreBaremesEtrangers, 1);
    EXPECT_EQ(s.Notes[4].Coefficient, 0); // a special code weighs nothing

    SerieNotes f;
    InitialiserSerieNotes(f);
    // Bonus above half: 15, not 9; a special code compares as its raw value
    // and comes along, counted in no group.
    FiltrerSerieNotes(s, f, false, false, false, true, false);
    // ASSERT, not EXPECT: the next line indexes the first element, which an empty result would not
    // have.
    ASSERT_EQ(f.Nombre(), 2);
    EXPECT_EQ(f.Notes[0].Note, N(15));
    EXPECT_EQ(f.NombreBonus, 1);
    EXPECT_EQ(f.NombreOptionnelles, 0);

    // The rule looks only at flagged grades: the flagged 9 is dropped and the flagged 11 kept,
    // while the unflagged 4 stays although it is below half of 20.
    SerieNotes m = Serie({Moitie(N(9)), Moitie(N(11)), {N(4)}});
    SerieNotes g;
    InitialiserSerieNotes(g);
    FiltrerSerieNotes(m, g, true, false, false, false, true);
    ASSERT_EQ(g.Nombre(), 2);
    EXPECT_EQ(g.Notes[0].Note, N(11));
    EXPECT_EQ(g.NombreNormales, 2);

    SerieNotes copie;
    CopierSerieNotes(s, copie);
    EXPECT_EQ(copie.Nombre(), s.Nombre());
    EXPECT_EQ(copie.NombreBaremesEtrangers, 1);
    // After release the series reads as empty with its counters back at zero, not merely without
    // elements.
    LibererSerieNotes(copie);
    EXPECT_EQ(copie.Nombre(), 0);
    EXPECT_EQ(copie.NombreNormales, 0);
}

TEST(SeriesNotes, Moyennes)
{
    const ValeurNote sansFacteur = C1;
    // Plain rows: with rules, 12 and 15 with coefficients 1 and 2 give 42 / 3 = 14; without them
    // 27 / 2 = 13.50. An optional grade joins only if it lifts the average: 16 with coefficient 2
    // over 12 and 14 gives 58 / 4 = 14.50. A bonus adds its points above half the scale to the sum
    // but nothing to the divisor: 14 gives (26 + 4) / 2 = 15, and with coefficient 2 (26 + 8) / 2
    // = 17.
    struct Cas {
        const char *nom;
        // When only optional grades remain they serve as the base: 8 fails its above-half flag, 12
        // stays, and the bonus 15 adds 5 points, giving 17. With bonus grades alone they average
        // like ordinary ones, (14 + 8) / 2 = 11.
        std::vector<Note> notes;
        bool regles;
        // With special codes alone, a code shared by all that count is returned and differing ones
        // give -2, with -1 yielding to the others. On mixed scales points and scales are summed
        // apart: 8/10 and 15/20 make 23/30, so 15.33, not the 15.50 of two converted grades. The
        // optional 15/15 lifts 18/30 to 33/45, so 14.67.
        ValeurNote attendu;
        int mode = ArrondiAucun;
        // Factors for the best and worst grades; 1.00 changes nothing. With 2.00 and 0.50 on 10,
        // 12 and 16 the sum is 5 + 12 + 32 = 49 over 3.50, giving 14. A factor of 0 takes the
        // worst grade out altogether.
        ValeurNote meilleure = sansFacteur, pire = sansFacteur;
    } cas[] = {
        {"empty", {}, true, NoteSansValeur},
        {"coefficients 1 and 2", {{N(12)}, {N(15), N(2)}}, true, N(14)},
        {"without rules the coefficients do not count", {{N(12)}, {N(15), N(2)}}, false, N(13, 50)},
        {"carry 9.99 / 2", {{N(9, 99)}, {0}}, false, N(5)},
        {"optional below the average", {{N(12)}, {N(14)}, Opt(N(10))}, true, N(13)},
        {"optional equal to the average", {{N(12)}, {N(14)}, Opt(N(13))}, true, N(13)},
        {"optional above the average, with its coefficient", {{N(12)}, {N(14)}, Opt(N(16), N(2))}, true, N(14, 50)},
        {"bonus above half: points without weight", {{N(12)}, {N(14)}, Bonus(N(14))}, true, N(15)},
        {"bonus with coefficient 2", {{N(12)}, {N(14)}, Bonus(N(14), N(2))}, true, N(17)},
        {"bonus below half", {{N(12)}, {N(14)}, Bonus(N(9))}, true, N(13)},
        {"capped at 20", {{N(18)}, {N(18)}, Bonus(N(20), N(3))}, true, N(20)},
        {"only bonus grades count as grades", {Bonus(N(14)), Bonus(N(8))}, true, N(11)},
        {"only optional grades, then bonus", {Opt(N(12)), {N(8), C1, true, false, true}, Bonus(N(15))}, true,
         N(17)},
        {"normal grades below half dropped, optional counts", {Moitie(N(8)), Opt(N(12))}, true, N(12)},
        {"single grade", {{N(12, 1)}}, true, N(12, 50), ArrondiDemiPointSuperieur},
        {"single grade, not rounded without rules", {{N(12, 1)}}, false, N(12, 1), ArrondiDemiPointSuperieur},
        {"single grade at or below 10 with the above-half flag", {Moitie(N(10))}, true, NoteSansValeur},
        {"single grade above 10 with the above-half flag", {Moitie(N(10, 1))}, true, N(10, 1)},
        {"single special code", {{NoteAbsent}}, true, NoteAbsent},
        {"codes -1, -3, -3", {{NoteSansValeurFaible}, {NoteAbsent}, {NoteAbsent}}, true, NoteAbsent},
        {"codes -3, -4", {{NoteAbsent}, {NoteDispense}}, true, NoteSansValeur},
        {"codes -2, -3", {{NoteSansValeur}, {NoteAbsent}}, false, NoteAbsent},
        {"codes -1, -1", {{NoteSansValeurFaible}, {NoteSansValeurFaible}}, true, NoteSansValeurFaible},
        {"codes -3, -1, -4", {{NoteAbsent}, {NoteSansValeurFaible}, {NoteDispense}}, true, NoteSansValeur},
        {"special codes beside grades weigh nothing", {{N(12)}, {NoteAbsent}, {N(15), N(2)}}, true, N(14)},
        {"best and worst weighting", {{N(10)}, {N(12)}, {N(16)}}, true, N(14), ArrondiAucun, N(2), N(0, 50)},
        {"worst of equal grades: the first", {{N(10)}, {N(10)}, {N(16)}}, true, N(13), ArrondiAucun, C1, 0},
        {"normalised scales", {Sur(N(8), N(10)), Sur(N(15), NoteVingt)}, true, N(15, 33)},
        {"normalised scales without rules", {Sur(N(8), N(10)), Sur(N(15), NoteVingt)}, false, N(15, 33)},
        {"single grade on 10", {Sur(N(8), N(10))}, false, N(16)},
        {"brought to 20", {Sur(N(8), N(10), true), {N(12)}}, true, N(14)},
        {"normalised, optional above the average", {Sur(N(8), N(10)), {N(10)}, {N(15), C1, true, false, false, N(15)}},
         true, N(14, 67)},
    };
    for (const auto &c : cas) {
        // Adds the row's name to a failure, as the values alone would not tell which case broke.
        SCOPED_TRACE(c.nom);
        SerieNotes s = Serie(c.notes);
        EXPECT_EQ(CalculerMoyenneSerie(s, c.regles, c.meilleure, c.pire, c.mode, NoteVingt), c.attendu)
            << std::hex << CalculerMoyenneSerie(s, c.regles, c.meilleure, c.pire, c.mode, NoteVingt);
    }
    // An average on another scale takes the plain path.
    SerieNotes s = Serie({Sur(N(8), N(10)), Sur(N(15), NoteVingt)});
    // The scales are ignored here: (8 + 15) / 2 = 11.50, where the normalised path gave 15.33 on
    // 20.
    EXPECT_EQ(CalculerMoyenneSerie(s, true, C1, C1, ArrondiAucun, N(10)), N(11, 50));
}

TEST(SeriesNotes, PonderationMeilleureEtPire)
{
    // Equal best grades: the later one with a larger or equal coefficient;
    // equal worst grades: the first unless a later one has a strictly larger coefficient.
    SerieNotes s = Serie({{N(8)}, {N(16)}, {N(8), N(2)}, {N(16)}, Bonus(N(19)), {NoteAbsent}});
    PondererMeilleureEtPireNote(s, N(3), N(0, 50));
    EXPECT_EQ(s.Notes[0].Coefficient, C1);
    EXPECT_EQ(s.Notes[1].Coefficient, C1);
    // 2.00 x 0.50: of the two grades of 8, the one with the larger coefficient takes the factor
    // for the worst.
    EXPECT_EQ(s.Notes[2].Coefficient, N(1));
    EXPECT_EQ(s.Notes[3].Coefficient, N(3));
    EXPECT_EQ(s.Notes[4].Coefficient, C1); // a bonus with company is never the best

    SerieNotes optionnelles = Serie({Opt(N(8)), Opt(N(16))});
    PondererMeilleureEtPireNote(optionnelles, N(3), N(0, 50));
    EXPECT_EQ(optionnelles.Notes[1].Coefficient, C1); // no normal grade: nothing weighted
}

TEST(SeriesNotes, EcartsExtremesEtRangs)
{
    SerieNotes s = Serie({{N(10)}, {N(11)}, {N(15)}, {N(17)}, {NoteAbsent}, {N(12)}});
    // Both start at a value that no check below expects, so an output left unwritten shows up.
    ValeurNote haut = 1, bas = 1;
    CalculerEcartsMoyens(s, haut, bas, N(12), ArrondiAucun);
    // Above 12 lie 15 and 17, at (3 + 5) / 2 = 4.00; below lie 10 and 11, at (2 + 1) / 2 = 1.50.
    // The grade equal to the reference counts on neither side, and the absent one is skipped.
    EXPECT_EQ(haut, N(4));
    EXPECT_EQ(bas, N(1, 50));
    CalculerEcartsMoyens(s, haut, bas, N(12), ArrondiPointSuperieur);
    EXPECT_EQ(bas, N(2));
    CalculerEcartsMoyens(s, haut, bas, N(17), ArrondiAucun);
    EXPECT_EQ(haut, NoteSansValeur); // nothing above
    CalculerEcartsMoyens(s, haut, bas, NoteAbsent, ArrondiAucun);
    // A special code as reference gives 0 on both sides, unlike a side with no grades, which gives
    // -2.
    EXPECT_EQ(haut, 0);
    EXPECT_EQ(bas, 0);

    EXPECT_EQ(NoteMaximaleSerie(s), N(17));
    EXPECT_EQ(NoteMinimaleSerie(s), N(10));
    // Results without a valid grade are not symmetrical: an empty series gives -2 for the maximum
    // and -1 for the minimum, and one holding only special codes gives 0 and -1. Callers cannot
    // test both for the same code.
    EXPECT_EQ(NoteMaximaleSerie(Serie({})), NoteSansValeur);
    EXPECT_EQ(NoteMinimaleSerie(Serie({})), NoteSansValeurFaible);
    EXPECT_EQ(NoteMaximaleSerie(Serie({{NoteAbsent}})), 0);
    EXPECT_EQ(NoteMinimaleSerie(Serie({{NoteAbsent}})), NoteSansValeurFaible);
    // Grades are compared by their share of the scale but returned as entered, so the maximum is 8
    // and not 16. The bonus 19/20 has the highest share and is still passed over.
    SerieNotes baremes = Serie({Sur(N(8), N(10)), Sur(N(15), NoteVingt), {N(10)}, Bonus(N(19))});
    EXPECT_EQ(NoteMaximaleSerie(baremes), N(8)); // 8/10 is above 15/20
    EXPECT_EQ(NoteMinimaleSerie(baremes), N(10));

    // The grade ranked need not belong to the series: 20 would come first, and 9 sixth behind the
    // five valid grades.
    struct Rang {
        ValeurNote note, bareme;
        uint16_t rang;
    } rangs[] = {{N(17), NoteVingt, 1}, {N(15), NoteVingt, 2}, {N(12), NoteVingt, 3},
                 {N(20), NoteVingt, 1}, {N(9), NoteVingt, 6},  {NoteAbsent, NoteVingt, 0}};
    for (const auto &r : rangs)
        EXPECT_EQ(RangNoteDansSerie(r.note, r.bareme, s), r.rang) << std::hex << r.note;
    EXPECT_EQ(RangNoteDansSerie(N(4), N(5), baremes), 2); // 0.80: only the bonus 19/20 is above
    // At 0.75 both 8/10 and the bonus 19/20 are above: ranks count bonus grades, while the maximum
    // leaves them out.
    EXPECT_EQ(RangNoteDansSerie(N(15), NoteVingt, baremes), 3);
}

TEST(SeriesNotes, AjustementSelonEcarts)
{
    // Reference mean 10 with distances 2 above and 4 below, carried to mean 12 with 3 above and 2 below.
    struct Cas {
        ValeurNote x, attendu;
    } cas[] = {{N(10), N(12)}, {N(14), N(18)}, {N(20), N(20)}, {N(6), N(10)}, {N(0), N(7)}, {NoteAbsent, NoteAbsent}};
    for (const auto &c : cas)
        EXPECT_EQ(AjusterNoteSelonEcart(c.x, N(10), N(2), N(4), N(12), N(3), N(2)), c.attendu) << std::hex << c.x;
    EXPECT_EQ(AjusterNoteSelonEcart(N(0), N(10), N(2), N(4), N(2), N(3), N(2)), 0); // not below 0
    // A zero source distance on the side of x leaves no ratio to apply, so the result is the
    // target mean instead of a division by zero; the next line checks the upper side.
    EXPECT_EQ(AjusterNoteSelonEcart(N(6), N(10), N(2), 0, N(12), N(3), N(2)), N(12));
    EXPECT_EQ(AjusterNoteSelonEcart(N(14), N(10), 0, N(4), N(12), N(3), N(2)), N(12));

    // Left unset on purpose of the check: the call has to write all three. The distances scale
    // like the grade, 2 x 3/2 = 3 above and 4 x 2/4 = 2 below.
    ValeurNote x2, ex2, eb2;
    AjusterNotesSelonEcarts(N(14), N(2), N(4), N(10), N(2), N(4), N(12), N(3), N(2), x2, ex2, eb2);
    EXPECT_EQ(x2, N(18));
    EXPECT_EQ(ex2, N(3));
    EXPECT_EQ(eb2, N(2));
}

} // namespace
