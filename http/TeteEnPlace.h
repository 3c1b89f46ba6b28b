// A request head read where libmicrohttpd (0.9.75) leaves it in its
// buffer, for what the library lets through: a folded line, a zero byte
// inside a value, a chunk size past the body bound.
//
// The library parses the head in place. It writes one zero byte over the
// CR and one over the LF that end each line (one over a lone LF), one over
// the colon of each field, and hands out the name and the value of each
// field as pointers into that text, in the order of the lines; the head
// ends `taille` bytes after the first byte of the method (its size as the
// library counts it). A line continued on the next one (obsolete folding)
// has its name copied elsewhere, the continuation glued to it; the bytes
// after a zero byte inside a value stay in the buffer, out of the value.
// So the head hides something from the fields the library gives when the
// bytes between the version of the request line, the fields and the end of
// the head are anything but those line ends and separators. (A zero byte
// just before a lone LF is the one thing the library leaves looking like a
// CR LF: it cannot be seen.)
//
// Once the head is read, the body follows it in the same buffer: what the
// library has taken of it and not handed out yet; further on, zero bytes
// (the library's pools are mapped zeroed, and cleared between requests).
// In the middle of a chunked body, the bytes from the end of the head to
// the data handed out are what the library took since its last read
// began: the data of the chunk before, its line end, then the size line
// of the chunk whose data it hands out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// One field as the library gives it.
struct ChampEnPlace {
    const char *Nom = nullptr;
    size_t TailleNom = 0;
    const char *Valeur = nullptr;
    size_t TailleValeur = 0;
};

// The head [debut, debut + taille) holds something the fields do not show
// (see above); `version` is the version text of the request line, in the
// head. Reads nothing outside the head.
bool TeteDissimule(const char *debut, size_t taille, const char *version, const std::vector<ChampEnPlace> &champs);

// The least size the chunk-size line at `debut` declares: the value of the
// hexadecimal digits there (at most LongueurLueTailleMorceau bytes are
// read), saturated at UINT64_MAX. Zero when none is there yet.
constexpr size_t LongueurLueTailleMorceau = 18;
uint64_t TailleMorceauDebutee(const char *debut);

// The size declared by the chunk-size line that ends just before `donnees`
// (hexadecimal digits, an optional ";" extension, one or two CR or LF),
// read within [debut, donnees), saturated at UINT64_MAX; nullopt when the
// bytes before `donnees` are no such line.
std::optional<uint64_t> TailleMorceauAvant(const char *debut, const char *donnees);
