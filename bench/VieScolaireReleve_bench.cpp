// The composition of the parents' grade statement, timetable and
// school-life files on the demo school of 2,000 pupils, as the dispatcher
// composes them for an identified session (names signed for it): each run
// composes the page for a sample of pupils spread over the school, and the
// time shown is per page.
#include "http/sessions/AideTestsSessions.h"
#include "http/KelPrincipalServeurHttpRequetes.h"
#include "pages/PagesWeb.h"
#include "tables/KelEleve.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr uint32_t ElevesBench = 2000;
constexpr uint32_t Echantillon = 40;

// Base is declared before Session, so the school exists before the session that is opened on it.
struct Demo {
    aide_sessions::BaseDemoSessions Base{ElevesBench};
    aide_sessions::SessionOuverte Session;
    std::vector<uint32_t> Eleves; // identifiers of the sample
};

Demo &LaDemo()
{
    // The initialiser runs once, on the first call, and every benchmark then shares the same
    // school, session and sample. The object is never deleted, so its destructors do not run at
    // exit.
    static Demo *demo = [] {
        auto *d = new Demo;
        d->Base.Connecter(EspaceWebParents, "MDUPONT", "marie2025", aide_sessions::Client(), d->Session);
        const std::vector<uint32_t> numeros = TableEleve::Numeros();
        // Ranks are spaced evenly over the list: with 2,000 numbers and a sample of 40 they are 0,
        // 50, 100 up to 1950. A list shorter than the sample repeats some pupils, and an empty one
        // leaves the sample empty.
        for (uint32_t i = 0; i < Echantillon && !numeros.empty(); ++i)
            d->Eleves.push_back(IdentifiantEleveParNumero(numeros[i * numeros.size() / Echantillon]));
        EnregistrerPagesWeb();
        return d;
    }();
    return *demo;
}

// Times one kind of page: `genre` selects the composer in the Detail table and `donnees` is the
// request text given to it unchanged. One iteration composes the page for the whole sample, so it
// stands for 40 pages.
void Composer(benchmark::State &etat, uint8_t genre, const std::string &donnees)
{
    Demo &d = LaDemo();
    size_t octets = 0;
    for (auto _ : etat)
        for (uint32_t eleve : d.Eleves) {
            // A new context for each page, so nothing that one composition leaves in it reaches
            // the next.
            TContextePage c;
            c.Espace = EspaceWebParents;
            c.Genre = genre;
            c.Contexte = eleve;
            c.Session = d.Session.Numero;
            c.Donnees = donnees;
            std::string motif;
            const std::string page = RepondrePage(ComposeursPages().Detail[genre], c, true, motif);
            octets += page.size();
            // Keeps the compiler from dropping a page whose content is not read.
            benchmark::DoNotOptimize(page.data());
        }
    // Items are pages, not iterations, so the reported rate reads as pages per second.
    etat.SetItemsProcessed(static_cast<int64_t>(etat.iterations() * d.Eleves.size()));
    etat.counters["bytes/page"] =
        etat.iterations() > 0 ? static_cast<double>(octets) / static_cast<double>(etat.iterations() * d.Eleves.size()) : 0;
}

void Releve_Trimestre(benchmark::State &etat) { Composer(etat, PageReleve, "1*0^%"); }
void Releve_TousLesDevoirs(benchmark::State &etat) { Composer(etat, PageReleve, "0*2^%"); }
void EmploiDuTemps_Semaine(benchmark::State &etat) { Composer(etat, PageVek, "0^%100^%7^%"); }
void EmploiDuTemps_Impression(benchmark::State &etat) { Composer(etat, PageVek, "1^%100^%7^%"); }
void DossiersVieScolaire(benchmark::State &etat) { Composer(etat, PageAutres, "0^%"); }

BENCHMARK(Releve_Trimestre)->Unit(benchmark::kMillisecond);
BENCHMARK(Releve_TousLesDevoirs)->Unit(benchmark::kMillisecond);
BENCHMARK(EmploiDuTemps_Semaine)->Unit(benchmark::kMillisecond);
BENCHMARK(EmploiDuTemps_Impression)->Unit(benchmark::kMillisecond);
BENCHMARK(DossiersVieScolaire)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Builds the school and opens the session before the first timing; otherwise the first
    // benchmark would pay for it.
    LaDemo();
    std::printf("%u pages a run (pupils spread over the school of %u); the time shown is per run\n", Echantillon,
                ElevesBench);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
