/*
 * Gives every Latin-1 byte a weight in three levels (base letter, accent, case) and its capital,
 * small and unaccented forms, all held in tables filled once. Comparison walks the two texts up to
 * three times, one level per pass, and a later level counts only when the earlier ones are equal
 * throughout. The case and accent functions read the same tables, so mapping and ordering agree on
 * what a letter is.
 */
#include "foundation/Collation.h"

#include <array>
#include <cstdint>

namespace {

// One byte's place in the order. The fields are compared in separate passes over the text, never
// together for one character.
struct Poids {
    uint16_t primaire;   // base letter or sign
    uint8_t secondaire;  // accent
    uint8_t tertiaire;   // 0 small letter or sign, 1 capital
    uint8_t base;        // the unaccented character, same case
};

// The numeric order is the sort order of accents, so moving an entry changes how texts sort.
enum Accent : uint8_t { Aucun, Aigu, Grave, Circonflexe, Trema, Tilde, Rond, Cedille, Barre, Autre };

// Letters weigh 300 (A) to 325 (Z), above the signs and digits, which keep their own code of at
// most 255.
constexpr uint16_t PoidsLettre(char majuscule) { return static_cast<uint16_t>(300 + (majuscule - 'A')); }

// Accented letters of 192..255: base capital letter and accent. '\0' marks a sign.
struct Lettre {
    // Always a capital, for small letters too; the constructor adds 32 when it needs the small
    // one.
    char base;
    Accent accent;
};
constexpr std::array<Lettre, 64> kAccentuees = {{
    {'A', Grave}, {'A', Aigu}, {'A', Circonflexe}, {'A', Tilde}, {'A', Trema}, {'A', Rond}, // 192-197
    {'A', Autre}, {'C', Cedille},                                                          // 198 Æ, 199 Ç
    {'E', Grave}, {'E', Aigu}, {'E', Circonflexe}, {'E', Trema},                           // 200-203
    {'I', Grave}, {'I', Aigu}, {'I', Circonflexe}, {'I', Trema},                           // 204-207
    {'D', Barre}, {'N', Tilde},                                                            // 208 Ð, 209 Ñ
    {'O', Grave}, {'O', Aigu}, {'O', Circonflexe}, {'O', Tilde}, {'O', Trema},             // 210-214
    {'\0', Aucun}, {'O', Barre},                                                           // 215 ×, 216 Ø
    {'U', Grave}, {'U', Aigu}, {'U', Circonflexe}, {'U', Trema},                           // 217-220
    {'Y', Aigu}, {'T', Autre}, {'S', Autre},                                               // 221 Ý, 222 Þ, 223 ß
    {'A', Grave}, {'A', Aigu}, {'A', Circonflexe}, {'A', Tilde}, {'A', Trema}, {'A', Rond}, // 224-229
    {'A', Autre}, {'C', Cedille},                                                          // 230 æ, 231 ç
    {'E', Grave}, {'E', Aigu}, {'E', Circonflexe}, {'E', Trema},                           // 232-235
    {'I', Grave}, {'I', Aigu}, {'I', Circonflexe}, {'I', Trema},                           // 236-239
    {'D', Barre}, {'N', Tilde},                                                            // 240 ð, 241 ñ
    {'O', Grave}, {'O', Aigu}, {'O', Circonflexe}, {'O', Tilde}, {'O', Trema},             // 242-246
    {'\0', Aucun}, {'O', Barre},                                                           // 247 ÷, 248 ø
    {'U', Grave}, {'U', Aigu}, {'U', Circonflexe}, {'U', Trema},                           // 249-252
    {'Y', Aigu}, {'T', Autre}, {'Y', Trema},                                               // 253 ý, 254 þ, 255 ÿ
}};

struct Tables {
    std::array<Poids, 256> poids{};
    std::array<char, 256> majuscule{};
    std::array<char, 256> minuscule{};

    Tables()
    {
        // The counter is an int because a uint8_t could never reach 256 and the loop would not
        // end.
        for (int c = 0; c < 256; ++c) {
            // Default for digits, signs and control characters: the weight is the code itself and
            // no form changes. 215 and 247 also keep it.
            Poids p{static_cast<uint16_t>(c), Aucun, 0, static_cast<uint8_t>(c)};
            char maj = static_cast<char>(c), min = static_cast<char>(c);
            if (c >= 'A' && c <= 'Z') {
                p = {PoidsLettre(static_cast<char>(c)), Aucun, 1, static_cast<uint8_t>(c)};
                min = static_cast<char>(c + 32);
            } else if (c >= 'a' && c <= 'z') {
                p = {PoidsLettre(static_cast<char>(c - 32)), Aucun, 0, static_cast<uint8_t>(c)};
                maj = static_cast<char>(c - 32);
            } else if (c >= 192) {
                // Byte 233 (é) reads entry 41, E with acute: primary weight 304, accent 1, case 0,
                // base e, capital 201.
                const Lettre &l = kAccentuees[c - 192];
                if (l.base != '\0') {
                    // 223 (ß) lies in the capital half of the range but is a small letter.
                    bool capitale = c < 224 && c != 223;
                    char base = capitale ? l.base : static_cast<char>(l.base + 32);
                    // Only the unaccented form is kept as is; the weight still comes from the
                    // table, so Æ sorts as an A with the last accent, after Å.
                    if (c == 198 || c == 222 || c == 230 || c == 254 || c == 223)
                        base = static_cast<char>(c); // ligatures and old letters keep their form
                    p = {PoidsLettre(l.base), l.accent, static_cast<uint8_t>(capitale ? 1 : 0),
                         static_cast<uint8_t>(base)};
                    // Capital and small accented letters lie 32 apart: 201 (É) and 233 (é).
                    if (capitale)
                        min = static_cast<char>(c + 32);
                    else if (c != 223 && c != 255)
                        maj = static_cast<char>(c - 32);
                }
            }
            poids[c] = p;
            majuscule[c] = maj;
            minuscule[c] = min;
        }
    }
};

// The tables are built on the first call, once even when several threads call together, so they
// are ready for use during static initialization too.
const Tables &T()
{
    static const Tables tables;
    return tables;
}

// The weights are unsigned but are subtracted as int, so a sign of weight 95 against A gives -205,
// hence -1.
int Signe(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

} // namespace

int ComparerTextesLatin1(std::string_view a, std::string_view b, bool sensibleCasse)
{
    const auto &poids = T().poids;
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    // Base letters decide first; a text that is the start of the other comes first.
    for (size_t i = 0; i < n; ++i) {
        // The cast to uint8_t matters: where char is signed, é would otherwise be a negative
        // index.
        const Poids &pa = poids[static_cast<uint8_t>(a[i])];
        const Poids &pb = poids[static_cast<uint8_t>(b[i])];
        if (pa.primaire != pb.primaire)
            return Signe(pa.primaire - pb.primaire);
    }
    // Past this point both texts have the same length, so the next passes over n cover them whole.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    // The leftmost differing accent decides: côte comes after coté, because ô against o is met
    // before e against é.
    for (size_t i = 0; i < n; ++i) {
        const Poids &pa = poids[static_cast<uint8_t>(a[i])];
        const Poids &pb = poids[static_cast<uint8_t>(b[i])];
        if (pa.secondaire != pb.secondaire)
            return Signe(pa.secondaire - pb.secondaire);
    }
    // Case has not been looked at yet, so texts differing only in case are equal here.
    if (!sensibleCasse)
        return 0;
    // Small letters weigh 0 and capitals 1, so abc comes before ABC.
    for (size_t i = 0; i < n; ++i) {
        const Poids &pa = poids[static_cast<uint8_t>(a[i])];
        const Poids &pb = poids[static_cast<uint8_t>(b[i])];
        if (pa.tertiaire != pb.tertiaire)
            return Signe(pa.tertiaire - pb.tertiaire);
    }
    return 0;
}

uint16_t PoidsPrimaireLatin1(char c) { return T().poids[static_cast<uint8_t>(c)].primaire; }

char MajusculeLatin1(char c) { return T().majuscule[static_cast<uint8_t>(c)]; }
char MinusculeLatin1(char c) { return T().minuscule[static_cast<uint8_t>(c)]; }
char SansAccentLatin1(char c) { return static_cast<char>(T().poids[static_cast<uint8_t>(c)].base); }

std::string MajusculesLatin1(std::string_view texte)
{
    // Each byte maps to one byte, so the copy is changed in place and keeps its length.
    std::string s(texte);
    for (char &c : s)
        c = MajusculeLatin1(c);
    return s;
}

std::string MinusculesLatin1(std::string_view texte)
{
    std::string s(texte);
    for (char &c : s)
        c = MinusculeLatin1(c);
    return s;
}
