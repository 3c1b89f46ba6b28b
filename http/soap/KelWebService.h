// The SOAP endpoint of the page service (VrSvcWPage.h): a second HTTP
// server on the port of the setting PortWS (8081), which the main window
// starts and stops with the web service, answering only while the
// setting PublierPourENT was on at the activation.
//
// Every request (any path) is handled on the main thread:
//   GET   (and HEAD, its head alone) service off: 404; a peer other than
//         the allowed address: 403;
//         "/wsdl" (ASCII case ignored): the WSDL; else the information
//         page when there is one; else 404.
//   POST  service off or no authentication yet: 404; a peer other than
//         the allowed address: 403; without credentials: 401 and a
//         challenge; no or a zero Content-Length: 400; wrong credentials,
//         an unknown or stale nonce: 401 and a new challenge; an unknown
//         algorithm, an
//         opaque that differs, a wrong nonce count (a replay): 400; no
//         SOAPAction header: 404; else the SOAP call, its answer (200,
//         text/xml) or a SOAP fault (200) with the message of its failure.
// An empty allowed address refuses everyone. Connections from any other
// address than the allowed one are closed as they are accepted, before
// anything is read (the 403 above stays for a request handed over by
// other means). A body above TailleMaxCorpsSoap, whatever the method, is
// refused (413) before it is read. At most ConnexionsMaxSoap connections
// are open, and FermeturesMaxSoap held while they close in two steps. The
// server speaks HTTPS when given a certificate (DefinirTls).
//
// The credentials come from the suite user "ENT" (DefinirAuthentification
// each time the users change) and from the security settings window.
//
// Main thread only.
#pragma once

#include "http/door/JournalEvenementsHttp.h"
#include "http/soap/KelSvcWConnexion.h"
#include "http/door/VCLServiceWeb.h"
#include "http/door/WebServiceAuthentification.h"
#include "foundation/Crochets.h"

#include <functional>
#include <memory>
#include <string>

constexpr uint64_t TailleMaxCorpsSoap = 65536;
// The connections of the one allowed address, and its connections closing
// in two steps (VCLServiceWeb.h).
constexpr unsigned ConnexionsMaxSoap = 64;
constexpr unsigned FermeturesMaxSoap = 64;
extern const char CheminWsdl[]; // "/wsdl"

class TKelWebService {
public:
    using ClasseConnexion = std::function<std::unique_ptr<TSvcWConnexion>(TConnexionHttp &, TReponseHttp &)>;

    // Nothing listens yet; the service is off. The journal goes to
    // `repertoireJournal` (TSvcWConnexion::RepertoireJournal when empty).
    TKelWebService(std::string port, std::string adresseAutorisee, ClasseConnexion classe,
                   std::unique_ptr<TWebServiceAuthentification> authentification = nullptr,
                   std::string repertoireJournal = std::string());
    ~TKelWebService();
    TKelWebService(const TKelWebService &) = delete;
    TKelWebService &operator=(const TKelWebService &) = delete;

    void DefinirIdentifiant(const std::string &identifiant);
    void DefinirMotDePasse(const BlocMotDePasse &motDePasse);
    void DefinirAuthentification(std::unique_ptr<TWebServiceAuthentification> authentification);
    TWebServiceAuthentification *Authentification() { return authentification_.get(); }
    void DefinirAdresseAutorisee(std::string adresse);
    // HTTPS with this certificate and key (PEM texts) from the next start;
    // two empty texts: plain HTTP.
    void DefinirTls(std::string certificat, std::string cle) { serveur_.DefinirTls(std::move(certificat), std::move(cle)); }
    // HTTPS with this pair (nullptr: plain HTTP) from the next start, and
    // at once for new connections while the server speaks HTTPS.
    void DefinirTls(std::shared_ptr<const TCertificatTls> certificat) { serveur_.DefinirTls(std::move(certificat)); }
    // Connections open now, and the bounds of the server (tests).
    size_t ConnexionsOuvertes() const { return serveur_.ConnexionsOuvertes(); }
    const LimitesServiceWeb &Limites() const { return serveur_.Limites(); }
    void DefinirPort(std::string port) { port_ = std::move(port); }
    const std::string &Port() const { return port_; }

    // The enabled flag: the service answers only while it is set.
    void DefinirAutorise(bool autorise) { autorise_ = autorise; }
    bool Autorise() const { return autorise_; }

    // Listens on the port (0, or the system's error code); Arreter stops it.
    int Demarrer();
    void Arreter();
    bool Actif() const { return actif_; }
    uint16_t PortEcoute() const { return serveur_.PortEcoute(); }
    // It speaks HTTPS (from its start).
    bool Tls() const { return serveur_.Tls(); }

    // The WSDL answered on GET /wsdl, and the page answered on other GETs
    // (none when empty).
    std::string TexteWsdl;
    std::string PageInformation;
    // The SOAP call: the envelope in, the answer out; throws on failure.
    Crochet<std::string(const std::string &corps)> Invoquer{"TKelWebService.Invoquer"};

    // One request (what the server's handler does; tests call it).
    void Traiter(TConnexionHttp &requete, TReponseHttp &reponse);

private:
    bool AdresseAutorisee(TSvcWConnexion &connexion);
    void SurGetDocument(TSvcWConnexion &connexion);
    void SurPostDocument(TSvcWConnexion &connexion);
    void TraiterRequeteSoap(TSvcWConnexion &connexion);
    void Demander(TSvcWConnexion &connexion, uint8_t code);

    bool actif_ = false;
    bool autorise_ = false;
    std::string port_;
    std::string adresseAutorisee_;
    ClasseConnexion classe_;
    std::unique_ptr<TWebServiceAuthentification> authentification_;
    TJournalEvenements journal_;
    TServiceWeb serveur_;
};
