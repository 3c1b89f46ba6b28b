// The communication endpoints of the link: what the TCP endpoint to the
// main server and the UDP discovery endpoint have in common (addresses,
// activation, application-level disconnection, host records, sending).
//
// An endpoint is a protocol endpoint (handler table, sealing object, trace)
// with a socket. Every handler runs on the main thread, from the event loop.
#pragma once

#include "foundation/Version.h"
#include "link/Protocole.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Kinds of process on the link.
enum TypeGenreProcess : uint8_t { GP_Serveur = 0, GP_Client = 1, GP_ServeurHttp = 2, GP_Relais = 3 };

// Causes of an application-level disconnection (CM_DECONNEXION).
enum TypeModeDeconnexionApplicatif : uint8_t {
    MDA_Aucun = 0,
    MDA_Silencieux = 1,
    MDA_DeconnexionParAdministrateur = 2,
    MDA_ArretFonctionServeur = 3,
    MDA_VersionsIncompatibles = 4,
    MDA_AdresseIpInterdite = 5,
    MDA_AdresseIpInterditeACeTypeDeClient = 6,
    MDA_AdresseIpBlacklistee = 7,
};

// CM_DECONNEXION payload: [0] cause, [1..7] zero, [8..15] f64 parameter.
constexpr size_t TailleDeconnexion = 16;
std::string EncoderDeconnexion(uint8_t cause, double parametre);

// CM_DEMANDER_PRESENCE payload: [0] application kind, [1..11] application name string[10].
constexpr size_t TailleDemandePresence = 12;
std::string EncoderDemandePresence(uint8_t genreApplication, std::string_view nomApplication);

// The host record this client sends (33 bytes): [0] application kind,
// [1..32] host name string[31].
struct TypeEnvoiHostClient {
    static constexpr size_t Taille = 33;
    uint8_t Genre = GP_Client;
    std::string NomHost;
    std::string Encoder() const;
};

// The host record of a server (108 bytes): [0..50] server name string[50],
// [51..81] host name string[30], [82..83] reserved, [84..85] u16 TCP port,
// [86..87] reserved, [88..91] edition slot (read as an empty edition name),
// [92..107] the four i32 version numbers.
struct TypeEnvoiHostServeur {
    static constexpr size_t Taille = 108;
    std::string NomServeur;
    std::string NomHost;
    uint16_t Port = 0;
    TypeVersion Version;
    std::string Encoder() const;
    // False for a payload of another size.
    bool Decoder(const uint8_t *donnees, size_t n);
};

// A main server seen on the link: by UDP discovery (one per sender) or the
// server at the end of the TCP connection.
struct EnregistrementServeurPresent {
    AdresseSocket Pair;      // socket address of its datagrams (or of the TCP connection)
    int32_t Connexion = 0;   // handle given when first seen (TCP: the server connection handle)
    uint16_t Port = 0;       // TCP port of its host record
    std::string NomHost;     // at most 30 characters
    std::string NomServeur;  // at most 50 characters
    TypeVersion Version;
};

// The local machine's host name (Latin-1, at most 30 characters).
std::string NomHostLocal();

class TCommunicationIp : public TExtremiteProtocole {
public:
    using TSurRequeteActivation = std::function<bool(TCommunicationIp &)>;
    using TSurActivation = std::function<void(TCommunicationIp &)>;
    using TSurRequeteConnexion = std::function<bool(TCommunicationIp &, const AdresseSocket &)>;
    using TRemplirHostClient = std::function<void(TCommunicationIp &, TypeEnvoiHostClient &)>;
    using TSurReceptionHostServeur = std::function<void(TCommunicationIp &, const EnregistrementServeurPresent &)>;

    TCommunicationIp();
    ~TCommunicationIp() override = default;

    bool Actif() const { return actif_; }

    std::string AdresseLocale = "0.0.0.0";
    std::string AdresseDistante = "127.0.0.1";
    std::string PortLocal = "0";
    std::string PortDistant = "0"; // the server's port (TCP), the broadcast port (UDP)
    uint8_t GenreApplication = GP_Client;
    std::string NomApplication;    // string[10]
    std::string NomHost;           // string[30]

    TSurRequeteActivation SurRequeteActivation;   // unassigned: granted
    TSurRequeteActivation SurRequeteDesactivation;
    TSurActivation SurActivation;
    TSurActivation SurDesactivation;
    TSurRequeteConnexion SurRequeteConnexion;     // unassigned: granted
    TRemplirHostClient RemplirHostClient;
    TSurReceptionHostServeur SurReceptionHostServeur;

    // When inactive and granted: activates; on success raises the activation
    // event. True only when the endpoint became active now.
    bool Activer();
    // When active and granted (always when forced): deactivates, sending
    // CM_DECONNEXION with the cause unless it is MDA_Aucun; once inactive
    // raises the deactivation event. True when the endpoint is now
    // inactive; False when it was not active or the request was refused.
    bool Desactiver(uint8_t cause, bool forcer);

    // Builds, frames and sends a message (version 0 is sent as 1).
    bool EnvoyerMessage(const AdresseConnexion &destination, uint32_t code, std::string_view donnees = {},
                        uint8_t version = 0);
    bool EnvoyerDemanderHost(const AdresseConnexion &destination);
    // CM_ENVOYER_HOST with this side's 33-byte record, completed by RemplirHostClient.
    bool EnvoyerHost(const AdresseConnexion &destination);
    bool EnvoyerDeconnexion(const AdresseConnexion &destination, uint8_t cause, double parametre);

    // This endpoint's own address (base: handle 0, kind 0).
    virtual AdresseConnexion AdressePropre() const { return {0, GenreTousPairsUdp}; }

protected:
    // Sends one frame to a destination (seals it first when the state says
    // so). Base: sends nothing.
    virtual bool EnvoyerOctets(const AdresseConnexion &destination, std::string &trame);
    virtual bool TraiterEnvoyerHost(const MessageRecu &message);
    virtual bool TraiterDeconnexion(const MessageRecu &message);
    virtual bool TraiterDemanderHost(const MessageRecu &message);
    // Base: active. The derived endpoints open their socket.
    virtual bool Activation();
    // Base: CM_DECONNEXION to the own address unless the cause is MDA_Aucun; inactive.
    virtual bool Desactivation(uint8_t cause);

    bool actif_ = false;
};
