// Comparison functions of index key parts: (first field, second field, key
// size) gives -1, 0 or 1. In the table engine the first field belongs to a
// stored record and the second to the key sought.
#pragma once

#include <cstdint>

using FonctionComparaison = int32_t (*)(const void *premier, const void *second, int32_t taille);

// size bytes as unsigned bytes; size 0 gives 0.
int32_t ComparaisonCaracteres(const void *a, const void *b, int32_t taille);
// Length-prefixed strings (the length byte decides), Latin-1 collation;
// the first ignores case, the second does not.
int32_t ComparaisonString(const void *a, const void *b, int32_t taille);
int32_t ComparaisonStringAvecMajuscules(const void *a, const void *b, int32_t taille);
// One byte, unsigned; ascending and descending.
int32_t ComparaisonBooleens(const void *a, const void *b, int32_t taille);
int32_t ComparaisonBooleensInverses(const void *a, const void *b, int32_t taille);
// uint32.
int32_t ComparaisonCardinaux(const void *a, const void *b, int32_t taille);
int32_t ComparaisonCardinauxInverses(const void *a, const void *b, int32_t taille);
// int32.
int32_t ComparaisonEntiers(const void *a, const void *b, int32_t taille);
int32_t ComparaisonEntiersLongs(const void *a, const void *b, int32_t taille);
// size bytes of consecutive 8-byte floating values; the first unequal pair decides.
int32_t ComparaisonDates(const void *a, const void *b, int32_t taille);
int32_t ComparaisonDatesInverses(const void *a, const void *b, int32_t taille);
int32_t ComparaisonDoubles(const void *a, const void *b, int32_t taille);

// The clear form of a key part whose fields cost much to compare (a
// scrambled block is unscrambled at each comparison): Preparer writes a
// field's clear form into Taille bytes, and Comparaison orders two clear
// forms exactly as the key part's own comparison orders the fields. An
// index built in one sort prepares each record's field once; the clear
// forms are wiped as soon as the index is built.
struct FormeClaireCle {
    int32_t Taille = 0;
    void (*Preparer)(const void *champ, void *clair) = nullptr;
    FonctionComparaison Comparaison = nullptr;
};
// The clear form that goes with a comparison, nullptr for one that has none.
const FormeClaireCle *FormeClaireDe(FonctionComparaison comparaison);
