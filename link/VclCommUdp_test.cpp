/*
 * Runs the discovery client against real UDP sockets on the loopback address, with time moved by
 * hand. PairUdp plays a server: it receives the client's queries, and what it sends back goes to
 * the client's port, learned from the first query received. A test that sends therefore activates
 * the client and waits for that query first. Timers advance through minuteries, while datagrams
 * need AttendreMessage, AttendreQue or Pomper to let them arrive; changements counts the table
 * events.
 */
#include "link/VclCommUdp.h"

#include "link/AideTestsLiaison.h"
#include "link/AideTestsReseau.h"

#include <gtest/gtest.h>

#include <memory>

using aide_reseau::AttendreQue;
using aide_reseau::PairUdp;
using aide_reseau::Pomper;

namespace {

// A discovery client pointed at the loopback address, with manual timers.
struct Decouverte : ::testing::Test {
    // The timers refer to the clock and the guard to the timers, so this order of declaration must
    // stay.
    HorlogeManuelle horloge;
    MinuteriesManuelles minuteries{horloge};
    GardeMinuteries garde{&minuteries};
    PairUdp serveur;
    std::unique_ptr<TCommunicationUdpClient> client = std::make_unique<TCommunicationUdpClient>();
    int changements = 0;

    void SetUp() override
    {
        client->AdresseDiffusion = "127.0.0.1";
        client->PortDistant = std::to_string(serveur.Port());
        client->NomApplication = "VARENTO";
        client->SurServeursPresents = [this](TCommunicationUdpClient &) { ++changements; };
    }
    void TearDown() override { client.reset(); } // before the timers it uses

    std::string HostServeur(const char *nom, uint16_t port, int32_t n3)
    {
        TypeEnvoiHostServeur h;
        h.NomServeur = nom;
        h.NomHost = "poste-principal";
        h.Port = port;
        h.Version = TypeVersion{"", 7, 0, n3, 1};
        return h.Encoder();
    }
    // at() throws when nothing has been received, so a query must have arrived first.
    uint16_t PortClient() { return serveur.Recus.at(0).PortExpediteur; }
};

TEST_F(Decouverte, PresenceIsAskedAtOnceThenEveryFiveSeconds)
{
    ASSERT_TRUE(client->Activer());
    EXPECT_TRUE(client->Actif());
    ASSERT_TRUE(serveur.AttendreMessage(CM_DEMANDER_PRESENCE));
    const MessageDecode &m = serveur.Recus[0].Message;
    EXPECT_EQ(m.Adresse, (AdresseConnexion{0, GenreDiffusionUdp}));
    // 2 bytes, the 7 letters of the name and 3 zero bytes: 12 in all.
    EXPECT_EQ(m.Donnees, aide_liaison::Hex("01 07") + "VARENTO" + std::string(3, '\0'));

    minuteries.Avancer(4999);
    // Gives a query sent too early the time to arrive, so that the count of 1 means something.
    Pomper();
    EXPECT_EQ(serveur.De(CM_DEMANDER_PRESENCE).size(), 1u);
    minuteries.Avancer(1);
    ASSERT_TRUE(serveur.AttendreMessage(CM_DEMANDER_PRESENCE, 2));
    // Two more intervals, at 10000 and 15000 ms: 2 + 2 = 4 queries.
    minuteries.Avancer(10000);
    ASSERT_TRUE(serveur.AttendreMessage(CM_DEMANDER_PRESENCE, 4));

    EXPECT_TRUE(client->Desactiver(MDA_Aucun, false));
    // Two intervals again, which would bring the count to 6 if the timer still ran.
    minuteries.Avancer(10000);
    Pomper();
    EXPECT_EQ(serveur.De(CM_DEMANDER_PRESENCE).size(), 4u);
    EXPECT_FALSE(client->Desactiver(MDA_Aucun, false)); // not active any more
}

// A proxy the environment names, HTTP or SOCKS, under every variable a
// system sets: the discovery still binds its socket and its queries go out
// straight (asked of the system, a SOCKS proxy would have the socket bound
// through it, which never answers).
TEST_F(Decouverte, PresenceIsAskedStraightWhateverProxyTheEnvironmentNames)
{
    // Carried over both rounds, as the server keeps what it received: 1 query after the first, 2
    // after the second.
    size_t demandes = 0;
    for (const char *schema : {"http", "socks5"}) {
        SCOPED_TRACE(schema);
        aide_reseau::MandataireMuet mandataire(schema);
        // Without a listening proxy, the count of zero connections below would prove nothing.
        ASSERT_NE(mandataire.Port(), 0);
        ASSERT_TRUE(client->Activer());
        EXPECT_TRUE(serveur.AttendreMessage(CM_DEMANDER_PRESENCE, ++demandes));
        EXPECT_TRUE(client->Desactiver(MDA_Aucun, false));
        EXPECT_EQ(mandataire.ConnexionsRecues(), 0u);
    }
}

TEST_F(Decouverte, AServerThatAnswersIsRecordedAskedItsHostAndForgottenAfterTwentySilentSeconds)
{
    std::vector<EnregistrementServeurPresent> hosts;
    client->SurReceptionHostServeur = [&](TCommunicationIp &, const EnregistrementServeurPresent &e) {
        hosts.push_back(e);
    };
    ASSERT_TRUE(client->Activer());
    ASSERT_TRUE(serveur.AttendreMessage(CM_DEMANDER_PRESENCE));
    serveur.Envoyer(PortClient(), CM_SIGNALER_PRESENCE);
    ASSERT_TRUE(serveur.AttendreMessage(CM_DEMANDER_HOST));
    ASSERT_EQ(client->NombreServeursPresents(), 1u);
    // Recording the server raises the event once; asking for its host record raises none.
    EXPECT_EQ(changements, 1);
    const EnregistrementServeurPresent *e = client->ServeurPresent(0);
    EXPECT_EQ(e->Connexion, 1);
    EXPECT_EQ(e->Pair, AdresseSocketIPv4(0x7F000001, serveur.Port()));
    EXPECT_EQ(serveur.De(CM_DEMANDER_HOST)[0].Message.Adresse, (AdresseConnexion{1, GenreConnexionTcp}));

    // A 33-byte host record changes nothing; the 108-byte one is taken.
    serveur.Envoyer(PortClient(), CM_ENVOYER_HOST, std::string(33, 'x'));
    // The literal is split after \xE9 because the following e is a hexadecimal digit and would be
    // read as part of the escape.
    serveur.Envoyer(PortClient(), CM_ENVOYER_HOST, HostServeur("Lyc\xE9" "e Marie Curie", 49300, 2));
    ASSERT_TRUE(AttendreQue([&] { return !hosts.empty(); }));
    Pomper();
    // A single record shows that the 33-byte one, sent first, did not reach the handler.
    ASSERT_EQ(hosts.size(), 1u);
    EXPECT_EQ(hosts[0].NomServeur, "Lyc\xE9" "e Marie Curie");
    EXPECT_EQ(hosts[0].NomHost, "poste-principal");
    EXPECT_EQ(hosts[0].Port, 49300);
    EXPECT_EQ(hosts[0].Version.Numero3, 2);
    EXPECT_EQ(client->ServeurParConnexion(1)->Port, 49300);
    EXPECT_EQ(changements, 2);

    // 20 s without datagrams; any datagram restarts the delay.
    minuteries.Avancer(15000);
    serveur.Envoyer(PortClient(), 0); // a keep-alive is a datagram too
    Pomper();
    // The keep-alive came at 15000 ms, so the removal is due at 35000. This stops at 34999, well
    // past the 20000 at which the server would have gone without it.
    minuteries.Avancer(19999);
    EXPECT_EQ(client->NombreServeursPresents(), 1u);
    minuteries.Avancer(1);
    EXPECT_EQ(client->NombreServeursPresents(), 0u);
    EXPECT_EQ(changements, 3);
}

TEST_F(Decouverte, EachSenderGetsItsOwnRecordAndHandle)
{
    // Same address but another port, which is enough for a separate entry.
    PairUdp second;
    ASSERT_TRUE(client->Activer());
    ASSERT_TRUE(serveur.AttendreMessage(CM_DEMANDER_PRESENCE));
    serveur.Envoyer(PortClient(), CM_SIGNALER_PRESENCE);
    ASSERT_TRUE(serveur.AttendreMessage(CM_DEMANDER_HOST));
    second.Envoyer(PortClient(), CM_SIGNALER_PRESENCE);
    ASSERT_TRUE(second.AttendreMessage(CM_DEMANDER_HOST));
    ASSERT_EQ(client->NombreServeursPresents(), 2u);
    EXPECT_EQ(second.De(CM_DEMANDER_HOST)[0].Message.Adresse.Connexion, 2);
    EXPECT_EQ(client->ServeurParConnexion(2)->Pair.Port, second.Port());
    // Ordered by socket address (port first): the two ranks hold both servers.
    EXPECT_NE(client->ServeurPresent(0)->Connexion, client->ServeurPresent(1)->Connexion);
    EXPECT_EQ(client->ServeurPresent(2), nullptr);

    // The server asks this client's host record; a disconnection removes its sender.
    serveur.Envoyer(PortClient(), CM_DEMANDER_HOST);
    ASSERT_TRUE(serveur.AttendreMessage(CM_ENVOYER_HOST));
    const MessageDecode host = serveur.De(CM_ENVOYER_HOST)[0].Message;
    ASSERT_EQ(host.Donnees.size(), 33u);
    EXPECT_EQ(static_cast<uint8_t>(host.Donnees[0]), GP_Client);
    // The reply carries the handle this client gave the server, 1.
    EXPECT_EQ(host.Adresse, (AdresseConnexion{1, GenreConnexionTcp}));

    second.Envoyer(PortClient(), CM_DECONNEXION, std::string(16, '\0'));
    ASSERT_TRUE(AttendreQue([&] { return client->NombreServeursPresents() == 1; }));
    EXPECT_EQ(client->ServeurPresent(0)->Connexion, 1);

    // Deactivation with a cause tells every server, then forgets them.
    const int avant = changements;
    EXPECT_TRUE(client->Desactiver(MDA_ArretFonctionServeur, false));
    ASSERT_TRUE(serveur.AttendreMessage(CM_DECONNEXION));
    EXPECT_EQ(static_cast<uint8_t>(serveur.De(CM_DECONNEXION)[0].Message.Donnees[0]), MDA_ArretFonctionServeur);
    EXPECT_EQ(client->NombreServeursPresents(), 0u);
    // The table is emptied with a single event.
    EXPECT_EQ(changements, avant + 1);
}

TEST_F(Decouverte, ARefusedSenderIsDroppedAndTheTableHoldsAtMost256Servers)
{
    std::vector<AdresseSocket> demandes;
    // Captured by reference, so setting it to true later changes the handler's answer.
    bool accepter = false;
    client->SurRequeteConnexion = [&](TCommunicationIp &, const AdresseSocket &pair) {
        demandes.push_back(pair);
        return accepter;
    };
    ASSERT_TRUE(client->Activer());
    ASSERT_TRUE(serveur.AttendreMessage(CM_DEMANDER_PRESENCE));
    const uint16_t port = PortClient();
    serveur.Envoyer(port, CM_SIGNALER_PRESENCE);
    ASSERT_TRUE(AttendreQue([&] { return !demandes.empty(); }));
    Pomper();
    EXPECT_EQ(client->NombreServeursPresents(), 0u);
    // A refused sender is not recorded, so it is not asked for its host record either.
    EXPECT_TRUE(serveur.De(CM_DEMANDER_HOST).empty());

    accepter = true;
    std::vector<std::unique_ptr<PairUdp>> serveurs;
    for (int i = 0; i < 257; ++i) {
        // The sockets are kept open so that each sender has a port, and so an entry, of its own.
        serveurs.push_back(std::make_unique<PairUdp>());
        serveurs.back()->Envoyer(port, CM_SIGNALER_PRESENCE);
    }
    // 1 refusal + 256 grants = 257 requests, reached when the table fills; Pomper then lets the
    // last sender's datagram arrive.
    ASSERT_TRUE(AttendreQue([&] { return demandes.size() >= 257; }));
    Pomper();
    EXPECT_EQ(client->NombreServeursPresents(), TCommunicationUdpClient::MaximumServeursPresents);
    // A full table asks nothing more: the 257th sender is not even asked.
    EXPECT_EQ(demandes.size(), 257u);
}

TEST_F(Decouverte, AMalformedDatagramEmptiesItsSendersBufferOnly)
{
    ASSERT_TRUE(client->Activer());
    ASSERT_TRUE(serveur.AttendreMessage(CM_DEMANDER_PRESENCE));
    serveur.Envoyer(PortClient(), CM_SIGNALER_PRESENCE);
    ASSERT_TRUE(serveur.AttendreMessage(CM_DEMANDER_HOST));
    // Half a frame, then a bad marker: both are dropped; the next frame is read.
    const std::string trame = aide_liaison::TrameMessageMain(CM_DEMANDER_HOST);
    serveur.EnvoyerOctets(PortClient(), trame.substr(0, 5));
    serveur.EnvoyerOctets(PortClient(), "\x07");
    // This frame is whole, so it can be read once nothing of the earlier bytes remains in front of
    // it.
    serveur.Envoyer(PortClient(), CM_DEMANDER_HOST);
    // The reply also shows that the sender is still recorded, as TraiterDemanderHost answers
    // nobody else.
    ASSERT_TRUE(serveur.AttendreMessage(CM_ENVOYER_HOST));
}

} // namespace
