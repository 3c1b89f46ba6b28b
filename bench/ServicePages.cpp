// bench-service-pages: the program's web service on the demo school of
// 2,000 pupils, through the whole stack (HTTP threads, the hand-over to the
// main thread, the session check, the composition, the ciphering), with
// the pages and handlers the program registers.
//
//   bench-service-pages wrk DIRECTORY
//       Logs parents and a teacher in over HTTP, from 127.0.0.1, and writes
//       for scripts/bench-service the request bodies of the report card
//       (one parent after another) and of the teacher's largest grade
//       sheet of the first term: DIRECTORY/bulletin.lua and feuille.lua
//       (wrk scripts), DIRECTORY/bulletin.corps and feuille.corps (the
//       first body of each). Prints "port N", serves until TERM, then
//       prints how long the page jobs waited for the main thread.
//
//   bench-service-pages soiree [DELAY_MS]
//       The report-card evening: PARENTS parents, each from an address of
//       their own, log in and open their child's report card, their
//       arrivals spread over a minute; meanwhile the simulated main server
//       (its own thread) pushes a modification order every second and
//       answers every request DELAY_MS late (0 by default), and a teacher
//       validates a mark for every pupil of his class every two seconds.
//       Prints the answers and their times, how long the page jobs waited
//       for the main thread, and the fate of the entries: every one
//       applied, none refused, and the marks of the last validation in the
//       simulated server's files. Status 1 on any error.
#include "base/KelClasse.h"
#include "base/KelNoteDEleve.h"
#include "base/KelService.h"
#include "foundation/Collation.h"
#include "foundation/Messages.h"
#include "foundation/Version.h"
#include "http/AideTestsSessions.h"
#include "http/CryptageInternet.h"
#include "http/KelHttpComposeVarlixNotesTraitementSaisie.h"
#include "http/KelHttpCryptage.h"
#include "http/KelPrincipalServeurHttp.h"
#include "link/AideTestsReseau.h"
#include "link/EtatConnexion.h"
#include "link/NetClient.h"
#include "link/NetFile.h"
#include "link/RequetesClient.h"
#include "link/VclClient.h"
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
using Instant = std::chrono::steady_clock;

constexpr uint32_t ElevesBanc = 2000;
constexpr uint32_t PeriodeNotes = 1;        // the first term
constexpr char SelecteurBulletin[] = "0*"; // the report card of the first term
constexpr uint32_t ParentsWrk = 200;
constexpr uint32_t ParentsSoiree = 500;
constexpr auto DureeArrivees = std::chrono::seconds(55);
constexpr auto PeriodeOrdres = std::chrono::seconds(1);
constexpr auto PeriodeValidations = std::chrono::seconds(2);
constexpr uint32_t FilsClients = 32;
constexpr int DelaiSocketSecondes = 60;
constexpr char Boucle[] = "127.0.0.1";
constexpr char AdresseProfesseur[] = "127.2.0.1";
constexpr char Navigateur[] =
    "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 Safari/537.36";
constexpr char LoginProfesseur[] = "SMARTIN", MotDePasseProfesseur[] = "sophie2025";
constexpr char MarqueBulletin[] = "Bulletin_Initialisation";
constexpr char MarqueFeuille[] = "SaisieNotes";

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

double Quantile(std::vector<double> valeurs, double q)
{
    if (valeurs.empty())
        return 0;
    std::sort(valeurs.begin(), valeurs.end());
    return valeurs[std::min(valeurs.size() - 1, static_cast<size_t>(q * static_cast<double>(valeurs.size())))];
}

std::string Resume(const std::vector<double> &ms)
{
    char texte[160];
    std::snprintf(texte, sizeof texte, "%zu, median %.2f ms, 99th percentile %.2f ms, longest %.2f ms", ms.size(),
                  Quantile(ms, 0.5), Quantile(ms, 0.99), Quantile(ms, 1.0));
    return texte;
}

// ---------------------------------------------------------------- the browser's side

std::string EncoderChamp(std::string_view valeur)
{
    static const char Hex[] = "0123456789ABCDEF";
    std::string t;
    for (unsigned char c : valeur)
        if (std::isalnum(c) != 0 || c == '-' || c == '_' || c == '.')
            t += static_cast<char>(c);
        else
            t += {'%', Hex[c >> 4], Hex[c & 15]};
    return t;
}

std::string Formulaire(const std::vector<std::pair<std::string, std::string>> &champs)
{
    std::string corps;
    for (const auto &[nom, valeur] : champs)
        corps += (corps.empty() ? "" : "&") + nom + "=" + EncoderChamp(valeur);
    return corps;
}

struct ReponseHttp {
    int Statut = 0;
    std::string Corps;
    double Ms = 0;
};

// One POST on a connection of its own from `source` (an address of 127/8).
ReponseHttp Poster(uint16_t port, const std::string &source, const std::string &chemin, const std::string &corps)
{
    ReponseHttp r;
    const auto debut = Instant::now();
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return r;
    timeval delai{DelaiSocketSecondes, 0};
    ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &delai, sizeof delai);
    sockaddr_in locale{}, distante{};
    locale.sin_family = distante.sin_family = AF_INET;
    inet_pton(AF_INET, source.c_str(), &locale.sin_addr);
    distante.sin_port = htons(port);
    distante.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const std::string requete = "POST " + chemin + " HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: " + Navigateur +
                                "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                                std::to_string(corps.size()) + "\r\nConnection: close\r\n\r\n" + corps;
    std::string recu;
    if (::bind(s, reinterpret_cast<sockaddr *>(&locale), sizeof locale) == 0 &&
        ::connect(s, reinterpret_cast<sockaddr *>(&distante), sizeof distante) == 0 &&
        ::send(s, requete.data(), requete.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(requete.size())) {
        char tampon[65536];
        for (ssize_t n; (n = ::recv(s, tampon, sizeof tampon, 0)) > 0;)
            recu.append(tampon, static_cast<size_t>(n));
    }
    ::close(s);
    r.Ms = std::chrono::duration<double, std::milli>(Instant::now() - debut).count();
    const size_t fin = recu.find("\r\n\r\n");
    if (recu.starts_with("HTTP/1.1 ") && fin != std::string::npos) {
        r.Statut = std::atoi(recu.c_str() + 9);
        r.Corps = recu.substr(fin + 4);
    }
    return r;
}

// A script string argument as the page writes it, read back.
std::string LireChaineScript(std::string_view texte)
{
    std::string t;
    for (size_t i = 0; i < texte.size(); ++i) {
        if (texte[i] != '\\' || i + 1 >= texte.size()) {
            t += texte[i];
            continue;
        }
        const char c = texte[++i];
        if (c == 'x' && i + 2 < texte.size()) {
            t += static_cast<char>(std::stoi(std::string(texte.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else if (c == 'u' && i + 4 < texte.size()) {
            t += static_cast<char>(std::stoi(std::string(texte.substr(i + 1, 4)), nullptr, 16));
            i += 4;
        } else {
            t += c;
        }
    }
    return t;
}

// The arguments of the header's ChangerEtatConnexion call: connected, session, page key, challenge, ciphered key.
bool LireEtatConnexion(const std::string &page, std::vector<std::string> &arguments)
{
    constexpr std::string_view appel = "ChangerEtatConnexion (";
    size_t p = page.find(appel);
    if (p == std::string::npos)
        return false;
    p += appel.size();
    arguments.clear();
    while (arguments.size() < 5) {
        const size_t debut = page.find('\'', p);
        if (debut == std::string::npos)
            return false;
        size_t fin = debut + 1;
        while (fin < page.size() && page[fin] != '\'')
            fin += page[fin] == '\\' ? 2 : 1;
        if (fin >= page.size())
            return false;
        arguments.push_back(LireChaineScript(std::string_view(page).substr(debut + 1, fin - debut - 1)));
        p = fin + 1;
    }
    return true;
}

// The page key an answer hands to the connection frame (the next request's).
std::string CleSuivante(const std::string &page)
{
    size_t p = page.find("ChangerNumeroAcces (");
    if (p == std::string::npos)
        return {};
    p = page.find_first_of("'\"&", p);
    while (p < page.size() && std::isalnum(static_cast<unsigned char>(page[p])) == 0)
        p = page[p] == '&' ? page.find(';', p) + 1 : p + 1;
    const size_t fin = page.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", p);
    return page.substr(p, fin - p);
}

// A user logged in through the header page, as a browser does it.
struct Navigation {
    uint16_t Port = 0;
    std::string Adresse, Login, MotDePasse;
    bool Professeur = false;
    uint32_t Session = 0;
    std::string ClePage, CleSession;
    std::vector<double> Temps;

    std::string Entete() const { return std::to_string(Session) + "^%" + ClePage + "^%^%"; }
    std::string Signer(const std::string &texte) const { return SignerTexte(CompleterBloc(texte), CleSession); }
    std::string CheminEntete() const { return Professeur ? "/entetevarlix.htm" : "/entete.htm"; }
    std::string CheminDetail() const
    {
        return Professeur ? "/aiguillageprofesseurdetail.htm" : "/aiguillageparentdetail.htm";
    }

    bool SeConnecter(std::string &erreur)
    {
        const ReponseHttp accueil = Poster(Port, Adresse, CheminEntete(), Formulaire({{"entete", "^%^%^%"}}));
        Temps.push_back(accueil.Ms);
        std::vector<std::string> a;
        if (accueil.Statut != 200 || !LireEtatConnexion(accueil.Corps, a)) {
            erreur = "header page " + std::to_string(accueil.Statut);
            return false;
        }
        Session = static_cast<uint32_t>(std::stoul(a[1]));
        const std::string reponse = ChiffrerTexte(a[3], MajusculesLatin1(Login + MotDePasse));
        const ReponseHttp login =
            Poster(Port, Adresse, CheminEntete(),
                   Formulaire({{"entete", std::to_string(Session) + "^%^%" + reponse + "^%"}, {"seconnecter", "1"}}));
        Temps.push_back(login.Ms);
        if (login.Statut != 200 || !LireEtatConnexion(login.Corps, a) || a[0] != "1") {
            erreur = "login " + std::to_string(login.Statut);
            return false;
        }
        ClePage = a[2];
        CleSession = DechiffrerIdentification(a[4], Login, MotDePasse);
        if (CleSession.empty()) {
            erreur = "session key unreadable";
            return false;
        }
        return true;
    }

    std::string CorpsDetail(const std::string &page, const std::string &donnees) const
    {
        return Formulaire({{"page", page}, {"entete", Entete()}, {"donnees", Signer(donnees)}});
    }

    // A detail page; the page key moves on with its answer.
    ReponseHttp Detail(const std::string &page, const std::string &donnees)
    {
        ReponseHttp r = Poster(Port, Adresse, CheminDetail(), CorpsDetail(page, donnees));
        Temps.push_back(r.Ms);
        if (const std::string cle = CleSuivante(r.Corps); !cle.empty())
            ClePage = cle;
        return r;
    }
};

// ---------------------------------------------------------------- the school

struct CompteParent {
    std::string Login, MotDePasse;
};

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
    static std::vector<CompteParent> Parents(uint32_t nombre)
    {
        std::vector<CompteParent> comptes;
        TableResponsable::Parcourir([&] {
            const uint32_t r = TableResponsable::Numero();
            CompteParent c{ResponsableLogin(r, 1), ResponsableMotDePasse(r, 1)};
            if (!c.Login.empty() && !c.MotDePasse.empty())
                comptes.push_back(c);
            return comptes.size() >= nombre;
        });
        return comptes;
    }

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

int ModeWrk(Ecole &ecole, const std::string &repertoire)
{
    struct Resultat {
        std::vector<std::string> Bulletins, Feuilles;
        std::string Erreur;
    } resultat;
    const std::vector<CompteParent> parents = Ecole::Parents(ParentsWrk);
    const FeuilleProfesseur feuille = PlusGrandeFeuille(ecole.Professeur(), true);
    std::atomic<bool> fini{false};
    // The logins run beside the event loop, which serves them.
    std::thread clients([&] {
        for (const CompteParent &c : parents) {
            Navigation n{ecole.Port, Boucle, c.Login, c.MotDePasse};
            std::string erreur;
            if (n.SeConnecter(erreur))
                resultat.Bulletins.push_back(n.CorpsDetail("bulletin", SelecteurBulletin));
            else if (resultat.Erreur.empty())
                resultat.Erreur = "parent " + c.Login + ": " + erreur;
        }
        Navigation n{ecole.Port, Boucle, LoginProfesseur, MotDePasseProfesseur, true};
        if (std::string erreur; !n.SeConnecter(erreur))
            resultat.Erreur += " teacher: " + erreur;
        else
            resultat.Feuilles.push_back(n.CorpsDetail("varlixsaisieclasse", feuille.Selection));
        fini = true;
    });
    while (!fini)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    clients.join();
    if (!resultat.Erreur.empty() || resultat.Bulletins.size() != parents.size()) {
        std::fprintf(stderr, "bench-service-pages: %s (%zu parents logged in)\n", resultat.Erreur.c_str(),
                     resultat.Bulletins.size());
        return 1;
    }
    EcrireScriptWrk(repertoire + "/bulletin.lua", "/aiguillageparentdetail.htm", resultat.Bulletins);
    EcrireScriptWrk(repertoire + "/feuille.lua", "/aiguillageprofesseurdetail.htm", resultat.Feuilles);
    std::ofstream(repertoire + "/bulletin.corps") << resultat.Bulletins.front();
    std::ofstream(repertoire + "/feuille.corps") << resultat.Feuilles.front();
    std::printf("sessions %zu parents, 1 teacher (sheet of %zu pupils x %zu assessments)\nport %u\n",
                resultat.Bulletins.size(), feuille.Listes.Eleves.size(), feuille.Listes.Devoirs.size(),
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

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2 || (std::string(argv[1]) == "wrk" && argc != 3)) {
        std::fprintf(stderr, "usage: bench-service-pages wrk DIRECTORY | soiree [DELAY_MS]\n");
        return 2;
    }
    QCoreApplication application(argc, argv);
    DefinirPuitsMessages([](const DemandeMessage &d) { return ResultatParDefaut(d.Boutons); });
    const std::string bin = std::filesystem::canonical("/proc/self/exe").parent_path().string();
    try {
        Ecole ecole(bin);
        if (std::string(argv[1]) == "wrk")
            return ModeWrk(ecole, argv[2]);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench-service-pages: %s\n", e.what());
        return 1;
    }
    return 2;
}
