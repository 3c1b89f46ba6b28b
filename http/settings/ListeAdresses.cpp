/*
 * Keeps a list of texts in the order of ComparerTextesLatin1, so that a place is found by binary
 * search. Position gives that place to the adding, removing and lookup methods; Charger rebuilds
 * the list from text of one entry per line, and Texte writes it back in sorted order.
 */
#include "http/settings/ListeAdresses.h"

#include "foundation/Collation.h"

#include <algorithm>

std::vector<std::string>::iterator TListeAdresses::Position(std::string_view adresse)
{
    return std::lower_bound(adresses_.begin(), adresses_.end(), adresse, [](const std::string &a, std::string_view b) {
        return ComparerTextesLatin1(a, b, false) < 0;
    });
}

void TListeAdresses::Charger(std::string_view texte)
{
    adresses_.clear();
    while (!texte.empty()) {
        const size_t fin = texte.find('\n');
        std::string_view ligne = texte.substr(0, fin);
        // A last line without a break takes all the rest: npos + 1 would wrap to 0, remove nothing
        // and loop forever.
        texte.remove_prefix(fin == std::string_view::npos ? texte.size() : fin + 1);
        if (!ligne.empty() && ligne.back() == '\r')
            ligne.remove_suffix(1);
        Ajouter(ligne);
    }
}

bool TListeAdresses::Ajouter(std::string_view adresse)
{
    const auto p = Position(adresse);
    if (p != adresses_.end() && TextesEgauxSansCasse(*p, adresse))
        return false;
    // Inserting at the place found keeps the list sorted, which the binary search depends on.
    adresses_.insert(p, std::string(adresse));
    return true;
}

bool TListeAdresses::Supprimer(std::string_view adresse)
{
    const auto p = Position(adresse);
    if (p == adresses_.end() || !TextesEgauxSansCasse(*p, adresse))
        return false;
    adresses_.erase(p);
    return true;
}

bool TListeAdresses::Contient(std::string_view adresse) const
{
    const auto p = const_cast<TListeAdresses *>(this)->Position(adresse);
    return p != adresses_.end() && *p == adresse;
}

std::string TListeAdresses::Texte() const
{
    std::string texte;
    for (const std::string &a : adresses_) {
        texte += a;
        texte += '\n';
    }
    return texte;
}
