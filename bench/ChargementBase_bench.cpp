// Loading a whole base: the demo base of 2,000 pupils (with every table the
// built table units can hold, the marks the largest), compressed as the
// main server sends it, read by the base reader (every table created
// afresh, registered, every record converted and inserted) beside zlib
// alone inflating the same stream and a plain copy of the decompressed
// bytes. After the runs the times are compared, and the heap the loaded
// replica holds beside the size of the decompressed stream.
#include "base/FluxBase.h"
#include "base/KelClasse.h"
#include "base/KelPeriode.h"
#include "base/KelRelationClasseEleve.h"
#include "base/KelService.h"
#include "base/ToutesTables.h"
#include "foundation/TableInd.h"
#include "foundation/Traduc.h"
#include "tables/KelMoyennes.h"
#include "tools/DemoBase.h"

#include <QCoreApplication>
#include "bench/RapporteurTemps.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>


namespace {

constexpr uint32_t ElevesBench = 2000;

struct Flux {
    std::string Clair;
    std::string Comprime;
    uint32_t Enregistrements = 0;
    uint32_t Eleves = 0;
    uint32_t Notes = 0;
};

const Flux &LeFlux()
{
    static const Flux flux = [] {
        Flux f;
        OptionsBaseDemo options;
        options.Eleves = ElevesBench;
        ResumeBaseDemo resume;
        f.Clair = FluxBaseDemo(options, &resume);
        f.Enregistrements = resume.Total;
        f.Eleves = resume.Enregistrements[FichierEleve - 1];
        f.Notes = resume.Enregistrements[FichierNoteDEleve - 1];
        uLongf taille = compressBound(static_cast<uLong>(f.Clair.size()));
        f.Comprime.resize(taille);
        compress2(reinterpret_cast<Bytef *>(f.Comprime.data()), &taille,
                  reinterpret_cast<const Bytef *>(f.Clair.data()), static_cast<uLong>(f.Clair.size()),
                  Z_DEFAULT_COMPRESSION);
        f.Comprime.resize(taille);
        return f;
    }();
    return flux;
}

std::string Inflater(const Flux &f)
{
    std::string clair(f.Clair.size(), '\0');
    uLongf taille = static_cast<uLongf>(clair.size());
    if (uncompress(reinterpret_cast<Bytef *>(clair.data()), &taille,
                   reinterpret_cast<const Bytef *>(f.Comprime.data()), static_cast<uLong>(f.Comprime.size())) != Z_OK)
        clair.clear();
    return clair;
}

void Inflation_Zlib(benchmark::State &etat)
{
    const Flux &f = LeFlux();
    for (auto _ : etat) {
        std::string clair = Inflater(f);
        benchmark::DoNotOptimize(clair.data());
    }
    etat.SetBytesProcessed(static_cast<int64_t>(etat.iterations() * f.Clair.size()));
}

void Copie_Octets(benchmark::State &etat)
{
    const Flux &f = LeFlux();
    std::string copie(f.Clair.size(), '\0');
    for (auto _ : etat) {
        std::memcpy(copie.data(), f.Clair.data(), f.Clair.size());
        benchmark::DoNotOptimize(copie.data());
        benchmark::ClobberMemory();
    }
    etat.SetBytesProcessed(static_cast<int64_t>(etat.iterations() * f.Clair.size()));
}

void Chargement_LireFluxBase(benchmark::State &etat)
{
    const Flux &f = LeFlux();
    for (auto _ : etat) {
        etat.PauseTiming();
        TFluxMemoire flux(f.Clair);
        etat.ResumeTiming();
        if (LireFluxBase(flux) != ResultatLectureBase::Lue) {
            etat.SkipWithError("the base was not read");
            break;
        }
    }
    etat.SetBytesProcessed(static_cast<int64_t>(etat.iterations() * f.Clair.size()));
}

// Every average of the first term on the loaded base: each pupil's general
// average (which takes each of its service averages), then each service's
// class average (each pupil's service average again) and extremes.
void Moyennes_Periode(benchmark::State &etat)
{
    const Flux &f = LeFlux();
    TFluxMemoire flux(f.Clair);
    if (LireFluxBase(flux) != ResultatLectureBase::Lue) {
        etat.SkipWithError("the base was not read");
        return;
    }
    GardeContextePeriode contexte;
    PeriodeCourante = 1;
    GenrePeriodeCourante = 2;
    SystemePeriodesCourant = 1;
    BornesPeriodeCourante(FiltrePeriode);
    const std::vector<uint32_t> classes = TableClasse::Numeros(), services = TableService::Numeros();
    for (auto _ : etat) {
        ValeurNote brute = 0, moyenne = 0, basseBrute = 0, hauteBrute = 0;
        uint32_t rang = 0;
        for (uint32_t classe : classes) {
            TableClasse::AllerA(classe);
            ParcourirElevesDeLaClasse(
                [&] {
                    CalculerMoyenneGeneraleEleve(0, classe, brute, moyenne);
                    return false;
                },
                false, FiltrePeriode.Debut, FiltrePeriode.Fin);
        }
        for (uint32_t service : services) {
            if (!TableService::AllerA(service) || TableService::Courant().Classe == 0)
                continue;
            TableClasse::AllerA(TableService::Courant().Classe);
            CalculerMoyenneClasseService(service, 0, true, true, brute, moyenne, rang);
            TableService::AllerA(service);
            CalculerMoyennesExtremesService(0, true, true, basseBrute, hauteBrute, brute, moyenne);
        }
        benchmark::DoNotOptimize(moyenne);
    }
    etat.counters["services"] = static_cast<double>(services.size());
}

BENCHMARK(Inflation_Zlib)->Unit(benchmark::kMillisecond);
BENCHMARK(Copie_Octets)->Unit(benchmark::kMillisecond);
BENCHMARK(Chargement_LireFluxBase)->Unit(benchmark::kMillisecond);
BENCHMARK(Moyennes_Periode)->Unit(benchmark::kMillisecond);

// The memory the tables and everything else hold, in bytes: the heap in
// use, whether the allocator took it from its arena or mapped it apart (a
// large allocation goes one way or the other as the allocator's threshold
// moved with what was freed before), and the tables' whole blocks, kept
// apart from the heap.
size_t TasUtilise()
{
    const struct mallinfo2 tas = mallinfo2();
    return tas.uordblks + tas.hblkhd + OctetsBlocsEntiers();
}

// The memory the replica holds once the base is read: the memory in use
// after a read, less the memory in use with every table freed and the
// stream to read already made (the stream is the input, not the replica:
// the program gives its pages back as it reads them).
size_t MemoireReplique()
{
    const Flux &f = LeFlux();
    LibererToutesTablesBase0();
    malloc_trim(0);
    TFluxMemoire flux(f.Clair);
    const size_t avant = TasUtilise();
    if (LireFluxBase(flux) != ResultatLectureBase::Lue)
        return 0;
    const size_t apres = TasUtilise();
    return apres > avant ? apres - avant : 0;
}

// The load time beside zlib's inflate time of the same stream and a copy
// of its bytes; the replica's memory beside the stream's size.
void AfficherRapport(const RapporteurTemps &rapporteur)
{
    const Flux &f = LeFlux();
    std::printf("\nDemo base asked for %u pupils: %u pupils, %u marks, %u records in all, %zu bytes (%zu compressed)\n",
                ElevesBench, f.Eleves, f.Notes, f.Enregistrements, f.Clair.size(), f.Comprime.size());
    const auto chargement = rapporteur.Temps("Chargement_LireFluxBase"), inflation = rapporteur.Temps("Inflation_Zlib"),
               copie = rapporteur.Temps("Copie_Octets");
    const auto rapport = rapporteur.Rapport("Chargement_LireFluxBase", "Inflation_Zlib");
    if (rapport && copie)
        std::printf("  load %.3f ms, inflate %.3f ms, copy %.3f ms: load / inflate %.2fx (aim: within 3x: %s), "
                    "load / copy %.0fx\n",
                    *chargement, *inflation, *copie, *rapport, *rapport <= 3 ? "met" : "NOT met",
                    *copie > 0 ? *chargement / *copie : 0.0);
    if (const auto moyennes = rapporteur.Temps("Moyennes_Periode"); moyennes && chargement)
        std::printf("  every average of the first term %.3f ms, beside the load %.3f ms\n", *moyennes, *chargement);
    const size_t memoire = MemoireReplique();
    const double parOctet = f.Clair.empty() ? 0 : static_cast<double>(memoire) / static_cast<double>(f.Clair.size());
    std::printf("  replica memory %zu bytes for %zu decompressed bytes: %.2fx (aim: within 2x: %s)\n", memoire,
                f.Clair.size(), parOctet, parOctet <= 2 ? "met" : "NOT met");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ChargerTraductions(true, false);
    LeFlux();
    RapporteurTemps rapporteur;
    benchmark::RunSpecifiedBenchmarks(&rapporteur);
    AfficherRapport(rapporteur);
    benchmark::Shutdown();
    LibererToutesTablesBase0();
    return 0;
}
