// The room http/tls/: the certificate pair of HTTPS, the handshake, the trust in
// a certificate. It includes the kit only.

#include "http/tls/CertificatTls.h"

#include "foundation/Traduc.h"

#include <gnutls/abstract.h>
#include <gnutls/gnutls.h>
#include <gnutls/x509.h>

#include <algorithm>
#include <cstring>

namespace {

// The marks of a key under a pass phrase (PKCS#8, and the older form of
// PKCS#1 and SEC1 keys).
constexpr std::string_view MarquesCleProtegee[] = {"-----BEGIN ENCRYPTED PRIVATE KEY-----", "Proc-Type: 4,ENCRYPTED"};
// A key identifier (SHA-256) and a common name are far shorter.
constexpr size_t TailleIdentifiant = 64;
constexpr size_t TailleNom = 1024;

gnutls_datum_t Donnees(std::string_view texte)
{
    return {reinterpret_cast<unsigned char *>(const_cast<char *>(texte.data())), static_cast<unsigned>(texte.size())};
}

// The identifier (SHA-256) of the public key of a certificate or a private key.
template <class Objet>
std::string IdentifiantCle(Objet objet, int (*lire)(Objet, unsigned int, unsigned char *, size_t *))
{
    unsigned char id[TailleIdentifiant];
    size_t taille = sizeof id;
    if (lire(objet, GNUTLS_KEYID_USE_SHA256, id, &taille) != 0)
        return {};
    return std::string(reinterpret_cast<const char *>(id), taille);
}

// The certificates read from a PEM text, released with it.
struct ListeCertificats {
    gnutls_x509_crt_t *Liste = nullptr;
    unsigned Nombre = 0;
    ~ListeCertificats()
    {
        for (unsigned i = 0; i < Nombre; ++i)
            gnutls_x509_crt_deinit(Liste[i]);
        gnutls_free(Liste);
    }
};

// The server's certificate first, then each certificate followed by the
// one that issued it, as far as the chain goes; the others after, as given.
std::vector<gnutls_x509_crt_t> OrdreEmission(const ListeCertificats &lus)
{
    std::vector<gnutls_x509_crt_t> ordre{lus.Liste[0]};
    std::vector<gnutls_x509_crt_t> restants(lus.Liste + 1, lus.Liste + lus.Nombre);
    for (;;) {
        const auto emetteur = std::find_if(restants.begin(), restants.end(), [&ordre](gnutls_x509_crt_t c) {
            return gnutls_x509_crt_check_issuer(ordre.back(), c) != 0;
        });
        if (emetteur == restants.end())
            break;
        ordre.push_back(*emetteur);
        restants.erase(emetteur);
    }
    ordre.insert(ordre.end(), restants.begin(), restants.end());
    return ordre;
}

// The authority that issued a certificate: its name (DER) and the name the
// operator is told (its common name, else its whole name).
bool LireEmetteur(gnutls_x509_crt_t certificat, std::string &der, std::string &nom)
{
    gnutls_datum_t brut{};
    if (gnutls_x509_crt_get_raw_issuer_dn(certificat, &brut) != 0)
        return false;
    der.assign(reinterpret_cast<const char *>(brut.data), brut.size);
    gnutls_free(brut.data);
    char texte[TailleNom];
    size_t taille = sizeof texte;
    if (gnutls_x509_crt_get_issuer_dn_by_oid(certificat, GNUTLS_OID_X520_COMMON_NAME, 0, 0, texte, &taille) != 0) {
        taille = sizeof texte;
        if (gnutls_x509_crt_get_issuer_dn(certificat, texte, &taille) != 0)
            taille = 0;
    }
    nom = Utf8VersLatin1(std::string_view(texte, ::strnlen(texte, std::min(taille, sizeof texte))));
    return true;
}

} // namespace

std::shared_ptr<const TCertificatTls> TCertificatTls::Lire(std::string_view certificat, std::string_view cle,
                                                           Defaut &defaut)
{
    ListeCertificats lus;
    gnutls_datum_t texte = Donnees(certificat);
    if (gnutls_x509_crt_list_import2(&lus.Liste, &lus.Nombre, &texte, GNUTLS_X509_FMT_PEM, 0) != 0 ||
        lus.Nombre == 0) {
        lus.Nombre = 0; // nothing to release on a failure
        defaut = Defaut::CertificatIllisible;
        return nullptr;
    }
    gnutls_x509_privkey_t cleX509 = nullptr;
    gnutls_x509_privkey_init(&cleX509);
    texte = Donnees(cle);
    const int lecture = gnutls_x509_privkey_import2(cleX509, &texte, GNUTLS_X509_FMT_PEM, nullptr, 0);
    if (lecture != 0) {
        gnutls_x509_privkey_deinit(cleX509);
        const bool protegee = lecture == GNUTLS_E_DECRYPTION_FAILED ||
                              std::any_of(std::begin(MarquesCleProtegee), std::end(MarquesCleProtegee),
                                          [cle](std::string_view m) { return cle.find(m) != std::string_view::npos; });
        defaut = protegee ? Defaut::CleProtegee : Defaut::CleIllisible;
        return nullptr;
    }
    const std::string idCle = IdentifiantCle(cleX509, gnutls_x509_privkey_get_key_id);
    unsigned serveur = 0;
    while (serveur < lus.Nombre && (idCle.empty() || IdentifiantCle(lus.Liste[serveur], gnutls_x509_crt_get_key_id) != idCle))
        ++serveur;
    if (serveur != 0) {
        gnutls_x509_privkey_deinit(cleX509);
        defaut = serveur < lus.Nombre ? Defaut::PremierPasLeServeur : Defaut::CleEtrangere;
        return nullptr;
    }

    std::shared_ptr<TCertificatTls> paire(new TCertificatTls);
    gnutls_privkey_t cleTls = nullptr;
    if (gnutls_privkey_init(&cleTls) != 0 ||
        gnutls_privkey_import_x509(cleTls, cleX509, GNUTLS_PRIVKEY_IMPORT_AUTO_RELEASE) != 0) {
        if (cleTls != nullptr)
            gnutls_privkey_deinit(cleTls);
        gnutls_x509_privkey_deinit(cleX509);
        defaut = Defaut::CleIllisible;
        return nullptr;
    }
    paire->cle_ = cleTls;
    const std::vector<gnutls_x509_crt_t> ordre = OrdreEmission(lus);
    paire->certificats_ = new gnutls_pcert_st[ordre.size()];
    for (gnutls_x509_crt_t c : ordre) {
        if (gnutls_pcert_import_x509(&paire->certificats_[paire->nombre_], c, 0) != 0) {
            defaut = Defaut::CertificatIllisible;
            return nullptr;
        }
        const gnutls_datum_t &der = paire->certificats_[paire->nombre_].cert;
        paire->chaine_.append(reinterpret_cast<const char *>(der.data), der.size);
        ++paire->nombre_;
    }
    while (paire->emetteurs_ + 1 < ordre.size() &&
           gnutls_x509_crt_check_issuer(ordre[paire->emetteurs_], ordre[paire->emetteurs_ + 1]) != 0)
        ++paire->emetteurs_;
    if (!LireEmetteur(ordre[paire->emetteurs_], paire->autorite_, paire->nomAutorite_)) {
        defaut = Defaut::CertificatIllisible;
        return nullptr;
    }
    paire->debut_ = gnutls_x509_crt_get_activation_time(ordre[0]);
    paire->fin_ = gnutls_x509_crt_get_expiration_time(ordre[0]);
    char nom[TailleNom];
    size_t taille = sizeof nom;
    if (gnutls_x509_crt_get_dn_by_oid(ordre[0], GNUTLS_OID_X520_COMMON_NAME, 0, 0, nom, &taille) == 0)
        paire->nom_ = Utf8VersLatin1(std::string_view(nom, ::strnlen(nom, sizeof nom)));
    defaut = Defaut::Aucun;
    return paire;
}

std::string_view TCertificatTls::Der(unsigned rang) const
{
    const gnutls_datum_t &der = certificats_[rang].cert;
    return {reinterpret_cast<const char *>(der.data), der.size};
}

TCertificatTls::~TCertificatTls()
{
    for (unsigned i = 0; i < nombre_; ++i)
        gnutls_pcert_deinit(&certificats_[i]);
    delete[] certificats_;
    if (cle_ != nullptr)
        gnutls_privkey_deinit(cle_);
}
