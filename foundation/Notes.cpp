/*
 * Computes with grades as whole hundredths: a grade packs its units above a low byte of
 * hundredths, and the arithmetic unpacks it, works on integers and packs the result, capped at
 * what the type holds. A division by zero gives NoteSansValeur, which NoteDeValeurLarge carries
 * into the sixteen-bit result. AjouterNoteASerie fills a series and keeps the counters by which
 * averages, extremes and ranks choose their formula. CalculerMoyenneSerie filters a series into a
 * working one, weights the best and worst grades, adds optional and bonus grades, then averages
 * and rounds last. Reading and writing texts share one process-wide decimal separator.
 */
#include "foundation/Notes.h"

#include "foundation/Collation.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// Values as whole hundredths.
uint64_t Centiemes16(ValeurNote v) { return static_cast<uint64_t>(v >> 8) * 100 + (v & 0xFF); }
// Drops the sign first, so a negative grade gives the hundredths of its absolute value.
uint64_t Centiemes15(ValeurNote v) { return Centiemes16(NoteSansSigne(v)); }
uint64_t CentiemesLarge(ValeurNoteLarge v) { return static_cast<uint64_t>(v >> 8) * 100 + (v & 0xFF); }

ValeurNoteLarge LargeDeCentiemes(uint64_t c)
{
    // Caps at 16777215.99, the largest value with 24 bits of units; more units would be shifted
    // out of the 32 bits.
    if (c / 100 > 0xFFFFFF)
        return 0xFFFFFF63;
    return static_cast<ValeurNoteLarge>((c / 100) << 8 | (c % 100));
}

// Packs hundredths into sixteen bits: 1250 becomes 12 in the high byte and 50 in the low byte.
// From 128.00 up the result has bit 15 set, which the signed functions read as a minus, so they
// cap their value beforehand.
ValeurNote NoteDeCentiemes(uint64_t c)
{
    if (c > 25599)
        return 0xFF63;
    return static_cast<ValeurNote>((c / 100) << 8 | (c % 100));
}

constexpr uint64_t CentiemesVingt = 2000;

std::atomic<char> &Separateur()
{
    // Built on first use, so it is ready even for a call made during static initialisation. Being
    // atomic, it can be read in one thread while another changes it.
    static std::atomic<char> separateur{','};
    return separateur;
}

// "0.00" with at least `chiffres` integer digits and `decimales` (1 or 2)
// decimals, from a number of 10^-decimales units.
std::string Formater(uint64_t valeur, int chiffres, int decimales)
{
    // With two decimals, 1205 gives "12" and "5", and the zero added in front of the fraction
    // makes it 12,05 rather than 12,5.
    const uint64_t diviseur = decimales == 1 ? 10 : 100;
    std::string entier = std::to_string(valeur / diviseur);
    if (entier.size() < static_cast<size_t>(chiffres))
        entier.insert(0, static_cast<size_t>(chiffres) - entier.size(), '0');
    std::string fraction = std::to_string(valeur % diviseur);
    if (fraction.size() < static_cast<size_t>(decimales))
        fraction.insert(0, static_cast<size_t>(decimales) - fraction.size(), '0');
    return entier + SeparateurDecimal() + fraction;
}

// A plain decimal: blanks around, an optional sign, digits with at most one
// decimal separator, at least one digit. The hundredths are taken as
// trunc(fraction x 100 + 0.01): the third and fourth decimals "99" add one.
bool LireDecimal(std::string_view texte, bool &negatif, uint64_t &centiemes)
{
    auto blanc = [](char c) { return c == ' ' || c == '\t'; };
    while (!texte.empty() && blanc(texte.front()))
        texte.remove_prefix(1);
    while (!texte.empty() && blanc(texte.back()))
        texte.remove_suffix(1);
    negatif = false;
    if (!texte.empty() && (texte.front() == '-' || texte.front() == '+')) {
        negatif = texte.front() == '-';
        texte.remove_prefix(1);
    }
    uint64_t entier = 0;
    std::string decimales;
    bool chiffre = false, separateur = false;
    for (char c : texte) {
        if (c >= '0' && c <= '9') {
            chiffre = true;
            if (separateur) {
                decimales += c;
            } else {
                entier = entier * 10 + static_cast<uint64_t>(c - '0');
                // Stops long before the multiplication by ten could overflow, however many digits
                // the text has. The callers' own limits are far lower.
                if (entier > 100000000)
                    return false;
            }
        } else if (c == SeparateurDecimal() && !separateur) {
            separateur = true;
        } else {
            return false;
        }
    }
    if (!chiffre)
        return false;
    // Padding to four digits makes the four indexes below valid. With "12,3499" the first two
    // decimals give 1234 and the "99" after them makes it 1235; "12,3498" stays at 1234.
    decimales.resize(std::max<size_t>(decimales.size(), 4), '0');
    centiemes = entier * 100 + static_cast<uint64_t>((decimales[0] - '0') * 10 + (decimales[1] - '0'));
    if (decimales[2] == '9' && decimales[3] == '9')
        ++centiemes;
    return true;
}

// Rounding of a number of hundredths by a mode (exact forms of the modes).
uint64_t ArrondirCentiemes(uint64_t c, int mode)
{
    // The "Superieur" modes add one less than the step before the integer division, the "Proche"
    // modes half a step, so a tie goes up. 12.10 becomes 12.50 with the upper half point and 12.00
    // with the nearest one, while 12.25 becomes 12.50 with both. An unknown mode leaves the value
    // as it is.
    switch (mode) {
    case ArrondiDemiPointSuperieur: return (c + 49) / 50 * 50;
    case ArrondiPointSuperieur: return (c + 99) / 100 * 100;
    case ArrondiDixiemeSuperieur: return (c + 9) / 10 * 10;
    case ArrondiDemiPointProche: return (c + 25) / 50 * 50;
    case ArrondiPointProche: return (c + 50) / 100 * 100;
    case ArrondiDixiemeProche: return (c + 5) / 10 * 10;
    default: return c;
    }
}

// g x 20.00 / s; -2 for a scale of 0.
ValeurNote SurVingt(ValeurNote g, ValeurNote s)
{
    // Multiplies before dividing, so that little is lost to rounding: 12.00 on a scale of 40.00
    // gives 240.00 / 40.00 = 6.00.
    return NoteDeValeurLarge(DiviserValeurs(MultiplierParCoefficient(g, NoteVingt), s));
}

// A bonus is treated as an extra only beside at least one valid normal or optional grade. In a
// series made of bonuses alone they count as ordinary grades.
bool BonusAccompagne(const SerieNotes &serie, const ElementSerieNotes &e)
{
    return e.Bonus && (serie.NombreNormales > 0 || serie.NombreOptionnelles > 0);
}

// The comparison is strict: 10.00 on a scale of 20.00 is not above the half.
bool AuDessusDeLaMoitie(const ElementSerieNotes &e) { return MoitieBareme(e.Bareme) < e.Note; }

// The value by which grades of a series compare: the grade, or grade /
// scale when the series has a grade on another scale.
ValeurNoteLarge ValeurComparee(const SerieNotes &serie, ValeurNote note, ValeurNote bareme)
{
    // With a foreign scale, 15.00 on 20.00 compares as 0.75 and 8.00 on 10.00 as 0.80, so the
    // second is the better one. The ratio has two decimals only, so close grades may compare as
    // equal.
    return serie.NombreBaremesEtrangers > 0 ? DiviserValeurs(note, bareme) : note;
}

struct Sommes {
    ValeurNoteLarge Points = 0;       // weighted sum of grades
    ValeurNoteLarge Baremes = 0;      // weighted sum of scales
    ValeurNoteLarge Coefficients = 0; // sum of coefficients
};

// Adds up what MoyennePonderee divides. Special codes are left out, and a grade marked
// RameneeSur20 is first converted to a scale of 20.00, its scale with it.
Sommes SommesPonderees(const SerieNotes &serie)
{
    Sommes s;
    for (const ElementSerieNotes &e : serie.Notes) {
        ValeurNote note = e.Note, bareme = e.Bareme;
        if (!EstNoteValide(note))
            continue;
        if (e.RameneeSur20) {
            note = SurVingt(note, bareme);
            bareme = NoteVingt;
            if (!EstNoteValide(note))
                continue; // no scale to bring it from
        }
        // An accompanied bonus adds its points above half the scale, times its coefficient, and
        // nothing to the scales or coefficients. A 12.00 and a bonus of 14.00, both with
        // coefficient 1.00, give 16.00 points over a coefficient of 1.00, hence an average of
        // 16.00. At or below the half it changes nothing.
        if (BonusAccompagne(serie, e)) {
            ValeurNote moitie = MoitieBareme(bareme);
            if (note > moitie)
                s.Points = AdditionnerValeursLarges(
                    s.Points, MultiplierParCoefficient(DifferenceNotes(note, moitie), e.Coefficient));
            continue;
        }
        s.Points = AdditionnerValeursLarges(s.Points, MultiplierNotes(note, e.Coefficient));
        s.Baremes = AdditionnerValeursLarges(s.Baremes, MultiplierNotes(bareme, e.Coefficient));
        s.Coefficients = AdditionnerValeursLarges(s.Coefficients, e.Coefficient);
    }
    return s;
}

// The weighted average of a series, not rounded.
ValeurNote MoyennePonderee(const SerieNotes &serie, bool normalisee)
{
    Sommes s = SommesPonderees(serie);
    // The normalised form divides by the scales: 15.00 on 20.00 and 8.00 on 10.00 give 23.00 x
    // 20.00 / 30.00 = 15.33. The other form divides by the coefficients and would give 11.50.
    // Either way a zero divisor yields NoteSansValeur.
    if (normalisee)
        return NoteDeValeurLarge(DiviserValeurs(MultiplierParCoefficient(s.Points, NoteVingt), s.Baremes));
    return NoteDeValeurLarge(DiviserValeurs(s.Points, s.Coefficients));
}

void Ajouter(const ElementSerieNotes &e, SerieNotes &serie)
{
    AjouterNoteASerie(e.Note, e.Coefficient, e.Optionnelle, e.Bonus, e.AuDessusMoitie, e.Bareme, e.RameneeSur20,
                      serie);
}

} // namespace

ValeurNote NoteDeValeurLarge(ValeurNoteLarge v)
{
    // Must come before the conversion, which would otherwise turn the code into an ordinary
    // number.
    if (v == NoteSansValeur)
        return NoteSansValeur;
    return NoteDeCentiemes(CentiemesLarge(v));
}

// ---------------------------------------------------------------- arithmetic

ValeurNoteLarge AdditionnerNotes(ValeurNote a, ValeurNote b)
{
    return LargeDeCentiemes(Centiemes16(a) + Centiemes16(b));
}

ValeurNote DifferenceNotes(ValeurNote a, ValeurNote b)
{
    uint64_t x = Centiemes16(a), y = Centiemes16(b);
    // The distance is absolute, which also keeps the unsigned subtraction from wrapping.
    return NoteDeCentiemes(x > y ? x - y : y - x);
}

ValeurNote AppliquerNoteSignee(ValeurNote a, ValeurNote b)
{
    if (!EstNoteValide(a) || !EstNoteValide(b))
        return a;
    uint64_t x = Centiemes16(a), ecart = Centiemes15(b);
    // Testing for the larger deduction first avoids an unsigned subtraction below zero.
    uint64_t r = (b & 0x8000) ? (ecart > x ? 0 : x - ecart) : x + ecart;
    return NoteDeCentiemes(std::min(r, CentiemesVingt));
}

ValeurNoteLarge AdditionnerValeursLarges(ValeurNoteLarge a, ValeurNoteLarge b)
{
    return LargeDeCentiemes(CentiemesLarge(a) + CentiemesLarge(b));
}

ValeurNoteLarge DifferenceValeursLarges(ValeurNoteLarge a, ValeurNoteLarge b)
{
    uint64_t x = CentiemesLarge(a), y = CentiemesLarge(b);
    return LargeDeCentiemes(x > y ? x - y : y - x);
}

// Multiplies by the units and by the hundredths of the coefficient apart, and truncates the second
// product. It can therefore end a hundredth below MultiplierNotes: 0.33 x 0.03 gives 0.00 here and
// 0.01 there.
ValeurNoteLarge MultiplierParCoefficient(ValeurNoteLarge v, ValeurNote c)
{
    uint64_t x = CentiemesLarge(v);
    return LargeDeCentiemes(x * UnitesNote(c) + x * CentiemesNote(c) / 100);
}

ValeurNoteLarge MultiplierNotes(ValeurNote a, ValeurNote b)
{
    // The product is in ten-thousandths; trunc(fraction x 100 + 0.01) of
    // it is (product + 1) div 100 hundredths.
    return LargeDeCentiemes((Centiemes16(a) * Centiemes16(b) + 1) / 100);
}

ValeurNoteLarge DiviserParNombre(ValeurNoteLarge v, uint16_t n)
{
    if (n == 0)
        return NoteSansValeur;
    if (n == 1)
        return v;
    // Rounds to the nearest hundredth, ties up, by doubling both sides: 10.01 / 2 is (2002 + 2) /
    // 4 = 501, or 5.01.
    return LargeDeCentiemes((2 * CentiemesLarge(v) + n) / (2 * uint64_t{n}));
}

ValeurNoteLarge DiviserValeurs(ValeurNoteLarge a, ValeurNoteLarge b)
{
    uint64_t x = CentiemesLarge(a), y = CentiemesLarge(b);
    if (y == 0)
        return NoteSansValeur;
    uint64_t unites = x / y;
    // The rounded hundredths may reach 100; adding them to the units as a plain number carries
    // them over. For 19.99 / 10.00 the units are 1 and the hundredths (99900 + 500) / 1000 = 100,
    // which gives 2.00.
    uint64_t centiemes = ((x % y) * 100 + y / 2) / y;
    return LargeDeCentiemes(unites * 100 + centiemes);
}

ValeurNote MoitieBareme(ValeurNote bareme)
{
    if (bareme == NoteVingt)
        return NoteDix;
    return NoteDeValeurLarge(DiviserParNombre(bareme, 2));
}

// ---------------------------------------------------------------- conversions

double NoteEnReel(ValeurNote v)
{
    return static_cast<double>(Centiemes15(v)) / 100.0 * SigneNote(v);
}

double NoteEnReelSansSigne(ValeurNote v)
{
    return static_cast<double>(Centiemes16(v)) / 100.0;
}

namespace {

// Takes the absolute value of a real as hundredths, capped at the maximum. A value that is not a
// number gives 0; the sign is left to the caller.
uint64_t CentiemesDeReel(double x, uint64_t maximum)
{
    if (std::isnan(x))
        return 0;
    double y = std::fabs(x);
    // Comes before the cast, since converting a double too large for the integer type is
    // undefined. Infinity stops here as well.
    if (y >= static_cast<double>(maximum / 100 + 1))
        return maximum;
    uint64_t unites = static_cast<uint64_t>(y);
    // The added 0.01 makes up for binary fractions: 0.29 x 100 comes out just under 29 and would
    // be truncated to 28.
    uint64_t centiemes = static_cast<uint64_t>((y - static_cast<double>(unites)) * 100 + 0.01);
    // A fraction just below 1 can give 100 hundredths: 127.99995 would reach 12800, past the
    // signed maximum, without this cap.
    return std::min(unites * 100 + centiemes, maximum);
}

} // namespace

ValeurNote ReelEnNote(double x)
{
    // Capped at 127.99 because bit 15 holds the sign.
    ValeurNote v = NoteDeCentiemes(CentiemesDeReel(x, 12799));
    return x < 0 ? NoteNegative(v) : v;
}

ValeurNote ReelEnNoteSansSigne(double x) { return NoteDeCentiemes(CentiemesDeReel(x, 25599)); }

ValeurNoteLarge ReelEnValeurLarge(double x) { return LargeDeCentiemes(CentiemesDeReel(x, 0xFFFFFFull * 100 + 99)); }

// ---------------------------------------------------------------- texts

char SeparateurDecimal() { return Separateur().load(); }
void DefinirSeparateurDecimal(char separateur) { Separateur().store(separateur); }

// Writes a grade for display, with a label for a special code and nothing for the two codes
// without value. The codes must be sorted out before bit 15 is read as a minus.
std::string NoteEnTexte(ValeurNote v, bool deuxChiffres, bool libellesCourts)
{
    switch (v) {
    case NoteSansValeurFaible:
    case NoteSansValeur: return "";
    case NoteAbsent: return libellesCourts ? "AB" : "Abs";
    case NoteDispense: return libellesCourts ? "DI" : "Disp";
    case NoteNonNotee: return libellesCourts ? "NN" : "N.Not";
    case NoteInapte: return libellesCourts ? "DI" : "Inap";
    case NoteNonRendue: return libellesCourts ? "NN" : "N.Rdu";
    default: break;
    }
    uint64_t c = Centiemes15(v);
    if (v & 0x8000)
        return "-" + Formater(c, deuxChiffres ? 2 : 1, 2);
    // From 100.00 to 127.99 the text has one decimal, rounded with ties up: 100.05 is (10005 + 5)
    // / 10 = 1001 tenths, written 100,1.
    if (c >= 10000 && c < 12800)
        return Formater((c + 5) / 10, 3, 1);
    return Formater(c, deuxChiffres ? 2 : 1, 2);
}

std::string NoteEnTexteDeuxDecimales(ValeurNote v, bool deuxChiffres)
{
    if (v == NoteSansValeurFaible || v == NoteSansValeur)
        return "";
    // Reads all sixteen bits as an unsigned value, so bit 15 adds 128 units instead of writing a
    // minus.
    return Formater(Centiemes16(v), deuxChiffres ? 2 : 1, 2);
}

std::string NoteEnTexteCourt(ValeurNote v, bool avecDecimales)
{
    if (v == NoteSansValeurFaible || v == NoteSansValeur)
        return "";
    if (avecDecimales)
        return Formater(Centiemes16(v), 1, 2);
    // Rounds to the nearest unit, ties up: 12.50 gives 13 and 12.49 gives 12.
    return std::to_string((Centiemes16(v) + 50) / 100);
}

// Reads a label by its letters, in either case, or else a signed decimal. An empty text means no
// value, while any other text that is neither throws EConvertError. Blanks are skipped only for
// numbers, so a label must start at the first character.
ValeurNote TexteEnNote(std::string_view texte)
{
    if (texte.empty())
        return NoteSansValeur;
    char premier = MajusculeLatin1(texte.front()), dernier = MajusculeLatin1(texte.back());
    if (premier == 'A')
        return NoteAbsent;
    if (premier == 'D')
        return NoteDispense;
    if (premier == 'I')
        return NoteInapte;
    // The last letter tells the two labels in N apart: "N.Not" ends in T and "N.Rdu" in U.
    if (premier == 'N' && dernier == 'T')
        return NoteNonNotee;
    if (premier == 'N' && dernier == 'U')
        return NoteNonRendue;
    bool negatif;
    uint64_t c;
    if (!LireDecimal(texte, negatif, c) || c >= 12800)
        throw EConvertError("'" + std::string(texte) + "' n'est pas une note valide");
    ValeurNote v = NoteDeCentiemes(c);
    // "-0" is stored as a plain zero, without the sign bit.
    return negatif && c != 0 ? NoteNegative(v) : v;
}

ValeurNote TexteEnNoteSansSigne(std::string_view texte)
{
    bool negatif;
    uint64_t c;
    // The order of the tests matters: a failed reading leaves the hundredths unset, so they are
    // looked at only after a success. Unlike TexteEnNote, a bad text gives NoteSansValeur instead
    // of an exception; "-0" is accepted as 0.
    if (!LireDecimal(texte, negatif, c) || (negatif && c != 0) || c >= 25600)
        return NoteSansValeur;
    return NoteDeCentiemes(c);
}

// ---------------------------------------------------------------- series

void InitialiserSerieNotes(SerieNotes &serie)
{
    serie = SerieNotes{};
    serie.Notes.reserve(5);
}

void LibererSerieNotes(SerieNotes &serie) { serie = SerieNotes{}; }

// Appends a grade and updates the counters, which must keep matching the list because the
// calculations rely on them. A special code stays in the list with a coefficient of 0 and is not
// counted as normal, optional or bonus.
void AjouterNoteASerie(ValeurNote note, ValeurNote coefficient, bool optionnelle, bool bonus, bool auDessusMoitie,
                       ValeurNote bareme, bool rameneeSur20, SerieNotes &serie)
{
    ElementSerieNotes e;
    e.Note = note;
    e.Coefficient = 0;
    if (EstNoteValide(note)) {
        if (bonus)
            ++serie.NombreBonus;
        if (optionnelle)
            ++serie.NombreOptionnelles;
        if (!bonus && !optionnelle)
            ++serie.NombreNormales;
        e.Coefficient = coefficient;
    }
    e.Bonus = bonus;
    e.Optionnelle = optionnelle;
    e.AuDessusMoitie = auDessusMoitie;
    e.Bareme = bareme;
    e.RameneeSur20 = rameneeSur20;
    // Counts special codes too: one foreign scale, even on an absent grade, makes the whole series
    // compare by ratio.
    if (bareme != NoteVingt)
        ++serie.NombreBaremesEtrangers;
    serie.Notes.push_back(e);
}

void CopierSerieNotes(const SerieNotes &source, SerieNotes &destination) { destination = source; }

// Appends the grades that pass to the destination without emptying it, so that several calls can
// build one series. The counters are rebuilt through Ajouter. Source and destination must be
// different objects, since appending may move the list being read.
void FiltrerSerieNotes(const SerieNotes &source, SerieNotes &destination, bool toutes, bool normales,
                       bool optionnelles, bool bonusAuDessusMoitie, bool regleMoitie)
{
    for (const ElementSerieNotes &e : source.Notes) {
        bool passe = toutes || (normales && !e.Bonus && !e.Optionnelle) || (optionnelles && e.Optionnelle) ||
                     (bonusAuDessusMoitie && e.Bonus && AuDessusDeLaMoitie(e));
        // With the rule on, a grade marked AuDessusMoitie is dropped unless it is above half its
        // scale, whatever selection let it pass.
        if (passe && regleMoitie && e.AuDessusMoitie && !AuDessusDeLaMoitie(e))
            passe = false;
        if (passe)
            Ajouter(e, destination);
    }
}

// Multiplies the coefficients of the best and the worst grade by their factors, in place; a factor
// of 0 takes the grade out of the average. A series without normal grades is left as it is, and
// accompanied bonuses are never chosen.
void PondererMeilleureEtPireNote(SerieNotes &serie, ValeurNote facteurMeilleure, ValeurNote facteurPire)
{
    if (serie.NombreNormales == 0)
        return;
    size_t meilleure = SIZE_MAX, pire = SIZE_MAX;
    ValeurNoteLarge valeurMeilleure = 0, valeurPire = 0;
    for (size_t i = 0; i < serie.Notes.size(); ++i) {
        const ElementSerieNotes &e = serie.Notes[i];
        if (!EstNoteValide(e.Note) || BonusAccompagne(serie, e))
            continue;
        ValeurNoteLarge v = ValeurComparee(serie, e.Note, e.Bareme);
        // Among equal grades the larger coefficient is chosen; if these are equal too, the best is
        // the last one and the worst the first one. Two grades of 12.00 with the same coefficient
        // thus get one factor each.
        if (meilleure == SIZE_MAX || v > valeurMeilleure ||
            (v == valeurMeilleure && e.Coefficient >= serie.Notes[meilleure].Coefficient)) {
            meilleure = i;
            valeurMeilleure = v;
        }
        if (pire == SIZE_MAX || v < valeurPire || (v == valeurPire && e.Coefficient > serie.Notes[pire].Coefficient)) {
            pire = i;
            valeurPire = v;
        }
    }
    if (meilleure == SIZE_MAX)
        return;
    ValeurNote &cm = serie.Notes[meilleure].Coefficient;
    cm = NoteDeValeurLarge(MultiplierNotes(cm, facteurMeilleure));
    // With a single candidate both references name the same coefficient, and the factors apply in
    // turn: 2.00 with factors 1.50 and 0.50 becomes 3.00, then 1.50.
    ValeurNote &cp = serie.Notes[pire].Coefficient;
    cp = NoteDeValeurLarge(MultiplierNotes(cp, facteurPire));
}

// Gives the average of a series, choosing by its content: no grade, one grade, special codes only,
// a plain mean without the rules, or the full calculation with them. Rounding belongs to the
// rules, so it is skipped when they are off.
ValeurNote CalculerMoyenneSerie(const SerieNotes &serie, bool appliquerRegles, ValeurNote facteurMeilleure,
                                ValeurNote facteurPire, int modeArrondi, ValeurNote baremeMoyenne)
{
    // Grades are brought to 20.00 only if the average is wanted on 20.00 and at least one scale
    // differs.
    const bool normalisee = baremeMoyenne == NoteVingt && serie.NombreBaremesEtrangers > 0;
    if (serie.Notes.empty())
        return NoteSansValeur;

    // One grade is its own average, so its coefficient plays no part, and a special code is
    // returned as the result. With the rules on, a grade marked AuDessusMoitie that is not above
    // the half leaves no average.
    if (serie.Notes.size() == 1) {
        const ElementSerieNotes &e = serie.Notes[0];
        ValeurNote resultat;
        if (normalisee) {
            if (appliquerRegles && e.AuDessusMoitie && !AuDessusDeLaMoitie(e))
                return NoteSansValeur;
            resultat = EstNoteValide(e.Note) ? SurVingt(e.Note, e.Bareme) : e.Note;
        } else {
            if (appliquerRegles && e.AuDessusMoitie && e.Note <= NoteDix)
                return NoteSansValeur;
            resultat = e.Note;
        }
        if (appliquerRegles)
            ArrondirNote(resultat, modeArrondi);
        return resultat;
    }

    if (serie.NombreNormales == 0 && serie.NombreOptionnelles == 0 && serie.NombreBonus == 0) {
        // Only special codes: combined.
        ValeurNote resultat = NoteSansValeur;
        // Identical codes give that code and two different ones give NoteSansValeur.
        // NoteSansValeur entries are skipped, and NoteSansValeurFaible yields to any other code,
        // in either order.
        for (const ElementSerieNotes &e : serie.Notes) {
            if (e.Note == NoteSansValeur || e.Note == resultat)
                continue;
            if (resultat == NoteSansValeurFaible || resultat == NoteSansValeur) {
                resultat = e.Note;
            } else if (e.Note != NoteSansValeurFaible) {
                resultat = NoteSansValeur;
                break;
            }
        }
        return resultat;
    }

    // Without the rules the coefficients are ignored, and optional and bonus grades weigh like the
    // others.
    if (!appliquerRegles) {
        ValeurNoteLarge somme = 0, baremes = 0;
        for (const ElementSerieNotes &e : serie.Notes) {
            if (!EstNoteValide(e.Note))
                continue;
            somme = AdditionnerValeursLarges(somme, e.Note);
            baremes = AdditionnerValeursLarges(baremes, e.Bareme);
        }
        if (normalisee)
            return NoteDeValeurLarge(DiviserValeurs(MultiplierParCoefficient(somme, NoteVingt), baremes));
        return NoteDeValeurLarge(DiviserParNombre(
            somme, static_cast<uint16_t>(serie.NombreNormales + serie.NombreOptionnelles + serie.NombreBonus)));
    }

    SerieNotes travail;
    InitialiserSerieNotes(travail);
    if (serie.NombreNormales == 0 && serie.NombreOptionnelles == 0) {
        FiltrerSerieNotes(serie, travail, true, false, false, false, false);
        PondererMeilleureEtPireNote(travail, facteurMeilleure, facteurPire);
    } else if (serie.NombreNormales == 0) {
        FiltrerSerieNotes(serie, travail, false, false, true, false, true);
        PondererMeilleureEtPireNote(travail, facteurMeilleure, facteurPire);
        FiltrerSerieNotes(serie, travail, false, false, false, true, true);
    } else {
        // Only normal grades are in the working series when the factors apply, so an optional or
        // bonus grade cannot become the best or worst one.
        FiltrerSerieNotes(serie, travail, false, true, false, false, true);
        PondererMeilleureEtPireNote(travail, facteurMeilleure, facteurPire);
        if (serie.NombreOptionnelles > 0) {
            // An optional grade counts when it raises the average of the
            // normal ones (any grade raises an average that has no value).
            const ValeurNote moyenne = MoyennePonderee(travail, normalisee);
            // The average compared with is fixed before the loop. If the normal grades give 11.00,
            // optional grades of 14.00 and 12.00 both enter, whatever their order, although the
            // first has already raised the average.
            for (const ElementSerieNotes &e : serie.Notes) {
                if (!e.Optionnelle || !EstNoteValide(e.Note))
                    continue;
                bool auDessus = normalisee ? AuDessusDeLaMoitie(e) : e.Note > NoteDix;
                if (e.AuDessusMoitie && !auDessus)
                    continue;
                ValeurNote valeur = normalisee ? SurVingt(e.Note, e.Bareme) : e.Note;
                if (!EstNoteValide(valeur) || (moyenne != NoteSansValeur && valeur <= moyenne))
                    continue;
                // Without normalisation the grade enters as it stands, on a scale of 20.00 and
                // with no conversion, which matches the value just compared.
                if (normalisee)
                    Ajouter(e, travail);
                else
                    AjouterNoteASerie(e.Note, e.Coefficient, e.Optionnelle, e.Bonus, e.AuDessusMoitie, NoteVingt,
                                      false, travail);
            }
        }
        // Bonuses come last, so that they do not raise the average the optional grades had to
        // beat.
        if (serie.NombreBonus > 0)
            FiltrerSerieNotes(serie, travail, false, false, false, true, true);
    }
    ValeurNote resultat = MoyennePonderee(travail, normalisee);
    // Rounds once, on the final value, and caps it at 20.00 when bonuses carry it higher.
    ArrondirNote(resultat, modeArrondi);
    LibererSerieNotes(travail);
    return resultat;
}

void ArrondirNote(ValeurNote &v, int modeArrondi)
{
    // Values from 0xFFE1 up are left alone, so that a result without value is not turned into
    // 20.00.
    if (v >= 0xFFE1)
        return;
    if (v > NoteVingt) { // above 20.00, or negative (bit 15)
        v = NoteVingt;
        return;
    }
    v = NoteDeCentiemes(std::min(ArrondirCentiemes(Centiemes16(v), modeArrondi), CentiemesVingt));
}

void CalculerEcartsMoyens(const SerieNotes &serie, ValeurNote &ecartHaut, ValeurNote &ecartBas,
                          ValeurNote reference, int modeArrondi)
{
    ecartHaut = 0;
    ecartBas = 0;
    if (!EstNoteValide(reference) || serie.Notes.empty() || serie.NombreNormales == 0)
        return;
    ValeurNoteLarge sommeHaut = 0, sommeBas = 0;
    uint16_t nombreHaut = 0, nombreBas = 0;
    for (const ElementSerieNotes &e : serie.Notes) {
        if (!EstNoteValide(e.Note))
            continue;
        if (e.Note > reference) {
            sommeHaut = AdditionnerValeursLarges(sommeHaut, DifferenceNotes(e.Note, reference));
            ++nombreHaut;
        } else if (e.Note < reference) {
            sommeBas = AdditionnerValeursLarges(sommeBas, DifferenceNotes(reference, e.Note));
            ++nombreBas;
        }
    }
    auto moyenne = [modeArrondi](ValeurNoteLarge somme, uint16_t nombre) {
        ValeurNote v = NoteDeValeurLarge(DiviserParNombre(somme, nombre));
        // A side without grades divides by 0 and gets NoteSansValeur, which must skip the
        // rounding.
        if (v >= 0xFFE1)
            return v;
        return NoteDeCentiemes(ArrondirCentiemes(Centiemes16(v), modeArrondi));
    };
    ecartHaut = moyenne(sommeHaut, nombreHaut);
    ecartBas = moyenne(sommeBas, nombreBas);
}

ValeurNote NoteMaximaleSerie(const SerieNotes &serie)
{
    if (serie.Notes.empty())
        return NoteSansValeur;
    ValeurNote resultat = 0;
    bool trouvee = false;
    ValeurNoteLarge meilleure = 0;
    for (const ElementSerieNotes &e : serie.Notes) {
        if (!EstNoteValide(e.Note) || BonusAccompagne(serie, e))
            continue;
        ValeurNoteLarge v = ValeurComparee(serie, e.Note, e.Bareme);
        if (!trouvee || v > meilleure) {
            trouvee = true;
            meilleure = v;
            // The grade is returned on its own scale, not as the ratio compared: between 15.00 on
            // 20.00 and 8.00 on 10.00 the answer is 8.00. The first of equal grades is kept, and a
            // series of special codes alone answers 0.
            resultat = e.Note;
        }
    }
    return resultat;
}

// Works like NoteMaximaleSerie with the comparison reversed, but answers NoteSansValeurFaible both
// for an empty series and for one without a usable grade.
ValeurNote NoteMinimaleSerie(const SerieNotes &serie)
{
    ValeurNote resultat = NoteSansValeurFaible;
    bool trouvee = false;
    ValeurNoteLarge pire = 0;
    for (const ElementSerieNotes &e : serie.Notes) {
        if (!EstNoteValide(e.Note) || BonusAccompagne(serie, e))
            continue;
        ValeurNoteLarge v = ValeurComparee(serie, e.Note, e.Bareme);
        if (!trouvee || v < pire) {
            trouvee = true;
            pire = v;
            resultat = e.Note;
        }
    }
    return resultat;
}

// The rank is one plus the number of strictly better grades, so equal grades share a rank: among
// 15.00, 12.00, 12.00 and 9.00, 12.00 ranks 2 and 9.00 ranks 4. Bonuses count here, and a special
// code has rank 0. The given scale matters only if the series has a foreign one.
uint16_t RangNoteDansSerie(ValeurNote note, ValeurNote bareme, const SerieNotes &serie)
{
    if (!EstNoteValide(note))
        return 0;
    const ValeurNoteLarge valeur = ValeurComparee(serie, note, bareme);
    uint16_t rang = 1;
    for (const ElementSerieNotes &e : serie.Notes)
        if (EstNoteValide(e.Note) && ValeurComparee(serie, e.Note, e.Bareme) > valeur)
            ++rang;
    return rang;
}

ValeurNote AjusterNoteSelonEcart(ValeurNote x, ValeurNote m, ValeurNote d1h, ValeurNote d1b, ValeurNote m2,
                                 ValeurNote d2h, ValeurNote d2b)
{
    if (!EstNoteValide(x))
        return x;
    if (x == m)
        return m2;
    if (x < m) {
        // Without a first deviation there is no ratio to apply, so the grade lands on the new
        // centre.
        if (d1b == 0)
            return m2;
        ValeurNoteLarge baisse = DiviserValeurs(MultiplierNotes(DifferenceNotes(m, x), d2b), d1b);
        uint64_t b = CentiemesLarge(baisse), base = Centiemes16(m2);
        // Stops at 0, as the upper side stops at 20.00, and avoids an unsigned subtraction below
        // zero.
        return NoteDeCentiemes(b >= base ? 0 : base - b);
    }
    if (d1h == 0)
        return m2;
    ValeurNoteLarge hausse = DiviserValeurs(MultiplierNotes(DifferenceNotes(x, m), d2h), d1h);
    return NoteDeCentiemes(std::min(Centiemes16(m2) + CentiemesLarge(hausse), CentiemesVingt));
}

void AjusterNotesSelonEcarts(ValeurNote x, ValeurNote ex, ValeurNote eb, ValeurNote m, ValeurNote d1h,
                             ValeurNote d1b, ValeurNote m2, ValeurNote d2h, ValeurNote d2b, ValeurNote &x2,
                             ValeurNote &ex2, ValeurNote &eb2)
{
    x2 = AjusterNoteSelonEcart(x, m, d1h, d1b, m2, d2h, d2b);
    // The deviations are scaled by the same ratios as the grade but not shifted or capped: 1.50 x
    // 3.00 / 2.00 gives 2.25. Where the first deviation is 0 the result is NoteSansValeur, not m2
    // as for the grade.
    ex2 = NoteDeValeurLarge(DiviserValeurs(MultiplierNotes(ex, d2h), d1h));
    eb2 = NoteDeValeurLarge(DiviserValeurs(MultiplierNotes(eb, d2b), d1b));
}
