#include "http/tls/PoigneeTls.h"

#include "http/tls/CertificatTls.h"

#include <gnutls/abstract.h>
#include <gnutls/gnutls.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <sys/socket.h>
#include <unistd.h>

#include <memory>

namespace {

// What common browsers offer: their TLS 1.2 suites of an ephemeral key
// exchange (the key of the certificate signs it), their signature
// algorithms (ECDSA on P-256 and P-384, RSA in PKCS#1 v1.5 and PSS with a
// key of the rsaEncryption kind) and their groups.
constexpr char ChiffrementsTls12[] =
    "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:ECDHE-ECDSA-AES256-GCM-SHA384:"
    "ECDHE-RSA-AES256-GCM-SHA384:ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305:"
    "ECDHE-ECDSA-AES128-SHA:ECDHE-RSA-AES128-SHA:ECDHE-ECDSA-AES256-SHA:ECDHE-RSA-AES256-SHA";
constexpr char SignaturesNavigateurs[] =
    "ecdsa_secp256r1_sha256:rsa_pss_rsae_sha256:rsa_pkcs1_sha256:ecdsa_secp384r1_sha384:rsa_pss_rsae_sha384:"
    "rsa_pkcs1_sha384:rsa_pss_rsae_sha512:rsa_pkcs1_sha512";
constexpr char GroupesNavigateurs[] = "X25519:P-256:P-384";
// OpenSSL's default level: 112 bits.
constexpr int NiveauSecurite = 2;
// A handshake takes a few turns of each end; past these it never ends.
constexpr int ToursMax = 64;

struct LibererContexte {
    void operator()(SSL_CTX *c) const { SSL_CTX_free(c); }
};
struct LibererSsl {
    void operator()(SSL *s) const { SSL_free(s); }
};
struct LibererX509 {
    void operator()(X509 *x) const { X509_free(x); }
};

// Both ends of the local socket pair, closed together.
struct Prises {
    int Client = -1, Serveur = -1;
    ~Prises()
    {
        for (int p : {Client, Serveur})
            if (p >= 0)
                ::close(p);
    }
};

// The server's session and its credentials.
struct SessionServeur {
    gnutls_certificate_credentials_t Titres = nullptr;
    gnutls_session_t Session = nullptr;
    ~SessionServeur()
    {
        if (Session != nullptr)
            gnutls_deinit(Session);
        if (Titres != nullptr)
            gnutls_certificate_free_credentials(Titres);
    }
};

// The pair the server shows, as the services' own callback gives it.
int PaireMontree(gnutls_session_t session, const gnutls_datum_t *, int, const gnutls_pk_algorithm_t *, int,
                 gnutls_pcert_st **certificats, unsigned int *nombre, gnutls_privkey_t *cle)
{
    const auto *paire = static_cast<const TCertificatTls *>(gnutls_session_get_ptr(session));
    if (paire == nullptr)
        return -1;
    *certificats = paire->Certificats();
    *nombre = paire->NombreCertificats();
    *cle = paire->Cle();
    return 0;
}

// The server's certificate must allow its key to sign: every handshake
// browsers make is signed by it (an ephemeral key exchange, TLS 1.3).
int VerifierUsage(int correct, X509_STORE_CTX *contexte)
{
    if (correct != 1 || X509_STORE_CTX_get_error_depth(contexte) != 0)
        return correct;
    X509 *serveur = X509_STORE_CTX_get_current_cert(contexte);
    if (serveur != nullptr && (X509_get_extension_flags(serveur) & EXFLAG_KUSAGE) != 0 &&
        (X509_get_key_usage(serveur) & KU_DIGITAL_SIGNATURE) == 0) {
        X509_STORE_CTX_set_error(contexte, X509_V_ERR_KEYUSAGE_NO_DIGITAL_SIGNATURE);
        return 0;
    }
    return 1;
}

// The words of OpenSSL's first error on this thread.
std::string ErreurOpenSsl()
{
    const unsigned long code = ERR_get_error();
    const char *raison = code != 0 ? ERR_reason_error_string(code) : nullptr;
    return raison != nullptr ? raison : "handshake failed";
}

// The client, as browsers are; nullptr when it cannot be made.
std::unique_ptr<SSL, LibererSsl> Client(SSL_CTX *contexte, const DemandePoigneeTls &demande, int prise)
{
    const unsigned char *der = reinterpret_cast<const unsigned char *>(demande.Ancre.data());
    std::unique_ptr<X509, LibererX509> ancre(d2i_X509(nullptr, &der, static_cast<long>(demande.Ancre.size())));
    bool pret = ancre && SSL_CTX_set_min_proto_version(contexte, TLS1_2_VERSION) == 1 &&
                SSL_CTX_set_max_proto_version(contexte, TLS1_3_VERSION) == 1 &&
                SSL_CTX_set_cipher_list(contexte, ChiffrementsTls12) == 1 &&
                SSL_CTX_set1_sigalgs_list(contexte, SignaturesNavigateurs) == 1 &&
                SSL_CTX_set1_groups_list(contexte, GroupesNavigateurs) == 1 &&
                X509_STORE_add_cert(SSL_CTX_get_cert_store(contexte), ancre.get()) == 1;
    if (!pret)
        return nullptr;
    SSL_CTX_set_security_level(contexte, NiveauSecurite);
    SSL_CTX_set_verify(contexte, SSL_VERIFY_PEER, VerifierUsage);
    std::unique_ptr<SSL, LibererSsl> ssl(SSL_new(contexte));
    if (!ssl || SSL_set_fd(ssl.get(), prise) != 1)
        return nullptr;
    X509_VERIFY_PARAM *parametres = SSL_get0_param(ssl.get());
    // The certificate trusted may be an intermediate: trusted as it is.
    X509_VERIFY_PARAM_set_flags(parametres, X509_V_FLAG_PARTIAL_CHAIN);
    X509_VERIFY_PARAM_set_time(parametres, demande.Instant);
    if (!demande.Nom.empty()) {
        if (ASN1_OCTET_STRING *adresse = a2i_IPADDRESS(demande.Nom.c_str())) {
            ASN1_OCTET_STRING_free(adresse);
            pret = X509_VERIFY_PARAM_set1_ip_asc(parametres, demande.Nom.c_str()) == 1;
        } else {
            SSL_set_hostflags(ssl.get(), demande.NomCommunAdmis ? 0 : X509_CHECK_FLAG_NEVER_CHECK_SUBJECT);
            pret = SSL_set_tlsext_host_name(ssl.get(), demande.Nom.c_str()) == 1 &&
                   SSL_set1_host(ssl.get(), demande.Nom.c_str()) == 1;
        }
    }
    if (!pret)
        return nullptr;
    SSL_set_connect_state(ssl.get());
    return ssl;
}

} // namespace

IssuePoigneeTls EssayerPoigneeTls(const TCertificatTls &paire, const DemandePoigneeTls &demande)
{
    IssuePoigneeTls issue;
    ERR_clear_error();
    Prises prises;
    int paireLocale[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, paireLocale) != 0) {
        issue.Client = "no local socket pair";
        return issue;
    }
    prises.Client = paireLocale[0];
    prises.Serveur = paireLocale[1];

    SessionServeur serveur;
    if (gnutls_certificate_allocate_credentials(&serveur.Titres) != GNUTLS_E_SUCCESS ||
        gnutls_init(&serveur.Session, GNUTLS_SERVER | GNUTLS_NONBLOCK | GNUTLS_NO_SIGNAL) != GNUTLS_E_SUCCESS ||
        gnutls_priority_set_direct(serveur.Session, PrioritesTls, nullptr) != GNUTLS_E_SUCCESS) {
        issue.Serveur = "no TLS session";
        return issue;
    }
    gnutls_certificate_set_retrieve_function2(serveur.Titres, PaireMontree);
    gnutls_credentials_set(serveur.Session, GNUTLS_CRD_CERTIFICATE, serveur.Titres);
    gnutls_session_set_ptr(serveur.Session, const_cast<TCertificatTls *>(&paire));
    gnutls_transport_set_int(serveur.Session, prises.Serveur);

    std::unique_ptr<SSL_CTX, LibererContexte> contexte(SSL_CTX_new(TLS_client_method()));
    std::unique_ptr<SSL, LibererSsl> client = contexte ? Client(contexte.get(), demande, prises.Client) : nullptr;
    if (!client) {
        issue.Client = "no TLS client: " + ErreurOpenSsl();
        ERR_clear_error();
        return issue;
    }

    // Each end in turn, until both have ended or one has failed: the first
    // failure says what failed (what the other end then reads is an alert,
    // or the end of the stream).
    bool clientFini = false, serveurFini = false;
    for (int tour = 0; tour < ToursMax && !(clientFini && serveurFini); ++tour) {
        if (!clientFini) {
            const int r = SSL_do_handshake(client.get());
            const int erreur = r == 1 ? SSL_ERROR_NONE : SSL_get_error(client.get(), r);
            clientFini = r == 1;
            if (!clientFini && erreur != SSL_ERROR_WANT_READ && erreur != SSL_ERROR_WANT_WRITE) {
                issue.Verification = static_cast<int>(SSL_get_verify_result(client.get()));
                issue.Client = issue.Verification != X509_V_OK ? X509_verify_cert_error_string(issue.Verification)
                                                               : ErreurOpenSsl();
                break;
            }
        }
        if (!serveurFini) {
            const int r = gnutls_handshake(serveur.Session);
            serveurFini = r == GNUTLS_E_SUCCESS;
            if (!serveurFini && gnutls_error_is_fatal(r) != 0) {
                issue.Serveur = gnutls_strerror(r);
                break;
            }
        }
    }
    ERR_clear_error();
    issue.Reussie = clientFini && serveurFini && issue.Client.empty() && issue.Serveur.empty();
    if (!issue.Reussie && issue.Client.empty() && issue.Serveur.empty())
        issue.Client = "the handshake did not end";
    return issue;
}
