// Feeds arbitrary bytes to the reader of the news-pictures stream that the
// main server sends (category number, picture size, picture bytes, once
// per category).
//
// Input: byte 0 is the number of categories the base holds, the rest is
// the stream. Every picture taken must lie wholly within the stream: the
// pictures and their heads never add up to more bytes than were given,
// and no picture is empty.
#include "foundation/Fichiers.h"
#include "foundation/Journal.h"
#include "tables/KelInternetCategorie.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr size_t TeteEntree = 12; // category (4) + size (8)

void Exiger(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille)
{
    static const PuitsJournal silence = DefinirPuitsJournal([](const std::string &) {});
    (void)silence;
    if (taille == 0)
        return 0;
    const uint32_t categories = donnees[0];
    TFluxMemoire flux(std::string(reinterpret_cast<const char *>(donnees) + 1, taille - 1));
    const ImagesInternetCategorie images = LireImagesInternetCategorie(flux, categories);
    Exiger(images.Images.size() <= categories);
    size_t lus = 0;
    for (const ImageInternetCategorie &image : images.Images) {
        Exiger(!image.Image.empty());
        lus += TeteEntree + image.Image.size();
    }
    Exiger(lus <= taille - 1);
    return 0;
}
