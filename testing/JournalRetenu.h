// A test that reads the program's journal: the lines journalled while it
// lives are kept (and not written where the journal went before), and the
// sink before it is put back at the end of its scope.
#pragma once

#include "foundation/Journal.h"

#include <string>
#include <string_view>
#include <vector>

class JournalRetenu {
public:
    JournalRetenu() : avant_(DefinirPuitsJournal([this](const std::string &l) { Lignes.push_back(l); })) {}
    ~JournalRetenu() { DefinirPuitsJournal(avant_); }
    JournalRetenu(const JournalRetenu &) = delete;
    JournalRetenu &operator=(const JournalRetenu &) = delete;

    // The lines that hold this text.
    size_t Nombre(std::string_view texte) const
    {
        size_t n = 0;
        for (const std::string &l : Lignes)
            n += l.find(texte) != std::string::npos ? 1 : 0;
        return n;
    }
    std::string Tout() const
    {
        std::string tout;
        for (const std::string &l : Lignes)
            tout += l + "\n";
        return tout;
    }

    std::vector<std::string> Lignes;

private:
    PuitsJournal avant_;
};
