// The UDP endpoints of the link, and the discovery of the main servers
// present on the local network.
//
// The client broadcasts a presence query (CM_DEMANDER_PRESENCE) at once on
// activation and then every 5 seconds; each server that answers gets a
// record in the table of servers present, with its own receive buffer and
// a handle, and is asked for its host record (name, host, TCP port,
// version). A server from which nothing arrives for 20 seconds is removed.
// The datagrams go straight to the network, never through a proxy the
// environment or the system names.
#pragma once

#include "foundation/Minuteries.h"
#include "link/VclCommIp.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

class QUdpSocket;

class TCommunicationUdp : public TCommunicationIp {
public:
    // Largest datagram read; the rest of a longer one is lost.
    static constexpr size_t TailleMaximaleDatagramme = 10241;

    TCommunicationUdp();
    ~TCommunicationUdp() override;

protected:
    // Whether datagrams are taken at all (base: no).
    virtual bool AccepterDatagrammes() const { return false; }
    // The receive buffer of a sender, found or created; none drops the datagram.
    virtual std::shared_ptr<TBufferDynamique> TrouverOuCreerPair(const AdresseSocket &pair);

    // Binds the socket to the local address and port; false on failure.
    bool OuvrirSocket();
    void FermerSocket();
    // One datagram to a socket address.
    bool EnvoyerDatagramme(const AdresseSocket &destination, const std::string &trame);

    EtatScellement etat_; // plain both ways
    int32_t compteurConnexions_ = 1;

private:
    struct Datagramme {
        AdresseSocket Pair;
        std::string Octets;
    };
    void LireDatagrammes();
    void TraiterDatagrammes();

    std::unique_ptr<QUdpSocket> socket_;
    std::deque<Datagramme> attente_; // read, not yet handled
    bool traitementPrevu_ = false;
};

class TCommunicationUdpClient : public TCommunicationUdp {
public:
    static constexpr int64_t IntervallePresenceMs = 5000;
    static constexpr int64_t ExpirationServeurMs = 20000;
    static constexpr size_t MaximumServeursPresents = 256;

    TCommunicationUdpClient();
    ~TCommunicationUdpClient() override;

    // Where presence queries go (with the remote port). A setting for
    // tests, which use the loopback address; the program broadcasts.
    std::string AdresseDiffusion = "255.255.255.255";

    // Raised whenever the table of servers present changes.
    std::function<void(TCommunicationUdpClient &)> SurServeursPresents;

    // The servers present, in the order of their socket address.
    size_t NombreServeursPresents() const { return serveurs_.size(); }
    const EnregistrementServeurPresent *ServeurPresent(size_t rang) const;
    const EnregistrementServeurPresent *ServeurParConnexion(int32_t connexion) const;
    const EnregistrementServeurPresent *ServeurParPair(const AdresseSocket &pair) const;

protected:
    bool AccepterDatagrammes() const override { return true; }
    std::shared_ptr<TBufferDynamique> TrouverOuCreerPair(const AdresseSocket &pair) override;
    bool EnvoyerOctets(const AdresseConnexion &destination, std::string &trame) override;
    bool TraiterEnvoyerHost(const MessageRecu &message) override;
    bool TraiterDeconnexion(const MessageRecu &message) override;
    bool TraiterDemanderHost(const MessageRecu &message) override;
    bool Activation() override;
    bool Desactivation(uint8_t cause) override;

private:
    struct Serveur {
        EnregistrementServeurPresent Enregistrement;
        std::shared_ptr<TBufferDynamique> Buffer;
        TMinuterie Expiration;
    };
    // Ordered like the bytes of an IPv4 socket address record: port, then
    // address, both in network order.
    struct OrdrePair {
        bool operator()(const AdresseSocket &a, const AdresseSocket &b) const
        {
            return a.Port != b.Port ? a.Port < b.Port : a.AdresseIPv4 < b.AdresseIPv4;
        }
    };

    bool SignalerPresence(const MessageRecu &message);
    void EnvoyerDemandePresence();
    // A new server: recorded (when granted and the table is not full), the
    // table's event raised and its host record asked. Null when not recorded.
    Serveur *CreerServeur(const AdresseSocket &pair);
    void RedemarrerExpiration(Serveur &serveur);
    void Expirer(AdresseSocket pair);
    void SignalerChangement();

    std::map<AdresseSocket, std::unique_ptr<Serveur>, OrdrePair> serveurs_;
    TMinuterie presence_;
};
