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
// share given with each socket: past its share, a socket given is closed
// at once (so that one address cannot take every place). When every place
// is held, a socket given takes the place of the oldest socket of the
// address that holds the most for its share, when that address holds more
// than the giver's would (so that a crowd of addresses cannot keep another
// out); else it is closed at once. Destroying the
// object closes every socket it holds at once. Any thread may give a
// socket; one thread of its own reads them.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>

// The place a newcomer takes when every place is held, here as at the web
// service's accept: of the places proposed, one of the address that holds
// the most for its share (held / share), when it holds more than the
// newcomer's address would; the oldest of that address's (of two as old,
// the first proposed). None when no address holds more.
template <class Place, class Age> class PlaceLaPlusChargee {
public:
    // The newcomer's address would hold `tenues` of its share `part`.
    PlaceLaPlusChargee(uint64_t tenues, uint64_t part) : tenues_(tenues), part_(std::max<uint64_t>(part, 1)) {}
    // A place held, whose address holds `tenues` of its share `part`.
    void Proposer(Place place, uint64_t tenues, uint64_t part, Age age)
    {
        part = std::max<uint64_t>(part, 1);
        // Its address's load against the highest so far, without a division.
        const uint64_t gauche = tenues * part_, droite = tenues_ * part;
        if (gauche > droite || (gauche == droite && choisie_ && age < age_)) {
            choisie_ = true;
            place_ = place;
            tenues_ = tenues;
            part_ = part;
            age_ = age;
        }
    }
    std::optional<Place> Choisie() const { return choisie_ ? std::optional<Place>(place_) : std::nullopt; }

private:
    uint64_t tenues_, part_;
    // The place chosen so far (a plain field, every field initialised:
    // GCC's optimiser cannot tell the value of a std::optional member is
    // read only once set, and warns).
    bool choisie_ = false;
    Place place_{};
    Age age_{};
};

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
    // place left nor one to take, none left to that address, or the thread
    // could not be started).
    bool Confier(int fd, const std::string &adresse, size_t partAdresse);
    // Sockets held now (tests).
    size_t EnCours() const;

private:
    using Horloge = std::chrono::steady_clock;
    struct Socket {
        Horloge::time_point Donnee, Derniere; // given; bytes last read (or given)
        std::string Adresse;
        size_t Part = 1; // the share of its address
    };

    void Lire();
    // Reads and drops what `fd` holds; false once it is to be closed.
    static bool Vider(int fd);
    void Fermer(int fd); // with verrou_ held
    // Every place held: the socket whose place one of an address that would
    // hold `tenues` of its share `part` may take, or -1 (verrou_ held).
    int PlaceAPrendre(size_t tenues, size_t part) const;

    const Limites limites_;
    int epoll_ = -1;
    int reveil_ = -1; // an eventfd: the thread ends
    mutable std::mutex verrou_;
    std::unordered_map<int, Socket> sockets_;
    std::unordered_map<std::string, size_t> parAdresse_; // sockets held, by address
    bool fin_ = false;
    std::thread fil_;
};
