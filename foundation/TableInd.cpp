#include "foundation/TableInd.h"

#include "foundation/Collation.h"
#include "foundation/Stockage.h"

#include <openssl/crypto.h>

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <vector>

namespace {

constexpr int64_t TailleBlocMaximale = 262144;
constexpr int64_t BaseSansLimite = 1024;
// Room before the buffer for the address of the bookkeeping.
constexpr size_t AvantTampon = 16;
// Zero bytes kept after the buffer and after each block: a short string
// whose length byte is wrong, in the last record, is still read inside the
// allocation.
constexpr size_t Marge = 256;

thread_local int32_t StatutTableIndexee = 0;

// A table's first block is allocated for the records it holds and grows by
// doubling up to the full block (a bulk load told how many records come
// allocates it once, for them); the blocks after it, once a table has
// filled a whole block, are allocated whole. Places never written and the
// margin are zero, as in a block allocated whole.
constexpr uint32_t PlacesInitiales = 8;

constexpr size_t GrandePage = 2 * 1024 * 1024;

// `taille` bytes (whole huge pages) of fresh zero memory starting on a huge
// page, which the system is asked to back with huge pages; nil when it
// refuses the mapping. munmap(p, taille) gives it back.
uint8_t *RegionGrandesPages(size_t taille)
{
    // One huge page more than needed, so that the region starts on one.
    const size_t reservee = taille + GrandePage;
    void *p = mmap(nullptr, reservee, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED)
        return nullptr;
    auto *debut = static_cast<uint8_t *>(p);
    auto *aligne =
        reinterpret_cast<uint8_t *>((reinterpret_cast<uintptr_t>(debut) + GrandePage - 1) / GrandePage * GrandePage);
    if (aligne > debut)
        munmap(debut, static_cast<size_t>(aligne - debut));
    if (const size_t apres = reservee - static_cast<size_t>(aligne - debut) - taille; apres > 0)
        munmap(aligne + taille, apres);
    madvise(aligne, taille, MADV_HUGEPAGE); // a hint; refused, nothing changes
    return aligne;
}

// The whole blocks of every table (those past a table's first one, all of
// one size in a table) come from large regions that the system may place
// on huge pages: a base of tens of megabytes then costs a few hundred page
// faults instead of thousands (most of the time of a first load). A block
// let go is kept for the next one of its size (the next base's tables ask
// for the same sizes); the regions stay for the life of the process. Any
// thread may take and give back blocks. A second reserve of the same kind
// holds the full chunks of the indexes (SequenceNumeros).
class ReserveBlocs {
public:
    // Blocks from this size on come from the reserve.
    static constexpr size_t TailleMinimale = 4 * 1024;
    static constexpr size_t TailleMaximale = TailleBlocMaximale + Marge;

    static ReserveBlocs &Instance()
    {
        static ReserveBlocs *reserve = new ReserveBlocs; // used until the very end of the process
        return *reserve;
    }
    static ReserveBlocs &Index()
    {
        static ReserveBlocs *reserve = new ReserveBlocs; // used until the very end of the process
        return *reserve;
    }

    // The room a block of `taille` bytes takes: whole cache lines.
    static size_t Emplacement(size_t taille) { return (taille + Granule - 1) / Granule * Granule; }

    // A block of Emplacement(taille) bytes, zero when asked; nil when none can be had.
    uint8_t *Prendre(size_t taille, bool zeros)
    {
        const size_t emplacement = Emplacement(taille);
        std::lock_guard<std::mutex> garde(verrou_);
        if (std::vector<uint8_t *> &libres = libres_[emplacement]; !libres.empty()) {
            uint8_t *p = libres.back();
            libres.pop_back();
            if (zeros)
                std::memset(p, 0, emplacement);
            enUsage_ += emplacement;
            return p;
        }
        if (static_cast<size_t>(fin_ - suivant_) < emplacement && !NouvelleRegion())
            return nullptr;
        uint8_t *p = suivant_; // never used: fresh pages are zero
        suivant_ += emplacement;
        enUsage_ += emplacement;
        return p;
    }

    void Rendre(uint8_t *p, size_t taille)
    {
        const size_t emplacement = Emplacement(taille);
        std::lock_guard<std::mutex> garde(verrou_);
        libres_[emplacement].push_back(p);
        enUsage_ -= emplacement;
    }

    size_t OctetsEnUsage()
    {
        std::lock_guard<std::mutex> garde(verrou_);
        return enUsage_;
    }

    // Whether p lies in one of the reserve's regions.
    bool Contient(const uint8_t *p)
    {
        std::lock_guard<std::mutex> garde(verrou_);
        return std::any_of(regions_.begin(), regions_.end(),
                           [p](const uint8_t *debut) { return p >= debut && p < debut + TailleRegion; });
    }

private:
    static constexpr size_t Granule = 64;
    static constexpr size_t TailleRegion = 16 * GrandePage;

    bool NouvelleRegion()
    {
        uint8_t *region = RegionGrandesPages(TailleRegion);
        if (region == nullptr)
            return false;
        suivant_ = region;
        fin_ = region + TailleRegion;
        regions_.push_back(region);
        return true;
    }

    std::mutex verrou_;
    std::map<size_t, std::vector<uint8_t *>> libres_; // by room
    std::vector<const uint8_t *> regions_;
    size_t enUsage_ = 0;
    uint8_t *suivant_ = nullptr;
    uint8_t *fin_ = nullptr;
};

// The reserve hides overruns of a block from the address sanitizer: blocks
// (and the work areas of the index builds) come from the heap in such a
// build.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool AvecReserveBlocs = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool AvecReserveBlocs = false;
#else
constexpr bool AvecReserveBlocs = true;
#endif
#else
constexpr bool AvecReserveBlocs = true;
#endif

// Bytes of the heap, or a whole block of the reserve (of that size).
struct LibererOctets {
    size_t TailleReserve = 0;
    void operator()(uint8_t *p) const
    {
        if (TailleReserve > 0)
            ReserveBlocs::Instance().Rendre(p, TailleReserve);
        else
            std::free(p);
    }
};
using OctetsZeros = std::unique_ptr<uint8_t[], LibererOctets>;

// `taille` bytes, zero, or else (for a bulk load, whose records fill the
// places in turn and which clears what is left at its end) as they come.
// A large whole block (`entier`) comes from the reserve when it can.
OctetsZeros AllouerZeros(size_t taille, bool zeros = true, bool entier = false)
{
    if (AvecReserveBlocs && entier && taille >= ReserveBlocs::TailleMinimale && taille <= ReserveBlocs::TailleMaximale)
        if (uint8_t *p = ReserveBlocs::Instance().Prendre(taille, zeros))
            return OctetsZeros(p, LibererOctets{taille});
    void *p = zeros ? std::calloc(1, taille) : std::malloc(taille);
    if (p == nullptr)
        throw std::bad_alloc();
    return OctetsZeros(static_cast<uint8_t *>(p));
}

// The allocation grows to `apres` bytes; the bytes from `zero` on are
// cleared (the old margin and the new places) unless `zeros` is False.
void Agrandir(OctetsZeros &octets, size_t zero, size_t apres, bool zeros = true)
{
    if (octets.get_deleter().TailleReserve > 0)
        throw std::logic_error("a whole block never grows");
    void *p = std::realloc(octets.get(), apres);
    if (p == nullptr)
        throw std::bad_alloc();
    (void)octets.release();
    octets.reset(static_cast<uint8_t *>(p));
    if (zeros)
        std::memset(octets.get() + zero, 0, apres - zero);
}

// The most entries of a chunk of an index.
constexpr size_t EntreesParMorceau = 1024;

// The entries of an index chunk: a full chunk's room (a bulk load makes
// its chunks full) comes from the index reserve, any other from the heap.
template <class T> struct AllocateurMorceau {
    using value_type = T;
    static constexpr size_t TailleReserve = EntreesParMorceau * sizeof(T);

    AllocateurMorceau() = default;
    template <class U> AllocateurMorceau(const AllocateurMorceau<U> &) noexcept {}

    T *allocate(size_t n)
    {
        if (AvecReserveBlocs && n * sizeof(T) == TailleReserve)
            if (uint8_t *p = ReserveBlocs::Index().Prendre(TailleReserve, false))
                return reinterpret_cast<T *>(p);
        return static_cast<T *>(::operator new(n * sizeof(T)));
    }
    void deallocate(T *p, size_t n) noexcept
    {
        auto *octets = reinterpret_cast<uint8_t *>(p);
        if (AvecReserveBlocs && n * sizeof(T) == TailleReserve && ReserveBlocs::Index().Contient(octets))
            ReserveBlocs::Index().Rendre(octets, TailleReserve);
        else
            ::operator delete(p);
    }
    template <class U> bool operator==(const AllocateurMorceau<U> &) const noexcept { return true; }
};

// The work memory of the index build of a large table: one mapping that
// the system may place on huge pages (the work areas of a table of a
// hundred thousand records would otherwise cost thousands of page faults
// at each build), taken piece after piece, the last piece taken given back
// first. The work areas (AllocateurTravail) are taken from the zone current
// on the thread, and from the heap when there is none or it is full. The
// zone is kept from one build to the next (the tables of a base are built
// one after the other) until LibererTravailAjoutEnBloc.
class ZoneTravail {
public:
    // A zone maps at least this much: only the pages used count, and the
    // builds of the next tables find theirs already there.
    static constexpr size_t TailleMinimale = 16 * GrandePage;

    explicit ZoneTravail(size_t taille)
        : taille_((std::max(taille, TailleMinimale) + GrandePage - 1) / GrandePage * GrandePage),
          debut_(RegionGrandesPages(taille_)), haut_(debut_)
    {
    }
    ~ZoneTravail()
    {
        if (debut_ != nullptr)
            munmap(debut_, taille_);
    }
    size_t Taille() const { return debut_ != nullptr ? taille_ : 0; }
    // Every piece given back (two work areas swapped give theirs back out of turn).
    void Vider() { haut_ = debut_; }
    ZoneTravail(const ZoneTravail &) = delete;
    ZoneTravail &operator=(const ZoneTravail &) = delete;

    static thread_local ZoneTravail *Courante;

    // Nil when the zone cannot hold the piece.
    uint8_t *Prendre(size_t octets)
    {
        const size_t piece = Piece(octets);
        if (debut_ == nullptr || piece > taille_ - static_cast<size_t>(haut_ - debut_))
            return nullptr;
        uint8_t *p = haut_;
        haut_ += piece;
        return p;
    }
    // False for a piece that is not of the zone.
    bool Rendre(uint8_t *p, size_t octets)
    {
        if (debut_ == nullptr || p < debut_ || p >= debut_ + taille_)
            return false;
        if (p + Piece(octets) == haut_)
            haut_ = p;
        return true;
    }
    // The room a piece takes: whole cache lines.
    static size_t Piece(size_t octets) { return (octets + Ligne - 1) / Ligne * Ligne; }

private:
    static constexpr size_t Ligne = 64;
    size_t taille_;
    uint8_t *debut_;
    uint8_t *haut_;
};

thread_local ZoneTravail *ZoneTravail::Courante = nullptr;

// The zone kept on this thread.
thread_local std::unique_ptr<ZoneTravail> ZoneGardee;

// A zone of at least `taille` bytes current on the thread while this lives
// (the kept one, made larger when it has to be).
class UsageZoneTravail {
public:
    explicit UsageZoneTravail(size_t taille) : precedente_(ZoneTravail::Courante)
    {
        if (ZoneGardee == nullptr || ZoneGardee->Taille() < taille) {
            if (ZoneTravail::Courante == ZoneGardee.get() && ZoneGardee != nullptr)
                return; // in use further up: the heap serves
            ZoneGardee.reset();
            ZoneGardee = std::make_unique<ZoneTravail>(taille);
        }
        ZoneTravail::Courante = ZoneGardee.get();
        active_ = ZoneGardee.get();
    }
    // The work areas taken from the zone are all gone by now.
    ~UsageZoneTravail()
    {
        ZoneTravail::Courante = precedente_;
        if (active_ != nullptr)
            active_->Vider();
    }
    UsageZoneTravail(const UsageZoneTravail &) = delete;
    UsageZoneTravail &operator=(const UsageZoneTravail &) = delete;

private:
    ZoneTravail *precedente_;
    ZoneTravail *active_ = nullptr;
};

template <class T> struct AllocateurTravail {
    using value_type = T;

    AllocateurTravail() = default;
    template <class U> AllocateurTravail(const AllocateurTravail<U> &) noexcept {}

    T *allocate(size_t n)
    {
        if (ZoneTravail::Courante != nullptr)
            if (uint8_t *p = ZoneTravail::Courante->Prendre(n * sizeof(T)))
                return reinterpret_cast<T *>(p);
        return static_cast<T *>(::operator new(n * sizeof(T)));
    }
    void deallocate(T *p, size_t n) noexcept
    {
        ZoneTravail *zone = ZoneTravail::Courante;
        if (zone == nullptr || !zone->Rendre(reinterpret_cast<uint8_t *>(p), n * sizeof(T)))
            ::operator delete(p);
    }
    template <class U> bool operator==(const AllocateurTravail<U> &) const noexcept { return true; }
};
template <class T> using VecteurTravail = std::vector<T, AllocateurTravail<T>>;

ResultatTable Fixer(int32_t statut, bool reussi)
{
    StatutTableIndexee = statut;
    return {statut, reussi};
}

// The record numbers of an index in their order, held in chunks of at most
// MaximumMorceau entries, with running sums of the chunk sizes (a Fenwick
// tree) so that a position and its place convert in O(log n). No chunk is
// empty; an empty sequence has no chunk.
class SequenceNumeros {
public:
    static constexpr size_t MaximumMorceau = EntreesParMorceau;
    using Morceau = std::vector<uint32_t, AllocateurMorceau<uint32_t>>;

    struct Place {
        size_t Morceau = 0;
        size_t Decalage = 0;
    };

    uint32_t Taille() const { return total_; }
    // Moves with every change of the sequence.
    uint64_t Version() const { return version_; }
    // Each entry in order.
    template <class F> void PourChaque(F f) const
    {
        for (const Morceau &m : morceaux_)
            for (uint32_t e : m)
                f(e);
    }
    bool AuBout(Place p) const { return morceaux_.empty() || p.Decalage >= morceaux_[p.Morceau].size(); }
    uint32_t Numero(Place p) const { return morceaux_[p.Morceau][p.Decalage]; }
    // The last entry; the sequence must not be empty.
    uint32_t Dernier() const { return morceaux_.back().back(); }
    // The place after the last entry.
    Place Fin() const
    {
        if (morceaux_.empty())
            return {};
        return {morceaux_.size() - 1, morceaux_.back().size()};
    }

    // The first place whose entry is not before the one sought; avant() is
    // true for a leading run of the entries.
    template <class Avant> Place Chercher(Avant avant) const
    {
        if (morceaux_.empty())
            return {};
        size_t bas = 0, haut = morceaux_.size();
        while (bas < haut) {
            size_t milieu = (bas + haut) / 2;
            if (avant(morceaux_[milieu].back()))
                bas = milieu + 1;
            else
                haut = milieu;
        }
        if (bas == morceaux_.size())
            return Fin();
        const Morceau &m = morceaux_[bas];
        auto it = std::partition_point(m.begin(), m.end() - 1, avant);
        return {bas, static_cast<size_t>(it - m.begin())};
    }

    // The place of an entry by a scan, for an index whose comparisons are not
    // a consistent order; the end when absent.
    Place Trouver(uint32_t numero) const
    {
        for (size_t c = 0; c < morceaux_.size(); ++c) {
            auto it = std::find(morceaux_[c].begin(), morceaux_[c].end(), numero);
            if (it != morceaux_[c].end())
                return {c, static_cast<size_t>(it - morceaux_[c].begin())};
        }
        return Fin();
    }

    uint32_t Position(Place p) const { return Prefixe(p.Morceau) + static_cast<uint32_t>(p.Decalage) + 1; }

    // position: 1 .. Taille() + 1.
    Place PlaceDe(uint32_t position) const
    {
        if (position > total_ || position == 0)
            return Fin();
        uint32_t reste = position - 1;
        size_t c = 0;
        size_t pas = 1;
        while (pas * 2 < arbre_.size())
            pas *= 2;
        for (; pas > 0; pas /= 2) {
            if (c + pas < arbre_.size() && arbre_[c + pas] <= reste) {
                c += pas;
                reste -= arbre_[c];
            }
        }
        return {c, reste};
    }

    void Inserer(Place p, uint32_t numero)
    {
        ++version_;
        ++total_;
        if (morceaux_.empty()) {
            morceaux_.push_back({numero});
            Reconstruire();
            return;
        }
        Morceau &m = morceaux_[p.Morceau];
        if (m.size() == MaximumMorceau && p.Morceau + 1 == morceaux_.size() && p.Decalage == m.size()) {
            // An entry after a full last chunk (records appended in key
            // order) opens a new chunk: the chunks stay full.
            morceaux_.push_back({numero});
            Reconstruire();
            return;
        }
        m.insert(m.begin() + static_cast<std::ptrdiff_t>(p.Decalage), numero);
        if (m.size() <= MaximumMorceau) {
            Ajouter(p.Morceau, 1);
            return;
        }
        const auto moitie = static_cast<std::ptrdiff_t>(m.size() / 2);
        Morceau seconde(m.begin() + moitie, m.end());
        m.resize(static_cast<size_t>(moitie));
        morceaux_.insert(morceaux_.begin() + static_cast<std::ptrdiff_t>(p.Morceau) + 1, std::move(seconde));
        Reconstruire();
    }

    // Replaces the whole sequence by `numeros`, in full chunks (each with
    // a full chunk's room).
    void Remplir(const uint32_t *numeros, size_t n)
    {
        ++version_;
        morceaux_.clear();
        morceaux_.reserve((n + MaximumMorceau - 1) / MaximumMorceau);
        for (size_t debut = 0; debut < n; debut += MaximumMorceau) {
            Morceau &m = morceaux_.emplace_back();
            m.reserve(MaximumMorceau);
            m.assign(numeros + debut, numeros + std::min(n, debut + MaximumMorceau));
        }
        total_ = static_cast<uint32_t>(n);
        Reconstruire();
    }

    void Vider()
    {
        ++version_;
        morceaux_.clear();
        arbre_.clear();
        total_ = 0;
    }

    void Retirer(Place p)
    {
        ++version_;
        --total_;
        const size_t c = p.Morceau;
        Morceau &m = morceaux_[c];
        m.erase(m.begin() + static_cast<std::ptrdiff_t>(p.Decalage));
        // Neighbours that fit together in half a chunk are merged, so that
        // deletions do not leave a long list of small chunks.
        size_t absorbe = morceaux_.size();
        if (m.empty())
            absorbe = c;
        else if (c + 1 < morceaux_.size() && m.size() + morceaux_[c + 1].size() <= MaximumMorceau / 2) {
            m.insert(m.end(), morceaux_[c + 1].begin(), morceaux_[c + 1].end());
            absorbe = c + 1;
        } else if (c > 0 && m.size() + morceaux_[c - 1].size() <= MaximumMorceau / 2) {
            morceaux_[c - 1].insert(morceaux_[c - 1].end(), m.begin(), m.end());
            absorbe = c;
        }
        if (absorbe == morceaux_.size()) {
            Ajouter(c, static_cast<uint32_t>(-1));
            return;
        }
        morceaux_.erase(morceaux_.begin() + static_cast<std::ptrdiff_t>(absorbe));
        Reconstruire();
    }

private:
    // Number of entries in the chunks before chunk c.
    uint32_t Prefixe(size_t c) const
    {
        uint32_t somme = 0;
        for (; c > 0; c &= c - 1)
            somme += arbre_[c];
        return somme;
    }

    void Ajouter(size_t c, uint32_t delta)
    {
        for (size_t i = c + 1; i < arbre_.size(); i += i & (~i + 1))
            arbre_[i] += delta;
    }

    void Reconstruire()
    {
        arbre_.assign(morceaux_.size() + 1, 0);
        for (size_t i = 1; i < arbre_.size(); ++i) {
            arbre_[i] += static_cast<uint32_t>(morceaux_[i - 1].size());
            size_t parent = i + (i & (~i + 1));
            if (parent < arbre_.size())
                arbre_[parent] += arbre_[i];
        }
    }

    std::vector<Morceau> morceaux_;
    std::vector<uint32_t> arbre_; // 1-based; entry 0 unused
    uint32_t total_ = 0;
    uint64_t version_ = 0;
};

using PlaceIndex = SequenceNumeros::Place;

struct PartieCle {
    FonctionComparaison Comparaison = nullptr;
    int32_t Place = 0; // distance of the field from the start of the record
    int32_t Taille = 0;
    const FormeClaireCle *Claire = nullptr; // for the sort of a bulk load
};

struct DescripteurIndex {
    std::vector<PartieCle> Parties;
    bool Unique = false;
    SequenceNumeros Numeros;
    // For an index on one number (an identifier): the index as (key << 32 |
    // number) in its order, made once enough lookups came without a change
    // between them (the references of a base being read), and the version
    // of the sequence it copies. Any change of the index makes it stale.
    std::vector<uint64_t> CopieCles;
    uint64_t VersionCopie = 0;
    uint32_t RecherchesSansChangement = 0;
    // Made with the copy when its keys lie close together: by key less the
    // smallest one, the number of the first record of that key (0: none).
    std::vector<uint32_t> CopieDirecte;
    uint32_t PlusPetiteCle = 0;
};

struct Bloc {
    uint32_t Vivants = 0;
    uint32_t Places = 0; // places allocated, at most EnregistrementsParBloc
    OctetsZeros Stockage;
};

} // namespace

struct EnTeteTableIndexee {
    int32_t TailleBloc = 0;
    int32_t Maximum = -1;
    uint32_t NombreEnregistrements = 0;
    uint32_t EnregistrementCourant = 0;
    int32_t TailleEnregistrement = 0;
    uint32_t EnregistrementsParBloc = 0;
    uint32_t PositionCourante = 0;
    int32_t IndexCourant = -1;
    std::unique_ptr<uint8_t[]> Zone; // address of this record, then the buffer
    uint8_t *Tampon = nullptr;
    std::vector<DescripteurIndex> Index;
    std::set<uint32_t> Libres;   // free numbers below the highest live one
    std::vector<uint8_t> Vivant; // by record number, up to the capacity
    std::vector<Bloc> Blocs;
    TPile Pile;
    std::vector<PlaceIndex> Places; // work area of insert
    // A bulk load under way: records appended, indexes not yet built.
    bool AjoutEnBloc = false;
    // At most how many records the bulk load brings, when told (0: not told).
    uint32_t Attendus = 0;
    // A work table: its changes leave the generation of the contents.
    bool DeTravail = false;
    // Ranks of the appended records the build dropped (a unique key taken).
    std::vector<uint32_t> RangsRefuses;
};

namespace {

std::atomic<uint64_t> GenerationContenus{1};

// A change of a table's contents moves the generation on, but in a work table.
void Changement(const EnTeteTableIndexee &t)
{
    if (!t.DeTravail)
        GenerationContenus.fetch_add(1, std::memory_order_relaxed);
}

// The table behind a handle, as it is: for the operations that do not use
// the indexes (a bulk load may be under way).
EnTeteTableIndexee &TableBrute(TableIndexee poignee)
{
    if (poignee == nullptr)
        throw std::invalid_argument("TableIndexee nil");
    EnTeteTableIndexee *table;
    std::memcpy(&table, static_cast<uint8_t *>(poignee) - AvantTampon, sizeof table);
    return *table;
}

void ConstruireIndex(EnTeteTableIndexee &t);

// The table behind a handle, its indexes built.
EnTeteTableIndexee &Table(TableIndexee poignee)
{
    EnTeteTableIndexee &t = TableBrute(poignee);
    if (t.AjoutEnBloc)
        ConstruireIndex(t);
    return t;
}

void VerifierIndex(const EnTeteTableIndexee &t, int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= t.Index.size())
        throw std::out_of_range("index outside the table");
}

uint32_t Capacite(const EnTeteTableIndexee &t)
{
    return t.EnregistrementsParBloc * static_cast<uint32_t>(t.Blocs.size());
}

bool EstVivant(const EnTeteTableIndexee &t, uint32_t numero)
{
    return numero < t.Vivant.size() && t.Vivant[numero] != 0;
}

uint8_t *Emplacement(const EnTeteTableIndexee &t, uint32_t numero)
{
    const uint32_t i = numero - 1;
    return t.Blocs[i / t.EnregistrementsParBloc].Stockage.get() +
           static_cast<size_t>(i % t.EnregistrementsParBloc) * static_cast<size_t>(t.TailleEnregistrement);
}

// A key part of two records; unsigned numbers (identifiers and references,
// most key parts) are compared here as their comparison would.
int32_t ComparerPartie(const PartieCle &p, const uint8_t *premier, const uint8_t *second)
{
    if (p.Comparaison == ComparaisonCardinaux) {
        uint32_t a, b;
        std::memcpy(&a, premier + p.Place, sizeof a);
        std::memcpy(&b, second + p.Place, sizeof b);
        return a < b ? -1 : (b < a ? 1 : 0);
    }
    return p.Comparaison(premier + p.Place, second + p.Place, p.Taille);
}

int32_t Comparer(const DescripteurIndex &d, const uint8_t *stocke, const uint8_t *cle)
{
    for (const PartieCle &p : d.Parties) {
        int32_t r = ComparerPartie(p, stocke, cle);
        if (r != 0)
            return r;
    }
    return 0;
}

// The first place whose (key, number) is not below (cle, numero).
PlaceIndex Localiser(const EnTeteTableIndexee &t, const DescripteurIndex &d, const uint8_t *cle, uint32_t numero)
{
    if (d.Parties.empty())
        return d.Numeros.Chercher([numero](uint32_t e) { return e < numero; });
    if (d.Parties.size() == 1 && d.Parties[0].Comparaison == ComparaisonCardinaux) {
        // One number (an identifier): compared here rather than through
        // the comparison, as it would compare.
        const auto place = static_cast<size_t>(d.Parties[0].Place);
        uint32_t valeur;
        std::memcpy(&valeur, cle + place, sizeof valeur);
        return d.Numeros.Chercher([&](uint32_t e) {
            uint32_t stocke;
            std::memcpy(&stocke, Emplacement(t, e) + place, sizeof stocke);
            return stocke < valeur || (stocke == valeur && e < numero);
        });
    }
    return d.Numeros.Chercher([&](uint32_t e) {
        int32_t c = Comparer(d, Emplacement(t, e), cle);
        return c < 0 || (c == 0 && e < numero);
    });
}

// The same for a record about to be stored: when (cle, numero) comes after
// the last entry, as records read in key order do, the place is the end
// and no search is made.
PlaceIndex LocaliserAjout(const EnTeteTableIndexee &t, const DescripteurIndex &d, const uint8_t *cle,
                          uint32_t numero)
{
    if (d.Numeros.Taille() > 0) {
        const uint32_t dernier = d.Numeros.Dernier();
        int32_t c = d.Parties.empty() ? 0 : Comparer(d, Emplacement(t, dernier), cle);
        if (c < 0 || (c == 0 && dernier < numero))
            return d.Numeros.Fin();
    }
    return Localiser(t, d, cle, numero);
}

// The place of live record n, whose stored copy gives its key.
PlaceIndex PlaceExacte(const EnTeteTableIndexee &t, const DescripteurIndex &d, uint32_t numero)
{
    PlaceIndex p = Localiser(t, d, Emplacement(t, numero), numero);
    if (d.Numeros.AuBout(p) || d.Numeros.Numero(p) != numero)
        p = d.Numeros.Trouver(numero);
    return p;
}

ResultatTable Echouer(EnTeteTableIndexee &t)
{
    t.EnregistrementCourant = 0;
    std::memset(t.Tampon, 0, static_cast<size_t>(t.TailleEnregistrement));
    return Fixer(0, false);
}

ResultatTable Charger(EnTeteTableIndexee &t, uint32_t numero, bool testVivant)
{
    t.EnregistrementCourant = numero;
    if (numero == 0 || numero > Capacite(t) || (testVivant && !EstVivant(t, numero)))
        return Echouer(t);
    uint8_t *emplacement = Emplacement(t, numero);
    int32_t statut = 1;
    if (t.IndexCourant >= 0 && Comparer(t.Index[static_cast<size_t>(t.IndexCourant)], emplacement, t.Tampon) != 0)
        statut = 2;
    std::memcpy(t.Tampon, emplacement, static_cast<size_t>(t.TailleEnregistrement));
    return Fixer(statut, true);
}

ResultatTable Positionner(EnTeteTableIndexee &t, int32_t index, uint32_t position)
{
    t.IndexCourant = index;
    if (position >= 1 && position <= t.NombreEnregistrements) {
        t.PositionCourante = position;
        const SequenceNumeros &s = t.Index[static_cast<size_t>(index)].Numeros;
        return Charger(t, s.Numero(s.PlaceDe(position)), false);
    }
    t.PositionCourante = 0;
    return Echouer(t);
}

uint32_t Position(EnTeteTableIndexee &t, int32_t index)
{
    if (index == t.IndexCourant)
        return t.PositionCourante;
    t.IndexCourant = index;
    t.PositionCourante = 0;
    if (t.EnregistrementCourant != 0) {
        const DescripteurIndex &d = t.Index[static_cast<size_t>(index)];
        PlaceIndex p = PlaceExacte(t, d, t.EnregistrementCourant);
        if (!d.Numeros.AuBout(p))
            t.PositionCourante = d.Numeros.Position(p);
    }
    return t.PositionCourante;
}

ResultatTable Depiler(EnTeteTableIndexee &t)
{
    if (!t.Pile.NonVide())
        return {StatutTableIndexee, false};
    uint32_t numero = t.Pile.Depiler();
    t.IndexCourant = -1;
    return Charger(t, numero, true);
}

// True when the unique index holds the buffer's key on a record other than
// `numero`; `place` receives where the key was sought.
bool CleUniquePrise(const EnTeteTableIndexee &t, const DescripteurIndex &d, uint32_t numero, PlaceIndex &place)
{
    place = LocaliserAjout(t, d, t.Tampon, 0);
    if (d.Numeros.AuBout(place))
        return false;
    uint32_t e = d.Numeros.Numero(place);
    return e != numero && Comparer(d, Emplacement(t, e), t.Tampon) == 0;
}

void AjouterBloc(EnTeteTableIndexee &t)
{
    Bloc bloc;
    // A bulk load told how many records come makes the first block for them.
    const bool dimensionne = t.AjoutEnBloc && t.Attendus > 0;
    const uint32_t premier = dimensionne ? t.Attendus : PlacesInitiales;
    bloc.Places = t.Blocs.empty() ? std::min(premier, t.EnregistrementsParBloc) : t.EnregistrementsParBloc;
    bloc.Stockage = AllouerZeros(static_cast<size_t>(bloc.Places) * static_cast<size_t>(t.TailleEnregistrement) + Marge,
                                 !t.AjoutEnBloc,
                                 bloc.Places == t.EnregistrementsParBloc && (!t.Blocs.empty() || dimensionne));
    t.Blocs.push_back(std::move(bloc));
    t.Vivant.resize(static_cast<size_t>(Capacite(t)) + 1, 0);
}

// Makes room for record n: its block exists and has its place allocated.
void PreparerPlace(EnTeteTableIndexee &t, uint32_t numero)
{
    if (numero > Capacite(t))
        AjouterBloc(t);
    Bloc &bloc = t.Blocs[(numero - 1) / t.EnregistrementsParBloc];
    const uint32_t place = (numero - 1) % t.EnregistrementsParBloc;
    if (place < bloc.Places)
        return;
    const uint32_t places = std::min(t.EnregistrementsParBloc, std::max(place + 1, 2 * bloc.Places));
    const auto taille = static_cast<size_t>(t.TailleEnregistrement);
    Agrandir(bloc.Stockage, bloc.Places * taille, places * taille + Marge, !t.AjoutEnBloc);
    bloc.Places = places;
}

void LibererBlocsVides(EnTeteTableIndexee &t)
{
    while (!t.Blocs.empty() && t.Blocs.back().Vivants == 0)
        t.Blocs.pop_back();
    t.Vivant.resize(static_cast<size_t>(Capacite(t)) + 1);
}

void VerifierCles(const EnTeteTableIndexee &t)
{
    for (const DescripteurIndex &d : t.Index)
        for (const PartieCle &p : d.Parties)
            if (p.Comparaison == nullptr)
                throw std::logic_error("key part declared without comparison");
}

// Stores the buffer as live record n, which becomes current.
void Stocker(EnTeteTableIndexee &t, uint32_t candidat)
{
    PreparerPlace(t, candidat);
    uint8_t *emplacement = Emplacement(t, candidat);
    std::memcpy(emplacement, t.Tampon, static_cast<size_t>(t.TailleEnregistrement));
    t.Blocs[(candidat - 1) / t.EnregistrementsParBloc].Vivants++;
    t.Vivant[candidat] = 1;
    t.NombreEnregistrements++;
    t.EnregistrementCourant = candidat;
    t.IndexCourant = -1;
}

ResultatTable Inserer(EnTeteTableIndexee &t)
{
    const uint32_t candidat = t.Libres.empty() ? t.NombreEnregistrements + 1 : *t.Libres.begin();
    if (t.Maximum > 0 && t.NombreEnregistrements >= static_cast<uint32_t>(t.Maximum))
        return Fixer(-1, false);
    if (t.NombreEnregistrements == 0)
        VerifierCles(t);
    // A unique index holds no two equal keys, so where the key is sought
    // with number 0 is also where (key, candidate) goes.
    for (size_t i = 1; i < t.Index.size(); ++i)
        if (t.Index[i].Unique && CleUniquePrise(t, t.Index[i], candidat, t.Places[i]))
            return Fixer(-2, false);
    t.Places[0] = LocaliserAjout(t, t.Index[0], t.Tampon, candidat);
    for (size_t i = 1; i < t.Index.size(); ++i)
        if (!t.Index[i].Unique)
            t.Places[i] = LocaliserAjout(t, t.Index[i], t.Tampon, candidat);

    Stocker(t, candidat);
    t.Libres.erase(candidat);
    for (size_t i = 0; i < t.Index.size(); ++i)
        t.Index[i].Numeros.Inserer(t.Places[i], candidat);
    return Fixer(1, true);
}

// An insert of a bulk load: the next number, no index touched (the table
// started empty and nothing was deleted since).
ResultatTable Ajouter(EnTeteTableIndexee &t)
{
    if (t.NombreEnregistrements == 0)
        VerifierCles(t);
    Stocker(t, t.NombreEnregistrements + 1);
    return Fixer(1, true);
}

// Sorts elements that come in increasing order of their record numbers by
// avant(a, b), keeping equal ones in that order: a merge sort of the runs
// already in order, so that records that came in key order cost one
// comparison each. Whatever the comparison answers, it stays inside the
// vector. `travail` is a work area of the same size.
template <class T, class Avant> void TrierStable(VecteurTravail<T> &v, VecteurTravail<T> &travail, Avant avant)
{
    std::vector<size_t> bornes{0};
    for (size_t i = 1; i < v.size(); ++i)
        if (avant(v[i], v[i - 1]))
            bornes.push_back(i);
    bornes.push_back(v.size());
    if (bornes.size() <= 2)
        return;
    travail.resize(v.size());
    while (bornes.size() > 2) {
        std::vector<size_t> fusionnees{0};
        for (size_t r = 0; r + 1 < bornes.size(); r += 2) {
            const size_t debut = bornes[r], milieu = bornes[r + 1];
            const size_t fin = r + 2 < bornes.size() ? bornes[r + 2] : milieu;
            size_t i = debut, j = milieu, k = debut;
            while (i < milieu && j < fin)
                travail[k++] = avant(v[j], v[i]) ? v[j++] : v[i++];
            while (i < milieu)
                travail[k++] = v[i++];
            while (j < fin)
                travail[k++] = v[j++];
            fusionnees.push_back(fin);
        }
        v.swap(travail);
        bornes.swap(fusionnees);
    }
}

// The first bytes of a key in a form whose order, byte by byte, is the
// key's: the parts of the usual comparisons in turn (numbers big-endian,
// their sign bit or all bits flipped as the comparison needs, bytes as they
// are, dates as ordered bits, a text as the weights of its base letters).
constexpr size_t TaillePrefixe = 8;

void EcrireGrosBout(uint64_t valeur, size_t octets, uint8_t *sortie, size_t place)
{
    for (size_t i = 0; i < octets && i < place; ++i)
        sortie[i] = static_cast<uint8_t>(valeur >> (8 * (octets - 1 - i)));
}

// Writes the order form of a key part's field (at most `place` bytes) and
// answers its length (more than `place` when cut); `complet` tells whether
// equal forms mean an equal field (a text's form leaves accents and case to
// the comparison). -1 for a field without such a form (another
// comparison, a NaN date).
int32_t FormeOrdonnee(const PartieCle &p, const uint8_t *champ, uint8_t *sortie, size_t place, bool &complet)
{
    complet = true;
    const FonctionComparaison c = p.Comparaison;
    size_t octets = 0;
    if (c == ComparaisonCardinaux || c == ComparaisonCardinauxInverses || c == ComparaisonEntiers ||
        c == ComparaisonEntiersLongs) {
        uint32_t v;
        std::memcpy(&v, champ, sizeof v);
        if (c == ComparaisonCardinauxInverses)
            v = ~v;
        else if (c != ComparaisonCardinaux)
            v ^= 0x80000000u;
        octets = sizeof v;
        EcrireGrosBout(v, octets, sortie, place);
    } else if (c == ComparaisonBooleens || c == ComparaisonBooleensInverses) {
        octets = 1;
        EcrireGrosBout(c == ComparaisonBooleens ? champ[0] : static_cast<uint8_t>(~champ[0]), 1, sortie, place);
    } else if (c == ComparaisonCaracteres) {
        octets = static_cast<size_t>(std::max(p.Taille, 0));
        std::memcpy(sortie, champ, std::min(octets, place));
    } else if (c == ComparaisonDates || c == ComparaisonDoubles || c == ComparaisonDatesInverses) {
        constexpr uint64_t Signe = uint64_t{1} << 63;
        for (int32_t i = 0; i + 8 <= p.Taille; i += 8, octets += 8) {
            double d;
            std::memcpy(&d, champ + i, sizeof d);
            if (d != d)
                return -1;
            if (d == 0)
                d = 0; // -0 is 0
            uint64_t bits;
            std::memcpy(&bits, &d, sizeof bits);
            bits = (bits & Signe) != 0 ? ~bits : bits | Signe;
            if (c == ComparaisonDatesInverses)
                bits = ~bits;
            if (octets < place)
                EcrireGrosBout(bits, 8, sortie + octets, place - octets);
        }
    } else if (c == ComparaisonString || c == ComparaisonStringAvecMajuscules) {
        // The weights plus one, two bytes each, then 0: a text that is the
        // start of the other comes first.
        complet = false;
        const size_t longueur = champ[0];
        for (size_t i = 0; i <= longueur && octets < place; ++i, octets += 2) {
            const uint16_t poids =
                i < longueur ? static_cast<uint16_t>(PoidsPrimaireLatin1(static_cast<char>(champ[1 + i])) + 1) : 0;
            EcrireGrosBout(poids, 2, sortie + octets, place - octets);
        }
    } else {
        return -1;
    }
    return static_cast<int32_t>(octets);
}

// The key parts whose order form has a fixed length (numbers, Booleans,
// bytes), and how it is made.
enum class GenreFormeFixe : uint8_t { Aucune, Cardinal, CardinalInverse, Signe, Booleen, BooleenInverse, Octets };

GenreFormeFixe GenreForme(FonctionComparaison c)
{
    if (c == ComparaisonCardinaux)
        return GenreFormeFixe::Cardinal;
    if (c == ComparaisonCardinauxInverses)
        return GenreFormeFixe::CardinalInverse;
    if (c == ComparaisonEntiers || c == ComparaisonEntiersLongs)
        return GenreFormeFixe::Signe;
    if (c == ComparaisonBooleens)
        return GenreFormeFixe::Booleen;
    if (c == ComparaisonBooleensInverses)
        return GenreFormeFixe::BooleenInverse;
    if (c == ComparaisonCaracteres)
        return GenreFormeFixe::Octets;
    return GenreFormeFixe::Aucune;
}

// A leading key part of fixed form: where its form starts in the key's.
struct PartieFixe {
    GenreFormeFixe Genre;
    size_t Place;    // of the field in the record
    size_t Debut;    // of its form in the key's
    size_t Longueur; // of its form
};

// The leading key parts of an index whose forms have a fixed length, and
// what the prefix (the first TaillePrefixe bytes of the key's form) holds
// when the parts it reaches are all of them: then the same for every
// record.
struct PlanPrefixe {
    std::vector<PartieFixe> Fixes;
    size_t Longueur = 0;        // of their forms together
    bool ToutFixe = false;      // every key part is one of them
    bool Fixe = false;          // the prefix reaches only them
    size_t PartiesEntieres = 0; // the leading parts the prefix holds whole
    bool Entier = false;        // it holds the whole key
};

PlanPrefixe PlanDe(const DescripteurIndex &d)
{
    PlanPrefixe plan;
    for (const PartieCle &p : d.Parties) {
        const GenreFormeFixe genre = GenreForme(p.Comparaison);
        const size_t longueur = genre == GenreFormeFixe::Octets ? static_cast<size_t>(std::max(p.Taille, 0))
                                : genre == GenreFormeFixe::Booleen || genre == GenreFormeFixe::BooleenInverse
                                    ? 1
                                    : sizeof(uint32_t);
        if (genre == GenreFormeFixe::Aucune || longueur == 0)
            break;
        plan.Fixes.push_back({genre, static_cast<size_t>(p.Place), plan.Longueur, longueur});
        plan.Longueur += longueur;
    }
    plan.ToutFixe = plan.Fixes.size() == d.Parties.size();
    plan.Fixe = plan.ToutFixe || plan.Longueur >= TaillePrefixe;
    for (const PartieFixe &f : plan.Fixes)
        if (f.Debut + f.Longueur <= TaillePrefixe)
            ++plan.PartiesEntieres;
    plan.Entier = plan.ToutFixe && plan.Longueur <= TaillePrefixe;
    return plan;
}

// The bytes of one part's form in a word of the key's form: bytes De .. A - 1
// of the form, shifted left by Decalage bits.
struct PieceMot {
    GenreFormeFixe Genre;
    size_t Place;
    size_t De;
    size_t A;
    uint32_t Decalage;
};

// The pieces of bytes debut .. debut + 7 of the key's form (zero past the
// form's end); the plan's parts must reach them.
std::vector<PieceMot> PiecesMot(const PlanPrefixe &plan, size_t debut)
{
    std::vector<PieceMot> pieces;
    for (const PartieFixe &f : plan.Fixes) {
        if (f.Debut >= debut + TaillePrefixe)
            break;
        if (f.Debut + f.Longueur <= debut)
            continue;
        const size_t de = debut > f.Debut ? debut - f.Debut : 0;
        const size_t a = std::min(f.Longueur, debut + TaillePrefixe - f.Debut);
        const size_t position = f.Debut + de - debut;
        pieces.push_back({f.Genre, f.Place, de, a, static_cast<uint32_t>(8 * (TaillePrefixe - position - (a - de)))});
    }
    return pieces;
}

// Those bytes of a record's key, as FormeOrdonnee writes them, as one
// big-endian number.
uint64_t MotFixe(const std::vector<PieceMot> &pieces, const uint8_t *enregistrement)
{
    uint64_t mot = 0;
    for (const PieceMot &p : pieces) {
        const uint8_t *champ = enregistrement + p.Place;
        uint64_t valeur = 0;
        switch (p.Genre) {
        case GenreFormeFixe::Octets:
            for (size_t i = p.De; i < p.A; ++i)
                valeur = valeur << 8 | champ[i];
            break;
        case GenreFormeFixe::Booleen:
            valeur = champ[0];
            break;
        case GenreFormeFixe::BooleenInverse:
            valeur = static_cast<uint8_t>(~champ[0]);
            break;
        default: {
            uint32_t v;
            std::memcpy(&v, champ, sizeof v);
            if (p.Genre == GenreFormeFixe::CardinalInverse)
                v = ~v;
            else if (p.Genre == GenreFormeFixe::Signe)
                v ^= 0x80000000u;
            valeur = (uint64_t{v} >> (8 * (sizeof v - p.A))) & ((uint64_t{1} << (8 * (p.A - p.De))) - 1);
            break;
        }
        }
        mot |= valeur << p.Decalage;
    }
    return mot;
}

// An element of an index sort: the first bytes of the record's key in
// their order form, as two big-endian words, and the record's number.
struct EntreeTri {
    uint32_t Haut;
    uint32_t Bas;
    uint32_t Numero;
};

// An entry's prefix as one number.
uint64_t ClePrefixe(const EntreeTri &e) { return uint64_t{e.Haut} << 32 | e.Bas; }

// Below this many entries the merge of the runs always sorts.
constexpr size_t EntreesTriParOctets = 4096;

// Sorts the entries on their prefixes alone, equal ones kept in their order:
// a radix sort of the bytes in which the prefixes differ, one pass each.
// False, and nothing done, when the merge of the runs already in order
// (TrierStable) would take no more passes. `travail` is a work area.
bool TrierParPrefixes(VecteurTravail<EntreeTri> &v, VecteurTravail<EntreeTri> &travail)
{
    constexpr size_t Octets = sizeof(uint64_t);
    constexpr size_t Valeurs = 256;
    const size_t n = v.size();
    if (n < EntreesTriParOctets)
        return false;
    uint64_t differents = 0;
    size_t descentes = 0;
    const uint64_t premiere = ClePrefixe(v[0]);
    for (size_t i = 1; i < n; ++i) {
        const uint64_t cle = ClePrefixe(v[i]);
        differents |= cle ^ premiere;
        descentes += cle < ClePrefixe(v[i - 1]) ? 1 : 0;
    }
    std::vector<size_t> octets;
    for (size_t o = 0; o < Octets; ++o)
        if ((differents >> (8 * o) & 0xFF) != 0)
            octets.push_back(o);
    size_t fusions = 0;
    for (size_t runs = descentes + 1; runs > 1; runs = (runs + 1) / 2)
        ++fusions;
    if (fusions <= octets.size())
        return false;
    std::vector<std::array<uint32_t, Valeurs>> comptes(octets.size(), std::array<uint32_t, Valeurs>{});
    for (const EntreeTri &e : v) {
        const uint64_t cle = ClePrefixe(e);
        for (size_t k = 0; k < octets.size(); ++k)
            ++comptes[k][cle >> (8 * octets[k]) & 0xFF];
    }
    travail.resize(n);
    for (size_t k = 0; k < octets.size(); ++k) {
        uint32_t debut = 0;
        for (uint32_t &c : comptes[k])
            debut += std::exchange(c, debut);
        const size_t decalage = 8 * octets[k];
        for (const EntreeTri &e : v)
            travail[comptes[k][ClePrefixe(e) >> decalage & 0xFF]++] = e;
        v.swap(travail);
    }
    return true;
}

// Orders entries (debut .. fin - 1) whose keys' forms are equal up to byte
// `niveau`, keeping equal keys in their order: on the next bytes of the
// fixed forms, then on the rest of the keys (avant). True when, every key
// part being of fixed form, two of the keys are equal.
template <class Avant>
bool Departager(const EnTeteTableIndexee &t, const PlanPrefixe &plan, EntreeTri *debut, EntreeTri *fin, size_t niveau,
                const Avant &avant)
{
    if (niveau >= plan.Longueur) {
        if (!plan.ToutFixe)
            std::stable_sort(debut, fin, avant);
        return plan.ToutFixe;
    }
    const auto n = static_cast<size_t>(fin - debut);
    const std::vector<PieceMot> pieces = PiecesMot(plan, niveau);
    std::vector<std::pair<uint64_t, EntreeTri>> mots(n);
    for (size_t i = 0; i < n; ++i)
        mots[i] = {MotFixe(pieces, Emplacement(t, debut[i].Numero)), debut[i]};
    std::stable_sort(mots.begin(), mots.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (size_t i = 0; i < n; ++i)
        debut[i] = mots[i].second;
    bool egales = false;
    for (size_t i = 0, j = 0; i < n; i = j) {
        for (j = i + 1; j < n && mots[j].first == mots[i].first; ++j) {
        }
        if (j - i > 1 && Departager(t, plan, debut + i, debut + j, niveau + TaillePrefixe, avant))
            egales = true;
    }
    return egales;
}

// The work areas of the sorts of a table's indexes, made once for all.
struct TravailTri {
    VecteurTravail<uint32_t> Numeros;
    VecteurTravail<EntreeTri> Entrees;
    VecteurTravail<EntreeTri> Fusion;
};

// Sorts the numbers of the records on the index's key (equal keys in
// number order); True when a unique index finds two equal keys. `prefixes`,
// when given, holds by record number less one the prefix of each record
// for this index's plan.
bool TrierIndex(const EnTeteTableIndexee &t, const DescripteurIndex &d, const PlanPrefixe &plan,
                const uint64_t *prefixes, TravailTri &travail)
{
    VecteurTravail<uint32_t> &numeros = travail.Numeros;
    // The clear forms of the parts that have one, made once per record and
    // wiped at the end: one row per record number.
    std::vector<size_t> decalages(d.Parties.size(), 0);
    size_t ligne = 0;
    for (size_t k = 0; k < d.Parties.size(); ++k)
        if (d.Parties[k].Claire != nullptr) {
            decalages[k] = ligne;
            ligne += static_cast<size_t>(d.Parties[k].Claire->Taille);
        }
    VecteurTravail<uint8_t> claires(ligne * (numeros.size() + 1), 0);
    if (ligne > 0)
        for (uint32_t e : numeros)
            for (size_t k = 0; k < d.Parties.size(); ++k)
                if (const FormeClaireCle *forme = d.Parties[k].Claire)
                    forme->Preparer(Emplacement(t, e) + d.Parties[k].Place, &claires[e * ligne + decalages[k]]);
    // The leading parts that every record's prefix holds whole: equal
    // prefixes mean these parts are equal, and a tie is decided by the rest.
    size_t partiesDecidees = d.Parties.size();
    auto comparer = [&](uint32_t a, uint32_t b) {
        const uint8_t *ea = Emplacement(t, a), *eb = Emplacement(t, b);
        for (size_t k = partiesDecidees; k < d.Parties.size(); ++k) {
            const PartieCle &p = d.Parties[k];
            const int32_t r = p.Claire != nullptr
                                  ? p.Claire->Comparaison(&claires[a * ligne + decalages[k]],
                                                          &claires[b * ligne + decalages[k]], p.Claire->Taille)
                                  : ComparerPartie(p, ea, eb);
            if (r != 0)
                return r;
        }
        return 0;
    };

    // The prefixes decide whenever they differ; equal prefixes that hold
    // the whole key mean equal keys.
    VecteurTravail<EntreeTri> &entrees = travail.Entrees;
    entrees.resize(numeros.size());
    bool avecPrefixes = true, prefixeEntier = true;
    if (plan.Fixe && !numeros.empty()) {
        // The same prefixes, the same for every record as to which parts they hold.
        partiesDecidees = plan.PartiesEntieres;
        prefixeEntier = plan.Entier;
        const std::vector<PieceMot> pieces = PiecesMot(plan, 0);
        for (size_t i = 0; i < numeros.size(); ++i) {
            const uint64_t cle =
                prefixes != nullptr ? prefixes[numeros[i] - 1] : MotFixe(pieces, Emplacement(t, numeros[i]));
            entrees[i] = {static_cast<uint32_t>(cle >> 32), static_cast<uint32_t>(cle), numeros[i]};
        }
    }
    for (size_t i = 0; i < numeros.size() && avecPrefixes && !plan.Fixe; ++i) {
        uint8_t prefixe[TaillePrefixe] = {};
        size_t place = 0;
        bool complet = true, coupe = false;
        const uint8_t *enregistrement = Emplacement(t, numeros[i]);
        size_t k = 0, entieres = 0;
        for (; k < d.Parties.size() && complet && place < TaillePrefixe; ++k) {
            const int32_t forme = FormeOrdonnee(d.Parties[k], enregistrement + d.Parties[k].Place, prefixe + place,
                                                TaillePrefixe - place, complet);
            if (forme < 0) {
                avecPrefixes = false;
                break;
            }
            coupe = coupe || static_cast<size_t>(forme) > TaillePrefixe - place;
            place = std::min(TaillePrefixe, place + static_cast<size_t>(forme));
            if (complet && !coupe)
                entieres = k + 1;
        }
        partiesDecidees = std::min(partiesDecidees, entieres);
        if (!complet || coupe || k < d.Parties.size())
            prefixeEntier = false;
        entrees[i] = {static_cast<uint32_t>(prefixe[0]) << 24 | static_cast<uint32_t>(prefixe[1]) << 16 |
                          static_cast<uint32_t>(prefixe[2]) << 8 | prefixe[3],
                      static_cast<uint32_t>(prefixe[4]) << 24 | static_cast<uint32_t>(prefixe[5]) << 16 |
                          static_cast<uint32_t>(prefixe[6]) << 8 | prefixe[7],
                      numeros[i]};
    }
    if (!avecPrefixes) {
        prefixeEntier = false;
        partiesDecidees = 0;
        for (size_t i = 0; i < numeros.size(); ++i)
            entrees[i] = {0, 0, numeros[i]};
    }
    auto ordre = [&](const EntreeTri &a, const EntreeTri &b) {
        if (a.Haut != b.Haut)
            return a.Haut < b.Haut ? -1 : 1;
        if (a.Bas != b.Bas)
            return a.Bas < b.Bas ? -1 : 1;
        return prefixeEntier ? 0 : comparer(a.Numero, b.Numero);
    };
    const auto avant = [&](const EntreeTri &a, const EntreeTri &b) { return ordre(a, b) < 0; };
    // Whether two keys are equal, when the sort tells it.
    std::optional<bool> egales;
    if (avecPrefixes && TrierParPrefixes(entrees, travail.Fusion)) {
        if (plan.Fixe && plan.ToutFixe && !prefixeEntier)
            egales = false;
        // Equal prefixes that do not hold the whole key: the rest decides.
        for (size_t debut = 0, fin = 0; !prefixeEntier && debut < entrees.size(); debut = fin) {
            const uint64_t prefixe = ClePrefixe(entrees[debut]);
            for (fin = debut + 1; fin < entrees.size() && ClePrefixe(entrees[fin]) == prefixe; ++fin) {
            }
            if (fin - debut > 1 && plan.Fixe &&
                Departager(t, plan, entrees.data() + debut, entrees.data() + fin, TaillePrefixe, avant))
                egales = true;
            else if (fin - debut > 1)
                std::stable_sort(entrees.begin() + static_cast<std::ptrdiff_t>(debut),
                                 entrees.begin() + static_cast<std::ptrdiff_t>(fin), avant);
        }
    } else {
        TrierStable(entrees, travail.Fusion, avant);
    }
    bool doublon = d.Unique && egales.value_or(false);
    if (d.Unique && !egales)
        for (size_t j = 1; j < entrees.size() && !doublon; ++j)
            doublon = ordre(entrees[j - 1], entrees[j]) == 0;
    for (size_t i = 0; i < entrees.size(); ++i)
        numeros[i] = entrees[i].Numero;
    if (!claires.empty())
        OPENSSL_cleanse(claires.data(), claires.size());
    return doublon;
}

// The records of the table inserted again one by one, in number order, as
// they came: those whose unique key an earlier one took are dropped (their
// ranks noted), the others take the numbers these inserts give. The buffer
// is kept; the current record follows its new number.
void Rejouer(EnTeteTableIndexee &t)
{
    Changement(t);
    const auto taille = static_cast<size_t>(t.TailleEnregistrement);
    const uint32_t n = t.NombreEnregistrements;
    std::vector<uint8_t> copie(n * taille);
    for (uint32_t e = 1; e <= n; ++e)
        std::memcpy(&copie[(e - 1) * taille], Emplacement(t, e), taille);
    const std::vector<uint8_t> tampon(t.Tampon, t.Tampon + taille);
    const uint32_t courant = t.EnregistrementCourant;
    t.Blocs.clear();
    t.Vivant.assign(1, 0);
    t.NombreEnregistrements = 0;
    for (DescripteurIndex &d : t.Index)
        d.Numeros.Vider();
    std::vector<uint32_t> nouveaux(n + 1, 0);
    for (uint32_t e = 1; e <= n; ++e) {
        std::memcpy(t.Tampon, &copie[(e - 1) * taille], taille);
        if (Inserer(t).Reussi)
            nouveaux[e] = t.EnregistrementCourant;
        else
            t.RangsRefuses.push_back(e);
    }
    std::memcpy(t.Tampon, tampon.data(), taille);
    t.EnregistrementCourant = courant <= n ? nouveaux[courant] : 0;
    t.IndexCourant = -1;
}

// Tables from this many records on build their indexes in a work zone of
// their own.
constexpr uint32_t EnregistrementsZoneTravail = 4096;
// Records from this size on are read once for the prefixes of all indexes
// (shorter ones are read again by each index's sort, from the caches).
constexpr int32_t EnregistrementLong = 64;

// The bytes of the work areas of a build of n records: the record numbers
// twice, the sort entries twice, the widest clear forms of an index and the
// prefixes of every index.
size_t TailleTravail(const EnTeteTableIndexee &t, uint32_t n)
{
    size_t ligne = 0;
    for (const DescripteurIndex &d : t.Index) {
        size_t l = 0;
        for (const PartieCle &p : d.Parties)
            if (p.Claire != nullptr)
                l += static_cast<size_t>(p.Claire->Taille);
        ligne = std::max(ligne, l);
    }
    const size_t m = size_t{n} + 1;
    return 2 * ZoneTravail::Piece(m * sizeof(uint32_t)) + 2 * ZoneTravail::Piece(m * sizeof(EntreeTri)) +
           ZoneTravail::Piece(ligne * m) + ZoneTravail::Piece(t.Index.size() * m * sizeof(uint64_t));
}

// Ends a bulk load: every index made by one sort of the records, equal keys
// in number order, as inserts one by one place them. A unique key found
// twice sends the whole table through the inserts one by one instead. The
// thread's status is kept.
void ConstruireIndex(EnTeteTableIndexee &t)
{
    t.AjoutEnBloc = false;
    t.Attendus = 0;
    const int32_t statut = StatutTableIndexee;
    const uint32_t n = t.NombreEnregistrements;
    // What the load left as it came: each block's margin, and the places
    // after the last record.
    const auto taille = static_cast<size_t>(t.TailleEnregistrement);
    for (size_t b = 0; b < t.Blocs.size(); ++b) {
        const size_t ecrits =
            b + 1 < t.Blocs.size() ? t.Blocs[b].Places * taille
                                   : static_cast<size_t>((n - 1) % t.EnregistrementsParBloc + 1) * taille;
        std::memset(t.Blocs[b].Stockage.get() + ecrits, 0, t.Blocs[b].Places * taille + Marge - ecrits);
    }
    // The zone goes after the work areas taken from it.
    std::optional<UsageZoneTravail> zone;
    if (AvecReserveBlocs && n >= EnregistrementsZoneTravail)
        zone.emplace(TailleTravail(t, n));
    bool doublon = false;
    {
        VecteurTravail<uint32_t> ordre(n);
        for (uint32_t e = 1; e <= n; ++e)
            ordre[e - 1] = e;
        // In a large table of long records, the prefixes of every index
        // whose plan fixes them, made in one pass over the records: each
        // record is read once, not once per index.
        // `rangees`: the indexes that have them, each with its row.
        std::vector<PlanPrefixe> plans;
        std::vector<std::vector<PieceMot>> pieces;
        std::vector<size_t> rangees;
        for (const DescripteurIndex &d : t.Index) {
            plans.push_back(PlanDe(d));
            const bool enUnePasse = zone && t.TailleEnregistrement >= EnregistrementLong;
            pieces.push_back(!enUnePasse || d.Parties.empty() || !plans.back().Fixe ? std::vector<PieceMot>()
                                                                                    : PiecesMot(plans.back(), 0));
            if (!pieces.back().empty())
                rangees.push_back(pieces.size() - 1);
        }
        std::vector<const uint64_t *> prefixesIndex(t.Index.size(), nullptr);
        VecteurTravail<uint64_t> prefixes(rangees.size() * size_t{n});
        for (uint32_t e = 1; e <= n; ++e) {
            const uint8_t *enregistrement = Emplacement(t, e);
            for (size_t r = 0; r < rangees.size(); ++r)
                prefixes[r * n + e - 1] = MotFixe(pieces[rangees[r]], enregistrement);
        }
        for (size_t r = 0; r < rangees.size(); ++r)
            prefixesIndex[rangees[r]] = prefixes.data() + r * n;
        // Taken once, before the clear forms each sort takes and gives back.
        TravailTri travail;
        travail.Numeros.reserve(n);
        travail.Entrees.reserve(n);
        travail.Fusion.reserve(n);
        for (size_t i = 0; i < t.Index.size() && !doublon; ++i) {
            DescripteurIndex &d = t.Index[i];
            if (d.Parties.empty()) {
                d.Numeros.Remplir(ordre.data(), ordre.size());
                continue;
            }
            travail.Numeros = ordre;
            doublon = TrierIndex(t, d, plans[i], prefixesIndex[i], travail);
            d.Numeros.Remplir(travail.Numeros.data(), travail.Numeros.size());
        }
    }
    zone.reset();
    if (doublon)
        Rejouer(t);
    StatutTableIndexee = statut;
}

} // namespace

uint64_t GenerationDonnees() { return GenerationContenus.load(std::memory_order_relaxed); }

void AvancerGenerationDonnees() { GenerationContenus.fetch_add(1, std::memory_order_relaxed); }

void DeclarerTableDeTravail(TableIndexee poignee) { TableBrute(poignee).DeTravail = true; }

void CreerTableIndexee(TableIndexee &poignee, int32_t maximum, int32_t tailleEnregistrement, int32_t nombreIndex)
{
    if (tailleEnregistrement < 1 || tailleEnregistrement > INT32_MAX - 1 || nombreIndex < 0)
        throw std::invalid_argument("CreerTableIndexee");
    auto t = std::make_unique<EnTeteTableIndexee>();
    t->TailleEnregistrement = tailleEnregistrement + (tailleEnregistrement & 1);
    t->Maximum = maximum > 0 ? maximum : -1;
    const int64_t base = maximum > 0 ? maximum : BaseSansLimite;
    const int64_t taille = t->TailleEnregistrement;
    t->EnregistrementsParBloc = static_cast<uint32_t>(std::max<int64_t>(1, std::min(base * taille, TailleBlocMaximale) / taille));
    t->TailleBloc = static_cast<int32_t>(t->EnregistrementsParBloc * taille);
    t->Zone = std::make_unique<uint8_t[]>(AvantTampon + static_cast<size_t>(taille) + Marge);
    t->Tampon = t->Zone.get() + AvantTampon;
    EnTeteTableIndexee *adresse = t.get();
    std::memcpy(t->Zone.get(), &adresse, sizeof adresse);
    t->Index.resize(static_cast<size_t>(nombreIndex) + 1);
    t->Places.resize(t->Index.size());
    t->Vivant.assign(1, 0);
    poignee = t.release()->Tampon;
    StatutTableIndexee = 0;
}

void DefinirIndex(TableIndexee poignee, int32_t index, int32_t nombreParties, bool unique)
{
    EnTeteTableIndexee &t = Table(poignee);
    if (index < 1 || static_cast<size_t>(index) >= t.Index.size() || nombreParties < 0)
        throw std::out_of_range("DefinirIndex");
    if (t.NombreEnregistrements > 0)
        throw std::logic_error("DefinirIndex on a table that holds records");
    DescripteurIndex &d = t.Index[static_cast<size_t>(index)];
    d.Parties.assign(static_cast<size_t>(nombreParties), PartieCle{});
    d.Unique = unique;
}

void DefinirPartieCle(TableIndexee poignee, int32_t index, int32_t partie, const void *champ, int32_t taille,
                      FonctionComparaison comparaison)
{
    EnTeteTableIndexee &t = Table(poignee);
    if (index < 1 || static_cast<size_t>(index) >= t.Index.size())
        throw std::out_of_range("DefinirPartieCle: index");
    DescripteurIndex &d = t.Index[static_cast<size_t>(index)];
    if (partie < 1 || static_cast<size_t>(partie) > d.Parties.size())
        throw std::out_of_range("DefinirPartieCle: key part");
    const std::ptrdiff_t place = static_cast<const uint8_t *>(champ) - t.Tampon;
    if (place < 0 || place >= t.TailleEnregistrement || taille < 0 || taille > t.TailleEnregistrement - place)
        throw std::out_of_range("DefinirPartieCle: field outside the record");
    if (comparaison == nullptr)
        throw std::invalid_argument("DefinirPartieCle: comparison");
    if (t.NombreEnregistrements > 0)
        throw std::logic_error("DefinirPartieCle on a table that holds records");
    d.Parties[static_cast<size_t>(partie - 1)] = {comparaison, static_cast<int32_t>(place), taille,
                                                  FormeClaireDe(comparaison)};
}

void LibererTableIndexee(TableIndexee poignee)
{
    if (poignee == nullptr)
        return;
    Changement(TableBrute(poignee));
    delete &TableBrute(poignee);
}

ResultatTable AllerAEnregistrement(TableIndexee poignee, uint32_t numero)
{
    EnTeteTableIndexee &t = TableBrute(poignee);
    t.IndexCourant = -1;
    return Charger(t, numero, true);
}

ResultatTable AllerAPosition(TableIndexee poignee, int32_t index, uint32_t position)
{
    EnTeteTableIndexee &t = Table(poignee);
    VerifierIndex(t, index);
    return Positionner(t, index, position);
}

ResultatRecherche ChercherDansIndex(TableIndexee poignee, int32_t index)
{
    EnTeteTableIndexee &t = Table(poignee);
    VerifierIndex(t, index);
    uint32_t position = 0;
    if (index > 0) {
        const DescripteurIndex &d = t.Index[static_cast<size_t>(index)];
        position = d.Numeros.Position(Localiser(t, d, t.Tampon, 0));
    }
    return {position, Positionner(t, index, position).Statut};
}

namespace {

// Lookups of one index without a change between them after which its keys
// are copied: at least this many, and at least an eighth of its entries, so
// that the copy costs no more than the searches it saves.
constexpr uint32_t RecherchesAvantCopie = 32;
constexpr uint32_t PartRecherchesAvantCopie = 8;
// The direct copy is made when the keys span at most this many times the
// number of entries (plus a little room): it then holds at most
// four times the bytes of the copy.
constexpr uint64_t EcartClesCopieDirecte = 8;
constexpr uint64_t MargeCopieDirecte = 1024;

bool IndexSurUnNombre(const DescripteurIndex &d)
{
    return d.Parties.size() == 1 && d.Parties[0].Comparaison == ComparaisonCardinaux;
}

// The copy of the keys of an index on one number, when it is worth making
// (nil otherwise).
const std::vector<uint64_t> *CopieDesCles(const EnTeteTableIndexee &t, DescripteurIndex &d)
{
    if (d.VersionCopie != d.Numeros.Version()) {
        std::vector<uint64_t>().swap(d.CopieCles);
        std::vector<uint32_t>().swap(d.CopieDirecte);
        d.VersionCopie = d.Numeros.Version();
        d.RecherchesSansChangement = 0;
    }
    if (!d.CopieCles.empty())
        return &d.CopieCles;
    if (d.Numeros.Taille() == 0 ||
        ++d.RecherchesSansChangement < std::max(RecherchesAvantCopie, d.Numeros.Taille() / PartRecherchesAvantCopie))
        return nullptr;
    const auto place = static_cast<size_t>(d.Parties[0].Place);
    d.CopieCles.reserve(d.Numeros.Taille());
    d.Numeros.PourChaque([&](uint32_t e) {
        uint32_t valeur;
        std::memcpy(&valeur, Emplacement(t, e) + place, sizeof valeur);
        d.CopieCles.push_back(static_cast<uint64_t>(valeur) << 32 | e);
    });
    const uint64_t plusPetite = d.CopieCles.front() >> 32, ecart = (d.CopieCles.back() >> 32) - plusPetite;
    if (ecart < EcartClesCopieDirecte * d.CopieCles.size() + MargeCopieDirecte) {
        d.PlusPetiteCle = static_cast<uint32_t>(plusPetite);
        d.CopieDirecte.assign(ecart + 1, 0);
        // Equal keys are in number order: the first one stays.
        for (auto it = d.CopieCles.rbegin(); it != d.CopieCles.rend(); ++it)
            d.CopieDirecte[(*it >> 32) - plusPetite] = static_cast<uint32_t>(*it);
    }
    return &d.CopieCles;
}

} // namespace

uint32_t NumeroDeCle(TableIndexee poignee, int32_t index, const void *cle, size_t tailleCle)
{
    EnTeteTableIndexee &t = Table(poignee);
    VerifierIndex(t, index);
    if (index == 0)
        return 0;
    const DescripteurIndex &d = t.Index[static_cast<size_t>(index)];
    const auto *octets = static_cast<const uint8_t *>(cle);
    // The references of a base being read: a table by key, still current.
    if (!d.CopieDirecte.empty() && d.VersionCopie == d.Numeros.Version() &&
        static_cast<size_t>(d.Parties[0].Place) + static_cast<size_t>(d.Parties[0].Taille) <= tailleCle) {
        uint32_t valeur;
        std::memcpy(&valeur, octets + d.Parties[0].Place, sizeof valeur);
        const uint64_t rang = uint64_t{valeur} - d.PlusPetiteCle; // beyond the end when below
        return rang < d.CopieDirecte.size() ? d.CopieDirecte[rang] : 0;
    }
    for (const PartieCle &p : d.Parties)
        if (static_cast<size_t>(p.Place) + static_cast<size_t>(p.Taille) > tailleCle)
            throw std::out_of_range("NumeroDeCle: key part outside the key");
    if (IndexSurUnNombre(d))
        if (const std::vector<uint64_t> *copie = CopieDesCles(t, t.Index[static_cast<size_t>(index)])) {
            if (!d.CopieDirecte.empty()) // made just now
                return NumeroDeCle(poignee, index, cle, tailleCle);
            // Equal keys are in number order: the first one is the answer.
            uint32_t valeur;
            std::memcpy(&valeur, octets + d.Parties[0].Place, sizeof valeur);
            const auto it = std::lower_bound(copie->begin(), copie->end(), static_cast<uint64_t>(valeur) << 32);
            return it != copie->end() && static_cast<uint32_t>(*it >> 32) == valeur ? static_cast<uint32_t>(*it) : 0;
        }
    const PlaceIndex place = Localiser(t, d, octets, 0);
    if (d.Numeros.AuBout(place))
        return 0;
    const uint32_t numero = d.Numeros.Numero(place);
    return Comparer(d, Emplacement(t, numero), octets) == 0 ? numero : 0;
}

uint32_t PositionCourante(TableIndexee poignee, int32_t index)
{
    EnTeteTableIndexee &t = Table(poignee);
    VerifierIndex(t, index);
    return Position(t, index);
}

uint32_t PositionEnregistrementDansIndex(TableIndexee poignee, uint32_t numero, int32_t index)
{
    EnTeteTableIndexee &t = Table(poignee);
    if (index < 0 || static_cast<size_t>(index) >= t.Index.size())
        return 0;
    t.Pile.Empiler(t.EnregistrementCourant);
    t.IndexCourant = -1;
    Charger(t, numero, true);
    uint32_t position = Position(t, index);
    Depiler(t);
    return position;
}

uint32_t NumeroEnPosition(TableIndexee poignee, uint32_t position, int32_t index)
{
    EnTeteTableIndexee &t = Table(poignee);
    if (index < 0 || static_cast<size_t>(index) >= t.Index.size())
        return 0;
    t.Pile.Empiler(t.EnregistrementCourant);
    Positionner(t, index, position);
    uint32_t numero = t.EnregistrementCourant;
    Depiler(t);
    return numero;
}

ResultatTable AllerAuPremier(TableIndexee poignee, int32_t index) { return AllerAPosition(poignee, index, 1); }

ResultatTable AllerAuDernier(TableIndexee poignee, int32_t index)
{
    EnTeteTableIndexee &t = Table(poignee);
    VerifierIndex(t, index);
    return Positionner(t, index, t.NombreEnregistrements);
}

ResultatTable AllerAuSuivant(TableIndexee poignee, int32_t index)
{
    EnTeteTableIndexee &t = Table(poignee);
    VerifierIndex(t, index);
    return Positionner(t, index, Position(t, index) + 1);
}

ResultatTable AllerAuPrecedent(TableIndexee poignee, int32_t index)
{
    EnTeteTableIndexee &t = Table(poignee);
    VerifierIndex(t, index);
    uint32_t position = Position(t, index);
    return Positionner(t, index, position > 0 ? position - 1 : t.NombreEnregistrements);
}

ResultatTable InsererEnregistrement(TableIndexee poignee)
{
    EnTeteTableIndexee &t = TableBrute(poignee);
    Changement(t);
    return t.AjoutEnBloc ? Ajouter(t) : Inserer(t);
}

void CommencerAjoutEnBloc(TableIndexee poignee, uint32_t attendus)
{
    EnTeteTableIndexee &t = Table(poignee);
    t.RangsRefuses.clear();
    t.AjoutEnBloc = t.NombreEnregistrements == 0 && t.Libres.empty() && t.Maximum < 0;
    t.Attendus = t.AjoutEnBloc && t.Blocs.empty() ? attendus : 0;
    if (t.Attendus > 0) {
        const uint32_t blocs = (t.Attendus - 1) / t.EnregistrementsParBloc + 1;
        t.Vivant.reserve(static_cast<size_t>(blocs) * t.EnregistrementsParBloc + 1);
    }
}

std::vector<uint32_t> TerminerAjoutEnBloc(TableIndexee poignee)
{
    return std::exchange(Table(poignee).RangsRefuses, {});
}

ResultatTable SupprimerEnregistrement(TableIndexee poignee)
{
    EnTeteTableIndexee &t = Table(poignee);
    const uint32_t numero = t.EnregistrementCourant;
    if (numero == 0 || !EstVivant(t, numero))
        return Fixer(-3, false);
    Changement(t);
    const uint32_t plusHaut = t.NombreEnregistrements + static_cast<uint32_t>(t.Libres.size());
    if (numero < plusHaut) {
        t.Libres.insert(numero);
    } else {
        // The new highest live number is the first below it that is not
        // free; the free numbers above it go, largest first.
        uint32_t haut = numero - 1;
        while (!t.Libres.empty() && *t.Libres.rbegin() == haut) {
            t.Libres.erase(std::prev(t.Libres.end()));
            --haut;
        }
    }
    for (DescripteurIndex &d : t.Index)
        d.Numeros.Retirer(PlaceExacte(t, d, numero));
    t.NombreEnregistrements--;
    std::memset(Emplacement(t, numero), 0, static_cast<size_t>(t.TailleEnregistrement));
    t.Blocs[(numero - 1) / t.EnregistrementsParBloc].Vivants--;
    t.Vivant[numero] = 0;
    LibererBlocsVides(t);
    t.EnregistrementCourant = 0;
    std::memset(t.Tampon, 0, static_cast<size_t>(t.TailleEnregistrement));
    return Fixer(0, true);
}

ResultatTable ModifierEnregistrement(TableIndexee poignee)
{
    EnTeteTableIndexee &t = Table(poignee);
    const uint32_t numero = t.EnregistrementCourant;
    if (numero == 0 || !EstVivant(t, numero))
        return Fixer(-4, false);
    for (size_t i = 1; i < t.Index.size(); ++i) {
        PlaceIndex place;
        if (t.Index[i].Unique && CleUniquePrise(t, t.Index[i], numero, place))
            return Fixer(-5, false);
    }
    uint8_t *emplacement = Emplacement(t, numero);
    Changement(t);
    for (size_t i = 1; i < t.Index.size(); ++i) {
        DescripteurIndex &d = t.Index[i];
        if (Comparer(d, emplacement, t.Tampon) == 0)
            continue;
        d.Numeros.Retirer(PlaceExacte(t, d, numero));
        d.Numeros.Inserer(Localiser(t, d, t.Tampon, numero), numero);
    }
    std::memcpy(emplacement, t.Tampon, static_cast<size_t>(t.TailleEnregistrement));
    t.IndexCourant = -1;
    return Fixer(0, true);
}

uint32_t NumeroEnregistrementCourant(TableIndexee poignee) { return TableBrute(poignee).EnregistrementCourant; }

uint32_t NombreEnregistrements(TableIndexee poignee)
{
    return poignee == nullptr ? 0 : TableBrute(poignee).NombreEnregistrements;
}

void EmpilerPositionTable(TableIndexee poignee)
{
    if (poignee != nullptr) {
        EnTeteTableIndexee &t = TableBrute(poignee);
        t.Pile.Empiler(t.EnregistrementCourant);
    }
}

ResultatTable DepilerPositionTable(TableIndexee poignee)
{
    if (poignee == nullptr)
        return {StatutTableIndexee, false};
    return Depiler(TableBrute(poignee));
}

int32_t StatutDerniereOperation() { return StatutTableIndexee; }

size_t OctetsBlocsEntiers()
{
    return AvecReserveBlocs ? ReserveBlocs::Instance().OctetsEnUsage() : 0;
}

void LibererTravailAjoutEnBloc()
{
    if (ZoneTravail::Courante == nullptr)
        ZoneGardee.reset();
}

size_t OctetsMorceauxIndex()
{
    return AvecReserveBlocs ? ReserveBlocs::Index().OctetsEnUsage() : 0;
}

StockageTableIndexee StockageTable(TableIndexee poignee)
{
    const EnTeteTableIndexee &t = TableBrute(poignee);
    return {t.TailleEnregistrement, t.EnregistrementsParBloc, static_cast<uint32_t>(t.Blocs.size()), Capacite(t),
            static_cast<uint32_t>(t.Libres.size())};
}
