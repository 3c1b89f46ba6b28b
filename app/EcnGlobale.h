// The global data module: the program-wide description of the loaded bases
// (position n of FichiersKEL describes the base of index n: its name, its
// loaded and modified flags) and the mark that a base holds changes not yet
// saved on the main server. Created once at start-up, never shown.
#pragma once

#include "foundation/Crochets.h"
#include "foundation/VclXFile.h"
#include "foundation/vclfichi.h"

#include <functional>

class TFicheGlobale {
public:
    // FormCreate: the events of FichiersKEL lead to their targets, and the
    // modified-base mark of every table command leads here.
    TFicheGlobale();
    // FormDestroy: the mark and the program-wide reference are removed.
    ~TFicheGlobale();
    TFicheGlobale(const TFicheGlobale &) = delete;
    TFicheGlobale &operator=(const TFicheGlobale &) = delete;

    TMultiFichier FichiersKEL;
    TFichier FichierSauvegarde;

    // Unless the connection is in consultation or changes go through the
    // main server: the current base and the save file are marked modified.
    void MarquerBaseModifiee();

    // Published handlers of FichiersKEL: each forwards to its target when set.
    void FichiersKELSurChargement(TFichier &sender);
    void FichiersKELSurModificationBase(TFichier &sender);
    void FichiersKELSurNomFichier(TFichier &sender);
    void FichiersKELSurAjouterBase(uint32_t position);
    void FichiersKELSurEnleverBase(uint32_t position);

    // Targets (set at creation: load -> ApresChargementBase, base added ->
    // ViderBlocBaseSurAjout, base removed -> ViderBlocBaseSurRetrait).
    Crochet<void(TFichier &)> CibleChargement{"TFicheGlobale.CibleChargement"};
    Crochet<void(TFichier &)> CibleModificationBase{"TFicheGlobale.CibleModificationBase"};
    Crochet<void(TFichier &)> CibleNomFichier{"TFicheGlobale.CibleNomFichier"};
    Crochet<void(uint32_t)> CibleAjouterBase{"TFicheGlobale.CibleAjouterBase"};
    Crochet<void(uint32_t)> CibleEnleverBase{"TFicheGlobale.CibleEnleverBase"};

    // After a base is loaded: the reference date moved back to the first
    // weekday, then the selection sets and the absence filters rebuilt by
    // their units (each skipped while unset).
    void ApresChargementBase(TFichier &sender);
    Crochet<void()> ReinitialiserCriteresSelection{"TFicheGlobale.ReinitialiserCriteresSelection"};
    Crochet<void()> InitialiserFiltresAbsence{"TFicheGlobale.InitialiserFiltresAbsence"};
};

// The module while it exists, nil otherwise.
extern TFicheGlobale *FicheGlobale;

// Both flags cleared, whatever they were (after a save on the main server).
void EffacerMarqueBaseModifiee();
