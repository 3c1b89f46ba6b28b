/*
 * Turns SIGINT and SIGTERM into a function call on the Qt event loop. The handler writes a byte to
 * a socket pair, and a notifier on the other end reads it and calls the stop. The descriptors are
 * global because a signal handler receives no context.
 */
#include "foundation/ArretParSignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

namespace {

// The handler writes one byte a signal; the event loop reads it.
int TubeSignaux[2] = {-1, -1};
constexpr int CoteLecture = 0;
constexpr int CoteEcriture = 1;

void SurSignal(int)
{
    const char octet = 1;
    // write is async-signal-safe; calling the stop or Qt from here would not be.
    [[maybe_unused]] const ssize_t n = ::write(TubeSignaux[CoteEcriture], &octet, 1);
}

} // namespace

bool ArreterSurSignal(std::function<void()> arret)
{
    // An open pair means an earlier call already succeeded in creating it.
    if (TubeSignaux[CoteLecture] >= 0 || QCoreApplication::instance() == nullptr)
        return false;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, TubeSignaux) != 0)
        return false;
    auto *notification = new QSocketNotifier(TubeSignaux[CoteLecture], QSocketNotifier::Read,
                                             QCoreApplication::instance());
    QObject::connect(notification, &QSocketNotifier::activated, [arret = std::move(arret)] {
        char octet;
        // One byte per activation: the notifier fires again while others wait, so two signals give
        // two calls.
        [[maybe_unused]] const ssize_t n = ::read(TubeSignaux[CoteLecture], &octet, 1);
        arret();
    });
    struct sigaction action {};
    action.sa_handler = SurSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return sigaction(SIGINT, &action, nullptr) == 0 && sigaction(SIGTERM, &action, nullptr) == 0;
}
