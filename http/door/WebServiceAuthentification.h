// The authentication of the SOAP service's caller (the "ENT" account of the
// suite's users): HTTP Digest (MD5, qop "auth") or Basic.
//
// Credentials: the identifier and the password block, kept scrambled
// (BrouillerMotDePasse); the password is unscrambled only to compute an
// expected answer. Every comparison of an answer is made in constant time.
//
// Digest:
//   - each challenge draws a nonce and an opaque, 32 lower-case hexadecimal
//     characters each, from the cryptographic generator;
//   - the digest binds the fixed method and address "POST:/IVrSvcWPage",
//     whatever the request carries (the service answers one address);
//   - a nonce is used with nc = 00000001, then 00000002 ...: any other count
//     (a replayed request) is refused; the opaque is checked on first use;
//   - a nonce never used lives 30 seconds; once used, 10 minutes from its
//     first use or 1000 uses; the table never holds more than about 50
//     nonces (the oldest unused one goes first). A request with a right
//     answer on a nonce no longer known is told its nonce is stale;
//   - the header is read as a list of name=value pairs (values plain or
//     quoted, with backslash escapes); each name is taken whole, so that
//     "cnonce" is never read as "nonce".
// Basic: the header must be "Basic " + Base64(identifier ":" password).
//
// Main thread only; the clock in force gives every time.
#pragma once

#include "foundation/Calendrier.h"
#include "foundation/Cryptage.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

enum ResultatAuthentification : uint8_t {
    AuthentificationAcceptee = 0,
    AuthentificationIdentifiantInconnu = 1,
    AuthentificationAlgorithmeInconnu = 2,
    AuthentificationErreurIdentification = 3,
    AuthentificationNonceExpire = 4,
    AuthentificationChallengeInconnu = 5,
    AuthentificationOpaqueDifferent = 6,
    AuthentificationCompteurFaux = 7,
    AuthentificationLongueurManquante = 8,
};

enum ModeAuthentification : uint8_t {
    SansAuthentification = 0,
    AuthentificationBasic = 1,
    AuthentificationDigest = 2,
};

extern const char RoyaumeWebService[];       // "Web Services VARENTO"
extern const char MethodeUriWebService[];    // "POST:/IVrSvcWPage"

constexpr double DureeNonceNonUtilise = 0.00034722; // days (30 s)
constexpr double DureeNonceUtilise = 0.0069444;     // days (10 min)
constexpr uint32_t UsagesMaxNonce = 1000;
constexpr size_t NoncesMax = 50;
constexpr size_t LongueurNonce = 32;

// A header value without the blanks (space, tab, CR, LF) around it.
std::string_view RognerValeurEntete(std::string_view valeur);

// The fields of a Digest "Authorization" header.
struct EnteteDigest {
    std::string Username, Realm, Qop, Algorithm, Uri, Nonce, Nc, Cnonce, Opaque, Response;
};
// Reads `Digest name=value, name="value", ...` (scheme without regard to
// case, names too). False when the scheme is not Digest or the list does
// not read (an unterminated quote, a pair without "="); an unknown name is
// skipped, the first occurrence of a known name is kept.
bool LireEnteteDigest(std::string_view valeur, EnteteDigest &entete);

class TWebServiceAuthentification {
public:
    TWebServiceAuthentification(std::string identifiant, const BlocMotDePasse &motDePasse, uint8_t mode,
                                std::string royaume);

    void DefinirIdentifiant(std::string identifiant) { identifiant_ = std::move(identifiant); }
    void DefinirMotDePasse(const BlocMotDePasse &motDePasse) { motDePasse_ = motDePasse; }
    const std::string &Identifiant() const { return identifiant_; }
    uint8_t Mode() const { return mode_; }
    const std::string &Royaume() const { return royaume_; }
    bool AvecAuthentification() const { return mode_ != SansAuthentification; }

    // The value of the request's "Authorization" header checked; a result code.
    uint8_t Verifier(std::string_view autorisation);
    // A new Digest challenge (recorded; the table purged first).
    struct Defi {
        std::string Nonce, Opaque;
    };
    Defi NouveauDefi();

    // The answer expected for a nonce (lower-case hexadecimal MD5).
    std::string ReponseAttendue(std::string_view nonce, std::string_view nc, std::string_view cnonce,
                                std::string_view qop) const;
    size_t NombreNonces() const { return nonces_.size(); }

private:
    uint8_t VerifierBasic(std::string_view autorisation) const;
    uint8_t VerifierDigest(std::string_view autorisation);
    void PurgerNonces();

    struct Nonce {
        std::string Opaque;
        TDateTime Creation = 0;
        uint32_t Compteur = 1;
        bool Utilise = false;
    };
    std::string identifiant_;
    BlocMotDePasse motDePasse_;
    uint8_t mode_;
    std::string royaume_;
    std::map<std::string, Nonce> nonces_; // by nonce, lower case
};
