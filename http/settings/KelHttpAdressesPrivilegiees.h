// The privileged addresses, never refused: the file
// "AdressesPrivilegiees.txt" of the program directory, one address a line,
// written back (temporary file and rename) after every change made in the
// security settings window. A list left by an older version in the working
// directory is imported once, when the program directory has none.
//
// Main thread only.
#pragma once

#include "http/settings/ListeAdresses.h"
#include "foundation/Crochets.h"

#include <functional>
#include <string>
#include <string_view>

extern const char NomFichierAdressesPrivilegiees[]; // "AdressesPrivilegiees.txt"

TListeAdresses &TableAdressesPrivilegiees();
// Reads the list of the directory (the program directory when empty); a
// missing file gives an empty list, unless the working directory holds one,
// which is then read and saved into the directory.
void ChargerAdressesPrivilegiees(const std::string &repertoire = std::string());
// Writes the list anew, sorted; False (and a diagnostic line) on failure.
// Then tells SurAdressesPrivilegieesModifiees (the web service takes the
// new list for its shares of connections).
bool SauverAdressesPrivilegiees(const std::string &repertoire = std::string());
extern Crochet<void()> SurAdressesPrivilegieesModifiees;
bool AdresseEstPrivilegiee(std::string_view adressePair);
// An IPv4 address in dotted form: four decimal numbers 0 to 255 (at most
// three digits each) separated by ".", nothing else.
bool AdresseIPValide(std::string_view texte);
