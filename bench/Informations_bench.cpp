// The information pages of both spaces composed on the demo school of
// 2,000 pupils, as the dispatcher answers them for an identified parent
// and teacher (the page, its data sealed for the session, the next page
// key): the news frame and an item with its questionnaire, the agenda, the
// canteen menus and the holidays of both spaces (frame and week or list),
// the account pages. The clock stands at the base's day, so that its news,
// events and meals are current.
#include "base/ToutesTables.h"
#include "foundation/Collation.h"
#include "foundation/Horloge.h"
#include "foundation/Octets.h"
#include "foundation/Traduc.h"
#include "http/kit/CryptageInternet.h"
#include "http/sessions/KelHttpConnexion.h"
#include "http/settings/KelParametreServeurHTTP.h"
#include "http/KelPrincipalServeurHttp.h"
#include "http/KelPrincipalServeurHttpRequetes.h"
#include "http/door/VCLServiceWeb.h"
#include "pages/PagesWeb.h"
#include "tables/KelInternetInformationsDiverses.h"
#include "tools/DemoBase.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr uint32_t ElevesBench = 2000;

// Personne stays 0 until the identification has fully succeeded, and Composer takes that 0 as a
// failed session.
struct Session {
    uint32_t Numero = 0;
    uint32_t Personne = 0;
};

// A session of the space, identified as the user of these credentials.
Session Identifier(uint8_t espace, const std::string &adresse, const std::string &login, const std::string &motDePasse)
{
    TConnexionHttp client;
    client.AdressePair = adresse;
    Session s;
    std::string cleConnexion, cleSession;
    // Creating the session gives both its number and the connection key that the encrypted header
    // below is made from.
    if (!CreerSession(client, espace, s.Numero, cleConnexion))
        return s;
    TypeEnteteRequete entete;
    entete.NumeroSession = s.Numero;
    // Login and password are joined and then upper-cased, so the letter case of either makes no
    // difference to the value sent.
    entete.CleConnexionChiffree = ChiffrerTexte(cleConnexion, MajusculesLatin1(login + motDePasse));
    TypeUtilisateurIdentifie identifie;
    // The order of the two calls matters: the first fills identifie, whose fields the second
    // passes on to mark the session as identified. If either fails, s goes back with its number
    // but no person.
    if (IdentifierUtilisateur(client, espace, entete, true, identifie) != IdentificationAcceptee ||
        !SessionIdentifiee(client, espace, s.Numero, cleSession, identifie.NumeroResponsable, identifie.Utilisateur))
        return s;
    s.Personne = identifie.Personne;
    return s;
}

// Gives the number of the information item whose title equals the text exactly, or 0 when there is
// none. The callback returns true once it has a number, to end the walk there.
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

// One page answered, again and again.
void Composer(benchmark::State &etat, const Session &s, uint8_t genre, bool detail, const std::string &donnees)
{
    // The space is deduced from the page number: those up to DernierePageParent are the parents',
    // the higher ones the teachers'. The session given must therefore belong to the same space as
    // the page.
    const bool parents = genre <= DernierePageParent;
    TContextePage contexte;
    contexte.Espace = parents ? EspaceWebParents : EspaceWebProfesseurs;
    contexte.Genre = genre;
    contexte.Contexte = s.Personne;
    contexte.Session = s.Numero;
    contexte.Donnees = donnees;
    contexte.Adresse = "192.0.2.10";
    // The same page number can have two composers, one for the frame and one for the detail. The
    // registry is indexed directly, so the pages must have been registered before this runs.
    const TPageEnregistree &page = detail ? ComposeursPages().Detail[genre] : ComposeursPages().Cadre[genre];
    std::string motif;
    size_t octets = 0;
    // The context is prepared once outside the loop, so the time covers answering the page and
    // reading its size, always for the same session and the same data.
    for (auto _ : etat) {
        const std::string texte = RepondrePage(page, contexte, true, motif);
        octets = texte.size();
        benchmark::DoNotOptimize(texte.data());
    }
    // The reason is looked at once, after the loop, and turns the run into an error so that a
    // refusal's time is not taken for a page's. When the identification failed, the message may
    // end without a reason.
    if (!motif.empty() || s.Personne == 0)
        etat.SkipWithError(("the page was refused: " + motif).c_str());
    etat.counters["octets"] = static_cast<double>(octets);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ChargerTraductions(true, false);
    OptionsBaseDemo options;
    options.Eleves = ElevesBench;
    // Set before the base is built and kept until main returns, since the current week and the
    // pages are worked out later. The clock is declared before its guard, so it is destroyed after
    // it.
    HorlogeManuelle horloge(options.Date);
    GardeHorloge garde(&horloge);
    ConstruireBaseDemo(options);
    QTemporaryDir repertoire;
    // The settings work in a temporary directory, which is removed with its contents when main
    // ends.
    DefinirParametresServeurHTTP(std::make_unique<TParametresServeurHTTP>(repertoire.path().toStdString() + "/"));
    InitialiserSessionsHttp();
    EnregistrerPagesWeb();

    // Both sessions are opened once, after the session store is initialised, and serve all the
    // benchmarks of their space.
    const Session parent = Identifier(EspaceWebParents, "192.0.2.10", "MDUPONT", "marie2025");
    const Session professeur = Identifier(EspaceWebProfesseurs, "192.0.2.11", "SMARTIN", "sophie2025");
    // Each field of the data is followed by the mark ^%. Week 12 gives 12^%, and item 7 below
    // gives 7^%^%, whose second field is empty.
    const std::string semaine = std::to_string(SemaineCourante()) + "^%";
    const std::string actualite = std::to_string(InformationDeTitre("Ateliers du midi")) + "^%^%";
    struct Page {
        const char *Nom;
        const Session *S;
        uint8_t Genre;
        bool Detail;
        std::string Donnees;
    };
    // The frames are asked for with no data, the details with their fields; a lone mark is a
    // single empty field.
    const Page pages[] = {
        {"Actualites_Cadre", &parent, PageInfoDiv, false, ""},
        {"Actualites_Detail", &parent, PageInfoDiv, true, actualite},
        {"Agenda_Cadre", &parent, PageAgenda, false, ""},
        {"Agenda_Semaine", &parent, PageAgenda, true, semaine},
        {"AgendaProfesseur_Semaine", &professeur, PageVarlixAgenda, true, semaine},
        {"Menus_Cadre", &parent, PageMenus, false, ""},
        {"Menus_Semaine", &parent, PageMenus, true, semaine},
        {"MenusProfesseur_Semaine", &professeur, PageVarlixMenus, true, semaine},
        {"Vacances_Cadre", &parent, PageVacances, false, ""},
        {"Vacances_Liste", &parent, PageVacances, true, "^%"},
        {"Compte_Parent", &parent, PageCompte, true, "^%"},
        {"Compte_Professeur", &professeur, PageVarlixCompte, true, "^%"},
    };
    // Registering only records the function; the pages are composed later, in
    // RunSpecifiedBenchmarks. The lambda holds a reference to the array's element, not a copy, so
    // the array and the two sessions it points to must outlive that call.
    for (const Page &p : pages)
        benchmark::RegisterBenchmark(p.Nom, [&p](benchmark::State &etat) {
            Composer(etat, *p.S, p.Genre, p.Detail, p.Donnees);
        })->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Resets the session store after the last run, before the settings and the tables are let go.
    InitialiserSessionsHttp();
    DefinirParametresServeurHTTP(nullptr);
    LibererToutesTablesBase0();
    return 0;
}
