// A certificate chain and its private key, read for the TLS of the web
// services with the HTTP library's own TLS (GnuTLS), and what the operator
// is told of them: the end of the server's certificate, its name.
//
// The chain is PEM, the server's certificate first, then the certificates
// that issued it (the rest is put in the order of issue); text around the
// blocks is ignored (the attribute lines of an export, a key in the same
// file). The key is PEM (PKCS#1, SEC1 or PKCS#8), not protected by a pass
// phrase. A pair that cannot be used is told by its defect: a chain or a
// key that does not read whole (a file half written, damaged), a key
// under a pass phrase, a key that is none of the chain's certificates',
// or the key of a certificate of the chain other than the first.
//
// Where a chain leads: from the server's certificate, each certificate
// followed by the one of the file that issued it, as far as they go; the
// last one reached was issued by an authority that a client must trust
// (itself, when it signed itself), told to the operator by its name; which
// clients trust a chain is checked by the keys (ConfianceTls.h).
//
// A pair is immutable once read: the HTTP threads of both services show
// it in their handshakes at the same time, and each connection keeps the
// one its handshake showed for as long as it lives.
#pragma once

#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The protocols and ciphers of the services' TLS: GnuTLS's normal set, TLS
// 1.2 and 1.3 only.
inline constexpr char PrioritesTls[] = "NORMAL:-VERS-ALL:+VERS-TLS1.3:+VERS-TLS1.2";

struct gnutls_pcert_st;
struct gnutls_privkey_st;

class TCertificatTls {
public:
    enum class Defaut {
        Aucun,
        CertificatIllisible, // no certificate, or one that does not read whole
        CleIllisible,        // no key, or one that does not read whole
        CleProtegee,         // under a pass phrase
        CleEtrangere,        // the key of none of the chain's certificates
        PremierPasLeServeur, // the key of a certificate after the first
    };

    // The pair of these PEM texts, or nullptr with its defect.
    static std::shared_ptr<const TCertificatTls> Lire(std::string_view certificat, std::string_view cle,
                                                      Defaut &defaut);
    ~TCertificatTls();
    TCertificatTls(const TCertificatTls &) = delete;
    TCertificatTls &operator=(const TCertificatTls &) = delete;

    // The server's certificate: the bounds of its validity, its common
    // name (empty when it has none).
    std::time_t Debut() const { return debut_; }
    std::time_t Fin() const { return fin_; }
    const std::string &Nom() const { return nom_; }
    // The same certificates, in the same order (the key is then theirs).
    bool MemeChaine(const TCertificatTls &autre) const { return chaine_ == autre.chaine_; }
    // The certificates of the file that follow the server's by issue.
    unsigned Emetteurs() const { return emetteurs_; }
    // The authority the chain leads to: its name (DER) and, for the
    // operator, its common name (its whole name when it has none).
    const std::string &Autorite() const { return autorite_; }
    const std::string &NomAutorite() const { return nomAutorite_; }

    // The DER of a certificate of the chain shown, by its rank (< NombreCertificats()).
    std::string_view Der(unsigned rang) const;

    // What a handshake shows: the chain and the key (owned by the pair).
    gnutls_pcert_st *Certificats() const { return certificats_; }
    unsigned NombreCertificats() const { return nombre_; }
    gnutls_privkey_st *Cle() const { return cle_; }

private:
    TCertificatTls() = default;

    std::time_t debut_ = 0, fin_ = 0;
    std::string nom_;
    unsigned emetteurs_ = 0;
    std::string autorite_, nomAutorite_;
    std::string chaine_; // the certificates' DER, one after the other
    gnutls_pcert_st *certificats_ = nullptr;
    unsigned nombre_ = 0;
    gnutls_privkey_st *cle_ = nullptr;
};
