// Test helpers of the link's sockets: pumping the event loop until a
// condition holds, and scripted peers on 127.0.0.1 (a TCP server taking
// one connection, on another address of this machine when asked; a UDP
// socket) that decode what they receive with the link's decoder and send
// hand-chosen messages, plain or sealed; a port where nobody listens; a
// proxy that never answers, named by the environment, which counts the
// connections that reached it.
#pragma once

#include "link/Protocole.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUdpSocket>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace aide_reseau {

// Runs the event loop until the condition holds (true) or the delay of
// real time has passed (false).
inline bool AttendreQue(const std::function<bool()> &condition, int delaiMs = 5000)
{
    QElapsedTimer chrono;
    chrono.start();
    while (!condition()) {
        if (chrono.elapsed() > delaiMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::usleep(200);
    }
    return true;
}

// Runs the event loop for a while (to see that nothing comes).
inline void Pomper(int ms = 50)
{
    AttendreQue([] { return false; }, ms);
}

// Decodes every whole message of a buffer into a list.
inline void Decoder(TClassCryptageClientServeur &cryptage, TBufferDynamique &buffer, const EtatScellement &etat,
                    std::vector<MessageDecode> &recus)
{
    for (;;) {
        MessageDecode m;
        ResultatDecodage r = DecoderMessage(cryptage, buffer, etat, m);
        if (r == ResultatDecodage::Message)
            recus.push_back(std::move(m));
        else if (r != ResultatDecodage::Ecarte)
            return;
    }
}

// A framed message, sealed when the state says so.
inline std::string Trame(TClassCryptageClientServeur &cryptage, const EtatScellement &etat, uint32_t code,
                         std::string_view donnees, AdresseConnexion adresse)
{
    std::string trame;
    if (!ConstruireTrameMessage(adresse, code, donnees, 1, trame) || !ScellerTrame(cryptage, etat, trame))
        return std::string();
    return trame;
}

// A socket bound to a port of 127.0.0.1 the system chooses, listening when
// asked (with a backlog no one takes: a connection is made and never
// answered); -1 when it cannot be had. `port` is the port bound.
inline int SocketBoucleLocale(bool ecouter, uint16_t &port)
{
    port = 0;
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t taille = sizeof adresse;
    if (s >= 0 && ::bind(s, reinterpret_cast<sockaddr *>(&adresse), taille) == 0 &&
        (!ecouter || ::listen(s, SOMAXCONN) == 0) &&
        ::getsockname(s, reinterpret_cast<sockaddr *>(&adresse), &taille) == 0) {
        port = ntohs(adresse.sin_port);
        return s;
    }
    if (s >= 0)
        ::close(s);
    return -1;
}

// A port of 127.0.0.1 where nobody listens, for as long as this lives: a
// socket holds it bound without listening, so that no other process can
// listen there meanwhile (a port merely closed again could be given to
// another listener at once). A connection there is refused.
class PortSansEcoute {
public:
    PortSansEcoute() : socket_(SocketBoucleLocale(false, port_)) {}
    ~PortSansEcoute()
    {
        if (socket_ >= 0)
            ::close(socket_);
    }
    PortSansEcoute(const PortSansEcoute &) = delete;
    PortSansEcoute &operator=(const PortSansEcoute &) = delete;

    // 0 when no port could be held.
    uint16_t Port() const { return port_; }
    std::string Texte() const { return std::to_string(port_); }

private:
    uint16_t port_ = 0; // before the socket, which sets it
    int socket_ = -1;
};

// For as long as this lives, the environment names as every scheme's proxy
// (the system's settings, as a machine behind a school's proxy has them), or
// in the one `variable` given, a listener of 127.0.0.1 that takes
// connections and never answers, as an HTTP proxy or a SOCKS one
// (`schema`: "http", "socks5"), and names no host to ask straight.
class MandataireMuet {
public:
    explicit MandataireMuet(const char *schema = "http", const char *variable = nullptr)
        : socket_(SocketBoucleLocale(true, port_))
    {
        if (socket_ >= 0)
            ::fcntl(socket_, F_SETFL, ::fcntl(socket_, F_GETFL) | O_NONBLOCK); // counted without a wait
        const std::string url = std::string(schema) + "://127.0.0.1:" + std::to_string(port_);
        for (const char *v : Variables)
            if (variable == nullptr || std::string_view(v) == variable)
                ::setenv(v, url.c_str(), 1);
        for (const char *v : Exceptions)
            ::unsetenv(v);
    }
    ~MandataireMuet()
    {
        for (const char *v : Variables)
            ::unsetenv(v);
        for (int s : recues_)
            ::close(s);
        if (socket_ >= 0)
            ::close(socket_);
    }
    MandataireMuet(const MandataireMuet &) = delete;
    MandataireMuet &operator=(const MandataireMuet &) = delete;

    // 0 when no listener could be opened.
    uint16_t Port() const { return port_; }
    // The connections that reached it so far (taken, and held unanswered).
    size_t ConnexionsRecues()
    {
        for (int s; socket_ >= 0 && (s = ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK)) >= 0;)
            recues_.push_back(s);
        return recues_.size();
    }

private:
    static constexpr const char *Variables[] = {"http_proxy", "https_proxy", "all_proxy", "socks_proxy",
                                                "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "SOCKS_PROXY"};
    static constexpr const char *Exceptions[] = {"no_proxy", "NO_PROXY"};
    uint16_t port_ = 0; // before the socket, which sets it
    int socket_ = -1;
    std::vector<int> recues_;
};

// An IPv4 address of this machine other than a loopback one (which the
// system's proxy lookup exempts by itself); empty when it has none.
inline std::string AdresseHorsBoucleLocale()
{
    for (const QHostAddress &a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            return a.toString().toStdString();
    return {};
}

// A TCP peer: listens on 127.0.0.1 (or the address given) and takes one
// connection; itself never behind a proxy.
class PairTcp {
public:
    explicit PairTcp(const QHostAddress &adresse = QHostAddress(QHostAddress::LocalHost))
    {
        serveur_.setProxy(QNetworkProxy::NoProxy);
        serveur_.listen(adresse, 0);
        QObject::connect(&serveur_, &QTcpServer::newConnection, [this] {
            QTcpSocket *s = serveur_.nextPendingConnection();
            if (!s)
                return;
            if (socket_)
                socket_->deleteLater();
            socket_ = s;
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                QByteArray octets = s->readAll();
                buffer_.Ajouter(octets.constData(), static_cast<size_t>(octets.size()));
                const size_t avant = Recus.size();
                Decoder(cryptage_, buffer_, Etat, Recus);
                for (size_t i = avant; i < Recus.size() && SurMessage; ++i) {
                    const MessageDecode m = Recus[i];
                    SurMessage(m);
                }
            });
        });
    }
    ~PairTcp()
    {
        if (socket_)
            socket_->abort();
    }

    std::string Port() const { return std::to_string(serveur_.serverPort()); }
    bool Connecte() const { return socket_ && socket_->state() == QAbstractSocket::ConnectedState; }
    bool AttendreConnexion() { return AttendreQue([this] { return Connecte(); }); }

    // Sends a message from the connection handle given (kind 2).
    void Envoyer(uint32_t code, std::string_view donnees = {}, int32_t connexion = 7)
    {
        EnvoyerOctets(Trame(cryptage_, Etat, code, donnees, {connexion, GenreConnexionTcp}));
    }
    void EnvoyerOctets(const std::string &octets)
    {
        if (socket_) {
            socket_->write(octets.data(), static_cast<qint64>(octets.size()));
            socket_->flush();
        }
    }
    void Fermer()
    {
        if (socket_)
            socket_->disconnectFromHost();
    }

    // The received messages of a code.
    std::vector<MessageDecode> De(uint32_t code) const
    {
        std::vector<MessageDecode> trouves;
        for (const MessageDecode &m : Recus)
            if (m.Code == code)
                trouves.push_back(m);
        return trouves;
    }
    bool AttendreMessage(uint32_t code, size_t nombre = 1, int delaiMs = 5000)
    {
        return AttendreQue([&] { return De(code).size() >= nombre; }, delaiMs);
    }

    EtatScellement Etat; // the peer's own sealing state
    std::vector<MessageDecode> Recus;
    // Called for each message received (to answer it).
    std::function<void(const MessageDecode &)> SurMessage;
    TClassCryptageClientServeur &Cryptage() { return cryptage_; }

private:
    QTcpServer serveur_;
    QTcpSocket *socket_ = nullptr;
    TBufferDynamique buffer_;
    TClassCryptageClientServeur cryptage_;
};

// A UDP peer on 127.0.0.1: every datagram is decoded on its own.
class PairUdp {
public:
    struct Recu {
        MessageDecode Message;
        uint16_t PortExpediteur = 0;
    };

    PairUdp()
    {
        socket_.bind(QHostAddress::LocalHost, 0);
        QObject::connect(&socket_, &QUdpSocket::readyRead, [this] {
            while (socket_.hasPendingDatagrams()) {
                QByteArray octets(static_cast<int>(socket_.pendingDatagramSize()), '\0');
                QHostAddress expediteur;
                quint16 port = 0;
                socket_.readDatagram(octets.data(), octets.size(), &expediteur, &port);
                TBufferDynamique buffer;
                buffer.Ajouter(octets.constData(), static_cast<size_t>(octets.size()));
                std::vector<MessageDecode> messages;
                EtatScellement etat;
                Decoder(cryptage_, buffer, etat, messages);
                for (MessageDecode &m : messages)
                    Recus.push_back({std::move(m), port});
            }
        });
    }

    uint16_t Port() const { return socket_.localPort(); }
    void Envoyer(uint16_t port, uint32_t code, std::string_view donnees = {}, AdresseConnexion adresse = {0, 0})
    {
        EtatScellement etat;
        EnvoyerOctets(port, Trame(cryptage_, etat, code, donnees, adresse));
    }
    void EnvoyerOctets(uint16_t port, const std::string &octets)
    {
        socket_.writeDatagram(octets.data(), static_cast<qint64>(octets.size()), QHostAddress::LocalHost, port);
    }
    std::vector<Recu> De(uint32_t code) const
    {
        std::vector<Recu> trouves;
        for (const Recu &r : Recus)
            if (r.Message.Code == code)
                trouves.push_back(r);
        return trouves;
    }
    bool AttendreMessage(uint32_t code, size_t nombre = 1, int delaiMs = 5000)
    {
        return AttendreQue([&] { return De(code).size() >= nombre; }, delaiMs);
    }

    std::vector<Recu> Recus;

private:
    QUdpSocket socket_;
    TClassCryptageClientServeur cryptage_;
};

} // namespace aide_reseau
