/*
 * Sends each diagnostic line to a replaceable sink, or to standard error when none is installed.
 */
#include "foundation/Journal.h"

#include "foundation/Traduc.h"

#include <cstdio>
#include <mutex>

namespace {

std::mutex &Verrou()
{
    static std::mutex verrou;
    return verrou;
}

PuitsJournal &Puits()
{
    static PuitsJournal puits;
    return puits;
}

} // namespace

PuitsJournal DefinirPuitsJournal(PuitsJournal puits)
{
    std::lock_guard<std::mutex> garde(Verrou());
    PuitsJournal ancien = std::move(Puits());
    Puits() = std::move(puits);
    return ancien;
}

void Journaliser(std::string_view ligne)
{
    PuitsJournal puits;
    {
        // The sink is copied under the lock and called outside it, so a sink that itself calls
        // Journaliser does not block on the mutex.
        std::lock_guard<std::mutex> garde(Verrou());
        puits = Puits();
    }
    const std::string texte(ligne);
    if (puits) {
        puits(texte);
        return;
    }
    // Latin-1 to the terminal as UTF-8.
    std::fprintf(stderr, "%s\n", Latin1VersUtf8(texte).c_str());
}
