// The client component of the link against the simulated main server, in
// process on 127.0.0.1: discovery, connection, login, users and groups,
// streams, orders collected and replayed, exclusive use, version refusal and
// the loss of the link. The server checks everything the client sends; no
// scenario may leave a protocol fault.
#include "tools/ServeurSimule.h"

#include "tools/RelaisTcp.h"

#include "foundation/Messages.h"
#include "foundation/Minuteries.h"
#include "foundation/Utilisateurs.h"
#include "link/AideTestsLiaison.h"
#include "link/AideTestsReseau.h"
#include "link/VclClient.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

using aide_reseau::AttendreQue;
using aide_reseau::Pomper;

namespace {

// The four values that SurReponseLogin delivers, in its order, held as one object so that a test
// can compare a whole reply at once.
struct ReponseLogin {
    int32_t Connexion, Identifiant;
    uint8_t Statut, Resultat;
    bool operator==(const ReponseLogin &) const = default;
};

// The server most scenarios start from. The first three numbers of the default version agree with
// the 7.0.2 that SetUp gives the program; a test of version refusal passes another one. The user
// DUP is copied from SPR and then sets again each field that SPR set, so a field added to SPR
// alone would reach DUP too.
OptionsServeurSimule Options(TypeVersion version = TypeVersion{"", 7, 0, 2, 12})
{
    OptionsServeurSimule o;
    o.NomServeur = "Coll\xE8ge des Tilleuls";
    o.NomHote = "serveur-vie-scolaire";
    o.Version = version;
    o.Graine = 1234;
    GroupeSimule admin;
    admin.Nom = "Administration";
    admin.Genre = 1;
    GroupeSimule profs;
    profs.Nom = "Professeurs";
    o.Groupes = {admin, profs};
    UtilisateurSimule spr;
    spr.Code = "SPR";
    spr.MotDePasse1 = "clef-spr";
    spr.NomConnexion = "Superviseur";
    spr.MotDePasse2 = "secret-spr";
    spr.Groupe = 1;
    spr.Libelle = "Superviseur";
    spr.Nom = "Superviseur";
    UtilisateurSimule prof = spr;
    prof.Code = "DUP";
    prof.MotDePasse1 = "m1";
    prof.NomConnexion = "Dupont";
    prof.MotDePasse2 = "m2";
    // This is the identifier an accepted login of DUP brings back, checked in the login test.
    prof.IdentifiantEtendu = 42;
    prof.Groupe = 2;
    prof.Libelle = "Professeur";
    prof.Nom = "Dupont Jeanne";
    prof.ConsultationSeule = true;
    o.Utilisateurs = {spr, prof};
    return o;
}

// A zlib stream of exactly n bytes (stored blocks; n >= 11).
std::string ZlibDeTaille(size_t n)
{
    // The 11 bytes taken off are what zlib adds around one stored block: 2 of header, 5 for the
    // block's own header and 4 of checksum. So n = 4096 needs 4085 letters and n = 4097 needs
    // 4086. One block is enough up to 65535 bytes of content; beyond that the sum would change.
    std::string contenu(n - 11, '\0');
    for (size_t i = 0; i < contenu.size(); ++i)
        contenu[i] = static_cast<char>('a' + i % 26);
    return aide_liaison::ZlibStocke(contenu);
}

// Gives each test its own server, client and records of what the client reports. The helpers are
// called in the order Demarrer, Connecter, Loguer, since each needs what the one before has set
// up. Members are destroyed in the reverse order of their declaration, so garde goes before
// minuteries, and minuteries before the horloge it is built from; keep that order when adding
// members.
struct Liaison : ::testing::Test {
    // Manual timers, for the tests that install them (they outlive the client).
    HorlogeManuelle horloge;
    MinuteriesManuelles minuteries{horloge};
    std::optional<GardeMinuteries> garde;
    TServeurSimule serveur;
    std::unique_ptr<TIeClient> client;
    std::vector<ReponseLogin> reponses;
    std::vector<std::string> messages;
    PuitsMessages puitsPrecedent;

    void SetUp() override
    {
        RemplirVersionProgramme(VersionProgramme); // 7.0.2
        // A message raised by the client is recorded and answered at once with the default for its
        // buttons, so no test waits for a person. The sink it replaces is kept for TearDown,
        // because the new one captures this fixture and must not outlive it.
        puitsPrecedent = DefinirPuitsMessages([this](const DemandeMessage &d) {
            messages.push_back(d.Texte);
            return ResultatParDefaut(d.Boutons);
        });
    }
    void TearDown() override
    {
        // The client goes first, while the recording sink is still in place and before the
        // server's list of faults is read. Each fault left in that list fails the test, so a
        // scenario that provokes one on purpose has to call ViderDefauts before it ends.
        client.reset();
        for (const DefautProtocole &d : serveur.Defauts())
            ADD_FAILURE() << "protocol fault seen by the server: " << d.Description;
        DefinirPuitsMessages(puitsPrecedent);
    }

    void Demarrer(const OptionsServeurSimule &options = Options())
    {
        std::string erreur;
        ASSERT_TRUE(serveur.Demarrer(options, &erreur)) << erreur;
        client = std::make_unique<TIeClient>();
        client->Udp().AdresseDiffusion = "127.0.0.1";
        // The port is asked of the running server, which is why the client is set up only after
        // serveur.Demarrer has succeeded.
        client->DefinirPortUdpServeur(std::to_string(serveur.PortUdp()));
        client->SurReponseLogin = [this](int32_t c, int32_t i, uint8_t s, uint8_t r) {
            reponses.push_back({c, i, s, r});
        };
    }
    // To the server, or through a relay listening on `port`.
    void Connecter(uint16_t port = 0)
    {
        bool host = false;
        client->SurReceptionHostServeur = [&](TCommunicationIp &, const EnregistrementServeurPresent &) { host = true; };
        ASSERT_TRUE(client->ConnecterServeur("127.0.0.1", std::to_string(port != 0 ? port : serveur.PortTcp()),
                                             serveur.Options().Version));
        // A true return from ConnecterServeur is not taken as the end of the connection: the
        // helper waits until the server's host record has come in over it.
        ASSERT_TRUE(AttendreQue([&] { return host; }));
        // The callback refers to the local variable host, so it must not stay installed once this
        // function returns. A test that had set its own SurReceptionHostServeur has to set it
        // again after Connecter.
        client->SurReceptionHostServeur = nullptr;
    }
    void Loguer(const char *code, const char *mdp1, const char *nom, const char *mdp2)
    {
        // Waits for one reply more than before, accepted or refused, so that a test can log in
        // several times on the same connection and then look at the last reply.
        const size_t avant = reponses.size();
        client->MemoriserIdentite(client->NumeroConnexionServeur(), code, mdp1, nom, mdp2);
        ASSERT_TRUE(AttendreQue([&] { return reponses.size() > avant; }));
    }
};

TEST_F(Liaison, DiscoveryFindsTheServerAndForgetsItTwentySecondsAfterItFallsSilent)
{
    // Installed before Demarrer, so that the client is made with the manual timers already in
    // place. From here timer time moves only through Avancer, while the datagrams still travel in
    // real time and need AttendreQue or Pomper.
    garde.emplace(&minuteries);
    Demarrer();
    std::vector<EnregistrementServeurPresent> hosts;
    client->SurReceptionHostServeur = [&](TCommunicationIp &, const EnregistrementServeurPresent &e) {
        hosts.push_back(e);
    };
    ASSERT_TRUE(client->Activer(CommunicationUdp));
    ASSERT_TRUE(AttendreQue([&] { return !hosts.empty(); }));
    ASSERT_EQ(client->Udp().NombreServeursPresents(), 1u);
    const EnregistrementServeurPresent &e = *client->Udp().ServeurPresent(0);
    EXPECT_EQ(e.NomServeur, "Coll\xE8ge des Tilleuls");
    EXPECT_EQ(e.NomHost, "serveur-vie-scolaire");
    EXPECT_EQ(e.Port, serveur.PortTcp());
    EXPECT_EQ(e.Version.Numero3, 2);
    EXPECT_EQ(e.Pair.Port, serveur.PortUdp());

    // A presence query, answered: the server's 20 seconds start again now.
    const size_t demandes = serveur.NombreRecus(CM_DEMANDER_PRESENCE);
    // The count was taken before the clock moves, so the wait below is for the query that these 5
    // seconds bring and not for an earlier one.
    minuteries.Avancer(5000);
    ASSERT_TRUE(AttendreQue([&] { return serveur.NombreRecus(CM_DEMANDER_PRESENCE) > demandes; }));
    // Leaves the answer time to reach the client before the server is silenced; if it were lost,
    // the 20 seconds would count from an older answer.
    Pomper(100);
    serveur.DefinirUdpMuet(true);
    minuteries.Avancer(19999); // three more queries, unanswered
    Pomper(100);
    EXPECT_EQ(client->Udp().NombreServeursPresents(), 1u);
    // The limit is exact: at 19999 ms of silence the server is still listed, and the next
    // millisecond, the 20000th, removes it.
    minuteries.Avancer(1);
    EXPECT_EQ(client->Udp().NombreServeursPresents(), 0u);
    client->Desactiver(CommunicationUdp);
}

TEST_F(Liaison, ConnectsLogsInAndReceivesTheUsersAndGroups)
{
    Demarrer();
    std::vector<std::string> evenements;
    client->SurConnexionServeur = [&](TCommunicationTcp &, int32_t, int32_t) { evenements.push_back("connexion"); };
    client->SurPostModificationUtilisateurs = [&] { evenements.push_back("utilisateurs"); };
    ASSERT_TRUE(client->Activer(CommunicationUdp));
    Connecter();
    EXPECT_FALSE(client->Udp().Actif()); // discovery ends with the connection
    EXPECT_EQ(client->NumeroConnexionServeur(), 1);

    // The right to modify is asked for, but DUP is a view-only user.
    client->ModeConnexionDemande = DemandeModif;
    Loguer("DUP", "m1", "Dupont", "m2");
    // Connection 1 and identifier 42 come back with LoginOk, and the status is AutoriseConsult in
    // spite of DemandeModif. A login can thus succeed with less than was asked.
    EXPECT_EQ(reponses[0], (ReponseLogin{1, 42, AutoriseConsult, LoginOk}));
    // The users arrive separately from the login reply that Loguer waits for, so their event needs
    // a wait of its own before the tables are read.
    ASSERT_TRUE(AttendreQue([&] { return evenements.size() == 2; }));
    EXPECT_EQ(evenements, (std::vector<std::string>{"connexion", "utilisateurs"}));
    EXPECT_EQ(serveur.ConnexionsLoguees(), std::vector<int32_t>{1});
    EXPECT_EQ(TableGroupesUtilisateurs.Nombre(), 2u);
    ASSERT_EQ(TableUtilisateurs.Nombre(), 2u);
    // The code is stored as DUP, so the search has to ignore case. It also has to leave the record
    // it finds as Courant, which the next three checks read.
    ASSERT_TRUE(ChercherUtilisateurParCode("dup"));
    EXPECT_EQ(LireChaineCourte(TableUtilisateurs.Courant().Nom, 30), "Dupont Jeanne");
    EXPECT_EQ(TableUtilisateurs.Courant().Groupe, 2u);
    EXPECT_NE(TableUtilisateurs.Courant().ConsultationSeule, 0);

    // Once logged in, everything is sealed; the server saw no fault.
    EXPECT_EQ(client->Tcp().Scellement().ModeEnvoi, ModeScelle);
    // Both sides announce a change of users. After the next event the table must still hold two
    // users: a list received again replaces the old one and is not added to it.
    client->SignalerUtilisateursModifies();
    serveur.SignalerUtilisateursModifies();
    ASSERT_TRUE(AttendreQue([&] { return evenements.size() == 3; }));
    EXPECT_EQ(TableUtilisateurs.Nombre(), 2u);
}

TEST_F(Liaison, AWrongPasswordAndAnUnknownUserAreRefused)
{
    Demarrer();
    Connecter();
    Loguer("DUP", "m1", "Dupont", "faux");
    // A refused login keeps the connection number, 1, but carries identifier 0, where an accepted
    // DUP would get 42.
    EXPECT_EQ(reponses.back(), (ReponseLogin{1, 0, NonAutorise, MotDePasseIncorrect}));
    Loguer("ZZZ", "m1", "Personne", "m2");
    EXPECT_EQ(reponses.back(), (ReponseLogin{1, 0, NonAutorise, LoginInconnu}));
    EXPECT_TRUE(serveur.ConnexionsLoguees().empty());
    // The same connection still logs in.
    Loguer("SPR", "clef-spr", "Superviseur", "secret-spr");
    EXPECT_EQ(reponses.back().Resultat, LoginOk);
    EXPECT_EQ(reponses.size(), 3u);
}

// Blocks hold 4096 bytes, and one request goes out even for an empty stream: 0 bytes ask once,
// 4096 once, and 4097 twice, the second time for a single byte.
TEST_F(Liaison, StreamsOf0And4096And4097BytesAskOneOneAndTwoBlocks)
{
    Demarrer();
    Connecter();
    Loguer("SPR", "clef-spr", "Superviseur", "secret-spr");
    std::vector<std::string> lus;
    client->SurLireStream = [&](TFlux &flux, uint8_t, const std::string &) {
        std::string octets(static_cast<size_t>(flux.Taille()), '\0');
        flux.Lire(octets.data(), flux.Taille());
        lus.push_back(octets);
        return true;
    };
    struct Cas {
        size_t Taille;
        size_t Blocs;
    };
    for (const Cas &c : {Cas{0, 1}, Cas{4096, 1}, Cas{4097, 2}}) {
        const std::string flux = c.Taille == 0 ? std::string() : ZlibDeTaille(c.Taille);
        ASSERT_EQ(flux.size(), c.Taille);
        serveur.DefinirStream(2, flux, false);
        const size_t avant = serveur.NombreRecus(CM_DEMANDER_STREAM_SUIVANT);
        const size_t lecturesAvant = lus.size();
        client->DemanderStream(2);
        ASSERT_TRUE(AttendreQue([&] { return lus.size() > lecturesAvant; })) << c.Taille;
        EXPECT_EQ(serveur.NombreRecus(CM_DEMANDER_STREAM_SUIVANT) - avant, c.Blocs) << c.Taille;
        // The callback reads the inflated content, not the bytes sent: the streams of 4096 and
        // 4097 bytes give 4085 and 4086 letters, and the empty one gives nothing.
        EXPECT_EQ(lus.back().size(), c.Taille == 0 ? 0 : c.Taille - 11) << c.Taille;
    }
    // One acknowledgement for each of the three streams, the empty one included. It is waited for
    // because the callback can run before the server has received it.
    ASSERT_TRUE(AttendreQue([&] { return serveur.NombreRecus(CM_STREAM_BIEN_RECU) == 3; }));

    // A stream the server refuses.
    std::vector<uint8_t> refus;
    client->SurStreamRefuse = [&](uint8_t g) { refus.push_back(g); };
    serveur.RefuserStream(3);
    client->DemanderStream(3);
    ASSERT_TRUE(AttendreQue([&] { return !refus.empty(); }));
    EXPECT_EQ(refus[0], 3);
}

TEST_F(Liaison, AnOrderThatArrivesWhileTheBaseIsCollectedIsReplayedAfterTheUserInformation)
{
    Demarrer();
    Connecter();
    Loguer("SPR", "clef-spr", "Superviseur", "secret-spr");
    std::vector<std::string> ordres, lectures;
    client->TraiterOrdreModif = [&](const uint8_t *o, uint32_t n) {
        ordres.emplace_back(reinterpret_cast<const char *>(o), n);
    };
    OrdreSimule ordre;
    ordre.Genre = 1;
    ordre.NumeroRegistre = 12;
    // The start of the fourth record when each one is 40 bytes long.
    ordre.Position = 3 * 40;
    ordre.Enregistrement = std::string(40, 'r');
    // The order is sent from inside the progress report at position 0, so it reaches the client
    // after the base has begun and before it is complete.
    client->SurProgressionStream = [&](uint8_t genre, int32_t position, int32_t) {
        if (genre == StreamBase && position == 0)
            serveur.EnvoyerOrdre(ordre); // while the base is being received
    };
    client->SurLireStream = [&](TFlux &, uint8_t genre, const std::string &) {
        lectures.push_back(genre == StreamBase ? "base" : "infos");
        // The user information is asked for as soon as the base is read. The orders collected
        // meanwhile are replayed after this second stream, which is when collecting must have
        // ended.
        if (genre == StreamBase)
            client->DemanderStream(StreamInfosUtilisateur);
        return true;
    };
    client->DemanderStream(StreamBase);
    ASSERT_TRUE(AttendreQue([&] { return lectures.size() == 2; }));
    EXPECT_EQ(lectures, (std::vector<std::string>{"base", "infos"}));
    ASSERT_EQ(ordres.size(), 2u); // on arrival, then in the replay
    EXPECT_EQ(ordres[0], ordres[1]);
    // An order is 9 bytes of heading, that is 1 for its kind, 4 for the register number and 4 for
    // the position, followed by the record of 40.
    EXPECT_EQ(ordres[0].size(), 9u + 40u);
    EXPECT_FALSE(client->CollecteOrdres());

    // Afterwards an order is handed over once.
    serveur.EnvoyerOrdres({ordre, ordre});
    ASSERT_TRUE(AttendreQue([&] { return ordres.size() == 4; }));
    // Two orders bring the count from 2 to 4. The extra time lets a replay show itself, since a
    // fifth entry would arrive after the wait above has ended.
    Pomper(100);
    EXPECT_EQ(ordres.size(), 4u);
}

TEST_F(Liaison, ExclusiveUseIsHeldOnlyAfterThisProgramsOwnRequestIsGranted)
{
    Demarrer();
    Connecter();
    Loguer("SPR", "clef-spr", "Superviseur", "secret-spr");
    // Another client's exclusive use changes nothing here.
    AnnonceModeExclusif autre;
    autre.Exclusif = true;
    autre.Valide = true;
    autre.Demandeur = 99;
    autre.InfosDemandeur = "autre poste";
    serveur.AnnoncerModeExclusif(autre);
    // The announcement should cause nothing that could be waited for, so the test lets 100 ms pass
    // before it looks.
    Pomper(100);
    EXPECT_TRUE(client->ModificationsViaServeur());

    std::vector<bool> accords;
    client->SurReponseDemandeModeExclusif = [&](bool a) { accords.push_back(a); };
    client->DemanderModeExclusif(AE_ChangementManuelMode, "poste web");
    ASSERT_TRUE(AttendreQue([&] { return !accords.empty(); }));
    EXPECT_TRUE(accords[0]);
    EXPECT_EQ(serveur.DetenteurModeExclusif(), 1);
    // ModificationsViaServeur turns false only now: it stayed true while connection 99 was
    // announced as the holder, and it is true again after the release below.
    EXPECT_FALSE(client->ModificationsViaServeur());

    // Nothing is waited for after this call: when it returns true, the server must already have
    // counted the message and set its holder back to 0.
    EXPECT_TRUE(client->LibererModeExclusif(0, AE_ChangementManuelMode, true));
    EXPECT_EQ(serveur.NombreRecus(CM_LIBERER_MODE_EXCLUSIF), 1u);
    EXPECT_EQ(serveur.DetenteurModeExclusif(), 0);
    EXPECT_TRUE(client->ModificationsViaServeur());
}

TEST_F(Liaison, AServerOfVersion703IsRefusedWithoutConnecting)
{
    // The server says 7.0.3 where the program is 7.0.2. Discovery still reports it, and the
    // refusal comes from ConnecterServeur, which is given the version found by discovery.
    Demarrer(Options(TypeVersion{"", 7, 0, 3, 0}));
    std::vector<EnregistrementServeurPresent> hosts;
    client->SurReceptionHostServeur = [&](TCommunicationIp &, const EnregistrementServeurPresent &e) {
        hosts.push_back(e);
    };
    ASSERT_TRUE(client->Activer(CommunicationUdp));
    ASSERT_TRUE(AttendreQue([&] { return !hosts.empty(); }));
    EXPECT_FALSE(client->ConnecterServeur("127.0.0.1", std::to_string(hosts[0].Port), hosts[0].Version));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("7.0.3"), std::string::npos);
    // Leaves time for a connection opened by mistake to appear at the server, so that the empty
    // list below means something.
    Pomper(200);
    EXPECT_TRUE(serveur.Connexions().empty());
    EXPECT_FALSE(client->Tcp().Actif());
}

TEST_F(Liaison, LosingTheLinkReleasesAWait)
{
    Demarrer();
    Connecter();
    Loguer("SPR", "clef-spr", "Superviseur", "secret-spr");
    std::vector<std::string> evenements;
    client->SurDesactivationTcp = [&](TCommunicationIp &) { evenements.push_back("desactivation"); };
    client->SurDeconnexionServeur = [&](TCommunicationTcp &, int32_t, int32_t) { evenements.push_back("deconnexion"); };
    // With no reply to come, the request below can end only through the loss of the link or a
    // time-out.
    serveur.RepondreAuxRequetes(false);
    // EnvoyerEtAttendre keeps hold of the test until it returns, so the cut has to come from the
    // server's own signal, raised while the wait is running.
    QObject::connect(&serveur, &TServeurSimule::messageRecu, &serveur, [&](int, quint32 code, const QByteArray &) {
        if (code == CM_ENVOI_REQUETE)
            serveur.CouperConnexion();
    });
    TCommunicationTcpClient &tcp = client->Tcp();
    const bool ok = tcp.EnvoyerEtAttendre(tcp.AdressePropre(), CM_ENVOI_REQUETE,
                                          EncoderRequete(0x80010004u, tcp.AdressePropre(), 0, "args"), 0, 0,
                                          CM_REPONSE_REQUETE);
    EXPECT_FALSE(ok);
    // The link is already inactive when the wait returns, but the two events may come later, hence
    // the wait for both. Their order is part of what is checked: the deactivation first, then the
    // disconnection.
    EXPECT_FALSE(tcp.Actif());
    ASSERT_TRUE(AttendreQue([&] { return evenements.size() == 2; }));
    EXPECT_EQ(evenements, (std::vector<std::string>{"desactivation", "deconnexion"}));
}

// The other side ends the link (an end, FIN, as the main server closing or
// a path between that ends the connection towards the program: the relay
// here) while a request sent on it waits for its reply, held on the way:
// the program ends its side by a reset, so that the relay drops the
// request and resets the main server's side, and a release afterwards
// delivers nothing. Once every reply came, it ends its side by a plain end.
TEST_F(Liaison, TheLinkEndedByTheOtherSideWhileARequestWaitsIsResetByTheProgram)
{
    constexpr uint32_t CodeRequete = 0x80270100u;
    Demarrer();
    TRelaisTcp relais;
    std::string erreur;
    ASSERT_TRUE(relais.Demarrer("127.0.0.1", serveur.PortTcp(), 0, &erreur)) << erreur;
    int recues = 0, reponses = 0;
    // The handler only counts the requests that reach the server. Returning nullopt leaves the
    // reply to the server itself, and the first case relies on that reply coming.
    serveur.DefinirTraitementRequetes(
        [&](int32_t, uint32_t code, uint32_t, std::string_view) -> std::optional<ReponseRequeteSimulee> {
            recues += code == CodeRequete ? 1 : 0;
            return std::nullopt;
        });
    client->TraiterReponseRequete = [&](int32_t, const uint8_t *, uint32_t) { ++reponses; };
    struct Cas {
        const char *Nom;
        bool ReponseVenue; // the request's reply came before the end
    };
    const Cas cas[] = {{"every reply came", true}, {"a request waits for its reply", false}};
    for (const Cas &k : cas) {
        SCOPED_TRACE(k.Nom);
        Connecter(relais.Port());
        Loguer("SPR", "clef-spr", "Superviseur", "secret-spr");
        TCommunicationTcpClient &tcp = client->Tcp();
        // The relay and its counters serve both cases, so each check compares two snapshots
        // instead of absolute values. Index 0 is the direction towards the server, the one held
        // below with VersCible.
        const EtatRelais avant = relais.Etat();
        const int recuesAvant = recues, reponsesAvant = reponses;
        // Holding has to start before the request is sent, otherwise the request could slip
        // through to the server and be answered.
        if (!k.ReponseVenue)
            relais.Retenir(SensRelais::VersCible);
        ASSERT_TRUE(tcp.EnvoyerRequeteBrute(tcp.AdressePropre(), CodeRequete, 0, "arguments"));
        ASSERT_TRUE(AttendreQue([&] {
            // Brings each case to its exact state before the link is ended: either the reply has
            // come, or the bytes of the request are known to sit in the relay.
            return k.ReponseVenue ? reponses > reponsesAvant : relais.Etat().Retenus[0] > 0;
        }));
        // Ends only the direction towards the program. How the program closes its own side in
        // return is what the test observes.
        relais.Finir(SensRelais::VersClient);
        ASSERT_TRUE(AttendreQue([&] { return !tcp.Actif(); }));
        // What it holds goes where the connection still stands, if anywhere;
        // the server has read all it will once the connection is over.
        relais.Liberer(SensRelais::VersCible);
        // The counters are final only when the relay has no open connection and the server has
        // none either, so the second snapshot is taken after both.
        ASSERT_TRUE(AttendreQue([&] { return relais.Etat().Ouvertes == 0 && serveur.Connexions().empty(); }));
        const EtatRelais apres = relais.Etat();
        // The relay passes a plain end on as an end and a reset as a reset, so its two counters
        // tell which of them the program used. Each branch checks that one went up by 1 and that
        // the other did not move.
        if (k.ReponseVenue) {
            EXPECT_EQ(apres.Fins[0] - avant.Fins[0], 1u) << "a plain end";
            EXPECT_EQ(apres.Remises[0] - avant.Remises[0], 0u);
            EXPECT_EQ(recues - recuesAvant, 1);
        } else {
            EXPECT_EQ(apres.Remises[0] - avant.Remises[0], 1u) << "the program's reset, passed on";
            EXPECT_EQ(apres.Fins[0] - avant.Fins[0], 0u) << "no plain end";
            EXPECT_GT(apres.Jetes[0] - avant.Jetes[0], 0u) << "the held request dropped";
            EXPECT_EQ(apres.Livres[0], avant.Livres[0]) << "nothing delivered after";
            EXPECT_EQ(recues - recuesAvant, 0) << "the request never reached the server";
        }
    }
}

TEST_F(Liaison, AnAnnouncedDisconnectionEndsTheLink)
{
    Demarrer();
    Connecter();
    Loguer("SPR", "clef-spr", "Superviseur", "secret-spr");
    std::vector<uint8_t> causes;
    client->DeconnexionApplicatif = [&](int32_t, uint8_t cause, double) { causes.push_back(cause); };
    serveur.Deconnecter(MDA_DeconnexionParAdministrateur);
    ASSERT_TRUE(AttendreQue([&] { return !causes.empty(); }));
    EXPECT_EQ(causes[0], MDA_DeconnexionParAdministrateur);
    // Checked without a further wait: once the cause has been delivered, the link must be down.
    EXPECT_FALSE(client->CommunicationActive());
}

} // namespace

namespace {

// The control language of main-server-sim drives pushed requests and
// orders to any logged-in peer; a stream asked is served by the client and,
// from the holder of exclusive use only, taken as the new base.
TEST_F(Liaison, ControlLinesPushRequestsOrdersAndAskForTheBase)
{
    Demarrer();
    Connecter();
    Loguer("SPR", "clef-spr", "Superviseur", "secret-spr");
    struct Requete {
        uint32_t Code, Parametre;
        std::string Arguments;
    };
    std::vector<Requete> requetes;
    std::vector<std::string> ordres;
    client->ExecuterRequete = [&](TCommunicationTcp &, int32_t, uint32_t code, uint32_t parametre,
                                  const uint8_t *arguments, uint32_t taille) {
        requetes.push_back({code, parametre, std::string(reinterpret_cast<const char *>(arguments), taille)});
    };
    client->TraiterOrdreModif = [&](const uint8_t *ordre, uint32_t taille) {
        ordres.emplace_back(reinterpret_cast<const char *>(ordre), taille);
    };
    std::string erreur;
    // A request line gives the code, the parameter and the arguments as pairs of hexadecimal
    // digits, so 09000000 arrives as the four bytes 09 00 00 00. The next line shows the other
    // forms accepted: leading spaces, a decimal code (2147549196 is 0x8001000C), a dash for no
    // arguments, and @1 for the peer.
    ASSERT_TRUE(ExecuterCommandeControle(serveur, "request 0x80050007 0 09000000", &erreur)) << erreur;
    ASSERT_TRUE(ExecuterCommandeControle(serveur, "  request 2147549196 2 - @1", &erreur)) << erreur;
    ASSERT_TRUE(ExecuterCommandeControle(serveur, "order 1 12 120 0a0B0c", &erreur)) << erreur;
    // A comment line succeeds and sends nothing, so the totals awaited next are two requests and
    // one order.
    ASSERT_TRUE(ExecuterCommandeControle(serveur, "# a comment", &erreur));
    ASSERT_TRUE(AttendreQue([&] { return requetes.size() == 2 && ordres.size() == 1; }));
    EXPECT_EQ(requetes[0].Code, 0x80050007u);
    EXPECT_EQ(requetes[0].Parametre, 0u);
    EXPECT_EQ(requetes[0].Arguments, std::string("\x09\x00\x00\x00", 4));
    EXPECT_EQ(requetes[1].Code, 0x8001000Cu);
    EXPECT_EQ(requetes[1].Parametre, 2u);
    EXPECT_TRUE(requetes[1].Arguments.empty());
    // The kind takes one byte, then 12 and 120 follow as 32-bit numbers with the low byte first
    // (0c 00 00 00 and 78 00 00 00), then the record. The digits 0a0B0c were given in mixed case.
    EXPECT_EQ(ordres[0], std::string("\x01\x0c\x00\x00\x00\x78\x00\x00\x00\x0a\x0b\x0c", 12));

    // Among the lines refused are a digit that is not hexadecimal (0g), an odd number of digits
    // (012), a code over 32 bits (0x1FFFFFFFF), the peer @0, and @1 after reply although request
    // takes it. Each must also give a reason, and erreur is emptied before each one so that an
    // older text cannot pass for it.
    for (const char *ligne : {"request", "request 0x80050007", "request 1 2 0g", "request 1 2 012", "order 3 1 1 00",
                              "order 1 1 1", "stream", "request 1 2 - @0", "request 0x1FFFFFFFF 0", "push 1 2", "reply",
                              "reply 0x80260200 256", "reply 0x80260200 0 0g", "reply 0x80260200 0 @1",
                              "reply 0x80260200 0 - 1"}) {
        erreur.clear();
        EXPECT_FALSE(ExecuterCommandeControle(serveur, ligne, &erreur)) << ligne;
        EXPECT_FALSE(erreur.empty()) << ligne;
    }

    // The base asked of a client that does not hold exclusive use: offered,
    // then refused by the server.
    client->SurPreparerStream = [](std::string &contenu, uint8_t genre) {
        contenu = genre == StreamBase ? std::string(5000, 'b') : std::string();
        return genre == StreamBase;
    };
    ASSERT_TRUE(ExecuterCommandeControle(serveur, "stream 0", &erreur)) << erreur;
    ASSERT_TRUE(AttendreQue([&] { return !serveur.Defauts().empty(); }));
    // The server records the offer itself as the fault, because this client does not hold
    // exclusive use.
    EXPECT_EQ(serveur.Defauts()[0].Code, CM_STREAM_PRET);
    EXPECT_FALSE(client->EnvoiStreamEnCours()) << "the refusal ends the offer";
    // This fault was expected; left in the list, it would make TearDown fail the test. Emptying
    // the list also lets the next wait see a new fault.
    serveur.ViderDefauts();

    // An offer whose wait ends before the server's refusal comes: the late
    // refusal concerns no stream of this side, and is not taken for the
    // refusal of a base received (which would free the replica).
    std::vector<uint8_t> refus;
    client->SurStreamRefuse = [&](uint8_t g) { refus.push_back(g); };
    {
        // The wait's time-out runs out at the first turn of its loop, before
        // the server has answered.
        garde.emplace(&minuteries);
        constexpr int64_t AttenteMs = 5000;
        // EnvoyerStream does not return until its wait is over, so the clock has to be moved from
        // inside its event loop. The step equals the time-out, which is just enough to end the
        // wait.
        QTimer::singleShot(0, [&] { minuteries.Avancer(AttenteMs); });
        EXPECT_FALSE(client->EnvoyerStream(StreamBase, AttenteMs));
        garde.reset();
    }
    // The new fault shows that the server has dealt with the late offer. Pomper then gives its
    // refusal time to reach the client; without it, refus could be empty only because nothing had
    // arrived yet.
    ASSERT_TRUE(AttendreQue([&] { return !serveur.Defauts().empty(); }));
    Pomper();
    EXPECT_TRUE(refus.empty()) << "a late refusal taken for a refused base";
    client->SurStreamRefuse = nullptr;
    serveur.ViderDefauts();

    // Held, the base comes in two blocks and replaces the one served.
    bool accorde = false;
    // From here the same kind of offer has to succeed, the one difference on the server's side
    // being that this connection now holds exclusive use.
    client->SurReponseDemandeModeExclusif = [&](bool a) { accorde = a; };
    client->DemanderModeExclusif(AE_ChangementManuelMode, "essai");
    ASSERT_TRUE(AttendreQue([&] { return accorde; }));
    client->SurPreparerStream = [](std::string &contenu, uint8_t) {
        contenu = std::string(256, 'n') + std::string(9000, 'x');
        // Each seventh byte takes the low eight bits of its index, so byte 259 becomes 3. This
        // breaks up the two long runs of one letter.
        for (size_t i = 0; i < contenu.size(); i += 7)
            contenu[i] = static_cast<char>(i);
        return true;
    };
    ASSERT_TRUE(client->EnvoyerStream(StreamBase, 5000));
    // Read straight after the call: a true return from EnvoyerStream means that the server has
    // already taken the base.
    EXPECT_EQ(serveur.NombreBasesRecues(), 1u);
    EXPECT_EQ(serveur.BaseServie().size(), 256u + 256u + 9000u) << "the name of the base served, then the base sent";
}

} // namespace
