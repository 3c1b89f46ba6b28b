// The client component as the link of the synchronous requests and the
// table commands: requests go out as CM_ENVOI_REQUETE on its TCP link, its
// modification orders and request replies reach the replica, and the loss of
// its TCP link ends a waiting request. A request left without its reply
// gives the TCP link up by a reset (TCommunicationTcpClient::Rompre: what
// it had not delivered never reaches the main server), then its
// deactivation event follows, as for a link lost, for the owner to make it
// again and read the base again.
#pragma once

#include "link/NetClient.h"

class TIeClient;

class TLiaisonRequetesClient : public TLiaisonRequetes {
public:
    // Wires the client's order, reply and TCP deactivation events (a handler
    // already set on the deactivation is still called after).
    explicit TLiaisonRequetesClient(TIeClient &client);
    // Stops being ClientRequetes / ClientModifications when it was.
    ~TLiaisonRequetesClient() override;
    TLiaisonRequetesClient(const TLiaisonRequetesClient &) = delete;
    TLiaisonRequetesClient &operator=(const TLiaisonRequetesClient &) = delete;

    bool ModificationsViaServeur() const override;
    // False when the TCP link is not active.
    bool EnvoyerRequete(CodeCommande code, uint32_t parametre, std::string_view arguments) override;
    void AbandonnerLiaison() override;

    // Makes this link the program's ClientRequetes and ClientModifications.
    void Installer();

private:
    TIeClient &client_;
};
