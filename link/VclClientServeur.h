// The common part of the link component: the UDP discovery endpoint and the
// TCP endpoint it owns, the forwarding of their events, the user and group
// tables kept in step with the main server, and the reception of streams
// (the school base, the user information) in blocks of 4096 bytes.
//
// Every event is raised on the main thread, from the event loop, in the
// order the messages arrive.
#pragma once

#include "foundation/Crochets.h"
#include "foundation/Fichiers.h"
#include "foundation/Minuteries.h"
#include "link/VclCommTcp.h"
#include "link/VclCommUdp.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Kinds of stream.
enum TypeGenreStream : uint8_t { StreamBase = 0, StreamInfosUtilisateur = 1 };

// Bits of TIeClientServeur::Activer and Desactiver.
constexpr uint8_t CommunicationUdp = 1;
constexpr uint8_t CommunicationTcp = 2;

// Stream messages: CM_STREAM_PRET [0] kind, [1..3] reserved, [4..7] i32
// size; CM_DEMANDER_STREAM_SUIVANT [0] kind, [1..3] reserved, [4..7] i32
// position, [8..11] i32 block size; CM_ENVOI_STREAM [0] kind, [1..3]
// reserved, [4..7] i32 count n, [8..8+n-1] the bytes, the rest not read.
constexpr int32_t TailleBlocStream = 4096;
constexpr size_t TailleEnvoiStream = 4108;
constexpr size_t EnteteEnvoiStream = 8;

class TIeClientServeur {
public:
    using TSurProgressionStream = std::function<void(uint8_t genre, int32_t position, int32_t taille)>;
    using TSurLireStream = std::function<bool(TFlux &flux, uint8_t genre, const std::string &codeUtilisateur)>;
    using TSurStreamRefuse = std::function<void(uint8_t genre)>;
    // Writes the content of a stream to send (before compression); False
    // when there is none to send.
    using TSurPreparerStream = std::function<bool(std::string &contenu, uint8_t genre)>;
    using TNotification = std::function<void()>;
    using TDeconnexionApplicatif = std::function<void(int32_t connexion, uint8_t cause, double parametre)>;

    // Caps of a received stream (settings): the announced size, and the size
    // once decompressed; a few times the largest real base, so that a
    // stream that inflates without end is refused early.
    static constexpr int64_t PlafondTailleStreamDefaut = 256LL * 1024 * 1024;
    static constexpr int64_t PlafondStreamDecompresseDefaut = 256LL * 1024 * 1024;
    // A stream asked or being received with no block of it for this long
    // ends the link (its loss is told as any other).
    static constexpr int64_t DelaiSilenceStreamDefautMs = 120000;

    TIeClientServeur();
    virtual ~TIeClientServeur();
    TIeClientServeur(const TIeClientServeur &) = delete;
    TIeClientServeur &operator=(const TIeClientServeur &) = delete;

    // ------------------------------------------------------------ properties
    uint8_t GenreApplication = GP_Client;
    std::string NomApplication = "VARENTO"; // string[10]
    bool KeepSocketTcpAlive = true;
    // Unassigned: the endpoint's own message.
    Crochet<TCommunicationTcp::TSurErreurSocket> SurErreurSocketTcp{"TIeClientServeur.SurErreurSocketTcp"};
    int64_t PlafondTailleStream = PlafondTailleStreamDefaut;
    int64_t PlafondStreamDecompresse = PlafondStreamDecompresseDefaut;
    int64_t DelaiSilenceStreamMs = DelaiSilenceStreamDefautMs;

    // ------------------------------------------------------------ events
    Crochet<TCommunicationIp::TSurRequeteActivation>
        SurRequeteActivationUdp{"TIeClientServeur.SurRequeteActivationUdp"};
    Crochet<TCommunicationIp::TSurRequeteActivation>
        SurRequeteDesactivationUdp{"TIeClientServeur.SurRequeteDesactivationUdp"};
    Crochet<TCommunicationIp::TSurActivation> SurActivationUdp{"TIeClientServeur.SurActivationUdp"};
    Crochet<TCommunicationIp::TSurActivation> SurDesactivationUdp{"TIeClientServeur.SurDesactivationUdp"};
    Crochet<TCommunicationIp::TSurRequeteActivation>
        SurRequeteActivationTcp{"TIeClientServeur.SurRequeteActivationTcp"};
    Crochet<TCommunicationIp::TSurRequeteActivation>
        SurRequeteDesactivationTcp{"TIeClientServeur.SurRequeteDesactivationTcp"};
    Crochet<TCommunicationIp::TSurActivation> SurActivationTcp{"TIeClientServeur.SurActivationTcp"};
    Crochet<TCommunicationIp::TSurActivation> SurDesactivationTcp{"TIeClientServeur.SurDesactivationTcp"};
    Crochet<TCommunicationIp::TSurRequeteConnexion>
        SurRequeteConnexionServeur{"TIeClientServeur.SurRequeteConnexionServeur"};
    Crochet<TCommunicationTcp::TSurConnexion> SurConnexionServeur{"TIeClientServeur.SurConnexionServeur"};
    Crochet<TCommunicationTcp::TSurConnexion> SurDeconnexionServeur{"TIeClientServeur.SurDeconnexionServeur"};
    Crochet<TCommunicationTcpClient::TSurCommunicationPrete>
        SurCommunicationPrete{"TIeClientServeur.SurCommunicationPrete"};
    Crochet<TSurLireStream> SurLireStream{"TIeClientServeur.SurLireStream"};
    Crochet<TSurProgressionStream> SurProgressionStream{"TIeClientServeur.SurProgressionStream"};
    Crochet<TSurStreamRefuse> SurStreamRefuse{"TIeClientServeur.SurStreamRefuse"};
    Crochet<TSurPreparerStream> SurPreparerStream{"TIeClientServeur.SurPreparerStream"};
    Crochet<TNotification> SurPreModificationUtilisateurs{"TIeClientServeur.SurPreModificationUtilisateurs"};
    Crochet<TNotification> SurPostModificationUtilisateurs{"TIeClientServeur.SurPostModificationUtilisateurs"};
    Crochet<TCommunicationTcpClient::TOnChangementModeExclusif>
        SurChangementModeExclusif{"TIeClientServeur.SurChangementModeExclusif"};
    Crochet<TCommunicationTcpClient::TOnChangementVerrouModeExclusif>
        SurChangementVerrouModeExclusif{"TIeClientServeur.SurChangementVerrouModeExclusif"};
    Crochet<TDeconnexionApplicatif> DeconnexionApplicatif{"TIeClientServeur.DeconnexionApplicatif"};
    Crochet<TCommunicationTcp::TOnExecutionRequete> ExecuterRequete{"TIeClientServeur.ExecuterRequete"};
    Crochet<TCommunicationTcp::TOnReceptionReponseRequete>
        TraiterReponseRequete{"TIeClientServeur.TraiterReponseRequete"};
    Crochet<TNotification> OnChangementGroupeUtilisateurs{"TIeClientServeur.OnChangementGroupeUtilisateurs"};
    Crochet<TNotification> OnChangementUtilisateur{"TIeClientServeur.OnChangementUtilisateur"};

    // ------------------------------------------------------------ operations
    TCommunicationUdpClient &Udp() { return udp_; }
    TCommunicationTcpClient &Tcp() { return tcp_; }
    int CodeErreurTcp() const { return tcp_.CodeErreur(); }
    // UDP or TCP active.
    bool CommunicationActive() const { return udp_.Actif() || tcp_.Actif(); }
    // Bits CommunicationUdp and CommunicationTcp; True when every endpoint
    // asked is now active (resp. inactive).
    bool Activer(uint8_t bits);
    bool Desactiver(uint8_t bits, uint8_t cause = MDA_Aucun);
    // CM_UTILISATEURS_MODIFIES to the main server when the TCP link is active.
    void SignalerUtilisateursModifies();
    // True while a stream is being received.
    bool StreamEnCours() const { return reception_.EnCours; }
    // Serves a stream to the main server: its content (SurPreparerStream),
    // compressed, is offered (CM_STREAM_PRET); the main server asks its
    // blocks (CM_DEMANDER_STREAM_SUIVANT, answered by CM_ENVOI_STREAM) and
    // acknowledges it (CM_STREAM_BIEN_RECU). Waits for that acknowledgement
    // at most delaiMs (a nested event loop); True only when it came. A
    // refusal (CM_STREAM_REFUSE), the loss of the link or the time-out give
    // False. The main server may also ask for a stream (CM_DEMANDER_STREAM):
    // it is offered the same way, without waiting.
    bool EnvoyerStream(uint8_t genre, int64_t delaiMs);
    // True while a stream is being served.
    bool EnvoiStreamEnCours() const { return envoi_.EnCours; }

protected:
    // Called once all the bytes of a stream have come, after it was read
    // (or refused when it does not decompress).
    virtual void FinStream(uint8_t genre);
    // A stream was asked: it must come, block after block, without a
    // silence of DelaiSilenceStreamMs (a block of another stream does not
    // count); else the link is ended.
    void AttendreStream(uint8_t genre);
    // Called when the TCP endpoint has gone down, before its event.
    virtual void LiaisonTcpDesactivee();

private:
    bool TraiterUtilisateursModifies(const MessageRecu &message);
    bool TraiterEnvoiGroupe(const MessageRecu &message);
    bool TraiterEnvoiUtilisateur(const MessageRecu &message);
    bool TraiterFinEnvoiUtilisateurs(const MessageRecu &message);
    bool TraiterDemanderUtilisateurs(const MessageRecu &message);
    bool TraiterStreamPret(const MessageRecu &message);
    bool TraiterStreamRefuse(const MessageRecu &message);
    bool TraiterEnvoiStream(const MessageRecu &message);
    bool TraiterDemanderStream(const MessageRecu &message);
    bool TraiterDemanderStreamSuivant(const MessageRecu &message);
    bool TraiterStreamBienRecu(const MessageRecu &message);
    bool OffrirStream(uint8_t genre);
    void DemanderBlocSuivant();
    void RefuserStream(uint8_t genre);
    void SilenceStream(uint8_t genre);

    struct Reception {
        bool EnCours = false;
        uint8_t Genre = 0;
        int32_t Taille = 0;
        int32_t Position = 0;
        TDecompresseurFlux Inflation; // the blocks inflated as they come
    };

    struct Envoi {
        bool EnCours = false;
        uint8_t Genre = 0;
        std::string Octets; // compressed
    };

    TCommunicationUdpClient udp_;
    TCommunicationTcpClient tcp_;
    Reception reception_;
    Envoi envoi_;
    // The stream awaited, from its request to its last block: the silence
    // since its last sign of life, counted periodically.
    static constexpr int64_t PeriodeVeilleStreamMaxMs = 1000;
    TMinuterie silenceStream_;
    int64_t silenceStreamMs_ = 0;
    uint8_t genreAttendu_ = 0;
};
