// Whether a certificate chain read to replace the one in use would be
// accepted by every client that accepts the one in use, checked as such a
// client checks it (OpenSSL's verification of the chain, at the instant
// given: the program's clock):
// - it leads to the same trust anchor, by its key, not its name: the root
//   of the chain in use, or its certificate when it signed itself; a root
//   found in the new file is that anchor only when it verifiably signed
//   the top of the chain in use. When neither file holds that key (the
//   root left out of both), the new chain must lead to the top of the one
//   in use (the same intermediate, or one of the same key), or to a
//   certificate that names the same issuing key by its identifier
//   (another intermediate of the same authority);
// - every certificate of it, and the anchor, is valid at that instant;
// - every name the one in use serves (its subjectAltName DNS names and IP
//   addresses, or its common name when it has none) is still covered;
// - its keys and signatures reach the level TLS clients apply by default:
//   the stricter of the two TLS libraries at hand (OpenSSL's level 2, 112
//   bits: RSA of 2048 bits and more, elliptic curves of 224 bits and more,
//   no SHA-1 signature; GnuTLS's default priority accepts less).
// While the one in use is not valid itself at that instant (ended, not
// begun), no client accepts it: the new chain need only be valid up to the
// authority it leads to itself, its names and level still checked.
#pragma once

#include <ctime>
#include <string>

class TCertificatTls;

struct AvisChaineTls {
    enum class Cause {
        Aucune,         // accepted by the same clients
        AutreAutorite,  // leads to another anchor (another key), or stops short of it
        Invalide,       // refused by the verification for another reason (Verification)
        TropFaible,     // a key or a signature below the level (Detail)
        NomsPerdus,     // names of the one in use not covered (Detail)
        Expire,         // a certificate has ended (Date)
        PasEncoreValable // a certificate begins later (Date)
    };
    Cause Refus = Cause::Aucune;
    unsigned Rang = 0;       // the certificate at fault: 0 the server's, 1 its issuer's...
    std::string Certificat;  // its common name (its whole name when it has none), Latin-1
    std::time_t Date = 0;    // its end (Expire) or its start (PasEncoreValable)
    // TropFaible: the key or the signature ("cl\xE9 RSA de 1024 bits");
    // NomsPerdus: the names no longer covered, then those the new one
    // covers (NomsNouveaux), comma separated.
    std::string Detail, NomsNouveaux;
    std::string Verification; // the verification's own words (English): AutreAutorite, Invalide
};

AvisChaineTls ComparerChainesTls(const TCertificatTls &nouveau, const TCertificatTls &servi, std::time_t maintenant);
