// The appreciation entry pages on the demo base of 2,000 pupils, for the
// first term: the appreciation sheet of the largest class service and of
// the largest group service (the most pupil lines), for their teachers,
// with every average, count and text of each line; the whole page of the
// largest class service (sheet, data text, skeleton); and the footer page
// of the council of the largest class for its principal teacher.
#include "base/KelClasse.h"
#include "base/KelPeriode.h"
#include "base/KelRelationClasseEleve.h"
#include "base/KelService.h"
#include "base/ToutesTables.h"
#include "foundation/Traduc.h"
#include "http/sessions/AideTestsSessions.h"
#include "http/sessions/KelHttpConnexion.h"
#include "http/KelPrincipalServeurHttp.h"
#include "link/EtatConnexion.h"
#include "pages/FicheAppreciationsService.h"
#include "pages/KelHttpComposeVarlixAppreciations.h"
#include "pages/KelHttpComposeVarlixAppreciationsPiedDePage.h"
#include "pages/KelHttpComposeVarlixMenus.h"
#include "tables/KelEleve.h"
#include "tools/DemoBase.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr uint32_t ElevesBench = 2000;
constexpr uint32_t PremierTrimestre = 1;

// The service of that shape with the most pupils over the first term.
struct PlusGrand {
    uint32_t Service = 0, Professeur = 0, ClasseOuGroupe = 0, Eleves = 0;
};
PlusGrand PlusGrandService(bool groupe)
{
    BornesDePeriode t1;
    BornesPeriode(PremierTrimestre, t1);
    PlusGrand plus;
    std::vector<uint32_t> services;
    TableService::Parcourir([&] {
        const EnregistrementService &s = TableService::Courant();
        if (s.ServiceMatiere == ServiceDeMatiere && (groupe ? s.Classe == 0 && s.Groupe != 0 : s.Classe != 0 && s.Groupe == 0))
            services.push_back(TableService::Numero());
        return false;
    });
    for (uint32_t service : services) {
        TableService::AllerA(service);
        uint32_t eleves = 0;
        // A group service's pupils are those of its class parts.
        const auto compter = [&] {
            ParcourirElevesDuService(
                [&eleves] {
                    ++eleves;
                    return false;
                },
                t1);
        };
        if (groupe) {
            std::vector<uint32_t> parties;
            ParcourirSousServices([&parties] {
                parties.push_back(TableService::Numero());
                return false;
            });
            for (uint32_t partie : parties) {
                TableService::AllerA(partie);
                compter();
            }
            TableService::AllerA(service);
        } else {
            compter();
        }
        if (eleves > plus.Eleves) {
            const EnregistrementService &s = TableService::Courant();
            plus = {service, s.Professeur, groupe ? s.Groupe : s.Classe, eleves};
        }
    }
    return plus;
}

TDemandeFiche Demande(const PlusGrand &p, bool groupe)
{
    TDemandeFiche d;
    d.Service = p.Service;
    d.Periode = PremierTrimestre;
    d.ModePage = groupe ? ModePageGroupe : ModePageClasse;
    d.ClasseOuGroupe = p.ClasseOuGroupe;
    d.Utilisateur = p.Professeur;
    return d;
}

void Fiche(benchmark::State &etat, bool groupe)
{
    const PlusGrand p = PlusGrandService(groupe);
    const TDemandeFiche d = Demande(p, groupe);
    size_t lignes = 0;
    for (auto _ : etat) {
        const TFicheAppreciationsService f = ChargerFicheAppreciationsService(d);
        lignes = f.Lignes.size();
        benchmark::DoNotOptimize(f.MoyenneGroupe);
    }
    etat.counters["lignes"] = static_cast<double>(lignes);
}
void Fiche_PlusGrandServiceDeClasse(benchmark::State &etat) { Fiche(etat, false); }
void Fiche_PlusGrandServiceDeGroupe(benchmark::State &etat) { Fiche(etat, true); }

// A session of a demo teacher: the pages seal their data for it.
uint32_t &SessionBench()
{
    static uint32_t session = 0;
    return session;
}

void Page_PlusGrandServiceDeClasse(benchmark::State &etat)
{
    const PlusGrand p = PlusGrandService(false);
    TContextePage contexte;
    contexte.Espace = EspaceWebProfesseurs;
    contexte.Genre = PageVarlixSaisieAppreciationClasse;
    contexte.Contexte = p.Professeur;
    contexte.Session = SessionBench();
    size_t octets = 0;
    for (auto _ : etat) {
        const TResultatPage r = ComposerPageSaisieAppreciation(contexte, false, p.ClasseOuGroupe, p.Service,
                                                               PremierTrimestre);
        octets = r.Texte.size();
    }
    etat.counters["octets"] = static_cast<double>(octets);
}

void PiedDePage_PlusGrandeClasse(benchmark::State &etat)
{
    BornesDePeriode t1;
    BornesPeriode(PremierTrimestre, t1);
    uint32_t classe = 0, eleves = 0, principal = 0;
    for (uint32_t c : TableClasse::Numeros()) {
        uint32_t n = 0;
        ParcourirElevesDeLaClasseNumero(
            c,
            [&n] {
                ++n;
                return false;
            },
            false, t1.Debut, t1.Fin);
        TableClasse::AllerA(c);
        if (n > eleves && TableClasse::Courant().ProfesseurPrincipal != 0)
            classe = c, eleves = n, principal = TableClasse::Courant().ProfesseurPrincipal;
    }
    TContextePage contexte;
    contexte.Espace = EspaceWebProfesseurs;
    contexte.Genre = PageVarlixSaisieAppreciationPiedPage;
    contexte.Contexte = principal;
    contexte.Session = SessionBench();
    size_t octets = 0;
    for (auto _ : etat) {
        const TResultatPage r = ComposerPageAppreciationsPiedDePage(contexte, classe, PiedDePageConseil, 0,
                                                                    PremierTrimestre);
        octets = r.Texte.size();
    }
    etat.counters["eleves"] = static_cast<double>(eleves);
    etat.counters["octets"] = static_cast<double>(octets);
}

BENCHMARK(Fiche_PlusGrandServiceDeClasse)->Unit(benchmark::kMillisecond);
BENCHMARK(Fiche_PlusGrandServiceDeGroupe)->Unit(benchmark::kMillisecond);
BENCHMARK(Page_PlusGrandServiceDeClasse)->Unit(benchmark::kMillisecond);
BENCHMARK(PiedDePage_PlusGrandeClasse)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The demo school, its settings and sessions; a demo teacher logged in.
    aide_sessions::BaseDemoSessions base{ElevesBench};
    aide_sessions::SessionOuverte s;
    if (base.Connecter(EspaceWebProfesseurs, "SMARTIN", "sophie2025", aide_sessions::Client(), s) !=
        IdentificationAcceptee)
        std::fprintf(stderr, "no session: the pages' data are not sealed\n");
    SessionBench() = s.Numero;
    // The base takes web entries: the rights of each line are computed.
    ModeConnexion = ModeConnexionModification;
    for (bool groupe : {false, true}) {
        const PlusGrand p = PlusGrandService(groupe);
        std::printf("Largest %s service: %u pupils\n", groupe ? "group" : "class", p.Eleves);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    LibererToutesTablesBase0();
    return 0;
}
