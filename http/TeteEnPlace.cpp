#include "http/TeteEnPlace.h"

#include "http/CryptageInternet.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// The zero bytes that end a line (LF, or CR LF), and those that end the
// last line and the head (the line's end, then an empty line's).
constexpr ptrdiff_t FinLigneMin = 1, FinLigneMax = 2;
constexpr ptrdiff_t FinTeteMin = 2, FinTeteMax = 4;
// The line end of a chunk-size line, in CR and LF (the library takes two at most).
constexpr int FinLigneMorceauMax = 2;
constexpr unsigned BaseHexadecimale = 16;

// `p` lies in [debut, fin) (compared as addresses: a name copied elsewhere
// by the library lies in another part of its pool).
bool Dans(const char *p, const char *debut, const char *fin)
{
    const auto a = reinterpret_cast<uintptr_t>(p);
    return a >= reinterpret_cast<uintptr_t>(debut) && a < reinterpret_cast<uintptr_t>(fin);
}

// [p, q) is between `min` and `max` zero bytes.
bool Zeros(const char *p, const char *q, ptrdiff_t min, ptrdiff_t max)
{
    const ptrdiff_t n = q - p;
    return n >= min && n <= max && std::all_of(p, q, [](char c) { return c == '\0'; });
}

// v * 16 + chiffre, held at UINT64_MAX.
uint64_t AjouterChiffre(uint64_t v, int chiffre)
{
    constexpr uint64_t Max = std::numeric_limits<uint64_t>::max();
    const auto c = static_cast<uint64_t>(chiffre);
    return v > (Max - c) / BaseHexadecimale ? Max : v * BaseHexadecimale + c;
}

bool FinLigne(char c) { return c == '\r' || c == '\n'; }

} // namespace

bool TeteDissimule(const char *debut, size_t taille, const char *version, const std::vector<ChampEnPlace> &champs)
{
    const char *fin = debut + taille;
    if (!Dans(version, debut, fin))
        return true;
    const char *pos = static_cast<const char *>(std::memchr(version, '\0', static_cast<size_t>(fin - version)));
    if (pos == nullptr)
        return true;
    for (const ChampEnPlace &champ : champs) {
        // The end of the line before, then the name where it was read.
        if (!Dans(champ.Nom, pos, fin) || !Zeros(pos, champ.Nom, FinLigneMin, FinLigneMax) ||
            champ.TailleNom >= static_cast<size_t>(fin - champ.Nom))
            return true;
        pos = champ.Nom + champ.TailleNom;
        if (*pos != '\0') // the colon
            return true;
        ++pos;
        while (pos < fin && (*pos == ' ' || *pos == '\t'))
            ++pos;
        if (champ.Valeur != pos || champ.TailleValeur > static_cast<size_t>(fin - pos))
            return true;
        pos += champ.TailleValeur;
    }
    return !Zeros(pos, fin, FinTeteMin, FinTeteMax);
}

uint64_t TailleMorceauDebutee(const char *debut)
{
    uint64_t taille = 0;
    for (size_t i = 0; i < LongueurLueTailleMorceau; ++i) {
        const int chiffre = ValeurChiffreHexa(debut[i]);
        if (chiffre < 0)
            break;
        taille = AjouterChiffre(taille, chiffre);
    }
    return taille;
}

std::optional<uint64_t> TailleMorceauAvant(const char *debut, const char *donnees)
{
    const char *p = donnees;
    int fins = 0;
    while (p > debut && fins < FinLigneMorceauMax && FinLigne(p[-1])) {
        --p;
        ++fins;
    }
    if (fins == 0)
        return std::nullopt;
    const char *finLigne = p;
    while (p > debut && !FinLigne(p[-1]))
        --p;
    const char *finChiffres = std::find(p, finLigne, ';');
    if (finChiffres == p)
        return std::nullopt;
    uint64_t taille = 0;
    for (; p < finChiffres; ++p) {
        const int chiffre = ValeurChiffreHexa(*p);
        if (chiffre < 0)
            return std::nullopt;
        taille = AjouterChiffre(taille, chiffre);
    }
    return taille;
}
