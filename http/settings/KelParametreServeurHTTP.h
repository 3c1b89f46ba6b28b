// The settings of the HTTP server and their file "ServeurHTTP.ini".
//
// Every setting is declared in code with a name, a type (cardinal, boolean
// or string), a default value and the version that introduced it. The file,
// in the program directory, holds one line per setting in declaration
// order: name TAB type word TAB version TAB value, ended by a line feed. A
// line overrides a default only when a declared setting has exactly that
// name, type and version; the blanks (spaces, TABs) around its value are
// not part of it. A byte-order mark before the first line (as some editors
// write) is skipped. Names are looked up exactly (case included).
//
// Every other line that is not blank is skipped and kept aside with why
// (LignesNonPrises), for the operator to be told at the start: a line that
// names a declared setting all the same (a blank before the name, blanks
// or no-break spaces between the fields, "name = value", another type or
// version, fields missing, the name in another case or a letter or two
// off) with the line to write in its place; a line of a name no setting
// has, with the settings of its kind when its name tells it (a port, the
// certificate or key of HTTPS); a comment. What is taken stays as described
// above.
//
// A setting given on several such lines takes the value of the first that
// gives one (not empty); a line of an empty value is taken only when no
// line gives one (the file the program writes has every setting on its
// line, the certificate and key of HTTPS empty: a pair written above or
// below those is served). Every other line of it is kept aside too, with
// the line taken.
//
// Every change of a value rewrites the whole file through a temporary file
// and a rename, so that a crash never leaves it half written: each setting
// on one line, of the value taken; the first rewrite journals the lines
// not taken it leaves out, with their text. A value
// holding a line break or a zero byte is refused (it would inject lines).
// Until the first change a missing file stays missing.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum TypeParametreServeurHTTP : uint8_t {
    TypeParametreInconnu = 0,
    TypeParametreCardinal = 1,
    TypeParametreBooleen = 2,
    TypeParametreChaine = 3,
};

constexpr size_t LongueurMaxNomParametre = 40;
constexpr size_t LongueurMaxValeurParametre = 255;
constexpr size_t LongueurMaxVersionParametre = 20;

extern const char NomFichierParametresServeurHTTP[]; // "ServeurHTTP.ini"

// The size above which a posted body is refused (413), by default: room
// for the largest entry of a page (a batch of 500 appreciations of 255
// characters, escaped and ciphered in hexadecimal) with a margin.
constexpr uint32_t TailleMaxCorpsPostParDefaut = 524288;

// How long closing waits for the waiting web entries, in seconds, by
// default: well within the time a system stop gives a service.
constexpr uint32_t DelaiMaxFermetureParDefaut = 30;

// A line of the file that was skipped (blank lines aside).
struct LigneParametreNonPrise {
    size_t Numero = 0;         // in the file, from 1
    std::string Nom;           // the declared setting it stands for; empty when none is sure
    std::string Valeur;        // the value it gives, as shown: a TAB "[tab]", another control character "?"
    std::string Causes;        // why it was skipped, for the operator (French, Latin-1)
    std::string Conseil;       // without a setting: what to write instead, when its name tells it (else empty)
    bool Https = false;        // it names the certificate or key of HTTPS, or has a name like theirs
    std::string Texte;         // the line as shown (its first few hundred characters)
    size_t LignePrise = 0;     // a setting given again: the line taken for it (else 0)
    bool AReprendre = true;    // something to mend (not a comment, nor a line of the value taken)
};

// At most this many skipped lines are kept (a file of junk tells no more).
constexpr size_t MaxLignesNonPrises = 20;

struct EnregistrementParametreServeurHTTP {
    std::string Nom;
    uint8_t Type = TypeParametreInconnu;
    std::string Valeur;
    std::string VersionIntroduction;
};

class TParametresServeurHTTP {
public:
    // Declares every setting, then reads the file of the directory (which
    // ends with "/"); the program directory when none is given.
    explicit TParametresServeurHTTP(std::string repertoire = std::string());

    // False when a setting of that name exists (nothing changes).
    bool DescripteurParametreServeurHTTP(std::string_view nom, uint8_t type, std::string_view defaut,
                                         std::string_view versionIntroduction);

    // True for a boolean setting whose text is exactly "1" or "true".
    bool LireBooleen(std::string_view nom) const;
    // The text of a string setting; empty for a missing name or another type.
    std::string LireChaine(std::string_view nom) const;
    // A cardinal setting as a decimal number; 0 when it is not one.
    uint32_t LireCardinal(std::string_view nom) const;

    // Store the value when the setting exists with that type and its text
    // changes, then rewrite the file. False when nothing was stored (missing
    // name, other type, same value, refused value) or the file could not be
    // written (the value is then kept in memory).
    bool EcrireBooleen(std::string_view nom, bool valeur);
    bool EcrireChaine(std::string_view nom, std::string_view valeur);
    bool EcrireCardinal(std::string_view nom, uint32_t valeur);

    const std::vector<EnregistrementParametreServeurHTTP> &Parametres() const { return parametres_; }
    std::string CheminFichier() const;

    // The lines skipped by the reading of the file, in the file's order
    // (the first MaxLignesNonPrises).
    const std::vector<LigneParametreNonPrise> &LignesNonPrises() const { return lignesNonPrises_; }
    // One text a skipped line, for the operator: the file and the line, why
    // it is skipped, and for a setting the value it keeps and the line to
    // write in its place (each TAB written "[tab]"); without one, what the
    // line's name tells of. Then how many more, if any. A file none of
    // whose lines can be read (written in UTF-16) is one text.
    std::vector<std::string> AvisLignesNonPrises() const;
    // Whether the file has something to mend: a line not taken other than
    // a comment or a line of the value taken, or a file none of whose lines
    // can be read.
    bool LignesAReprendre() const;

    static uint8_t TypeParametreDepuisTexte(std::string_view mot);
    static const char *TexteTypeParametre(uint8_t type);

private:
    void LireFichier();
    bool EcrireFichier();
    // The setting a line gives as the file is written, and its value.
    EnregistrementParametreServeurHTTP *LigneBienFormee(std::string_view ligne, std::string_view &valeur);
    void NoterLigneNonPrise(size_t numero, std::string_view ligne);
    void NoterDoublon(size_t numero, std::string_view ligne, const EnregistrementParametreServeurHTTP &e,
                      std::string_view valeur, size_t lignePrise);
    void GarderLigneNonPrise(LigneParametreNonPrise ligne);
    // The only declared setting nearest to a name not declared, within the
    // letters its length admits; nullptr, with those as near when several.
    const EnregistrementParametreServeurHTTP *ParametreProche(std::string_view nom, std::string &proches) const;
    EnregistrementParametreServeurHTTP *Chercher(std::string_view nom);
    const EnregistrementParametreServeurHTTP *Chercher(std::string_view nom) const;
    bool Ecrire(std::string_view nom, uint8_t type, std::string valeur);

    std::string repertoire_;
    std::vector<EnregistrementParametreServeurHTTP> parametres_;
    std::vector<LigneParametreNonPrise> lignesNonPrises_;
    size_t lignesNonPrisesOmises_ = 0;
    bool fichierUtf16_ = false;
    bool reecritureDite_ = false; // the first rewrite told the lines not taken it left out
};

// A port text ("Port", "PortWS", "PortIPPublique"): decimal digits only, 1
// to 65535.
bool LireNumeroPort(std::string_view texte, uint16_t &port);
// The public address of the server ("IPPublique"), written into frame
// addresses: a dotted IPv4 address, or a host name made of labels of 1 to
// 63 letters, digits and hyphens (no hyphen first or last) joined by dots,
// 253 characters at most. Nothing else (no port, path, blank or quote).
bool AdressePubliqueValide(std::string_view texte);

// The store of the program, created on first use from the program directory.
TParametresServeurHTTP &ParametresServeurHTTP();
// Replaces the store (tests; nullptr drops it, the next use creates it again).
void DefinirParametresServeurHTTP(std::unique_ptr<TParametresServeurHTTP> parametres);
