// The certificate and key of HTTPS: what reads as a pair and what is told
// of one that cannot serve (a pair shown by the service: ServiceWebTls_test,
// in the door).
#include "http/tls/CertificatTls.h"

#include "foundation/Fichiers.h"
#include "http/tls/AideTestsTls.h"
#include "testing/RepertoireTemporaire.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

using Defaut = TCertificatTls::Defaut;

// A test authority, an intermediate it signed, and servers: "ecole-a"
// (signed by the intermediate, 60 days), "ecole-b" (by the authority, 90
// days) and "ecole-c" (by the authority, 10 days).
struct Autorite {
    RepertoireTemporaire repertoire;
    bool Prete = false;

    Autorite()
    {
        Prete = aide_http::CreerAutorite(repertoire.Chemin()) &&
                aide_http::CreerCertificatSigne(repertoire.Chemin(), "intermediaire", "Intermediaire-essai", 30,
                                                "autorite", true) &&
                aide_http::CreerCertificatSigne(repertoire.Chemin(), "a", "ecole-a", 60, "intermediaire") &&
                aide_http::CreerCertificatSigne(repertoire.Chemin(), "b", "ecole-b", 90) &&
                aide_http::CreerCertificatSigne(repertoire.Chemin(), "c", "ecole-c", 10);
    }
    std::string Lu(const std::string &nom) const
    {
        std::string texte;
        EXPECT_TRUE(LireFichier(repertoire / nom, texte)) << nom;
        return texte;
    }
    // The output of an openssl command run in the directory.
    bool Openssl(const std::string &arguments) const
    {
        return std::system(("cd '" + repertoire.Chemin() + "' && openssl " + arguments + " > /dev/null 2>&1").c_str()) ==
               0;
    }
    std::shared_ptr<const TCertificatTls> Paire(const std::string &nom) const
    {
        Defaut defaut;
        auto paire = TCertificatTls::Lire(Lu(nom + ".pem"), Lu(nom + "-cle.pem"), defaut);
        EXPECT_EQ(defaut, Defaut::Aucun) << nom;
        return paire;
    }
};

std::string Crlf(std::string texte)
{
    std::string sortie;
    for (char c : texte)
        sortie += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return sortie;
}

// The chains, keys and files as they are found beside servers: what reads
// as a pair (its server first, its end, its name, the authority its chain
// leads to), and the defect of each pair that cannot serve.
TEST(CertificatTls, WhatReadsAsAPairAndTheDefectOfEachOther)
{
    Autorite autorite;
    ASSERT_TRUE(autorite.Prete);
    ASSERT_TRUE(autorite.Openssl("pkey -in a-cle.pem -out a-protegee.pem -aes256 -passout pass:phrase"));
    ASSERT_TRUE(autorite.Openssl("ec -in a-cle.pem -out a-ancienne.pem -aes256 -passout pass:phrase"));
    ASSERT_TRUE(autorite.Openssl("ec -in a-cle.pem -out a-sec1.pem"));
    ASSERT_TRUE(autorite.Openssl("req -x509 -newkey rsa:2048 -nodes -days 5 -subj /CN=ecole-rsa "
                                 "-keyout rsa-cle.pem -out rsa.pem"));
    ASSERT_TRUE(autorite.Openssl("rsa -in rsa-cle.pem -out rsa-pkcs1.pem -traditional"));
    const std::string a = autorite.Lu("a.pem"), cleA = autorite.Lu("a-cle.pem");
    const std::string intermediaire = autorite.Lu("intermediaire.pem"), racine = autorite.Lu("autorite.pem");
    const std::string chaine = a + intermediaire;
    const std::string exporte = "Bag Attributes\n    localKeyID: 01 02\nsubject=CN = ecole-a\nissuer=CN = x\n" + chaine +
                                "Bag Attributes\n    localKeyID: 01 02\nKey Attributes: <No Attributes>\n" + cleA;
    const struct {
        const char *Cas;
        std::string Certificat, Cle;
        Defaut Attendu;
        unsigned Certificats; // in the chain shown
        std::string Nom;
        unsigned Emetteurs = 0;    // following the server's by issue
        std::string NomAutorite{}; // where the chain leads
    } cas[] = {
        {"server then its intermediate", chaine, cleA, Defaut::Aucun, 2, "ecole-a", 1, "Autorite-essai"},
        {"server first, the rest out of order", a + racine + intermediaire, cleA, Defaut::Aucun, 3, "ecole-a", 2,
         "Autorite-essai"},
        {"CRLF lines", Crlf(chaine), Crlf(cleA), Defaut::Aucun, 2, "ecole-a", 1, "Autorite-essai"},
        {"chain and key in one export with attribute lines", exporte, exporte, Defaut::Aucun, 2, "ecole-a", 1,
         "Autorite-essai"},
        {"SEC1 key", chaine, autorite.Lu("a-sec1.pem"), Defaut::Aucun, 2, "ecole-a", 1, "Autorite-essai"},
        {"server alone, its intermediate left out", a, cleA, Defaut::Aucun, 1, "ecole-a", 0, "Intermediaire-essai"},
        {"server alone, issued by the authority", autorite.Lu("b.pem"), autorite.Lu("b-cle.pem"), Defaut::Aucun, 1,
         "ecole-b", 0, "Autorite-essai"},
        {"server then a certificate that did not issue it", autorite.Lu("b.pem") + intermediaire,
         autorite.Lu("b-cle.pem"), Defaut::Aucun, 2, "ecole-b", 0, "Autorite-essai"},
        {"RSA key, PKCS#1, signed by itself", autorite.Lu("rsa.pem"), autorite.Lu("rsa-pkcs1.pem"), Defaut::Aucun, 1,
         "ecole-rsa", 0, "ecole-rsa"},
        {"key under a pass phrase", chaine, autorite.Lu("a-protegee.pem"), Defaut::CleProtegee, 0, ""},
        {"key under a pass phrase, older form", chaine, autorite.Lu("a-ancienne.pem"), Defaut::CleProtegee, 0, ""},
        {"key of another certificate", chaine, autorite.Lu("b-cle.pem"), Defaut::CleEtrangere, 0, ""},
        {"intermediate first", intermediaire + a, cleA, Defaut::PremierPasLeServeur, 0, ""},
        {"certificate half written", chaine.substr(0, a.size() / 2), cleA, Defaut::CertificatIllisible, 0, ""},
        {"intermediate half written", a + intermediaire.substr(0, intermediaire.size() - 40), cleA,
         Defaut::CertificatIllisible, 0, ""},
        {"no certificate", "", cleA, Defaut::CertificatIllisible, 0, ""},
        {"key half written", chaine, cleA.substr(0, cleA.size() / 2), Defaut::CleIllisible, 0, ""},
        {"no key", chaine, "", Defaut::CleIllisible, 0, ""},
    };
    Defaut defaut;
    const auto enOrdre = TCertificatTls::Lire(chaine, cleA, defaut); // the server and its intermediate, as issued
    ASSERT_TRUE(enOrdre);
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Cas);
        defaut = Defaut::Aucun;
        const auto paire = TCertificatTls::Lire(c.Certificat, c.Cle, defaut);
        EXPECT_EQ(defaut, c.Attendu);
        ASSERT_EQ(paire != nullptr, c.Attendu == Defaut::Aucun);
        if (!paire)
            continue;
        EXPECT_EQ(paire->NombreCertificats(), c.Certificats);
        EXPECT_NE(paire->Cle(), nullptr);
        EXPECT_EQ(paire->Nom(), c.Nom);
        EXPECT_EQ(paire->Emetteurs(), c.Emetteurs);
        EXPECT_EQ(paire->NomAutorite(), c.NomAutorite);
        // The same authority, by its whole name.
        EXPECT_EQ(paire->Autorite() == enOrdre->Autorite(), c.NomAutorite == "Autorite-essai");
        if (c.Nom == "ecole-a" && c.Certificats == 2) {
            EXPECT_TRUE(paire->MemeChaine(*enOrdre));
        }
    }
    // The root after the intermediate, whatever order it came in.
    const auto desordre = TCertificatTls::Lire(a + racine + intermediaire, cleA, defaut);
    const auto ordre = TCertificatTls::Lire(a + intermediaire + racine, cleA, defaut);
    ASSERT_TRUE(desordre && ordre);
    EXPECT_TRUE(desordre->MemeChaine(*ordre));
    EXPECT_FALSE(desordre->MemeChaine(*enOrdre));
    // The end and the start of the server's certificate, as signed.
    const std::time_t maintenant = std::time(nullptr);
    constexpr std::time_t Jour = 86400, Marge = 600;
    EXPECT_NEAR(static_cast<double>(enOrdre->Fin() - maintenant), static_cast<double>(60 * Jour), Marge);
    EXPECT_NEAR(static_cast<double>(enOrdre->Debut() - maintenant), 0.0, Marge);
}

} // namespace
