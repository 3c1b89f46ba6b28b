#include "foundation/ArretParSignal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <csignal>

namespace {

constexpr int AttenteMs = 5000;

// SIGTERM and SIGINT no longer end the process: each calls the stop once,
// later, from the event loop (where a program may end its loop in order).
TEST(ArretParSignal, EachSignalCallsTheStopOnceFromTheEventLoop)
{
    struct sigaction terme {}, interruption {};
    ASSERT_EQ(sigaction(SIGTERM, nullptr, &terme), 0);
    ASSERT_EQ(sigaction(SIGINT, nullptr, &interruption), 0);
    static int arrets = 0;
    ASSERT_TRUE(ArreterSurSignal([] { ++arrets; }));

    ASSERT_EQ(std::raise(SIGTERM), 0);
    ASSERT_EQ(std::raise(SIGINT), 0);
    EXPECT_EQ(arrets, 0) << "nothing runs inside the signal handler";
    QElapsedTimer chrono;
    chrono.start();
    while (arrets < 2 && chrono.elapsed() < AttenteMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(arrets, 2);

    sigaction(SIGTERM, &terme, nullptr);
    sigaction(SIGINT, &interruption, nullptr);
}

} // namespace
