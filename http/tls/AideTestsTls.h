// Test helpers for HTTPS: a certificate and its key made for a test, a
// test authority and the certificates it signs (valid from today, or from
// another day), and a TLS client of its own on a socket, whose every byte
// the test places: its ClientHello sent whole or cut, a pause inside the
// handshake, a request written in pieces, and what comes back read up to
// the peer's close; the name on the certificate the peer showed. Tests
// only: the client checks no certificate.
#pragma once

#include "foundation/Fichiers.h"
#include "testing/ConnexionBoucleLocale.h"

#include <openssl/err.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <utility>

namespace aide_http {

// A certificate for 127.0.0.1 and its key, made by openssl in `repertoire`
// as "certificat.pem" and "cle.pem", their texts given in `certificat` and
// `cle` when asked; false when they could not be made or read.
inline bool CreerCertificat(const std::string &repertoire, std::string *certificat = nullptr,
                            std::string *cle = nullptr)
{
    const std::string commande = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                                 "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
                                 repertoire + "/cle.pem' -out '" + repertoire + "/certificat.pem' > /dev/null 2>&1";
    return std::system(commande.c_str()) == 0 &&
           (certificat == nullptr || LireFichier(repertoire + "/certificat.pem", *certificat)) &&
           (cle == nullptr || LireFichier(repertoire + "/cle.pem", *cle));
}

// A test authority made by openssl in `repertoire`: "autorite.pem" and its
// key "autorite-cle.pem"; false when it could not be made. Its key
// identifier is the one given ("0A:2C:..."), as another authority's may be
// copied, else its key's. It signs itself as `signature` asks ("-sha1"),
// else in SHA-256.
inline bool CreerAutorite(const std::string &repertoire, const std::string &identifiant = "",
                          const std::string &signature = "")
{
    const std::string commande =
        "cd '" + repertoire +
        "' && openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes "
        "-days 30 -subj /CN=Autorite-essai -keyout autorite-cle.pem -out autorite.pem" +
        (identifiant.empty() ? std::string() : " -addext subjectKeyIdentifier=" + identifiant) +
        (signature.empty() ? std::string() : " " + signature) + " > /dev/null 2>&1";
    return std::system(commande.c_str()) == 0;
}

// The key identifier a PEM certificate gives itself ("0A:2C:..."); empty
// when it gives none.
inline std::string IdentifiantCle(const std::string &certificat)
{
    BIO *lecture = BIO_new_mem_buf(certificat.data(), static_cast<int>(certificat.size()));
    X509 *x = lecture != nullptr ? PEM_read_bio_X509(lecture, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(lecture);
    const ASN1_OCTET_STRING *id = x != nullptr ? X509_get0_subject_key_id(x) : nullptr;
    std::string texte;
    for (int i = 0; id != nullptr && i < ASN1_STRING_length(id); ++i) {
        char octet[4];
        std::snprintf(octet, sizeof octet, "%s%02X", i == 0 ? "" : ":", ASN1_STRING_get0_data(id)[i]);
        texte += octet;
    }
    X509_free(x);
    return texte;
}

// A certificate whose common name is `nom`, valid `jours` days, made in
// `repertoire` as "<fichier>.pem" with its new key "<fichier>-cle.pem"
// (ECDSA P-256, or the key `cle` names as openssl req -newkey does:
// "rsa:2048") and signed by "<signataire>.pem" (its key
// "<signataire>-cle.pem"); `autorite` makes it an authority that signs
// others (an intermediate), else a server's for the subjectAltName `noms`
// (none when empty), with the key usage `usages` when given
// ("digitalSignature,keyEncipherment"). Signed as the options of openssl
// x509 `signature` ask ("-sha1", "-sigopt rsa_padding_mode:pss"), with the
// extensions `plus` besides ("tlsfeature=status_request\n"). False when it
// could not be made.
inline bool CreerCertificatSigne(const std::string &repertoire, const std::string &fichier, const std::string &nom,
                                 int jours, const std::string &signataire = "autorite", bool autorite = false,
                                 const std::string &noms = "IP:127.0.0.1",
                                 const std::string &cle = "ec -pkeyopt ec_paramgen_curve:P-256",
                                 const std::string &usages = "", const std::string &signature = "",
                                 const std::string &plus = "")
{
    const std::string extensions =
        (autorite ? "basicConstraints=critical,CA:TRUE\nkeyUsage=critical,keyCertSign,cRLSign\n"
                  : "basicConstraints=CA:FALSE\n" + (noms.empty() ? std::string() : "subjectAltName=" + noms + "\n") +
                        (usages.empty() ? std::string() : "keyUsage=critical," + usages + "\n")) +
        plus;
    if (!EcrireFichierSur(repertoire + "/" + fichier + ".ext", extensions))
        return false;
    const std::string commande =
        "cd '" + repertoire + "' && openssl req -new -newkey " + cle + " -nodes -subj '/CN=" + nom + "' -keyout '" +
        fichier + "-cle.pem' -out '" + fichier + ".csr' > /dev/null 2>&1 && openssl x509 -req -in '" + fichier +
        ".csr' -CA '" + signataire + ".pem' -CAkey '" + signataire + "-cle.pem' -CAcreateserial -days " +
        std::to_string(jours) + (signature.empty() ? std::string() : " " + signature) + " -extfile '" + fichier +
        ".ext' -out '" + fichier + ".pem' > /dev/null 2>&1";
    return std::system(commande.c_str()) == 0;
}

// A certificate like CreerCertificatSigne's (a server's for 127.0.0.1, or
// an authority's, its new ECDSA P-256 key beside it), made with the
// OpenSSL library so that its validity may start another day than today:
// from `debutJours` days from now (negative: in the past) for `jours` days.
// False when it could not be made.
inline bool CreerCertificatDate(const std::string &repertoire, const std::string &fichier, const std::string &nom,
                                int debutJours, int jours, const std::string &signataire = "autorite",
                                bool autorite = false)
{
    constexpr long Jour = 86400;
    const std::string dossier = repertoire + "/";
    BIO *lecture = BIO_new_file((dossier + signataire + ".pem").c_str(), "r");
    X509 *emetteur = lecture != nullptr ? PEM_read_bio_X509(lecture, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(lecture);
    lecture = BIO_new_file((dossier + signataire + "-cle.pem").c_str(), "r");
    EVP_PKEY *cleEmetteur = lecture != nullptr ? PEM_read_bio_PrivateKey(lecture, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(lecture);
    EVP_PKEY *cle = EVP_EC_gen("P-256");
    X509 *certificat = X509_new();
    bool fait = emetteur != nullptr && cleEmetteur != nullptr && cle != nullptr && certificat != nullptr &&
                X509_set_version(certificat, 2) == 1 &&
                ASN1_INTEGER_set(X509_get_serialNumber(certificat), static_cast<long>(std::time(nullptr)) ^ debutJours) == 1 &&
                X509_gmtime_adj(X509_getm_notBefore(certificat), debutJours * Jour) != nullptr &&
                X509_gmtime_adj(X509_getm_notAfter(certificat), (debutJours + jours) * Jour) != nullptr &&
                X509_set_pubkey(certificat, cle) == 1 &&
                X509_NAME_add_entry_by_txt(X509_get_subject_name(certificat), "CN", MBSTRING_ASC,
                                           reinterpret_cast<const unsigned char *>(nom.c_str()), -1, -1, 0) == 1 &&
                X509_set_issuer_name(certificat, X509_get_subject_name(emetteur)) == 1;
    X509V3_CTX contexte;
    X509V3_set_ctx(&contexte, emetteur, certificat, nullptr, nullptr, 0);
    const std::pair<int, const char *> extensionsServeur[] = {
        {NID_basic_constraints, "CA:FALSE"},
        {NID_subject_alt_name, "IP:127.0.0.1"},
        {NID_subject_key_identifier, "hash"},
        {NID_authority_key_identifier, "keyid:always"}};
    const std::pair<int, const char *> extensionsAutorite[] = {
        {NID_basic_constraints, "critical,CA:TRUE"},
        {NID_key_usage, "critical,keyCertSign,cRLSign"},
        {NID_subject_key_identifier, "hash"},
        {NID_authority_key_identifier, "keyid:always"}};
    for (const auto &[extension, valeur] : autorite ? extensionsAutorite : extensionsServeur) {
        X509_EXTENSION *e = fait ? X509V3_EXT_conf_nid(nullptr, &contexte, extension, valeur) : nullptr;
        fait = e != nullptr && X509_add_ext(certificat, e, -1) == 1;
        X509_EXTENSION_free(e);
    }
    fait = fait && X509_sign(certificat, cleEmetteur, EVP_sha256()) > 0;
    BIO *ecriture = fait ? BIO_new_file((dossier + fichier + ".pem").c_str(), "w") : nullptr;
    fait = ecriture != nullptr && PEM_write_bio_X509(ecriture, certificat) == 1;
    BIO_free(ecriture);
    ecriture = fait ? BIO_new_file((dossier + fichier + "-cle.pem").c_str(), "w") : nullptr;
    fait = ecriture != nullptr && PEM_write_bio_PrivateKey(ecriture, cle, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    BIO_free(ecriture);
    X509_free(certificat);
    EVP_PKEY_free(cle);
    EVP_PKEY_free(cleEmetteur);
    X509_free(emetteur);
    return fait;
}

class ClientTls {
public:
    // The longest wait for the peer's bytes.
    static constexpr int AttenteMaxMs = 10000;

    // Takes the connected socket `s` (closed with the client).
    explicit ClientTls(int s) : socket_(s)
    {
        contexte_ = SSL_CTX_new(TLS_client_method());
        ssl_ = SSL_new(contexte_);
        entree_ = BIO_new(BIO_s_mem());
        sortie_ = BIO_new(BIO_s_mem());
        SSL_set_bio(ssl_, entree_, sortie_);
        SSL_set_connect_state(ssl_);
        SSL_set_verify(ssl_, SSL_VERIFY_NONE, nullptr);
    }
    ~ClientTls()
    {
        SSL_free(ssl_);
        SSL_CTX_free(contexte_);
        if (socket_ >= 0)
            ::close(socket_);
    }
    ClientTls(const ClientTls &) = delete;
    ClientTls &operator=(const ClientTls &) = delete;

    int Socket() const { return socket_; }

    // The ClientHello this client opens with (made once; nothing is sent).
    const std::string &Bonjour()
    {
        if (bonjour_.empty()) {
            SSL_do_handshake(ssl_);
            bonjour_ = Sortant();
        }
        return bonjour_;
    }

    // Bytes sent as they are: a piece of the ClientHello.
    bool EnvoyerBrut(const std::string &octets)
    {
        return ::send(socket_, octets.data(), octets.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(octets.size());
    }

    // The handshake completed: the rest of the ClientHello sent, after
    // `deja` bytes of it sent by EnvoyerBrut, then silence for `pause`
    // while the server waits for the client's next flight.
    bool Negocier(size_t deja = 0, std::chrono::milliseconds pause = {})
    {
        const std::string &bonjour = Bonjour();
        if (deja < bonjour.size() && !EnvoyerBrut(bonjour.substr(deja)))
            return false;
        bool enPause = pause.count() > 0;
        for (;;) {
            const int r = SSL_do_handshake(ssl_);
            const std::string sortant = Sortant();
            if (!sortant.empty() && !EnvoyerBrut(sortant))
                return false;
            if (r == 1)
                return true;
            if (SSL_get_error(ssl_, r) != SSL_ERROR_WANT_READ || !Recevoir())
                return false;
            // The server's first flight is here: it now waits for this client.
            if (enPause) {
                std::this_thread::sleep_for(pause);
                enPause = false;
            }
        }
    }

    // Plain text sent in one TLS record.
    bool Envoyer(const std::string &clair)
    {
        if (SSL_write(ssl_, clair.data(), static_cast<int>(clair.size())) != static_cast<int>(clair.size()))
            return false;
        return EnvoyerBrut(Sortant());
    }

    // The plain text that comes until the peer closes (its close_notify,
    // the end of the stream, a reset: Erreur) or nothing comes for
    // AttenteMaxMs.
    std::string LireJusquALaFin()
    {
        std::string clair;
        char tampon[16384];
        for (;;) {
            int n;
            while ((n = SSL_read(ssl_, tampon, sizeof tampon)) > 0)
                clair.append(tampon, static_cast<size_t>(n));
            if (SSL_get_error(ssl_, n) != SSL_ERROR_WANT_READ || !Recevoir())
                return clair;
        }
    }

    // The system error that ended the last read (a reset, ETIMEDOUT for
    // silence); 0 after a close.
    int Erreur() const { return erreur_; }

    // The common name of the certificate the peer showed (once the
    // handshake is done); empty when it showed none.
    std::string NomPair() const
    {
        X509 *certificat = SSL_get1_peer_certificate(ssl_);
        if (certificat == nullptr)
            return {};
        char nom[256] = {};
        X509_NAME_get_text_by_NID(X509_get_subject_name(certificat), NID_commonName, nom, sizeof nom);
        X509_free(certificat);
        return nom;
    }

private:
    // What the TLS engine has to send.
    std::string Sortant()
    {
        std::string octets;
        char tampon[16384];
        for (int n; (n = BIO_read(sortie_, tampon, sizeof tampon)) > 0;)
            octets.append(tampon, static_cast<size_t>(n));
        return octets;
    }
    // Bytes of the peer handed to the TLS engine; false at the end of the
    // stream, on an error or after AttenteMaxMs of silence.
    bool Recevoir()
    {
        pollfd p{socket_, POLLIN, 0};
        if (::poll(&p, 1, AttenteMaxMs) <= 0) {
            erreur_ = ETIMEDOUT;
            return false;
        }
        char tampon[16384];
        const ssize_t n = ::recv(socket_, tampon, sizeof tampon, 0);
        if (n <= 0) {
            erreur_ = n < 0 ? errno : 0;
            return false;
        }
        BIO_write(entree_, tampon, static_cast<int>(n));
        return true;
    }

    int socket_ = -1;
    SSL_CTX *contexte_ = nullptr;
    SSL *ssl_ = nullptr;
    BIO *entree_ = nullptr; // the peer's bytes, for the engine
    BIO *sortie_ = nullptr; // the engine's bytes, for the peer
    std::string bonjour_;
    int erreur_ = 0;
};

// The common name of the certificate the TLS service of the port shows to
// a new connection; empty when no handshake ends.
inline std::string NomCertificatMontre(uint16_t port)
{
    const int s = ConnecterBoucleLocale(port);
    if (s < 0)
        return {};
    ClientTls client(s);
    return client.Negocier() ? client.NomPair() : std::string();
}

} // namespace aide_http
