// A TCP relay for the tests of the link (and the program link-proxy, for
// trying the program by hand): it listens on 127.0.0.1 and, for each
// connection it takes, connects to its target and passes the bytes both
// ways, on a thread of its own (it needs no event loop: a test may block
// its own). Each direction can be held, from the start of a chosen frame of
// the link (doc/link-protocol.md, "Frame": the header's length tells where
// the next one begins; bytes that are not frames are held from the next
// byte), until released, or for good (withheld); or delayed, each byte
// delivered that long after it came.
//
// What it has not delivered yet stands for bytes the sender's system still
// had to hand over (a path that lost or held them, a peer that stalled):
//   - a sender that ends its connection gracefully (its end, FIN) has them
//     delivered first, then its end: a hold released later delivers them;
//   - a sender that resets its connection has them dropped: the relay
//     resets the other side at once, and nothing held reaches the target
//     afterwards, released or not.
// A direction can also be ended by the relay itself, as a path that ends
// the connection towards one side (or a peer that closes it) while the
// other side stays: its receiver gets an end (FIN), what it had not
// delivered of that direction is dropped, and the other direction goes on
// until its own sender ends or resets it (a graceful end hands over what
// is held, a reset drops it, as above).
// An error on either side resets both. Everything is counted
// (EtatRelais), for the tests to tell what reached each side.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// Client to target ("up"), target to client ("down").
enum class SensRelais : uint8_t { VersCible = 0, VersClient = 1 };

// What the relay did so far, by direction where it applies.
struct EtatRelais {
    uint64_t Connexions = 0;       // connections taken (each relayed to the target)
    uint64_t Ouvertes = 0;         // connections open now
    uint64_t Recus[2] = {};        // bytes read from the sender
    uint64_t Livres[2] = {};       // bytes written to the receiver
    uint64_t Retenus[2] = {};      // bytes held now (on every connection)
    uint64_t Jetes[2] = {};        // bytes dropped undelivered (a reset)
    uint64_t Remises[2] = {};      // resets passed on: to the target, to the client
    uint64_t Fins[2] = {};         // graceful ends passed on (those the relay made included)
};

class TRelaisTcp {
public:
    TRelaisTcp();
    ~TRelaisTcp(); // every connection reset, the thread joined
    TRelaisTcp(const TRelaisTcp &) = delete;
    TRelaisTcp &operator=(const TRelaisTcp &) = delete;

    // Listens on 127.0.0.1 (port 0: one the system chooses) and relays each
    // connection to the target (a dotted IPv4 address); False with the
    // system's cause when it cannot listen.
    bool Demarrer(const std::string &adresseCible, uint16_t portCible, uint16_t portEcoute = 0,
                  std::string *erreur = nullptr);
    uint16_t Port() const;

    // On every connection open now, that direction is held from the start
    // of its next frame after `trames` whole frames more (0: the next one);
    // a connection taken later is not held.
    void Retenir(SensRelais sens, uint32_t trames = 0);
    // What that direction holds is delivered (on the connections still
    // open), and it flows again.
    void Liberer(SensRelais sens);
    // Each byte of that direction (on every connection, open now or later)
    // delivered that many milliseconds after it came; 0: at once.
    void Retarder(SensRelais sens, int64_t ms);
    // On every connection open now, that direction ends here: its receiver
    // gets an end (FIN) at once, what the relay had not delivered of it is
    // dropped, and so is what its sender sends after. The other direction
    // flows, or holds, as it did.
    void Finir(SensRelais sens);

    EtatRelais Etat() const;

    // Told of each connection taken, hold asked or released, end and reset
    // passed on (a line of text), from the relay's thread or the caller of
    // a command, one at a time; set before Demarrer.
    std::function<void(const std::string &)> SurEvenement;

private:
    struct Interne;
    std::unique_ptr<Interne> interne_;
};

// The word of a direction in the control language ("up", "down") and back;
// False for another word.
const char *MotSensRelais(SensRelais sens);
bool LireSensRelais(const std::string &mot, SensRelais &sens);
// One line of the control language (link-proxy --control): "hold DIR
// [FRAMES]", "release DIR", "delay DIR MS", "end DIR", DIR "up" (client to target) or
// "down"; blank lines and those starting with # do nothing. False with the
// reason for a line not understood (nothing done).
bool ExecuterCommandeRelais(TRelaisTcp &relais, const std::string &ligne, std::string *erreur = nullptr);
