/*
 * Reads and writes a base as one stream: a fixed-size name, a length-prefixed header, then the
 * table blocks. LireFluxBase consumes all three in that order, while writing is split, so
 * EcrireNomBaseFlux has to run before EcrireFluxBase for the result to be readable here. User
 * information travels as a separate length-prefixed block whose content is left to the hooks.
 * Reading works directly on the global state of the current base, with no rollback on failure.
 */
#include "base/FluxBase.h"

#include "base/EnTeteBase.h"
#include "base/KelParametre.h"
#include "base/SelectionBase.h"
#include "base/ToutesTables.h"
#include "foundation/Journal.h"
#include "foundation/Octets.h"
#include "foundation/TableInd.h"
#include "foundation/Traduc.h"
#include "link/NetFile.h"

std::string NomBaseFlux;
Crochet<void(TFlux &flux)> CrochetLireInfosUtilisateur{"CrochetLireInfosUtilisateur"};
Crochet<void(TFlux &flux)> CrochetEcrireInfosUtilisateur{"CrochetEcrireInfosUtilisateur"};
Crochet<void()> CrochetInfosUtilisateurVides{"CrochetInfosUtilisateurVides"};
Crochet<void(int32_t position, int32_t taille)> ProgressionFluxBase{"ProgressionFluxBase"};

namespace {

constexpr size_t TailleNomBase = 256;
constexpr int32_t DernierBloc = static_cast<int32_t>(NombreFichiersBase) - 1;

bool EcrireBloc(TFlux &destination, std::string_view bloc)
{
    // The length goes first, in four little-endian bytes: a 300-byte block starts with 2C 01 00
    // 00. An empty block still writes its four zero bytes.
    uint8_t longueur[4];
    EcrireU32LE(longueur, static_cast<uint32_t>(bloc.size()));
    return destination.Ecrire(longueur, 4) == 4 && destination.EcrireTout(bloc);
}

void Progression(uint32_t indexBloc)
{
    // The second argument is the last index, not the count: with 10 files, block 9 is reported as
    // 9 of 9.
    if (ProgressionFluxBase)
        ProgressionFluxBase(static_cast<int32_t>(indexBloc), DernierBloc);
}

ResultatLectureBase Incomplete()
{
    Journaliser(Traduire("FluxBaseIncomplet"));
    return ResultatLectureBase::Incomplete;
}

} // namespace

ResultatLectureBase LireFluxBase(TFlux &source, uint32_t *refus)
{
    // Cleared up front so that the early returns below leave the caller a zero, not a stale value.
    if (refus != nullptr)
        *refus = 0;
    // 1.
    ReinitialiserParametresBase();
    ViderIdentifiantsBase(IdentifiantsBase[BaseCourante]);
    ViderIdentifiantsBase(IdentifiantsBaseFichier[BaseCourante]);
    // 2.
    uint8_t nom[TailleNomBase];
    // A short read counts as a truncated stream; there is no second attempt for the remainder.
    if (source.Lire(nom, TailleNomBase) != static_cast<int64_t>(TailleNomBase))
        return Incomplete();
    NomBaseFlux = LecteurOctets(nom, TailleNomBase).ChaineCourte(255);
    // 3, 4.
    std::string entete;
    if (!LireChaineDeFlux(source, entete))
        return Incomplete();
    // The tables are still untouched here, so a rejected header leaves them as they were, although
    // the parameters, identifiers and NomBaseFlux have already changed.
    switch (LireEnTeteBase(std::string_view(entete))) {
    case ResultatEnTete::Incompatible:
        return ResultatLectureBase::Incompatible;
    case ResultatEnTete::Endommage:
        Journaliser(Traduire("FluxBaseEnTeteEndommage"));
        return ResultatLectureBase::Incomplete;
    case ResultatEnTete::Lu:
        break;
    }
    // 5, 6.
    ReinitialiserTablesBase0();
    DeclarerFichiersToutesTables();
    if (!LireBlocsTables(source, refus, Progression))
        return ResultatLectureBase::Incomplete;
    return ResultatLectureBase::Lue;
}

bool EcrireFluxBase(TFlux &destination)
{
    // The && stops before the tables if the header could not be written.
    return EcrireBloc(destination, EnTeteBaseEnOctets()) && EcrireBlocsTables(destination, Progression);
}

void EcrireNomBaseFlux(TFlux &destination, const std::string &nom)
{
    EcrivainOctets e;
    e.ChaineCourte(nom, 255);
    destination.EcrireTout(e.Octets());
}

bool LireFluxInfosUtilisateur(TFlux &source)
{
    std::string bloc;
    if (!LireChaineDeFlux(source, bloc))
        return false;
    // An empty block is valid and gets its own hook, so the reading hook never receives an empty
    // stream.
    if (bloc.empty()) {
        if (CrochetInfosUtilisateurVides)
            CrochetInfosUtilisateurVides();
        return true;
    }
    TFluxMemoire flux(std::move(bloc));
    if (CrochetLireInfosUtilisateur)
        CrochetLireInfosUtilisateur(flux);
    return true;
}

void EcrireFluxInfosUtilisateur(TFlux &destination)
{
    // Buffered in memory because the length must precede the content. Without a hook, an empty
    // block is written.
    TFluxMemoire flux;
    if (CrochetEcrireInfosUtilisateur)
        CrochetEcrireInfosUtilisateur(flux);
    EcrireBloc(destination, flux.Octets());
}

void PreparerBaseVide(bool avecTables)
{
    BaseCourante = 0;
    ParametresCourants() = TypeParametresBase{};
    OptionsBase = TypeOptionsBase{};
    ViderBlocInfosEnTete();
    ReinitialiserParametresBase();
    ViderIdentifiantsBase(IdentifiantsBase[0]);
    ViderIdentifiantsBase(IdentifiantsBaseFichier[0]);
    // When false, existing table contents and file declarations stay in place.
    if (avecTables) {
        ReinitialiserTablesBase0();
        DeclarerFichiersToutesTables();
    }
    // The parameters and options are those of a fresh base now.
    AvancerGenerationDonnees();
}
