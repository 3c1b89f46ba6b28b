// The simulated main server: the peer of the link protocol, for tests and
// for trying the program by hand (the program main-server-sim, built from
// tools/programme/).
//
// It runs on the event loop of the thread that creates it (the main thread
// in tests): a QTcpServer for the data link and a QUdpSocket for discovery,
// both bound to one address (loopback by default). It answers presence
// queries and host requests, opens each TCP connection with the version,
// the connection identifiers and a host request, runs the server side of the
// login (identification, authentication, login) and seals the connection
// afterwards, sends the users and groups, serves streams in 4096-byte blocks
// and answers synchronous requests. Everything else it sends on command:
// modification orders, pushed requests, exclusive-use announcements,
// disconnections, raw messages.
//
// It checks what the client sends (frames, sealing, codes and sizes, the
// order of the login steps, the stream requests) and records every protocol
// fault it sees; it keeps a journal of the messages (direction, code,
// length; never a payload). Its behaviour is described in
// doc/link-protocol.md, "The simulated main server".
#pragma once

#include "foundation/Version.h"

#include <QByteArray>
#include <QObject>

#include <array>
#include <functional>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TBaseSimulee;

// A group sent to the client (CM_ENVOI_GROUPE).
struct GroupeSimule {
    std::string Nom;                    // at most 32 characters (Latin-1)
    uint8_t Genre = 0;
    std::array<uint8_t, 32> Droits{};   // rights block, carried unchanged
};

// A user account: the identity that logs in and the user record sent to
// the client (CM_ENVOI_UTILISATEUR).
struct UtilisateurSimule {
    // Login identity: the key texts of the two login steps are built from
    // these four texts, exactly as the client builds them from what it was
    // given (Latin-1; cut to 3, 12, 30 and 12 characters).
    std::string Code;
    std::string MotDePasse1;
    std::string NomConnexion;
    std::string MotDePasse2;
    // Extended identifier given in the identification answer (a teacher's
    // identifier, 0 for another user).
    int32_t IdentifiantEtendu = 0;

    // The user record. Its password block holds MotDePasse2.
    uint32_t Groupe = 0;                // rank of the group in the group list, from 1; 0 = none
    std::string Libelle;                // at most 32 characters
    std::string Nom;                    // at most 30 characters
    bool ConsultationSeule = false;     // also limits the login to consultation
    bool PeutChangerMotDePasse = false;
    uint8_t OctetSupplementaire = 0;
};

struct OptionsServeurSimule {
    std::string AdresseEcoute = "127.0.0.1";
    uint16_t PortTcp = 0;               // 0 = any free port (read back with PortTcp())
    uint16_t PortUdp = 0;               // 0 = any free port (read back with PortUdp())
    std::string NomServeur = "Serveur principal simul\xE9"; // string[50] of the host record
    std::string NomHote;                // string[30]; empty = this machine's host name
    TypeVersion Version{"", 7, 0, 2, 0};
    std::vector<GroupeSimule> Groupes;
    std::vector<UtilisateurSimule> Utilisateurs;
    // The base served as stream kind 0: the file holds the stream's content
    // as the client reads it once decompressed; the server compresses it.
    // Empty path: an empty base (the compressed form of no bytes).
    std::string FichierBase;
    // Seed of the server's own random choices (login challenges, session
    // keys); 0 = from the system's generator.
    uint64_t Graine = 0;
    // Keep the journal of messages (and emit messageJournalise).
    bool Journal = true;
};

// What a TCP connection has reached.
enum class EtapeConnexionSimulee {
    Connectee,       // identifiers sent; no login in progress
    Identifiee,      // identification answered (status 0): authentication awaited
    Authentifiee,    // session key sent, sealed both ways: login request awaited
    Loguee,          // login granted
};

// One modification order (CM_ENVOI_ORDRE_MODIF, or one element of
// CM_ENVOI_ORDRES_MODIFS).
struct OrdreSimule {
    uint8_t Genre = 0;                  // 0 creation, 1 modification, 2 deletion
    uint32_t NumeroRegistre = 0;        // from 1
    uint32_t Position = 0;              // byte position in the table's file
    std::string Enregistrement;         // the on-disk record
};

// The answer to a synchronous request given by the request handler: the
// orders sent first (to every logged-in connection), then the reply.
// Withheld, neither goes out: the request is applied (the tables changed)
// and left unanswered, as by a main server that stalls right then.
struct ReponseRequeteSimulee {
    std::vector<OrdreSimule> Ordres;
    uint8_t Statut = 1;
    std::string Donnees;                // the reply data after the status
    bool Retenue = false;
};

// The request handler (connection, code, parameter, arguments): an answer,
// or nothing to leave the request to the answers set per code and the
// default answers.
using TraitementRequetesSimule = std::function<std::optional<ReponseRequeteSimulee>(
    int32_t connexion, uint32_t code, uint32_t parametre, std::string_view arguments)>;

// A CM_MODE_EXCLUSIF_MODIFIE announcement.
struct AnnonceModeExclusif {
    uint8_t GenreProcessus = 1;         // 0 the main server, 1 a client
    bool Exclusif = false;
    bool Valide = false;
    uint8_t Action = 0;
    int32_t Demandeur = 0;              // connection handle of the requester
    std::string InfosDemandeur;         // string[200]
};

// A protocol fault seen by the server.
struct DefautProtocole {
    int32_t Connexion = 0;              // TCP connection handle; 0 for UDP
    uint32_t Code = 0;                  // message code concerned, 0 when none
    std::string Description;            // plain-language text (ASCII)
};

enum class SensJournal : uint8_t { Recu = 0, Envoye = 1 };

// One message of the journal. Never a payload.
struct EntreeJournal {
    SensJournal Sens = SensJournal::Recu;
    bool Udp = false;
    int32_t Connexion = 0;              // TCP connection handle; 0 for UDP
    uint32_t Code = 0;
    uint32_t Longueur = 0;              // payload length
    bool Scelle = false;                // the frame was sealed
};

// Reads the accounts file of main-server-sim (UTF-8 text; its format is
// given by `main-server-sim --help` and in doc/link-protocol.md): sections
// [group] and [user] of key=value lines. False, with the line and the reason,
// on any error; the lists are then left as they were.
bool LireComptesSimules(std::string_view texteUtf8, std::vector<GroupeSimule> &groupes,
                        std::vector<UtilisateurSimule> &utilisateurs, std::string *erreur = nullptr);

// One line of the control language of main-server-sim (its --help gives
// the grammar): pushes a request or an order, or asks a client for a
// stream, to the logged-in connections or to one, or sets (or forgets) the
// answer of the requests of a code. False, with the reason,
// when the line is not understood (nothing is sent then).
class TServeurSimule;
bool ExecuterCommandeControle(TServeurSimule &serveur, std::string_view ligne, std::string *erreur = nullptr);

// Scripting calls: every connection concerned (the logged-in ones for pushed
// orders, requests and announcements; every open one for disconnections and
// raw messages).
constexpr int32_t ToutesConnexions = -1;

class TServeurSimule : public QObject {
    Q_OBJECT
public:
    explicit TServeurSimule(QObject *parent = nullptr);
    ~TServeurSimule() override;

    // Binds both sockets and starts serving. False (with a reason) when an
    // option is invalid, the base file cannot be read or a port cannot be
    // bound; the server is then stopped.
    bool Demarrer(const OptionsServeurSimule &options, std::string *erreur = nullptr);
    // Closes every connection (without a message) and both sockets.
    void Arreter();
    bool Actif() const;
    const OptionsServeurSimule &Options() const { return options_; }
    std::string Adresse() const;        // the bound address, e.g. "127.0.0.1"
    uint16_t PortTcp() const;
    uint16_t PortUdp() const;

    // ------------------------------------------------------------ connections
    // Handles of the open TCP connections (1, 2, 3 ... in order of arrival
    // over the life of the object).
    std::vector<int32_t> Connexions() const;
    std::vector<int32_t> ConnexionsLoguees() const;
    // The step of a connection; nothing when it is not open.
    std::optional<EtapeConnexionSimulee> Etape(int32_t connexion) const;
    // Code of the account logged in on a connection (empty when none).
    std::string CodeLogue(int32_t connexion) const;

    // ------------------------------------------------------------ scripting
    // Unless told otherwise, pushed messages go to every logged-in
    // connection (connexion = ToutesConnexions) or to the one given;
    // sealed when the connection is.
    void EnvoyerOrdre(const OrdreSimule &ordre, int32_t connexion = ToutesConnexions);
    void EnvoyerOrdres(const std::vector<OrdreSimule> &ordres, int32_t connexion = ToutesConnexions);
    // A request pushed by the server (CM_ENVOI_REQUETE); demandeur is the
    // requester's handle written in the request header (0 = the server).
    void EnvoyerRequete(uint32_t code, uint32_t parametre, std::string_view arguments, int32_t demandeur = 0,
                        int32_t connexion = ToutesConnexions);
    void AnnoncerModeExclusif(const AnnonceModeExclusif &annonce, int32_t connexion = ToutesConnexions);
    void AnnoncerVerrouModeExclusif(uint8_t genreProcessus, bool verrou, int32_t connexion = ToutesConnexions);
    // CM_UTILISATEURS_MODIFIES.
    void SignalerUtilisateursModifies(int32_t connexion = ToutesConnexions);
    // CM_DECONNEXION (cause, date-time parameter) to every open connection
    // or the one given, then the connection is closed.
    void Deconnecter(uint8_t cause, double parametre = 0, int32_t connexion = ToutesConnexions);
    // Closes open connections without a message (a lost link).
    void CouperConnexion(int32_t connexion = ToutesConnexions);
    // Any message, to every open connection or the one given, sealed when
    // the connection is. False when no connection was addressed or the
    // message cannot be framed.
    bool EnvoyerMessage(uint32_t code, std::string_view donnees, int32_t connexion = ToutesConnexions);
    // Bytes written as they are (malformed frames). False when the
    // connection is not open.
    bool EnvoyerOctetsBruts(std::string_view octets, int32_t connexion);

    // UDP: stop (or resume) answering presence queries and host requests.
    void DefinirUdpMuet(bool muet);
    // UDP: CM_DECONNEXION to every peer that sent a presence query.
    void DeconnecterUdp(uint8_t cause);

    // The accounts and groups (the next CM_DEMANDER_UTILISATEURS sends these).
    void DefinirUtilisateurs(std::vector<GroupeSimule> groupes, std::vector<UtilisateurSimule> utilisateurs);
    // The bytes sent for a stream kind (0 base, 1 user information, others):
    // compressed first unless compresser is False (then sent exactly as given).
    // By default kind 0 is the base, kind 1 an empty user-information block,
    // and any other kind is refused.
    void DefinirStream(uint8_t genre, std::string_view octets, bool compresser = true);
    // The content of the base served as kind 0 (before compression; empty
    // when set uncompressed). A client that holds exclusive use may send its
    // base (it offers it with CM_STREAM_PRET): once received whole it
    // replaces this one, after the name of the base served.
    std::string BaseServie() const;
    size_t NombreBasesRecues() const;
    // CM_DEMANDER_STREAM to a client: it offers the stream in return.
    void DemanderStream(uint8_t genre, int32_t connexion = ToutesConnexions);
    // Answer CM_STREAM_REFUSE for a kind (or stop refusing it).
    void RefuserStream(uint8_t genre, bool refuser = true);
    // Answer of the synchronous requests of one code: status and reply data.
    // Without it, a request whose parameter is 0 (a creation) gets status 1
    // and a new 32-bit identifier, any other status 1 and no data.
    void DefinirReponseRequete(uint32_t code, uint8_t statut, std::string_view donnees = {});
    // The requests of that code answered again as without it.
    void OublierReponseRequete(uint32_t code);
    // The handler asked about every request that has no answer set per code
    // (empty: none); it outlives Demarrer.
    void DefinirTraitementRequetes(TraitementRequetesSimule traitement);
    // The server's own copy of the tables (tools/BaseSimulee.h; it outlives
    // the server; nullptr: none, the base file is served as it is). They
    // are read from the base file at the first start after this call, and
    // from each base a client sends; they answer the requests that neither
    // an answer set per code nor the handler took; every base stream
    // served, and BaseServie, is built from them as they are then. A
    // restart (Arreter, Demarrer) keeps them: the server serves what it
    // applied, as a real main server does. While they are set, DefinirStream
    // of kind 0 serves nothing else.
    void DefinirTables(TBaseSimulee *tables);
    // Stop (or resume) answering synchronous requests.
    void RepondreAuxRequetes(bool repondre);
    // Answer each synchronous request that many milliseconds after it came
    // (0, the default: at once), its orders sent just before the reply.
    void DefinirDelaiReponses(int millisecondes);
    // The next login requests get this granted status and result whatever
    // the account (until called again with nothing).
    void ImposerReponseLogin(std::optional<std::pair<uint8_t, uint8_t>> statutEtResultat);
    // Refuse (or grant again) requests for exclusive use.
    void RefuserModeExclusif(bool refuser);

    // ------------------------------------------------------------ inspection
    const std::vector<DefautProtocole> &Defauts() const { return defauts_; }
    void ViderDefauts() { defauts_.clear(); }
    const std::vector<EntreeJournal> &Journal() const { return journal_; }
    void ViderJournal() { journal_.clear(); }
    // Messages of a code received so far (by the journal).
    size_t NombreRecus(uint32_t code) const;
    // Connection that holds exclusive use, 0 when none.
    int32_t DetenteurModeExclusif() const;

    // Caps of the kept records: when one is full, its oldest tenth goes.
    static constexpr size_t CapaciteJournal = 100000;
    static constexpr size_t CapaciteDefauts = 10000;

signals:
    void connexionOuverte(int connexion);
    void connexionFermee(int connexion);
    void clientLogue(int connexion);
    // After the server's own answer to a message from a client (TCP).
    void messageRecu(int connexion, quint32 code, const QByteArray &donnees);
    void defautSignale(const DefautProtocole &defaut);
    // The server's own tables changed (a request applied to them, or a
    // base received from a client).
    void tablesModifiees();
    void messageJournalise(const EntreeJournal &entree);

private:
    struct Connexion;
    struct Etat;
    std::unique_ptr<Etat> etat_;
    OptionsServeurSimule options_;
    std::vector<DefautProtocole> defauts_;
    std::vector<EntreeJournal> journal_;
};
