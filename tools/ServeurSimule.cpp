/*
 * Plays the server end of the link for a client: it listens on TCP and UDP, walks each connection
 * through identification, authentication and login, then serves streams, users, exclusive use and
 * requests. Bytes read from a socket go into the connection's buffer, are decoded frame by frame,
 * checked against the registered bounds and handed to the handler of their code, which finds its
 * connection in `courante`. Whatever the client does out of turn is recorded as a fault, and in
 * many cases still answered. The public methods script replies, refusals, delays and unasked
 * messages on the same state. Everything runs on the Qt event loop, and closed connections are
 * freed later, so that callers up the stack keep valid pointers.
 */
#include "tools/ServeurSimule.h"

#include "tools/BaseSimulee.h"

#include "foundation/Aleatoire.h"
#include "foundation/Octets.h"
#include "foundation/Utilisateurs.h"
#include "link/BufferDynamique.h"
#include "link/CryptageClientServeur.h"
#include "link/Protocole.h"
#include "link/Trame.h"

#include <QFile>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkDatagram>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

#include <algorithm>
#include <cstdio>
#include <random>
#include <set>
#include <zlib.h>

namespace {

// Connection statuses granted by a login (the login results are those of
// TypeResultatReponseLogin).
constexpr uint8_t StatutAutoriseModif = 0;
constexpr uint8_t StatutAutoriseModifRestreinte = 1;
constexpr uint8_t StatutAutoriseConsult = 2;
constexpr uint8_t StatutNonAutorise = 6;

// Messages the client sends that the shared table does not define: the
// notice sent after a refused login, and the display name of the logged-in
// user (string[100]).
constexpr uint32_t CM_LOGIN_REFUSE_VU = 0x30002;
// The payload is a string whose capacity depends on the account, so its registration takes a range
// of 33 to 101 bytes and the handler then checks the exact length.
constexpr uint32_t CM_NOM_UTILISATEUR_CONNECTE = 0x10006;
// One length byte and then the characters: 1 + 100 = 101, and 1 + 32 = 33 for the next one.
constexpr uint32_t TailleNomProfesseur = 101;  // string[100]
constexpr uint32_t TailleNomUtilisateur = 33;  // string[32]

constexpr size_t TailleBlocStream = 4096;
// Kind at 0, byte count at 4, data at 8: a full block ends at 8 + 4096 = 4104, and the record
// keeps its size of 4108 whatever the block holds. The receiver must therefore go by the count,
// not by the length of the message.
constexpr size_t TailleEnvoiStream = 4108;
// The last field written is the fourth version number, at 92 + 12 = 104, which ends at 108.
constexpr size_t TailleHoteServeur = 108;
constexpr size_t TailleHoteClient = 33;
constexpr size_t TailleReponseIdentification = 95;   // 37 + 56-byte sealed block + 2
constexpr size_t TailleReponseAuthentification = 112; // 56 + 56-byte sealed block
constexpr size_t TailleRefusAuthentification = 59;
constexpr size_t TailleDatagrammeMaximale = 10241;
// Bounds the list of peers told of a UDP disconnection; beyond it the oldest peer makes room for
// the new one.
constexpr size_t PairsUdpMaximum = 256;
// A stream larger than this is refused at start (the client's own cap).
constexpr size_t TailleStreamMaximale = 512u * 1024u * 1024u;
// The base name that opens a base served (string[255]).
constexpr size_t TailleNomBase = 256;

constexpr uint8_t GenreProcessusServeur = 0;
constexpr uint8_t GenreProcessusClient = 1;

std::string Hexa(uint32_t v)
{
    char texte[16];
    std::snprintf(texte, sizeof texte, "0x%X", v);
    return texte;
}

// Names a code for fault texts and registrations: the shared table first, then the two codes
// defined above, then the number in hexadecimal, so that a code unknown to all of them still gives
// a usable text, such as 0x30002 for that value.
std::string NomMessage(uint32_t code)
{
    if (code == 0)
        return "keep-alive";
    if (const DefinitionMessage *d = DefinitionDuMessage(code))
        return d->Nom;
    if (code == CM_LOGIN_REFUSE_VU)
        return "CM_LOGIN_REFUSE_VU";
    if (code == CM_NOM_UTILISATEUR_CONNECTE)
        return "CM_NOM_UTILISATEUR_CONNECTE";
    return Hexa(code);
}

bool Compresser(std::string_view contenu, std::string &sortie) { return CompresserZlib(contenu, sortie); }

} // namespace

// ---------------------------------------------------------------- state

struct TServeurSimule::Connexion {
    int32_t Numero = 0;
    // Becomes null by itself when Qt deletes the socket, which can happen before the connection is
    // purged; hence the tests of it before a read or a write.
    QPointer<QTcpSocket> Socket;
    TBufferDynamique Buffer;
    // Strict: a plain frame from a logged-in client is a fault to report.
    EtatScellement Scellement = [] {
        EtatScellement e;
        e.AccepterTramesEnClair = false;
        return e;
    }();
    // The deflate and inflate states of this connection's frames; the
    // blocks of a stream, compressed already, go in stored blocks.
    TCompresseurTrame Compresseur;
    TCompresseurTrame CompresseurBlocsStream{NiveauSansCompression};
    TDecompresseurTrame Decompresseur;
    // Goes Connectee, Identifiee, Authentifiee, Loguee, one step for each exchange granted. A
    // refusal or a logout brings it back to Connectee, and each login handler checks the stage it
    // needs before it reads the message.
    EtapeConnexionSimulee Etape = EtapeConnexionSimulee::Connectee;
    // Set once by Fermer. The object stays in the map until Purger, but Trouver and Cibles pass
    // over it from then on.
    bool Fermee = false;
    // Above 0 while Recevoir is on the stack for this connection. Purger leaves such a connection
    // alone, since the loop still uses it after a handler has closed it.
    int Profondeur = 0; // receive loops running for this connection
    bool HoteDemande = false;
    bool UtilisateursDemandes = false;
    // Login in progress, then the account logged in.
    UtilisateurSimule Compte;
    // Where the client wants the 16 bytes of the challenge spread in its answer. Kept as received;
    // the low five bits are the position.
    std::array<uint8_t, 16> Positions{};
    // The challenge of the login in progress, wiped as soon as it is accepted or refused, when a
    // new identification begins, and at the latest with the connection.
    std::string Defi;
    // Streams being sent, by kind.
    struct StreamEnvoye {
        std::string Octets;
        // End of the last block sent, so the position the next request should name. A request
        // elsewhere is reported and still served if it lies inside the stream.
        size_t PositionAttendue = 0;
        // Tells an empty stream not yet answered from a stream fully sent: in both the position
        // asked equals the total, but the first is owed one block of 0 bytes.
        bool BlocEnvoye = false;
    };
    // Each entry holds its own copy of the bytes, so a stream redefined or a base replaced during
    // a transfer does not change what this client is receiving.
    std::map<uint8_t, StreamEnvoye> Streams;
    // A stream the client serves (the base at the end of its exclusive use).
    struct StreamRecuDuClient {
        bool EnCours = false;
        uint8_t Genre = 0;
        // The size announced in the offer, compressed. The transfer ends when `Octets` reaches it.
        size_t Taille = 0;
        std::string Octets;
    };
    StreamRecuDuClient Reception;

    ~Connexion() { EffacerTexte(Defi); }
};

struct TServeurSimule::Etat {
    explicit Etat(TServeurSimule &s) : serveur(s), extremiteTcp(nullptr), extremiteUdp(nullptr) {}

    TServeurSimule &serveur;
    QTcpServer *tcp = nullptr;
    QUdpSocket *udp = nullptr;
    TExtremiteProtocole extremiteTcp;
    TExtremiteProtocole extremiteUdp;
    // Held by pointer, so that the address of a connection stays the same while others are added
    // or erased; `courante` and the lists of Cibles rely on it.
    std::map<int32_t, std::unique_ptr<Connexion>> connexions;
    // Starts at 1, which leaves 0 free to mean nobody in `detenteurExclusif`. Demarrer does not
    // reset it, so a number is not given twice across restarts of the same object.
    int32_t prochainNumero = 1;
    // Source of the challenges and session keys, seeded by Demarrer: the same nonzero seed and the
    // same order of draws give the same bytes.
    std::mt19937_64 alea;
    std::vector<GroupeSimule> groupes;
    std::vector<UtilisateurSimule> utilisateurs;
    // What is sent for each kind, already in its final form. For kind 0 this copy is passed over
    // when tables are set: DemandeStream then compresses what they hold at that moment.
    std::map<uint8_t, std::string> streams;
    // The base served as kind 0, before compression.
    std::string base;
    // Bases received from clients so far.
    size_t basesRecues = 0;
    std::set<uint8_t> streamsRefuses;
    // Fixed replies by request code, as status and data. They come before the scripted handler and
    // before the tables.
    std::map<uint32_t, std::pair<uint8_t, std::string>> reponsesRequetes;
    TraitementRequetesSimule traitementRequetes;
    // The server's own tables, and whether they were read from the base file.
    TBaseSimulee *tables = nullptr;
    // Keeps a restart from loading the file again over the changes the tables have taken since.
    // DefinirTables clears it.
    bool tablesLues = false;
    bool repondreRequetes = true;
    int delaiReponses = 0;
    // Status, then result, sent in place of those Login works out. The result also decides whether
    // the connection becomes logged in.
    std::optional<std::pair<uint8_t, uint8_t>> reponseLoginImposee;
    bool refuserExclusif = false;
    // Number of the connection holding exclusive use, 0 for nobody.
    int32_t detenteurExclusif = 0;
    uint32_t prochainIdentifiant = 1;
    bool udpMuet = false;
    std::vector<std::pair<QHostAddress, quint16>> pairsUdp;
    // The message being handled.
    Connexion *courante = nullptr;
    // Sender of the datagram being read, set before its frames are handled: the UDP handlers
    // answer there, as they have no connection to refer to.
    QHostAddress udpAdresse;
    quint16 udpPort = 0;

    // ------------------------------------------------------------ helpers
    std::string OctetsAleatoires16()
    {
        std::string o(16, '\0');
        for (char &c : o)
            c = static_cast<char>(alea() & 0xFF);
        return o;
    }

    // A full record list loses its oldest tenth.
    template <typename T>
    static void Limiter(std::vector<T> &liste, size_t capacite)
    {
        // Trimming a tenth at once spares a shift of the whole list at each entry. With a capacity
        // of 1000, the list goes from 1000 to 900 just before an entry is added, and the next trim
        // comes 100 entries later.
        if (liste.size() >= capacite)
            liste.erase(liste.begin(), liste.begin() + static_cast<std::ptrdiff_t>(capacite / 10));
    }

    void Defaut(int32_t connexion, uint32_t code, std::string description)
    {
        // The signal carries this local record, not the one in the list: a receiver that causes
        // another fault makes the list grow or shrink, and a reference into it would no longer
        // hold.
        DefautProtocole d{connexion, code, std::move(description)};
        Limiter(serveur.defauts_, CapaciteDefauts);
        serveur.defauts_.push_back(d);
        emit serveur.defautSignale(d);
    }

    void Journaliser(SensJournal sens, bool udp, int32_t connexion, uint32_t code, size_t longueur, bool scelle)
    {
        // With the journal off nothing is kept and no signal is given, so NombreRecus then finds
        // nothing new to count.
        if (!serveur.options_.Journal)
            return;
        EntreeJournal e{sens, udp, connexion, code, static_cast<uint32_t>(longueur), scelle};
        Limiter(serveur.journal_, CapaciteJournal);
        serveur.journal_.push_back(e);
        emit serveur.messageJournalise(e);
    }

    Connexion *Trouver(int32_t numero)
    {
        // A closed connection gives null although it may still be in the map. Deferred work keeps
        // a number and comes back through here or the same test, rather than holding a pointer
        // across turns of the event loop.
        auto it = connexions.find(numero);
        return it == connexions.end() || it->second->Fermee ? nullptr : it->second.get();
    }

    // Connections addressed by a scripting call.
    std::vector<Connexion *> Cibles(int32_t connexion, bool loguees)
    {
        // The targets are gathered before anything is done to them, so a caller may close them
        // while walking the list: closing marks a connection and leaves its memory for a later
        // Purger.
        std::vector<Connexion *> cibles;
        for (auto &[numero, c] : connexions) {
            if (c->Fermee || (connexion != ToutesConnexions && numero != connexion))
                continue;
            if (loguees && c->Etape != EtapeConnexionSimulee::Loguee)
                continue;
            cibles.push_back(c.get());
        }
        return cibles;
    }

    // ------------------------------------------------------------ sending
    bool Envoyer(Connexion &c, uint32_t code, std::string_view donnees)
    {
        if (c.Fermee || !c.Socket)
            return false;
        std::string trame;
        // Blocks of a stream go through the compressor that only stores, since their bytes are
        // compressed already; all other messages share the connection's deflate state.
        if (!ConstruireTrameMessage({c.Numero, GenreConnexionTcp}, code, donnees, 1, trame,
                                    code == CM_ENVOI_STREAM ? &c.CompresseurBlocsStream : &c.Compresseur))
            return false;
        // Read before the frame is sealed, for the journal. The message that carries a new session
        // key is sent before that key is set, so it is recorded with the state it really left in.
        const bool scelle = c.Scellement.ModeEnvoi == ModeScelle;
        if (!ScellerTrame(extremiteTcp.Cryptage(), c.Scellement, trame))
            return false;
        c.Socket->write(trame.data(), static_cast<qint64>(trame.size()));
        // Written now rather than on the next turn of the event loop.
        c.Socket->flush();
        // Remembers what was asked of the client, whoever asked it, whether the preamble or a
        // scripting call. The handlers use these flags to tell an answer from a message sent
        // unasked.
        if (code == CM_DEMANDER_UTILISATEURS)
            c.UtilisateursDemandes = true;
        else if (code == CM_DEMANDER_HOST)
            c.HoteDemande = true;
        Journaliser(SensJournal::Envoye, false, c.Numero, code, donnees.size(), scelle);
        return true;
    }

    void EnvoyerUdp(const QHostAddress &adresse, quint16 port, uint32_t code, std::string_view donnees)
    {
        std::string trame;
        // A peer on UDP has no connection, hence number 0 in the address. The frame is not sealed,
        // and nothing is sent while the server is stopped.
        if (!udp || !ConstruireTrameMessage({0, GenreConnexionTcp}, code, donnees, 1, trame,
                                            &extremiteUdp.Compresseur()))
            return;
        udp->writeDatagram(trame.data(), static_cast<qint64>(trame.size()), adresse, port);
        Journaliser(SensJournal::Envoye, true, 0, code, donnees.size(), false);
    }

    std::string EnregistrementHote() const
    {
        const OptionsServeurSimule &o = serveur.options_;
        // Layout: server name in a string[50] at 0 to 50, host name in a string[30] at 51 to 81,
        // TCP port at 84, then the four version numbers at 92, 96, 100 and 104. A client that
        // found the server by UDP learns from this port where to connect.
        EcrivainOctets e(TailleHoteServeur);
        e.ChaineCourteA(0, o.NomServeur, 50);
        e.ChaineCourteA(51, o.NomHote, 30);
        e.U16A(84, tcp ? tcp->serverPort() : 0);
        for (int i = 0; i < 4; ++i)
            e.I32A(92 + 4 * i, o.Version.Numero(i));
        return e.Prendre();
    }

    // ------------------------------------------------------------ connections
    void NouvelleConnexion()
    {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        while (tcp && tcp->hasPendingConnections()) {
            QTcpSocket *socket = tcp->nextPendingConnection();
            // Qt makes the socket a child of the listening server, which Arreter deletes. With the
            // simulated server as parent, the socket's life no longer depends on the listener.
            socket->setParent(&serveur);
            // As the main server answers: each message goes at once.
            socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            auto c = std::make_unique<Connexion>();
            c->Numero = prochainNumero++;
            c->Socket = socket;
            // The lambdas below keep the number, not the connection: a signal that comes after the
            // purge then finds nothing instead of freed memory.
            const int32_t numero = c->Numero;
            connexions.emplace(numero, std::move(c));
            // The socket is its own receiver here, so this link survives the
            // `disconnect(&serveur)` of Fermer and still frees the socket after a graceful close.
            QObject::connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QIODevice::readyRead, &serveur, [this, numero] { Recevoir(numero); });
            // The client closed its side. When Fermer started the close itself, this link is
            // already cut and does not run.
            QObject::connect(socket, &QAbstractSocket::disconnected, &serveur, [this, numero] {
                if (Connexion *f = Trouver(numero))
                    Fermer(*f, false);
            });
            // Given before the preamble: a message sent by a receiver of this signal reaches the
            // client ahead of the version. If the receiver closes the connection, the sends below
            // do nothing.
            emit serveur.connexionOuverte(numero);
            // The preamble: version, connection identifiers (the header
            // carries the handle of the client's connection), host request.
            Connexion &n = *connexions[numero];
            // The version numbers go at 4, 8, 12 and 16 of a 20-byte record.
            EcrivainOctets version(20);
            for (int i = 0; i < 4; ++i)
                version.I32A(4 + 4 * i, serveur.options_.Version.Numero(i));
            Envoyer(n, CM_ENVOI_INFOS_VERSION, version.Octets());
            EcrivainOctets ident;
            ident.I32(0);
            ident.I32(numero);
            Envoyer(n, CM_ENVOI_IDENT_CONNEXION, ident.Octets());
            // Sending this sets `HoteDemande`, which is what makes the client's host record an
            // expected one.
            Envoyer(n, CM_DEMANDER_HOST, {});
        }
    }

    // Closes a connection: gracefully (what was written still goes out) or not.
    void Fermer(Connexion &c, bool couper)
    {
        if (c.Fermee)
            return;
        // Set before anything else. A second call returns at once, and the announcement made
        // below, if this connection held exclusive use, goes to the others alone.
        c.Fermee = true;
        const int32_t numero = c.Numero;
        if (c.Socket) {
            QTcpSocket *socket = c.Socket;
            // Cuts the signals towards the server alone, so that the close does not come back
            // here; the socket's own link to deleteLater remains.
            socket->disconnect(&serveur);
            if (couper)
                socket->abort();
            else
                socket->disconnectFromHost();
            // Already disconnected: the `disconnected` signal that would have freed the socket may
            // be past, so it is freed here. Asking Qt twice for the deletion of one object does no
            // harm.
            if (socket->state() == QAbstractSocket::UnconnectedState)
                socket->deleteLater();
        }
        c.Scellement.Reinitialiser();
        // Exclusive use does not outlive its holder. It is released as not validated, and the
        // other logged-in clients are told.
        if (detenteurExclusif == numero)
            LibererExclusif(numero, false);
        emit serveur.connexionFermee(numero);
        // The connection is not erased here, because a caller may still be using it: a handler,
        // Recevoir, or a loop over the map or over Cibles. The erasure waits for the next turn of
        // the event loop.
        QTimer::singleShot(0, &serveur, [this] { Purger(); });
    }

    void Purger()
    {
        // Erases the closed connections that no receive loop is using. One skipped for its depth
        // is dealt with when its loop ends, which schedules another purge.
        for (auto it = connexions.begin(); it != connexions.end();) {
            if (it->second->Fermee && it->second->Profondeur == 0)
                it = connexions.erase(it);
            else
                ++it;
        }
    }

    // ------------------------------------------------------------ receiving (TCP)
    void Recevoir(int32_t numero)
    {
        Connexion *c = Trouver(numero);
        if (!c || !c->Socket)
            return;
        // Whatever has arrived is added to what earlier reads left: a frame may come in several
        // pieces, and one read may hold several frames.
        const QByteArray lu = c->Socket->readAll();
        c->Buffer.Ajouter(lu.constData(), static_cast<size_t>(lu.size()));
        // Holds the connection in memory for the length of the loop. A handler may close it, and a
        // receiver of a signal may stop the server, which purges at once.
        ++c->Profondeur;
        // Takes one frame at a time until the buffer has no whole one left, a malformed one is
        // met, or a handler closes the connection. In the last case the frames still in the buffer
        // are not handled.
        while (!c->Fermee) {
            // The mode byte of the next frame, to tell why a frame gives no message.
            uint8_t entete[2] = {};
            // Looks at two bytes and puts the read position back. This must come before the
            // decoding, which consumes the frame and with it the mode byte that the fault texts
            // need.
            c->Buffer.Marquer();
            const bool vu = c->Buffer.Lire(entete, 2);
            c->Buffer.Restaurer();
            MessageDecode message;
            const ResultatDecodage r =
                DecoderMessage(extremiteTcp.Cryptage(), c->Buffer, c->Scellement, message, &c->Decompresseur);
            if (r == ResultatDecodage::Incomplet)
                break;
            if (r == ResultatDecodage::Malforme) {
                Defaut(numero, 0, "malformed frame: receive buffer emptied");
                break;
            }
            const bool scelle = vu && entete[1] == ModeTrameScellee;
            // The frame was consumed without giving a message, and the loop goes on with the next
            // one. The mode byte against the state of the link tells the three reasons apart:
            // plain on a sealed link, sealed on a plain link, or sealed with something the session
            // key does not open.
            if (r == ResultatDecodage::Ecarte) {
                if (!scelle)
                    Defaut(numero, 0, "plain frame while the link is sealed: dropped");
                else if (c->Scellement.ModeReception != ModeScelle)
                    Defaut(numero, 0, "sealed frame while the link is plain: dropped");
                else
                    Defaut(numero, 0, "sealed frame that does not open with the session key: dropped");
                continue;
            }
            // Recorded before the message is checked, so the journal also holds those whose code,
            // length or moment is refused afterwards.
            Journaliser(SensJournal::Recu, false, numero, message.Code, message.Donnees.size(), scelle);
            if (message.Version != 1)
                Defaut(numero, message.Code, "message header version " + std::to_string(message.Version));
            Distribuer(*c, message);
        }
        --c->Profondeur;
        // A purge that ran during the loop had to leave this connection, so one more is scheduled
        // now that the depth is back to 0.
        if (c->Fermee && c->Profondeur == 0)
            QTimer::singleShot(0, &serveur, [this] { Purger(); });
    }

    void Distribuer(Connexion &c, const MessageDecode &m)
    {
        if (m.Code == 0)
            return; // keep-alive
        // The registration is both the list of codes accepted from a client and the source of the
        // length bounds. A code without one is reported and goes no further.
        const EnregistrementTraitementMessage *e = extremiteTcp.Traitement(m.Code);
        const size_t n = m.Donnees.size();
        if (!e) {
            Defaut(c.Numero, m.Code, "message " + Hexa(m.Code) + " is not one the client sends");
            return;
        }
        // Checked before any handler runs: the handlers read fields at fixed offsets and count on
        // the minimum length of their registration. An example of the text for a ranged message is
        // "payload of 20 bytes (expected 33..101)".
        if (n < e->Minimum || n > e->Maximum) {
            Defaut(c.Numero, m.Code,
                   e->Nom + ": payload of " + std::to_string(n) + " bytes (expected " + std::to_string(e->Minimum) +
                       (e->Maximum != e->Minimum ? ".." + std::to_string(e->Maximum) : std::string()) + ")");
            return;
        }
        // The handlers take no connection as argument; they read this pointer, which holds for the
        // length of the call only.
        courante = &c;
        extremiteTcp.TraiterMessage(AdresseSocket(), m.Adresse, m.Code,
                                    reinterpret_cast<const uint8_t *>(m.Donnees.data()), static_cast<uint32_t>(n));
        courante = nullptr;
        // Given after the handler, so a receiver sees the state the message led to. It also comes
        // for a message the handler reported and ignored. The connection may be closed by now, but
        // it is still in memory.
        emit serveur.messageRecu(c.Numero, m.Code, QByteArray(m.Donnees.data(), static_cast<qsizetype>(n)));
    }

    // True when the current connection is logged in; a fault otherwise.
    bool ExigerLogin(const MessageRecu &m)
    {
        if (courante->Etape == EtapeConnexionSimulee::Loguee)
            return true;
        // The message is dropped without an answer; a client that waits for one gets nothing.
        Defaut(courante->Numero, m.Code, NomMessage(m.Code) + " before the login was granted: ignored");
        return false;
    }

    // ------------------------------------------------------------ login
    void RepondreIdentification(Connexion &c, uint8_t statut, int32_t identifiantEtendu, std::string_view bloc)
    {
        // Extended identifier at 32, status at 36, and the block of 56 bytes at 37 to 92, in a
        // record of 95. A refusal carries a block of the same size, so the layout does not change
        // with the outcome.
        EcrivainOctets r(TailleReponseIdentification);
        r.I32A(32, identifiantEtendu);
        r.U8A(36, statut);
        r.OctetsA(37, bloc);
        Envoyer(c, CM_REPONDRE_IDENTIFICATION, r.Octets());
    }

    void Identification(const MessageRecu &m)
    {
        Connexion &c = *courante;
        if (c.Etape == EtapeConnexionSimulee::Loguee) {
            Defaut(c.Numero, m.Code, "identification request while logged in: ignored");
            return;
        }
        // A new identification abandons the login under way: back to the first stage, with the old
        // challenge wiped, before anything in the message is judged.
        c.Etape = EtapeConnexionSimulee::Connectee;
        EffacerTexte(c.Defi);
        // The account is the one whose identification key text opens the block.
        const UtilisateurSimule *compte = nullptr;
        std::string positions;
        // The request is not read for a name: the key text of each account is tried in turn and
        // the first that opens the block decides. Of two accounts with the same code and login
        // name, the second is therefore not reached.
        for (const UtilisateurSimule &u : utilisateurs) {
            std::string cle = TexteCleIdentification(u.Code, u.NomConnexion);
            const bool ouvert = extremiteTcp.Cryptage().Ouvrir(cle, m.Donnees, m.Longueur, positions);
            EffacerTexte(cle);
            if (ouvert) {
                compte = &u;
                break;
            }
        }
        if (!compte) {
            RepondreIdentification(c, LoginInconnu, 0, std::string(56, '\0'));
            return;
        }
        bool valide = positions.size() == 16;
        // The 16 positions, reduced to 0 to 31, must all differ, or two bytes of the challenge
        // would share one place in the answer. For example 5 and 37 collide, since 37 & 31 = 5,
        // and the block is then refused.
        std::set<int> prises;
        for (size_t i = 0; valide && i < 16; ++i)
            valide = prises.insert(static_cast<uint8_t>(positions[i]) & 31).second;
        if (!valide) {
            Defaut(c.Numero, m.Code,
                   "identification block is not 16 bytes of distinct positions: answered as an unknown login");
            RepondreIdentification(c, LoginInconnu, 0, std::string(56, '\0'));
            return;
        }
        for (size_t i = 0; i < 16; ++i)
            c.Positions[i] = static_cast<uint8_t>(positions[i]);
        // A copy, not a pointer: DefinirUtilisateurs may replace the list while this client is
        // logged in, and the login goes on with the account as it was.
        c.Compte = *compte;
        // The challenge is sealed with a key made from both passwords, so a client must know them
        // to read it. The text of that key is wiped as soon as the block is made.
        c.Defi = OctetsAleatoires16();
        std::string cle = TexteCleAuthentification(c.Compte.Code, c.Compte.MotDePasse1, c.Compte.NomConnexion,
                                                   c.Compte.MotDePasse2);
        std::string bloc;
        extremiteTcp.Cryptage().Sceller(cle, c.Defi.data(), c.Defi.size(), bloc);
        EffacerTexte(cle);
        RepondreIdentification(c, 0, c.Compte.IdentifiantEtendu, bloc);
        // Set once the reply is sent; from here Authentification accepts one answer, whose outcome
        // moves the stage on or back.
        c.Etape = EtapeConnexionSimulee::Identifiee;
    }

    void RefuserAuthentification(Connexion &c)
    {
        EcrivainOctets r(TailleRefusAuthentification);
        r.U8A(0, MotDePasseIncorrect);
        Envoyer(c, CM_REPONDRE_AUTHENTIFICATION, r.Octets());
        // Back to the start: with the challenge gone, the client must identify itself again before
        // another attempt.
        c.Etape = EtapeConnexionSimulee::Connectee;
        EffacerTexte(c.Defi);
    }

    void Authentification(const MessageRecu &m)
    {
        Connexion &c = *courante;
        // The stage also ensures that the account, positions and challenge read below were set by
        // Identification on this connection.
        if (c.Etape != EtapeConnexionSimulee::Identifiee) {
            Defaut(c.Numero, m.Code, "authentication request without a granted identification: ignored");
            return;
        }
        std::string cle = TexteCleAuthentification(c.Compte.Code, c.Compte.MotDePasse1, c.Compte.NomConnexion,
                                                   c.Compte.MotDePasse2);
        std::string clair;
        if (!extremiteTcp.Cryptage().Ouvrir(cle, m.Donnees, m.Longueur, clair)) {
            EffacerTexte(cle);
            RefuserAuthentification(c); // another password: the block does not open
            return;
        }
        // The challenge must come back spread over the client's positions.
        bool valide = clair.size() == 48;
        // Byte i of the challenge must stand at the i-th position chosen by the client. With a
        // first position of 37, `clair[5]` must equal `Defi[0]`. The mask keeps the index within 0
        // to 31, inside the 48 bytes checked just above.
        for (size_t i = 0; valide && i < 16; ++i)
            valide = clair[c.Positions[i] & 31] == c.Defi[i];
        EffacerTexte(clair);
        if (!valide) {
            EffacerTexte(cle);
            Defaut(c.Numero, m.Code, "authentication block does not carry the challenge: refused");
            RefuserAuthentification(c);
            return;
        }
        // The session key is drawn here and sent sealed under the key of the passwords, the one
        // key both sides share at this point.
        std::string session = OctetsAleatoires16();
        std::string bloc;
        extremiteTcp.Cryptage().Sceller(cle, session.data(), session.size(), bloc);
        EffacerTexte(cle);
        // Result at 0, length of the block at 52, block at 56: 56 + 56 = 112.
        EcrivainOctets r(TailleReponseAuthentification);
        r.U8A(0, 0);
        r.I32A(52, static_cast<int32_t>(bloc.size()));
        r.OctetsA(56, bloc);
        // Must go out before the session key takes effect: the client finds that key inside this
        // very message and could not open it if it were sealed with it.
        Envoyer(c, CM_REPONDRE_AUTHENTIFICATION, r.Octets());
        // Sealed both ways from here.
        c.Scellement.DefinirCleSession(session);
        EffacerTexte(session);
        EffacerTexte(c.Defi);
        c.Etape = EtapeConnexionSimulee::Authentifiee;
    }

    void Login(const MessageRecu &m)
    {
        Connexion &c = *courante;
        // Passed only after the session key was set, so a login is granted on a sealed link alone.
        if (c.Etape != EtapeConnexionSimulee::Authentifiee) {
            Defaut(c.Numero, m.Code, "login request before the authentication: ignored");
            return;
        }
        const uint8_t demande = m.Donnees[0];
        // An account limited to consultation gets the consultation status whichever of the known
        // modes it asks for; it is not refused.
        const bool consultation = c.Compte.ConsultationSeule;
        uint8_t statut = StatutNonAutorise;
        uint8_t resultat = LoginOk;
        switch (demande) {
        case 3: // DemandeModif
        case 7: // DemandeInvite
            statut = consultation ? StatutAutoriseConsult : StatutAutoriseModif;
            break;
        case 4: // DemandeModifRestreinte
            statut = consultation ? StatutAutoriseConsult : StatutAutoriseModifRestreinte;
            break;
        case 5: // DemandeConsult
            statut = StatutAutoriseConsult;
            break;
        default:
            Defaut(c.Numero, m.Code, "login request with mode " + std::to_string(demande) + ", not a request: refused");
            resultat = ConnexionRefusee;
            break;
        }
        // Applied last, over any outcome. A mode that is not a request has still been reported
        // above, even if the imposed answer then grants the login.
        if (reponseLoginImposee) {
            statut = reponseLoginImposee->first;
            resultat = reponseLoginImposee->second;
        }
        const uint8_t reponse[2] = {statut, resultat};
        Envoyer(c, CM_REPONDRE_LOGIN, std::string_view(reinterpret_cast<const char *>(reponse), 2));
        // The result alone decides the stage, not the status: an imposed answer with LoginOk and
        // the status 6 still leaves the connection logged in.
        if (resultat == LoginOk) {
            c.Etape = EtapeConnexionSimulee::Loguee;
            emit serveur.clientLogue(c.Numero);
        } else {
            c.Etape = EtapeConnexionSimulee::Connectee; // still sealed: the client may log in again
        }
    }

    void DeconnexionLogin(const MessageRecu &m)
    {
        Connexion &c = *courante;
        // After a refused login the stage is Connectee but the link is still sealed, and a logout
        // is then in order. It is reported only when the link is plain as well.
        if (c.Etape == EtapeConnexionSimulee::Connectee && c.Scellement.ModeReception != ModeScelle)
            Defaut(c.Numero, m.Code, "logout without a login");
        // Not logged in any more, so not told of its own release.
        c.Etape = EtapeConnexionSimulee::Connectee;
        c.Streams.clear();
        if (detenteurExclusif == c.Numero)
            LibererExclusif(c.Numero, false);
        // The link is plain again from here, so the client can begin a new identification on the
        // same connection.
        c.Scellement.Reinitialiser();
    }

    // ------------------------------------------------------------ users
    void EnvoyerUtilisateurs(Connexion &c);

    // ------------------------------------------------------------ streams
    void DemandeStream(const MessageRecu &m)
    {
        Connexion &c = *courante;
        const uint8_t genre = m.Donnees[0];
        auto contenu = streams.find(genre);
        // A refusal set by RefuserStream comes before the content, so a stream can be refused
        // without being forgotten.
        if (streamsRefuses.count(genre) || contenu == streams.end()) {
            EcrivainOctets r(8);
            r.U8A(0, genre);
            Envoyer(c, CM_STREAM_REFUSE, r.Octets());
            return;
        }
        // Reported, then served: the transfer starts over from position 0 with the present
        // content, and the earlier one is dropped.
        if (c.Streams.count(genre))
            Defaut(c.Numero, m.Code, "stream " + std::to_string(genre) + " asked again while it is being sent");
        Connexion::StreamEnvoye &s = c.Streams[genre];
        s = Connexion::StreamEnvoye();
        // The base as the server's tables hold it now.
        if (genre == 0 && tables != nullptr)
            Compresser(tables->Base(), s.Octets);
        else
            s.Octets = contenu->second;
        // The size announced is that of the copy taken above, compressed; the client asks for the
        // blocks against it.
        EcrivainOctets r(8);
        r.U8A(0, genre);
        r.I32A(4, static_cast<int32_t>(s.Octets.size()));
        Envoyer(c, CM_STREAM_PRET, r.Octets());
    }

    void DemandeBloc(const MessageRecu &m)
    {
        Connexion &c = *courante;
        LecteurOctets l(m.Donnees, m.Longueur);
        const uint8_t genre = l.U8A(0);
        const int32_t position = l.I32A(4);
        const int32_t taille = l.I32A(8);
        auto it = c.Streams.find(genre);
        if (it == c.Streams.end()) {
            Defaut(c.Numero, m.Code, "block asked for stream " + std::to_string(genre) + ", which is not being sent");
            return;
        }
        Connexion::StreamEnvoye &s = it->second;
        const size_t total = s.Octets.size();
        if (taille != static_cast<int32_t>(TailleBlocStream))
            Defaut(c.Numero, m.Code, "block of " + std::to_string(taille) + " bytes asked (4096 expected)");
        // Nothing sensible can be sent for these. A position equal to the total passes here, as an
        // empty stream needs it: position 0 of 0 bytes. The sign is tested before the conversion
        // to size_t, which would turn -1 into a huge position.
        if (position < 0 || static_cast<size_t>(position) > total || taille <= 0) {
            Defaut(c.Numero, m.Code,
                   "block asked at " + std::to_string(position) + " of a " + std::to_string(total) +
                       "-byte stream: not answered");
            return;
        }
        if (static_cast<size_t>(position) != s.PositionAttendue)
            Defaut(c.Numero, m.Code,
                   "block asked at " + std::to_string(position) + ", expected at " +
                       std::to_string(s.PositionAttendue));
        if (s.BlocEnvoye && static_cast<size_t>(position) == total) {
            Defaut(c.Numero, m.Code, "block asked past the end of the stream: not answered");
            return;
        }
        // The block is capped by the request, by 4096 and by what is left. For 5000 bytes the
        // requests at 0 and 4096 get 4096 and 904 bytes, the expected position goes to 4096 and
        // then 5000, and a further request at 5000 is reported as past the end.
        const size_t n = std::min({static_cast<size_t>(taille), TailleBlocStream, total - position});
        EcrivainOctets r(TailleEnvoiStream);
        r.U8A(0, genre);
        r.I32A(4, static_cast<int32_t>(n));
        r.OctetsA(8, s.Octets.data() + position, n);
        Envoyer(c, CM_ENVOI_STREAM, r.Octets());
        s.PositionAttendue = static_cast<size_t>(position) + n;
        s.BlocEnvoye = true;
    }

    // The client offers a stream: only the base, only from the holder of
    // exclusive use; its blocks are asked one after the other.
    void StreamOffert(const MessageRecu &m)
    {
        Connexion &c = *courante;
        LecteurOctets l(m.Donnees, m.Longueur);
        const uint8_t genre = l.U8A(0);
        const int32_t taille = l.I32A(4);
        EcrivainOctets r(8);
        r.U8A(0, genre);
        if (genre != 0 || detenteurExclusif != c.Numero || taille < 0 ||
            static_cast<size_t>(taille) > TailleStreamMaximale || c.Reception.EnCours) {
            Defaut(c.Numero, m.Code,
                   "stream " + std::to_string(genre) + " of " + std::to_string(taille) +
                       " bytes offered without exclusive use, or while another is received: refused");
            Envoyer(c, CM_STREAM_REFUSE, r.Octets());
            return;
        }
        // Starts from a blank state, then asks for the first block. From here the transfer is
        // driven by BlocRecu, which asks for the next block after each one received.
        c.Reception = Connexion::StreamRecuDuClient();
        c.Reception.EnCours = true;
        c.Reception.Genre = genre;
        c.Reception.Taille = static_cast<size_t>(taille);
        DemanderBlocAuClient(c);
    }

    void DemanderBlocAuClient(Connexion &c)
    {
        // The position asked is the number of bytes held so far, so the blocks can simply be
        // appended in the order they come.
        EcrivainOctets r(12);
        r.U8A(0, c.Reception.Genre);
        r.I32A(4, static_cast<int32_t>(c.Reception.Octets.size()));
        r.I32A(8, static_cast<int32_t>(TailleBlocStream));
        Envoyer(c, CM_DEMANDER_STREAM_SUIVANT, r.Octets());
    }

    void BlocRecu(const MessageRecu &m)
    {
        Connexion &c = *courante;
        LecteurOctets l(m.Donnees, m.Longueur);
        const uint8_t genre = l.U8A(0);
        const int32_t n = l.I32A(4);
        Connexion::StreamRecuDuClient &s = c.Reception;
        if (!s.EnCours || genre != s.Genre) {
            Defaut(c.Numero, m.Code, "stream block of kind " + std::to_string(genre) + " that was not offered");
            return;
        }
        // The count must fit in a block and in what is still missing: of 5000 bytes with 4096
        // received, 904 are accepted and 905 refuse the stream. The accepted blocks thus keep
        // `Octets` within `Taille`, and the subtraction cannot wrap.
        if (n < 0 || static_cast<size_t>(n) > TailleBlocStream || static_cast<size_t>(n) > s.Taille - s.Octets.size()) {
            Defaut(c.Numero, m.Code, "stream block of " + std::to_string(n) + " bytes: the stream is refused");
            // The whole reception is forgotten, so the client may offer the stream again from the
            // beginning.
            s = Connexion::StreamRecuDuClient();
            EcrivainOctets r(8);
            r.U8A(0, genre);
            Envoyer(c, CM_STREAM_REFUSE, r.Octets());
            return;
        }
        s.Octets.append(reinterpret_cast<const char *>(m.Donnees) + 8, static_cast<size_t>(n));
        if (s.Octets.size() < s.Taille) {
            DemanderBlocAuClient(c);
            return;
        }
        // The bytes are moved out and the reception reset before the content is judged: whether it
        // is accepted or not, the next offer finds no transfer under way.
        std::string compresse = std::move(s.Octets);
        s = Connexion::StreamRecuDuClient();
        std::string contenu;
        EcrivainOctets r(1);
        r.U8A(0, genre);
        if (!DecompresserZlib(compresse.data(), compresse.size(), TailleStreamMaximale, contenu)) {
            Defaut(c.Numero, m.Code, "the base sent does not decompress: refused");
            Envoyer(c, CM_STREAM_REFUSE, std::string(8, '\0'));
            return;
        }
        // The base as written by a client lacks the name that opens a base
        // served: the name of the base served is kept.
        std::string nom = base.substr(0, std::min(base.size(), TailleNomBase));
        // The name takes 256 bytes at the head of the base. If the base served is shorter, or
        // empty, zeros fill the rest, so that the client's content starts at 256 in any case.
        nom.resize(TailleNomBase, '\0');
        base = nom + contenu;
        // The base received becomes the one served: later requests for kind 0 get it, or what the
        // tables hold after loading it. Transfers already under way go on with their own copy.
        Compresser(base, streams[0]);
        ++basesRecues;
        if (tables != nullptr) {
            // A failure is reported only: the base has already been replaced and counted, and the
            // client is still told that its stream arrived.
            if (!tables->ChargerBase(base))
                Defaut(c.Numero, m.Code, "the tables of the base sent cannot be read");
            emit serveur.tablesModifiees();
        }
        Envoyer(c, CM_STREAM_BIEN_RECU, r.Octets());
    }

    void StreamRecu(const MessageRecu &m)
    {
        Connexion &c = *courante;
        const uint8_t genre = m.Donnees[0];
        auto it = c.Streams.find(genre);
        if (it == c.Streams.end()) {
            Defaut(c.Numero, m.Code, "stream " + std::to_string(genre) + " acknowledged but none is being sent");
            return;
        }
        // An acknowledgement before the end is reported but closes the transfer all the same, so
        // later block requests for this kind are faults until the stream is asked for again. The
        // test of `BlocEnvoye` matters for an empty stream, where the position is right from the
        // start.
        if (!it->second.BlocEnvoye || it->second.PositionAttendue != it->second.Octets.size())
            Defaut(c.Numero, m.Code,
                   "stream " + std::to_string(genre) + " acknowledged after " +
                       std::to_string(it->second.PositionAttendue) + " of " +
                       std::to_string(it->second.Octets.size()) + " bytes");
        c.Streams.erase(it);
    }

    // ------------------------------------------------------------ exclusive use
    void Annoncer(const AnnonceModeExclusif &a, Connexion &c)
    {
        EcrivainOctets r(212);
        r.U8A(0, a.GenreProcessus);
        r.U8A(1, a.Exclusif ? 1 : 0);
        r.U8A(2, a.Valide ? 1 : 0);
        r.U8A(3, a.Action);
        r.I32A(4, a.Demandeur);
        r.ChaineCourteA(8, a.InfosDemandeur, 200);
        Envoyer(c, CM_MODE_EXCLUSIF_MODIFIE, r.Octets());
    }

    // The holder is told as a client holding exclusive use; every other
    // logged-in client as the main server being in exclusive mode.
    void AnnoncerATous(AnnonceModeExclusif a)
    {
        for (Connexion *c : Cibles(ToutesConnexions, true)) {
            // Written on the local copy for each target in turn; the other fields are the same for
            // all.
            a.GenreProcessus = c->Numero == a.Demandeur ? GenreProcessusClient : GenreProcessusServeur;
            Annoncer(a, *c);
        }
    }

    void DemandeExclusif(const MessageRecu &m)
    {
        Connexion &c = *courante;
        LecteurOctets l(m.Donnees, m.Longueur);
        const uint8_t action = l.U8A(0);
        if (action > 3)
            Defaut(c.Numero, m.Code, "exclusive-use request with action " + std::to_string(action));
        // Granted when nobody holds it, and also to the present holder, so a repeated request
        // succeeds and is announced again.
        const bool accorde = !refuserExclusif && (detenteurExclusif == 0 || detenteurExclusif == c.Numero);
        const char reponse = accorde ? 1 : 0;
        // The requester gets the answer to its request first, then the announcement that goes to
        // all logged-in clients, itself included.
        Envoyer(c, CM_REPONSE_DEM_MODE_EXCLUSIF, std::string_view(&reponse, 1));
        if (!accorde)
            return;
        detenteurExclusif = c.Numero;
        AnnonceModeExclusif a;
        a.Exclusif = true;
        a.Action = action;
        a.Demandeur = c.Numero;
        a.InfosDemandeur = l.ChaineCourteA(1, 200);
        AnnoncerATous(a);
    }

    void LibererExclusif(int32_t numero, bool valide)
    {
        // Cleared before the announcement, so that whoever reacts to it finds exclusive use free.
        detenteurExclusif = 0;
        AnnonceModeExclusif a;
        a.Exclusif = false;
        a.Valide = valide;
        a.Demandeur = numero;
        AnnoncerATous(a);
    }

    void LiberationExclusif(const MessageRecu &m)
    {
        Connexion &c = *courante;
        const bool detenteur = detenteurExclusif == c.Numero;
        // A client that does not hold exclusive use is answered 0 and nothing changes for the
        // others.
        const char reponse = detenteur ? 1 : 0;
        Envoyer(c, CM_REPONSE_LIB_MODE_EXCLUSIF, std::string_view(&reponse, 1));
        if (detenteur)
            LibererExclusif(c.Numero, m.Donnees[0] != 0);
    }

    // ------------------------------------------------------------ requests
    void Requete(const MessageRecu &m)
    {
        Connexion &c = *courante;
        LecteurOctets l(m.Donnees, m.Longueur);
        // Header of 19 bytes: two zeros, code at 2, requester at 6 with its kind at 10, parameter
        // at 11, argument size at 15, arguments from 19. EnvoyerRequete writes the same layout.
        const uint32_t code = l.U32A(2);
        const uint32_t parametre = l.U32A(11);
        const uint32_t arguments = l.U32A(15);
        // Added in 64 bits: in 32 bits an announced size of 4294967295 plus 19 would wrap to 18. A
        // mismatch is reported and the request still goes on; RepondreRequete tests the size again
        // before it cuts the arguments out.
        if (static_cast<uint64_t>(arguments) + 19 != m.Longueur)
            Defaut(c.Numero, m.Code,
                   "request " + Hexa(code) + " announces " + std::to_string(arguments) + " argument bytes, " +
                       std::to_string(m.Longueur - 19) + " follow");
        if (l.U8A(0) != 0 || l.U8A(1) != 0)
            Defaut(c.Numero, m.Code, "request header does not start with two zero bytes");
        // The faults above are recorded even when replies are turned off; the client is simply
        // left waiting.
        if (!repondreRequetes)
            return;
        if (delaiReponses <= 0) {
            RepondreRequete(c, code, parametre, std::string_view(reinterpret_cast<const char *>(m.Donnees), m.Longueur), arguments);
            return;
        }
        // Later, on the connection if it is still open.
        const int32_t numero = c.Numero;
        // The message's bytes belong to the receive loop and are gone when the timer fires, so the
        // delayed reply works on its own copy. The connection is kept by number for the same
        // reason.
        std::string donnees(reinterpret_cast<const char *>(m.Donnees), m.Longueur);
        QTimer::singleShot(delaiReponses, &serveur, [this, numero, code, parametre, arguments, donnees] {
            const auto it = connexions.find(numero);
            if (it == connexions.end() || it->second->Fermee)
                return;
            RepondreRequete(*it->second, code, parametre, donnees, arguments);
        });
    }

    void RepondreRequete(Connexion &c, uint32_t code, uint32_t parametre, std::string_view donnees, uint32_t arguments)
    {
        std::string reponse;
        // The reply comes from the first source that has one: a fixed reply for the code, the
        // scripted handler, the tables, and last a plain status 1. The two in the middle are asked
        // only if the announced arguments are all there, which also keeps `substr` within the
        // data.
        auto it = reponsesRequetes.find(code);
        std::optional<ReponseRequeteSimulee> traitee;
        if (it == reponsesRequetes.end() && traitementRequetes && static_cast<uint64_t>(arguments) + 19 <= donnees.size())
            traitee = traitementRequetes(c.Numero, code, parametre, donnees.substr(19, arguments));
        bool changeTables = false;
        if (it == reponsesRequetes.end() && !traitee && tables != nullptr &&
            static_cast<uint64_t>(arguments) + 19 <= donnees.size()) {
            traitee = tables->TraiterRequete(code, parametre, donnees.substr(19, arguments));
            changeTables = traitee && !traitee->Ordres.empty();
        }
        // A reply held back: neither the orders nor a reply go out from here, but a change made to
        // the tables is still signalled.
        if (it == reponsesRequetes.end() && traitee && traitee->Retenue) {
            if (!traitee->Ordres.empty())
                emit serveur.tablesModifiees();
            return;
        }
        if (it != reponsesRequetes.end()) {
            reponse += static_cast<char>(it->second.first);
            reponse += it->second.second;
        } else if (traitee) {
            // The orders first, so that the requester's replica holds the change when the reply comes.
            for (const OrdreSimule &ordre : traitee->Ordres)
                serveur.EnvoyerOrdre(ordre);
            reponse += static_cast<char>(traitee->Statut);
            reponse += traitee->Donnees;
        } else {
            // The default reply is status 1. With parameter 0, four more bytes give an identifier
            // from a counter that Demarrer puts back to 1: the first creation gets 1, the next 2.
            reponse += static_cast<char>(1);
            if (parametre == 0) { // a creation: its new identifier
                EcrivainOctets id;
                id.U32(prochainIdentifiant++);
                reponse += id.Octets();
            }
        }
        Envoyer(c, CM_REPONSE_REQUETE, reponse);
        // Signalled after the orders and the reply have been sent, and only for changes the tables
        // made themselves.
        if (changeTables)
            emit serveur.tablesModifiees();
    }

    // ------------------------------------------------------------ UDP
    void RecevoirUdp()
    {
        while (udp && udp->hasPendingDatagrams()) {
            const qint64 taille = udp->pendingDatagramSize();
            // Taken from the socket before its size is judged; left in place, a datagram that is
            // too large would stay at the head of the queue and the loop would not get past it.
            QNetworkDatagram d = udp->receiveDatagram();
            if (taille > static_cast<qint64>(TailleDatagrammeMaximale)) {
                Defaut(0, 0, "datagram of " + std::to_string(taille) + " bytes (at most 10241)");
                continue;
            }
            udpAdresse = d.senderAddress();
            udpPort = static_cast<quint16>(d.senderPort());
            const QByteArray octets = d.data();
            // A new buffer and a new sealing state for each datagram: frames do not run from one
            // datagram into the next, and no session key exists here, so a sealed frame is
            // dropped.
            TBufferDynamique buffer;
            buffer.Ajouter(octets.constData(), static_cast<size_t>(octets.size()));
            EtatScellement clair;
            for (;;) {
                MessageDecode message;
                const ResultatDecodage r =
                    DecoderMessage(extremiteUdp.Cryptage(), buffer, clair, message, &extremiteUdp.Decompresseur());
                if (r == ResultatDecodage::Incomplet) {
                    if (buffer.Disponible() > 0)
                        Defaut(0, 0, "datagram ends inside a frame");
                    break;
                }
                if (r == ResultatDecodage::Malforme) {
                    Defaut(0, 0, "malformed frame in a datagram");
                    break;
                }
                if (r == ResultatDecodage::Ecarte) {
                    Defaut(0, 0, "sealed frame in a datagram: dropped");
                    continue;
                }
                Journaliser(SensJournal::Recu, true, 0, message.Code, message.Donnees.size(), false);
                const EnregistrementTraitementMessage *e = extremiteUdp.Traitement(message.Code);
                const size_t n = message.Donnees.size();
                // The same tests as Distribuer makes on TCP, against the few codes registered for
                // UDP.
                if (!e || n < e->Minimum || n > e->Maximum) {
                    Defaut(0, message.Code,
                           NomMessage(message.Code) + " of " + std::to_string(n) + " bytes is not expected on UDP");
                    continue;
                }
                extremiteUdp.TraiterMessage(AdresseSocket(), message.Adresse, message.Code,
                                            reinterpret_cast<const uint8_t *>(message.Donnees.data()),
                                            static_cast<uint32_t>(n));
            }
        }
    }

    void RetenirPairUdp()
    {
        const std::pair<QHostAddress, quint16> pair(udpAdresse, udpPort);
        // A known peer keeps its place: asking again does not make it more recent, so when the
        // list is full the peer that came first is the one dropped.
        if (std::find(pairsUdp.begin(), pairsUdp.end(), pair) != pairsUdp.end())
            return;
        if (pairsUdp.size() >= PairsUdpMaximum)
            pairsUdp.erase(pairsUdp.begin());
        pairsUdp.push_back(pair);
    }

    void Enregistrer();
};

// ---------------------------------------------------------------- users

namespace {

std::string MessageGroupe(const GroupeSimule &g)
{
    // Capacities here are the limits that LireComptesSimules puts on the same fields: 32
    // characters for a group's name, 32 bytes for its rights.
    EnregistrementGroupeUtilisateurs groupe{};
    EcrireChaineCourte(groupe.Nom, 32, g.Nom);
    groupe.Genre = g.Genre;
    std::copy(g.Droits.begin(), g.Droits.end(), groupe.Droits);
    return GroupeUtilisateursVersMessage(groupe);
}

std::string MessageUtilisateur(const UtilisateurSimule &u)
{
    EnregistrementUtilisateur utilisateur{};
    utilisateur.Groupe = u.Groupe;
    EcrireChaineCourte(utilisateur.Libelle, 32, u.Libelle);
    EcrireChaineCourte(utilisateur.Code, 3, u.Code);
    EcrireChaineCourte(utilisateur.Nom, 30, u.Nom);
    utilisateur.ConsultationSeule = u.ConsultationSeule ? 1 : 0;
    // The record has room for one password, the second one, sent in its scrambled form. The first
    // password and the login name are not part of the message.
    utilisateur.MotDePasse = BrouillerMotDePasseTexte(u.MotDePasse2);
    utilisateur.PeutChangerMotDePasse = u.PeutChangerMotDePasse ? 1 : 0;
    utilisateur.OctetSupplementaire = u.OctetSupplementaire;
    return UtilisateurVersMessage(utilisateur);
}

} // namespace

void TServeurSimule::Etat::EnvoyerUtilisateurs(Connexion &c)
{
    // Groups before users, since a user names its group by rank from 1 in this same order; the
    // closing message tells the client that both lists are complete.
    for (const GroupeSimule &g : groupes)
        Envoyer(c, CM_ENVOI_GROUPE, MessageGroupe(g));
    for (const UtilisateurSimule &u : utilisateurs)
        Envoyer(c, CM_ENVOI_UTILISATEUR, MessageUtilisateur(u));
    Envoyer(c, CM_FIN_ENVOI_UTILISATEURS, {});
}

// ---------------------------------------------------------------- handlers

void TServeurSimule::Etat::Enregistrer()
{
    // Registers a TCP handler that has nothing to return: the wrapper reports the message as
    // handled whatever the handler did with it.
    auto tcpSeul = [this](uint32_t code, std::function<void(const MessageRecu &)> f) {
        extremiteTcp.EnregistrerMessage(code, [f = std::move(f)](const MessageRecu &m) {
            f(m);
            return true;
        });
    };
    // The same, with the login required first. Handlers registered this way may take for granted
    // that `courante` is logged in.
    auto apresLogin = [this, tcpSeul](uint32_t code, std::function<void(const MessageRecu &)> f) {
        tcpSeul(code, [this, f = std::move(f)](const MessageRecu &m) {
            if (ExigerLogin(m))
                f(m);
        });
    };

    tcpSeul(CM_DEMANDER_HOST, [this](const MessageRecu &) { Envoyer(*courante, CM_ENVOYER_HOST, EnregistrementHote()); });
    tcpSeul(CM_ENVOYER_HOST, [this](const MessageRecu &m) {
        Connexion &c = *courante;
        // Each request sent allows one record: the flag is cleared below, and a second record
        // without a new request is a fault.
        if (!c.HoteDemande)
            Defaut(c.Numero, m.Code, "host record sent without being asked");
        c.HoteDemande = false;
        // Kind at 0, from 1 to 3, then a name with its length byte at 1 and at most 31 characters:
        // 1 + 1 + 31 = 33. The length is tested first, and a wrong record is reported without
        // closing the connection.
        if (m.Longueur != TailleHoteClient)
            Defaut(c.Numero, m.Code, "client host record of " + std::to_string(m.Longueur) + " bytes (33 expected)");
        else if (m.Donnees[0] < 1 || m.Donnees[0] > 3 || m.Donnees[1] > 31)
            Defaut(c.Numero, m.Code, "client host record with kind " + std::to_string(m.Donnees[0]) +
                                         " and name length " + std::to_string(m.Donnees[1]));
    });
    tcpSeul(CM_DECONNEXION, [this](const MessageRecu &) { Fermer(*courante, false); });
    tcpSeul(CM_DEMANDER_IDENTIFICATION, [this](const MessageRecu &m) { Identification(m); });
    tcpSeul(CM_DEMANDER_AUTHENTIFICATION, [this](const MessageRecu &m) { Authentification(m); });
    tcpSeul(CM_DEMANDER_LOGIN, [this](const MessageRecu &m) { Login(m); });
    tcpSeul(CM_DECONNECTER_LOGIN, [this](const MessageRecu &m) { DeconnexionLogin(m); });
    // The shared table does not define this code, so its name and its bounds, 0 to 0 bytes, are
    // given here.
    extremiteTcp.EnregistrerMessage(CM_LOGIN_REFUSE_VU, NomMessage(CM_LOGIN_REFUSE_VU), 0, 0,
                                    [](const MessageRecu &) { return true; });

    apresLogin(CM_DEMANDER_UTILISATEURS, [this](const MessageRecu &) { EnvoyerUtilisateurs(*courante); });
    apresLogin(CM_UTILISATEURS_MODIFIES, [](const MessageRecu &) {});
    // One handler for the three messages of a user list coming from the client. The flag set by
    // sending the request stays up for the groups and users and falls with the end message, so a
    // later list needs a new request.
    auto utilisateurRecu = [this](const MessageRecu &m) {
        if (!courante->UtilisateursDemandes)
            Defaut(courante->Numero, m.Code, NomMessage(m.Code) + " without being asked for the users");
        if (m.Code == CM_FIN_ENVOI_UTILISATEURS)
            courante->UtilisateursDemandes = false;
    };
    apresLogin(CM_ENVOI_GROUPE, utilisateurRecu);
    apresLogin(CM_ENVOI_UTILISATEUR, utilisateurRecu);
    apresLogin(CM_FIN_ENVOI_UTILISATEURS, utilisateurRecu);
    apresLogin(CM_DEMANDER_STREAM, [this](const MessageRecu &m) { DemandeStream(m); });
    apresLogin(CM_DEMANDER_STREAM_SUIVANT, [this](const MessageRecu &m) { DemandeBloc(m); });
    apresLogin(CM_STREAM_BIEN_RECU, [this](const MessageRecu &m) { StreamRecu(m); });
    apresLogin(CM_STREAM_PRET, [this](const MessageRecu &m) { StreamOffert(m); });
    apresLogin(CM_ENVOI_STREAM, [this](const MessageRecu &m) { BlocRecu(m); });
    apresLogin(CM_DEMANDER_MODE_EXCLUSIF, [this](const MessageRecu &m) { DemandeExclusif(m); });
    apresLogin(CM_LIBERER_MODE_EXCLUSIF, [this](const MessageRecu &m) { LiberationExclusif(m); });
    apresLogin(CM_ENVOI_REQUETE, [this](const MessageRecu &m) { Requete(m); });
    // The connected user's name: a teacher's display name in a string[100]
    // (101 bytes), another user's name in a string[32] (33 bytes).
    extremiteTcp.EnregistrerMessage(
        CM_NOM_UTILISATEUR_CONNECTE, NomMessage(CM_NOM_UTILISATEUR_CONNECTE), TailleNomUtilisateur, TailleNomProfesseur,
        [this](const MessageRecu &m) {
            if (!ExigerLogin(m))
                return true;
            // A positive extended identifier marks a teacher's account, and that fixes the size
            // expected: 101 bytes for a teacher, 33 for any other user.
            const bool professeur = courante->Compte.IdentifiantEtendu > 0;
            const uint32_t attendue = professeur ? TailleNomProfesseur : TailleNomUtilisateur;
            if (m.Longueur != attendue || m.Donnees[0] > attendue - 1)
                Defaut(courante->Numero, m.Code,
                       std::string(professeur ? "teacher" : "user") + " name of " + std::to_string(m.Longueur) +
                           " bytes and length " + std::to_string(m.Donnees[0]) + " where a string[" +
                           std::to_string(attendue - 1) + "] is expected");
            return true;
        });

    // UDP: discovery.
    extremiteUdp.EnregistrerMessage(CM_DEMANDER_PRESENCE, [this](const MessageRecu &m) {
        // A malformed query is reported and still answered like any other.
        if (m.Donnees[0] > 3 || m.Donnees[1] > 10)
            Defaut(0, m.Code, "presence query with kind " + std::to_string(m.Donnees[0]) + " and name length " +
                                  std::to_string(m.Donnees[1]));
        // Kept even when the server is mute on UDP, so that DeconnecterUdp can still reach a peer
        // that was given no answer.
        RetenirPairUdp();
        if (!udpMuet)
            EnvoyerUdp(udpAdresse, udpPort, CM_SIGNALER_PRESENCE, {});
        return true;
    });
    extremiteUdp.EnregistrerMessage(CM_DEMANDER_HOST, [this](const MessageRecu &) {
        if (!udpMuet)
            EnvoyerUdp(udpAdresse, udpPort, CM_ENVOYER_HOST, EnregistrementHote());
        return true;
    });
    extremiteUdp.EnregistrerMessage(CM_ENVOYER_HOST, [this](const MessageRecu &m) {
        Defaut(0, m.Code, "host record sent on UDP without being asked");
        return true;
    });
    extremiteUdp.EnregistrerMessage(CM_DECONNEXION, [this](const MessageRecu &) {
        // A peer that says it leaves is no longer told of a later disconnection; a sender not in
        // the list changes nothing.
        pairsUdp.erase(std::remove(pairsUdp.begin(), pairsUdp.end(), std::make_pair(udpAdresse, udpPort)),
                       pairsUdp.end());
        return true;
    });
}

// ---------------------------------------------------------------- server

TServeurSimule::TServeurSimule(QObject *parent) : QObject(parent), etat_(std::make_unique<Etat>(*this))
{
    // Done once, as the handlers refer to the state and not to a given run: they stay valid across
    // Demarrer and Arreter.
    etat_->Enregistrer();
}

TServeurSimule::~TServeurSimule()
{
    // The closing of the last connections is not announced: the receivers
    // of the signals may be gone already.
    blockSignals(true);
    Arreter();
}

bool TServeurSimule::Demarrer(const OptionsServeurSimule &options, std::string *erreur)
{
    // Each failure goes through here, which stops whatever had been started, so a start that fails
    // leaves no socket open. The reason is passed by value: it is built from the socket's error
    // text before Arreter deletes that socket.
    auto echec = [&](std::string raison) {
        Arreter();
        if (erreur)
            *erreur = std::move(raison);
        return false;
    };
    // A restart closes the connections of the previous run first.
    Arreter();
    Etat &e = *etat_;
    options_ = options;
    if (options_.NomHote.empty())
        options_.NomHote = QHostInfo::localHostName().toLatin1().toStdString();
    // The host name, which may come from the machine, is cut to the 30 characters of its field,
    // whereas a server name that is too long is refused.
    if (options_.NomHote.size() > 30)
        options_.NomHote.resize(30);
    if (options_.NomServeur.size() > 50)
        return echec("the server name has more than 50 characters");
    QHostAddress adresse;
    if (!adresse.setAddress(QString::fromStdString(options_.AdresseEcoute)) ||
        adresse.protocol() != QAbstractSocket::IPv4Protocol)
        return echec("not an IPv4 address: " + options_.AdresseEcoute);
    // Groups are numbered from 1 and 0 means none: with two groups, 0, 1 and 2 are accepted and 3
    // is refused.
    for (const UtilisateurSimule &u : options_.Utilisateurs)
        if (u.Groupe > options_.Groupes.size())
            return echec("user " + u.Code + " refers to group " + std::to_string(u.Groupe) + ", which does not exist");

    // Streams: the base (or an empty one) and an empty user-information block.
    std::string base;
    if (!options_.FichierBase.empty()) {
        QFile fichier(QString::fromStdString(options_.FichierBase));
        if (!fichier.open(QIODevice::ReadOnly))
            return echec("cannot read the base file " + options_.FichierBase);
        if (fichier.size() > static_cast<qint64>(TailleStreamMaximale))
            return echec("the base file is larger than 512 MiB");
        const QByteArray lu = fichier.readAll();
        base.assign(lu.constData(), static_cast<size_t>(lu.size()));
    }
    // The server's own tables are read from the file once: a restart keeps
    // what they applied.
    if (e.tables != nullptr && !e.tablesLues) {
        if (!e.tables->ChargerBase(base))
            return echec("the tables of the base file cannot be read");
        e.tablesLues = true;
    }
    // From here the scripted state returns to its defaults, so replies, refusals and streams set
    // before the start are lost and must be set after it. The tables, the request handler and the
    // reply delay are not touched.
    e.streams.clear();
    e.streamsRefuses.clear();
    e.base = base;
    e.basesRecues = 0;
    if (!Compresser(base, e.streams[0]) || e.streams[0].size() > TailleStreamMaximale)
        return echec("the base cannot be compressed into a stream");
    Compresser(std::string(4, '\0'), e.streams[1]);

    e.groupes = options_.Groupes;
    // The lists of the options replace those given by DefinirUtilisateurs during an earlier run.
    e.utilisateurs = options_.Utilisateurs;
    e.reponsesRequetes.clear();
    e.repondreRequetes = true;
    e.reponseLoginImposee.reset();
    e.refuserExclusif = false;
    e.detenteurExclusif = 0;
    e.prochainIdentifiant = 1;
    e.udpMuet = false;
    e.pairsUdp.clear();
    // Seed 0 asks for a random seed; any other value makes the challenges and session keys repeat
    // from one run to the next.
    uint64_t graine = options_.Graine;
    if (graine == 0)
        OctetsAleatoires(&graine, sizeof graine);
    e.alea.seed(graine);

    // Stored before `listen` is tried, so that Arreter finds and deletes it if the port cannot be
    // had. With port 0 the system picks one, which PortTcp then gives.
    e.tcp = new QTcpServer(this);
    if (!e.tcp->listen(adresse, options_.PortTcp))
        return echec("cannot listen on TCP port " + std::to_string(options_.PortTcp) + ": " +
                     e.tcp->errorString().toStdString());
    connect(e.tcp, &QTcpServer::newConnection, this, [this] { etat_->NouvelleConnexion(); });
    e.udp = new QUdpSocket(this);
    if (!e.udp->bind(adresse, options_.PortUdp))
        return echec("cannot bind UDP port " + std::to_string(options_.PortUdp) + ": " +
                     e.udp->errorString().toStdString());
    connect(e.udp, &QUdpSocket::readyRead, this, [this] { etat_->RecevoirUdp(); });
    return true;
}

void TServeurSimule::Arreter()
{
    Etat &e = *etat_;
    // Safe to walk because Fermer marks the connections without erasing them. A holder of
    // exclusive use closed here is still announced to the connections not yet closed.
    for (auto &[numero, c] : e.connexions)
        e.Fermer(*c, true);
    // Done at once rather than on the next turn of the event loop; a connection whose receive loop
    // is on the stack is left for that loop to deal with.
    e.Purger();
    if (e.tcp) {
        e.tcp->close();
        delete e.tcp;
        e.tcp = nullptr;
    }
    if (e.udp) {
        e.udp->close();
        delete e.udp;
        e.udp = nullptr;
    }
}

bool TServeurSimule::Actif() const
{
    return etat_->tcp != nullptr;
}

std::string TServeurSimule::Adresse() const
{
    return etat_->tcp ? etat_->tcp->serverAddress().toString().toStdString() : std::string();
}

uint16_t TServeurSimule::PortTcp() const
{
    return etat_->tcp ? etat_->tcp->serverPort() : 0;
}

uint16_t TServeurSimule::PortUdp() const
{
    return etat_->udp ? etat_->udp->localPort() : 0;
}

std::vector<int32_t> TServeurSimule::Connexions() const
{
    // Numbers of the connections still open, at any stage of the login, in increasing order since
    // the map is sorted by number.
    std::vector<int32_t> n;
    for (Connexion *c : etat_->Cibles(ToutesConnexions, false))
        n.push_back(c->Numero);
    return n;
}

std::vector<int32_t> TServeurSimule::ConnexionsLoguees() const
{
    std::vector<int32_t> n;
    for (Connexion *c : etat_->Cibles(ToutesConnexions, true))
        n.push_back(c->Numero);
    return n;
}

std::optional<EtapeConnexionSimulee> TServeurSimule::Etape(int32_t connexion) const
{
    // No value for a number that is unknown or whose connection is closed, even if it is not yet
    // purged.
    if (Connexion *c = etat_->Trouver(connexion))
        return c->Etape;
    return std::nullopt;
}

std::string TServeurSimule::CodeLogue(int32_t connexion) const
{
    Connexion *c = etat_->Trouver(connexion);
    return c && c->Etape == EtapeConnexionSimulee::Loguee ? c->Compte.Code : std::string();
}

namespace {

std::string OrdreEnOctets(const OrdreSimule &o)
{
    // Nine bytes come before the record: kind, registry on 4 bytes, position on 4 bytes.
    EcrivainOctets e;
    e.U8(o.Genre);
    e.U32(o.NumeroRegistre);
    e.U32(o.Position);
    e.Octets(o.Enregistrement);
    return e.Prendre();
}

} // namespace

void TServeurSimule::EnvoyerOrdre(const OrdreSimule &ordre, int32_t connexion)
{
    const std::string octets = OrdreEnOctets(ordre);
    for (Connexion *c : etat_->Cibles(connexion, true))
        etat_->Envoyer(*c, CM_ENVOI_ORDRE_MODIF, octets);
}

void TServeurSimule::EnvoyerOrdres(const std::vector<OrdreSimule> &ordres, int32_t connexion)
{
    // All the orders travel in one message, each preceded by its size: an order with a 20-byte
    // record is announced as 29. An empty list still sends a message, with no bytes.
    EcrivainOctets e;
    for (const OrdreSimule &o : ordres) {
        const std::string octets = OrdreEnOctets(o);
        e.I32(static_cast<int32_t>(octets.size()));
        e.Octets(octets);
    }
    for (Connexion *c : etat_->Cibles(connexion, true))
        etat_->Envoyer(*c, CM_ENVOI_ORDRES_MODIFS, e.Octets());
}

void TServeurSimule::EnvoyerRequete(uint32_t code, uint32_t parametre, std::string_view arguments, int32_t demandeur,
                                    int32_t connexion)
{
    // Writes the 19-byte header that Requete reads, field after field: 2 + 4 + 4 + 1 + 4 + 4. The
    // size of the arguments is the real one.
    EcrivainOctets e;
    e.U16(0);
    e.U32(code);
    e.I32(demandeur);
    e.U8(GenreConnexionTcp);
    e.U32(parametre);
    e.U32(static_cast<uint32_t>(arguments.size()));
    e.Octets(arguments);
    for (Connexion *c : etat_->Cibles(connexion, true))
        etat_->Envoyer(*c, CM_ENVOI_REQUETE, e.Octets());
}

void TServeurSimule::AnnoncerModeExclusif(const AnnonceModeExclusif &annonce, int32_t connexion)
{
    // Sends the announcement just as given: unlike the answer to a client's request, it leaves
    // `detenteurExclusif` alone, and the process kind is not adapted to the target.
    for (Connexion *c : etat_->Cibles(connexion, true))
        etat_->Annoncer(annonce, *c);
}

void TServeurSimule::AnnoncerVerrouModeExclusif(uint8_t genreProcessus, bool verrou, int32_t connexion)
{
    const char octets[2] = {static_cast<char>(genreProcessus), static_cast<char>(verrou ? 1 : 0)};
    for (Connexion *c : etat_->Cibles(connexion, true))
        etat_->Envoyer(*c, CM_VERROU_MODE_EXCLUSIF_MODIFIE, std::string_view(octets, 2));
}

void TServeurSimule::SignalerUtilisateursModifies(int32_t connexion)
{
    for (Connexion *c : etat_->Cibles(connexion, true))
        etat_->Envoyer(*c, CM_UTILISATEURS_MODIFIES, {});
}

void TServeurSimule::Deconnecter(uint8_t cause, double parametre, int32_t connexion)
{
    // Cause at 0, and the parameter as an 8-byte real at 8.
    EcrivainOctets e(16);
    e.U8A(0, cause);
    e.F64A(8, parametre);
    // Reaches connections that are not logged in as well. The close is graceful, so the message
    // just written still goes out before the end.
    for (Connexion *c : etat_->Cibles(connexion, false)) {
        etat_->Envoyer(*c, CM_DECONNEXION, e.Octets());
        etat_->Fermer(*c, false);
    }
}

void TServeurSimule::CouperConnexion(int32_t connexion)
{
    // Drops the connection abruptly: data not yet written is lost and the client gets no
    // CM_DISCONNEXION message.
    for (Connexion *c : etat_->Cibles(connexion, false))
        etat_->Fermer(*c, true);
}

bool TServeurSimule::EnvoyerMessage(uint32_t code, std::string_view donnees, int32_t connexion)
{
    bool envoye = false;
    // True when at least one connection took the message. The send stands on the left of the `||`,
    // so it is made for each target even after one has succeeded.
    for (Connexion *c : etat_->Cibles(connexion, false))
        envoye = etat_->Envoyer(*c, code, donnees) || envoye;
    return envoye;
}

bool TServeurSimule::EnvoyerOctetsBruts(std::string_view octets, int32_t connexion)
{
    // One connection by its number. The bytes go out as they are, without frame, sealing or
    // journal entry, which lets a caller send frames that Envoyer would not build.
    Connexion *c = etat_->Trouver(connexion);
    if (!c || !c->Socket)
        return false;
    c->Socket->write(octets.data(), static_cast<qint64>(octets.size()));
    return true;
}

void TServeurSimule::DefinirUdpMuet(bool muet)
{
    etat_->udpMuet = muet;
}

void TServeurSimule::DeconnecterUdp(uint8_t cause)
{
    EcrivainOctets e(16);
    e.U8A(0, cause);
    // Tells each peer that made a presence query and has not left since, then forgets them all: a
    // second call sends nothing until new queries come.
    for (const auto &[adresse, port] : etat_->pairsUdp)
        etat_->EnvoyerUdp(adresse, port, CM_DECONNEXION, e.Octets());
    etat_->pairsUdp.clear();
}

void TServeurSimule::DefinirUtilisateurs(std::vector<GroupeSimule> groupes, std::vector<UtilisateurSimule> utilisateurs)
{
    // Used from the next identification and the next request for the users; clients are not told,
    // which is the part of SignalerUtilisateursModifies.
    etat_->groupes = std::move(groupes);
    etat_->utilisateurs = std::move(utilisateurs);
}

void TServeurSimule::DefinirStream(uint8_t genre, std::string_view octets, bool compresser)
{
    std::string &s = etat_->streams[genre];
    // The plain base is known only when the bytes are given uncompressed. Otherwise it is emptied,
    // and BaseServie returns an empty text unless tables are set.
    if (genre == 0)
        etat_->base = compresser ? std::string(octets) : std::string();
    if (compresser)
        Compresser(octets, s);
    else
        s.assign(octets);
}

std::string TServeurSimule::BaseServie() const
{
    return etat_->tables != nullptr ? etat_->tables->Base() : etat_->base;
}

void TServeurSimule::DefinirTables(TBaseSimulee *tables)
{
    // The pointer is kept and not owned: the tables must outlive their use here, or be replaced by
    // null first. They are read from the base file at the next Demarrer and used as they stand
    // until then.
    etat_->tables = tables;
    etat_->tablesLues = false;
}

size_t TServeurSimule::NombreBasesRecues() const { return etat_->basesRecues; }

void TServeurSimule::DemanderStream(uint8_t genre, int32_t connexion)
{
    // Goes to connections at any stage. A stream the client offers in return is accepted by
    // StreamOffert only for the base and from the holder of exclusive use.
    EnvoyerMessage(CM_DEMANDER_STREAM, std::string(1, static_cast<char>(genre)), connexion);
}

void TServeurSimule::RefuserStream(uint8_t genre, bool refuser)
{
    if (refuser)
        etat_->streamsRefuses.insert(genre);
    else
        etat_->streamsRefuses.erase(genre);
}

void TServeurSimule::DefinirReponseRequete(uint32_t code, uint8_t statut, std::string_view donnees)
{
    // Replaces an earlier reply for the same code and comes before the handler and the tables.
    // Demarrer forgets it.
    etat_->reponsesRequetes[code] = {statut, std::string(donnees)};
}

void TServeurSimule::OublierReponseRequete(uint32_t code) { etat_->reponsesRequetes.erase(code); }

void TServeurSimule::DefinirTraitementRequetes(TraitementRequetesSimule traitement)
{
    etat_->traitementRequetes = std::move(traitement);
}

void TServeurSimule::RepondreAuxRequetes(bool repondre)
{
    etat_->repondreRequetes = repondre;
}

void TServeurSimule::DefinirDelaiReponses(int millisecondes)
{
    // A zero or negative delay means an immediate reply. A request already waiting keeps the delay
    // it started with.
    etat_->delaiReponses = millisecondes > 0 ? millisecondes : 0;
}

void TServeurSimule::ImposerReponseLogin(std::optional<std::pair<uint8_t, uint8_t>> statutEtResultat)
{
    etat_->reponseLoginImposee = statutEtResultat;
}

void TServeurSimule::RefuserModeExclusif(bool refuser)
{
    etat_->refuserExclusif = refuser;
}

size_t TServeurSimule::NombreRecus(uint32_t code) const
{
    // Counts in the journal, on TCP and UDP together: it needs the journal option, and the count
    // can fall when a full journal loses its oldest entries.
    return static_cast<size_t>(std::count_if(journal_.begin(), journal_.end(), [code](const EntreeJournal &e) {
        return e.Sens == SensJournal::Recu && e.Code == code;
    }));
}

int32_t TServeurSimule::DetenteurModeExclusif() const
{
    return etat_->detenteurExclusif;
}

// ---------------------------------------------------------------- accounts file

namespace {

std::string Rogner(std::string_view s)
{
    // Strips blanks and tabs at both ends; a text made of nothing else gives an empty string.
    const size_t debut = s.find_first_not_of(" \t");
    if (debut == std::string_view::npos)
        return {};
    const size_t fin = s.find_last_not_of(" \t");
    return std::string(s.substr(debut, fin - debut + 1));
}

// UTF-8 to Latin-1; False when a character has no Latin-1 form.
bool VersLatin1(std::string_view utf8, std::string &latin1)
{
    const QString texte = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    latin1.clear();
    // Works on UTF-16 units: a character outside the first 256 is refused, including one made of
    // two units, as both are above 0xFF. An accented letter such as U+00E9 takes two bytes in the
    // file and one in the result, so the lengths checked afterwards count characters.
    for (QChar c : texte) {
        if (c.unicode() > 0xFF)
            return false;
        latin1 += static_cast<char>(c.unicode());
    }
    return true;
}

bool LireBooleen(const std::string &v, bool &b)
{
    if (v == "yes" || v == "1") {
        b = true;
        return true;
    }
    if (v == "no" || v == "0") {
        b = false;
        return true;
    }
    return false;
}

bool LireEntier(const std::string &v, int64_t minimum, int64_t maximum, int64_t &n)
{
    if (v.empty())
        return false;
    size_t i = v[0] == '-' ? 1 : 0;
    // At most 12 characters, which keeps `stoll` from overflowing while leaving room for
    // -2147483648, of 11. A lone minus sign is refused; so is a plus sign or a space, by the loop
    // below.
    if (i == v.size() || v.size() > 12)
        return false;
    for (size_t j = i; j < v.size(); ++j)
        if (v[j] < '0' || v[j] > '9')
            return false;
    n = std::stoll(v);
    return n >= minimum && n <= maximum;
}

bool LireDroits(const std::string &v, std::array<uint8_t, 32> &droits)
{
    // Two digits for each byte, up to 32 bytes, and the bytes not given are 0: "0aFF" gives 10 and
    // 255, then thirty zeros. An empty value clears all the rights.
    if (v.size() > 64 || v.size() % 2 != 0)
        return false;
    droits.fill(0);
    for (size_t i = 0; i < v.size(); i += 2) {
        int octet = 0;
        for (size_t j = i; j < i + 2; ++j) {
            const char c = v[j];
            const int chiffre = c >= '0' && c <= '9'   ? c - '0'
                                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                       : -1;
            if (chiffre < 0)
                return false;
            octet = octet * 16 + chiffre;
        }
        droits[i / 2] = static_cast<uint8_t>(octet);
    }
    return true;
}

} // namespace

// Reads sections of key=value lines into local lists and hands them over only when the whole text
// is accepted: on a failure the caller's lists are unchanged. A key given twice in a section keeps
// its last value.
bool LireComptesSimules(std::string_view texteUtf8, std::vector<GroupeSimule> &groupes,
                        std::vector<UtilisateurSimule> &utilisateurs, std::string *erreur)
{
    std::vector<GroupeSimule> g;
    std::vector<UtilisateurSimule> u;
    enum { Aucune, Groupe, Utilisateur } section = Aucune;
    size_t numero = 0;
    auto echec = [&](const std::string &raison) {
        if (erreur)
            *erreur = "line " + std::to_string(numero) + ": " + raison;
        return false;
    };
    size_t debut = 0;
    while (debut < texteUtf8.size()) {
        size_t fin = texteUtf8.find('\n', debut);
        // The last line need not end with a newline. `debut` then moves past the size of the text,
        // which ends the loop.
        if (fin == std::string_view::npos)
            fin = texteUtf8.size();
        std::string_view ligne = texteUtf8.substr(debut, fin - debut);
        debut = fin + 1;
        ++numero;
        if (!ligne.empty() && ligne.back() == '\r')
            ligne.remove_suffix(1);
        const std::string rognee = Rogner(ligne);
        // A '#' opens a comment only as the first character of a line; inside a value it is kept.
        if (rognee.empty() || rognee[0] == '#')
            continue;
        if (rognee == "[group]") {
            // The section and its new element are set together, so `back()` below has an element
            // to return whenever the section says so.
            section = Groupe;
            g.emplace_back();
            continue;
        }
        if (rognee == "[user]") {
            section = Utilisateur;
            u.emplace_back();
            continue;
        }
        // Cut at the first '=', so a value may contain others.
        const size_t egal = ligne.find('=');
        if (egal == std::string_view::npos)
            return echec("expected [group], [user] or key=value");
        const std::string cle = Rogner(ligne.substr(0, egal));
        std::string valeur;
        // The key is trimmed but the value is not, as spaces may belong to a password or a name.
        // For numbers and yes/no this means that nothing may stand between the '=' and the value:
        // "kind= 3" is refused.
        if (!VersLatin1(ligne.substr(egal + 1), valeur))
            return echec("a character of the value has no Latin-1 form");
        // Refuses a text longer than its field rather than cutting it; the capacities are in
        // Latin-1 characters.
        auto texte = [&](std::string &champ, size_t capacite) {
            if (valeur.size() > capacite)
                return echec(cle + " has more than " + std::to_string(capacite) + " characters");
            champ = valeur;
            return true;
        };
        int64_t n = 0;
        if (section == Groupe) {
            GroupeSimule &gr = g.back();
            if (cle == "name") {
                if (!texte(gr.Nom, 32))
                    return false;
            } else if (cle == "kind") {
                if (!LireEntier(valeur, 0, 255, n))
                    return echec("kind is a number from 0 to 255");
                gr.Genre = static_cast<uint8_t>(n);
            } else if (cle == "rights") {
                if (!LireDroits(valeur, gr.Droits))
                    return echec("rights are at most 64 hexadecimal digits, in pairs");
            } else {
                return echec("unknown key " + cle + " in [group]");
            }
        } else if (section == Utilisateur) {
            UtilisateurSimule &us = u.back();
            bool b = false;
            if (cle == "code") {
                if (!texte(us.Code, 3))
                    return false;
            } else if (cle == "password1") {
                if (!texte(us.MotDePasse1, 12))
                    return false;
            } else if (cle == "login-name") {
                if (!texte(us.NomConnexion, 30))
                    return false;
            } else if (cle == "password2") {
                if (!texte(us.MotDePasse2, 12))
                    return false;
            } else if (cle == "label") {
                if (!texte(us.Libelle, 32))
                    return false;
            } else if (cle == "name") {
                if (!texte(us.Nom, 30))
                    return false;
            } else if (cle == "extended-id") {
                if (!LireEntier(valeur, INT32_MIN, INT32_MAX, n))
                    return echec("extended-id is a 32-bit number");
                us.IdentifiantEtendu = static_cast<int32_t>(n);
            } else if (cle == "group") {
                if (!LireEntier(valeur, 0, UINT32_MAX, n))
                    return echec("group is the rank of a [group] section, from 1 (0 = none)");
                us.Groupe = static_cast<uint32_t>(n);
            } else if (cle == "consultation-only") {
                if (!LireBooleen(valeur, b))
                    return echec("consultation-only is yes or no");
                us.ConsultationSeule = b;
            } else if (cle == "may-change-password") {
                if (!LireBooleen(valeur, b))
                    return echec("may-change-password is yes or no");
                us.PeutChangerMotDePasse = b;
            } else if (cle == "extra-byte") {
                if (!LireEntier(valeur, 0, 255, n))
                    return echec("extra-byte is a number from 0 to 255");
                us.OctetSupplementaire = static_cast<uint8_t>(n);
            } else {
                return echec("unknown key " + cle + " in [user]");
            }
        } else {
            return echec("key=value before any [group] or [user]");
        }
    }
    // Checked once all has been read, so a user may come before the group it names. These reasons
    // carry no line number, as they concern a section and not one line.
    for (const UtilisateurSimule &us : u) {
        std::string raison;
        if (us.Code.empty())
            raison = "a [user] has no code";
        else if (us.Groupe > g.size())
            raison = "user " + us.Code + " refers to group " + std::to_string(us.Groupe) + " of " +
                     std::to_string(g.size());
        if (!raison.empty()) {
            if (erreur)
                *erreur = raison;
            return false;
        }
    }
    groupes = std::move(g);
    utilisateurs = std::move(u);
    return true;
}

// ---------------------------------------------------------------- control language

namespace {

// Reads a number without sign, in decimal or after 0x in hexadecimal, up to `maximum`. The result
// is written only on success. A bare "0x" is too short to count as a prefix and fails on its 'x'.
bool NombreControle(std::string_view texte, uint64_t maximum, uint64_t &valeur)
{
    int base = 10;
    if (texte.size() > 2 && texte[0] == '0' && (texte[1] == 'x' || texte[1] == 'X')) {
        texte.remove_prefix(2);
        base = 16;
    }
    if (texte.empty())
        return false;
    uint64_t v = 0;
    for (char c : texte) {
        const int chiffre = c >= '0' && c <= '9' ? c - '0'
                            : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                            : base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                                 : -1;
        // Tests before multiplying, so `v` can neither pass the maximum nor overflow. With 255 and
        // the text "256", `v` is 25 at the last digit and (255 - 6) / 10 = 24, so it is refused;
        // for "255" the bound is 25 and it passes. The first test keeps the subtraction from
        // wrapping when the maximum is below the digit.
        if (chiffre < 0 || static_cast<uint64_t>(chiffre) > maximum ||
            v > (maximum - static_cast<uint64_t>(chiffre)) / static_cast<uint64_t>(base))
            return false;
        v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(chiffre);
    }
    valeur = v;
    return true;
}

bool OctetsControle(std::string_view texte, std::string &octets)
{
    octets.clear();
    // A dash stands for no bytes, since an empty word cannot be written on a line split at spaces.
    if (texte == "-")
        return true;
    if (texte.size() % 2 != 0)
        return false;
    for (size_t i = 0; i < texte.size(); i += 2) {
        uint64_t v = 0;
        if (!NombreControle("0x" + std::string(texte.substr(i, 2)), 0xFF, v))
            return false;
        octets.push_back(static_cast<char>(v));
    }
    return true;
}

} // namespace

// Runs one line of the control language. The words are checked in full before the server is
// called, so a refused line has no effect. True means that the line was understood, not that a
// connection received anything.
bool ExecuterCommandeControle(TServeurSimule &serveur, std::string_view ligne, std::string *erreur)
{
    auto echec = [erreur](const std::string &raison) {
        if (erreur)
            *erreur = raison;
        return false;
    };
    std::vector<std::string_view> mots;
    for (size_t i = 0; i < ligne.size();) {
        while (i < ligne.size() && (ligne[i] == ' ' || ligne[i] == '\t' || ligne[i] == '\r'))
            ++i;
        size_t fin = i;
        while (fin < ligne.size() && ligne[fin] != ' ' && ligne[fin] != '\t' && ligne[fin] != '\r')
            ++fin;
        if (fin > i)
            mots.push_back(ligne.substr(i, fin - i));
        i = fin;
    }
    // An empty line or a comment is accepted and does nothing.
    if (mots.empty() || mots[0][0] == '#')
        return true;
    int32_t connexion = ToutesConnexions;
    // A last word such as @5 limits the command to connection 5 and is removed before the words
    // are counted. Without it the command goes to all; 0 is refused because numbers start at 1.
    // Alone on a line, the word is taken as a command and refused as unknown.
    if (mots.size() > 1 && mots.back()[0] == '@') {
        uint64_t n = 0;
        if (!NombreControle(mots.back().substr(1), INT32_MAX, n) || n == 0)
            return echec("bad connection: " + std::string(mots.back()));
        connexion = static_cast<int32_t>(n);
        mots.pop_back();
    }
    const std::string_view commande = mots[0];
    uint64_t a = 0, b = 0, c = 0;
    std::string octets;
    if (commande == "request") {
        // The number of words is tested first, so the words read after it exist.
        if (mots.size() < 3 || mots.size() > 4 || !NombreControle(mots[1], UINT32_MAX, a) ||
            !NombreControle(mots[2], UINT32_MAX, b) || (mots.size() == 4 && !OctetsControle(mots[3], octets)))
            return echec("request CODE PARAMETER [HEX-BYTES] [@CONNECTION]");
        serveur.EnvoyerRequete(static_cast<uint32_t>(a), static_cast<uint32_t>(b), octets, 0, connexion);
        return true;
    }
    if (commande == "order") {
        // The kind goes from 0 to 2. The record must be given, with a dash for an empty one.
        if (mots.size() != 5 || !NombreControle(mots[1], 2, a) || !NombreControle(mots[2], UINT32_MAX, b) ||
            !NombreControle(mots[3], UINT32_MAX, c) || !OctetsControle(mots[4], octets))
            return echec("order KIND REGISTRY POSITION HEX-RECORD [@CONNECTION]");
        OrdreSimule ordre;
        ordre.Genre = static_cast<uint8_t>(a);
        ordre.NumeroRegistre = static_cast<uint32_t>(b);
        ordre.Position = static_cast<uint32_t>(c);
        ordre.Enregistrement = octets;
        serveur.EnvoyerOrdre(ordre, connexion);
        return true;
    }
    if (commande == "stream") {
        if (mots.size() != 2 || !NombreControle(mots[1], 0xFF, a))
            return echec("stream KIND [@CONNECTION]");
        serveur.DemanderStream(static_cast<uint8_t>(a), connexion);
        return true;
    }
    if (commande == "reply") {
        // Every connection's requests: a connection named is refused.
        if (mots.size() < 2 || mots.size() > 4 || connexion != ToutesConnexions ||
            !NombreControle(mots[1], UINT32_MAX, a) || (mots.size() >= 3 && !NombreControle(mots[2], 0xFF, b)) ||
            (mots.size() == 4 && !OctetsControle(mots[3], octets)))
            return echec("reply CODE [STATUS [HEX-BYTES]]");
        // With the code alone, the fixed reply is forgotten and the request goes back to the
        // handler, the tables or the default. With a status and no bytes, the reply is the status
        // alone.
        if (mots.size() == 2)
            serveur.OublierReponseRequete(static_cast<uint32_t>(a));
        else
            serveur.DefinirReponseRequete(static_cast<uint32_t>(a), static_cast<uint8_t>(b), octets);
        return true;
    }
    return echec("unknown command: " + std::string(commande));
}
