// The base stream as received from the main server: any bytes are read; a
// base that reads is written back, and the written stream read and written
// again gives the same bytes (the same tables).
#include "base/FluxBase.h"
#include "base/KelParametre.h"
#include "base/ToutesTables.h"
#include "foundation/Fichiers.h"
#include "foundation/Horloge.h"
#include "foundation/fuzz/DossierFuzz.h"
#include "link/NetFile.h"
#include "tables/UnitesTables.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::string Ecrire()
{
    TFluxMemoire flux;
    if (!EcrireFluxBase(flux))
        std::abort(); // a base that was read cannot be written
    return flux.Octets();
}

} // namespace

// The seed: an empty base, as the main server sends it.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    aide_fuzz::Dossier();
    aide_fuzz::Silence();
    InscrireUnitesTables();
    PreparerBaseVide();
    TFluxMemoire graine;
    EcrireNomBaseFlux(graine, "Coll\xE8ge des Tilleuls");
    if (!EcrireFluxBase(graine))
        std::abort();
    LibererToutesTablesBase0();
    LibererRegistreFichiers();
    aide_fuzz::GraineSiCorpusVide(*argc, *argv, "base-vide", graine.Octets());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille)
{
    static HorlogeManuelle horloge(45000.0);
    static GardeHorloge garde(&horloge);
    TFluxMemoire source(std::string(reinterpret_cast<const char *>(donnees), taille));
    if (LireFluxBase(source) == ResultatLectureBase::Lue) {
        const std::string premier = Ecrire();
        TFluxMemoire relu;
        EcrireNomBaseFlux(relu, NomBaseFlux);
        relu.Ecrire(premier.data(), static_cast<int64_t>(premier.size()));
        relu.Positionner(0);
        if (LireFluxBase(relu) != ResultatLectureBase::Lue)
            std::abort(); // the program's own stream does not read back
        if (Ecrire() != premier)
            std::abort(); // read and written again, the base changed
    }
    LibererToutesTablesBase0();
    LibererRegistreFichiers();
    return 0;
}
