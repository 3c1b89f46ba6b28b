// link-proxy: the relay of the link's tests (tools/RelaisTcp.h) as a
// program, to put between the publication server and a main server by
// hand and hold, release or delay the bytes of either direction from a
// control file. It prints the port it listens on, then each event of the
// relay, and relays until SIGINT or SIGTERM (every connection then reset,
// status 0).
#include "foundation/ArretParSignal.h"
#include "tools/FichierControle.h"
#include "tools/RelaisTcp.h"

#include <QCoreApplication>

#include <cstdio>
#include <string>

namespace {

const char Aide[] = R"(Usage: link-proxy --target ADDRESS:PORT [options]

Listens on 127.0.0.1 and relays each connection it takes to the target (a
dotted IPv4 address): what the publication server sends ("up") and what
the main server answers ("down"). Its first line is "port N", the port it
listens on; then one line per event (a connection taken, a hold, an end
or a reset passed on).

  --target ADDRESS:PORT   where each connection is relayed
  --listen PORT           the port to listen on (default: one the system
                          chooses)
  --control FILE          a control file, read every 200 ms: each complete
                          line appended to it is run as a command (below)
  --help                  this text

Control commands (one a line; # starts a comment):

  hold up|down [N]        on the connections open now, hold that direction
                          from the start of its next frame of the link after
                          N frames more (default 0), until released; never
                          released, what it holds is withheld for good
  release up|down         deliver what that direction holds; it flows again
  delay up|down MS        deliver each byte of that direction MS ms after it
                          came (0: at once), on every connection
  end up|down             on the connections open now, end that direction
                          here, as a path or a peer that closes it: its
                          receiver gets an end (FIN) at once, what was not
                          delivered of it is dropped; the other direction
                          goes on until its sender ends or resets it

What is held or delayed is as what the sender's system has not handed over
yet: a sender that closes its connection gracefully has it delivered first
(once released), then its end; one that resets its connection has it
dropped, and the other side is reset at once.
)";

// Returns the status for a wrong command line, so that main can report and leave in one statement.
int Erreur(const std::string &texte)
{
    std::fprintf(stderr, "link-proxy: %s (see --help)\n", texte.c_str());
    return 2;
}

// Takes digits only, so no sign or space. With at most five of them stoul can neither throw nor
// overflow. port is set before the range is tested: "70000" stores 4464 and returns false, so a
// caller must not use port after a refusal; main exits.
bool LirePort(const std::string &texte, uint16_t &port)
{
    if (texte.empty() || texte.size() > 5 || texte.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const unsigned long n = std::stoul(texte);
    port = static_cast<uint16_t>(n);
    return n <= 65535;
}

} // namespace

int main(int argc, char **argv)
{
    // Without line buffering, output to a pipe or a file would wait in a block buffer, and a
    // script reading the "port N" line would not get it in time.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::string cible, fichierControle;
    uint16_t portCible = 0, portEcoute = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            std::fputs(Aide, stdout);
            return 0;
        }
        // Every option but the help takes a value, so this is tested before the name is looked at;
        // an unknown option in last place is therefore reported here, hence the double wording.
        if (i + 1 >= argc)
            return Erreur("unknown option or missing value: " + option);
        const std::string valeur = argv[++i];
        if (option == "--target") {
            const size_t deuxPoints = valeur.rfind(':');
            if (deuxPoints == std::string::npos || !LirePort(valeur.substr(deuxPoints + 1), portCible))
                return Erreur("--target takes ADDRESS:PORT");
            cible = valeur.substr(0, deuxPoints);
        } else if (option == "--listen") {
            if (!LirePort(valeur, portEcoute))
                return Erreur("--listen takes a port number (0 to 65535)");
        } else if (option == "--control") {
            fichierControle = valeur;
        } else {
            return Erreur("unknown option: " + option);
        }
    }
    if (cible.empty())
        return Erreur("--target is needed");

    // Built once the options are accepted, and before the relay and the control file, so that it
    // is destroyed after them.
    QCoreApplication application(argc, argv);
    TRelaisTcp relais;
    // Set before Demarrer, so that the relay has its listener from the start.
    relais.SurEvenement = [](const std::string &texte) { std::printf("%s\n", texte.c_str()); };
    std::string erreur;
    // A failure to start ends with status 1, where a wrong command line gives 2.
    if (!relais.Demarrer(cible, portCible, portEcoute, &erreur)) {
        std::fprintf(stderr, "link-proxy: %s\n", erreur.c_str());
        return 1;
    }
    // Printed only after Demarrer: when --listen is absent or 0, the system chooses the port, and
    // it is not known before.
    std::printf("port %u\n", relais.Port());
    TFichierControle controle;
    // The function keeps a reference to relais, which is declared before controle and so outlives
    // it. A command that is refused is reported and the relay goes on.
    controle.Suivre(fichierControle, [&relais](const std::string &ligne) {
        std::string raison;
        if (!ExecuterCommandeRelais(relais, ligne, &raison))
            std::fprintf(stderr, "control: %s\n", raison.c_str());
    });
    // Makes exec return 0 instead of ending the process on the spot, so main returns normally and
    // its objects are destroyed in reverse order: controle, relais, then application.
    ArreterSurSignal([] { QCoreApplication::exit(0); });
    return application.exec();
}
