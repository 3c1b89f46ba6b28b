/*
 * Carries what a teacher's applied grade entry did to the assessments over to his other entries.
 * Effects become keys with empty values inside an entry's encoded changes, and are read back from
 * there. Noter stores them in memory under a growing mark and then tells the hook, Depuis gathers
 * one author's notes after a mark, and AnnoterSaisieNotes rewrites a single request with them.
 */
#include "http/entries/EffetsSaisiesNotes.h"

#include "base/ToutesTables.h"
#include "http/entries/ReferencesSaisies.h"

#include <charconv>
#include <string>
#include <string_view>

namespace {

const char PrefixeCree[] = "!cree.";
const char PrefixeSupprime[] = "!supprime.";

// The identifiers of the keys "<prefix><identifier>".
void LireIdentifiants(const ValeursAffichees &changements, std::string_view prefixe, std::set<uint32_t> &identifiants)
{
    // The map is ordered, so the keys with the prefix follow one another from lower_bound on and
    // the loop ends at the first other key.
    for (auto it = changements.lower_bound(std::string(prefixe));
         it != changements.end() && it->first.starts_with(prefixe); ++it) {
        const std::string_view chiffres = std::string_view(it->first).substr(prefixe.size());
        uint32_t identifiant = 0;
        const auto [fin, erreur] = std::from_chars(chiffres.data(), chiffres.data() + chiffres.size(), identifiant);
        // The rest of the key must be a number to its last character: "!cree.91" gives 91, while
        // "!cree.9x", "!cree." and "!cree.0" give nothing.
        if (!chiffres.empty() && erreur == std::errc() && fin == chiffres.data() + chiffres.size() && identifiant != 0)
            identifiants.insert(identifiant);
    }
}

} // namespace

void EffetsDevoirs::Ajouter(const EffetsDevoirs &autres)
{
    Crees.insert(autres.Crees.begin(), autres.Crees.end());
    Supprimes.insert(autres.Supprimes.begin(), autres.Supprimes.end());
}

void AjouterEffetsAuteur(ValeursAffichees &changements, const EffetsDevoirs &effets)
{
    for (uint32_t identifiant : effets.Crees)
        changements[PrefixeCree + std::to_string(identifiant)];
    for (uint32_t identifiant : effets.Supprimes)
        changements[PrefixeSupprime + std::to_string(identifiant)];
}

EffetsDevoirs EffetsAuteur(const ValeursAffichees &changements)
{
    EffetsDevoirs effets;
    LireIdentifiants(changements, PrefixeCree, effets.Crees);
    LireIdentifiants(changements, PrefixeSupprime, effets.Supprimes);
    return effets;
}

uint32_t AuteurSaisieNotes(const TypeEnregistrementRequeteHttp &requete)
{
    ReferencesAffichees references;
    if (requete.Genre != GenreRequeteProfesseur || requete.SousGenre != RequeteSaisieNotes ||
        !DecoderReferences(requete.References, references))
        return 0;
    // The record number N3 is translated by the entry's own References, not by the present base.
    const auto r = references.find({FichierProfesseur, requete.N3});
    return r == references.end() ? 0 : r->second;
}

bool AnnoterSaisieNotes(TypeEnregistrementRequeteHttp &requete, uint32_t auteur, const EffetsDevoirs &effets)
{
    ValeursAffichees changements;
    if (auteur == 0 || effets.Vide() || AuteurSaisieNotes(requete) != auteur ||
        !DecoderValeursAffichees(requete.Affiche, changements))
        return false;
    const size_t avant = changements.size();
    AjouterEffetsAuteur(changements, effets);
    // The step above adds keys and removes none, so an equal size means the effects were there
    // already.
    if (changements.size() == avant)
        return false;
    requete.Affiche = EncoderValeursAffichees(changements);
    return true;
}

void TEffetsSaisiesNotes::Noter(uint32_t auteur, const EffetsDevoirs &effets)
{
    if (auteur == 0 || effets.Vide())
        return;
    // The mark grows before it is stored: the first note gets 1, and a page composed at mark 0
    // finds it.
    notes_.push_back({++marque_, auteur, effets});
    while (notes_.size() > NombreMaxEffetsRetenus)
        notes_.pop_front();
    if (SurEffets)
        SurEffets(auteur, effets);
}

EffetsDevoirs TEffetsSaisiesNotes::Depuis(uint32_t auteur, uint64_t marque) const
{
    EffetsDevoirs effets;
    // Marks rise along the deque, so the walk from the newest note can stop at the first one that
    // is not later.
    for (auto it = notes_.rbegin(); it != notes_.rend() && it->Marque > marque; ++it)
        if (it->Auteur == auteur)
            effets.Ajouter(it->Effets);
    return effets;
}

TEffetsSaisiesNotes &EffetsSaisiesNotes()
{
    static TEffetsSaisiesNotes effets;
    return effets;
}
