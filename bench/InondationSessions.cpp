// bench-inondation-sessions: the login pages of the running program opened
// again and again from many addresses, while parents log in taking their
// time; scripts/bench-sessions starts the program and runs it.
//
//   bench-inondation-sessions PORT [option VALUE]...
//     --espace parents|professeurs  the space whose login page is flooded
//                                   (parents)
//     --debit N        new sessions asked a second (2000); 0: no flood
//     --adresses N     flooding addresses, 127.10.0.0 on, taken in turn:
//                      each asks once every N / debit seconds (2500)
//     --avant S        seconds of flood before the first parent (30)
//     --attentes LIST  how long a parent takes between loading the login
//                      page and posting it, in seconds (5,15,60)
//     --parents N      parents of each wait, from addresses of their own
//                      (127.3.0.0 on), their starts spread over 10 s (3)
//     --essais N       tries of a parent whose login failed: « Se
//                      reconnecter » opens a new session and he types again,
//                      taking his time again (3)
//     --compte N       no parents: one parent account logged in N times, each
//                      from an address of 127.4.0.0 on, and never logged out
//
// The demo school of 600 pupils names the parents (the base the script
// gives the simulated main server). Meanwhile the demo teacher, logged in
// from 127.2.0.1, asks his grade-entry tab every second.
//
// Prints, one line each: the flood asked and made (a second), its answers;
// per wait, the parents logged in at the first try, at a later one, never,
// what their failed tries were shown, and the identifications refused that
// their addresses were counted (read from the suspect addresses' page,
// blacklistencours.htm, right after each try) and whether one was refused
// as in quarantine; the teacher's page times. With --compte: the logins
// accepted, then the sessions of each kind the connections page
// (connexionencours.htm) counts.
#include "bench/NavigationBanc.h"
#include "http/sessions/AideTestsSessions.h"

#include <QCoreApplication>

#include <atomic>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

using namespace banc;

constexpr uint32_t ElevesEcole = 600;
constexpr char Boucle[] = "127.0.0.1";
constexpr char AdresseProfesseur[] = "127.2.0.1";
constexpr char LoginProfesseur[] = "SMARTIN", MotDePasseProfesseur[] = "sophie2025";
constexpr uint32_t FilsInondation = 128;
constexpr uint32_t FilsCompte = 32;
constexpr double EtalementParentsSecondes = 10;
constexpr auto PeriodePageProfesseur = std::chrono::seconds(1);
// What a page says, as the users see it.
constexpr char TexteQuarantaine[] = "momentan\xE9ment refus\xE9" "e";
constexpr char TexteExpiree[] = "PageExpiree_Initialisation";
constexpr char TexteAttente[] = "creerfenetre(";

struct Options {
    uint16_t Port = 0;
    bool InonderProfesseurs = false;
    double Debit = 2000;
    uint32_t Adresses = 2500;
    double Avant = 30;
    std::vector<double> Attentes{5, 15, 60};
    uint32_t Parents = 3;
    uint32_t Essais = 3;
    uint32_t Compte = 0;
};

// The addresses of a block of 127/8: 127.<bloc>.x.y, y from 1 to 250.
constexpr uint32_t AdressesParOctet = 250;
constexpr uint32_t AdressesParBloc = AdressesParOctet * AdressesParOctet;

// The address of rank n of a block.
std::string Adresse(uint32_t bloc, uint32_t rang)
{
    return "127." + std::to_string(bloc) + "." + std::to_string(rang / AdressesParOctet) + "." +
           std::to_string(1 + rang % AdressesParOctet);
}

double Secondes(Instant::time_point debut) { return std::chrono::duration<double>(Instant::now() - debut).count(); }

// ---------------------------------------------------------------- the flood

struct Inondation {
    const Options &O;
    std::atomic<bool> Fin{false};
    std::atomic<uint64_t> Ticket{0};
    std::mutex Verrou;
    std::map<std::string, uint64_t> Reponses; // by what they were
    uint64_t Faites = 0;
    Instant::time_point Debut = Instant::now();
    std::vector<std::thread> Fils;

    explicit Inondation(const Options &o) : O(o)
    {
        if (O.Debit <= 0)
            return;
        for (uint32_t i = 0; i < FilsInondation; ++i)
            Fils.emplace_back([this] { Tourner(); });
    }
    ~Inondation() { Arreter(); }

    void Arreter()
    {
        Fin = true;
        for (std::thread &f : Fils)
            f.join();
        Fils.clear();
    }

    void Tourner()
    {
        const std::string chemin = O.InonderProfesseurs ? "/entetevarlix.htm" : "/entete.htm";
        const std::string corps = Formulaire({{"entete", "^%^%^%"}});
        while (!Fin) {
            // Ticket n leaves at n / debit seconds, from the addresses in turn.
            const uint64_t n = Ticket++;
            const auto depart = Debut + std::chrono::duration_cast<Instant::duration>(
                                            std::chrono::duration<double>(static_cast<double>(n) / O.Debit));
            if (depart > Instant::now())
                std::this_thread::sleep_until(depart);
            if (Fin)
                return;
            const ReponseHttp r = Poster(O.Port, Adresse(10, static_cast<uint32_t>(n % O.Adresses)), chemin, corps);
            std::vector<std::string> etat;
            const char *quoi = r.Statut == 0                                 ? "no answer"
                               : r.Statut != 200                             ? "an error status"
                               : LireEtatConnexion(r.Corps, etat)            ? "a session"
                               : r.Corps.find(TexteAttente) != std::string::npos ? "the wait page"
                                                                                 : "another page";
            std::lock_guard<std::mutex> garde(Verrou);
            ++Reponses[quoi];
            ++Faites;
        }
    }

    std::string Bilan()
    {
        std::lock_guard<std::mutex> garde(Verrou);
        const double duree = Secondes(Debut);
        char texte[200];
        std::snprintf(texte, sizeof texte, "flood: asked %.0f a second from %u addresses, made %.0f a second (%.0f s):",
                      O.Debit, O.Adresses, static_cast<double>(Faites) / duree, duree);
        std::string t = texte;
        for (const auto &[quoi, nombre] : Reponses)
            t += " " + std::to_string(nombre) + " " + quoi + ",";
        t.pop_back();
        return t;
    }
};

// ---------------------------------------------------------------- what the program counts

// The arguments of the journal's script call at `p` (each a quoted
// script string, read back).
std::vector<std::string> ArgumentsAppel(const std::string &page, size_t p)
{
    std::vector<std::string> arguments;
    const size_t fin = page.find(");", p);
    for (size_t d = page.find('"', p); d < fin; d = page.find('"', d + 1)) {
        size_t f = d + 1;
        while (f < page.size() && page[f] != '"')
            f += page[f] == '\\' ? 2 : 1;
        arguments.push_back(LireChaineScript(std::string_view(page).substr(d + 1, f - d - 1)));
        d = f;
    }
    return arguments;
}

// The "AjouterBlacklist" call of an address on the suspect addresses' page:
// in quarantine, and its refused identifications. False when the address is
// not in the table.
bool CompteAdresse(uint16_t port, const std::string &adresse, bool &quarantaine, uint32_t &refusees)
{
    const ReponseHttp r = Demander(port, Boucle, "/blacklistencours.htm", nullptr);
    const std::string appel = "AjouterBlacklist (";
    for (size_t p = r.Corps.find(appel); p != std::string::npos; p = r.Corps.find(appel, p + 1)) {
        const std::vector<std::string> arguments = ArgumentsAppel(r.Corps, p);
        if (arguments.size() >= 7 && arguments[1] == adresse) {
            quarantaine = arguments[0] == "1";
            refusees = static_cast<uint32_t>(std::stoul(arguments[6]));
            return true;
        }
    }
    return false;
}

// The four numbers of the connections page: teachers and parents logged in,
// then not logged in.
std::string NombresConnexions(uint16_t port)
{
    const ReponseHttp r = Demander(port, Boucle, "/connexionencours.htm", nullptr);
    const size_t p = r.Corps.find("AjouterNombreConnectes (");
    if (p == std::string::npos)
        return "none";
    const std::vector<std::string> n = ArgumentsAppel(r.Corps, p);
    if (n.size() != 4)
        return "unreadable";
    return "teachers " + n[0] + " logged in and " + n[2] + " not, parents " + n[1] + " logged in and " + n[3] + " not";
}

// ---------------------------------------------------------------- the users

std::vector<CompteParent> ParentsEcole(uint32_t nombre)
{
    std::vector<CompteParent> comptes = ParentsQuiSeConnectent(nombre);
    if (comptes.size() < nombre)
        throw std::runtime_error("the demo school has too few parents");
    return comptes;
}

struct Parcours {
    uint32_t Essai = 0;                   // the try that logged in, 0 for none
    std::map<std::string, uint32_t> Vus;  // what the failed tries were shown
    uint32_t Refusees = 0;                // identifications refused counted, at the most
    bool Quarantaine = false;
};

// What a failed login try was shown.
std::string Vu(const ReponseHttp &r)
{
    if (r.Statut == 0)
        return "no answer";
    if (r.Corps.find(TexteQuarantaine) != std::string::npos)
        return "address refused (quarantine)";
    if (r.Corps.find(TexteExpiree) != std::string::npos)
        return "expired page";
    std::vector<std::string> etat;
    if (LireEtatConnexion(r.Corps, etat))
        return "header not logged in";
    return "another page (" + std::to_string(r.Statut) + ")";
}

Parcours Parent(const Options &o, const CompteParent &compte, const std::string &adresse, double attente)
{
    Parcours p;
    Navigation n{o.Port, adresse, compte.Login, compte.MotDePasse};
    for (uint32_t essai = 1; essai <= o.Essais; ++essai) {
        std::string erreur;
        if (!n.OuvrirSession(erreur)) {
            ++p.Vus["login page refused: " + Vu(n.Reponse)];
            std::this_thread::sleep_for(std::chrono::seconds(1));
            continue;
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(attente));
        const bool connecte = n.Identifier(erreur);
        bool quarantaine = false;
        uint32_t refusees = 0;
        if (CompteAdresse(o.Port, adresse, quarantaine, refusees)) {
            p.Refusees = std::max(p.Refusees, refusees);
            p.Quarantaine = p.Quarantaine || quarantaine;
        }
        if (connecte) {
            p.Essai = essai;
            return p;
        }
        ++p.Vus[Vu(n.Reponse)];
    }
    return p;
}

// ---------------------------------------------------------------- the teacher

struct PagesProfesseur {
    uint16_t Port;
    std::atomic<bool> Fin{false};
    std::vector<double> Temps;
    uint32_t Refusees = 0;
    std::thread Fil;

    explicit PagesProfesseur(uint16_t port) : Port(port)
    {
        Fil = std::thread([this] {
            Navigation n{Port, AdresseProfesseur, LoginProfesseur, MotDePasseProfesseur, true};
            std::string erreur;
            if (!n.SeConnecter(erreur)) {
                std::fprintf(stderr, "the demo teacher cannot log in: %s\n", erreur.c_str());
                return;
            }
            while (!Fin) {
                const ReponseHttp r = Poster(Port, AdresseProfesseur, "/aiguillageprofesseur.htm",
                                             Formulaire({{"page", "varlixsaisieclasse"}, {"entete", n.Entete()}}));
                const std::string cle = CleSuivante(r.Corps);
                if (r.Statut != 200 || cle.empty())
                    ++Refusees;
                else
                    n.ClePage = cle;
                Temps.push_back(r.Ms);
                std::this_thread::sleep_for(PeriodePageProfesseur);
            }
        });
    }
    std::string Arreter()
    {
        Fin = true;
        Fil.join();
        return "teacher's page: " + Resume(Temps) + (Refusees > 0 ? ", " + std::to_string(Refusees) + " refused" : "");
    }
};

// ---------------------------------------------------------------- runs

int Parents(const Options &o)
{
    uint32_t total = 0;
    for (size_t i = 0; i < o.Attentes.size(); ++i)
        total += o.Parents;
    const std::vector<CompteParent> comptes = ParentsEcole(total);
    PagesProfesseur professeur(o.Port);
    Inondation inondation(o);
    std::this_thread::sleep_for(std::chrono::duration<double>(o.Avant));
    std::vector<Parcours> parcours(total);
    std::vector<std::thread> fils;
    for (uint32_t i = 0; i < total; ++i)
        fils.emplace_back([&, i] {
            std::this_thread::sleep_for(std::chrono::duration<double>(EtalementParentsSecondes * i / total));
            parcours[i] = Parent(o, comptes[i], Adresse(3, i), o.Attentes[i / o.Parents]);
        });
    for (std::thread &f : fils)
        f.join();
    inondation.Arreter();
    std::printf("%s\n", inondation.Bilan().c_str());
    for (size_t a = 0; a < o.Attentes.size(); ++a) {
        uint32_t premier = 0, ensuite = 0, jamais = 0, refusees = 0, comptes = 0, quarantaines = 0;
        std::map<std::string, uint32_t> vus;
        for (uint32_t i = 0; i < o.Parents; ++i) {
            const Parcours &p = parcours[a * o.Parents + i];
            (p.Essai == 1 ? premier : p.Essai > 1 ? ensuite : jamais)++;
            refusees += p.Refusees;
            comptes += p.Refusees > 0 ? 1 : 0;
            quarantaines += p.Quarantaine ? 1 : 0;
            for (const auto &[quoi, nombre] : p.Vus)
                vus[quoi] += nombre;
        }
        std::string montres;
        for (const auto &[quoi, nombre] : vus)
            montres += (montres.empty() ? "" : ", ") + std::to_string(nombre) + " " + quoi;
        std::printf("parents taking %.0f s: %u of %u logged in at the first try, %u later, %u never; "
                    "failed tries shown: %s; %u refused identifications counted against %u of their addresses, "
                    "%u quarantined\n",
                    o.Attentes[a], premier, o.Parents, ensuite, jamais, montres.empty() ? "none" : montres.c_str(),
                    refusees, comptes, quarantaines);
    }
    std::printf("%s\n", professeur.Arreter().c_str());
    return 0;
}

int Compte(const Options &o)
{
    const CompteParent compte = ParentsEcole(1).front();
    std::atomic<uint32_t> suivant{0}, acceptes{0};
    const auto debut = Instant::now();
    std::vector<std::thread> fils;
    for (uint32_t f = 0; f < FilsCompte; ++f)
        fils.emplace_back([&] {
            for (uint32_t i; (i = suivant++) < o.Compte;) {
                // Each address at most once a second (the creation rule).
                const auto depart = debut + std::chrono::seconds(i / AdressesParBloc);
                std::this_thread::sleep_until(depart);
                Navigation n{o.Port, Adresse(4, i % AdressesParBloc), compte.Login, compte.MotDePasse};
                if (std::string erreur; n.SeConnecter(erreur))
                    ++acceptes;
            }
        });
    for (std::thread &f : fils)
        f.join();
    std::printf("one account logged in %u times in %.0f s: %u accepted; sessions held: %s\n", o.Compte,
                Secondes(debut), acceptes.load(), NombresConnexions(o.Port).c_str());
    return 0;
}

bool LireOptions(int argc, char **argv, Options &o)
{
    if (argc < 2 || (argc % 2) != 0)
        return false;
    o.Port = static_cast<uint16_t>(std::atoi(argv[1]));
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string nom = argv[i], valeur = argv[i + 1];
        if (nom == "--espace" && (valeur == "parents" || valeur == "professeurs"))
            o.InonderProfesseurs = valeur == "professeurs";
        else if (nom == "--debit")
            o.Debit = std::stod(valeur);
        else if (nom == "--adresses")
            o.Adresses = static_cast<uint32_t>(std::stoul(valeur));
        else if (nom == "--avant")
            o.Avant = std::stod(valeur);
        else if (nom == "--parents")
            o.Parents = static_cast<uint32_t>(std::stoul(valeur));
        else if (nom == "--essais")
            o.Essais = static_cast<uint32_t>(std::stoul(valeur));
        else if (nom == "--compte")
            o.Compte = static_cast<uint32_t>(std::stoul(valeur));
        else if (nom == "--attentes") {
            o.Attentes.clear();
            for (size_t d = 0; d <= valeur.size();) {
                const size_t f = std::min(valeur.find(',', d), valeur.size());
                o.Attentes.push_back(std::stod(valeur.substr(d, f - d)));
                d = f + 1;
            }
        } else
            return false;
    }
    return o.Port != 0 && o.Adresses > 0 && o.Parents > 0 && o.Essais > 0 && !o.Attentes.empty();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    Options options;
    try {
        if (!LireOptions(argc, argv, options)) {
            std::fprintf(stderr, "usage: bench-inondation-sessions PORT [--espace parents|professeurs] [--debit N] "
                                 "[--adresses N] [--avant S] [--attentes S,S,...] [--parents N] [--essais N] "
                                 "[--compte N]\n");
            return 2;
        }
        // The demo school the program serves, for its parents' logins.
        aide_sessions::BaseDemoSessions ecole(ElevesEcole);
        return options.Compte > 0 ? Compte(options) : Parents(options);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench-inondation-sessions: %s\n", e.what());
        return 1;
    }
}
