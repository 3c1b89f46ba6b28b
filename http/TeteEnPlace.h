// A request read where libmicrohttpd (0.9.75) leaves it in its buffer, for
// what the library lets through: a zero byte or a control byte in the
// request line, a folded line, a zero byte inside a value, a chunk-size
// line other than digits, extensions and CR LF, the same in the trailer
// fields of a chunked body.
//
// The library parses the request line in place: a zero byte over the
// blank after the method (the method is the text before it; a zero byte
// inside cuts it for the program, not for the library, which then knows
// another method), the blanks after it skipped, the target from there,
// cut and decoded in place once its log callback has seen it, a zero byte
// over the blank before the version, "HTTP/d.d" exactly (anything else it
// refuses itself).
//
// It parses the head in place too. It writes one zero byte over the CR and
// one over the LF that end each line (one over a lone LF), one over the
// colon of each field, and hands out the name and the value of each field
// as pointers into that text, in the order of the lines; the head ends
// `taille` bytes after the first byte of the method (its size as the
// library counts it). A line whose first byte is zero ends the head, as an
// empty line does. A line continued on the next one (obsolete folding) has
// its name copied elsewhere, the continuation glued to it; the bytes after
// a zero byte inside a value stay in the buffer, out of the value. So the
// head hides something from the fields the library gives when the bytes
// between the version of the request line, the fields and the end of the
// head are anything but those line ends and separators. (A line made of a
// zero byte and a lone LF is the one thing the library leaves looking like
// a CR LF: it cannot be seen. The library takes it for the empty line that
// ends the head, and what follows for the next request.)
//
// Once the head is read, the body follows it in the same buffer: what the
// library has taken of it and not handed out yet; further on, zero bytes
// (the library's pools are mapped zeroed, and cleared between requests).
// In the middle of a chunked body, the bytes from the end of the head to
// the data handed out are what the library took since its last read
// began: the data of the chunk before, its line end, then the size line
// of the chunk whose data it hands out. After the last chunk, the library
// lays the trailer fields from the end of the head and parses them as the
// head's; where they end is not known (the bytes after them are what came
// behind, or what earlier reads left).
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

// A byte of a token: a method, a field name, a chunk extension.
bool CaractereJeton(char c);

// The head [debut, debut + taille) holds something the fields do not show
// (see above); `version` is the version text of the request line, in the
// head. Reads nothing outside the head.
bool TeteDissimule(const char *debut, size_t taille, const char *version, const std::vector<ChampEnPlace> &champs);

// The target as the library shows it to its log callback, before it cuts
// and decodes it: where it begins, the end of its text (its first zero
// byte), a control byte (HTAB and DEL included) before that end.
struct CibleBrute {
    const char *Debut = nullptr;
    const char *Fin = nullptr;
    bool Controle = false;
};
CibleBrute LireCibleBrute(const char *cible);

// The request line whose method begins at `methode` hides something from
// the method, the target and the version the library gives: a method that
// is no token or that a zero byte cuts, anything but blanks between it and
// the target, a target holding a zero byte or a control byte (`cible`,
// read at the log callback). True as well when the target was not read.
bool LigneDissimulee(const char *methode, const CibleBrute &cible, const char *version);

// The trailer fields of a chunked body, laid from `debut` (the end of the
// head), hide something from those the library gives: a name out of its
// place (a folded line), a name that is no token, a zero byte inside a
// value with something after it on its line, a lone CR in a value. Reads
// the fields' lines and the two bytes after the last one.
bool FinalesDissimulees(const char *debut, const std::vector<ChampEnPlace> &champs);

// The least size the chunk-size line at `debut` declares: the value of the
// hexadecimal digits there (at most LongueurLueTailleMorceau bytes are
// read), saturated at UINT64_MAX. Zero when none is there yet.
constexpr size_t LongueurLueTailleMorceau = 18;
uint64_t TailleMorceauDebutee(const char *debut);

// The size declared by the chunk-size line that ends just before `donnees`
// (the line the library took: from the last LF before its own, or from
// `debut`), saturated at UINT64_MAX; nullopt when that line is anything
// but hexadecimal digits, extensions (";" name ["=" token or quoted
// string], blanks around ";" and "=") and CR LF: a lone CR, a lone LF, a
// zero byte or any other control byte, a blank at the end ...
std::optional<uint64_t> TailleMorceauAvant(const char *debut, const char *donnees);
