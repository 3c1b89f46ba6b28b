// sonde-sanitiseurs: built in the sanitizer builds only (make asan, make
// tsan). It makes a fault of ours on purpose inside a handler that Qt's
// event loop calls, so that its frames lie under Qt's own; ctest runs it
// with the suppressions of testing/sanitizers and expects the sanitizer's
// report, which names our function with its file and line. A suppression
// that matched a Qt library anywhere in a stack would hide it.
//
//   sonde-sanitiseurs course   a QTimer handler and a thread of ours write
//                              one counter without a lock (ThreadSanitizer)
//   sonde-sanitiseurs fuite    a QTimer handler allocates a block and drops
//                              it (LeakSanitizer, at the end)
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <thread>

namespace {

constexpr int StatutUsage = 2;
constexpr size_t TailleBlocPerdu = 4321;

// Shared without a lock, on purpose.
int Compteur = 0;

[[gnu::noinline]] void EcrireDepuisLaBoucle() { Compteur = Compteur + 1; }

[[gnu::noinline]] void EcrireDepuisLeFil() { Compteur = Compteur + 2; }

[[gnu::noinline]] void PerdreUnBloc()
{
    char *bloc = new char[TailleBlocPerdu];
    std::memset(bloc, 1, TailleBlocPerdu);
    // The block is used, so that the allocation stays; its address is dropped.
    asm volatile("" : : "r"(bloc) : "memory");
}

int Course(QCoreApplication &application)
{
    std::thread fil(EcrireDepuisLeFil);
    QTimer::singleShot(0, [] {
        EcrireDepuisLaBoucle();
        QCoreApplication::exit(0);
    });
    const int statut = application.exec();
    fil.join();
    return statut;
}

int Fuite(QCoreApplication &application)
{
    QTimer::singleShot(0, [] {
        PerdreUnBloc();
        QCoreApplication::exit(0);
    });
    return application.exec();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const char *cas = argc == 2 ? argv[1] : "";
    if (std::strcmp(cas, "course") == 0)
        return Course(application);
    if (std::strcmp(cas, "fuite") == 0)
        return Fuite(application);
    std::fputs("usage: sonde-sanitiseurs course|fuite\n", stderr);
    return StatutUsage;
}
