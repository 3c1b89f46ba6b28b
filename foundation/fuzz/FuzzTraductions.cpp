// The translation file as found on disk: any bytes, with and without the
// program's demands (header line and keys).
#include "foundation/Fichiers.h"
#include "foundation/Traduc.h"
#include "foundation/fuzz/DossierFuzz.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille)
{
    static const bool pret = (aide_fuzz::Dossier(), aide_fuzz::Silence(), true);
    (void)pret;
    if (taille == 0)
        return 0;
    // Byte 0: with the demands (bit 0); the rest is the file.
    const std::string octets(reinterpret_cast<const char *>(donnees) + 1, taille - 1);
    if (!EcrireFichierSur(CheminFichierTraductions(), octets))
        std::abort();
    if (donnees[0] & 1)
        ExigerTraductions({"Cle", "R\xC3\xA9sum\xC3\xA9"});
    const bool charge = ChargerTraductions(true, false);
    const std::string texte = Traduire("Cle", 2, 3);
    if (charge && texte.size() < 5)
        std::abort(); // the blanks are always there once loaded
    if ((donnees[0] & 1) && charge && (!CleTraductionPresente("Cle") || !CleTraductionPresente("R\xE9sum\xE9")))
        std::abort(); // a file was taken without a demanded key
    LibererTraductions();
    return 0;
}
