/*
 * Changes a file's description and tells its listeners: each setter here returns early on an
 * unchanged value, and stores a new one before calling the event, so that a handler reads the new
 * state.
 */
#include "foundation/vclfichi.h"

void TFichier::DefinirRepertoire(std::string_view repertoire)
{
    std::string texte(repertoire);
    const bool racine = texte.size() == 3 && texte[2] == '/';
    if (!texte.empty() && !racine && texte.back() == '/')
        texte.pop_back();
    if (texte == repertoire_)
        return;
    repertoire_ = std::move(texte);
    if (OnNomFichier)
        OnNomFichier(*this);
}

void TFichier::DefinirNomFichier(std::string_view nom)
{
    if (nom == nomFichier_)
        return;
    nomFichier_ = std::string(nom);
    if (OnNomFichier)
        OnNomFichier(*this);
}

void TFichier::DefinirModifie(bool valeur)
{
    if (valeur == modifie_)
        return;
    modifie_ = valeur;
    if (OnModifie)
        OnModifie(*this);
}

void TFichier::DefinirCharge(bool valeur)
{
    if (valeur == charge_)
        return;
    charge_ = valeur;
    if (OnCharge)
        OnCharge(*this);
    // Comes after OnCharge, whose handler can therefore still see the file as modified.
    if (!valeur)
        DefinirModifie(false);
}
