// The teachers' menu pages on the demo school of 2,000 pupils, for the
// teacher who has the most services: each of the eight menus composed as
// the menu dispatcher answers it (the teacher's allowed sets checked, the
// lists built, the page written; the session's sealing left out), and the
// check of the allowed sets that every detail request pays before its
// composer. Beside them, the orientation pages: the catalogue of the last
// year's level and a pupil's wishes page.
#include "base/KelClasse.h"
#include "base/KelNiveau.h"
#include "base/KelProfesseur.h"
#include "base/KelRelationClasseEleve.h"
#include "base/KelService.h"
#include "base/ToutesTables.h"
#include "foundation/Traduc.h"
#include "http/sessions/KelHttpConnexion.h"
#include "http/KelPrincipalServeurHttpRequetes.h"
#include "pages/EnsemblesAutorises.h"
#include "pages/KelHttpComposeOrientations.h"
#include "pages/KelHttpComposeOrientationssaisies.h"
#include "pages/PagesWeb.h"
#include "tables/KelEleve.h"
#include "tools/DemoBase.h"

#include <QCoreApplication>
#include "bench/RapporteurTemps.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

constexpr uint32_t ElevesBench = 2000;

// What the benchmarks share, found once on the demo base. A number left at 0, or an empty
// selection, means that the search in LEcole found nothing for it.
struct Ecole {
    uint32_t Professeur = 0, Services = 0;
    std::string Selection; // a selection of his grade menu his sets allow
    uint32_t Niveau = 0, Eleve = 0;
};

// The base is built on the first call and kept in a static, so later calls return the same
// records. The benchmark functions call it ahead of their timed loops, which keeps the build out
// of the measures.
const Ecole &LEcole()
{
    static const Ecole ecole = [] {
        OptionsBaseDemo options;
        options.Eleves = ElevesBench;
        ConstruireBaseDemo(options);
        EnregistrerPagesWeb();
        Ecole e;
        // A walk goes on while its callback returns false and stops on true. The record is read
        // through the table's current position, so Numero() belongs inside the callback.
        TableProfesseur::Parcourir([&e] {
            uint32_t services = 0;
            ParcourirServicesDuProfesseurNumero(TableProfesseur::Numero(), [&services] {
                ++services;
                return false;
            });
            // The strict comparison keeps the first teacher on a tie: with counts of 4, 7 and 7,
            // the second is retained. A teacher without services is not chosen.
            if (services > e.Services) {
                e.Services = services;
                e.Professeur = TableProfesseur::Numero();
            }
            return false;
        });
        TEnsemblesAutorises ensembles(e.Professeur);
        // The selection comes from the teacher's own allowed sets, so that ControleDetail measures
        // an accepted request. A first line with class 12 and service 345 gives
        // "12^%345^%^%1^%0^%".
        const auto &lignes = ensembles.Services(PageVarlixSaisieClasse);
        if (!lignes.empty())
            e.Selection = std::to_string(lignes.front().ClasseOuGroupe) + "^%" + std::to_string(lignes.front().Service) +
                          "^%^%1^%0^%";
        if (ChercherNiveauParNom("3EME"))
            e.Niveau = TableNiveau::Numero();
        // Takes the first pupil listed in 3A at the start of the school year. The inner walk stops
        // at that pupil and the outer one as soon as a pupil is known; other classes are passed
        // over.
        TableClasse::Parcourir([&e] {
            if (NomClasse() == "3A") {
                const TDateTime debut = DebutAnneeScolaireBase();
                ParcourirElevesDeLaClasse(
                    [&e] {
                        e.Eleve = EleveCourant();
                        return true;
                    },
                    false, debut, debut + 1);
            }
            return e.Eleve != 0;
        });
        return e;
    }();
    return ecole;
}

// The meaning of `contexte` depends on the space: the teacher's number for teachers, but the
// pupil's identifier, not his record number, for parents.
TContextePage Contexte(uint8_t espace, uint8_t genre, uint32_t contexte)
{
    TContextePage c;
    c.Espace = espace;
    c.Genre = genre;
    c.Contexte = contexte;
    return c;
}

void Menu(benchmark::State &etat)
{
    const Ecole &e = LEcole();
    const uint8_t genre = static_cast<uint8_t>(etat.range(0));
    size_t taille = 0;
    for (auto _ : etat) {
        // A new context each time round, so that nothing a composition leaves in it reaches the
        // next one. Its construction is part of the time measured.
        TContextePage c = Contexte(EspaceWebProfesseurs, genre, e.Professeur);
        std::string motif;
        const std::string page = ComposerPageMenuProfesseur(c, motif);
        if (!motif.empty())
            etat.SkipWithError(motif.c_str());
        taille = page.size();
        benchmark::DoNotOptimize(page.data());
    }
    // The size of the last page composed, shown beside the time.
    etat.counters["octets"] = static_cast<double>(taille);
}

void ControleDetail(benchmark::State &etat)
{
    const Ecole &e = LEcole();
    for (auto _ : etat) {
        TContextePage c = Contexte(EspaceWebProfesseurs, PageVarlixSaisieClasse, e.Professeur);
        c.Donnees = e.Selection;
        std::string motif;
        if (!ControlerRequeteProfesseur(c, true, motif))
            etat.SkipWithError(motif.c_str());
    }
}

void CatalogueOrientations(benchmark::State &etat)
{
    const Ecole &e = LEcole();
    for (auto _ : etat) {
        const TChaineDonneesPage catalogue = CatalogueOrientationsNiveau(e.Niveau);
        benchmark::DoNotOptimize(catalogue.Texte().data());
    }
}

void PageVoeux(benchmark::State &etat)
{
    const Ecole &e = LEcole();
    for (auto _ : etat) {
        // The conversion from record number to identifier is timed along with the page.
        TContextePage c = Contexte(EspaceWebParents, PageOrientationSaisie, IdentifiantEleveParNumero(e.Eleve));
        const TResultatPage page = ComposerPageOrientationsSaisies(c, EspaceWebParents, c.Contexte, 0);
        benchmark::DoNotOptimize(page.Texte.Texte().data());
    }
}

// Both ends of the range are included, one run for each page kind. The kind ends up in the run's
// name, "Menu/" and its number, which AfficherRapport uses to find the time again.
BENCHMARK(Menu)->DenseRange(PageVarlixSaisieClasse, PageVarlixBulletin)->Unit(benchmark::kMillisecond);
BENCHMARK(ControleDetail)->Unit(benchmark::kMicrosecond);
BENCHMARK(CatalogueOrientations)->Unit(benchmark::kMicrosecond);
BENCHMARK(PageVoeux)->Unit(benchmark::kMicrosecond);

// Prints only the benchmarks that have a time, so a run restricted by a filter gives a shorter
// report. The ms and us written here go with the units set at registration.
void AfficherRapport(const RapporteurTemps &rapporteur)
{
    const Ecole &e = LEcole();
    std::printf("\nDemo school of %u pupils; the teacher with the most services: %s (%u services)\n", ElevesBench,
                NomCompletProfesseurNumero(e.Professeur, false, true).c_str(), e.Services);
    for (uint8_t genre = PageVarlixSaisieClasse; genre <= PageVarlixBulletin; ++genre)
        if (const auto t = rapporteur.Temps("Menu/" + std::to_string(genre)))
            std::printf("  menu %-34s %8.3f ms\n", NomPage(genre).c_str(), *t);
    if (const auto t = rapporteur.Temps("ControleDetail"))
        std::printf("  allowed sets of a detail request          %8.3f us\n", *t);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    // Initialize removes the library's own options from argv, so whatever remains is unknown and
    // ends the program before the school is built.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ChargerTraductions(true, false);
    LEcole();
    RapporteurTemps rapporteur;
    benchmark::RunSpecifiedBenchmarks(&rapporteur);
    AfficherRapport(rapporteur);
    benchmark::Shutdown();
    // Comes after the report, which still reads the teacher's name from the tables.
    LibererToutesTablesBase0();
    return 0;
}
