// demo-base: writes the demo school base as the simulated main server
// serves it (main-server-sim --base FILE).
#include "tools/DemoBase.h"
#include "tools/ImagesCategoriesSimulees.h"

#include "foundation/Fichiers.h"
#include "foundation/Traduc.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char *const Aide = R"(Usage: demo-base --output FILE [options]

Writes the demo school base: the stream of a whole base as the simulated main
server serves it once decompressed (main-server-sim --base FILE). The same
options always give the same bytes.

Options:
  --output FILE   where to write the base (required)
  --pupils N      pupils to enrol, with their parents and groups (default
                  60; about 25 a class, classes added as N grows)
  --seed N        seed of the random choices (default 1)
  --category-pictures DIR
                  also write the pictures of the news categories, which
                  are not in the base, as DIR/N.jpg for the category whose
                  identifier is N (main-server-sim --category-pictures DIR)
  --help          this text
)";

bool LireNombre(const char *texte, uint64_t maximum, uint64_t &n)
{
    if (texte == nullptr || *texte < '0' || *texte > '9')
        return false;
    char *fin = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(texte, &fin, 10);
    if (errno != 0 || *fin != '\0' || v > maximum)
        return false;
    n = v;
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    OptionsBaseDemo options;
    std::string sortie, images;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const char *valeur = i + 1 < argc ? argv[i + 1] : nullptr;
        uint64_t n = 0;
        if (option == "--help") {
            std::fputs(Aide, stdout);
            return 0;
        } else if (option == "--output" && valeur != nullptr) {
            sortie = valeur;
            ++i;
        } else if (option == "--category-pictures" && valeur != nullptr) {
            images = valeur;
            ++i;
        } else if (option == "--pupils" && LireNombre(valeur, 100000, n)) {
            options.Eleves = static_cast<uint32_t>(n);
            ++i;
        } else if (option == "--seed" && LireNombre(valeur, UINT64_MAX, n)) {
            options.Graine = n;
            ++i;
        } else {
            std::fprintf(stderr, "demo-base: invalid option or value: %s\n%s", option.c_str(), Aide);
            return 2;
        }
    }
    if (sortie.empty()) {
        std::fprintf(stderr, "demo-base: --output is required\n%s", Aide);
        return 2;
    }
    ChargerTraductions(true, false);
    ResumeBaseDemo resume;
    const std::string flux = FluxBaseDemo(options, &resume);
    if (!EcrireFichierSur(sortie, flux)) {
        std::fprintf(stderr, "demo-base: cannot write %s\n", sortie.c_str());
        return 1;
    }
    // The pictures are drawn from the categories the tables still hold.
    if (!images.empty() && !EcrireImagesCategories(images, ImagesCategoriesDemo())) {
        std::fprintf(stderr, "demo-base: cannot write the pictures into %s\n", images.c_str());
        return 1;
    }
    std::printf("%zu bytes, %u records\n", flux.size(), resume.Total);
    return 0;
}
