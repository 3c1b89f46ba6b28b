// The grids of the parents' absences page on the demo school of 2,000
// pupils (its absences, lateness, exclusions and missed meals): the
// school-year grid of every pupil, and the month grid of every pupil for
// the busiest month, each run composing one grid per pupil; then the time
// per pupil and the size of the texts.
#include "base/ToutesTables.h"
#include "bench/RapporteurTemps.h"
#include "foundation/Horloge.h"
#include "foundation/Traduc.h"
#include "pages/KelHttpComposeRetardAnnee.h"
#include "pages/KelHttpComposeRetardMois.h"
#include "tables/KelEleve.h"
#include "tools/DemoBase.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

constexpr uint32_t ElevesBench = 2000;
const PublicationsPresence ToutPublieBench{true, true, true, true};

// The pupils' numbers and the first day of the month that both benchmarks and the report share.
struct Ecole {
    std::vector<uint32_t> Eleves;
    TDateTime Mois = 0;
};

// Builds the demo base on the first call and gives the same object back on each later one, because
// the static is initialised only once. main calls it before the benchmarks run, so the building
// does not count in their times.
const Ecole &LEcole()
{
    static const Ecole ecole = [] {
        Ecole e;
        OptionsBaseDemo options;
        options.Eleves = ElevesBench;
        ConstruireBaseDemo(options);
        e.Eleves = TableEleve::Numeros();
        // October of the year of the base's date. The report prints the word October as fixed
        // text, so the two must change together.
        e.Mois = EncoderDate(AnneeDeDate(options.Date), 10, 1);
        return e;
    }();
    return ecole;
}

// Each pass over the pupils overwrites its total instead of adding to it, so the report can divide
// by the number of pupils however many iterations were run.
size_t OctetsAnnee = 0, OctetsMois = 0;

void Grille_AnneeDeChaqueEleve(benchmark::State &etat)
{
    const Ecole &e = LEcole();
    for (auto _ : etat) {
        size_t octets = 0;
        for (uint32_t eleve : e.Eleves) {
            // The composer receives no pupil number: the pupil is chosen by making its record the
            // current one first.
            TableEleve::AllerA(eleve);
            TEcrivainGrille g;
            ComposerGrilleAnnee(g, ToutPublieBench);
            octets += g.Texte().size();
        }
        OctetsAnnee = octets;
        benchmark::DoNotOptimize(octets);
    }
    // One iteration handles the whole school, so 10 iterations over 2,000 pupils count as 20,000
    // items.
    etat.SetItemsProcessed(static_cast<int64_t>(etat.iterations() * e.Eleves.size()));
    etat.counters["pupils"] = static_cast<double>(e.Eleves.size());
}

void Grille_MoisDeChaqueEleve(benchmark::State &etat)
{
    const Ecole &e = LEcole();
    for (auto _ : etat) {
        size_t octets = 0;
        for (uint32_t eleve : e.Eleves) {
            TableEleve::AllerA(eleve);
            TEcrivainGrille g;
            ComposerGrilleMois(g, e.Mois, ToutPublieBench);
            octets += g.Texte().size();
        }
        OctetsMois = octets;
        benchmark::DoNotOptimize(octets);
    }
    etat.SetItemsProcessed(static_cast<int64_t>(etat.iterations() * e.Eleves.size()));
    etat.counters["pupils"] = static_cast<double>(e.Eleves.size());
}

BENCHMARK(Grille_AnneeDeChaqueEleve)->Unit(benchmark::kMillisecond);
BENCHMARK(Grille_MoisDeChaqueEleve)->Unit(benchmark::kMillisecond);

// Times are looked up by the benchmark functions' names, so renaming one means changing its string
// here too. A time covers the whole school in milliseconds: 50 ms for 2,000 pupils prints as 25 us
// a pupil.
void AfficherRapport(const RapporteurTemps &rapporteur)
{
    const size_t eleves = LEcole().Eleves.size();
    // Both averages below divide by this count.
    if (eleves == 0)
        return;
    std::printf("\nAbsences page grids, demo school of %zu pupils:\n", eleves);
    if (const auto annee = rapporteur.Temps("Grille_AnneeDeChaqueEleve"))
        std::printf("  year grid of every pupil %.1f ms (%.1f us a pupil, %zu bytes a grid on average)\n", *annee,
                    *annee * 1000 / static_cast<double>(eleves), OctetsAnnee / eleves);
    if (const auto mois = rapporteur.Temps("Grille_MoisDeChaqueEleve"))
        std::printf("  October grid of every pupil %.1f ms (%.1f us a pupil, %zu bytes a grid on average)\n", *mois,
                    *mois * 1000 / static_cast<double>(eleves), OctetsMois / eleves);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    // Initialize takes the flags it knows out of argv, so whatever is left can be reported as
    // unrecognised.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ChargerTraductions(true, false);
    // The school's day: an absence still open ends then.
    HorlogeManuelle horloge(OptionsBaseDemo().Date);
    GardeHorloge garde(&horloge);
    LEcole();
    RapporteurTemps rapporteur;
    benchmark::RunSpecifiedBenchmarks(&rapporteur);
    AfficherRapport(rapporteur);
    benchmark::Shutdown();
    LibererToutesTablesBase0();
    return 0;
}
