// The cost of keeping a web entry on disk: one entry written, ciphered and
// synced (what the enqueue waits for before its page answers "Validation
// en cours !"), then taken off (synced too, once the entry is applied), in
// a folder of the disk the program runs on (the system's temporary folder
// unless VARENTO_BENCH_DOSSIER names another). Two entries: a password
// (a few bytes) and a grade entry of a class of 30 pupils and 6
// assessments (about 4 KiB of texts). The time is per entry; the form and
// the cipher alone are measured beside them, so that the sync's share
// shows. And the opening of a refusals' file damaged by a stretch whose
// every fourth place claims a long record (the search for the next record
// at start).
#include "http/entries/SaisiesConservees.h"

#include "foundation/Fichiers.h"
#include "foundation/Octets.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

TypeEnregistrementRequeteHttp MotDePasse()
{
    TypeEnregistrementRequeteHttp r;
    r.Genre = GenreRequeteProfesseur;
    r.SousGenre = RequeteMotDePasseProfesseur;
    r.N3 = 12;
    r.T11 = "NOUVEAU2025";
    return r;
}

// A grade entry's texts: 6 assessments of 16 fields, 30 cells each.
TypeEnregistrementRequeteHttp SaisieNotes()
{
    constexpr int Devoirs = 6;
    constexpr int Eleves = 30;
    TypeEnregistrementRequeteHttp r;
    r.Genre = GenreRequeteProfesseur;
    r.SousGenre = RequeteSaisieNotes;
    r.N3 = 12;
    r.N4 = 40;
    r.N6 = 3;
    for (int e = 1; e <= Eleves; ++e)
        r.T4 += std::to_string(1000 + e) + "+";
    r.T4 += "\xB5$";
    for (int d = 0; d < Devoirs; ++d) {
        r.T4 += "1\xB5$1\xB5$" + std::to_string(500 + d) + "\xB5$12/10/2025\xB5$40\xB5$1\xB5$0\xB5$0\xB5$Contr\xF4le\xB5$0\xB5$"
                "\xB5$1\xB5$x!#7!#3!#4!#40!#x!#\xB5$";
        for (int e = 0; e < Eleves; ++e)
            r.T4 += std::to_string(8 + (e * 7 + d) % 12) + ",5!#";
        r.T4 += "\xB5$20\xB5$0\xB5$";
    }
    r.Affiche = r.T4;
    return r;
}

std::string Dossier()
{
    const char *d = std::getenv("VARENTO_BENCH_DOSSIER");
    const std::filesystem::path base = d != nullptr ? std::filesystem::path(d) : std::filesystem::temp_directory_path();
    std::string modele = (base / "varento-bench-XXXXXX").string();
    if (::mkdtemp(modele.data()) == nullptr)
        return {};
    return modele + "/";
}

void Entree(benchmark::State &etat, const TypeEnregistrementRequeteHttp &requete)
{
    const std::string dossier = Dossier();
    {
        TSaisiesConservees saisies(dossier);
        if (!saisies.Ouvrir()) {
            etat.SkipWithError("the files cannot be made");
            return;
        }
        etat.counters["octets_forme"] = static_cast<double>(EcrireSaisie(requete).size());
        for (auto _ : etat) {
            const uint64_t numero = saisies.Ajouter(requete);
            if (numero == 0 || !saisies.Retirer(numero)) {
                etat.SkipWithError("an entry could not be kept");
                break;
            }
        }
    }
    std::filesystem::remove_all(dossier);
}

void BM_SaisieGardeeEtRetiree_MotDePasse(benchmark::State &etat) { Entree(etat, MotDePasse()); }
void BM_SaisieGardeeEtRetiree_Notes(benchmark::State &etat) { Entree(etat, SaisieNotes()); }

// Only the entry written on disk (its page's wait): the file grows, and is
// written again as the program does once it is large.
void BM_SaisieGardee_Notes(benchmark::State &etat)
{
    const std::string dossier = Dossier();
    {
        TSaisiesConservees saisies(dossier);
        if (!saisies.Ouvrir()) {
            etat.SkipWithError("the files cannot be made");
            return;
        }
        const TypeEnregistrementRequeteHttp requete = SaisieNotes();
        uint64_t numero = 0;
        for (auto _ : etat) {
            numero = saisies.Ajouter(requete);
            etat.PauseTiming();
            saisies.Retirer(numero);
            etat.ResumeTiming();
        }
    }
    std::filesystem::remove_all(dossier);
}

// The form and the cipher alone, without the disk.
void BM_FormeEtChiffre_Notes(benchmark::State &etat)
{
    const TypeEnregistrementRequeteHttp requete = SaisieNotes();
    CleChiffrement cle{};
    cle.fill(3);
    for (auto _ : etat) {
        std::string bloc = ChiffrerAuthentifie(cle, EcrireSaisie(requete), "entete");
        benchmark::DoNotOptimize(bloc);
    }
}

// A refusals' file of two refusals, with 2 MiB of the bytes `01 00 08 00`
// between them (every fourth place claims a record of 512 KiB), opened:
// the start's reading, the search through the stretch with it. The file
// is put back damaged before each opening (which writes it again whole).
void BM_OuvertureEtendueEndommagee(benchmark::State &etat)
{
    constexpr size_t Etendue = 2 * 1024 * 1024, TailleEntete = 40, TailleCadre = 8;
    const std::string dossier = Dossier();
    const std::string chemin = dossier + NomFichierRefusConserves;
    std::string octets;
    {
        TSaisiesConservees saisies(dossier);
        if (!saisies.Ouvrir() || saisies.ConserverRefus({0, "P12", "refus 1", 46006.5}) == 0 ||
            saisies.ConserverRefus({0, "P12", "refus 2", 46006.5}) == 0 || !LireFichier(chemin, octets)) {
            etat.SkipWithError("the files cannot be made");
            return;
        }
    }
    std::string etendue;
    while (etendue.size() < Etendue)
        etendue += std::string("\x01\x00\x08\x00", 4);
    octets.insert(TailleEntete + TailleCadre + LireU32LE(octets.data() + TailleEntete), etendue);
    for (auto _ : etat) {
        etat.PauseTiming();
        for (const auto &f : std::filesystem::directory_iterator(dossier))
            if (f.path().string().find(".bad") != std::string::npos)
                std::filesystem::remove(f.path());
        const bool remis = EcrireFichierSur(chemin, octets, 0600);
        etat.ResumeTiming();
        TSaisiesConservees saisies(dossier);
        if (!remis || !saisies.Ouvrir() || saisies.RefusRelus().size() != 2) {
            etat.SkipWithError("the two refusals are not read back");
            break;
        }
    }
    std::filesystem::remove_all(dossier);
}

} // namespace

BENCHMARK(BM_SaisieGardeeEtRetiree_MotDePasse)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SaisieGardeeEtRetiree_Notes)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SaisieGardee_Notes)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_FormeEtChiffre_Notes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OuvertureEtendueEndommagee)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
