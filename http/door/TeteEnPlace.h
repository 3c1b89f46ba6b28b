// A request's line and head read where libmicrohttpd (0.9.75) leaves them
// in its buffer, for what the library lets through: a zero byte or a
// control byte in the request line, a folded line, a zero byte inside a
// value (but the three lines below). Only the request line and the head
// fields are read there; a body is taken by its length (a head announcing
// another framing is refused before its body is read, VCLServiceWeb.h).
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
// head are anything but those line ends and separators. Three lines cannot
// be seen. A zero byte and a lone LF, and a colon and a lone LF: the
// library takes each for the empty line that ends the head (the colon's
// line once it has written a zero byte over the colon), and leaves two zero
// bytes, as a CR LF leaves; what follows is read as the next request (the
// zero-byte line as well as the first line of an HTTP/1.0 head, which
// needs no field). After a line ended by a lone LF, the same lines ended by
// CR LF, or with one more zero byte before their LF, leave no more zero
// bytes than an empty line after a CR LF, and cannot be seen either. And a
// field whose value ends with a zero byte just before a lone LF: the
// library writes a zero byte over the LF, which leaves what the value and
// a CR LF leave; the field is read whole ("Content-Length: 5" then a zero
// byte and LF is a length of 5) and the head goes on. A proxy in front
// that refuses a zero byte anywhere in a head refuses all three.
#pragma once

#include <cstddef>
#include <vector>

// One field as the library gives it.
struct ChampEnPlace {
    const char *Nom = nullptr;
    size_t TailleNom = 0;
    const char *Valeur = nullptr;
    size_t TailleValeur = 0;
};

// A byte of a token: a method, a field name.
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
