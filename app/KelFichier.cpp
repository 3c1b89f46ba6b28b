#include "app/KelFichier.h"

#include "app/EcnGlobale.h"
#include "base/KelParametre.h"
#include "base/ToutesTables.h"
#include "link/NetModif.h"

void LibererBase()
{
    BaseChargee = false;
    LibererToutesTablesBase0();
    LibererLibellesHoraires();
}

void FermerBase()
{
    if (FicheGlobale != nullptr && FicheGlobale->FichiersKEL.EstCharge(BaseCourante)) {
        FicheGlobale->FichiersKEL.FixerCharge(BaseCourante, false);
        LibererBase();
        FicheGlobale->FichiersKEL.Supprimer(BaseCourante);
        return;
    }
    if (BaseChargee)
        LibererBase();
}
