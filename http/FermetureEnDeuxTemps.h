// The close in two steps of a connection answered before its request was
// read whole (an answer given at the head while a body may still be coming).
//
// A socket closed while bytes of its peer are still unread, or still on
// their way, answers them with a reset; a client that is still sending its
// body then fails on its next write and most never read the answer that
// came before the reset. So a socket given here has its sending side shut
// (the answer already sent, then the end of the stream), and whatever its
// peer still sends is read and dropped, never looked at, until the peer
// closes its side, stays silent for `SilenceMax`, or `DureeMax` has passed
// since the socket was given; only then is it closed. A client that sends
// on past that bound may still see a reset.
//
// At most `PlacesMax` sockets are held at once, and from one address the
// share given with each socket: past either, a socket given is closed at
// once (so that one address cannot take every place). Destroying the
// object closes every socket it holds at once. Any thread may give a
// socket; one thread of its own reads them.
#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

class TFermetureEnDeuxTemps {
public:
    struct Limites {
        size_t PlacesMax = 128;
        std::chrono::milliseconds SilenceMax{5000};
        std::chrono::milliseconds DureeMax{30000};
    };

    explicit TFermetureEnDeuxTemps(Limites limites);
    ~TFermetureEnDeuxTemps();
    TFermetureEnDeuxTemps(const TFermetureEnDeuxTemps &) = delete;
    TFermetureEnDeuxTemps &operator=(const TFermetureEnDeuxTemps &) = delete;

    // Takes the descriptor `fd` of a connected socket (its own: it is
    // closed here, now or later) of the peer `adresse`, which may hold
    // `partAdresse` places at most. False when it was closed at once (no
    // place left, none left to that address, or the thread could not be
    // started).
    bool Confier(int fd, const std::string &adresse, size_t partAdresse);
    // Sockets held now (tests).
    size_t EnCours() const;

private:
    using Horloge = std::chrono::steady_clock;
    struct Socket {
        Horloge::time_point Donnee, Derniere; // given; bytes last read (or given)
        std::string Adresse;
    };

    void Lire();
    // Reads and drops what `fd` holds; false once it is to be closed.
    static bool Vider(int fd);
    void Fermer(int fd); // with verrou_ held

    const Limites limites_;
    int epoll_ = -1;
    int reveil_ = -1; // an eventfd: the thread ends
    mutable std::mutex verrou_;
    std::unordered_map<int, Socket> sockets_;
    std::unordered_map<std::string, size_t> parAdresse_; // sockets held, by address
    bool fin_ = false;
    std::thread fil_;
};
