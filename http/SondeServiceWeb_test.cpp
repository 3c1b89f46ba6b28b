// The probe from inside against a real service, plain and HTTPS: it hears
// a service that serves in the scheme it speaks, and tells a listener that
// stopped, a peer that shows another certificate, and a scheme it does not
// speak; it asks the service straight, whatever proxy the system names.
#include "http/SondeServiceWeb.h"

#include "http/AideTestsTls.h"
#include "http/VCLServiceWeb.h"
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

// A proxy the system's settings name: the probe of a service on the
// loopback address does not go through it.
TEST(SondeServiceWeb, AsksTheServiceStraightWhateverProxyTheSystemNames)
{
    const aide_reseau::MandataireMuet mandataire;
    ASSERT_NE(mandataire.Port(), 0);
    TServiceWeb service;
    service.DefinirPort("0");
    service.DefinirTraitement([](TConnexionHttp &, TReponseHttp &reponse) {
        reponse.Statut = 200;
        reponse.Corps = "blanche";
    });
    ASSERT_EQ(service.DefinirActivation(true), 0);
    TSondeServiceWeb sonde;
    std::optional<int> erreur;
    uint16_t source = 0;
    sonde.Lancer(service.PortEcoute(), [&erreur](int e) { erreur = e; }, std::string(),
                 [&source](uint16_t port) { source = port; });
    ASSERT_TRUE(aide_reseau::AttendreQue([&] { return erreur.has_value(); }, 15000));
    EXPECT_EQ(*erreur, 0);
    EXPECT_NE(source, 0) << "the source port of its own was told";
}

} // namespace
