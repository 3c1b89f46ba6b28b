// The room http/soap/: the SOAP service (endpoint, connection, operations).
// It includes the rooms below it (kit to entries).

#include "http/soap/KelWebService.h"

#include "foundation/Collation.h"

#include <charconv>
#include <exception>

// Puts each HTTP request of the SOAP endpoint through a series of gates before a document or the
// Invoquer hook answers it. Traiter wraps the request and its response in a connection object,
// then sends POST to SurPostDocument and other methods to SurGetDocument; both check the enabled
// flag before the peer's address. A POST must then pass the credentials, the announced length and
// the SOAPAction header before TraiterRequeteSoap calls the hook. A gate that refuses writes its
// own answer on the connection, and the caller just returns. The flag, address and credentials are
// read at each request, the port only by Demarrer.
const char CheminWsdl[] = "/wsdl";

namespace {

constexpr char TypeXml[] = "text/xml";
constexpr char TypeHtml[] = "text/html";

// True only for a number above zero: an absent header, "0", text without leading digits and a
// number too large for 64 bits all give False. The body itself is not measured here.
bool LongueurAnnoncee(const TConnexionHttp &requete)
{
    const std::string texte = requete.Entete("Content-Length");
    uint64_t valeur = 0;
    const auto r = std::from_chars(texte.data(), texte.data() + texte.size(), valeur);
    return !texte.empty() && r.ec == std::errc() && valeur > 0;
}

} // namespace

TKelWebService::TKelWebService(std::string port, std::string adresseAutorisee, ClasseConnexion classe,
                               std::unique_ptr<TWebServiceAuthentification> authentification,
                               std::string repertoireJournal)
    : port_(std::move(port)), adresseAutorisee_(std::move(adresseAutorisee)), classe_(std::move(classe)),
      authentification_(std::move(authentification)),
      journal_(repertoireJournal.empty() ? TSvcWConnexion::RepertoireJournal() : std::move(repertoireJournal))
{
    serveur_.DefinirTailleMaxCorps(TailleMaxCorpsSoap);
    LimitesServiceWeb limites;
    // One address alone is admitted, so the bounds per address equal the global ones; a lower one
    // would keep that single client from using the whole allowance.
    limites.ConnexionsMax = limites.ConnexionsParAdresse = limites.ConnexionsParAdresseLarge = ConnexionsMaxSoap;
    limites.FermeturesMax = limites.FermeturesParAdresse = limites.FermeturesParAdresseLarge = FermeturesMaxSoap;
    // Room for every connection to hold a full body at once: 64 * 65536 = 4194304 bytes.
    limites.BudgetCorps = limites.BudgetCorpsParAdresse = limites.BudgetCorpsParAdresseLarge =
        ConnexionsMaxSoap * TailleMaxCorpsSoap;
    serveur_.DefinirLimites(limites);
    serveur_.DefinirNom("Service SOAP");
    DefinirAdresseAutorisee(adresseAutorisee_);
    // The server keeps the address of journal_ and a handler that captures this, which is why the
    // class cannot be copied. journal_ is declared before serveur_, so it is destroyed after it.
    serveur_.DefinirJournal(&journal_);
    serveur_.DefinirTraitement([this](TConnexionHttp &requete, TReponseHttp &reponse) { Traiter(requete, reponse); });
}

TKelWebService::~TKelWebService() { Arreter(); }

void TKelWebService::DefinirIdentifiant(const std::string &identifiant)
{
    if (authentification_)
        authentification_->DefinirIdentifiant(identifiant);
}

void TKelWebService::DefinirMotDePasse(const BlocMotDePasse &motDePasse)
{
    if (authentification_)
        authentification_->DefinirMotDePasse(motDePasse);
}

void TKelWebService::DefinirAuthentification(std::unique_ptr<TWebServiceAuthentification> authentification)
{
    authentification_ = std::move(authentification);
}

void TKelWebService::DefinirAdresseAutorisee(std::string adresse)
{
    adresseAutorisee_ = std::move(adresse);
    // The filter of the accept: the allowed address alone (nobody when empty).
    serveur_.DefinirAdressesAdmises(adresseAutorisee_.empty() ? std::vector<std::string>{}
                                                              : std::vector<std::string>{adresseAutorisee_});
}

int TKelWebService::Demarrer()
{
    // Stopping first lets a new port or certificate take effect on a restart. A non-zero error
    // leaves actif_ False, so a later Arreter does nothing.
    Arreter();
    serveur_.DefinirPort(port_);
    const int erreur = serveur_.DefinirActivation(true);
    actif_ = erreur == 0;
    return erreur;
}

void TKelWebService::Arreter()
{
    if (!actif_)
        return;
    serveur_.DefinirActivation(false);
    actif_ = false;
}

void TKelWebService::Traiter(TConnexionHttp &requete, TReponseHttp &reponse)
{
    // An empty classe_ falls back to the base connection, which has no version text and writes no
    // full trace.
    std::unique_ptr<TSvcWConnexion> connexion =
        classe_ ? classe_(requete, reponse) : std::make_unique<TSvcWConnexion>(requete, reponse);
    if (requete.Methode == "POST")
        SurPostDocument(*connexion);
    else
        SurGetDocument(*connexion);
}

// Sends the 403 itself when it answers False, so the caller must not answer again. The test for an
// empty allowed address comes first: without it, a request whose AdressePair is empty too would
// match.
bool TKelWebService::AdresseAutorisee(TSvcWConnexion &connexion)
{
    if (!adresseAutorisee_.empty() && connexion.Requete.AdressePair == adresseAutorisee_)
        return true;
    connexion.EnvoyerAdresseRefusee();
    return false;
}

void TKelWebService::SurGetDocument(TSvcWConnexion &connexion)
{
    if (!autorise_) {
        connexion.EnvoyerIntrouvable();
        return;
    }
    if (!AdresseAutorisee(connexion))
        return;
    // The path is lowered before the comparison, so CheminWsdl must stay in lower case. With no
    // WSDL text, "/wsdl" is treated like any other path and gets the information page or a 404.
    if (!TexteWsdl.empty() && MinusculesLatin1(connexion.Requete.Chemin) == CheminWsdl)
        connexion.EnvoyerDocument(TexteWsdl, TypeXml);
    else if (!PageInformation.empty())
        connexion.EnvoyerDocument(PageInformation, TypeHtml);
    else
        connexion.EnvoyerIntrouvable();
}

// Needs authentification_ set, which SurPostDocument checks before it calls. The code matters to
// Digest alone, where it tells a first challenge from one for a stale nonce; each Digest challenge
// draws a new nonce.
void TKelWebService::Demander(TSvcWConnexion &connexion, uint8_t code)
{
    TWebServiceAuthentification &a = *authentification_;
    if (a.Mode() == AuthentificationBasic) {
        connexion.EnvoyerDemandeBasic(a.Royaume());
        return;
    }
    const TWebServiceAuthentification::Defi defi = a.NouveauDefi();
    connexion.EnvoyerDemandeDigest(a.Royaume(), defi.Nonce, defi.Opaque, code);
}

void TKelWebService::SurPostDocument(TSvcWConnexion &connexion)
{
    connexion.TracerRequete();
    if (!autorise_ || !authentification_) {
        connexion.EnvoyerIntrouvable();
        return;
    }
    if (!AdresseAutorisee(connexion))
        return;
    // A client that negotiates its credentials first (curl) sends no body
    // until it is challenged: the challenge comes before the length check.
    const std::string autorisation = connexion.Requete.Entete("Authorization");
    if (authentification_->AvecAuthentification() && autorisation.empty()) {
        Demander(connexion, AuthentificationAcceptee);
        return;
    }
    if (!LongueurAnnoncee(connexion.Requete)) {
        connexion.EnvoyerRequeteInvalide(AuthentificationLongueurManquante);
        return;
    }
    if (authentification_->AvecAuthentification()) {
        // Verifier uses up a nonce count when it accepts, so it is called once per request, and
        // after the length check: a request refused for its length leaves its nonce usable.
        switch (const uint8_t code = authentification_->Verifier(autorisation)) {
        case AuthentificationAcceptee:
            break;
        case AuthentificationIdentifiantInconnu:
        case AuthentificationErreurIdentification:
        case AuthentificationNonceExpire:
        case AuthentificationChallengeInconnu:
            Demander(connexion, code);
            return;
        // Codes such as a replayed count or a different opaque end in a 400, without a new
        // challenge.
        default:
            connexion.EnvoyerRequeteInvalide(code);
            return;
        }
    }
    // Presence is kept apart from the value, because a SOAPAction header holding "" is accepted
    // and leaves an empty action. The first such header decides. The quotes go only as a pair:
    // "urn:a#b" in quotes becomes urn:a#b, while a lone quote stays.
    bool avecAction = false;
    for (const auto &[nom, valeur] : connexion.Requete.Entetes)
        if (TextesEgauxSansCasse(nom, "SOAPAction")) {
            avecAction = true;
            std::string_view action = RognerValeurEntete(valeur);
            if (action.size() >= 2 && action.front() == '"' && action.back() == '"')
                action = action.substr(1, action.size() - 2);
            connexion.SOAPAction = std::string(action);
            break;
        }
    if (!avecAction) {
        connexion.EnvoyerIntrouvable();
        return;
    }
    connexion.TracerContenu();
    TraiterRequeteSoap(connexion);
}

void TKelWebService::TraiterRequeteSoap(TSvcWConnexion &connexion)
{
    try {
        // Thrown inside the try, so a service without a hook answers with a SOAP fault like a
        // failed call.
        if (!Invoquer)
            throw std::runtime_error("Aucun service.");
        connexion.EnvoyerDocument(Invoquer(connexion.Requete.Corps), TypeXml);
    } catch (const std::exception &e) {
        connexion.EnvoyerFauteSoap(e.what());
    }
}
