/*
 * Keeps, for each session, the values last shown on its sheets, and compares them with what is
 * posted later. Retenir and Completer go through Placer, which moves the sheet to the front of the
 * session's list, then through Borner, which drops sheets from the back. ChangementsPoste reduces
 * a post to the fields that differ, each with the value that had been shown; that map can be
 * turned into bytes and back, and marked as a resumed entry. DeciderValeur then uses it to settle
 * each field.
 */
#include "http/kit/ValeursAffichees.h"

#include "foundation/Octets.h"

#include <algorithm>

namespace {
// Bounds of a decoded form: far above what a sheet holds.
constexpr uint32_t NombreMaxValeurs = 1'000'000;
constexpr uint32_t LongueurMaxValeur = 1'000'000;

// The length goes first and nothing closes the text, so it may hold any byte: "abc" is the number
// 3, then three bytes.
void EcrireTexte(EcrivainOctets &e, std::string_view texte)
{
    e.U32(static_cast<uint32_t>(texte.size()));
    e.Octets(texte);
}

bool LireTexte(LecteurOctets &l, std::string &texte)
{
    const uint32_t n = l.U32();
    // The length is checked against the bytes left before it is used: 500 announced with 20 left
    // is refused.
    if (!l.Ok() || n > LongueurMaxValeur || n > l.Reste())
        return false;
    texte = l.Octets(n);
    return l.Ok();
}
} // namespace

// Creates the session and the sheet when they are absent, so lookups must not come through here. A
// new sheet is empty and leaves the session's count of values right.
FeuilleAffichee &TMemoireValeursAffichees::Placer(uint32_t session, std::string_view feuille, MemoireSession *&memoire)
{
    memoire = &sessions_[session];
    auto &feuilles = memoire->Feuilles;
    const auto p = std::find_if(feuilles.begin(), feuilles.end(), [&](const auto &f) { return f.first == feuille; });
    if (p == feuilles.end())
        feuilles.emplace_front(std::string(feuille), FeuilleAffichee{});
    else
        feuilles.splice(feuilles.begin(), feuilles, p);
    return feuilles.front().second;
}

void TMemoireValeursAffichees::Borner(MemoireSession &memoire)
{
    // The sheet shown last stays, whatever its size.
    while (memoire.Feuilles.size() > 1 && (memoire.Feuilles.size() > NombreMaxFeuillesParSession ||
                                            memoire.Valeurs > NombreMaxValeursParSession)) {
        // The count must drop before the sheet is removed, since its size is read from that sheet.
        // Valeurs stays the sum of the sizes of the session's value maps; references are not
        // counted.
        memoire.Valeurs -= memoire.Feuilles.back().second.Valeurs.size();
        memoire.Feuilles.pop_back();
    }
}

void TMemoireValeursAffichees::Retenir(uint32_t session, std::string_view feuille, ValeursAffichees valeurs,
                                       ReferencesAffichees references, uint64_t marque)
{
    MemoireSession *memoire = nullptr;
    FeuilleAffichee &f = Placer(session, feuille, memoire);
    // Has to precede the move, while f still holds the old values: with 50 in the session, 10 in
    // the old sheet and 14 in the new, the count becomes 54.
    memoire->Valeurs = memoire->Valeurs - f.Valeurs.size() + valeurs.size();
    f.Valeurs = std::move(valeurs);
    f.References = std::move(references);
    f.Marque = marque;
    Borner(*memoire);
}

// Merges into the sheet instead of replacing it: known keys take the new value, the others stay,
// and the mark is left alone.
void TMemoireValeursAffichees::Completer(uint32_t session, std::string_view feuille, const ValeursAffichees &valeurs,
                                         const ReferencesAffichees &references)
{
    MemoireSession *memoire = nullptr;
    FeuilleAffichee &f = Placer(session, feuille, memoire);
    // The old size is taken off and the merged size added back, because known keys add nothing: 3
    // values merged into 10, 2 of them known, give 11.
    memoire->Valeurs -= f.Valeurs.size();
    for (const auto &[cle, valeur] : valeurs)
        f.Valeurs.insert_or_assign(cle, valeur);
    for (const auto &[reference, identifiant] : references)
        f.References.insert_or_assign(reference, identifiant);
    memoire->Valeurs += f.Valeurs.size();
    Borner(*memoire);
}

// Neither creates anything nor changes the order of the sheets. The pointer leads into the memory
// itself, so it must not be kept once the sheet can be dropped or its session forgotten.
const FeuilleAffichee *TMemoireValeursAffichees::TrouverFeuille(uint32_t session, std::string_view feuille) const
{
    const auto s = sessions_.find(session);
    if (s == sessions_.end())
        return nullptr;
    for (const auto &[nom, f] : s->second.Feuilles)
        if (nom == feuille)
            return &f;
    return nullptr;
}

const ValeursAffichees *TMemoireValeursAffichees::Trouver(uint32_t session, std::string_view feuille) const
{
    const FeuilleAffichee *f = TrouverFeuille(session, feuille);
    return f == nullptr ? nullptr : &f->Valeurs;
}

void TMemoireValeursAffichees::OublierSession(uint32_t session) { sessions_.erase(session); }

size_t TMemoireValeursAffichees::Nombre() const
{
    size_t n = 0;
    for (const auto &[session, memoire] : sessions_)
        n += memoire.Feuilles.size();
    return n;
}

size_t TMemoireValeursAffichees::NombreSession(uint32_t session) const
{
    const auto s = sessions_.find(session);
    return s == sessions_.end() ? 0 : s->second.Feuilles.size();
}

void TMemoireValeursAffichees::Vider() { sessions_.clear(); }

TMemoireValeursAffichees &MemoireValeursAffichees()
{
    static TMemoireValeursAffichees memoire;
    return memoire;
}

// Keeps the shown value, not the posted one: shown a=1 b=2, posted a=1 b=5, gives b=2. Shown
// fields missing from the post are ignored. A posted key that was never shown returns false, and
// changements may then be partly filled.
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

// On false, valeurs may hold the pairs read before the failure, so the caller must not use it.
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
        // If a key comes twice, the last value wins.
        valeurs.insert_or_assign(std::move(cle), std::move(valeur));
    }
    // Bytes left over after the announced pairs make the whole text refused.
    return l.Ok() && l.Reste() == 0;
}

// The empty test comes first because front() on an empty view is undefined.
bool CleSansEnregistrement(std::string_view cle) { return !cle.empty() && cle.front() == DebutCleSansEnregistrement; }

const char CleRepriseSaisie[] = "!reprise";

// The mark is an entry of the map itself, so code that walks the decoded changes meets it among
// the fields. An empty or undecodable text comes back unchanged, and marking twice gives the same
// result as once.
std::string MarquerReprise(std::string_view affiche)
{
    ValeursAffichees changements;
    if (affiche.empty() || !DecoderValeursAffichees(affiche, changements))
        return std::string(affiche);
    changements[CleRepriseSaisie] = "1";
    return EncoderValeursAffichees(changements);
}

bool EstReprise(const ValeursAffichees &changements) { return changements.count(CleRepriseSaisie) != 0; }

// The literal is split after \xE9 because the next letter, e, is a hexadecimal digit and would
// join the escape.
const char DebutConflitApresReprise[] = "a peut-\xEAtre \xE9t\xE9 enregistr\xE9" "e avant un red\xE9marrage du serveur ou "
                                        "une coupure de sa liaison, puis modifi\xE9" "e par ailleurs : ";

std::string MotifConflitApresReprise(const std::string &quoi)
{
    return DebutConflitApresReprise + quoi + " a chang\xE9 depuis, et garde ce qui y a \xE9t\xE9 mis par ailleurs : "
                                             "v\xE9rifiez-le, et saisissez de nouveau ce que vous voulez y mettre.";
}

const char DebutEnregistreeEnPartie[] = "n'a \xE9t\xE9 enregistr\xE9" "e qu'en partie";

std::string MotifEnregistreeEnPartie(const std::string &quoi, bool reprise)
{
    // The std::string is needed: two plain character pointers cannot be added.
    return DebutEnregistreeEnPartie +
           std::string(reprise ? ", reprise apr\xE8s un red\xE9marrage du serveur ou une coupure de sa liaison" : "") +
           " : " + quoi;
}

const char DebutRienEnregistreApresReprise[] =
    "n'est pas enregistr\xE9" "e, reprise apr\xE8s un red\xE9marrage du serveur ou une coupure de sa liaison : rien "
    "n'en est dans la base";

std::string MotifRienEnregistreApresReprise(const std::string &pourquoi)
{
    return DebutRienEnregistreApresReprise + std::string(", car ") + pourquoi;
}

// Take a field shown as 2 and posted as 5. If replique is 5 the answer is DejaFaite, if 2 Ecrire,
// if 7 Conflit. A key absent from changements gives Inchangee, whatever the two other values are.
DecisionValeur DeciderValeur(const ValeursAffichees &changements, const std::string &cle, std::string_view replique,
                             std::string_view postee)
{
    const auto montree = changements.find(cle);
    if (montree == changements.end())
        return DecisionValeur::Inchangee;
    // Tested before the shown value, so a value already in place is neither written again nor
    // reported as a conflict.
    if (replique == postee)
        return DecisionValeur::DejaFaite;
    if (replique == montree->second)
        return DecisionValeur::Ecrire;
    return DecisionValeur::Conflit;
}
