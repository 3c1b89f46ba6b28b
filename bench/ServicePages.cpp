// bench-service-pages: the program's web service on the demo school of
// 2,000 pupils, through the whole stack (HTTP threads, the hand-over to the
// main thread, the session check, the composition, the ciphering), with
// the pages and handlers the program registers.
//
//   bench-service-pages wrk DIRECTORY [ROUNDS]
//       Logs parents and a teacher in over HTTP, from 127.0.0.1, and writes
//       for scripts/bench-service the request bodies of three kinds: the
//       report card (one parent after another), the teacher's largest
//       grade sheet of the first term, and the teacher's report cards of
//       the first term (one pupil of his list after another, as his menu
//       asks them). Every round (3 by default) has sessions of its own: a
//       session takes the page key before its last move for 30 seconds
//       only, so each set of bodies serves one wrk run. Per kind and round
//       N: DIRECTORY/KIND-N.lua (a wrk script) and KIND-N.corps (its first
//       body), KIND being bulletin, feuille or bulletin-professeur. Prints
//       "port N", serves until TERM, then prints how long the page jobs
//       waited for the main thread.
//
//   bench-service-pages soiree [DELAY_MS]
//       The report-card evening: 500 parents, each from an address of
//       their own, log in and open their child's report card, their
//       arrivals spread over a minute; meanwhile the simulated main server
//       (its own thread) pushes a modification order every second and
//       answers every request DELAY_MS late (0 by default), and a teacher
//       opens his grade sheet and validates a mark for every pupil of his
//       class on it every two seconds.
//       Prints the answers and their times, how long the page jobs waited
//       for the main thread, and the fate of the entries: every one
//       applied, none refused, and the marks of the last validation in the
//       replica, which has them from the main server's orders. Status 1 on
//       any error.
#include "base/KelClasse.h"
#include "bench/NavigationBanc.h"
#include "bench/TexteValidationNotes.h"
#include "base/KelNoteDEleve.h"
#include "base/KelPeriode.h"
#include "base/KelService.h"
#include "foundation/Collation.h"
#include "foundation/Messages.h"
#include "foundation/Version.h"
#include "http/sessions/AideTestsSessions.h"
#include "http/kit/CryptageInternet.h"
#include "http/entries/KelHttpComposeVarlixNotesTraitementSaisie.h"
#include "http/sessions/KelHttpCryptage.h"
#include "http/KelPrincipalServeurHttp.h"
#include "link/AideTestsReseau.h"
#include "link/EtatConnexion.h"
#include "link/NetClient.h"
#include "link/NetFile.h"
#include "link/RequetesClient.h"
#include "link/VclClient.h"
#include "pages/EnsemblesAutorises.h"
#include "pages/KelHttpComposeVarlixNotes.h"
#include "pages/PagesWeb.h"
#include "tables/KelEleve.h"
#include "tables/KelResponsable.h"
#include "tools/BaseSimulee.h"
#include "tools/DemoBase.h"
#include "tools/ServeurSimule.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace aide_sessions;
using namespace banc;

constexpr uint32_t ElevesBanc = 2000;
constexpr uint32_t PeriodeNotes = 1;        // the first term
constexpr char SelecteurBulletin[] = "0*"; // the report card of the first term
constexpr uint32_t ParentsWrk = 200;
constexpr uint32_t ToursWrkParDefaut = 3;
// The report card as the teacher's menu asks it: the page and its display action.
constexpr char PageBulletinProfesseur[] = "varlixbulletin^%0";
constexpr uint32_t ParentsSoiree = 500;
constexpr auto DureeArrivees = std::chrono::seconds(55);
constexpr auto PeriodeOrdres = std::chrono::seconds(1);
constexpr auto PeriodeValidations = std::chrono::seconds(2);
// How long the teacher asks his sheet again while his last entry waits in the ring.
constexpr auto AttenteFeuilleMax = std::chrono::seconds(60);
constexpr auto PauseFeuille = std::chrono::milliseconds(100);
constexpr uint32_t FilsClients = 32;
constexpr int AttenteVidangeMaxMs = 600000;
constexpr char Boucle[] = "127.0.0.1";
constexpr char AdresseProfesseur[] = "127.2.0.1";
constexpr char LoginProfesseur[] = "SMARTIN", MotDePasseProfesseur[] = "sophie2025";

// A clock that runs with the system's from a chosen date; safe from any thread.
class HorlogeBanc : public Horloge {
public:
    explicit HorlogeBanc(TDateTime depart) : depart_(depart), debut_(Instant::now()) {}
    TDateTime Maintenant() const override { return depart_ + EcouleMs() / 86400000.0; }
    int64_t Millisecondes() const override { return static_cast<int64_t>(EcouleMs()); }

private:
    double EcouleMs() const { return std::chrono::duration<double, std::milli>(Instant::now() - debut_).count(); }
    TDateTime depart_;
    Instant::time_point debut_;
};

// The grade sheet of the selection shown, asked again while the page that
// waits for the sheet's entry in the ring answers.
bool AfficherFeuille(Navigation &n, const std::string &selection, std::string &motif)
{
    const auto limite = Instant::now() + AttenteFeuilleMax;
    for (;;) {
        const ReponseHttp r = n.Detail("varlixsaisieclasse", selection);
        if (r.Statut == 200 && r.Corps.find("SaisieNote_Initialisation") != std::string::npos)
            return true;
        if (r.Statut != 200 || r.Corps.find("TraitementEnCours") == std::string::npos || Instant::now() > limite) {
            motif = std::to_string(r.Statut) + " " + r.Corps.substr(0, 160);
            return false;
        }
        std::this_thread::sleep_for(PauseFeuille);
    }
}

// ---------------------------------------------------------------- the school

// The demo school under a clock after the year (every report card
// published), the site with the program's pages, listening on a port of
// the system's choice.
struct Ecole {
    BaseDemoSessions Base{ElevesBanc};
    HorlogeBanc Horloge{OptionsBaseDemo().Date + 365};
    GardeHorloge GardeHorlogeBanc{&Horloge};
    std::unique_ptr<TPrincipalServeurHttp> Site;
    uint16_t Port = 0;
    std::vector<double> Attentes, Traitements; // of the page jobs, ms

    Ecole(const std::string &bin)
    {
        std::filesystem::create_directory_symlink(bin + "/wwwroot", Base.Repertoire() / "wwwroot");
        ParametresServeurHTTP().EcrireChaine("Port", "0");
        Site = std::make_unique<TPrincipalServeurHttp>(ParametresServeurHTTP(), Base.Repertoire().Chemin());
        EnregistrerPagesWeb();
        Site->ServiceWeb.SurTacheTraitee = [this](double attente, double traitement) {
            Attentes.push_back(attente);
            Traitements.push_back(traitement);
        };
        Site->ActivationServiceWeb();
        Port = Site->ServiceWeb.PortEcoute();
        if (Port == 0)
            throw std::runtime_error("the web service did not start");
    }

    // The record of the demo teacher who logs in.
    uint32_t Professeur()
    {
        SessionOuverte s;
        if (Base.Connecter(EspaceWebProfesseurs, LoginProfesseur, MotDePasseProfesseur, Client(Boucle), s) !=
            IdentificationAcceptee)
            throw std::runtime_error("the demo teacher cannot log in");
        return s.Identifie.Personne;
    }

    // Parents who can log in.
    static std::vector<CompteParent> Parents(uint32_t nombre) { return ParentsQuiSeConnectent(nombre); }

    void AfficherAttentes(const char *titre)
    {
        std::printf("  %s\n    waited for the main thread: %s\n    main thread on them:        %s\n", titre,
                    Resume(Attentes).c_str(), Resume(Traitements).c_str());
        Attentes.clear();
        Traitements.clear();
    }
};

// The teacher's grade sheet of the first term with the most cells, as the
// menu asks it ("class^%service^%^%period^%mode^%"), and its lists.
struct FeuilleProfesseur {
    std::string Selection;
    TListesSaisieNotes Listes;
    size_t Cellules = 0;
};

FeuilleProfesseur PlusGrandeFeuille(uint32_t professeur, bool parClasseSeulement)
{
    FeuilleProfesseur plusGrande;
    TableService::Parcourir([&] {
        const EnregistrementService s = TableService::Courant();
        const bool groupe = s.Classe == 0;
        if (s.MarqueSuppression != 0 || s.Professeur != professeur || s.ServiceMatiere != ServiceDeMatiere ||
            (s.Classe != 0) == (s.Groupe != 0) || (groupe && parClasseSeulement))
            return false;
        const uint32_t service = TableService::Numero();
        TListesSaisieNotes l;
        {
            TableService::GardePosition garde;
            if (!ConstruireListesSaisieNotes(professeur, groupe, service, PeriodeNotes, l))
                return false;
        }
        if (l.Eleves.size() * l.Devoirs.size() > plusGrande.Cellules) {
            plusGrande.Cellules = l.Eleves.size() * l.Devoirs.size();
            plusGrande.Listes = l;
            plusGrande.Selection = std::to_string(groupe ? s.Groupe : s.Classe) + "^%" + std::to_string(service) +
                                   "^%^%" + std::to_string(PeriodeNotes) + "^%1^%";
        }
        return false;
    });
    return plusGrande;
}

// ---------------------------------------------------------------- wrk

std::atomic<bool> Arret{false};

void EcrireScriptWrk(const std::string &fichier, const std::string &chemin, const std::vector<std::string> &corps)
{
    std::ofstream f(fichier);
    f << "local corps = {\n";
    for (const std::string &c : corps)
        f << "  \"" << c << "\",\n"; // url-encoded: no quote, no backslash
    f << "}\nlocal n = 0\nrequest = function()\n  n = n % #corps + 1\n"
      << "  return wrk.format(\"POST\", \"" << chemin << "\", {[\"Content-Type\"] = "
      << "\"application/x-www-form-urlencoded\", [\"User-Agent\"] = \"" << Navigateur << "\"}, corps[n])\nend\n";
}

// The teacher's report cards of the first term as his menu asks them
// ("class^%pupil^%^%period^%selector^%"), the first period of each class's
// own system: every pupil of his list that the menu lets him open.
std::vector<std::string> SelectionsBulletinsProfesseur(uint32_t professeur)
{
    TEnsemblesAutorises ensembles(professeur);
    std::vector<std::string> selections;
    for (const TEleveMenu &e : ensembles.Eleves(PageVarlixBulletin)) {
        const uint32_t periode = PremierePeriodeDuSysteme(e.Systeme);
        const int32_t selecteur = TEnsemblesAutorises::SelecteurBulletin(e.Classe, periode);
        const std::string selection = std::to_string(e.Classe) + "^%" + std::to_string(e.Eleve) + "^%^%" +
                                      std::to_string(periode) + "^%" + std::to_string(selecteur) + "^%";
        std::string motif;
        if (selecteur >= 0 && ensembles.SelectionAutorisee(PageVarlixBulletin, selection, motif))
            selections.push_back(selection);
    }
    return selections;
}

int ModeWrk(Ecole &ecole, const std::string &repertoire, uint32_t tours)
{
    // The bodies of one round, each kind on sessions of its own.
    struct Tour {
        std::vector<std::string> Bulletins, Feuilles, BulletinsProfesseur;
    };
    struct Resultat {
        std::vector<Tour> Tours;
        std::string Erreur;
    } resultat;
    const std::vector<CompteParent> parents = Ecole::Parents(ParentsWrk);
    const uint32_t professeur = ecole.Professeur();
    const FeuilleProfesseur feuille = PlusGrandeFeuille(professeur, true);
    const std::vector<std::string> eleves = SelectionsBulletinsProfesseur(professeur);
    if (parents.size() < ParentsWrk || feuille.Selection.empty() || eleves.empty()) {
        std::fprintf(stderr, "bench-service-pages: the demo school lacks parents, or its teacher a grade sheet or a "
                             "report card to open\n");
        return 1;
    }
    std::atomic<bool> fini{false};
    // The logins run beside the event loop, which serves them.
    std::thread clients([&] {
        const auto professeurConnecte = [&](std::vector<std::string> &corps, const std::string &page,
                                            const std::vector<std::string> &selections) {
            Navigation n{ecole.Port, Boucle, LoginProfesseur, MotDePasseProfesseur, true};
            if (std::string erreur; !n.SeConnecter(erreur)) {
                resultat.Erreur += " teacher: " + erreur;
                return;
            }
            for (const std::string &selection : selections)
                corps.push_back(n.CorpsDetail(page, selection));
        };
        for (uint32_t t = 0; t < tours && resultat.Erreur.empty(); ++t) {
            Tour &tour = resultat.Tours.emplace_back();
            for (const CompteParent &c : parents) {
                Navigation n{ecole.Port, Boucle, c.Login, c.MotDePasse};
                std::string erreur;
                if (n.SeConnecter(erreur))
                    tour.Bulletins.push_back(n.CorpsDetail("bulletin", SelecteurBulletin));
                else if (resultat.Erreur.empty())
                    resultat.Erreur = "parent " + c.Login + ": " + erreur;
            }
            professeurConnecte(tour.Feuilles, "varlixsaisieclasse", {feuille.Selection});
            professeurConnecte(tour.BulletinsProfesseur, PageBulletinProfesseur, eleves);
        }
        fini = true;
    });
    while (!fini)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    clients.join();
    if (!resultat.Erreur.empty()) {
        std::fprintf(stderr, "bench-service-pages: %s\n", resultat.Erreur.c_str());
        return 1;
    }
    for (size_t t = 0; t < resultat.Tours.size(); ++t) {
        const Tour &tour = resultat.Tours[t];
        const struct {
            const char *Genre, *Chemin;
            const std::vector<std::string> &Corps;
        } genres[] = {{"bulletin", "/aiguillageparentdetail.htm", tour.Bulletins},
                      {"feuille", "/aiguillageprofesseurdetail.htm", tour.Feuilles},
                      {"bulletin-professeur", "/aiguillageprofesseurdetail.htm", tour.BulletinsProfesseur}};
        for (const auto &g : genres) {
            const std::string base = repertoire + "/" + g.Genre + "-" + std::to_string(t + 1);
            EcrireScriptWrk(base + ".lua", g.Chemin, g.Corps);
            std::ofstream(base + ".corps") << g.Corps.front();
        }
    }
    std::printf("sessions %zu parents, 1 teacher (sheet of %zu pupils x %zu assessments, report cards of %zu "
                "pupils), each round on sessions of its own\nport %u\n",
                parents.size(), feuille.Listes.Eleves.size(), feuille.Listes.Devoirs.size(), eleves.size(),
                static_cast<unsigned>(ecole.Port));
    std::fflush(stdout);
    ecole.Attentes.clear();
    ecole.Traitements.clear();
    std::signal(SIGTERM, [](int) { Arret = true; });
    QTimer veille;
    QObject::connect(&veille, &QTimer::timeout, [] {
        if (Arret)
            QCoreApplication::quit();
    });
    veille.start(50);
    QCoreApplication::exec();
    ecole.AfficherAttentes("page jobs during the run");
    std::fflush(stdout);
    return 0;
}


// ---------------------------------------------------------------- the evening


// The simulated main server on its own thread and event loop (its work is
// not the program's), serving the replica's tables; it pushes a
// modification order of a pupil every second and answers late when told.
class ServeurPrincipal {
public:
    ServeurPrincipal(std::string blocs, int delaiMs, uint32_t registreEleves) : registreEleves_(registreEleves)
    {
        fil_.start();
        contexte_ = new QObject;
        contexte_->moveToThread(&fil_);
        Executer([&] {
            if (!base_.ChargerBlocsTables(blocs))
                return;
            serveur_ = new TServeurSimule(contexte_);
            OptionsServeurSimule options;
            UtilisateurSimule spr;
            spr.Code = "SPR";
            spr.MotDePasse1 = "clef";
            spr.NomConnexion = "Superviseur";
            spr.MotDePasse2 = "secret";
            spr.Libelle = spr.Nom = "Superviseur";
            options.Utilisateurs = {spr};
            options.Journal = false;
            if (!serveur_->Demarrer(options))
                return;
            options_ = serveur_->Options();
            port_ = serveur_->PortTcp();
            serveur_->DefinirDelaiReponses(delaiMs);
            serveur_->DefinirTraitementRequetes([this](int32_t, uint32_t code, uint32_t parametre,
                                                       std::string_view arguments) {
                ++requetes_;
                return base_.TraiterRequete(code, parametre, arguments);
            });
            auto *ordres = new QTimer(contexte_);
            QObject::connect(ordres, &QTimer::timeout, [this] { PousserOrdre(); });
            ordres->start(std::chrono::duration_cast<std::chrono::milliseconds>(PeriodeOrdres));
        });
        if (port_ == 0)
            throw std::runtime_error("the simulated main server did not start");
    }
    ~ServeurPrincipal()
    {
        Executer([&] { delete serveur_; });
        contexte_->deleteLater();
        fil_.quit();
        fil_.wait();
    }

    template <class F> void Executer(F f) { QMetaObject::invokeMethod(contexte_, f, Qt::BlockingQueuedConnection); }
    uint16_t Port() const { return port_; }
    const OptionsServeurSimule &Options() const { return options_; }
    uint64_t OrdresPousses() const { return ordres_; }
    uint64_t Requetes() const { return requetes_; }
    // The records of a file of the server's copy (on its thread).
    size_t Nombre(uint32_t registre)
    {
        size_t n = 0;
        Executer([&] { n = base_.Enregistrements(registre).size(); });
        return n;
    }

private:
    void PousserOrdre()
    {
        const auto &eleves = base_.Enregistrements(registreEleves_);
        if (eleves.empty())
            return;
        auto it = eleves.begin();
        std::advance(it, static_cast<long>(hasard_() % eleves.size()));
        serveur_->EnvoyerOrdre({GenreOrdreModification, registreEleves_, it->first, it->second});
        ++ordres_;
    }

    QThread fil_;
    QObject *contexte_ = nullptr;
    TBaseSimulee base_;
    TServeurSimule *serveur_ = nullptr;
    OptionsServeurSimule options_;
    uint16_t port_ = 0;
    uint32_t registreEleves_;
    std::mt19937 hasard_{1};
    std::atomic<uint64_t> ordres_{0}, requetes_{0};
};

// The program's link to the simulated main server, logged in in
// modification mode, every command of the replica sent there.
struct Liaison {
    std::unique_ptr<TIeClient> Client = std::make_unique<TIeClient>();
    std::unique_ptr<TLiaisonRequetesClient> Requetes = std::make_unique<TLiaisonRequetesClient>(*Client);

    explicit Liaison(const ServeurPrincipal &serveur)
    {
        Requetes->Installer();
        bool host = false, logue = false;
        Client->SurReceptionHostServeur = [&](TCommunicationIp &, const EnregistrementServeurPresent &) { host = true; };
        Client->SurReponseLogin = [&](int32_t, int32_t, uint8_t, uint8_t) { logue = true; };
        Client->ConnecterServeur("127.0.0.1", std::to_string(serveur.Port()), serveur.Options().Version);
        if (!aide_reseau::AttendreQue([&] { return host; }, 20000))
            throw std::runtime_error("no answer of the simulated main server");
        Client->ModeConnexionDemande = DemandeModif;
        Client->MemoriserIdentite(Client->NumeroConnexionServeur(), "SPR", "clef", "Superviseur", "secret");
        if (!aide_reseau::AttendreQue([&] { return logue; }, 20000))
            throw std::runtime_error("no login on the simulated main server");
        Client->SurReceptionHostServeur = nullptr;
        Client->SurReponseLogin = nullptr;
        BaseChargee = true;
        ModeConnexion = ModeConnexionModification;
    }
};

std::string AdresseParent(uint32_t rang) { return "127.1." + std::to_string(rang / 250) + "." + std::to_string(rang % 250 + 1); }

int ModeSoiree(Ecole &ecole, int delaiMs)
{
    RemplirVersionProgramme(VersionProgramme);
    const std::vector<CompteParent> parents = Ecole::Parents(ParentsSoiree);
    const FeuilleProfesseur feuille = PlusGrandeFeuille(ecole.Professeur(), true);
    const size_t devoir = feuille.Listes.Devoirs.size() > 1 ? 1 : 0; // the first of the term may be locked
    if (parents.size() < ParentsSoiree || feuille.Listes.Eleves.empty() || feuille.Listes.Devoirs.empty())
        throw std::runtime_error("the demo school lacks parents or a grade sheet");
    const std::string validations[] = {TexteValidation(feuille.Listes, devoir, 0),
                                       TexteValidation(feuille.Listes, devoir, 1)};

    TFluxMemoire flux;
    EcrireBlocsTables(flux);
    ServeurPrincipal serveur(flux.Octets(), delaiMs, TableEleve::NumeroRegistre());
    Liaison liaison(serveur);
    TPrincipalServeurHttp &site = *ecole.Site;
    site.DefinirLiaisonEtablie(true);
    uint64_t refus = 0;
    const auto journaliserRefus = site.Ecriture.JournaliserRefus;
    site.Ecriture.JournaliserRefus = [&](const TypeEnregistrementRequeteHttp &r, const std::string &motif) {
        ++refus;
        if (refus == 1)
            std::fprintf(stderr, "bench-service-pages: an entry refused: %s\n", motif.c_str());
        if (journaliserRefus)
            journaliserRefus(r, motif);
    };
    const size_t notesAvant = serveur.Nombre(TableNoteDEleve::NumeroRegistre());
    const uint64_t appliqueesAvant = site.Ecriture.RequetesAppliquees();
    ecole.Attentes.clear();
    ecole.Traitements.clear();

    // The parents arrive one after another over the minute; the teacher
    // validates every two seconds until the last parent has his page.
    std::mutex verrou;
    std::vector<double> tempsConnexion, tempsCadre, tempsBulletin;
    std::vector<std::string> erreurs;
    std::atomic<uint32_t> suivant{0}, termines{0}, bulletins{0}, visites{0}, validees{0}, notesEnvoyees{0};
    int derniereValidation = -1;
    const auto debut = Instant::now();
    const auto erreur = [&](const std::string &texte) {
        std::lock_guard<std::mutex> garde(verrou);
        erreurs.push_back(texte);
    };
    std::vector<std::thread> fils;
    for (uint32_t f = 0; f < FilsClients; ++f)
        fils.emplace_back([&] {
            for (uint32_t i; (i = suivant++) < parents.size(); ++termines) {
                std::this_thread::sleep_until(debut + DureeArrivees * i / parents.size());
                Navigation n{ecole.Port, AdresseParent(i), parents[i].Login, parents[i].MotDePasse};
                std::string motif;
                if (!n.SeConnecter(motif)) {
                    erreur("parent " + std::to_string(i) + ": " + motif);
                    continue;
                }
                const ReponseHttp cadre = Poster(ecole.Port, n.Adresse, "/aiguillageparent.htm",
                                                 Formulaire({{"page", "bulletin"}, {"entete", n.Entete()}}));
                if (cadre.Statut == 200 && cadre.Corps.find("PageExpiree") == std::string::npos)
                    ++visites;
                else
                    erreur("parent " + std::to_string(i) + ": frame " + std::to_string(cadre.Statut));
                const ReponseHttp page = n.Detail("bulletin", SelecteurBulletin);
                if (page.Statut != 200 || page.Corps.find("BulletinDetail_Initialisation") == std::string::npos) {
                    erreur("parent " + std::to_string(i) + ": report card " + std::to_string(page.Statut) + " " +
                           page.Corps.substr(0, 120));
                    continue;
                }
                ++bulletins;
                std::lock_guard<std::mutex> garde(verrou);
                tempsConnexion.push_back(n.Temps[0] + n.Temps[1]);
                tempsCadre.push_back(cadre.Ms);
                tempsBulletin.push_back(page.Ms);
            }
        });
    std::atomic<bool> professeurFini{false};
    std::thread professeur([&] {
        struct Fin {
            std::atomic<bool> &Drapeau;
            ~Fin() { Drapeau = true; }
        } fin{professeurFini};
        Navigation n{ecole.Port, AdresseProfesseur, LoginProfesseur, MotDePasseProfesseur, true};
        std::string motif;
        if (!n.SeConnecter(motif)) {
            erreur("teacher: " + motif);
            return;
        }
        for (int tour = 0; termines < parents.size(); ++tour) {
            std::this_thread::sleep_until(debut + PeriodeValidations * tour);
            // As his browser does: the sheet shown first (the service
            // keeps what it showed, which the entry is read against),
            // once the entry before is applied; then the validation.
            if (std::string motif; !AfficherFeuille(n, feuille.Selection, motif)) {
                erreur("teacher: sheet before validation " + std::to_string(tour) + " " + motif);
                break;
            }
            const ReponseHttp r = n.Detail("varlixsaisieclasse^%1", validations[tour % 2]);
            if (r.Statut != 200 || r.Corps.find("TraitementEnCours") == std::string::npos) {
                erreur("teacher: validation " + std::to_string(tour) + " " + r.Corps.substr(0, 160));
                break;
            }
            ++validees;
            notesEnvoyees += static_cast<uint32_t>(feuille.Listes.Eleves.size());
            derniereValidation = tour % 2;
        }
    });
    while (termines < parents.size() || !professeurFini)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    for (std::thread &f : fils)
        f.join();
    professeur.join();
    const double duree = std::chrono::duration<double>(Instant::now() - debut).count();
    // Every entry queued is applied: one after another, each waiting for
    // the main server's answers.
    const auto finPages = Instant::now();
    aide_reseau::AttendreQue([&] { return !site.FileRequetes.ContientRequetes() && !site.Ecriture.TraitementEnCours(); },
                             AttenteVidangeMaxMs);
    const double vidange = std::chrono::duration<double>(Instant::now() - finPages).count();
    const size_t restantes = site.FileRequetes.NombreRequetes();
    const uint64_t appliquees = site.Ecriture.RequetesAppliquees() - appliqueesAvant;
    // The marks of the last validation, in the replica (which takes the
    // main server's orders) and in the main server's files.
    size_t justes = 0;
    if (derniereValidation >= 0)
        for (size_t e = 0; e < feuille.Listes.Eleves.size(); ++e) {
            // A mark holds its units in its high byte and its hundredths in its low one.
            const ValeurNote attendue = static_cast<ValeurNote>(MarqueValidation(e, derniereValidation) * 256 + 50);
            if (ChercherNoteDEleve(feuille.Listes.Devoirs[devoir].Numero, feuille.Listes.Eleves[e]) &&
                TableNoteDEleve::Courant().Valeur == attendue)
                ++justes;
        }
    const size_t notesApres = serveur.Nombre(TableNoteDEleve::NumeroRegistre());

    std::printf("bench-service-pages: report-card evening, %zu parents over %.0f s, main server answering %d ms late "
                "and pushing an order every second\n",
                parents.size(), duree, delaiMs);
    std::printf("  report cards shown:   %u of %zu (frames with their visit entry: %u)\n", bulletins.load(),
                parents.size(), visites.load());
    std::printf("  login (two requests): %s\n  frame page:           %s\n  report card:          %s\n",
                Resume(tempsConnexion).c_str(), Resume(tempsCadre).c_str(), Resume(tempsBulletin).c_str());
    std::printf("  teacher:              %u validations of %zu marks; the last one's marks found in the replica: %zu "
                "of %zu\n",
                validees.load(), feuille.Listes.Eleves.size(), justes, feuille.Listes.Eleves.size());
    std::printf("  entries:              %llu applied, %llu refused, %zu left in the ring, %.1f s after the last page; "
                "the main server took %llu requests, its file of marks went from %zu to %zu records; %llu orders "
                "pushed\n",
                static_cast<unsigned long long>(appliquees), static_cast<unsigned long long>(refus), restantes, vidange,
                static_cast<unsigned long long>(serveur.Requetes()), notesAvant, notesApres,
                static_cast<unsigned long long>(serveur.OrdresPousses()));
    ecole.AfficherAttentes("page jobs during the evening");
    for (size_t i = 0; i < std::min<size_t>(erreurs.size(), 5); ++i)
        std::printf("  error: %s\n", erreurs[i].c_str());
    std::fflush(stdout);
    site.Ecriture.JournaliserRefus = journaliserRefus;
    site.DefinirLiaisonEtablie(false);
    const bool echec = !erreurs.empty() || bulletins < parents.size() || validees == 0 || refus > 0 ||
                       restantes > 0 || justes != feuille.Listes.Eleves.size();
    return echec ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    const bool wrk = argc >= 2 && std::string(argv[1]) == "wrk";
    if (argc < 2 || (wrk && (argc < 3 || argc > 4 || (argc == 4 && std::atoi(argv[3]) < 1)))) {
        std::fprintf(stderr, "usage: bench-service-pages wrk DIRECTORY [ROUNDS] | soiree [DELAY_MS]\n");
        return 2;
    }
    QCoreApplication application(argc, argv);
    DefinirPuitsMessages([](const DemandeMessage &d) { return ResultatParDefaut(d.Boutons); });
    const std::string bin = std::filesystem::canonical("/proc/self/exe").parent_path().string();
    try {
        Ecole ecole(bin);
        if (wrk)
            return ModeWrk(ecole, argv[2], argc > 3 ? static_cast<uint32_t>(std::atoi(argv[3])) : ToursWrkParDefaut);
        if (std::string(argv[1]) == "soiree")
            return ModeSoiree(ecole, argc > 2 ? std::atoi(argv[2]) : 0);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench-service-pages: %s\n", e.what());
        return 1;
    }
    return 2;
}
