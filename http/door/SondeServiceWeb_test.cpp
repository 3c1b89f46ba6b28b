// The probe from inside against a real service, plain and HTTPS: it hears
// a service that serves in the scheme it speaks, and tells a listener that
// stopped, a peer that shows another certificate, and a scheme it does not
// speak; it asks the service straight, whatever proxy the system names.
#include "http/door/SondeServiceWeb.h"

#include "http/tls/AideTestsTls.h"
#include "http/door/VCLServiceWeb.h"
#include "link/AideTestsReseau.h"
#include "testing/RepertoireTemporaire.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>

namespace {

TEST(SondeServiceWeb, HearsTheServiceInItsOwnSchemeOnly)
{
    if (!TServiceWeb::TlsDisponible())
        GTEST_SKIP() << "libmicrohttpd without TLS";
    RepertoireTemporaire repertoire;
    std::string certificat, cle, autreCertificat;
    ASSERT_TRUE(aide_http::CreerCertificat(repertoire.Chemin(), &certificat, &cle));
    RepertoireTemporaire autreRepertoire;
    ASSERT_TRUE(aide_http::CreerCertificat(autreRepertoire.Chemin(), &autreCertificat));

    const struct {
        const char *Cas;
        bool ServiceTls;      // the service speaks HTTPS
        std::string Sonde;    // the certificate the probe is given (empty: plain HTTP)
        bool Arrete;          // the listener is gone
        int Attendu;
    } cas[] = {
        {"plain service, plain probe", false, "", false, 0},
        {"HTTPS service, probe with its certificate", true, certificat, false, 0},
        {"HTTPS service, plain probe", true, "", false, EIO},
        {"HTTPS service showing another certificate", true, autreCertificat, false, EPROTO},
        {"plain service, TLS probe", false, certificat, false, EPROTO},
        {"HTTPS listener gone", true, certificat, true, ECONNREFUSED},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Cas);
        TServiceWeb service;
        service.DefinirPort("0");
        service.DefinirTraitement([](TConnexionHttp &, TReponseHttp &reponse) {
            reponse.Statut = 200;
            reponse.Corps = "blanche";
        });
        if (c.ServiceTls)
            service.DefinirTls(certificat, cle);
        ASSERT_EQ(service.DefinirActivation(true), 0);
        const uint16_t port = service.PortEcoute();
        if (c.Arrete)
            service.DefinirActivation(false);
        TSondeServiceWeb sonde;
        std::optional<int> erreur;
        sonde.Lancer(port, [&erreur](int e) { erreur = e; }, c.Sonde);
        ASSERT_TRUE(aide_reseau::AttendreQue([&] { return erreur.has_value(); }, 15000));
        EXPECT_EQ(*erreur, c.Attendu);
        EXPECT_FALSE(sonde.EnCours());
    }
}

// A proxy the environment names (in every variable, or in http_proxy alone
// in its lower or upper case, as an HTTP or a SOCKS proxy): the probe of a service on the
// loopback address, plain or HTTPS, does not go through it, and binds its
// source port of its own.
TEST(SondeServiceWeb, AsksTheServiceStraightWhateverProxyTheEnvironmentNames)
{
    if (!TServiceWeb::TlsDisponible())
        GTEST_SKIP() << "libmicrohttpd without TLS";
    RepertoireTemporaire repertoire;
    std::string certificat, cle;
    ASSERT_TRUE(aide_http::CreerCertificat(repertoire.Chemin(), &certificat, &cle));
    for (const char *variable : {static_cast<const char *>(nullptr), "http_proxy", "HTTP_PROXY"})
        for (const char *schema : {"http", "socks5"})
            for (const bool tls : {false, true}) {
                SCOPED_TRACE(std::string(variable ? variable : "every variable") + "=" + schema + "://, " + (tls ? "HTTPS" : "HTTP"));
                aide_reseau::MandataireMuet mandataire(schema, variable);
                ASSERT_NE(mandataire.Port(), 0);
                TServiceWeb service;
                service.DefinirPort("0");
                service.DefinirTraitement([](TConnexionHttp &, TReponseHttp &reponse) {
                    reponse.Statut = 200;
                    reponse.Corps = "blanche";
                });
                if (tls)
                    service.DefinirTls(certificat, cle);
                ASSERT_EQ(service.DefinirActivation(true), 0);
                TSondeServiceWeb sonde;
                std::optional<int> erreur;
                uint16_t source = 0;
                sonde.Lancer(service.PortEcoute(), [&erreur](int e) { erreur = e; }, tls ? certificat : std::string(),
                             [&source](uint16_t port) { source = port; });
                ASSERT_TRUE(aide_reseau::AttendreQue([&] { return erreur.has_value(); }, 15000));
                EXPECT_EQ(*erreur, 0);
                EXPECT_NE(source, 0) << "the source port of its own was told";
                EXPECT_EQ(mandataire.ConnexionsRecues(), 0u);
            }
}

} // namespace
