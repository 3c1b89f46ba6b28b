#include "link/VclClient.h"

#include "foundation/Messages.h"
#include "foundation/Octets.h"
#include "foundation/Registre.h"
#include "foundation/Utilisateurs.h"
#include "link/AideTestsLiaison.h"
#include "link/AideTestsReseau.h"
#include "testing/RepertoireTemporaire.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <set>

using aide_liaison::Hex;
using aide_liaison::Le32;
using aide_reseau::AttendreQue;
using aide_reseau::PairTcp;
using aide_reseau::Pomper;

namespace {

// The arguments of one SurReponseLogin call, in their order. The defaulted comparison lets a test
// check the four values at once.
struct ReponseLogin {
    int32_t Connexion, Identifiant;
    uint8_t Statut, Resultat;
    bool operator==(const ReponseLogin &) const = default;
};

// Stored, not compressed, so the size of the result is known from the size of the content and a
// test can place the end of the stream exactly where it wants it.
std::string Zlib(const std::string &contenu)
{
    return aide_liaison::ZlibStocke(contenu);
}

// A client connected to a scripted server, its connection being handle 7.
struct Client : ::testing::Test {
    // The order of these members matters: the manual timers need the clock, and the guard must be
    // in place before the client is built so that its time-outs obey Avancer.
    HorlogeManuelle horloge;
    MinuteriesManuelles minuteries{horloge};
    GardeMinuteries garde{&minuteries};
    PairTcp serveur;
    std::unique_ptr<TIeClient> client = std::make_unique<TIeClient>();
    std::vector<ReponseLogin> reponses;
    std::vector<std::string> journal;
    // The test's own sealing object, with which it plays the server's half of the login: it opens
    // what the client sealed and seals the answers under keys worked out from the same texts.
    TClassCryptageClientServeur cryptage;

    // The last argument of the identification message, 7, is the handle the login answers and the
    // exclusive mode requests are later compared with. The empty version lets the connection
    // through without a version check. Waiting for CM_DEMANDER_HOST leaves that first exchange
    // behind before a test starts.
    void SetUp() override
    {
        client->SurReponseLogin = [this](int32_t c, int32_t i, uint8_t s, uint8_t r) { reponses.push_back({c, i, s, r}); };
        ASSERT_TRUE(client->ConnecterServeur("127.0.0.1", serveur.Port(), TypeVersion{}));
        ASSERT_TRUE(serveur.AttendreConnexion());
        serveur.Envoyer(CM_ENVOI_IDENT_CONNEXION, Le32(0) + Le32(1), 7);
        ASSERT_TRUE(serveur.AttendreMessage(CM_DEMANDER_HOST));
    }
    // The client goes first, by hand: reponses is declared after it and would otherwise be
    // destroyed before it, while SurReponseLogin still refers to it.
    void TearDown() override { client.reset(); }

    // Step 1 as the server sees it: the 16 position bytes of the n-th login.
    std::string PositionsDemandees(const std::string &code, const std::string &nom, size_t n = 1)
    {
        // n counts every login since the connection, so a second login in the same test passes 2;
        // back() then gives the latest request.
        EXPECT_TRUE(serveur.AttendreMessage(CM_DEMANDER_IDENTIFICATION, n));
        const MessageDecode m = serveur.De(CM_DEMANDER_IDENTIFICATION).back();
        // A sealed block is 40 bytes longer than its clear text: the 16 position bytes give 56
        // here, and the 48 clear bytes of the authentication request give 88.
        EXPECT_EQ(m.Donnees.size(), 56u);
        std::string positions;
        EXPECT_TRUE(cryptage.Ouvrir(TexteCleIdentification(code, nom), m.Donnees.data(), m.Donnees.size(), positions));
        return positions;
    }
    // Layout of the answer: 32 zero bytes, the identifier at 32, the status at 36, the sealed
    // secret from 37, then two bytes that do not belong to the sealed block. With a secret of 16
    // bytes the block takes 56 and the whole message 95.
    std::string RepondreIdentification(uint8_t statut, int32_t identifiant, const std::string &cleAuthentification,
                                       const std::string &secret)
    {
        std::string bloc;
        cryptage.Sceller(cleAuthentification, secret.data(), secret.size(), bloc);
        return std::string(32, '\0') + Le32(static_cast<uint32_t>(identifiant)) + static_cast<char>(statut) + bloc +
               "zz";
    }
    // The status is at 0, the length of the sealed block at 52 (1 + 51 bytes before it) and the
    // block itself at 56. A session key of 16 bytes gives a length of 56.
    std::string RepondreAuthentification(uint8_t statut, const std::string &cleAuthentification,
                                         const std::string &session)
    {
        std::string bloc;
        cryptage.Sceller(cleAuthentification, session.data(), session.size(), bloc);
        return static_cast<char>(statut) + std::string(51, '\0') + Le32(static_cast<uint32_t>(bloc.size())) + bloc;
    }
    // Offers a stream and sends its blocks at once, without waiting for the client to ask for
    // them; the requests can still be counted afterwards. For 4097 bytes it sends a block of 4096
    // and one of 1, each in a message of full size.
    void Stream(uint8_t genre, const std::string &octets)
    {
        EcrivainOctets pret(8);
        pret.U8A(0, genre);
        pret.I32A(4, static_cast<int32_t>(octets.size()));
        serveur.Envoyer(CM_STREAM_PRET, pret.Octets());
        size_t position = 0;
        // The test comes at the end of the loop so that an empty stream still sends one block,
        // with a count of 0; without it the client would never see the stream end.
        do {
            const size_t n = std::min<size_t>(4096, octets.size() - position);
            EcrivainOctets bloc(TailleEnvoiStream);
            bloc.U8A(0, genre);
            bloc.I32A(4, static_cast<int32_t>(n));
            bloc.OctetsA(8, octets.substr(position, n));
            serveur.Envoyer(CM_ENVOI_STREAM, bloc.Octets());
            position += n;
        } while (position < octets.size());
    }
};

TEST_F(Client, TheLoginSealsTheLinkWithTheSessionKeyTheServerChose)
{
    client->ModeConnexionDemande = DemandeModif;
    // The code and the password are longer than the client uses: the key below, which must open
    // its request, is made from the first 3 characters of the code and the first 12 of the
    // password.
    client->MemoriserIdentite(7, "ABCD", "premier-mot-de-passe", "Dupont", "second");
    const std::string positions = PositionsDemandees("ABC", "Dupont");
    ASSERT_EQ(positions.size(), 16u);
    std::set<int> prises;
    // Only the low five bits of a byte count, which gives a place from 0 to 31. Two equal places
    // would make one byte of the secret overwrite another.
    for (char p : positions)
        prises.insert(static_cast<uint8_t>(p) & 31);
    EXPECT_EQ(prises.size(), 16u); // 16 distinct positions

    const std::string cle = TexteCleAuthentification("ABC", "premier-mot-", "Dupont", "second");
    const std::string secret = "0123456789abcdef";
    serveur.Envoyer(CM_REPONDRE_IDENTIFICATION, std::string(40, '\0')); // too short to be used
    serveur.Envoyer(CM_REPONDRE_IDENTIFICATION, RepondreIdentification(0, 1234, cle, secret));
    ASSERT_TRUE(serveur.AttendreMessage(CM_DEMANDER_AUTHENTIFICATION));
    // One request only: the short answer neither produced one nor ended the login, since the full
    // answer that followed was still accepted.
    EXPECT_EQ(serveur.De(CM_DEMANDER_AUTHENTIFICATION).size(), 1u);
    const std::string demande = serveur.De(CM_DEMANDER_AUTHENTIFICATION)[0].Donnees;
    ASSERT_EQ(demande.size(), 88u);
    std::string clair;
    ASSERT_TRUE(cryptage.Ouvrir(cle, demande.data(), demande.size(), clair));
    ASSERT_EQ(clair.size(), 48u);
    // The client scatters the secret: byte i must stand at the place given by position byte i. If
    // that byte is 0x25, for instance, its low five bits are 5 and secret[i] is expected in
    // clair[5].
    for (size_t i = 0; i < 16; ++i)
        EXPECT_EQ(clair[static_cast<uint8_t>(positions[i]) & 31], secret[i]) << i;

    const std::string session = "SESSION-KEY-0001";
    serveur.Envoyer(CM_REPONDRE_AUTHENTIFICATION, RepondreAuthentification(0, cle, session));
    serveur.Etat.DefinirCleSession(session); // what follows the answer is sealed both ways
    ASSERT_TRUE(serveur.AttendreMessage(CM_DEMANDER_LOGIN));
    // The mode asked before the login travels as a single byte, and only in this sealed step,
    // after both proofs have been exchanged.
    EXPECT_EQ(serveur.De(CM_DEMANDER_LOGIN)[0].Donnees, std::string(1, static_cast<char>(DemandeModif)));
    EXPECT_EQ(client->CommunicationTcp().Scellement().ModeEnvoi, ModeScelle);

    serveur.Envoyer(CM_REPONDRE_LOGIN, Hex("01 00"));
    ASSERT_TRUE(AttendreQue([&] { return !reponses.empty(); }));
    // The identifier 1234 was given by the identification answer; the client has to keep it until
    // this last message, which holds only two bytes.
    EXPECT_EQ(reponses[0], (ReponseLogin{7, 1234, AutoriseModifRestreinte, LoginOk}));
    ASSERT_TRUE(serveur.AttendreMessage(CM_DEMANDER_UTILISATEURS));
    // Twice the thirty seconds a login may take, so a timer left running after the success would
    // add a second answer.
    minuteries.Avancer(60000);
    EXPECT_EQ(reponses.size(), 1u); // the login is over: no time-out

    // Logging out: the link is plain again.
    client->DeconnecterLogin(0);
    ASSERT_TRUE(serveur.AttendreMessage(CM_DECONNECTER_LOGIN));
    EXPECT_EQ(client->CommunicationTcp().Scellement().ModeEnvoi, ModeEnClair);
}

TEST_F(Client, UnknownUserAndWrongPasswordEndTheLoginWithTheirResult)
{
    client->MemoriserIdentite(7, "XYZ", "a", "Personne", "b");
    PositionsDemandees("XYZ", "Personne");
    // The status alone ends this login: the client reports it with identifier 0 and does not need
    // to open the block.
    serveur.Envoyer(CM_REPONDRE_IDENTIFICATION,
                    RepondreIdentification(LoginInconnu, 0, TexteCleAuthentification("", "", "", ""), std::string(16, 'x')));
    ASSERT_TRUE(AttendreQue([&] { return !reponses.empty(); }));
    EXPECT_EQ(reponses[0], (ReponseLogin{7, 0, NonAutorise, LoginInconnu}));

    // With a wrong password the client cannot check what it opens; it goes on,
    // and the server says the password is wrong.
    client->MemoriserIdentite(7, "ABC", "faux", "Dupont", "faux");
    PositionsDemandees("ABC", "Dupont", 2);
    const std::string vraie = TexteCleAuthentification("ABC", "vrai", "Dupont", "vrai");
    serveur.Envoyer(CM_REPONDRE_IDENTIFICATION, RepondreIdentification(0, 55, vraie, "0123456789abcdef"));
    ASSERT_TRUE(serveur.AttendreMessage(CM_DEMANDER_AUTHENTIFICATION));
    serveur.Envoyer(CM_REPONDRE_AUTHENTIFICATION, RepondreAuthentification(MotDePasseIncorrect, vraie, std::string(16, 's')));
    ASSERT_TRUE(AttendreQue([&] { return reponses.size() == 2; }));
    // The identifier is 0 although the server gave 55 in the first step: a failed login does not
    // pass on what it had learnt.
    EXPECT_EQ(reponses[1], (ReponseLogin{7, 0, NonAutorise, MotDePasseIncorrect}));
    EXPECT_EQ(client->CommunicationTcp().Scellement().ModeEnvoi, ModeEnClair);

    // An authentication whose key does not open (digest) seals nothing.
    client->MemoriserIdentite(7, "ABC", "vrai", "Dupont", "vrai");
    PositionsDemandees("ABC", "Dupont", 3);
    serveur.Envoyer(CM_REPONDRE_IDENTIFICATION, RepondreIdentification(0, 55, vraie, "0123456789abcdef"));
    ASSERT_TRUE(serveur.AttendreMessage(CM_DEMANDER_AUTHENTIFICATION, 2));
    // The status announces success but the block is sealed under another key, so the client cannot
    // open it. It must not take up a session key, nor go on to CM_DEMANDER_LOGIN.
    serveur.Envoyer(CM_REPONDRE_AUTHENTIFICATION, RepondreAuthentification(0, "autre cle", std::string(16, 's')));
    Pomper();
    EXPECT_EQ(client->CommunicationTcp().Scellement().ModeEnvoi, ModeEnClair);
    EXPECT_TRUE(serveur.De(CM_DEMANDER_LOGIN).empty());
}

TEST_F(Client, ALoginWithoutAnswerFailsAfterThirtySecondsAndLateAnswersAreIgnored)
{
    client->MemoriserIdentite(7, "ABC", "p", "Dupont", "p");
    PositionsDemandees("ABC", "Dupont");
    // One millisecond short of the limit, then the last one: the answer must come at 30000 ms and
    // not before.
    minuteries.Avancer(29999);
    EXPECT_TRUE(reponses.empty());
    minuteries.Avancer(1);
    ASSERT_EQ(reponses.size(), 1u);
    EXPECT_EQ(reponses[0], (ReponseLogin{7, 0, NonAutorise, ResultatLoginSansReponse}));
    // Both late messages would be valid during a login. Once the time-out has ended it they must
    // raise no second answer.
    serveur.Envoyer(CM_REPONDRE_LOGIN, Hex("00 00"));
    serveur.Envoyer(CM_REPONDRE_IDENTIFICATION, RepondreIdentification(LoginInconnu, 0, "k", std::string(16, 'x')));
    Pomper();
    EXPECT_EQ(reponses.size(), 1u);

    // The link lost during a login: no answer at all.
    client->MemoriserIdentite(7, "ABC", "p", "Dupont", "p");
    serveur.Fermer();
    ASSERT_TRUE(AttendreQue([&] { return !client->CommunicationTcp().Actif(); }));
    // The timer of the lost login has to be stopped with the link, otherwise it would report a
    // time-out here.
    minuteries.Avancer(60000);
    EXPECT_EQ(reponses.size(), 1u);
}

TEST_F(Client, AnEmptyPasswordTextTakesTheDefaultPasswordSetting)
{
    RepertoireTemporaire repertoire(true);
    // The default password is a stored setting, so the registry has to be ready, in a temporary
    // directory, before it is defined and before the identity is memorised.
    InitialiserRegistre(RemplirVersionProgramme);
    ASSERT_TRUE(DefinirMotDePasseProfesseurParDefaut("Defaut2024"));
    client->MemoriserIdentite(7, "PRF", "", "Martin", "");
    PositionsDemandees("PRF", "Martin");
    const std::string cle = TexteCleAuthentification("PRF", "Defaut2024", "Martin", "Defaut2024");
    serveur.Envoyer(CM_REPONDRE_IDENTIFICATION, RepondreIdentification(0, 3, cle, "0123456789abcdef"));
    ASSERT_TRUE(serveur.AttendreMessage(CM_DEMANDER_AUTHENTIFICATION));
    const std::string demande = serveur.De(CM_DEMANDER_AUTHENTIFICATION)[0].Donnees;
    std::string clair;
    // The proof is in the key: the request opens only if the client put the default in place of
    // both empty passwords.
    EXPECT_TRUE(cryptage.Ouvrir(cle, demande.data(), demande.size(), clair));
    // Released before the end of the scope, where repertoire is destroyed.
    LibererRegistre();
}

TEST_F(Client, StreamsComeInBlocksOf4096BytesAndAreReadDecompressed)
{
    std::vector<std::string> evenements;
    std::string lu;
    client->SurProgressionStream = [&](uint8_t g, int32_t p, int32_t t) {
        evenements.push_back("progression " + std::to_string(g) + " " + std::to_string(p) + "/" + std::to_string(t));
    };
    client->SurLireStream = [&](TFlux &flux, uint8_t g, const std::string &) {
        lu.assign(static_cast<size_t>(flux.Taille()), '\0');
        flux.Lire(lu.data(), flux.Taille());
        evenements.push_back("lecture " + std::to_string(g));
        return true;
    };
    client->SurStreamRefuse = [&](uint8_t g) { evenements.push_back("refus " + std::to_string(g)); };

    std::string contenu;
    // The values advance by 7 modulo 256, a pattern that repeats only every 256 bytes, so a byte
    // lost or doubled where two blocks meet shows up in the comparison with lu.
    for (int i = 0; contenu.size() < 4097 - 11; ++i)
        contenu += static_cast<char>(i * 7);
    contenu.resize(4097 - 11); // a stored zlib stream: 11 bytes more
    const std::string flux = Zlib(contenu);
    // One byte more than a block: the smallest size that needs a second one.
    ASSERT_EQ(flux.size(), 4097u);
    client->DemanderStream(StreamBase);
    ASSERT_TRUE(serveur.AttendreMessage(CM_DEMANDER_STREAM));
    Stream(StreamBase, flux);
    ASSERT_TRUE(serveur.AttendreMessage(CM_STREAM_BIEN_RECU));
    ASSERT_TRUE(AttendreQue([&] { return evenements.size() == 4; }));
    // One progression at the offer, one after each block, and the reading only when the last byte
    // has come.
    EXPECT_EQ(evenements, (std::vector<std::string>{"progression 0 0/4097", "progression 0 4096/4097",
                                                    "progression 0 4097/4097", "lecture 0"}));
    EXPECT_EQ(lu, contenu);
    const auto demandes = serveur.De(CM_DEMANDER_STREAM_SUIVANT);
    ASSERT_EQ(demandes.size(), 2u);
    // The kind, the position, then the block size, 0x1000 or 4096, low byte first. The first
    // request answers the offer and the second follows the first block; the last block asks for
    // nothing more.
    EXPECT_EQ(demandes[0].Donnees, Hex("00 000000 00000000 00100000"));
    EXPECT_EQ(demandes[1].Donnees, Hex("00 000000 00100000 00100000"));
    EXPECT_EQ(serveur.De(CM_STREAM_BIEN_RECU)[0].Donnees, Hex("00"));
    EXPECT_FALSE(client->StreamEnCours());

    // An empty stream is asked once and read empty.
    evenements.clear();
    // Offered without having been asked for, and accepted all the same. Zero bytes are no zlib
    // stream either, yet the client hands over an empty stream instead of refusing it.
    Stream(StreamInfosUtilisateur, "");
    ASSERT_TRUE(AttendreQue([&] { return evenements.size() == 3; }));
    EXPECT_EQ(evenements, (std::vector<std::string>{"progression 1 0/0", "progression 1 0/0", "lecture 1"}));
    // Two requests for the stream above and a single one for this, sent at the offer; the empty
    // block ends the reception.
    EXPECT_EQ(serveur.De(CM_DEMANDER_STREAM_SUIVANT).size(), 3u);
    EXPECT_TRUE(lu.empty());
}

TEST_F(Client, StreamsOfABadSizeOrWithBlocksPastTheirSizeAreRefused)
{
    std::vector<std::string> evenements;
    client->SurLireStream = [&](TFlux &, uint8_t, const std::string &) {
        evenements.push_back("lecture");
        return true;
    };
    client->SurStreamRefuse = [&](uint8_t g) { evenements.push_back("refus " + std::to_string(g)); };
    // Two separate limits: the first bears on the size announced in CM_STREAM_PRET, the second on
    // the bytes obtained by decompression. Both are made small enough to be reached here.
    client->PlafondTailleStream = 10000;
    client->PlafondStreamDecompresse = 100;
    auto pret = [&](uint8_t genre, int32_t taille) {
        EcrivainOctets e(8);
        e.U8A(0, genre);
        e.I32A(4, taille);
        serveur.Envoyer(CM_STREAM_PRET, e.Octets());
    };
    auto bloc = [&](uint8_t genre, int32_t n) {
        EcrivainOctets e(TailleEnvoiStream);
        e.U8A(0, genre);
        e.I32A(4, n);
        serveur.Envoyer(CM_ENVOI_STREAM, e.Octets());
    };
    // Pumps the loop again once the n events are there, so that one event too many fails the test
    // as well as a missing one.
    auto attendre = [&](size_t n) {
        EXPECT_TRUE(AttendreQue([&] { return evenements.size() >= n; }));
        Pomper();
        EXPECT_EQ(evenements.size(), n);
    };

    bloc(0, 10); // no stream in progress: nothing
    pret(0, -1);
    attendre(1);
    // One byte above the limit. Like the negative size, it is refused at the offer, before any
    // block is asked.
    pret(1, 10001);
    attendre(2);
    EXPECT_EQ(evenements, (std::vector<std::string>{"refus 0", "refus 1"}));
    EXPECT_TRUE(serveur.De(CM_DEMANDER_STREAM_SUIVANT).empty());

    pret(0, 5000);
    bloc(1, 100);  // another kind: nothing
    bloc(0, 4096);
    // 5000 - 4096 leaves 904 bytes, so 905 would pass the announced size: the whole stream is
    // refused, not cut to fit.
    bloc(0, 905);  // 904 remain
    attendre(3);
    EXPECT_EQ(evenements[2], "refus 0");
    EXPECT_FALSE(client->StreamEnCours());
    bloc(0, 904); // the stream was dropped
    Pomper();
    // One request at the offer of the 5000 bytes and one after the block of 4096. The block of the
    // other kind and the one that came after the refusal brought none.
    EXPECT_EQ(serveur.De(CM_DEMANDER_STREAM_SUIVANT).size(), 2u);

    // Complete but not a zlib stream, or larger than the cap once decompressed.
    Stream(0, "pas du zlib");
    attendre(4);
    Stream(0, Zlib(std::string(101, 'a')));
    attendre(5);
    EXPECT_EQ(evenements[3], "refus 0");
    EXPECT_EQ(evenements[4], "refus 0");
    // Both streams were refused for their content but had come whole, so each is still
    // acknowledged. Those refused for their size were not.
    EXPECT_EQ(serveur.De(CM_STREAM_BIEN_RECU).size(), 2u);
    // Exactly 100 bytes once decompressed: the limit itself is allowed.
    Stream(0, Zlib(std::string(100, 'a')));
    attendre(6);
    EXPECT_EQ(evenements[5], "lecture");
}

// A main server that stops sending the blocks of a stream, or sends those
// of the other stream, does not hold the link for ever: after a bounded
// silence the link ends, and its loss is told as any other.
TEST_F(Client, AStreamLeftSilentEndsTheLink)
{
    bool desactive = false;
    client->SurDesactivationTcp = [&](TCommunicationIp &) { desactive = true; };
    client->DelaiSilenceStreamMs = 10000;
    auto bloc = [&](uint8_t genre, int32_t n) {
        EcrivainOctets e(TailleEnvoiStream);
        e.U8A(0, genre);
        e.I32A(4, n);
        serveur.Envoyer(CM_ENVOI_STREAM, e.Octets());
    };
    client->DemanderStream(StreamBase);
    ASSERT_TRUE(serveur.AttendreMessage(CM_DEMANDER_STREAM));
    EcrivainOctets pret(8);
    pret.U8A(0, StreamBase);
    // Three blocks are announced so that the stream is still unfinished after the one that will be
    // sent.
    pret.I32A(4, 3 * 4096);
    serveur.Envoyer(CM_STREAM_PRET, pret.Octets());
    ASSERT_TRUE(serveur.AttendreMessage(CM_DEMANDER_STREAM_SUIVANT));
    // Blocks keep it alive; a block of the other stream does not.
    minuteries.Avancer(9000);
    bloc(StreamBase, 4096);
    // The second request shows that the client has taken the block; only then may the clock move,
    // or the block would count as late.
    ASSERT_TRUE(serveur.AttendreMessage(CM_DEMANDER_STREAM_SUIVANT, 2));
    // 18000 ms since the offer but 9000 since the last block: still under the limit of 10000.
    minuteries.Avancer(9000);
    EXPECT_FALSE(desactive);
    bloc(StreamInfosUtilisateur, 4096);
    // The foreign block must be received before the clock advances, otherwise the test would not
    // show that it leaves the silence running. The next 1000 ms bring that silence to 10000.
    Pomper();
    minuteries.Avancer(1000);
    EXPECT_TRUE(desactive) << "ten seconds without a block of the stream asked";
    EXPECT_FALSE(client->StreamEnCours());
    EXPECT_FALSE(client->CommunicationTcp().Actif());
}

// A stream asked and never offered ends the link the same way.
TEST_F(Client, AStreamAskedAndNeverOfferedEndsTheLink)
{
    bool desactive = false;
    client->SurDesactivationTcp = [&](TCommunicationIp &) { desactive = true; };
    client->DemanderStream(StreamInfosUtilisateur);
    // With the default of 120000 ms, the link must still be up at 119000 and down at 120000. The
    // wait is counted from the request, since no offer ever comes.
    minuteries.Avancer(TIeClientServeur::DelaiSilenceStreamDefautMs - 1000);
    EXPECT_FALSE(desactive);
    minuteries.Avancer(1000);
    EXPECT_TRUE(desactive);
}

TEST_F(Client, OrdersArrivingWhileTheBaseIsCollectedAreReplayedAfterTheUserInformation)
{
    std::vector<std::string> ordres;
    // Receives the orders both when they arrive and when they are replayed; RejeuOrdres tells the
    // two apart. The test on the size makes the request leave once, during the replay.
    client->TraiterOrdreModif = [&](const uint8_t *o, uint32_t n) {
        ordres.emplace_back(reinterpret_cast<const char *>(o), n);
        if (client->RejeuOrdres() && ordres.size() == 3)
            client->DemanderStream(StreamInfosUtilisateur); // asked from inside the replay
    };
    // The user information is asked as soon as the base has been read, which keeps the collection
    // open until that second stream has been read too.
    client->SurLireStream = [&](TFlux &, uint8_t genre, const std::string &) {
        if (genre == StreamBase)
            client->DemanderStream(StreamInfosUtilisateur);
        return true;
    };
    const std::string ordre = Hex("01 03000000 40000000") + "rec";
    serveur.Envoyer(CM_ENVOI_ORDRE_MODIF, ordre); // before the base: not collected
    ASSERT_TRUE(AttendreQue([&] { return ordres.size() == 1; }));
    client->DemanderStream(StreamBase);
    EXPECT_TRUE(client->CollecteOrdres());
    // In this message an order is preceded by its length, 12 bytes here: 9 from the hexadecimal
    // text and 3 for "rec".
    serveur.Envoyer(CM_ENVOI_ORDRES_MODIFS, Le32(static_cast<uint32_t>(ordre.size())) + ordre);
    Stream(StreamBase, Zlib("base"));
    ASSERT_TRUE(serveur.AttendreMessage(CM_DEMANDER_STREAM, 2));
    // The order was applied on arrival and also kept: it may have come too late to be in the base
    // being received, so it is handed over again afterwards.
    EXPECT_EQ(ordres.size(), 2u);
    EXPECT_EQ(client->NombreOrdresEnAttente(), 1u);

    Stream(StreamInfosUtilisateur, Zlib(std::string(4, '\0')));
    ASSERT_TRUE(AttendreQue([&] { return ordres.size() == 3; }));
    EXPECT_EQ(ordres[2], ordre); // handed over a second time
    EXPECT_FALSE(client->CollecteOrdres());
    EXPECT_FALSE(client->RejeuOrdres());
    EXPECT_EQ(client->NombreOrdresEnAttente(), 0u);
    // The request made during the replay went once it was over.
    ASSERT_TRUE(serveur.AttendreMessage(CM_DEMANDER_STREAM, 3));
    EXPECT_EQ(serveur.De(CM_DEMANDER_STREAM)[2].Donnees, Hex("01"));
}

TEST_F(Client, ChangesAreAppliedLocallyOnlyWhenThisProgramsOwnExclusiveRequestWasGranted)
{
    std::vector<std::string> evenements;
    client->SurChangementModeExclusif = [&](bool v, uint8_t g, int32_t, bool, uint8_t, int32_t d, const std::string &i) {
        evenements.push_back("mode " + std::to_string(v) + " " + std::to_string(g) + " " + std::to_string(d) + " " + i);
    };
    client->SurReponseDemandeModeExclusif = [&](bool a) { evenements.push_back("demande " + std::to_string(a)); };
    client->SurReponseLiberationModeExclusif = [&](bool a) { evenements.push_back("liberation " + std::to_string(a)); };
    // Builds the announcement that the exclusive mode has changed. The field that decides for the
    // client is the requester at offset 4: 7 is this client, 99 another one. The text is a short
    // string, a length byte and up to 200 characters.
    auto annonce = [&](uint8_t genre, bool exclusif, int32_t demandeur, const std::string &infos) {
        EcrivainOctets e(212);
        e.U8A(0, genre);
        e.U8A(1, exclusif);
        e.U8A(2, 1);
        e.U8A(3, AE_CopieDeBase);
        e.I32A(4, demandeur);
        e.ChaineCourteA(8, infos, 200);
        serveur.Envoyer(CM_MODE_EXCLUSIF_MODIFIE, e.Octets());
    };
    auto attendre = [&](size_t n) {
        EXPECT_TRUE(AttendreQue([&] { return evenements.size() >= n; }));
        Pomper();
        EXPECT_EQ(evenements.size(), n);
    };

    // Another client's exclusive use, and a grant nobody asked for: nothing changes here.
    annonce(GP_Client, true, 99, "autre poste");
    serveur.Envoyer(CM_REPONSE_DEM_MODE_EXCLUSIF, Hex("01"));
    // A single event, the answer. The announcement for requester 99 raised none, and the grant
    // without a request leaves changes going through the server.
    attendre(1);
    EXPECT_EQ(evenements[0], "demande 1");
    EXPECT_TRUE(client->ModificationsViaServeur());

    client->DemanderModeExclusif(AE_ChangementManuelMode, "ce poste");
    ASSERT_TRUE(serveur.AttendreMessage(CM_DEMANDER_MODE_EXCLUSIF));
    const std::string demande = serveur.De(CM_DEMANDER_MODE_EXCLUSIF)[0].Donnees;
    // One byte for the reason, then a short string of 200 characters with its length byte: 1 +
    // 201. The 08 checked below is the length of "ce poste".
    ASSERT_EQ(demande.size(), 202u);
    EXPECT_EQ(demande.substr(0, 10), Hex("00 08") + "ce poste");
    annonce(GP_Client, true, 7, "ce poste");
    serveur.Envoyer(CM_REPONSE_DEM_MODE_EXCLUSIF, Hex("01"));
    attendre(3);
    EXPECT_EQ(evenements[1], "mode 1 1 7 ce poste");
    EXPECT_EQ(evenements[2], "demande 1");
    // Both conditions are now met, a request made here and its grant, so changes no longer go
    // through the server.
    EXPECT_FALSE(client->ModificationsViaServeur());

    annonce(GP_Client, false, 99, "autre poste"); // not ours
    Pomper();
    EXPECT_FALSE(client->ModificationsViaServeur());

    // The release waits for its own answer: the end of a user list or a
    // version record that come first do not end the wait.
    bool reponduAvant = false;
    // LibererModeExclusif waits for the answer inside its own call, so the server's side has to be
    // played from this callback, while the test itself is held up.
    serveur.SurMessage = [&](const MessageDecode &m) {
        if (m.Code != CM_LIBERER_MODE_EXCLUSIF)
            return;
        serveur.Envoyer(CM_FIN_ENVOI_UTILISATEURS);
        serveur.Envoyer(CM_ENVOI_INFOS_VERSION, std::string(20, '\0'));
        // A real delay, not the manual clock: it leaves the loop time to deliver the two other
        // messages before ReponseArrivee is read, and only then is the true answer sent.
        QTimer::singleShot(50, [&] {
            reponduAvant = client->CommunicationTcp().ReponseArrivee();
            serveur.Envoyer(CM_REPONSE_LIB_MODE_EXCLUSIF, Hex("01"));
        });
    };
    EXPECT_TRUE(client->LibererModeExclusif(1, 0, true));
    EXPECT_FALSE(reponduAvant);
    EXPECT_EQ(serveur.De(CM_LIBERER_MODE_EXCLUSIF).size(), 1u);
    EXPECT_EQ(serveur.De(CM_LIBERER_MODE_EXCLUSIF)[0].Donnees, Hex("01 00"));
    EXPECT_TRUE(client->ModificationsViaServeur());
    attendre(5);
    // Only the beginning is compared; the requester and the text are left free.
    EXPECT_EQ(evenements[3].rfind("mode 0 1", 0), 0u);
    EXPECT_EQ(evenements[4], "liberation 1");

    // The main server's own exclusive mode and lock.
    annonce(GP_Serveur, true, 0, "");
    serveur.Envoyer(CM_VERROU_MODE_EXCLUSIF_MODIFIE, Hex("00 01"));
    ASSERT_TRUE(AttendreQue([&] { return client->VerrouExclusifServeur(); }));
    EXPECT_TRUE(client->CommunicationTcp().ServeurExclusif());
    // Exclusive use by the main server gives this client no right to apply its changes locally,
    // unlike its own grant above.
    EXPECT_TRUE(client->ModificationsViaServeur());
}

TEST_F(Client, AnAnnouncedDisconnectionTakesTheLinkDownWithoutAnswer)
{
    std::vector<std::string> evenements;
    client->DeconnexionApplicatif = [&](int32_t c, uint8_t cause, double) {
        evenements.push_back("applicatif " + std::to_string(c) + " " + std::to_string(cause));
    };
    client->SurDesactivationTcp = [&](TCommunicationIp &) { evenements.push_back("desactivation"); };
    // The cause, 2, is the first of 16 bytes and must reach DeconnexionApplicatif unchanged.
    serveur.Envoyer(CM_DECONNEXION, Hex("02") + std::string(15, '\0'));
    ASSERT_TRUE(AttendreQue([&] { return evenements.size() == 2; }));
    // The link is already down when the cause is told, yet the event still gives handle 7: the
    // client has to keep the handle past the deactivation.
    EXPECT_EQ(evenements, (std::vector<std::string>{"desactivation", "applicatif 7 2"}));
    EXPECT_FALSE(client->CommunicationActive());
    Pomper();
    EXPECT_TRUE(serveur.De(CM_DECONNEXION).empty());
}

TEST_F(Client, UsersAndGroupsFollowTheServer)
{
    std::vector<std::string> evenements;
    client->SurPreModificationUtilisateurs = [&] { evenements.push_back("pre"); };
    client->SurPostModificationUtilisateurs = [&] { evenements.push_back("post"); };
    client->OnChangementGroupeUtilisateurs = [&] { evenements.push_back("groupe"); };
    client->OnChangementUtilisateur = [&] { evenements.push_back("utilisateur"); };
    EnregistrementGroupeUtilisateurs g{};
    EcrireChaineCourte(g.Nom, 32, "Administration");
    EnregistrementUtilisateur u{};
    u.Groupe = 1;
    EcrireChaineCourte(u.Code, 3, "SPR");
    EcrireChaineCourte(u.Nom, 30, "Superviseur");
    u.MotDePasse = BrouillerMotDePasseTexte("x");

    // The signal carries no data; the client answers by asking for the tables, which then come as
    // groups, users and an end message.
    serveur.Envoyer(CM_UTILISATEURS_MODIFIES);
    ASSERT_TRUE(serveur.AttendreMessage(CM_DEMANDER_UTILISATEURS));
    serveur.Envoyer(CM_ENVOI_GROUPE, GroupeUtilisateursVersMessage(g));
    serveur.Envoyer(CM_ENVOI_UTILISATEUR, UtilisateurVersMessage(u));
    serveur.Envoyer(CM_FIN_ENVOI_UTILISATEURS);
    ASSERT_TRUE(AttendreQue([&] { return evenements.size() == 4; }));
    // The two outer events enclose the whole update: the first precedes any change to the tables,
    // the second comes only with the end message.
    EXPECT_EQ(evenements, (std::vector<std::string>{"pre", "groupe", "utilisateur", "post"}));
    EXPECT_EQ(TableUtilisateurs.Nombre(), 1u);
    // Found in lower case although stored as "SPR": the search ignores case.
    EXPECT_TRUE(ChercherUtilisateurParCode("spr"));
    EXPECT_EQ(LireChaineCourte(TableUtilisateurs.Courant().Nom, 30), "Superviseur");

    // Asked by the server: every group, every user, then the end.
    serveur.Envoyer(CM_DEMANDER_UTILISATEURS);
    ASSERT_TRUE(serveur.AttendreMessage(CM_FIN_ENVOI_UTILISATEURS));
    // The end message comes after the records, so once it is there the counts are final.
    ASSERT_EQ(serveur.De(CM_ENVOI_GROUPE).size(), 1u);
    ASSERT_EQ(serveur.De(CM_ENVOI_UTILISATEUR).size(), 1u);
    EnregistrementUtilisateur relu;
    ASSERT_TRUE(MessageVersUtilisateur(serveur.De(CM_ENVOI_UTILISATEUR)[0].Donnees, relu));
    EXPECT_EQ(LireChaineCourte(relu.Code, 3), "SPR");

    // Signalled to the server.
    client->SignalerUtilisateursModifies();
    ASSERT_TRUE(serveur.AttendreMessage(CM_UTILISATEURS_MODIFIES));
}

TEST_F(Client, TheHostRecordAnnouncesAnHttpServerInHttpMode)
{
    // Set after the connection was made: the kind of application is read when the host record is
    // built, not when the client connects.
    client->ModeHttp = true;
    serveur.Envoyer(CM_DEMANDER_HOST);
    ASSERT_TRUE(serveur.AttendreMessage(CM_ENVOYER_HOST));
    EXPECT_EQ(static_cast<uint8_t>(serveur.De(CM_ENVOYER_HOST)[0].Donnees[0]), GP_ServeurHttp);
}

TEST(ClientVersion, AServerOfAnotherVersionIsRefusedWithAMessageAndNothingIsConnected)
{
    // Stands outside the fixture, whose SetUp would already have connected a client. The program's
    // version must be filled in first, as the server's is compared with it.
    RemplirVersionProgramme(VersionProgramme);
    std::vector<std::string> messages;
    // Takes the place of the message display for the length of the test: it keeps the text and
    // answers with the default button. The previous handler is put back at the end, because it is
    // shared with other tests.
    PuitsMessages ancien = DefinirPuitsMessages([&](const DemandeMessage &d) {
        messages.push_back(d.Texte);
        return ResultatParDefaut(d.Boutons);
    });
    PairTcp serveur;
    TIeClient client;
    client.Udp().AdresseDiffusion = "127.0.0.1";
    ASSERT_TRUE(client.Activer(CommunicationUdp));
    EXPECT_FALSE(client.ConnecterServeur("127.0.0.1", serveur.Port(), TypeVersion{"", 7, 0, 3, 0}));
    ASSERT_EQ(messages.size(), 1u);
    // The literal is cut after \xE9 because a hexadecimal escape takes in every hexadecimal digit
    // that follows, and "de" would be read as part of it.
    EXPECT_EQ(messages[0], "Vous devez installer la version 7.0.3 de l'application cliente pour acc\xE9"
                           "der \xE0 ce serveur !");
    EXPECT_FALSE(client.Tcp().Actif());
    EXPECT_TRUE(client.Udp().Actif()); // discovery goes on
    Pomper();
    EXPECT_FALSE(serveur.Connecte());

    // The program's check when it has one; a version 0 is not checked.
    client.OnVerifierVersionServeur = [](const TypeVersion &v) { return v.Numero3 == 3; };
    // The same version as above is now accepted, as the program's own check replaces the
    // comparison. Once the connection is started, discovery stops.
    EXPECT_TRUE(client.ConnecterServeur("127.0.0.1", serveur.Port(), TypeVersion{"", 7, 0, 3, 0}));
    EXPECT_FALSE(client.Udp().Actif());
    ASSERT_TRUE(serveur.AttendreConnexion());
    client.Desactiver(CommunicationTcp);
    // The check installed above would say no to this version, whose third number is not 3; the
    // connection is made because an empty version is not submitted to it.
    EXPECT_TRUE(client.ConnecterServeur("127.0.0.1", serveur.Port(), TypeVersion{}));
    EXPECT_EQ(messages.size(), 1u);
    DefinirPuitsMessages(ancien);
}

} // namespace
