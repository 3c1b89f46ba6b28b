/*
 * Drives a client endpoint over a loopback connection to a test server and checks what it sends,
 * which events it raises and how its waits end. Two kinds of time are at work: sockets and QTimer
 * need the event loop to run (AttendreQue, Pomper), while the endpoint's own delays move only when
 * a test advances the manual timers. Tests that need the server's handle connect first, then send
 * the identifiers. Messages of one connection are handled in order, so many tests send a last
 * message whose effect proves that the earlier ones were dealt with, even those that must leave no
 * trace.
 */
#include "link/VclCommTcp.h"

#include "foundation/Journal.h"
#include "foundation/Messages.h"
#include "foundation/Octets.h"
#include "link/AideTestsLiaison.h"
#include "link/AideTestsReseau.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

using aide_liaison::Hex;
using aide_liaison::Le32;
using aide_reseau::AttendreQue;
using aide_reseau::PairTcp;
using aide_reseau::Pomper;

namespace {

// An order as it stands in a list: a 4-byte length, then the bytes. The 9 bytes of b below become
// 13: 09 00 00 00, then the nine letters.
std::string Element(const std::string &ordre)
{
    return Le32(static_cast<uint32_t>(ordre.size())) + ordre;
}

// The order of the members matters: the manual timers and their guard are built before the
// endpoint and destroyed after it, so the endpoint spends its whole life under them.
struct LiaisonTcp : ::testing::Test {
    HorlogeManuelle horloge;
    MinuteriesManuelles minuteries{horloge};
    GardeMinuteries garde{&minuteries};
    PairTcp serveur;
    // Held by pointer so that a test can destroy the endpoint while one of its waits is still
    // running.
    std::unique_ptr<TCommunicationTcpClient> tcp = std::make_unique<TCommunicationTcpClient>();
    std::vector<std::string> journal;

    // The four events write to one journal, so a test can check their order as well as their
    // presence.
    void SetUp() override
    {
        tcp->AdresseDistante = "127.0.0.1";
        tcp->PortDistant = serveur.Port();
        tcp->SurActivation = [this](TCommunicationIp &) { journal.push_back("activation"); };
        tcp->SurDesactivation = [this](TCommunicationIp &) { journal.push_back("desactivation"); };
        tcp->SurConnexion = [this](TCommunicationTcp &, int32_t c, int32_t) {
            journal.push_back("connexion " + std::to_string(c));
        };
        tcp->SurDeconnexion = [this](TCommunicationTcp &, int32_t c, int32_t) {
            journal.push_back("deconnexion " + std::to_string(c));
        };
    }
    // The journal is declared after the endpoint and would be destroyed before it. Freeing the
    // endpoint here keeps an event raised during its destruction from writing to a vector that is
    // gone.
    void TearDown() override { tcp.reset(); }

    // The server's acceptance and the client's own connected state are seen separately, so both
    // are awaited. A failed ASSERT leaves only this helper: the calling test goes on.
    void Connecter()
    {
        ASSERT_TRUE(tcp->Activer());
        ASSERT_TRUE(serveur.AttendreConnexion());
        ASSERT_TRUE(AttendreQue([&] { return tcp->Socket().Connecte(); }));
    }
    // The identifiers of the connection: this client's connection is handle 7.
    void Identifier()
    {
        // The first value, 0, says that the message is about this very connection, so the endpoint
        // takes handle 7 from the address. It then asks for the host record, and that request is
        // the sign that the handle is in place.
        serveur.Envoyer(CM_ENVOI_IDENT_CONNEXION, Le32(0) + Le32(42), 7);
        ASSERT_TRUE(serveur.AttendreMessage(CM_DEMANDER_HOST));
    }
};

TEST_F(LiaisonTcp, ConnectsThenTakesTheConnectionIdentifiersAndTheHostRecord)
{
    std::vector<int32_t> pretes;
    std::vector<EnregistrementServeurPresent> hosts;
    tcp->OnCommunicationPrete = [&](TCommunicationTcpClient &, int32_t b) { pretes.push_back(b); };
    tcp->SurReceptionHostServeur = [&](TCommunicationIp &, const EnregistrementServeurPresent &e) { hosts.push_back(e); };
    Connecter();
    // The connection event comes before the server has given any identifier, hence handle 0.
    EXPECT_EQ(journal, (std::vector<std::string>{"activation", "connexion 0"}));

    // About another connection (A not 0): the handle stays, no host request.
    serveur.Envoyer(CM_ENVOI_IDENT_CONNEXION, Le32(3) + Le32(9), 5);
    // The event is raised for another connection too, with the second value, 9; only the handle is
    // left alone.
    ASSERT_TRUE(AttendreQue([&] { return pretes.size() == 1; }));
    EXPECT_EQ(tcp->NumeroConnexionServeur(), 0);
    Identifier();
    EXPECT_EQ(pretes, (std::vector<int32_t>{9, 42}));
    EXPECT_EQ(tcp->NumeroConnexionServeur(), 7);
    EXPECT_EQ(serveur.De(CM_DEMANDER_HOST).size(), 1u);
    EXPECT_EQ(serveur.De(CM_DEMANDER_HOST)[0].Adresse, (AdresseConnexion{7, GenreConnexionTcp}));

    TypeEnvoiHostServeur h;
    h.NomServeur = "Principal";
    h.NomHost = "srv";
    h.Port = 49200;
    h.Version = TypeVersion{"", 7, 0, 2, 9};
    // This record is dropped without an event: hosts holds a single entry at the end, though two
    // records were sent.
    serveur.Envoyer(CM_ENVOYER_HOST, std::string(33, '\0'));
    serveur.Envoyer(CM_ENVOYER_HOST, h.Encoder());
    // Five 32-bit values: the version numbers start at the second one, so 7, 0, 3, 1 follow the
    // leading 0 and Numero3 is 3.
    serveur.Envoyer(CM_ENVOI_INFOS_VERSION, Le32(0) + Le32(7) + Le32(0) + Le32(3) + Le32(1));
    // Sent last on purpose: once the client's own record comes back, the three messages before
    // this one have been handled.
    serveur.Envoyer(CM_DEMANDER_HOST);
    ASSERT_TRUE(serveur.AttendreMessage(CM_ENVOYER_HOST));
    ASSERT_EQ(hosts.size(), 1u);
    EXPECT_EQ(hosts[0].NomServeur, "Principal");
    EXPECT_EQ(hosts[0].Connexion, 7);
    EXPECT_EQ(hosts[0].Port, 49200);
    EXPECT_EQ(hosts[0].Version.Numero4, 9);
    EXPECT_EQ(tcp->VersionServeur().Numero3, 3);
    const MessageDecode host = serveur.De(CM_ENVOYER_HOST)[0];
    EXPECT_EQ(host.Adresse, (AdresseConnexion{7, GenreConnexionTcp}));
    EXPECT_EQ(host.Donnees.size(), TypeEnvoiHostClient::Taille);
}

// A bad length has two outcomes. If the element still lies within the payload it is stepped over
// and the list goes on; if the length is negative or passes the end, the next element cannot be
// found and the rest is given up.
TEST_F(LiaisonTcp, AListOfOrdersSkipsAnElementTooShortAndStopsAtOneRunningPastThePayload)
{
    std::vector<std::string> ordres;
    tcp->OnReceptionOrdreModif = [&](TCommunicationTcpClient &, const uint8_t *o, uint32_t n) {
        ordres.emplace_back(reinterpret_cast<const char *>(o), n);
    };
    Connecter();
    // The sizes surround the limit: a has 9 + 3 = 12 bytes and b exactly 9, the shortest element
    // delivered here, against the 8 bytes skipped in the second case. The 30 bytes of c are
    // announced as 40.
    const std::string a = Hex("01 01000000 20000000") + "abc", b(9, 'b'), c(30, 'c');
    struct Cas {
        std::string Charge;
        std::vector<std::string> Livres;
        size_t Lignes = 0; // journalled elements
    };
    std::vector<std::string> lignes;
    const PuitsJournal puits = DefinirPuitsJournal([&](const std::string &l) { lignes.push_back(l); });
    // Third case traced: length 0 is skipped (one line), b is delivered, length 3 is skipped
    // (second line), a is delivered. A tail of fewer than 4 bytes ends the list without a line,
    // unlike the other faults.
    const std::vector<Cas> cas = {
        {Element(a) + Element(b), {a, b}},
        {Element(a) + Le32(8) + std::string(8, 'x') + Element(b), {a, b}, 1}, // 8 bytes: not an order, skipped
        {Le32(0) + Element(b) + Le32(3) + "xyz" + Element(a), {b, a}, 2},     // empty and short ones skipped
        {Element(a) + Le32(40) + c, {a}, 1},                                  // runs past the payload
        {Element(b) + Element(a) + "\x01\x02\x03", {b, a}},                   // fewer than 4 bytes left
        {Le32(0xFFFFFFFF) + Element(a), {}, 1},                               // negative length
        {std::string(), {}},
    };
    for (const Cas &k : cas) {
        ordres.clear();
        lignes.clear();
        serveur.Envoyer(CM_ENVOI_ORDRES_MODIFS, k.Charge);
        serveur.Envoyer(CM_FIN_REQUETE); // marks the end of this case
        bool fin = false;
        // It captures the flag of this turn of the loop by reference, so each turn installs its
        // own.
        tcp->OnFinRequete = [&](TCommunicationTcpClient &) { fin = true; };
        ASSERT_TRUE(AttendreQue([&] { return fin; }));
        EXPECT_EQ(ordres, k.Livres);
        EXPECT_EQ(lignes.size(), k.Lignes);
    }
    // The sink writes to a local vector, so the previous one is put back before that vector goes
    // away.
    DefinirPuitsJournal(puits);
    // A single order is handed over whatever its size, but not when empty.
    ordres.clear();
    serveur.Envoyer(CM_ENVOI_ORDRE_MODIF, "");
    // Three bytes would be too short inside a list but pass here. As this order follows the empty
    // one, its arrival also shows that the empty one was passed over.
    serveur.Envoyer(CM_ENVOI_ORDRE_MODIF, "xyz");
    ASSERT_TRUE(AttendreQue([&] { return !ordres.empty(); }));
    Pomper();
    EXPECT_EQ(ordres, (std::vector<std::string>{"xyz"}));
}

TEST_F(LiaisonTcp, RequestsAndRepliesCarryTheirHeaderAndArguments)
{
    struct Requete {
        int32_t Demandeur;
        uint32_t Code, Parametre;
        std::string Arguments;
    };
    std::vector<Requete> requetes;
    std::vector<std::string> reponses;
    tcp->ExecuterRequete = [&](TCommunicationTcp &, int32_t d, uint32_t code, uint32_t p, const uint8_t *a, uint32_t n) {
        requetes.push_back({d, code, p, std::string(reinterpret_cast<const char *>(a), n)});
    };
    tcp->OnReceptionReponseRequete = [&](int32_t, const uint8_t *d, uint32_t n) {
        reponses.emplace_back(reinterpret_cast<const char *>(d), n);
    };
    Connecter();
    Identifier();

    // Wire form: [0..1] 0, code, requester {handle, kind}, parameter, length, arguments.
    const std::string entete = Hex("0000 04000180 03000000 02 0A000000");
    serveur.Envoyer(CM_ENVOI_REQUETE, entete + Le32(2) + "ok");
    // The length announces 3 bytes where 2 follow: the whole request is refused rather than run
    // with shortened arguments.
    serveur.Envoyer(CM_ENVOI_REQUETE, entete + Le32(3) + "ok");      // arguments past the payload
    serveur.Envoyer(CM_ENVOI_REQUETE, entete + Hex("000000"));      // 18 bytes: below the bounds
    // The reply is handed over whole, first byte included. Coming after the two bad requests, it
    // proves that they were read and not executed.
    serveur.Envoyer(CM_REPONSE_REQUETE, Hex("01") + "data");
    ASSERT_TRUE(AttendreQue([&] { return !reponses.empty(); }));
    ASSERT_EQ(requetes.size(), 1u);
    EXPECT_EQ(requetes[0].Demandeur, 3);
    EXPECT_EQ(requetes[0].Code, 0x80010004u);
    EXPECT_EQ(requetes[0].Parametre, 10u);
    EXPECT_EQ(requetes[0].Arguments, "ok");
    EXPECT_EQ(reponses, (std::vector<std::string>{Hex("01") + "data"}));

    EXPECT_TRUE(tcp->EnvoyerRequeteBrute(tcp->AdresseDe(0), 0x80010004u, 10, "args"));
    ASSERT_TRUE(serveur.AttendreMessage(CM_ENVOI_REQUETE));
    // The requester written in the header is the destination itself: AdresseDe(0) stands for the
    // server's handle, so 07000000 and kind 02 appear, then parameter 10 and length 4.
    EXPECT_EQ(serveur.De(CM_ENVOI_REQUETE)[0].Donnees, Hex("0000 04000180 07000000 02 0A000000 04000000") + "args");
}

TEST_F(LiaisonTcp, AnIdleConnectionSendsAKeepAliveEverySixtySecondsAfterTheLastDataReceived)
{
    tcp->KeepAliveVoulu = true;
    Connecter();
    Identifier();
    // One millisecond short of the 60000, to pin the limit from both sides.
    minuteries.Avancer(59999);
    Pomper();
    EXPECT_TRUE(serveur.De(0).empty());
    minuteries.Avancer(1);
    ASSERT_TRUE(serveur.AttendreMessage(0));
    EXPECT_EQ(serveur.De(0)[0].Adresse, (AdresseConnexion{7, GenreConnexionTcp}));
    EXPECT_TRUE(serveur.De(0)[0].Donnees.empty());

    // Data received restart the delay.
    minuteries.Avancer(30000);
    bool recu = false;
    tcp->OnDebutRequete = [&](TCommunicationTcpClient &) { recu = true; };
    serveur.Envoyer(CM_DEBUT_REQUETE);
    ASSERT_TRUE(AttendreQue([&] { return recu; }));
    // This is 89999 ms after the last keep-alive but only 59999 after the last data: a delay that
    // had not restarted would have fired already.
    minuteries.Avancer(59999);
    Pomper();
    EXPECT_EQ(serveur.De(0).size(), 1u);
    minuteries.Avancer(1);
    ASSERT_TRUE(serveur.AttendreMessage(0, 2));

    // Not wanted: never.
    tcp->Desactiver(MDA_Aucun, true);
    tcp->KeepAliveVoulu = false;
    Connecter();
    minuteries.Avancer(600000);
    Pomper();
    // Ten intervals have passed. The server's record covers both connections, so the count stays
    // at the two messages of the first.
    EXPECT_EQ(serveur.De(0).size(), 2u);
}

TEST_F(LiaisonTcp, AWaitEndsOnItsOwnAnswerOnlyAndASecondWaitSendsNothing)
{
    Connecter();
    Identifier();
    // Another answer comes first: the wait goes on until its own.
    serveur.SurMessage = [&](const MessageDecode &m) {
        if (m.Code == CM_LIBERER_MODE_EXCLUSIF) {
            serveur.Envoyer(CM_ENVOI_INFOS_VERSION, std::string(20, '\0'));
            serveur.Envoyer(CM_REPONSE_TRAITEMENT_LONG, "\x05");
        }
    };
    bool second = true;
    // The shot can fire only once an event loop runs, which is the nested loop of the wait below:
    // the second call is thus made while the first is in progress.
    QTimer::singleShot(0, [&] {
        second = tcp->EnvoyerEtAttendre(tcp->AdressePropre(), CM_DEMANDER_LOGIN, "\x01", 0, 0, CM_REPONDRE_LOGIN);
    });
    EXPECT_TRUE(tcp->EnvoyerEtAttendre(tcp->AdressePropre(), CM_LIBERER_MODE_EXCLUSIF, "\x01\x00", 0, 1000,
                                       CM_REPONSE_TRAITEMENT_LONG));
    EXPECT_TRUE(tcp->ReponseArrivee());
    EXPECT_EQ(tcp->ReponseTraitementLong(), 5);
    EXPECT_FALSE(second);
    // Gives a login request sent by mistake the time to arrive before its absence is checked.
    Pomper();
    EXPECT_TRUE(serveur.De(CM_DEMANDER_LOGIN).empty());
}

TEST_F(LiaisonTcp, TheLateAnswerOfAWaitThatTimedOutDoesNotEndTheNextWait)
{
    Connecter();
    Identifier();
    // The first request is answered only after its time-out, just before
    // the answer of the second one.
    int demandes = 0;
    // Nothing answers the first request, so its time-out leaves one answer owed for this code. At
    // the second request, the reply 1 pays that debt without ending the wait, and the reply 2 ends
    // it.
    serveur.SurMessage = [&](const MessageDecode &m) {
        if (m.Code != CM_LIBERER_MODE_EXCLUSIF || ++demandes != 2)
            return;
        serveur.Envoyer(CM_REPONSE_TRAITEMENT_LONG, "\x01"); // owed to the first request
        // The 50 ms are real time, and let the first answer be handled alone. Had it ended the
        // wait, the value read afterwards would be 1.
        QTimer::singleShot(50, [&] { serveur.Envoyer(CM_REPONSE_TRAITEMENT_LONG, "\x02"); });
    };
    // Moves the manual clock from inside the wait, which therefore ends at once instead of after a
    // real second.
    QTimer::singleShot(0, [&] { minuteries.Avancer(1000); });
    EXPECT_FALSE(tcp->EnvoyerEtAttendre(tcp->AdressePropre(), CM_LIBERER_MODE_EXCLUSIF, "\x01\x00", 0, 1000,
                                        CM_REPONSE_TRAITEMENT_LONG));
    EXPECT_TRUE(tcp->EnvoyerEtAttendre(tcp->AdressePropre(), CM_LIBERER_MODE_EXCLUSIF, "\x01\x00", 0, 0,
                                       CM_REPONSE_TRAITEMENT_LONG));
    EXPECT_EQ(tcp->ReponseTraitementLong(), 2);

    // A signal of another code, or with no wait in progress, changes nothing.
    tcp->SignalerReponse(CM_REPONSE_TRAITEMENT_LONG);
    EXPECT_EQ(tcp->CodeReponseAttendue(), 0u);
    EXPECT_TRUE(tcp->ReponseOk());
}

TEST_F(LiaisonTcp, AHandlerThatWaitsGetsTheAnswerThatFollowsItsMessage)
{
    Connecter();
    Identifier();
    serveur.SurMessage = [&](const MessageDecode &m) {
        if (m.Code == CM_DEMANDER_STREAM)
            serveur.Envoyer(CM_ENVOI_INFOS_VERSION, std::string(20, '\0'));
    };
    std::vector<std::string> ordre;
    bool reponse = false;
    tcp->OnDebutRequete = [&](TCommunicationTcpClient &) {
        ordre.push_back("debut");
        // The wait starts inside the handler of a message, while the pass over the buffer that
        // called it is unfinished.
        reponse = tcp->EnvoyerEtAttendre(tcp->AdressePropre(), CM_DEMANDER_STREAM, "\x00", 0, 0,
                                         CM_ENVOI_INFOS_VERSION);
        ordre.push_back("repondu");
    };
    tcp->OnFinRequete = [&](TCommunicationTcpClient &) { ordre.push_back("fin"); };
    // The end of the request comes with the start, before the answer.
    serveur.EnvoyerOctets(aide_reseau::Trame(serveur.Cryptage(), serveur.Etat, CM_DEBUT_REQUETE, {}, {7, 2}) +
                          aide_reseau::Trame(serveur.Cryptage(), serveur.Etat, CM_FIN_REQUETE, {}, {7, 2}));
    ASSERT_TRUE(AttendreQue([&] { return ordre.size() == 3; }));
    EXPECT_TRUE(reponse);
    // Messages already received are handled inside the wait, in order.
    EXPECT_EQ(ordre, (std::vector<std::string>{"debut", "fin", "repondu"}));
}

TEST_F(LiaisonTcp, AWaitEndsInFailureOnItsTimeOutOrTheLossOfTheLink)
{
    Connecter();
    Identifier();
    QTimer::singleShot(0, [&] { minuteries.Avancer(180000); });
    EXPECT_FALSE(tcp->EnvoyerEtAttendre(tcp->AdressePropre(), CM_DEMANDER_LOGIN, "\x01", 0, 180000, CM_REPONDRE_LOGIN));
    EXPECT_TRUE(tcp->ReponseArrivee());
    // A time-out ends the wait only; the link stays up and serves the next request.
    EXPECT_TRUE(tcp->Actif());

    // Without a time-out, the loss of the link ends the wait.
    serveur.SurMessage = [&](const MessageDecode &m) {
        if (m.Code == CM_DEMANDER_LOGIN)
            serveur.Fermer();
    };
    journal.clear();
    EXPECT_FALSE(tcp->EnvoyerEtAttendre(tcp->AdressePropre(), CM_DEMANDER_LOGIN, "\x01", 0, 0, CM_REPONDRE_LOGIN));
    EXPECT_FALSE(tcp->Actif());
    ASSERT_TRUE(AttendreQue([&] { return journal.size() == 2; }));
    // The disconnection is still told with handle 7: the handle is not forgotten before that
    // event.
    EXPECT_EQ(journal, (std::vector<std::string>{"desactivation", "deconnexion 7"}));

    // Nothing to send to: the wait does not even start.
    EXPECT_FALSE(tcp->EnvoyerEtAttendre(tcp->AdressePropre(), CM_DEMANDER_LOGIN, "\x01", 0, 0, CM_REPONDRE_LOGIN));
}

TEST_F(LiaisonTcp, AWaitWhoseEndpointIsDestroyedEndsInFailureWithoutTouchingIt)
{
    Connecter();
    Identifier();
    // A handler run inside the wait frees the endpoint (the program closing
    // while a request waits); its time-out must not fire on the freed object.
    QTimer::singleShot(0, [&] { tcp.reset(); });
    EXPECT_FALSE(tcp->EnvoyerEtAttendre(tcp->AdressePropre(), CM_DEMANDER_LOGIN, "\x01", 0, 5000, CM_REPONDRE_LOGIN));
    EXPECT_EQ(tcp, nullptr);
    // Goes past the 5000 ms of the wait, so that a timer left armed would fire now.
    minuteries.Avancer(10000);
    Pomper();
}

TEST_F(LiaisonTcp, AConnectionThatHangsEndsAfterFifteenSeconds)
{
    // Connecter is not used here: it would run the event loop and let the connection be seen
    // before the delay expires.
    ASSERT_TRUE(tcp->Activer());
    minuteries.Avancer(14999);
    EXPECT_TRUE(tcp->Actif());
    minuteries.Avancer(1); // before the connection is even seen
    EXPECT_FALSE(tcp->Actif());
    EXPECT_EQ(tcp->EchecConnexion(), ETIMEDOUT) << "told as no answer";
    Pomper(100);
    EXPECT_EQ(journal[0], "activation");
    EXPECT_EQ(journal[1], "desactivation");
    // rfind at position 0 tests the prefix, so an entry "deconnexion" does not count as a
    // connection.
    for (const std::string &e : journal)
        EXPECT_NE(e.rfind("connexion", 0), 0u) << e;

    // Once connected, the delay is over.
    journal.clear();
    Connecter();
    EXPECT_EQ(tcp->EchecConnexion(), 0);
    // Well beyond the 15000 ms: the delay must have been stopped by the connection, not merely
    // outrun.
    minuteries.Avancer(100000);
    EXPECT_TRUE(tcp->Actif());
    EXPECT_EQ(tcp->EchecConnexion(), 0);
}

TEST_F(LiaisonTcp, SocketErrorsShowAShortMessageUnlessTheApplicationTakesThem)
{
    std::vector<DemandeMessage> messages;
    // The sink answers with the default result of the buttons, so no one has to close a message
    // while the test runs.
    PuitsMessages ancien = DefinirPuitsMessages([&](const DemandeMessage &d) {
        messages.push_back(d);
        return ResultatParDefaut(d.Boutons);
    });
    const aide_reseau::PortSansEcoute ferme;
    ASSERT_NE(ferme.Port(), 0);
    tcp->PortDistant = ferme.Texte();
    ASSERT_TRUE(tcp->Activer());
    ASSERT_TRUE(AttendreQue([&] { return !messages.empty(); }));
    EXPECT_EQ(messages[0].DelaiMs, 5000);
    EXPECT_EQ(tcp->CodeErreur(), ECONNREFUSED);
    EXPECT_EQ(tcp->EchecConnexion(), ECONNREFUSED);
    EXPECT_FALSE(tcp->Actif()); // the attempt is over at once
    EXPECT_EQ(journal.back(), "desactivation");

    std::vector<std::pair<int, int>> erreurs;
    tcp->SurErreurSocket = [&](TCommunicationTcp &, int genre, int code) { erreurs.emplace_back(genre, code); };
    ASSERT_TRUE(tcp->Activer());
    ASSERT_TRUE(AttendreQue([&] { return !erreurs.empty(); }));
    EXPECT_EQ(erreurs[0], std::make_pair(static_cast<int>(ErreurConnexion), ECONNREFUSED));
    // The count has not moved since the first failure: an assigned handler replaces the endpoint's
    // own message.
    EXPECT_EQ(messages.size(), 1u);
    DefinirPuitsMessages(ancien);

    // A resolution error: activation fails.
    tcp->Desactiver(MDA_Aucun, true);
    tcp->AdresseDistante = "";
    EXPECT_FALSE(tcp->Activer());
    EXPECT_FALSE(tcp->Actif());
}

TEST_F(LiaisonTcp, SealedBothWaysOnceAKeyIsGivenAndPlainAgainAfterDeactivation)
{
    Connecter();
    Identifier();
    tcp->Scellement().DefinirCleSession("0123456789ABCDEF");
    serveur.Etat.DefinirCleSession("0123456789ABCDEF");
    std::vector<uint32_t> recus;
    tcp->OnDebutRequete = [&](TCommunicationTcpClient &) { recus.push_back(CM_DEBUT_REQUETE); };
    serveur.Envoyer(CM_DEBUT_REQUETE);
    EXPECT_TRUE(tcp->EnvoyerMessage(tcp->AdressePropre(), CM_DEMANDER_LOGIN, "\x02"));
    ASSERT_TRUE(serveur.AttendreMessage(CM_DEMANDER_LOGIN)); // the server opens it with the key
    ASSERT_TRUE(AttendreQue([&] { return recus.size() == 1; }));

    // A sealed frame has come: plain frames are now dropped, and journalled
    // once for the connection; sealed ones are still obeyed.
    std::vector<std::string> lignes;
    const PuitsJournal puits = DefinirPuitsJournal([&](const std::string &l) { lignes.push_back(l); });
    // A state that was given no key, so the frame built with it is plain although the server now
    // seals.
    EtatScellement clair;
    const std::string enClair = aide_reseau::Trame(serveur.Cryptage(), clair, CM_DEBUT_REQUETE, {}, {7, 2});
    serveur.EnvoyerOctets(enClair + enClair);
    // Sealed and sent after the two plain frames: the count going from 1 to 2, not to 4, shows
    // that both were dropped and that the link still works.
    serveur.Envoyer(CM_DEBUT_REQUETE);
    ASSERT_TRUE(AttendreQue([&] { return recus.size() >= 2; }));
    Pomper();
    EXPECT_EQ(recus.size(), 2u);
    ASSERT_EQ(lignes.size(), 1u);
    EXPECT_NE(lignes[0].find("CM_DEBUT_REQUETE"), std::string::npos) << lignes[0];
    // The bytes are Latin-1. The literal is cut before the last e because a hexadecimal escape
    // takes all the hexadecimal digits that follow, and e is one.
    EXPECT_NE(lignes[0].find("apr\xE8s une trame scell\xE9" "e"), std::string::npos) << lignes[0];
    DefinirPuitsJournal(puits);

    // Deactivation tells the server (still sealed), then the state is plain.
    EXPECT_TRUE(tcp->Desactiver(MDA_Silencieux, false));
    ASSERT_TRUE(serveur.AttendreMessage(CM_DECONNEXION));
    // 16 bytes in all: the cause in the first one, the rest zero, including the 8-byte parameter
    // at offset 8.
    EXPECT_EQ(serveur.De(CM_DECONNEXION)[0].Donnees, Hex("01") + std::string(15, '\0'));
    EXPECT_EQ(tcp->Scellement().ModeEnvoi, ModeEnClair);
    EXPECT_EQ(tcp->Scellement().ModeReception, ModeEnClair);
}

TEST_F(LiaisonTcp, TheDisconnectionMessageStopsTheReadingOfWhatFollows)
{
    std::vector<std::string> evenements;
    tcp->OnDeconnexionApplicatif = [&](TCommunicationTcp &, int32_t c, uint8_t cause, double p) {
        // The parameter is multiplied back by 24 to give a whole number: 1/24 becomes 1. In
        // "deconnexion 7 7 1" the first 7 is the handle, the second the cause.
        evenements.push_back("deconnexion " + std::to_string(c) + " " + std::to_string(cause) + " " +
                             std::to_string(static_cast<int>(p * 24)));
    };
    tcp->OnDebutRequete = [&](TCommunicationTcpClient &) { evenements.push_back("debut"); };
    Connecter();
    Identifier();
    EcrivainOctets d(16);
    d.U8A(0, MDA_AdresseIpBlacklistee);
    d.F64A(8, 1.0 / 24);
    serveur.EnvoyerOctets(aide_reseau::Trame(serveur.Cryptage(), serveur.Etat, CM_DECONNEXION, d.Octets(), {7, 2}) +
                          aide_reseau::Trame(serveur.Cryptage(), serveur.Etat, CM_DEBUT_REQUETE, {}, {7, 2}));
    ASSERT_TRUE(AttendreQue([&] { return !evenements.empty(); }));
    Pomper();
    EXPECT_EQ(evenements, (std::vector<std::string>{"deconnexion 7 7 1"}));
    // The start message was kept in the buffer, not thrown away. The new data set the reading
    // going again, and the start is handled before this end, which has no handler here.
    serveur.Envoyer(CM_FIN_REQUETE); // more data: the rest is read
    ASSERT_TRUE(AttendreQue([&] { return evenements.size() == 2; }));
    EXPECT_EQ(evenements[1], "debut");
}

// A link given up is reset: no disconnection message goes out (it would
// only follow what the peer has not taken), the deactivation event runs once
// the connection is ended, and the peer is cut at once. So is a link ended
// for another reason while a request waits for its reply.
TEST_F(LiaisonTcp, ALinkGivenUpIsResetWithoutADisconnectionMessage)
{
    int reponses = 0;
    tcp->OnReceptionReponseRequete = [&](int32_t, const uint8_t *, uint32_t) { ++reponses; };
    Connecter();
    Identifier();
    journal.clear();
    bool terminee = false;
    // Replaces the fixture's handler to look at the socket at the very moment of the event, since
    // a check made after Rompre returns could not tell the order.
    tcp->SurDesactivation = [&](TCommunicationIp &) {
        terminee = !tcp->Socket().Valide();
        journal.push_back("desactivation");
    };
    EXPECT_TRUE(tcp->Rompre());
    EXPECT_FALSE(tcp->Actif());
    EXPECT_TRUE(terminee) << "the connection is ended before the event";
    ASSERT_TRUE(AttendreQue([&] { return !serveur.Connecte(); }));
    Pomper();
    // No "deconnexion" entry: giving the link up raises the deactivation event alone, unlike a
    // loss caused by the peer.
    EXPECT_EQ(journal, (std::vector<std::string>{"desactivation"}));
    EXPECT_TRUE(serveur.De(CM_DECONNEXION).empty());
    EXPECT_FALSE(tcp->Rompre()) << "not active any more";

    // Made again, it works as before.
    ASSERT_TRUE(tcp->Activer());
    ASSERT_TRUE(serveur.AttendreConnexion());
    ASSERT_TRUE(AttendreQue([&] { return tcp->Socket().Connecte(); }));
    Identifier();

    // Ended otherwise (the operator's disconnection) while a request waits
    // for its reply: reset too. Once the reply came, a plain end with its
    // disconnection message.
    ASSERT_TRUE(tcp->EnvoyerRequeteBrute(tcp->AdressePropre(), 0x80270100, 0, "x"));
    ASSERT_TRUE(serveur.AttendreMessage(CM_ENVOI_REQUETE));
    // The same call as in the last part below; only the request still without a reply turns it
    // into a reset.
    EXPECT_TRUE(tcp->Desactiver(MDA_Silencieux, false));
    ASSERT_TRUE(AttendreQue([&] { return !serveur.Connecte(); }));
    Pomper();
    EXPECT_TRUE(serveur.De(CM_DECONNEXION).empty());

    ASSERT_TRUE(tcp->Activer());
    ASSERT_TRUE(serveur.AttendreConnexion());
    ASSERT_TRUE(AttendreQue([&] { return tcp->Socket().Connecte(); }));
    Identifier();
    ASSERT_TRUE(tcp->EnvoyerRequeteBrute(tcp->AdressePropre(), 0x80270100, 0, "x"));
    serveur.Envoyer(CM_REPONSE_REQUETE, "\x01");
    // The reply must have been handled by the endpoint, not just sent by the server, before the
    // link is ended: until then the request still counts as waiting and the end would be a reset.
    ASSERT_TRUE(AttendreQue([&] { return !serveur.De(CM_ENVOI_REQUETE).empty() && reponses > 0; }));
    EXPECT_TRUE(tcp->Desactiver(MDA_Silencieux, false));
    EXPECT_TRUE(serveur.AttendreMessage(CM_DECONNEXION));
}

} // namespace
