#include "app/KelFichier.h"

#include "app/EcnGlobale.h"
#include "base/KelParametre.h"
#include "base/KelService.h"
#include "base/ToutesTables.h"
#include "foundation/Utilisateurs.h"
#include "link/NetModif.h"
#include "tables/KelAutorisationProfesseur.h"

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

void PreparerServicesProfesseur(std::string_view codeUtilisateur)
{
    if (ProfesseurCourant <= 1 || EstAdministrateur(codeUtilisateur))
        return;
    MarquerServicesUtilisateur(ProfesseurCourant, ProfesseurCourantPrincipal,
                               DroitProfilProfesseur(ProfesseurCourant, false));
}
