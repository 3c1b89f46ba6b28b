#include "link/VclWinSocket.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QObject>
#include <QTcpSocket>

#include <arpa/inet.h>
#include <cerrno>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool EstChiffre(char c)
{
    return c >= '0' && c <= '9';
}

// The texts Qt's socket engine gives the system causes it folds into one
// error kind (a network error), in its own words.
constexpr const char ContexteMoteurQt[] = "QNativeSocketEngine";
struct CauseQt {
    const char *Texte;
    int Code;
};
constexpr CauseQt CausesErreurReseau[] = {
    {"Connection timed out", ETIMEDOUT},
    {"Host unreachable", EHOSTUNREACH},
    {"Network unreachable", ENETUNREACH},
    {"Connection refused", ECONNREFUSED},
};

} // namespace

bool AdresseIPv4Pointee(std::string_view texte, uint32_t &adresse)
{
    uint32_t resultat = 0;
    size_t debut = 0;
    for (int partie = 0; partie < 4; ++partie) {
        size_t fin = texte.find('.', debut);
        if ((partie < 3) != (fin != std::string_view::npos))
            return false; // not exactly four parts
        std::string_view nombre = texte.substr(debut, fin == std::string_view::npos ? fin : fin - debut);
        while (!nombre.empty() && nombre.front() == ' ')
            nombre.remove_prefix(1);
        while (!nombre.empty() && nombre.back() == ' ')
            nombre.remove_suffix(1);
        if (nombre.empty())
            return false;
        uint32_t valeur = 0;
        for (char c : nombre) {
            if (!EstChiffre(c))
                return false;
            valeur = valeur * 10 + static_cast<uint32_t>(c - '0');
            if (valeur > 255)
                return false;
        }
        resultat = (resultat << 8) | valeur;
        debut = fin + 1;
    }
    adresse = resultat;
    return true;
}

std::string TexteAdresseIPv4(uint32_t adresse)
{
    return std::to_string(adresse >> 24) + "." + std::to_string((adresse >> 16) & 0xFF) + "." +
           std::to_string((adresse >> 8) & 0xFF) + "." + std::to_string(adresse & 0xFF);
}

AdresseSocket ResoudreAdresseSocket(const std::string &hote, const std::string &port, const char *protocole)
{
    if (port.empty() || port.size() >= 32)
        throw ESocketException("IcsSocketResolvePort: Invalid Port.");
    uint32_t numeroPort = 0;
    bool numerique = true;
    for (char c : port) {
        if (!EstChiffre(c)) {
            numerique = false;
            break;
        }
        numeroPort = numeroPort * 10 + static_cast<uint32_t>(c - '0');
        if (numeroPort > 65535)
            throw ESocketException("IcsSocketResolvePort: Cannot convert port '" + port + "', Error #" +
                                   std::to_string(EINVAL));
    }
    if (!numerique) {
        const servent *service = getservbyname(port.c_str(), protocole);
        if (!service)
            throw ESocketException("IcsSocketResolvePort: Cannot convert port '" + port + "', Error #" +
                                   std::to_string(ENOENT));
        numeroPort = ntohs(static_cast<uint16_t>(service->s_port));
    }

    if (hote.empty() || hote.size() > 256)
        throw ESocketException("IcsSocketResolveHost: '" + hote + "' Invalid Hostname.");
    uint32_t adresse = 0;
    if (!AdresseIPv4Pointee(hote, adresse)) {
        addrinfo indications{};
        indications.ai_family = AF_INET;
        addrinfo *resultats = nullptr;
        int code = getaddrinfo(hote.c_str(), nullptr, &indications, &resultats);
        if (code != 0)
            throw ESocketException("IcsSocketResolveHost: Cannot convert host address '" + hote + "', Error #" +
                                   std::to_string(code));
        bool trouve = false;
        for (addrinfo *r = resultats; r; r = r->ai_next) {
            if (r->ai_family == AF_INET && r->ai_addr) {
                adresse = ntohl(reinterpret_cast<const sockaddr_in *>(r->ai_addr)->sin_addr.s_addr);
                trouve = true;
                break;
            }
        }
        freeaddrinfo(resultats);
        if (!trouve)
            throw ESocketException("IcsSocketResolveHost: '" + hote + "' Invalid IP address.");
    }
    return AdresseSocketIPv4(adresse, static_cast<uint16_t>(numeroPort));
}

void SansMandataire(QAbstractSocket &socket)
{
    // Set on the socket itself, it passes over the application's proxy and
    // its factory: nothing is asked of the environment or of the system
    // (which would also start a thread of its own for the lookup).
    socket.setProxy(QNetworkProxy::NoProxy);
}

int CodeErreurSocket(const QAbstractSocket &socket)
{
    switch (socket.error()) {
    case QAbstractSocket::ConnectionRefusedError:
        return ECONNREFUSED;
    case QAbstractSocket::RemoteHostClosedError:
        return ECONNRESET;
    case QAbstractSocket::HostNotFoundError:
        return EHOSTUNREACH;
    case QAbstractSocket::SocketAccessError:
        return EACCES;
    case QAbstractSocket::SocketResourceError:
        return EMFILE;
    case QAbstractSocket::SocketTimeoutError:
        return ETIMEDOUT;
    case QAbstractSocket::AddressInUseError:
        return EADDRINUSE;
    case QAbstractSocket::NetworkError: {
        const QString texte = socket.errorString();
        for (const CauseQt &c : CausesErreurReseau)
            if (texte == QCoreApplication::translate(ContexteMoteurQt, c.Texte) || texte == QLatin1String(c.Texte))
                return c.Code;
        return ENETDOWN;
    }
    default:
        return EIO;
    }
}

int RefusRoute(const AdresseSocket &pair)
{
    const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return 0;
    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    adresse.sin_port = htons(pair.Port);
    adresse.sin_addr.s_addr = htonl(pair.AdresseIPv4);
    const int erreur = ::connect(s, reinterpret_cast<const sockaddr *>(&adresse), sizeof adresse) == 0 ? 0 : errno;
    ::close(s);
    return erreur;
}

int CauseConnexionNonFaite(int code, const AdresseSocket &pair)
{
    // The causes a route gives a connection, as Qt folds them.
    if (code != ECONNREFUSED && code != EHOSTUNREACH && code != ENETUNREACH && code != EACCES && code != EPERM)
        return code;
    switch (const int route = RefusRoute(pair)) {
    case 0:
        return code;
    case ENETUNREACH:
        return ENETUNREACH; // no route at all: told as such already
    default:
        return CauseRoute + route;
    }
}

std::string TexteCauseConnexion(int code)
{
    if (code > CauseRoute) {
        const std::string table = "rejet\xE9" "e par la table de routage de cette machine (";
        const std::string rien = " ; rien n'est envoy\xE9 : voir ip route)";
        switch (code - CauseRoute) {
        case EINVAL:
            return table + "une route \xAB blackhole \xBB y \xE9" "carte cette adresse" + rien;
        case EHOSTUNREACH:
            return table + "une route \xAB unreachable \xBB y d\xE9" "clare cette adresse injoignable" + rien;
        case EACCES:
        case EPERM:
            return table + "une route \xAB prohibit \xBB y interdit cette adresse" + rien;
        default:
            return table + "erreur syst\xE8me " + std::to_string(code - CauseRoute) + rien;
        }
    }
    switch (code) {
    case ECONNREFUSED:
        return "connexion refus\xE9" "e (aucun programme n'\xE9" "coute sur ce port \xE0 cette adresse)";
    case ETIMEDOUT:
        return "aucune r\xE9ponse (adresse hors d'atteinte, ou connexion \xE9" "cart\xE9" "e par un pare-feu)";
    case EHOSTUNREACH:
        return "h\xF4te injoignable (aucune machine ne r\xE9pond \xE0 cette adresse sur le r\xE9seau)";
    case ENETUNREACH:
        return "r\xE9seau injoignable (aucune route vers cette adresse)";
    case ENETDOWN:
        return "r\xE9seau indisponible";
    case EACCES:
    case EPERM:
        return "connexion interdite par le syst\xE8me (pare-feu de cette machine)";
    case ECONNRESET:
        return "connexion coup\xE9" "e par le serveur principal ou le r\xE9seau";
    case EMFILE:
    case ENFILE:
        return "trop de fichiers ouverts par le programme";
    case EADDRINUSE:
        return "adresse locale d\xE9j\xE0 utilis\xE9" "e";
    default:
        return "erreur syst\xE8me " + std::to_string(code);
    }
}

// ---------------------------------------------------------------- adapter

TCustomWinSocket::TCustomWinSocket() : proprietaire_(std::make_unique<QObject>()) {}

TCustomWinSocket::~TCustomWinSocket()
{
    Detacher(false);
    proprietaire_.reset(); // the sockets go with it
}

bool TCustomWinSocket::EtatConnecte() const
{
    return socket_ && socket_->state() == QAbstractSocket::ConnectedState;
}

bool TCustomWinSocket::Valide() const
{
    if (!socket_)
        return false;
    auto etat = socket_->state();
    return etat == QAbstractSocket::HostLookupState || etat == QAbstractSocket::ConnectingState ||
           etat == QAbstractSocket::ConnectedState;
}

void TCustomWinSocket::Brancher(QTcpSocket *s)
{
    // Every event is delivered from the event loop once the socket's signal
    // has returned (queued), in the order the socket raised them.
    QObject::connect(
        s, &QTcpSocket::connected, s,
        [this, s] {
            if (s != socket_)
                return;
            etabli_ = true;
            derniereErreur_ = 0;
            if (SurConnexion)
                SurConnexion();
            connecte_ = EtatConnecte();
        },
        Qt::QueuedConnection);
    QObject::connect(
        s, &QTcpSocket::disconnected, s,
        [this, s] {
            if (s != socket_)
                return;
            etabli_ = false;
            if (SurDeconnexion)
                SurDeconnexion();
            connecte_ = false;
        },
        Qt::QueuedConnection);
    QObject::connect(
        s, &QTcpSocket::readyRead, s,
        [this, s] {
            if (s != socket_)
                return;
            if (SurDonnees)
                SurDonnees();
            if (!connecte_)
                connecte_ = EtatConnecte();
        },
        Qt::QueuedConnection);
    QObject::connect(
        s, &QTcpSocket::errorOccurred, s,
        [this, s](QAbstractSocket::SocketError erreur) {
            if (s != socket_ || erreur == QAbstractSocket::RemoteHostClosedError)
                return; // a close by the peer comes as a disconnection
            derniereErreur_ = CodeErreurSocket(*s);
            // A connection not made: the routing table's own refusal, which
            // Qt tells as the peer's.
            if (!etabli_)
                derniereErreur_ = CauseConnexionNonFaite(derniereErreur_, pair_);
            if (SurErreur)
                SurErreur(etabli_ ? ErreurReception : ErreurConnexion, derniereErreur_);
            connecte_ = false;
        },
        Qt::QueuedConnection);
}

void TCustomWinSocket::Detacher(bool signaler, bool rompre)
{
    QTcpSocket *s = socket_;
    // A connection whose end was not reported yet is reported now, before
    // the next one begins.
    const bool aSignaler = signaler && etabli_;
    socket_ = nullptr;
    connecte_ = false;
    etabli_ = false;
    if (!s)
        return;
    QObject::disconnect(s, nullptr, s, nullptr);
    // A linger of 0: the close sends a reset and drops the send queue,
    // where a plain close would let the system deliver it (a socket still
    // closing included: what Qt kept to write goes with it).
    if (const qintptr descripteur = s->socketDescriptor(); rompre && descripteur >= 0) {
        const linger immediat{1, 0};
        ::setsockopt(static_cast<int>(descripteur), SOL_SOCKET, SO_LINGER, &immediat, sizeof immediat);
    }
    if (s->state() == QAbstractSocket::ClosingState && !rompre) {
        // Still handing over its last bytes: freed once closed.
        QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    } else {
        s->abort();
        s->deleteLater();
    }
    if (aSignaler && SurDeconnexion)
        SurDeconnexion();
}

void TCustomWinSocket::Connecter(const std::string &adresse, const std::string &port)
{
    AdresseSocket pair = ResoudreAdresseSocket(adresse, port, "tcp");
    Detacher(true);
    adresseDistante_ = adresse;
    portDistant_ = port;
    pair_ = pair;
    derniereErreur_ = 0;
    socket_ = new QTcpSocket(proprietaire_.get());
    SansMandataire(*socket_);
    Brancher(socket_);
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket_->connectToHost(QHostAddress(pair.AdresseIPv4), pair.Port);
}

void TCustomWinSocket::Fermer()
{
    connecte_ = false;
    if (!socket_)
        return;
    if (socket_->state() == QAbstractSocket::ConnectedState)
        socket_->flush();
    // The disconnection event follows from the event loop.
    socket_->disconnectFromHost();
}

void TCustomWinSocket::Rompre() { Detacher(false, true); }

void TCustomWinSocket::RemiseALaFermeture(bool active)
{
    // Set on the socket itself: Qt closes its descriptor as soon as it
    // reads the peer's end or an error, before any event of ours runs.
    if (!socket_)
        return;
    if (const qintptr descripteur = socket_->socketDescriptor(); descripteur >= 0) {
        const linger choix{active ? 1 : 0, 0};
        ::setsockopt(static_cast<int>(descripteur), SOL_SOCKET, SO_LINGER, &choix, sizeof choix);
    }
}

int64_t TCustomWinSocket::Envoyer(const void *donnees, size_t n)
{
    if (!EtatConnecte())
        return -1;
    int64_t envoyes = socket_->write(static_cast<const char *>(donnees), static_cast<qint64>(n));
    // Written now rather than on the next turn of the event loop: the main
    // server answers sooner (a base comes in hundreds of such exchanges).
    socket_->flush();
    if (!connecte_)
        connecte_ = EtatConnecte();
    return envoyes;
}

int64_t TCustomWinSocket::Recevoir(void *destination, size_t n)
{
    if (!socket_)
        return -1;
    return socket_->read(static_cast<char *>(destination), static_cast<qint64>(n));
}

size_t TCustomWinSocket::OctetsEnAttente() const
{
    return socket_ ? static_cast<size_t>(socket_->bytesAvailable()) : 0;
}
