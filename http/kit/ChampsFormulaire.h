// Decoding of what a browser sends: the URL-encoded fields of a posted body
// and the percent-encoded path of a request line. Both yield bytes (the
// pages are ISO-8859-1 end to end); neither looks at a character set.
//
// Fields: separated by "&", name and value by "=" (a field without "="
// has an empty value), "+" read as a blank and "%" followed by two
// hexadecimal digits as that byte; a "%" not followed by two digits stays as
// it is. Names are looked up without regard to ASCII case; the first field
// of a name wins.
//
// Paths: "%" followed by two hexadecimal digits is that byte, except "%00",
// which stays written as it is (no zero byte ever reaches a path); a "%"
// not followed by two digits stays too. Such a path names no file.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

using ChampFormulaire = std::pair<std::string, std::string>;

std::vector<ChampFormulaire> DecoderChampsFormulaire(std::string_view corps);
// The value of the first field of that name (ASCII case ignored); empty
// when absent. With `present`, tells whether the field was there.
std::string ValeurChamp(const std::vector<ChampFormulaire> &champs, std::string_view nom, bool *present = nullptr);

// The decoded path of a request (without its query part).
std::string DecoderChemin(std::string_view chemin);
