/*
 * Plugs a TIeClient into the global pointers ClientRequetes and ClientModifications: the
 * constructor routes the client's events to the free functions that handle orders and replies,
 * Installer publishes the object, and the destructor withdraws it.
 */
#include "link/RequetesClient.h"

#include "link/NetModif.h"
#include "link/VclClient.h"

TLiaisonRequetesClient::TLiaisonRequetesClient(TIeClient &client) : client_(client)
{
    client_.TraiterOrdreModif = [](const uint8_t *ordre, uint32_t taille) { TraiterOrdreModification(ordre, taille); };
    client_.TraiterReponseRequete = [](int32_t, const uint8_t *donnees, uint32_t taille) {
        ::TraiterReponseRequete(donnees, taille);
    };
    // The handler already set is copied into the lambda before the assignment replaces it; the
    // waiting request is given up first, then that handler runs.
    client_.SurDesactivationTcp = [precedent = static_cast<const TCommunicationIp::TSurActivation &>(
                                       client_.SurDesactivationTcp)](TCommunicationIp &e) {
        AbandonnerRequeteEnCours();
        if (precedent)
            precedent(e);
    };
}

TLiaisonRequetesClient::~TLiaisonRequetesClient()
{
    // Another link may have been installed since: a pointer is cleared if it still designates this
    // one.
    if (ClientRequetes == this)
        ClientRequetes = nullptr;
    if (ClientModifications == this)
        ClientModifications = nullptr;
}

bool TLiaisonRequetesClient::ModificationsViaServeur() const { return client_.ModificationsViaServeur(); }

bool TLiaisonRequetesClient::EnvoyerRequete(CodeCommande code, uint32_t parametre, std::string_view arguments)
{
    TCommunicationTcpClient &tcp = client_.CommunicationTcp();
    return tcp.Actif() && tcp.EnvoyerRequeteBrute(tcp.AdresseDe(0), code, parametre, arguments);
}

void TLiaisonRequetesClient::AbandonnerLiaison() { client_.CommunicationTcp().Rompre(); }

void TLiaisonRequetesClient::Installer() { ClientRequetes = ClientModifications = this; }
