/*
 * Keeps, for each page that showed refusals, those still waiting to be acknowledged, and writes
 * and reads the text that carries an acknowledgement. Attendre files a page under a random mark,
 * TexteAccuse puts that mark in a text, LireTexteAccuse takes it apart again and Accuser hands
 * back the refusals it settles. Two maps hold the state, pages by mark and marks by session, and
 * whatever removes a page must keep both in step.
 */
#include "http/entries/AccusesAvis.h"

#include "foundation/Aleatoire.h"
#include "http/kit/CryptageInternet.h"
#include "http/sessions/KelHttpConnexion.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr std::string_view Separateur = "^%";

// The next item, up to its separator: False when there is none.
bool Item(std::string_view &reste, std::string_view &item)
{
    const size_t fin = reste.find(Separateur);
    if (fin == std::string_view::npos)
        return false;
    item = reste.substr(0, fin);
    reste.remove_prefix(fin + Separateur.size());
    return true;
}

// The number must fill the whole text: "12x" is refused because reading stops at the x, and so is
// an empty item.
template <class Entier> bool Nombre(std::string_view texte, Entier &n)
{
    return !texte.empty() &&
           std::from_chars(texte.data(), texte.data() + texte.size(), n).ptr == texte.data() + texte.size();
}

bool MarqueValide(std::string_view marque)
{
    std::string octets;
    return marque.size() == 2 * OctetsMarquePage && HexaVersTexte(marque, octets);
}

} // namespace

std::string TAccusesAvis::Attendre(uint32_t session, RefusMontres montres)
{
    const std::string marque = TexteVersHexa(OctetsAleatoires(OctetsMarquePage));
    // A mark drawn twice (a generator that repeats itself) names the new
    // page only: the older one's refusals are told again.
    if (const auto p = pages_.find(marque); p != pages_.end())
        Retirer(p);
    // Taken only after Retirer, which may erase this session's entry and would leave the reference
    // dangling.
    std::deque<std::string> &siennes = parSession_[session];
    // With 16 pages waiting the oldest goes, so the new one makes 16 again. Its mark is used as
    // the key before it is popped.
    while (siennes.size() >= NombrePagesAccusablesParSession) {
        pages_.erase(siennes.front());
        siennes.pop_front();
    }
    siennes.push_back(marque);
    pages_[marque] = PageAccusable{session, std::move(montres)};
    return marque;
}

RefusMontres TAccusesAvis::Accuser(uint32_t session, std::string_view marque, const std::vector<uint64_t> &refus)
{
    RefusMontres accuses;
    const auto p = pages_.find(std::string(marque));
    if (p == pages_.end() || p->second.Session != session)
        return accuses;
    // Each refusal named is acknowledged once: taken off the page, which
    // waits for the others until none is left.
    std::vector<std::pair<std::string, uint64_t>> &montres = p->second.Montres.Refus;
    // The test also collects what it removes. For a page showing 5, 7 and 9, the list {7, 7}
    // returns 7 once and leaves 5 and 9.
    std::erase_if(montres, [&](const std::pair<std::string, uint64_t> &montre) {
        if (std::find(refus.begin(), refus.end(), montre.second) == refus.end())
            return false;
        accuses.Refus.push_back(montre);
        return true;
    });
    // Retirer destroys the page that montres refers to, so montres must not be used after it.
    if (montres.empty())
        Retirer(p);
    return accuses;
}

// The page is erased last, since its session and mark are read through the iterator. A session
// left without marks loses its entry too.
void TAccusesAvis::Retirer(std::map<std::string, PageAccusable>::iterator page)
{
    const auto s = parSession_.find(page->second.Session);
    if (s != parSession_.end()) {
        std::erase(s->second, page->first);
        if (s->second.empty())
            parSession_.erase(s);
    }
    pages_.erase(page);
}

void TAccusesAvis::OublierSession(uint32_t session)
{
    const auto p = parSession_.find(session);
    if (p == parSession_.end())
        return;
    for (const std::string &marque : p->second)
        pages_.erase(marque);
    parSession_.erase(p);
}

void TAccusesAvis::Vider()
{
    pages_.clear();
    parSession_.clear();
}

TAccusesAvis &AccusesAvis()
{
    static TAccusesAvis accuses;
    // An already filled hook is left alone. RelierAccusesAuxSessions does not call back here, and
    // the function it installs does so only once the hook is set, so there is no endless
    // recursion.
    if (!SurSessionOubliee)
        RelierAccusesAuxSessions();
    return accuses;
}

void RelierAccusesAuxSessions()
{
    SurSessionOubliee = [](uint32_t session) { AccusesAvis().OublierSession(session); };
}

// For a mark M and the refusals 5 and 7 the text is "M^%2^%5^%7^%".
std::string TexteAccuse(std::string_view marque, const RefusMontres &montres)
{
    std::string texte = std::string(marque) + std::string(Separateur) + std::to_string(montres.Refus.size()) +
                        std::string(Separateur);
    for (const auto &montre : montres.Refus)
        texte += std::to_string(montre.second) + std::string(Separateur);
    return texte;
}

// On False the outputs may be partly filled, so they count only on True.
bool LireTexteAccuse(std::string_view texte, std::string &marque, std::vector<uint64_t> &refus)
{
    marque.clear();
    refus.clear();
    std::string_view item;
    size_t nombre = 0;
    if (!Item(texte, item) || !MarqueValide(item))
        return false;
    marque = std::string(item);
    // The count is bounded before the loop, which limits how many numbers a received text can make
    // it store.
    if (!Item(texte, item) || !Nombre(item, nombre) || nombre > NombreMaxRefusAccuses)
        return false;
    for (size_t i = 0; i < nombre; ++i) {
        uint64_t n = 0;
        // A count larger than the items that follow fails here.
        if (!Item(texte, item) || !Nombre(item, n))
            return false;
        refus.push_back(n);
    }
    return true;
}
