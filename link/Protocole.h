// Application messages of the link to the main server: the message header,
// the codes exchanged with their payload bounds, the decoder that takes
// messages out of a connection's receive buffer, the per-endpoint handler
// table with its dispatcher and receive loop, and the protocol trace.
//
// Everything here is logic over byte buffers: the socket layer appends what
// it reads to the connection's TBufferDynamique and calls TraiterReception,
// and sends the frames built by ConstruireTrameMessage after ScellerTrame.
//
// Message header, little-endian, 15 bytes, followed by the payload:
//   [0] version (1), [1] 0, [2..5] message code, [6..9] connection handle,
//   [10] address kind, [11..14] payload length L, [15..] payload.
#pragma once

#include "link/BufferDynamique.h"
#include "link/CryptageClientServeur.h"
#include "link/Trame.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// ---------------------------------------------------------------- addresses

// Address kinds of AdresseConnexion.
constexpr uint8_t GenreTousPairsUdp = 0; // every known UDP peer
constexpr uint8_t GenreConnexionTcp = 2; // a TCP connection (handle 0: the client's own connection)
constexpr uint8_t GenreDiffusionUdp = 5; // UDP broadcast

// The peer of a message: 5 bytes on the wire, handle then kind.
struct AdresseConnexion {
    int32_t Connexion = 0;
    uint8_t Genre = 0;
    bool operator==(const AdresseConnexion &) const = default;
};

// The socket address of a peer (IPv4): 16 bytes like a socket address
// record, port and address held as numbers in host order.
struct AdresseSocket {
    uint16_t Famille = 0;
    uint16_t Port = 0;
    uint32_t AdresseIPv4 = 0;
    uint8_t Reserve[8] = {};
    bool operator==(const AdresseSocket &) const = default;
};
static_assert(sizeof(AdresseSocket) == 16);

AdresseSocket AdresseSocketIPv4(uint32_t adresse, uint16_t port);

// ---------------------------------------------------------------- codes

// Messages of the link (the keep-alive is code 0 with no payload).
constexpr uint32_t CM_DEMANDER_PRESENCE = 0x1;
constexpr uint32_t CM_SIGNALER_PRESENCE = 0x2;
constexpr uint32_t CM_DEMANDER_HOST = 0x3;
constexpr uint32_t CM_ENVOYER_HOST = 0x6;
constexpr uint32_t CM_UTILISATEURS_MODIFIES = 0x10001;
constexpr uint32_t CM_DEMANDER_UTILISATEURS = 0x10002;
constexpr uint32_t CM_ENVOI_GROUPE = 0x10003;
constexpr uint32_t CM_ENVOI_UTILISATEUR = 0x10004;
constexpr uint32_t CM_FIN_ENVOI_UTILISATEURS = 0x10005;
constexpr uint32_t CM_DEMANDER_LOGIN = 0x40001;
constexpr uint32_t CM_DECONNECTER_LOGIN = 0x40002;
constexpr uint32_t CM_REPONDRE_LOGIN = 0x40003;
constexpr uint32_t CM_DEMANDER_IDENTIFICATION = 0x40101;
constexpr uint32_t CM_REPONDRE_IDENTIFICATION = 0x40102;
constexpr uint32_t CM_DEMANDER_AUTHENTIFICATION = 0x40103;
constexpr uint32_t CM_REPONDRE_AUTHENTIFICATION = 0x40104;
constexpr uint32_t CM_DEMANDER_STREAM = 0x50001;
constexpr uint32_t CM_STREAM_PRET = 0x50002;
constexpr uint32_t CM_STREAM_REFUSE = 0x50003;
constexpr uint32_t CM_DEMANDER_STREAM_SUIVANT = 0x50004;
constexpr uint32_t CM_ENVOI_STREAM = 0x50005;
constexpr uint32_t CM_STREAM_BIEN_RECU = 0x50006;
constexpr uint32_t CM_DEMANDER_MODE_EXCLUSIF = 0x60001;
constexpr uint32_t CM_REPONSE_DEM_MODE_EXCLUSIF = 0x60002;
constexpr uint32_t CM_LIBERER_MODE_EXCLUSIF = 0x60003;
constexpr uint32_t CM_REPONSE_LIB_MODE_EXCLUSIF = 0x60004;
constexpr uint32_t CM_MODE_EXCLUSIF_MODIFIE = 0x60005;
constexpr uint32_t CM_VERROU_MODE_EXCLUSIF_MODIFIE = 0x60011;
constexpr uint32_t CM_ENVOI_REQUETE = 0x70001;
constexpr uint32_t CM_REPONSE_REQUETE = 0x70002;
constexpr uint32_t CM_DEBUT_REQUETE = 0x70010;
constexpr uint32_t CM_FIN_REQUETE = 0x70011;
constexpr uint32_t CM_ENVOI_ORDRE_MODIF = 0x90001;
constexpr uint32_t CM_ENVOI_ORDRES_MODIFS = 0x90002;
constexpr uint32_t CM_DECONNEXION = 0xA0001;
constexpr uint32_t CM_REPONSE_TRAITEMENT_LONG = 0xC0002;
constexpr uint32_t CM_TRAITEMENT_LONG_MODIFIE = 0xC0003;
constexpr uint32_t CM_ENVOI_INFOS_VERSION = 0x100002;
constexpr uint32_t CM_ENVOI_IDENT_CONNEXION = 0x110002;

// A payload bound meaning "no bound" (capped at TailleMaximaleCorpsTrame when registered).
constexpr uint32_t SansBorne = 0xFFFFFFFFu;

// Name and payload bounds of a message. For the messages the client
// receives these are the bounds it registers; for the ones only the client
// sends, both bounds are the size it sends (what the receiving side registers).
struct DefinitionMessage {
    uint32_t Code;
    const char *Nom;
    uint32_t Minimum;
    uint32_t Maximum;
};
const std::vector<DefinitionMessage> &DefinitionsMessages();
// The definition of a code, or nullptr.
const DefinitionMessage *DefinitionDuMessage(uint32_t code);

// ---------------------------------------------------------------- messages

constexpr size_t TailleEnteteMessage = 15;
// Largest inflated message: the header and the largest payload.
constexpr size_t TailleMaximaleMessage = TailleEnteteMessage + TailleMaximaleCorpsTrame;

// Header and payload of a message (version 0 is written as 1).
std::string EncoderMessage(uint8_t version, uint32_t code, const AdresseConnexion &adresse, std::string_view donnees);
// The message compressed into a frame, ready for ScellerTrame, with the
// connection's deflate state when given. False, and no frame, when the
// frame would be too large to be sent.
bool ConstruireTrameMessage(const AdresseConnexion &adresse, uint32_t code, std::string_view donnees,
                            uint8_t version, std::string &trame, TCompresseurTrame *compresseur = nullptr);

struct MessageDecode {
    uint8_t Version = 0;
    uint32_t Code = 0;
    AdresseConnexion Adresse;
    std::string Donnees;
};

enum class ResultatDecodage {
    Incomplet, // no whole frame yet: the buffer keeps its bytes
    Message,   // one message taken out of the buffer
    Ecarte,    // a frame was consumed but gives no message (sealing checks)
    Malforme,  // malformed data: the whole buffer was emptied
};

// Takes at most one message out of a connection's receive buffer.
// - A bad marker, a mode above 2, a length outside 0..0xA00000, a body that
//   does not inflate or inflates to fewer than 15 or more than 15 + 0xA00000
//   bytes, or a payload length beyond the inflated bytes: Malforme.
// - A sealed frame that does not open (receiving mode plain, lengths, digest,
//   or an inner length beyond the opened bytes): Ecarte.
// - While the receiving mode is sealed, a plain frame is Ecarte unless it is
//   the keep-alive or CM_DECONNEXION, or unless the state accepts plain frames.
// Bodies are inflated with the connection's inflate state when given.
ResultatDecodage DecoderMessage(TClassCryptageClientServeur &cryptage, TBufferDynamique &buffer,
                                const EtatScellement &etat, MessageDecode &message,
                                TDecompresseurTrame *decompresseur = nullptr);

// ---------------------------------------------------------------- trace

constexpr uint8_t SensRecu = 0;

// One dispatched message. The trace never holds a payload or a key.
struct EnregistrementTraceProtocole {
    double Heure = 0;          // time of day (day fraction)
    uint32_t Code = 0;
    std::string Nom;           // registered name, at most 50 characters
    AdresseSocket Pair;
    int32_t Connexion = 0;     // connection handle from the header
    uint8_t Sens = SensRecu;
};

// The protocol trace: the last 2000 dispatched messages, oldest first.
// Safe to write from several threads; the trace window reads it.
class TTraceProtocole {
public:
    static constexpr size_t Capacite = 2000;

    TTraceProtocole();
    // Adds a record at the current time of day; when 2000 are held, the
    // oldest goes first. The observer, if any, is then told the count.
    void EmpilerTrace(uint32_t code, std::string_view nom, const AdresseSocket &pair, int32_t connexion,
                      uint8_t sens = SensRecu);
    size_t Nombre() const;
    // The record of a rank, 0 being the oldest; false beyond the count.
    bool Enregistrement(size_t rang, EnregistrementTraceProtocole &enregistrement) const;
    // Told the record count after each addition (the trace window).
    void DefinirObservateur(std::function<void(size_t)> observateur);

private:
    mutable std::mutex verrou_;
    std::vector<EnregistrementTraceProtocole> anneau_;
    size_t premier_ = 0;
    size_t nombre_ = 0;
    std::function<void(size_t)> observateur_;
};

// The trace shared by every endpoint of the program.
TTraceProtocole &TraceProtocole();

// ---------------------------------------------------------------- dispatch

// What a handler receives. The payload belongs to the caller and lives for the call only.
struct MessageRecu {
    AdresseSocket Pair;
    AdresseConnexion Adresse;
    uint32_t Code = 0;
    const uint8_t *Donnees = nullptr;
    uint32_t Longueur = 0;
};
// True lets the receive loop go on with the next message already received;
// False leaves the rest of the buffer until more data arrive.
using TraitementMessage = std::function<bool(const MessageRecu &)>;

struct EnregistrementTraitementMessage {
    uint32_t Code = 0;
    std::string Nom;       // at most 50 characters
    uint32_t Minimum = 0;  // both bounds at most TailleMaximaleCorpsTrame
    uint32_t Maximum = 0;
    TraitementMessage Traitement;
};

// The protocol side of a communication endpoint: its handler table, its
// sealing object, its deflate and inflate states (one connection: the TCP
// link; or the datagrams of the UDP endpoint) and the trace it writes to.
class TExtremiteProtocole {
public:
    explicit TExtremiteProtocole(TTraceProtocole *trace = &TraceProtocole());
    virtual ~TExtremiteProtocole() = default;
    TExtremiteProtocole(const TExtremiteProtocole &) = delete;
    TExtremiteProtocole &operator=(const TExtremiteProtocole &) = delete;

    // Registers a code (bounds capped at 0xA00000, name cut to 50). False
    // when the code is already registered: the first registration stays.
    bool EnregistrerMessage(uint32_t code, std::string_view nom, uint32_t minimum, uint32_t maximum,
                            TraitementMessage traitement);
    // The same with the name and bounds of DefinitionsMessages(); false for a code not defined there.
    bool EnregistrerMessage(uint32_t code, TraitementMessage traitement);
    const EnregistrementTraitementMessage *Traitement(uint32_t code) const;

    // The dispatcher: the keep-alive (code 0), an unregistered code and a
    // payload outside the code's bounds are dropped silently and not traced
    // (answer True); otherwise the message is traced and its handler answers.
    bool TraiterMessage(const AdresseSocket &pair, const AdresseConnexion &adresse, uint32_t code,
                        const uint8_t *donnees, uint32_t longueur);

    // The receive loop: decodes and dispatches every whole message of the
    // buffer, until the buffer holds no whole frame or a handler answers
    // False. The buffer is consistent before each handler runs, so a handler
    // may run the event loop and this loop be entered again for the same
    // connection; a handler that ends the connection answers False, and the
    // buffer and state must outlive the call. False when a handler stopped
    // the reading.
    bool TraiterReception(TBufferDynamique &buffer, const AdresseSocket &pair, const EtatScellement &etat);

    TClassCryptageClientServeur &Cryptage() { return cryptage_; }
    TCompresseurTrame &Compresseur() { return compresseur_; }
    TDecompresseurTrame &Decompresseur() { return decompresseur_; }

private:
    std::map<uint32_t, EnregistrementTraitementMessage> table_;
    TClassCryptageClientServeur cryptage_;
    TCompresseurTrame compresseur_;
    TDecompresseurTrame decompresseur_;
    TTraceProtocole *trace_;
};
