// A chain read to replace the one in use, compared as a client that trusts
// the one in use checks it: the renewals such a client accepts (another
// certificate, intermediate or key of the same authority, the root added
// or left out), and each one it refuses, by its cause and the certificate
// at fault, the rules first, then the handshakes browsers would make with
// it; and, when the root is in neither file, the link that could not be
// checked. Every certificate of a renewal, up to its top even when the
// root is left out, judged by what browsers verify: how it is signed, its
// key, and what the server's asks of the server.
#include "http/tls/ConfianceTls.h"

#include "http/tls/AideTestsTls.h"
#include "http/tls/CertificatTls.h"
#include "testing/RepertoireTemporaire.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using Cause = AvisChaineTls::Cause;
// One day in seconds, the unit the tables count their clock in: a row that says 61 moves the
// instant given to ComparerChainesTls by 61 * 86400 = 5270400 seconds.
constexpr std::time_t Jour = 86400;

// In one directory: the test authority "autorite" (Autorite-essai), its
// intermediates "intermediaire" (Intermediaire-essai) and "intermediaire2",
// another authority of the same names but of other keys in "autre/", and
// in "copie/" one that also gives itself the key identifier of the test
// authority.
struct Certificats {
    // Declared before Prets and used by the constructor's body, by Lu and by Paire: names given to
    // those two are relative to it, so "autre/a" reaches the second authority.
    RepertoireTemporaire repertoire;
    // Stays false unless the whole chain of creations succeeded, so a test must assert it before
    // it reads a file: otherwise a failed creation would show up as an unrelated reading error.
    bool Prets = false;

    // Makes the files once for the whole table. A row then only chooses which ones to join, and
    // two rows that name the same file compare the same key.
    Certificats()
    {
        const std::string d = repertoire.Chemin(), autre = repertoire / "autre";
        const std::string dns = "DNS:ent.ecole.fr,DNS:*.ecole.fr";
        // The subdirectories are made before the creations that write into them. They let files of
        // one name, such as "intermediaire.pem", exist once for each authority without overwriting
        // one another.
        std::filesystem::create_directory(autre);
        std::filesystem::create_directory(repertoire / "propre");
        std::filesystem::create_directory(repertoire / "propre2");
        const std::string copie = repertoire / "copie";
        std::filesystem::create_directory(copie);
        // Not just the name of a kind of key: the string carries the openssl option that picks the
        // curve, since "ec" alone does not say which one.
        const std::string p256 = "ec -pkeyopt ec_paramgen_curve:P-256";
        using aide_http::CreerCertificatSigne;
        // The order matters: && runs from left to right and stops at the first failure, and a
        // signer must exist before what it signs. The number after the common name is the validity
        // in days; CreerCertificatDate takes the start first, so "intermediaire-fini" begins at
        // -32 and lasts 30, which ends it at -2. The lifetimes are chosen for the clocks of the
        // table: "a" (60) has ended at day 61 while "a3" (120) has not. The authority of "copie"
        // comes late because it reads the key identifier from "autorite.pem".
        Prets = aide_http::CreerAutorite(d) &&
                CreerCertificatSigne(d, "intermediaire", "Intermediaire-essai", 30, "autorite", true) &&
                CreerCertificatSigne(d, "intermediaire2", "Intermediaire-essai-2", 30, "autorite", true) &&
                CreerCertificatSigne(d, "a", "ecole-a", 60, "intermediaire") &&
                CreerCertificatSigne(d, "a2", "ecole-a2", 60, "intermediaire") &&
                CreerCertificatSigne(d, "a-i2", "ecole-a-i2", 60, "intermediaire2") &&
                CreerCertificatSigne(d, "b", "ecole-b", 90) && CreerCertificatSigne(d, "c", "ecole-c", 10) &&
                CreerCertificatSigne(d, "faux", "Faux-intermediaire", 30) &&
                CreerCertificatSigne(d, "par-faux", "ecole-par-faux", 30, "faux") &&
                CreerCertificatSigne(d, "hote", "ecole-hote", 60, "intermediaire", false, "IP:10.0.0.5") &&
                CreerCertificatSigne(d, "rsa1024", "ecole-rsa1024", 60, "intermediaire", false, "IP:127.0.0.1",
                                     "rsa:1024") &&
                CreerCertificatSigne(d, "b1024", "ecole-b1024", 60, "autorite", false, "IP:127.0.0.1", "rsa:1024") &&
                CreerCertificatSigne(d, "rsa2048", "ecole-rsa2048", 60, "intermediaire", false, "IP:127.0.0.1",
                                     "rsa:2048") &&
                CreerCertificatSigne(d, "dns", "ent.ecole.fr", 60, "intermediaire", false, dns) &&
                CreerCertificatSigne(d, "dns-inverse", "ecole", 60, "intermediaire", false,
                                     "DNS:*.ECOLE.fr,DNS:ent.ecole.fr") &&
                CreerCertificatSigne(d, "dns-seul", "ent.ecole.fr", 60, "intermediaire", false, "DNS:ent.ecole.fr") &&
                CreerCertificatSigne(d, "cn", "ecole.fr", 60, "intermediaire", false, "") &&
                CreerCertificatSigne(d, "cn-san", "ecole", 60, "intermediaire", false, "DNS:ecole.fr") &&
                aide_http::CreerCertificatDate(d, "a3", "ecole-a3", 0, 120, "intermediaire") &&
                aide_http::CreerCertificatDate(d, "futur", "ecole-futur", 2, 60, "intermediaire") &&
                aide_http::CreerCertificatDate(d, "intermediaire-fini", "Intermediaire-fini", -32, 30, "autorite",
                                               true) &&
                aide_http::CreerCertificatDate(d, "a-fini", "ecole-a-fini", 0, 60, "intermediaire-fini") &&
                aide_http::CreerAutorite(autre) &&
                CreerCertificatSigne(autre, "intermediaire", "Intermediaire-essai", 30, "autorite", true) &&
                CreerCertificatSigne(autre, "a", "ecole-a", 60, "intermediaire") &&
                aide_http::CreerCertificat(repertoire / "propre") && aide_http::CreerCertificat(repertoire / "propre2") &&
                // Keys and key usages browsers do not sign with.
                CreerCertificatSigne(d, "chiffrement", "ecole-chiffrement", 60, "intermediaire", false, "IP:127.0.0.1",
                                     "rsa:2048", "keyEncipherment") &&
                CreerCertificatSigne(d, "accord", "ecole-accord", 60, "intermediaire", false, "IP:127.0.0.1", p256,
                                     "keyAgreement") &&
                CreerCertificatSigne(d, "ed25519", "ecole-ed25519", 120, "intermediaire", false, "IP:127.0.0.1",
                                     "ed25519") &&
                CreerCertificatSigne(d, "p521", "ecole-p521", 60, "intermediaire", false, "IP:127.0.0.1",
                                     "ec -pkeyopt ec_paramgen_curve:P-521") &&
                CreerCertificatSigne(d, "pss", "ecole-pss", 60, "intermediaire", false, "IP:127.0.0.1",
                                     "rsa-pss -pkeyopt rsa_keygen_bits:2048") &&
                // A host name left to the common name, an address in the subjectAltName.
                CreerCertificatSigne(d, "ip-cn", "ent.ecole.fr", 60, "intermediaire", false, "IP:127.0.0.1") &&
                aide_http::CreerAutorite(copie, aide_http::IdentifiantCle(Lu("autorite.pem"))) &&
                CreerCertificatSigne(copie, "intermediaire", "Intermediaire-essai", 30, "autorite", true) &&
                CreerCertificatSigne(copie, "a", "ecole-a", 60, "intermediaire");
    }
    // Gives the PEM text of a file of the directory. Chains are built by joining such texts, so
    // the callers decide which certificates a pair holds and in what order.
    std::string Lu(const std::string &nom) const
    {
        // The check is an EXPECT because a googletest ASSERT returns without a value, which a
        // function returning a string cannot do. After a failure the text goes back as it is and
        // the test carries on to its own assertions.
        std::string texte;
        EXPECT_TRUE(LireFichier(repertoire / nom, texte)) << nom;
        return texte;
    }
    // The pair of the server's certificate `nom` (its key "<nom>-cle.pem")
    // followed by the certificates `suite`.
    std::shared_ptr<const TCertificatTls> Paire(const std::string &nom, const std::string &suite = "") const
    {
        // Filled in by Lire with the reason a pair was refused; it is compared below so that a bad
        // test file is told by its reason and not just by a null pointer.
        TCertificatTls::Defaut defaut;
        // Self-signed pairs keep their key beside them under the fixed name "cle": for
        // "propre/certificat" the last slash is at 6, so the first 7 characters "propre/" are kept
        // and "cle" is added. Other names take the suffix, "autre/a" giving "autre/a-cle". Without
        // a slash, npos + 1 wraps to 0 and the prefix is empty.
        const std::string cle = nom.ends_with("certificat") ? nom.substr(0, nom.rfind('/') + 1) + "cle" : nom + "-cle";
        // The server's certificate comes first and the suite after it, which is what makes rank 0
        // the server's, 1 its issuer's and so on in the verdicts the tables expect.
        auto paire = TCertificatTls::Lire(Lu(nom + ".pem") + suite, Lu(cle + ".pem"), defaut);
        // Does not stop the test: the pair is returned even when it is null, so callers must check
        // the pointer before they dereference it.
        EXPECT_EQ(defaut, TCertificatTls::Defaut::Aucun) << nom;
        return paire;
    }
};

// Each row compares one renewal with one pair in use and states the whole verdict expected. The
// pairs vary one thing at a time (key, names, dates, authority, root present or not), so a failing
// row points at one rule.
TEST(ConfianceTls, ARenewalIsAcceptedOnlyWhereTheClientsOfTheOneInUseAcceptIt)
{
    const Certificats c;
    // Stops here when a file is lacking, since nearly everything below reads one.
    ASSERT_TRUE(c.Prets);
    const std::string i1 = c.Lu("intermediaire.pem"), i2 = c.Lu("intermediaire2.pem"), racine = c.Lu("autorite.pem");
    // The same common names as the first authority's but other keys: a comparison by name alone
    // would accept these, so the rows that use them prove that the key decides.
    const std::string autreI1 = c.Lu("autre/intermediaire.pem"), autreRacine = c.Lu("autre/autorite.pem");
    // Its authority also repeats the first one's key identifier. Nothing then tells the two apart
    // unless a file holds the real root: with enUsage the renewal is accepted with its link told
    // as not verified, with enUsageAvecRacine it is refused at rank 1.
    const std::string copieI1 = c.Lu("copie/intermediaire.pem");
    // The same server's certificate twice, without and with the root. The pair matters because the
    // root's key is what lets a link be verified: "a-i2" with its intermediate is accepted against
    // both, but leaves a NonRelie only against the first.
    const auto enUsage = c.Paire("a", i1), enUsageAvecRacine = c.Paire("a", i1 + racine);
    // The other pairs in use: one that signed itself and so is its own anchor, one with two host
    // names of which one is a wildcard, and one without a subjectAltName, whose common name
    // "ecole.fr" is then the name to keep.
    const auto propre = c.Paire("propre/certificat"), dns = c.Paire("dns", i1), cn = c.Paire("cn", i1);
    ASSERT_TRUE(enUsage && enUsageAvecRacine && propre && dns && cn);
    // Rows are filled by position and leave out the trailing fields that keep their defaults, so a
    // new field belongs at the end. Servi comes before Nouveau here, the reverse of the order
    // ComparerChainesTls takes them in.
    const struct {
        const char *Cas;
        std::shared_ptr<const TCertificatTls> Servi, Nouveau;
        Cause Attendu;
        unsigned Rang = 0;      // the certificate at fault
        std::string Detail = {}; // the names lost, the weak key, the key usages, the kind of key
        // Day 20 is past the 10 days of "c" but within the 60 of "a", so only the new certificate
        // has ended. Day 61 is past "a" and also past the 30 days of its intermediate, which is
        // why "a3" and "ed25519" (120 days) are given without it there. The row with the weak key
        // keeps the intermediate and still expects TropFaible, not Expire.
        double Jours = 0;        // the clock, from now
        std::string NonRelie = {}; // accepted: the intermediate whose link to its authority was not checked
    } cas[] = {
        // Accepted.
        {"another certificate of the same intermediate", enUsage, c.Paire("a2", i1), Cause::Aucune},
        {"the root added", enUsage, c.Paire("a2", i1 + racine), Cause::Aucune},
        {"the root left out", enUsageAvecRacine, c.Paire("a2", i1), Cause::Aucune},
        {"another intermediate of the same authority", enUsage, c.Paire("a-i2", i2), Cause::Aucune, 0, "", 0,
         "Intermediaire-essai-2"},
        {"an authority's copy of the same name and key identifier, the root in neither file", enUsage,
         c.Paire("copie/a", copieI1), Cause::Aucune, 0, "", 0, "Intermediaire-essai"},
        {"another intermediate, the root added", enUsage, c.Paire("a-i2", i2 + racine), Cause::Aucune},
        {"another intermediate, the root in use", enUsageAvecRacine, c.Paire("a-i2", i2), Cause::Aucune},
        {"issued by the root itself", enUsage, c.Paire("b"), Cause::Aucune, 0, "", 0, "ecole-b"},
        {"an RSA key of 2048 bits", enUsage, c.Paire("rsa2048", i1), Cause::Aucune},
        {"the same host names, another order and case", dns, c.Paire("dns-inverse", i1), Cause::Aucune},
        {"a common name given again as a subjectAltName", cn, c.Paire("cn-san", i1), Cause::Aucune},
        {"the one in use ended, the new one valid on its own", enUsage, c.Paire("a3"), Cause::Aucune, 0, "", 61},
        // Refused.
        {"another root of the same name", enUsage, c.Paire("autre/a", autreI1), Cause::AutreAutorite, 1},
        {"another root of the same name, both roots given", enUsageAvecRacine, c.Paire("autre/a", autreI1 + autreRacine),
         Cause::AutreAutorite, 2},
        {"an authority's copy of the same name and key identifier, the root in use", enUsageAvecRacine,
         c.Paire("copie/a", copieI1), Cause::AutreAutorite, 1},
        {"another self-signed certificate of the same name", propre, c.Paire("propre2/certificat"),
         Cause::AutreAutorite},
        {"the server's certificate without its intermediate", enUsage, c.Paire("a2"), Cause::AutreAutorite},
        {"an intermediate that ended 2 days ago", enUsage, c.Paire("a-fini", c.Lu("intermediaire-fini.pem")),
         Cause::Expire, 1},
        {"the server's certificate ended", enUsage, c.Paire("c"), Cause::Expire, 0, "", 20},
        {"the server's certificate not begun", enUsage, c.Paire("futur", i1), Cause::PasEncoreValable},
        {"another host", enUsage, c.Paire("hote", i1), Cause::NomsPerdus, 0, "127.0.0.1"},
        {"a wildcard lost", dns, c.Paire("dns-seul", i1), Cause::NomsPerdus, 0, "*.ecole.fr"},
        {"a common name lost", cn, c.Paire("a2", i1), Cause::NomsPerdus, 0, "ecole.fr"},
        {"host names left to the common name", dns, c.Paire("ip-cn", i1), Cause::NomsPerdus, 0,
         "ent.ecole.fr, *.ecole.fr"},
        {"issued by a certificate that is no authority", enUsageAvecRacine, c.Paire("par-faux", c.Lu("faux.pem")),
         Cause::Invalide, 1},
        {"an RSA key of 1024 bits", enUsage, c.Paire("rsa1024", i1), Cause::TropFaible, 0,
         "cl\xE9 RSA de 1024 bits"},
        {"an RSA key of 1024 bits issued by the root itself", enUsage, c.Paire("b1024"), Cause::TropFaible, 0,
         "cl\xE9 RSA de 1024 bits"},
        {"the one in use ended, the new one with a key too weak", enUsage, c.Paire("rsa1024", i1), Cause::TropFaible,
         0, "cl\xE9 RSA de 1024 bits", 61},
        // Refused by the handshake.
        {"an RSA key for key encipherment only", enUsage, c.Paire("chiffrement", i1), Cause::UsageCle, 0,
         "keyEncipherment"},
        {"an EC key for key agreement only", enUsage, c.Paire("accord", i1), Cause::UsageCle, 0, "keyAgreement"},
        {"an Ed25519 key", enUsage, c.Paire("ed25519", i1), Cause::TypeCle, 0, "cl\xE9 Ed25519"},
        {"a P-521 key", enUsage, c.Paire("p521", i1), Cause::TypeCle, 0, "cl\xE9 EC P-521"},
        {"an RSA-PSS key", enUsage, c.Paire("pss", i1), Cause::TypeCle, 0, "cl\xE9 RSA-PSS"},
        {"an Ed25519 key, the one in use ended", enUsage, c.Paire("ed25519"), Cause::TypeCle, 0, "cl\xE9 Ed25519", 61},
    };
    // Read once, so that all the rows and the date checked after them are measured from the same
    // instant.
    const std::time_t maintenant = std::time(nullptr);
    for (const auto &k : cas) {
        // Adds the row's words to any failure below; without it a failure would give the line of
        // the loop but not the row.
        SCOPED_TRACE(k.Cas);
        // Both pairs are dereferenced just below, and Paire returns a null one after a failed
        // reading.
        ASSERT_TRUE(k.Servi && k.Nouveau);
        // The new pair goes first, the one in use second. The product is computed in double, as
        // Jours is, then brought back to whole seconds.
        const AvisChaineTls avis =
            ComparerChainesTls(*k.Nouveau, *k.Servi, maintenant + static_cast<std::time_t>(k.Jours * Jour));
        // The verification's own words are printed on a mismatch, as they say why a chain was
        // refused when the cause is not the one expected.
        EXPECT_EQ(avis.Refus, k.Attendu) << avis.Verification;
        // Checked before accepted rows leave the loop, and for refused ones too: their default is
        // empty, so a refusal must not report an unverified link.
        EXPECT_EQ(avis.NonRelie, k.NonRelie);
        // One name serves for every row with an unverified link, since the test authority and its
        // copy in "copie/" have the same common name; the rows without one expect it empty.
        EXPECT_EQ(avis.AutoriteNonVerifiee, k.NonRelie.empty() ? "" : "Autorite-essai");
        // An accepted renewal has no certificate at fault, so a rank or a detail would mean
        // nothing.
        if (k.Attendu == Cause::Aucune)
            continue;
        // Tells which link is blamed: against the chain in use with its root, "autre/a" followed
        // by its intermediate and its own root is blamed at 2, that root, whereas without roots
        // the blame stops at 1, the intermediate.
        EXPECT_EQ(avis.Rang, k.Rang);
        // A row that gives no detail does not check it, so an empty string here means "not
        // compared" and not "must be empty".
        if (!k.Detail.empty()) {
            EXPECT_EQ(avis.Detail, k.Detail);
        }
    }
    // What is said of the certificate at fault.
    const AvisChaineTls fini =
        ComparerChainesTls(*c.Paire("a-fini", c.Lu("intermediaire-fini.pem")), *enUsage, maintenant);
    // The certificate named is the one that ended, the intermediate, although the server's own
    // "a-fini" is still valid.
    EXPECT_EQ(fini.Certificat, "Intermediaire-fini");
    // The end was set at -32 + 30 = -2 days, or -172800 seconds, from the moment the file was
    // made. The clock is read after all the files are made, so ten minutes are allowed for the
    // time between.
    EXPECT_NEAR(static_cast<double>(fini.Date - maintenant), -2.0 * Jour, 600);
    const AvisChaineTls hote = ComparerChainesTls(*c.Paire("hote", i1), *enUsage, maintenant);
    EXPECT_EQ(hote.NomsNouveaux, "10.0.0.5");
    EXPECT_EQ(hote.Certificat, "ecole-hote");
    // The handshake that failed: the name it asked for, the end that failed.
    const AvisChaineTls poignee = ComparerChainesTls(*c.Paire("ed25519", i1), *dns, maintenant);
    // This renewal fails twice, by the two host names it lacks and by a key the handshake refuses.
    // The lost names must be what is told, which fixes the order: rules, then handshakes.
    EXPECT_EQ(poignee.Refus, Cause::NomsPerdus) << "the rules first";
    const AvisChaineTls ed25519 = ComparerChainesTls(*c.Paire("ed25519", i1), *enUsage, maintenant);
    // The same renewal against a pair whose name it does cover gets as far as the handshake, which
    // asks for that one name.
    EXPECT_EQ(ed25519.Nom, "127.0.0.1");
    EXPECT_EQ(ed25519.Certificat, "ecole-ed25519");
    // The prefix says which end gave up, here the server's; the words after it come from the TLS
    // library, so they are left unchecked.
    EXPECT_TRUE(ed25519.Verification.starts_with("serveur : ")) << ed25519.Verification;
}

// Renewals of the same authority signed, keyed or asking in every way that
// matters to browsers: those they verify taken, the others refused with
// the certificate at fault and what it is, the root given or not.
TEST(ConfianceTls, EveryCertificateOfARenewalIsOfTheKindsBrowsersVerify)
{
    // A directory of its own, with other intermediates than the ones Certificats makes: here they
    // differ by their key or by how they are signed.
    RepertoireTemporaire repertoire;
    const std::string d = repertoire.Chemin(), sha1 = repertoire / "racine-sha1";
    // Holds a second authority, whose files "autorite", "i" and "a" would otherwise overwrite the
    // first one's.
    std::filesystem::create_directory(sha1);
    const std::string rsa = "rsa:2048", p384 = "ec -pkeyopt ec_paramgen_curve:P-384", ip = "IP:127.0.0.1";
    // Without a salt length openssl takes the largest that fits: for an RSA key of 2048 bits and
    // SHA-256, 256 - 32 - 2 = 222 bytes, the number one row expects in its detail. With "digest"
    // the salt is as long as the hash, 32 bytes, which is what browsers verify.
    const std::string pss = "-sigopt rsa_padding_mode:pss", selHachage = pss + " -sigopt rsa_pss_saltlen:digest";
    // Makes an intermediate of the test authority. `cle` is its own key, but `signature` is how
    // the authority signs it: the two are separate faults, and the rows on intermediates test them
    // apart.
    const auto intermediaire = [&d](const std::string &fichier, const std::string &nom, const std::string &cle,
                                    const std::string &signature = "") {
        return aide_http::CreerCertificatSigne(d, fichier, nom, 30, "autorite", true, "", cle, "", signature);
    };
    // A server's certificate for 127.0.0.1 of the intermediate `signataire`.
    const auto serveur = [&d, &ip](const std::string &fichier, const std::string &signataire,
                                   const std::string &cle = "ec -pkeyopt ec_paramgen_curve:P-256",
                                   const std::string &signature = "", const std::string &plus = "") {
        return aide_http::CreerCertificatSigne(d, fichier, "ecole-" + fichier, 60, signataire, false, ip, cle, "",
                                               signature, plus);
    };
    // Comes first because the intermediates below are signed by it, and they in turn must exist
    // before the servers' certificates.
    ASSERT_TRUE(aide_http::CreerAutorite(d));
    ASSERT_TRUE(intermediaire("i", "Intermediaire-essai", "ec -pkeyopt ec_paramgen_curve:P-256"));
    ASSERT_TRUE(intermediaire("i-rsa", "Intermediaire-rsa", rsa));
    ASSERT_TRUE(intermediaire("i-p384", "Intermediaire-p384", p384, "-sha384"));
    // P-521 is taken here, for an intermediate, while the other test refuses it as the server's
    // own key: a browser verifies such a signature but does not offer to be shown one in the
    // handshake.
    ASSERT_TRUE(intermediaire("i-p521", "Intermediaire-p521", "ec -pkeyopt ec_paramgen_curve:P-521", "-sha512"));
    // An ordinary P-256 key, so the fault lies in the signature alone. That signature is the
    // authority's, hence the "ecdsa-with-SHA1" the rows expect.
    ASSERT_TRUE(intermediaire("i-sha1", "Intermediaire-sha1", "ec -pkeyopt ec_paramgen_curve:P-256", "-sha1"));
    ASSERT_TRUE(intermediaire("i-sha224", "Intermediaire-sha224", "ec -pkeyopt ec_paramgen_curve:P-256", "-sha224"));
    // The reverse case, as for "i-pss": signed in the ordinary way, with a key browsers do not
    // verify with. The blame must fall on rank 1, which holds the key, and not on the server's
    // certificate it signed.
    ASSERT_TRUE(intermediaire("i-ed25519", "Intermediaire-ed25519", "ed25519"));
    ASSERT_TRUE(intermediaire("i-pss", "Intermediaire-pss", "rsa-pss -pkeyopt rsa_keygen_bits:2048"));
    // The RSA-PSS certificates separate the conditions: "pss-hachage" meets them, "pss-sel-max"
    // breaks the salt alone, "pss-masque" keeps the salt of 32 bytes but masks in SHA-512 under a
    // SHA-256 signature. The last one differs from "a" by the TLS feature it asks for.
    ASSERT_TRUE(serveur("a", "i") && serveur("p256", "i") && serveur("p384", "i", p384) &&
                serveur("rsa", "i-rsa", rsa) && serveur("rsa-sha512", "i-rsa", rsa, "-sha512") &&
                serveur("par-p384", "i-p384", p384, "-sha384") && serveur("par-p521", "i-p521") &&
                serveur("pss-hachage", "i-rsa", rsa, selHachage) &&
                serveur("pss-sha384", "i-rsa", rsa, selHachage + " -sha384") &&
                serveur("pss-sel-max", "i-rsa", rsa, pss) &&
                serveur("pss-masque", "i-rsa", rsa, selHachage + " -sigopt rsa_mgf1_md:sha512") &&
                serveur("sha224", "i-rsa", rsa, "-sha224") && serveur("sha1", "i-rsa", rsa, "-sha1") &&
                serveur("par-sha1", "i-sha1") && serveur("par-sha224", "i-sha224") &&
                serveur("par-ed25519", "i-ed25519") && serveur("par-pss", "i-pss") &&
                serveur("agrafe", "i", "ec -pkeyopt ec_paramgen_curve:P-256", "", "tlsfeature=status_request\n"));
    // An authority that signed itself in SHA-1, as older roots did.
    ASSERT_TRUE(aide_http::CreerAutorite(sha1, "", "-sha1"));
    // Signed with the default digest, so that the one SHA-1 signature of this chain is the root's
    // on itself, which no client relies on: the renewal "a2" must be accepted with that root in
    // its file.
    ASSERT_TRUE(aide_http::CreerCertificatSigne(sha1, "i", "Intermediaire-essai", 30, "autorite", true));
    ASSERT_TRUE(aide_http::CreerCertificatSigne(sha1, "a", "ecole-a", 60, "i"));
    ASSERT_TRUE(aide_http::CreerCertificatSigne(sha1, "a2", "ecole-a2", 60, "i"));
    const auto lu = [&repertoire](const std::string &nom) {
        std::string texte;
        EXPECT_TRUE(LireFichier(repertoire / nom, texte)) << nom;
        return texte;
    };
    // Simpler than Certificats::Paire, as no pair here signed itself: the key is named
    // "<nom>-cle.pem" for all of them, subdirectory included.
    const auto paire = [&lu](const std::string &nom, const std::string &suite) {
        TCertificatTls::Defaut defaut;
        auto p = TCertificatTls::Lire(lu(nom + ".pem") + suite, lu(nom + "-cle.pem"), defaut);
        EXPECT_EQ(defaut, TCertificatTls::Defaut::Aucun) << nom;
        return p;
    };
    const std::string racine = lu("autorite.pem");
    // As in the other test, the root is left out of one and given in the other, so that a fault is
    // looked for both where the anchor is known and where the chain stops at its intermediate.
    const auto enUsage = paire("a", lu("i.pem")), enUsageAvecRacine = paire("a", lu("i.pem") + racine);
    // The pair of the server's certificate `nom` followed by its intermediate, the root after it when asked.
    const auto renouvele = [&](const std::string &nom, const std::string &i, bool avecRacine = false) {
        // The root goes last, after the intermediate it signed, so adding it does not change the
        // rank of the certificates before it.
        return paire(nom, lu(i + ".pem") + (avecRacine ? racine : ""));
    };
    // Shared by four rows: the same SHA-1 intermediate with the root in neither file, in the new
    // one, in the one in use, and once the one in use has ended. The verdict must not depend on
    // where the root is.
    const std::string ecdsaSha1 = "signature ecdsa-with-SHA1";
    // Filled by position like the other table, but with the certificate's name between the rank
    // and the detail, so rows cannot be moved from one table to the other as they are.
    const struct {
        const char *Cas;
        std::shared_ptr<const TCertificatTls> Servi, Nouveau;
        Cause Attendu;
        unsigned Rang = 0;        // the certificate at fault
        std::string Certificat = {}; // its name
        std::string Detail = {};
        // Used by one row, at day 61. The new certificates (30 and 60 days) have ended by then
        // too, and the row still expects the SHA-1 signature to be what is told.
        double Jours = 0; // the clock, from now
    } cas[] = {
        // Taken.
        {"P-256, ECDSA SHA-256", enUsage, renouvele("p256", "i"), Cause::Aucune},
        {"P-384, ECDSA SHA-256", enUsage, renouvele("p384", "i"), Cause::Aucune},
        {"RSA 2048, SHA-256 by an RSA intermediate", enUsage, renouvele("rsa", "i-rsa"), Cause::Aucune},
        {"RSA 2048, SHA-512, the root given", enUsage, renouvele("rsa-sha512", "i-rsa", true), Cause::Aucune},
        {"P-384 throughout, ECDSA SHA-384", enUsage, renouvele("par-p384", "i-p384"), Cause::Aucune},
        {"a P-521 intermediate", enUsage, renouvele("par-p521", "i-p521"), Cause::Aucune},
        {"RSA-PSS of the salt of its hash", enUsage, renouvele("pss-hachage", "i-rsa"), Cause::Aucune},
        {"RSA-PSS in SHA-384, of its salt, the root given", enUsageAvecRacine, renouvele("pss-sha384", "i-rsa", true),
         Cause::Aucune},
        {"a root that signed itself in SHA-1", paire("racine-sha1/a", lu("racine-sha1/i.pem")),
         paire("racine-sha1/a2", lu("racine-sha1/i.pem") + lu("racine-sha1/autorite.pem")), Cause::Aucune},
        // Refused: how a certificate is signed.
        {"an intermediate signed in SHA-1, the root in neither file", enUsage, renouvele("par-sha1", "i-sha1"),
         Cause::TropFaible, 1, "Intermediaire-sha1", ecdsaSha1},
        {"an intermediate signed in SHA-1, the root at the end", enUsage, renouvele("par-sha1", "i-sha1", true),
         Cause::TropFaible, 1, "Intermediaire-sha1", ecdsaSha1},
        {"an intermediate signed in SHA-1, the root in the one in use", enUsageAvecRacine,
         renouvele("par-sha1", "i-sha1"), Cause::TropFaible, 1, "Intermediaire-sha1", ecdsaSha1},
        {"an intermediate signed in SHA-1, the one in use ended", enUsage, renouvele("par-sha1", "i-sha1"),
         Cause::TropFaible, 1, "Intermediaire-sha1", ecdsaSha1, 61},
        {"a server's certificate signed in SHA-1", enUsage, renouvele("sha1", "i-rsa"), Cause::TropFaible, 0,
         "ecole-sha1", "signature sha1WithRSAEncryption"},
        {"a server's certificate signed in SHA-224", enUsage, renouvele("sha224", "i-rsa"), Cause::NonAdmis, 0,
         "ecole-sha224", "signature sha224WithRSAEncryption"},
        {"an intermediate signed in SHA-224", enUsage, renouvele("par-sha224", "i-sha224"), Cause::NonAdmis, 1,
         "Intermediaire-sha224", "signature ecdsa-with-SHA224"},
        {"RSA-PSS of the largest salt", enUsage, renouvele("pss-sel-max", "i-rsa"), Cause::NonAdmis, 0,
         "ecole-pss-sel-max", "signature RSA-PSS en SHA256 au sel de 222 octets (et non 32)"},
        {"RSA-PSS of another mask", enUsage, renouvele("pss-masque", "i-rsa"), Cause::NonAdmis, 0, "ecole-pss-masque",
         "signature RSA-PSS en SHA256 au masque MGF1 en SHA512"},
        // Refused: the key of an intermediate.
        {"an intermediate of an Ed25519 key", enUsage, renouvele("par-ed25519", "i-ed25519"), Cause::NonAdmis, 1,
         "Intermediaire-ed25519", "cl\xE9 Ed25519"},
        {"an intermediate of an Ed25519 key, the root given", enUsageAvecRacine,
         renouvele("par-ed25519", "i-ed25519", true), Cause::NonAdmis, 1, "Intermediaire-ed25519", "cl\xE9 Ed25519"},
        {"an intermediate of an RSA-PSS key", enUsage, renouvele("par-pss", "i-pss"), Cause::NonAdmis, 1,
         "Intermediaire-pss", "cl\xE9 RSA-PSS"},
        // Refused: what the server's certificate asks.
        {"a server's certificate that asks for OCSP stapling", enUsage, renouvele("agrafe", "i"), Cause::Agrafage, 0,
         "ecole-agrafe", "status_request"},
    };
    const std::time_t maintenant = std::time(nullptr);
    for (const auto &k : cas) {
        SCOPED_TRACE(k.Cas);
        ASSERT_TRUE(k.Servi && k.Nouveau);
        const AvisChaineTls avis =
            ComparerChainesTls(*k.Nouveau, *k.Servi, maintenant + static_cast<std::time_t>(k.Jours * Jour));
        // The detail is printed as well, since TropFaible and NonAdmis describe the key or
        // signature there and not in Verification.
        EXPECT_EQ(avis.Refus, k.Attendu) << avis.Verification << " " << avis.Detail;
        if (k.Attendu == Cause::Aucune)
            continue;
        EXPECT_EQ(avis.Rang, k.Rang);
        // Unlike in the other table, the name and the detail are compared for each refused row,
        // empty or not, so a new refused row must give both.
        EXPECT_EQ(avis.Certificat, k.Certificat);
        EXPECT_EQ(avis.Detail, k.Detail);
    }
}

} // namespace
