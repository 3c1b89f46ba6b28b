// Every page kind of both spaces composed on the demo school of 2,000
// pupils, as the dispatchers answer them (the teacher's allowed sets
// checked, the page composed, its data sealed for the session, the next
// page key handed on; every table position and the period context kept):
//   - the parents' frames and detail pages of every tab, for every pupil;
//   - the teachers' menus and frames of every tab, for every teacher;
//   - the teachers' detail pages for every item their menus offer: every
//     class and group service line (grade sheets, appreciation sheets),
//     every pupil of the pupil lists (statement, orientation wishes, report
//     card), every class led with a council footer; all for the first term.
// One timing a page; per kind the count, the median, the 99th percentile
// and the slowest are printed after the runs as a table, each kind whose
// 99th percentile is above the aim (5 ms) marked and counted on its last
// line, with the pages that were refused (a data error, a refusal: they
// are timed too).
//
// With --empreintes, nothing is timed: the random source is made
// deterministic and one digest of the composed bytes is printed per kind,
// so that two builds can be compared page for page (diff their outputs).
#include "base/KelClasse.h"
#include "base/KelNiveau.h"
#include "base/KelPeriode.h"
#include "base/KelProfesseur.h"
#include "base/ToutesTables.h"
#include "foundation/Aleatoire.h"
#include "foundation/Horloge.h"
#include "http/sessions/AideTestsSessions.h"
#include "http/KelPrincipalServeurHttp.h"
#include "http/KelPrincipalServeurHttpRequetes.h"
#include "pages/EnsemblesAutorises.h"
#include "pages/KelHttpComposeBulletin.h"
#include "pages/KelHttpComposeReleve.h"
#include "pages/KelHttpComposeRetard.h"
#include "pages/PagesWeb.h"
#include "tables/KelEleve.h"
#include "tables/KelInternetInformationsDiverses.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t ElevesBench = 2000;
constexpr uint32_t PremierTrimestre = 1;
constexpr uint32_t SelecteurPremierTrimestre = 0;
constexpr double JoursAnnee = 365;
// The aim: every page kind composed in at most 5 ms at the 99th percentile.
constexpr double ObjectifP99Ms = 5;

// One page to compose: its context (the data it posts included).
struct Demande {
    TContextePage Contexte;
    bool Detail = false;
    // Asked after the year, when every report card is published.
    bool ApresLAnnee = false;
};

// The pages of one kind, and what their compositions gave.
struct Genre {
    std::string Nom;
    std::vector<Demande> Demandes;
    std::vector<double> Durees; // ms
    size_t Refus = 0, Octets = 0;
    std::string PremierMotif; // why the first refused page was refused
    uint64_t Empreinte = 0;
};

std::vector<Genre> &Genres()
{
    static std::vector<Genre> genres;
    return genres;
}

std::string Selection(uint32_t premier, int64_t second, uint32_t periode, uint32_t mode)
{
    return std::to_string(premier) + "^%" + std::to_string(second) + "^%^%" + std::to_string(periode) + "^%" +
           std::to_string(mode) + "^%";
}

std::string SelectionPiedDePage(uint32_t classe, uint32_t code, uint32_t emplacement, uint32_t periode)
{
    return std::to_string(classe) + "^%" + std::to_string(code) + "^%" + std::to_string(emplacement) + "^%" +
           std::to_string(periode) + "^%0^%";
}

uint32_t InformationDeTitre(std::string_view titre)
{
    uint32_t numero = 0;
    TableInternetInformationsDiverses::Parcourir([&] {
        const auto &i = TableInternetInformationsDiverses::Courant();
        if (LireChaineCourte(i.Titre, sizeof i.Titre - 1) == titre)
            numero = TableInternetInformationsDiverses::Numero();
        return numero != 0;
    });
    return numero;
}

TContextePage Contexte(uint8_t espace, uint8_t genre, uint32_t personne, uint32_t session, std::string donnees)
{
    TContextePage c;
    c.Espace = espace;
    c.Genre = genre;
    c.Contexte = personne;
    c.Session = session;
    c.Donnees = std::move(donnees);
    c.Adresse = "192.0.2.10";
    return c;
}

// The data each parents' detail page is asked with, as its frame asks it
// first; nullopt: the kind has no detail page.
std::optional<std::string> DonneesDetailParent(uint8_t genre)
{
    switch (genre) {
    case PageInfoDiv: return std::to_string(InformationDeTitre("Ateliers du midi")) + "^%^%";
    case PageAgenda:
    case PageMenus: return std::to_string(SemaineCourante()) + "^%";
    case PageVacances:
    case PageCompte: return std::string("^%");
    case PageReleve: return std::string(); // per pupil: DonneesReleve
    case PageBulletin: return std::to_string(SelecteurPremierTrimestre) + "*";
    case PageOrientation: return std::to_string(ChercherNiveauParNom("3EME") ? TableNiveau::Numero() : 0) + "^%";
    case PageOrientationSaisie: return std::string();
    case PageVek: return std::string("0^%100^%7^%");
    case PageRetard: {
        const std::vector<PeriodeAbsences> periodes = ListePeriodesAbsences();
        return std::to_string(periodes.empty() ? 0 : periodes.front().Valeur) + "^%";
    }
    case PageAutres: return std::string("0^%");
    default: return std::nullopt;
    }
}

// The statement of the first period of the pupil's class's own system.
std::string DonneesReleve(uint32_t numeroEleve)
{
    for (const PeriodeReleve &p : ListePeriodesReleve(ClasseBulletinEleve(numeroEleve)))
        if (p.Code == CodePeriodeSysteme)
            return std::to_string(p.Numero) + "*" + std::to_string(p.Code) + "^%";
    return "1*0^%";
}

void AjouterGenre(std::string nom, std::vector<Demande> demandes)
{
    if (!demandes.empty())
        Genres().push_back(Genre{std::move(nom), std::move(demandes), {}, 0, 0, {}, 0});
}

// Every page of the list of kinds: the parents' for every pupil, the
// teachers' for every teacher and every item of their menus.
void PreparerDemandes(uint32_t sessionParent, uint32_t sessionProfesseur)
{
    std::vector<std::pair<uint32_t, uint32_t>> eleves; // number, identifier
    for (uint32_t numero : TableEleve::Numeros())
        eleves.emplace_back(numero, IdentifiantEleveParNumero(numero));
    // The report cards a year later come last: the sessions do not go back
    // in time after them.
    std::vector<Demande> publies;
    for (uint8_t genre : PagesDesOnglets(EspaceWebParents)) {
        std::vector<Demande> cadres, details;
        const std::optional<std::string> donnees = DonneesDetailParent(genre);
        for (const auto &[numero, eleve] : eleves) {
            cadres.push_back({Contexte(EspaceWebParents, genre, eleve, sessionParent, ""), false});
            if (donnees)
                details.push_back({Contexte(EspaceWebParents, genre, eleve, sessionParent,
                                            genre == PageReleve ? DonneesReleve(numero) : *donnees),
                                   true});
        }
        AjouterGenre(NomPage(genre) + " (frame)", std::move(cadres));
        if (genre == PageBulletin)
            for (const Demande &d : details) {
                publies.push_back(d);
                publies.back().ApresLAnnee = true;
            }
        AjouterGenre(NomPage(genre), std::move(details));
    }

    const std::vector<uint32_t> professeurs = TableProfesseur::Numeros();
    std::vector<std::pair<uint8_t, std::vector<Demande>>> details;
    const auto detail = [&details](uint8_t genre) -> std::vector<Demande> & {
        for (auto &[g, d] : details)
            if (g == genre)
                return d;
        return details.emplace_back(genre, std::vector<Demande>{}).second;
    };
    std::set<std::pair<uint8_t, uint64_t>> vus; // (kind, item) composed once, for the first teacher offered it
    const auto ajouter = [&](uint8_t genre, uint32_t professeur, uint64_t item, std::string donnees) {
        if (vus.insert({genre, item}).second)
            detail(genre).push_back(
                {Contexte(EspaceWebProfesseurs, genre, professeur, sessionProfesseur, std::move(donnees)), true});
    };
    for (uint8_t genre : PagesDesOnglets(EspaceWebProfesseurs)) {
        std::vector<Demande> menus;
        for (uint32_t professeur : professeurs) {
            TEnsemblesAutorises ensembles(professeur);
            if (!ensembles.PageAutorisee(genre) && genre != PageAccueilProfesseur)
                continue;
            menus.push_back({Contexte(EspaceWebProfesseurs, genre, professeur, sessionProfesseur, ""), false});
            switch (genre) {
            case PageVarlixSaisieClasse:
            case PageVarlixSaisieGroupe:
            case PageVarlixSaisieAppreciationClasse:
            case PageVarlixSaisieAppreciationGroupe:
                for (const TLigneMenuService &l : ensembles.Services(genre))
                    if (ensembles.ClasseOuGroupeAutorise(genre, l.ClasseOuGroupe))
                        ajouter(genre, professeur, (uint64_t{l.ClasseOuGroupe} << 32) | l.Service,
                                Selection(l.ClasseOuGroupe, l.Service, PremierTrimestre, 0));
                break;
            case PageVarlixReleve:
            case PageVarlixOrientationSaisie:
            case PageVarlixBulletin:
                // The first period of the class's own system.
                for (const TEleveMenu &e : ensembles.Eleves(genre)) {
                    const uint32_t periode = PremierePeriodeDuSysteme(e.Systeme);
                    const uint32_t mode =
                        genre == PageVarlixBulletin
                            ? static_cast<uint32_t>(std::max(TEnsemblesAutorises::SelecteurBulletin(e.Classe, periode), 0))
                            : 0;
                    ajouter(genre, professeur, (uint64_t{e.Classe} << 32) | e.Eleve,
                            Selection(e.Classe, e.Eleve, periode, mode));
                }
                break;
            case PageVarlixSaisieAppreciationPiedPage:
                for (const TTriplePiedDePage &t : ensembles.PiedDePage().Triples)
                    if (t.Periode == PremierTrimestre)
                        ajouter(genre, professeur, t.Classe,
                                SelectionPiedDePage(t.Classe, PiedDePageConseil, 0, PremierTrimestre));
                break;
            case PageVarlixAgenda:
            case PageVarlixMenus:
                ajouter(genre, professeur, professeur, std::to_string(SemaineCourante()) + "^%");
                break;
            case PageVarlixVacances:
            case PageVarlixCompte:
                ajouter(genre, professeur, professeur, "^%");
                break;
            default:
                break;
            }
        }
        AjouterGenre(NomPage(genre) + " (menu)", std::move(menus));
    }
    for (auto &[genre, demandes] : details)
        AjouterGenre(NomPage(genre), std::move(demandes));
    AjouterGenre(NomPage(PageBulletin) + " (after the year)", std::move(publies));
}

// One page as its dispatcher answers it.
std::string Composer(Demande &d, std::string &motif)
{
    GardePositionToutesTables positions;
    GardeContexteGlobal contexte;
    HorlogeManuelle apres(OptionsBaseDemo().Date + JoursAnnee, HorlogeCourante().Millisecondes());
    std::optional<GardeHorloge> horloge;
    if (d.ApresLAnnee)
        horloge.emplace(&apres);
    if (d.Detail)
        return ComposerPageDetail(d.Contexte, motif);
    return d.Contexte.Espace == EspaceWebParents ? ComposerPageCadreParent(d.Contexte, motif)
                                                 : ComposerPageMenuProfesseur(d.Contexte, motif);
}

uint64_t Fnv1a(uint64_t h, const std::string &texte)
{
    for (unsigned char c : texte)
        h = (h ^ c) * 0x100000001b3ULL;
    return h;
}
constexpr uint64_t Fnv1aDepart = 0xcbf29ce484222325ULL;

void ComposerGenre(benchmark::State &etat, Genre &g)
{
    for (auto _ : etat) {
        g.Durees.clear();
        g.Refus = g.Octets = 0;
        for (Demande &d : g.Demandes) {
            std::string motif;
            const auto debut = std::chrono::steady_clock::now();
            const std::string page = Composer(d, motif);
            g.Durees.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - debut).count());
            if (!motif.empty() || page.empty()) {
                if (g.Refus++ == 0)
                    g.PremierMotif = motif;
            }
            g.Octets += page.size();
        }
    }
    etat.counters["pages"] = static_cast<double>(g.Demandes.size());
    etat.counters["refused"] = static_cast<double>(g.Refus);
}

double Quantile(std::vector<double> valeurs, double q)
{
    if (valeurs.empty())
        return 0;
    std::sort(valeurs.begin(), valeurs.end());
    const size_t rang = std::min(valeurs.size() - 1, static_cast<size_t>(q * static_cast<double>(valeurs.size())));
    return valeurs[rang];
}

// A deterministic random source from the start (the sessions' keys), started
// again for every page.
uint64_t &GraineEmpreintes()
{
    static uint64_t graine = 0;
    return graine;
}

void InstallerSourceDeterministe()
{
    DefinirSourceAleatoire([](void *destination, size_t n) {
        auto *o = static_cast<unsigned char *>(destination);
        for (size_t i = 0; i < n; ++i) {
            GraineEmpreintes() = GraineEmpreintes() * 6364136223846793005ULL + 1442695040888963407ULL;
            o[i] = static_cast<unsigned char>(GraineEmpreintes() >> 56);
        }
    });
}

// The sessions' keys and page numbers move with every page: the pages are
// composed in the same order in every run.
void AfficherEmpreintes()
{
    for (Genre &g : Genres()) {
        g.Empreinte = Fnv1aDepart;
        for (Demande &d : g.Demandes) {
            GraineEmpreintes() = 0;
            std::string motif;
            g.Empreinte = Fnv1a(Fnv1a(g.Empreinte, Composer(d, motif)), motif);
        }
        std::printf("%-40s %6zu pages %016llx\n", g.Nom.c_str(), g.Demandes.size(),
                    static_cast<unsigned long long>(g.Empreinte));
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    bool empreintes = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--empreintes") == 0) {
            empreintes = true;
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            break;
        }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (empreintes)
        InstallerSourceDeterministe();
    aide_sessions::BaseDemoSessions base{ElevesBench};
    aide_sessions::SessionOuverte parent, professeur;
    if (base.Connecter(EspaceWebParents, "MDUPONT", "marie2025", aide_sessions::Client(), parent) !=
            IdentificationAcceptee ||
        base.Connecter(EspaceWebProfesseurs, "SMARTIN", "sophie2025", aide_sessions::Client("192.0.2.11"), professeur) !=
            IdentificationAcceptee) {
        std::fprintf(stderr, "the demo sessions were refused\n");
        return 1;
    }
    EnregistrerPagesWeb();
    PreparerDemandes(parent.Numero, professeur.Numero);
    if (empreintes) {
        AfficherEmpreintes();
        return 0;
    }
    for (Genre &g : Genres())
        benchmark::RegisterBenchmark(("Pages/" + g.Nom).c_str(), [&g](benchmark::State &etat) { ComposerGenre(etat, g); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nEvery page kind on the demo school of %u pupils, one timing a page (ms):\n", ElevesBench);
    std::printf("%-40s %6s %7s %8s %8s %8s %9s  %s\n", "kind", "pages", "refused", "median", "p99", "slowest", "bytes",
                "p99 aim");
    double pire = 0;
    std::string nomPire;
    size_t genres = 0, auDessus = 0;
    for (const Genre &g : Genres()) {
        if (g.Durees.empty())
            continue;
        const double p99 = Quantile(g.Durees, 0.99);
        const bool depasse = p99 > ObjectifP99Ms;
        ++genres;
        auDessus += depasse ? 1 : 0;
        std::printf("%-40s %6zu %7zu %8.3f %8.3f %8.3f %9zu  %s\n", g.Nom.c_str(), g.Durees.size(), g.Refus,
                    Quantile(g.Durees, 0.5), p99, Quantile(g.Durees, 1.0), g.Octets / g.Durees.size(),
                    depasse ? "ABOVE" : "ok");
        if (p99 > pire)
            pire = p99, nomPire = g.Nom;
    }
    std::printf("%zu of %zu page kinds above %.0f ms at the 99th percentile (aim: every page kind at most %.0f ms); "
                "the largest: %s, %.3f ms\n",
                auDessus, genres, ObjectifP99Ms, ObjectifP99Ms, nomPire.c_str(), pire);
    for (const Genre &g : Genres())
        if (g.Refus > 0)
            std::printf("  %s: the first refusal: %s\n", g.Nom.c_str(), g.PremierMotif.c_str());
    benchmark::Shutdown();
    return 0;
}
