// The socket adapter of the TCP endpoint to the main server.
//
// Every link socket is a Qt socket served by the main thread's event loop:
// the connection, disconnection, data and error events of the socket run
// there, one at a time, and reach the owner through its four handlers. The
// data and disconnection events are delivered from the event loop after
// the socket's own signal has returned, so a handler may run a nested event
// loop (waiting for an answer) and still be told of the data that arrive
// meanwhile.
//
// Addresses: a host text made of exactly four decimal numbers of at most
// 255 separated by dots (blanks around the digits allowed) is taken as a
// dotted IPv4 address; any other text is resolved as a host name. The port
// text is a number or a service name. Resolution errors raise
// ESocketException with the texts below.
//
// Every socket of the program that reaches the main server (the link, the
// discovery) or asks the web service from inside goes straight to its peer
// (SansMandataire): never through a proxy that the environment (http_proxy,
// all_proxy, their capitals and the like) or the system's settings name,
// whatever they name or exempt. A connection that cannot be made is told by
// its system cause (TexteCauseConnexion).
#pragma once

#include "foundation/Exceptions.h"
#include "link/Protocole.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class QAbstractSocket;
class QTcpSocket;
class QObject;

class ESocketException : public Exception {
public:
    using Exception::Exception;
};

// Error kinds of the socket error event.
enum GenreErreurSocket : int {
    ErreurGenerale = 0,
    ErreurEnvoi = 1,
    ErreurReception = 2,
    ErreurConnexion = 3,
    ErreurDeconnexion = 4,
    ErreurAcceptation = 5,
};

// The IPv4 address (host order) of a dotted text; false when the text is
// not four numbers of at most 255 separated by dots.
bool AdresseIPv4Pointee(std::string_view texte, uint32_t &adresse);
// Host text and port text to a socket address. Throws ESocketException:
//   "IcsSocketResolvePort: Invalid Port." (empty port, or 32 characters or more)
//   "IcsSocketResolvePort: Cannot convert port '<port>', Error #<n>"
//   "IcsSocketResolveHost: '<host>' Invalid Hostname." (empty, or more than 256 characters)
//   "IcsSocketResolveHost: '<host>' Invalid IP address." (a name with no IPv4 address)
//   "IcsSocketResolveHost: Cannot convert host address '<host>', Error #<n>"
AdresseSocket ResoudreAdresseSocket(const std::string &hote, const std::string &port, const char *protocole);
// The dotted text of an address (host order).
std::string TexteAdresseIPv4(uint32_t adresse);

// The socket goes straight to its peer, never through a proxy; set before
// it connects or binds.
void SansMandataire(QAbstractSocket &socket);
// The system error code of a socket error: the cause the system gave
// (ECONNREFUSED, ETIMEDOUT, EHOSTUNREACH, ENETUNREACH...) as far as Qt tells
// it, EIO when it tells none.
int CodeErreurSocket(const QAbstractSocket &socket);
// Why a connection could not be made or ended, for the operator (French,
// Latin-1), from its system error code: refused, no answer, no route to
// the host or to its network...; refused by this machine's routing table
// (CauseRoute); another cause by its number.
std::string TexteCauseConnexion(int code);

// The routing table of this machine refuses the peer before anything is
// sent (a "blackhole", "unreachable" or "prohibit" route to it), which Qt
// tells as a refusal by the peer or as an unreachable host: the cause of a
// connection not made is then CauseRoute + the system's error code for
// the route (EINVAL, EHOSTUNREACH, EACCES).
constexpr int CauseRoute = 1 << 16;
// The system's error code for the route to the peer, asked without sending
// anything (a datagram socket connected to it, which only looks the route
// up); 0 when the route lets it through.
int RefusRoute(const AdresseSocket &pair);
// The cause of a connection to `pair` not made, from the socket's code:
// the route's own refusal when the routing table refuses the peer, else
// the code as it is.
int CauseConnexionNonFaite(int code, const AdresseSocket &pair);

class TCustomWinSocket {
public:
    TCustomWinSocket();
    ~TCustomWinSocket();
    TCustomWinSocket(const TCustomWinSocket &) = delete;
    TCustomWinSocket &operator=(const TCustomWinSocket &) = delete;

    // The owner's handlers. Connection: the remote texts are recorded, the
    // handler runs, then the connected flag follows the socket. Disconnection:
    // the handler runs, then connected := false. Data: the handler runs (it
    // reads what waits). Error: the handler runs with the kind and the
    // socket's error code, then connected := false. A close by the peer is
    // a disconnection, not an error.
    std::function<void()> SurConnexion;
    std::function<void()> SurDeconnexion;
    std::function<void()> SurDonnees;
    std::function<void(int genre, int code)> SurErreur;

    // Resolves the address and port texts and starts connecting (a socket
    // in use is closed first). Throws ESocketException on a resolution error.
    void Connecter(const std::string &adresse, const std::string &port);
    // Closes, after handing over what is still to be written; connected := false.
    void Fermer();
    // Ends the connection at once by a reset (SO_LINGER 0): what was not
    // delivered yet, in the socket's buffer or the system's, is dropped and
    // never reaches the peer, whatever becomes of the network or the peer
    // later. The socket is closed when this returns; no disconnection event
    // follows (the owner ends the link itself). Connected := false.
    void Rompre();
    // While on, every close of the current connection is a reset, the
    // program's own (Fermer included) and the one the socket makes by
    // itself when the peer ends the connection (FIN) or fails: what the
    // system still holds to send is dropped, never handed over later. Off
    // (a new connection starts so), a close hands it over first.
    void RemiseALaFermeture(bool active);

    // Sends the bytes: the count taken, or -1 on an error (not connected).
    int64_t Envoyer(const void *donnees, size_t n);
    // Reads up to n waiting bytes: the count read, or -1 on an error.
    int64_t Recevoir(void *destination, size_t n);
    size_t OctetsEnAttente() const;

    // The connected flag, kept as the events come; EtatConnecte asks the socket.
    bool Connecte() const { return connecte_; }
    bool EtatConnecte() const;
    // A socket exists and is connecting or connected.
    bool Valide() const;
    int DerniereErreur() const { return derniereErreur_; }
    // The texts given to Connecter, and the address they resolved to.
    const std::string &AdresseDistante() const { return adresseDistante_; }
    const std::string &PortDistant() const { return portDistant_; }
    const AdresseSocket &AdresseSocketDistante() const { return pair_; }

private:
    void Brancher(QTcpSocket *socket);
    // The socket let go (signaler: its end reported when it was not yet);
    // closed by a reset with `rompre`, else after its last bytes.
    void Detacher(bool signaler, bool rompre = false);

    std::unique_ptr<QObject> proprietaire_; // parent of the sockets
    QTcpSocket *socket_ = nullptr;
    bool connecte_ = false;
    bool etabli_ = false; // the current socket reached the connected state
    int derniereErreur_ = 0;
    std::string adresseDistante_;
    std::string portDistant_;
    AdresseSocket pair_;
};
