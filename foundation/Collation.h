// Latin-1 collation: the one order used by every comparison of texts that
// ignores case, whatever the host locale.
//
// Texts are compared first on their base letters (accents and case set
// aside; digits and signs before letters), then on their accents (none,
// acute, grave, circumflex, diaeresis, tilde, ring, cedilla, stroke, other),
// and, for the case-sensitive order only, on case (small letters first).
// Two texts that differ only in case are equal when case is ignored.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// -1, 0 or 1.
int ComparerTextesLatin1(std::string_view a, std::string_view b, bool sensibleCasse);
inline bool TextesEgauxSansCasse(std::string_view a, std::string_view b)
{
    return ComparerTextesLatin1(a, b, false) == 0;
}

// The weight of a character's base letter or sign, the first thing the
// collation compares (below 512; the same for both cases and every accent).
uint16_t PoidsPrimaireLatin1(char c);

// Case mapping of ISO 8859-1 (a-z, and the accented letters 224-254 but 247;
// ß and ÿ have no capital in Latin-1 and stay).
char MajusculeLatin1(char c);
char MinusculeLatin1(char c);
std::string MajusculesLatin1(std::string_view texte);
std::string MinusculesLatin1(std::string_view texte);
// The letter without its accent, in the same case (é gives e, Ç gives C);
// other characters are given back unchanged.
char SansAccentLatin1(char c);
