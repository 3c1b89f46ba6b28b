/*
 * Finishes connections whose answer has been sent: it ends the sending side, then reads and
 * discards what the peer still sends until the peer closes or a time limit passes. Closing at once
 * with unread data could reset the connection and lose the answer. Confier hands sockets over from
 * the callers' threads, and a single thread in Lire drains them through epoll. One mutex guards
 * the sockets, the counts per address and the end flag, and an eventfd wakes the thread when these
 * change.
 */
#include "http/door/FermetureEnDeuxTemps.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace {

constexpr int EvenementsParTour = 64;
// What one wake reads of a socket at most, so that one fast sender does not
// hold the others (the rest is read at the next wake).
constexpr int LecturesParReveil = 16;
constexpr size_t TailleLecture = 16384;

} // namespace

TFermetureEnDeuxTemps::TFermetureEnDeuxTemps(Limites limites) : limites_(limites)
{
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    reveil_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.fd = reveil_;
    // On failure epoll_ stays at -1 and no thread starts; Confier then closes whatever it is
    // given.
    if (epoll_ < 0 || reveil_ < 0 || ::epoll_ctl(epoll_, EPOLL_CTL_ADD, reveil_, &e) != 0) {
        if (epoll_ >= 0)
            ::close(epoll_);
        epoll_ = -1;
        return;
    }
    fil_ = std::thread([this] { Lire(); });
}

// The thread may be waiting without a time limit, so it is woken after fin_ is set. It must be
// joined before the descriptors it uses are closed.
TFermetureEnDeuxTemps::~TFermetureEnDeuxTemps()
{
    {
        std::lock_guard<std::mutex> garde(verrou_);
        fin_ = true;
    }
    const uint64_t un = 1;
    if (reveil_ >= 0) {
        [[maybe_unused]] const ssize_t n = ::write(reveil_, &un, sizeof un);
    }
    if (fil_.joinable())
        fil_.join();
    for (const auto &[fd, socket] : sockets_)
        ::close(fd);
    if (epoll_ >= 0)
        ::close(epoll_);
    if (reveil_ >= 0)
        ::close(reveil_);
}

// Takes ownership of a valid descriptor whatever the result: on false it is already closed, and
// the caller must not use it again.
bool TFermetureEnDeuxTemps::Confier(int fd, const std::string &adresse, size_t partAdresse)
{
    if (fd < 0)
        return false;
    // The answer is sent: the end of the stream follows it.
    ::shutdown(fd, SHUT_WR);
    {
        std::lock_guard<std::mutex> garde(verrou_);
        epoll_event e{};
        e.events = EPOLLIN | EPOLLRDHUP;
        e.data.fd = fd;
        const auto tenues = parAdresse_.find(adresse);
        const size_t deLAdresse = tenues == parAdresse_.end() ? 0 : tenues->second;
        // An address at its own share is refused without taking a place from others. The count
        // passed on includes the new socket, hence the + 1.
        if (!fin_ && epoll_ >= 0 && deLAdresse < partAdresse && sockets_.size() >= limites_.PlacesMax) {
            // Every place held: the oldest of the address that holds the most gives its own.
            if (const int prise = PlaceAPrendre(deLAdresse + 1, partAdresse); prise >= 0)
                Fermer(prise);
        }
        // The number of places is tested again because PlaceAPrendre may have found none to take.
        if (!fin_ && epoll_ >= 0 && sockets_.size() < limites_.PlacesMax && deLAdresse < partAdresse &&
            ::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &e) == 0) {
            const Horloge::time_point maintenant = Horloge::now();
            // Both times start equal. Derniere moves with each successful read while Donnee stays
            // fixed, so the total duration remains bounded.
            sockets_[fd] = {maintenant, maintenant, adresse, std::max<size_t>(partAdresse, 1)};
            ++parAdresse_[adresse];
        } else {
            ::close(fd);
            return false;
        }
    }
    // Its deadline may come before the one the thread waits for.
    const uint64_t un = 1;
    [[maybe_unused]] const ssize_t n = ::write(reveil_, &un, sizeof un);
    return true;
}

size_t TFermetureEnDeuxTemps::EnCours() const
{
    std::lock_guard<std::mutex> garde(verrou_);
    return sockets_.size();
}

// True means the connection is still open: either nothing is left to read, or the 16 turns are
// used up, at most 16 x 16384 = 262144 bytes. End of stream or a real error gives false.
bool TFermetureEnDeuxTemps::Vider(int fd)
{
    char tampon[TailleLecture];
    for (int i = 0; i < LecturesParReveil; ++i) {
        const ssize_t n = ::recv(fd, tampon, sizeof tampon, MSG_DONTWAIT);
        if (n > 0)
            continue;
        if (n < 0 && errno == EINTR)
            continue;
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    return true;
}

// Called with the lock held; -1 means that no socket should give way.
int TFermetureEnDeuxTemps::PlaceAPrendre(size_t tenues, size_t part) const
{
    PlaceLaPlusChargee<int, Horloge::time_point> choix(tenues, part);
    for (const auto &[fd, socket] : sockets_) {
        const auto it = parAdresse_.find(socket.Adresse);
        choix.Proposer(fd, it == parAdresse_.end() ? 0 : it->second, socket.Part, socket.Donnee);
    }
    return choix.Choisie().value_or(-1);
}

// The lock must be held. The address count is lowered before the entry holding the address is
// erased, and a count reaching 0 is removed so that parAdresse_ does not grow with past clients.
void TFermetureEnDeuxTemps::Fermer(int fd)
{
    ::epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
    ::close(fd);
    const auto it = sockets_.find(fd);
    if (it == sockets_.end())
        return;
    const auto tenues = parAdresse_.find(it->second.Adresse);
    if (tenues != parAdresse_.end() && --tenues->second == 0)
        parAdresse_.erase(tenues);
    sockets_.erase(it);
}

void TFermetureEnDeuxTemps::Lire()
{
    epoll_event evenements[EvenementsParTour];
    for (;;) {
        int attenteMs = -1;
        {
            std::lock_guard<std::mutex> garde(verrou_);
            if (fin_)
                return;
            const Horloge::time_point maintenant = Horloge::now();
            for (const auto &[fd, socket] : sockets_) {
                // The nearer limit wins: a peer that keeps sending renews its silence limit but
                // still ends at DureeMax.
                const Horloge::time_point echeance =
                    std::min(socket.Derniere + limites_.SilenceMax, socket.Donnee + limites_.DureeMax);
                // Rounded up: 0.4 ms left gives a wait of 1 ms, where truncation would give 0 and
                // make the loop spin until the deadline.
                const auto reste = std::chrono::ceil<std::chrono::milliseconds>(echeance - maintenant).count();
                const int ms = static_cast<int>(std::max<int64_t>(0, reste));
                attenteMs = attenteMs < 0 ? ms : std::min(attenteMs, ms);
            }
        }
        // The wait runs without the lock, so Confier can add sockets meanwhile. With no socket
        // held it has no time limit, and only an event ends it.
        const int n = ::epoll_wait(epoll_, evenements, EvenementsParTour, attenteMs);
        std::lock_guard<std::mutex> garde(verrou_);
        if (fin_)
            return;
        const Horloge::time_point maintenant = Horloge::now();
        for (int i = 0; i < n; ++i) {
            const int fd = evenements[i].data.fd;
            if (fd == reveil_) {
                uint64_t compte = 0;
                [[maybe_unused]] const ssize_t lu = ::read(reveil_, &compte, sizeof compte);
                continue;
            }
            const auto it = sockets_.find(fd);
            // Confier may have closed this socket to free its place after the event was collected
            // but before the lock was taken.
            if (it == sockets_.end())
                continue;
            if (Vider(fd))
                it->second.Derniere = maintenant;
            else
                Fermer(fd);
        }
        for (auto it = sockets_.begin(); it != sockets_.end();) {
            const int fd = it->first;
            const bool echu = maintenant >= it->second.Derniere + limites_.SilenceMax ||
                              maintenant >= it->second.Donnee + limites_.DureeMax;
            // The iterator moves on first, because Fermer erases the entry it was pointing at.
            ++it;
            if (echu)
                Fermer(fd);
        }
    }
}
