/*
 * Remembers which values each sheet of a session showed and works out what a post changed.
 * ChangementsPoste reduces a post to the keys that differ, each with the value shown before, and
 * DeciderValeur weighs one such key against the current value. The maps travel as bytes: a count,
 * then each key and value preceded by its length. MarquerReprise adds a reserved key to that form,
 * which EstReprise looks for.
 */
#include "http/ValeursAffichees.h"

#include "foundation/Octets.h"

namespace {
// Bounds of a decoded form: far above what a sheet holds.
constexpr uint32_t NombreMaxValeurs = 1'000'000;
constexpr uint32_t LongueurMaxValeur = 1'000'000;

void EcrireTexte(EcrivainOctets &e, std::string_view texte)
{
    e.U32(static_cast<uint32_t>(texte.size()));
    e.Octets(texte);
}

bool LireTexte(LecteurOctets &l, std::string &texte)
{
    const uint32_t n = l.U32();
    // The length is checked against the bytes left before anything is copied, so a wrong one fails
    // without a large allocation.
    if (!l.Ok() || n > LongueurMaxValeur || n > l.Reste())
        return false;
    texte = l.Octets(n);
    return l.Ok();
}
} // namespace

// A sheet already known gets its whole map replaced but keeps its place in ordre_, so the sheet
// dropped first is the one first inserted, not the least recently used.
void TMemoireValeursAffichees::Retenir(uint32_t session, std::string_view feuille, ValeursAffichees valeurs)
{
    std::pair<uint32_t, std::string> cle{session, std::string(feuille)};
    const auto [place, nouvelle] = feuilles_.insert_or_assign(cle, std::move(valeurs));
    (void)place;
    if (!nouvelle)
        return;
    ordre_.push_back(std::move(cle));
    while (ordre_.size() > NombreMaxFeuillesAffichees) {
        feuilles_.erase(ordre_.front());
        ordre_.pop_front();
    }
}

void TMemoireValeursAffichees::Completer(uint32_t session, std::string_view feuille, const ValeursAffichees &valeurs)
{
    const auto p = feuilles_.find({session, std::string(feuille)});
    if (p == feuilles_.end()) {
        Retenir(session, feuille, valeurs);
        return;
    }
    for (const auto &[cle, valeur] : valeurs)
        p->second.insert_or_assign(cle, valeur);
}

// The pointer leads into the memory itself and dies when Retenir drops the sheet or Vider runs.
const ValeursAffichees *TMemoireValeursAffichees::Trouver(uint32_t session, std::string_view feuille) const
{
    const auto p = feuilles_.find({session, std::string(feuille)});
    return p == feuilles_.end() ? nullptr : &p->second;
}

void TMemoireValeursAffichees::Vider()
{
    feuilles_.clear();
    ordre_.clear();
}

TMemoireValeursAffichees &MemoireValeursAffichees()
{
    static TMemoireValeursAffichees memoire;
    return memoire;
}

// With a=1 and b=2 shown, posting b=3 gives {b: 2}: the old value, not the new. A shown key that
// was not posted is ignored; a posted key never shown fails, leaving changements perhaps partly
// filled.
bool ChangementsPoste(const ValeursAffichees &affichees, const ValeursAffichees &postees,
                      ValeursAffichees &changements)
{
    changements.clear();
    for (const auto &[cle, valeur] : postees) {
        const auto montree = affichees.find(cle);
        if (montree == affichees.end())
            return false;
        if (montree->second != valeur)
            changements.emplace(cle, montree->second);
    }
    return true;
}

std::string EncoderValeursAffichees(const ValeursAffichees &valeurs)
{
    EcrivainOctets e;
    e.U32(static_cast<uint32_t>(valeurs.size()));
    for (const auto &[cle, valeur] : valeurs) {
        EcrireTexte(e, cle);
        EcrireTexte(e, valeur);
    }
    return e.Prendre();
}

bool DecoderValeursAffichees(std::string_view texte, ValeursAffichees &valeurs)
{
    valeurs.clear();
    LecteurOctets l(texte);
    const uint32_t n = l.U32();
    if (!l.Ok() || n > NombreMaxValeurs)
        return false;
    for (uint32_t i = 0; i < n; ++i) {
        std::string cle, valeur;
        if (!LireTexte(l, cle) || !LireTexte(l, valeur))
            return false;
        valeurs.insert_or_assign(std::move(cle), std::move(valeur));
    }
    // Bytes left over after the last pair make the form invalid.
    return l.Ok() && l.Reste() == 0;
}

const char CleRepriseSaisie[] = "!reprise";

std::string MarquerReprise(std::string_view affiche)
{
    ValeursAffichees changements;
    if (affiche.empty() || !DecoderValeursAffichees(affiche, changements))
        return std::string(affiche);
    changements[CleRepriseSaisie] = "1";
    return EncoderValeursAffichees(changements);
}

bool EstReprise(const ValeursAffichees &changements) { return changements.count(CleRepriseSaisie) != 0; }

// With "2" shown and "3" posted, a replica at "2" gives Ecrire, at "3" DejaFaite, at "5" Conflit.
// Testing DejaFaite first keeps a repeated post from counting as a conflict.
DecisionValeur DeciderValeur(const ValeursAffichees &changements, const std::string &cle, std::string_view replique,
                             std::string_view postee)
{
    const auto montree = changements.find(cle);
    if (montree == changements.end())
        return DecisionValeur::Inchangee;
    if (replique == postee)
        return DecisionValeur::DejaFaite;
    if (replique == montree->second)
        return DecisionValeur::Ecrire;
    return DecisionValeur::Conflit;
}
