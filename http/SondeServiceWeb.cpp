/*
 * Asks a service on the loopback address for one page and gives the callback 0 when the reply
 * starts as HTTP, else an errno value. The socket's signals and the timer all end in Terminer; the
 * first to arrive removes the socket, so later ones do nothing and the callback runs at most once
 * per launch.
 */
#include "http/SondeServiceWeb.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <cerrno>

namespace {

constexpr char DebutReponse[] = "HTTP/1.";

} // namespace

TSondeServiceWeb::TSondeServiceWeb() = default;

TSondeServiceWeb::~TSondeServiceWeb()
{
    delai_.Arreter();
    if (socket_)
        socket_->disconnect();
}

void TSondeServiceWeb::Lancer(uint16_t port, std::function<void(int erreur)> fin)
{
    // A probe still running is dropped without its callback being called.
    if (socket_) {
        socket_->disconnect();
        socket_.release()->deleteLater();
    }
    recu_.clear();
    fin_ = std::move(fin);
    socket_ = std::make_unique<QTcpSocket>();
    QTcpSocket *s = socket_.get();
    QObject::connect(s, &QTcpSocket::connected, [s] {
        const std::string requete =
            std::string("GET ") + PageSondee + " HTTP/1.0\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
        s->write(requete.data(), static_cast<qint64>(requete.size()));
    });
    QObject::connect(s, &QTcpSocket::readyRead, [this, s] {
        const QByteArray octets = s->readAll();
        recu_.append(octets.constData(), static_cast<size_t>(octets.size()));
        // The reply may come in pieces: nothing is judged before 7 bytes. Any status will do.
        if (recu_.size() >= sizeof DebutReponse - 1)
            Terminer(recu_.compare(0, sizeof DebutReponse - 1, DebutReponse) == 0 ? 0 : EIO);
    });
    QObject::connect(s, &QAbstractSocket::errorOccurred, [this](QAbstractSocket::SocketError erreur) {
        Terminer(erreur == QAbstractSocket::ConnectionRefusedError ? ECONNREFUSED : EIO);
    });
    delai_.Demarrer(DelaiReponseMs, false, [this] { Terminer(ETIMEDOUT); });
    s->connectToHost(QHostAddress(QHostAddress::LocalHost), port);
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
    // Moved out and called last, so the callback can call Lancer again.
    std::function<void(int)> fin = std::move(fin_);
    fin_ = nullptr;
    if (fin)
        fin(erreur);
}
