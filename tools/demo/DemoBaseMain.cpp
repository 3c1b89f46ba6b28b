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
  --date YYYY-MM-DD
                  the day the base is made on: its school year, the news,
                  events and meals around it (default 2025-10-15)
  --category-pictures DIR
                  also write the pictures of the news categories, which
                  are not in the base, as DIR/N.jpg for the category whose
                  identifier is N (main-server-sim --category-pictures DIR)
  --help          this text
)";

// Reads a whole decimal number no greater than maximum. n is written only on success. A null
// texte, as when the option is the last argument, is refused like a malformed number.
bool LireNombre(const char *texte, uint64_t maximum, uint64_t &n)
{
    // strtoull itself skips leading spaces and takes a sign: "-1" would come back as
    // 18446744073709551615 and pass as a seed.
    if (texte == nullptr || *texte < '0' || *texte > '9')
        return false;
    char *fin = nullptr;
    // strtoull sets errno on overflow but never clears it. With a maximum of UINT64_MAX only errno
    // shows the overflow, since the value returned then equals the maximum.
    errno = 0;
    const unsigned long long v = std::strtoull(texte, &fin, 10);
    if (errno != 0 || *fin != '\0' || v > maximum)
        return false;
    n = v;
    return true;
}

// A day written YYYY-MM-DD, a real one of the years 1900 to 9999.
bool LireJour(const char *texte, TDateTime &date)
{
    int annee = 0, mois = 0, jour = 0;
    char fin = 0;
    // The %c must find nothing: "2025-1-15x" has ten characters too, but gives four conversions
    // instead of three and is refused.
    if (texte == nullptr || std::strlen(texte) != 10 || std::sscanf(texte, "%4d-%2d-%2d%c", &annee, &mois, &jour, &fin) != 3 ||
        annee < 1900 || mois < 1 || mois > 12 || jour < 1 || jour > 31)
        return false;
    // The test above lets 2025-02-31 through. The date is converted and read back, and refused
    // unless the same year, month and day return. date is already changed by then, which does no
    // harm as main exits on a refusal.
    date = EncoderDate(annee, mois, jour);
    int a = 0, m = 0, j = 0;
    DecoderDate(date, a, m, j);
    return a == annee && m == mois && j == jour;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    OptionsBaseDemo options;
    std::string sortie, images;
    TDateTime jour = 0;
    // valeur only looks ahead; i moves past it once the branch has accepted it. A missing or
    // malformed value makes its branch's condition false, so it ends in the last else and is
    // reported under the option's name.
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
        } else if (option == "--date" && LireJour(valeur, jour)) {
            // Noon, as the default day.
            options.Date = jour + 0.5;
            ++i;
        } else {
            std::fprintf(stderr, "demo-base: invalid option or value: %s\n%s", option.c_str(), Aide);
            return 2;
        }
    }
    // Also reached by --output with an empty value. Status 2 is for the command line, 1 for a file
    // that cannot be written.
    if (sortie.empty()) {
        std::fprintf(stderr, "demo-base: --output is required\n%s", Aide);
        return 2;
    }
    ChargerTraductions(true, false);
    ResumeBaseDemo resume;
    // The whole stream is built in memory before the file is touched.
    const std::string flux = FluxBaseDemo(options, &resume);
    if (!EcrireFichierSur(sortie, flux)) {
        std::fprintf(stderr, "demo-base: cannot write %s\n", sortie.c_str());
        return 1;
    }
    // The pictures are drawn from the categories the tables still hold.
    if (!images.empty() && !EcrireImagesCategories(images, ImagesCategoriesDemo())) {
        // The base file is already written at this point and stays in place.
        std::fprintf(stderr, "demo-base: cannot write the pictures into %s\n", images.c_str());
        return 1;
    }
    std::printf("%zu bytes, %u records\n", flux.size(), resume.Total);
    return 0;
}
