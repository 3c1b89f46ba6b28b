#include "http/tls/ConfianceTls.h"

#include "foundation/Traduc.h"
#include "http/tls/CertificatTls.h"
#include "http/tls/PoigneeTls.h"

#include <openssl/crypto.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <strings.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The security level of the verification: 112 bits (OpenSSL's level 2,
// the default of the clients; GnuTLS's default priority accepts 80).
constexpr int NiveauSecurite = 2;
constexpr size_t TailleNom = 1024;
// The text of an IP address.
constexpr size_t TailleAdresse = INET6_ADDRSTRLEN;

struct LibererX509 {
    void operator()(X509 *x) const { X509_free(x); }
};
using Certificat = std::unique_ptr<X509, LibererX509>;
struct LibererMagasin {
    void operator()(X509_STORE *m) const { X509_STORE_free(m); }
};
struct LibererContexte {
    void operator()(X509_STORE_CTX *c) const { X509_STORE_CTX_free(c); }
};
struct LibererPile {
    void operator()(STACK_OF(X509) * p) const { sk_X509_free(p); }
};
struct LibererNoms {
    void operator()(GENERAL_NAMES *n) const { GENERAL_NAMES_free(n); }
};
struct LibererIdentifiant {
    void operator()(AUTHORITY_KEYID *a) const { AUTHORITY_KEYID_free(a); }
};

// The certificates of a pair in the order of issue: its chain first
// (Emetteurs() + 1 of them), then the others of its file.
struct Chaine {
    std::vector<Certificat> Tous;
    size_t Longueur = 0;
    X509 *Sommet() const { return Tous[Longueur - 1].get(); }
};

std::optional<Chaine> Lire(const TCertificatTls &paire)
{
    Chaine chaine;
    for (unsigned i = 0; i < paire.NombreCertificats(); ++i) {
        const std::string_view der = paire.Der(i);
        const unsigned char *p = reinterpret_cast<const unsigned char *>(der.data());
        Certificat c(d2i_X509(nullptr, &p, static_cast<long>(der.size())));
        if (!c)
            return std::nullopt;
        chaine.Tous.push_back(std::move(c));
    }
    chaine.Longueur = std::min<size_t>(paire.Emetteurs() + 1, chaine.Tous.size());
    if (chaine.Longueur == 0)
        return std::nullopt;
    return chaine;
}

// `emetteur` holds the key that signed `certificat`, and names itself as its issuer.
bool AEmis(X509 *emetteur, X509 *certificat)
{
    EVP_PKEY *cle = X509_get0_pubkey(emetteur);
    return X509_check_issued(emetteur, certificat) == X509_V_OK && cle != nullptr &&
           X509_verify(certificat, cle) == 1;
}

bool ValableA(X509 *certificat, std::time_t instant)
{
    return X509_cmp_time(X509_get0_notBefore(certificat), &instant) <= 0 &&
           X509_cmp_time(X509_get0_notAfter(certificat), &instant) >= 0;
}

std::time_t Instant(const ASN1_TIME *temps)
{
    std::tm tm{};
    return ASN1_TIME_to_tm(temps, &tm) == 1 ? ::timegm(&tm) : 0;
}

// The identifier of the key that issued the certificate (its authority
// key identifier); empty when it names none.
std::string IdentifiantEmetteur(X509 *certificat)
{
    std::unique_ptr<AUTHORITY_KEYID, LibererIdentifiant> id(static_cast<AUTHORITY_KEYID *>(
        X509_get_ext_d2i(certificat, NID_authority_key_identifier, nullptr, nullptr)));
    if (!id || id->keyid == nullptr)
        return {};
    return std::string(reinterpret_cast<const char *>(ASN1_STRING_get0_data(id->keyid)),
                       static_cast<size_t>(ASN1_STRING_length(id->keyid)));
}

// A name as the operator is told it: its common name, else the whole name.
std::string NomLisible(X509_NAME *nom)
{
    char texte[TailleNom] = {};
    if (X509_NAME_get_text_by_NID(nom, NID_commonName, texte, sizeof texte) <= 0)
        X509_NAME_oneline(nom, texte, sizeof texte);
    return Utf8VersLatin1(texte);
}

std::string NomCommun(X509 *certificat) { return NomLisible(X509_get_subject_name(certificat)); }

// The names a server's certificate serves: its subjectAltName DNS names
// and IP addresses, or its common name when it has none.
struct Noms {
    std::vector<std::string> Hotes;          // DNS names, wildcards as written
    std::vector<std::string> Adresses;       // IP addresses as text
    std::vector<std::string> AdressesBrutes; // and as bytes
    bool DuNomCommun = false;                // the common name, for want of a subjectAltName
};

Noms NomsServis(X509 *certificat)
{
    Noms noms;
    std::unique_ptr<GENERAL_NAMES, LibererNoms> alternatifs(
        static_cast<GENERAL_NAMES *>(X509_get_ext_d2i(certificat, NID_subject_alt_name, nullptr, nullptr)));
    for (int i = 0; alternatifs && i < sk_GENERAL_NAME_num(alternatifs.get()); ++i) {
        const GENERAL_NAME *n = sk_GENERAL_NAME_value(alternatifs.get(), i);
        if (n->type == GEN_DNS) {
            noms.Hotes.emplace_back(reinterpret_cast<const char *>(ASN1_STRING_get0_data(n->d.dNSName)),
                                    static_cast<size_t>(ASN1_STRING_length(n->d.dNSName)));
        } else if (n->type == GEN_IPADD) {
            const std::string brute(reinterpret_cast<const char *>(ASN1_STRING_get0_data(n->d.iPAddress)),
                                    static_cast<size_t>(ASN1_STRING_length(n->d.iPAddress)));
            if (brute.size() != sizeof(in_addr) && brute.size() != sizeof(in6_addr))
                continue;
            char texte[TailleAdresse] = {};
            ::inet_ntop(brute.size() == sizeof(in_addr) ? AF_INET : AF_INET6, brute.data(), texte, sizeof texte);
            noms.Adresses.emplace_back(texte);
            noms.AdressesBrutes.push_back(brute);
        }
    }
    if (noms.Hotes.empty() && noms.Adresses.empty()) {
        noms.DuNomCommun = true;
        char cn[TailleNom] = {};
        if (X509_NAME_get_text_by_NID(X509_get_subject_name(certificat), NID_commonName, cn, sizeof cn) > 0) {
            if (ASN1_OCTET_STRING *adresse = a2i_IPADDRESS(cn)) {
                noms.Adresses.emplace_back(cn);
                noms.AdressesBrutes.emplace_back(reinterpret_cast<const char *>(ASN1_STRING_get0_data(adresse)),
                                                 static_cast<size_t>(ASN1_STRING_length(adresse)));
                ASN1_OCTET_STRING_free(adresse);
            } else {
                noms.Hotes.emplace_back(cn);
            }
        }
    }
    return noms;
}

std::string Liste(const std::vector<std::string> &noms)
{
    std::string texte;
    for (const std::string &n : noms)
        texte += (texte.empty() ? "" : ", ") + Utf8VersLatin1(n);
    return texte;
}

// How a client looks for a host name of the one in use in a certificate:
// a name of its subjectAltName in the subjectAltName only (browsers never
// read the common name), its common name as it was found.
unsigned RechercheHote(const Noms &servis)
{
    return servis.DuNomCommun ? 0 : X509_CHECK_FLAG_NEVER_CHECK_SUBJECT;
}

// The names of `servi` that `nouveau` does not cover, comma separated.
std::string NomsNonCouverts(X509 *nouveau, X509 *servi)
{
    const Noms servis = NomsServis(servi), nouveaux = NomsServis(nouveau);
    std::vector<std::string> perdus;
    for (const std::string &hote : servis.Hotes) {
        // A wildcard of the one in use is covered by the same wildcard only.
        const bool meme = std::any_of(nouveaux.Hotes.begin(), nouveaux.Hotes.end(), [&hote](const std::string &n) {
            return n.size() == hote.size() && ::strncasecmp(n.c_str(), hote.c_str(), n.size()) == 0;
        });
        if (!meme && (hote.find('*') != std::string::npos ||
                      X509_check_host(nouveau, hote.data(), hote.size(), RechercheHote(servis), nullptr) != 1))
            perdus.push_back(hote);
    }
    for (size_t i = 0; i < servis.Adresses.size(); ++i) {
        const std::string &brute = servis.AdressesBrutes[i];
        if (X509_check_ip(nouveau, reinterpret_cast<const unsigned char *>(brute.data()), brute.size(), 0) != 1)
            perdus.push_back(servis.Adresses[i]);
    }
    return Liste(perdus);
}

std::string NomsCouverts(X509 *certificat)
{
    Noms noms = NomsServis(certificat);
    noms.Hotes.insert(noms.Hotes.end(), noms.Adresses.begin(), noms.Adresses.end());
    return Liste(noms.Hotes);
}

// What the verification found, the first fault of each kind.
struct Constat {
    int Code = X509_V_OK;
    int Profondeur = 0;
    Certificat Sujet;
};
struct Constats {
    Constat Chaine, Niveau, Expire, PasEncore, Autre;
};

Constat *Classer(Constats &constats, int code)
{
    switch (code) {
    case X509_V_ERR_CERT_HAS_EXPIRED:
        return &constats.Expire;
    case X509_V_ERR_CERT_NOT_YET_VALID:
        return &constats.PasEncore;
    case X509_V_ERR_EE_KEY_TOO_SMALL:
    case X509_V_ERR_CA_KEY_TOO_SMALL:
    case X509_V_ERR_CA_MD_TOO_WEAK:
        return &constats.Niveau;
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_CERT_UNTRUSTED:
    case X509_V_ERR_CERT_SIGNATURE_FAILURE:
        return &constats.Chaine;
    default:
        return &constats.Autre;
    }
}

int Noter(int correct, X509_STORE_CTX *contexte)
{
    if (correct == 0) {
        auto *constats = static_cast<Constats *>(X509_STORE_CTX_get_app_data(contexte));
        const int code = X509_STORE_CTX_get_error(contexte);
        Constat *c = Classer(*constats, code);
        if (c->Code == X509_V_OK) {
            c->Code = code;
            c->Profondeur = X509_STORE_CTX_get_error_depth(contexte);
            if (X509 *sujet = X509_STORE_CTX_get_current_cert(contexte); sujet != nullptr && X509_up_ref(sujet) == 1)
                c->Sujet.reset(sujet);
        }
    }
    return 1; // on to the end: every kind of fault is seen
}

// The chain verified up to `ancre`, as a client that trusts it alone.
Constats Verifier(const Chaine &nouveau, X509 *ancre, std::time_t maintenant)
{
    Constats constats;
    std::unique_ptr<X509_STORE, LibererMagasin> magasin(X509_STORE_new());
    std::unique_ptr<STACK_OF(X509), LibererPile> autres(sk_X509_new_null());
    std::unique_ptr<X509_STORE_CTX, LibererContexte> contexte(X509_STORE_CTX_new());
    bool pret = magasin && autres && contexte && X509_STORE_add_cert(magasin.get(), ancre) == 1;
    for (size_t i = 1; pret && i < nouveau.Tous.size(); ++i)
        pret = sk_X509_push(autres.get(), nouveau.Tous[i].get()) > 0;
    pret = pret && X509_STORE_CTX_init(contexte.get(), magasin.get(), nouveau.Tous[0].get(), autres.get()) == 1;
    if (!pret) {
        constats.Autre.Code = X509_V_ERR_OUT_OF_MEM;
        return constats;
    }
    X509_VERIFY_PARAM *parametres = X509_STORE_CTX_get0_param(contexte.get());
    // The anchor may be an intermediate: trusted as it is.
    X509_VERIFY_PARAM_set_flags(parametres, X509_V_FLAG_PARTIAL_CHAIN);
    X509_VERIFY_PARAM_set_time(parametres, maintenant);
    X509_VERIFY_PARAM_set_auth_level(parametres, NiveauSecurite);
    X509_STORE_CTX_set_purpose(contexte.get(), X509_PURPOSE_SSL_SERVER);
    X509_STORE_CTX_set_app_data(contexte.get(), &constats);
    X509_STORE_CTX_set_verify_cb(contexte.get(), Noter);
    if (X509_verify_cert(contexte.get()) != 1 && constats.Chaine.Code == X509_V_OK &&
        constats.Autre.Code == X509_V_OK && constats.Niveau.Code == X509_V_OK && constats.Expire.Code == X509_V_OK &&
        constats.PasEncore.Code == X509_V_OK)
        constats.Autre.Code = X509_STORE_CTX_get_error(contexte.get());
    return constats;
}

std::string DecrireNiveau(const Constat &c)
{
    if (!c.Sujet)
        return {};
    if (c.Code == X509_V_ERR_CA_MD_TOO_WEAK)
        return std::string("signature ") + OBJ_nid2ln(X509_get_signature_nid(c.Sujet.get()));
    EVP_PKEY *cle = X509_get0_pubkey(c.Sujet.get());
    if (cle == nullptr)
        return {};
    const int type = EVP_PKEY_get_base_id(cle);
    const char *nom = type == EVP_PKEY_RSA ? "RSA" : type == EVP_PKEY_DSA ? "DSA" : type == EVP_PKEY_EC ? "EC" : OBJ_nid2sn(type);
    return std::string("cl\xE9 ") + nom + " de " + std::to_string(EVP_PKEY_get_bits(cle)) + " bits";
}

AvisChaineTls Avis(AvisChaineTls::Cause cause, const Constat &c)
{
    AvisChaineTls avis;
    avis.Refus = cause;
    avis.Rang = static_cast<unsigned>(c.Profondeur);
    if (c.Sujet) {
        avis.Certificat = NomCommun(c.Sujet.get());
        if (cause == AvisChaineTls::Cause::Expire)
            avis.Date = Instant(X509_get0_notAfter(c.Sujet.get()));
        else if (cause == AvisChaineTls::Cause::PasEncoreValable)
            avis.Date = Instant(X509_get0_notBefore(c.Sujet.get()));
    }
    avis.Verification = X509_verify_cert_error_string(c.Code);
    return avis;
}

// What browsers verify of a chain's certificates, beyond the level: the
// hashes of their signatures, the least RSA key, the curves of EC keys
// (P-521 too: the server's own key is judged by the handshake, where
// browsers sign with P-256 and P-384 only).
constexpr int HachagesAdmis[] = {NID_sha256, NID_sha384, NID_sha512};
constexpr int SignaturesAdmises[] = {NID_sha256WithRSAEncryption, NID_sha384WithRSAEncryption,
                                     NID_sha512WithRSAEncryption, NID_ecdsa_with_SHA256,
                                     NID_ecdsa_with_SHA384, NID_ecdsa_with_SHA512};
constexpr int CourbesAdmises[] = {NID_X9_62_prime256v1, NID_secp384r1, NID_secp521r1};
constexpr int BitsRsaMin = 2048;
// Below these bits of security a signature is too weak (SHA-1, MD5), not
// only of a kind browsers do not verify: a hash gives half its size.
constexpr int BitsSecuriteMin = 112;
constexpr int BitsParOctet = 8;
constexpr int ParHachage = 2;
// The values of a PSS signature left out of its parameters.
constexpr long SelPssParDefaut = 20;
constexpr long FinPssUnique = 1;
// The TLS features that ask the server to staple the OCSP answer of its
// authority (status_request, status_request_v2), which the services do not.
constexpr std::pair<long, const char *> FonctionsAgrafage[] = {{5, "status_request"}, {17, "status_request_v2"}};

struct LibererParametresPss {
    void operator()(RSA_PSS_PARAMS *p) const { RSA_PSS_PARAMS_free(p); }
};
struct LibererAlgorithme {
    void operator()(X509_ALGOR *a) const { X509_ALGOR_free(a); }
};
struct LibererFonctions {
    void operator()(TLS_FEATURE *f) const { TLS_FEATURE_free(f); }
};

template <size_t N>
bool Parmi(const int (&admis)[N], int nid)
{
    return std::find(std::begin(admis), std::end(admis), nid) != std::end(admis);
}

std::string NomHachage(int nid)
{
    const char *nom = nid != NID_undef ? OBJ_nid2sn(nid) : nullptr;
    return nom != nullptr ? nom : "inconnu";
}

// The hash an algorithm identifier names (`parDefaut` when absent).
int Hachage(const X509_ALGOR *algorithme, int parDefaut)
{
    return algorithme != nullptr ? OBJ_obj2nid(algorithme->algorithm) : parDefaut;
}

// The parameters of an algorithm identifier, read as `type`; nullptr when
// it has none of that kind.
template <class T>
T *Parametres(const X509_ALGOR *algorithme, const ASN1_ITEM *type)
{
    if (algorithme == nullptr || algorithme->parameter == nullptr ||
        algorithme->parameter->type != V_ASN1_SEQUENCE)
        return nullptr;
    return static_cast<T *>(ASN1_item_unpack(algorithme->parameter->value.sequence, type));
}

// What keeps a signature in RSA-PSS from browsers, as told to the
// operator ("signature RSA-PSS en SHA-256 au sel de 222 octets"); empty
// when they verify it: a hash they admit, the MGF1 mask of that hash, a
// salt of the size of that hash.
std::string RefusPss(const X509_ALGOR *algorithme)
{
    const std::unique_ptr<RSA_PSS_PARAMS, LibererParametresPss> pss(
        Parametres<RSA_PSS_PARAMS>(algorithme, ASN1_ITEM_rptr(RSA_PSS_PARAMS)));
    if (!pss)
        return "signature RSA-PSS sans param\xE8tres lisibles";
    const int hachage = Hachage(pss->hashAlgorithm, NID_sha1);
    int masque = NID_sha1;
    if (pss->maskGenAlgorithm != nullptr) {
        const std::unique_ptr<X509_ALGOR, LibererAlgorithme> hachageMasque(
            Parametres<X509_ALGOR>(pss->maskGenAlgorithm, ASN1_ITEM_rptr(X509_ALGOR)));
        masque = OBJ_obj2nid(pss->maskGenAlgorithm->algorithm) == NID_mgf1 && hachageMasque
                     ? OBJ_obj2nid(hachageMasque->algorithm)
                     : NID_undef;
    }
    const long sel = pss->saltLength != nullptr ? ASN1_INTEGER_get(pss->saltLength) : SelPssParDefaut;
    const long fin = pss->trailerField != nullptr ? ASN1_INTEGER_get(pss->trailerField) : FinPssUnique;
    const std::string signature = "signature RSA-PSS en " + NomHachage(hachage);
    if (!Parmi(HachagesAdmis, hachage))
        return signature;
    if (masque != hachage)
        return signature + " au masque MGF1 en " + NomHachage(masque);
    const EVP_MD *md = EVP_get_digestbynid(hachage);
    if (md == nullptr || sel != EVP_MD_get_size(md))
        return signature + " au sel de " + std::to_string(sel) + " octets (et non " +
               std::to_string(md != nullptr ? EVP_MD_get_size(md) : 0) + ")";
    if (fin != FinPssUnique)
        return signature + " \xE0 la fin de signature " + std::to_string(fin);
    return {};
}

// A certificate's signature browsers do not verify: its cause (TropFaible
// for a hash too short, NonAdmis else) and what it is; Aucune when they
// verify it.
std::pair<AvisChaineTls::Cause, std::string> JugerSignature(X509 *certificat)
{
    using Cause = AvisChaineTls::Cause;
    const X509_ALGOR *algorithme = nullptr;
    X509_get0_signature(nullptr, &algorithme, certificat);
    const int nid = algorithme != nullptr ? OBJ_obj2nid(algorithme->algorithm) : NID_undef;
    if (Parmi(SignaturesAdmises, nid))
        return {Cause::Aucune, {}};
    if (nid == NID_rsassaPss) {
        std::string refus = RefusPss(algorithme);
        return {refus.empty() ? Cause::Aucune : Cause::NonAdmis, std::move(refus)};
    }
    int hachage = NID_undef, cle = NID_undef;
    const EVP_MD *md = OBJ_find_sigid_algs(nid, &hachage, &cle) == 1 ? EVP_get_digestbynid(hachage) : nullptr;
    const bool faible = md != nullptr && EVP_MD_get_size(md) * BitsParOctet / ParHachage < BitsSecuriteMin;
    const char *nom = nid != NID_undef ? OBJ_nid2ln(nid) : nullptr;
    return {faible ? Cause::TropFaible : Cause::NonAdmis, std::string("signature ") + (nom != nullptr ? nom : "inconnue")};
}

// The kind of a key as the operator is told it ("RSA", "EC P-256", "Ed25519").
std::string NomCle(EVP_PKEY *cle)
{
    switch (EVP_PKEY_get_base_id(cle)) {
    case EVP_PKEY_RSA:
        return "RSA";
    case EVP_PKEY_RSA_PSS:
        return "RSA-PSS";
    case EVP_PKEY_DSA:
        return "DSA";
    case EVP_PKEY_ED25519:
        return "Ed25519";
    case EVP_PKEY_ED448:
        return "Ed448";
    case EVP_PKEY_EC: {
        char courbe[TailleNom] = {};
        size_t taille = 0;
        if (EVP_PKEY_get_group_name(cle, courbe, sizeof courbe, &taille) != 1)
            return "EC";
        const int nid = OBJ_sn2nid(courbe);
        const char *nist = nid != NID_undef ? EC_curve_nid2nist(nid) : nullptr;
        return std::string("EC ") + (nist != nullptr ? nist : courbe);
    }
    default:
        break;
    }
    const char *nom = OBJ_nid2sn(EVP_PKEY_get_base_id(cle));
    return nom != nullptr ? nom : "d'un type inconnu";
}

// The key of an issuer of the chain that browsers do not verify with:
// its cause and what it is; Aucune when they do.
std::pair<AvisChaineTls::Cause, std::string> JugerCle(X509 *certificat)
{
    using Cause = AvisChaineTls::Cause;
    EVP_PKEY *cle = X509_get0_pubkey(certificat);
    if (cle == nullptr)
        return {Cause::NonAdmis, "cl\xE9 illisible"};
    const std::string nom = "cl\xE9 " + NomCle(cle);
    switch (EVP_PKEY_get_base_id(cle)) {
    case EVP_PKEY_RSA:
        if (EVP_PKEY_get_bits(cle) < BitsRsaMin)
            return {Cause::TropFaible, nom + " de " + std::to_string(EVP_PKEY_get_bits(cle)) + " bits"};
        return {Cause::Aucune, {}};
    case EVP_PKEY_EC: {
        char courbe[TailleNom] = {};
        size_t taille = 0;
        if (EVP_PKEY_get_group_name(cle, courbe, sizeof courbe, &taille) == 1 && Parmi(CourbesAdmises, OBJ_sn2nid(courbe)))
            return {Cause::Aucune, {}};
        return {Cause::NonAdmis, nom};
    }
    default:
        return {Cause::NonAdmis, nom};
    }
}

// The first certificate of the new chain, from its top down, whose
// signature or key browsers do not verify (the signature a certificate
// puts on itself excepted, the server's own key left to the handshake);
// Aucune when there is none.
AvisChaineTls AlgorithmesNonAdmis(const Chaine &nouveau)
{
    AvisChaineTls avis;
    for (size_t rang = nouveau.Longueur; rang-- > 0;) {
        X509 *certificat = nouveau.Tous[rang].get();
        std::pair<AvisChaineTls::Cause, std::string> refus{AvisChaineTls::Cause::Aucune, {}};
        if (!AEmis(certificat, certificat))
            refus = JugerSignature(certificat);
        if (refus.first == AvisChaineTls::Cause::Aucune && rang > 0)
            refus = JugerCle(certificat);
        if (refus.first != AvisChaineTls::Cause::Aucune) {
            avis.Refus = refus.first;
            avis.Detail = std::move(refus.second);
            avis.Rang = static_cast<unsigned>(rang);
            avis.Certificat = NomCommun(certificat);
            return avis;
        }
    }
    return avis;
}

// The features a server's certificate asks of the server that the services
// do not give (OCSP stapling), comma separated; empty when none.
std::string FonctionsNonAssurees(X509 *serveur)
{
    int critique = -1;
    const std::unique_ptr<TLS_FEATURE, LibererFonctions> fonctions(
        static_cast<TLS_FEATURE *>(X509_get_ext_d2i(serveur, NID_tlsfeature, &critique, nullptr)));
    if (!fonctions)
        return critique == -1 ? std::string() : std::string("TLS Feature illisible");
    std::vector<std::string> noms;
    for (int i = 0; i < sk_ASN1_INTEGER_num(fonctions.get()); ++i) {
        const long fonction = ASN1_INTEGER_get(sk_ASN1_INTEGER_value(fonctions.get(), i));
        for (const auto &[numero, nom] : FonctionsAgrafage)
            if (fonction == numero)
                noms.emplace_back(nom);
    }
    return Liste(noms);
}

// The trust anchor of the chain in use: its top when it signed itself, else
// a certificate of either file that holds the key that signed that top;
// nullptr when none does.
X509 *Ancre(const Chaine &enUsage, const Chaine &nouveau)
{
    X509 *sommet = enUsage.Sommet();
    if (AEmis(sommet, sommet))
        return sommet;
    for (const Chaine *c : {&nouveau, &enUsage})
        for (const Certificat &candidat : c->Tous)
            if (AEmis(candidat.get(), sommet))
                return candidat.get();
    return nullptr;
}

std::string Der(X509 *certificat)
{
    unsigned char *der = nullptr;
    const int taille = i2d_X509(certificat, &der);
    if (taille <= 0)
        return {};
    std::string texte(reinterpret_cast<const char *>(der), static_cast<size_t>(taille));
    OPENSSL_free(der);
    return texte;
}

// The authority that issued a certificate, by its name.
std::string NomEmetteur(X509 *certificat) { return NomLisible(X509_get_issuer_name(certificat)); }

// The usages a key usage extension gives, by their names, comma separated.
std::string Usages(uint32_t usages)
{
    constexpr std::pair<uint32_t, const char *> Noms[] = {
        {KU_DIGITAL_SIGNATURE, "digitalSignature"}, {KU_NON_REPUDIATION, "nonRepudiation"},
        {KU_KEY_ENCIPHERMENT, "keyEncipherment"},   {KU_DATA_ENCIPHERMENT, "dataEncipherment"},
        {KU_KEY_AGREEMENT, "keyAgreement"},         {KU_KEY_CERT_SIGN, "keyCertSign"},
        {KU_CRL_SIGN, "cRLSign"},                   {KU_ENCIPHER_ONLY, "encipherOnly"},
        {KU_DECIPHER_ONLY, "decipherOnly"}};
    std::string texte;
    for (const auto &[bit, nom] : Noms)
        if ((usages & bit) != 0)
            texte += (texte.empty() ? "" : ", ") + std::string(nom);
    return texte.empty() ? "aucun" : texte;
}

// The kind of a server's key when browsers do not sign with it ("Ed25519",
// "EC P-521"); empty for RSA and the curves P-256 and P-384.
std::string CleNonNavigateurs(X509 *certificat)
{
    EVP_PKEY *cle = X509_get0_pubkey(certificat);
    if (cle == nullptr)
        return {};
    switch (EVP_PKEY_get_base_id(cle)) {
    case EVP_PKEY_RSA:
        return {};
    case EVP_PKEY_EC: {
        char courbe[TailleNom] = {};
        size_t taille = 0;
        if (EVP_PKEY_get_group_name(cle, courbe, sizeof courbe, &taille) == 1) {
            const int nid = OBJ_sn2nid(courbe);
            if (nid == NID_X9_62_prime256v1 || nid == NID_secp384r1)
                return {};
        }
        break;
    }
    default:
        break;
    }
    return NomCle(cle);
}

// A name the one in use answers to, as a client asks for it: a wildcard
// as one of the names it covers.
std::string NomDemande(const std::string &hote)
{
    std::string nom = hote;
    if (const size_t joker = nom.find('*'); joker != std::string::npos)
        nom.replace(joker, 1, "www");
    return nom;
}

// What a failed handshake says, and what the server's certificate explains of it.
AvisChaineTls AvisPoignee(const IssuePoigneeTls &issue, X509 *serveur, const std::string &nom)
{
    using Cause = AvisChaineTls::Cause;
    AvisChaineTls avis;
    avis.Nom = Utf8VersLatin1(nom);
    avis.Certificat = NomCommun(serveur);
    avis.Verification = !issue.Serveur.empty() ? "serveur : " + issue.Serveur : "client : " + issue.Client;
    if ((X509_get_extension_flags(serveur) & EXFLAG_KUSAGE) != 0 &&
        (X509_get_key_usage(serveur) & KU_DIGITAL_SIGNATURE) == 0) {
        avis.Refus = Cause::UsageCle;
        avis.Detail = Usages(X509_get_key_usage(serveur));
    } else if (const std::string cle = CleNonNavigateurs(serveur); !cle.empty()) {
        avis.Refus = Cause::TypeCle;
        avis.Detail = "cl\xE9 " + cle;
    } else {
        avis.Refus = Cause::Poignee;
    }
    return avis;
}

// The handshakes of the new pair with a client that trusts `confiance`,
// one for each name the one in use answers to (one without a name when it
// answers to none): the first that fails, or nothing.
AvisChaineTls Poignees(const TCertificatTls &nouveau, X509 *serveur, X509 *servi, X509 *confiance,
                       std::time_t maintenant)
{
    const Noms noms = NomsServis(servi);
    DemandePoigneeTls demande;
    demande.Ancre = Der(confiance);
    demande.Instant = maintenant;
    demande.NomCommunAdmis = noms.DuNomCommun;
    std::vector<std::string> demandes;
    for (const std::string &hote : noms.Hotes)
        demandes.push_back(NomDemande(hote));
    demandes.insert(demandes.end(), noms.Adresses.begin(), noms.Adresses.end());
    if (demandes.empty())
        demandes.emplace_back();
    for (const std::string &nom : demandes) {
        demande.Nom = nom;
        if (const IssuePoigneeTls issue = EssayerPoigneeTls(nouveau, demande); !issue.Reussie)
            return AvisPoignee(issue, serveur, nom);
    }
    return {};
}

} // namespace

AvisChaineTls ComparerChainesTls(const TCertificatTls &nouveau, const TCertificatTls &servi, std::time_t maintenant)
{
    using Cause = AvisChaineTls::Cause;
    const std::optional<Chaine> lu = Lire(nouveau), enUsage = Lire(servi);
    if (!lu || !enUsage) {
        AvisChaineTls avis;
        avis.Refus = Cause::Invalide;
        avis.Verification = "unreadable certificate";
        return avis;
    }
    const bool serviValable = std::all_of(enUsage->Tous.begin(), enUsage->Tous.begin() + static_cast<long>(enUsage->Longueur),
                                          [maintenant](const Certificat &c) { return ValableA(c.get(), maintenant); });
    Constats constats;
    // What the handshakes' client trusts; the top of the new chain when no
    // file holds the authority, whose link to it is then told.
    X509 *confiance = lu->Sommet();
    bool nonRelie = false;
    if (!serviValable) {
        // Nothing to keep: valid up to the authority it leads to itself.
        constats = Verifier(*lu, confiance, maintenant);
    } else if (X509 *ancre = Ancre(*enUsage, *lu)) {
        confiance = ancre;
        constats = Verifier(*lu, ancre, maintenant);
    } else {
        // The key that signed the top of the one in use is in neither file:
        // the new chain must lead to that same certificate, or to one that
        // names the same issuing key by its identifier, and the same
        // issuer. Nothing here can verify that link: told when the top is
        // neither the one in use nor of its key.
        X509 *sommet = enUsage->Sommet(), *autre = lu->Sommet();
        const std::string identifiant = IdentifiantEmetteur(sommet);
        const bool memeEmetteur =
            X509_cmp(autre, sommet) == 0 ||
            (!identifiant.empty() && IdentifiantEmetteur(autre) == identifiant && !AEmis(autre, autre) &&
             X509_NAME_cmp(X509_get_issuer_name(autre), X509_get_issuer_name(sommet)) == 0);
        constats = Verifier(*lu, autre, maintenant);
        nonRelie = X509_cmp(autre, sommet) != 0 && EVP_PKEY_eq(X509_get0_pubkey(autre), X509_get0_pubkey(sommet)) != 1;
        if (!memeEmetteur) {
            constats.Chaine.Code = X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY;
            constats.Chaine.Profondeur = static_cast<int>(lu->Longueur) - 1;
            if (X509_up_ref(autre) == 1)
                constats.Chaine.Sujet.reset(autre);
        }
    }
    if (constats.Chaine.Code != X509_V_OK)
        return Avis(Cause::AutreAutorite, constats.Chaine);
    if (constats.Autre.Code != X509_V_OK)
        return Avis(Cause::Invalide, constats.Autre);
    if (constats.Niveau.Code != X509_V_OK) {
        AvisChaineTls avis = Avis(Cause::TropFaible, constats.Niveau);
        avis.Detail = DecrireNiveau(constats.Niveau);
        return avis;
    }
    if (AvisChaineTls avis = AlgorithmesNonAdmis(*lu); avis.Refus != Cause::Aucune)
        return avis;
    if (std::string perdus = NomsNonCouverts(lu->Tous[0].get(), enUsage->Tous[0].get()); !perdus.empty()) {
        AvisChaineTls avis;
        avis.Refus = Cause::NomsPerdus;
        avis.Certificat = NomCommun(lu->Tous[0].get());
        avis.Detail = std::move(perdus);
        avis.NomsNouveaux = NomsCouverts(lu->Tous[0].get());
        return avis;
    }
    if (constats.Expire.Code != X509_V_OK)
        return Avis(Cause::Expire, constats.Expire);
    if (constats.PasEncore.Code != X509_V_OK)
        return Avis(Cause::PasEncoreValable, constats.PasEncore);
    if (std::string fonctions = FonctionsNonAssurees(lu->Tous[0].get()); !fonctions.empty()) {
        AvisChaineTls avis;
        avis.Refus = Cause::Agrafage;
        avis.Certificat = NomCommun(lu->Tous[0].get());
        avis.Detail = std::move(fonctions);
        return avis;
    }
    AvisChaineTls avis = Poignees(nouveau, lu->Tous[0].get(), enUsage->Tous[0].get(), confiance, maintenant);
    if (avis.Refus == Cause::Aucune && nonRelie) {
        avis.Rang = static_cast<unsigned>(lu->Longueur) - 1;
        avis.NonRelie = NomCommun(confiance);
        avis.AutoriteNonVerifiee = NomEmetteur(confiance);
    }
    return avis;
}
