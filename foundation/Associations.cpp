/*
 * Keeps pairs of addresses in two parallel lists, searched linearly by object. Registration
 * creates the lists when needed and removing the last pair frees them, so the other functions must
 * accept a missing registry. The pointers are only stored and compared, never dereferenced or
 * freed, and no lock guards them.
 */
#include "foundation/Associations.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Both lists have the same length, and the companion of Objets[i] is Compagnons[i].
struct Registre {
    std::vector<void *> Objets;
    std::vector<void *> Compagnons;
};

// The two lists exist only while at least one pair is registered.
std::unique_ptr<Registre> &LeRegistre()
{
    static std::unique_ptr<Registre> registre;
    return registre;
}

} // namespace

bool EnregistrerAssociation(void *objet, void *compagnon)
{
    if (objet == nullptr)
        return false;
    auto &registre = LeRegistre();
    if (!registre)
        registre = std::make_unique<Registre>();
    if (std::find(registre->Objets.begin(), registre->Objets.end(), objet) != registre->Objets.end())
        return false;
    registre->Objets.push_back(objet);
    registre->Compagnons.push_back(compagnon);
    return true;
}

bool RetirerAssociation(void *objet)
{
    auto &registre = LeRegistre();
    if (objet == nullptr || !registre)
        return false;
    const auto it = std::find(registre->Objets.begin(), registre->Objets.end(), objet);
    if (it == registre->Objets.end())
        return false;
    // Taken before the erase, which invalidates the iterator.
    const auto rang = it - registre->Objets.begin();
    registre->Objets.erase(it);
    registre->Compagnons.erase(registre->Compagnons.begin() + rang);
    if (registre->Objets.empty())
        registre.reset();
    return true;
}

void *CompagnonAssociation(void *objet)
{
    const auto &registre = LeRegistre();
    if (objet == nullptr || !registre)
        return nullptr;
    const auto it = std::find(registre->Objets.begin(), registre->Objets.end(), objet);
    // A pair registered with a null companion also gives nullptr, so this result alone does not
    // prove the object absent.
    return it == registre->Objets.end() ? nullptr : registre->Compagnons[static_cast<size_t>(it - registre->Objets.begin())];
}

size_t NombreAssociations()
{
    const auto &registre = LeRegistre();
    return registre ? registre->Objets.size() : 0;
}
