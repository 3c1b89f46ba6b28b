// TMultiFichier: an ordered list of TFichier, one per loaded base (position
// n describes the base of index n), that gives every file its three events
// and announces additions and removals by position.
#pragma once

#include "foundation/vclfichi.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

using TFichierEvent = std::function<void(uint32_t numeroBase)>;

// Result codes of TMultiFichier::Supprimer.
enum ResultatSuppressionFichier : int32_t {
    SuppressionFaite = 0,
    SuppressionSansEnsemble = 1,
    SuppressionHorsLimites = 2,
    SuppressionListeVide = 3,
};

class TMultiFichier {
public:
    TMultiFichier() = default;
    ~TMultiFichier();
    TMultiFichier(const TMultiFichier &) = delete;
    TMultiFichier &operator=(const TMultiFichier &) = delete;

    // Fired before a file is removed / after one is added, with its position.
    TFichierEvent SurEnleverBase;
    TFichierEvent SurAjouterBase;
    // Stored and given at once to every file already in the list.
    void DefinirSurChargement(TEvenementFichier evenement);
    void DefinirSurModificationBase(TEvenementFichier evenement);
    void DefinirSurNomFichier(TEvenementFichier evenement);
    const TEvenementFichier &SurChargement() const { return surChargement_; }
    const TEvenementFichier &SurModificationBase() const { return surModification_; }
    const TEvenementFichier &SurNomFichier() const { return surNom_; }

    // Appends a file carrying the three events; the current index becomes 0
    // when it was -1; SurAjouterBase follows.
    void AjouterFichier();
    // Nothing for a position not below the number of files.
    void FixerNomFichier(uint32_t position, std::string_view nom);
    void FixerModifie(uint32_t position, bool valeur);
    void FixerCharge(uint32_t position, bool valeur);
    // False out of range.
    bool EstCharge(uint32_t position) const;
    // SurEnleverBase, the file unloaded, the current index moved down when
    // the position was below it, the file freed.
    int32_t Supprimer(uint32_t position);
    int32_t IndexCourant() const { return indexCourant_; }
    // Makes a file current; nothing for a position not below the number of files.
    void DefinirIndexCourant(uint32_t position)
    {
        if (position < fichiers_.size())
            indexCourant_ = static_cast<int32_t>(position);
    }
    uint32_t NombreFichiers() const { return static_cast<uint32_t>(fichiers_.size()); }
    // nullptr out of range.
    TFichier *Fichier(uint32_t position);

private:
    int32_t indexCourant_ = -1;
    TEvenementFichier surChargement_, surModification_, surNom_;
    std::vector<std::unique_ptr<TFichier>> fichiers_;
};

// Supprimer on a set that may be missing (answers SuppressionSansEnsemble),
// and the current index of such a set (-1).
int32_t SupprimerFichier(TMultiFichier *ensemble, uint32_t position);
int32_t IndexCourantFichiers(const TMultiFichier *ensemble);
