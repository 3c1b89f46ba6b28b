/*
 * Implements the index key comparisons as functions of one signature that read raw field bytes.
 * Numbers share one template, strings go through the Latin-1 collation, and descending variants
 * negate the ascending result. A lookup pairs the two scrambled comparisons with their clear
 * forms.
 */
#include "foundation/Comparai.h"

#include "foundation/Collation.h"
#include "foundation/Cryptage.h"

#include <cstring>
#include <string_view>

namespace {

// Copying the bytes out first lets a field lie at any address, aligned or not. Two values of which
// neither is less, such as a NaN and a number, give 0.
template <typename T> int32_t Comparer(const void *a, const void *b)
{
    T x, y;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    return x < y ? -1 : (y < x ? 1 : 0);
}

// The view points into the field itself, without the length byte; 2, a, b, X gives ab.
std::string_view ChaineCourte(const void *p)
{
    const char *c = static_cast<const char *>(p);
    return std::string_view(c + 1, static_cast<uint8_t>(c[0]));
}

} // namespace

int32_t ComparaisonCaracteres(const void *a, const void *b, int32_t taille)
{
    if (taille <= 0)
        return 0;
    // memcmp promises only the sign of its result, so it is reduced to -1, 0 or 1.
    int r = std::memcmp(a, b, static_cast<size_t>(taille));
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int32_t ComparaisonString(const void *a, const void *b, int32_t)
{
    return ComparerTextesLatin1(ChaineCourte(a), ChaineCourte(b), false);
}

int32_t ComparaisonStringAvecMajuscules(const void *a, const void *b, int32_t)
{
    return ComparerTextesLatin1(ChaineCourte(a), ChaineCourte(b), true);
}

int32_t ComparaisonBooleens(const void *a, const void *b, int32_t) { return Comparer<uint8_t>(a, b); }
// Negating is enough because the result is only -1, 0 or 1.
int32_t ComparaisonBooleensInverses(const void *a, const void *b, int32_t) { return -Comparer<uint8_t>(a, b); }
int32_t ComparaisonCardinaux(const void *a, const void *b, int32_t) { return Comparer<uint32_t>(a, b); }
int32_t ComparaisonCardinauxInverses(const void *a, const void *b, int32_t) { return -Comparer<uint32_t>(a, b); }
int32_t ComparaisonEntiers(const void *a, const void *b, int32_t) { return Comparer<int32_t>(a, b); }
int32_t ComparaisonEntiersLongs(const void *a, const void *b, int32_t) { return Comparer<int32_t>(a, b); }

int32_t ComparaisonDates(const void *a, const void *b, int32_t taille)
{
    const char *pa = static_cast<const char *>(a);
    const char *pb = static_cast<const char *>(b);
    // Size 16 compares two pairs; fewer than 8 bytes left at the end are ignored.
    for (int32_t i = 0; i + 8 <= taille; i += 8) {
        int32_t r = Comparer<double>(pa + i, pb + i);
        if (r != 0)
            return r;
    }
    return 0;
}

int32_t ComparaisonDatesInverses(const void *a, const void *b, int32_t taille) { return -ComparaisonDates(a, b, taille); }
int32_t ComparaisonDoubles(const void *a, const void *b, int32_t taille) { return ComparaisonDates(a, b, taille); }

const FormeClaireCle *FormeClaireDe(FonctionComparaison comparaison)
{
    // The function's address is the key, so a wrapper around the same comparison would get
    // nullptr.
    if (comparaison == ComparerMotsDePasseBrouilles)
        return &FormeClaireMotsDePasse;
    if (comparaison == ComparerTextes36Brouilles)
        return &FormeClaireTextes36;
    return nullptr;
}
