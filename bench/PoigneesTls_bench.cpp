// What clients that wait inside their TLS handshake cost the HTTPS service:
// the CPU of the process for one handshake with a pause of the client
// after its ClientHello (a slow mobile link) against one without, and the
// share of a core the process spends while N clients stay silent in their
// handshake (a ClientHello cut, or whole and then nothing).
#include "foundation/Fichiers.h"
#include "http/AideTestsTls.h"
#include "http/VCLServiceWeb.h"
#include "testing/RepertoireTemporaire.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Connections from one loopback address, within its share of the service.
constexpr int ConnexionsParSource = 50;
constexpr auto FenetreMesure = std::chrono::seconds(1);

double TempsProcesseurMs()
{
    rusage r{};
    ::getrusage(RUSAGE_SELF, &r);
    return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000.0 + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1000.0;
}

int Connecter(uint16_t port, int rang)
{
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK + 1 + static_cast<uint32_t>(rang / ConnexionsParSource));
    sockaddr_in distante{};
    distante.sin_family = AF_INET;
    distante.sin_port = htons(port);
    distante.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(s, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0 ||
        ::connect(s, reinterpret_cast<sockaddr *>(&distante), sizeof distante) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

// An HTTPS service with a certificate made for the bench.
struct ServiceHttps {
    RepertoireTemporaire repertoire;
    TServiceWeb service;
    bool Pret = false;

    ServiceHttps()
    {
        std::string certificat, cle;
        if (!aide_http::CreerCertificat(repertoire.Chemin()) || !LireFichier(repertoire / "certificat.pem", certificat) ||
            !LireFichier(repertoire / "cle.pem", cle))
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
        const double avant = TempsProcesseurMs();
        if (!client.Negocier(0, pause))
            etat.SkipWithError("handshake failed");
        cpu += TempsProcesseurMs() - avant;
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
        const double avant = TempsProcesseurMs();
        std::this_thread::sleep_for(FenetreMesure);
        cpu += TempsProcesseurMs() - avant;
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
