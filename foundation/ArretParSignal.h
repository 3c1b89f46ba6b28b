// A stop asked by the system: SIGINT and SIGTERM call the given function
// on the main thread's event loop (never inside the signal handler), once
// per signal, so that a program ends its loop and shuts down in order
// (its destructors run, and under a sanitizer its leak check).
//
// Call it once, on the main thread, after the application object exists.
// Answers false when the signals could not be taken (they keep their
// default action then).
#pragma once

#include <functional>

bool ArreterSurSignal(std::function<void()> arret);
