#include "foundation/Crochets.h"

#include <mutex>
#include <set>

namespace {

// The registry outlives every hook: it is made with the first one and never
// freed (hooks that are globals go at the end of the process, in any order).
struct Registre {
    std::mutex Verrou;
    std::set<CrochetInscrit *> Crochets;
};

Registre &LeRegistre()
{
    static Registre *registre = new Registre;
    return *registre;
}

void Inscrire(CrochetInscrit *crochet)
{
    Registre &r = LeRegistre();
    const std::lock_guard<std::mutex> garde(r.Verrou);
    r.Crochets.insert(crochet);
}

} // namespace

CrochetInscrit::CrochetInscrit(const char *nom) : nom_(nom) { Inscrire(this); }

CrochetInscrit::CrochetInscrit(const CrochetInscrit &autre) : nom_(autre.nom_) { Inscrire(this); }

CrochetInscrit::~CrochetInscrit()
{
    Registre &r = LeRegistre();
    const std::lock_guard<std::mutex> garde(r.Verrou);
    r.Crochets.erase(this);
}

std::vector<EtatCrochet> CrochetsDeclares()
{
    Registre &r = LeRegistre();
    const std::lock_guard<std::mutex> garde(r.Verrou);
    std::vector<EtatCrochet> etats;
    etats.reserve(r.Crochets.size());
    for (const CrochetInscrit *c : r.Crochets)
        etats.push_back({c->Nom(), c->Installe()});
    return etats;
}

void ViderCrochetsDeclares()
{
    Registre &r = LeRegistre();
    const std::lock_guard<std::mutex> garde(r.Verrou);
    for (CrochetInscrit *c : r.Crochets)
        c->Vider();
}
