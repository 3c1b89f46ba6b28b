// Feeds arbitrary bytes to the readers of what browsers send: the format A,
// B and C readers of the web ciphering, the posted-field decoder and the
// request-path decoder.
//
// Input: byte 0 chooses the reader (by its value modulo 6), the rest is the
// text given to it. Choices 3 to 5 also write the rest with the matching
// writer and require the reader to give it back, so that the fuzzer runs
// the readers' whole path and not only their first refusals.
#include "http/kit/ChampsFormulaire.h"
#include "http/kit/CryptageInternet.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

const char kCle[] = "cl\xe9 de session";

void Exiger(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille)
{
    if (taille == 0)
        return 0;
    const std::string texte(reinterpret_cast<const char *>(donnees) + 1, taille - 1);
    switch (donnees[0] % 6) {
    case 0:
        DechiffrerTexte(texte, kCle);
        VerifierTexteSigne(texte, kCle);
        DechiffrerTexteBase64(texte, kCle);
        break;
    case 1: {
        const auto champs = DecoderChampsFormulaire(texte);
        for (const ChampFormulaire &c : champs)
            Exiger(c.first.size() + c.second.size() <= texte.size());
        ValeurChamp(champs, "donnees");
        break;
    }
    case 2: {
        // A request path never holds a zero byte and is never longer than
        // what was sent (the decoding is done in place).
        const std::string chemin = DecoderChemin(texte);
        Exiger(chemin.find('\0') == std::string::npos);
        if (texte.find('\0') == std::string::npos)
            Exiger(chemin.size() <= texte.size());
        break;
    }
    case 3:
        if (!texte.empty())
            Exiger(DechiffrerTexte(ChiffrerTexte(texte, kCle), kCle) == texte);
        break;
    case 4:
        if (!texte.empty())
            Exiger(VerifierTexteSigne(SignerTexte(texte, kCle), kCle) == texte);
        break;
    default:
        if (!texte.empty())
            Exiger(DechiffrerTexteBase64(ChiffrerTexteBase64(texte, kCle), kCle) == texte);
        break;
    }
    return 0;
}
