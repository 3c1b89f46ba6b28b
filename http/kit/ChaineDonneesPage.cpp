/*
 * Builds one text by appending to a single string: values lose the declared separators or have
 * them escaped, numbers go in as decimal digits, and separators are checked against the declared
 * list. The Champ forms all come down to a value followed by Separateur, and each call returns the
 * writer so that calls chain in output order.
 */
#include "http/kit/ChaineDonneesPage.h"

#include "http/kit/KelHttpChaine.h"

#include <algorithm>
#include <stdexcept>

TChaineDonneesPage::TChaineDonneesPage(std::initializer_list<std::string_view> separateurs)
    : separateurs_(separateurs)
{
    // Champ without a named separator takes the first one, so the list must hold at least one.
    // Only views are kept: the separators' characters must outlive the writer.
    if (separateurs_.empty() || std::find(separateurs_.begin(), separateurs_.end(), std::string_view()) != separateurs_.end())
        throw std::logic_error("a page data text needs its separators");
}

std::string TChaineDonneesPage::Nettoyer(std::string_view valeur) const { return SansSeparateurs(valeur, separateurs_); }

TChaineDonneesPage &TChaineDonneesPage::Valeur(std::string_view valeur)
{
    texte_ += Nettoyer(valeur);
    return *this;
}

TChaineDonneesPage &TChaineDonneesPage::Valeur(int64_t valeur)
{
    // Skips Nettoyer, so no declared separator may consist of digits or a minus sign.
    texte_ += std::to_string(valeur);
    return *this;
}

TChaineDonneesPage &TChaineDonneesPage::Separateur(std::string_view separateur)
{
    if (std::find(separateurs_.begin(), separateurs_.end(), separateur) == separateurs_.end())
        throw std::logic_error("separator not declared by the page data text");
    texte_ += separateur;
    return *this;
}

TChaineDonneesPage &TChaineDonneesPage::Champ(std::string_view valeur) { return Champ(valeur, separateurs_.front()); }

TChaineDonneesPage &TChaineDonneesPage::Champ(std::string_view valeur, std::string_view separateur)
{
    // The value is appended before the separator is checked: after a throw the text already holds
    // it, without its end.
    return Valeur(valeur).Separateur(separateur);
}

TChaineDonneesPage &TChaineDonneesPage::Champ(int64_t valeur) { return Valeur(valeur).Separateur(separateurs_.front()); }

TChaineDonneesPage &TChaineDonneesPage::Champ(int64_t valeur, std::string_view separateur)
{
    return Valeur(valeur).Separateur(separateur);
}

TChaineDonneesPage &TChaineDonneesPage::ChampBooleen(bool valeur) { return Champ(valeur ? "1" : "0"); }

TChaineDonneesPage &TChaineDonneesPage::Inserer(const TChaineDonneesPage &partie)
{
    // The inserted part may declare more separators than this text, not fewer: {"*", "+"} goes
    // into {"*"}, but the reverse throws, before anything is appended.
    for (std::string_view s : separateurs_)
        if (std::find(partie.separateurs_.begin(), partie.separateurs_.end(), s) == partie.separateurs_.end())
            throw std::logic_error("an inserted page data text must strip this text's separators");
    texte_ += partie.texte_;
    return *this;
}

TChaineDonneesPage &TChaineDonneesPage::ChampHtml(const Html &valeur) { return Champ(std::string_view(valeur.Texte())); }

TChaineDonneesPage &TChaineDonneesPage::ValeurSaisie(std::string_view valeur)
{
    texte_ += EchapperSeparateurs(valeur, separateurs_);
    return *this;
}

TChaineDonneesPage &TChaineDonneesPage::ChampSaisi(std::string_view valeur, std::string_view separateur)
{
    return ValeurSaisie(valeur).Separateur(separateur);
}
