/*
 * Writes a map of pictures to a folder, one file for each identifier, and reads such a folder back
 * into a map. Both directions share one extension, and the reader turns each file name back into a
 * number under strict rules, taking 0 as the sign of a bad name. Reading fills a local map and
 * hands it over only at the end, so a failure leaves the caller's map alone.
 */
#include "tools/ImagesCategoriesSimulees.h"

#include "foundation/Fichiers.h"

#include <filesystem>
#include <system_error>

namespace {

constexpr std::string_view ExtensionImageCategorie = ".jpg";

// The identifier a file name gives, 0 when it is not N.jpg.
uint32_t IdentifiantDuNom(const std::string &nom)
{
    if (nom.size() <= ExtensionImageCategorie.size() || !nom.ends_with(ExtensionImageCategorie))
        return 0;
    const std::string chiffres = nom.substr(0, nom.size() - ExtensionImageCategorie.size());
    // Ten digits are enough for 4294967295 and cannot overflow the 64-bit sum; refusing a leading
    // zero keeps 01.jpg from meaning the same as 1.jpg.
    if (chiffres.size() > 10 || chiffres[0] == '0')
        return 0;
    uint64_t n = 0;
    for (const char c : chiffres) {
        if (c < '0' || c > '9')
            return 0;
        n = n * 10 + static_cast<uint64_t>(c - '0');
    }
    // 4294967296 also has ten digits, so it passes the length test and is turned into 0 here.
    return n <= UINT32_MAX ? static_cast<uint32_t>(n) : 0;
}

bool Echec(std::string *erreur, const std::string &texte)
{
    if (erreur != nullptr)
        *erreur = texte;
    return false;
}

} // namespace

bool EcrireImagesCategories(const std::string &dossier, const std::map<uint32_t, std::string> &images)
{
    if (!CreerArborescence(dossier))
        return false;
    for (const auto &[identifiant, octets] : images)
        if (!EcrireFichierSur(ConstruireCheminComplet(dossier, std::to_string(identifiant) + std::string(ExtensionImageCategorie)),
                              octets))
            return false;
    return true;
}

bool LireImagesCategories(const std::string &dossier, std::map<uint32_t, std::string> &images, std::string *erreur)
{
    std::error_code ec;
    std::filesystem::directory_iterator it(dossier, ec), fin;
    if (ec)
        return Echec(erreur, "cannot read the folder " + dossier);
    std::map<uint32_t, std::string> lues;
    size_t total = 0;
    for (; it != fin; it.increment(ec)) {
        const std::string nom = it->path().filename().string();
        const uint32_t identifiant = IdentifiantDuNom(nom);
        if (identifiant == 0)
            return Echec(erreur, dossier + ": " + nom + " is not named N.jpg (N a category identifier)");
        std::string octets;
        if (!it->is_regular_file(ec) || !LireFichier(it->path().string(), octets))
            return Echec(erreur, "cannot read " + it->path().string());
        total += octets.size();
        // Tested after each file, so reading stops at the first one that goes over; exactly 8 MiB
        // is accepted.
        if (total > TailleMaximaleImagesCategories)
            return Echec(erreur, dossier + ": the pictures together are larger than 8 MiB");
        lues[identifiant] = std::move(octets);
    }
    // A failed increment makes the iterator equal to the end, so the loop stops as if the folder
    // were finished; only ec tells the two apart.
    if (ec)
        return Echec(erreur, "cannot read the folder " + dossier);
    images = std::move(lues);
    return true;
}
