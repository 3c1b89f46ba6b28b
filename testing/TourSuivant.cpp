/*
 * Queues the action and returns before running it; it needs a turning event loop.
 */
#include "testing/TourSuivant.h"

#include <QTimer>

void ExecuterAuTourSuivant(std::function<void()> action) { QTimer::singleShot(0, std::move(action)); }
