// For the tests of this folder and the folders above: a fresh base 0 under
// a fixed clock (15 October 2025, noon) and a random source of zeros, so
// that what the program writes is the same at every run.
#pragma once

#include "base/FluxBase.h"
#include "base/KelParametre.h"
#include "base/SelectionBase.h"
#include "base/ToutesTables.h"
#include "foundation/Aleatoire.h"
#include "foundation/Horloge.h"

#include <cstring>
#include <string>
#include <string_view>

namespace aide_base {

inline TDateTime DateDesTests() { return EncoderDate(2025, 10, 15) + 0.5; }

class BaseDeTest {
public:
    // Parameters and options put back to their start-up values and reset;
    // counters cleared; with tables, every table of base 0 created and
    // registered.
    explicit BaseDeTest(bool avecTables = true)
        : horloge_(DateDesTests()), gardeHorloge_(&horloge_),
          aleatoire_(DefinirSourceAleatoire([](void *d, size_t n) { std::memset(d, 0, n); }))
    {
        PreparerBaseVide(avecTables);
    }
    ~BaseDeTest()
    {
        LibererToutesTablesBase0();
        DefinirSourceAleatoire(aleatoire_);
    }
    BaseDeTest(const BaseDeTest &) = delete;
    BaseDeTest &operator=(const BaseDeTest &) = delete;

    HorlogeManuelle &Horloge() { return horloge_; }

private:
    HorlogeManuelle horloge_;
    GardeHorloge gardeHorloge_;
    SourceAleatoire aleatoire_;
};

// "07 00 0c" -> bytes (spaces ignored).
inline std::string Hex(std::string_view texte)
{
    std::string octets;
    int demi = -1;
    for (char c : texte) {
        int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (v < 0)
            continue;
        if (demi < 0)
            demi = v;
        else {
            octets.push_back(static_cast<char>(demi * 16 + v));
            demi = -1;
        }
    }
    return octets;
}

} // namespace aide_base
