/*
 * Joins the events of the loaded bases to the work that must follow them. The constructor binds
 * each event of FichiersKEL to a handler, which passes it on to a replaceable target, and installs
 * the program-wide hooks used by the table commands. A table change comes back through
 * MarquerBaseModifiee, while a load reaches ApresChargementBase. The destructor takes down the
 * program-wide hooks, since they capture this object.
 */
#include "app/EcnGlobale.h"

#include "base/KelAbsence.h"
#include "base/KelParametre.h"
#include "base/ToutesTables.h"
#include "link/EtatConnexion.h"
#include "link/NetClient.h"
#include "tables/KelCriteresSelectionListes.h"

TFicheGlobale *FicheGlobale = nullptr;

TFicheGlobale::TFicheGlobale()
{
    FichiersKEL.DefinirSurChargement([this](TFichier &f) { FichiersKELSurChargement(f); });
    FichiersKEL.DefinirSurModificationBase([this](TFichier &f) { FichiersKELSurModificationBase(f); });
    FichiersKEL.DefinirSurNomFichier([this](TFichier &f) { FichiersKELSurNomFichier(f); });
    FichiersKEL.SurAjouterBase = [this](uint32_t position) { FichiersKELSurAjouterBase(position); };
    FichiersKEL.SurEnleverBase = [this](uint32_t position) { FichiersKELSurEnleverBase(position); };
    CibleChargement = [this](TFichier &f) { ApresChargementBase(f); };
    CibleAjouterBase = ViderBlocBaseSurAjout;
    CibleEnleverBase = ViderBlocBaseSurRetrait;
    // After a base load: the week of the selections and the lists'
    // criteria, then the absence filters.
    ReinitialiserCriteresSelection = ::ReinitialiserCriteresSelection;
    InitialiserFiltresAbsence = ::InitialiserFiltresAbsence;
    DefinirMarqueBaseModifiee([this] { MarquerBaseModifiee(); });
    // Answers no only when base 0 is loaded and another base is current in the list: with
    // BaseCourante 0, index 1 gives false, index 0 gives true.
    CrochetsToutesTables.BaseMeneColonnes = [this] {
        return !FichiersKEL.EstCharge(0) || FichiersKEL.IndexCourant() == static_cast<int32_t>(BaseCourante);
    };
    FicheGlobale = this;
}

TFicheGlobale::~TFicheGlobale()
{
    DefinirMarqueBaseModifiee({});
    CrochetsToutesTables.BaseMeneColonnes = nullptr;
    // A module created later may have taken the reference, which must then stay.
    if (FicheGlobale == this)
        FicheGlobale = nullptr;
}

void TFicheGlobale::MarquerBaseModifiee()
{
    if (ModeConnexion == ModeConnexionConsultation || ModificationsViaServeur())
        return;
    FichiersKEL.FixerModifie(BaseCourante, true);
    FichierSauvegarde.DefinirModifie(true);
}

void TFicheGlobale::FichiersKELSurChargement(TFichier &sender)
{
    if (CibleChargement)
        CibleChargement(sender);
}

void TFicheGlobale::FichiersKELSurModificationBase(TFichier &sender)
{
    if (CibleModificationBase)
        CibleModificationBase(sender);
}

void TFicheGlobale::FichiersKELSurNomFichier(TFichier &sender)
{
    if (CibleNomFichier)
        CibleNomFichier(sender);
}

void TFicheGlobale::FichiersKELSurAjouterBase(uint32_t position)
{
    if (CibleAjouterBase)
        CibleAjouterBase(position);
}

void TFicheGlobale::FichiersKELSurEnleverBase(uint32_t position)
{
    if (CibleEnleverBase)
        CibleEnleverBase(position);
}

void TFicheGlobale::ApresChargementBase(TFichier &sender)
{
    // The event also comes when a base is unloaded, with Charge() false; nothing is rebuilt then,
    // nor during a merge.
    if (FusionBaseEnCours || !sender.Charge())
        return;
    CalerPremierJourSemaine();
    if (ReinitialiserCriteresSelection)
        ReinitialiserCriteresSelection();
    if (InitialiserFiltresAbsence)
        InitialiserFiltresAbsence();
}

void EffacerMarqueBaseModifiee()
{
    if (FicheGlobale == nullptr)
        return;
    FicheGlobale->FichiersKEL.FixerModifie(BaseCourante, false);
    FicheGlobale->FichierSauvegarde.DefinirModifie(false);
}
