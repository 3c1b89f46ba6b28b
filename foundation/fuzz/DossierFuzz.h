// A fresh temporary folder for one fuzz target, made the program directory,
// and the outputs that a fuzz target silences (message boxes, journal,
// program stops).
#pragma once

#include "foundation/Journal.h"
#include "foundation/Messages.h"
#include "foundation/Utilitaires.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace aide_fuzz {

// The folder (ending with "/"), created at the first call, in memory when
// the system offers it (the files are written and synced at every input),
// and made the program directory; removed at the end of the process.
inline const std::string &Dossier()
{
    // Never freed: the removal at exit still reads it.
    static const std::string *dossier = [] {
        std::error_code erreur;
        const std::filesystem::path racine =
            std::filesystem::is_directory("/dev/shm", erreur) ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string modele = (racine / "varento-fuzz-XXXXXX").string();
        if (::mkdtemp(modele.data()) == nullptr)
            std::abort();
        auto *chemin = new std::string(modele + "/");
        DefinirRepertoireApplication(*chemin);
        std::atexit([] {
            std::error_code e;
            std::filesystem::remove_all(Dossier(), e);
        });
        return chemin;
    }();
    return *dossier;
}

// No message box, no journal line, no stop of the program.
inline void Silence()
{
    DefinirPuitsMessages([](const DemandeMessage &d) { return ResultatParDefaut(d.Boutons); });
    DefinirPuitsJournal([](const std::string &) {});
    DefinirFonctionArret([](int) {});
}

// Writes a seed input into the target's corpus folder (the first folder on
// its command line) when that folder holds nothing yet.
inline void GraineSiCorpusVide(int argc, char **argv, const std::string &nom, const std::string &octets)
{
    for (int i = 1; i < argc; ++i) {
        std::error_code erreur;
        if (argv[i][0] == '-' || !std::filesystem::is_directory(argv[i], erreur))
            continue;
        if (std::filesystem::directory_iterator(argv[i], erreur) == std::filesystem::directory_iterator()) {
            std::ofstream graine(std::filesystem::path(argv[i]) / nom, std::ios::binary);
            graine.write(octets.data(), static_cast<std::streamsize>(octets.size()));
        }
        return;
    }
}

} // namespace aide_fuzz
