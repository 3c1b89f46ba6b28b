#include "http/door/TeteEnPlace.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

// The zero bytes that end a line (LF, or CR LF), and those that end the
// last line and the head (the line's end, then an empty line's).
constexpr ptrdiff_t FinLigneMin = 1, FinLigneMax = 2;
constexpr ptrdiff_t FinTeteMin = 2, FinTeteMax = 4;
// Control bytes: below the blank, and DEL.
constexpr unsigned char PremierImprimable = 0x20, Suppression = 0x7F;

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

bool Controle(char c)
{
    const auto o = static_cast<unsigned char>(c);
    return o < PremierImprimable || o == Suppression;
}

bool Blanc(char c) { return c == ' ' || c == '\t'; }

} // namespace

bool CaractereJeton(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           (c != '\0' && std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos);
}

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
        while (pos < fin && Blanc(*pos))
            ++pos;
        if (champ.Valeur != pos || champ.TailleValeur > static_cast<size_t>(fin - pos))
            return true;
        pos += champ.TailleValeur;
    }
    return !Zeros(pos, fin, FinTeteMin, FinTeteMax);
}

CibleBrute LireCibleBrute(const char *cible)
{
    CibleBrute brute;
    if (cible == nullptr)
        return brute;
    brute.Debut = cible;
    brute.Fin = cible + std::strlen(cible);
    brute.Controle = std::any_of(brute.Debut, brute.Fin, Controle);
    return brute;
}

bool LigneDissimulee(const char *methode, const CibleBrute &cible, const char *version)
{
    if (methode == nullptr || cible.Debut == nullptr || version == nullptr)
        return true;
    // The method, then the zero byte over the blank after it, then the
    // blanks skipped: a zero byte inside the method leaves the rest of it,
    // and that zero byte, before the target.
    const char *finMethode = methode + std::strlen(methode);
    if (finMethode == methode || !std::all_of(methode, finMethode, CaractereJeton) ||
        !Dans(cible.Debut, finMethode + 1, version) ||
        !std::all_of(finMethode + 1, cible.Debut, [](char c) { return c == ' '; }))
        return true;
    // The target runs to the zero byte over the blank before the version.
    return cible.Controle || cible.Fin + 1 != version;
}
