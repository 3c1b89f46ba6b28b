// "orvelle.ini" as found on disk: any bytes are read, a value written is
// read back, and nothing that was read is lost by the rewrite.
#include "foundation/Fichiers.h"
#include "foundation/Registre.h"
#include "foundation/fuzz/DossierFuzz.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille)
{
    static const bool pret = (aide_fuzz::Dossier(), aide_fuzz::Silence(), true);
    (void)pret;
    const std::string dossier = aide_fuzz::Dossier();
    const std::string chemin = dossier + "orvelle.ini";
    std::error_code erreur;
    for (const auto &e : std::filesystem::directory_iterator(dossier, erreur))
        std::filesystem::remove(e.path(), erreur);
    const std::string octets(reinterpret_cast<const char *>(donnees), taille);
    if (!EcrireFichierSur(chemin, octets))
        std::abort();

    std::string avant;
    {
        TRegistre registre(chemin);
        registre.LireChaineRegistre("Software\\Orvelle\\A", "Nom", avant);
        if (!registre.EcrireChaineRegistre("Software\\Orvelle\\B", "Valeur", "v=1 [x]"))
            std::abort();
    }
    TRegistre relu(chemin);
    std::string valeur;
    relu.LireChaineRegistre("Software\\Orvelle\\B", "Valeur", valeur);
    if (valeur != "v=1 [x]")
        std::abort(); // the value written does not read back
    relu.LireChaineRegistre("Software\\Orvelle\\A", "Nom", valeur);
    if (valeur != avant)
        std::abort(); // another value changed
    return 0;
}
