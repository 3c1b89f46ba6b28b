// The diagnostic journal: one line per fault that the program drops without
// a message box (a refused modification order, a record a table refused).
//
// The program installs a sink that writes its journal files; tests install
// one that records; without any, lines go to standard error. Lines are
// Latin-1 and never hold a password, a key or a payload.
#pragma once

#include <functional>
#include <string>
#include <string_view>

using PuitsJournal = std::function<void(const std::string &ligne)>;

// Installs a sink (an empty function restores standard error) and answers the previous one.
PuitsJournal DefinirPuitsJournal(PuitsJournal puits);
// Writes one line through the sink.
void Journaliser(std::string_view ligne);
