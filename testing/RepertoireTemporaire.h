// A fresh directory for one test, removed at the end; optionally made the
// application directory for the test's life (the previous one comes back).
#pragma once

#include "foundation/Utilitaires.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

class RepertoireTemporaire {
public:
    explicit RepertoireTemporaire(bool commeRepertoireApplication = false)
    {
        std::string modele = (std::filesystem::temp_directory_path() / "varento-XXXXXX").string();
        if (::mkdtemp(modele.data()) == nullptr)
            throw std::runtime_error("mkdtemp");
        chemin_ = modele + "/";
        if (commeRepertoireApplication) {
            ancien_ = RepertoireApplication();
            DefinirRepertoireApplication(chemin_);
        }
    }
    ~RepertoireTemporaire()
    {
        if (!ancien_.empty())
            DefinirRepertoireApplication(ancien_);
        std::error_code erreur;
        std::filesystem::remove_all(chemin_, erreur);
    }
    RepertoireTemporaire(const RepertoireTemporaire &) = delete;
    RepertoireTemporaire &operator=(const RepertoireTemporaire &) = delete;

    // The directory, ending with "/".
    const std::string &Chemin() const { return chemin_; }
    std::string operator/(const std::string &nom) const { return chemin_ + nom; }

private:
    std::string chemin_;
    std::string ancien_;
};
