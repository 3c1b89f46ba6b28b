/*
 * Keeps the list's files, their events and the current index in step. The set holds a copy of each
 * event, so that files added later receive the same ones as those already present. Additions are
 * announced once the file is in the list, removals while it is still there, so a handler can reach
 * the file by its position in both cases.
 */
#include "foundation/VclXFile.h"

TMultiFichier::~TMultiFichier()
{
    // From the first file to the last, then the list.
    for (std::unique_ptr<TFichier> &fichier : fichiers_)
        fichier.reset();
    fichiers_.clear();
}

void TMultiFichier::DefinirSurChargement(TEvenementFichier evenement)
{
    surChargement_ = std::move(evenement);
    for (auto &fichier : fichiers_)
        fichier->OnCharge = surChargement_;
}

void TMultiFichier::DefinirSurModificationBase(TEvenementFichier evenement)
{
    surModification_ = std::move(evenement);
    for (auto &fichier : fichiers_)
        fichier->OnModifie = surModification_;
}

void TMultiFichier::DefinirSurNomFichier(TEvenementFichier evenement)
{
    surNom_ = std::move(evenement);
    for (auto &fichier : fichiers_)
        fichier->OnNomFichier = surNom_;
}

void TMultiFichier::AjouterFichier()
{
    // The events are set before the file joins the list, so no change made by position can go
    // unreported.
    auto fichier = std::make_unique<TFichier>();
    fichier->OnCharge = surChargement_;
    fichier->OnModifie = surModification_;
    fichier->OnNomFichier = surNom_;
    fichiers_.push_back(std::move(fichier));
    if (indexCourant_ == -1)
        indexCourant_ = 0;
    if (SurAjouterBase)
        SurAjouterBase(static_cast<uint32_t>(fichiers_.size() - 1));
}

TFichier *TMultiFichier::Fichier(uint32_t position)
{
    return position < fichiers_.size() ? fichiers_[position].get() : nullptr;
}

void TMultiFichier::FixerNomFichier(uint32_t position, std::string_view nom)
{
    if (TFichier *f = Fichier(position))
        f->DefinirNomFichier(nom);
}

void TMultiFichier::FixerModifie(uint32_t position, bool valeur)
{
    if (TFichier *f = Fichier(position))
        f->DefinirModifie(valeur);
}

void TMultiFichier::FixerCharge(uint32_t position, bool valeur)
{
    if (TFichier *f = Fichier(position))
        f->DefinirCharge(valeur);
}

bool TMultiFichier::EstCharge(uint32_t position) const
{
    return position < fichiers_.size() && fichiers_[position]->Charge();
}

int32_t TMultiFichier::Supprimer(uint32_t position)
{
    // Tested before the bounds, or position 0 of an empty list would answer
    // SuppressionHorsLimites.
    if (fichiers_.empty())
        return SuppressionListeVide;
    if (position >= fichiers_.size())
        return SuppressionHorsLimites;
    if (SurEnleverBase)
        SurEnleverBase(position);
    // Unloaded before the erase, so that its handlers still receive a live file.
    FixerCharge(position, false);
    // With index 2, removing position 0 gives 1, the same file as before. The sign is tested first
    // because -1 cast to unsigned would exceed every position.
    if (indexCourant_ >= 0 && position < static_cast<uint32_t>(indexCourant_))
        --indexCourant_;
    fichiers_.erase(fichiers_.begin() + position);
    return SuppressionFaite;
}

int32_t SupprimerFichier(TMultiFichier *ensemble, uint32_t position)
{
    return ensemble == nullptr ? SuppressionSansEnsemble : ensemble->Supprimer(position);
}

int32_t IndexCourantFichiers(const TMultiFichier *ensemble)
{
    return ensemble == nullptr ? -1 : ensemble->IndexCourant();
}
