#include "http/TeteEnPlace.h"

#include "http/CryptageInternet.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

namespace {

// The zero bytes that end a line (LF, or CR LF), and those that end the
// last line and the head (the line's end, then an empty line's).
constexpr ptrdiff_t FinLigneMin = 1, FinLigneMax = 2;
constexpr ptrdiff_t FinTeteMin = 2, FinTeteMax = 4;
constexpr unsigned BaseHexadecimale = 16;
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

// `nom` lies `min` to `max` zero bytes after `pos` (compared as addresses first).
bool ApresZeros(const char *pos, const char *nom, ptrdiff_t min, ptrdiff_t max)
{
    const auto a = reinterpret_cast<uintptr_t>(pos), b = reinterpret_cast<uintptr_t>(nom);
    return b >= a && b - a <= static_cast<uintptr_t>(max) && Zeros(pos, nom, min, max);
}

bool Controle(char c)
{
    const auto o = static_cast<unsigned char>(c);
    return o < PremierImprimable || o == Suppression;
}

bool Blanc(char c) { return c == ' ' || c == '\t'; }

const char *SauterBlancs(const char *p, const char *fin)
{
    while (p < fin && Blanc(*p))
        ++p;
    return p;
}

const char *SauterJeton(const char *p, const char *fin)
{
    while (p < fin && CaractereJeton(*p))
        ++p;
    return p;
}

// The end of the quoted string that opens at `p` (on its `"`), or nullptr:
// any byte but a control byte (HTAB aside), a `\` taking the next one.
const char *SauterGuillemets(const char *p, const char *fin)
{
    for (++p; p < fin; ++p) {
        if (*p == '"')
            return p + 1;
        if (*p == '\\' && ++p == fin)
            return nullptr;
        if (Controle(*p) && *p != '\t')
            return nullptr;
    }
    return nullptr;
}

// v * 16 + chiffre, held at UINT64_MAX.
uint64_t AjouterChiffre(uint64_t v, int chiffre)
{
    constexpr uint64_t Max = std::numeric_limits<uint64_t>::max();
    const auto c = static_cast<uint64_t>(chiffre);
    return v > (Max - c) / BaseHexadecimale ? Max : v * BaseHexadecimale + c;
}

// The chunk extensions [p, fin): each `;` name, and `=` a token or a
// quoted string, blanks around `;` and `=`.
bool Extensions(const char *p, const char *fin)
{
    while (p < fin) {
        p = SauterBlancs(p, fin);
        if (p == fin || *p != ';')
            return false;
        const char *nom = SauterBlancs(p + 1, fin);
        p = SauterJeton(nom, fin);
        if (p == nom)
            return false;
        const char *egal = SauterBlancs(p, fin);
        if (egal == fin || *egal != '=')
            continue;
        const char *valeur = SauterBlancs(egal + 1, fin);
        p = valeur < fin && *valeur == '"' ? SauterGuillemets(valeur, fin) : SauterJeton(valeur, fin);
        if (p == nullptr || p == valeur)
            return false;
    }
    return true;
}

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

bool FinalesDissimulees(const char *debut, const std::vector<ChampEnPlace> &champs)
{
    const char *pos = debut;
    bool premier = true;
    for (const ChampEnPlace &champ : champs) {
        // The first name where the trailers begin, each other one after the
        // end of the line before.
        if (premier ? champ.Nom != pos : !ApresZeros(pos, champ.Nom, FinLigneMin, FinLigneMax))
            return true;
        premier = false;
        if (champ.TailleNom == 0 || !std::all_of(champ.Nom, champ.Nom + champ.TailleNom, CaractereJeton))
            return true;
        pos = champ.Nom + champ.TailleNom;
        if (*pos != '\0') // the colon
            return true;
        ++pos;
        while (Blanc(*pos))
            ++pos;
        if (champ.Valeur != pos || std::memchr(pos, '\r', champ.TailleValeur) != nullptr)
            return true;
        pos += champ.TailleValeur;
    }
    // The end of the last line and the empty line; what lies after them is
    // not known.
    const ptrdiff_t fins = premier ? FinLigneMin : FinTeteMin;
    return !std::all_of(pos, pos + fins, [](char c) { return c == '\0'; });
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
    constexpr ptrdiff_t LigneMin = 3; // a digit, CR LF
    if (donnees - debut < LigneMin || donnees[-1] != '\n' || donnees[-2] != '\r')
        return std::nullopt;
    const char *finLigne = donnees - 2;
    // The library's line: from the LF that ends the chunk before, if it is here.
    const char *p = finLigne;
    while (p > debut && p[-1] != '\n')
        --p;
    uint64_t taille = 0;
    const char *chiffres = p;
    for (int chiffre; p < finLigne && (chiffre = ValeurChiffreHexa(*p)) >= 0; ++p)
        taille = AjouterChiffre(taille, chiffre);
    if (p == chiffres || !Extensions(p, finLigne))
        return std::nullopt;
    return taille;
}
