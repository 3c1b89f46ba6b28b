// Read-only access to dBase table files.
//
// A file is opened, its live records are handed one by one to a callback,
// which reads the character fields it needs by name as ISO 8859-1 text
// (the file's text is code page 437). Errors are reported by the unit's
// error mode: 0 raises EDBError, 1 shows each distinct text once in a row,
// 2 ignores them (the mode at start).
#pragma once

#include "foundation/Exceptions.h"
#include "foundation/Fichiers.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class EDBError : public Exception {
public:
    using Exception::Exception;
};

// One field: its offset in the record (1 for the first) and its 32-byte
// descriptor as read (name in bytes 0 to 10, type at 11, length at 16).
struct ChampDBase {
    uint16_t Decalage = 0;
    std::array<uint8_t, 32> Descripteur{};

    // The name up to its first zero byte (11 characters at most).
    std::string Nom() const;
    char Type() const { return static_cast<char>(Descripteur[11]); }
    uint8_t Longueur() const { return Descripteur[16]; }
};

// One open file, owned by the caller.
struct FichierDBase {
    std::unique_ptr<TFluxFichier> Fichier; // none when no file is open
    std::string Nom;                       // the name given to the opening
    std::array<uint8_t, 32> Entete{};
    uint32_t NombreChamps = 0;
    std::vector<ChampDBase> Champs;
    std::array<uint8_t, 2> OctetsFin{};   // the two bytes after the descriptors
    int32_t EnregistrementCourant = 0;    // 1-based, deleted records counted
    std::vector<uint8_t> Tampon;           // the last record read

    bool Ouvert() const { return Fichier != nullptr; }
    uint32_t NombreEnregistrements() const;
    uint16_t LongueurEntete() const;
    uint16_t LongueurEnregistrement() const;
};

// Answers True to stop the walk.
using RappelDBase = std::function<bool(FichierDBase &)>;

// Opens the file read-only and reads its header and field table. False,
// after the open failure message, when the file cannot be opened or its
// header is unusable: shorter than its field table, a record length of 0,
// a field of length 0 or a field running past the end of the record.
bool OuvrirFichierDBase(const std::string &nom, FichierDBase &fichier);
// Calls back for each live record (first byte below '*') from the first,
// until the callback answers True, the records announced are read, or the
// file ends inside a record.
void ParcourirEnregistrementsDBase(FichierDBase &fichier, const RappelDBase &rappel);
// Closes the file and clears the record; harmless on a closed record.
void FermerFichierDBase(FichierDBase &fichier);
// Opens, walks and closes in one call. An EDBError out of the walk is shown
// and the call returns normally; an EConvertError shows the data conversion
// message and goes on to the caller; other exceptions go on unchanged.
void ParcourirFichierDBase(const std::string &nom, const RappelDBase &rappel);
// The value of the named character field of the current record, trimmed of
// blanks and control characters at both ends; empty (after an error
// report) when the field is missing or is not a character field. Names are
// compared exactly, case included.
void LireChampDBaseTexte(const FichierDBase &fichier, const std::string &nomChamp, std::string &texte);
// Reports an error by the error mode.
void SignalerErreurDBase(const std::string &texte);

// The error modes: an EDBError thrown; a message (each distinct text once
// in a row); nothing. Ignored at start; the program shows them.
enum ModeErreurDBaseGenre : uint8_t {
    ErreurDBaseException = 0,
    ErreurDBaseMessage = 1,
    ErreurDBaseIgnoree = 2,
};
uint8_t ModeErreurDBase();
void DefinirModeErreurDBase(uint8_t mode);
