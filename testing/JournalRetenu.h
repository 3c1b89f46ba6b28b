// A test that reads the program's journal: the lines journalled while it
// lives are kept (and not written where the journal went before), and the
// sink before it is put back at the end of its scope. Lines may come from
// the service's threads: Nombre and Tout read them under the lock that
// keeps them; Lignes is for the test's thread once no other writes.
#pragma once

#include "foundation/Journal.h"

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class JournalRetenu {
public:
    JournalRetenu()
        : avant_(DefinirPuitsJournal([this](const std::string &l) {
              std::lock_guard<std::mutex> garde(verrou_);
              Lignes.push_back(l);
          }))
    {
    }
    ~JournalRetenu() { DefinirPuitsJournal(avant_); }
    JournalRetenu(const JournalRetenu &) = delete;
    JournalRetenu &operator=(const JournalRetenu &) = delete;

    // The lines that hold this text.
    size_t Nombre(std::string_view texte) const
    {
        std::lock_guard<std::mutex> garde(verrou_);
        size_t n = 0;
        for (const std::string &l : Lignes)
            n += l.find(texte) != std::string::npos ? 1 : 0;
        return n;
    }
    std::string Tout() const
    {
        std::lock_guard<std::mutex> garde(verrou_);
        std::string tout;
        for (const std::string &l : Lignes)
            tout += l + "\n";
        return tout;
    }

    std::vector<std::string> Lignes;

private:
    mutable std::mutex verrou_;
    PuitsJournal avant_;
};
