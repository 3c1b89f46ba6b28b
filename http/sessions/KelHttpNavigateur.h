// Browser classification: the browser and the system read from the
// user-agent text, compared with a table of supported browsers before the
// entry page of a space is served; a browser too old or not recognised
// gets a page that lists the supported browsers (with a button to go on
// anyway when it is supported with reservations).
//
// Browsers of today are supported on every system, for both spaces and
// the common page: the Chromium and WebKit engines (Chrome, Edge, Safari
// and the others; their user agent carries "Safari/" with the engine's
// version, 537.36 and up) and Firefox (from version 78). The older rows
// of the table stay, for really old agents.
//
// Every text written into the page is HTML-escaped; the user agent is
// never written into it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Browser families: the pages a check is made for.
enum FamilleNavigateur : uint8_t { FamilleProfesseurs = 0, FamilleParents = 1, FamilleCommune = 2 };

enum CodeNavigateur : uint8_t {
    NavigateurAucun = 0,
    NavigateurInternetExplorer = 1,
    NavigateurNetscape = 2,
    NavigateurMozilla = 3,
    NavigateurFirefox = 4,
    NavigateurSafari = 5, // the Chromium and WebKit engines too
    NavigateurKonqueror = 6,
    NavigateurOmniweb = 7,
    NavigateurOpera = 8,
    NavigateurIcab = 9,
    NavigateurAol = 10,
};

enum CodeSysteme : uint8_t {
    SystemeInconnu = 0,
    SystemeWindows = 1,
    SystemeMacintosh = 2,
    SystemeUnix = 3,
    SystemeLinux = 4,
};

enum CompatibiliteNavigateur : uint8_t {
    NavigateurCompatible = 0,
    NavigateurIncompatible = 1,
    NavigateurCompatiblePartiellement = 2,
};

// Status of a row of the table: supported from its version, or with reservations.
enum StatutNavigateur : uint8_t { StatutComplet = 0, StatutReserve = 2 };

struct TypeInfoNavigateur {
    std::string UserAgent; // as received
    uint8_t Navigateur = NavigateurAucun;
    double VersionNavigateur = 0;
    uint8_t Systeme = SystemeInconnu;
};

TypeInfoNavigateur AnalyserNavigateur(std::string_view userAgent);
uint8_t ComparerVersionNavigateur(const TypeInfoNavigateur &info, uint8_t famille);
// The version of the row (family, the browser's system and code, status); 0 without one.
double VersionMinimaleNavigateur(const TypeInfoNavigateur &info, uint8_t famille, uint8_t statut);
// The list of the rows of that family, system and status as an HTML
// table; empty without any.
std::string ListeNavigateursCompatibles(uint8_t famille, uint8_t systeme, uint8_t statut, std::string_view titre);
std::string ComposerPageNavigateurIncompatible(const TypeInfoNavigateur &info, uint8_t famille);

std::string NomNavigateur(uint8_t code);
std::string NomSysteme(uint8_t code);
// The journal texts: the browser's name and version, the system's name.
std::string TexteNavigateur(const TypeInfoNavigateur &info);
std::string TexteSysteme(const TypeInfoNavigateur &info);
// A version as the pages write it: shortest form, the decimal separator in
// force, no fraction for a whole number (6.0 is "6").
std::string TexteVersion(double version);
