// The record-table engine against std::map / std::multimap doing the same
// work on 200,000 records with two indexes (a unique identifier; a class
// then a name compared without regard to case): insertion in random key
// order, as the loading of a base does, seek by identifier, and a full walk
// in the order of the second index. The ratios are printed after the runs.
#include "foundation/TableInd.h"

#include "bench/RapporteurTemps.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>


namespace {

// Times three jobs, each once on the record table and once on standard containers, with the same
// generated data on both sides. The records and the shuffled identifiers are built once and then
// only read by the runs. The insertion runs build a fresh store in each iteration, while the seek
// and walk runs fill one store before their loop and reuse it. The reporter gathers the times as
// the benchmarks run, so the ratios can only be printed afterwards.
constexpr uint32_t NombreFiches = 200000;

// Fixed 64-byte record, the unit that both sides store and copy. Nom keeps its length in byte 0
// and its characters from byte 1, which leaves room for 31.
struct FicheEleve {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint32_t Classe;
    char Nom[32]; // string[31]
    uint8_t Reste[20];
};
static_assert(sizeof(FicheEleve) == 64);

// The records in file order, that is in random key order.
const std::vector<FicheEleve> &Fiches()
{
    // Built on the first call and shared from then on; the fixed seed makes repeated runs of one
    // build work on the same records.
    static const std::vector<FicheEleve> fiches = [] {
        std::mt19937 alea(7);
        std::vector<FicheEleve> v(NombreFiches);
        for (uint32_t i = 0; i < NombreFiches; ++i) {
            FicheEleve &f = v[i];
            std::memset(&f, 0, sizeof f);
            f.PositionDansFichier = i;
            // The multiplier is odd, so the product modulo 2^32 never repeats for different i. It
            // also scatters the keys: i = 0 gives 2654435761 and i = 1 wraps round to 1013904226,
            // a smaller key.
            f.Identifiant = (i + 1) * 2654435761u; // distinct
            f.Classe = alea() % 1000;
            // Gives 6 to 15 characters, well within the 31 that Nom can hold.
            const size_t longueur = 6 + alea() % 10;
            f.Nom[0] = static_cast<char>(longueur);
            for (size_t k = 1; k <= longueur; ++k)
                f.Nom[k] = static_cast<char>((alea() % 2 ? 'a' : 'A') + alea() % 26);
        }
        return v;
    }();
    return fiches;
}

// The seek order: every identifier once, shuffled.
const std::vector<uint32_t> &Identifiants()
{
    static const std::vector<uint32_t> ids = [] {
        std::vector<uint32_t> v;
        for (const FicheEleve &f : Fiches())
            v.push_back(f.Identifiant);
        // Another shuffle than the file order, so that the seeks don't follow the order in which
        // the records were inserted.
        std::shuffle(v.begin(), v.end(), std::mt19937(11));
        return v;
    }();
    return ids;
}

// Index 1 has one key part and is unique; index 2 has two parts, class before name, and accepts
// equal keys.
TableTypee<FicheEleve> TableVide()
{
    TableTypee<FicheEleve> t(2);
    t.DefinirIndex(1, 1, true);
    t.DefinirPartieCle(1, 1, &FicheEleve::Identifiant, ComparaisonCardinaux);
    t.DefinirIndex(2, 2, false);
    t.DefinirPartieCle(2, 1, &FicheEleve::Classe, ComparaisonCardinaux);
    t.DefinirPartieCle(2, 2, &FicheEleve::Nom, ComparaisonString);
    return t;
}

// Each record is copied into the table's current record, which Inserer then adds. A refused
// insertion ends the program, since a table with fewer records would falsify the comparison.
void Remplir(TableTypee<FicheEleve> &t)
{
    for (const FicheEleve &f : Fiches()) {
        t.Courant() = f;
        if (!t.Inserer())
            std::abort();
    }
}

// The same two orders over std containers: the map owns the records by
// identifier, the multimap orders them by class and name with the same
// comparison functions (equal keys in insertion order).
struct ParClasseEtNom {
    bool operator()(const FicheEleve *a, const FicheEleve *b) const
    {
        int32_t c = ComparaisonCardinaux(&a->Classe, &b->Classe, 4);
        // The name only decides between records of the same class.
        if (c == 0)
            c = ComparaisonString(a->Nom, b->Nom, 32);
        return c < 0;
    }
};

// ParClasse points at the records inside ParIdentifiant. This holds because std::map never moves
// its elements on insertion; a copied Conteneurs would still point into the one it was copied
// from.
struct Conteneurs {
    std::map<uint32_t, FicheEleve> ParIdentifiant;
    std::multimap<const FicheEleve *, uint32_t, ParClasseEtNom> ParClasse;

    void Remplir()
    {
        for (const FicheEleve &f : Fiches()) {
            auto [it, nouveau] = ParIdentifiant.emplace(f.Identifiant, f);
            if (!nouveau)
                std::abort();
            ParClasse.emplace(&it->second, f.PositionDansFichier);
        }
    }
};

void Insertion_TableIndexee(benchmark::State &etat)
{
    for (auto _ : etat) {
        TableTypee<FicheEleve> t = TableVide();
        Remplir(t);
        benchmark::DoNotOptimize(t.Nombre());
        // The clock is stopped while the filled table is replaced by an empty one, so that freeing
        // 200,000 records isn't counted as insertion.
        etat.PauseTiming();
        t = TableTypee<FicheEleve>();
        etat.ResumeTiming();
    }
}

void Insertion_StdMap(benchmark::State &etat)
{
    for (auto _ : etat) {
        auto c = std::make_unique<Conteneurs>();
        c->Remplir();
        benchmark::DoNotOptimize(c->ParClasse.size());
        etat.PauseTiming();
        c.reset();
        etat.ResumeTiming();
    }
}

void Recherche_TableIndexee(benchmark::State &etat)
{
    TableTypee<FicheEleve> t = TableVide();
    Remplir(t);
    for (auto _ : etat) {
        uint64_t somme = 0;
        for (uint32_t id : Identifiants()) {
            // The key sought is written into the current record, which a successful search
            // replaces with the record found; Classe is then read from there.
            t.Courant().Identifiant = id;
            if (t.Chercher(1).Statut == 1)
                somme += t.Courant().Classe;
        }
        benchmark::DoNotOptimize(somme);
    }
}

void Recherche_StdMap(benchmark::State &etat)
{
    Conteneurs c;
    c.Remplir();
    FicheEleve tampon{};
    for (auto _ : etat) {
        uint64_t somme = 0;
        for (uint32_t id : Identifiants()) {
            auto it = c.ParIdentifiant.find(id);
            if (it != c.ParIdentifiant.end()) {
                std::memcpy(&tampon, &it->second, sizeof tampon); // as the table fills its buffer
                somme += tampon.Classe;
            }
        }
        benchmark::DoNotOptimize(somme);
    }
}

void Parcours_TableIndexee(benchmark::State &etat)
{
    TableTypee<FicheEleve> t = TableVide();
    Remplir(t);
    for (auto _ : etat) {
        // Needs 64 bits: the positions 0 to 199,999 add up to 19,999,900,000.
        uint64_t somme = 0;
        for (ResultatTable r = t.Premier(2); r.Statut > 0; r = t.Suivant(2))
            somme += t.Courant().PositionDansFichier;
        benchmark::DoNotOptimize(somme);
    }
}

void Parcours_StdMultimap(benchmark::State &etat)
{
    Conteneurs c;
    c.Remplir();
    FicheEleve tampon{};
    for (auto _ : etat) {
        uint64_t somme = 0;
        for (const auto &[f, position] : c.ParClasse) {
            // Copies the whole record, although only one field is read, to match the walk that
            // reads through the table's current record.
            std::memcpy(&tampon, f, sizeof tampon);
            somme += tampon.PositionDansFichier;
        }
        benchmark::DoNotOptimize(somme);
    }
}

BENCHMARK(Insertion_TableIndexee)->Unit(benchmark::kMillisecond);
BENCHMARK(Insertion_StdMap)->Unit(benchmark::kMillisecond);
BENCHMARK(Recherche_TableIndexee)->Unit(benchmark::kMillisecond);
BENCHMARK(Recherche_StdMap)->Unit(benchmark::kMillisecond);
BENCHMARK(Parcours_TableIndexee)->Unit(benchmark::kMillisecond);
BENCHMARK(Parcours_StdMultimap)->Unit(benchmark::kMillisecond);

// The ratios of the table's runs to the standard containers' runs.
void AfficherRapports(const RapporteurTemps &rapporteur)
{
    // The names must match the registered benchmark functions. An aim of 0 means that the ratio is
    // printed without a verdict.
    const struct {
        const char *quoi, *table, *std, *nomStd;
        double but;
    } paires[] = {
        {"insertion in random key order", "Insertion_TableIndexee", "Insertion_StdMap", "std::map + std::multimap", 2},
        {"seek by key", "Recherche_TableIndexee", "Recherche_StdMap", "std::map", 2},
        {"full walk by index", "Parcours_TableIndexee", "Parcours_StdMultimap", "std::multimap", 0},
    };
    std::printf("\nTableIndexee / std, %u records, two indexes:\n", NombreFiches);
    for (const auto &p : paires) {
        const auto rapport = rapporteur.Rapport(p.table, p.std);
        // A pair without a ratio is left out, for example when a filter on the command line kept
        // one of its runs from taking place.
        if (!rapport)
            continue;
        std::printf("  %-32s %6.2fx %s", p.quoi, *rapport, p.nomStd);
        // The verdict uses the unrounded ratio: 2.004 prints as 2.00x and still fails an aim of 2.
        if (p.but > 0)
            std::printf("  (aim: within %.0fx: %s)", p.but, *rapport <= p.but ? "met" : "NOT met");
        std::printf("\n");
    }
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Builds the shared data before any clock runs; otherwise the first benchmark to use it would
    // pay for it in its time.
    Fiches();
    Identifiants();
    RapporteurTemps rapporteur;
    benchmark::RunSpecifiedBenchmarks(&rapporteur);
    AfficherRapports(rapporteur);
    benchmark::Shutdown();
    return 0;
}
