#include "link/VclCommTcp.h"

#include "foundation/Journal.h"

#include "foundation/Messages.h"
#include "foundation/Octets.h"
#include "foundation/Traduc.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>

#include <cerrno>
#include <initializer_list>

namespace {


const char *CleGenreErreur(int genre)
{
    switch (genre) {
    case ErreurGenerale:
        return "VclTcpIpE";
    case ErreurEnvoi:
        return "VclTcpIpU";
    case ErreurReception:
        return "VclTcpIpUn";
    case ErreurConnexion:
        return "VclTcpIpCo";
    case ErreurDeconnexion:
        return "VclTcpIpEr";
    case ErreurAcceptation:
        return "VclTcpIpP";
    default:
        return "VclTcpIpM";
    }
}

} // namespace

std::string EncoderRequete(uint32_t code, const AdresseConnexion &demandeur, uint32_t parametre,
                           std::string_view arguments)
{
    EcrivainOctets e;
    e.Zeros(2);
    e.U32(code);
    e.I32(demandeur.Connexion);
    e.U8(demandeur.Genre);
    e.U32(parametre);
    e.U32(static_cast<uint32_t>(arguments.size()));
    e.Octets(arguments);
    return e.Prendre();
}

// ---------------------------------------------------------------- TCP endpoint

TCommunicationTcp::TCommunicationTcp()
{
    EnregistrerMessage(CM_ENVOI_REQUETE, [this](const MessageRecu &m) { return TraiterEnvoiRequete(m); });
    EnregistrerMessage(CM_REPONSE_REQUETE, [this](const MessageRecu &m) { return TraiterReponseRequete(m); });
    socket_.SurConnexion = [this] { Connecte(); };
    socket_.SurDeconnexion = [this] { Deconnecte(); };
    socket_.SurDonnees = [this] { DonneesRecues(); };
    socket_.SurErreur = [this](int genre, int code) { ErreurSocket(genre, code); };
}

TCommunicationTcp::~TCommunicationTcp()
{
    socket_.SurConnexion = nullptr;
    socket_.SurDeconnexion = nullptr;
    socket_.SurDonnees = nullptr;
    socket_.SurErreur = nullptr;
}

bool TCommunicationTcp::EnvoyerRequeteBrute(const AdresseConnexion &destination, uint32_t code, uint32_t parametre,
                                            std::string_view arguments)
{
    if (!EnvoyerMessage(destination, CM_ENVOI_REQUETE, EncoderRequete(code, destination, parametre, arguments)))
        return false;
    // From now until its reply, however the connection ends it is reset.
    if (requetesSansReponse_++ == 0)
        socket_.RemiseALaFermeture(true);
    return true;
}

void TCommunicationTcp::ErreurSocket(int genre, int code)
{
    codeErreur_ = code;
    if (SurErreurSocket) {
        SurErreurSocket(*this, genre, code);
        return;
    }
    if (genre != ErreurEnvoi)
        socket_.Fermer();
    if (genre == ErreurDeconnexion)
        return;
    DemandeMessage demande;
    // The nature of the error, then the system's cause.
    demande.Texte = Traduire("VclTcpIpUne") + "\r\n" +
                    FormaterTexte(Traduire("VclTcpIpV"),
                                  {Traduire(CleGenreErreur(genre)), code != 0 ? " : " + TexteCauseConnexion(code) : ""});
    demande.Genre = GenreInformation;
    demande.Boutons = BoutonValider;
    demande.DelaiMs = 5000;
    ::EnvoyerMessage(demande);
}

bool TCommunicationTcp::TraiterDeconnexion(const MessageRecu &message)
{
    LecteurOctets l(message.Donnees, message.Longueur);
    if (OnDeconnexionApplicatif)
        OnDeconnexionApplicatif(*this, message.Adresse.Connexion, l.U8A(0), l.F64A(8));
    return false; // the rest of the buffer waits
}

bool TCommunicationTcp::TraiterEnvoiRequete(const MessageRecu &message)
{
    LecteurOctets l(message.Donnees, message.Longueur);
    const uint32_t taille = l.U32A(15);
    if (taille > message.Longueur - TailleEnteteRequete)
        return true; // arguments announced beyond the payload
    if (ExecuterRequete)
        ExecuterRequete(*this, l.I32A(6), l.U32A(2), l.U32A(11), message.Donnees + TailleEnteteRequete, taille);
    return true;
}

bool TCommunicationTcp::TraiterReponseRequete(const MessageRecu &message)
{
    if (requetesSansReponse_ > 0 && --requetesSansReponse_ == 0)
        socket_.RemiseALaFermeture(false); // every reply came: a close hands over what is sent
    if (OnReceptionReponseRequete)
        OnReceptionReponseRequete(message.Adresse.Connexion, message.Donnees, message.Longueur);
    return true;
}

// ---------------------------------------------------------------- TCP client

TCommunicationTcpClient::TCommunicationTcpClient()
{
    socket_.SurErreur = [this](int genre, int code) {
        const bool parApplication = static_cast<bool>(SurErreurSocket);
        const std::shared_ptr<bool> vivant = vivant_;
        if (genre == ErreurConnexion && actif_)
            echecConnexion_ = code;
        ErreurSocket(genre, code);
        // A connection that could not be made is over: the endpoint goes
        // down now rather than when its connection delay runs out.
        if (*vivant && !parApplication && genre == ErreurConnexion && actif_)
            Desactiver(MDA_Aucun, false);
    };
    EnregistrerMessage(CM_ENVOI_INFOS_VERSION, [this](const MessageRecu &m) { return TraiterInfosVersion(m); });
    EnregistrerMessage(CM_ENVOI_IDENT_CONNEXION, [this](const MessageRecu &m) { return TraiterIdentConnexion(m); });
    EnregistrerMessage(CM_ENVOI_ORDRE_MODIF, [this](const MessageRecu &m) {
        if (m.Longueur > 0 && OnReceptionOrdreModif)
            OnReceptionOrdreModif(*this, m.Donnees, m.Longueur);
        return true;
    });
    EnregistrerMessage(CM_ENVOI_ORDRES_MODIFS, [this](const MessageRecu &m) { return TraiterOrdres(m); });
    EnregistrerMessage(CM_DEBUT_REQUETE, [this](const MessageRecu &) {
        if (OnDebutRequete)
            OnDebutRequete(*this);
        return true;
    });
    EnregistrerMessage(CM_FIN_REQUETE, [this](const MessageRecu &) {
        if (OnFinRequete)
            OnFinRequete(*this);
        return true;
    });
    EnregistrerMessage(CM_REPONSE_TRAITEMENT_LONG, [this](const MessageRecu &m) {
        reponseTraitementLong_ = m.Donnees[0];
        SignalerReponse(CM_REPONSE_TRAITEMENT_LONG);
        return true;
    });
    EnregistrerMessage(CM_TRAITEMENT_LONG_MODIFIE, [this](const MessageRecu &m) {
        if (OnReceptionMessageAttente)
            OnReceptionMessageAttente(*this, std::string_view(reinterpret_cast<const char *>(m.Donnees), m.Longueur));
        return true;
    });
}

TCommunicationTcpClient::~TCommunicationTcpClient()
{
    delaiConnexion_.Arreter();
    keepAlive_.Arreter();
    *vivant_ = false;
    FinAttente(false);
}

AdresseConnexion TCommunicationTcpClient::AdresseDe(int32_t connexion) const
{
    return {connexion == 0 ? connexionServeur_ : connexion, GenreConnexionTcp};
}

bool TCommunicationTcpClient::Activation()
{
    buffer_.Vider();
    etat_.NouvelleConnexion();
    echecConnexion_ = 0;
    try {
        socket_.Connecter(AdresseDistante, PortDistant);
    } catch (const ESocketException &) {
        return false;
    }
    connexionServeur_ = 0;
    // A connection that hangs ends here, with the endpoint's deactivation.
    delaiConnexion_.Demarrer(DelaiConnexionMs, false, [this] {
        echecConnexion_ = ETIMEDOUT;
        Desactiver(MDA_Aucun, true);
    });
    return true;
}

bool TCommunicationTcpClient::Desactivation(uint8_t cause)
{
    delaiConnexion_.Arreter();
    // A request still waiting for its reply must not reach the main server
    // once the link is made again: the connection is reset, nothing more
    // sent on it.
    const bool rupture = rupture_ || requetesSansReponse_ > 0;
    requetesSansReponse_ = 0;
    if (!rupture)
        TCommunicationTcp::Desactivation(cause); // CM_DECONNEXION goes out under the current sealing
    keepAlive_.Arreter();
    clientExclusif_ = false;
    etat_.Reinitialiser();
    if (rupture)
        socket_.Rompre();
    else
        socket_.Fermer();
    buffer_.Vider();
    FinAttente(false); // the link is gone: a wait ends
    reponsesPerimees_.clear(); // and no late answer will come
    return true;
}

bool TCommunicationTcpClient::Rompre()
{
    rupture_ = true;
    const bool fait = Desactiver(MDA_Aucun, true);
    rupture_ = false;
    return fait;
}

void TCommunicationTcpClient::Connecte()
{
    if (!actif_)
        return;
    delaiConnexion_.Arreter();
    codeErreur_ = 0;
    echecConnexion_ = 0;
    if (SurConnexion)
        SurConnexion(*this, connexionServeur_, 0);
    RedemarrerKeepAlive();
}

void TCommunicationTcpClient::RedemarrerKeepAlive()
{
    if (KeepAliveVoulu && actif_)
        keepAlive_.Demarrer(IntervalleKeepAliveMs, true, [this] { EnvoyerMessage(AdressePropre(), 0); });
    else
        keepAlive_.Arreter();
}

void TCommunicationTcpClient::Deconnecte()
{
    FinAttente(false);
    if (actif_)
        Desactiver(MDA_Aucun, false);
    if (SurDeconnexion)
        SurDeconnexion(*this, connexionServeur_, 0);
}

void TCommunicationTcpClient::DonneesRecues()
{
    keepAlive_.Arreter();
    buffer_.AjouterDepuisSource(socket_.OctetsEnAttente(),
                                [this](void *destination, size_t n) { return socket_.Recevoir(destination, n); });
    if (!actif_) {
        buffer_.Vider(); // what arrives after the end of the link is dropped
        return;
    }
    RedemarrerKeepAlive();
    lectureSuspendue_ = false;
    TraiterTampon();
}

void TCommunicationTcpClient::TraiterTampon()
{
    // A handler that waits in a nested event loop (the start of a merge
    // waits for its end order) must not hold back the messages read with
    // its own until more bytes come: a pass queued on the event loop takes
    // them up from inside its wait. It goes on only when messages were
    // taken since it was queued (otherwise none waits behind a handler, or
    // an incomplete one waits for its bytes) and no handler stopped the
    // reading (the rest then waits for more data).
    QCoreApplication *application = QCoreApplication::instance();
    if (!repriseEnFile_ && buffer_.Disponible() > 0 && application != nullptr) {
        repriseEnFile_ = true;
        QMetaObject::invokeMethod(
            application,
            [this, vivant = std::weak_ptr<bool>(vivant_), vu = buffer_.Disponible()] {
                const std::shared_ptr<bool> encore = vivant.lock();
                if (!encore || !*encore)
                    return;
                repriseEnFile_ = false;
                if (actif_ && !lectureSuspendue_ && buffer_.Disponible() > 0 && buffer_.Disponible() != vu)
                    TraiterTampon();
            },
            Qt::QueuedConnection);
    }
    if (!TraiterReception(buffer_, socket_.AdresseSocketDistante(), etat_))
        lectureSuspendue_ = true;
}

bool TCommunicationTcpClient::EnvoyerOctets(const AdresseConnexion &destination, std::string &trame)
{
    if (destination.Genre != GenreConnexionTcp)
        return false;
    if (!ScellerTrame(Cryptage(), etat_, trame))
        return false;
    // Every byte is handed to the socket, which writes when the connection
    // can take more (an interrupted or would-block write is retried by it);
    // a write that takes nothing is a send error.
    size_t faits = 0;
    while (faits < trame.size()) {
        if (!socket_.Valide() || !socket_.EtatConnecte())
            return false;
        const int64_t envoyes = socket_.Envoyer(trame.data() + faits, trame.size() - faits);
        if (envoyes <= 0) {
            ErreurSocket(ErreurEnvoi, socket_.DerniereErreur() != 0 ? socket_.DerniereErreur() : EIO);
            return false;
        }
        faits += static_cast<size_t>(envoyes);
    }
    return true;
}

// ---------------------------------------------------------------- waiting

bool TCommunicationTcpClient::EnvoyerEtAttendre(const AdresseConnexion &destination, uint32_t code,
                                                std::string_view donnees, uint8_t version, int64_t delaiMs,
                                                uint32_t codeReponse)
{
    if (!reponseArrivee_)
        return false; // a wait is in progress: nothing is sent
    reponseArrivee_ = false;
    reponseOk_ = false;
    codeAttendu_ = codeReponse;
    if (!EnvoyerMessage(destination, code, donnees, version)) {
        FinAttente(false);
        return false;
    }
    return AttendreReponse(delaiMs);
}

bool TCommunicationTcpClient::AttendreReponse(int64_t delaiMs)
{
    const std::shared_ptr<bool> vivant = vivant_;
    TMinuterie delai;
    if (delaiMs > 0)
        delai.Demarrer(delaiMs, false, [this, vivant] {
            if (!*vivant || reponseArrivee_)
                return;
            // Its answer may still come: it will be dropped then.
            ++reponsesPerimees_[codeAttendu_];
            FinAttente(false);
        });
    if (reponseArrivee_)
        return reponseOk_;
    QEventLoop boucle;
    boucles_.push_back(&boucle);
    boucle.exec();
    if (!*vivant)
        return false; // the endpoint went away during the wait
    boucles_.pop_back();
    if (!reponseArrivee_) {
        // Left by the end of the program.
        reponseArrivee_ = true;
        reponseOk_ = false;
    }
    return reponseOk_;
}

void TCommunicationTcpClient::FinAttente(bool ok)
{
    reponseArrivee_ = true;
    reponseOk_ = ok;
    for (QEventLoop *boucle : boucles_)
        boucle->quit();
}

void TCommunicationTcpClient::ReponseSignalee(uint32_t codeReponse, bool ok)
{
    auto perimee = reponsesPerimees_.find(codeReponse);
    if (perimee != reponsesPerimees_.end()) {
        if (--perimee->second == 0)
            reponsesPerimees_.erase(perimee);
        return; // the late answer of a wait that is over
    }
    if (!reponseArrivee_ && codeReponse == codeAttendu_)
        FinAttente(ok);
}

void TCommunicationTcpClient::SignalerReponse(uint32_t codeReponse)
{
    ReponseSignalee(codeReponse, true);
}

void TCommunicationTcpClient::SignalerEchecReponse(uint32_t codeReponse)
{
    ReponseSignalee(codeReponse, false);
}

// ---------------------------------------------------------------- state

void TCommunicationTcpClient::DefinirInfosExclusif(uint8_t action, int32_t demandeur, std::string infos, bool valide)
{
    actionExclusive_ = action;
    demandeurExclusif_ = demandeur;
    infosDemandeurExclusif_ = std::move(infos);
    valideExclusif_ = valide;
}

void TCommunicationTcpClient::DefinirExclusif(uint8_t genre, bool valeur, int32_t connexion)
{
    bool *drapeau = genre == GP_Client ? &clientExclusif_ : genre == GP_Serveur ? &serveurExclusif_ : nullptr;
    if (!drapeau || *drapeau == valeur)
        return;
    *drapeau = valeur;
    if (OnChangementModeExclusif)
        OnChangementModeExclusif(valeur, genre, connexion, valideExclusif_, actionExclusive_, demandeurExclusif_,
                                 infosDemandeurExclusif_);
}

void TCommunicationTcpClient::DefinirVerrouExclusif(uint8_t genre, bool valeur, int32_t connexion)
{
    bool *drapeau =
        genre == GP_Client ? &verrouClientExclusif_ : genre == GP_Serveur ? &verrouServeurExclusif_ : nullptr;
    if (!drapeau || *drapeau == valeur)
        return;
    *drapeau = valeur;
    if (OnChangementVerrouModeExclusif)
        OnChangementVerrouModeExclusif(valeur, genre, connexion);
}

// ---------------------------------------------------------------- handlers

bool TCommunicationTcpClient::TraiterInfosVersion(const MessageRecu &message)
{
    LecteurOctets l(message.Donnees, message.Longueur);
    versionServeur_ = TypeVersion{};
    versionServeur_.Numero1 = l.I32A(4);
    versionServeur_.Numero2 = l.I32A(8);
    versionServeur_.Numero3 = l.I32A(12);
    versionServeur_.Numero4 = l.I32A(16);
    SignalerReponse(CM_ENVOI_INFOS_VERSION);
    return true;
}

bool TCommunicationTcpClient::TraiterIdentConnexion(const MessageRecu &message)
{
    LecteurOctets l(message.Donnees, message.Longueur);
    const int32_t a = l.I32A(0);
    if (a == 0)
        connexionServeur_ = message.Adresse.Connexion;
    if (OnCommunicationPrete)
        OnCommunicationPrete(*this, l.I32A(4));
    if (a == 0)
        EnvoyerDemanderHost(AdressePropre());
    return true;
}

bool TCommunicationTcpClient::TraiterOrdres(const MessageRecu &message)
{
    // Each element: [i32 L][L bytes: one order]. An order holds at least its
    // kind, registry number and position (9 bytes): a shorter element is
    // skipped (and journalled), the orders after it still apply. A
    // negative length, or one that runs past the payload, ends the walk.
    constexpr int32_t TailleMinimaleOrdre = 9;
    size_t position = 0;
    while (message.Longueur - position >= 4) {
        const int32_t longueur = static_cast<int32_t>(LireU32LE(message.Donnees + position));
        position += 4;
        if (longueur < 0 || static_cast<size_t>(longueur) > message.Longueur - position) {
            Journaliser("Liste d'ordres de modification : \xE9l\xE9ment de " + std::to_string(longueur) +
                        " octets au-del\xE0 du message, la suite est ignor\xE9" "e");
            break;
        }
        if (longueur < TailleMinimaleOrdre)
            Journaliser("Liste d'ordres de modification : \xE9l\xE9ment de " + std::to_string(longueur) +
                        " octets, trop court pour un ordre, ignor\xE9");
        else if (OnReceptionOrdreModif)
            OnReceptionOrdreModif(*this, message.Donnees + position, static_cast<uint32_t>(longueur));
        position += static_cast<size_t>(longueur);
    }
    return true;
}

bool TCommunicationTcpClient::TraiterEnvoyerHost(const MessageRecu &message)
{
    TypeEnvoiHostServeur host;
    if (!host.Decoder(message.Donnees, message.Longueur))
        return true; // shorter records are ignored
    EnregistrementServeurPresent serveur;
    serveur.Pair = socket_.AdresseSocketDistante();
    serveur.Connexion = connexionServeur_;
    serveur.Port = host.Port;
    serveur.NomHost = host.NomHost;
    serveur.NomServeur = host.NomServeur;
    serveur.Version = host.Version;
    if (SurReceptionHostServeur)
        SurReceptionHostServeur(*this, serveur);
    return true;
}

bool TCommunicationTcpClient::TraiterDemanderHost(const MessageRecu &)
{
    EnvoyerHost(AdressePropre());
    return true;
}
