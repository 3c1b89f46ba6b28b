/*
 * A worker thread polls the listening socket, a wake pipe and both sockets of each relayed
 * connection. Bytes read in a direction are queued in pieces with their stream position and
 * arrival time, then written out as far as that direction's hold and delay allow. The hold,
 * release, delay and end commands change marks, delays and queues under one mutex, then write to
 * the pipe so that the loop applies them on its next pass. Positions count bytes from the start of
 * a direction's stream, so frame starts, holds and delivery can be compared directly.
 */
#include "tools/RelaisTcp.h"

#include "link/Trame.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <limits>
#include <list>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

namespace {

// The largest position: a real one always wins a std::min against it, and no byte ever reaches it.
constexpr uint64_t SansRetenue = std::numeric_limits<uint64_t>::max();
constexpr size_t TailleLecture = 64 * 1024;
// The longest sleep of the thread with nothing to do (a command wakes it).
constexpr int AttenteMaxMs = 1000;
constexpr uint32_t LongueurMaxCorps = TailleMaximaleCorpsTrame;

// The steady clock keeps delays right when the wall clock is changed.
int64_t MaintenantMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// F_SETFL replaces the whole set of flags, so the current ones are read first and kept.
void NonBloquant(int s) { ::fcntl(s, F_SETFL, ::fcntl(s, F_GETFL) | O_NONBLOCK); }

// Closed by a reset: what its system still held to send is dropped.
void FermerParRemise(int s)
{
    // A side already closed is marked -1, so callers need not test for it.
    if (s < 0)
        return;
    // Linger on with a time of zero makes close send a reset instead of a graceful end.
    const linger immediat{1, 0};
    ::setsockopt(s, SOL_SOCKET, SO_LINGER, &immediat, sizeof immediat);
    ::close(s);
}

std::string TexteErreur(int code) { return std::strerror(code); }

// The bytes of one read. The next one to send is at Debut + Pris: with Debut 100, 50 bytes and
// Pris 20, position 120 goes next and the piece ends at 150.
struct Morceau {
    std::string Octets;
    size_t Pris = 0;
    uint64_t Debut = 0;   // the place of its first byte in the direction's stream
    int64_t Arrivee = 0;  // when it was read, in ms
};

// One direction of a connection.
struct Direction {
    // Pieces in stream order; the front one is removed once it is wholly sent.
    std::deque<Morceau> File;
    // Also the position the next byte read will have.
    uint64_t Recus = 0;
    uint64_t Livres = 0;
    // The first position not to deliver; what comes before it still flows.
    uint64_t RetenuDepuis = SansRetenue;
    // A hold asked: it begins at the first frame that starts at Seuil or
    // later, once Restantes more frames have passed.
    bool Demande = false;
    uint64_t Seuil = 0;
    uint32_t Restantes = 0;
    // The frames: where the next one begins, and its header as it comes.
    uint64_t Prochaine = 0;
    // A header may be split between two reads. Empty means that no byte of the next header has
    // been seen.
    std::string Entete;
    // Never cleared once set: after one bad header, frame starts in this direction can no longer
    // be located.
    bool SansTrames = false;
    // Nothing more will be queued: set by the sender's end or by Finir. The end is passed on only
    // once File is empty.
    bool FinRecue = false;
    bool FinTransmise = false;
    // Ended by the relay (TRelaisTcp::Finir): what its sender still sends
    // is read and dropped, until its own end.
    bool Coupee = false;
    // The sender's own end, seen by Lire. After Finir it is this flag, not FinRecue, that tells
    // when to stop reading.
    bool FinSource = false;
    bool Bloquee = false; // the receiver took nothing more: wait for it to take more

    // Counts the queued bytes at or after RetenuDepuis. For a piece from 100 to 150 with 20 sent
    // and a hold from 130, the count starts at max(120, 130) and gives 20. With no hold it gives
    // 0.
    uint64_t Retenus() const
    {
        uint64_t n = 0;
        for (const Morceau &m : File) {
            const uint64_t debut = std::max(m.Debut + m.Pris, RetenuDepuis);
            const uint64_t fin = m.Debut + m.Octets.size();
            if (fin > debut)
                n += fin - debut;
        }
        return n;
    }
    // Everything undelivered, whether held, delayed or waiting for the receiver.
    uint64_t EnFile() const
    {
        uint64_t n = 0;
        for (const Morceau &m : File)
            n += m.Octets.size() - m.Pris;
        return n;
    }

    // Called at the start of each frame. If a hold after 2 more frames is asked at position 500
    // and frames then begin at 520, 560 and 600, the first two only lower Restantes and the hold
    // starts at 600.
    void Frontiere(uint64_t debut)
    {
        if (!Demande || debut < Seuil)
            return;
        if (Restantes > 0) {
            --Restantes;
            return;
        }
        RetenuDepuis = debut;
        Demande = false;
    }

    // The frames the bytes read (at Recus, not counted yet) begin or end.
    void Decouper(const char *octets, size_t n)
    {
        uint64_t position = Recus;
        const uint64_t fin = Recus + n;
        while (position < fin && !SansTrames) {
            // Inside a body: jump to its end or to the end of this read, whichever comes first,
            // without looking at the bytes.
            if (position < Prochaine) {
                position = std::min(fin, Prochaine);
                continue;
            }
            // Only the first byte of a header announces the frame; the rest of a split header must
            // not count it a second time.
            if (Entete.empty())
                Frontiere(Prochaine);
            const size_t pris = std::min<uint64_t>(TailleEnteteTrame - Entete.size(), fin - position);
            Entete.append(octets + (position - Recus), pris);
            position += pris;
            // The read ended inside the header; the next call goes on from the bytes kept in
            // Entete.
            if (Entete.size() < TailleEnteteTrame)
                continue;
            int32_t longueur = 0;
            // Copied because the length sits at offset 2, where an int32_t may be misaligned. It
            // is taken in the machine's own byte order.
            std::memcpy(&longueur, Entete.data() + 2, sizeof longueur);
            const auto marqueur = static_cast<uint8_t>(Entete[0]), mode = static_cast<uint8_t>(Entete[1]);
            if (marqueur != MarqueurTrame || mode > ModeTrameScellee || longueur < 0 ||
                static_cast<uint32_t>(longueur) > LongueurMaxCorps) {
                // Not frames: every byte is a place to hold from.
                SansTrames = true;
                // No further frame start will be found, so a pending request takes effect now and
                // its remaining frame count is ignored. If the bad header began at 40 and the hold
                // was asked at 46, the hold starts at 46.
                if (Demande)
                    Retenir(std::max(Prochaine, Seuil));
                break;
            }
            // The length covers the body alone, so the header size is added. A frame with an empty
            // body puts the next start right after its header.
            Prochaine += TailleEnteteTrame + static_cast<uint32_t>(longueur);
            Entete.clear();
        }
    }

    void Retenir(uint64_t depuis)
    {
        // A hold can move earlier but not later; only a release or an end lifts it.
        RetenuDepuis = std::min(RetenuDepuis, depuis);
        Demande = false;
    }
};

// Index 0 of Sens is client to target and 1 is target to client, the values of SensRelais. The
// descriptors are not closed by destruction: Rompre, Boucle or the relay's destructor does it.
struct Connexion {
    int Client = -1;
    int Cible = -1;
    uint64_t Numero = 0;
    Direction Sens[2];
    bool Finie = false;

    // Side 0 is the client and side 1 the target, so a side has the same number as the direction
    // it feeds, and it receives direction 1 - side.
    int Source(int sens) const { return sens == 0 ? Client : Cible; }
    int Destination(int sens) const { return sens == 0 ? Cible : Client; }
};

} // namespace

struct TRelaisTcp::Interne {
    TRelaisTcp &Relais;
    // Guards the connections, counters, delays and Fin. The thread lets go of it while it sleeps
    // in poll.
    mutable std::mutex Verrou;
    int Ecoute = -1;
    uint16_t PortEcoute = 0;
    sockaddr_in Cible{};
    int Reveil[2] = {-1, -1};
    bool Fin = false;
    int64_t Delai[2] = {0, 0};
    // A list, because Boucle keeps pointers to its elements while Accepter appends: growth must
    // not move them.
    std::list<Connexion> Connexions;
    // Running totals. Retenus is not kept here but computed by Etat, and Ouvertes is refreshed on
    // each pass.
    EtatRelais Compte;
    std::thread Fil;

    explicit Interne(TRelaisTcp &relais) : Relais(relais) {}

    // Called with Verrou held, and that mutex is not recursive: the handler must not call Etat or
    // a command of the same relay.
    void Dire(const std::string &texte) const
    {
        if (Relais.SurEvenement)
            Relais.SurEvenement(texte);
    }

    // The byte makes poll return. A write that fails because the pipe is full loses nothing, since
    // a wake is then already pending.
    void Reveiller() const
    {
        const char c = 0;
        [[maybe_unused]] const ssize_t n = ::write(Reveil[1], &c, 1);
    }

    // Both sides closed by a reset: what was not delivered is dropped. The
    // side that failed (or reset) is `origine`, -1 when none.
    void Rompre(Connexion &c, int origine, int code)
    {
        // Counted before the queues are cleared, or the dropped bytes would vanish from the
        // totals.
        for (int sens = 0; sens < 2; ++sens) {
            Compte.Jetes[sens] += c.Sens[sens].EnFile();
            c.Sens[sens].File.clear();
        }
        // Remises is indexed by the direction the reset travels: a failure of the client (0)
        // counts as one passed to the target.
        if (origine != 1 && c.Cible >= 0)
            ++Compte.Remises[0];
        if (origine != 0 && c.Client >= 0)
            ++Compte.Remises[1];
        Dire("connection " + std::to_string(c.Numero) + " reset" +
             (origine == 0   ? " by the client (" + TexteErreur(code) + "): the target reset too"
              : origine == 1 ? " by the target (" + TexteErreur(code) + "): the client reset too"
                             : ""));
        FermerParRemise(c.Client);
        FermerParRemise(c.Cible);
        c.Client = c.Cible = -1;
        // The entry stays in the list until the next pass removes it, as Boucle may still hold
        // pointers to it.
        c.Finie = true;
    }

    void Accepter()
    {
        // The listening socket does not block, so this takes every waiting connection and stops
        // when accept4 finds none.
        for (;;) {
            const int client = ::accept4(Ecoute, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                return;
            const int cible = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            // The socket still blocks here, so the outcome of the connect is known before the
            // connection is listed.
            if (cible < 0 || ::connect(cible, reinterpret_cast<const sockaddr *>(&Cible), sizeof Cible) != 0) {
                // Copied at once, as later calls may change errno.
                const int code = errno;
                Dire("connection to the target impossible (" + TexteErreur(code) + "): the client reset");
                FermerParRemise(client);
                if (cible >= 0)
                    ::close(cible);
                continue;
            }
            const int oui = 1;
            ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &oui, sizeof oui);
            ::setsockopt(cible, IPPROTO_TCP, TCP_NODELAY, &oui, sizeof oui);
            // Needed before the connection is listed: Lire and Livrer loop until the socket would
            // block.
            NonBloquant(client);
            NonBloquant(cible);
            Connexion &c = Connexions.emplace_back();
            c.Client = client;
            c.Cible = cible;
            c.Numero = ++Compte.Connexions;
            Dire("connection " + std::to_string(c.Numero) + " taken");
        }
    }

    // Reads what the sender of that direction sent; False once the
    // connection is reset.
    bool Lire(Connexion &c, int sens)
    {
        // Reads until nothing is left, so that one wake takes in all that has come.
        Direction &d = c.Sens[sens];
        char tampon[TailleLecture];
        for (;;) {
            const ssize_t n = ::recv(c.Source(sens), tampon, sizeof tampon, 0);
            // After Finir the bytes are still counted as received, but as dropped too, and are
            // neither split into frames nor queued.
            if (n > 0 && d.Coupee) {
                d.Recus += static_cast<uint64_t>(n);
                Compte.Recus[sens] += static_cast<uint64_t>(n);
                Compte.Jetes[sens] += static_cast<uint64_t>(n);
                continue;
            }
            if (n > 0) {
                // Must come before Recus grows: Decouper and the piece's Debut both take Recus as
                // the position of the first byte of this read.
                d.Decouper(tampon, static_cast<size_t>(n));
                d.File.push_back({std::string(tampon, static_cast<size_t>(n)), 0, d.Recus, MaintenantMs()});
                d.Recus += static_cast<uint64_t>(n);
                Compte.Recus[sens] += static_cast<uint64_t>(n);
                continue;
            }
            // A graceful end leaves the queue as it is; Livrer passes the end on after the last
            // queued byte.
            if (n == 0) {
                d.FinRecue = true;
                d.FinSource = true;
                return true;
            }
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return true;
            Rompre(c, sens, errno);
            return false;
        }
    }

    // Hands over what that direction may deliver now; the time of the next
    // delayed byte lowers `echeance`. False once the connection is reset.
    bool Livrer(Connexion &c, int sens, int64_t maintenant, int64_t &echeance)
    {
        Direction &d = c.Sens[sens];
        // Set again below if the receiver is still full; Boucle asks for POLLOUT only while it is
        // set.
        d.Bloquee = false;
        while (!d.File.empty()) {
            Morceau &m = d.File.front();
            const uint64_t debut = m.Debut + m.Pris;
            // Returning here also keeps back the end: the receiver sees no FIN while bytes before
            // it are held.
            if (debut >= d.RetenuDepuis)
                return true;
            // The front piece is the oldest and the delay is the same for all, so the later ones
            // need no look. Read at 1000 with a delay of 200, it is due at 1200.
            if (maintenant < m.Arrivee + Delai[sens]) {
                echeance = std::min(echeance, m.Arrivee + Delai[sens]);
                return true;
            }
            size_t n = m.Octets.size() - m.Pris;
            // Only the part before the hold goes out. For a piece from 100 to 150 with a hold from
            // 130, 30 bytes are sent and the next turn stops at 130.
            if (d.RetenuDepuis != SansRetenue)
                n = static_cast<size_t>(std::min<uint64_t>(n, d.RetenuDepuis - debut));
            // MSG_NOSIGNAL turns a closed receiver into an error code instead of a signal that
            // would end the process.
            const ssize_t ecrits = ::send(c.Destination(sens), m.Octets.data() + m.Pris, n, MSG_NOSIGNAL);
            if (ecrits < 0) {
                if (errno == EINTR)
                    continue;
                if (errno == EAGAIN || errno == EWOULDBLOCK) {
                    d.Bloquee = true;
                    return true;
                }
                // It is the receiver that failed, and its side number is 1 - sens.
                Rompre(c, 1 - sens, errno);
                return false;
            }
            // send may take only a part; the piece stays in front and the next turn sends the
            // rest.
            m.Pris += static_cast<size_t>(ecrits);
            d.Livres += static_cast<uint64_t>(ecrits);
            Compte.Livres[sens] += static_cast<uint64_t>(ecrits);
            if (m.Pris == m.Octets.size())
                d.File.pop_front();
        }
        // Reached only with an empty queue. Just the writing half is shut down, so the opposite
        // direction goes on.
        if (d.FinRecue && !d.FinTransmise) {
            ::shutdown(c.Destination(sens), SHUT_WR);
            d.FinTransmise = true;
            ++Compte.Fins[sens];
            Dire("connection " + std::to_string(c.Numero) + ": end passed on to the " +
                 (sens == 0 ? "target" : "client"));
        }
        return true;
    }

    void Boucle()
    {
        std::vector<pollfd> attentes;
        std::vector<std::pair<Connexion *, int>> sources; // the connection and side of each entry
        for (;;) {
            int64_t echeance = std::numeric_limits<int64_t>::max();
            {
                std::lock_guard<std::mutex> garde(Verrou);
                // Tested on each pass; the destructor sets it, then wakes the thread.
                if (Fin)
                    return;
                const int64_t maintenant = MaintenantMs();
                for (Connexion &c : Connexions)
                    for (int sens = 0; sens < 2 && !c.Finie; ++sens)
                        Livrer(c, sens, maintenant, echeance);
                // Both ends passed on: the connection is over.
                for (Connexion &c : Connexions)
                    if (!c.Finie && c.Sens[0].FinTransmise && c.Sens[1].FinTransmise) {
                        ::close(c.Client);
                        ::close(c.Cible);
                        c.Client = c.Cible = -1;
                        c.Finie = true;
                        Dire("connection " + std::to_string(c.Numero) + " closed");
                    }
                // Done before the pointers in sources are rebuilt, so none refers to a removed
                // element.
                Connexions.remove_if([](const Connexion &c) { return c.Finie; });
                // Entries 0 and 1 are fixed and both vectors grow together, so the same index
                // names a descriptor and its connection.
                attentes.assign({{Reveil[0], POLLIN, 0}, {Ecoute, POLLIN, 0}});
                sources.assign(2, {nullptr, 0});
                for (Connexion &c : Connexions)
                    for (int cote = 0; cote < 2; ++cote) {
                        // A side is read until its end (errors are told after it too).
                        const Direction &lue = c.Sens[cote];
                        // After Finir, FinRecue and Coupee are set but FinSource is not, so the
                        // side is still read to drain it. After the sender's own end nothing is
                        // asked, or poll would return at once each time.
                        short evenements = lue.FinRecue && (!lue.Coupee || lue.FinSource) ? 0 : POLLIN;
                        // This side receives the other direction. A socket is nearly always
                        // writable, so asking without need would keep the loop spinning.
                        if (c.Sens[1 - cote].Bloquee)
                            evenements |= POLLOUT;
                        attentes.push_back({cote == 0 ? c.Client : c.Cible, evenements, 0});
                        sources.emplace_back(&c, cote);
                    }
                Compte.Ouvertes = Connexions.size();
            }
            const int64_t maintenant = MaintenantMs();
            // Sleep until the earliest delayed byte is due: at 1050 with one due at 1200, 150 ms.
            // A time already past gives 0.
            const int attente = echeance == std::numeric_limits<int64_t>::max()
                                    ? AttenteMaxMs
                                    : static_cast<int>(std::clamp<int64_t>(echeance - maintenant, 0, AttenteMaxMs));
            if (::poll(attentes.data(), attentes.size(), attente) < 0 && errno != EINTR)
                return;
            // Commands may have run during the sleep. They change marks and queues but remove no
            // connection, so the pointers in sources still hold.
            std::lock_guard<std::mutex> garde(Verrou);
            if (attentes[0].revents & POLLIN) {
                char vide[64];
                // The pipe does not block, so it is emptied in one go: several wakes cost one
                // pass.
                while (::read(Reveil[0], vide, sizeof vide) > 0) {
                }
            }
            // A connection taken here has no entry in attentes yet; it is polled from the next
            // pass.
            if (attentes[1].revents & POLLIN)
                Accepter();
            for (size_t i = 2; i < attentes.size(); ++i) {
                auto [c, cote] = sources[i];
                // Each connection has two entries. If the first one reset it, both descriptors are
                // closed and the second must be skipped.
                if (c->Finie || attentes[i].revents == 0)
                    continue;
                // poll tells of errors without being asked, so a reset is noticed even on a side
                // that is no longer read.
                if (attentes[i].revents & POLLERR) {
                    int code = 0;
                    socklen_t taille = sizeof code;
                    ::getsockopt(attentes[i].fd, SOL_SOCKET, SO_ERROR, &code, &taille);
                    // What it sent before its reset is dropped with the rest.
                    Rompre(*c, cote, code != 0 ? code : ECONNRESET);
                    continue;
                }
                const Direction &lue = c->Sens[cote];
                // The test of the entry's events is repeated because POLLHUP comes unasked, and
                // because Finir may have changed the flags during the sleep.
                if ((attentes[i].revents & (POLLIN | POLLHUP)) && (!lue.FinRecue || (lue.Coupee && !lue.FinSource)))
                    Lire(*c, cote);
            }
        }
    }
};

TRelaisTcp::TRelaisTcp() : interne_(std::make_unique<Interne>(*this)) {}

TRelaisTcp::~TRelaisTcp()
{
    {
        // The flag is set and the thread woken and joined before any descriptor is closed, as the
        // loop uses them until it returns.
        std::lock_guard<std::mutex> garde(interne_->Verrou);
        interne_->Fin = true;
    }
    // Without a pipe no thread was started, so there is nothing to wake.
    if (interne_->Reveil[1] >= 0)
        interne_->Reveiller();
    if (interne_->Fil.joinable())
        interne_->Fil.join();
    // The thread is gone, so the list is walked without the lock.
    for (Connexion &c : interne_->Connexions) {
        FermerParRemise(c.Client);
        FermerParRemise(c.Cible);
    }
    for (int s : {interne_->Ecoute, interne_->Reveil[0], interne_->Reveil[1]})
        if (s >= 0)
            ::close(s);
}

bool TRelaisTcp::Demarrer(const std::string &adresseCible, uint16_t portCible, uint16_t portEcoute, std::string *erreur)
{
    Interne &i = *interne_;
    const auto echec = [&](const std::string &texte) {
        if (erreur != nullptr)
            *erreur = texte;
        return false;
    };
    // Ecoute doubles as the sign that the relay was started.
    if (i.Ecoute >= 0)
        return echec("already started");
    i.Cible.sin_family = AF_INET;
    i.Cible.sin_port = htons(portCible);
    if (::inet_pton(AF_INET, adresseCible.c_str(), &i.Cible.sin_addr) != 1)
        return echec("the target is not a dotted IPv4 address: " + adresseCible);
    i.Ecoute = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    adresse.sin_port = htons(portEcoute);
    adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t taille = sizeof adresse;
    const int oui = 1;
    if (i.Ecoute >= 0)
        ::setsockopt(i.Ecoute, SOL_SOCKET, SO_REUSEADDR, &oui, sizeof oui);
    // getsockname writes the bound address back into adresse, which gives the real port when 0 was
    // asked.
    if (i.Ecoute < 0 || ::bind(i.Ecoute, reinterpret_cast<sockaddr *>(&adresse), taille) != 0 ||
        ::listen(i.Ecoute, SOMAXCONN) != 0 ||
        ::getsockname(i.Ecoute, reinterpret_cast<sockaddr *>(&adresse), &taille) != 0) {
        // Saved before close, which may change errno.
        const int code = errno;
        if (i.Ecoute >= 0)
            ::close(i.Ecoute);
        // Back to -1, so that Demarrer can be tried again, with another port for instance.
        i.Ecoute = -1;
        return echec("cannot listen on 127.0.0.1 port " + std::to_string(portEcoute) + ": " + TexteErreur(code));
    }
    i.PortEcoute = ntohs(adresse.sin_port);
    if (::pipe2(i.Reveil, O_CLOEXEC | O_NONBLOCK) != 0)
        return echec("no pipe: " + TexteErreur(errno));
    // Started last, once the socket, the port and the pipe are in place. The reference stays valid
    // because the destructor joins the thread first.
    i.Fil = std::thread([&i] { i.Boucle(); });
    return true;
}

// Read without the lock: it is written before the thread starts and not changed by it. It is 0
// until Demarrer listens.
uint16_t TRelaisTcp::Port() const { return interne_->PortEcoute; }

void TRelaisTcp::Retenir(SensRelais sens, uint32_t trames)
{
    Interne &i = *interne_;
    const int s = static_cast<int>(sens);
    {
        std::lock_guard<std::mutex> garde(i.Verrou);
        for (Connexion &c : i.Connexions) {
            Direction &d = c.Sens[s];
            // An active hold keeps its place; a request still waiting for its frame is replaced by
            // the new one.
            if (d.RetenuDepuis != SansRetenue)
                continue; // held already
            d.Demande = true;
            // Bytes already read, even if still queued, come before the threshold and are
            // delivered.
            d.Seuil = d.Recus;
            d.Restantes = trames;
            // Without frames no start will ever trigger the request, so the hold begins at the
            // next byte read, whatever `trames` says.
            if (d.SansTrames)
                d.Retenir(d.Recus);
        }
        i.Dire(std::string("hold ") + MotSensRelais(sens) + " from frame " + std::to_string(trames + 1) +
               " on (open connections: " + std::to_string(i.Connexions.size()) + ")");
    }
    // Woken after the lock is released, so that the thread does not wake just to wait for it.
    i.Reveiller();
}

void TRelaisTcp::Liberer(SensRelais sens)
{
    Interne &i = *interne_;
    const int s = static_cast<int>(sens);
    {
        std::lock_guard<std::mutex> garde(i.Verrou);
        uint64_t retenus = 0;
        for (Connexion &c : i.Connexions) {
            // Counted before the mark is cleared, since Retenus gives 0 without one.
            retenus += c.Sens[s].Retenus();
            c.Sens[s].RetenuDepuis = SansRetenue;
            // A request that has not begun yet is cancelled too.
            c.Sens[s].Demande = false;
        }
        i.Dire(std::string("release ") + MotSensRelais(sens) + ": " + std::to_string(retenus) + " bytes held delivered");
    }
    i.Reveiller();
}

void TRelaisTcp::Finir(SensRelais sens)
{
    Interne &i = *interne_;
    const int s = static_cast<int>(sens);
    {
        std::lock_guard<std::mutex> garde(i.Verrou);
        uint64_t jetes = 0;
        for (Connexion &c : i.Connexions) {
            Direction &d = c.Sens[s];
            // This includes a sender whose end still waits behind held bytes: those are kept.
            if (d.FinRecue)
                continue; // ended already
            // Both counts need the queue as it was, so they come before the clear.
            jetes += d.EnFile();
            i.Compte.Jetes[s] += d.EnFile();
            d.File.clear();
            d.RetenuDepuis = SansRetenue;
            d.Demande = false;
            // What its sender sends from now is dropped; the end goes out
            // with the next pass.
            d.FinRecue = true;
            d.Coupee = true;
        }
        i.Dire(std::string("end ") + MotSensRelais(sens) + ": " + std::to_string(jetes) +
               " bytes not delivered dropped (open connections: " + std::to_string(i.Connexions.size()) + ")");
    }
    i.Reveiller();
}

void TRelaisTcp::Retarder(SensRelais sens, int64_t ms)
{
    Interne &i = *interne_;
    {
        std::lock_guard<std::mutex> garde(i.Verrou);
        // A negative delay counts as 0. Livrer adds the delay to the arrival time on each pass, so
        // a change also applies to bytes already queued.
        i.Delai[static_cast<int>(sens)] = std::max<int64_t>(ms, 0);
    }
    i.Reveiller();
}

EtatRelais TRelaisTcp::Etat() const
{
    std::lock_guard<std::mutex> garde(interne_->Verrou);
    // A copy, so the caller's figures stay as they were at this moment.
    EtatRelais etat = interne_->Compte;
    for (int s = 0; s < 2; ++s) {
        etat.Retenus[s] = 0;
        for (const Connexion &c : interne_->Connexions)
            etat.Retenus[s] += c.Sens[s].Retenus();
    }
    return etat;
}

const char *MotSensRelais(SensRelais sens) { return sens == SensRelais::VersCible ? "up" : "down"; }

// On an unknown word `sens` is left as it was.
bool LireSensRelais(const std::string &mot, SensRelais &sens)
{
    if (mot == "up")
        sens = SensRelais::VersCible;
    else if (mot == "down")
        sens = SensRelais::VersClient;
    else
        return false;
    return true;
}

bool ExecuterCommandeRelais(TRelaisTcp &relais, const std::string &ligne, std::string *erreur)
{
    std::istringstream mots(ligne);
    std::string commande, direction, nombre, reste;
    // Missing words stay empty; a fourth one lands in `reste` only to be refused.
    mots >> commande >> direction >> nombre >> reste;
    const auto refus = [&](const std::string &texte) {
        if (erreur != nullptr)
            *erreur = texte + ": " + ligne;
        return false;
    };
    // Tested before the direction, so that a comment may hold any words.
    if (commande.empty() || commande[0] == '#')
        return true;
    SensRelais sens{};
    if (!LireSensRelais(direction, sens))
        return refus("a direction, up or down, expected");
    if (!reste.empty())
        return refus("too many words");
    uint64_t valeur = 0;
    if (!nombre.empty()) {
        // Nine digits at most, so 999999999 is the largest value: it fits a uint32_t, and stoull
        // cannot overflow and throw.
        if (nombre.find_first_not_of("0123456789") != std::string::npos || nombre.size() > 9)
            return refus("a number expected");
        valeur = std::stoull(nombre);
    }
    if (commande == "hold") {
        // Without a number `valeur` is 0, which holds from the next frame.
        relais.Retenir(sens, static_cast<uint32_t>(valeur));
    } else if (commande == "release" && nombre.empty()) {
        relais.Liberer(sens);
    } else if (commande == "delay" && !nombre.empty()) {
        relais.Retarder(sens, static_cast<int64_t>(valeur));
    } else if (commande == "end" && nombre.empty()) {
        relais.Finir(sens);
    } else {
        // Also reached by a known command with the wrong arguments, such as "release up 3" or
        // "delay up".
        return refus("not understood");
    }
    return true;
}
