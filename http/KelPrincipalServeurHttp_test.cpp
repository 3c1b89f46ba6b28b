// The web service as the program runs it, with curl as the client: the
// delivered files, the request table, the refusals, and the journal.
#include "http/KelPrincipalServeurHttp.h"

#include "base/KelParametre.h"
#include "foundation/Fichiers.h"
#include "foundation/Horloge.h"
#include "foundation/Journal.h"
#include "foundation/Messages.h"
#include "foundation/Minuteries.h"
#include "foundation/Traduc.h"
#include "foundation/VerrouDossier.h"
#include "http/kit/EncodeursPage.h"
#include "http/door/AideTestsHttp.h"
#include "http/entries/AideTestsRefus.h"
#include "http/entries/AideTestsSaisiesConservees.h"
#include "http/tls/AideTestsTls.h"
#include "http/tls/CertificatTls.h"
#include "http/entries/RefusSaisies.h"
#include "link/AideTestsReseau.h"
#include "link/NetModif.h"
#include "http/sessions/KelHttpConnexion.h"
#include "http/settings/KelHttpProxy.h"
#include "http/settings/KelParametreServeurHTTP.h"
#include "tables/KelAutorisationProfesseur.h"
#include "testing/JournalRetenu.h"
#include "testing/LivreTraductions.h"
#include "testing/DisqueEnPanne.h"
#include "testing/FichierImmuable.h"
#include "testing/RepertoireTemporaire.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <thread>

namespace {

using aide_http::Curl;
using aide_http::Entete;

struct Site : ::testing::Test {
    RepertoireTemporaire repertoire{true};
    std::vector<DemandeMessage> messages;
    PuitsMessages puits = DefinirPuitsMessages([this](const DemandeMessage &d) {
        messages.push_back(d);
        return ResultatParDefaut(d.Boutons);
    });
    std::unique_ptr<TParametresServeurHTTP> parametres;

    void SetUp() override
    {
        ASSERT_TRUE(CopierLivreTraductions(repertoire));
        std::filesystem::create_directory_symlink(std::string(VARENTO_BIN) + "/wwwroot", repertoire / "wwwroot");
        parametres = std::make_unique<TParametresServeurHTTP>(repertoire.Chemin());
        parametres->EcrireChaine("Port", "0");
        BaseChargee = true; // as after a base read: the site composes pages
    }
    void TearDown() override
    {
        DefinirPuitsMessages(puits);
        LibererTraductions();
        ServeurBloque = 0;
        ServicePublie = 0;
        BaseChargee = false;
    }
};

// A base read again while the service serves (the link made again, the
// base loaded once more): the service goes on as it is, on its port (the
// port 0 of these settings would give a new one to a service started
// again), and a post handed to the main thread then gets its page once the
// main thread takes it, never « Erreur interne ! » unapplied.
TEST_F(Site, ABaseReadAgainLeavesTheServiceServingWhatWaitsForTheMainThread)
{
    constexpr int AttenteMs = 5000;
    ASSERT_TRUE(parametres->EcrireBooleen("AutoPublication", true));
    TPrincipalServeurHttp site(*parametres, repertoire.Chemin());
    site.Activation(false, false);
    ASSERT_TRUE(site.ServiceWeb.Activation());
    const uint16_t port = site.ServiceWeb.PortEcoute();
    const int s = aide_http::EnvoyerRequete(port, "POST /pagedebug.htm HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                                  "Content-Length: 3\r\nConnection: close\r\n\r\na=1");
    ASSERT_GE(s, 0);
    // Handed to the main thread, which has not taken it yet.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(AttenteMs);
    while (site.ServiceWeb.TachesEnAttente() == 0 && std::chrono::steady_clock::now() < limite)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(site.ServiceWeb.TachesEnAttente(), 1u);

    site.Activation(false, false);
    EXPECT_TRUE(site.ServiceWeb.Activation());
    EXPECT_EQ(site.ServiceWeb.PortEcoute(), port);
    auto reponse = std::async(std::launch::async, [s] { return aide_http::LireJusquALaFin(s); });
    while (reponse.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const std::string texte = reponse.get();
    EXPECT_TRUE(texte.starts_with("HTTP/1.1 200")) << texte;
    EXPECT_EQ(texte.find("Erreur interne"), std::string::npos) << texte;
    EXPECT_NE(texte.find("acc\xe8s refus\xe9"), std::string::npos) << texte;
}

TEST_F(Site, CurlTable)
{
    TPrincipalServeurHttp site(*parametres, repertoire.Chemin());
    site.Activation(false, true);
    EXPECT_EQ(ServicePublie, 0) << "AutoPublication is off";
    site.Activation(true, true);
    ASSERT_EQ(ServicePublie, 1);
    ASSERT_TRUE(site.ServiceWeb.Activation());
    const std::string url = "http://127.0.0.1:" + std::to_string(site.ServiceWeb.PortEcoute());
    std::string grand(TailleMaxCorpsPostParDefaut + 1, 'x');
    ASSERT_TRUE(EcrireFichierSur(repertoire / "grand", grand));
    std::string md5, logo;
    ASSERT_TRUE(LireFichier(std::string(VARENTO_RACINE) + "/wwwroot/divers/javascript/DiversScript_MD5.js", md5));
    ASSERT_TRUE(LireFichier(std::string(VARENTO_RACINE) + "/wwwroot/images/logo.gif", logo));
    std::string icone;
    ASSERT_TRUE(LireFichier(std::string(VARENTO_RACINE) + "/wwwroot/favicon.ico", icone));

    const std::string refuse = "acc\xe8s refus\xe9";
    const struct {
        std::vector<std::string> Arguments;
        int Code;
        std::string Corps;      // expected body (when not empty)
        std::string Type;       // expected Content-Type (when not empty)
    } cas[] = {
        {{url + "/divers/javascript/DiversScript_MD5-1.1.js"}, 200, md5, "application/javascript; charset=ISO-8859-1"},
        {{url + "/robots.txt"}, 200, "User-agent: *\nDisallow: /\n", "text/plain; charset=ISO-8859-1"},
        {{url + "/divers/javascript/DiversScript_MD5.js"}, 404, "", ""},  // the unversioned name is not served
        {{url + "/images/logo.gif"}, 200, logo, "image/gif"},             // pictures under their own names
        {{url + "/images/logo-1.1.gif"}, 404, "", ""},
        {{url + "/favicon.ico"}, 200, icone, "image/x-icon"},             // the icon browsers ask for
        {{url + "/KELT70FR"}, 404, "", ""},
        {{"--path-as-is", url + "/divers/../KELT70FR"}, 404, "", ""},
        {{"--path-as-is", url + "/divers/javascript/%2e%2e/%2e%2e/KELT70FR"}, 404, "", ""},
        {{url + "/robots.txt%00.js"}, 404, "", ""},
        {{url + "/divers%5cjavascript%5CDiversScript_MD5-1.1.js"}, 200, md5, ""},
        {{url + "/ROBOTS.TXT"}, 404, "", ""},
        {{"-I", url + "/robots.txt"}, 200, "", "text/plain; charset=ISO-8859-1"}, // HEAD as GET, no body
        {{"-I", url + "/pageblanche.htm"}, 200, "", "text/html; charset=ISO-8859-1"},
        {{"-X", "PUT", url + "/robots.txt"}, 501, "", ""},
        {{url + "/pageblanche.htm"}, 200, PageBlancheCadre, "text/html; charset=ISO-8859-1"},
        {{url + "/PAGEBLANCHE.HTM"}, 404, "", ""},
        {{"--data", "", url + "/pagedebug.htm"}, 200, refuse, ""},                 // empty POST
        {{"--data", "a=1", url + "/PageDebug.HTM"}, 200, refuse, ""},              // POST paths in any case
        {{"--data-binary", "@" + repertoire / "grand", url + "/pagedebug.htm"}, 413, "", ""},
        {{"--data", "a=1", url + "/robots.txt"}, 404, "", ""},                      // no POST of a file
        {{"--data", "a=1", url + "/inconnu.htm"}, 404, "", ""},
        {{url + "/connexionencours.htm"}, 200, "", ""},                            // the operator's browser
        {{"--interface", "127.0.0.2", url + "/connexionencours.htm"}, 200, refuse, ""},
        {{"--interface", "127.0.0.2", url + "/blacklistencours.htm"}, 200, refuse, ""},
        // The page requests go through their validations.
        {{"--data", "page=varlixreleve&entete=1%5E%25%5E%25%5E%25", url + "/aiguillageparentdetail.htm"}, 200,
         "Erreur sur la requ\xEAte", "text/html; charset=ISO-8859-1"},
        {{"--data", "page=releve%5E%252", url + "/aiguillageparentdetail.htm"}, 200,
         "Erreur sur l'en-t\xEAte de la requ\xEAte", ""},
        {{"--data", "page=accueil&entete=x", url + "/aiguillageprofesseur.htm"}, 200,
         "Erreur sur l'en-t\xEAte de la requ\xEAte", ""},
        // Forwarded by a proxy of this machine: not the operator's browser.
        {{"-H", "X-Forwarded-For: 203.0.113.9", url + "/connexionencours.htm"}, 200, refuse, ""},
        {{"-H", "forwarded: for=203.0.113.9", url + "/blacklistencours.htm"}, 200, refuse, ""},
        {{"-H", "Via: 1.1 relais", url + "/connexionencours.htm"}, 200, refuse, ""},
        {{url + "/OutilTest.htm"}, 200, "Acc\xe8s refus\xe9", ""},
        {{url + "/parent"}, 200, "", ""},                                          // not bound yet: empty page
    };
    int requetes = 0;
    for (const auto &c : cas) {
        const auto r = Curl(c.Arguments);
        ++requetes;
        const std::string nom = c.Arguments.back();
        EXPECT_EQ(r.Code, c.Code) << nom;
        if (!c.Corps.empty()) {
            EXPECT_EQ(r.Corps, c.Corps) << nom;
        }
        if (!c.Type.empty()) {
            EXPECT_EQ(Entete(r, "Content-Type"), c.Type) << nom;
        }
        if (r.Code == 404) {
            EXPECT_NE(r.Corps.find("The requested URL / was not found"), std::string::npos) << nom;
            EXPECT_EQ(r.Corps.find("KELT70FR"), std::string::npos) << nom;
            EXPECT_EQ(r.Corps.find("robots"), std::string::npos) << nom;
        }
    }

    // Files keep their connection open; composed GET pages close it.
    EXPECT_EQ(Entete(Curl({url + "/robots.txt"}), "Connection"), "");
    EXPECT_EQ(Entete(Curl({url + "/pageblanche.htm"}), "Connection"), "close");
    requetes += 2;

    // One journal line per request, the refused ones with their status.
    std::string journal;
    ASSERT_TRUE(LireFichier(site.Journal.FichierDuJour(), journal));
    const std::string entete = EnteteJournalHtml() + "\n";
    ASSERT_TRUE(journal.starts_with(entete));
    EXPECT_EQ(std::count(journal.begin() + static_cast<long>(entete.size()), journal.end(), '\n'), requetes);
    EXPECT_NE(journal.find("\"GET\", \"\\\\divers\\\\javascript\\\\DiversScript_MD5-1.1.js\", \"200\""),
              std::string::npos);
    EXPECT_NE(journal.find("\"127.0.0.2\", \"GET\", \"\\\\connexionencours.htm\", \"200\""), std::string::npos);
    EXPECT_NE(journal.find("\"HEAD\", \"\\\\robots.txt\", \"200\""), std::string::npos);
    EXPECT_NE(journal.find("\"POST\", \"\\\\pagedebug.htm\", \"413\""), std::string::npos);
    EXPECT_NE(journal.find("\"GET\", \"\\\\divers\\\\..\\\\KELT70FR\", \"404\""), std::string::npos);
    EXPECT_TRUE(messages.empty());

    // Deactivated, the listener stays: files are still served.
    site.DesActivationServiceWeb();
    EXPECT_EQ(ServicePublie, 0);
    EXPECT_EQ(Curl({url + "/robots.txt"}).Code, 200);
}

TEST_F(Site, APortInUseIsToldAndTheServiceStaysStopped)
{
    TServiceWeb autre;
    autre.DefinirPort("0");
    ASSERT_EQ(autre.DefinirActivation(true), 0);
    parametres->EcrireChaine("Port", std::to_string(autre.PortEcoute()));
    TPrincipalServeurHttp site(*parametres, repertoire.Chemin());
    int changements = 0;
    site.SurChangementEtat = [&] { ++changements; };
    site.ActivationServiceWeb();
    EXPECT_EQ(ServicePublie, 0);
    EXPECT_FALSE(site.ServiceWeb.Activation());
    EXPECT_EQ(site.Etat(), EtatServeurHttp::Arrete);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Texte, "Le port HTTP \"" + std::to_string(autre.PortEcoute()) +
                                     "\" est utilis\xe9 par une autre application.");
    EXPECT_EQ(messages[0].Titre, "Changer le num\xe9ro du port HTTP");
    EXPECT_GE(changements, 1);
}

// Another version of the HTTP library loaded than the one the reading of
// requests is written for: journalled when the site is created; at the
// activation the operator is told and nothing listens, on either port.
TEST_F(Site, AnotherHttpLibraryKeepsTheServiceStopped)
{
    JournalRetenu journal;
    const aide_http::AutreBibliothequeHttp autre("1.0.1");
    const std::string refus = RefusBibliothequeHttp();
    ASSERT_NE(refus, "");
    parametres->EcrireBooleen("PublierPourENT", true);
    parametres->EcrireChaine("AdresseIpEntranteWS", "127.0.0.1");
    parametres->EcrireChaine("PortWS", "0");
    TPrincipalServeurHttp site(*parametres, repertoire.Chemin());
    site.ActivationServiceWeb();
    EXPECT_EQ(ServicePublie, 0);
    EXPECT_FALSE(site.ServiceWeb.Activation());
    EXPECT_FALSE(site.WebService.Actif());
    EXPECT_EQ(site.Etat(), EtatServeurHttp::Arrete);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Texte, refus);
    EXPECT_EQ(std::count(journal.Lignes.begin(), journal.Lignes.end(), refus + " : le service web ne sera pas d\xE9marr\xE9"),
              1);
    EXPECT_EQ(std::count(journal.Lignes.begin(), journal.Lignes.end(), refus + " : service web arr\xEAt\xE9"), 1);

    // The expected library: the service starts.
    DefinirVersionBibliothequeHttp("");
    site.ActivationServiceWeb();
    EXPECT_EQ(ServicePublie, 1);
    EXPECT_TRUE(site.ServiceWeb.Activation());
    EXPECT_TRUE(site.WebService.Actif());
    site.DesActivationServiceWeb();
}

// HTTPS when the settings name a certificate and its key; never plain
// HTTP in its place when they cannot be used. The framing policy names
// the outside platform's address while its page service is published.
TEST_F(Site, HttpsWhenTheSettingsNameACertificate)
{
    if (!TServiceWeb::TlsDisponible())
        GTEST_SKIP() << "libmicrohttpd without TLS";
    ASSERT_TRUE(aide_http::CreerCertificat(repertoire.Chemin()));
    parametres->EcrireChaine("CertificatHTTPS", "certificat.pem");
    parametres->EcrireBooleen("PublierPourENT", true);
    parametres->EcrireChaine("AdresseIpEntranteWS", "127.0.0.1");
    parametres->EcrireChaine("PortWS", "0");
    TPrincipalServeurHttp site(*parametres, repertoire.Chemin());
    site.ActivationServiceWeb();
    EXPECT_EQ(ServicePublie, 0) << "a certificate without its key";
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].Texte.find("ensemble"), std::string::npos) << messages[0].Texte;

    parametres->EcrireChaine("CleHTTPS", repertoire / "cle.pem");
    site.ActivationServiceWeb();
    ASSERT_EQ(ServicePublie, 1);
    EXPECT_TRUE(site.ServiceWeb.Tls());
    const std::string port = std::to_string(site.ServiceWeb.PortEcoute());
    const auto r = Curl({"--cacert", repertoire / "certificat.pem", "https://127.0.0.1:" + port + "/robots.txt"});
    EXPECT_EQ(r.Code, 200);
    EXPECT_EQ(Entete(r, "Content-Security-Policy"), "frame-ancestors 'self' http://127.0.0.1:* https://127.0.0.1:*");
    EXPECT_EQ(Curl({"http://127.0.0.1:" + port + "/robots.txt"}).Code, 400) << "http:// on the HTTPS port";
    const auto wsdl = Curl({"--cacert", repertoire / "certificat.pem",
                            "https://127.0.0.1:" + std::to_string(site.WebService.PortEcoute()) + "/wsdl"});
    EXPECT_EQ(wsdl.Code, 200) << "the SOAP service speaks HTTPS too";
    EXPECT_NE(wsdl.Corps.find("location=\"https://127.0.0.1:"), std::string::npos) << wsdl.Corps;
    site.DesActivationServiceWeb();

    // A key file that cannot be read: the service stays stopped.
    parametres->EcrireChaine("CleHTTPS", "absente.pem");
    messages.clear();
    site.ActivationServiceWeb();
    EXPECT_EQ(ServicePublie, 0);
    EXPECT_FALSE(site.ServiceWeb.Activation());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].Texte.find("absente.pem"), std::string::npos) << messages[0].Texte;
}

// An address typed with http:// on the HTTPS ports: a short page in clear
// says to write https://, with the link to follow when the request's Host
// and path are plain; each is a line of the event journal, and the
// diagnostic journal tells it once a start of each service. Clients of
// HTTPS are served as before, after and beside it.
TEST_F(Site, PlainHttpOnTheHttpsPortIsToldToWriteHttps)
{
    if (!TServiceWeb::TlsDisponible())
        GTEST_SKIP() << "libmicrohttpd without TLS";
    ASSERT_TRUE(aide_http::CreerCertificat(repertoire.Chemin()));
    parametres->EcrireChaine("CertificatHTTPS", "certificat.pem");
    parametres->EcrireChaine("CleHTTPS", "cle.pem");
    parametres->EcrireBooleen("PublierPourENT", true);
    parametres->EcrireChaine("AdresseIpEntranteWS", "127.0.0.1");
    parametres->EcrireChaine("PortWS", "0");
    JournalRetenu diagnostic;
    TPrincipalServeurHttp site(*parametres, repertoire.Chemin());
    site.ActivationServiceWeb();
    ASSERT_EQ(ServicePublie, 1);
    ASSERT_TRUE(site.WebService.Actif());
    const std::string port = std::to_string(site.ServiceWeb.PortEcoute());
    const std::string web = "127.0.0.1:" + port, soap = "127.0.0.1:" + std::to_string(site.WebService.PortEcoute());
    const std::string https = "https://" + web + "/robots.txt";
    const std::vector<std::string> confiance = {"--cacert", repertoire / "certificat.pem"};
    const auto enHttps = [&](const std::string &adresse) {
        std::vector<std::string> arguments = confiance;
        arguments.push_back(adresse);
        return Curl(arguments).Code;
    };
    EXPECT_EQ(enHttps(https), 200);
    const std::string ecrire = "\xE9" "crivez son adresse avec https:// au lieu de http://";
    const struct {
        std::vector<std::string> Arguments;
        std::string Lien; // the link of the page, empty: none
        const char *Methode, *Chemin;
    } cas[] = {
        {{"http://" + web + "/parent"}, "https://" + web + "/parent", "GET", "/parent"},
        {{"http://" + web + "/robots.txt?x=1"}, "https://" + web + "/robots.txt", "GET", "/robots.txt"},
        {{"-H", "Host: ecole.example:" + port, "http://" + web + "/professeur"},
         "https://ecole.example:" + port + "/professeur", "GET", "/professeur"},
        {{"--data", "a=1", "http://" + web + "/parent"}, "https://" + web + "/parent", "POST", "/parent"},
        {{"-H", "Host: \"><script>x</script>", "http://" + web + "/parent"}, "", "GET", "/parent"},
        {{"--path-as-is", "http://" + web + "/a\"b<c>"}, "https://" + web + "/", "GET", "/a\"b<c>"},
        {{"http://" + soap + "/wsdl"}, "https://" + soap + "/wsdl", "GET", "/wsdl"},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Arguments.back());
        const auto r = Curl(c.Arguments);
        EXPECT_EQ(r.Code, 400);
        EXPECT_EQ(r.Sortie, 0) << "a whole answer, not a reset";
        EXPECT_EQ(Entete(r, "Content-Type"), "text/html; charset=ISO-8859-1");
        EXPECT_EQ(Entete(r, "Connection"), "close");
        EXPECT_NE(r.Corps.find(ecrire), std::string::npos) << r.Corps;
        if (c.Lien.empty())
            EXPECT_EQ(r.Corps.find("<a "), std::string::npos) << r.Corps;
        else
            EXPECT_NE(r.Corps.find("<a href=\"" + c.Lien + "\">" + c.Lien + "</a>"), std::string::npos) << r.Corps;
        EXPECT_EQ(r.Corps.find("<script>"), std::string::npos) << r.Corps;
        EXPECT_EQ(enHttps(https), 200) << "HTTPS beside it";
    }
    const auto head = Curl({"-I", "http://" + web + "/parent"});
    EXPECT_EQ(head.Code, 400);
    EXPECT_EQ(head.Corps, "");
    for (const std::string &service : {"Service web sur le port " + port, "Service SOAP sur le port " + soap.substr(10)})
        EXPECT_EQ(diagnostic.Nombre(service + " : une requ\xEAte en HTTP simple (http://) de 127.0.0.1"), 1u)
            << diagnostic.Tout();
    site.Journal.Vider();
    std::string evenements;
    ASSERT_TRUE(LireFichier(site.Journal.FichierDuJour(), evenements));
    for (const auto &c : cas)
        if (c.Arguments.back().find(web) != std::string::npos && std::string_view(c.Chemin).find('"') == std::string::npos) {
            EXPECT_NE(evenements.find("\"" + std::string(c.Methode) + "\", \"\\\\" + std::string(c.Chemin).substr(1) +
                                      "\", \"400\""),
                      std::string::npos)
                << c.Chemin << evenements;
        }

    // Told again from the next start.
    site.DesActivationServiceWeb();
    site.ActivationServiceWeb();
    ASSERT_EQ(ServicePublie, 1);
    EXPECT_EQ(Curl({"http://127.0.0.1:" + std::to_string(site.ServiceWeb.PortEcoute()) + "/parent"}).Code, 400);
    EXPECT_EQ(diagnostic.Nombre("Service web sur le port " + std::to_string(site.ServiceWeb.PortEcoute()) +
                                " : une requ\xEAte en HTTP simple"),
              1u)
        << diagnostic.Tout();
    site.DesActivationServiceWeb();
}

// The settings file as an operator writes it, one mistake a file: what the
// site tells from its start (in the journal, and for the main window), and
// what it serves: HTTPS, plain HTTP saying while it serves that HTTPS is
// not in place when a line not taken names a certificate or a key, or
// nothing, with the true cause told at the activation.
TEST_F(Site, TheSettingsFileAsAnOperatorWritesIt)
{
    if (!TServiceWeb::TlsDisponible())
        GTEST_SKIP() << "libmicrohttpd without TLS";
    ASSERT_TRUE(aide_http::CreerCertificat(repertoire.Chemin()));
    // The settings as the program writes them, but for the pair of HTTPS:
    // the operator's lines alone give it.
    std::string ecrits, reglages;
    ASSERT_TRUE(LireFichier(parametres->CheminFichier(), ecrits));
    for (size_t debut = 0, fin; debut < ecrits.size(); debut = fin + 1) {
        fin = ecrits.find('\n', debut);
        const std::string ligne = ecrits.substr(debut, fin - debut + 1);
        if (!ligne.starts_with("CertificatHTTPS\t") && !ligne.starts_with("CleHTTPS\t"))
            reglages += ligne;
    }
    enum class Servi { Https, Http, HttpSansHttps, Rien };
    const std::string chemin = parametres->CheminFichier();
    const std::string pasEnPlace = " : HTTPS n'est pas en place, alors que " + chemin + " nomme ";
    const struct {
        const char *Nom;
        std::string Tete, Lignes;      // written before and after the settings
        std::vector<std::string> Dits; // told from the start
        Servi Service;
        std::string Avis; // what plain HTTP names, or what the activation tells
    } cas[] = {
        {"taken", "", "CertificatHTTPS\tstring\t7.1.0.0\tcertificat.pem\nCleHTTPS\tstring\t7.1.0.0\tcle.pem\n", {},
         Servi::Https, ""},
        {"a byte-order mark, blanks after a value", "\xEF\xBB\xBF" "CertificatHTTPS\tstring\t7.1.0.0\tcertificat.pem \r\n",
         "CleHTTPS\tstring\t7.1.0.0\tcle.pem\t\r\n", {}, Servi::Https, ""},
        {"pasted with an indent", "",
         "    CertificatHTTPS\tstring\t7.1.0.0\tcertificat.pem\n    CleHTTPS\tstring\t7.1.0.0\tcle.pem\n",
         {"(un blanc en t\xEAte de ligne) : CertificatHTTPS reste vide. \xC9" "crivez \xE0 sa place la ligne "
          "\"CertificatHTTPS[tab]string[tab]7.1.0.0[tab]certificat.pem\"",
          "CleHTTPS[tab]string[tab]7.1.0.0[tab]cle.pem\""},
         Servi::HttpSansHttps, "le certificat \"certificat.pem\" (ligne "},
        {"names of another server", "", "CertificatTLS\tstring\t7.1.0.0\tcertificat.pem\nCleTLS\tstring\t7.1.0.0\tcle.pem\n",
         {"le nom \"CertificatTLS\", inconnu, au lieu de \"CertificatHTTPS\"", "CleHTTPS[tab]string[tab]7.1.0.0[tab]cle.pem\""},
         Servi::HttpSansHttps, "la cl\xE9 \"cle.pem\" (ligne "},
        {"name = value", "", "CertificatHTTPS = certificat.pem\nCleHTTPS=cle.pem\n",
         {"ligne 24 non prise (\xE9" "crite \"nom = valeur\"", "la ligne \"CertificatHTTPS[tab]string[tab]7.1.0.0[tab]certificat.pem\""},
         Servi::HttpSansHttps, "le certificat \"certificat.pem\" (ligne "},
        {"no-break spaces", "",
         "CertificatHTTPS\xA0string\xA0" "7.1.0.0\xA0" "certificat.pem\nCleHTTPS\xC2\xA0string\xC2\xA0" "7.1.0.0\xC2\xA0"
         "cle.pem\n",
         {"ligne 23 non prise (des espaces ins\xE9" "cables entre les champs",
          "la ligne \"CleHTTPS[tab]string[tab]7.1.0.0[tab]cle.pem\""},
         Servi::HttpSansHttps, "la cl\xE9 \"cle.pem\" (ligne "},
        {"names of another server's file", "", "SSLCertificateFile\t/etc/ssl/site.pem\nTLS\t/etc/ssl/site.pem\n",
         {"le nom \"SSLCertificateFile\", inconnu, au lieu de \"CertificatHTTPS\"",
          "(le nom \"TLS\" n'est celui d'aucun param\xE8tre) : le certificat de HTTPS se donne par la ligne "
          "\"CertificatHTTPS[tab]string[tab]7.1.0.0[tab]<fichier>\""},
         Servi::HttpSansHttps, "nomme le certificat \"/etc/ssl/site.pem\" (ligne 23) et \"/etc/ssl/site.pem\" (ligne 24)"},
        {"commented out", "", "# CertificatHTTPS\tstring\t7.1.0.0\tcertificat.pem\n", {"non prise (un commentaire"},
         Servi::Http, ""},
        {"the web port by another name", "", "PortWeb\tstring\t7.0.0.0\t28884\n",
         {"(le nom \"PortWeb\" n'est celui d'aucun param\xE8tre) : le port du service web se donne par le param\xE8tre Port"},
         Servi::Http, ""},
        {"one of the pair taken", "", "CertificatHTTPS\tstring\t7.1.0.0\tcertificat.pem\nCleHTTPS string 7.1.0.0 cle.pem\n",
         {"des espaces entre les champs"}, Servi::Rien,
         "HTTPS : le certificat et sa cl\xE9 doivent \xEAtre donn\xE9s ensemble"},
        // Above the program's own line, it is the one taken.
        {"a port out of range", "Port\tstring\t7.0.0.0\t70000\n", "",
         {"non prise (Port est donn\xE9 aussi \xE0 la ligne 1, qui est prise"}, Servi::Rien,
         "Le port HTTP \"70000\" n'est pas un num\xE9ro de port : \xE9" "crivez pour Port dans " + chemin +
             " un nombre de 1 \xE0 65535"},
        // The pair as the README gives it, written above the program's own
        // lines, which it writes empty: the lines that give a value are taken.
        {"the pair above the program's own lines",
         "CertificatHTTPS\tstring\t7.1.0.0\tcertificat.pem\nCleHTTPS\tstring\t7.1.0.0\tcle.pem\n",
         "CertificatHTTPS\tstring\t7.1.0.0\t\nCleHTTPS\tstring\t7.1.0.0\t\n",
         {"non prise (CertificatHTTPS est donn\xE9 aussi \xE0 la ligne 1, qui est prise",
          "non prise (CleHTTPS est donn\xE9 aussi \xE0 la ligne 2, qui est prise"},
         Servi::Https, ""},
        {"a file named between quotes", "",
         "CertificatHTTPS\tstring\t7.1.0.0\t\"certificat.pem\"\nCleHTTPS\tstring\t7.1.0.0\tcle.pem\n", {}, Servi::Rien,
         "le certificat \"" + repertoire / "\"certificat.pem\"" +
             "\" est absent (son nom est \xE9" "crit entre guillemets, qui en font partie dans ServeurHTTP.ini : "
             "\xE9" "crivez-le sans guillemets)"},
        {"a file absent, a blank in its name", "",
         "CertificatHTTPS\tstring\t7.1.0.0\tcertificat .pem\nCleHTTPS\tstring\t7.1.0.0\tcle.pem\n", {}, Servi::Rien,
         "le certificat \"" + repertoire / "certificat .pem" + "\" est absent"},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Nom);
        ASSERT_TRUE(EcrireFichierSur(chemin, c.Tete + reglages + c.Lignes));
        TParametresServeurHTTP lus(repertoire.Chemin());
        JournalRetenu journal;
        messages.clear();
        TPrincipalServeurHttp site(lus, repertoire.Chemin());
        for (const std::string &dit : c.Dits) {
            EXPECT_EQ(journal.Nombre(dit), 1u) << dit << "\n" << journal.Tout();
            EXPECT_NE(site.AvisParametres().find(dit), std::string::npos) << dit << "\n" << site.AvisParametres();
        }
        const size_t nonPrises = journal.Nombre(" non prise (");
        EXPECT_EQ(nonPrises, lus.LignesNonPrises().size()) << journal.Tout();
        EXPECT_EQ(nonPrises > 0, !c.Dits.empty()) << journal.Tout();
        // Comments, and lines of no value beside one that gives it, need no mending.
        const size_t sansSuite = journal.Nombre("non prise (un commentaire") + journal.Nombre(" : vide, elle ne change rien ; ");
        EXPECT_EQ(journal.Nombre(chemin + ", programme arr\xEAt\xE9, puis relancez-le"), nonPrises > sansSuite ? 1u : 0u)
            << journal.Tout();

        site.ActivationServiceWeb();
        const std::string port = std::to_string(site.ServiceWeb.PortEcoute());
        if (c.Service == Servi::Rien) {
            EXPECT_EQ(ServicePublie, 0);
            EXPECT_FALSE(site.ServiceWeb.Activation());
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_NE(messages[0].Texte.find(c.Avis), std::string::npos) << messages[0].Texte;
            continue;
        }
        ASSERT_EQ(ServicePublie, 1);
        EXPECT_TRUE(messages.empty()) << messages[0].Texte;
        EXPECT_EQ(site.ServiceWeb.Tls(), c.Service == Servi::Https);
        if (c.Service == Servi::Https)
            EXPECT_EQ(Curl({"--cacert", repertoire / "certificat.pem", "https://127.0.0.1:" + port + "/robots.txt"}).Code,
                      200);
        else
            EXPECT_EQ(Curl({"http://127.0.0.1:" + port + "/robots.txt"}).Code, 200);
        const std::string simple = "Service web en HTTP simple, non chiffr\xE9, sur le port " + port + pasEnPlace;
        const bool sansHttps = c.Service == Servi::HttpSansHttps;
        EXPECT_EQ(journal.Nombre(simple), sansHttps ? 1u : 0u) << journal.Tout();
        EXPECT_EQ(site.AvisParametres().find(simple) != std::string::npos, sansHttps) << site.AvisParametres();
        EXPECT_NE(site.AvisParametres().find(c.Avis), std::string::npos) << site.AvisParametres();
        site.DesActivationServiceWeb();
        EXPECT_EQ(site.AvisParametres().find("HTTP simple"), std::string::npos) << "only while it serves";
    }
}

// The site over HTTPS, with files a test authority signed in its
// directory: "a" (ecole-a, signed by an intermediate, 60 days), "b"
// (ecole-b, 90 days), "c" (ecole-c, 10 days), the key of each
// "<name>-cle.pem". The settings name "certificat.pem" and "cle.pem", and
// publish the SOAP service too. The clock and the timers are the test's.
struct SiteHttps : Site {
    HorlogeManuelle horloge{DateLocale(std::time(nullptr))};
    MinuteriesManuelles minuteries{horloge};
    std::optional<GardeMinuteries> gardeMinuteries;
    std::optional<GardeHorloge> gardeHorloge;
    JournalRetenu journal;

    void SetUp() override
    {
        Site::SetUp();
        if (!TServiceWeb::TlsDisponible())
            GTEST_SKIP() << "libmicrohttpd without TLS";
        const std::string d = repertoire.Chemin();
        ASSERT_TRUE(aide_http::CreerAutorite(d));
        ASSERT_TRUE(aide_http::CreerCertificatSigne(d, "intermediaire", "Intermediaire-essai", 30, "autorite", true));
        ASSERT_TRUE(aide_http::CreerCertificatSigne(d, "a", "ecole-a", 60, "intermediaire"));
        ASSERT_TRUE(aide_http::CreerCertificatSigne(d, "b", "ecole-b", 90));
        ASSERT_TRUE(aide_http::CreerCertificatSigne(d, "c", "ecole-c", 10));
        ASSERT_TRUE(Installer(Lu("a.pem") + Lu("intermediaire.pem"), Lu("a-cle.pem")));
        parametres->EcrireChaine("CertificatHTTPS", "certificat.pem");
        parametres->EcrireChaine("CleHTTPS", "cle.pem");
        parametres->EcrireBooleen("PublierPourENT", true);
        parametres->EcrireChaine("AdresseIpEntranteWS", "127.0.0.1");
        parametres->EcrireChaine("PortWS", "0");
        gardeMinuteries.emplace(&minuteries);
        gardeHorloge.emplace(&horloge);
        MettreHorlogeALHeure();
    }
    // The program's clock at the time of day, once the certificates made
    // so far have begun.
    void MettreHorlogeALHeure() { horloge.DefinirDate(DateLocale(std::time(nullptr))); }
    std::string Lu(const std::string &nom) const
    {
        std::string texte;
        EXPECT_TRUE(LireFichier(repertoire / nom, texte)) << nom;
        return texte;
    }
    // The files the settings name, replaced as a renewal tool does (new
    // files renamed over them).
    bool Installer(const std::string &certificat, const std::string &cle) const
    {
        return EcrireFichierSur(repertoire / "cle.pem", cle, 0600) &&
               EcrireFichierSur(repertoire / "certificat.pem", certificat);
    }
    // Or written over in place.
    bool EcrireEnPlace(const std::string &nom, const std::string &texte) const
    {
        std::ofstream fichier(repertoire / nom, std::ios::binary | std::ios::trunc);
        fichier << texte;
        return static_cast<bool>(fichier.flush());
    }
    // A check, and its probe answered.
    void Verifier(TPrincipalServeurHttp &site, int64_t ms = IntervalleVerificationSiteMs)
    {
        minuteries.Avancer(ms);
        aide_reseau::AttendreQue([&site] { return !site.SondeEnCours(); }, 10000);
    }
    // The messages shown once the event loop turns.
    void Pomper() { aide_reseau::Pomper(50); }
};

// A certificate renewed on disk (by a rename, or written in place) is
// served from the next check on by both services, on the same listener,
// while a connection that came before goes on; the journal says which
// certificate is served and until when. Files rewritten as they were
// change nothing.
TEST_F(SiteHttps, ARenewedCertificateIsServedFromTheNextCheckWithoutAStop)
{
    TPrincipalServeurHttp site(*parametres, repertoire.Chemin());
    site.ActivationServiceWeb();
    ASSERT_EQ(ServicePublie, 1);
    const uint16_t port = site.ServiceWeb.PortEcoute(), portSoap = site.WebService.PortEcoute();
    EXPECT_EQ(aide_http::NomCertificatMontre(port), "ecole-a");
    EXPECT_EQ(aide_http::NomCertificatMontre(portSoap), "ecole-a");
    const std::string finA = DateHeureVersTexte(DateLocale(site.ServiceWeb.CertificatMontre()->Fin()), true);
    EXPECT_EQ(journal.Nombre("(HTTPS, certificat \"ecole-a\" valable jusqu'au " + finA +
                             ", cha\xEEne menant \xE0 l'autorit\xE9 \"Autorite-essai\")"),
              1u)
        << journal.Tout();

    aide_http::ClientTls enCours(aide_http::Connecter(port));
    ASSERT_TRUE(enCours.Negocier());
    ASSERT_TRUE(Installer(Lu("b.pem"), Lu("b-cle.pem")));
    Verifier(site, IntervalleVerificationSiteMs - 1);
    EXPECT_EQ(aide_http::NomCertificatMontre(port), "ecole-a") << "read at the check";
    Verifier(site, 1);
    EXPECT_EQ(aide_http::NomCertificatMontre(port), "ecole-b");
    EXPECT_EQ(aide_http::NomCertificatMontre(portSoap), "ecole-b");
    EXPECT_EQ(site.ServiceWeb.PortEcoute(), port);
    EXPECT_EQ(site.WebService.PortEcoute(), portSoap);
    EXPECT_EQ(ServicePublie, 1);
    const std::string finB = DateHeureVersTexte(DateLocale(site.ServiceWeb.CertificatMontre()->Fin()), true);
    EXPECT_EQ(journal.Nombre("HTTPS : certificat renouvel\xE9, le certificat \"ecole-b\" valable jusqu'au " + finB +
                             " (" + repertoire / "certificat.pem" + ") est d\xE9sormais servi"),
              1u)
        << journal.Tout();
    ASSERT_TRUE(enCours.Envoyer("GET /robots.txt HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"));
    const std::string reponse = enCours.LireJusquALaFin();
    EXPECT_TRUE(reponse.starts_with("HTTP/1.1 200 ")) << reponse;
    EXPECT_EQ(enCours.NomPair(), "ecole-a") << "a connection keeps the certificate it came under";

    // The same files again: nothing changes. Written in place: served.
    ASSERT_TRUE(Installer(Lu("b.pem"), Lu("b-cle.pem")));
    Verifier(site);
    EXPECT_EQ(journal.Nombre("certificat renouvel\xE9"), 1u);
    ASSERT_TRUE(EcrireEnPlace("cle.pem", Lu("c-cle.pem")));
    ASSERT_TRUE(EcrireEnPlace("certificat.pem", Lu("c.pem")));
    Verifier(site);
    EXPECT_EQ(aide_http::NomCertificatMontre(port), "ecole-c");
    EXPECT_EQ(journal.Nombre("certificat renouvel\xE9, le certificat \"ecole-c\""), 1u);
    Pomper();
    EXPECT_TRUE(messages.empty()) << messages[0].Texte;
    EXPECT_EQ(journal.Nombre("ne r\xE9pond plus"), 0u) << "the probe knows the certificate served";
    site.DesActivationServiceWeb();
}

// A certificate or key that cannot serve is told by its file, its cause
// and what to do: at the start (the service stays stopped), and as a
// renewal, once, the certificate in use still served and shown in the main
// window's notice until the files are mended.
TEST_F(SiteHttps, AnUnusableCertificateIsToldByItsFileAndItsCause)
{
    ASSERT_TRUE(std::system(("openssl pkey -in '" + repertoire / "b-cle.pem" + "' -out '" + repertoire / "b-phrase.pem" +
                             "' -aes256 -passout pass:phrase > /dev/null 2>&1")
                                .c_str()) == 0);
    const std::string b = Lu("b.pem"), cleB = Lu("b-cle.pem");
    // Named between quotes.
    const std::string certificat = "\"" + repertoire / "certificat.pem" + "\"",
                      cle = "\"" + repertoire / "cle.pem" + "\"";
    const struct {
        const char *Cas;
        std::string Certificat, Cle;
        std::vector<std::string> Texte; // what the message says
    } cas[] = {
        {"key under a pass phrase", b, Lu("b-phrase.pem"),
         {"la cl\xE9 " + cle + " est prot\xE9g\xE9" "e par une phrase secr\xE8te", "openssl pkey -in " + cle}},
        {"key of another certificate", b, Lu("a-cle.pem"),
         {"la cl\xE9 " + cle + " n'est pas celle du certificat " + certificat, "donnez la cl\xE9 priv\xE9" "e"}},
        {"intermediate first", Lu("intermediaire.pem") + Lu("a.pem"), Lu("a-cle.pem"),
         {"le premier certificat de " + certificat + " n'est pas celui du serveur", "placez en t\xEAte du fichier"}},
        {"certificate half written", b.substr(0, b.size() / 2), cleB,
         {"le certificat " + certificat + " ne se lit pas en entier", "au format PEM"}},
        {"key half written", b, cleB.substr(0, cleB.size() / 2),
         {"la cl\xE9 " + cle + " ne se lit pas en entier", "au format PEM"}},
    };
    const std::string bonCertificat = Lu("certificat.pem"), bonneCle = Lu("cle.pem");
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Cas);
        // At the start.
        ASSERT_TRUE(Installer(c.Certificat, c.Cle));
        messages.clear();
        {
            TPrincipalServeurHttp site(*parametres, repertoire.Chemin());
            site.ActivationServiceWeb();
            EXPECT_EQ(ServicePublie, 0);
            EXPECT_FALSE(site.ServiceWeb.Activation());
            ASSERT_EQ(messages.size(), 1u);
            for (const std::string &t : c.Texte)
                EXPECT_NE(messages[0].Texte.find(t), std::string::npos) << messages[0].Texte;
        }
        // As a renewal.
        ASSERT_TRUE(Installer(bonCertificat, bonneCle));
        messages.clear();
        TPrincipalServeurHttp site(*parametres, repertoire.Chemin());
        site.ActivationServiceWeb();
        ASSERT_EQ(ServicePublie, 1);
        const uint16_t port = site.ServiceWeb.PortEcoute();
        ASSERT_TRUE(Installer(c.Certificat, c.Cle));
        Verifier(site);
        Verifier(site);
        Pomper();
        EXPECT_EQ(aide_http::NomCertificatMontre(port), "ecole-a");
        EXPECT_EQ(ServicePublie, 1);
        ASSERT_EQ(messages.size(), 1u) << "told once";
        for (const std::string &t : c.Texte) {
            EXPECT_NE(messages[0].Texte.find(t), std::string::npos) << messages[0].Texte;
            EXPECT_NE(site.AvisCertificat().find(t), std::string::npos) << site.AvisCertificat();
            EXPECT_EQ(journal.Nombre(t), 2u) << "at the start, then at the first check";
        }
        EXPECT_NE(messages[0].Texte.find("Le certificat \"ecole-a\" valable jusqu'au "), std::string::npos);
        EXPECT_NE(messages[0].Texte.find(" reste servi tant que le service tourne ; \xE0 son prochain d\xE9marrage"),
                  std::string::npos)
            << messages[0].Texte;
        EXPECT_NE(messages[0].Texte.find("le service web restera arr\xEAt\xE9"), std::string::npos);
        EXPECT_EQ(messages[0].Titre, "Certificat HTTPS renouvel\xE9 non servi");
        // Mended: served, and no longer told.
        ASSERT_TRUE(Installer(b, cleB));
        Verifier(site);
        EXPECT_EQ(aide_http::NomCertificatMontre(port), "ecole-b");
        EXPECT_EQ(site.AvisCertificat(), "");
        site.DesActivationServiceWeb();
        journal.Lignes.clear();
    }
}

// The certificate served is told at the start and at each check once it
// ends within 30 days, and once it has ended (journal, and the notice of
// the main window); the site keeps serving it meanwhile.
TEST_F(SiteHttps, ACertificateEndingSoonOrEndedIsToldAndStillServed)
{
    const TDateTime debut = horloge.Maintenant();
    TPrincipalServeurHttp site(*parametres, repertoire.Chemin());
    site.ActivationServiceWeb();
    ASSERT_EQ(ServicePublie, 1);
    const uint16_t port = site.ServiceWeb.PortEcoute();
    const std::string fin = DateHeureVersTexte(DateLocale(site.ServiceWeb.CertificatMontre()->Fin()), true);
    const std::string expire = "Le certificat HTTPS servi (" + repertoire / "certificat.pem" + ") expire le " + fin;
    const std::string expire25 = expire + " (dans 25 jours) : renouvelez-le avant";
    const std::string expireBientot = expire + " (dans moins d'un jour)";
    const std::string expiree = "Le certificat HTTPS servi (" + repertoire / "certificat.pem" + ") a expir\xE9 le " + fin +
                                " : les navigateurs refusent le site";
    horloge.DefinirDate(debut + 29); // 31 days left
    Verifier(site);
    EXPECT_EQ(journal.Nombre(expire), 0u) << journal.Tout();
    EXPECT_EQ(site.AvisCertificat(), "");

    const struct {
        double Jours; // after the start
        std::string Texte;
    } cas[] = {{31, expire + " (dans 29 jours)"}, {35, expire25}, {59.5, expireBientot}, {61, expiree}, {400, expiree}};
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Jours);
        horloge.DefinirDate(debut + c.Jours);
        journal.Lignes.clear();
        Verifier(site);
        Verifier(site);
        EXPECT_EQ(journal.Nombre(c.Texte), 2u) << journal.Tout();
        EXPECT_NE(site.AvisCertificat().find(c.Texte), std::string::npos) << site.AvisCertificat();
        EXPECT_EQ(ServicePublie, 1);
        EXPECT_EQ(site.Etat(), EtatServeurHttp::EnService);
        EXPECT_EQ(aide_http::NomCertificatMontre(port), "ecole-a");
    }
    Pomper();
    EXPECT_TRUE(messages.empty()) << messages[0].Texte;
    site.DesActivationServiceWeb();

    // At the start: a certificate that ends in 10 days.
    horloge.DefinirDate(debut);
    ASSERT_TRUE(Installer(Lu("c.pem"), Lu("c-cle.pem")));
    journal.Lignes.clear();
    TPrincipalServeurHttp autre(*parametres, repertoire.Chemin());
    autre.ActivationServiceWeb();
    ASSERT_EQ(ServicePublie, 1);
    EXPECT_EQ(journal.Nombre(") expire le "), 1u) << journal.Tout();
    EXPECT_EQ(journal.Nombre(" (dans 10 jours)"), 1u) << journal.Tout();
    autre.DesActivationServiceWeb();

    // At the start: a certificate that begins in 2 days is served, and told.
    ASSERT_TRUE(aide_http::CreerCertificatDate(repertoire.Chemin(), "futur", "ecole-futur", 2, 60));
    ASSERT_TRUE(Installer(Lu("futur.pem"), Lu("futur-cle.pem")));
    journal.Lignes.clear();
    TPrincipalServeurHttp futur(*parametres, repertoire.Chemin());
    futur.ActivationServiceWeb();
    ASSERT_EQ(ServicePublie, 1);
    EXPECT_EQ(aide_http::NomCertificatMontre(futur.ServiceWeb.PortEcoute()), "ecole-futur");
    const std::string avantDebut = "Le certificat HTTPS servi (" + repertoire / "certificat.pem" +
                                   ") n'est valable qu'\xE0 partir du " +
                                   DateHeureVersTexte(DateLocale(futur.ServiceWeb.CertificatMontre()->Debut()), true) +
                                   " : les navigateurs refusent le site jusque-l\xE0";
    EXPECT_EQ(journal.Nombre(avantDebut), 1u) << journal.Tout();
    EXPECT_NE(futur.AvisCertificat().find(avantDebut), std::string::npos) << futur.AvisCertificat();
    futur.DesActivationServiceWeb();
}

// A pair read at a check replaces the one in use only when a client that
// trusts the one in use would accept it: renewals of the same authority
// are taken (another intermediate of it, the root added, RSA and EC keys);
// each other is not, and the operator is told once, by the file, the
// cause, what to do, and what the next start would serve: a certificate
// that has ended or has not begun yet (by the program's clock), an
// intermediate that has ended, a chain that stops short of its
// intermediate, or leads to another authority (a certificate signed by
// itself, another root of the same name but of another key), a
// certificate that no longer names the host in use, a key too weak for
// the clients, a chain signed or keyed as browsers do not verify (an
// intermediate signed in SHA-1, the root at the end of the file or in
// neither, an intermediate of an Ed25519 key, RSA-PSS of the largest
// salt), a certificate that asks for OCSP stapling, which the services do
// not do, a pair with which the handshake browsers make fails (a key
// usage that does not allow signing, a kind of key they do not sign
// with). Another intermediate of the same authority, the root in neither
// file, is taken and its link to the authority told as not checked.
// Whatever came, both ports go on serving a pair that a client checking it
// against the test authority accepts, and the check's probe, with a silent
// proxy named in the environment, reaches the service straight after each
// renewal taken or refused.
TEST_F(SiteHttps, ARenewalIsTakenOnlyWhenTheClientsOfTheOneInUseWouldAcceptIt)
{
    const std::string d = repertoire.Chemin(), autre = repertoire / "autre";
    using aide_http::CreerCertificatDate;
    using aide_http::CreerCertificatSigne;
    ASSERT_TRUE(CreerCertificatDate(d, "futur", "ecole-futur", 2, 60));
    ASSERT_TRUE(CreerCertificatDate(d, "a2", "ecole-a2", 0, 60, "intermediaire"));
    ASSERT_TRUE(CreerCertificatSigne(d, "intermediaire2", "Intermediaire-essai-2", 30, "autorite", true));
    ASSERT_TRUE(CreerCertificatSigne(d, "a-i2", "ecole-a-i2", 60, "intermediaire2"));
    ASSERT_TRUE(CreerCertificatDate(d, "intermediaire-fini", "Intermediaire-fini", -32, 30, "autorite", true));
    ASSERT_TRUE(CreerCertificatDate(d, "a-fini", "ecole-a-fini", 0, 60, "intermediaire-fini"));
    ASSERT_TRUE(CreerCertificatSigne(d, "hote", "ecole-hote", 60, "intermediaire", false, "IP:10.0.0.5"));
    ASSERT_TRUE(CreerCertificatSigne(d, "rsa1024", "ecole-rsa1024", 60, "intermediaire", false, "IP:127.0.0.1",
                                     "rsa:1024"));
    ASSERT_TRUE(CreerCertificatSigne(d, "rsa", "ecole-rsa", 60, "intermediaire", false, "IP:127.0.0.1", "rsa:2048"));
    ASSERT_TRUE(CreerCertificatSigne(d, "ec", "ecole-ec", 60, "intermediaire"));
    const std::string p256 = "ec -pkeyopt ec_paramgen_curve:P-256";
    ASSERT_TRUE(CreerCertificatSigne(d, "chiffrement", "ecole-chiffrement", 60, "intermediaire", false, "IP:127.0.0.1",
                                     "rsa:2048", "keyEncipherment"));
    ASSERT_TRUE(CreerCertificatSigne(d, "accord", "ecole-accord", 60, "intermediaire", false, "IP:127.0.0.1", p256,
                                     "keyAgreement"));
    ASSERT_TRUE(CreerCertificatSigne(d, "ed25519", "ecole-ed25519", 60, "intermediaire", false, "IP:127.0.0.1",
                                     "ed25519"));
    ASSERT_TRUE(CreerCertificatSigne(d, "p521", "ecole-p521", 60, "intermediaire", false, "IP:127.0.0.1",
                                     "ec -pkeyopt ec_paramgen_curve:P-521"));
    ASSERT_TRUE(CreerCertificatSigne(d, "pss", "ecole-pss", 60, "intermediaire", false, "IP:127.0.0.1",
                                     "rsa-pss -pkeyopt rsa_keygen_bits:2048"));
    // Signatures and keys of the chain that browsers do not verify, and a
    // certificate that asks for OCSP stapling.
    ASSERT_TRUE(CreerCertificatSigne(d, "intermediaire-sha1", "Intermediaire-sha1", 30, "autorite", true, "", p256, "",
                                     "-sha1"));
    ASSERT_TRUE(CreerCertificatSigne(d, "a-sha1", "ecole-a-sha1", 60, "intermediaire-sha1"));
    ASSERT_TRUE(CreerCertificatSigne(d, "intermediaire-ed25519", "Intermediaire-ed25519", 30, "autorite", true, "",
                                     "ed25519"));
    ASSERT_TRUE(CreerCertificatSigne(d, "a-ed25519", "ecole-a-ed25519", 60, "intermediaire-ed25519"));
    ASSERT_TRUE(CreerCertificatSigne(d, "intermediaire-rsa", "Intermediaire-rsa", 30, "autorite", true, "", "rsa:2048"));
    ASSERT_TRUE(CreerCertificatSigne(d, "pss-sel-max", "ecole-pss-sel-max", 60, "intermediaire-rsa", false,
                                     "IP:127.0.0.1", "rsa:2048", "", "-sigopt rsa_padding_mode:pss"));
    ASSERT_TRUE(CreerCertificatSigne(d, "agrafe", "ecole-agrafe", 60, "intermediaire", false, "IP:127.0.0.1", p256, "",
                                     "", "tlsfeature=status_request\n"));
    const auto openssl = [&d](const std::string &arguments) {
        return std::system(("cd '" + d + "' && openssl " + arguments + " > /dev/null 2>&1").c_str()) == 0;
    };
    ASSERT_TRUE(openssl("rsa -in rsa-cle.pem -out rsa-pkcs1.pem -traditional"));
    ASSERT_TRUE(openssl("ecparam -name prime256v1 -out parametres.pem"));
    ASSERT_TRUE(openssl("ec -in ec-cle.pem -out ec-sec1.pem"));
    ASSERT_TRUE(std::filesystem::create_directory(autre));
    ASSERT_TRUE(aide_http::CreerAutorite(autre));
    ASSERT_TRUE(CreerCertificatSigne(autre, "intermediaire", "Intermediaire-essai", 30, "autorite", true));
    ASSERT_TRUE(CreerCertificatSigne(autre, "a", "ecole-a", 60, "intermediaire"));
    ASSERT_TRUE(std::filesystem::create_directory(repertoire / "propre"));
    ASSERT_TRUE(aide_http::CreerCertificat(repertoire / "propre"));
    const std::string certificat = "\"" + repertoire / "certificat.pem" + "\""; // named between quotes
    const std::string i1 = Lu("intermediaire.pem"), racine = Lu("autorite.pem");
    const std::string autreChaine = Lu("autre/a.pem") + Lu("autre/intermediaire.pem");
    const std::string chaine = "HTTPS : la cha\xEEne du certificat " + certificat;
    const std::string autreCle = chaine + " m\xE8ne \xE0 une autorit\xE9 nomm\xE9" "e \"Autorite-essai\" comme celle du "
                                          "certificat servi, mais d'une autre cl\xE9";
    const std::string autoriteEssai = "\" et non plus \xE0 \"Autorite-essai\" comme celle du certificat servi";
    const std::string reste = " reste servi ; \xE0 son prochain d\xE9marrage, le service web servirait celui-ci tel qu'il est.";
    const std::string usage = "HTTPS : la cl\xE9 du certificat " + certificat + " ne peut servir qu'\xE0 ";
    const std::string signature = " (son usage de cl\xE9, keyUsage) et non \xE0 signer (digitalSignature), ce que demande "
                                  "toute poign\xE9" "e de main TLS des navigateurs : celle faite avec lui pour 127.0.0.1 a "
                                  "\xE9" "chou\xE9 (serveur : ";
    const std::string sorte = "HTTPS : le certificat " + certificat + " a une cl\xE9 ";
    const std::string navigateurs = ", avec laquelle les navigateurs ne font pas de poign\xE9" "e de main TLS : celle faite "
                                    "avec lui comme la font les navigateurs pour 127.0.0.1 a \xE9" "chou\xE9 (serveur : ";
    MettreHorlogeALHeure();
    const TDateTime debut = horloge.Maintenant();
    const struct {
        const char *Cas;
        std::string Certificat, Cle;
        std::string Texte; // what is told of it; empty: taken
        std::string Montre; // the certificate both ports show then
        double Jours = 0;   // the clock at the check, after the start
        std::string Note = {}; // taken: what is journalled after it
    } cas[] = {
        {"ended", Lu("c.pem"), Lu("c-cle.pem"), "HTTPS : le certificat " + certificat + " a expir\xE9 le ", "ecole-a", 20},
        {"not begun yet", Lu("futur.pem"), Lu("futur-cle.pem"),
         "HTTPS : le certificat " + certificat + " n'est valable qu'\xE0 partir du ", "ecole-a"},
        {"the server's certificate without its intermediate", Lu("a2.pem"), Lu("a2-cle.pem"),
         chaine + " m\xE8ne \xE0 l'autorit\xE9 \"Intermediaire-essai" + autoriteEssai +
             " (0 certificat(s) d'\xE9metteur \xE0 la suite de celui du serveur, au lieu de 1 ; unable to get local "
             "issuer certificate)",
         "ecole-a"},
        {"signed by itself", Lu("propre/certificat.pem"), Lu("propre/cle.pem"),
         chaine + " m\xE8ne \xE0 l'autorit\xE9 \"127.0.0.1" + autoriteEssai, "ecole-a"},
        {"another root of the same name", autreChaine, Lu("autre/a-cle.pem"), autreCle, "ecole-a"},
        {"an intermediate that ended 2 days ago", Lu("a-fini.pem") + Lu("intermediaire-fini.pem"),
         Lu("a-fini-cle.pem"),
         "HTTPS : le certificat d'\xE9metteur \"Intermediaire-fini\" de " + certificat + " a expir\xE9 le ", "ecole-a"},
        {"another host", Lu("hote.pem") + i1, Lu("hote-cle.pem"),
         "HTTPS : le certificat " + certificat + " ne nomme pas 127.0.0.1, que nomme le certificat servi (il nomme "
                                                 "10.0.0.5)",
         "ecole-a"},
        {"an RSA key of 1024 bits", Lu("rsa1024.pem") + i1, Lu("rsa1024-cle.pem"),
         "HTTPS : le certificat " + certificat + " a une cl\xE9 RSA de 1024 bits, trop faible", "ecole-a"},
        {"an RSA key for key encipherment only", Lu("chiffrement.pem") + i1, Lu("chiffrement-cle.pem"),
         usage + "keyEncipherment" + signature, "ecole-a"},
        {"an EC key for key agreement only", Lu("accord.pem") + i1, Lu("accord-cle.pem"), usage + "keyAgreement" + signature,
         "ecole-a"},
        {"an Ed25519 key", Lu("ed25519.pem") + i1, Lu("ed25519-cle.pem"), sorte + "Ed25519" + navigateurs, "ecole-a"},
        {"a P-521 key", Lu("p521.pem") + i1, Lu("p521-cle.pem"), sorte + "EC P-521" + navigateurs, "ecole-a"},
        {"an RSA-PSS key", Lu("pss.pem") + i1, Lu("pss-cle.pem"), sorte + "RSA-PSS" + navigateurs, "ecole-a"},
        {"an intermediate signed in SHA-1, the root in neither file", Lu("a-sha1.pem") + Lu("intermediaire-sha1.pem"),
         Lu("a-sha1-cle.pem"),
         "HTTPS : le certificat d'\xE9metteur \"Intermediaire-sha1\" de " + certificat +
             " a une signature ecdsa-with-SHA1, trop faible",
         "ecole-a"},
        {"an intermediate signed in SHA-1, the root at the end",
         Lu("a-sha1.pem") + Lu("intermediaire-sha1.pem") + racine, Lu("a-sha1-cle.pem"),
         "HTTPS : le certificat d'\xE9metteur \"Intermediaire-sha1\" de " + certificat +
             " a une signature ecdsa-with-SHA1, trop faible",
         "ecole-a"},
        {"an intermediate of an Ed25519 key", Lu("a-ed25519.pem") + Lu("intermediaire-ed25519.pem"),
         Lu("a-ed25519-cle.pem"),
         "HTTPS : le certificat d'\xE9metteur \"Intermediaire-ed25519\" de " + certificat +
             " a une cl\xE9 Ed25519, que les navigateurs n'admettent pas : ils le refuseraient. Demandez \xE0 "
             "l'autorit\xE9 des certificats interm\xE9" "diaires sign\xE9s en SHA-256",
         "ecole-a"},
        {"signed in RSA-PSS of the largest salt", Lu("pss-sel-max.pem") + Lu("intermediaire-rsa.pem"),
         Lu("pss-sel-max-cle.pem"),
         "HTTPS : le certificat " + certificat +
             " a une signature RSA-PSS en SHA256 au sel de 222 octets (et non 32), que les navigateurs "
             "n'admettent pas : ils le refuseraient. Demandez un certificat sign\xE9 en SHA-256",
         "ecole-a"},
        {"asking for OCSP stapling", Lu("agrafe.pem") + i1, Lu("agrafe-cle.pem"),
         "HTTPS : le certificat " + certificat +
             " demande au serveur de joindre \xE0 chaque poign\xE9" "e de main la r\xE9ponse OCSP de son autorit\xE9 "
             "(extension TLS Feature : status_request), ce que le service web ne fait pas",
         "ecole-a"},
        {"another intermediate of the same authority", Lu("a-i2.pem") + Lu("intermediaire2.pem"), Lu("a-i2-cle.pem"), "",
         "ecole-a-i2", 0,
         "HTTPS : le lien du certificat servi \xE0 l'autorit\xE9 \"Autorite-essai\" n'a pu \xEAtre v\xE9rifi\xE9 : la "
         "cha\xEEne de " + certificat + " m\xE8ne au certificat d'\xE9metteur \"Intermediaire-essai-2\", qui se dit \xE9mis "
         "par elle, mais son certificat racine n'est dans aucun des deux fichiers"},
        {"the root added", Lu("a2.pem") + i1 + racine, Lu("a2-cle.pem"), "", "ecole-a2"},
        {"another root of the same name, both roots given", autreChaine + Lu("autre/autorite.pem"),
         Lu("autre/a-cle.pem"), autreCle, "ecole-a2"},
        {"an RSA key of 2048 bits, PKCS#1", Lu("rsa.pem") + i1, Lu("rsa-pkcs1.pem"), "", "ecole-rsa"},
        {"an EC key after its parameters", Lu("ec.pem") + i1, Lu("parametres.pem") + Lu("ec-sec1.pem"), "", "ecole-ec"},
    };
    horloge.DefinirDate(debut);
    ASSERT_TRUE(Installer(Lu("a.pem") + i1, Lu("a-cle.pem")));
    {
        aide_reseau::MandataireMuet mandataire;
        ASSERT_NE(mandataire.Port(), 0);
        TPrincipalServeurHttp site(*parametres, repertoire.Chemin());
        site.ActivationServiceWeb();
        ASSERT_EQ(ServicePublie, 1);
        const uint16_t port = site.ServiceWeb.PortEcoute(), portSoap = site.WebService.PortEcoute();
        for (const auto &c : cas) {
            SCOPED_TRACE(c.Cas);
            const std::string servi = "certificat \"" + site.ServiceWeb.CertificatMontre()->Nom() + "\" valable jusqu'au " +
                                      DateHeureVersTexte(DateLocale(site.ServiceWeb.CertificatMontre()->Fin()), true);
            horloge.DefinirDate(debut + c.Jours);
            ASSERT_TRUE(Installer(c.Certificat, c.Cle));
            messages.clear();
            journal.Lignes.clear();
            Verifier(site);
            Verifier(site);
            Pomper();
            horloge.DefinirDate(debut);
            EXPECT_EQ(aide_http::NomCertificatMontre(port), c.Montre);
            EXPECT_EQ(aide_http::NomCertificatMontre(portSoap), c.Montre);
            EXPECT_EQ(ServicePublie, 1);
            EXPECT_EQ(journal.Nombre("V\xE9rification du service web"), 0u) << journal.Tout();
            const std::string https = "https://127.0.0.1:";
            EXPECT_EQ(Curl({"--noproxy", "*", "--cacert", repertoire / "autorite.pem",
                            https + std::to_string(port) + "/robots.txt"})
                          .Code,
                      200);
            EXPECT_EQ(Curl({"--noproxy", "*", "--cacert", repertoire / "autorite.pem",
                            https + std::to_string(portSoap) + "/wsdl"})
                          .Code,
                      200);
            if (c.Texte.empty()) {
                EXPECT_EQ(journal.Nombre("certificat renouvel\xE9, le certificat \"" + c.Montre + "\""), 1u)
                    << journal.Tout();
                EXPECT_EQ(journal.Nombre("n'a pu \xEAtre v\xE9rifi\xE9"), c.Note.empty() ? 0u : 1u) << journal.Tout();
                if (!c.Note.empty()) {
                    EXPECT_EQ(journal.Nombre(c.Note), 1u) << journal.Tout();
                }
                EXPECT_TRUE(messages.empty()) << messages[0].Texte;
                EXPECT_EQ(site.AvisCertificat(), "");
                continue;
            }
            EXPECT_EQ(journal.Nombre("certificat renouvel\xE9, le"), 0u) << journal.Tout();
            EXPECT_EQ(journal.Nombre(c.Texte), 1u) << journal.Tout();
            ASSERT_EQ(messages.size(), 1u) << "told once";
            EXPECT_EQ(messages[0].Titre, "Certificat HTTPS renouvel\xE9 non servi");
            EXPECT_EQ(messages[0].Texte.find(c.Texte), 0u) << messages[0].Texte;
            EXPECT_NE(messages[0].Texte.find(". Le " + servi + reste), std::string::npos) << messages[0].Texte;
            EXPECT_NE(site.AvisCertificat().find(c.Texte), std::string::npos) << site.AvisCertificat();
        }
        EXPECT_EQ(mandataire.ConnexionsRecues(), 0u) << "a probe went through the proxy";
        site.DesActivationServiceWeb();
    }

    // A certificate signed by itself in use: another one of the same name is
    // not it.
    ASSERT_TRUE(std::filesystem::create_directory(repertoire / "propre2"));
    ASSERT_TRUE(aide_http::CreerCertificat(repertoire / "propre2"));
    ASSERT_TRUE(Installer(Lu("propre/certificat.pem"), Lu("propre/cle.pem")));
    {
        TPrincipalServeurHttp site(*parametres, repertoire.Chemin());
        site.ActivationServiceWeb();
        ASSERT_EQ(ServicePublie, 1);
        const uint16_t port = site.ServiceWeb.PortEcoute();
        ASSERT_TRUE(Installer(Lu("propre2/certificat.pem"), Lu("propre2/cle.pem")));
        messages.clear();
        journal.Lignes.clear();
        Verifier(site);
        Pomper();
        const std::string texte = chaine + " m\xE8ne \xE0 une autorit\xE9 nomm\xE9" "e \"127.0.0.1\" comme celle du "
                                           "certificat servi, mais d'une autre cl\xE9";
        EXPECT_EQ(journal.Nombre(texte), 1u) << journal.Tout();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].Texte.find(texte), 0u) << messages[0].Texte;
        EXPECT_EQ(Curl({"--cacert", repertoire / "propre/certificat.pem",
                        "https://127.0.0.1:" + std::to_string(port) + "/robots.txt"})
                      .Code,
                  200);
        site.DesActivationServiceWeb();
    }
    const std::string cleEnUsage = Lu("a-cle.pem"), enUsage = Lu("a.pem") + i1;

    // Not begun yet: taken at the first check after its start.
    horloge.DefinirDate(debut);
    ASSERT_TRUE(Installer(enUsage, cleEnUsage));
    TPrincipalServeurHttp site(*parametres, repertoire.Chemin());
    site.ActivationServiceWeb();
    ASSERT_EQ(ServicePublie, 1);
    const uint16_t port = site.ServiceWeb.PortEcoute();
    ASSERT_TRUE(Installer(Lu("futur.pem"), Lu("futur-cle.pem")));
    Verifier(site);
    EXPECT_EQ(aide_http::NomCertificatMontre(port), "ecole-a");
    horloge.DefinirDate(debut + 2.5);
    Verifier(site);
    EXPECT_EQ(aide_http::NomCertificatMontre(port), "ecole-futur");
    EXPECT_EQ(journal.Nombre("certificat renouvel\xE9, le certificat \"ecole-futur\""), 1u) << journal.Tout();
    EXPECT_EQ(site.AvisCertificat(), "");

    // The one in use ended: a pair valid now serves better, whatever its chain.
    ASSERT_TRUE(aide_http::CreerCertificatDate(d, "a3", "ecole-a3", 0, 120, "intermediaire"));
    horloge.DefinirDate(debut + 65);
    ASSERT_TRUE(Installer(Lu("a3.pem"), Lu("a3-cle.pem")));
    Verifier(site);
    EXPECT_EQ(aide_http::NomCertificatMontre(port), "ecole-a3");
    site.DesActivationServiceWeb();
}

// Each pair of files refused is told once, however many checks find it:
// another pair refused for the same cause after it (a second wrong pair
// installed) is told in its turn, whether it could not be used or would
// not serve; the same files written again are not told again.
TEST_F(SiteHttps, EachRefusedPairIsToldOnceAndTheNextOneForTheSameCauseToo)
{
    const std::string d = repertoire.Chemin();
    using aide_http::CreerCertificatSigne;
    for (const char *nom : {"ed1", "ed2"})
        ASSERT_TRUE(CreerCertificatSigne(d, nom, std::string("ecole-") + nom, 60, "intermediaire", false, "IP:127.0.0.1",
                                         "ed25519"));
    const std::string i1 = Lu("intermediaire.pem");
    const std::string ed25519 = "HTTPS : le certificat \"" + repertoire / "certificat.pem" + "\" a une cl\xE9 Ed25519";
    const std::string etrangere = "HTTPS : la cl\xE9 \"" + repertoire / "cle.pem" + "\" n'est pas celle du certificat";
    const struct {
        const char *Cas;
        std::string Certificat, Cle, Texte;
        bool Dit; // told at its first check
    } cas[] = {
        {"a first pair whose key browsers do not sign with", Lu("ed1.pem") + i1, Lu("ed1-cle.pem"), ed25519, true},
        {"the same files again", Lu("ed1.pem") + i1, Lu("ed1-cle.pem"), ed25519, false},
        {"a second pair of the same kind", Lu("ed2.pem") + i1, Lu("ed2-cle.pem"), ed25519, true},
        {"a pair whose key is another certificate's", Lu("b.pem"), Lu("c-cle.pem"), etrangere, true},
        {"a second such pair", Lu("c.pem"), Lu("b-cle.pem"), etrangere, true},
        {"the same files again", Lu("c.pem"), Lu("b-cle.pem"), etrangere, false},
    };
    TPrincipalServeurHttp site(*parametres, repertoire.Chemin());
    site.ActivationServiceWeb();
    ASSERT_EQ(ServicePublie, 1);
    const uint16_t port = site.ServiceWeb.PortEcoute();
    messages.clear();
    size_t dits = 0;
    std::map<std::string, size_t> fois; // each text, as often as told
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Cas);
        ASSERT_TRUE(Installer(c.Certificat, c.Cle));
        Verifier(site);
        Verifier(site);
        Pomper();
        dits += c.Dit ? 1 : 0;
        fois[c.Texte] += c.Dit ? 1 : 0;
        ASSERT_EQ(messages.size(), dits);
        EXPECT_EQ(messages.back().Texte.find(c.Texte), 0u) << messages.back().Texte;
        EXPECT_EQ(journal.Nombre(c.Texte), fois[c.Texte]) << journal.Tout();
        EXPECT_NE(site.AvisCertificat().find(c.Texte), std::string::npos) << site.AvisCertificat();
        EXPECT_EQ(aide_http::NomCertificatMontre(port), "ecole-a");
    }
    site.DesActivationServiceWeb();
}

// The files the settings name that cannot be read are each told by its own
// cause and what to do: at a start (the service stays stopped), and while
// the service serves (the pair in use goes on, and what the next start
// will do is said, once). A key made readable by others while serving is
// told at the check, once each time.
TEST_F(SiteHttps, FilesThatCannotBeReadAreEachToldByTheirCause)
{
    const std::string certificat = repertoire / "certificat.pem", cle = repertoire / "cle.pem";
    const std::string enUsage = Lu("certificat.pem"), cleEnUsage = Lu("cle.pem");
    const std::string remettre = " : remettez en place le certificat du serveur";
    // The files as messages name them: between quotes.
    const std::string certificatNomme = "\"" + certificat + "\"", cleNommee = "\"" + cle + "\"";
    const auto retirer = [&](const std::string &chemin) { std::filesystem::remove(chemin); };
    const struct {
        const char *Cas;
        std::function<void()> Defaire;
        std::string Texte;
    } cas[] = {
        {"key removed", [&] { retirer(cle); }, "HTTPS : la cl\xE9 " + cleNommee + " est absente" + remettre},
        {"certificate removed", [&] { retirer(certificat); }, "HTTPS : le certificat " + certificatNomme + " est absent" + remettre},
        {"both removed",
         [&] {
             retirer(certificat);
             retirer(cle);
         },
         "HTTPS : le certificat " + certificatNomme + " est absent, et la cl\xE9 " + cleNommee + " est absente" + remettre},
        {"a folder in place of the certificate",
         [&] {
             retirer(certificat);
             std::filesystem::create_directory(certificat);
         },
         "HTTPS : le certificat " + certificatNomme + " n'est pas un fichier" + remettre},
        {"a certificate file without a certificate", [&] { EcrireFichierSur(certificat, cleEnUsage); },
         "HTTPS : le certificat " + certificatNomme + " ne contient pas de certificat au format PEM" + remettre},
    };
    // A start of the service with the files as they are: stopped, and told.
    const auto demarreArrete = [&](TPrincipalServeurHttp &site, const std::string &texte) {
        messages.clear();
        site.ActivationServiceWeb();
        EXPECT_EQ(ServicePublie, 0);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].Texte.find(texte), 0u) << messages[0].Texte;
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Cas);
        ASSERT_TRUE(Installer(enUsage, cleEnUsage));
        c.Defaire();
        {
            TPrincipalServeurHttp site(*parametres, repertoire.Chemin());
            demarreArrete(site, c.Texte);
        }
        // While serving.
        std::filesystem::remove_all(certificat);
        ASSERT_TRUE(Installer(enUsage, cleEnUsage));
        TPrincipalServeurHttp site(*parametres, repertoire.Chemin());
        site.ActivationServiceWeb();
        ASSERT_EQ(ServicePublie, 1);
        const uint16_t port = site.ServiceWeb.PortEcoute();
        c.Defaire();
        messages.clear();
        journal.Lignes.clear();
        Verifier(site);
        Verifier(site);
        Pomper();
        EXPECT_EQ(aide_http::NomCertificatMontre(port), "ecole-a");
        EXPECT_EQ(ServicePublie, 1);
        ASSERT_EQ(messages.size(), 1u) << "told once";
        EXPECT_EQ(messages[0].Titre, "Fichiers du certificat HTTPS absents ou illisibles");
        EXPECT_EQ(messages[0].Texte.find(c.Texte), 0u) << messages[0].Texte;
        EXPECT_NE(messages[0].Texte.find(" reste servi tant que le service tourne ; \xE0 son prochain d\xE9marrage (au "
                                         "lancement du programme, ou au retour de la base apr\xE8s une liaison perdue), "
                                         "le service web restera arr\xEAt\xE9"),
                  std::string::npos)
            << messages[0].Texte;
        EXPECT_EQ(journal.Nombre(c.Texte), 1u) << journal.Tout();
        EXPECT_NE(site.AvisCertificat().find(c.Texte), std::string::npos);
        // The next start keeps the service stopped, as told.
        site.DesActivationServiceWeb();
        demarreArrete(site, c.Texte);
        std::filesystem::remove_all(certificat);
    }

    // A key made readable by others while serving: told at the check, once,
    // and again once it becomes so again.
    ASSERT_TRUE(Installer(enUsage, cleEnUsage));
    TPrincipalServeurHttp site(*parametres, repertoire.Chemin());
    site.ActivationServiceWeb();
    ASSERT_EQ(ServicePublie, 1);
    journal.Lignes.clear();
    messages.clear();
    const std::string lisible = "HTTPS : la cl\xE9 " + cleNommee + " est lisible par d'autres que son propri\xE9taire : "
                                "retirez-leur ce droit (chmod 600 " + cleNommee + ")";
    const auto droits = [&](std::filesystem::perms p) { std::filesystem::permissions(cle, p); };
    using std::filesystem::perms;
    droits(perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);
    Verifier(site);
    Verifier(site);
    EXPECT_EQ(journal.Nombre(lisible), 1u) << journal.Tout();
    EXPECT_NE(site.AvisCertificat().find(lisible), std::string::npos) << site.AvisCertificat();
    droits(perms::owner_read | perms::owner_write);
    Verifier(site);
    EXPECT_EQ(site.AvisCertificat(), "");
    droits(perms::owner_read | perms::owner_write | perms::others_read);
    Verifier(site);
    EXPECT_EQ(journal.Nombre(lisible), 2u) << journal.Tout();
    Pomper();
    EXPECT_TRUE(messages.empty()) << messages[0].Texte;
    site.DesActivationServiceWeb();
}

// Every ten minutes: the link's error or a defective delivered file blocks the site.
TEST_F(Site, TheHealthCheckBlocksTheSite)
{
    HorlogeManuelle horloge;
    MinuteriesManuelles minuteries(horloge);
    GardeMinuteries garde(&minuteries);
    ASSERT_TRUE(CreerArborescence(repertoire / "fichiers"));
    ASSERT_TRUE(EcrireFichierSur(repertoire / "fichiers/a.js", "a"));
    TPrincipalServeurHttp site(*parametres, repertoire.Chemin());
    site.Catalogue = TGestionFichierjs(repertoire / "fichiers/");
    site.Catalogue.AjouterFichier("a.js", "", GenreFichierStatique, "");
    int codeLiaison = 0;
    site.CodeErreurLiaison = [&] { return codeLiaison; };
    int changements = 0;
    site.SurChangementEtat = [&] { ++changements; };

    minuteries.Avancer(IntervalleVerificationSiteMs - 1);
    EXPECT_EQ(ServeurBloque, 0);
    std::string texte, titre;
    minuteries.Avancer(1);
    EXPECT_EQ(ServeurBloque, 0);
    EXPECT_FALSE(site.TexteFichiersDefectueux(texte, titre));

    codeLiaison = 104;
    minuteries.Avancer(IntervalleVerificationSiteMs);
    EXPECT_EQ(ServeurBloque, 1);
    EXPECT_EQ(TexteSiteIndisponible, "Le site est momentan\xe9ment indisponible.");
    EXPECT_EQ(TexteCauseIndisponibilite, "dysfonctionnement serveur web");
    EXPECT_EQ(site.Etat(), EtatServeurHttp::Bloque);
    EXPECT_FALSE(site.TexteFichiersDefectueux(texte, titre)) << "the link alone shows no file";
    EXPECT_EQ(changements, 2) << "the state shown follows the link's failure too";

    codeLiaison = 0;
    ASSERT_TRUE(EcrireFichierSur(repertoire / "fichiers/a.js", "altered"));
    site.Catalogue.AjouterFichier("b.js", "", GenreFichierStatique, "0123");
    minuteries.Avancer(IntervalleVerificationSiteMs);
    EXPECT_EQ(ServeurBloque, 1);
    ASSERT_TRUE(site.TexteFichiersDefectueux(texte, titre));
    EXPECT_EQ(texte, "Fichiers alt\xe9r\xe9s :\ra.js\rFichiers manquants :\rb.js\r");
    EXPECT_TRUE(titre.starts_with("Des fichiers fournis par Orvelle ont \xe9t\xe9 alt\xe9r\xe9s ou supprim\xe9s."));

    ASSERT_TRUE(EcrireFichierSur(repertoire / "fichiers/a.js", "a"));
    ASSERT_TRUE(EcrireFichierSur(repertoire / "fichiers/b.js", "b"));
    site.Catalogue.AjouterFichier("b.js", "", GenreFichierStatique, "");
    minuteries.Avancer(IntervalleVerificationSiteMs);
    EXPECT_EQ(ServeurBloque, 0);
    EXPECT_EQ(TexteSiteIndisponible, "");
}

// The loss of the link closes the base: until a base has been read again,
// every page of both spaces answers the unavailable page (its cause in the
// request's journal line), the state shown is blocked, and the program's
// journal tells when the site stops and when it serves again.
TEST_F(Site, WithoutABaseThePagesAnswerTheUnavailablePage)
{
    std::vector<std::string> journal;
    const PuitsJournal puitsJournal = DefinirPuitsJournal([&journal](const std::string &l) { journal.push_back(l); });
    TPrincipalServeurHttp site(*parametres, repertoire.Chemin());
    parametres->EcrireBooleen("PublierParent", true);
    parametres->EcrireBooleen("PublierProfesseur", true);
    int changements = 0;
    site.SurChangementEtat = [&] { ++changements; };
    site.ActivationServiceWeb();
    site.DefinirLiaisonEtablie(true);
    const std::string url = "http://127.0.0.1:" + std::to_string(site.ServiceWeb.PortEcoute());
    const std::string chrome =
        "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Safari/537.36";
    // The text as the page shows it (page text, escaped).
    const std::string indisponible = html("Le site est momentan\xE9ment indisponible.");
    auto page = [&](const char *espace) { return Curl({"-A", chrome, url + "/" + espace}).Corps; };
    for (const char *espace : {"parent", "professeur"})
        EXPECT_EQ(page(espace).find(indisponible), std::string::npos) << espace;
    EXPECT_EQ(site.Etat(), EtatServeurHttp::EnService);

    // The link goes: the base is closed.
    changements = 0;
    BaseChargee = false;
    site.DefinirLiaisonEtablie(false);
    for (const char *espace : {"parent", "professeur"})
        EXPECT_NE(page(espace).find(indisponible), std::string::npos) << espace;
    EXPECT_NE(Curl({"--data", "page=accueil&entete=x", url + "/aiguillageprofesseur.htm"}).Corps.find(indisponible),
              std::string::npos);
    EXPECT_EQ(Curl({url + "/robots.txt"}).Code, 200) << "static files are no page";
    EXPECT_EQ(site.Etat(), EtatServeurHttp::Bloque);
    EXPECT_EQ(changements, 1);
    std::string journalHttp;
    ASSERT_TRUE(LireFichier(site.Journal.FichierDuJour(), journalHttp));
    EXPECT_NE(journalHttp.find("aucune base charg\xE9" "e"), std::string::npos);
    ASSERT_EQ(journal.size(), 2u) << "the service started, then the site stopped";
    EXPECT_NE(journal[1].find("Site indisponible"), std::string::npos) << journal[1];
    site.DefinirLiaisonEtablie(false);
    EXPECT_EQ(journal.size(), 2u) << "told once";

    // A base again: pages again.
    BaseChargee = true;
    site.DefinirLiaisonEtablie(true);
    EXPECT_EQ(page("parent").find(indisponible), std::string::npos);
    EXPECT_EQ(site.Etat(), EtatServeurHttp::EnService);
    ASSERT_EQ(journal.size(), 3u);
    EXPECT_NE(journal[2].find("de nouveau"), std::string::npos) << journal[2];
    EXPECT_EQ(changements, 2);
    DefinirPuitsJournal(puitsJournal);
}

// A listening socket that fails is told once at the next idle pass, with
// its port, and the service is marked stopped, whatever the error.
TEST_F(Site, ListenerErrorsAreToldAndStopTheService)
{
    TPrincipalServeurHttp site(*parametres, repertoire.Chemin());
    site.ActivationServiceWeb();
    ASSERT_EQ(ServicePublie, 1);
    EXPECT_FALSE(site.SignalerErreurSocket());
    const struct {
        int Code;
        std::string Cause;
    } cas[] = {
        {104, "n'est plus accessible (erreur syst\xE8me 104)"},
        {13, "n'est accessible que par le super utilisateur"},
        {98, "est utilis\xe9 par une autre application."},
    };
    for (const auto &c : cas) {
        messages.clear();
        site.ActivationServiceWeb();
        site.ServiceWebServerStopped(c.Code);
        EXPECT_TRUE(site.SignalerErreurSocket());
        EXPECT_EQ(ServicePublie, 0) << c.Code;
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].Texte, "Le port HTTP \"0\" " + c.Cause);
        EXPECT_FALSE(site.SignalerErreurSocket()) << "told once";
    }
    EXPECT_EQ(site.ServiceWeb.ErreurEcoute(), 0);
}

// A listener that stops after it started sets no error on its socket: the
// probe from inside finds it out, journals it and keeps it for the idle
// pass, which tells the operator and stops the service.
TEST_F(Site, TheProbeFromInsideFindsAListenerThatStopped)
{
    std::vector<std::string> journal;
    const PuitsJournal puitsJournal = DefinirPuitsJournal([&journal](const std::string &l) { journal.push_back(l); });
    TPrincipalServeurHttp site(*parametres, repertoire.Chemin());
    int changements = 0;
    site.SurChangementEtat = [&] { ++changements; };
    site.ActivationServiceWeb();
    ASSERT_EQ(ServicePublie, 1);
    site.SonderServiceWeb();
    ASSERT_TRUE(aide_reseau::AttendreQue([&] { return !site.SondeEnCours(); }));
    EXPECT_EQ(site.CodeErreurSocket, 0) << "a service that answers";

    // The listener goes behind the service's back.
    site.ServiceWeb.DefinirActivation(false);
    EXPECT_EQ(site.ServiceWeb.ErreurEcoute(), 0) << "nothing to read on a socket";
    changements = 0;
    site.VerifierSite();
    ASSERT_TRUE(aide_reseau::AttendreQue([&] { return !site.SondeEnCours(); }));
    EXPECT_EQ(site.CodeErreurSocket, ECONNREFUSED);
    EXPECT_GE(changements, 2) << "the check, then the probe's failure";
    ASSERT_FALSE(journal.empty());
    EXPECT_NE(journal.back().find("ne r\xE9pond plus sur le port"), std::string::npos) << journal.back();
    messages.clear();
    EXPECT_TRUE(site.SignalerErreurSocket());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Texte, "Le port HTTP \"0\" n'est plus accessible (erreur syst\xE8me " +
                                     std::to_string(ECONNREFUSED) + ")");
    EXPECT_EQ(ServicePublie, 0);
    site.VerifierSite();
    EXPECT_FALSE(site.SondeEnCours()) << "no probe of a service that is stopped";
    DefinirPuitsJournal(puitsJournal);
}

// A service that serves, plain or HTTPS, stays published past its health
// checks: the probe speaks the service's scheme.
TEST_F(Site, AServiceThatServesStaysPublishedPastItsHealthChecks)
{
    if (!TServiceWeb::TlsDisponible())
        GTEST_SKIP() << "libmicrohttpd without TLS";
    ASSERT_TRUE(aide_http::CreerCertificat(repertoire.Chemin()));
    std::vector<std::string> journal;
    const PuitsJournal puitsJournal = DefinirPuitsJournal([&journal](const std::string &l) { journal.push_back(l); });
    HorlogeManuelle horloge;
    MinuteriesManuelles minuteries(horloge);
    GardeMinuteries garde(&minuteries);
    for (const bool https : {false, true}) {
        SCOPED_TRACE(https ? "HTTPS" : "plain HTTP");
        parametres->EcrireChaine("CertificatHTTPS", https ? repertoire / "certificat.pem" : "");
        parametres->EcrireChaine("CleHTTPS", https ? repertoire / "cle.pem" : "");
        journal.clear();
        TPrincipalServeurHttp site(*parametres, repertoire.Chemin());
        site.ActivationServiceWeb();
        ASSERT_EQ(ServicePublie, 1);
        ASSERT_EQ(site.ServiceWeb.Tls(), https);
        for (int verification = 0; verification < 2; ++verification) {
            minuteries.Avancer(IntervalleVerificationSiteMs);
            EXPECT_TRUE(site.SondeEnCours()) << "the check probes the service";
            ASSERT_TRUE(aide_reseau::AttendreQue([&] { return !site.SondeEnCours(); }, 15000));
            EXPECT_EQ(site.CodeErreurSocket, 0);
            EXPECT_FALSE(site.SignalerErreurSocket());
            EXPECT_EQ(ServicePublie, 1);
        }
        for (const std::string &l : journal)
            EXPECT_EQ(l.find("ne r\xE9pond plus"), std::string::npos) << l;
        EXPECT_TRUE(messages.empty());
        site.DesActivationServiceWeb();
    }
    DefinirPuitsJournal(puitsJournal);
}

// The health check under the faults it must survive (a door full of
// silent connections, a proxy the system names, plain or HTTPS, a main
// thread busy past the probe's wait) and the one
// it exists for (a listener that takes connections and never answers, seen
// so by two probes in a row): only that one stops the service; a failure is
// journalled with what the service saw of the probe.
TEST_F(Site, TheHealthCheckStopsOnlyAServiceThatNoLongerServes)
{
    std::vector<std::string> journal;
    const PuitsJournal puitsJournal = DefinirPuitsJournal([&journal](const std::string &l) { journal.push_back(l); });
    HorlogeManuelle horloge;
    MinuteriesManuelles minuteries(horloge);
    GardeMinuteries garde(&minuteries);
    const auto lignes = [&journal](std::string_view texte) {
        return std::count_if(journal.begin(), journal.end(),
                             [texte](const std::string &l) { return l.find(texte) != std::string::npos; });
    };
    const auto servi = [&](TPrincipalServeurHttp &site) {
        EXPECT_EQ(site.CodeErreurSocket, 0);
        EXPECT_FALSE(site.SignalerErreurSocket());
        EXPECT_EQ(ServicePublie, 1);
        EXPECT_EQ(lignes("ne r\xE9pond plus"), 0);
    };
    const bool tls = TServiceWeb::TlsDisponible() && aide_http::CreerCertificat(repertoire.Chemin());
    for (const bool https : {false, true}) {
        if (https && !tls)
            continue;
        SCOPED_TRACE(std::string("every place of the door held by a silent connection, ") +
                     (https ? "HTTPS" : "plain HTTP"));
        parametres->EcrireChaine("CertificatHTTPS", https ? repertoire / "certificat.pem" : "");
        parametres->EcrireChaine("CleHTTPS", https ? repertoire / "cle.pem" : "");
        TPrincipalServeurHttp site(*parametres, repertoire.Chemin());
        LimitesServiceWeb limites;
        limites.ConnexionsMax = 4;
        limites.ConnexionsParAdresse = 1;
        site.ServiceWeb.DefinirLimites(limites);
        site.ActivationServiceWeb();
        ASSERT_EQ(ServicePublie, 1);
        std::vector<int> foule;
        for (const char *adresse : {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"})
            foule.push_back(aide_http::Connecter(site.ServiceWeb.PortEcoute(), adresse));
        ASSERT_TRUE(aide_reseau::AttendreQue([&] { return site.ServiceWeb.ConnexionsOuvertes() == 4; }));
        const int autre = aide_http::Connecter(site.ServiceWeb.PortEcoute(), "127.0.0.1");
        char octet;
        EXPECT_EQ(::recv(autre, &octet, 1, 0), 0) << "any other newcomer of the loopback address is refused";
        journal.clear();
        minuteries.Avancer(IntervalleVerificationSiteMs);
        ASSERT_TRUE(aide_reseau::AttendreQue([&] { return !site.SondeEnCours(); }, 15000));
        servi(site);
        EXPECT_EQ(lignes("V\xE9rification du service web"), 0) << "the probe answered";
        for (const int s : foule)
            ::close(s);
        ::close(autre);
        site.DesActivationServiceWeb();
    }
    for (const bool https : {false, true}) {
        if (https && !tls)
            continue;
        SCOPED_TRACE(std::string("a proxy named by the system's settings that never answers, ") +
                     (https ? "HTTPS" : "plain HTTP"));
        parametres->EcrireChaine("CertificatHTTPS", https ? repertoire / "certificat.pem" : "");
        parametres->EcrireChaine("CleHTTPS", https ? repertoire / "cle.pem" : "");
        const aide_reseau::MandataireMuet mandataire;
        ASSERT_NE(mandataire.Port(), 0);
        TPrincipalServeurHttp site(*parametres, repertoire.Chemin());
        site.ActivationServiceWeb();
        ASSERT_EQ(ServicePublie, 1);
        journal.clear();
        for (int verification = 0; verification < 2; ++verification) {
            minuteries.Avancer(IntervalleVerificationSiteMs);
            ASSERT_TRUE(aide_reseau::AttendreQue([&] { return !site.SondeEnCours(); }, 15000));
            servi(site);
        }
        EXPECT_EQ(lignes("V\xE9rification du service web"), 0) << "the probe answered";
        site.DesActivationServiceWeb();
    }
    parametres->EcrireChaine("CertificatHTTPS", "");
    parametres->EcrireChaine("CleHTTPS", "");
    {
        SCOPED_TRACE("a main thread busy past the probe's wait");
        TPrincipalServeurHttp site(*parametres, repertoire.Chemin());
        site.ActivationServiceWeb();
        ASSERT_EQ(ServicePublie, 1);
        TRequete *blanche = site.ServiceWeb.Requete("pageblanche.htm", RequeteGet);
        ASSERT_NE(blanche, nullptr);
        const TypePageHTML page = blanche->OnComposePageHtml;
        blanche->OnComposePageHtml = [&](TServiceWeb &service, TConnexionHttp &client, std::string &texte) {
            minuteries.Avancer(TSondeServiceWeb::DelaiReponseMs + 1);
            page(service, client, texte);
        };
        journal.clear();
        minuteries.Avancer(IntervalleVerificationSiteMs);
        ASSERT_TRUE(aide_reseau::AttendreQue([&] { return !site.SondeEnCours(); }, 15000));
        servi(site);
        EXPECT_EQ(lignes("sa requ\xEAte re\xE7ue, sa page attendue du fil principal"), 1);
        EXPECT_EQ(lignes("le service n'est pas arr\xEAt\xE9"), 1);
        site.DesActivationServiceWeb();
    }
    {
        SCOPED_TRACE("a listener that takes connections and never answers");
        TPrincipalServeurHttp site(*parametres, repertoire.Chemin());
        site.ActivationServiceWeb();
        ASSERT_EQ(ServicePublie, 1);
        const uint16_t port = site.ServiceWeb.PortEcoute();
        // The service's threads gone behind its back, its port still open.
        site.ServiceWeb.DefinirActivation(false);
        const int muet = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int oui = 1;
        ::setsockopt(muet, SOL_SOCKET, SO_REUSEADDR, &oui, sizeof oui);
        sockaddr_in adresse{};
        adresse.sin_family = AF_INET;
        adresse.sin_port = htons(port);
        ASSERT_EQ(::bind(muet, reinterpret_cast<sockaddr *>(&adresse), sizeof adresse), 0);
        ASSERT_EQ(::listen(muet, 8), 0);
        journal.clear();
        minuteries.Avancer(IntervalleVerificationSiteMs);
        ASSERT_TRUE(site.SondeEnCours());
        aide_reseau::Pomper(300);
        minuteries.Avancer(TSondeServiceWeb::DelaiReponseMs);
        EXPECT_TRUE(site.SondeEnCours()) << "asked again once";
        EXPECT_EQ(site.CodeErreurSocket, 0);
        EXPECT_EQ(lignes("nouvelle v\xE9rification"), 1);
        aide_reseau::Pomper(300);
        minuteries.Avancer(TSondeServiceWeb::DelaiReponseMs);
        EXPECT_FALSE(site.SondeEnCours());
        EXPECT_EQ(site.CodeErreurSocket, ETIMEDOUT);
        EXPECT_EQ(lignes("ne r\xE9pond plus sur le port " + std::to_string(port)), 1);
        EXPECT_EQ(lignes("sa connexion pas re\xE7ue ; 0 connexions ouvertes"), 2);
        messages.clear();
        EXPECT_TRUE(site.SignalerErreurSocket());
        EXPECT_EQ(ServicePublie, 0);
        ::close(muet);
    }
    DefinirPuitsJournal(puitsJournal);
}

// The web entries: held while the link is down or the main server is
// exclusive; closing applies them, or journals them when the link is down,
// never with a password.
struct FileDuSite : Site {
    std::vector<std::string> LignesSaisies(TPrincipalServeurHttp &site)
    {
        std::string journal;
        LireFichier(site.Journal.FichierDuJour(), journal);
        std::vector<std::string> lignes;
        for (size_t debut = 0, fin; (fin = journal.find('\n', debut)) != std::string::npos; debut = fin + 1)
            if (const std::string l = journal.substr(debut, fin - debut); l.find("\"SAISIE\"") != std::string::npos)
                lignes.push_back(l);
        return lignes;
    }
};

TEST_F(FileDuSite, ClosingWithoutALinkJournalsEveryEntryWithoutItsPassword)
{
    TPrincipalServeurHttp site(*parametres, repertoire.Chemin());
    EXPECT_EQ(site.Ecriture.ProfondeurPause(), 0u) << "no composition is left open at creation";
    ASSERT_EQ(site.FileRequetes.AjouterReponseQuestionnaire(5, 2, "oui"), RequeteAjoutee);
    ASSERT_EQ(site.FileRequetes.AjouterMotDePasseProfesseur(3, "SECRETPROF"), RequeteAjoutee);
    aide_reseau::Pomper(50);
    EXPECT_EQ(site.FileRequetes.NombreRequetes(), 2u) << "nothing is taken without a link";
    EXPECT_EQ(site.FermerFileRequetes(true), 2u);
    EXPECT_EQ(site.FileRequetes.AjouterReponseQuestionnaire(6, 2, "non"), FileEnFermeture);
    const std::vector<std::string> lignes = LignesSaisies(site);
    ASSERT_EQ(lignes.size(), 2u);
    EXPECT_NE(lignes[0].find("Mot de passe d\\x27un professeur N3=3 : liaison avec le serveur principal indisponible"),
              std::string::npos)
        << lignes[0];
    EXPECT_NE(lignes[1].find("R\xE9ponse \xE0 un questionnaire N3=5 N8=2 : liaison avec le serveur principal "
                             "indisponible \xE0 la fermeture : conserv\xE9" "e sur disque (n\xB0 1)"),
              std::string::npos)
        << lignes[1];
    for (const std::string &l : lignes)
        EXPECT_EQ(l.find("SECRETPROF"), std::string::npos);
    // Both stay on disk for the next start; closing again journals nothing more.
    EXPECT_EQ(site.SaisiesConservees.Nombre(), 2u);
    EXPECT_EQ(site.FermerFileRequetes(false), 2u);
    EXPECT_EQ(LignesSaisies(site).size(), 2u);
}

TEST_F(FileDuSite, EntriesWaitForTheEndOfTheExclusiveModeAndClosingAppliesThem)
{
    constexpr uint32_t NumeroInconnu = 999999;
    TPrincipalServeurHttp site(*parametres, repertoire.Chemin());
    std::vector<uint32_t> activite;
    site.SurActivite = [&](uint32_t n) { activite.push_back(n); };
    site.DefinirLiaisonEtablie(true);
    DefinirSiteDisponible(false);
    ASSERT_EQ(site.FileRequetes.AjouterReponseQuestionnaire(5, NumeroInconnu, "oui"), RequeteAjoutee);
    aide_reseau::Pomper(50);
    EXPECT_EQ(site.FileRequetes.NombreRequetes(), 1u) << "held while the main server is exclusive";
    DefinirSiteDisponible(true);
    EXPECT_TRUE(aide_reseau::AttendreQue([&] { return site.FileRequetes.NombreRequetes() == 0; }));
    EXPECT_EQ(activite, (std::vector<uint32_t>{1, 0}));

    // Closing with entries waiting and the link up applies them first: the
    // wishes of a pupil who is not there are refused, with one journal line
    // (as the answer to a news item that is not there was).
    {
        GardePauseEcriture composition(site.Ecriture);
        ASSERT_EQ(site.FileRequetes.AjouterSaisieOrientations(NumeroInconnu, "", {}, {}, {}, {}), RequeteAjoutee);
    }
    EXPECT_EQ(site.FermerFileRequetes(true), 0u);
    const std::vector<std::string> lignes = LignesSaisies(site);
    ASSERT_EQ(lignes.size(), 2u);
    EXPECT_NE(lignes[1].find("Voeux d\\x27orientation N3=999999 : "), std::string::npos) << lignes[1];
    EXPECT_NE(lignes[1].find("ve introuvable"), std::string::npos) << lignes[1];
}

// An entry left when the program stops is journalled once, stays on disk,
// and is queued again, whole, once the next run has read a base; the
// writer then checks it as any entry (this kind without its check is
// refused) and takes it off the disk.
TEST_F(FileDuSite, EntriesLeftWhenTheProgramStopsAreJournalledOnceAndQueuedAgainAtTheNextStart)
{
    // Pupil 7, service 2, class 8, column A.
    const std::string Appreciation = "7\xA7|2\xA7|8\xA7|1\xA7|Bon trimestre";
    {
        TPrincipalServeurHttp site(*parametres, repertoire.Chemin());
        ASSERT_EQ(site.FileRequetes.AjouterSaisieAppreciationBulletin(1, 2, 3, Appreciation), RequeteAjoutee);
        ASSERT_EQ(site.FileRequetes.AjouterConnexionProfesseur(GenreRequeteProfesseur, 4, 5, 0), RequeteAjoutee);
    }
    TPrincipalServeurHttp site(*parametres, repertoire.Chemin());
    std::vector<std::string> lignes = LignesSaisies(site);
    ASSERT_EQ(lignes.size(), 2u);
    EXPECT_NE(lignes[0].find("Appr\xE9" "ciation du bulletin N3=1 N4=2 N6=3 : programme arr\xEAt\xE9 avant l\\x27envoi "
                             "au serveur principal : conserv\xE9" "e sur disque (n\xB0 1), appliqu\xE9" "e au prochain "),
              std::string::npos)
        << lignes[0];
    EXPECT_EQ(lignes[0].find("Bon trimestre"), std::string::npos) << "the entry is on disk, not in the journal";
    EXPECT_NE(lignes[1].find("Connexion d\\x27un professeur N1=4 N2=5 : programme arr"), std::string::npos) << lignes[1];
    EXPECT_EQ(lignes[1].find("conserv"), std::string::npos) << "a usage record is not kept";

    EXPECT_EQ(site.FileRequetes.NombreRequetes(), 0u) << "nothing before a base is read";
    {
        GardePauseEcriture composition(site.Ecriture);
        site.DefinirLiaisonEtablie(true);
        const std::vector<TypeEnregistrementRequeteHttp> reprises = site.FileRequetes.Requetes();
        ASSERT_EQ(reprises.size(), 1u);
        EXPECT_EQ(reprises[0].SousGenre, RequeteAppreciationBulletin);
        EXPECT_EQ(reprises[0].T9, Appreciation);
        EXPECT_EQ(reprises[0].N6, 3u);
    }
    EXPECT_TRUE(aide_reseau::AttendreQue([&] { return site.SaisiesConservees.Nombre() == 0; }));
    lignes = LignesSaisies(site);
    ASSERT_EQ(lignes.size(), 3u);
    EXPECT_NE(lignes[2].find(MotifControleAbsent), std::string::npos) << lignes[2];
    site.DefinirLiaisonEtablie(false);
    site.DefinirLiaisonEtablie(true);
    EXPECT_EQ(site.FileRequetes.NombreRequetes(), 0u) << "queued again once only";
}

// An entry an earlier version kept on disk names records by numbers that
// a base read since may have given to others: queued again, it is refused,
// journalled, and told to its author, never applied.
TEST_F(FileDuSite, AnEntryOfAnEarlierVersionIsRefusedAndToldNeverApplied)
{
    RefusSaisies().Vider();
    {
        TPrincipalServeurHttp site(*parametres, repertoire.Chemin()); // the key
        site.FermerFileRequetes(false);
    }
    TypeEnregistrementRequeteHttp r;
    r.Genre = GenreRequeteProfesseur;
    r.SousGenre = RequeteIdentifiantProfesseur;
    r.N3 = 3;
    r.T12 = "NOUVEAU";
    ASSERT_TRUE(aide_saisies::EcrireFichierVersion1(repertoire.Chemin(), {{1, r, std::nullopt, false}}));
    TPrincipalServeurHttp site(*parametres, repertoire.Chemin());
    site.DefinirLiaisonEtablie(true);
    EXPECT_TRUE(aide_reseau::AttendreQue([&] { return site.SaisiesConservees.Nombre() == 0; }));
    const std::vector<std::string> lignes = LignesSaisies(site);
    ASSERT_EQ(lignes.size(), 1u);
    EXPECT_NE(lignes[0].find("version pr\xE9" "c\xE9" "dente"), std::string::npos) << lignes[0];
    const std::vector<std::string> dits = aide_refus::PrendreProfesseur(RefusSaisies(), 3);
    ASSERT_EQ(dits.size(), 1u);
    EXPECT_NE(dits[0].find("Le changement d'identifiant"), std::string::npos) << dits[0];
    EXPECT_NE(dits[0].find("saisissez-la de nouveau"), std::string::npos) << dits[0];
}

// The entries' file deleted, or replaced by an older copy, while the
// program runs on its folder and its entries wait (no link): the next
// entry puts it back before it is answered, the operator is told in the
// journal and the operator window, and the file deleted again after the
// last entry is put back at the stop. The next start has every entry
// answered, once: none lost, none that the copy held and was taken off.
TEST_F(FileDuSite, AnEntriesFileDeletedOrReplacedWhileRunningLosesNoAnsweredEntry)
{
    constexpr uint32_t Saisies = 5;
    for (const bool copie : {false, true}) {
        SCOPED_TRACE(copie ? "replaced by an older copy" : "deleted");
        RepertoireTemporaire dossier;
        std::string raison;
        ASSERT_TRUE(VerrouillerDossier(dossier.Chemin(), raison)) << raison;
        const std::string chemin = dossier / NomFichierSaisiesConservees;
        messages.clear();
        JournalRetenu journal;
        {
            TPrincipalServeurHttp site(*parametres, dossier.Chemin());
            auto saisir = [&](uint32_t p) {
                GardePauseEcriture composition(site.Ecriture);
                return site.FileRequetes.AjouterMotDePasseProfesseur(p, "SECRET" + std::to_string(p));
            };
            ASSERT_EQ(saisir(1), RequeteAjoutee);
            std::string ancienne;
            ASSERT_TRUE(LireFichier(chemin, ancienne));
            for (uint32_t p = 2; p <= 3; ++p)
                ASSERT_EQ(saisir(p), RequeteAjoutee);
            std::filesystem::remove(chemin);
            if (copie) {
                ASSERT_TRUE(EcrireFichierSur(chemin, ancienne, 0600));
            }
            for (uint32_t p = 4; p <= Saisies; ++p)
                ASSERT_EQ(saisir(p), RequeteAjoutee) << "answered once its file is back";
            aide_reseau::Pomper(50);
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_NE(messages[0].Texte.find(chemin), std::string::npos) << messages[0].Texte;
            EXPECT_EQ(journal.Nombre("Saisies en attente : Le fichier des saisies en attente (" + chemin), 1u)
                << journal.Tout();
            std::filesystem::remove(chemin);
        }
        EXPECT_EQ(journal.Nombre("Saisies en attente : Le fichier des saisies en attente (" + chemin), 2u)
            << "put back at the stop: " << journal.Tout();
        TPrincipalServeurHttp site(*parametres, dossier.Chemin());
        EXPECT_EQ(site.SaisiesConservees.Nombre(), Saisies);
        LibererDossier();
    }
}

// The entries' file deleted while the program's folder cannot be written
// for a moment: what it holds waits in memory, an entry posted meanwhile is
// refused as not kept (FileNonConservee), the operator is told once; once
// the folder can be written again the next check (every few seconds)
// writes the file, and entries are answered again. A closing while it
// still cannot journals the entries it held as lost, never as kept for the
// next start; one once it can finds them kept.
TEST_F(FileDuSite, AnEntriesFileThatCannotBeWrittenAgainTakesNoEntryUntilItIsAndTheClosingSaysWhatIsLost)
{
    for (const bool reparee : {true, false}) {
        SCOPED_TRACE(reparee ? "written again before the stop" : "still not at the stop");
        RepertoireTemporaire dossier;
        const std::string chemin = dossier / NomFichierSaisiesConservees;
        messages.clear();
        JournalRetenu journal;
        std::vector<std::string> lignes;
        // Past the program's own end when not mended before it.
        std::optional<FichierImmuable> immuable;
        {
            TPrincipalServeurHttp site(*parametres, dossier.Chemin());
            auto saisir = [&](uint32_t p) {
                GardePauseEcriture composition(site.Ecriture);
                return site.FileRequetes.AjouterMotDePasseProfesseur(p, "SECRET" + std::to_string(p));
            };
            for (uint32_t p = 1; p <= 2; ++p)
                ASSERT_EQ(saisir(p), RequeteAjoutee);
            std::filesystem::remove(chemin);
            // The journals' folder made first: its files can be written.
            ASSERT_TRUE(CreerArborescencePrivee(dossier / "journaux/evenements/"));
            if (!immuable.emplace(dossier.Chemin()).Pose)
                GTEST_SKIP() << "this file system or user cannot make a folder immutable";
            EXPECT_EQ(saisir(3), FileNonConservee) << "not answered while what is held is not on disk";
            EXPECT_FALSE(site.SaisiesConservees.Verifier());
            aide_reseau::Pomper(50);
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_NE(messages[0].Texte.find("plus que dans sa m\xE9moire"), std::string::npos) << messages[0].Texte;
            if (reparee) {
                immuable.reset();
                EXPECT_TRUE(site.SaisiesConservees.Verifier());
                aide_reseau::Pomper(50);
                ASSERT_EQ(messages.size(), 2u);
                EXPECT_NE(messages[1].Texte.find("les saisies web sont de nouveau accept\xE9" "es"), std::string::npos)
                    << messages[1].Texte;
                EXPECT_EQ(saisir(4), RequeteAjoutee);
            }
            EXPECT_EQ(site.FermerFileRequetes(true), reparee ? 3u : 2u);
            lignes = LignesSaisies(site);
        }
        ASSERT_EQ(lignes.size(), reparee ? 3u : 2u);
        for (const std::string &l : lignes)
            EXPECT_NE(l.find(reparee ? "conserv\xE9" "e sur disque" : "elle est perdue"), std::string::npos) << l;
        EXPECT_EQ(journal.Nombre("le programme s'arr\xEAte sans avoir pu \xE9" "crire 2 saisie(s)"), reparee ? 0u : 1u)
            << journal.Tout();
        immuable.reset();
        TPrincipalServeurHttp site(*parametres, dossier.Chemin());
        EXPECT_EQ(site.SaisiesConservees.Nombre(), reparee ? 3u : 0u);
    }
}

// The kept entries there but not readable whole (a disk that fails its
// reads, a link to a folder not mounted yet, a pipe in place of the key;
// rights would not stop a test run as root), or not under their key (the
// key absent, cut or another one), or damaged while the disk is too full
// to keep them aside: the site reads none of them and writes nothing over
// them, makes no key, queues nothing and tells nothing; the service is not
// started, and the operator is told which file, why and what to do
// (journal, message, the main window's line). Each activation reads them
// again: once the operator mended the cause, the service starts and every
// entry is queued again (the link came meanwhile), every refusal kept to
// tell; then each entry is applied or refused and told, and leaves the
// disk, and the refusal is told.
// The waiting entries rewritten on disk at once (a teacher's grade entry
// changes the lists his other ones were typed against) on a disk that takes
// nothing: one journal line tells them all, with their count, and each
// stays on its file as it was written, taken again at the next start.
TEST_F(FileDuSite, AFailedRewriteOfTheWaitingEntriesIsOneJournalLine)
{
    constexpr uint32_t Saisies = 40;
    RepertoireTemporaire dossier;
    JournalRetenu journal;
    {
        TPrincipalServeurHttp site(*parametres, dossier.Chemin());
        for (uint32_t p = 1; p <= Saisies; ++p) {
            GardePauseEcriture composition(site.Ecriture);
            ASSERT_EQ(site.FileRequetes.AjouterMotDePasseProfesseur(p, "SECRET" + std::to_string(p)), RequeteAjoutee);
        }
        const auto changer = [](TypeEnregistrementRequeteHttp &requete) {
            requete.T13 = "chang\xE9" "e";
            return true;
        };
        {
            DisqueEnPanne plein(NomFichierSaisiesConservees, DisqueEnPanne::DisquePlein);
            site.FileRequetes.ReecrireRequetesEnAttente(changer);
        }
        const std::string texte = "n'ont pu \xEAtre r\xE9\xE9" "crites dans le fichier " + site.SaisiesConservees.Chemin();
        EXPECT_EQ(journal.Nombre("r\xE9\xE9" "crite"), 1u) << journal.Tout();
        EXPECT_EQ(journal.Nombre("Saisies en attente : " + std::to_string(Saisies) + " saisies (n\xB0 "), 1u)
            << journal.Tout();
        EXPECT_EQ(journal.Nombre(texte), 1u) << journal.Tout();
        // The disk back: nothing more to tell.
        site.FileRequetes.ReecrireRequetesEnAttente(changer);
        EXPECT_EQ(journal.Nombre("r\xE9\xE9" "crite"), 1u) << journal.Tout();
    }
    TPrincipalServeurHttp site(*parametres, dossier.Chemin());
    EXPECT_EQ(site.SaisiesConservees.Nombre(), Saisies);
}

TEST_F(FileDuSite, KeptEntriesThatCannotBeReadKeepTheServiceStoppedUntilTheyAreRead)
{
    using aide_saisies::Illisible;
    const struct {
        const char *Nom;
        const char *Fichier;
        Illisible Quoi;
        const char *Dit;
    } cas[] = {
        {"a disk that fails its reads", NomFichierSaisiesConservees, Illisible::Panne,
         " ne peut \xEAtre lu : le disque ne l'a pas rendu en entier"},
        {"a link to a folder not mounted yet", NomFichierSaisiesConservees, Illisible::LienSansCible,
         " ne peut \xEAtre lu : c'est un lien symbolique vers "},
        {"a named pipe in place of the key", NomCleSaisiesConservees, Illisible::Tube,
         " ne peut \xEAtre lu : ce n'est pas un fichier ordinaire mais un tube nomm\xE9"},
        {"the key absent", NomCleSaisiesConservees, Illisible::SansCle, " est absente, alors que "},
        {"the key cut", NomCleSaisiesConservees, Illisible::CleCoupee, " n'est pas une cl\xE9 : elle a 16 octet(s)"},
        {"another key", NomCleSaisiesConservees, Illisible::AutreCle, " : ni son en-t\xEAte ni aucun de ses enregistrements"},
        {"damaged on a full disk", NomFichierSaisiesConservees, Illisible::CopieSurDisquePlein, ".bad) n'a pu \xEAtre \xE9" "crite : le disque est plein"},
    };
    constexpr uint32_t Saisies = 3, Professeur = 7;
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Nom);
        RepertoireTemporaire dossier;
        messages.clear();
        RefusSaisies().Vider();
        {
            TPrincipalServeurHttp site(*parametres, dossier.Chemin());
            {
                GardePauseEcriture composition(site.Ecriture);
                for (uint32_t p = 1; p <= Saisies; ++p)
                    ASSERT_EQ(site.FileRequetes.AjouterMotDePasseProfesseur(p, "SECRET" + std::to_string(p)), RequeteAjoutee);
            }
            TypeEnregistrementRequeteHttp notes;
            notes.Genre = GenreRequeteProfesseur;
            notes.SousGenre = RequeteSaisieNotes;
            notes.N3 = Professeur;
            RefusSaisies().Retenir(notes, "p\xE9riode ferm\xE9" "e", HorlogeCourante().Maintenant());
            ASSERT_EQ(site.SaisiesConservees.NombreRefus(), 1u);
        }
        RefusSaisies().Vider(); // a new process
        const std::string chemin = dossier / c.Fichier;
        std::map<std::string, std::string> avant;
        for (const char *f : {NomFichierSaisiesConservees, NomFichierRefusConserves, NomCleSaisiesConservees})
            ASSERT_TRUE(LireFichier(dossier / f, avant[f]));
        aide_saisies::FichierIllisible illisible(dossier.Chemin(), c.Fichier, c.Quoi, avant[c.Fichier]);
        ASSERT_TRUE(illisible.Fait());
        JournalRetenu journal;
        TPrincipalServeurHttp site(*parametres, dossier.Chemin());
        site.DefinirLiaisonEtablie(true);
        EXPECT_EQ(site.FileRequetes.NombreRequetes(), 0u);
        EXPECT_EQ(RefusSaisies().Nombre(), 0u);
        site.ActivationServiceWeb();
        EXPECT_EQ(ServicePublie, 0);
        EXPECT_FALSE(site.ServiceWeb.Activation());
        EXPECT_EQ(site.Etat(), EtatServeurHttp::Arrete);
        EXPECT_FALSE(site.CauseArret().empty());
        const std::string cause = site.SaisiesConservees.FichiersIllisibles();
        EXPECT_NE(cause.find(chemin + c.Dit), std::string::npos) << cause;
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].Texte, cause);
        EXPECT_NE(cause.find("activez de nouveau le service web"), std::string::npos) << cause;
        EXPECT_EQ(journal.Nombre("Saisies en attente : " + cause), 2u) << "at the start, at the activation: " << journal.Tout();
        EXPECT_EQ(journal.Nombre("Saisies en attente illisibles : service web arr\xEAt\xE9"), 1u) << journal.Tout();
        EXPECT_EQ(journal.Tout().find("SECRET"), std::string::npos);
        EXPECT_EQ(journal.Tout().find("sous \n"), std::string::npos) << "a copy without its name: " << journal.Tout();

        // Mended: every file as it was, and the next activation reads them.
        ASSERT_TRUE(illisible.Reparer());
        for (const auto &[f, octets] : avant) {
            std::string maintenant;
            ASSERT_TRUE(LireFichier(dossier / f, maintenant));
            EXPECT_TRUE(maintenant == octets) << f << " written over";
        }
        {
            GardePauseEcriture composition(site.Ecriture);
            site.ActivationServiceWeb();
            EXPECT_EQ(ServicePublie, 1);
            EXPECT_TRUE(site.ServiceWeb.Activation());
            EXPECT_TRUE(site.CauseArret().empty());
            EXPECT_EQ(site.FileRequetes.NombreRequetes(), Saisies) << "queued again";
            EXPECT_EQ(RefusSaisies().Nombre(), 1u) << "kept to tell";
        }
        EXPECT_TRUE(aide_reseau::AttendreQue([&] { return site.SaisiesConservees.Nombre() == 0; }))
            << "each applied, or refused and told";
        const std::vector<std::string> dits = aide_refus::PrendreProfesseur(RefusSaisies(), Professeur);
        ASSERT_EQ(dits.size(), 1u);
        EXPECT_NE(dits[0].find("p\xE9riode ferm\xE9" "e"), std::string::npos) << dits[0];
        site.DesActivationServiceWeb();
    }
    RefusSaisies().Vider();
}

// An entry refused when it is applied while its refusal cannot be written
// (the refusals' file on a full disk) stays on the entries' file: a stop
// before its author's next page applies or refuses it again at the next
// start, and that refusal, written then, is told. Told before a stop, it
// leaves the file.
TEST_F(FileDuSite, AnEntryRefusedWhileItsRefusalCannotBeWrittenStaysOnDiskUntilItIsTold)
{
    constexpr uint32_t EleveInconnu = 999999;
    const auto refuser = [&](TPrincipalServeurHttp &site) {
        site.DefinirLiaisonEtablie(true);
        ASSERT_EQ(site.FileRequetes.AjouterSaisieOrientations(EleveInconnu, "", {}, {}, {}, {}), RequeteAjoutee);
        ASSERT_TRUE(aide_reseau::AttendreQue([&] { return site.FileRequetes.NombreRequetes() == 0; }));
    };
    for (const bool ditAvantLArret : {false, true}) {
        SCOPED_TRACE(ditAvantLArret ? "told before the stop" : "stopped before its author's next page");
        RepertoireTemporaire dossier;
        RefusSaisies().Vider();
        {
            DisqueEnPanne plein(NomFichierRefusConserves, DisqueEnPanne::DisquePlein);
            TPrincipalServeurHttp site(*parametres, dossier.Chemin());
            refuser(site);
            EXPECT_EQ(site.SaisiesConservees.NombreRefus(), 0u) << "its refusal could not be written";
            EXPECT_EQ(site.SaisiesConservees.Nombre(), 1u) << "the entry stays on its file";
            if (ditAvantLArret) {
                ASSERT_EQ(aide_refus::PrendreParent(RefusSaisies(), "", "", EleveInconnu).size(), 1u);
                EXPECT_EQ(site.SaisiesConservees.Nombre(), 0u) << "told: off its file";
            }
        }
        RefusSaisies().Vider(); // a new process, the disk freed
        TPrincipalServeurHttp site(*parametres, dossier.Chemin());
        site.DefinirLiaisonEtablie(true);
        ASSERT_TRUE(aide_reseau::AttendreQue([&] { return site.SaisiesConservees.Nombre() == 0; }));
        const std::vector<std::string> dits = aide_refus::PrendreParent(RefusSaisies(), "", "", EleveInconnu);
        ASSERT_EQ(dits.size(), ditAvantLArret ? 0u : 1u) << "told once, never twice nor none";
        if (!ditAvantLArret) {
            EXPECT_NE(dits[0].find("La saisie des voeux d'orientation"), std::string::npos) << dits[0];
        }
        EXPECT_EQ(site.SaisiesConservees.NombreRefus(), 0u);
    }
    RefusSaisies().Vider();
}

// Two entries kept, the second applied and taken off its file, and then
// the record of that removal altered on disk (its CRC): the next start
// cannot tell which entry it took off, queues both again, and, when they
// are refused (no pupil has their numbers), tells each author that his
// entry may have been recorded, not that it was not.
TEST_F(FileDuSite, AnEntryWhoseRemovalWasLostIsToldItMayHaveBeenRecorded)
{
    constexpr uint32_t Eleves[] = {999998, 999999};
    RefusSaisies().Vider();
    {
        TPrincipalServeurHttp site(*parametres, repertoire.Chemin());
        for (const uint32_t eleve : Eleves)
            ASSERT_EQ(site.FileRequetes.AjouterSaisieOrientations(eleve, "", {}, {}, {}, {}), RequeteAjoutee);
        ASSERT_TRUE(site.SaisiesConservees.Retirer(2)); // applied
        site.FermerFileRequetes(false);
    }
    const std::string chemin = repertoire / NomFichierSaisiesConservees;
    std::string octets;
    ASSERT_TRUE(LireFichier(chemin, octets));
    const std::vector<size_t> places = aide_saisies::PlacesEnregistrements(octets);
    ASSERT_EQ(places.size(), 3u) << "two entries, a removal";
    octets[places[2] + 5] ^= 0x01;
    ASSERT_TRUE(EcrireFichierSur(chemin, octets, 0600));

    RefusSaisies().Vider(); // a new process
    TPrincipalServeurHttp site(*parametres, repertoire.Chemin());
    site.DefinirLiaisonEtablie(true);
    ASSERT_TRUE(aide_reseau::AttendreQue([&] { return site.SaisiesConservees.Nombre() == 0; }));
    for (const uint32_t eleve : Eleves) {
        const std::vector<std::string> dits = aide_refus::PrendreParent(RefusSaisies(), "", "", eleve);
        ASSERT_EQ(dits.size(), 1u) << eleve;
        EXPECT_EQ(dits[0].find("La saisie des voeux d'orientation"), 0u) << dits[0];
        EXPECT_NE(dits[0].find(") a peut-\xEAtre \xE9t\xE9 enregistr\xE9" "e avant un red\xE9marrage du serveur"),
                  std::string::npos)
            << dits[0];
    }
    RefusSaisies().Vider();
}

TEST(BoucleLocale, OnlyTheOperatorsOwnBrowser)
{
    const struct {
        const char *Adresse;
        std::vector<std::pair<std::string, std::string>> Entetes;
        bool Local;
    } cas[] = {
        {"127.0.0.1", {{"Host", "127.0.0.1:8080"}, {"User-Agent", "curl"}}, true},
        {"127.0.0.2", {}, false},
        {"192.168.1.20", {}, false},
        {"127.0.0.1", {{"X-Real-IP", ""}}, false},
        {"127.0.0.1", {{"x-forwarded-host", "ecole.example"}}, false},
    };
    for (const auto &c : cas) {
        TConnexionHttp client;
        client.AdressePair = c.Adresse;
        client.Entetes = c.Entetes;
        EXPECT_EQ(RequeteDeLaBoucleLocale(client), c.Local) << c.Adresse;
    }
    // A proxy declared on this machine.
    TableProxy().Ajouter(AdresseBoucleLocale);
    TConnexionHttp client;
    client.AdressePair = AdresseBoucleLocale;
    EXPECT_FALSE(RequeteDeLaBoucleLocale(client));
    TableProxy().Vider();
}

// ---------------------------------------------------------------- common page helpers

TEST(PagesCommunes, NamesKindsAndTitles)
{
    const struct {
        const char *Nom;
        uint8_t Parent;
        uint8_t Professeur;
    } cas[] = {
        {"releve", PageReleve, PageInconnue},
        {"infodiv", PageInfoDiv, PageInconnue},
        {"orientationsaisie", PageOrientationSaisie, PageInconnue},
        {"accueil", PageAccueilParent, PageAccueilProfesseur},
        {"varlixreleve", PageInconnue, PageVarlixReleve},
        {"varlixcompte", PageInconnue, PageVarlixCompte},
        {"Releve", PageInconnue, PageInconnue}, // case counts
        {"releve ", PageInconnue, PageInconnue},
        {"", PageInconnue, PageInconnue},
    };
    for (const auto &c : cas) {
        EXPECT_EQ(PageParentDepuisNom(c.Nom), c.Parent) << c.Nom;
        EXPECT_EQ(PageProfesseurDepuisNom(c.Nom), c.Professeur) << c.Nom;
    }
    for (uint8_t genre = 0; genre < PageInconnue; ++genre) {
        const uint8_t retour =
            genre <= DernierePageParent ? PageParentDepuisNom(NomPage(genre)) : PageProfesseurDepuisNom(NomPage(genre));
        EXPECT_EQ(retour, genre);
    }

    std::string titre = "avant";
    TitrePage(PageVarlixSaisieClasse | 0x80, titre);
    EXPECT_EQ(titre, "Saisie des notes par classe") << "the top bit is not part of the kind";
    TitrePage(100, titre);
    EXPECT_EQ(titre, "Saisie des notes par classe") << "an unknown kind leaves the title";
    TitrePage(PageInconnue, titre);
    EXPECT_EQ(titre, "Erreur sur page internet");
    TitrePage(PageVarlixSaisieAppreciationPiedPage, titre);
    EXPECT_EQ(titre, "Saisie des appr\xE9" "ciations pied de page");
    EXPECT_EQ(CouleurFondPage(PageAccueilParent), "#99CCCC");
    EXPECT_EQ(CouleurFondPage(PageVarlixSaisieAppreciationClasse), "#8866ff");
    EXPECT_EQ(CouleurFondPage(PageInconnue), "");
}

struct PagesCommunesSite : ::testing::Test {
    RepertoireTemporaire repertoire;
    void SetUp() override
    {
        DefinirParametresServeurHTTP(std::make_unique<TParametresServeurHTTP>(repertoire.Chemin()));
        DefinirChampEtablissement(ParametresCourants(), ChampEtablissementBase::Nom,
                                  "Coll\xE8ge \"Jean\" \\ </script><img src=x onerror=alert(1)>");
    }
    void TearDown() override
    {
        DefinirParametresServeurHTTP(nullptr);
        DefinirChampEtablissement(ParametresCourants(), ChampEtablissementBase::Nom, "");
    }
};

TEST_F(PagesCommunesSite, TheHeadEscapesItsTitleAndFollowsItsFlags)
{
    const std::string e = ComposerEnteteHtml(true, "A </title><script>x", "<link rel=x>", RobotsNonIndexe, true).Texte();
    EXPECT_EQ(e.rfind(ScriptHistoriqueSuivant().Texte(), 0), 0u);
    EXPECT_NE(e.find("  <title>A &lt;/title&gt;&lt;script&gt;x</title>\r\n"), std::string::npos) << e;
    EXPECT_NE(e.find("  <meta name=\"robots\" content=\"noindex, nofollow\">\r\n"), std::string::npos);
    EXPECT_NE(e.find(CatalogueFichiersWeb().BaliseScript("DiversScript_Cryptage", true) + "\r\n<link rel=x>\r\n </head>\r\n"),
              std::string::npos)
        << e;
    EXPECT_EQ(e.find("no-cache"), std::string::npos) << "BloquerCache is off";
    ParametresServeurHTTP().EcrireBooleen("BloquerCache", true);
    EXPECT_NE(ComposerEnteteHtml(false, "", "", RobotsIndexe, true).Texte().find("  <meta http-equiv=\"pragma\" content=\"no-cache\">\r\n"),
              std::string::npos);
    const std::string sansCache = ComposerEnteteHtml(false, "", "", RobotsIndexe, false).Texte();
    EXPECT_EQ(sansCache.find("no-cache"), std::string::npos);
    EXPECT_EQ(sansCache.find("<script>"), std::string::npos);
    EXPECT_NE(sansCache.find("  <meta name=\"robots\" content=\"index, nofollow\">\r\n"), std::string::npos);
    EXPECT_EQ(sansCache.rfind(" <head id=\"head\">\r\n", 0), 0u);
}

TEST_F(PagesCommunesSite, TheCommonPageFollowsTheThreeSettings)
{
    const std::string indisponible = ComposerPageIndisponible().Texte();
    EXPECT_NE(indisponible.find("La page que vous recherchez est actuellement indisponible<br>ou inexistante"),
              std::string::npos);
    const struct {
        bool Commune, Professeur, Parent;
        std::string Attendu; // empty: the common page itself
    } cas[] = {
        {true, true, true, ""},
        {false, true, true, indisponible},
        {true, true, false, "<html>\r\n <body onload=\"window.location += 'professeur'\">\r\n </body>\r\n</html>\r\n"},
        {false, false, true, "<html>\r\n <body onload=\"window.location += 'parent'\">\r\n </body>\r\n</html>\r\n"},
        {true, false, false, indisponible},
    };
    for (const auto &c : cas) {
        const std::string page = ComposerPageCommune(c.Commune, c.Professeur, c.Parent).Texte();
        if (!c.Attendu.empty()) {
            EXPECT_EQ(page, c.Attendu) << c.Commune << c.Professeur << c.Parent;
            continue;
        }
        // The establishment's name lands in the title and in a script
        // literal: neither can end its element.
        EXPECT_EQ(page.find("</script><img"), std::string::npos) << page;
        EXPECT_EQ(page.find("\"Jean\""), std::string::npos) << page;
        EXPECT_NE(page.find("   Commune_Initialisation (\"7.0.2.12\",\"Coll"), std::string::npos) << page;
        EXPECT_NE(page.find("<title>Coll&egrave;ge &quot;Jean&quot;"), std::string::npos) << page;
        EXPECT_NE(page.find(CatalogueFichiersWeb().BaliseScript("DiversScript_Commune", true)), std::string::npos);
        EXPECT_NE(page.find(" <body class=\"Body PageCommune\">\r\n"), std::string::npos);
    }
}

// The delivered scripts of the common, expired, refused session's and wait
// pages run the pages as composed, in a document that refuses markup (see
// the .js).
TEST_F(PagesCommunesSite, TheScriptsOfThePagesShowTheirTextsAsText)
{
    const std::string nom = ChampEtablissement(ParametresCourants(), ChampEtablissementBase::Nom);
    ASSERT_TRUE(EcrireFichierSur(repertoire / "nom", nom));
    ASSERT_TRUE(EcrireFichierSur(repertoire / "commune.htm", ComposerPageCommune(true, true, true).Texte()));
    ASSERT_TRUE(EcrireFichierSur(repertoire / "expiree.htm", ComposerPageExpiree(true, PageAccueilParent).Texte()));
    ASSERT_TRUE(EcrireFichierSur(repertoire / "attente.htm",
                                 PageConnexionEnCours(EspaceWebParents, CatalogueFichiersWeb())));
    // Markup, quotes and a line end in the message stay text.
    const std::string message = "Cette <b>session</b> n'est pas la v\xF4tre.\r\n\"</script><img src=x>";
    ASSERT_TRUE(EcrireFichierSur(repertoire / "message", message));
    ASSERT_TRUE(EcrireFichierSur(repertoire / "refusee.htm",
                                 ComposerPageSessionRefusee(false, PageVarlixSaisieClasse, message).Texte()));
    const std::string commande = "node '" + std::string(VARENTO_RACINE) + "/http/KelPrincipalServeurHttp_test.js' '" +
                                 VARENTO_BIN + "/wwwroot' '" + repertoire / "commune.htm" + "' '" +
                                 repertoire / "expiree.htm" + "' '" + repertoire / "attente.htm" + "' '" +
                                 repertoire / "nom" + "' '" + repertoire / "refusee.htm" + "' '" +
                                 repertoire / "message" + "' > '" + repertoire / "sortie" + "' 2>&1";
    const int code = std::system(commande.c_str());
    std::string sortie;
    LireFichier(repertoire / "sortie", sortie);
    EXPECT_EQ(code, 0) << sortie;
    EXPECT_EQ(sortie, "ok\n");
}

// Today kept within the year's reach (first date + 364) and today's week,
// counted from the first day of the grid's week that holds the first date
// and never above 52, though the year's last days may lie in week 53.
TEST(PagesCommunesDates, SchoolYearDateAndWeek)
{
    TypeParametresBase &p = ParametresCourants();
    const TypeParametresBase avant = p;
    const uint32_t premierJourAvant = PremierJourDeLaSemaine;
    PremierJourDeLaSemaine = 2; // Monday
    p.Grille.PlacesParJour = 10;
    p.Grille.PlacesParSemaine = 60;
    p.Grille.PlacesParSemaineComplete = 70;

    const TDateTime lundi = EncoderDate(2025, 9, 1), mercredi = EncoderDate(2027, 9, 1);
    const struct {
        const char *Nom;
        TDateTime PremiereDate, Aujourdhui, DateAnnee;
        uint32_t Semaine;
    } cas[] = {
        {"before the year", lundi, EncoderDate(2025, 8, 20) + 0.5, lundi, 1},
        {"the first day", lundi, lundi + 0.9, lundi, 1},
        {"the first Sunday", lundi, EncoderDate(2025, 9, 7), EncoderDate(2025, 9, 7), 1},
        {"the second Monday", lundi, EncoderDate(2025, 9, 8), EncoderDate(2025, 9, 8), 2},
        {"Sunday 30 August, the year's last day", lundi, EncoderDate(2026, 8, 30), EncoderDate(2026, 8, 30), 52},
        {"Monday 31 August, the year's reach", lundi, EncoderDate(2026, 8, 31), EncoderDate(2026, 8, 31), 52},
        {"far beyond the year", lundi, EncoderDate(2027, 3, 1), lundi + 364, 52},
        // Week 1 from Monday 30 August 2027: the year's last day, Tuesday
        // 29 August 2028, lies in week 53.
        {"a Wednesday first date: the year's last day", mercredi, EncoderDate(2028, 8, 29), EncoderDate(2028, 8, 29),
         52},
        {"a Wednesday first date: its first Sunday", mercredi, EncoderDate(2027, 9, 5), EncoderDate(2027, 9, 5), 1},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Nom);
        p.PremiereDate = c.PremiereDate;
        CalerPremierJourSemaine();
        HorlogeManuelle horloge(c.Aujourdhui);
        GardeHorloge garde(&horloge);
        EXPECT_EQ(DateCouranteAnneeScolaire(), c.DateAnnee);
        EXPECT_EQ(SemaineCourante(), c.Semaine);
    }
    // A base without slots in its week: week 1, no division by zero.
    p.Grille.PlacesParSemaineComplete = 0;
    HorlogeManuelle horloge(EncoderDate(2025, 12, 1));
    GardeHorloge garde(&horloge);
    EXPECT_EQ(SemaineCourante(), 1u);

    p = avant;
    PremierJourDeLaSemaine = premierJourAvant;
    CalerPremierJourSemaine();
}

TEST(PagesCommunesContexte, ThePageThatChangesTheCurrentPeriodLeavesTheContextAsItWas)
{
    UtilisateurConnecte = 7;
    PeriodeCourante = 3;
    GenrePeriodeCourante = 1;
    SystemePeriodesCourant = 2;
    FiltrePeriode.Periode = 3;
    FiltrePeriode.Debut = 100;
    FiltrePeriode.Fin = 190;
    {
        GardeContexteGlobal garde;
        UtilisateurConnecte = 9;
        PeriodeCourante = 4;
        GenrePeriodeCourante = 2;
        SystemePeriodesCourant = 1;
        FiltrePeriode.Periode = 4;
        FiltrePeriode.Debut = 200;
        FiltrePeriode.Fin = 290;
        {
            GardeContexteGlobal interieure; // a page composed inside the first one
            PeriodeCourante = 5;
        }
        EXPECT_EQ(PeriodeCourante, 4u);
    }
    EXPECT_EQ(UtilisateurConnecte, 7u);
    EXPECT_EQ(PeriodeCourante, 3u);
    EXPECT_EQ(GenrePeriodeCourante, 1);
    EXPECT_EQ(SystemePeriodesCourant, 2);
    EXPECT_EQ(FiltrePeriode.Periode, 3u);
    EXPECT_EQ(FiltrePeriode.Debut, 100);
    EXPECT_EQ(FiltrePeriode.Fin, 190);
    UtilisateurConnecte = 0;
    PeriodeCourante = 0;
    GenrePeriodeCourante = 0;
    SystemePeriodesCourant = 0;
    FiltrePeriode = BornesDePeriode{};
}

} // namespace
