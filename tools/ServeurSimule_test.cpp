// The simulated main server against a client written by hand from the
// message layouts, with the link codec.
#include "tools/ServeurSimule.h"

#include "foundation/Octets.h"
#include "foundation/Utilisateurs.h"
#include "link/AideTestsLiaison.h"
#include "link/CryptageClientServeur.h"
#include "link/Protocole.h"
#include "link/Trame.h"
#include "testing/RepertoireTemporaire.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkDatagram>
#include <QTcpSocket>
#include <QUdpSocket>

#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

using aide_liaison::Le32;

// Runs the event loop until the condition holds or the delay is over (a
// wide delay: only a failing test waits for it, and a loaded machine may be slow).
bool AttendreQue(const std::function<bool()> &condition, int ms = 10000)
{
    // The condition is tested before the deadline, so a delay of 0 still evaluates it once and
    // then gives up without handling events.
    QDeadlineTimer limite(ms);
    while (!condition()) {
        if (limite.hasExpired())
            return false;
        // The readyRead handlers run while events are processed here, which is how a condition on
        // received messages can turn true between two tests of it.
        QEventLoop().processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// Waits the full delay, since the condition given is constantly false. It serves where nothing is
// expected to arrive: events go on being handled, so an unwanted fault or message has time to
// show.
void Pomper(int ms)
{
    AttendreQue([] { return false; }, ms);
}

// The length is given explicitly so that a zero byte counts: Octet(0) is a string of size 1, not
// an empty one.
std::string Octet(uint8_t v)
{
    return std::string(1, static_cast<char>(v));
}

// A client of the link, by hand: frames built and read with the codec.
class ClientManuel {
public:
    TClassCryptageClientServeur Cryptage;
    // One sealing state serves both directions: Envoyer seals with it and Lire decodes with it.
    // Changing it affects the frames built or decoded afterwards, so a test sets or resets it at
    // the exact point where the link changes over.
    EtatScellement Etat;
    // Connection number taken from the server's identifiers message and put in the address of each
    // frame sent by Envoyer. It is 0 until Connecter has succeeded.
    int32_t NumeroServeur = 0;
    // Decoded messages in order of arrival. Attendre takes out the one it finds and leaves the
    // others, so messages can be awaited in another order than the one they came in.
    std::deque<MessageDecode> Recus;
    // Number of frames the decoder reported as dropped. Tests compare it with 0 to show that both
    // ends agreed on the sealing.
    int Ecartes = 0;

    // Connects and consumes two messages of the preamble, the identifiers and the host request.
    // The version message is not awaited and stays in Recus. A true result means that
    // NumeroServeur is set and that frames can be sent.
    bool Connecter(uint16_t port)
    {
        // The handler is attached before the connection is opened, so the first bytes of the
        // preamble cannot arrive unheard.
        QObject::connect(&socket_, &QIODevice::readyRead, [this] { Lire(); });
        socket_.connectToHost("127.0.0.1", port);
        // This wait does not need the test's event loop: the TCP handshake completes as soon as
        // the server's socket is listening. The preamble itself is read later, when Attendre
        // processes events.
        if (!socket_.waitForConnected(3000))
            return false;
        // The preamble: version, identifiers, host request.
        auto ident = Attendre(CM_ENVOI_IDENT_CONNEXION);
        if (!ident)
            return false;
        NumeroServeur = ident->Adresse.Connexion;
        return Attendre(CM_DEMANDER_HOST).has_value();
    }

    // Builds a frame, seals it according to Etat and writes it at once. The ASSERT macros need a
    // void function and leave only this one, so after a failure the calling test goes on, with the
    // failure recorded and nothing sent.
    void Envoyer(uint32_t code, std::string_view donnees)
    {
        std::string trame;
        ASSERT_TRUE(ConstruireTrameMessage({NumeroServeur, GenreConnexionTcp}, code, donnees, 1, trame));
        // The same call is made in the plain and in the sealed phases; Etat decides. Before a
        // session key is set the frame goes out plain, as the journal test checks for the
        // identification request.
        ASSERT_TRUE(ScellerTrame(Cryptage, Etat, trame));
        EnvoyerOctets(trame);
    }

    // Writes bytes as they are, without framing or sealing, which also lets a test send a
    // malformed frame.
    void EnvoyerOctets(std::string_view octets)
    {
        socket_.write(octets.data(), static_cast<qint64>(octets.size()));
        socket_.flush();
    }

    // The first message received of that code (the ones before it stay).
    std::optional<MessageDecode> Attendre(uint32_t code, int ms = 10000)
    {
        std::optional<MessageDecode> trouve;
        AttendreQue(
            [&] {
                // The search goes from the oldest message, so two messages with the same code are
                // handed out in their order of arrival.
                for (auto it = Recus.begin(); it != Recus.end(); ++it)
                    if (it->Code == code) {
                        // The message is moved out before its element is erased. Erasing
                        // invalidates the iterator, hence the immediate return instead of going on
                        // with the loop.
                        trouve = std::move(*it);
                        Recus.erase(it);
                        return true;
                    }
                return false;
            },
            ms);
        // Still empty when the delay ran out. With a delay of 0 only the messages already queued
        // are looked at.
        return trouve;
    }

    // A socket that was never connected is in this state too, so the result means something only
    // after a successful Connecter.
    bool AttendreFermeture(int ms = 10000)
    {
        return AttendreQue([this] { return socket_.state() == QAbstractSocket::UnconnectedState; }, ms);
    }

    // ------------------------------------------------------------ login
    std::array<uint8_t, 16> Positions{};
    // Raw payloads of the last two login answers, kept so that tests can check their sizes and
    // fields. They keep their former value when no answer comes.
    std::string ReponseIdentification, ReponseAuthentification;

    // Identification with the key text of (code, name); answers the status
    // (-1 when no answer) and keeps the opened challenge.
    int Identifier(std::string_view code, std::string_view nom, std::string_view cleAuthentification,
                   std::string *defi = nullptr)
    {
        // The 32 slots still free. Drawing from this list without putting back gives 16 different
        // slots, so that no byte of the challenge overwrites another one in Authentifier.
        std::vector<int> libres(32);
        for (int i = 0; i < 32; ++i)
            libres[i] = i;
        for (int i = 0; i < 16; ++i) {
            const int rang = static_cast<int>(std::rand() % (32 - i));
            // The low five bits hold the slot and the high three are random filling. With slot 5
            // and a random 3 the byte is 3 * 32 + 5 = 101, and 101 & 31 gives back 5.
            Positions[i] = static_cast<uint8_t>(((std::rand() % 8) << 5) + libres[rang]);
            libres.erase(libres.begin() + rang);
        }
        std::string bloc;
        // The positions go out sealed under a key text made of the code and the name only. A wrong
        // password therefore does not matter at this step and shows later, at the authentication.
        Cryptage.Sceller(TexteCleIdentification(code, nom), Positions.data(), 16, bloc);
        Envoyer(CM_DEMANDER_IDENTIFICATION, bloc);
        auto r = Attendre(CM_REPONDRE_IDENTIFICATION);
        if (!r)
            return -1;
        ReponseIdentification = r->Donnees;
        LecteurOctets l(r->Donnees);
        // Byte 36 is the status, and the sealed challenge starts at 37 with two bytes left after
        // it. For the usual 95 bytes that is 95 - 39 = 56 sealed bytes, which open to a 16-byte
        // challenge. On a refusal nothing is opened and defi is left alone.
        if (defi && l.U8A(36) == 0)
            Cryptage.Ouvrir(cleAuthentification, r->Donnees.data() + 37, r->Donnees.size() - 39, *defi);
        return l.U8A(36);
    }

    // Authentication: the challenge spread over the positions, then a nonce.
    int Authentifier(std::string_view defi, std::string_view cleAuthentification, std::string *session = nullptr)
    {
        // 64 hexadecimal digits make 32 bytes of 0xAA, one for each slot. The 16 slots that
        // receive no challenge byte keep this filling.
        std::string bloc32 = aide_liaison::Hex(std::string(64, 'A'));
        // Masking with 31 drops the random high bits and leaves the slot, so a position byte of
        // 101 puts its challenge byte at index 5. The second bound keeps a challenge shorter than
        // 16 bytes from being read past its end.
        for (size_t i = 0; i < 16 && i < defi.size(); ++i)
            bloc32[Positions[i] & 31] = defi[i];
        std::string bloc;
        // 32 bytes of slots and a 16-byte nonce make the 48 bytes sealed. The concatenated string
        // is a temporary, which lives until the end of this full expression, so its pointer stays
        // valid during the call.
        Cryptage.Sceller(cleAuthentification, (bloc32 + std::string(16, 'n')).data(), 48, bloc);
        Envoyer(CM_DEMANDER_AUTHENTIFICATION, bloc);
        auto r = Attendre(CM_REPONDRE_AUTHENTIFICATION);
        if (!r)
            return -1;
        ReponseAuthentification = r->Donnees;
        LecteurOctets l(r->Donnees);
        // The sealed session key starts at offset 56 and its length is the integer at offset 52.
        // It is read only when the status in byte 0 is 0, because a refusal is just 59 bytes long
        // and carries no key.
        if (session && l.U8A(0) == 0)
            Cryptage.Ouvrir(cleAuthentification, r->Donnees.data() + 56, static_cast<size_t>(l.I32A(52)), *session);
        return l.U8A(0);
    }

    // The whole login; answers the two bytes of CM_REPONDRE_LOGIN.
    std::string Loguer(const UtilisateurSimule &u, uint8_t mode = 7)
    {
        // The second key text takes in both passwords, unlike the one used for the identification,
        // so this is where a wrong password makes a difference.
        const std::string cle = TexteCleAuthentification(u.Code, u.MotDePasse1, u.NomConnexion, u.MotDePasse2);
        std::string defi, session;
        // The second step runs only if the first was granted, because it needs the opened
        // challenge. A failure gives an empty string, which cannot be mistaken for a two-byte
        // login answer.
        if (Identifier(u.Code, u.NomConnexion, cle, &defi) != 0 || Authentifier(defi, cle, &session) != 0)
            return {};
        // The key must be in place before the login request, the first frame the server expects
        // sealed with it. On a further attempt without a reset, the two steps above travel under
        // the key of the previous attempt, until this line replaces it.
        Etat.DefinirCleSession(session);
        Envoyer(CM_DEMANDER_LOGIN, Octet(mode));
        auto r = Attendre(CM_REPONDRE_LOGIN);
        return r ? r->Donnees : std::string();
    }

private:
    // Takes what the socket holds and decodes as many frames as it can. TCP keeps no frame
    // boundaries: one read may bring several frames or only a part of one, so the bytes go through
    // buffer_ first.
    void Lire()
    {
        const QByteArray lu = socket_.readAll();
        buffer_.Ajouter(lu.constData(), static_cast<size_t>(lu.size()));
        for (;;) {
            MessageDecode m;
            const ResultatDecodage r = DecoderMessage(Cryptage, buffer_, Etat, m);
            // A message is queued and a dropped frame is only counted, and in both cases decoding
            // goes on with what follows. Any other result ends the loop until more bytes arrive.
            if (r == ResultatDecodage::Message)
                Recus.push_back(std::move(m));
            else if (r == ResultatDecodage::Ecarte)
                ++Ecartes;
            else
                break;
        }
    }

    // Owned by the client, so destroying a ClientManuel closes the connection. One test uses this
    // to play a client that leaves without a word.
    QTcpSocket socket_;
    // Keeps an incomplete frame from one read to the next.
    TBufferDynamique buffer_;
};

// Builds an account from the four values that identify it, in the same order as
// TexteCleAuthentification takes them: code, first password, connection name, second password. The
// other fields keep their defaults.
UtilisateurSimule Compte(std::string code, std::string mdp1, std::string nom, std::string mdp2)
{
    UtilisateurSimule u;
    u.Code = std::move(code);
    u.MotDePasse1 = std::move(mdp1);
    u.NomConnexion = std::move(nom);
    u.MotDePasse2 = std::move(mdp2);
    return u;
}

// Prepares options in SetUp but does not start the server, so a test can still alter the options
// before it calls Demarrer. Changes made to options after that call are not handed to the running
// server by anything here.
class ServeurSimuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GroupeSimule admin;
        admin.Nom = "Administration";
        admin.Droits[0] = 0xFF;
        options.Groupes = {admin};
        UtilisateurSimule inv = Compte("INV", "DEFAUT", "", "SECRET");
        // Shows up at offset 32 of the identification answer, and makes the account a teacher's
        // for the test of the user name message.
        inv.IdentifiantEtendu = 42;
        // Groups are numbered from 1 in the order of options.Groupes, and 0 stands for no group. A
        // number above the count of groups makes the start fail.
        inv.Groupe = 1;
        // The text is Latin-1, where the accented letter is the single byte 0xE9. In the accounts
        // file the same letter is written in UTF-8.
        inv.Nom = "Invit\xE9";
        inv.Libelle = "Serveur web";
        UtilisateurSimule prof = Compte("PRF", "P1", "Dupont", "P2");
        // Whatever the mode it asks for, this account is meant to get consultation only: asking
        // for mode 3 gives the login answer 02 00.
        prof.ConsultationSeule = true;
        options.Utilisateurs = {inv, prof};
        options.Graine = 7;
    }

    // An ASSERT in this helper ends the helper and not the test. The message of the server is
    // printed with the failure.
    void Demarrer()
    {
        std::string erreur;
        ASSERT_TRUE(serveur.Demarrer(options, &erreur)) << erreur;
    }

    // Connected and logged in as INV.
    void Loguer(ClientManuel &c)
    {
        // The port is read from the running server, so Demarrer must have been called. The first
        // client connected in a test gets connection number 1, the next one 2.
        ASSERT_TRUE(c.Connecter(serveur.PortTcp()));
        ASSERT_EQ(c.Loguer(options.Utilisateurs[0]), aide_liaison::Hex("00 00"));
    }

    // The fault descriptions seen so far.
    std::string Defauts() const
    {
        // One line for each fault, so an empty string means that there was none. Many tests end by
        // comparing with it.
        std::string texte;
        for (const DefautProtocole &d : serveur.Defauts())
            texte += d.Description + "\n";
        return texte;
    }

    // Waits for the fault instead of looking once, because the server records it only when it has
    // received and handled the frame, some time after Envoyer returned.
    bool DefautContenant(const std::string &morceau)
    {
        return AttendreQue([&] { return Defauts().find(morceau) != std::string::npos; });
    }

    OptionsServeurSimule options;
    // A member of the fixture, so it outlives the clients declared in the body of a test.
    TServeurSimule serveur;
};

// ---------------------------------------------------------------- connection and login

TEST_F(ServeurSimuleTest, PreambuleEtEnregistrementHote)
{
    // The numbers are chosen to be told apart in the host record, where 7, 0, 3 and 12 take four
    // bytes each from offset 92 on.
    options.Version = TypeVersion{"", 7, 0, 3, 12};
    Demarrer();
    ASSERT_GT(serveur.PortTcp(), 0);
    ASSERT_GT(serveur.PortUdp(), 0);
    EXPECT_EQ(serveur.Adresse(), "127.0.0.1");

    ClientManuel c;
    ASSERT_TRUE(c.Connecter(serveur.PortTcp()));
    EXPECT_EQ(c.NumeroServeur, 1);
    ASSERT_EQ(serveur.Connexions(), std::vector<int32_t>{1});

    // The same code travels in both directions: the server asks for the client's record in its
    // preamble, and here the client asks for the server's.
    c.Envoyer(CM_DEMANDER_HOST, {});
    auto hote = c.Attendre(CM_ENVOYER_HOST);
    ASSERT_TRUE(hote);
    ASSERT_EQ(hote->Donnees.size(), 108u);
    LecteurOctets l(hote->Donnees);
    // A short string is a length byte followed by its characters, here in a field for up to 50 of
    // them.
    EXPECT_EQ(l.ChaineCourteA(0, 50), "Serveur principal simul\xE9");
    EXPECT_EQ(l.U16A(84), serveur.PortTcp());
    EXPECT_EQ(l.I32A(88), 0);
    EXPECT_EQ(l.I32A(92), 7);
    EXPECT_EQ(l.I32A(100), 3);
    EXPECT_EQ(l.I32A(104), 12);

    // The client's own host record answers the server's request.
    c.Envoyer(CM_ENVOYER_HOST, Octet(2) + Octet(5) + "poste" + std::string(26, '\0'));
    // The client's record gets no answer that could be awaited, so some time is let pass for a
    // fault to show. The record is 1 + 1 + 5 + 26 = 33 bytes long, where one of 108 bytes is
    // reported as a fault.
    Pomper(100);
    EXPECT_EQ(Defauts(), "");
    EXPECT_EQ(serveur.Etape(1), EtapeConnexionSimulee::Connectee);
}

// Reads the preamble with a bare socket, because Connecter takes messages out of the queue, while
// this test checks all three of them, their order and their exact bytes.
TEST_F(ServeurSimuleTest, PreambuleDonneLeNumeroDeConnexion)
{
    Demarrer();
    QTcpSocket socket;
    TBufferDynamique buffer;
    TClassCryptageClientServeur cryptage;
    EtatScellement clair;
    std::vector<MessageDecode> recus;
    QObject::connect(&socket, &QIODevice::readyRead, [&] {
        const QByteArray lu = socket.readAll();
        buffer.Ajouter(lu.constData(), static_cast<size_t>(lu.size()));
        MessageDecode m;
        while (DecoderMessage(cryptage, buffer, clair, m) == ResultatDecodage::Message)
            recus.push_back(m);
    });
    // Takes connection number 1, so the bare socket must be given 2. A number that was merely
    // constant would be noticed.
    ClientManuel premier;
    ASSERT_TRUE(premier.Connecter(serveur.PortTcp()));
    socket.connectToHost("127.0.0.1", serveur.PortTcp());
    ASSERT_TRUE(AttendreQue([&] { return recus.size() >= 3; }));
    ASSERT_EQ(recus.size(), 3u);
    EXPECT_EQ(recus[0].Code, CM_ENVOI_INFOS_VERSION);
    // Four zero bytes and then the version in four little-endian integers: 7, 0, 2, 0 when the
    // options do not set one.
    EXPECT_EQ(recus[0].Donnees, std::string(4, '\0') + Le32(7) + Le32(0) + Le32(2) + Le32(0));
    EXPECT_EQ(recus[1].Code, CM_ENVOI_IDENT_CONNEXION);
    EXPECT_EQ(recus[1].Adresse, (AdresseConnexion{2, GenreConnexionTcp}));
    // The connection number is in the payload as well as in the address of the frame checked
    // above.
    EXPECT_EQ(recus[1].Donnees, Le32(0) + Le32(2));
    EXPECT_EQ(recus[2].Code, CM_DEMANDER_HOST);
}

// Goes through the login step by step, instead of calling Loguer, so that the stage reached on the
// server can be checked after each answer.
TEST_F(ServeurSimuleTest, LoginCompletPuisEchangesScelles)
{
    Demarrer();
    int logue = 0;
    QObject::connect(&serveur, &TServeurSimule::clientLogue, [&](int n) { logue = n; });
    ClientManuel c;
    ASSERT_TRUE(c.Connecter(serveur.PortTcp()));
    const UtilisateurSimule &inv = options.Utilisateurs[0];
    const std::string cle = TexteCleAuthentification("INV", "DEFAUT", "", "SECRET");

    std::string defi;
    ASSERT_EQ(c.Identifier("INV", "", cle, &defi), 0);
    // 37 bytes of header, 56 of sealed challenge and two at the end make 95.
    ASSERT_EQ(c.ReponseIdentification.size(), 95u);
    EXPECT_EQ(LecteurOctets(c.ReponseIdentification).I32A(32), 42);
    ASSERT_EQ(defi.size(), 16u);
    EXPECT_EQ(serveur.Etape(1), EtapeConnexionSimulee::Identifiee);

    std::string session;
    ASSERT_EQ(c.Authentifier(defi, cle, &session), 0);
    ASSERT_EQ(session.size(), 16u);
    EXPECT_EQ(serveur.Etape(1), EtapeConnexionSimulee::Authentifiee);
    // Everything from here is sealed both ways.
    c.Etat.DefinirCleSession(session);
    c.Envoyer(CM_DEMANDER_LOGIN, Octet(7));
    auto login = c.Attendre(CM_REPONDRE_LOGIN);
    ASSERT_TRUE(login);
    EXPECT_EQ(login->Donnees, aide_liaison::Hex("00 00"));
    EXPECT_EQ(serveur.ConnexionsLoguees(), std::vector<int32_t>{1});
    EXPECT_EQ(serveur.CodeLogue(1), "INV");
    EXPECT_EQ(logue, 1);

    // The users and groups, sealed.
    c.Envoyer(CM_DEMANDER_UTILISATEURS, {});
    // The messages are awaited in the order group, user, end. The second user stays in the queue
    // meanwhile and is taken out further down.
    auto groupe = c.Attendre(CM_ENVOI_GROUPE);
    auto utilisateur = c.Attendre(CM_ENVOI_UTILISATEUR);
    auto fin = c.Attendre(CM_FIN_ENVOI_UTILISATEURS);
    ASSERT_TRUE(groupe && utilisateur && fin);
    EnregistrementGroupeUtilisateurs g{};
    ASSERT_TRUE(MessageVersGroupeUtilisateurs(groupe->Donnees, g));
    EXPECT_EQ(LireChaineCourte(g.Nom, 32), "Administration");
    EXPECT_EQ(g.Droits[0], 0xFF);
    EnregistrementUtilisateur u{};
    ASSERT_TRUE(MessageVersUtilisateur(utilisateur->Donnees, u));
    EXPECT_EQ(LireChaineCourte(u.Code, 3), "INV");
    EXPECT_EQ(LireChaineCourte(u.Nom, 30), inv.Nom);
    EXPECT_EQ(LireChaineCourte(u.Libelle, 32), "Serveur web");
    EXPECT_EQ(u.Groupe, 1u);
    // The record carries the second password of the account in scrambled form, and unscrambling it
    // must give back the original text.
    EXPECT_EQ(DebrouillerMotDePasse(u.MotDePasse), "SECRET");
    auto second = c.Attendre(CM_ENVOI_UTILISATEUR);
    ASSERT_TRUE(second); // arrived before the end, kept in the queue
    EXPECT_EQ(c.Ecartes, 0);
    EXPECT_EQ(Defauts(), "");

    // The journal: directions, codes, lengths; sealed from the login request on.
    const std::vector<EntreeJournal> &j = serveur.Journal();
    // Gives a copy of the first entry with this direction and code, or nothing. For a message sent
    // several times, such as the user record, only the first one is looked at.
    auto entree = [&](SensJournal sens, uint32_t code) {
        for (const EntreeJournal &e : j)
            if (e.Sens == sens && e.Code == code)
                return std::optional<EntreeJournal>(e);
        return std::optional<EntreeJournal>();
    };
    ASSERT_TRUE(entree(SensJournal::Recu, CM_DEMANDER_IDENTIFICATION));
    // Lengths are those of the payload: the 16 position bytes become 56 once sealed.
    EXPECT_EQ(entree(SensJournal::Recu, CM_DEMANDER_IDENTIFICATION)->Longueur, 56u);
    EXPECT_FALSE(entree(SensJournal::Recu, CM_DEMANDER_IDENTIFICATION)->Scelle);
    // The authentication answer still goes out plain, because it is what brings the session key to
    // the client. The login request is the first frame sealed under that key.
    EXPECT_FALSE(entree(SensJournal::Envoye, CM_REPONDRE_AUTHENTIFICATION)->Scelle);
    EXPECT_TRUE(entree(SensJournal::Recu, CM_DEMANDER_LOGIN)->Scelle);
    EXPECT_TRUE(entree(SensJournal::Envoye, CM_REPONDRE_LOGIN)->Scelle);
    EXPECT_EQ(entree(SensJournal::Envoye, CM_ENVOI_UTILISATEUR)->Longueur, 132u);
    EXPECT_EQ(serveur.NombreRecus(CM_DEMANDER_UTILISATEURS), 1u);
}

// Runs each case on a connection of its own and checks at which step, and with which status, the
// login stops.
TEST_F(ServeurSimuleTest, LoginsRefusesEtStatutsAccordes)
{
    Demarrer();
    struct Cas {
        const char *nom;
        UtilisateurSimule identite;
        uint8_t mode;
        int identification;   // status of the first answer
        int authentification; // status of the second (-2: not reached)
        std::string login;    // CM_REPONDRE_LOGIN, when reached
    };
    // An unknown code or another connection name fails at once with status 4. A wrong password
    // passes the identification, whose key leaves passwords out, and fails at the authentication
    // with status 3; the comparison is case-sensitive. The two bytes of the login answer depend on
    // the mode asked for and on the account: 00 00, 01 00 or 02 00.
    const std::vector<Cas> cas = {
        {"inconnu", Compte("XYZ", "DEFAUT", "", "SECRET"), 7, 4, -2, ""},
        {"nom autre", Compte("INV", "DEFAUT", "Autre", "SECRET"), 7, 4, -2, ""},
        {"mauvais mot de passe", Compte("INV", "DEFAUT", "", "FAUX"), 7, 0, 3, ""},
        {"casse du mot de passe", Compte("INV", "DEFAUT", "", "secret"), 7, 0, 3, ""},
        {"invite", options.Utilisateurs[0], 7, 0, 0, aide_liaison::Hex("00 00")},
        {"modification restreinte", options.Utilisateurs[0], 4, 0, 0, aide_liaison::Hex("01 00")},
        {"consultation", options.Utilisateurs[0], 5, 0, 0, aide_liaison::Hex("02 00")},
        {"consultation seule", options.Utilisateurs[1], 3, 0, 0, aide_liaison::Hex("02 00")},
    };
    for (const Cas &k : cas) {
        SCOPED_TRACE(k.nom);
        ClientManuel c;
        ASSERT_TRUE(c.Connecter(serveur.PortTcp()));
        const UtilisateurSimule &u = k.identite;
        const std::string cle = TexteCleAuthentification(u.Code, u.MotDePasse1, u.NomConnexion, u.MotDePasse2);
        std::string defi;
        ASSERT_EQ(c.Identifier(u.Code, u.NomConnexion, cle, &defi), k.identification);
        EXPECT_EQ(c.ReponseIdentification.size(), 95u); // longer than 40: a refusal is read too
        if (k.authentification == -2)
            continue;
        // With another password the challenge does not open; the client goes
        // on with what it deciphered, which the server cannot open.
        if (defi.empty())
            defi = std::string(16, 'x');
        std::string session;
        ASSERT_EQ(c.Authentifier(defi, cle, &session), k.authentification);
        if (k.authentification != 0) {
            EXPECT_EQ(c.ReponseAuthentification.size(), 59u);
            continue;
        }
        c.Etat.DefinirCleSession(session);
        c.Envoyer(CM_DEMANDER_LOGIN, Octet(k.mode));
        auto r = c.Attendre(CM_REPONDRE_LOGIN);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->Donnees, k.login);
    }
    // A refused login is an ordinary answer and not a breach of the protocol, so no fault may be
    // recorded.
    EXPECT_EQ(Defauts(), "");
}

// A login answer imposed by the test is used until it is lifted. The refused client must then be
// able to log in again on the same connection.
TEST_F(ServeurSimuleTest, ReponseLoginImposeeEtNouvelEssai)
{
    Demarrer();
    ClientManuel c;
    ASSERT_TRUE(c.Connecter(serveur.PortTcp()));
    serveur.ImposerReponseLogin(std::make_pair<uint8_t, uint8_t>(6, 1)); // already logged in
    EXPECT_EQ(c.Loguer(options.Utilisateurs[0]), aide_liaison::Hex("06 01"));
    // The authentication had succeeded, but the refused login takes the connection back to its
    // first stage, so the next attempt starts with the identification again.
    EXPECT_EQ(serveur.Etape(1), EtapeConnexionSimulee::Connectee);
    EXPECT_TRUE(serveur.ConnexionsLoguees().empty());
    // The link stays sealed: the next attempt goes sealed and succeeds.
    serveur.ImposerReponseLogin(std::nullopt);
    // c.Etat still holds the key of the refused attempt. The identification and the authentication
    // go out sealed with it, and then a new session key takes its place.
    EXPECT_EQ(c.Loguer(options.Utilisateurs[0]), aide_liaison::Hex("00 00"));
    EXPECT_EQ(Defauts(), "");

    // Logout: plain again (exclusive use released without a word to this
    // client, which reads plain frames only), and a new login works.
    c.Envoyer(CM_DEMANDER_MODE_EXCLUSIF, Octet(0) + std::string(201, '\0'));
    // Both messages are awaited so that no sealed message of this exchange is still on its way
    // when the client goes back to plain frames.
    ASSERT_TRUE(c.Attendre(CM_REPONSE_DEM_MODE_EXCLUSIF));
    ASSERT_TRUE(c.Attendre(CM_MODE_EXCLUSIF_MODIFIE));
    c.Envoyer(CM_DECONNECTER_LOGIN, {});
    // The order matters: the logout request is sealed with the session key inside Envoyer, and
    // only then is the key dropped.
    c.Etat.Reinitialiser();
    ASSERT_TRUE(AttendreQue([&] { return serveur.Etape(1) == EtapeConnexionSimulee::Connectee; }));
    EXPECT_EQ(serveur.DetenteurModeExclusif(), 0);
    // Gives a late message the time to arrive before the count of dropped frames is checked.
    Pomper(50);
    EXPECT_EQ(c.Ecartes, 0);
    EXPECT_EQ(c.Loguer(options.Utilisateurs[0]), aide_liaison::Hex("00 00"));
    EXPECT_EQ(Defauts(), "");
}

// ---------------------------------------------------------------- faults

// The connected user's name the client sends once the base is read.
constexpr uint32_t CodeNomUtilisateurConnecte = 0x10006;

TEST_F(ServeurSimuleTest, DefautsDeProtocoleSignales)
{
    Demarrer();
    // Gathers the faults signalled during the whole test. Unlike the server's own list it is not
    // emptied between cases, so it can be compared with the number of cases at the end.
    std::vector<DefautProtocole> signales;
    QObject::connect(&serveur, &TServeurSimule::defautSignale,
                     [&](const DefautProtocole &d) { signales.push_back(d); });
    const std::string cleInv = TexteCleAuthentification("INV", "DEFAUT", "", "SECRET");
    // Each case is played on a new connection, logged in first if loguer is set. The action then
    // sends what is wrong, and defaut is a part of the description expected.
    struct Cas {
        const char *nom;
        bool loguer;
        std::function<void(ClientManuel &)> action;
        std::string defaut;
    };
    // Each entry must cause exactly one fault, because the total is compared with the number of
    // entries. Sizes in the texts are those sent: "court" is 5 bytes where 56 are expected, and
    // the last request announces 3 argument bytes but is followed only by "ab".
    const std::vector<Cas> cas = {
        {"trame malformee", false, [](ClientManuel &c) { c.EnvoyerOctets(aide_liaison::Hex("00 01 00 00 00 00")); },
         "malformed frame"},
        {"code inconnu", false, [](ClientManuel &c) { c.Envoyer(0x12345, {}); }, "is not one the client sends"},
        {"taille hors bornes", false, [](ClientManuel &c) { c.Envoyer(CM_DEMANDER_IDENTIFICATION, "court"); },
         "payload of 5 bytes (expected 56)"},
        {"authentification sans identification", false,
         [](ClientManuel &c) { c.Envoyer(CM_DEMANDER_AUTHENTIFICATION, std::string(88, 'a')); },
         "without a granted identification"},
        {"login sans authentification", false, [](ClientManuel &c) { c.Envoyer(CM_DEMANDER_LOGIN, Octet(7)); },
         "before the authentication"},
        {"stream avant login", false, [](ClientManuel &c) { c.Envoyer(CM_DEMANDER_STREAM, Octet(0)); },
         "before the login was granted"},
        {"trame scellee avant login", false,
         [](ClientManuel &c) {
             // Only the client has this key. The frame arrives sealed at a server that has not
             // granted a login on this connection.
             c.Etat.DefinirCleSession("0123456789abcdef");
             c.Envoyer(CM_DEMANDER_UTILISATEURS, {});
         },
         "sealed frame while the link is plain"},
        {"trame en clair apres login", true,
         [](ClientManuel &c) {
             // The client forgets the key while the server keeps it, so a well-formed request
             // arrives plain on a sealed link.
             c.Etat.Reinitialiser();
             c.Envoyer(CM_DEMANDER_UTILISATEURS, {});
         },
         "plain frame while the link is sealed"},
        {"autre cle de session", true,
         [](ClientManuel &c) {
             c.Etat.DefinirCleSession("0123456789abcdef");
             c.Envoyer(CM_DEMANDER_UTILISATEURS, {});
         },
         "does not open with the session key"},
        {"identification en session", true,
         [](ClientManuel &c) { c.Envoyer(CM_DEMANDER_IDENTIFICATION, std::string(56, 'i')); },
         "identification request while logged in"},
        {"mode de login", false,
         [&](ClientManuel &c) {
             // Both steps must be granted for the mode to be looked at. Their statuses are not
             // checked here, but a failure would show as another fault than the one expected.
             std::string defi, session;
             c.Identifier("INV", "", cleInv, &defi);
             c.Authentifier(defi, cleInv, &session);
             c.Etat.DefinirCleSession(session);
             c.Envoyer(CM_DEMANDER_LOGIN, Octet(0));
         },
         "login request with mode 0"},
        {"utilisateurs non demandes", true, [](ClientManuel &c) { c.Envoyer(CM_FIN_ENVOI_UTILISATEURS, {}); },
         "without being asked for the users"},
        {"hote serveur du client", false,
         [](ClientManuel &c) { c.Envoyer(CM_ENVOYER_HOST, std::string(108, '\0')); },
         "client host record of 108 bytes"},
        // The account logged in is a teacher's (extended identifier 42).
        {"nom d'un professeur en string[32]", true,
         [](ClientManuel &c) { c.Envoyer(CodeNomUtilisateurConnecte, std::string(33, '\0')); },
         "teacher name of 33 bytes and length 0 where a string[100] is expected"},
        {"requete mal annoncee", true,
         [](ClientManuel &c) { c.Envoyer(CM_ENVOI_REQUETE, std::string(2, '\0') + Le32(0x10203) + std::string(5, '\0') + Le32(0) + Le32(3) + "ab"); },
         "announces 3 argument bytes, 2 follow"},
    };
    for (const Cas &k : cas) {
        SCOPED_TRACE(k.nom);
        // Without this, the fault of the previous case would still be in the list, and the check
        // below that connecting brings no fault would fail.
        serveur.ViderDefauts();
        ClientManuel c;
        ASSERT_TRUE(c.Connecter(serveur.PortTcp()));
        if (k.loguer) {
            ASSERT_EQ(c.Loguer(options.Utilisateurs[0]), std::string(2, '\0')); // granted, LoginOk
        }
        ASSERT_EQ(Defauts(), "");
        k.action(c);
        EXPECT_TRUE(DefautContenant(k.defaut)) << Defauts();
    }
    ASSERT_FALSE(signales.empty());
    // Exactly one signal for each case: neither the logins nor the departure of the earlier
    // clients may add one.
    EXPECT_EQ(signales.size(), cas.size());
}

// Three bad inputs in a row, each dropped with one fault, must leave the connection and its
// session key usable.
TEST_F(ServeurSimuleTest, LaConnexionResteUtilisableApresUnDefaut)
{
    Demarrer();
    ClientManuel c;
    Loguer(c);
    // A copy of the state with its session key, so that the client can come back to it after using
    // others.
    const EtatScellement session = c.Etat;
    c.Etat.Reinitialiser();
    c.Envoyer(CM_DEMANDER_UTILISATEURS, {}); // plain: dropped
    c.Etat.DefinirCleSession("faux");
    c.Envoyer(CM_DEMANDER_UTILISATEURS, {}); // another key: dropped
    c.EnvoyerOctets(aide_liaison::Hex("01 07")); // malformed: the buffer is emptied
    // Waiting for the last of the three faults is enough: the bytes of a connection arrive in
    // order, so the two requests before it have been handled by then.
    ASSERT_TRUE(DefautContenant("malformed frame"));
    EXPECT_FALSE(c.Attendre(CM_FIN_ENVOI_UTILISATEURS, 100));
    EXPECT_EQ(serveur.Defauts().size(), 3u);
    // With the session key again, the next request is answered.
    c.Etat = session;
    c.Envoyer(CM_DEMANDER_UTILISATEURS, {});
    EXPECT_TRUE(c.Attendre(CM_FIN_ENVOI_UTILISATEURS));
    EXPECT_EQ(serveur.Defauts().size(), 3u);
}

// ---------------------------------------------------------------- streams

TEST_F(ServeurSimuleTest, StreamsEnBlocsDe4096)
{
    Demarrer();
    ClientManuel c;
    Loguer(c);
    struct Cas {
        size_t taille;
        size_t blocs;
    };
    // An empty stream still takes one request, 4096 bytes fit exactly in one block and one byte
    // more needs a second. 10000 bytes come as 4096 + 4096 + 1808, which makes three.
    for (const Cas &k : {Cas{0, 1}, Cas{4096, 1}, Cas{4097, 2}, Cas{10000, 3}}) {
        SCOPED_TRACE(k.taille);
        std::string contenu(k.taille, '\0');
        for (size_t i = 0; i < k.taille; ++i)
            contenu[i] = static_cast<char>(i * 7 + 1);
        // With false the bytes are served as they were given, so what is received can be compared
        // with contenu directly, without decompression.
        serveur.DefinirStream(3, contenu, false);
        const size_t avant = serveur.NombreRecus(CM_DEMANDER_STREAM_SUIVANT);

        c.Envoyer(CM_DEMANDER_STREAM, Octet(3));
        auto pret = c.Attendre(CM_STREAM_PRET);
        ASSERT_TRUE(pret);
        ASSERT_EQ(pret->Donnees.size(), 8u);
        EXPECT_EQ(pret->Donnees[0], 3);
        const int32_t taille = LecteurOctets(pret->Donnees).I32A(4);
        ASSERT_EQ(taille, static_cast<int32_t>(k.taille));
        std::string recu;
        // The loop asks before it tests, so that an empty stream also gets its one block, of
        // length 0. Each request starts at the number of bytes received so far.
        do {
            c.Envoyer(CM_DEMANDER_STREAM_SUIVANT, Octet(3) + std::string(3, '\0') +
                                                      Le32(static_cast<uint32_t>(recu.size())) + Le32(4096));
            auto bloc = c.Attendre(CM_ENVOI_STREAM);
            ASSERT_TRUE(bloc);
            // A block has the same size whatever it carries: 8 bytes of header, room for 4096 and
            // 4 at the end. Only the count at offset 4 tells how many bytes are valid, for example
            // 1808 in the last block of 10000.
            ASSERT_EQ(bloc->Donnees.size(), 4108u);
            const int32_t n = LecteurOctets(bloc->Donnees).I32A(4);
            // The count is checked before it is used as a length, since a negative one would
            // become a huge size in the call to append.
            ASSERT_TRUE(n >= 0 && n <= 4096);
            recu.append(bloc->Donnees, 8, static_cast<size_t>(n));
        } while (recu.size() < k.taille);
        c.Envoyer(CM_STREAM_BIEN_RECU, Octet(3));
        EXPECT_EQ(recu, contenu);
        // The acknowledgement gets no answer, so its arrival is awaited on the server's side
        // before the requests are counted.
        ASSERT_TRUE(AttendreQue([&] { return serveur.NombreRecus(CM_STREAM_BIEN_RECU) > 0; }));
        EXPECT_EQ(serveur.NombreRecus(CM_DEMANDER_STREAM_SUIVANT) - avant, k.blocs);
        // The wait above compares the count of acknowledgements with zero, so each size starts
        // with an emptied journal.
        serveur.ViderJournal();
    }
    EXPECT_EQ(Defauts(), "");
}

// Checks what the server offers when the test defines no stream: the base file as kind 0 and the
// user information as kind 1, both compressed, and a refusal for another kind.
TEST_F(ServeurSimuleTest, StreamsParDefautEtRefus)
{
    RepertoireTemporaire rep;
    const std::string chemin = rep / "base.bin";
    const std::string base = std::string(300, 'b') + "fin de base";
    {
        // The inner block closes the file, which writes out what is still buffered before the
        // server reads it.
        QFile f(QString::fromStdString(chemin));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(base.data(), static_cast<qint64>(base.size()));
    }
    // Must be set before the start, which fails if the file cannot be read.
    options.FichierBase = chemin;
    Demarrer();
    ClientManuel c;
    Loguer(c);

    // Reads a whole stream (its bytes on the wire).
    auto lire = [&](uint8_t genre) -> std::optional<std::string> {
        c.Envoyer(CM_DEMANDER_STREAM, Octet(genre));
        // The answer may be either of two codes, so this only looks at the queue and removes
        // nothing. The calls to Attendre with a delay of 0 then take out the one that came.
        AttendreQue([&] {
            for (const MessageDecode &m : c.Recus)
                if (m.Code == CM_STREAM_PRET || m.Code == CM_STREAM_REFUSE)
                    return true;
            return false;
        });
        if (c.Attendre(CM_STREAM_REFUSE, 0))
            return std::nullopt;
        auto pret = c.Attendre(CM_STREAM_PRET, 0);
        if (!pret) {
            // The lambda returns a value, so an ASSERT cannot be used in it. The failure is
            // recorded by hand, which also keeps a silent server from passing for one that
            // refuses.
            ADD_FAILURE() << "no stream announced";
            return std::nullopt;
        }
        const size_t taille = static_cast<size_t>(LecteurOctets(pret->Donnees).I32A(4));
        std::string recu;
        do {
            c.Envoyer(CM_DEMANDER_STREAM_SUIVANT,
                      Octet(genre) + std::string(3, '\0') + Le32(static_cast<uint32_t>(recu.size())) + Le32(4096));
            auto bloc = c.Attendre(CM_ENVOI_STREAM);
            if (!bloc) {
                ADD_FAILURE() << "stream block missing";
                return std::nullopt;
            }
            recu.append(bloc->Donnees, 8, static_cast<size_t>(LecteurOctets(bloc->Donnees).I32A(4)));
        } while (recu.size() < taille);
        c.Envoyer(CM_STREAM_BIEN_RECU, Octet(genre));
        return recu;
    };
    // The base and the user information are each one zlib stream.
    auto flux = lire(0);
    ASSERT_TRUE(flux);
    std::string clair;
    ASSERT_TRUE(DecompresserZlib(flux->data(), flux->size(), 1 << 20, clair));
    EXPECT_EQ(clair, base);
    flux = lire(1);
    ASSERT_TRUE(flux);
    ASSERT_TRUE(DecompresserZlib(flux->data(), flux->size(), 1 << 20, clair));
    EXPECT_EQ(clair, std::string(4, '\0')); // an empty size-framed block
    // Another kind, or a refused one.
    EXPECT_FALSE(lire(2));
    // The refusal concerns one kind and can be lifted again. The same connection then gets the
    // stream it was refused a moment before.
    serveur.RefuserStream(1);
    EXPECT_FALSE(lire(1));
    serveur.RefuserStream(1, false);
    EXPECT_TRUE(lire(1));
    EXPECT_EQ(Defauts(), "");
}

// Checks the order in which a stream has to be read. Some of the wrong requests are still answered
// with a block, and the later steps build on what was sent.
TEST_F(ServeurSimuleTest, StreamsDemandesDeTraversSignales)
{
    Demarrer();
    ClientManuel c;
    Loguer(c);
    serveur.DefinirStream(0, std::string(5000, 's'), false);
    auto demander = [&](uint32_t position, uint32_t taille) {
        c.Envoyer(CM_DEMANDER_STREAM_SUIVANT, Octet(0) + std::string(3, '\0') + Le32(position) + Le32(taille));
    };
    // No stream has been asked for yet on this connection, so a block request has nothing to refer
    // to.
    demander(0, 4096);
    EXPECT_TRUE(DefautContenant("which is not being sent"));
    c.Envoyer(CM_DEMANDER_STREAM, Octet(0));
    ASSERT_TRUE(c.Attendre(CM_STREAM_PRET));
    // Acknowledged before a single block was asked for. The stream has to be announced again
    // before the next steps.
    c.Envoyer(CM_STREAM_BIEN_RECU, Octet(0));
    EXPECT_TRUE(DefautContenant("acknowledged after 0 of 5000 bytes"));

    c.Envoyer(CM_DEMANDER_STREAM, Octet(0));
    ASSERT_TRUE(c.Attendre(CM_STREAM_PRET));
    // The fault is recorded and the block is sent all the same, from 100 to 4196. The next request
    // therefore starts at 4196 and is not out of place.
    demander(100, 4096);
    EXPECT_TRUE(DefautContenant("asked at 100, expected at 0"));
    demander(4196, 1000);
    EXPECT_TRUE(DefautContenant("block of 1000 bytes asked"));
    ASSERT_TRUE(c.Attendre(CM_ENVOI_STREAM));
    auto dernier = c.Attendre(CM_ENVOI_STREAM);
    ASSERT_TRUE(dernier);
    // Only 5000 - 4196 = 804 bytes were left, fewer than the 1000 asked for.
    EXPECT_EQ(LecteurOctets(dernier->Donnees).I32A(4), 804);
    demander(5000, 4096);
    EXPECT_TRUE(DefautContenant("past the end"));
    demander(6000, 4096);
    EXPECT_TRUE(DefautContenant("block asked at 6000 of a 5000-byte stream"));
    // The two requests at or beyond the end caused faults only, and no block was sent for them.
    EXPECT_FALSE(c.Attendre(CM_ENVOI_STREAM, 200));
}

// ---------------------------------------------------------------- requests, exclusive use, pushed messages

TEST_F(ServeurSimuleTest, RequetesSynchrones)
{
    Demarrer();
    ClientManuel c;
    Loguer(c);
    auto requete = [&](uint32_t code, uint32_t parametre, std::string arguments,
                       int ms = 1000) -> std::optional<std::string> {
        // Two zero bytes, the request code, the number of the asking connection, a byte of value
        // 2, the parameter, the length of the arguments and the arguments themselves. The length
        // must match what follows, or a fault is recorded.
        c.Envoyer(CM_ENVOI_REQUETE, std::string(2, '\0') + Le32(code) + Le32(static_cast<uint32_t>(c.NumeroServeur)) +
                                        Octet(2) + Le32(parametre) +
                                        Le32(static_cast<uint32_t>(arguments.size())) + arguments);
        auto r = c.Attendre(CM_REPONSE_REQUETE, ms);
        // No answer within the delay gives nothing, which is different from an answer with an
        // empty payload.
        return r ? std::optional<std::string>(r->Donnees) : std::nullopt;
    };
    // Creations get new identifiers; changes get status 1.
    EXPECT_EQ(requete(0x10203, 0, "abc"), Octet(1) + Le32(1));
    EXPECT_EQ(requete(0x10203, 0, ""), Octet(1) + Le32(2));
    EXPECT_EQ(requete(0x10204, 17, "xyz"), Octet(1));
    // The imposed answer depends on the code only and not on the arguments: status 0 followed by
    // the text.
    serveur.DefinirReponseRequete(0x10204, 0, "non");
    EXPECT_EQ(requete(0x10204, 17, ""), Octet(0) + "non");
    // The same through the control language, and forgotten: answered as before.
    std::string erreur;
    ASSERT_TRUE(ExecuterCommandeControle(serveur, "reply 0x10203 0", &erreur)) << erreur;
    // The code may be written in decimal, 66052 being 0x10204, and the data is in hexadecimal: 6f
    // 75 69 is "oui".
    ASSERT_TRUE(ExecuterCommandeControle(serveur, "reply 66052 2 6f7569", &erreur)) << erreur;
    EXPECT_EQ(requete(0x10203, 0, "abc"), Octet(0));
    EXPECT_EQ(requete(0x10204, 17, ""), Octet(2) + "oui");
    // With a code and no status, the command removes the imposed answer instead of setting one.
    ASSERT_TRUE(ExecuterCommandeControle(serveur, "reply 0x10203", &erreur)) << erreur;
    ASSERT_TRUE(ExecuterCommandeControle(serveur, "reply 0x10204", &erreur)) << erreur;
    // The identifier goes on with 3 after 1 and 2: the answer imposed in between did not use one
    // up.
    EXPECT_EQ(requete(0x10203, 0, "abc"), Octet(1) + Le32(3));
    EXPECT_EQ(requete(0x10204, 17, "xyz"), Octet(1));
    serveur.RepondreAuxRequetes(false);
    EXPECT_EQ(requete(0x10203, 0, "", 300), std::nullopt);
    EXPECT_EQ(Defauts(), "");
}

// Client a is connection 1 and client b is connection 2. Each change is announced to both, and the
// first byte of the announcement tells whether it is the reader's own connection that asked for
// it.
TEST_F(ServeurSimuleTest, UsageExclusifEntreDeuxClients)
{
    Demarrer();
    ClientManuel a, b;
    Loguer(a);
    Loguer(b);
    // Takes the oldest announcement not yet read by this client, so each one must be consumed in
    // turn for the later comparisons to hold. Without any it gives an empty string, which differs
    // from every expected value.
    auto annonce = [](ClientManuel &c) {
        auto m = c.Attendre(CM_MODE_EXCLUSIF_MODIFIE);
        return m ? m->Donnees : std::string();
    };
    // A length byte, 5 characters and 195 zeros make 201 bytes, a short string of up to 200
    // characters.
    const std::string infos = Octet(5) + "poste" + std::string(195, '\0');
    a.Envoyer(CM_DEMANDER_MODE_EXCLUSIF, Octet(2) + infos);
    auto r = a.Attendre(CM_REPONSE_DEM_MODE_EXCLUSIF);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Donnees, Octet(1));
    EXPECT_EQ(serveur.DetenteurModeExclusif(), 1);
    // The holder hears of a client in exclusive use, the other one of the server.
    const std::string pourA = annonce(a), pourB = annonce(b);
    ASSERT_EQ(pourA.size(), 212u);
    // In order: own connection, in use, validated on release, the first byte of the request, and
    // the number of the holder as an integer.
    EXPECT_EQ(pourA.substr(0, 8), Octet(1) + Octet(1) + Octet(0) + Octet(2) + Le32(1));
    EXPECT_EQ(LecteurOctets(pourA).ChaineCourteA(8, 200), "poste");
    EXPECT_EQ(pourB.substr(0, 8), Octet(0) + Octet(1) + Octet(0) + Octet(2) + Le32(1));

    b.Envoyer(CM_DEMANDER_MODE_EXCLUSIF, Octet(0) + std::string(201, '\0'));
    r = b.Attendre(CM_REPONSE_DEM_MODE_EXCLUSIF);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Donnees, Octet(0));
    // Only the holder may release: the request of b is answered with 0 and a keeps exclusive use.
    b.Envoyer(CM_LIBERER_MODE_EXCLUSIF, aide_liaison::Hex("01 01"));
    r = b.Attendre(CM_REPONSE_LIB_MODE_EXCLUSIF);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Donnees, Octet(0));

    a.Envoyer(CM_LIBERER_MODE_EXCLUSIF, aide_liaison::Hex("01 01"));
    r = a.Attendre(CM_REPONSE_LIB_MODE_EXCLUSIF);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Donnees, Octet(1));
    // The second byte is back to 0 and the third is now 1, for a release that was validated.
    EXPECT_EQ(annonce(a).substr(0, 8), Octet(1) + Octet(0) + Octet(1) + Octet(0) + Le32(1));
    EXPECT_EQ(annonce(b).substr(0, 8), Octet(0) + Octet(0) + Octet(1) + Octet(0) + Le32(1));
    EXPECT_EQ(serveur.DetenteurModeExclusif(), 0);

    // A holder that goes away releases exclusive use, unvalidated.
    serveur.RefuserModeExclusif(true);
    // Nobody holds exclusive use at this point, so the refusal comes only from the setting made
    // just before.
    b.Envoyer(CM_DEMANDER_MODE_EXCLUSIF, Octet(0) + std::string(201, '\0'));
    r = b.Attendre(CM_REPONSE_DEM_MODE_EXCLUSIF);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Donnees, Octet(0));
    serveur.RefuserModeExclusif(false);
    b.Envoyer(CM_DEMANDER_MODE_EXCLUSIF, Octet(0) + std::string(201, '\0'));
    ASSERT_TRUE(b.Attendre(CM_REPONSE_DEM_MODE_EXCLUSIF));
    EXPECT_EQ(annonce(a).substr(0, 8), Octet(0) + Octet(1) + Octet(0) + Octet(0) + Le32(2));
    // Cutting the connection of the holder has to release exclusive use by itself. The
    // announcement to a then has 0 as its third byte, because nothing was validated.
    serveur.CouperConnexion(2);
    EXPECT_EQ(annonce(a).substr(0, 8), Octet(0) + Octet(0) + Octet(0) + Octet(0) + Le32(2));
    EXPECT_EQ(serveur.DetenteurModeExclusif(), 0);
    EXPECT_EQ(Defauts(), "");
}

// Sends each kind of message the server can push and compares the bytes with the layout written by
// hand. A second client that has not logged in must receive no order.
TEST_F(ServeurSimuleTest, MessagesPousses)
{
    Demarrer();
    ClientManuel c, pasLogue;
    Loguer(c);
    ASSERT_TRUE(pasLogue.Connecter(serveur.PortTcp()));

    OrdreSimule o1{0, 5, 120, "abc"};
    OrdreSimule o2{2, 125, 4096, ""};
    serveur.EnvoyerOrdre(o1);
    serveur.EnvoyerOrdres({o1, o2});
    serveur.EnvoyerRequete(0x8B0001, 9, "args", 0);
    serveur.AnnoncerVerrouModeExclusif(0, true);
    serveur.SignalerUtilisateursModifies();
    const std::string ordre1 = Octet(0) + Le32(5) + Le32(120) + "abc";
    const std::string ordre2 = Octet(2) + Le32(125) + Le32(4096);
    auto m = c.Attendre(CM_ENVOI_ORDRE_MODIF);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Donnees, ordre1);
    m = c.Attendre(CM_ENVOI_ORDRES_MODIFS);
    ASSERT_TRUE(m);
    // In the grouped message each order is preceded by its length: 1 + 4 + 4 + 3 = 12 for the
    // first and 9 for the second, which has no data.
    EXPECT_EQ(m->Donnees, Le32(12) + ordre1 + Le32(9) + ordre2);
    m = c.Attendre(CM_ENVOI_REQUETE);
    ASSERT_TRUE(m);
    // Same layout as a request sent by a client, here with connection number 0, the parameter 9
    // and 4 bytes of arguments.
    EXPECT_EQ(m->Donnees, std::string(2, '\0') + Le32(0x8B0001) + Le32(0) + Octet(2) + Le32(9) + Le32(4) + "args");
    m = c.Attendre(CM_VERROU_MODE_EXCLUSIF_MODIFIE);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Donnees, aide_liaison::Hex("00 01"));
    EXPECT_TRUE(c.Attendre(CM_UTILISATEURS_MODIFIES));
    // Nothing for a connection that has not logged in.
    Pomper(100);
    for (const MessageDecode &r : pasLogue.Recus)
        EXPECT_NE(r.Code, CM_ENVOI_ORDRE_MODIF);

    // A raw message goes to every open connection; then the disconnection.
    EXPECT_TRUE(serveur.EnvoyerMessage(CM_TRAITEMENT_LONG_MODIFIE, std::string(202, 'w')));
    EXPECT_TRUE(c.Attendre(CM_TRAITEMENT_LONG_MODIFIE));
    EXPECT_TRUE(pasLogue.Attendre(CM_TRAITEMENT_LONG_MODIFIE));
    std::vector<int> fermees;
    // Connected only now, so that the list holds just the closures caused from here on.
    QObject::connect(&serveur, &TServeurSimule::connexionFermee, [&](int n) { fermees.push_back(n); });
    serveur.Deconnecter(3, 0.5, 1);
    m = c.Attendre(CM_DECONNEXION);
    ASSERT_TRUE(m);
    // The reason, 7 bytes of padding and the delay as a little-endian double: 0.5 is
    // 3FE0000000000000, so its last two bytes are e0 3f.
    EXPECT_EQ(m->Donnees, Octet(3) + std::string(7, '\0') + aide_liaison::Hex("00 00 00 00 00 00 e0 3f"));
    EXPECT_TRUE(c.AttendreFermeture());
    EXPECT_EQ(fermees, std::vector<int>{1});
    // Without a number the call cuts all the connections left, here the one that never logged in.
    serveur.CouperConnexion();
    EXPECT_TRUE(pasLogue.AttendreFermeture());
    EXPECT_TRUE(serveur.Connexions().empty());
    // With no connection open there is nobody to send to, and the call reports it by returning
    // false.
    EXPECT_FALSE(serveur.EnvoyerMessage(CM_DEBUT_REQUETE, {}));
}

// A client may announce that it leaves or simply close its socket. Neither is a fault, and in both
// cases the connection must disappear from the server's list.
TEST_F(ServeurSimuleTest, ClientQuiPartEnCoursDeMessages)
{
    Demarrer();
    {
        ClientManuel c;
        Loguer(c);
        c.Envoyer(CM_DECONNEXION, Octet(1) + std::string(15, '\0'));
        c.Envoyer(CM_DEMANDER_UTILISATEURS, {}); // after the disconnection: never handled
        EXPECT_TRUE(c.AttendreFermeture());
    }
    EXPECT_TRUE(AttendreQue([&] { return serveur.Connexions().empty(); }));
    EXPECT_EQ(serveur.NombreRecus(CM_DEMANDER_UTILISATEURS), 0u);
    // A client that just goes.
    {
        // The end of the block destroys the client and with it the socket, which closes the
        // connection without a disconnection message.
        ClientManuel c;
        Loguer(c);
    }
    EXPECT_TRUE(AttendreQue([&] { return serveur.Connexions().empty(); }));
    EXPECT_EQ(Defauts(), "");
}

// ---------------------------------------------------------------- discovery

TEST_F(ServeurSimuleTest, DecouverteUdp)
{
    Demarrer();
    QUdpSocket client;
    // Port 0 lets the system choose a free port. The server answers to the address each datagram
    // came from.
    ASSERT_TRUE(client.bind(QHostAddress::LocalHost, 0));
    TClassCryptageClientServeur cryptage;
    EtatScellement clair;
    auto envoyer = [&](uint32_t code, std::string_view donnees) {
        std::string trame;
        ASSERT_TRUE(ConstruireTrameMessage({0, GenreDiffusionUdp}, code, donnees, 1, trame));
        client.writeDatagram(trame.data(), static_cast<qint64>(trame.size()), QHostAddress::LocalHost,
                             serveur.PortUdp());
    };
    auto recevoir = [&](int ms = 2000) -> std::optional<MessageDecode> {
        if (!AttendreQue([&] { return client.hasPendingDatagrams(); }, ms))
            return std::nullopt;
        const QByteArray d = client.receiveDatagram().data();
        // A new buffer for each datagram, because a frame does not continue from one datagram to
        // the next as it may on a TCP connection.
        TBufferDynamique b;
        b.Ajouter(d.constData(), static_cast<size_t>(d.size()));
        MessageDecode m;
        if (DecoderMessage(cryptage, b, clair, m) != ResultatDecodage::Message)
            return std::nullopt;
        return m;
    };
    // A byte, then a short string with room for 10 characters, 7 of them used: 1 + 1 + 7 + 3 = 12
    // bytes. One byte more is reported as a fault further down.
    const std::string presence = Octet(2) + Octet(7) + "VARENTO" + std::string(3, '\0');
    envoyer(CM_DEMANDER_PRESENCE, presence);
    auto m = recevoir();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Code, CM_SIGNALER_PRESENCE);
    EXPECT_TRUE(m->Donnees.empty());
    envoyer(CM_DEMANDER_HOST, {});
    m = recevoir();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Code, CM_ENVOYER_HOST);
    ASSERT_EQ(m->Donnees.size(), 108u);
    // This is how a client that has only found the server by UDP learns the TCP port to connect
    // to.
    EXPECT_EQ(LecteurOctets(m->Donnees).U16A(84), serveur.PortTcp());

    // Silenced: no answer.
    serveur.DefinirUdpMuet(true);
    envoyer(CM_DEMANDER_PRESENCE, presence);
    EXPECT_FALSE(recevoir(300));
    serveur.DefinirUdpMuet(false);

    // A disconnection reaches the peers that asked for presence.
    serveur.DeconnecterUdp(3);
    // Nothing was asked just before this message. It arrives because the server remembered the
    // address of the earlier presence query.
    m = recevoir();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Code, CM_DECONNEXION);
    EXPECT_EQ(m->Donnees[0], 3);
    EXPECT_EQ(Defauts(), "");

    // Faults: a presence query of the wrong size, a datagram ending inside a frame.
    envoyer(CM_DEMANDER_PRESENCE, presence + "x");
    EXPECT_TRUE(DefautContenant("CM_DEMANDER_PRESENCE of 13 bytes"));
    // Only the first 10 bytes of a valid frame are sent. On a TCP connection the rest could still
    // come, but a datagram is complete as it is, so this is a fault.
    const std::string coupe = aide_liaison::TrameMessageMain(CM_DEMANDER_HOST).substr(0, 10);
    client.writeDatagram(coupe.data(), static_cast<qint64>(coupe.size()), QHostAddress::LocalHost, serveur.PortUdp());
    EXPECT_TRUE(DefautContenant("datagram ends inside a frame"));
}

// ---------------------------------------------------------------- start-up and the accounts file

TEST_F(ServeurSimuleTest, DemarrageRefuse)
{
    // Each option is put right before the next one is spoilt, so that every failed start has a
    // single cause. The same server object is tried again each time.
    std::string erreur;
    options.AdresseEcoute = "pas une adresse";
    EXPECT_FALSE(serveur.Demarrer(options, &erreur));
    EXPECT_NE(erreur.find("not an IPv4 address"), std::string::npos);
    EXPECT_FALSE(serveur.Actif());
    options.AdresseEcoute = "127.0.0.1";
    options.FichierBase = "/nonexistent/base";
    EXPECT_FALSE(serveur.Demarrer(options, &erreur));
    EXPECT_NE(erreur.find("cannot read the base file"), std::string::npos);
    options.FichierBase.clear();
    // There is only one group in the options, so group 2 does not exist.
    options.Utilisateurs[1].Groupe = 2;
    EXPECT_FALSE(serveur.Demarrer(options, &erreur));
    options.Utilisateurs[1].Groupe = 0;
    // A port in use.
    TServeurSimule autre;
    ASSERT_TRUE(autre.Demarrer(options, &erreur)) << erreur;
    // The port that the other server is already listening on.
    options.PortTcp = autre.PortTcp();
    EXPECT_FALSE(serveur.Demarrer(options, &erreur));
    EXPECT_NE(erreur.find("cannot listen"), std::string::npos);
    EXPECT_FALSE(serveur.Actif());
}

TEST(ComptesSimules, FichierLu)
{
    // Mixes the two kinds of line ends, a comment and an empty line, all of which the reader must
    // accept.
    const std::string texte = "# accounts\n"
                              "[group]\n"
                              "name = Administration\n"
                              "kind=3\n"
                              "rights=ff01\n"
                              "\n"
                              "[user]\r\n"
                              "code=INV\r\n"
                              "password1=DEF AUT\n"
                              "login-name=\n"
                              "password2=SECRET\n"
                              "extended-id=-5\n"
                              "group=1\n"
                              "name=Invit\xC3\xA9\n"
                              "consultation-only=yes\n"
                              "may-change-password=1\n"
                              "extra-byte=9\n"
                              "[user]\n"
                              "code=SPR\n";
    std::vector<GroupeSimule> groupes;
    std::vector<UtilisateurSimule> utilisateurs;
    std::string erreur;
    ASSERT_TRUE(LireComptesSimules(texte, groupes, utilisateurs, &erreur)) << erreur;
    ASSERT_EQ(groupes.size(), 1u);
    // Spaces around the key are ignored, but the value starts right after the equals sign, so the
    // space in the file belongs to the name.
    EXPECT_EQ(groupes[0].Nom, " Administration");
    EXPECT_EQ(groupes[0].Genre, 3);
    EXPECT_EQ(groupes[0].Droits[0], 0xFF);
    // The digits are taken in pairs, one byte each, and the rights not written stay 0.
    EXPECT_EQ(groupes[0].Droits[1], 0x01);
    EXPECT_EQ(groupes[0].Droits[2], 0);
    ASSERT_EQ(utilisateurs.size(), 2u);
    const UtilisateurSimule &u = utilisateurs[0];
    EXPECT_EQ(u.Code, "INV");
    EXPECT_EQ(u.MotDePasse1, "DEF AUT");
    EXPECT_EQ(u.NomConnexion, "");
    EXPECT_EQ(u.MotDePasse2, "SECRET");
    EXPECT_EQ(u.IdentifiantEtendu, -5);
    EXPECT_EQ(u.Groupe, 1u);
    // The file is in UTF-8 and the account in Latin-1: the two bytes C3 A9 become the single byte
    // E9.
    EXPECT_EQ(u.Nom, "Invit\xE9");
    EXPECT_TRUE(u.ConsultationSeule);
    EXPECT_TRUE(u.PeutChangerMotDePasse);
    EXPECT_EQ(u.OctetSupplementaire, 9);
    // The second user gives only its code and must get the defaults, not the values of the user
    // before it.
    EXPECT_EQ(utilisateurs[1].Code, "SPR");
    EXPECT_FALSE(utilisateurs[1].PeutChangerMotDePasse);
}

// Each text is refused as a whole, with a message that must match exactly. Line numbers count from
// 1. Two errors, a user without a code and a reference to a missing group, are reported without a
// line number.
TEST(ComptesSimules, FichiersRefuses)
{
    struct Cas {
        std::string texte;
        std::string erreur;
    };
    const std::vector<Cas> cas = {
        {"code=INV\n", "line 1: key=value before any [group] or [user]"},
        {"[user]\ncode=ABCD\n", "line 2: code has more than 3 characters"},
        {"[user]\ncode=A\npassword2=1234567890123\n", "line 3: password2 has more than 12 characters"},
        {"[user]\ncode=A\ncouleur=bleu\n", "line 3: unknown key couleur in [user]"},
        {"[user]\ncode=A\ngroup=1\n", "user A refers to group 1 of 0"},
        {"[user]\nname=x\n", "a [user] has no code"},
        {"[user]\ncode=A\nconsultation-only=peut-etre\n", "line 3: consultation-only is yes or no"},
        {"[user]\ncode=\xE2\x82\xAC\n", "line 2: a character of the value has no Latin-1 form"},
        {"[group]\nrights=123\n", "line 2: rights are at most 64 hexadecimal digits, in pairs"},
        {"[group]\nkind=256\n", "line 2: kind is a number from 0 to 255"},
        {"[section]\n", "line 1: expected [group], [user] or key=value"},
    };
    for (const Cas &k : cas) {
        SCOPED_TRACE(k.texte);
        // One group is there beforehand, to show that a refused file does not touch the caller's
        // list. It does not count for the file either: the message about group 1 says "of 0".
        std::vector<GroupeSimule> groupes(1);
        std::vector<UtilisateurSimule> utilisateurs;
        std::string erreur;
        EXPECT_FALSE(LireComptesSimules(k.texte, groupes, utilisateurs, &erreur));
        EXPECT_EQ(erreur, k.erreur);
        EXPECT_EQ(groupes.size(), 1u); // left as they were
    }
}

} // namespace
