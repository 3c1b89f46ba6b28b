// What clients that wait inside their TLS handshake cost the HTTPS service:
// the CPU of the process for one handshake with a pause of the client
// after its ClientHello (a slow mobile link) against one without, and the
// share of a core the process spends while N clients stay silent in their
// handshake (a ClientHello cut, or whole and then nothing).
#include "http/door/AideTestsHttp.h"
#include "http/tls/AideTestsTls.h"
#include "http/door/VCLServiceWeb.h"
#include "testing/RepertoireTemporaire.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Connections from one loopback address, within its share of the service.
constexpr int ConnexionsParSource = 50;
constexpr auto FenetreMesure = std::chrono::seconds(1);

// The connection of rank `rang`, from a loopback address of its own for
// every ConnexionsParSource connections.
int Connecter(uint16_t port, int rang)
{
    const std::string source = "127.0.0." + std::to_string(1 + rang / ConnexionsParSource);
    return aide_http::Connecter(port, source.c_str());
}

// An HTTPS service with a certificate made for the bench.
struct ServiceHttps {
    RepertoireTemporaire repertoire;
    TServiceWeb service;
    bool Pret = false;

    ServiceHttps()
    {
        std::string certificat, cle;
        if (!aide_http::CreerCertificat(repertoire.Chemin(), &certificat, &cle))
            return;
        service.DefinirPort("0");
        service.DefinirTls(certificat, cle);
        Pret = service.DefinirActivation(true) == 0;
    }
};

void BM_PoigneeTls(benchmark::State &etat)
{
    ServiceHttps https;
    if (!https.Pret) {
        etat.SkipWithError("no HTTPS service");
        return;
    }
    const auto pause = std::chrono::milliseconds(etat.range(0));
    double cpu = 0;
    for (auto _ : etat) {
        aide_http::ClientTls client(Connecter(https.service.PortEcoute(), 0));
        const double avant = aide_http::TempsProcesseurMs();
        if (!client.Negocier(0, pause))
            etat.SkipWithError("handshake failed");
        cpu += aide_http::TempsProcesseurMs() - avant;
    }
    etat.counters["cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PoigneeTls)->Arg(0)->Arg(200)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PoigneesEnSuspens(benchmark::State &etat)
{
    ServiceHttps https;
    if (!https.Pret) {
        etat.SkipWithError("no HTTPS service");
        return;
    }
    std::vector<std::unique_ptr<aide_http::ClientTls>> clients;
    for (int i = 0; i < etat.range(0); ++i) {
        auto client = std::make_unique<aide_http::ClientTls>(Connecter(https.service.PortEcoute(), i));
        const std::string &bonjour = client->Bonjour();
        client->EnvoyerBrut(i % 2 == 0 ? bonjour.substr(0, bonjour.size() / 2) : bonjour);
        clients.push_back(std::move(client));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the service has read what came
    double cpu = 0, duree = 0;
    for (auto _ : etat) {
        const auto debut = std::chrono::steady_clock::now();
        const double avant = aide_http::TempsProcesseurMs();
        std::this_thread::sleep_for(FenetreMesure);
        cpu += aide_http::TempsProcesseurMs() - avant;
        duree += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - debut).count();
    }
    etat.counters["ouvertes"] = static_cast<double>(https.service.ConnexionsOuvertes());
    etat.counters["cpu_pct"] = 100.0 * cpu / duree;
}
BENCHMARK(BM_PoigneesEnSuspens)->Arg(10)->Arg(100)->Arg(500)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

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
