// Test helpers of the HTTP side: curl run as a real client while the main
// thread's event loop keeps turning (the HTTP service hands its jobs to it);
// a client of its own on a socket, that may reset its connection, from any
// loopback address; the CPU time of the process; another
// version of the HTTP library given for a test's scope.
#pragma once

#include "http/door/VCLServiceWeb.h"
#include "testing/ConnexionBoucleLocale.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

extern char **environ;

namespace aide_http {

// The HTTP library taken for this version while it lives; the one before
// given back at the end of its scope.
class AutreBibliothequeHttp {
public:
    explicit AutreBibliothequeHttp(std::string version) : avant_(DefinirVersionBibliothequeHttp(std::move(version))) {}
    ~AutreBibliothequeHttp() { DefinirVersionBibliothequeHttp(avant_); }
    AutreBibliothequeHttp(const AutreBibliothequeHttp &) = delete;
    AutreBibliothequeHttp &operator=(const AutreBibliothequeHttp &) = delete;

private:
    std::string avant_;
};

struct ReponseCurl {
    int Code = 0;        // HTTP status, 0 when curl got none
    std::string Entetes; // the header block of the last answer
    std::string Corps;
    int Sortie = -1;     // curl's exit code
};

// Runs curl with the arguments and returns what came back; `-s -i` are
// added. Blocks the calling thread.
inline ReponseCurl ExecuterCurl(std::vector<std::string> arguments, int delaiMaxMs = 10000)
{
    arguments.insert(arguments.begin(), {"curl", "-s", "-i", "--max-time", std::to_string(delaiMaxMs / 1000)});
    {
        int tube[2];
        ReponseCurl r;
        if (::pipe(tube) != 0)
            return r;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, tube[1], 1);
        posix_spawn_file_actions_addclose(&actions, tube[0]);
        std::vector<char *> argv;
        for (const std::string &a : arguments)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        pid_t pid = 0;
        const int erreur = posix_spawnp(&pid, "curl", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(tube[1]);
        std::string sortie;
        char tampon[65536];
        for (ssize_t n; erreur == 0 && (n = ::read(tube[0], tampon, sizeof tampon)) > 0;)
            sortie.append(tampon, static_cast<size_t>(n));
        ::close(tube[0]);
        int etat = 0;
        if (erreur == 0 && ::waitpid(pid, &etat, 0) == pid && WIFEXITED(etat))
            r.Sortie = WEXITSTATUS(etat);
        // The last answer (a "100 Continue" may come first).
        size_t debut = 0;
        for (;;) {
            const size_t fin = sortie.find("\r\n\r\n", debut);
            if (fin == std::string::npos)
                break;
            r.Entetes = sortie.substr(debut, fin + 2 - debut);
            r.Corps = sortie.substr(fin + 4);
            debut = fin + 4;
            if (!r.Entetes.starts_with("HTTP/1.1 100") && !r.Entetes.starts_with("HTTP/1.0 100"))
                break;
        }
        if (r.Entetes.size() > 12)
            r.Code = std::atoi(r.Entetes.c_str() + 9);
        return r;
    }
}

// The same on another thread, while the main thread's events are processed
// (the HTTP service hands its jobs to them).
inline ReponseCurl Curl(std::vector<std::string> arguments, int delaiMaxMs = 10000)
{
    auto execution = std::async(std::launch::async, [arguments, delaiMaxMs] { return ExecuterCurl(arguments, delaiMaxMs); });
    while (execution.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return execution.get();
}

// A header of the answer (name without regard to case), or empty.
inline std::string Entete(const ReponseCurl &r, const std::string &nom)
{
    size_t debut = 0;
    while (debut < r.Entetes.size()) {
        const size_t fin = r.Entetes.find("\r\n", debut);
        const std::string ligne = r.Entetes.substr(debut, fin - debut);
        const size_t deux = ligne.find(':');
        if (deux != std::string::npos && deux == nom.size()) {
            bool egal = true;
            for (size_t i = 0; i < deux; ++i)
                egal = egal && std::tolower(static_cast<unsigned char>(ligne[i])) ==
                                   std::tolower(static_cast<unsigned char>(nom[i]));
            if (egal)
                return ligne.substr(ligne.find_first_not_of(' ', deux + 1));
        }
        if (fin == std::string::npos)
            break;
        debut = fin + 2;
    }
    return std::string();
}

// A request sent whole on a fresh connection to the loopback address, from
// the calling thread: its socket (answers wait 10 s at most), -1 when it
// could not be sent.
inline int EnvoyerRequete(uint16_t port, const std::string &requete)
{
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return -1;
    timeval delai{10, 0};
    ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &delai, sizeof delai);
    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    adresse.sin_port = htons(port);
    adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(s, reinterpret_cast<sockaddr *>(&adresse), sizeof adresse) != 0 ||
        ::send(s, requete.data(), requete.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(requete.size())) {
        ::close(s);
        return -1;
    }
    return s;
}

// What comes on the socket up to the peer's close; the socket is closed.
inline std::string LireJusquALaFin(int s)
{
    std::string reponse;
    char tampon[4096];
    for (ssize_t n; s >= 0 && (n = ::recv(s, tampon, sizeof tampon, 0)) > 0;)
        reponse.append(tampon, static_cast<size_t>(n));
    if (s >= 0)
        ::close(s);
    return reponse;
}

// The connection reset, as a client that goes without a word (SO_LINGER 0):
// the peer's next write to it fails. The socket is closed.
inline void CouperConnexion(int s)
{
    const linger sansAttente{1, 0};
    ::setsockopt(s, SOL_SOCKET, SO_LINGER, &sansAttente, sizeof sansAttente);
    ::close(s);
}

// One GET on a fresh connection, from the calling thread (for clients on
// threads of their own); the status line's code, 0 when none came.
inline int Obtenir(uint16_t port, const std::string &chemin, std::string &corps)
{
    const std::string reponse =
        LireJusquALaFin(EnvoyerRequete(port, "GET " + chemin + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"));
    const size_t fin = reponse.find("\r\n\r\n");
    corps = fin == std::string::npos ? std::string() : reponse.substr(fin + 4);
    return reponse.starts_with("HTTP/1.1 ") && reponse.size() >= 12 ? std::stoi(reponse.substr(9, 3)) : 0;
}

// A connection from a loopback address of the 127/8 block (each one is
// another peer address for the service); -1 when it could not be made.
inline int Connecter(uint16_t port, const char *source = "127.0.0.1") { return ConnecterBoucleLocale(port, source); }

// The CPU time the process has spent so far (every thread), in milliseconds.
inline double TempsProcesseurMs()
{
    rusage r{};
    ::getrusage(RUSAGE_SELF, &r);
    return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000.0 + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1000.0;
}

} // namespace aide_http
