// The client component through which the program talks to the main server:
// connection (with the version check), the login sequence that seals the
// link, exclusive use of the main server, the base and user-information
// streams with the modification orders collected meanwhile and replayed
// afterwards.
//
// Login sequence, once the TCP link has the server's connection handle:
// 1. CM_DEMANDER_IDENTIFICATION: 16 random position bytes sealed with the
//    identification key text;
// 2. on CM_REPONDRE_IDENTIFICATION (status 0): the 16 bytes the server
//    sealed with the authentication key text are spread into 32 random
//    bytes at those positions, followed by a 16-byte nonce, sealed with the
//    authentication key text: CM_DEMANDER_AUTHENTIFICATION;
// 3. on CM_REPONDRE_AUTHENTIFICATION (status 0): the session key opened
//    from the answer seals the link both ways; CM_DEMANDER_LOGIN;
// 4. CM_REPONDRE_LOGIN gives the granted status and the result.
// Every refusal, and an answer that does not come within 30 seconds,
// reaches the program through SurReponseLogin.
#pragma once

#include "link/VclClientServeur.h"
#include "foundation/Crochets.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Connection status asked and granted at login.
enum TypeStatutConnection : uint8_t {
    AutoriseModif = 0,
    AutoriseModifRestreinte = 1,
    AutoriseConsult = 2,
    DemandeModif = 3,
    DemandeModifRestreinte = 4,
    DemandeConsult = 5,
    NonAutorise = 6,
    DemandeInvite = 7,
};

// The result given to SurReponseLogin when no login answer came in time
// (never on the wire; the other results are those of TypeResultatReponseLogin).
constexpr uint8_t ResultatLoginSansReponse = 0xFF;

class TIeClient : public TIeClientServeur {
public:
    using TTraitementReponseLogin =
        std::function<void(int32_t connexion, int32_t identifiantEtendu, uint8_t statut, uint8_t resultat)>;
    using TVerifierVersion = std::function<bool(const TypeVersion &version)>;
    using TReponseModeExclusif = std::function<void(bool accepte)>;
    using TTraiterOrdreModif = std::function<void(const uint8_t *ordre, uint32_t taille)>;

    // The longest wait for the answers of a login.
    static constexpr int64_t DelaiReponseLoginMs = 30000;

    TIeClient();
    ~TIeClient() override;

    // ------------------------------------------------------------ properties
    // Ports of the main server: UDP discovery (broadcast) and TCP link.
    std::string PortUdpServeur() const { return Udp().PortDistant; }
    void DefinirPortUdpServeur(const std::string &port) { Udp().PortDistant = port; }
    std::string PortTcpServeur() const { return Tcp().PortDistant; }
    void DefinirPortTcpServeur(const std::string &port) { Tcp().PortDistant = port; }
    // The host record announces an HTTP server (GP_ServeurHttp) rather than a client.
    bool ModeHttp = false;
    // The connection status asked at login (the login screen asks as a guest).
    uint8_t ModeConnexionDemande = DemandeInvite;

    // ------------------------------------------------------------ events
    Crochet<TVerifierVersion> OnVerifierVersionServeur{"TIeClient.OnVerifierVersionServeur"};
    Crochet<void(TCommunicationUdpClient &)> SurChangementServeursPresents{"TIeClient.SurChangementServeursPresents"};
    Crochet<TTraitementReponseLogin> SurReponseLogin{"TIeClient.SurReponseLogin"};
    Crochet<TCommunicationIp::TRemplirHostClient> RemplirHost{"TIeClient.RemplirHost"};
    Crochet<TCommunicationIp::TSurReceptionHostServeur> SurReceptionHostServeur{"TIeClient.SurReceptionHostServeur"};
    Crochet<TTraiterOrdreModif> TraiterOrdreModif{"TIeClient.TraiterOrdreModif"};
    Crochet<TNotification> TraiterDebutRequete{"TIeClient.TraiterDebutRequete"};
    Crochet<TNotification> TraiterFinRequete{"TIeClient.TraiterFinRequete"};
    Crochet<TReponseModeExclusif> SurReponseDemandeModeExclusif{"TIeClient.SurReponseDemandeModeExclusif"};
    Crochet<TReponseModeExclusif> SurReponseLiberationModeExclusif{"TIeClient.SurReponseLiberationModeExclusif"};
    Crochet<void(std::string_view infos)> SurModificationTraitementLong{"TIeClient.SurModificationTraitementLong"};

    // ------------------------------------------------------------ operations
    // Checks the server's version (unless its first number is 0), then
    // leaves discovery and connects the TCP link. A refused version shows
    // the message and connects nothing. False when nothing was started.
    bool ConnecterServeur(const std::string &adresse, const std::string &port, const TypeVersion &version);
    // OnVerifierVersionServeur, else the program's version on three numbers.
    bool VerifierVersion(const TypeVersion &version) const;
    // Keeps the identity (cut to 3, 12, 30 and 12 characters; an empty
    // password text takes the default password setting) and starts the login.
    void MemoriserIdentite(int32_t connexion, std::string_view codeUtilisateur, std::string_view motDePasse1,
                           std::string_view nomUtilisateur, std::string_view motDePasse2);
    // CM_DEMANDER_STREAM. For the base, the collection of orders starts.
    void DemanderStream(uint8_t genre);
    void DemanderModeExclusif(uint8_t action, std::string_view infosDemandeur);
    // CM_LIBERER_MODE_EXCLUSIF with the two bytes, once; with attendre, waits
    // for the answer (no time-out; the loss of the link ends the wait).
    // Answers whether the message was sent (and, waiting, the release granted).
    bool LibererModeExclusif(uint8_t octet1, uint8_t octet2, bool attendre);
    // CM_DECONNECTER_LOGIN; the link goes back to plain frames.
    void DeconnecterLogin(int32_t connexion);
    // True unless this program holds exclusive use of the main server.
    bool ModificationsViaServeur() const { return !Tcp().ClientExclusif(); }
    int32_t NumeroConnexionServeur() const { return Tcp().NumeroConnexionServeur(); }
    TCommunicationTcpClient &CommunicationTcp() { return Tcp(); }
    bool VerrouExclusifServeur() const { return Tcp().VerrouServeurExclusif(); }
    int32_t IdentifiantEtendu() const { return identifiantEtendu_; }
    const std::string &CodeUtilisateur() const { return code_; }

    // Orders collected while the base and the user information come.
    bool CollecteOrdres() const { return collecte_; }
    bool RejeuOrdres() const { return rejeu_; }
    size_t NombreOrdresEnAttente() const { return ordresEnAttente_.size(); }

    // The two endpoints (also from a const component).
    using TIeClientServeur::Tcp;
    using TIeClientServeur::Udp;
    const TCommunicationTcpClient &Tcp() const { return const_cast<TIeClient *>(this)->Tcp(); }
    const TCommunicationUdpClient &Udp() const { return const_cast<TIeClient *>(this)->Udp(); }

protected:
    void FinStream(uint8_t genre) override;
    void LiaisonTcpDesactivee() override;

private:
    bool TraiterRepondreIdentification(const MessageRecu &message);
    bool TraiterRepondreAuthentification(const MessageRecu &message);
    bool TraiterRepondreLogin(const MessageRecu &message);
    bool TraiterReponseDemandeExclusif(const MessageRecu &message);
    bool TraiterReponseLiberationExclusif(const MessageRecu &message);
    bool TraiterModeExclusifModifie(const MessageRecu &message);
    bool TraiterVerrouModeExclusifModifie(const MessageRecu &message);
    void RecevoirOrdre(const uint8_t *ordre, uint32_t taille);
    void FinCollecte();
    void ReponseLogin(int32_t connexion, int32_t identifiantEtendu, uint8_t statut, uint8_t resultat);
    void EffacerIdentite();
    std::string CleAuthentification() const;

    // Identity texts (cleared once the login is over).
    std::string code_, motDePasse1_, nom_, motDePasse2_;
    int32_t identifiantEtendu_ = 0;
    int32_t connexionLogin_ = 0;
    TMinuterie delaiLogin_;

    // Exclusive use: our own request is waiting for its answer, was granted.
    bool demandeExclusifEnCours_ = false;

    // Orders collected during the streams, in arrival order.
    bool collecte_ = false;
    bool rejeu_ = false;
    std::vector<std::string> ordresEnAttente_;
    std::vector<uint8_t> demandesApresRejeu_;
};
