// Grade values and grade series.
//
// A grade value (ValeurNote, 16 bits) holds whole units in its high byte
// and hundredths (0 to 99) in its low byte: 12.50 is 0x0C32. The same form
// serves for coefficients (1.00 = 0x0100) and grading scales (20.00 =
// 0x1400). Bit 15 marks a negative value where a signed value is meant
// (an adjustment). Seven codes from 0xFFF9 up are special marks (absent,
// exempted, ...). A large value (ValeurNoteLarge, 32 bits) is units x 256 +
// hundredths, for sums and products.
//
// Every computation runs on whole hundredths; a hundredths part that
// reaches 100 carries one unit. Floating values appear only in the
// conversions that say so.
#pragma once

#include "foundation/Exceptions.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using ValeurNote = uint16_t;
using ValeurNoteLarge = uint32_t;

// The special codes (as signed values -1 to -7).
constexpr ValeurNote NoteSansValeurFaible = 0xFFFF; // -1: replaced by any other code when codes are combined
constexpr ValeurNote NoteSansValeur = 0xFFFE;       // -2: what a computation with nothing to work on gives
constexpr ValeurNote NoteAbsent = 0xFFFD;           // -3 "Abs" / "AB"
constexpr ValeurNote NoteDispense = 0xFFFC;         // -4 "Disp" / "DI"
constexpr ValeurNote NoteNonNotee = 0xFFFB;         // -5 "N.Not" / "NN"
constexpr ValeurNote NoteInapte = 0xFFFA;           // -6 "Inap" / "DI"
constexpr ValeurNote NoteNonRendue = 0xFFF9;        // -7 "N.Rdu" / "NN"

constexpr ValeurNote NoteVingt = 0x1400;
constexpr ValeurNote NoteDix = 0x0A00;
constexpr ValeurNote CoefficientUn = 0x0100;

// Rounding modes of ArrondirNote.
enum ModeArrondi : int {
    ArrondiAucun = 0,
    ArrondiDemiPointSuperieur = 1,
    ArrondiPointSuperieur = 2,
    ArrondiDixiemeSuperieur = 3,
    ArrondiDemiPointProche = 4,
    ArrondiPointProche = 5,
    ArrondiDixiemeProche = 6,
};

// ------------------------------------------------------------ values

constexpr ValeurNote ComposerNote(uint8_t unites, uint8_t centiemes)
{
    return static_cast<ValeurNote>(unites << 8 | centiemes);
}
constexpr ValeurNoteLarge ComposerValeurLarge(uint32_t unites, uint8_t centiemes)
{
    return unites << 8 | centiemes;
}
constexpr uint8_t UnitesNote(ValeurNote v) { return static_cast<uint8_t>(v >> 8); }
constexpr uint8_t CentiemesNote(ValeurNote v) { return static_cast<uint8_t>(v & 0xFF); }
constexpr uint32_t UnitesValeurLarge(ValeurNoteLarge v) { return v >> 8; }
constexpr uint8_t CentiemesValeurLarge(ValeurNoteLarge v) { return static_cast<uint8_t>(v & 0xFF); }
constexpr ValeurNote NoteNegative(ValeurNote v) { return static_cast<ValeurNote>(v | 0x8000); }
constexpr ValeurNote NoteSansSigne(ValeurNote v) { return static_cast<ValeurNote>(v & 0x7FFF); }
// False for the seven special codes.
constexpr bool EstNoteValide(ValeurNote v) { return v < NoteNonRendue; }
// 0 for a special code, -1 when bit 15 is set, 1 otherwise.
constexpr int SigneNote(ValeurNote v) { return !EstNoteValide(v) ? 0 : (v & 0x8000) ? -1 : 1; }

// A large value as a grade value: the no-value code -2 passes, anything
// above 255.99 becomes 255.99.
ValeurNote NoteDeValeurLarge(ValeurNoteLarge v);

// ------------------------------------------------------------ arithmetic

ValeurNoteLarge AdditionnerNotes(ValeurNote a, ValeurNote b);
// |a - b|.
ValeurNote DifferenceNotes(ValeurNote a, ValeurNote b);
// a when either is a special code; a - |b| for a negative b (not below 0);
// otherwise a + b; capped at 20.00.
ValeurNote AppliquerNoteSignee(ValeurNote a, ValeurNote b);
ValeurNoteLarge AdditionnerValeursLarges(ValeurNoteLarge a, ValeurNoteLarge b);
ValeurNoteLarge DifferenceValeursLarges(ValeurNoteLarge a, ValeurNoteLarge b);
// v x (units of c) exactly, plus v x (hundredths of c) / 100 truncated.
ValeurNoteLarge MultiplierParCoefficient(ValeurNoteLarge v, ValeurNote c);
// a x b read as unsigned decimals, the product's hundredths taken as
// ReelEnValeurLarge takes them.
ValeurNoteLarge MultiplierNotes(ValeurNote a, ValeurNote b);
// n = 0: -2; n = 1: v; otherwise v / n to the nearest hundredth, halves up.
ValeurNoteLarge DiviserParNombre(ValeurNoteLarge v, uint16_t n);
// b = 0: -2; otherwise a / b to the nearest hundredth, halves up.
ValeurNoteLarge DiviserValeurs(ValeurNoteLarge a, ValeurNoteLarge b);
// 10.00 for 20.00; otherwise the scale / 2.
ValeurNote MoitieBareme(ValeurNote bareme);

// ------------------------------------------------------------ conversions

// units + hundredths / 100 of the low 15 bits, times SigneNote (0.0 for a special code).
double NoteEnReel(ValeurNote v);
// units + hundredths / 100 of the whole 16 bits.
double NoteEnReelSansSigne(ValeurNote v);
// units := trunc(|x|), hundredths := trunc(fraction x 100 + 0.01) (carried);
// bit 15 for x < 0; magnitudes from 128 up give 127.99, a NaN gives 0.
ValeurNote ReelEnNote(double x);
// The same without the sign, up to 255.99.
ValeurNote ReelEnNoteSansSigne(double x);
ValeurNoteLarge ReelEnValeurLarge(double x);

// ------------------------------------------------------------ texts

// The decimal separator of number texts, process-wide (',' unless set).
char SeparateurDecimal();
void DefinirSeparateurDecimal(char separateur);

// -3..-7: their long or short label; -1 and -2: empty; 100.00 to 127.99:
// "000.0"; otherwise "00.00" with two integer digits, "0.00" without (a
// negative value with its minus sign).
std::string NoteEnTexte(ValeurNote v, bool deuxChiffres, bool libellesCourts);
// -1 and -2: empty; otherwise "00.00" or "0.00" of the whole 16 bits.
std::string NoteEnTexteDeuxDecimales(ValeurNote v, bool deuxChiffres);
// -1 and -2: empty; otherwise "0.00", or the nearest whole number (halves up).
std::string NoteEnTexteCourt(ValeurNote v, bool avecDecimales);
// Empty: -2. A first letter A gives -3, D -4, I -6, N ending in t -5, N
// ending in u -7 (case ignored). Otherwise a plain decimal number (blanks
// around, a sign, digits with the decimal separator; no exponent) below 128
// in magnitude, converted as ReelEnNote. Anything else throws EConvertError.
ValeurNote TexteEnNote(std::string_view texte);
// Empty, not a plain decimal, negative, or 256 and above: -2; otherwise
// converted as ReelEnNoteSansSigne.
ValeurNote TexteEnNoteSansSigne(std::string_view texte);

// ------------------------------------------------------------ series

struct ElementSerieNotes {
    ValeurNote Note = 0;
    ValeurNote Coefficient = 0;  // 0 for a special code
    bool Bonus = false;          // an optional assessment counted as a bonus
    bool Optionnelle = false;    // counted only when it raises the average
    bool AuDessusMoitie = false; // counted only when above half its scale
    ValeurNote Bareme = NoteVingt;
    bool RameneeSur20 = false;   // brought to /20 first, to weigh as a grade on 20
};

struct SerieNotes {
    uint16_t NombreNormales = 0;          // valid, neither optional nor bonus
    uint16_t NombreBonus = 0;             // valid, bonus
    uint16_t NombreOptionnelles = 0;      // valid, optional
    uint16_t NombreBaremesEtrangers = 0;  // any grade whose scale is not 20.00
    std::vector<ElementSerieNotes> Notes;

    uint16_t Nombre() const { return static_cast<uint16_t>(Notes.size()); }
};

void InitialiserSerieNotes(SerieNotes &serie);
void LibererSerieNotes(SerieNotes &serie);
void AjouterNoteASerie(ValeurNote note, ValeurNote coefficient, bool optionnelle, bool bonus, bool auDessusMoitie,
                       ValeurNote bareme, bool rameneeSur20, SerieNotes &serie);
void CopierSerieNotes(const SerieNotes &source, SerieNotes &destination);
// Appends to the destination the grades of the source that pass: all of
// them, or the normal ones, the optional ones, the bonus ones above half
// their scale, as asked; with the above-half rule a grade flagged so passes
// only when above half its scale.
void FiltrerSerieNotes(const SerieNotes &source, SerieNotes &destination, bool toutes, bool normales,
                       bool optionnelles, bool bonusAuDessusMoitie, bool regleMoitie);
// Multiplies the coefficients of the best and of the worst grade (1.00
// leaves them); only when the series holds normal grades.
void PondererMeilleureEtPireNote(SerieNotes &serie, ValeurNote facteurMeilleure, ValeurNote facteurPire);
ValeurNote CalculerMoyenneSerie(const SerieNotes &serie, bool appliquerRegles, ValeurNote facteurMeilleure,
                                ValeurNote facteurPire, int modeArrondi, ValeurNote baremeMoyenne);
// Values from 0xFFE1 up are left; others are rounded by the mode and capped at 20.00.
void ArrondirNote(ValeurNote &v, int modeArrondi);
// Mean distance of the valid grades above and below the reference.
void CalculerEcartsMoyens(const SerieNotes &serie, ValeurNote &ecartHaut, ValeurNote &ecartBas,
                          ValeurNote reference, int modeArrondi);
ValeurNote NoteMaximaleSerie(const SerieNotes &serie);
ValeurNote NoteMinimaleSerie(const SerieNotes &serie);
// 1 + the number of valid grades strictly above; 0 for a special code.
uint16_t RangNoteDansSerie(ValeurNote note, ValeurNote bareme, const SerieNotes &serie);
// x carried from a distribution (mean m, mean distances d1h above and d1b
// below) to another (m2, d2h, d2b).
ValeurNote AjusterNoteSelonEcart(ValeurNote x, ValeurNote m, ValeurNote d1h, ValeurNote d1b, ValeurNote m2,
                                 ValeurNote d2h, ValeurNote d2b);
void AjusterNotesSelonEcarts(ValeurNote x, ValeurNote ex, ValeurNote eb, ValeurNote m, ValeurNote d1h,
                             ValeurNote d1b, ValeurNote m2, ValeurNote d2h, ValeurNote d2b, ValeurNote &x2,
                             ValeurNote &ex2, ValeurNote &eb2);
