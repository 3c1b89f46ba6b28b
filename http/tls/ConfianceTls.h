// Whether a certificate chain read to replace the one in use would be
// accepted by every client that accepts the one in use. The rules first,
// each with its clear reason, checked as such a client checks a chain
// (OpenSSL's verification of the chain, at the instant given: the
// program's clock):
// - it leads to the same trust anchor, by its key, not its name: the root
//   of the chain in use, or its certificate when it signed itself; a root
//   found in the new file is that anchor only when it verifiably signed
//   the top of the chain in use. When neither file holds that key (the
//   root left out of both), the new chain must lead to the top of the one
//   in use (the same intermediate, or one of the same key), or to a
//   certificate that names the same issuing key by its identifier and the
//   same issuer (another intermediate of the same authority): that link
//   cannot be verified, and is told (NonRelie);
// - every certificate of it, and the anchor, is valid at that instant;
// - every name the one in use answers to (its subjectAltName DNS names and
//   IP addresses, or its common name when it has none) is still answered
//   to in the same way: a name of the subjectAltName by a subjectAltName,
//   as browsers require;
// - its keys and signatures reach the level TLS clients apply by default:
//   the stricter of the two TLS libraries at hand (OpenSSL's level 2, 112
//   bits: RSA of 2048 bits and more, elliptic curves of 224 bits and more,
//   no SHA-1 signature; GnuTLS's default priority accepts less);
// - every certificate of it, up to the authority it leads to when it is in
//   the new file, is of the kinds browsers verify: signed in SHA-256,
//   SHA-384 or SHA-512 with RSA (PKCS#1 v1.5, or PSS whose salt and MGF1
//   are of that same hash) or ECDSA, by an RSA key of 2048 bits or more
//   or an EC key on P-256, P-384 or P-521. The top of the chain is judged
//   too when the authority that signed it is in neither file (what it was
//   signed with is written in it); the signature a root puts on itself is
//   not, no client relying on it. The server's own kind of key is judged
//   by the handshake (below);
// - the server's certificate asks nothing of the server that the services
//   do not do: no OCSP stapling (the TLS feature status_request, "must
//   staple"), which clients that honour it would find missing;
// Then, since a list of rules always misses a case, the handshake itself
// (PoigneeTls.h): the service's TLS showing the new pair to a client made
// as browsers are, which trusts that same anchor (the new chain's top when
// no file holds it) and asks, in turn, for each name the one in use
// answers to. A pair is accepted only when every handshake ends; a failure
// is told by the name asked, the words of the end that failed and, when
// the server's certificate explains it, its key usage or its kind of key.
// While the one in use is not valid itself at that instant (ended, not
// begun), no client accepts it: the new chain need only be valid up to the
// authority it leads to itself, its names, level and handshakes still
// checked.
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
        NonAdmis,       // a key or a signature of a kind browsers do not verify (Detail)
        Agrafage,       // the server's certificate asks for OCSP stapling (Detail: the features)
        NomsPerdus,     // names of the one in use not covered (Detail)
        Expire,         // a certificate has ended (Date)
        PasEncoreValable, // a certificate begins later (Date)
        // The handshake failed (Nom, Verification):
        UsageCle,       // the server's certificate's key usage does not allow signing (Detail: its usages)
        TypeCle,        // its key is of a kind browsers do not sign with (Detail: "cl\xE9 Ed25519")
        Poignee         // for another reason
    };
    Cause Refus = Cause::Aucune;
    unsigned Rang = 0;       // the certificate at fault, or not linked: 0 the server's, 1 its issuer's...
    std::string Certificat;  // its common name (its whole name when it has none), Latin-1
    std::time_t Date = 0;    // its end (Expire) or its start (PasEncoreValable)
    // TropFaible, NonAdmis: the key or the signature ("cl\xE9 RSA de 1024
    // bits", "signature sha224WithRSAEncryption"); Agrafage: the features
    // asked ("status_request");
    // NomsPerdus: the names no longer covered, then those the new one
    // covers (NomsNouveaux), comma separated.
    std::string Detail, NomsNouveaux;
    // The verification's own words (English): AutreAutorite, Invalide; the
    // handshake's: the end that failed and its words.
    std::string Verification;
    std::string Nom; // the name the failed handshake asked for (empty: none)
    // Accepted, the root in neither file: the top of the new chain (its
    // common name), taken on the name and key identifier of the authority
    // it names (AutoriteNonVerifiee), which nothing here could verify;
    // empty when every link was verified.
    std::string NonRelie, AutoriteNonVerifiee;
};

AvisChaineTls ComparerChainesTls(const TCertificatTls &nouveau, const TCertificatTls &servi, std::time_t maintenant);
