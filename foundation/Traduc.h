// Translation of texts by key, from the translation file "KELT70FR" of the
// program directory (UTF-8 on disk, Latin-1 in memory).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum TypeSuffixeLangue { FR, IT, AN, AL, NE };

// Loads the file (when not loaded yet or when forced). On failure shows
// "Impossible de charger le fichier "%s". L'installation est incomplète."
// through the message sink and, when asked, ends the program.
bool ChargerTraductions(bool forcer, bool arreterSiEchec);
// The text of the key (empty when absent), with blanks before and after.
std::string Traduire(std::string_view cle, int32_t blancsAvant = 0, int32_t blancsApres = 0);
std::string TraduireAvecDefaut(std::string_view cle, std::string_view defaut);
void LibererTraductions();
