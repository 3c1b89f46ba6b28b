// Grade entry on the demo school of 2,000 pupils: the composition of the
// largest grade sheet (the service whose sheet for the first term holds
// the most cells), and a validation of a 35-pupil class (a mark typed for
// every pupil of one assessment) from the entry posted to its last command
// applied: read and checked, queued, taken by the writer's handler, checked
// again, the batch sent to the simulated main server over the loopback and
// its orders applied to the replica.
#include "base/KelClasse.h"
#include "base/KelMatiere.h"
#include "base/KelNoteDEleve.h"
#include "base/KelRelationClasseEleve.h"
#include "base/KelService.h"
#include "foundation/Aleatoire.h"
#include "foundation/Messages.h"
#include "foundation/Version.h"
#include "http/sessions/AideTestsSessions.h"
#include "http/sessions/KelHttpCryptage.h"
#include "http/KelPrincipalServeurHttp.h"
#include "http/entries/KelThreadEcritureSurServeur.h"
#include "link/AideTestsReseau.h"
#include "link/EtatConnexion.h"
#include "link/NetClient.h"
#include "link/NetFile.h"
#include "link/RequetesClient.h"
#include "link/VclClient.h"
#include "pages/KelHttpComposeVarlixNotes.h"
#include "pages/PagesWeb.h"
#include "tables/KelEleve.h"
#include "tools/BaseSimulee.h"
#include "tools/DemoBase.h"
#include "tools/ServeurSimule.h"

#include "bench/RapporteurTemps.h"
#include "bench/TexteValidationNotes.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using namespace aide_sessions;

// The data set's constants. ElevesValidation is a floor that the school's constructor fills up to,
// so a class already holding 35 pupils or more is left as it is.
constexpr uint32_t ElevesBench = 2000;
constexpr uint32_t Trimestre1 = 1;
constexpr size_t ElevesValidation = 35;
const char ClasseValidation[] = "3B", MatiereValidation[] = "FRANC";

// Looks a class up by its exact name and gives its record number, or 0 when no class bears it.
uint32_t Classe(std::string_view nom)
{
    uint32_t trouve = 0;
    TableClasse::Parcourir([&] {
        if (NomClasse() == nom)
            trouve = TableClasse::Numero();
        // True ends the walk at the first match; a walk that must see the whole table returns
        // false instead, as the one in Ecole does.
        return trouve != 0;
    });
    return trouve;
}

// Finds the service that teaches the subject with this code to the whole class (Groupe 0, so no
// group service), or 0 when there is none. Callers pass the class's record number, not its name.
uint32_t ServiceDe(uint32_t classe, std::string_view code)
{
    uint32_t trouve = 0;
    ParcourirServicesDeLaClasseNumero(
        classe,
        [&] {
            const EnregistrementService &s = TableService::Courant();
            TableMatiere::GardePosition g;
            // The order of the tests matters: AllerA has to move the subject table to the
            // service's subject before Courant() is read for its code, and a failed move ends the
            // test there.
            if (s.ServiceMatiere == ServiceDeMatiere && s.Groupe == 0 && TableMatiere::AllerA(s.Matiere) &&
                LireChaineCourte(TableMatiere::Courant().Code, sizeof TableMatiere::Courant().Code - 1) == code)
                trouve = TableService::Numero();
            return trouve != 0;
        },
        false);
    return trouve;
}

// The demo school, a teacher's session, the largest sheet of the first
// term, and the class of the validation brought to 35 pupils (pupils of
// the next class moved into it for the year, as the main server's data).
struct Ecole {
    BaseDemoSessions Base{ElevesBench};
    SessionOuverte Session;
    uint32_t Professeur = 0;
    uint32_t PlusGrand = 0;
    bool PlusGrandParGroupe = false;
    size_t Cellules = 0, Eleves = 0, Devoirs = 0;
    uint32_t ServiceValidation = 0;

    Ecole()
    {
        // Base is declared before Session and Professeur, so the school already exists when the
        // teacher logs in. Both benchmarks reuse this one session.
        if (Base.Connecter(EspaceWebProfesseurs, "SMARTIN", "sophie2025", Client(), Session) != IdentificationAcceptee)
            throw std::runtime_error("no session");
        Professeur = Session.Identifie.Personne;
        // The numbers are gathered first and the sheets built afterwards, because the second loop
        // moves the service table with AllerA, which would disturb a walk still under way.
        std::vector<uint32_t> services;
        TableService::Parcourir([&] {
            const EnregistrementService &s = TableService::Courant();
            // Keeps live subject services tied to exactly one of a class or a group. Classe 12
            // with Groupe 0 passes; 12 with 5, or 0 with 0, does not.
            if (s.MarqueSuppression == 0 && s.ServiceMatiere == ServiceDeMatiere && (s.Classe != 0) != (s.Groupe != 0))
                services.push_back(TableService::Numero());
            return false;
        });
        for (uint32_t service : services) {
            // AllerA also places the table for the Courant().Professeur read below: each sheet is
            // built for its own service's teacher, who need not be the one logged in.
            const bool groupe = TableService::AllerA(service) && TableService::Courant().Classe == 0;
            TListesSaisieNotes l;
            if (!ConstruireListesSaisieNotes(TableService::Courant().Professeur, groupe, service, Trimestre1, l))
                continue;
            // Strictly greater, so the first of two equal sheets stays: after 30 x 6 = 180 cells,
            // one of 36 x 5 = 180 changes nothing. A sheet without pupils or assessments counts 0
            // and is never chosen.
            if (l.Eleves.size() * l.Devoirs.size() > Cellules) {
                Cellules = l.Eleves.size() * l.Devoirs.size();
                Eleves = l.Eleves.size();
                Devoirs = l.Devoirs.size();
                PlusGrand = service;
                PlusGrandParGroupe = groupe;
            }
        }
        // New pupils (no marks yet) enrolled in the class for the year, up to 35.
        const uint32_t classe = Classe(ClasseValidation);
        TDateTime debut = 0, fin = 0;
        BornesAnneeScolaire(debut, fin);
        ServiceValidation = ServiceDe(classe, MatiereValidation);
        TListesSaisieNotes l;
        ConstruireListesSaisieNotes(Professeur, false, ServiceValidation, Trimestre1, l);
        // The first pupil listed serves as the model for those added, so an empty list cannot be
        // worked with.
        if (l.Eleves.empty() || !TableEleve::AllerA(l.Eleves.front()))
            throw std::runtime_error("no pupil");
        // A copy, not a reference: the loop adds records to this same table, after which Courant()
        // may no longer stand for the model.
        const EnregistrementEleve modele = TableEleve::Courant();
        // Counting starts at the present size: a class of 30 gets i = 30 to 34, five pupils. The
        // same i keeps their first names and codes apart ("Eleve 30", "R30").
        for (size_t i = l.Eleves.size(); i < ElevesValidation; ++i) {
            const uint32_t eleve = demo::Ajouter<TableEleve>([&](EnregistrementEleve &n) {
                // The whole record is copied first, then the fields that must differ are
                // overwritten; the other way round would lose them.
                n = modele;
                demo::Texte(n.Nom, "Renfort");
                demo::Texte(n.Prenoms, "Eleve " + std::to_string(i));
                demo::Texte(n.Code, "R" + std::to_string(i));
                // A TDateTime counts days, so pupil 30 is born 30 days after the model.
                n.DateNaissance = modele.DateNaissance + static_cast<double>(i);
            });
            // A record that could not be added (0) is not enrolled, which leaves the class
            // shorter; the "eleves" counter of the validation shows the size really measured.
            if (eleve != 0)
                AffecterEleveALaClasse(eleve, classe, debut, fin);
        }
    }
};

// The one school shared by main and both benchmarks, built on the first call. main makes that
// call, so the building falls in no measured time.
Ecole &LEcole()
{
    static Ecole ecole;
    return ecole;
}

void Composition_FeuilleLaPlusGrande(benchmark::State &etat)
{
    Ecole &e = LEcole();
    TContextePage contexte;
    contexte.Espace = EspaceWebProfesseurs;
    contexte.Genre = e.PlusGrandParGroupe ? PageVarlixSaisieGroupe : PageVarlixSaisieClasse;
    contexte.Contexte = e.Professeur;
    contexte.Session = e.Session.Numero;
    contexte.Fichiers = FichiersSaisieNotes;
    size_t octets = 0;
    for (auto _ : etat) {
        const TResultatPage page = ComposerPageSaisieNotes(contexte, e.PlusGrandParGroupe, e.PlusGrand, Trimestre1, 1);
        octets = page.Texte.size();
        // Keeps the compiler from treating the composed page's size as unused; the counter below
        // reports the size from the last iteration.
        benchmark::DoNotOptimize(octets);
    }
    etat.counters["octets"] = static_cast<double>(octets);
    etat.counters["cellules"] = static_cast<double>(e.Cellules);
}


// The simulated main server on the loopback with its copy of the base, and
// the client logged in to it, every command of the replica sent there.
struct LiaisonSimulee {
    // Members are destroyed in reverse order: the request link goes before the client it refers
    // to, and the server before the base its request handler reads.
    TBaseSimulee Base;
    TServeurSimule Serveur;
    std::unique_ptr<TIeClient> Client;
    std::unique_ptr<TLiaisonRequetesClient> Liaison;
    SourceAleatoire Precedente;

    LiaisonSimulee()
    {
        RemplirVersionProgramme(VersionProgramme);
        // Nobody is there to answer a message, so each one gets the default result for its
        // buttons.
        DefinirPuitsMessages([](const DemandeMessage &d) { return ResultatParDefaut(d.Boutons); });
        // The server's copy is taken from the replica as it stands now, so both sides start with
        // the same records.
        if (!Base.ChargerBlocsTables(aide_replique_blocs()))
            throw std::runtime_error("blocks");
        OptionsServeurSimule options;
        UtilisateurSimule spr;
        spr.Code = "SPR";
        spr.MotDePasse1 = "clef";
        spr.NomConnexion = "Superviseur";
        spr.MotDePasse2 = "secret";
        spr.Libelle = spr.Nom = "Superviseur";
        options.Utilisateurs = {spr};
        options.Journal = false;
        if (!Serveur.Demarrer(options))
            throw std::runtime_error("server");
        Serveur.DefinirTraitementRequetes([this](int32_t, uint32_t code, uint32_t parametre, std::string_view arguments) {
            return Base.TraiterRequete(code, parametre, arguments);
        });
        Client = std::make_unique<TIeClient>();
        Liaison = std::make_unique<TLiaisonRequetesClient>(*Client);
        Liaison->Installer();
        // Set by the callbacks below, which hold these locals by reference. The login comes in two
        // steps: the server's announcement first, then the identity, which needs the connection
        // number.
        bool host = false, logue = false;
        Client->SurReceptionHostServeur = [&](TCommunicationIp &, const EnregistrementServeurPresent &) { host = true; };
        Client->SurReponseLogin = [&](int32_t, int32_t, uint8_t, uint8_t) { logue = true; };
        Client->ConnecterServeur("127.0.0.1", std::to_string(Serveur.PortTcp()), Serveur.Options().Version);
        if (!aide_reseau::AttendreQue([&] { return host; }))
            throw std::runtime_error("host");
        Client->ModeConnexionDemande = DemandeModif;
        Client->MemoriserIdentite(Client->NumeroConnexionServeur(), "SPR", "clef", "Superviseur", "secret");
        // Waits for both sides: the client has had its reply and the server lists the connection
        // as logged in.
        if (!aide_reseau::AttendreQue([&] { return logue && !Serveur.ConnexionsLoguees().empty(); }))
            throw std::runtime_error("login");
        // The callbacks refer to locals that end with this constructor, so a later event must not
        // find them.
        Client->SurReceptionHostServeur = nullptr;
        Client->SurReponseLogin = nullptr;
        BaseChargee = true;
        ModeConnexion = ModeConnexionModification;
    }
    static std::string aide_replique_blocs()
    {
        TFluxMemoire flux;
        EcrireBlocsTables(flux);
        return flux.Octets();
    }
};

void Validation_35Eleves(benchmark::State &etat)
{
    Ecole &e = LEcole();
    // Must come after LEcole(): the server copies the replica when built, and needs the pupils
    // added to the class. Being static, the connection is set up once even if the benchmark runs
    // again.
    static LiaisonSimulee liaison;
    EnregistrerPagesWeb();
    TListesSaisieNotes l;
    // Built anew, since the lists used in Ecole's constructor date from before the added pupils.
    ConstruireListesSaisieNotes(e.Professeur, false, e.ServiceValidation, Trimestre1, l);
    const size_t devoir = l.Devoirs.size() > 1 ? 1 : 0; // the first of the term is locked
    // Two variants sent in turn (0, 1, 0, ...), so that an entry is not simply the text of the one
    // just applied.
    const std::string textes[] = {TexteValidation(l, devoir, 0), TexteValidation(l, devoir, 1)};
    TBufferRequetesVarento file;
    TContextePage contexte;
    contexte.Espace = EspaceWebProfesseurs;
    contexte.Genre = PageVarlixSaisieClasse;
    contexte.Contexte = e.Professeur;
    contexte.Session = e.Session.Numero;
    contexte.Action = 1;
    contexte.File = &file;
    // Same teacher and session as the entry, which is read against what that session was shown;
    // only the action, the queue and the files differ.
    TContextePage affichage = contexte;
    affichage.Action = 0;
    affichage.File = nullptr;
    affichage.Fichiers = FichiersSaisieNotes;
    size_t refus = 0, tour = 0;
    for (auto _ : etat) {
        // The sheet shown first, untimed, as the teacher's browser does: an
        // entry is read against what the session was shown.
        etat.PauseTiming();
        ComposerPageSaisieNotes(affichage, false, e.ServiceValidation, Trimestre1, 1);
        etat.ResumeTiming();
        contexte.Donnees = textes[tour++ % 2];
        const TResultatPage r = ComposerPageSaisieNotesClasse(contexte);
        TypeEnregistrementRequeteHttp requete;
        // The request is taken only if the page says it was queued; PrendreRequete then fills it
        // for the handler called below.
        if (r.Issue != IssuePage::EnFile || !file.PrendreRequete(requete)) {
            etat.SkipWithError(("not queued: " + r.Motif).c_str());
            break;
        }
        RefusTraitement motifs;
        // Applied directly on this thread, so the time measured includes the exchanges with the
        // simulated server.
        TraitementsRequetes().Appliquer(requete, motifs);
        // Closes the entry taken above before the next round shows the sheet again.
        file.TerminerRequete();
        // Summed over the whole run, not per validation: one refusal in each of 40 rounds would
        // report 40.
        refus += motifs.size();
    }
    etat.counters["eleves"] = static_cast<double>(l.Eleves.size());
    etat.counters["refus"] = static_cast<double>(refus);
}

BENCHMARK(Composition_FeuilleLaPlusGrande)->Unit(benchmark::kMillisecond);
// The fixed count becomes part of the benchmark's name, "/iterations:40", which main uses to look
// up its time; change both together.
BENCHMARK(Validation_35Eleves)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    // Takes the library's own options out of argv, so that whatever remains is reported as
    // unknown.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const Ecole &e = LEcole();
    std::printf("Demo school of %u pupils: the largest sheet of the first term is service %u (%s), %zu pupils x %zu "
                "assessments\n",
                ElevesBench, e.PlusGrand, e.PlusGrandParGroupe ? "by group" : "by class", e.Eleves, e.Devoirs);
    RapporteurTemps rapporteur;
    benchmark::RunSpecifiedBenchmarks(&rapporteur);
    // Empty when the benchmark has no recorded time, for instance when a filter on the command
    // line left it out; its line is then not printed.
    if (const auto t = rapporteur.Temps("Validation_35Eleves/iterations:40"))
        std::printf("  a 35-pupil validation, posted to applied on the simulated main server: %.2f ms\n", *t);
    if (const auto t = rapporteur.Temps("Composition_FeuilleLaPlusGrande"))
        std::printf("  the largest sheet composed: %.2f ms\n", *t);
    benchmark::Shutdown();
    return 0;
}
