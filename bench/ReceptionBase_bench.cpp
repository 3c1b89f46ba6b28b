// A school base from the main server into the tables, on the demo base
// asked for 2,000 pupils (it holds the pupils and whatever the table units
// built so far can hold), then on 500, 1,000 and 4,000 pupils to show how
// the figures grow, in one run:
// - login to "base read": a fresh process of ours connects over loopback to
//   main-server-sim serving the base, logs in, receives the base stream in
//   its 4096-byte blocks, inflates it and reads it into the tables; beside
//   the raw floor of the same bytes: deflating them once, sealing them once,
//   and one round trip per block between two threads over loopback;
// - the load into the tables in a fresh process (cold) and repeated in this
//   one (warm), beside zlib inflating the stream into a buffer;
// - the peak memory of the fresh login process beside the inflated size.
// The three ratios, and what the base held, are printed after the runs, with
// the ratios and the times per pupil at each size.
// `--base FILE` measures a base stream as the main server holds it (name
// included) instead of the demo base.
#include "base/FluxBase.h"
#include "base/ToutesTables.h"
#include "foundation/Fichiers.h"
#include "foundation/Messages.h"
#include "foundation/Traduc.h"
#include "foundation/Utilisateurs.h"
#include "foundation/Version.h"
#include "link/CryptageClientServeur.h"
#include "link/Protocole.h"
#include "link/VclClient.h"
#include "tables/UnitesTables.h"
#include "tools/DemoBase.h"

#include "bench/ProcessusFrais.h"
#include "bench/RapporteurTemps.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint32_t ElevesBench = 2000;
// The sizes measured besides, in order (ElevesBench among them).
constexpr uint32_t ElevesPoints[] = {500, 1000, 2000, 4000};
// Fresh processes run for each figure measured that way (the median is kept).
constexpr int EssaisProcessus = 3;
constexpr int DelaiProcessusMs = 120000;
// The account the fresh process logs in with.
constexpr const char *Comptes = "[group]\nname=Administration\nkind=1\n\n"
                                "[user]\ncode=SPR\npassword1=clef-spr\nlogin-name=\npassword2=SECRET\n"
                                "group=1\nlabel=Superviseur\nname=Superviseur\n";
constexpr const char *ModeFroid = "--chargement-a-froid";
constexpr const char *ModeConnexion = "--connexion";
constexpr const char *OptionBase = "--base";

// The base file to measure instead of the demo base (empty: the demo base).
std::string FichierBase;

struct Base {
    std::string Clair;    // the stream as the main server holds it (name included)
    std::string Comprime; // as it travels
    uint32_t Eleves = 0;
    uint32_t Enregistrements = 0;
};

// The base of a size (the file when one is measured), made once.
const Base &LaBase(uint32_t eleves = ElevesBench)
{
    static std::map<uint32_t, Base> bases;
    if (const auto b = bases.find(eleves); b != bases.end())
        return b->second;
    return bases[eleves] = [eleves] {
        Base b;
        ResumeBaseDemo resume;
        if (FichierBase.empty()) {
            OptionsBaseDemo options;
            options.Eleves = eleves;
            b.Clair = FluxBaseDemo(options, &resume);
        } else if (TFluxMemoire flux; LireFichier(FichierBase, flux.Octets())) {
            InscrireUnitesTables();
            if (LireFluxBase(flux) == ResultatLectureBase::Lue)
                resume = ResumerBase();
            b.Clair = std::move(flux.Octets());
        }
        b.Enregistrements = resume.Total;
        b.Eleves = resume.Enregistrements[FichierEleve - 1];
        uLongf taille = compressBound(static_cast<uLong>(b.Clair.size()));
        b.Comprime.resize(taille);
        compress2(reinterpret_cast<Bytef *>(b.Comprime.data()), &taille,
                  reinterpret_cast<const Bytef *>(b.Clair.data()), static_cast<uLong>(b.Clair.size()),
                  Z_DEFAULT_COMPRESSION);
        b.Comprime.resize(taille);
        LibererToutesTablesBase0();
        return b;
    }();
}

// The sizes measured: the four points, or the file alone.
std::vector<uint32_t> Tailles()
{
    if (!FichierBase.empty())
        return {ElevesBench};
    return std::vector<uint32_t>(std::begin(ElevesPoints), std::end(ElevesPoints));
}

std::string NomRun(const char *nom, uint32_t eleves) { return std::string(nom) + "/" + std::to_string(eleves); }

size_t NombreBlocs(const Base &b)
{
    return (b.Comprime.size() + TailleBlocStream - 1) / TailleBlocStream;
}

// A figure of /proc/self/status, in bytes (0 when absent).
uint64_t EtatProcessus(const char *cle)
{
    std::ifstream etat("/proc/self/status");
    std::string ligne;
    const size_t n = std::strlen(cle);
    while (std::getline(etat, ligne))
        if (ligne.compare(0, n, cle) == 0 && ligne.size() > n && ligne[n] == ':')
            return std::stoull(ligne.substr(n + 1)) * 1024;
    return 0;
}

double Millisecondes(const QElapsedTimer &chrono) { return static_cast<double>(chrono.nsecsElapsed()) / 1e6; }

// ---------------------------------------------------------------- fresh processes

// The load alone, first of the process: the inflated stream is in fresh
// pages, as the link leaves it.
int ChargerAFroid(const char *chemin)
{
    ChargerTraductions(true, false);
    InscrireUnitesTables();
    std::string lu;
    if (!LireFichier(chemin, lu))
        return 1;
    TFluxPages flux;
    if (!flux.Reserver(lu.size()))
        return 1;
    std::memcpy(flux.Donnees(), lu.data(), lu.size());
    flux.FixerTaille(lu.size());
    std::string().swap(lu);
    QElapsedTimer chrono;
    chrono.start();
    const ResultatLectureBase r = LireFluxBase(flux);
    const double ms = Millisecondes(chrono);
    if (r != ResultatLectureBase::Lue)
        return 1;
    std::printf("chargement-ms %.3f\n", ms);
    return 0;
}

// The program's side of a login: connection, login, the base stream, its
// inflation and its reading, timed from the connection to "base read", with
// the peak memory meanwhile.
int SeConnecter(const char *port)
{
    ChargerTraductions(true, false);
    InscrireUnitesTables();
    RemplirVersionProgramme(VersionProgramme);
    DefinirPuitsMessages([](const DemandeMessage &d) { return ResultatParDefaut(d.Boutons); });
    // The peak is counted from here.
    {
        std::ofstream remise("/proc/self/clear_refs");
        remise << "5";
    }
    const uint64_t avant = EtatProcessus("VmRSS"), fichiersAvant = EtatProcessus("RssFile");

    auto client = std::make_unique<TIeClient>();
    QEventLoop boucle;
    QElapsedTimer chrono;
    bool loginDemande = false, echec = false;
    double login = 0, recu = 0, debutLecture = 0, fin = 0;
    client->SurReceptionHostServeur = [&](TCommunicationIp &, const EnregistrementServeurPresent &) {
        if (loginDemande)
            return;
        loginDemande = true;
        client->MemoriserIdentite(client->NumeroConnexionServeur(), "SPR", "clef-spr", "", "SECRET");
    };
    client->SurReponseLogin = [&](int32_t, int32_t, uint8_t, uint8_t resultat) {
        if (resultat != LoginOk) {
            echec = true;
            boucle.quit();
            return;
        }
        login = Millisecondes(chrono);
        client->DemanderStream(StreamBase);
    };
    client->SurProgressionStream = [&](uint8_t genre, int32_t position, int32_t taille) {
        if (genre == StreamBase && position == taille)
            recu = Millisecondes(chrono);
    };
    client->SurStreamRefuse = [&](uint8_t) {
        echec = true;
        boucle.quit();
    };
    client->SurLireStream = [&](TFlux &flux, uint8_t genre, const std::string &) {
        if (genre != StreamBase)
            return true;
        debutLecture = Millisecondes(chrono);
        echec = LireFluxBase(flux) != ResultatLectureBase::Lue;
        fin = Millisecondes(chrono);
        boucle.quit();
        return true;
    };
    QTimer::singleShot(DelaiProcessusMs, &boucle, [&] {
        echec = true;
        boucle.quit();
    });
    chrono.start();
    if (!client->ConnecterServeur("127.0.0.1", port, TypeVersion{"", 7, 0, 2, 0}))
        return 1;
    boucle.exec();
    // The pages of the program and its libraries run for the first time
    // count in the peak too; they are told apart.
    const uint64_t pic = EtatProcessus("VmHWM"), fichiers = EtatProcessus("RssFile");
    if (echec)
        return 1;
    std::printf("connexion-ms %.3f\nlogin-ms %.3f\ntransfert-ms %.3f\ninflation-ms %.3f\nlecture-ms %.3f\n"
                "pic-octets %llu\ncode-octets %llu\n",
                fin, login, recu - login, debutLecture - recu, fin - debutLecture,
                static_cast<unsigned long long>(pic > avant ? pic - avant : 0),
                static_cast<unsigned long long>(fichiers > fichiersAvant ? fichiers - fichiersAvant : 0));
    return 0;
}

using Mesures = MesuresProcessus;

// Runs this program in one of its modes; the figures it printed.
std::optional<Mesures> Lancer(const QStringList &arguments) { return LancerCeProgramme(arguments, DelaiProcessusMs); }

// The run of median time (by `cle`) among several.
std::optional<Mesures> Mediane(const QStringList &arguments, const std::string &cle)
{
    std::vector<Mesures> essais;
    for (int i = 0; i < EssaisProcessus; ++i) {
        std::optional<Mesures> m = Lancer(arguments);
        if (!m || !m->count(cle))
            return std::nullopt;
        essais.push_back(*m);
    }
    std::sort(essais.begin(), essais.end(), [&](const Mesures &a, const Mesures &b) { return a.at(cle) < b.at(cle); });
    return essais[essais.size() / 2];
}

// The simulated main server serving the base, as a process.
class ServeurPrincipal {
public:
    bool Demarrer(const QTemporaryDir &dossier, const Base &servie)
    {
        const QString base = dossier.filePath("demo.base"), comptes = dossier.filePath("comptes.txt");
        if (!EcrireFichierSur(base.toStdString(), servie.Clair) ||
            !EcrireFichierSur(comptes.toStdString(), Comptes, 0600))
            return false;
        processus_.setProgram(QCoreApplication::applicationDirPath() + "/main-server-sim");
        processus_.setArguments({"--base", base, "--users", comptes, "--with-parent"});
        processus_.start();
        if (!processus_.waitForStarted(10000))
            return false;
        std::string sortie;
        QElapsedTimer chrono;
        chrono.start();
        while (sortie.find("udp-port") == std::string::npos && chrono.elapsed() < 30000) {
            processus_.waitForReadyRead(100);
            sortie += processus_.readAllStandardOutput().toStdString();
        }
        const size_t tcp = sortie.find("tcp-port ");
        if (tcp == std::string::npos)
            return false;
        port_ = std::to_string(std::stoi(sortie.substr(tcp + 9)));
        return true;
    }
    ~ServeurPrincipal()
    {
        processus_.terminate();
        if (!processus_.waitForFinished(5000))
            processus_.kill();
    }
    const std::string &Port() const { return port_; }

private:
    QProcess processus_;
    std::string port_;
};

// ---------------------------------------------------------------- the raw floor

// One sealed frame of the link, as it is on the wire once logged in.
std::string TrameScellee(uint32_t code, std::string_view donnees)
{
    TClassCryptageClientServeur cryptage;
    EtatScellement etat;
    etat.DefinirCleSession("0123456789abcdef");
    std::string trame;
    ConstruireTrameMessage({1, GenreConnexionTcp}, code, donnees, 1, trame);
    ScellerTrame(cryptage, etat, trame);
    return trame;
}

void Plancher_Deflate(benchmark::State &etat, uint32_t eleves)
{
    const Base &b = LaBase(eleves);
    std::string sortie(compressBound(static_cast<uLong>(b.Comprime.size())), '\0');
    for (auto _ : etat) {
        uLongf taille = static_cast<uLongf>(sortie.size());
        compress2(reinterpret_cast<Bytef *>(sortie.data()), &taille, reinterpret_cast<const Bytef *>(b.Comprime.data()),
                  static_cast<uLong>(b.Comprime.size()), Z_DEFAULT_COMPRESSION);
        benchmark::DoNotOptimize(taille);
    }
}

void Plancher_Scellement(benchmark::State &etat, uint32_t eleves)
{
    const Base &b = LaBase(eleves);
    TClassCryptageClientServeur cryptage;
    std::string bloc;
    for (auto _ : etat) {
        cryptage.Sceller("0123456789abcdef", b.Comprime.data(), b.Comprime.size(), bloc);
        benchmark::DoNotOptimize(bloc.data());
    }
}

bool ToutEcrire(int s, const std::string &octets)
{
    for (size_t fait = 0; fait < octets.size();) {
        const ssize_t n = send(s, octets.data() + fait, octets.size() - fait, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        fait += static_cast<size_t>(n);
    }
    return true;
}

bool ToutLire(int s, std::vector<char> &tampon, size_t n)
{
    tampon.resize(n);
    for (size_t fait = 0; fait < n;) {
        const ssize_t lu = recv(s, tampon.data() + fait, n - fait, 0);
        if (lu <= 0)
            return false;
        fait += static_cast<size_t>(lu);
    }
    return true;
}

// One round trip per block: the request for the next block and the sealed
// block, between two threads over loopback.
void Plancher_AllersRetours(benchmark::State &etat, uint32_t eleves)
{
    const Base &b = LaBase(eleves);
    const std::string demande = TrameScellee(CM_DEMANDER_STREAM_SUIVANT, std::string(12, '\0'));
    const std::string envoi = TrameScellee(
        CM_ENVOI_STREAM, std::string_view(b.Comprime).substr(0, std::min(b.Comprime.size(), TailleEnvoiStream)));
    const int ecoute = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t longueur = sizeof adresse;
    if (ecoute < 0 || bind(ecoute, reinterpret_cast<sockaddr *>(&adresse), sizeof adresse) != 0 ||
        listen(ecoute, 1) != 0 || getsockname(ecoute, reinterpret_cast<sockaddr *>(&adresse), &longueur) != 0) {
        etat.SkipWithError("no loopback socket");
        return;
    }
    const int client = socket(AF_INET, SOCK_STREAM, 0);
    const int un = 1;
    if (connect(client, reinterpret_cast<sockaddr *>(&adresse), sizeof adresse) != 0) {
        etat.SkipWithError("no loopback connection");
        return;
    }
    const int serveur = accept(ecoute, nullptr, nullptr);
    close(ecoute);
    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &un, sizeof un);
    setsockopt(serveur, IPPROTO_TCP, TCP_NODELAY, &un, sizeof un);
    std::thread reponses([&] {
        std::vector<char> tampon;
        while (ToutLire(serveur, tampon, demande.size()) && ToutEcrire(serveur, envoi)) {
        }
    });
    const size_t blocs = NombreBlocs(b);
    std::vector<char> tampon;
    for (auto _ : etat)
        for (size_t i = 0; i < blocs; ++i)
            if (!ToutEcrire(client, demande) || !ToutLire(client, tampon, envoi.size())) {
                etat.SkipWithError("round trip failed");
                break;
            }
    shutdown(client, SHUT_RDWR);
    reponses.join();
    close(client);
    close(serveur);
}

// ---------------------------------------------------------------- inflate and load

// zlib alone: the stream inflated into a buffer of its known size, the
// same one each time, its pages touched beforehand. (A buffer made afresh
// would come from the heap at some sizes and from new pages of the system
// at others, beyond the heap's threshold: the figures would not compare.)
void Inflation_Zlib(benchmark::State &etat, uint32_t eleves)
{
    const Base &b = LaBase(eleves);
    std::unique_ptr<char[]> clair(new char[b.Clair.size()]);
    std::memset(clair.get(), 0, b.Clair.size());
    for (auto _ : etat) {
        uLongf taille = static_cast<uLongf>(b.Clair.size());
        if (uncompress(reinterpret_cast<Bytef *>(clair.get()), &taille, reinterpret_cast<const Bytef *>(b.Comprime.data()),
                       static_cast<uLong>(b.Comprime.size())) != Z_OK) {
            etat.SkipWithError("the stream does not inflate");
            break;
        }
        benchmark::DoNotOptimize(clair.get());
    }
}

// What the link does with a whole stream, without knowing its inflated size.
void Inflation_Liaison(benchmark::State &etat, uint32_t eleves)
{
    const Base &b = LaBase(eleves);
    for (auto _ : etat) {
        TFluxPages flux;
        if (!DecompresserZlib(b.Comprime.data(), b.Comprime.size(), SIZE_MAX, flux)) {
            etat.SkipWithError("the stream does not inflate");
            break;
        }
        benchmark::DoNotOptimize(flux.Donnees());
    }
}

// The load repeated in this process.
void Chargement_AChaud(benchmark::State &etat, uint32_t eleves)
{
    const Base &b = LaBase(eleves);
    for (auto _ : etat) {
        etat.PauseTiming();
        TFluxMemoire flux(b.Clair);
        etat.ResumeTiming();
        if (LireFluxBase(flux) != ResultatLectureBase::Lue) {
            etat.SkipWithError("the base was not read");
            break;
        }
    }
}

// Each run at each size, named "Run/pupils".
void InscrireRuns()
{
    using Run = void (*)(benchmark::State &, uint32_t);
    const struct {
        const char *Nom;
        Run Fonction;
        bool TempsReel;
    } runs[] = {
        {"Inflation_Zlib", Inflation_Zlib, false},     {"Inflation_Liaison", Inflation_Liaison, false},
        {"Chargement_AChaud", Chargement_AChaud, false}, {"Plancher_Deflate", Plancher_Deflate, false},
        {"Plancher_Scellement", Plancher_Scellement, false}, {"Plancher_AllersRetours", Plancher_AllersRetours, true},
    };
    for (uint32_t eleves : Tailles())
        for (const auto &r : runs) {
            benchmark::internal::Benchmark *b = benchmark::RegisterBenchmark(
                NomRun(r.Nom, eleves).c_str(), [f = r.Fonction, eleves](benchmark::State &etat) { f(etat, eleves); });
            b->Unit(benchmark::kMillisecond);
            if (r.TempsReel)
                b->UseRealTime();
        }
}

// ---------------------------------------------------------------- report

// What the fresh processes measured at one size.
struct Processus {
    std::optional<Mesures> Connexion, Froid;
};

void Ratio(const char *quoi, double a, double b, double but)
{
    const double r = a / b;
    std::printf("  %s: %.2fx (aim: at most %.0fx: %s)\n", quoi, r, but, r <= but ? "met" : "NOT met");
}

// The raw floor of a size: deflating the stream once, sealing it once, one
// round trip per block.
std::optional<double> Plancher(const RapporteurTemps &rapporteur, uint32_t eleves)
{
    const auto deflate = rapporteur.Temps(NomRun("Plancher_Deflate", eleves)),
               scellement = rapporteur.Temps(NomRun("Plancher_Scellement", eleves)),
               allers = rapporteur.Temps(NomRun("Plancher_AllersRetours", eleves) + "/real_time");
    if (!deflate || !scellement || !allers)
        return std::nullopt;
    return *deflate + *scellement + *allers;
}

void AfficherRapport(const RapporteurTemps &rapporteur, const std::map<uint32_t, Processus> &processus)
{
    const Base &b = LaBase();
    const Processus &p = processus.at(ElevesBench);
    const std::optional<Mesures> &connexion = p.Connexion, &froid = p.Froid;
    if (FichierBase.empty())
        std::printf("\nDemo base asked for %u pupils:", ElevesBench);
    else
        std::printf("\nBase %s:", FichierBase.c_str());
    std::printf(" %u pupils, %u records, %zu bytes inflated, %zu bytes compressed (%zu blocks of %d bytes)\n",
                b.Eleves, b.Enregistrements, b.Clair.size(), b.Comprime.size(), NombreBlocs(b), TailleBlocStream);
    auto temps = [&](const char *nom) { return rapporteur.Temps(NomRun(nom, ElevesBench)); };
    const auto deflate = temps("Plancher_Deflate"), scellement = temps("Plancher_Scellement"),
               allers = rapporteur.Temps(NomRun("Plancher_AllersRetours", ElevesBench) + "/real_time"),
               inflation = temps("Inflation_Zlib"), liaison = temps("Inflation_Liaison"),
               chaud = temps("Chargement_AChaud");
    if (inflation && liaison)
        std::printf("  inflate: zlib %.3f ms, the link's inflate %.3f ms (%.2fx)\n", *inflation, *liaison,
                    *liaison / *inflation);
    if (const auto plancher = Plancher(rapporteur, ElevesBench); plancher && connexion) {
        const Mesures &m = *connexion;
        std::printf("Login to base read (median of %d fresh processes): %.1f ms = login %.1f + transfer %.1f + "
                    "inflate %.1f + read %.1f\n",
                    EssaisProcessus, m.at("connexion-ms"), m.at("login-ms"), m.at("transfert-ms"),
                    m.at("inflation-ms"), m.at("lecture-ms"));
        std::printf("  raw floor %.1f ms = deflate once %.1f + seal once %.1f + %zu round trips %.1f\n", *plancher,
                    *deflate, *scellement, NombreBlocs(b), *allers);
        std::printf("  transfer per block %.0f us, bare round trip per block %.0f us\n",
                    m.at("transfert-ms") * 1000 / static_cast<double>(NombreBlocs(b)),
                    *allers * 1000 / static_cast<double>(NombreBlocs(b)));
        Ratio("login to base read / raw floor", m.at("connexion-ms"), *plancher, 3);
    } else {
        std::printf("Login to base read: not measured\n");
    }
    if (froid && inflation) {
        std::printf("Load into the tables: cold (median of %d fresh processes) %.1f ms, warm %s ms, zlib inflate "
                    "%.1f ms\n",
                    EssaisProcessus, froid->at("chargement-ms"), chaud ? std::to_string(*chaud).c_str() : "-",
                    *inflation);
        Ratio("cold load / inflate", froid->at("chargement-ms"), *inflation, 3);
        if (chaud)
            std::printf("  warm load / inflate: %.2fx\n", *chaud / *inflation);
    } else {
        std::printf("Cold load: not measured\n");
    }
    if (connexion) {
        const double pic = connexion->at("pic-octets"), code = connexion->at("code-octets");
        std::printf("Peak memory of the login process: %.1f MB beside %.1f MB inflated (%.1f MB of it the "
                    "program's and libraries' pages run for the first time)\n",
                    pic / 1e6, static_cast<double>(b.Clair.size()) / 1e6, code / 1e6);
        Ratio("peak memory / inflated base", pic, static_cast<double>(b.Clair.size()), 2);
        std::printf("  the same without those pages: %.2fx\n", (pic - code) / static_cast<double>(b.Clair.size()));
    }

    if (processus.size() < 2)
        return;
    // The growth: a ratio that stays level, and a time per 1,000 pupils that
    // stays level, mean the time grows linearly with the school.
    std::printf("\nBy size (fresh processes, medians; ms per 1,000 pupils in brackets):\n");
    std::printf("  %6s %9s | %20s %9s %6s | %20s %9s %6s | %6s\n", "pupils", "inflated", "cold load", "inflate",
                "ratio", "login to base read", "floor", "ratio", "memory");
    for (const auto &[eleves, mesures] : processus) {
        const Base &base = LaBase(eleves);
        const double milliers = base.Eleves > 0 ? base.Eleves / 1000.0 : 1;
        const auto inflate = rapporteur.Temps(NomRun("Inflation_Zlib", eleves));
        const auto plancher = Plancher(rapporteur, eleves);
        std::printf("  %6u %7.1fMB |", base.Eleves, static_cast<double>(base.Clair.size()) / 1e6);
        if (mesures.Froid && inflate) {
            const double c = mesures.Froid->at("chargement-ms");
            std::printf(" %8.1f ms (%6.1f) %6.1f ms %5.2fx |", c, c / milliers, *inflate, c / *inflate);
        } else {
            std::printf(" %20s %9s %6s |", "-", "-", "-");
        }
        if (mesures.Connexion && plancher) {
            const double c = mesures.Connexion->at("connexion-ms");
            std::printf(" %8.1f ms (%6.1f) %6.1f ms %5.2fx |", c, c / milliers, *plancher, c / *plancher);
            std::printf(" %5.2fx\n", mesures.Connexion->at("pic-octets") / static_cast<double>(base.Clair.size()));
        } else {
            std::printf(" %20s %9s %6s | %6s\n", "-", "-", "-", "-");
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], ModeFroid) == 0)
        return ChargerAFroid(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], ModeConnexion) == 0)
        return SeConnecter(argv[2]);

    benchmark::Initialize(&argc, argv);
    if (argc == 3 && std::strcmp(argv[1], OptionBase) == 0) {
        FichierBase = argv[2];
        argc = 1;
    }
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ChargerTraductions(true, false);
    for (uint32_t eleves : Tailles())
        if (LaBase(eleves).Clair.empty()) {
            std::fprintf(stderr, "no base of %u pupils\n", eleves);
            return 1;
        }
    InscrireRuns();
    RapporteurTemps rapporteur;
    benchmark::RunSpecifiedBenchmarks(&rapporteur);
    benchmark::Shutdown();
    LibererToutesTablesBase0();

    // The fresh processes, at each size.
    std::map<uint32_t, Processus> processus;
    for (uint32_t eleves : Tailles()) {
        Processus &p = processus[eleves];
        QTemporaryDir dossier;
        if (!dossier.isValid())
            continue;
        const QString clair = dossier.filePath("clair.base");
        if (EcrireFichierSur(clair.toStdString(), LaBase(eleves).Clair))
            p.Froid = Mediane({ModeFroid, clair}, "chargement-ms");
        ServeurPrincipal serveur;
        if (serveur.Demarrer(dossier, LaBase(eleves)))
            p.Connexion = Mediane({ModeConnexion, QString::fromStdString(serveur.Port())}, "connexion-ms");
    }
    AfficherRapport(rapporteur, processus);
    return 0;
}
