// Shared main of every test binary: an application object exists before the
// first test, so that widgets and event loops work; without a display the
// tests run on Qt's offscreen platform.
//
// Each test starts with the application's exit request cleared: once
// QCoreApplication::exit has been called (a test that closes the main
// window, or ends a loop of the application's own), every later
// QEventLoop::exec of the thread returns at once until QCoreApplication::exec
// runs again, and every synchronous request of a later test would fail
// without having waited. Running the application's loop for one turn clears
// that state (and delivers an exit a test left queued).
#include <QApplication>
#include <QTimer>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

class DemandeSortieEffacee : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override
    {
        // An exit the previous test left queued may end this loop first:
        // the loop runs again until this exit has come, so that none is
        // left to end a loop of the test.
        bool venue = false;
        QTimer::singleShot(0, [&venue] {
            venue = true;
            QCoreApplication::exit(0);
        });
        while (!venue)
            QCoreApplication::exec();
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new DemandeSortieEffacee);
    return RUN_ALL_TESTS();
}
