// The TCP endpoint to the main server: connection and disconnection,
// sending (sealed once logged in), receiving, the keep-alive message,
// requests and their replies, modification orders, long-processing
// notices, the connection identifiers, the exclusive-use state, and the
// waiting for an answer.
//
// Waiting (EnvoyerEtAttendre, AttendreReponse) runs a nested event loop on
// the main thread until the answer the wait expects is signalled, or the
// wait fails (a refused answer, the time-out, the loss of the link, the end
// of the program). A wait names the code of its answer: any other message
// that signals an answer leaves it waiting, and the answer of a wait that
// ended on its time-out is dropped when it comes late, so that it cannot end
// a later wait for the same code. The data that arrive meanwhile are decoded
// and handled from inside the wait, so a handler that waits for a reply
// still gets it; so are the messages read together with the one whose
// handler waits.
#pragma once

#include "foundation/Minuteries.h"
#include "link/VclCommIp.h"
#include "link/VclWinSocket.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <memory>
#include <string_view>
#include <vector>

class QEventLoop;

// Payload of CM_ENVOI_REQUETE: [0..1] zero, [2..5] request code, [6..10]
// requester address, [11..14] parameter, [15..18] argument length A,
// [19..] the A bytes of arguments.
constexpr size_t TailleEnteteRequete = 19;
std::string EncoderRequete(uint32_t code, const AdresseConnexion &demandeur, uint32_t parametre,
                           std::string_view arguments);

// Exclusive-use actions.
enum TypeActionExclusive : uint8_t {
    AE_ChangementManuelMode = 0,
    AE_ChangementConnexion = 1,
    AE_CopieDeBase = 2,
    AE_FusionFichier = 3,
};

class TCommunicationTcp : public TCommunicationIp {
public:
    static constexpr int64_t IntervalleKeepAliveMs = 60000;

    using TOnExecutionRequete = std::function<void(TCommunicationTcp &, int32_t connexionDemandeur, uint32_t code,
                                                   uint32_t parametre, const uint8_t *arguments, uint32_t taille)>;
    using TOnReceptionReponseRequete = std::function<void(int32_t connexion, const uint8_t *donnees, uint32_t taille)>;
    using TOnReceptionMessageAttente = std::function<void(TCommunicationTcp &, std::string_view infos)>;
    using TSurErreurSocket = std::function<void(TCommunicationTcp &, int genre, int code)>;
    using TSurDeconnexionApplicatif =
        std::function<void(TCommunicationTcp &, int32_t connexion, uint8_t cause, double parametre)>;
    using TSurConnexion = std::function<void(TCommunicationTcp &, int32_t connexion, int32_t code)>;

    TCommunicationTcp();
    ~TCommunicationTcp() override;

    // Keep-alive wanted: an empty code-0 message after each 60 s without data received.
    bool KeepAliveVoulu = false;
    // Last socket error code (0 after a successful connection).
    int CodeErreur() const { return codeErreur_; }

    TOnExecutionRequete ExecuterRequete;
    TOnReceptionReponseRequete OnReceptionReponseRequete;
    TOnReceptionMessageAttente OnReceptionMessageAttente; // CM_TRAITEMENT_LONG_MODIFIE (202 bytes)
    TSurErreurSocket SurErreurSocket;                     // unassigned: the endpoint's own message
    TSurDeconnexionApplicatif OnDeconnexionApplicatif;
    TSurConnexion SurConnexion;
    TSurConnexion SurDeconnexion;

    // CM_ENVOI_REQUETE to a destination, whose address is written as the requester's.
    bool EnvoyerRequeteBrute(const AdresseConnexion &destination, uint32_t code, uint32_t parametre,
                             std::string_view arguments);

    TCustomWinSocket &Socket() { return socket_; }

protected:
    // The socket events.
    virtual void Connecte() = 0;
    virtual void Deconnecte() = 0;
    virtual void DonneesRecues() = 0;
    void ErreurSocket(int genre, int code);

    bool TraiterDeconnexion(const MessageRecu &message) override;

    TCustomWinSocket socket_;
    TMinuterie keepAlive_;
    int codeErreur_ = 0;
    // Requests sent on this connection whose reply has not come (a reply
    // owed to a request abandoned on its time-out included). While there is
    // one, the socket resets its connection whenever it closes
    // (TCustomWinSocket::RemiseALaFermeture): the peer's end, an error, the
    // operator's disconnection, a give-up, the program's own end.
    uint32_t requetesSansReponse_ = 0;

private:
    bool TraiterEnvoiRequete(const MessageRecu &message);
    bool TraiterReponseRequete(const MessageRecu &message);
};

class TCommunicationTcpClient : public TCommunicationTcp {
public:
    // A connection attempt that is not connected after this time ends: the
    // endpoint is deactivated.
    static constexpr int64_t DelaiConnexionMs = 15000;

    using TOnReceptionOrdreModif = std::function<void(TCommunicationTcpClient &, const uint8_t *ordre, uint32_t taille)>;
    using TNotifyEvent = std::function<void(TCommunicationTcpClient &)>;
    using TSurCommunicationPrete = std::function<void(TCommunicationTcpClient &, int32_t identifiant)>;
    using TOnChangementModeExclusif =
        std::function<void(bool valeur, uint8_t genre, int32_t connexion, bool valide, uint8_t action,
                           int32_t demandeur, const std::string &infosDemandeur)>;
    using TOnChangementVerrouModeExclusif = std::function<void(bool valeur, uint8_t genre, int32_t connexion)>;

    TCommunicationTcpClient();
    ~TCommunicationTcpClient() override;

    TOnReceptionOrdreModif OnReceptionOrdreModif;
    TNotifyEvent OnDebutRequete;
    TNotifyEvent OnFinRequete;
    TSurCommunicationPrete OnCommunicationPrete;
    TOnChangementModeExclusif OnChangementModeExclusif;
    TOnChangementVerrouModeExclusif OnChangementVerrouModeExclusif;

    // Why the last connection try was not made: its system error code
    // (ETIMEDOUT when nothing answered within DelaiConnexionMs; the text for
    // the operator: TexteCauseConnexion). 0 while the try is under way, once
    // the connection is made, and when the try was left for another reason.
    int EchecConnexion() const { return echecConnexion_; }

    // {handle, 2}, handle 0 standing for the server connection handle.
    AdresseConnexion AdresseDe(int32_t connexion) const;
    AdresseConnexion AdressePropre() const override { return AdresseDe(0); }
    int32_t NumeroConnexionServeur() const { return connexionServeur_; }

    EtatScellement &Scellement() { return etat_; }
    const EtatScellement &Scellement() const { return etat_; }

    // Gives the link up at once: the endpoint is deactivated (its
    // deactivation event raised) with no CM_DECONNEXION, its connection
    // reset (TCustomWinSocket::Rompre), so that nothing sent on it and not
    // delivered yet reaches the main server afterwards: the connection is
    // ended when the deactivation event runs. False when it was not active.
    // Any end of the connection while a request sent on it still waits for
    // its reply is a reset too (a graceful end would deliver the request),
    // whoever ends it and however: the peer's end (FIN) or an error, which
    // the socket reads and closes on by itself, a deactivation.
    bool Rompre();

    // ------------------------------------------------------------ waiting
    // Sends and waits for the answer of code codeReponse (time-out in ms, 0 =
    // none). When a wait is already in progress nothing is sent and the
    // answer is False. Answers whether the answer came and was a success.
    bool EnvoyerEtAttendre(const AdresseConnexion &destination, uint32_t code, std::string_view donnees,
                           uint8_t version, int64_t delaiMs, uint32_t codeReponse);
    // Waits until the answer of the wait in progress is signalled or the
    // wait fails; answers whether the answer came and was a success (False
    // when the endpoint was destroyed during the wait, which then touches
    // nothing of it). With no wait in progress, answers the last result.
    bool AttendreReponse(int64_t delaiMs);
    // An answer of this code came, a success or a refusal: it ends the wait
    // in progress when that wait expects this code and is not owed to a wait
    // that ended on its time-out; otherwise it changes nothing.
    void SignalerReponse(uint32_t codeReponse);
    void SignalerEchecReponse(uint32_t codeReponse);
    bool ReponseArrivee() const { return reponseArrivee_; }
    bool ReponseOk() const { return reponseOk_; }
    // The code of the answer the wait in progress expects (0 when none).
    uint32_t CodeReponseAttendue() const { return reponseArrivee_ ? 0 : codeAttendu_; }

    // ------------------------------------------------------------ state
    // Exclusive use: kind GP_Client sets the client flag, GP_Serveur the
    // server flag; when the flag changes the event is raised.
    void DefinirExclusif(uint8_t genre, bool valeur, int32_t connexion);
    void DefinirVerrouExclusif(uint8_t genre, bool valeur, int32_t connexion);
    // The details of the last CM_MODE_EXCLUSIF_MODIFIE.
    void DefinirInfosExclusif(uint8_t action, int32_t demandeur, std::string infos, bool valide);
    bool ClientExclusif() const { return clientExclusif_; }
    bool VerrouClientExclusif() const { return verrouClientExclusif_; }
    bool ServeurExclusif() const { return serveurExclusif_; }
    bool VerrouServeurExclusif() const { return verrouServeurExclusif_; }
    uint8_t ReponseTraitementLong() const { return reponseTraitementLong_; }
    const TypeVersion &VersionServeur() const { return versionServeur_; }

    // Login steps (kept between the steps of the login).
    std::array<uint8_t, 16> TablePositions{};
    std::array<uint8_t, 16> NonceAuthentification{};

protected:
    void Connecte() override;
    void Deconnecte() override;
    void DonneesRecues() override;
    bool EnvoyerOctets(const AdresseConnexion &destination, std::string &trame) override;
    bool TraiterEnvoyerHost(const MessageRecu &message) override;
    bool TraiterDemanderHost(const MessageRecu &message) override;
    bool Activation() override;
    bool Desactivation(uint8_t cause) override;

private:
    bool TraiterInfosVersion(const MessageRecu &message);
    bool TraiterIdentConnexion(const MessageRecu &message);
    bool TraiterOrdres(const MessageRecu &message);
    void FinAttente(bool ok);
    void ReponseSignalee(uint32_t codeReponse, bool ok);
    // The keep-alive delay starts again (or stops when not wanted).
    void RedemarrerKeepAlive();
    // Decodes and handles the messages of the buffer in order.
    void TraiterTampon();

    TBufferDynamique buffer_;
    EtatScellement etat_;
    int32_t connexionServeur_ = 0;
    TMinuterie delaiConnexion_;
    int echecConnexion_ = 0;

    bool reponseArrivee_ = true; // no wait in progress
    bool reponseOk_ = false;
    uint32_t codeAttendu_ = 0;   // the answer the wait in progress expects
    // Answers still owed, by code, to waits that ended on their time-out
    // (forgotten when the link goes down).
    std::map<uint32_t, uint32_t> reponsesPerimees_;
    std::vector<QEventLoop *> boucles_; // the waits running, innermost last
    std::shared_ptr<bool> vivant_ = std::make_shared<bool>(true); // False once destroyed
    bool rupture_ = false;          // the deactivation under way resets the connection (Rompre)
    bool repriseEnFile_ = false;    // a pass over the buffer is queued on the event loop
    bool lectureSuspendue_ = false; // a handler stopped the reading until more data come

    bool clientExclusif_ = false;
    bool verrouClientExclusif_ = false;
    bool serveurExclusif_ = false;
    bool verrouServeurExclusif_ = false;
    uint8_t actionExclusive_ = 0;
    int32_t demandeurExclusif_ = 0;
    std::string infosDemandeurExclusif_;
    bool valideExclusif_ = false;
    uint8_t reponseTraitementLong_ = 0;
    TypeVersion versionServeur_;
};
