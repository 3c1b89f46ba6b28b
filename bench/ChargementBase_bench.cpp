// Loading a whole base: the demo base of 2,000 pupils (with every table the
// built table units can hold, the marks the largest), compressed as the
// main server sends it, read by the base reader (every table created
// afresh, registered, every record converted and inserted) beside zlib
// alone inflating the same stream and a plain copy of the decompressed
// bytes. After the runs the times are compared, and the heap the loaded
// replica holds beside the size of the decompressed stream. Then one load
// and one inflate are measured from inside, each with its page faults and
// the heap it holds: warm (in this process, after the earlier loads) and
// cold (each the first of a fresh run of this program), several times each,
// the median kept.
#include "base/FluxBase.h"
#include "base/KelClasse.h"
#include "base/KelPeriode.h"
#include "base/KelRelationClasseEleve.h"
#include "base/KelService.h"
#include "base/ToutesTables.h"
#include "foundation/Fichiers.h"
#include "foundation/TableInd.h"
#include "foundation/Traduc.h"
#include "link/Trame.h"
#include "tables/KelMoyennes.h"
#include "tables/UnitesTables.h"
#include "tools/DemoBase.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include "bench/ProcessusFrais.h"
#include "bench/RapporteurTemps.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>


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
    return tas.uordblks + tas.hblkhd + OctetsBlocsEntiers() + OctetsMorceauxIndex();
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

// ---------------------------------------------------------------- measured from inside

// The cold measures run this program again in this mode: argv[2] is what
// to measure (QuoiChargement, QuoiInflation), argv[3] the compressed
// stream's file, argv[4] its inflated size.
constexpr const char *ModeFroid = "--mesure-a-froid";
constexpr const char *QuoiChargement = "chargement";
constexpr const char *QuoiInflation = "inflation";
// Runs of each measure, warm and cold (a fresh process each); the median is kept.
constexpr int Essais = 7;
constexpr int DelaiProcessusMs = 120000;

// One operation measured from inside: its time, the page faults it made
// (getrusage before and after) and the heap it holds once done.
struct Mesure {
    double Millisecondes = 0;
    double FautesMineures = 0;
    double FautesMajeures = 0;
    double Tas = 0;
};

template <class Operation> std::optional<Mesure> Mesurer(Operation operation)
{
    struct rusage avant {};
    struct rusage apres {};
    const size_t tasAvant = TasUtilise();
    getrusage(RUSAGE_SELF, &avant);
    const auto debut = std::chrono::steady_clock::now();
    const bool reussi = operation();
    const auto fin = std::chrono::steady_clock::now();
    getrusage(RUSAGE_SELF, &apres);
    const size_t tasApres = TasUtilise();
    if (!reussi)
        return std::nullopt;
    Mesure m;
    m.Millisecondes = std::chrono::duration<double, std::milli>(fin - debut).count();
    m.FautesMineures = static_cast<double>(apres.ru_minflt - avant.ru_minflt);
    m.FautesMajeures = static_cast<double>(apres.ru_majflt - avant.ru_majflt);
    m.Tas = tasApres > tasAvant ? static_cast<double>(tasApres - tasAvant) : 0;
    return m;
}

// zlib alone inflating the stream into a buffer of its known size, made
// for it (held while the heap is measured).
std::optional<Mesure> MesurerInflation(const std::string &comprime, size_t tailleClaire)
{
    std::unique_ptr<char[]> clair;
    return Mesurer([&] {
        clair.reset(new char[tailleClaire]);
        uLongf taille = static_cast<uLongf>(tailleClaire);
        const int resultat =
            uncompress(reinterpret_cast<Bytef *>(clair.get()), &taille,
                       reinterpret_cast<const Bytef *>(comprime.data()), static_cast<uLong>(comprime.size()));
        return resultat == Z_OK && taille == tailleClaire;
    });
}

// The base read from the stream as the link leaves it (inflated into pages
// of its own, not measured), the tables of an earlier load freed first.
std::optional<Mesure> MesurerChargement(const std::string &comprime)
{
    LibererToutesTablesBase0();
    TFluxPages flux;
    if (!DecompresserZlib(comprime.data(), comprime.size(), SIZE_MAX, flux))
        return std::nullopt;
    return Mesurer([&] { return LireFluxBase(flux) == ResultatLectureBase::Lue; });
}

// The mode of a fresh process: one measure, printed as "key value" lines.
int MesurerAFroid(const char *quoi, const char *fichier, const char *tailleClaire)
{
    ChargerTraductions(true, false);
    InscrireUnitesTables(); // as the demo base's builder does in the parent
    std::string comprime;
    if (!LireFichier(fichier, comprime))
        return 1;
    const std::optional<Mesure> m = std::strcmp(quoi, QuoiInflation) == 0
                                        ? MesurerInflation(comprime, std::stoull(tailleClaire))
                                        : MesurerChargement(comprime);
    if (!m)
        return 1;
    std::printf("ms %.3f\nmineures %.0f\nmajeures %.0f\ntas %.0f\n", m->Millisecondes, m->FautesMineures,
                m->FautesMajeures, m->Tas);
    LibererToutesTablesBase0();
    return 0;
}

// One measure in a fresh run of this program.
std::optional<Mesure> MesurerDansUnProcessus(const QStringList &arguments)
{
    std::optional<MesuresProcessus> lu = LancerCeProgramme(arguments, DelaiProcessusMs);
    if (!lu || lu->size() != 4)
        return std::nullopt;
    return Mesure{(*lu)["ms"], (*lu)["mineures"], (*lu)["majeures"], (*lu)["tas"]};
}

// Several measures: the one of median time, with the fastest and slowest times.
struct Serie {
    Mesure Mediane;
    double Minimum = 0;
    double Maximum = 0;
};

template <class Une> std::optional<Serie> MesurerSerie(Une une)
{
    std::vector<Mesure> essais;
    for (int i = 0; i < Essais; ++i) {
        const std::optional<Mesure> m = une();
        if (!m)
            return std::nullopt;
        essais.push_back(*m);
    }
    std::sort(essais.begin(), essais.end(),
              [](const Mesure &a, const Mesure &b) { return a.Millisecondes < b.Millisecondes; });
    return Serie{essais[essais.size() / 2], essais.front().Millisecondes, essais.back().Millisecondes};
}

struct Series {
    std::optional<Serie> ChargementChaud, InflationChaude, ChargementFroid, InflationFroide;
};

Series MesurerChaudEtFroid()
{
    const Flux &f = LeFlux();
    Series s;
    s.InflationChaude = MesurerSerie([&] { return MesurerInflation(f.Comprime, f.Clair.size()); });
    s.ChargementChaud = MesurerSerie([&] { return MesurerChargement(f.Comprime); });
    QTemporaryDir dossier;
    const QString fichier = dossier.filePath("base.z");
    if (!dossier.isValid() || !EcrireFichierSur(fichier.toStdString(), f.Comprime))
        return s;
    const QString taille = QString::number(f.Clair.size());
    auto aFroid = [&](const char *quoi) {
        return MesurerSerie([&] { return MesurerDansUnProcessus({ModeFroid, quoi, fichier, taille}); });
    };
    s.InflationFroide = aFroid(QuoiInflation);
    s.ChargementFroid = aFroid(QuoiChargement);
    return s;
}

// "<name>: N.Nx inflate, F page faults" and the details of the measure.
void AfficherCharge(const char *nom, const std::optional<Serie> &charge, const std::optional<Serie> &inflation,
                    const char *quelleInflation)
{
    if (!charge || !inflation) {
        std::printf("%s: not measured\n", nom);
        return;
    }
    const Mesure &c = charge->Mediane, &i = inflation->Mediane;
    const double rapport = c.Millisecondes / i.Millisecondes;
    std::printf("%s: %.1fx inflate, %.0f page faults (aim: within 3x: %s)\n", nom, rapport,
                c.FautesMineures + c.FautesMajeures, rapport <= 3 ? "met" : "NOT met");
    std::printf("  load %.1f ms (%d runs: %.1f .. %.1f), %.0f minor + %.0f major faults, heap held %.1f MB\n",
                c.Millisecondes, Essais, charge->Minimum, charge->Maximum, c.FautesMineures, c.FautesMajeures,
                c.Tas / 1e6);
    std::printf("  %s %.1f ms (%d runs: %.1f .. %.1f), %.0f minor + %.0f major faults, heap held %.1f MB\n",
                quelleInflation, i.Millisecondes, Essais, inflation->Minimum, inflation->Maximum, i.FautesMineures,
                i.FautesMajeures, i.Tas / 1e6);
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

    // Warm: beside the inflate in this process, whose buffer the heap
    // already has. Cold: beside the same warm inflate (zlib at its best),
    // and the inflate's own first run in a fresh process told below it.
    const Series s = MesurerChaudEtFroid();
    std::printf("\nMeasured from inside (median of %d runs each):\n", Essais);
    AfficherCharge("warm load", s.ChargementChaud, s.InflationChaude, "inflate, warm:");
    AfficherCharge("cold load", s.ChargementFroid, s.InflationChaude, "inflate, warm:");
    if (s.InflationFroide && s.ChargementFroid) {
        const Mesure &i = s.InflationFroide->Mediane;
        std::printf("  inflate, cold: %.1f ms (%d runs: %.1f .. %.1f), %.0f minor + %.0f major faults, heap held "
                    "%.1f MB; cold load / cold inflate %.1fx\n",
                    i.Millisecondes, Essais, s.InflationFroide->Minimum, s.InflationFroide->Maximum,
                    i.FautesMineures, i.FautesMajeures, i.Tas / 1e6,
                    s.ChargementFroid->Mediane.Millisecondes / i.Millisecondes);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc == 5 && std::strcmp(argv[1], ModeFroid) == 0)
        return MesurerAFroid(argv[2], argv[3], argv[4]);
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
