/*
 * Frees the loaded base, marks the services of the acting teacher and saves the base to the
 * server. FermerBase decides whether there is a base to free and leaves the freeing to
 * LibererBase, which lowers BaseChargee before the tables go.
 */
#include "app/KelFichier.h"

#include "app/EcnGlobale.h"
#include "app/EcnNetClient.h"
#include "base/KelParametre.h"
#include "base/KelService.h"
#include "base/ToutesTables.h"
#include "foundation/Journal.h"
#include "foundation/Traduc.h"
#include "foundation/Utilisateurs.h"
#include "link/NetClient.h"
#include "link/NetModif.h"
#include "tables/KelAutorisationProfesseur.h"
#include "tables/KelCriteresSelectionListes.h"
#include "widgets/Patience.h"

void LibererBase()
{
    BaseChargee = false;
    LibererToutesTablesBase0();
    LibererCriteresSelection();
    LibererLibellesHoraires();
}

void FermerBase()
{
    if (FicheGlobale != nullptr && FicheGlobale->FichiersKEL.EstCharge(BaseCourante)) {
        // The entry is removed last, as its flag is cleared through the same BaseCourante key.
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
    // Returning here leaves the existing service marks untouched.
    if (ProfesseurCourant <= 1 || EstAdministrateur(codeUtilisateur))
        return;
    MarquerServicesUtilisateur(ProfesseurCourant, ProfesseurCourantPrincipal,
                               DroitProfilProfesseur(ProfesseurCourant, false));
}

bool EnregistrerBaseSurServeur()
{
    bool enregistree = false;
    ExecuterAvecAttente(Traduire("KelFichierEnregistrementEnCours"), [&] {
        // Without a client nothing is sent and the save counts as failed. The result is read right
        // after the wait, so the treatment must have finished by then.
        enregistree = FicheNetClient != nullptr && FicheNetClient->Client.EnvoyerStream(StreamBase, DelaiAttenteRequete());
    });
    if (enregistree)
        EffacerMarqueBaseModifiee();
    else
        Journaliser(Traduire("KelFichierEnregistrementEchoue"));
    return enregistree;
}
