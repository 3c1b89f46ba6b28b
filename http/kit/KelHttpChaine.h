// Page-data texts: the flat texts that pages and their scripts exchange
// (the posted fields "page", "entete" and "donnees", the keys given to the
// page scripts, the data texts the composers cipher into their pages), cut
// into fields by separators, and the few value texts they share.
//
// Readers take the text in and out: each reads the field in front of the
// text and removes it together with its separator, even when the field does
// not read (except where told). A field is everything before its
// separator: the first whole occurrence of it; without one, the whole
// text, which becomes empty. A value holds no whole separator but may end
// with its first characters: where they make another occurrence with it
// (a separator that overlaps itself: "x?#" then "?#?" make "x?#?#?"), the
// field ends at the last occurrence that overlaps the first one, as the
// scripts' readers (DiversScript.js) read it. A zero byte ends a text.
// Readers never throw: a field that does not convert makes them answer
// False.
//
// Each reader takes the text either as a string, which it shortens (a
// reading costs the length of the rest: for a few fields), or as a view,
// which it moves past the field (a reading costs the length of the field:
// for lists, whatever their length). On a view, a zero byte ends the
// field that holds it and the text, and a rest that begins with one is
// empty: the same fields come out as from the string.
//
// Texts are Latin-1 bytes; "\xA7|" and "@\xA3" are the two separators whose
// second character lies beyond ASCII.
#pragma once

#include "foundation/Calendrier.h"
#include "foundation/Notes.h"

#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

extern const char SeparateurListe[];         // "^%"
extern const char SeparateurChamp[];         // "\xA7|"
extern const char SeparateurEnregistrement[]; // "@\xA3"

// Codes of the blank grade cells of the grade entry pages (none is a grade
// value: their hundredths are above 99).
constexpr ValeurNote NoteCelluleVide = 0xFF9B;       // "&nbsp;": an empty cell
constexpr ValeurNote NoteCelluleVideDouble = 0xFF9A; // "&nbsp;&nbsp;"
// "?&nbsp;&nbsp;": a pupil shown without his grade because he does not
// follow the service on that day; it stands for no change, never for an
// emptied cell.
constexpr ValeurNote NoteCelluleNonSuivie = 0xFF9C;

// The two forms of a text a reader takes.
template <typename Texte>
concept TexteChamps = std::same_as<Texte, std::string> || std::same_as<Texte, std::string_view>;

template <TexteChamps Texte>
void ExtraireChamp(Texte &texte, std::string_view separateur, std::string &champ);
// Always True.
template <TexteChamps Texte>
bool ExtraireChaine(Texte &texte, std::string_view separateur, std::string &valeur);
// A decimal integer with an optional sign, within 32 bits.
template <TexteChamps Texte>
bool ExtraireEntier(Texte &texte, std::string_view separateur, int32_t &valeur);
// The same, 0 or more; the value is left as it was otherwise.
template <TexteChamps Texte>
bool ExtraireEntierPositif(Texte &texte, std::string_view separateur, int32_t &valeur);
// An empty text gives 0 and consumes nothing; otherwise ExtraireEntierPositif.
template <TexteChamps Texte>
bool ExtraireEntierPositifOuZero(Texte &texte, std::string_view separateur, int32_t &valeur);
// When the next field equals the marker, the default, and the field stays
// in the text; otherwise ExtraireEntierPositif.
template <TexteChamps Texte>
bool ExtraireEntierOuDefaut(Texte &texte, std::string_view separateur, int32_t &valeur, std::string_view marqueur,
                            int32_t defaut);
// "1" or "true", "0" or "false", ASCII case ignored; any other field
// answers False and leaves the value as it was.
template <TexteChamps Texte>
bool ExtraireBooleen(Texte &texte, std::string_view separateur, bool &valeur);
template <TexteChamps Texte>
bool ExtraireDate(Texte &texte, std::string_view separateur, TDateTime &date);
// A grade on 0 to 255.99, "." or "," as decimal separator.
template <TexteChamps Texte>
bool ExtraireNote(Texte &texte, std::string_view separateur, ValeurNote &note);
// A grade as a grade page shows it: the blank cell texts give their codes,
// a special mark its code, a number (below 128 in magnitude) its value.
template <TexteChamps Texte>
bool ExtraireNoteAffichee(Texte &texte, std::string_view separateur, ValeurNote &note);

// Day, month and year separated by "/" or "."; False for a missing or
// non-numeric part or a date that does not exist.
bool TexteEnDate(std::string_view texte, TDateTime &date);
// Every "." and "," becomes the decimal separator in force (SeparateurDecimal).
std::string NormaliserSeparateurDecimal(std::string_view texte);
// The number that starts at a 1-based position: digits and at most one
// "." or ","; anything else ends it. Nothing read gives 0.
double LireNombreDepuis(std::string_view texte, size_t position);

// A colour stored as 0x00BBGGRR as "#RRGGBB".
std::string CouleurVersChaineHTML(uint32_t couleur);
// The decimal text of the value, "0"-padded on the left to the width.
std::string CompleterZeros(uint64_t valeur, size_t largeur);
// Weeks 1 to 32 as the decimal sum of 2^(w-1), then, when a week from 33 on
// is in the set, "_" and the sum of 2^(w-33) for weeks 33 to 52.
std::string EnsembleSemainesVersTexte(const EnsembleSemaines &semaines);
// The reverse; anything that does not read gives the empty set.
EnsembleSemaines TexteVersEnsembleSemaines(std::string_view texte);

// A value without any separator sequence of the data texts, so that it
// stays one field whatever level it is written at.
std::string SansSeparateursDonnees(std::string_view valeur);
// The escape of a typed text in a page's data.
inline constexpr char EchappementDonnees = '\\';
// A typed text carried whole in a page's data: the escape, and each
// character that begins a separator sequence of the data texts or one of
// `separateurs`, written as the escape and the character's two upper-case
// hexadecimal digits (the micro sign as the escape then "B5"), so that the
// text holds no separator at any level and reads back as it is stored
// (TexteSaisiDonnees, the pages' DiversScript.js).
std::string EchapperSeparateurs(std::string_view valeur, std::span<const std::string_view> separateurs);
// A value without any of these separator sequences, in one scan from the
// left (time linear in the value): at each place the longest sequence that
// starts there is taken out, and so is one that taking another out joins
// (the end of what is kept with what follows), so that none is left.
std::string SansSeparateurs(std::string_view valeur, std::span<const std::string_view> separateurs);
