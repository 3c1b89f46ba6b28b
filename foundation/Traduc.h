// Translation of texts by key, from the translation file "KELT70FR" of the
// program directory (UTF-8 on disk, Latin-1 in memory).
//
// The file: line 1 is a header (ignored), then pairs of lines, a key and its
// text, to the end; a key on the last line gets an empty text. Keys are
// unique without regard to case (the first occurrence wins); a key keeps its
// first 100 characters and a text its first 255. A CR before the LF is not
// part of a line.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

enum TypeSuffixeLangue { FR, IT, AN, AL, NE };

constexpr size_t LongueurMaxCleTraduction = 100;
constexpr size_t LongueurMaxTexteTraduction = 255;

// The full path of the translation file of the language in force.
std::string CheminFichierTraductions();
// Loads the file (when not loaded yet or when forced). On failure shows
// "Impossible de charger le fichier "%s". L'installation est incomplète."
// through the message sink, keeps the previous translations and, when
// asked, ends the program (ArreterProgramme) with the file's error code.
// When the program has given its demands (ExigerTraductions), a file whose
// header or keys do not meet them fails the same way, with a journal line
// that tells why.
bool ChargerTraductions(bool forcer, bool arreterSiEchec);
// The program's demands on the translation file: its first line is
// "KELT70" and the language suffix (a UTF-8 byte-order mark, blanks and a
// CR after it allowed), and it holds every key of the list (UTF-8, as in
// the sources). Without demands (the units' tests), any file is taken.
// LibererTraductions withdraws them.
void ExigerTraductions(std::vector<std::string> clesUtf8);
// The text of the key (empty when absent), with blanks before and after
// (a negative count adds none). Loads the file first when needed.
std::string Traduire(std::string_view cle, int32_t blancsAvant = 0, int32_t blancsApres = 0);
// The default text; the key is not looked up.
std::string TraduireAvecDefaut(std::string_view cle, std::string_view defaut);
// True when the loaded translations hold the key (loads the file first when needed).
bool CleTraductionPresente(std::string_view cle);
void LibererTraductions();

// The text of a translation with each "%s" or "%d" replaced, from the left,
// by the next value; "%%" gives "%". Inserted values are not read again; a
// specifier without a value is left as it stands.
std::string FormaterTexte(std::string_view modele, std::initializer_list<std::string_view> valeurs);

// UTF-8 to Latin-1: characters beyond Latin-1 become '?'; a byte that does
// not start a well-formed sequence is taken as a Latin-1 character.
std::string Utf8VersLatin1(std::string_view texte);
// Latin-1 to UTF-8 (for the terminal and other UTF-8 outputs).
std::string Latin1VersUtf8(std::string_view texte);
