// The report card on the demo base of 2,000 pupils: the whole page of a
// parent (the state prepared, the style sheet, the table, the skeleton)
// composed for every pupil of the school for the first term, one timing a
// pupil; the median and the 99th percentile are printed after the runs.
#include "base/KelClasse.h"
#include "base/KelPeriode.h"
#include "foundation/Horloge.h"
#include "foundation/Traduc.h"
#include "http/sessions/KelHttpConnexion.h"
#include "http/KelPrincipalServeurHttp.h"
#include "pages/KelHttpComposeBulletin.h"
#include "tables/KelEleve.h"
#include "tools/DemoBase.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr uint32_t ElevesBench = 2000;
constexpr uint32_t SelecteurPremierTrimestre = 0;

std::vector<double> &Durees()
{
    static std::vector<double> durees;
    return durees;
}

// Every pupil's report card of the first term, once each, as a parent asks it.
void Bulletin_TousLesEleves(benchmark::State &etat)
{
    TContextePage contexte;
    contexte.Espace = EspaceWebParents;
    contexte.Genre = PageBulletin;
    const std::vector<uint32_t> eleves = TableEleve::Numeros();
    size_t pages = 0, octets = 0;
    for (auto _ : etat) {
        Durees().clear();
        for (uint32_t eleve : eleves) {
            TDemandeBulletin demande;
            demande.Eleve = eleve;
            demande.Selecteur = SelecteurPremierTrimestre;
            const auto debut = std::chrono::steady_clock::now();
            const TResultatPage r = ComposerPageBulletin(contexte, demande);
            Durees().push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - debut).count());
            pages += r.Issue == IssuePage::Page ? 1 : 0;
            octets += r.Texte.size();
        }
    }
    etat.counters["eleves"] = static_cast<double>(eleves.size());
    etat.counters["pages"] = static_cast<double>(pages);
    etat.counters["octets_par_page"] = pages > 0 ? static_cast<double>(octets) / static_cast<double>(pages) : 0;
}

BENCHMARK(Bulletin_TousLesEleves)->Iterations(1)->Unit(benchmark::kMillisecond);

double Quantile(std::vector<double> valeurs, double q)
{
    if (valeurs.empty())
        return 0;
    std::sort(valeurs.begin(), valeurs.end());
    const size_t rang = std::min(valeurs.size() - 1, static_cast<size_t>(q * static_cast<double>(valeurs.size())));
    return valeurs[rang];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ChargerTraductions(true, false);
    OptionsBaseDemo options;
    options.Eleves = ElevesBench;
    ConstruireBaseDemo(options);
    // After the year: every report card is published.
    HorlogeManuelle horloge(options.Date + 365);
    GardeHorloge garde(&horloge);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nReport card of the first term, %zu pupils: median %.3f ms, 99th percentile %.3f ms, slowest %.3f ms\n",
                Durees().size(), Quantile(Durees(), 0.5), Quantile(Durees(), 0.99), Quantile(Durees(), 1.0));
    benchmark::Shutdown();
    LibererToutesTablesBase0();
    return 0;
}
