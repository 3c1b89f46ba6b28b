// The handshake a pair is put through before it is served: it ends for the
// keys browsers sign with, for a name and an address the certificate
// names, under the authority the client trusts (a root, or an intermediate
// trusted as it is); it fails, and says which end failed and why, for a
// key browsers do not sign with, a key usage that does not allow signing,
// a name the certificate does not give, another authority, and a
// certificate ended at the client's clock.
#include "http/tls/PoigneeTls.h"

#include "http/tls/AideTestsTls.h"
#include "http/tls/CertificatTls.h"
#include "testing/RepertoireTemporaire.h"

#include <gtest/gtest.h>

#include <openssl/x509_vfy.h>

#include <filesystem>
#include <string>

namespace {

// Seconds, the unit of the clock values it is added to: 61 * Jour moves the client's clock 5270400
// seconds ahead.
constexpr std::time_t Jour = 86400;

// The DER of the first certificate of a PEM text.
std::string Der(const std::string &pem)
{
    // The BIO reads straight from the memory of pem without copying it, so pem must stay alive and
    // unchanged until BIO_free.
    BIO *lecture = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    // Reading stops after the first certificate block, and gives null when there is none.
    X509 *x = PEM_read_bio_X509(lecture, nullptr, nullptr, nullptr);
    BIO_free(lecture);
    // Must start as null: i2d_X509 then allocates the buffer itself, which is why OPENSSL_free
    // releases it below. With a non-null pointer it would write to that address instead.
    unsigned char *der = nullptr;
    const int taille = x != nullptr ? i2d_X509(x, &der) : 0;
    // A failed read or encoding gives a size of 0 or less, and so an empty text; without the test,
    // a negative size would turn into a huge size_t.
    std::string texte(reinterpret_cast<const char *>(der), taille > 0 ? static_cast<size_t>(taille) : 0);
    OPENSSL_free(der);
    X509_free(x);
    return texte;
}

// Signs one certificate per situation, then runs a full handshake for each row of a table and
// compares which end failed and with what verification error. The name alone can decide a row:
// "nom-commun" has only an IP address in its subjectAltName, so "ent.ecole.fr" fails with a host
// name mismatch until NomCommunAdmis lets the client look in the common name.
TEST(PoigneeTls, EndsOnlyWhereBrowsersWouldShakeHands)
{
    RepertoireTemporaire repertoire;
    const std::string d = repertoire.Chemin(), autre = repertoire / "autre";
    std::filesystem::create_directory(autre);
    const std::string noms = "DNS:ent.ecole.fr,IP:127.0.0.1";
    using aide_http::CreerCertificatSigne;
    // The order matters, as && stops at the first failure: the authority comes first, then the
    // intermediate it signs, then the certificates signed by "intermediaire".
    ASSERT_TRUE(aide_http::CreerAutorite(d) && aide_http::CreerAutorite(autre) &&
                CreerCertificatSigne(d, "intermediaire", "Intermediaire-essai", 30, "autorite", true) &&
                CreerCertificatSigne(d, "p256", "ecole-p256", 60, "intermediaire", false, noms) &&
                CreerCertificatSigne(d, "p384", "ecole-p384", 60, "intermediaire", false, noms,
                                     "ec -pkeyopt ec_paramgen_curve:P-384") &&
                CreerCertificatSigne(d, "rsa", "ecole-rsa", 60, "intermediaire", false, noms, "rsa:2048",
                                     "digitalSignature,keyEncipherment") &&
                CreerCertificatSigne(d, "p521", "ecole-p521", 60, "intermediaire", false, noms,
                                     "ec -pkeyopt ec_paramgen_curve:P-521") &&
                CreerCertificatSigne(d, "ed25519", "ecole-ed25519", 60, "intermediaire", false, noms, "ed25519") &&
                CreerCertificatSigne(d, "pss", "ecole-pss", 60, "intermediaire", false, noms,
                                     "rsa-pss -pkeyopt rsa_keygen_bits:2048") &&
                CreerCertificatSigne(d, "chiffrement", "ecole-chiffrement", 60, "intermediaire", false, noms,
                                     "rsa:2048", "keyEncipherment") &&
                CreerCertificatSigne(d, "accord", "ecole-accord", 60, "intermediaire", false, noms,
                                     "ec -pkeyopt ec_paramgen_curve:P-256", "keyAgreement") &&
                CreerCertificatSigne(d, "non-repudiation", "ecole-nr", 60, "intermediaire", false, noms,
                                     "ec -pkeyopt ec_paramgen_curve:P-256", "nonRepudiation") &&
                CreerCertificatSigne(d, "nom-commun", "ent.ecole.fr", 60, "intermediaire", false, "IP:127.0.0.1"));
    // EXPECT and not ASSERT, because a fatal assertion needs a function returning void; an
    // unreadable file is reported by its name and the test goes on with the text as it is.
    const auto lu = [&repertoire](const std::string &nom) {
        std::string texte;
        EXPECT_TRUE(LireFichier(repertoire / nom, texte)) << nom;
        return texte;
    };
    // Trust anchors go to the client as DER, whereas the pairs below are read as PEM.
    const std::string racine = Der(lu("autorite.pem")), intermediaire = Der(lu("intermediaire.pem")),
                      autreRacine = Der(lu("autre/autorite.pem"));
    const std::time_t maintenant = std::time(nullptr);
    // Rows leave out trailing fields that keep their defaults. Where the server fails,
    // Verification stays X509_V_OK: the loop of EssayerPoigneeTls stops on the server's turn,
    // before the client has judged a certificate.
    const struct {
        const char *Cas;
        const char *Paire;
        std::string Ancre, Nom;
        bool Reussie;
        bool ServeurEchoue = false; // else the client
        int Verification = X509_V_OK;
        bool NomCommunAdmis = false;
        std::time_t Instant = 0; // from now
    } cas[] = {
        {"P-256, its host name", "p256", racine, "ent.ecole.fr", true},
        {"P-256, its address", "p256", racine, "127.0.0.1", true},
        {"P-256, no name asked", "p256", racine, "", true},
        {"P-384", "p384", racine, "ent.ecole.fr", true},
        {"RSA", "rsa", racine, "ent.ecole.fr", true},
        {"the intermediate trusted as it is", "p256", intermediaire, "ent.ecole.fr", true},
        {"P-521", "p521", racine, "ent.ecole.fr", false, true},
        {"Ed25519", "ed25519", racine, "ent.ecole.fr", false, true},
        {"RSA-PSS", "pss", racine, "ent.ecole.fr", false, true},
        {"RSA for key encipherment only", "chiffrement", racine, "ent.ecole.fr", false, true},
        {"EC for key agreement only", "accord", racine, "ent.ecole.fr", false, true},
        {"EC for non-repudiation only", "non-repudiation", racine, "ent.ecole.fr", false, true},
        {"another host name", "p256", racine, "autre.ecole.fr", false, false, X509_V_ERR_HOSTNAME_MISMATCH},
        {"another address", "p256", racine, "10.0.0.5", false, false, X509_V_ERR_IP_ADDRESS_MISMATCH},
        {"a host name in the common name only", "nom-commun", racine, "ent.ecole.fr", false, false,
         X509_V_ERR_HOSTNAME_MISMATCH},
        {"a host name in the common name, as the one in use gave it", "nom-commun", racine, "ent.ecole.fr", true, false,
         X509_V_OK, true},
        {"another authority of the same name", "p256", autreRacine, "ent.ecole.fr", false, false,
         X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY},
        {"ended at the client's clock", "p256", racine, "ent.ecole.fr", false, false, X509_V_ERR_CERT_HAS_EXPIRED, false,
         61 * Jour},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Cas);
        TCertificatTls::Defaut defaut;
        // The served certificate comes first and the intermediate after it: a client that trusts
        // only the root needs the intermediate to build the chain.
        const auto paire = TCertificatTls::Lire(lu(std::string(c.Paire) + ".pem") + lu("intermediaire.pem"),
                                                lu(std::string(c.Paire) + "-cle.pem"), defaut);
        // Fatal, since paire is dereferenced below; the remaining rows are then not run.
        ASSERT_TRUE(paire) << static_cast<int>(defaut);
        DemandePoigneeTls demande;
        demande.Ancre = c.Ancre;
        demande.Nom = c.Nom;
        demande.NomCommunAdmis = c.NomCommunAdmis;
        // Must be set for every row: the default of 0 is 1970, before these certificates become
        // valid.
        demande.Instant = maintenant + c.Instant;
        const IssuePoigneeTls issue = EssayerPoigneeTls(*paire, demande);
        EXPECT_EQ(issue.Reussie, c.Reussie) << issue.Serveur << issue.Client;
        EXPECT_EQ(issue.Verification, c.Verification) << issue.Client;
        if (c.Reussie) {
            // Joining the two texts checks at once that neither end reported a failure.
            EXPECT_EQ(issue.Serveur + issue.Client, "");
            continue;
        }
        // Only the end that failed first speaks.
        EXPECT_EQ(issue.Serveur.empty(), !c.ServeurEchoue) << issue.Serveur;
        EXPECT_EQ(issue.Client.empty(), c.ServeurEchoue) << issue.Client;
        // Only verification errors have their wording compared; for a failure of the server, the
        // checks above ask just that it said something and that the client stayed silent.
        if (c.Verification != X509_V_OK) {
            EXPECT_EQ(issue.Client, X509_verify_cert_error_string(c.Verification));
        }
    }
}

} // namespace
