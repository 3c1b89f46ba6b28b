/*
 * Checks the field readers on both text forms, the conversions of dates, grades, weeks, colours
 * and numbers, and the removal of separators. Several tests read one text through successive
 * calls, so their expectations depend on order: a failed reading still consumes its field and the
 * next call sees the following one. Two tests time large inputs to catch a scan that costs more
 * than linear time; their limit is skipped under a sanitizer.
 */
#include "http/kit/KelHttpChaine.h"

#include "testing/Sanitiseurs.h"
#include "testing/UnParcours.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

TEST(KelHttpChaine, FieldsAreCutAtTheWholeSeparator)
{
    struct Cas {
        std::string Texte, Champ, Reste;
    };
    // Covers a missing separator, an empty first field, a lone "^" that stays in its field, and a
    // zero byte. That last case gives its length because a plain literal would stop at the zero.
    const Cas cas[] = {
        {"sans", "sans", ""},
        {"^%reste", "", "reste"},
        {"a^b^%c", "a^b", "c"},
        {"un^%deux^%trois", "un", "deux^%trois"},
        {std::string("a\0^%b", 5), "a", ""},
        {"", "", ""},
    };
    for (const Cas &c : cas) {
        std::string texte = c.Texte, champ;
        ExtraireChamp(texte, SeparateurListe, champ);
        EXPECT_EQ(champ, c.Champ) << c.Texte;
        EXPECT_EQ(texte, c.Reste) << c.Texte;
    }
    // The literal is split after "\xA3" because "b" is a hexadecimal digit and would be taken into
    // the escape.
    std::string texte = "a@\xA3" "b\xA7|c", champ;
    ExtraireChamp(texte, SeparateurEnregistrement, champ);
    EXPECT_EQ(champ, "a");
    ExtraireChamp(texte, "", champ);
    EXPECT_EQ(champ, "b\xA7|c") << "an empty separator never matches";
}

// A view read field after field gives the fields the string gives, a zero
// byte ending the text in both (the filling of a deciphered text).
TEST(KelHttpChaine, AViewGivesTheFieldsOfTheString)
{
    // The lengths include the embedded zero bytes. A separator at the very end adds no empty
    // field: "un^%deux^%" gives two fields in both forms.
    const std::string textes[] = {
        "",
        "sans",
        "un^%deux^%trois",
        "un^%deux^%",
        "^%^%x",
        std::string("a^%b^%\0\0\0", 9),
        std::string("\0a^%b", 5),
        std::string("a^%b\0c^%d^%", 12),
        std::string("a^%\0^%b", 7),
        "a^b^%^",
    };
    for (const std::string &texte : textes) {
        std::vector<std::string> parChaine, parVue;
        std::string chaine = texte, champ;
        // The loop ends because a reading of a non-empty text removes at least a separator or
        // takes the whole rest.
        while (!chaine.empty()) {
            ExtraireChamp(chaine, SeparateurListe, champ);
            parChaine.push_back(champ);
        }
        std::string_view vue = texte;
        while (!vue.empty()) {
            ExtraireChamp(vue, SeparateurListe, champ);
            parVue.push_back(champ);
        }
        EXPECT_EQ(parVue, parChaine) << texte;
    }
    // One field per call below, in this order. The empty field before "4" is there for the marker
    // case.
    std::string_view t = "7^%x^%-1^%true^%2.5^%&nbsp;^%1/9/2026^%^%4";
    int32_t n = 0;
    bool b = false;
    ValeurNote note = 0;
    TDateTime d = 0;
    EXPECT_TRUE(ExtraireEntierPositif(t, SeparateurListe, n));
    EXPECT_EQ(n, 7);
    // The "x" does not convert but is removed, so the next call meets "-1", which is refused for
    // its sign.
    EXPECT_FALSE(ExtraireEntier(t, SeparateurListe, n));
    EXPECT_FALSE(ExtraireEntierPositif(t, SeparateurListe, n));
    EXPECT_TRUE(ExtraireBooleen(t, SeparateurListe, b) && b);
    EXPECT_TRUE(ExtraireNote(t, SeparateurListe, note));
    EXPECT_TRUE(ExtraireNoteAffichee(t, SeparateurListe, note));
    EXPECT_EQ(note, NoteCelluleVide);
    EXPECT_TRUE(ExtraireDate(t, SeparateurListe, d));
    EXPECT_EQ(d, EncoderDate(2026, 9, 1));
    EXPECT_TRUE(ExtraireEntierOuDefaut(t, SeparateurListe, n, "", 9));
    EXPECT_EQ(t, "^%4") << "a marker stays";
    // The marker reading left the empty field in place, so its two-character separator is stepped
    // over by hand.
    t.remove_prefix(2);
    EXPECT_TRUE(ExtraireEntierPositifOuZero(t, SeparateurListe, n));
    EXPECT_EQ(n, 4);
    EXPECT_TRUE(t.empty());
}

// A list as long as a whole post is read in time linear in its length.
TEST(KelHttpChaine, ALongListIsReadInOneScan)
{
    constexpr size_t Corps = 1 << 20;
    std::string liste;
    // The remainder keeps the numbers between 100000 and 999999, so an entry is six digits and a
    // "+", 7 bytes in all.
    for (uint32_t i = 0; liste.size() < Corps; ++i)
        liste += std::to_string(100000 + i % 900000) + "+";
    const auto debut = std::chrono::steady_clock::now();
    std::string_view vue = liste;
    size_t lus = 0;
    int32_t n = 0;
    while (!vue.empty() && ExtraireEntierPositif(vue, "+", n))
        ++lus;
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - debut).count();
    // The loop above stops at the first entry that fails, so a count equal to the length divided
    // by 7 shows that the list was read to its end.
    EXPECT_EQ(lus, liste.size() / 7);
    if (!SousSanitiseur) { // a sanitizer slows every step several times
        EXPECT_LT(ms, DureeMaxUnParcoursMs);
    }
}

TEST(KelHttpChaine, TypedReaders)
{
    // 2147483648 is one more than the largest 32-bit signed value. The expectations follow these
    // ten fields from left to right.
    std::string t = "releve^%3^%x^%-3^%+7^%2147483648^%TRUE^%yes^%0";
    std::string s;
    int32_t n = 99;
    bool b = false;
    EXPECT_TRUE(ExtraireChaine(t, SeparateurListe, s));
    EXPECT_EQ(s, "releve");
    EXPECT_TRUE(ExtraireEntier(t, SeparateurListe, n));
    EXPECT_EQ(n, 3);
    EXPECT_FALSE(ExtraireEntier(t, SeparateurListe, n)) << "x";
    EXPECT_FALSE(ExtraireEntierPositif(t, SeparateurListe, n)) << "-3";
    // The value 3 has survived two failures: "x", which converts nothing, and "-3", which is
    // converted into a local and then refused.
    EXPECT_EQ(n, 3) << "left as it was";
    EXPECT_TRUE(ExtraireEntierPositif(t, SeparateurListe, n));
    EXPECT_EQ(n, 7);
    EXPECT_FALSE(ExtraireEntier(t, SeparateurListe, n)) << "beyond 32 bits";
    EXPECT_TRUE(ExtraireBooleen(t, SeparateurListe, b));
    EXPECT_TRUE(b);
    EXPECT_FALSE(ExtraireBooleen(t, SeparateurListe, b)) << "yes";
    EXPECT_TRUE(b) << "left as it was";
    EXPECT_TRUE(ExtraireBooleen(t, SeparateurListe, b));
    EXPECT_FALSE(b);
    EXPECT_EQ(t, "");

    std::string vide;
    // Starts from 5 to show that an empty text writes 0 and does not merely leave the value alone.
    n = 5;
    EXPECT_TRUE(ExtraireEntierPositifOuZero(vide, SeparateurListe, n));
    EXPECT_EQ(n, 0);
    // A marker keeps its field; another field is read.
    std::string page = "";
    EXPECT_TRUE(ExtraireEntierOuDefaut(page, SeparateurListe, n, "", 1));
    EXPECT_EQ(n, 1);
    page = "^%4";
    EXPECT_TRUE(ExtraireEntierOuDefaut(page, SeparateurListe, n, "", 0));
    EXPECT_EQ(page, "^%4");
    // "x" is not the empty marker, so it is read as a number, fails, and is consumed with its
    // separator, leaving "4".
    page = "x^%4";
    EXPECT_FALSE(ExtraireEntierOuDefaut(page, SeparateurListe, n, "", 0));
    EXPECT_EQ(page, "4");
}

TEST(KelHttpChaine, DatesAndGrades)
{
    TDateTime d = 0;
    // After a valid dotted date come a day that does not exist, a month that is not a number and a
    // date without a year.
    std::string t = "1.9.2026^%29/02/2023^%12/x/2020^%3/4";
    EXPECT_TRUE(ExtraireDate(t, SeparateurListe, d));
    EXPECT_EQ(d, EncoderDate(2026, 9, 1));
    EXPECT_FALSE(ExtraireDate(t, SeparateurListe, d));
    EXPECT_FALSE(ExtraireDate(t, SeparateurListe, d));
    EXPECT_FALSE(ExtraireDate(t, SeparateurListe, d));

    struct Cas {
        const char *Texte;
        bool Lu;
        ValeurNote Note;
    };
    // A grade holds its units in the high byte and its hundredths in the low one: 12.5 is 0x0C and
    // 0x32, that is 12 and 50. "200" is refused here, although ExtraireNote accepts 200.25 below.
    const Cas affichees[] = {
        {"&nbsp;", true, NoteCelluleVide},     {"?&nbsp;&nbsp;", true, NoteCelluleNonSuivie},
        {"&nbsp;&nbsp;", true, NoteCelluleVideDouble}, {"Abs", true, NoteAbsent},
        {"12,5", true, 0x0C32},                {"12.5", true, 0x0C32},
        {"zz", false, 0},                      {"200", false, 0},
    };
    for (const Cas &c : affichees) {
        std::string texte = c.Texte;
        ValeurNote note = 0;
        EXPECT_EQ(ExtraireNoteAffichee(texte, SeparateurChamp, note), c.Lu) << c.Texte;
        if (c.Lu) {
            EXPECT_EQ(note, c.Note) << c.Texte;
        }
    }
    // Three readings: 200.25 gives 0xC8 and 0x19 (200 and 25), "-1" is refused for its sign, and
    // the third finds the text empty. The grade must keep its first value through both failures.
    std::string notes = "200.25\xA7|-1\xA7|";
    ValeurNote note = 7;
    EXPECT_TRUE(ExtraireNote(notes, SeparateurChamp, note));
    EXPECT_EQ(note, 0xC819);
    EXPECT_FALSE(ExtraireNote(notes, SeparateurChamp, note));
    EXPECT_FALSE(ExtraireNote(notes, SeparateurChamp, note)) << "empty";
    EXPECT_EQ(note, 0xC819);
}

TEST(KelHttpChaine, ValueTexts)
{
    EnsembleSemaines semaines{};
    AjouterSemaine(semaines, 1);
    AjouterSemaine(semaines, 33);
    // Weeks 1 and 33 are both bit 0, each of its own number, hence "1_1".
    EXPECT_EQ(EnsembleSemainesVersTexte(semaines), "1_1");
    EnsembleSemaines deux{};
    AjouterSemaine(deux, 2);
    AjouterSemaine(deux, 3);
    // Weeks 2 and 3 give 2 + 4 = 6, with no second number as no week goes past 32.
    EXPECT_EQ(EnsembleSemainesVersTexte(deux), "6");
    EXPECT_EQ(TexteVersEnsembleSemaines("1_1"), semaines);
    EnsembleSemaines toutes{};
    // The full set crosses the boundary between weeks 32 and 33, so a shift wrong by one in either
    // direction would show in the round trip.
    for (int s = 1; s <= 52; ++s)
        AjouterSemaine(toutes, s);
    EXPECT_EQ(TexteVersEnsembleSemaines(EnsembleSemainesVersTexte(toutes)), toutes);
    // The second part reads, but the bad first part is enough to give the empty set.
    EXPECT_EQ(TexteVersEnsembleSemaines("x_1"), EnsembleSemaines{});

    EXPECT_EQ(CouleurVersChaineHTML(0x0000FF), "#FF0000");
    EXPECT_EQ(CompleterZeros(42, 5), "00042");
    EXPECT_EQ(CompleterZeros(123456, 3), "123456");
    // Position 4 is the "1" after "rv:", and the second point ends the number.
    EXPECT_DOUBLE_EQ(LireNombreDepuis("rv:1.7.12)", 4), 1.7);
    EXPECT_DOUBLE_EQ(LireNombreDepuis("msie 5,5;", 6), 5.5);
    EXPECT_DOUBLE_EQ(LireNombreDepuis("abc", 1), 0);
    EXPECT_DOUBLE_EQ(LireNombreDepuis("12", 9), 0);
}

// What a typed text keeps of itself once the data separators are taken
// out: the same as the page's own cleaning on what people type, and never
// a separator left when taking one out joins another.
TEST(KelHttpChaine, SeparatorsTakenOut)
{
    // In "?#?#?" the first three characters go and "#?" stays, as no sequence is left in it. The
    // nested cases check sequences that appear only after a removal.
    const struct {
        std::string Texte, Attendu;
    } cas[] = {
        {"", ""},
        {"Tr\xE8s bien, merci !", "Tr\xE8s bien, merci !"},
        {"Rendez-vous le 12/03 \xE0 17h30 ? Oui #1", "Rendez-vous le 12/03 \xE0 17h30 ? Oui #1"},
        {"a^%b\xA7|c@\xA3" "d?#?e\xB5$f*g!#h$*i\xB5j/#/k", "abcdefghijk"},
        {"5 * 3 = 15", "5  3 = 15"},
        {"prix : 5$ ou 5 \xB5g", "prix : 5$ ou 5 g"},
        {"\xB5$*", ""},        // the longest first, then what is left
        {"$**", ""},
        {"?#?#?", "#?"},       // one taken out where it starts first
        {"50% ^ 2", "50% ^ 2"},
        {"^^%%", ""},          // taking one out makes another
        {"\xA7\xA7||x", "x"},
        {"?#?#??", "#??"},
        {"a!!##b", "ab"},
        {"//#/#/", ""},        // "/", then "/#/", then "/" with "#/"
    };
    for (const auto &c : cas)
        EXPECT_EQ(SansSeparateursDonnees(c.Texte), c.Attendu) << c.Texte;
}

// Nested separators up to a whole posted body: one scan, whatever their depth.
TEST(KelHttpChaine, NestedSeparatorsCostOneScan)
{
    constexpr size_t Corps = 524288;
    // The first "|" closes the last "\xA7", the next one the "\xA7" before it, and so on for
    // 131072 levels; "@" and "\xA3" do the same. Repeated passes over the text would cost the
    // length times the depth.
    const std::string niches = std::string(Corps / 4, '\xA7') + std::string(Corps / 4, '|') +
                               std::string(Corps / 4, '@') + std::string(Corps / 4, '\xA3');
    const auto debut = std::chrono::steady_clock::now();
    const std::string reste = SansSeparateursDonnees(niches + "x");
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - debut).count();
    // The final "x" shows that the scan keeps ordinary text after the nested sequences have gone.
    EXPECT_EQ(reste, "x");
    if (!SousSanitiseur) { // a sanitizer slows every step several times
        EXPECT_LT(ms, DureeMaxUnParcoursMs);
    }
}

} // namespace
