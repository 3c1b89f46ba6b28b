// What every composed page costs the main thread beside its composition:
// the line of the event journal (each from another address, so that every
// line is written, as on an evening when each parent has an address of
// his own; and from one address, a flood whose lines are only counted),
// and the end of the composition's pause of the writer thread while no
// entry waits.
#include "foundation/Horloge.h"
#include "http/entries/BufferRequetesVarento.h"
#include "http/door/JournalEvenementsHttp.h"
#include "http/entries/KelThreadEcritureSurServeur.h"
#include "testing/RepertoireTemporaire.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int AdressesDistinctes = 60000;
// Lines of about 200 bytes: the day's file stays within its bound.
constexpr int LignesEcrites = 200000;

std::string Adresse(int i)
{
    return "10." + std::to_string(i / 65536 % 256) + "." + std::to_string(i / 256 % 256) + "." +
           std::to_string(i % 256);
}

const std::string SuiviPage = TexteSuiviConnexion("4711", "Linux", "Chrome 120", "<LI>Page parent<LI>Bulletin");

void Journal_LignesEcrites(benchmark::State &etat)
{
    RepertoireTemporaire repertoire;
    TJournalEvenements journal(repertoire / "journaux/evenements/");
    int i = 0;
    for (auto _ : etat)
        journal.Journaliser({Adresse(i++ % AdressesDistinctes), "POST", "/aiguillageparentdetail.htm", 200, SuiviPage});
}

// One journal for the HTTP threads of the flood.
TJournalEvenements &JournalPartage()
{
    static RepertoireTemporaire repertoire;
    static TJournalEvenements journal(repertoire / "journaux/evenements/");
    return journal;
}

void Journal_FloodCompte(benchmark::State &etat)
{
    TJournalEvenements &journal = JournalPartage();
    for (auto _ : etat)
        journal.Journaliser({"127.0.0.1", "POST", "/aiguillageparentdetail.htm", 200, SuiviPage});
}

void Ecriture_FinDeComposition(benchmark::State &etat)
{
    TBufferRequetesVarento file;
    TTableTraitementsRequetes traitements;
    TThreadEcritureSurServeur ecriture(file, traitements, [] {});
    ecriture.DefinirLiaisonUtilisable(true);
    for (auto _ : etat) {
        GardePauseEcriture composition(ecriture);
    }
    ecriture.Arreter();
}

BENCHMARK(Journal_LignesEcrites)->Iterations(LignesEcrites);
BENCHMARK(Journal_FloodCompte)->Threads(1)->Threads(4);
BENCHMARK(Ecriture_FinDeComposition);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
