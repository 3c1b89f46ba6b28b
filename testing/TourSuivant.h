// Runs an action once the event loop of the calling thread turns, for test
// doubles that answer "later" (a zero-delay timer). Declared apart from Qt so
// that the test files of the tables compile without Qt headers.
#pragma once

#include <functional>

void ExecuterAuTourSuivant(std::function<void()> action);
