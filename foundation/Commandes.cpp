/*
 * Finds command names by binary search in a table generated from the command list, and keeps one
 * trace stack for the whole process. Each access to the stack takes the same mutex, and readers
 * get a copy, so they hold no lock while using it.
 */
#include "foundation/Commandes.h"

#include <algorithm>
#include <iterator>
#include <mutex>

namespace {

struct NomDeCode {
    CodeCommande Code;
    const char *Nom;
};

constexpr NomDeCode Noms[] = {
#define COMMANDE(constante, code, nom) {code, nom},
#include "foundation/Commandes.inc"
#undef COMMANDE
};

static_assert(std::size(Noms) == 1099);
// The binary search relies on this order; a misplaced entry stops the build.
static_assert(std::is_sorted(std::begin(Noms), std::end(Noms),
                             [](const NomDeCode &a, const NomDeCode &b) { return a.Code < b.Code; }));

constexpr uint32_t PasTrace = 5;

// Commands may run on the link's worker thread as well as on the main thread.
std::mutex VerrouTrace;
TypePileTraceCommandes Trace;

} // namespace

std::string_view NomCommande(CodeCommande code)
{
    auto it = std::lower_bound(std::begin(Noms), std::end(Noms), code,
                               [](const NomDeCode &e, CodeCommande c) { return e.Code < c; });
    // For a code in a gap the search stops at the next higher one: 0x80060005 lands on 0x80060006.
    if (it == std::end(Noms) || it->Code != code)
        return "Traitement inconnu";
    return it->Nom;
}

uint32_t EmpilerNomTrace(std::string_view nom)
{
    std::lock_guard<std::mutex> verrou(VerrouTrace);
    if (Trace.Profondeur == Trace.Capacite) {
        Trace.Capacite += PasTrace;
        Trace.Entrees.resize(Trace.Capacite);
    }
    Trace.Entrees[Trace.Profondeur] = std::string(nom.substr(0, LongueurMaxNomTrace));
    return ++Trace.Profondeur;
}

void EmpilerCommande(CodeCommande code) { EmpilerNomTrace(NomCommande(code)); }

void DepilerCommande()
{
    std::lock_guard<std::mutex> verrou(VerrouTrace);
    if (Trace.Profondeur == 0)
        return;
    Trace.Entrees[--Trace.Profondeur].clear();
    // Going from depth 6 to 5 with capacity 10 leaves five spare entries, so capacity falls back
    // to 5.
    if (Trace.Capacite - Trace.Profondeur == PasTrace) {
        Trace.Capacite -= PasTrace;
        Trace.Entrees.resize(Trace.Capacite);
    }
}

TypePileTraceCommandes PileTraceCommandes()
{
    std::lock_guard<std::mutex> verrou(VerrouTrace);
    return Trace;
}
