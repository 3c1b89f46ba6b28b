// Version records: an edition name and four numbers; the program's own
// version and the version of the base being read.
#pragma once

#include "foundation/Crochets.h"

#include <array>
#include <cstdint>
#include <string>

struct TypeVersion {
    std::string Nom;
    int32_t Numero1 = 0, Numero2 = 0, Numero3 = 0, Numero4 = 0;

    int32_t Numero(int i) const
    {
        return i == 0 ? Numero1 : i == 1 ? Numero2 : i == 2 ? Numero3 : Numero4;
    }
};

using NumerosVersion = std::array<int32_t, 4>;

void RemplirVersionProgramme(TypeVersion &version);
// The procedure that fills the program version (set by the main block).
using ProcedureVersion = void (*)(TypeVersion &);
extern Crochet<void(TypeVersion &)> RemplirVersion;

extern TypeVersion VersionProgramme;
extern TypeVersion VersionBase;

// True when v is lower than the numbers on the first depth + 1 of them
// (compared unsigned); False for a negative depth.
bool VersionInferieure(const TypeVersion &v, const NumerosVersion &numeros, int profondeur);
// True when the first depth numbers are equal; False for depth 0.
bool VersionsEgales(const TypeVersion &a, const TypeVersion &b, int profondeur);
// True when the first depth + 1 numbers are equal.
bool VersionEgaleNumeros(const TypeVersion &v, const NumerosVersion &numeros, int profondeur);
bool VersionEgaleValeurs(const TypeVersion &v, int32_t n1, int32_t n2, int32_t n3, int32_t n4, int profondeur);
// "name word " when asked and named, then the first depth numbers joined by ".".
std::string VersionEnTexte(const TypeVersion &v, bool avecNom, int profondeur, const std::string &mot);
