// Hostile posts on the main thread, each within the default body limit:
// a parent's free answer of nested separators taken out of its separators,
// the grade entry text of a grade page with a pupil list of 380 KB, and a
// report-card appreciation entry of 1.12 MB of records, each read whole.
#include "http/kit/KelHttpChaine.h"
#include "http/entries/KelHttpComposeVarlixNotesTraitementSaisie.h"
#include "pages/KelHttpComposeVarlixAppreciations.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr size_t TailleReponseNichee = 258000;
constexpr size_t TailleListeEleves = 380000;
constexpr size_t TailleAppreciations = 1120000;

// Separators nested so that taking one out joins the next: "§§…||…@@…££…".
std::string ReponseNichee()
{
    const size_t quart = TailleReponseNichee / 4;
    return std::string(quart, '\xA7') + std::string(quart, '|') + std::string(quart, '@') + std::string(quart, '\xA3');
}

// Period, service, no bonus, no deletion, no parameter change, then the
// returned assessments: the pupil list alone.
std::string SaisieNotesListeLongue()
{
    std::string eleves;
    for (uint32_t i = 0; eleves.size() < TailleListeEleves; ++i)
        eleves += std::to_string(1 + i % 9) + SeparateurNumerosNotes; // the most fields
    return std::string("1^%1^%^%^%^%0") + SeparateurNotes2 + "^%" + eleves + SeparateurNotes2 + "^%";
}

std::string AppreciationsLongues()
{
    std::string texte;
    for (uint32_t i = 0; texte.size() < TailleAppreciations; ++i)
        texte += std::to_string(1 + i % 9) + "\xA7|12\xA7|3\xA7|1\xA7|Bien.@\xA3";
    texte.resize(texte.size() - 2);
    return texte;
}

void BM_ReponseQuestionnaireNichee(benchmark::State &etat)
{
    const std::string reponse = ReponseNichee();
    for (auto _ : etat)
        benchmark::DoNotOptimize(SansSeparateursDonnees(reponse));
    etat.SetBytesProcessed(static_cast<int64_t>(etat.iterations() * reponse.size()));
}
BENCHMARK(BM_ReponseQuestionnaireNichee)->Unit(benchmark::kMillisecond);

void BM_SaisieNotesListeEleves380Ko(benchmark::State &etat)
{
    const std::string texte = SaisieNotesListeLongue();
    for (auto _ : etat) {
        TSaisieNotes saisie;
        std::string erreur;
        if (!LireSaisieNotes(texte, saisie, erreur) || saisie.Eleves.empty())
            etat.SkipWithError(("grade text not read: " + erreur).c_str());
    }
    etat.SetBytesProcessed(static_cast<int64_t>(etat.iterations() * texte.size()));
}
BENCHMARK(BM_SaisieNotesListeEleves380Ko)->Unit(benchmark::kMillisecond);

void BM_AppreciationsBulletin1_12Mo(benchmark::State &etat)
{
    const std::string texte = AppreciationsLongues();
    for (auto _ : etat) {
        std::vector<TAppreciationBulletinSaisie> appreciations;
        std::string motif;
        if (!LireAppreciationsBulletin(texte, appreciations, motif))
            etat.SkipWithError(("records not read: " + motif).c_str());
    }
    etat.SetBytesProcessed(static_cast<int64_t>(etat.iterations() * texte.size()));
}
BENCHMARK(BM_AppreciationsBulletin1_12Mo)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
