// A new pair shown by a service that serves HTTPS, without a stop, to every
// new connection while those under way go on.
#include "http/door/VCLServiceWeb.h"

#include "foundation/Fichiers.h"
#include "http/door/AideTestsHttp.h"
#include "http/tls/AideTestsTls.h"
#include "http/tls/CertificatTls.h"
#include "testing/RepertoireTemporaire.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

// A test authority, an intermediate it signed, and two servers: "ecole-a"
// (signed by the intermediate, 60 days) and "ecole-b" (by the authority,
// 90 days).
struct AutoriteService {
    RepertoireTemporaire repertoire;
    bool Prete = false;

    AutoriteService()
    {
        Prete = aide_http::CreerAutorite(repertoire.Chemin()) &&
                aide_http::CreerCertificatSigne(repertoire.Chemin(), "intermediaire", "Intermediaire-essai", 30,
                                                "autorite", true) &&
                aide_http::CreerCertificatSigne(repertoire.Chemin(), "a", "ecole-a", 60, "intermediaire") &&
                aide_http::CreerCertificatSigne(repertoire.Chemin(), "b", "ecole-b", 90);
    }
    std::string Lu(const std::string &nom) const
    {
        std::string texte;
        EXPECT_TRUE(LireFichier(repertoire / nom, texte)) << nom;
        return texte;
    }
    std::shared_ptr<const TCertificatTls> Paire(const std::string &nom) const
    {
        TCertificatTls::Defaut defaut;
        auto paire = TCertificatTls::Lire(Lu(nom + ".pem"), Lu(nom + "-cle.pem"), defaut);
        EXPECT_EQ(defaut, TCertificatTls::Defaut::Aucun) << nom;
        return paire;
    }
};

// A service that serves HTTPS takes a new pair without a stop: new
// connections are shown it, a connection that came under the old one
// keeps it and is answered; across pairs changed again and again under a
// client, every request is answered.
TEST(ServiceWebTls, AServiceShowsANewPairToNewConnectionsWithoutAStop)
{
    if (!TServiceWeb::TlsDisponible())
        GTEST_SKIP() << "libmicrohttpd without TLS";
    AutoriteService autorite;
    ASSERT_TRUE(autorite.Prete);
    ASSERT_TRUE(EcrireFichierSur(autorite.repertoire / "f.js", "var a;"));
    TServiceWeb service;
    service.DefinirPort("0");
    service.DefinirCheminsEtFichiers("GET/f.js#", {{"f.js", autorite.repertoire / "f.js"}});
    const auto a = autorite.Paire("a"), b = autorite.Paire("b");
    service.DefinirTls(a);
    ASSERT_EQ(service.DefinirActivation(true), 0);
    const uint16_t port = service.PortEcoute();
    EXPECT_EQ(aide_http::NomCertificatMontre(port), "ecole-a");

    aide_http::ClientTls enCours(aide_http::Connecter(port));
    ASSERT_TRUE(enCours.Negocier());
    EXPECT_EQ(enCours.NomPair(), "ecole-a");
    service.DefinirTls(b);
    EXPECT_EQ(service.CertificatMontre(), b);
    EXPECT_EQ(aide_http::NomCertificatMontre(port), "ecole-b");
    EXPECT_TRUE(service.Activation());
    EXPECT_EQ(service.PortEcoute(), port) << "the same listener";
    // Texts that do not read leave the pair shown as it is.
    service.DefinirTls("pas un certificat", "pas une cle");
    EXPECT_EQ(aide_http::NomCertificatMontre(port), "ecole-b");
    ASSERT_TRUE(enCours.Envoyer("GET /f.js HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"));
    const std::string reponse = enCours.LireJusquALaFin();
    EXPECT_TRUE(reponse.starts_with("HTTP/1.1 200 ")) << reponse;
    EXPECT_TRUE(reponse.ends_with("var a;")) << reponse;

    // A client asks again and again while the pair changes under it.
    constexpr int Requetes = 60;
    std::atomic<bool> fin{false};
    std::atomic<int> servies{0}, nomsInconnus{0};
    std::thread client([&] {
        for (int i = 0; i < Requetes; ++i) {
            aide_http::ClientTls tls(aide_http::Connecter(port));
            if (!tls.Negocier() ||
                !tls.Envoyer("GET /f.js HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"))
                continue;
            const std::string nom = tls.NomPair();
            if (nom != "ecole-a" && nom != "ecole-b")
                ++nomsInconnus;
            if (tls.LireJusquALaFin().ends_with("var a;"))
                ++servies;
        }
        fin = true;
    });
    for (unsigned i = 0; !fin; ++i)
        service.DefinirTls(i % 2 == 0 ? a : b);
    client.join();
    EXPECT_EQ(servies, Requetes);
    EXPECT_EQ(nomsInconnus, 0);

    // Stopped, nothing is shown; started again, the last pair given.
    service.DefinirTls(b);
    service.DefinirActivation(false);
    EXPECT_EQ(service.CertificatMontre(), nullptr);
    ASSERT_EQ(service.DefinirActivation(true), 0);
    EXPECT_EQ(aide_http::NomCertificatMontre(service.PortEcoute()), "ecole-b");
}

} // namespace
