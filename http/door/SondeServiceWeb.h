// The probe of the web service from inside: a request to its own port on
// the loopback address, in the background (the event loop keeps running
// and serves it). A listener that stopped after it started sets no error
// on its socket that the system reports: only an answer proves it serves.
// The probe speaks the scheme of the service: plain HTTP, or HTTPS when it
// is given the certificate the service shows (it then takes an answer only
// from a peer that shows that certificate). It goes straight to the port,
// never through a proxy the environment names, in either scheme. Its
// socket is bound to a port of the loopback address of its own (not
// shared) before it connects, and that port is told first, so that the
// service knows its own probe (TServiceWeb::AttendreSonde).
//
// Main thread only.
#pragma once

#include "foundation/Minuteries.h"

#include <QtContainerFwd>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QSslCertificate;
class QSslSocket;
class QTcpSocket;

class TSondeServiceWeb {
public:
    // The longest wait for the answer.
    static constexpr int64_t DelaiReponseMs = 10000;
    // The page asked: a fixed page of the request table, which composes nothing.
    static constexpr char PageSondee[] = "/pageblanche.htm";

    TSondeServiceWeb();
    ~TSondeServiceWeb();
    TSondeServiceWeb(const TSondeServiceWeb &) = delete;
    TSondeServiceWeb &operator=(const TSondeServiceWeb &) = delete;

    // Asks the page of the port, over TLS when `certificat` (PEM, the
    // service's own, its first certificate the one it shows) is not empty;
    // `fin` is told once, from the event loop: 0 when an HTTP answer came
    // (but 400, what a service speaking HTTPS answers plain HTTP), else the
    // system error code of the failure (ECONNREFUSED, ETIMEDOUT, EPROTO for
    // a TLS handshake that failed or a peer that showed another
    // certificate, EIO for any other). A probe under way is dropped (its
    // `fin` is never told). `annoncer` is told the source port before the
    // connection is asked (not told when no port could be bound).
    void Lancer(uint16_t port, std::function<void(int erreur)> fin, const std::string &certificat = std::string(),
                const std::function<void(uint16_t portSource)> &annoncer = {});
    bool EnCours() const { return socket_ != nullptr; }

private:
    // The answer read and the failures told, from `s` (a TLS socket, whose
    // failures before its handshake ends are EPROTO, when `chiffre` is it).
    void Brancher(QTcpSocket &s, const QSslSocket *chiffre);
    // The connection made, taken over by a TLS socket that expects the first
    // of `attendus` from its peer.
    void Chiffrer(const QList<QSslCertificate> &attendus);
    // The request written.
    void Demander();
    void Terminer(int erreur);

    std::unique_ptr<QTcpSocket> socket_; // the plain one, then the TLS one once connected
    std::string recu_;
    TMinuterie delai_;
    std::function<void(int erreur)> fin_;
};
