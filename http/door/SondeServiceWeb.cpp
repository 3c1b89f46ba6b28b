#include "http/door/SondeServiceWeb.h"

#include "link/VclWinSocket.h"

#include <QHostAddress>
#include <QSslCertificate>
#include <QSslSocket>
#include <QTcpSocket>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr char DebutReponse[] = "HTTP/1.";
// The status line up to its code ("HTTP/1.1 200"). A service that speaks
// HTTPS answers plain HTTP with 400 (to write https://): no proof that it
// serves in the probe's scheme; its page is answered 200.
constexpr size_t LongueurJusquAuStatut = sizeof "HTTP/1.1 200" - 1;
constexpr std::string_view StatutRefus = "400";

} // namespace

TSondeServiceWeb::TSondeServiceWeb() = default;

TSondeServiceWeb::~TSondeServiceWeb()
{
    delai_.Arreter();
    if (socket_)
        socket_->disconnect();
}

void TSondeServiceWeb::Lancer(uint16_t port, std::function<void(int erreur)> fin, const std::string &certificat,
                              const std::function<void(uint16_t portSource)> &annoncer)
{
    if (socket_) {
        socket_->disconnect();
        socket_.release()->deleteLater();
    }
    recu_.clear();
    fin_ = std::move(fin);
    const bool tls = !certificat.empty();
    // Without a TLS library for Qt, an HTTPS service cannot be asked a
    // page: a listener that accepts the connection is taken as serving.
    const bool accepteSuffit = tls && !QSslSocket::supportsSsl();
    // The connection is made by a plain socket, over TLS or not: a TLS
    // socket binds an inner socket of its own that follows the proxy the
    // environment names, whatever proxy it is told to use itself. Once
    // connected, the TLS socket takes the connection over.
    socket_ = std::make_unique<QTcpSocket>();
    QTcpSocket *s = socket_.get();
    // The service is asked straight on the loopback address, never through
    // a proxy the environment or the system's settings name.
    SansMandataire(*s);
    Brancher(*s, nullptr);
    if (accepteSuffit) {
        QObject::connect(s, &QTcpSocket::connected, [this] { Terminer(0); });
    } else if (tls) {
        const QList<QSslCertificate> attendus =
            QSslCertificate::fromData(QByteArray(certificat.data(), static_cast<qsizetype>(certificat.size())));
        QObject::connect(s, &QTcpSocket::connected, [this, attendus] { Chiffrer(attendus); });
    } else {
        QObject::connect(s, &QTcpSocket::connected, [this] { Demander(); });
    }
    delai_.Demarrer(DelaiReponseMs, false, [this] { Terminer(ETIMEDOUT); });
    // A source port of its own, not shared with any other socket, told
    // before the connection is asked.
    if (annoncer && s->bind(QHostAddress(QHostAddress::LocalHost), 0, QAbstractSocket::DontShareAddress))
        annoncer(s->localPort());
    s->connectToHost(QHostAddress(QHostAddress::LocalHost), port);
}

void TSondeServiceWeb::Brancher(QTcpSocket &s, const QSslSocket *chiffre)
{
    QObject::connect(&s, &QTcpSocket::readyRead, [this, &s] {
        const QByteArray octets = s.readAll();
        recu_.append(octets.constData(), static_cast<size_t>(octets.size()));
        if (recu_.size() >= LongueurJusquAuStatut)
            Terminer(recu_.starts_with(DebutReponse) &&
                             recu_.compare(LongueurJusquAuStatut - StatutRefus.size(), StatutRefus.size(), StatutRefus) != 0
                         ? 0
                         : EIO);
    });
    QObject::connect(&s, &QAbstractSocket::errorOccurred, [this, chiffre](QAbstractSocket::SocketError erreur) {
        if (erreur == QAbstractSocket::ConnectionRefusedError)
            Terminer(ECONNREFUSED);
        // Connected, the handshake did not end (refused, or the peer closed
        // or answered something else first).
        else if (chiffre != nullptr && !chiffre->isEncrypted())
            Terminer(EPROTO);
        else
            Terminer(EIO);
    });
}

void TSondeServiceWeb::Chiffrer(const QList<QSslCertificate> &attendus)
{
    // The TLS socket gets a descriptor of its own for the connection; the
    // plain socket's is closed with it, which leaves the connection open.
    const int descripteur = ::fcntl(static_cast<int>(socket_->socketDescriptor()), F_DUPFD_CLOEXEC, 0);
    std::unique_ptr<QTcpSocket> plain = std::move(socket_);
    plain->disconnect();
    plain->abort();
    plain.release()->deleteLater(); // its own signal is under way
    auto ssl = std::make_unique<QSslSocket>();
    QSslSocket *chiffre = ssl.get();
    socket_ = std::move(ssl);
    if (descripteur < 0 || !chiffre->setSocketDescriptor(descripteur)) {
        if (descripteur >= 0)
            ::close(descripteur);
        Terminer(EIO);
        return;
    }
    // The peer is the service itself: the certificate it shows is the one
    // it was given, whatever names it carries.
    chiffre->setPeerVerifyMode(QSslSocket::VerifyNone);
    Brancher(*chiffre, chiffre);
    QObject::connect(chiffre, &QSslSocket::encrypted, [this, chiffre, attendus] {
        if (attendus.isEmpty() || chiffre->peerCertificate() != attendus.front()) {
            Terminer(EPROTO);
            return;
        }
        Demander();
    });
    chiffre->startClientEncryption();
}

void TSondeServiceWeb::Demander()
{
    const std::string requete =
        std::string("GET ") + PageSondee + " HTTP/1.0\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    socket_->write(requete.data(), static_cast<qint64>(requete.size()));
}

void TSondeServiceWeb::Terminer(int erreur)
{
    if (!socket_)
        return;
    delai_.Arreter();
    // The socket goes once its own signal has returned.
    socket_->disconnect();
    socket_->abort();
    socket_.release()->deleteLater();
    std::function<void(int)> fin = std::move(fin_);
    fin_ = nullptr;
    if (fin)
        fin(erreur);
}
