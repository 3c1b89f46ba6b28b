// A logged-in teacher's page while many sessions not logged in are held:
// the login page opened again and again from 2,500 addresses, each address
// once a second (the creation rule), none of them logged in. The teacher's
// request goes through the program's own handler (address checks, the
// session check and identification, the page composed and its next page
// key handed on) on the demo school, on the main thread as the service
// runs it; the sessions are opened before each run, untimed.
//
// One run per number of sessions opened (0, 10,000, 50,000: the bound of a
// space, 150,000: three times past it, each new one giving up the oldest of
// an address that holds the most), in that order: each run opens the
// sessions that the number adds to those already open. Counters: the
// sessions held, the sessions opened, and the memory of the process (RSS,
// MB) once they are open.
//
// Then the cost of opening one more at the bound (the flood's own cost:
// the address's rule, the purge, the bound's choice and the session made).
#include "http/sessions/AideTestsSessions.h"
#include "http/sessions/KelHttpCryptage.h"
#include "http/KelPrincipalServeurHttp.h"
#include "pages/PagesWeb.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr uint32_t ElevesBench = 600;
constexpr uint32_t AdressesVisiteurs = 2500;
constexpr char AdresseProfesseur[] = "192.0.2.11";
constexpr char Navigateur[] =
    "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Safari/537.36";

double RssMo()
{
    std::ifstream statut("/proc/self/status");
    for (std::string ligne; std::getline(statut, ligne);)
        if (ligne.starts_with("VmRSS:"))
            return std::stod(ligne.substr(6)) / 1024;
    return 0;
}

struct Banc {
    aide_sessions::BaseDemoSessions Base{ElevesBench};
    std::unique_ptr<TPrincipalServeurHttp> Site;
    aide_sessions::SessionOuverte Professeur;
    uint32_t Ouvertes = 0;

    explicit Banc(const std::string &bin)
    {
        std::filesystem::create_directory_symlink(bin + "/wwwroot", Base.Repertoire() / "wwwroot");
        ParametresServeurHTTP().EcrireChaine("Port", "0");
        ParametresServeurHTTP().EcrireBooleen("PublierProfesseur", true);
        Site = std::make_unique<TPrincipalServeurHttp>(ParametresServeurHTTP(), Base.Repertoire().Chemin());
        EnregistrerPagesWeb();
        ServicePublie = 1;
        Base.Connecter(EspaceWebProfesseurs, "SMARTIN", "sophie2025", aide_sessions::Client(AdresseProfesseur),
                       Professeur);
    }
    ~Banc() { ServicePublie = 0; }

    // Opens sessions until `nombre` were opened since the start: each
    // address once, then a second later each again.
    void Ouvrir(uint32_t nombre)
    {
        for (; Ouvertes < nombre; ++Ouvertes) {
            if (Ouvertes % AdressesVisiteurs == 0)
                Base.AvancerSecondes(1);
            uint32_t numero = 0;
            std::string cle;
            CreerSession(aide_sessions::Client(aide_sessions::AdresseVisiteur(Ouvertes % AdressesVisiteurs)),
                         EspaceWebProfesseurs, numero, cle);
        }
    }

    // The teacher's grade-entry tab, as his browser asks it with the page
    // key of the page before.
    std::string PageProfesseur()
    {
        TConnexionHttp client = aide_sessions::Client(AdresseProfesseur);
        client.Methode = "POST";
        client.Entetes = {{"User-Agent", Navigateur}};
        client.Champs = {{"page", "varlixsaisieclasse"},
                         {"entete", std::to_string(Professeur.Numero) + "^%" + CleSessionPourPage(Professeur.Numero) +
                                        "^%^%"}};
        std::string page;
        Site->ServiceWeb.Requete("aiguillageprofesseur.htm", RequetePost)->OnComposePageHtml(Site->ServiceWeb, client, page);
        return page;
    }
};

Banc *LeBanc = nullptr;

void BM_PageProfesseur(benchmark::State &etat)
{
    LeBanc->Ouvrir(static_cast<uint32_t>(etat.range(0)));
    const double rss = RssMo();
    size_t octets = 0;
    bool refusee = false;
    for (auto _ : etat) {
        const std::string page = LeBanc->PageProfesseur();
        octets = page.size();
        // An accepted page hands on the next page key.
        refusee = refusee || page.find("ChangerNumeroAcces") == std::string::npos;
        benchmark::DoNotOptimize(page.data());
    }
    if (refusee)
        etat.SkipWithError("the teacher's page was refused");
    etat.counters["sessions_ouvertes"] = static_cast<double>(LeBanc->Ouvertes);
    etat.counters["sessions_tenues"] = static_cast<double>(NombreSessions());
    etat.counters["rss_mo"] = rss;
    etat.counters["octets"] = static_cast<double>(octets);
}
BENCHMARK(BM_PageProfesseur)
    ->Arg(0)
    ->Arg(10000)
    ->Arg(SessionsNonIdentifieesParEspaceMax)
    ->Arg(3 * SessionsNonIdentifieesParEspaceMax)
    ->Unit(benchmark::kMillisecond);

void BM_OuvrirSessionALaBorne(benchmark::State &etat)
{
    LeBanc->Ouvrir(std::max<uint32_t>(LeBanc->Ouvertes, SessionsNonIdentifieesParEspaceMax));
    for (auto _ : etat)
        LeBanc->Ouvrir(LeBanc->Ouvertes + 1);
    etat.counters["sessions_tenues"] = static_cast<double>(NombreSessionsNonIdentifiees(EspaceWebProfesseurs));
}
BENCHMARK(BM_OuvrirSessionALaBorne)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const std::string bin = std::filesystem::canonical("/proc/self/exe").parent_path().string();
    Banc banc(bin);
    if (banc.Professeur.Identifie.Utilisateur == 0) {
        std::fprintf(stderr, "the demo teacher cannot log in\n");
        return 1;
    }
    LeBanc = &banc;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    LeBanc = nullptr;
    return 0;
}
