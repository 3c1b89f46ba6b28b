// The proxy list "listedeproxy.txt" of the program directory, kept by hand:
// requests from these addresses are treated as suspect while the setting
// QuarantaineProxySuspect is on. Read at start-up, never written.
//
// Main thread only.
#pragma once

#include "http/settings/ListeAdresses.h"

#include <string>
#include <string_view>

extern const char NomFichierListeProxy[]; // "listedeproxy.txt"

// The list (empty until loaded).
TListeAdresses &TableProxy();
// Reads the file of the directory (the program directory when empty); a
// missing file leaves the list empty.
void ChargerListeProxy(const std::string &repertoire = std::string());
// True when QuarantaineProxySuspect is on and the peer address is listed.
bool AdresseEstProxySuspect(std::string_view adressePair);
